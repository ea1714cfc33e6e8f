#pragma once
// What the pop-up tests share: the four standard dialog layouts in the test's GUI file (each an
// FeBaseScreen with "Title", "Body", its buttons with their "TextDescriptive" and
// "BoxBackground"), a text table for their keys, and a resource manager double holding the rig
// "PopupLocator" (clips "In" and "Out"; its node "PopupLocator" placed at a matrix of its own
// unless a test takes it away).

#include "Grubs/FrontEnd/tests/FeTestSupport.h"

#include "Grubs/FrontEnd/FeButtonItemImpl.h"
#include "Grubs/FrontEnd/FeStandardDialog.h"
#include "Grubs/FrontEnd/FeTextEditDialog.h"
#include "Grubs/Gui/GuiTextEditItemImpl.h"
#include "Grubs/Gui/GuiFlowItemImpl.h"
#include "Grubs/Gui/GuiMeshItemImpl.h"
#include "Grubs/Gui/GuiTextEditItemImpl.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Gui/GuiTextLibImpl.h"
#include "Grubs/Gui/GuiTextTableWriter.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/tests/MeshDoubles.h"

#include <string>
#include <vector>

namespace FeTest {

inline void WriteItemBase(Gui::DataFileWriter::Record& record, const char* pszName, uint32_t uFlags = 0x7)
{
    record.U32(H(pszName)).U32(uFlags).Byte(255).Byte(255).Float(100.0f).Float(40.0f).U32(Gui::Hash::kSeed);
}

inline void WriteLength(Gui::DataFileWriter::Record& record, const std::string& text)
{
    record.U32(static_cast<uint32_t>(text.size())).Bytes(text.data(), text.size());
}

inline void WriteTextItem(Gui::DataFileWriter::Record& record, const char* pszName)
{
    record.U32(Gui::TextItemImpl::g_TypeId).U32(Gui::Hash::kSeed);
    WriteItemBase(record, pszName, 0x3);
    WriteLength(record, "Font");
    record.U32(Gui::Hash::kSeed).Byte(15);
    record.Colour(255, 255, 255, 255).Colour(255, 255, 255, 255).Colour(255, 0, 0, 0).U32(0);
}

// A front-end button holding only its "TextDescriptive": no target, no topic, silent.
inline void WriteTextButton(Gui::DataFileWriter::Record& record, const char* pszName)
{
    record.U32(FeButtonItemImpl::g_TypeId).U32(Gui::Hash::kSeed);
    WriteItemBase(record, pszName);
    record.U32(1);
    WriteTextItem(record, "TextDescriptive");
    record.U32(0);
    record.U32(0).Byte(0).U32(0).Byte(1);
}

// A text field: no placeholder, font size 15, white on black, centred.
inline void WriteTextField(Gui::DataFileWriter::Record& record, const char* pszName, uint32_t uMaxLength)
{
    record.U32(Gui::TextEditItemImpl::g_TypeId).U32(Gui::Hash::kSeed);
    WriteItemBase(record, pszName);
    record.U32(Gui::Hash::kSeed).Byte(15).Colour(255, 255, 255, 255).Colour(255, 0, 0, 0).U32(0).U32(uMaxLength);
}

// A pop-up's screen record as far as its children: shown, active, 1024 x 576.
inline Gui::DataFileWriter::Record& AddPopupRecord(Gui::DataFileWriter& writer, const char* pszName, uint32_t uChildren)
{
    Gui::DataFileWriter::Record& record = writer.AddItem(H(pszName), FeBaseScreen::g_TypeId);
    record.U32(H(pszName)).U32(0x3 | Gui::kBaseFlag_FormShowAll).Byte(255).Byte(255);
    record.Float(1024.0f).Float(576.0f).U32(Gui::Hash::kSeed).U32(uChildren);
    return record;
}

// After the children: no layouts, no navigation, a dialog's screen fields.
inline void EndPopupRecord(Gui::DataFileWriter::Record& record)
{
    record.U32(0).U32(0);
    WriteScreenFields(record, DialogFields());
}

// An input event of the channel to the item, as the GUI hands it over.
inline bool SendInput(Gui::BaseItemImpl* pItem, int32_t nKind, const char* pszChannel, int32_t nUser)
{
    const int32_t nChannel = static_cast<int32_t>(InputSystem::FindChannel(pszChannel));
    Gui::InputEventImpl event(nKind, pItem, nUser, nChannel, nKind == Gui::kEvent_InputPressed ? 1 : 0, 1.0f);
    return pItem->HandleEvent(&event);
}

// The press of a channel from down to the click.
inline void PressChannel(Gui::BaseItemImpl* pItem, const char* pszChannel, int32_t nUser)
{
    for (const int32_t nKind : {Gui::kEvent_InputPressed, Gui::kEvent_InputReleased, Gui::kEvent_InputPressReleased})
        SendInput(pItem, nKind, pszChannel, nUser);
}

// The layout of n buttons.
inline void AddDialogLayout(Gui::DataFileWriter& writer, uint32_t uButtons)
{
    const std::string name = "StandardDialog" + std::to_string(uButtons);
    Gui::DataFileWriter::Record& record = writer.AddItem(H(name.c_str()), FeBaseScreen::g_TypeId);
    record.U32(H(name.c_str())).U32(0x3 | Gui::kBaseFlag_FormShowAll).Byte(255).Byte(255);
    record.Float(1024.0f).Float(576.0f).U32(Gui::Hash::kSeed).U32(3 + uButtons);
    WriteTextItem(record, "Title");
    record.U32(Gui::FlowItemImpl::g_TypeId).U32(Gui::Hash::kSeed);
    WriteItemBase(record, "Body", 0x3);
    record.U32(0).U32(0).U32(Gui::Hash::kSeed);
    for (uint32_t i = 0; i < uButtons; ++i) {
        const std::string button = std::string("Button") + static_cast<char>('A' + i);
        record.U32(Gui::GridItemImpl::g_TypeId).U32(Gui::Hash::kSeed);
        WriteItemBase(record, button.c_str());
        record.U32(1);
        WriteTextItem(record, "TextDescriptive");
        record.U32(0);
    }
    record.U32(Gui::MeshItemImpl::g_TypeId).U32(Gui::Hash::kSeed);
    WriteItemBase(record, "BoxBackground", 0x1);
    record.Float(1.0f).Float(1.0f);
    WriteLength(record, "FE_BackingPanel_001");
    WriteLength(record, "");
    record.U32(0).U32(0);
    WriteScreenFields(record, DialogFields());
}

// "ScreenTextInput" as the shipped file lays it out (FeTextEditDialog.h).
inline void AddTextInputLayout(Gui::DataFileWriter& writer)
{
    Gui::DataFileWriter::Record& record = AddPopupRecord(writer, FeTextEditDialog::kLayout, 6);
    WriteTextItem(record, "Title");
    for (const char* pszButton : {"ButtonA", "ButtonB"}) WriteTextButton(record, pszButton);
    WriteTextField(record, "TextInput", 32);
    record.U32(Gui::FlowItemImpl::g_TypeId).U32(Gui::Hash::kSeed);
    WriteItemBase(record, "FormationHint1", 0x3);
    record.U32(0).U32(0).U32(Gui::Hash::kSeed);
    record.U32(Gui::MeshItemImpl::g_TypeId).U32(Gui::Hash::kSeed);
    WriteItemBase(record, "BoxBackground", 0x1);
    record.Float(1.0f).Float(1.0f);
    WriteLength(record, "FE_BackingPanel_001");
    WriteLength(record, "");
    EndPopupRecord(record);
}

class FePopupTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        grm->resources["PopupLocator"] = {{"In", 0.5f}, {"Out", 0.5f}};
        grm->fonts = {"Font"};
        grm->prepare = [this](const std::string& name, GrubsTest::FakeMeshInstance& instance) {
            if (name != "PopupLocator" || !bLocator) return;
            XMatrix43f locator = XMatrix43f::Identity;
            locator.m[3][0] = 5.0f;
            locator.m[3][1] = 6.0f;
            locator.m[3][2] = 7.0f;
            instance.nodes["PopupLocator"] = locator;
        };
        Qelmo::Get()->RegisterInstance(CLSID_XGraphicalResourceManager, grm);
    }
    void TearDown() override
    {
        FrontEndTest::TearDown();
        Qelmo::Get()->RevokeInstance(CLSID_XGraphicalResourceManager, grm);
    }

    // The layouts and texts, then the front end's start.
    void StartWithDialogs(const std::vector<uint32_t>& layouts = {0, 1, 2, 3})
    {
        for (uint32_t uButtons : layouts) AddDialogLayout(writer, uButtons);
        Start();
        Gui::TextTableWriter texts;
        for (const char* pszKey : {"Title", "Body", "Yes", "No", "Maybe", "Gui.Common.Okay", "T1", "H1", "T2", "H2", "T3", "H3",
                                   "Gui.DLC.Installed.Title", "Gui.DLC.Installed.Message"})
            texts.Add(pszKey, (std::string("<") + pszKey + ">").c_str());
        const std::string table = texts.Write();
        ASSERT_TRUE(Gui::TextLibImpl::ParseMain(0, reinterpret_cast<const uint8_t*>(table.data()), table.size()));
    }
    static Gui::Text T(const char* pszText)
    {
        Gui::Text text;
        text.FromString(pszText);
        return text;
    }
    // The rig made for the pop-ups (the first one asked for).
    GrubsTest::FakeMeshInstance* Rig() const
    {
        for (const auto& pMade : grm->made)
            if (pMade->clips.size() == 2 && pMade->clips[0].name == "In") return pMade;
        return nullptr;
    }
    // Every clip played so far on a pop-up rig ends (each pop-up makes its own rig).
    void EndClips() const
    {
        for (const auto& pMade : grm->made)
            if (pMade->clips.size() == 2 && pMade->clips[0].name == "In") pMade->finishedPlays = pMade->plays;
    }
    // The change and every pop-up clip end.
    void Settle() const
    {
        for (int32_t i = 0; i < 100 && FeIsTransitioning(); ++i) {
            EndClips();
            Update();
            Pumps(1);
        }
        EXPECT_FALSE(FeIsTransitioning());
    }
    static int32_t Pumps(int32_t nCount)
    {
        for (int32_t i = 0; i < nCount; ++i) Gui::CoreImpl::Pump();
        return nCount;
    }
    static std::string ShownText(const Gui::Ref<Gui::GridItemImpl>& dialog, const char* pszPath)
    {
        const Gui::Ref<Gui::BaseItemImpl> item = dialog.FindPath(pszPath);
        if (!item) return "-";
        if (item->IsKindOf(Gui::FlowItemImpl::g_TypeId)) return static_cast<Gui::FlowItemImpl*>(item.Get())->GetText().GetChars();
        return static_cast<Gui::TextItemImpl*>(item.Get())->GetText().GetChars();
    }

    bool bLocator = true;
    QelPtr<GrubsTest::FakeGraphicalResourceManager> grm = new GrubsTest::FakeGraphicalResourceManager;
};

}  // namespace FeTest
