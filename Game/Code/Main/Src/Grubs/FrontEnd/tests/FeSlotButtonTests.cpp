// The text, replay and gadget buttons: what each answers as a type, what the replay button shows
// of a slot, and how the gadget button shows an item of equipment in each view mode, binds its
// icon and answers a press.

#include "Grubs/FrontEnd/tests/FeTestSupport.h"

#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/FrontEnd/FeReplayButton.h"
#include "Grubs/FrontEnd/FeTextButton.h"
#include "Grubs/FrontEnd/GadgetButton.h"
#include "Grubs/Gui/GuiIconItemImpl.h"
#include "Grubs/Gui/GuiMeshItemImpl.h"
#include "Grubs/Gui/GuiScreenImpl.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Gui/GuiTextLibImpl.h"
#include "Grubs/Gui/GuiTextTableWriter.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/tests/MeshDoubles.h"

#include "XBase/QelmoImpl.h"

#include <cmath>

namespace FeTest {
namespace {

// Rows with 255 as the ammo expect this string where other rows expect the digits, in the child's
// text and in the description alike.
const std::string kUnlimited = "\xEF\x80\xAC";

// Writes the block that every item record here shares, right after its type and hash words. The
// fields have no tags, so their order and widths are the format: one field too many or too few
// shifts everything read after it.
void Base(Gui::DataFileWriter::Record& record, const char* pszName, uint32_t uFlags)
{
    record.U32(H(pszName)).U32(uFlags).Byte(255).Byte(255).Float(100.0f).Float(40.0f).U32(Gui::Hash::kSeed);
}

// Strings are stored as a 32-bit length followed by the bytes, with no terminator. "Font" is
// written as 4 and then four bytes.
void Name(Gui::DataFileWriter::Record& record, const std::string& name)
{
    record.U32(static_cast<uint32_t>(name.size())).Bytes(name.data(), name.size());
}

void Text(Gui::DataFileWriter::Record& record, const char* pszName, uint8_t uSize = 15)
{
    record.U32(Gui::TextItemImpl::g_TypeId).U32(Gui::Hash::kSeed);
    Base(record, pszName, 0x3);
    Name(record, "Font");
    record.U32(Gui::Hash::kSeed).Byte(uSize);
    record.Colour(255, 200, 100, 50).Colour(255, 255, 255, 255).Colour(255, 1, 2, 3).U32(0);
}

void Mesh(Gui::DataFileWriter::Record& record, const char* pszName, const char* pszMesh)
{
    record.U32(Gui::MeshItemImpl::g_TypeId).U32(Gui::Hash::kSeed);
    Base(record, pszName, 0x3);
    record.Float(1.0f).Float(1.0f);
    Name(record, pszMesh);
    Name(record, "");
}

void Icon(Gui::DataFileWriter::Record& record, const char* pszName)
{
    record.U32(Gui::IconItemImpl::g_TypeId).U32(Gui::Hash::kSeed);
    Base(record, pszName, 0x3);
    Name(record, "ReplayEmpty");
    record.Float(1.0f).Float(1.0f).U32(0).Colour(255, 255, 255, 255);
}

// A panel of "Gadget", "Replay" (with or without its "Image"), "Text" and, after them, "After":
// a sibling that is read only when every button's record was read whole.
void AddPanel(Gui::DataFileWriter& writer, bool bReplayImage = true)
{
    // AddItem takes the panel's name hash and type, so only its body is written here. The nested
    // items have no such call and start with their own type id and hash word.
    Gui::DataFileWriter::Record& record = writer.AddItem(H("Panel"), Gui::GridItemImpl::g_TypeId);
    Base(record, "Panel", 0x7);
    // The child count comes before the children and must equal the number of records that follow:
    // Gadget, Replay, Text and After make 4. A child added below needs this number raised.
    record.U32(4);

    record.U32(GadgetButton::g_TypeId).U32(Gui::Hash::kSeed);
    Base(record, "Gadget", 0x7);
    record.U32(4);
    Mesh(record, "BoxButton", "FE_Button");
    Mesh(record, "BoxItem", "WeaponIcons");
    Text(record, "TextAmmo");
    Text(record, "TextDelay");
    // The gadget record ends with the same five fields as the replay record below, plus one word
    // of its own. If that word were left unread, the reader would take it for the start of
    // "Replay".
    record.U32(0).U32(0).Byte(0).U32(0).Byte(1).U32(0xDEADBEEF);

    record.U32(FeReplayButton::g_TypeId).U32(Gui::Hash::kSeed);
    Base(record, "Replay", 0x7);
    // The count must follow the same switch as the icon record below: 2 children with "Image", 1
    // without. Otherwise the reader would look for a child that is not there, or leave one unread.
    record.U32(bReplayImage ? 2 : 1);
    Text(record, "TextDescriptive", 20);
    if (bReplayImage) Icon(record, "Image");
    record.U32(0).U32(0).Byte(0).U32(0).Byte(1);

    record.U32(FeTextButton::g_TypeId).U32(Gui::Hash::kSeed);
    Base(record, "Text", 0x7);
    record.U32(0).U32(0).U32(0x12345678);

    record.U32(Gui::BaseItemImpl::g_TypeId).U32(Gui::Hash::kSeed);
    Base(record, "After", 0x3);
    record.U32(0);
}

// Builds the panel from written data over a fake graphics manager, and gives the tests short ways
// to its buttons and their children. A test that needs other resources or shader values changes
// the manager's lists first and then calls Open, which creates the items.
class FeSlotButtonTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        grm->resources["FE_Button"] = {};
        grm->resources["FEGreyWeaponsBox"] = {};
        grm->resources["WeaponIcons"] = {};
        grm->fonts = {"Font"};
        grm->spriteSets = {"ReplayEmpty"};
        // The values the fake meshes are to offer. The gadget icon needs the FE_IconList ones
        // before it can bind; a test below replaces this list to take them away.
        grm->meshUniforms = {"FE_Button.Normal_highlightNum", "FE_IconList.IconnumberNum", "FE_IconList.BrownNum",
                             "FE_IconList.Normal_highlightNum", "FE_IconList.AvailableNum"};
        Qelmo::Get()->RegisterInstance(CLSID_XGraphicalResourceManager, grm);
    }
    void TearDown() override
    {
        // The references are dropped by hand because the fixture's members are destroyed only
        // after TearDown. Left to that, they would still hold items when the manager has been
        // revoked and the base fixture has shut down.
        gadget = Gui::Ref<GadgetButton>();
        panel = Gui::Ref<Gui::GridItemImpl>();
        Qelmo::Get()->RevokeInstance(CLSID_XGraphicalResourceManager, grm);
        FrontEndTest::TearDown();
    }

