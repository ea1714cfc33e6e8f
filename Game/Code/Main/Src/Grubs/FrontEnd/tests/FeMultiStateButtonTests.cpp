// The multi-state button: which child shows the entry, how activation steps through the table,
// and the values that wait for a mesh instance.

#include "Grubs/FrontEnd/tests/FeDialogTestSupport.h"

#include "Grubs/FrontEnd/FeMultiStateButton.h"
#include "Grubs/Game/ValueMap.h"
#include "Grubs/Match/SchemeValueMapping.h"
#include "Grubs/Gui/GuiClock.h"
#include "Grubs/Gui/GuiIconItemImpl.h"

#include <cstring>

namespace FeTest {
namespace {

// Builds panels as binary item records, drives the multi-state button inside them through value
// tables, and compares the texts, uniforms, events, sounds and reported conditions that result.
// The order matters: AddPanel writes records, StartPanels loads them with the text table, Open
// makes one panel and empties the logs, and only then do SetMap and Draw mean anything. Mesh
// results are read from fake instances, whose uniforms the fixture's prepare hook supplies by mesh
// name. The engine clock is replaced by a global that moves only when a test adds to it, and it
// keeps that advance for later tests.
uint32_t g_MultiStateNow = 1000;
uint32_t MultiStateClock()
{
    // Time stands still between calls, so a flash cannot run out while its colour is still being
    // checked.
    return g_MultiStateNow;
}

// The tables the cases show.
constexpr ValueMapEntry<int32_t> kThree[] = {{0, "Gui.A", "a", 0}, {0, "Gui.B", "b", 1}, {0, "Gui.C", "c", 2}};
// The first field is the number icon. Entry 0 has icon 3, while entry 1 has 0, which counts as no
// icon, so the button falls back to the label "Gui.B".
constexpr ValueMapEntry<int32_t> kNumbered[] = {{3, "Gui.A", "a", 0}, {0, "Gui.B", "b", 1}};
// The labels are empty, so when the icon cannot be drawn only the third field ("5", "10") is left
// to name the value.
constexpr ValueMapEntry<int32_t> kIconNumbers[] = {{23, "", "5", 5}, {24, "", "10", 10}};
// The word "on" has a text under "Gui.Common.On" in the test's table and "off" has none, which
// covers both ways a word can be shown.
constexpr ValueMapEntry<int32_t> kIconSwitch[] = {{11, "", "on", 1}, {12, "", "off", 0}};
// The two names differ only in case. The first is a known colour, the second is looked up in vain.
constexpr ValueMapEntry<int32_t> kColours[] = {{0, "Light Grey", "l", 0}, {0, "light grey", "x", 1}};

// A value child: "TextValue" a text, "IconValue" an icon, any other name a mesh "FE_Value".
void WriteValueChild(Gui::DataFileWriter::Record& record, const std::string& name)
{
    // The name decides the record's type as well as its identity. The fields must be written in
    // the order the item type reads them, since the records carry no field names.
    if (name == "TextValue") {
        WriteTextItem(record, "TextValue");
    } else if (name == "IconValue") {
        record.U32(Gui::IconItemImpl::g_TypeId).U32(Gui::Hash::kSeed);
        WriteItemBase(record, "IconValue", 0x0);  // hidden: no sprite set is drawn
        WriteLength(record, "");
        record.Float(1.0f).Float(1.0f).U32(0).Colour(255, 255, 255, 255);
    } else {
        // "ColourValue" and "BoxValue" both come here and share the mesh "FE_Value", so each gets
        // the recolour uniform from the prepare hook.
        record.U32(Gui::MeshItemImpl::g_TypeId).U32(Gui::Hash::kSeed);
        WriteItemBase(record, name.c_str(), 0x1);
        record.Float(1.0f).Float(1.0f);
        WriteLength(record, "FE_Value");
        WriteLength(record, "");
    }
}

class FeMultiStateButtonTest : public FePopupTest
{
protected:
    // The clock is swapped after the base set-up and put back before the base tear-down, so the
    // replacement lies wholly within the base fixture's lifetime.
    void SetUp() override
    {
        FePopupTest::SetUp();
        m_pfnOldClock = Gui::SetEngineClock(&MultiStateClock);
        grm->resources["FE_Button"] = {};
        grm->resources["FE_Value"] = {};
        grm->resources["FE_PlainButton"] = {};  // a button mesh without the number icons
        grm->meshUniforms = {"FE_Button.Normal_highlightNum"};
        // Gives an instance its uniforms by mesh name. "FE_PlainButton" matches neither name and
        // so has no icon uniform, which is what sends the button to its words.
        grm->prepare = [](const std::string& name, GrubsTest::FakeMeshInstance& instance) {
            if (name == "FE_Value") instance.vectorUniforms["FE_Recolour.ButtoncolourColor"] = new GrubsTest::FakeUniformVector;
            if (name == "FE_Button") instance.floatUniforms["FE_LobbyIcons1.Icon_numberNum"] = new GrubsTest::FakeUniform;
        };
    }
    // The references go first, so that no panel or button is still held by the fixture when the
    // base class takes the front end down.
    void TearDown() override
    {
        button = Gui::Ref<FeMultiStateButton>();
        panel = Gui::Ref<Gui::GridItemImpl>();
        Gui::SetEngineClock(m_pfnOldClock);
        FePopupTest::TearDown();
    }

