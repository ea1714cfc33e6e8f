// The mission briefings on the shipped GUI records and texts: the mission's place, lock, best
// time and medals, the briefing's pages, the team in the player slot, a campaign that is not
// there, and "Start" handing the start to the map's mission button.

#include "Grubs/FrontEnd/tests/FeDialogTestSupport.h"

#include "Grubs/FrontEnd/FeNavigation.h"
#include "Grubs/FrontEnd/FeTeamButton.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Gui/GuiFlowItemImpl.h"
#include "Grubs/Gui/GuiMeshItemImpl.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Match/UserDataCache.h"
#include "Grubs/Match/UserMatchParameters.h"
#include "Grubs/Menus/ScreenCampaignHandler.h"
#include "Grubs/Menus/ScreenCampaignSelectionHandler.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/ProgressTracking.h"
#include "Grubs/Users/SaveGameHelper.h"
#include "Grubs/Users/UserMan.h"
#include "Grubs/tests/SaveTestSupport.h"

#include <optional>
#include <string>
#include <vector>

namespace FeTest {
namespace CampaignBriefingTest {

// Three missions: the second brings 9 creatures (too many) and waits for the first, the third
// names its own classes. The shipped briefing text has two pages.
const char* const kBriefingCampaigns = R"(Campaigns {
    Raids {
        Type = Campaign;
        CampaignData { MappedPath = O; MappedScriptPath = S; MappedSceneLibraryPath = L; TeamSetByScript = false; Type = GrubOps; }
        CampaignGuiData { GuiControl = TextMissionTitle; OverrideCamera = false; CameraAngle = 0; CameraPosition { x = 0; y = 0; z = 0; }
                          Button = B; SetTitle = T; PhotoName = ""; }
        CampaignToyData { ToyGID = ""; }
        CampaignGroupDisplayData {
            First { Title = "Gui.Campaign.BarrageCampaign01.Title"; Briefing = "Gui.Campaign.BarrageCampaign01.Briefing";
                    Medals { Bronze { Time = 900000; } Silver { Time = 800000; } Gold { Time = 754320; } } }
            Second { ProgressRequired = FirstWon; GrubsFromUserTeam = 9; Briefing = "Gui.Campaign.BarrageCampaign01.Briefing";
                     Medals { Bronze { Time = 3; } Silver { Time = 2; } Gold { Time = 1; } } }
            Third { GrubClasses { Class = Heavy; Class = Scout; } Medals { Bronze { Time = 3; } Silver { Time = 2; } Gold { Time = 1; } } }
        }
    }
})";

// Runs the briefing screens over the three missions above, with one signed in player and a blank
// screen in the place of the campaign map. A test calls Open first; the helpers below it read the
// screen through pScreen, which is null until then.
class ScreenCampaignBriefingTest : public FePopupTest
{
protected:
    void SetUp() override
    {
        FePopupTest::SetUp();
        // A failed ASSERT inside StartShipped leaves only that function. The wrapper ends SetUp as
        // well, so the rest does not run on a front end that did not start.
        ASSERT_NO_FATAL_FAILURE(StartShipped());
        groups = new ResourceGroupMan();
        // Declared before the stream, so the bytes are still there for as long as pStream lives.
        std::string text = kBriefingCampaigns;
        const QelPtr<XStaticStream> pStream = XStaticStream::Create(text.data(), static_cast<uint32_t>(text.size()));
        ASSERT_EQ(groups->LoadScriptLibrary(pStream, "scripts:/Scripts/Campaigns.txt"), S_OK);
        InputSystem::Initialise();
        // The scroll channels are registered before the navigation actions are bound; Scroll later
        // sends its input on them.
        for (const FeNavigationChannel eChannel : {kFeChannel_NavigateScrollUp, kFeChannel_NavigateScrollDown})
            InputSystem::RegisterChannel(FeGetNavigationChannelName(eChannel));
        FeBindNavigationActions();
        UserMan::Initialise();
        saves.emplace();
        saves->AddGamer(gamer);
        // The same sibling of the gamer is used when the tests record and read campaign times, so
        // the times belong to this player.
        uPeep = UserMan::CreateGamerPeep(Sibling(gamer, 0));
        nGuiUser = UserMan::MapUserToGui(uPeep);
        UserTeamData team;
        team.SetName("Own");
        // Four differs from the team sizes the briefings are expected to set (6, 8 and 2), so a
        // size copied from the player's own team would show.
        team.SetNumGrubs(4);
        UserDataCache::AddUser(team, UserDataCache::MakePersonToken(uPeep));
        // Gives the hashed id a readable name, which the call log needs to read "BlankScreen 32"
        // in the Start test.
        ItemNames()[H("BlankScreen")] = "BlankScreen";
        // Reports made while setting up do not count in a test that checks the number of reports.
        asserts.Clear();
    }
    // The front end goes first, while the campaign, the users and the input system its screens
    // work with are still there. The saves, made after UserMan was initialised, are dropped after
    // it is shut down.
    void TearDown() override
    {
        FePopupTest::TearDown();
        ScreenCampaignHandler::ClearCampaign();
        UserDataCache::RemoveAllUsers();
        UserMatchParameters::Reset();
        UserMan::Shutdown();
        saves.reset();
        InputSystem::Shutdown();
        // The binding made in SetUp belongs to the channels registered there, so the actions are
        // bound again once the input system is down.
        FeBindNavigationActions();
        groups = nullptr;
    }