    // Order matters here: the panel must be in the writer before Start, and the prompt texts are
    // parsed before any button is asked for a description. LogPanel becomes the panel's handler,
    // so a press that reaches the panel shows up in the call log.
    void Open(bool bReplayImage = true)
    {
        AddPanel(writer, bReplayImage);
        Start();
        Gui::TextTableWriter texts;
        texts.Add("Gui.WeaponPanel.Bazooka.Prompt", "Bazooka");
        texts.Add("Gui.WeaponPanel.Armageddon.Prompt", "Armageddon");
        const std::string table = texts.Write();
        ASSERT_TRUE(Gui::TextLibImpl::ParseMain(0, reinterpret_cast<const uint8_t*>(table.data()), table.size()));
        Gui::BaseItem::Create(&LogPanel, panel, H("Panel"));
        ASSERT_TRUE(panel);
        FeGetGuiRootGrid().AddChild(panel);
        gadget = Gui::Ref<GadgetButton>(panel.GetChildById(H("Gadget")));
        ASSERT_TRUE(gadget);
        // Both records are emptied last, so a test sees only the calls and sounds it causes
        // itself. Reading Sounds also clears it.
        CallLog().clear();
        Sounds();
    }
    static bool LogPanel(Gui::BaseItemImpl*, Gui::BaseEventImpl* pEvent)
    {
        // Only the activation event is logged. Other events reach this handler without a trace, so
        // an empty log means that no activation arrived, not that no event did.
        if (pEvent->GetKind() == kGuiEvent_Activated) LogCall("panel 30");
        return false;
    }