    // A panel holding the button "Button" with its "BoxButton", "TextDescriptive" and the value
    // children.
    void AddPanel(const std::string& name, const std::vector<std::string>& values, const char* pszBox = "FE_Button")
    {
        Gui::DataFileWriter::Record& record = writer.AddItem(H(name.c_str()), Gui::GridItemImpl::g_TypeId);
        WriteItemBase(record, name.c_str());
        record.U32(1).U32(FeMultiStateButton::g_TypeId).U32(Gui::Hash::kSeed);
        WriteItemBase(record, "Button");
        // The count must match the children written below: the box, the descriptive text and the
        // value children. With "TextValue" and "IconValue" it is 4, with no value child it is 2.
        record.U32(2 + static_cast<uint32_t>(values.size()));
        record.U32(Gui::MeshItemImpl::g_TypeId).U32(Gui::Hash::kSeed);
        WriteItemBase(record, "BoxButton", 0x3);
        record.Float(1.0f).Float(1.0f);
        WriteLength(record, pszBox);
        WriteLength(record, "");
        WriteTextItem(record, "TextDescriptive");
        for (const std::string& value : values) WriteValueChild(record, value);
        record.U32(0);
        record.U32(0).Byte(0).U32(0).Byte(0);
        record.U32(0);
    }
    // The file and the text table, then the front end's start.
    void StartPanels()
    {
        // Call this after the last AddPanel. Each key's text is the key in angle brackets, so a
        // resolved label reads "<Gui.B>" and one the table lacks shows up as the bare key.
        StartWithDialogs({});
        Gui::TextTableWriter texts;
        for (const char* pszKey : {"Gui.A", "Gui.B", "Gui.C", "Gui.Common.On", "Gui.GameMode.Vuzoz"})
            texts.Add(pszKey, (std::string("<") + pszKey + ">").c_str());
        // The "%s%n" must come out unchanged: it shows that the value is put in by replacing the
        // token and not by formatting.
        texts.Add("Gui.Units", "%s%n at #Value#");
        const std::string table = texts.Write();
        ASSERT_TRUE(Gui::TextLibImpl::ParseMain(0, reinterpret_cast<const uint8_t*>(table.data()), table.size()));
    }
    // The panel made under the GUI root grid; its button is the one the test drives.
    void Open(const std::string& name)
    {
        // Replaces the panel of the case before. Earlier panels stay under the root grid, but Draw
        // goes through the panel member, so only the current one is drawn.
        Gui::BaseItem::Create(&LogPanel, panel, H(name.c_str()));
        ASSERT_TRUE(panel);
        FeGetGuiRootGrid().AddChild(panel);
        button = Gui::Ref<FeMultiStateButton>(panel.GetChildById(H("Button")));
        ASSERT_TRUE(button);
        // Drops what creation logged. The call to Sounds is made for its side effect: reading the
        // list empties it, so a silent case is not charged with the cue of the case before.
        CallLog().clear();
        Sounds();
    }
    static bool LogPanel(Gui::BaseItemImpl*, Gui::BaseEventImpl* pEvent)
    {
        // Only the kinds from Activated to BackActivated are logged, which keeps other events out
        // of the exact comparisons with the call log.
        if (pEvent->GetKind() >= kGuiEvent_Activated && pEvent->GetKind() <= kGuiEvent_BackActivated)
            LogCall("panel " + std::to_string(pEvent->GetKind()));
        return false;
    }
    void Draw() { panel->Draw(0, Gui::ChildLayout::Identity()); }
    std::string ValueText() const { return ShownText(Gui::Ref<Gui::GridItemImpl>(button), "TextValue"); }
    GrubsTest::FakeMeshInstance* Instance(const char* pszChild) const
    {
        // Gives null when the child is missing or its mesh has no instance yet. The cast holds
        // because the fake resource manager makes the instances here.
        const Gui::Ref<Gui::MeshItemImpl> mesh(button.GetChildById(H(pszChild)));
        return mesh ? static_cast<GrubsTest::FakeMeshInstance*>(mesh->GetInstance()) : nullptr;
    }
    // The colour written to the value mesh's recolour uniform; empty when none was.
    std::vector<float> WrittenColour(const char* pszChild) const
    {
        // Ask only for children with the mesh "FE_Value": the uniform is there because the prepare
        // hook adds it, and it is dereferenced without a check.
        GrubsTest::FakeMeshInstance* pInstance = Instance(pszChild);
        return pInstance ? pInstance->vectorUniforms["FE_Recolour.ButtoncolourColor"]->value : std::vector<float>{};
    }
    std::vector<float> WrittenNumbers() const
    {
        GrubsTest::FakeMeshInstance* pInstance = Instance("BoxButton");
        return pInstance ? pInstance->floatUniforms["FE_LobbyIcons1.Icon_numberNum"]->values : std::vector<float>{};
    }

