// The HUD manager over recording elements in all 24 rows: its creation orders, settings, live
// run, visibility pass (drawn or not), switches and the simulation lock.

#include "Grubs/tests/CameraViewApp.h"
#include "Grubs/tests/EquipDataTestSupport.h"
#include "Grubs/tests/GrubsTestSupport.h"
#include "Grubs/tests/HudTestSupport.h"

#include "Grubs/Physics/PhysicsDefs.h"

#include "QelScript/Datum.h"
#include "QelScript/QelScript.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using GrubsTest::HudElementLog;
using GrubsTest::HudLogOf;
using Strings = std::vector<std::string>;

// Each component's short name, in component order, keeping those of the mask.
Strings HudNames(uint32_t uMask = (1u << kHudComponent_Max) - 1)
{
    Strings names;
    // The shift binds tighter than the and, so this tests bit c. Bits above the last component are
    // not looked at, which lets callers pass a complemented mask such as ~uShown.
    for (uint32_t c = 0; c < kHudComponent_Max; ++c)
        if (uMask >> c & 1u) names.push_back(GrubsTest::HudComponentShortName(c));
    return names;
}

// Valid for components below 32, the width of the mask.
constexpr uint32_t Bit(uint32_t uComponent)
{
    return 1u << uComponent;
}

// Holds a manager over recording elements, which write each call they get to a shared log. Members
// are destroyed in reverse order, so the manager goes while the assertion capture and the scripts
// drive are still there.
class HudManTest : public GrubsTest::TaskTreeTest
{
protected:
    void SetUp() override
    {
        GrubsTest::TaskTreeTest::SetUp();
        // The reference on the datum pool is counted, so this one is paired with the release in
        // TearDown.
        QelScript::Datum::AddPoolRef();
        // The simulation mode is global, so it is cleared before and after each test; a 1 left
        // behind would lock the manager's operations in the next one.
        g_SimulationMode = 0;
        // The members, hud among them, are constructed before SetUp runs, so this file is there
        // for a later reload and not for the manager's construction.
        drive.Write("Scripts/HUD.txt", "HUD { }");
    }
    void TearDown() override
    {
        g_SimulationMode = 0;
        QelScript::ClearFailures();
        QelScript::Datum::ReleasePoolRef();
        GrubsTest::TaskTreeTest::TearDown();
    }

    // Takes the size from the manager and checks that just as many bytes are written, so tests can
    // compare whole states as blocks.
    std::vector<uint8_t> Save() const
    {
        std::vector<uint8_t> block(hud->GetDataSize());
        EXPECT_EQ(hud->SaveLiveData(block.data()), block.size());
        return block;
    }

    GrubsTest::ScriptsDriveScope drive;
    QelAssertCapture asserts;
    GrubsTest::HudScope hud;
};