    // Returns a plain pointer taken from a temporary reference, so it is good only as long as the
    // panel keeps the child.
    Gui::BaseItemImpl* Button(const char* pszButton) const { return panel.GetChildById(H(pszButton)).Get(); }
    Gui::BaseItemImpl* Child(const char* pszButton, const char* pszChild) const
    {
        // The cast is unchecked and the result is used at once: the name must be that of an
        // existing button that holds children. "Gadget" and "Replay" have named children in the
        // written data.
        return static_cast<Gui::ListItemImpl*>(Button(pszButton))->FindById(H(pszChild));
    }
    std::string TextOf(const char* pszChild) const
    {
        return static_cast<Gui::TextItemImpl*>(Child("Gadget", pszChild))->GetText().GetChars();
    }
    bool Shown(const char* pszChild) const { return Child("Gadget", pszChild)->AreAnyFlags(Gui::kBaseFlag_Shown); }
    FeReplayButton* Replay() const { return static_cast<FeReplayButton*>(Button("Replay")); }
    Gui::TextItemImpl* Description() const { return static_cast<Gui::TextItemImpl*>(Child("Replay", "TextDescriptive")); }
    // Draws the panel alone, not the root grid. One call is one drawing, which the binding tests
    // count on.
    void Draw() { panel->Draw(0, Gui::ChildLayout::Identity()); }
    GrubsTest::FakeMeshInstance* IconMesh() const
    {
        // The cast to the fake holds because the registered manager is the fake one. The result is
        // null until a drawing has made the icon's mesh.
        return static_cast<GrubsTest::FakeMeshInstance*>(static_cast<Gui::MeshItemImpl*>(Child("Gadget", "BoxItem"))->GetInstance());
    }
    std::vector<float> Values(const char* pszValue) const
    {
        const GrubsTest::FakeMeshInstance* pMesh = IconMesh();
        // Without an icon the list is empty, so comparing it with a number fails cleanly instead
        // of crashing. With an icon, at() throws when the named value is not on the mesh.
        return pMesh ? pMesh->floatUniforms.at(std::string("FE_IconList.") + pszValue)->values : std::vector<float>{};
    }

    QelPtr<GrubsTest::FakeGraphicalResourceManager> grm = new GrubsTest::FakeGraphicalResourceManager;
    Gui::Ref<Gui::GridItemImpl> panel;
    Gui::Ref<GadgetButton> gadget;
};

// Checks the type answers of the three buttons side by side. The replay button is a grid item but
// not a base button, while the gadget and text buttons are both; none of them is the button item
// class.
TEST_F(FeSlotButtonTest, EachButtonAnswersForTheClassesItsTypeNamesAndReadsItsRecordWhole)
{
    Open();
    EXPECT_TRUE(panel.GetChildById(H("After"))) << "the text and gadget buttons' extra words were read";
    struct Case
    {
        const char* pszButton;
        uint32_t uType;
        bool bBase, bItem;
    } const cases[] = {
        {"Gadget", GadgetButton::g_TypeId, true, false},
        {"Replay", FeReplayButton::g_TypeId, false, false},
        {"Text", FeTextButton::g_TypeId, true, false},
    };
    for (const Case& c : cases) {
        const Gui::BaseItemImpl* pButton = Button(c.pszButton);
        ASSERT_TRUE(pButton) << c.pszButton;
        // Starts at 0 so that a GetTypeId which wrote nothing would fail the comparison.
        uint32_t uType = 0;
        pButton->GetTypeId(uType);
        EXPECT_EQ(uType, c.uType) << c.pszButton;
        EXPECT_TRUE(pButton->IsKindOf(c.uType)) << c.pszButton;
        EXPECT_EQ(pButton->IsKindOf(FeBaseButtonImpl::g_TypeId), c.bBase) << c.pszButton;
        EXPECT_EQ(pButton->IsKindOf(FeButtonItemImpl::g_TypeId), c.bItem) << c.pszButton;
        EXPECT_TRUE(pButton->IsKindOf(Gui::GridItemImpl::g_TypeId)) << c.pszButton;
        // Building a typed reference from an item of the wrong kind gives an empty reference and
        // reports one condition. The three rows therefore leave the three conditions taken after
        // the loop.
        EXPECT_FALSE(Gui::Ref<FeButtonItemImpl>(const_cast<Gui::BaseItemImpl*>(pButton))) << c.pszButton;
    }
    EXPECT_EQ(TakeConditions(), std::vector<std::string>(3, "(Item == 0) || Item->IsKindOf(type::g_TypeId)"))
        << "the typed button reference refuses each of them";
    // The text button's own operations without a "Title" touch nothing.
    static_cast<FeTextButton*>(Button("Text"))->HighlightTitle();
    static_cast<FeTextButton*>(Button("Text"))->RestoreTitle();
    EXPECT_TRUE(TakeConditions().empty());
}