    // Puts a fresh blank map below, selects the mission for it and only then opens the briefing,
    // which finds the selection already made. The sounds and calls of the opening are thrown away,
    // so a test sees only what it causes itself. pScreen is a plain pointer: read no items after
    // going back, until the next Open.
    ScreenCampaignHandler& Open(const char* pszScreen, const char* pszMission, const char* pszCampaign = "Raids")
    {
        map = MakeScreen("BlankScreen");
        FeGoToScreenItem(map, nullptr, 0.0f, static_cast<uint32_t>(nGuiUser));
        Settle();
        ScreenCampaignHandler::SetCampaign(map, pszMission, pszCampaign);
        pScreen = static_cast<ScreenCampaignHandler*>(FeGoToScreen(H(pszScreen), 0.0f, static_cast<uint32_t>(nGuiUser)));
        EXPECT_NE(pScreen, nullptr);
        Settle();
        Pumps(1);
        Sounds();
        CallLog().clear();
        return *pScreen;
    }
    // The helpers below use the result without a check, so the name must be that of an item on the
    // open screen. Text, Mesh and Info also cast without a check, so the item must be of their
    // kind.
    Gui::BaseItemImpl* Item(const char* pszName) const { return pScreen->GetScreen()->FindById(H(pszName)); }
    bool Shown(const char* pszName) const { return Item(pszName)->AreAnyFlags(Gui::kBaseFlag_Shown); }
    bool Enabled(const char* pszName) const { return Item(pszName)->AreAnyFlags(Gui::kBaseFlag_Active); }
    std::string Text(const char* pszName) const { return static_cast<Gui::TextItemImpl*>(Item(pszName))->GetText().GetChars(); }
    std::string Mesh(const char* pszName) const { return static_cast<Gui::MeshItemImpl*>(Item(pszName))->GetMeshName().GetChars(); }
    Gui::FlowItemImpl& Info() const { return *static_cast<Gui::FlowItemImpl*>(Item("MissionInfo")); }
    // Sends the event to the screen directly, so it arrives even when the item is disabled. The
    // answer says only that the event was handled: a locked Start answers true too, and the tests
    // look at the top screen to see what it did.
    bool Press(const char* pszItem) const
    {
        Gui::UserEventImpl event(kGuiEvent_Activated, Item(pszItem), nGuiUser);
        return pScreen->GetScreen()->HandleEvent(&event);
    }
    // A full press (1.0) from the player's GUI user, aimed at the screen itself and not at one of
    // its items.
    bool Scroll(FeNavigationChannel eChannel) const
    {
        Gui::InputEventImpl event(Gui::kEvent_InputPressed, pScreen->GetScreen().Get(), nGuiUser, FeGetNavigationChannel(eChannel), 1, 1.0f);
        return pScreen->GetScreen()->HandleEvent(&event);
    }
    // Looks the criterion up by the name a mission gives in ProgressRequired, as "FirstWon" does
    // for the second mission.
    void Complete(const char* pszCriterion) const
    {
        ProgressTracking::ForceComplete(gamer, ProgressTracking::GetCriteriaIndex(pszCriterion));
    }