// Stands outside the fixture because it has to see the manager being made and started, which the
// fixture's own manager has behind it.
TEST(HudManStart, MakesAndInitialisesEveryElementOnceInTheTwoOrdersAndHandsAllOfThemTheSettings)
{
    GrubsTest::ScriptsDriveScope drive;
    drive.Write("Scripts/HUD.txt", "HUD { }");
    QelScript::Datum::AddPoolRef();
    // The recording elements fill the table of creation functions, so they have to be in place
    // before the manager starts and calls them.
    GrubsTest::RecordingHudElements elements;
    QelPtr<HudMan> hud = new HudMan();
    // 0x00100800 is bits 11 and 20. These two are on from construction, before any element exists,
    // and Start leaves them on.
    EXPECT_EQ(hud->GetEnabledComponents(), 0x00100800u) << "commentary and subtitles";
    hud->Start();

    EXPECT_EQ(hud->GetEnabledComponents(), 0x00100800u);
    EXPECT_EQ(hud->GetHiddenComponents(), 0u);
    EXPECT_TRUE(hud->IsVisible());
    EXPECT_EQ(hud->GetUpdateMask(), 3u);
    const Strings made = {"Timer",        "Wind",          "Power",        "EquipPanel",  "GadgetIcon",   "EquipNumbers",
                          "GrubHealth",   "GrubName",      "GrubArrow",    "Commentary",  "Reticle",      "GrubSelect",
                          "TrackerArrows", "Replay",       "HotSeat",      "FuseTime",    "CrateCollect", "DamageNumbers",
                          "WorldtextItems", "SpeechBubbles", "GeneralArrow", "TeamHealth", "EfmvBars",     "Subtitle"};
    // This order differs from the creation order above: the name plates are made eighth but
    // initialised first. Both are compared in full, so a changed order in either fails.
    const Strings initialised = {"GrubName",      "Power",        "GrubHealth", "TrackerArrows", "Replay",
                                 "GadgetIcon",    "GrubArrow",    "GrubSelect", "Commentary",    "EquipPanel",
                                 "FuseTime",      "CrateCollect", "DamageNumbers", "SpeechBubbles", "EfmvBars",
                                 "Subtitle",      "GeneralArrow", "Wind",       "Timer",         "TeamHealth",
                                 "Reticle",       "EquipNumbers", "HotSeat",    "WorldtextItems"};
    EXPECT_EQ(HudLogOf("make"), made);
    EXPECT_EQ(HudLogOf("Initialise"), initialised);
    // The bars and the subtitles are made at their turn among the initialisations.
    const Strings& log = HudElementLog();
    // An entry that is not in the log gets the log's length as its position. The two lists
    // compared above already show that these entries are there.
    const auto At = [&log](const std::string& entry) { return std::find(log.begin(), log.end(), entry) - log.begin(); };
    EXPECT_LT(At("SpeechBubbles Initialise"), At("EfmvBars make"));
    EXPECT_LT(At("EfmvBars Initialise"), At("Subtitle make"));
    // The settings go out in component order, which is neither of the two orders above.
    EXPECT_EQ(HudLogOf("LoadSettings"), HudNames());

    HudElementLog().clear();
    // Each element is shut down and deleted before the next one is touched, in component order.
    hud->OnKill();
    Strings ends;
    for (const std::string& name : HudNames()) {
        ends.push_back(name + " Shutdown");
        ends.push_back(name + " delete");
    }
    EXPECT_EQ(HudElementLog(), ends);
    HudElementLog().clear();
    hud->OnKill();
    EXPECT_TRUE(HudElementLog().empty()) << "the elements are gone";
    // The manager is let go before the pool reference is released, so the pool outlives it.
    hud = nullptr;
    QelScript::Datum::ReleasePoolRef();
}

TEST(HudManStart, MissingElementsAndAMissingSettingsFileAreSkipped)
{
    QelScript::Datum::AddPoolRef();
    {
        // Rows without a function, and rows whose function makes nothing, are missing elements.
        GrubsTest::RecordingHudElements elements(Bit(kHudComponent_Wind) | Bit(kHudComponent_Subtitle));
        // The timer's row has a function that returns null, while the other missing rows have no
        // function at all; the manager has to cope with both.
        g_HudElements[kHudComponent_Timer] = [](HudGrubPositions&) -> HudBase* { return nullptr; };
        QelPtr<HudMan> hud = new HudMan();
        hud->Start();
        // The elements that exist keep their places in the initialisation order, where the
        // subtitles come before the wind.
        EXPECT_EQ(HudLogOf("Initialise"), (Strings{"Subtitle", "Wind"}));
        EXPECT_TRUE(HudLogOf("LoadSettings").empty()) << "no settings file: no element gets settings";
        EXPECT_EQ(hud->GetElement(kHudComponent_Timer), nullptr);
        EXPECT_NE(hud->GetElement(kHudComponent_Wind), nullptr);
        // Indices just below and just above the table answer null, as a missing element does.
        EXPECT_EQ(hud->GetElement(-1), nullptr);
        EXPECT_EQ(hud->GetElement(kHudComponent_Max), nullptr);

        HudElementLog().clear();
        // The calls from here to OnPostRestore run over a table that is mostly null. They must
        // pass over the gaps and still reach the two elements that exist.
        hud->ShowComponent(kHudComponent_Timer, true, true);
        hud->HideAllComponents();
        hud->RestoreHiddenComponents();
        EXPECT_EQ(hud->LogicalUpdate(66), 33u);
        EXPECT_EQ(hud->GraphicalUpdate(70), 0u);
        hud->OnPostRestore();
        EXPECT_EQ(HudLogOf("Logical 66"), (Strings{"Wind", "Subtitle"}));
        EXPECT_EQ(HudLogOf("Graphical 70"), (Strings{"Wind", "Subtitle"}));
        EXPECT_EQ(HudLogOf("OnRestore"), (Strings{"Wind", "Subtitle"}));
        // A component's bit is kept apart from its element: the timer's was switched on, hidden
        // and restored although there is nothing to draw.
        EXPECT_TRUE(hud->IsComponentEnabled(kHudComponent_Timer));
        hud->OnKill();
    }
    QelScript::ClearFailures();
    QelScript::Datum::ReleasePoolRef();
}