// The button keeps the picture's name and frame itself, apart from the icon child. That is why
// ShowEmpty can put another icon on the child and ShowFull can still bring the picture back.
TEST_F(FeSlotButtonTest, TheReplayButtonKeepsItsPictureAndWrapsItsHighlightedSizeAsAByte)
{
    Open();
    FeReplayButton* pReplay = Replay();
    const auto* pImage = static_cast<Gui::IconItemImpl*>(Child("Replay", "Image"));
    EXPECT_EQ(pReplay->GetReplayId(), FeReplayButton::kNoReplay);
    pReplay->SetReplayId(3);
    EXPECT_EQ(pReplay->GetReplayId(), 3);
    // The replays screen takes its buttons through the typed check: null passes silently, another
    // kind of item is reported.
    EXPECT_EQ(Gui::Ref<FeReplayButton>::CheckType(nullptr), nullptr);
    EXPECT_EQ(Gui::Ref<FeReplayButton>::CheckType(pReplay), pReplay);
    EXPECT_TRUE(TakeConditions().empty());
    EXPECT_EQ(Gui::Ref<FeReplayButton>::CheckType(const_cast<Gui::IconItemImpl*>(pImage)), nullptr);
    EXPECT_EQ(TakeConditions(), std::vector<std::string>{"(Item == 0) || Item->IsKindOf(type::g_TypeId)"});

    pReplay->SetImage("", 3);
    EXPECT_STREQ(pReplay->GetIconName().GetChars(), "ReplayPlaceholder1");
    pReplay->SetImage("ReplayPlaceholder7", 2);
    pReplay->ShowEmpty();
    EXPECT_FALSE(pReplay->AreAnyFlags(Gui::kBaseFlag_Active));
    EXPECT_FALSE(Description()->AreAnyFlags(Gui::kBaseFlag_Shown));
    EXPECT_STREQ(pImage->GetIconName().GetChars(), "ReplayEmpty");
    pReplay->ShowFull();
    EXPECT_TRUE(pReplay->AreAnyFlags(Gui::kBaseFlag_Active));
    EXPECT_TRUE(Description()->AreAnyFlags(Gui::kBaseFlag_Shown));
    EXPECT_STREQ(pImage->GetIconName().GetChars(), "ReplayPlaceholder7");
    EXPECT_EQ(pImage->GetFrame(), 2u) << "the picture set before comes back with its frame";

    struct Case
    {
        // The highlight adds 8 and keeps the low byte: 20 gives 28, 250 gives 258 - 256 = 2, and
        // 248 gives 256 - 256 = 0.
        uint8_t uSize, uHighlighted;
    } const cases[] = {{20, 28}, {250, 2}, {248, 0}};
    for (const Case& c : cases) {
        Description()->SetFontSize(c.uSize);
        Description()->SetColour(Gui::Colour::FromArgb(255, 9, 8, 7));
        // Refresh comes after the row's size and colour are set and before the highlight, so the
        // values to be restored are this row's and not those of the row before.
        pReplay->Refresh();
        pReplay->HighlightDescription();
        EXPECT_EQ(Description()->GetFontSize(), c.uHighlighted) << int(c.uSize);
        // The highlight replaces the colour with opaque white whatever it was, here 9, 8, 7;
        // RestoreDescription must then bring the row's own colour back.
        EXPECT_EQ(Description()->GetColour().GetValue(), 0xFFFFFFFFu) << int(c.uSize);
        pReplay->RestoreDescription();
        EXPECT_EQ(Description()->GetFontSize(), c.uSize);
        EXPECT_EQ(Description()->GetColour().GetValue(), Gui::Colour::FromArgb(255, 9, 8, 7).GetValue());
    }
}

// With no "Image" child there is nothing to draw the picture on, yet name and frame 5 must survive
// the switch to empty and back, and no condition may be reported.
TEST_F(FeSlotButtonTest, AReplayButtonWithoutItsImageStillKeepsThePicture)
{
    Open(false);
    Replay()->SetImage("ReplayPlaceholder4", 5);
    Replay()->ShowEmpty();
    Replay()->ShowFull();
    EXPECT_STREQ(Replay()->GetIconName().GetChars(), "ReplayPlaceholder4");
    EXPECT_EQ(Replay()->GetIconFrame(), 5u);
    EXPECT_TRUE(TakeConditions().empty());
}