    QelPtr<ResourceGroupMan> groups;
    QelPlatform::Gamer gamer = QelPlatform::MakeTestGamer(92, "Briefed");
    // Optional so that SetUp can make the saves after UserMan is initialised and TearDown can drop
    // them at a chosen point, not when the fixture is destroyed.
    std::optional<GrubsTest::TestSaves> saves;
    uint32_t uPeep = 0;
    int32_t nGuiUser = 0;
    // The blank screen in the map's place. The Start test puts its own handler on it to see the
    // start event arrive.
    Gui::Ref<Gui::GridItemImpl> map;
    ScreenCampaignHandler* pScreen = nullptr;
};

TEST_F(ScreenCampaignBriefingTest, BestTimesShowAsMinutesSecondsAndHundredthsAndEarnMedalsAgainstTheMissionsTimes)
{
    CampaignInfo mission;
    mission.GoldTime = 754320;
    mission.SilverTime = 800000;
    mission.BronzeTime = 900000;
    // Times are in milliseconds, and hundredths are cut, not rounded: 754320 is 12 minutes, 34
    // seconds and 320 ms, shown as 12:34.32. 754321 shows the same but misses gold, so medals
    // compare the full time. Each limit still earns its medal. A time of 0 means none was set: it
    // shows dashes and wins nothing, although 0 is below the gold time.
    const struct
    {
        uint32_t uTime;
        const char* pszShown;
        uint32_t uMedals;
    } times[] = {{0, "--:--.--", 0},          {754320, "12:34.32", 3}, {754321, "12:34.32", 2}, {800000, "13:20.00", 2},
                 {800001, "13:20.00", 1},     {900000, "15:00.00", 1}, {900001, "15:00.00", 0}, {61234, "01:01.23", 3},
                 {99 * 60000 + 999, "99:00.99", 0}};
    for (const auto& t : times) {
        EXPECT_EQ(ScreenCampaignHandler::FormatBestTime(t.uTime), t.pszShown) << t.uTime;
        EXPECT_EQ(ScreenCampaignHandler::MedalsWon(t.uTime, mission), t.uMedals) << t.uTime;
    }
    // The line is what follows the last slash of either kind; a name without one comes back whole.
    for (const auto& [pszPath, pszLine] : std::vector<std::pair<const char*, const char*>>{
             {"Fracas/Narrator/Barrage/Briefs/Brief01", "Brief01"}, {"Briefs\\Brief02", "Brief02"}, {"Brief03", "Brief03"}, {"a/b\\c", "c"}})
        EXPECT_EQ(ScreenCampaignHandler::NarrationLine(pszPath), pszLine) << pszPath;
}

// The challenge briefing of the first mission: its place, title, the player's best time with the
// medals it earned, the briefing's first page, and a team of six of the player's creatures.
TEST_F(ScreenCampaignBriefingTest, TheChallengeBriefingShowsTheMissionsPlaceTimeMedalsAndTeam)
{
    for (const uint32_t uBest : {0u, 754320u, 754321u}) {
        SCOPED_TRACE(uBest);
        // The third round records 754321 after 754320 and expects two medals in place of three, so
        // the newer time must replace the stored one even when it is slower.
        SaveGameHelper::RecordCampaignTime(uBest, "First", Sibling(gamer, 0));
        if (uBest == 0) {
            ASSERT_EQ(SaveGameHelper::GetCampaignTime("First", Sibling(gamer, 0)), 0u);
        }
        ScreenCampaignHandler& briefing = Open("ScreenLocalPlayGrubOpsBriefing", "First");
        EXPECT_EQ(briefing.GetBriefingKind(), 1);
        EXPECT_EQ(briefing.GetMissionIndex(), 0);
        // The page shows the mission's index plus one, out of the campaign's three missions.
        EXPECT_EQ(Text("PageNumber"), "1/3");
        EXPECT_EQ(Text("TextMissionTitle"), "First Blood");
        EXPECT_TRUE(Shown("LB") && Shown("RB"));
        EXPECT_EQ(Text("BestTime"), ScreenCampaignHandler::FormatBestTime(uBest));
        const uint32_t uWon = ScreenCampaignHandler::MedalsWon(uBest, briefing.GetMission());
        // Medals fill from the left, and each one won has the gold mesh whatever its rank. Two
        // medals leave MedalEmpty0 and MedalEmpty1 gold and MedalEmpty2 dark.
        for (uint32_t i = 0; i < 3; ++i) {
            const std::string item = "MedalEmpty" + std::to_string(i);
            EXPECT_EQ(Mesh(item.c_str()), i < uWon ? "FeCampaignMedalGold" : "FeCampaignMedalDark") << item;
        }
        EXPECT_TRUE(Shown("MissionInfo"));
        EXPECT_FALSE(Shown("BoxPadlock"));
        EXPECT_TRUE(Enabled("Start"));
        ASSERT_EQ(UserMatchParameters::GetNumTeams(), 1u);
        // The first mission names no number of creatures, so the default applies and not the four
        // of the player's own team.
        EXPECT_EQ(UserMatchParameters::GetTeam(0)->GetNumGrubs(), ScreenCampaignHandler::kDefaultGrubs);
        const auto& slot = *static_cast<const FeTeamButton*>(Item("PlayerSlot"));
        EXPECT_STREQ(slot.GetTeam().GetName().CStr(), "Own");
        EXPECT_TRUE(Enabled("PlayerSlot"));
        // Leaves the briefing before the next round, which opens a new one to read the newly
        // recorded time.
        FeGoBack(0.0f, static_cast<uint32_t>(nGuiUser));
        Settle();
        Pumps(1);
    }
    // The briefing's end unlocks the team: the cache lets it go.
    asserts.Clear();
    UserDataCache::RemoveAllUsers();
    EXPECT_EQ(UserDataCache::FindTeam(UserDataCache::MakePersonToken(uPeep)), nullptr);
    EXPECT_EQ(asserts.Count(), 0u);
}