// The run is the enabled word, the hidden word, the visible byte and the task object's flag, 4 + 4
// + 1 + 1 bytes. Its layout is fixed by the expected block, so a new or reordered field fails
// here.
TEST_F(HudManTest, SavesTenBytesAndRestoresThemWithEveryElementsOnRestoreInComponentOrder)
{
    EXPECT_EQ(hud->GetDataSize(), 10u);
    hud->ShowComponent(kHudComponent_Wind, true, false);
    // This moves the two starting bits and the wind's into the hidden word, 0x00104800, stored
    // lowest byte first. The timer is switched on afterwards and so is alone in the enabled word.
    hud->HideAllComponents();
    hud->ShowComponent(kHudComponent_Timer, true, false);
    hud->SetVisible(false);
    const std::vector<uint8_t> block = Save();
    EXPECT_EQ(block, (std::vector<uint8_t>{0x01, 0, 0, 0, 0x00, 0x48, 0x10, 0, 0, 0}))
        << "enabled, hidden, visible and the task object's flag, field by field";

    // The state is changed in each field before restoring, so a field that the restore leaves out
    // would show up in the comparison.
    hud->RestoreHiddenComponents();
    hud->SetVisible(true);
    hud->Disable();
    HudElementLog().clear();
    EXPECT_EQ(hud->RestoreLiveData(block.data()), 10u);
    hud->OnPostRestore();
    EXPECT_EQ(Save(), block);
    EXPECT_FALSE(hud->IsDisabled());
    // One entry for each component in all, so restoring the bytes says nothing to the elements and
    // OnPostRestore tells each of them once.
    EXPECT_EQ(HudElementLog().size(), size_t{kHudComponent_Max});
    EXPECT_EQ(HudLogOf("OnRestore"), HudNames());
}

TEST_F(HudManTest, ARunNamingNoComponentsOrAVisibleOtherThanZeroOrOneIsRefusedWhole)
{
    // The wind is switched on so that the state differs from a fresh one, and a refused run that
    // reset the manager would be noticed.
    hud->ShowComponent(kHudComponent_Wind, true, false);
    const std::vector<uint8_t> before = Save();
    struct Case
    {
        const char* what;
        std::vector<uint8_t> run;
    } const cases[] = {
        {"enabled bit 24", {0, 0, 0, 0x01, 0, 0, 0, 0, 1, 0}},
        {"hidden bit 31", {0, 0, 0, 0, 0, 0, 0, 0x80, 1, 0}},
        {"visible 2", {0, 0, 0, 0, 0, 0, 0, 0, 2, 0}},
    };
    for (const Case& c : cases) {
        asserts.Clear();
        // A refused run answers 0 bytes read, and none of its fields is taken over, not even those
        // that are valid.
        EXPECT_EQ(hud->RestoreLiveData(c.run.data()), 0u) << c.what;
        EXPECT_TRUE(asserts.Saw("(m_Enabled | m_Hidden) < (1u << kHudComponent_Max) && m_Visible <= 1")) << c.what;
        EXPECT_EQ(Save(), before) << c.what;
    }
    // All 24 bits may be set in both words at once: 0x00FFFFFF is just below 1 << 24. A component
    // may therefore be enabled and hidden at the same time.
    const std::vector<uint8_t> usable = {0xFF, 0xFF, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0, 0, 1};
    EXPECT_EQ(hud->RestoreLiveData(usable.data()), 10u);
    EXPECT_EQ(Save(), usable);
}

