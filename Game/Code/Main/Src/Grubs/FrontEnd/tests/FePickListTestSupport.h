#pragma once
// The pick list's pop-up as the tests write it: "ScreenPickListNew" with rows 0 to 4 of a main,
// a left and a right button (row r at y = 90 - 50 r), the two arrows, and the "Pump" item.

#include "Grubs/FrontEnd/tests/FeDialogTestSupport.h"

#include "Grubs/FrontEnd/FeButtonItemImpl.h"

#include <string>
#include <utility>
#include <vector>

namespace FeTest {

// A row button of the pop-up: "BoxButton" and "TextDescriptive".
inline void WritePickButton(Gui::DataFileWriter::Record& record, const std::string& name)
{
    record.U32(FeButtonItemImpl::g_TypeId).U32(Gui::Hash::kSeed);
    WriteItemBase(record, name.c_str());
    record.U32(2);
    record.U32(Gui::MeshItemImpl::g_TypeId).U32(Gui::Hash::kSeed);
    WriteItemBase(record, "BoxButton", 0x1);
    record.Float(1.0f).Float(1.0f);
    WriteLength(record, "FE_Button_001");
    WriteLength(record, "");
    WriteTextItem(record, "TextDescriptive");
    record.U32(0);
    record.U32(0).Byte(0).U32(0).Byte(0);
}

// "ScreenPickListNew" with rows 0 to 4 (row r at y = 90 - 50 r) and the arrows, and "Pump".
inline void AddPickListScreen(Gui::DataFileWriter& writer)
{
    std::vector<std::pair<std::string, float>> children;
    for (int r = 0; r <= 4; ++r)
        for (const char* pszKind : {"Button", "ButtonLeft", "ButtonRight"})
            children.emplace_back(pszKind + std::to_string(r), 90.0f - 50.0f * static_cast<float>(r));
    children.emplace_back("ArrowUp", 140.0f);
    children.emplace_back("ArrowDown", -160.0f);
    Gui::DataFileWriter::Record& record = writer.AddItem(H("ScreenPickListNew"), FeBaseScreen::g_TypeId);
    record.U32(H("ScreenPickListNew")).U32(0x3 | Gui::kListFlag_FocusChildren | Gui::kBaseFlag_FormShowAll).Byte(255).Byte(255);
    record.Float(1024.0f).Float(576.0f).U32(Gui::Hash::kSeed).U32(static_cast<uint32_t>(children.size()));
    for (const auto& child : children) WritePickButton(record, child.first);
    record.U32(static_cast<uint32_t>(children.size()));
    for (const auto& child : children) record.Float(0.0f).Float(child.second).Float(0.0f);
    record.U32(0);
    WriteScreenFields(record, DialogFields());
    writer.AddItem(H("Pump"), Gui::BaseItemImpl::g_TypeId).U32(H("Pump")).U32(0).Byte(255).Byte(255).Float(0.0f).Float(0.0f).U32(Gui::Hash::kSeed);
}

}  // namespace FeTest