    Gui::Ref<Gui::GridItemImpl> panel;
    Gui::Ref<FeMultiStateButton> button;

private:
    // The clock that was set before the test, kept so that TearDown can restore it.
    Gui::EngineClock m_pfnOldClock = nullptr;
};

// Turns byte channels into the 0 to 1 range the uniform holds, so 64 becomes about 0.251. The
// results are compared exactly, without a tolerance.
std::vector<float> Rgba(float r, float g, float b, float a)
{
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

// Stepping: forward wraps and tells the screen with the select cue; backward wraps silently; the
// first child that applies shows the entry (a number icon before a text, a text before an icon).
TEST_F(FeMultiStateButtonTest, ActivationStepsThroughTheTableAndTheFirstChildThatAppliesShowsIt)
{
    // The button is given the tables by address, so they are declared outside the loop and outlive
    // each case.
    const ValueMap<int32_t> three(kThree);
    const ValueMap<int32_t> numbered(kNumbered);
    const ValueMap<int32_t> units(kThree, "Gui.Units");
    const struct
    {
        const char* pszName;
        std::vector<std::string> children;
        const ValueMapBase* pMap;
        uint32_t uStart;
        bool bForward;
        // The entry after one step. With three entries, forward from 2 wraps to 0 and backward
        // from 0 wraps to 2.
        uint32_t uEntry;
        // In the number icon case this is a leftover: the first draw shows entry 1 as "<Gui.B>",
        // then the step to entry 0 writes 3 to the icon uniform and leaves the text alone.
        std::string text;
        std::vector<float> numbers;
        std::vector<std::string> events;
    } cases[] = {
        {"forward wraps", {"TextValue", "IconValue"}, &three, 2, true, 0, "<Gui.A>", {}, {"panel 30"}},
        {"backward wraps", {"TextValue", "IconValue"}, &three, 0, false, 2, "<Gui.C>", {}, {}},
        {"a number icon wins", {"TextValue"}, &numbered, 1, true, 0, "<Gui.B>", {3.0f}, {"panel 30"}},
        {"the units take the label as a token", {"TextValue"}, &units, 0, true, 1, "%s%n at <Gui.B>", {}, {"panel 30"}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) AddPanel("Panel" + std::to_string(i), cases[i].children);
    StartPanels();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.pszName);
        Open("Panel" + std::to_string(i));
        button->SetMap(c.pMap, c.uStart);
        // Shows the start entry and gets the mesh its instance. The log is cleared after it, so
        // the events compared below come from the step alone.
        Draw();
        CallLog().clear();
        if (c.bForward) button->Activate(0);
        else button->ActivateAlternate(0);
        // The step only changes the entry; a number for the mesh is written while drawing, so the
        // uniform is read after this second draw.
        Draw();
        EXPECT_EQ(button->GetEntry(), c.uEntry);
        EXPECT_EQ(ValueText(), c.text);
        EXPECT_EQ(WrittenNumbers(), c.numbers);
        EXPECT_EQ(CallLog(), c.events);
        EXPECT_EQ(Sounds(), c.bForward ? std::vector<std::string>{"Fracas/Frontend/FE_Select"} : std::vector<std::string>{});
        EXPECT_FALSE(button->AreAnyFlags(kMultiStateFlag_Icon)) << "the text wins over the icon";
        EXPECT_EQ(TakeConditions(), std::vector<std::string>{});
    }
}

// A number icon the button's mesh cannot show reads in words in the value text, through the
// table's units, the entry's label (the scheme's game type: its round type's name), a word the
// text table knows as "Gui.Common.<Word>" by its text; without a value text the missing icons are
// reported.
TEST_F(FeMultiStateButtonTest, AButtonWithoutNumberIconsShowsTheValueInWords)
{
    const ValueMap<int32_t> minutes(kIconNumbers, "Gui.Units");
    const ValueMap<int32_t> onOff(kIconSwitch);
    // Ties the scheme tables to the scope. They must be initialised before GetMapping below, and
    // they are shut down only when the body ends, after the last use of the reference.
    const struct SchemeTables
    {
        SchemeTables() { SchemeValueMapping::Initialise(); }
        ~SchemeTables() { SchemeValueMapping::Shutdown(); }
    } schemeTables;
    const ValueMapBase& gameTypes = SchemeValueMapping::GetMapping<kSchemeValue_GameType>();
    const struct
    {
        const char* pszName;
        std::vector<std::string> children;
        const ValueMapBase* pMap;
        uint32_t uEntry;
        // Traced: entry 1 of the minutes puts "10" into the units text. "on" is capitalised to
        // find "Gui.Common.On", while "off" finds no such text and stays as it is. A game type's
        // label that has no text is shown as the raw key.
        std::string text;
        std::vector<std::string> reports;
    } cases[] = {
        {"through the units", {"TextValue"}, &minutes, 1, "%s%n at 10", {}},
        {"a known word by its text", {"TextValue"}, &onOff, 0, "<Gui.Common.On>", {}},
        {"a word the table lacks", {"TextValue"}, &onOff, 1, "off", {}},
        {"the game type by its label", {"TextValue"}, &gameTypes, 1, "<Gui.GameMode.Vuzoz>", {}},
        {"a label the table lacks", {"TextValue"}, &gameTypes, 0, "Gui.GameMode.DeathMatch", {}},
        {"nowhere to show it", {}, &minutes, 0, "-" /* no value text */, {"pButtonShader"}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) AddPanel("Plain" + std::to_string(i), cases[i].children, "FE_PlainButton");
    StartPanels();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.pszName);
        Open("Plain" + std::to_string(i));
        button->SetMap(c.pMap, c.uEntry);
        Draw();
        Draw();
        EXPECT_EQ(ValueText(), c.text);
        EXPECT_EQ(TakeConditions(), c.reports) << "reported once, at the first draw";
    }
}

// Colours: the named colour by its exact name, the team colour of the alliance (white past the
// four), written once a draw finds the mesh instance.
TEST_F(FeMultiStateButtonTest, ColoursReachTheRecolourShaderOnceTheMeshIsThere)
{
    const ValueMap<int32_t> named(kColours);
    const ValueMap<int32_t> alliances(kThree);
    const struct
    {
        const char* pszName;
        // The child's name picks how the entry is read: "ColourValue" looks its label up as a
        // colour name, "BoxValue" takes a team colour.
        const char* pszChild;
        const ValueMapBase* pMap;
        uint32_t uEntry;
        std::vector<float> colour;
        // An unknown colour name is reported and gives opaque black, not the colour shown before.
        std::vector<std::string> conditions;
    } cases[] = {
        {"named", "ColourValue", &named, 0, Rgba(195, 213, 224, 255), {}},
        {"names compare with case", "ColourValue", &named, 1, Rgba(0, 0, 0, 255), {"index < kColourTableSize"}},
        {"alliance 1", "BoxValue", &alliances, 1, Rgba(64, 100, 255, 255), {}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) AddPanel("Panel" + std::to_string(i), {cases[i].pszChild});
    // Written here with the others because the file is loaded by StartPanels; a panel added later
    // would not be in it.
    AddPanel("Wide", {"BoxValue"});
    StartPanels();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.pszName);
        Open("Panel" + std::to_string(i));
        button->SetMap(c.pMap, c.uEntry);
        // Taken before any draw, since the colour is looked up in SetMap and only its writing
        // waits.
        EXPECT_EQ(TakeConditions(), c.conditions);
        // Headless first: no instance is made.
        Qelmo::Get()->RevokeInstance(CLSID_XGraphicalResourceManager, grm);
        Draw();
        EXPECT_TRUE(WrittenColour(c.pszChild).empty());
        EXPECT_TRUE(button->AreAnyFlags(kMultiStateFlag_Colour)) << "waits without a mesh instance";
        Qelmo::Get()->RegisterInstance(CLSID_XGraphicalResourceManager, grm);
        // The instance is made by drawing and the colour needs a draw that finds one, hence two
        // draws before the uniform is read.
        Draw();
        Draw();
        EXPECT_EQ(WrittenColour(c.pszChild), c.colour);
        EXPECT_FALSE(button->AreAnyFlags(kMultiStateFlag_Colour));
    }