TEST_F(HudManTest, TheVisibilityPassShowsEnabledComponentsAndTheBarsHideFiveWhileTheirBitsStay)
{
    // The five components that the bars hide, and the power bar, which they do not and which shows
    // that the rest stay.
    for (uint32_t c : {kHudComponent_Timer, kHudComponent_EquipPanel, kHudComponent_TeamHealth, kHudComponent_Wind,
                       kHudComponent_SpeechBubbles, kHudComponent_Power})
        hud->ShowComponent(static_cast<int32_t>(c), true, false);
    const uint32_t uOn = hud->GetEnabledComponents();
    const uint32_t uBars = Bit(kHudComponent_EfmvBars);
    const uint32_t uFive = Bit(kHudComponent_Timer) | Bit(kHudComponent_EquipPanel) | Bit(kHudComponent_TeamHealth) |
                           Bit(kHudComponent_Wind) | Bit(kHudComponent_SpeechBubbles);
    // In an application that draws nothing, the drawn-only components get neither Show nor Hide
    // nor an update, so they are taken out of all three expected lists.
    const uint32_t uFramedHeadless = ~HudMan::kDrawnOnlyComponents;
    struct Case
    {
        const char* what;
        bool bBars;
        bool bVisible;
        uint32_t uShown;
        bool bDrawn;  // false: in an application that draws no frames
    } const cases[] = {
        {"undrawn: no frame for the drawn-only components", false, true, uOn, false},
        {"the enabled components", false, true, uOn, true},
        {"the bars hide the five", true, true, (uOn | uBars) & ~uFive, true},
        {"not visible: nothing", false, false, 0, true},
        {"not visible, bars up: nothing", true, false, 0, true},
    };
    for (const Case& c : cases) {
        // The application is there only for the undrawn case and goes at the end of that round, so
        // it does not affect the drawn cases after it.
        std::optional<GrubsTest::CameraViewApp> app;
        if (!c.bDrawn) app.emplace(nullptr, 800, 400).DisableRendering();
        const uint32_t uFramed = c.bDrawn ? ~0u : uFramedHeadless;
        hud->ShowComponent(kHudComponent_EfmvBars, c.bBars, false);
        hud->SetVisible(c.bVisible);
        HudElementLog().clear();
        // The result is 0 whether or not anything is drawn or visible.
        EXPECT_EQ(hud->GraphicalUpdate(500), 0u);
        EXPECT_EQ(HudLogOf("Show 1"), HudNames(c.uShown & uFramed)) << c.what;
        // Together with the line above, this shows that a component in the pass hears either Show
        // or Hide, also when it is switched off or the whole HUD is not visible.
        EXPECT_EQ(HudLogOf("Hide 1"), HudNames(~c.uShown & uFramed)) << c.what;
        EXPECT_EQ(HudLogOf("Graphical 500"), HudNames(uFramed)) << c.what;
        // Hiding by the bars or by SetVisible is worked out anew at each pass and is not stored in
        // the enabled bits, so nothing has to be put back when the bars go.
        EXPECT_EQ(hud->GetEnabledComponents(), uOn | (c.bBars ? uBars : 0)) << c.what << ": the bits stay";
    }
    // Each element hears its Show or Hide before its update.
    const Strings& log = HudElementLog();
    // The log still holds the last case, in which nothing is visible, so the first component's
    // pair begins with a Hide.
    EXPECT_EQ(log[0], "Timer Hide 1");
    EXPECT_EQ(log[1], "Timer Graphical 500");
}

TEST_F(HudManTest, HideAllThenRestoreBringsBackExactlyWhatWasOnAndLeavesLaterSwitchesAlone)
{
    hud->ShowComponent(kHudComponent_Wind, true, false);
    hud->ShowComponent(kHudComponent_Timer, true, false);
    const uint32_t uBefore = hud->GetEnabledComponents();
    hud->HideAllComponents();
    EXPECT_EQ(hud->GetEnabledComponents(), 0u);
    EXPECT_EQ(hud->GetHiddenComponents(), uBefore);
    // Only the components that were on are told to hide; the others hear nothing.
    EXPECT_EQ(HudLogOf("Hide 0"), HudNames(uBefore));

    HudElementLog().clear();
    // A second call must not replace the hidden set with the now empty enabled set, or the restore
    // would bring nothing back.
    hud->HideAllComponents();
    EXPECT_EQ(hud->GetHiddenComponents(), uBefore) << "a second call finds nothing on";
    EXPECT_TRUE(HudElementLog().empty());

    // Switched on while hidden: stays on. Switched off while hidden: back on, it was hidden.
    hud->ShowComponent(kHudComponent_Power, true, false);
    hud->ShowComponent(kHudComponent_Wind, false, false);
    hud->RestoreHiddenComponents();
    // The restore adds the hidden bits to whatever is on by then. The power bar therefore stays,
    // and the wind returns although it was switched off in between.
    EXPECT_EQ(hud->GetEnabledComponents(), uBefore | Bit(kHudComponent_Power));
    EXPECT_EQ(hud->GetHiddenComponents(), 0u);
    // The power bar gets no Show here, because it was not among the hidden ones.
    EXPECT_EQ(HudLogOf("Show 0"), HudNames(uBefore));
}