// One row: the equipment set, then the mode; what the children, the description, the shading
// and the visual state show.
struct ModeCase
{
    uint32_t uEquip, uAmmo, uDelay;
    int32_t nMode;
    bool bHideNumbers;
    // The "-" stands only in this table. The comparison turns it into an empty text, which is what
    // the child was given before the row ran.
    std::string ammo, delay;  // the children's texts ("-": never written)
    bool bAmmoShown, bDelayShown;
    std::string description;  // "" with the description flag clear
    float fBrown, fAvailable;
    int32_t nVisual;
};

TEST_F(FeSlotButtonTest, EachViewModeShowsItsNumbersDescriptionShadingAndState)
{
    // Mode 5 is the one whose state depends on the numbers. Ammo 1 with delay 0 gives state 1;
    // ammo 1 with delay 1 gives 0, as does ammo 0, which also turns brown to 1. Modes 1 to 3 are
    // brown and mode 4 is not, whatever the numbers. In the description a delay of 0 or 255 drops
    // the bracket: 2 and 3 give "2 x Bazooka (3)", 2 and 255 give "2 x Bazooka".
    const ModeCase cases[] = {
        {kEquip_Bazooka, 2, 3, 4, false, "2", "3", true, false, "2 x Bazooka (3)", 0, 0, 1},
        {kEquip_Bazooka, 2, 0, 4, false, "2", "0", true, false, "2 x Bazooka", 0, 0, 1},
        {kEquip_Bazooka, 2, 255, 4, false, "2", "-", true, false, "2 x Bazooka", 0, 0, 1},
        {kEquip_Bazooka, 255, 0, 4, false, kUnlimited, "0", false, false, kUnlimited + " x Bazooka", 0, 0, 1},
        {kEquip_Bazooka, 255, 2, 5, false, kUnlimited, "2", true, true, kUnlimited + " x Bazooka (2)", 0, 1, 0},
        {kEquip_Bazooka, 0, 0, 5, false, "0", "0", true, false, "0 x Bazooka", 1, 1, 0},
        {kEquip_Bazooka, 1, 0, 5, false, "1", "0", true, false, "1 x Bazooka", 0, 1, 1},
        {kEquip_Bazooka, 1, 1, 5, false, "1", "1", true, true, "1 x Bazooka (1)", 0, 1, 0},
        {kEquip_Bazooka, 3, 2, 1, false, "3", "2", true, true, "3 x Bazooka (2)", 1, 0, 0},
        {kEquip_Bazooka, 255, 0, 2, false, kUnlimited, "0", false, false, kUnlimited + " x Bazooka", 1, 0, 0},
        {kEquip_Bazooka, 3, 0, 3, false, "3", "0", false, true, "3 x Bazooka", 1, 0, 0},
        {kEquip_Bazooka, 3, 1, 0, false, "3", "1", false, false, "", 0, 1, 0},
        // Hidden numbers: the children are never written, shown or hidden.
        {kEquip_Armageddon, 3, 1, 2, true, "-", "-", true, true, "3 x Armageddon (1)", 1, 0, 0},
        {kEquip_Max + 4, 1, 0, 4, false, "1", "0", true, false, "1 x [unknown equip]", 0, 0, 1},
    };
    Open();
    for (const ModeCase& c : cases) {
        const std::string row = std::to_string(c.uEquip) + "/" + std::to_string(c.uAmmo) + "/" + std::to_string(c.uDelay) +
                                " mode " + std::to_string(c.nMode);
        for (const char* pszChild : {"TextAmmo", "TextDelay"}) {
            // Each row starts with both children blank and shown. A text found afterwards was
            // written by this row, and a hidden child was hidden by it.
            static_cast<Gui::TextItemImpl*>(Child("Gadget", pszChild))->SetText(Gui::Text());
            Child("Gadget", pszChild)->SetFlags(Gui::kBaseFlag_Shown, 0);
        }
        // The equipment goes in before the mode, because the texts, shading and state are expected
        // to follow from these numbers once SetViewMode has run.
        gadget->SetEquipment(c.bHideNumbers, c.uEquip, c.uAmmo, c.uDelay);
        gadget->SetViewMode(c.nMode, false);
        EXPECT_EQ(TextOf("TextAmmo"), c.ammo == "-" ? "" : c.ammo) << row;
        EXPECT_EQ(TextOf("TextDelay"), c.delay == "-" ? "" : c.delay) << row;
        EXPECT_EQ(Shown("TextAmmo"), c.bAmmoShown) << row;
        EXPECT_EQ(Shown("TextDelay"), c.bDelayShown) << row;
        EXPECT_TRUE(Shown("BoxItem")) << row;
        EXPECT_EQ(gadget->GetPromptText().GetChars(), c.description) << row;
        // The prompt flag must go with the text: set when there is a description, clear in mode 0,
        // which has none.
        EXPECT_EQ(gadget->AreAnyFlags(Gui::kBaseFlag_Prompt), !c.description.empty()) << row;
        EXPECT_EQ(gadget->GetBrown(), c.fBrown) << row;
        if (c.nMode != 5) {
            EXPECT_EQ(gadget->GetAvailable(), c.fAvailable) << row;
        }
        EXPECT_EQ(gadget->GetVisualState(), c.nVisual) << row;
        EXPECT_EQ(gadget->GetViewMode(), c.nMode) << row;
        // Puts the button back to mode 5 with brown 0 and available 1. After that, a row expecting
        // brown 1 or available 0 can pass only if its own calls set them.
        gadget->SetViewMode(5, false);
        gadget->SetShading(0.0f, 1.0f);
    }
    // Checked after the loop: rows in modes 2 and 4 run after the mode 0 row, and the grey mesh
    // must still be the box's name then.
    EXPECT_EQ(static_cast<Gui::MeshItemImpl*>(Child("Gadget", "BoxButton"))->GetMeshName(), "FEGreyWeaponsBox")
        << "mode 0 greys the box";

    gadget->SetEquipment(false, kEquip_Bazooka, 1, 0);
    // The second argument asks for the name alone: ammo 1 would otherwise give "1 x Bazooka".
    gadget->SetViewMode(1, true);
    EXPECT_STREQ(gadget->GetPromptText().GetChars(), "Bazooka") << "name only";
    // The known modes are 0 to 5, so 6 is the first value past them. It is reported, and mode 1
    // from the call before stays.
    gadget->SetViewMode(6, false);
    EXPECT_EQ(gadget->GetViewMode(), 1) << "an unknown mode changes nothing";
    EXPECT_EQ(TakeConditions(), std::vector<std::string>{"false && \"unhandled view mode in GadgetButton::SetViewMode()\""});
}