    Open("Wide");
    // The eight entries are all alike, so only its index tells entry 7 from entry 0: the alliance
    // comes from the index, not from a stored value.
    const ValueMapEntry<int32_t> wide[8] = {};
    const ValueMap<int32_t> eight(wide, 8);
    button->SetMap(&eight, 7);
    Draw();
    Draw();
    EXPECT_EQ(WrittenColour("BoxValue"), Rgba(255, 255, 255, 255)) << "alliance 7 is white";
    EXPECT_EQ(TakeConditions(), (std::vector<std::string>{"Alliance < kMaxTeamsPerRound", "uTeamColourIndex < kTeamColourCount"}));
}

// Misuse is reported and changes nothing; the text flashes as the value changes.
TEST_F(FeMultiStateButtonTest, WithoutATableNothingChangesAndTheTextFlashes)
{
    AddPanel("Panel", {"TextValue"});
    StartPanels();
    Open("Panel");
    const std::string before = ValueText();
    // Each of the three calls fails its own check, and the conditions are listed in call order. A
    // null table is refused like a missing one.
    button->SetEntry(1);
    button->Activate(0);
    button->SetMap(nullptr, 0);
    EXPECT_EQ(TakeConditions(), (std::vector<std::string>{"m_pMap", "m_pMap", "pMap"}));
    EXPECT_FALSE(button->HasMap());
    EXPECT_EQ(ValueText(), before);
    EXPECT_TRUE(CallLog().empty()) << "no activation without a table";

    const ValueMap<int32_t> three(kThree);
    // Entry 5 of 3 is out of range: it is reported, but the table is still taken and the button
    // starts at entry 0.
    button->SetMap(&three, 5);
    EXPECT_EQ(TakeConditions(), std::vector<std::string>{"uEntry < pMap->GetNumEntries()"});
    EXPECT_EQ(button->GetEntry(), 0u);
    Draw();
    ASSERT_FALSE(grm->texts.empty());
    // Goes back from entry 0 to 2. The changed value is what starts the flash.
    button->ActivateAlternate(0);
    // The first colour of the first text that has any, or a default colour when none has. It is
    // called only after the clock has moved.
    const auto Shown = [&] {
        for (const auto& pText : grm->texts)
            if (!pText->colours.empty()) return pText->colours[0];
        return XColor4ub{};
    };
    const XColor4ub flash = Gui::Colour::FromValue(FeMultiStateButton::kFlashColour).ToRgba();
    // Looks through all texts, since the panel has a descriptive text beside the value and the
    // order they are held in is not assumed.
    bool bFlashed = false;
    for (const auto& pText : grm->texts)
        bFlashed |= !pText->colours.empty() && std::memcmp(&pText->colours[0], &flash, sizeof flash) == 0;
    EXPECT_TRUE(bFlashed);
    // One millisecond past the 700 of the flash. The pump lets the change take effect without
    // another draw.
    g_MultiStateNow += 701;
    Gui::CoreImpl::Pump();
    const XColor4ub settled = Shown();
    EXPECT_NE(std::memcmp(&settled, &flash, sizeof flash), 0) << "back to the laid-out colour after 700 ms";
}

}  // namespace
}  // namespace FeTest