TEST_F(HudManTest, ShowComponentSwitchesTheBitAndAppliesOnlyWhenAsked)
{
    struct Case
    {
        bool bOn;
        bool bApply;
        // A switch applied at once passes 0 to the element, whereas the visibility pass passes 1.
        const char* logged;  // null: nothing
    } const cases[] = {{true, false, nullptr}, {true, true, "Show 0"}, {false, true, "Hide 0"}, {false, false, nullptr}};
    for (const Case& c : cases) {
        HudElementLog().clear();
        hud->ShowComponent(kHudComponent_Reticle, c.bOn, c.bApply);
        EXPECT_EQ(hud->IsComponentEnabled(kHudComponent_Reticle), c.bOn);
        // The whole log is compared, so a call to another component's element would fail as well.
        EXPECT_EQ(HudElementLog(), c.logged ? Strings{std::string("Reticle ") + c.logged} : Strings{});
    }
    HudElementLog().clear();
    // True hides the item and false brings it back, the opposite sense to ShowComponent's first
    // flag.
    hud->SetComponentItem(kHudComponent_GrubName, true, 3);
    hud->SetComponentItem(kHudComponent_GrubName, false, 5);
    EXPECT_EQ(HudElementLog(), (Strings{"GrubName HideItem 3", "GrubName UnhideItem 5"}));
}

TEST_F(HudManTest, AComponentOutsideTheTableOrABadEquipmentIdIsReportedAndTouchesNothing)
{
    const std::vector<uint8_t> before = Save();
    // The values are just below the table, just above it, the last bit of a 32-bit mask, and 32,
    // by which a 32-bit value may not be shifted in C++. The range must therefore be checked
    // before a bit is formed.
    for (int32_t nComponent : {-1, 24, 31, 32}) {
        asserts.Clear();
        hud->ShowComponent(nComponent, true, true);
        hud->SetComponentItem(nComponent, true, 0);
        // One report from each of the two calls.
        EXPECT_EQ(asserts.Entries().size(), 2u) << nComponent;
        EXPECT_TRUE(asserts.Saw("Component >= 0 && Component < kHudComponent_Max")) << nComponent;
        EXPECT_FALSE(hud->IsComponentEnabled(nComponent));
    }
    // 70 is the last valid id, so -1 and 71 are the nearest bad ones on either side.
    for (int32_t nEquip : {-1, 71}) {
        asserts.Clear();
        hud->SetCurrentEquip(nEquip);
        EXPECT_TRUE(asserts.Saw("(0 <= EquipID) && (EquipID < kEquip_Max)")) << nEquip;
    }
    asserts.Clear();
    hud->SetCurrentEquip(70);
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_TRUE(HudElementLog().empty());
    EXPECT_EQ(Save(), before);
}

TEST_F(HudManTest, ARequestedReloadReadsTheFileAgainForTheBarsAndTheSpeechBubblesOnly)
{
    // An update without a request does not read the settings again.
    hud->LogicalUpdate(33);
    EXPECT_TRUE(HudLogOf("LoadSettings").empty());
    hud->RequestSettingsReload();
    HudElementLog().clear();
    EXPECT_EQ(hud->LogicalUpdate(66), 33u);
    // The update uses the request up, so the file is read once for each request and not at every
    // update.
    EXPECT_FALSE(hud->IsReloadRequested());
    // Only these two elements get settings again; the others keep the ones they were given at the
    // start.
    EXPECT_EQ(HudLogOf("LoadSettings"), (Strings{"EfmvBars", "SpeechBubbles"}));
    EXPECT_EQ(HudLogOf("Logical 66"), HudNames()) << "after the settings, every element's update";
    EXPECT_EQ(HudElementLog()[0], "EfmvBars LoadSettings");
}