// The campaign briefing leaves its medals as its data has them. A mission waiting for another
// shows the padlock in place of the briefing and cannot start; met, it opens. Mended: a count of
// creatures beyond the slots is held to eight.
TEST_F(ScreenCampaignBriefingTest, ALockedMissionShowsThePadlockAndCannotStartUntilItsCriterionIsMet)
{
    // The locked round has to come first, because the completed criterion stays met for the rest
    // of the test.
    for (const bool bMet : {false, true}) {
        SCOPED_TRACE(bMet);
        if (bMet) Complete("FirstWon");
        ScreenCampaignHandler& briefing = Open("ScreenLocalPlayCampaignBriefing", "Second");
        EXPECT_EQ(briefing.GetMissionIndex(), 1);
        EXPECT_EQ(Text("PageNumber"), "2/3");
        for (const char* pszMedal : {"MedalEmpty0", "MedalEmpty1", "MedalEmpty2"}) {
            // The mesh is checked as well as the flag: on this briefing the medals are both dark
            // and hidden.
            EXPECT_EQ(Mesh(pszMedal), "FeCampaignMedalDark") << pszMedal;
            EXPECT_FALSE(Shown(pszMedal)) << pszMedal;
        }
        EXPECT_EQ(Shown("BoxPadlock"), !bMet);
        EXPECT_EQ(Shown("MissionInfo"), bMet);
        EXPECT_EQ(Enabled("Start"), bMet);
        EXPECT_TRUE(Press("Start"));
        Settle();
        Pumps(1);
        // When the mission is open, Start has already gone back to the map.
        EXPECT_EQ(FeGetTopScreenId(), bMet ? H("BlankScreen") : H("ScreenLocalPlayCampaignBriefing")) << "a locked Start goes nowhere";
        if (!bMet) {
            // Nine were asked for. This is read in the locked round, while the briefing is still
            // open; only this round has to go back by itself.
            EXPECT_EQ(UserMatchParameters::GetTeam(0)->GetNumGrubs(), 8u);
            FeGoBack(0.0f, static_cast<uint32_t>(nGuiUser));
            Settle();
            Pumps(1);
        }
    }
}

