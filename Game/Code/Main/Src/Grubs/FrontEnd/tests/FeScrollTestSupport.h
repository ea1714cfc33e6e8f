#pragma once
// What the scroll lists' tests share: entry and list records written with the GUI file writer,
// a probe entry that logs its hooks, and a fixture that fills a list under the GUI root grid.

#include "Grubs/FrontEnd/tests/FeTestSupport.h"

#include "Grubs/FrontEnd/FeScrollChildImpl.h"
#include "Grubs/FrontEnd/FeScrollParent.h"
#include "Grubs/Gui/GuiMeshItemImpl.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Gui/GuiTypeLibImpl.h"

#include <array>
#include <string>
#include <vector>

namespace FeTest {

using Record = Gui::DataFileWriter::Record;

// An entry kind that logs its hooks ("pump <id>", "grid <old x> <old y>", "scale <old x> <old y>").
class ProbeEntry : public FeScrollChildImpl
{
public:
    static constexpr uint32_t kTypeId = Gui::Hash::Of("ProbeEntry");
    using FeScrollChildImpl::FeScrollChildImpl;
    static Gui::ObjectImpl* Factory(Gui::DataCursor& Cursor) { return new ProbeEntry(Cursor); }

    void Pump() override { LogCall("pump"); }
    void OnGridPositionChanged(int32_t x, int32_t y) override { LogCall("grid " + std::to_string(x) + " " + std::to_string(y)); }
    void OnScaleChanged(float x, float y) override
    {
        LogCall("scale " + std::to_string(x) + " " + std::to_string(y));
        FeScrollChildImpl::OnScaleChanged(x, y);
    }
};

inline void WriteItemBase(Record& record, const char* pszName, uint32_t uFlags, float fWidth, float fHeight)
{
    record.U32(H(pszName)).U32(uFlags).Byte(255).Byte(255).Float(fWidth).Float(fHeight).U32(Gui::Hash::kSeed);
}

inline void WriteChildHeader(Record& record, uint32_t uType)
{
    record.U32(uType).U32(Gui::Hash::kSeed);
}

inline void WriteItemName(Record& record, const std::string& name)
{
    record.U32(static_cast<uint32_t>(name.size())).Bytes(name.data(), name.size());
}

inline void WriteLayouts(Record& record, const std::vector<std::array<float, 2>>& positions)
{
    record.U32(static_cast<uint32_t>(positions.size()));
    for (const auto& position : positions) record.Float(position[0]).Float(position[1]).Float(0.0f);
}

// An entry of the kind, 100 x 50 unless given: "Button" (a grid of 90 x 40 at the middle) holding
// "TickBox" (a hidden mesh of 10 x 10 at (0, 10)), "TextDescriptive" (80 x 20, size 20, at (20,
// -10)) and "BoxXBoxA" (30 x 30 at (-30, 0)); and "Label" (40 x 10 at (10, 20)).
inline void AddEntryRecord(Gui::DataFileWriter& writer, const char* pszName, uint32_t uType, float fWidth = 100.0f,
                           float fHeight = 50.0f)
{
    Record& record = writer.AddItem(H(pszName), uType);
    WriteItemBase(record, pszName, 0x7, fWidth, fHeight);
    record.U32(2);
    WriteChildHeader(record, Gui::GridItemImpl::g_TypeId);
    WriteItemBase(record, "Button", 0x7, 90.0f, 40.0f);
    record.U32(3);
    WriteChildHeader(record, Gui::MeshItemImpl::g_TypeId);
    WriteItemBase(record, "TickBox", 0x0, 10.0f, 10.0f);
    record.Float(1.0f).Float(1.0f);
    WriteItemName(record, "Tick");
    WriteItemName(record, "");
    WriteChildHeader(record, Gui::TextItemImpl::g_TypeId);
    WriteItemBase(record, "TextDescriptive", 0x3, 80.0f, 20.0f);
    WriteItemName(record, "Font");
    record.TextId("Gui.Caption").Byte(20);
    record.Colour(255, 255, 255, 255).Colour(255, 255, 255, 255).Colour(255, 0, 0, 0).U32(0);
    WriteChildHeader(record, Gui::BaseItemImpl::g_TypeId);
    WriteItemBase(record, "BoxXBoxA", 0x3, 30.0f, 30.0f);
    WriteLayouts(record, {{0.0f, 10.0f}, {20.0f, -10.0f}, {-30.0f, 0.0f}});
    WriteChildHeader(record, Gui::BaseItemImpl::g_TypeId);
    WriteItemBase(record, "Label", 0x3, 40.0f, 10.0f);
    WriteLayouts(record, {{0.0f, 0.0f}, {10.0f, 20.0f}});
}

struct ListRecord
{
    float fWidth = 330.0f;
    float fHeight = 120.0f;
    uint8_t uHorizontal = 0;
    std::array<std::string, 4> topics;  // up, down, left, right; empty none
    float fMinimumGapX = 0.0f;
    float fMinimumGapY = 0.0f;
    uint8_t uForcedColumns = 0;
};

// A list record (shown, active, every entry shown, no children or navigation of its own).
inline void AddListRecord(Gui::DataFileWriter& writer, const char* pszName, const ListRecord& list)
{
    Record& record = writer.AddItem(H(pszName), FeScrollParent::g_TypeId);
    WriteItemBase(record, pszName, 0x3 | Gui::kBaseFlag_FormShowAll, list.fWidth, list.fHeight);
    record.U32(0).U32(0).U32(0).Byte(list.uHorizontal);
    for (const std::string& topic : list.topics) record.U32(topic.empty() ? Gui::Hash::kSeed : H(topic.c_str()));
    record.Float(list.fMinimumGapX).Float(list.fMinimumGapY).Byte(list.uForcedColumns);
}

// The GUI and the front end's types with the probe entry; a list "List" and entries "Entry" of
// the probe kind in the file; Fill makes the list under the root grid with N entries named
// "Entry<i>".
class FeScrollTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        Gui::TypeLibImpl::Add(ProbeEntry::kTypeId, &ProbeEntry::Factory);
        AddEntryRecord(writer, "Entry", ProbeEntry::kTypeId);
    }

    void TearDown() override
    {
        list = Gui::Ref<FeScrollParent>();
        FrontEndTest::TearDown();
        Gui::TypeLibImpl::Remove(ProbeEntry::kTypeId);
    }

    // The list record "List" of these fields, the file loaded and the list made with N entries.
    void Fill(const ListRecord& fields, int32_t nEntries)
    {
        AddListRecord(writer, "List", fields);
        Start();
        Open("List", nEntries);
    }
    // The list of that record made under the root grid in place of the one before, with N entries.
    void Open(const char* pszName, int32_t nEntries)
    {
        if (list) FeGetGuiRootGrid().RemoveChild(list);
        Gui::BaseItem::Create(nullptr, list, H(pszName));
        ASSERT_TRUE(list);
        FeGetGuiRootGrid().AddChild(list);
        AddEntries(nEntries);
    }
    // Entries appended to the list, named on from the count it has.
    void AddEntries(int32_t nEntries)
    {
        for (int32_t i = 0; i < nEntries; ++i) {
            Gui::Ref<FeScrollChildImpl> entry;
            Gui::BaseItem::Create(nullptr, entry, H("Entry"));
            ASSERT_TRUE(entry);
            entry->SetId(H(("Entry" + std::to_string(list->GetCount())).c_str()));
            list.AddChild(entry);
        }
        CallLog().clear();
    }
    // The layout pass and the draw, as the GUI's relayout runs them.
    void LayOut()
    {
        Gui::Vector2 size;
        list->GetSize(size);
        list->Draw(0, Gui::ChildLayout::Identity());
    }
    FeScrollChildImpl* Entry(int32_t i) const { return static_cast<FeScrollChildImpl*>(list->GetChild(i)); }
    // The name of the child with that id, "none" for 0 and "empty" for 5381.
    std::string NameOf(uint32_t uId) const
    {
        if (uId == 0) return "none";
        if (uId == Gui::Hash::kSeed) return "empty";
        for (int32_t i = 0; i < list->GetCount(); ++i)
            if (list->GetChild(i)->GetId() == uId) return "Entry" + std::to_string(i);
        return "?";
    }
    std::string Link(int32_t i, Gui::NavLink eLink) const { return NameOf(list.GetLink(eLink, Entry(i)->GetId())); }

    Gui::Ref<FeScrollParent> list;
};

}  // namespace FeTest