// While the AI tries out moves, the game's code runs without the player being meant to see its
// effects, so the operations below must change neither the saved run nor an element.
TEST_F(HudManTest, WhileTheAISimulatesTheLockedOperationsLeaveTheRunAsItWas)
{
    hud->ShowComponent(kHudComponent_Wind, true, false);
    const std::vector<uint8_t> before = Save();
    const uint32_t uBefore = hud->GetEnabledComponents();
    g_SimulationMode = 1;
    hud->ShowComponent(kHudComponent_Timer, true, true);
    hud->ShowComponent(kHudComponent_Wind, false, true);
    hud->SetComponentItem(kHudComponent_GrubName, true, 1);
    hud->AddDamageNumber(25, {1.0f, 2.0f}, 0xFFFFFFFFu);
    // The locked call answers -1, the same as when no text could be added.
    EXPECT_EQ(hud->AddWorldText({1.0f, 2.0f}, "12", 0xFFFFFFFFu), -1);
    hud->RemoveWorldText(0);
    hud->ShowFuseTime();
    hud->ShowGrubHealthChange(0, 10, 0);
    EXPECT_EQ(Save(), before);
    EXPECT_TRUE(HudElementLog().empty());

    // Leaving the simulation changes nothing by itself: the locked calls were dropped, not kept
    // for later.
    g_SimulationMode = 0;
    EXPECT_EQ(Save(), before);
    // The same calls now get through, which shows that it was the lock that stopped them before.
    hud->ShowFuseTime();
    hud->ShowGrubHealthChange(0, 10, 0);
    EXPECT_EQ(hud->AddWorldText({1.0f, 2.0f}, "12", 0xFFFFFFFFu), -1) << "no world-text element";
    // Masking out the earlier bits leaves those that the three calls switched on. The world-text
    // component is enabled although its call returned -1.
    EXPECT_EQ(hud->GetEnabledComponents() & ~uBefore,
              Bit(kHudComponent_FuseTime) | Bit(kHudComponent_TeamHealth) | Bit(kHudComponent_WorldtextItems));
    // Removing a text when none is left switches the component off again.
    hud->RemoveWorldText(0);
    EXPECT_FALSE(hud->IsComponentEnabled(kHudComponent_WorldtextItems)) << "no item is left";
}

TEST_F(HudManTest, ASecondManagerLeavesTheInstanceToTheFirstAndItsEndDoesNotClearIt)
{
    ASSERT_EQ(HudMan::GetInstance(), hud.Get());
    {
        // The second manager is reported but still made. When it goes at the end of the block it
        // must leave the instance pointer alone, since that belongs to the first.
        QelPtr<HudMan> second = new HudMan();
        EXPECT_TRUE(asserts.Saw("c_pTheInstance == 0"));
        EXPECT_EQ(HudMan::GetInstance(), hud.Get());
    }
    EXPECT_EQ(HudMan::GetInstance(), hud.Get());
}

TEST_F(HudManTest, QueriesWithoutTheirElementsAnswerTheirNeutralValues)
{
    // The recording elements are not the real bubble or equipment elements, so these queries have
    // nothing to ask and give fixed answers: -1 for no bubble and 0 for the equipment.
    HudSpeechBubbleRequest request;
    EXPECT_EQ(hud->ShowSpeechBubble("Tutorial.Hello", request), -1);
    EXPECT_EQ(hud->GetPanelEquip(), 0);
    hud->ShowComponent(kHudComponent_EquipPanel, true, false);
    EXPECT_TRUE(hud->IsEquipPanelShown());
    // Closing goes through the panel's own element and does not clear the enabled bit directly.
    hud->CloseEquipPanel();
    EXPECT_TRUE(hud->IsEquipPanelShown()) << "only the panel knows whether it may close";
    // The 7s mark the output, so the test can see that a failed search leaves the caller's point
    // as it was.
    XVector3f point = {7.0f, 7.0f, 7.0f};
    EXPECT_FALSE(HudMan::FindAimPoint({0, 0, 0}, {1, 0, 0}, point)) << "no landscape camera";
    EXPECT_EQ(point.x, 7.0f);
}

TEST(HudComponentNames, AreTheEnumeratorsAndUnknownAboveTwentyThree)
{
    EXPECT_STREQ(GetHudComponentName(kHudComponent_Timer), "kHudComponent_Timer");
    EXPECT_STREQ(GetHudComponentName(kHudComponent_Wind), "kHudComponent_Wind");
    EXPECT_STREQ(GetHudComponentName(kHudComponent_WorldtextItems), "kHudComponent_WorldtextItems");
    // The count itself is the first index without a name. Numbers past the table give a fixed text
    // and not a null, so the result can be printed as it is.
    EXPECT_STREQ(GetHudComponentName(kHudComponent_Max), "[unknown component]");
    EXPECT_STREQ(GetHudComponentName(0xFFFFFFFFu), "[unknown component]");
}

}  // namespace