// The briefing's two pages: the arrows show where there is a page to go to, the ends play the
// reject cue and keep the page, and the scroll inputs page too.
TEST_F(ScreenCampaignBriefingTest, TheBriefingPagesStopAtTheirEndsWithTheArrows)
{
    Open("ScreenLocalPlayCampaignBriefing", "First");
    // The checks below need exactly two pages, so that one step leads from the first end to the
    // other.
    ASSERT_EQ(Info().GetPageCount(), 2);
    EXPECT_EQ(Info().GetPage(), 0);
    EXPECT_FALSE(Shown("ArrowUp"));
    EXPECT_TRUE(Shown("ArrowDown"));
    EXPECT_TRUE(Shown("BoxXBOXRS"));
    EXPECT_TRUE(Scroll(kFeChannel_NavigateScrollUp));
    EXPECT_EQ(Info().GetPage(), 0);
    // Reading the sounds also empties the list, so the same single cue expected again below is a
    // new one.
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Fracas/Frontend/FE_Reject"});
    EXPECT_TRUE(Press("ArrowDown"));
    EXPECT_EQ(Info().GetPage(), 1);
    EXPECT_TRUE(Shown("ArrowUp"));
    EXPECT_FALSE(Shown("ArrowDown"));
    EXPECT_TRUE(Scroll(kFeChannel_NavigateScrollDown));
    EXPECT_EQ(Info().GetPage(), 1);
    // The list holds one cue although a page was turned in between: ArrowDown, which did change
    // the page, added no reject.
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Fracas/Frontend/FE_Reject"});
    EXPECT_TRUE(Press("ArrowUp"));
    EXPECT_EQ(Info().GetPage(), 0);
}

// A mission of its own classes shows them in a slot the player cannot edit; Start sends the map's
// mission button the start event and goes back to the map.
TEST_F(ScreenCampaignBriefingTest, StartSendsTheMapTheStartEventAndGoesBack)
{
    std::vector<int32_t> received;
    Open("ScreenLocalPlayGrubOpsBriefing", "Third");
    // Set after Open, which empties the call log. The handler notes the start event and passes
    // every event on, so the log keeps the order of the start and the screen change.
    map->SetHandler([](Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent) {
        if (pEvent->GetKind() == ScreenCampaignSelectionHandler::kStartMissionEvent) LogCall("start");
        return LogScreenEventHandler(pItem, pEvent);
    });
    const auto& slot = *static_cast<const FeTeamButton*>(Item("PlayerSlot"));
    // The team comes from the mission's two classes, Heavy and Scout, and not from the player's
    // own team of four.
    ASSERT_EQ(slot.GetTeam().GetNumGrubs(), 2u);
    EXPECT_STREQ(slot.GetTeam().GetGrub(0).Class.CStr(), "Heavy");
    EXPECT_STREQ(slot.GetTeam().GetGrub(1).Class.CStr(), "Scout");
    EXPECT_FALSE(Enabled("PlayerSlot"));
    EXPECT_FALSE(Shown("MissionInfo") && Info().GetPageCount() > 1) << "no briefing text: one empty page at most";
    EXPECT_TRUE(Press("Start"));
    // Read before Settle, straight after the press: the map must have the start event before the
    // change back to it is asked for.
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"start", "BlankScreen 32"})) << "the start first, then the change back";
    Settle();
    EXPECT_EQ(FeGetTopScreenId(), H("BlankScreen"));
}

// Mended: a campaign that is not there shows no mission and cannot be started; the selection
// keeps no more than its fields hold.
TEST_F(ScreenCampaignBriefingTest, AMissingCampaignShowsNoMissionAndLongNamesAreCut)
{
    // "First" is a mission of Raids only, so a known mission name does not help when the campaign
    // is unknown.
    ScreenCampaignHandler& briefing = Open("ScreenLocalPlayCampaignBriefing", "First", "Elsewhere");
    EXPECT_FALSE(briefing.HasMission());
    EXPECT_FALSE(Shown("MissionInfo"));
    EXPECT_FALSE(Enabled("Start"));
    // The press is handled all the same; the briefing simply stays on top.
    EXPECT_TRUE(Press("Start"));
    Settle();
    EXPECT_EQ(FeGetTopScreenId(), H("ScreenLocalPlayCampaignBriefing"));
    // Drops what the missing campaign reported, so the count below is of the long name alone.
    asserts.Clear();

    const std::string longName(40, 'm');
    ScreenCampaignHandler::SetCampaign(map, longName.c_str(), "Raids");
    // The name is kept up to the limit and not refused, and the cut is reported once.
    EXPECT_EQ(std::string(ScreenCampaignHandler::GetSelectedMission()), longName.substr(0, ScreenCampaignHandler::kMaxNameLength));
    EXPECT_EQ(asserts.Count(), 1u) << "a name beyond the field is reported";
    asserts.Clear();
}

}  // namespace CampaignBriefingTest
}  // namespace FeTest