// Focus outranks what the mode would choose. The numbers make this visible: in mode 5 a delay of 2
// gives state 0 to a button without focus.
TEST_F(FeSlotButtonTest, AFocusedGadgetButtonKeepsItsFocusedStateThroughEveryMode)
{
    Open();
    gadget->SetEquipment(false, kEquip_Bazooka, 0, 2);
    gadget->SetVisualState(FeButtonItemImpl::kVisual_Focused);
    for (int32_t nMode = 0; nMode <= 5; ++nMode) {
        gadget->SetViewMode(nMode, false);
        EXPECT_EQ(gadget->GetVisualState(), FeButtonItemImpl::kVisual_Focused) << nMode;
        EXPECT_EQ(gadget->GetHighlight(), 1.0f) << nMode;
    }
}

// Of the modes tried, only 4 passes the press on to the panel. Modes 0, 2 and 3 answer with the
// back sound alone, and mode 5 does nothing at all.
TEST_F(FeSlotButtonTest, APressActsOnlyInTheUsableMode)
{
    struct Case
    {
        int32_t nMode;
        std::vector<std::string> sounds, log;
        // The mask has one bit for each user: the press below comes from user 2, so 1 << 2 = 0x4.
        // The loop has no explicit reset of mask and pulse, so the row that sets them stands last.
        uint8_t uPressed;
        int32_t nPulse;
    } const cases[] = {
        {0, {"Fracas/Frontend/FE_Back"}, {}, 0, 0},
        {2, {"Fracas/Frontend/FE_Back"}, {}, 0, 0},
        {3, {"Fracas/Frontend/FE_Back"}, {}, 0, 0},
        {5, {}, {}, 0, 0},
        {4, {"Fracas/Frontend/FE_Select"}, {"panel 30"}, 0x4, FeBaseButtonImpl::kPulseFrames},
    };
    Open();
    gadget->SetEquipment(false, kEquip_Bazooka, 2, 0);
    for (const Case& c : cases) {
        gadget->SetViewMode(c.nMode, false);
        gadget->Close();
        // Cleared after the mode change and the close, so that only what the press itself causes
        // is compared.
        CallLog().clear();
        Sounds();
        gadget->Activate(2);
        EXPECT_EQ(Sounds(), c.sounds) << c.nMode;
        EXPECT_EQ(CallLog(), c.log) << c.nMode << ": no topic, no target, even when closed";
        EXPECT_EQ(gadget->GetPressedMask(), c.uPressed) << c.nMode;
        EXPECT_EQ(gadget->GetPulseFrames(), c.nPulse) << c.nMode;
        // The activating flag may be up only during the press; it must be down again on return,
        // whether or not the press was accepted.
        EXPECT_FALSE(gadget->AreAnyFlags(kButtonFlag_Activating)) << c.nMode;
    }
}

// The scale brings the mesh to unit size, axis by axis, as 1 / extent. From 0 to 4 the extent is 4
// and the scale 0.25; from -1 to 1 it is 2 and the scale 0.5. An extent of 0 cannot be divided by,
// so that axis keeps 1.
TEST_F(FeSlotButtonTest, TheIconBindsAtTheNextDrawWithTheEquipmentsNumberAndUnitScale)
{
    struct Case
    {
        uint32_t uEquip;
        float fNumber;
        XBoundBox bounds;
        float fScaleX, fScaleY;
    } const cases[] = {
        {kEquip_Bazooka, 1.0f, {{-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}}, 1.0f, 1.0f},
        {kEquip_Armageddon, 53.0f, {{0, -2, 0}, {4, 2, 0}}, 0.25f, 0.25f},
        // A flat or empty mesh keeps scale 1 on the axis without extent.
        {kEquip_Bazooka, 1.0f, {{1, -1, 0}, {1, 1, 0}}, 1.0f, 0.5f},
        {kEquip_Bazooka, 1.0f, XBoundBox::kEmpty, 1.0f, 1.0f},
    };
    Open();
    for (const Case& c : cases) {
        // The hook sets the bounds on each mesh the manager makes, so it must be in place before
        // the unload below leads to a new mesh. It refers to the row, so it may be called only
        // while the table exists.
        grm->prepare = [&](const std::string&, GrubsTest::FakeMeshInstance& instance) { instance.bounds = c.bounds; };
        // Drops the mesh of the previous row. Without this the old instance would stay, with the
        // old bounds and the old icon number.
        Child("Gadget", "BoxItem")->Unload();
        gadget->SetEquipment(false, c.uEquip, 1, 0);
        gadget->SetViewMode(4, false);
        EXPECT_TRUE(gadget->AreAnyFlags(GadgetButton::kGadgetFlag_Rebind));
        // Two drawings are needed: the first makes the mesh, and the second finds it and binds it.
        Draw();
        Draw();
        ASSERT_TRUE(IconMesh());
        EXPECT_FALSE(gadget->AreAnyFlags(GadgetButton::kGadgetFlag_Rebind)) << c.uEquip;
        // The whole list is compared, so a further value on the new mesh would fail the check just
        // as a wrong number would.
        EXPECT_EQ(Values("IconnumberNum"), std::vector<float>{c.fNumber}) << c.uEquip;
        const auto* pIcon = static_cast<Gui::MeshItemImpl*>(Child("Gadget", "BoxItem"));
        EXPECT_EQ(pIcon->GetModelScaleX(), c.fScaleX) << c.uEquip;
        EXPECT_EQ(pIcon->GetModelScaleY(), c.fScaleY) << c.uEquip;
    }
    EXPECT_TRUE(TakeConditions().empty());
}

// The icon is made by the drawing after the binding was tried; the GUI is laid out again only on
// a change, so the button asks for the drawing that binds it (here nothing else asks: the box has
// no mesh, so no visual state is written).
TEST_F(FeSlotButtonTest, AnIconMadeByADrawingAsksForTheDrawingThatBindsIt)
{
    // Must come before Open, while no item exists yet, so that the box finds no mesh.
    grm->resources.erase("FE_Button");
    Open();
    gadget->SetEquipment(false, kEquip_Bazooka, 1, 0);
    // Does one drawing and tells whether it left the layout invalid, which is how a further
    // drawing is asked for. The hit regions are recycled first, so the answer is about this
    // drawing.
    const auto drawn = [this] {
        Gui::ScreenImpl::RecycleHitRegions();
        Draw();
        return !Gui::ScreenImpl::IsLayoutValid();
    };
    EXPECT_TRUE(drawn()) << "the icon is made: another drawing binds it";
    ASSERT_TRUE(IconMesh());
    EXPECT_TRUE(gadget->AreAnyFlags(GadgetButton::kGadgetFlag_Rebind));
    drawn();
    EXPECT_FALSE(gadget->AreAnyFlags(GadgetButton::kGadgetFlag_Rebind));
    EXPECT_EQ(Values("IconnumberNum"), std::vector<float>{1.0f});
    // The third drawing must ask for nothing: a button that kept asking after it was bound would
    // have the GUI laid out again at every frame.
    EXPECT_FALSE(drawn()) << "bound: nothing more to draw";
}

// A missing shader is not final. The rebind flag stays up and each drawing tries again, but the
// condition is reported for the first failure only: three drawings, one report.
TEST_F(FeSlotButtonTest, AnIconWithoutItsShaderIsReportedOnceAndBoundWhenTheShaderComes)
{
    grm->meshUniforms = {"FE_Button.Normal_highlightNum"};
    Open();
    gadget->SetEquipment(false, kEquip_Bazooka, 1, 0);
    gadget->SetViewMode(5, false);
    for (int i = 0; i < 3; ++i) Draw();
    EXPECT_TRUE(gadget->AreAnyFlags(GadgetButton::kGadgetFlag_Rebind)) << "tried again at every draw";
    EXPECT_EQ(TakeConditions(), std::vector<std::string>{"pWeaponShader"});

    // The mesh already exists, so the values are added to that instance; changing the manager's
    // list would not be a change to it.
    for (const char* pszValue : {"IconnumberNum", "BrownNum", "Normal_highlightNum", "AvailableNum"})
        IconMesh()->floatUniforms[std::string("FE_IconList.") + pszValue] = new GrubsTest::FakeUniform;
    Draw();
    EXPECT_FALSE(gadget->AreAnyFlags(GadgetButton::kGadgetFlag_Rebind));
    EXPECT_EQ(Values("IconnumberNum"), std::vector<float>{1.0f});
    EXPECT_EQ(Values("BrownNum").back(), 0.0f);
    // A later state change reaches the held values through the shader state.
    gadget->SetEquipment(false, kEquip_Bazooka, 0, 0);
    // Ammo is now 0, which in mode 5 means brown 1. The new values are looked for only after the
    // next drawing.
    gadget->SetViewMode(5, false);
    gadget->SetVisualState(FeButtonItemImpl::kVisual_Focused);
    Draw();
    EXPECT_EQ(Values("BrownNum").back(), 1.0f);
    EXPECT_EQ(Values("Normal_highlightNum").back(), 1.0f);
    EXPECT_TRUE(TakeConditions().empty());
}

// Needs no GUI, so it runs without the fixture and captures the conditions itself. An equipment
// value past the table, such as kEquip_Max, gets the null icon number instead of a read beyond the
// end.
TEST(GadgetButtonIcons, TheShippedIconNumbersAreDistinctAndARepeatIsReported)
{
    QelAssertCapture asserts;
    EXPECT_EQ(GadgetButton::GetIconNumbers().size(), 71u);
    EXPECT_EQ(GadgetButton::GetIconNumber(kEquip_Bazooka), 1.0f);
    EXPECT_EQ(GadgetButton::GetIconNumber(kEquip_Armageddon), 53.0f);
    EXPECT_EQ(GadgetButton::GetIconNumber(kEquip_Max), GadgetButton::kfNullIcon);
    struct Case
    {
        // The value -1 may repeat: three of them beside 3 and 4 still count as distinct. In 1, 2,
        // 3, 2 the second 2 is a real repeat, which gives false and one condition.
        std::vector<float> numbers;
        bool bDistinct;
    } const cases[] = {
        {std::vector<float>(GadgetButton::GetIconNumbers().begin(), GadgetButton::GetIconNumbers().end()), true},
        {{-1, 3, -1, 4, -1}, true},
        {{1, 2, 3, 2}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GadgetButton::CheckIconNumbers(c.numbers), c.bDistinct);
        EXPECT_EQ(asserts.Entries().size(), c.bDistinct ? 0u : 1u);
        // Cleared for each row, so the expected count is always 0 or 1 and never a running total.
        asserts.Clear();
    }
}

}  // namespace
}  // namespace FeTest
