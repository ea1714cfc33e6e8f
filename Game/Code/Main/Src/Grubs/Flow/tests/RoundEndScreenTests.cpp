// The round-end screens on the shipped GUI records and texts (the staged run folder's
// "FrontEnd.gui" and English table), on a headless GUI: what the tally screen shows as it opens
// and as its pages turn, how it closes, the plain, puzzle and campaign screens, and the Grub Ops
// results with their leaderboard snapshot.

#include "Grubs/FrontEnd/tests/FeTestSupport.h"
#include "Grubs/tests/MatchSpecTestSupport.h"
#include "TallyTestAnalytics.h"
#include "Grubs/Online/tests/PlatformLayerScope.h"
#include "Grubs/tests/MatchSetupDoubles.h"
#include "Grubs/tests/PlatformRequestDouble.h"

#include "Grubs/Flow/BaseMatchStats.h"
#include "Grubs/Flow/BaseRoundLogic.h"
#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/RoundEndScreenWithTally.h"
#include "Grubs/Flow/RoundEndScreens.h"
#include "Grubs/Flow/TallyMan.h"
#include "Grubs/Gui/GuiChatImpl.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiFlowItemImpl.h"
#include "Grubs/Gui/GuiMeshItemImpl.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Match/FeOnlineCache.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Online/IOnlineResults.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/UserMan.h"

#include "app/QelTaskAppBase.h"

#include <optional>
#include <string>
#include <vector>

namespace RoundEndScreenTest {
namespace {

using GrubsTest::BuildConsistentSpec;

// The time in milliseconds that the screens read through the clock set in SetUp. It stands still
// unless a test moves it, so closing times can be checked to the exact millisecond. A global is
// needed because the clock is a lambda without captures.
uint32_t g_uNow = 1000;

// The shared fixture: it swaps in a match spec of its own, brings up the GUI, a running portal and
// the round's statistics, and undoes all of it in TearDown. The helpers below read and drive
// whatever screen the test has put in the member "screen".
class RoundEndScreenTest : public FeTest::FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        // After this swap m_pOutsideSpec holds the spec that was in force before the test, and the
        // test works on the new image. The same call in TearDown swaps them back, so the two calls
        // must stay a pair.
        MatchSpec::Swap(*m_pOutsideSpec);
        // Leaves SetUp if the start fails fatally, so the lines below do not run on a GUI that is
        // not there.
        ASSERT_NO_FATAL_FAILURE(StartShipped());
        // The screen stays only while the portal runs.
        layer.emplace();
        layer->StartRunning();
        // The layer's start took the reports over for a moment: they come here from now on.
        reports.emplace();
        // The tests start from Team0 and Team1, each in an alliance of its own. A test that wants
        // more teams adds them before it opens the screen.
        BuildConsistentSpec(2, 1, 1);
        MatchSpec::OpenRound();
        MatchSpec::LockRound();
        // Open() does not hand these objects to the screen, yet the values set on them show up
        // there. They must therefore exist before a screen opens and outlive it, which is why
        // TearDown drops them after the screens.
        matchStats = new BaseMatchStats();
        roundStats = new BaseRoundStats();
        tallies = new TallyMan();
        // The victory flag is static and would carry over to the next test, so it is cleared both
        // here and in TearDown.
        BaseRoundLogic::SetRoundVictory(false);
        RoundEndScreenWithTally::ResetReports();
        // The lambda reads g_uNow on each call, so a test moves the screen's time simply by
        // assigning to the global.
        RoundEndScreenWithTally::SetClock([] { return g_uNow; });
        g_uNow = 1000;
        // Drops what the set-up itself reported, so that Conditions() lists only what the test
        // caused.
        reports->Clear();
    }

    void TearDown() override
    {
        // The screens go first, and the pump lets the GUI finish with them while the clock, the
        // portal and the statistics they may use are still in place.
        screen = nullptr;
        plain = nullptr;
        Gui::CoreImpl::Pump();
        RoundEndScreenWithTally::SetClock(nullptr);
        layer.reset();
        reports.reset();
        tallies = nullptr;
        roundStats = nullptr;
        matchStats = nullptr;
        BaseRoundLogic::SetRoundVictory(false);
        MatchSpec::Swap(*m_pOutsideSpec);
        FrontEndTest::TearDown();
    }

    // Made, started and played up to its opening, as the round logic does.
    template <class T = RoundEndScreenWithTally>
    QelPtr<T> Open()
    {
        // Takes the logic through its states in order: the first update after Prepare reaches
        // kSignal_Init, and the update after Play opens the screen. On return the screen is open,
        // or the logic is already dead if no screen could be made, so callers check GetScreen() or
        // the signal.
        QelPtr<T> logic = new T();
        logic->Start();
        logic->Prepare(nullptr);
        logic->LogicalUpdate(0);
        // An EXPECT, because the fatal ASSERT macros return without a value and cannot be used in
        // a function that returns one.
        EXPECT_EQ(logic->GetSignal(), kSignal_Init);
        logic->Play();
        logic->LogicalUpdate(0);
        return logic;
    }

    // Gives an empty reference when there is no logic, when its screen has gone or when the path
    // leads nowhere. Paths run down from the screen's root with dots between the names, as in
    // "PlayerName1.TextName".
    Gui::Ref<Gui::BaseItemImpl> At(const char* pszPath) const
    {
        return screen && screen->GetScreen() ? screen->GetScreen().FindPath(pszPath) : Gui::Ref<Gui::BaseItemImpl>();
    }
    // A missing item fails the test and reads as an empty string, so the test can go on to its
    // other checks.
    std::string Text(const char* pszPath) const
    {
        const Gui::Ref<Gui::TextItemImpl> text(At(pszPath));
        EXPECT_TRUE(text) << pszPath;
        return text ? text.GetText().GetChars() : "";
    }
    // Unlike Text(), a missing item is no failure of its own here: it gives "", which then differs
    // from the mesh name the test expects.
    std::string Mesh(const char* pszPath) const
    {
        const Gui::Ref<Gui::MeshItemImpl> mesh(At(pszPath));
        return mesh ? mesh.GetMeshName().GetChars() : "";
    }
    // The item must exist. Without that check a mistyped path would make EXPECT_FALSE(Shown(...))
    // pass for the wrong reason.
    bool Shown(const char* pszPath) const
    {
        const Gui::Ref<Gui::BaseItemImpl> item = At(pszPath);
        EXPECT_TRUE(item) << pszPath;
        return item && item->AreAnyFlags(Gui::kBaseFlag_Shown);
    }
    // The panel's shown lines, top down.
    std::vector<std::string> PanelLines() const
    {
        // Goes through Button0 to Button7 and skips the hidden ones. A shown value is joined to
        // its entry, so an entry "Hits" with the value "3" would read "Hits = 3", while a line
        // without a shown value is the entry's text alone.
        std::vector<std::string> lines;
        for (int b = 0; b < 8; ++b) {
            const std::string button = "Button" + std::to_string(b);
            if (!Shown(button.c_str())) continue;
            std::string line = Text((button + ".StatEntry0").c_str());
            if (Shown((button + ".Value0").c_str())) line += " = " + Text((button + ".Value0").c_str());
            lines.push_back(line);
        }
        return lines;
    }
    // The item's activation, as a button sends it up to the screen.
    void Activate(const char* pszPath)
    {
        // The event goes straight to the screen's handler with the item as its source, so its
        // direct effects can be checked as soon as this returns. It carries no GUI user;
        // ActivateAs() is for rows that need one. The ASSERT leaves only this helper, not the
        // calling test.
        const Gui::Ref<Gui::BaseItemImpl> item = At(pszPath);
        ASSERT_TRUE(item) << pszPath;
        Gui::ItemEventImpl event(InGameMenu::kEvent_ButtonPressed, item.Get());
        Gui::BaseItemImpl* pScreen = screen->GetScreen().Get();
        pScreen->GetHandler()(pScreen, &event);
    }

    QelPtr<RoundEndScreenWithTally> screen;
    QelPtr<RoundEndScreen> plain;
    QelPtr<BaseMatchStats> matchStats;
    QelPtr<BaseRoundStats> roundStats;
    QelPtr<TallyMan> tallies;
    // Optional, so that the portal starts at a chosen point of SetUp and can be stopped in the
    // middle of a test by resetting it.
    std::optional<PlatformTest::PlatformLayerScope> layer;
    std::optional<QelAssertCapture> reports;

    // Reading also empties the capture: a second call lists only what was reported since the
    // first.
    std::vector<std::string> Conditions()
    {
        std::vector<std::string> conditions;
        for (const QelAssertCapture::Entry& entry : reports->Entries()) conditions.push_back(entry.condition);
        reports->Clear();
        return conditions;
    }

private:
    std::unique_ptr<MatchSpecImage> m_pOutsideSpec = std::make_unique<MatchSpecImage>();
};

// Three one-team alliances cover the three places a team can have: Team1 won, Team0 is still in,
// and Team2 is out. The rows must come in that order and not by team number.
TEST_F(RoundEndScreenTest, OpensWithTheRowsInResultOrderAndTheRoundPage)
{
    MatchSpec::SetNumTeams(3);
    MatchSpec::SetNumAlliances(3);
    MatchSpec::SetName(2, "Team2");
    MatchSpec::SetNumAllianceTeams(2, 1);
    MatchSpec::SetAllianceTeam(2, 0, 2);
    roundStats->SetWinningAlliance(1);
    roundStats->SetGameTurns(4);
    // Health 0 is what sets Team2 apart from Team0, as neither of them won. It puts Team2 last and
    // gives it bronze instead of gold.
    roundStats->SetTeamHealth(2, 0);
    // One round won gives the winner's row one trophy: Win1 is shown and Win2 is not, and Team0's
    // row has none.
    matchStats->AddAllianceRoundWin(1);
    screen = Open();
    ASSERT_TRUE(screen->GetScreen());
    EXPECT_EQ(screen->GetSignal(), kSignal_Playing);
    EXPECT_EQ(FeGetTopScreenId(), Gui::Hash::Of("ScreenMissionResults"));
    EXPECT_EQ(Text("TextHeader"), "Round Over");
    EXPECT_EQ(Text("PlayerName1.TextName"), "Team1");
    EXPECT_EQ(Text("PlayerName2.TextName"), "Team0");
    EXPECT_EQ(Text("PlayerName3.TextName"), "Team2");
    EXPECT_FALSE(Shown("PlayerName4"));
    EXPECT_FALSE(Shown("GrubMesh4"));
    EXPECT_EQ(Mesh("Medal1"), "FeCampaignMedalGold");
    EXPECT_EQ(Mesh("Medal2"), "FeCampaignMedalGold") << "still in: the same rank as the winner";
    EXPECT_EQ(Mesh("Medal3"), "FeCampaignMedalBronze") << "two alliances lasted longer";
    EXPECT_TRUE(Shown("Trophies1.Win1"));
    EXPECT_FALSE(Shown("Trophies1.Win2"));
    EXPECT_FALSE(Shown("Trophies2.Win1"));
    EXPECT_FALSE(Shown("Retry")) << "only a mission retries";
    EXPECT_EQ(screen->GetCloseTime(), RoundEndScreenWithTally::kNever) << "offline screens never close by time";
    // The screen listens to a single user, whose bit alone is set: user 3 would give the mask 8.
    EXPECT_EQ(screen->GetScreen().GetUserMask(), 1u << screen->GetGuiUser());
    EXPECT_EQ(Text("TextHeaderCentre"), "The Round");
    EXPECT_LT(screen->GetGuiUser(), 8u);

    // The first update after opening builds the lists: a round without awards says so.
    EXPECT_FALSE(screen->AreTalliesBuilt());
    // Open() has already spent one update on opening the screen, so this is the first one that can
    // build the lists.
    screen->LogicalUpdate(0);
    EXPECT_TRUE(screen->AreTalliesBuilt());
    EXPECT_EQ(PanelLines(), std::vector<std::string>{"Nothing of note this round"});
    EXPECT_FALSE(Shown("ArrowUp"));
    EXPECT_FALSE(Shown("ArrowDown"));

    // Team pages are numbered by team and not by result: right from the round page is page 0,
    // Team0, although Team1 heads the rows. Left from there is the round page again, and left once
    // more wraps to page 2, the last of the three teams.
    Activate("ArrowRight");
    EXPECT_EQ(screen->GetPage(), 0u);
    EXPECT_EQ(Text("TextHeaderCentre"), "Team0");
    EXPECT_EQ(PanelLines(), std::vector<std::string>{"Team0 did nothing of note"});
    Activate("ArrowLeft");
    Activate("ArrowLeft");
    EXPECT_EQ(screen->GetPage(), 2u) << "from the round page back to the last team";
}

// The team colour tables hold red in a word's lowest byte and alpha in its highest: a row's name
// is drawn opaque in its team's light colour with the strong colour as its second, whatever the
// team's colour (read in the GUI's byte order, the blue team's light cyan came out a faint grey).
TEST_F(RoundEndScreenTest, EachRowsNameIsDrawnInItsTeamsOwnColours)
{
    // The two teams get different colours, so a row drawn in the other team's colours would fail
    // the test.
    MatchSpec::SetColourIndex(0, 3);
    MatchSpec::SetColourIndex(1, 1);
    roundStats->SetWinningAlliance(1);
    screen = Open();
    ASSERT_TRUE(screen->GetScreen());
    // Splits a table word from its lowest byte up, since the shift binds before the mask:
    // 0xFF3366CC gives 204, 102, 51, 255. The lambda below lists a GUI colour in the same order,
    // red first and alpha last, so the two can be compared directly.
    const auto bytes = [](uint32_t uWord) {
        return std::vector<int>{int(uWord & 0xFF), int(uWord >> 8 & 0xFF), int(uWord >> 16 & 0xFF), int(uWord >> 24)};
    };
    const auto rgba = [](Gui::Colour colour) {
        const XColor4ub c = colour.ToRgba();
        return std::vector<int>{c.r, c.g, c.b, c.a};
    };
    const struct
    {
        const char* pszName;
        // Alliance 1 won, so Team1 is on the first row and Team0 on the second.
        uint32_t uTeam;
    } rows[] = {{"PlayerName1.TextName", 1}, {"PlayerName2.TextName", 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.pszName);
        const Gui::Ref<Gui::TextItemImpl> name(At(row.pszName));
        ASSERT_TRUE(name);
        EXPECT_EQ(rgba(name->GetColour()), bytes(MatchSpec::GetTeamColourLight(row.uTeam)));
        EXPECT_EQ(rgba(name->GetSecondColour()), bytes(MatchSpec::GetTeamColourDark(row.uTeam)));
        // The comparison above would also hold for a table entry that is partly transparent, so
        // opacity is checked separately.
        EXPECT_EQ(name->GetColour().A(), 255);
    }
}

TEST_F(RoundEndScreenTest, TalliesWaitForTheRoundsRecordsToBeFinal)
{
    // Puts the tallies into the state of a round still being played. A newly made TallyMan already
    // counts as final, which is why the other tests get their lists without calling EndRound().
    tallies->ResetRoundTallies();
    screen = Open();
    screen->LogicalUpdate(0);
    EXPECT_FALSE(screen->AreTalliesBuilt()) << "the round's records are not final yet";
    tallies->EndRound();
    screen->LogicalUpdate(0);
    ASSERT_TRUE(screen->AreTalliesBuilt());
}

// Each way out must mark the screen for killing at once, and the logic must die at the next pump.
// Only the retry may leave a mark in the match statistics.
TEST_F(RoundEndScreenTest, ContinueRetryAndBackCloseTheScreenAndTheLogicDies)
{
    struct Case
    {
        const char* name;
        uint32_t uPlayMode;
        const char* pszItem;  // null: back
        // The values expected in screen flags A and B after closing. No case here sets B; it is
        // checked to stay 0.
        uint8_t uRetryRound, uRetryCheckpoint;
    };
    const Case cases[] = {
        {"continue", 0, "Continue", 0, 0},
        {"retry a mission", 2, "Retry", 1, 0},
        {"back", 0, nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        // Play mode 2 is the mission, the one case in which the Retry button must be shown.
        MatchSpec::SetPlayMode(0, c.uPlayMode);
        // The match statistics live through all three cases, so a flag set by one case would be
        // seen by the next.
        matchStats->SetScreenFlagA(0);
        matchStats->SetScreenFlagB(0);
        std::vector<std::string> management;
        screen = Open();
        ASSERT_TRUE(screen->GetScreen()) << c.name;
        if (c.uPlayMode == 2) {
            EXPECT_TRUE(Shown("Retry")) << c.name;
        }
        if (c.pszItem) Activate(c.pszItem);
        else {
            // Back is an event without a source item, unlike a button press, and the handler must
            // say that it took it.
            Gui::BaseEventImpl back(InGameMenu::kEvent_Back);
            Gui::BaseItemImpl* pScreen = screen->GetScreen().Get();
            EXPECT_TRUE(pScreen->GetHandler()(pScreen, &back)) << c.name;
        }
        // The handler only marks the screen. The item goes, and the logic reads as dead, once the
        // pump has run.
        EXPECT_TRUE(screen->GetScreen().AreAnyFlags(Gui::kBaseFlag_KillPending)) << c.name;
        Gui::CoreImpl::Pump();
        EXPECT_EQ(screen->GetSignal(), kSignal_Dead) << c.name;
        EXPECT_FALSE(screen->GetScreen()) << c.name;
        EXPECT_EQ(matchStats->GetScreenFlagA(), c.uRetryRound) << c.name;
        EXPECT_EQ(matchStats->GetScreenFlagB(), c.uRetryCheckpoint) << c.name;
        screen = nullptr;
    }
}

// The close time is fixed when the screen opens, so the spec must be made a network game first.
// Opened at 1000 with 30000 to run, the screen is due at 31000: at exactly 31000 it still stays,
// and at 31001 it closes.
TEST_F(RoundEndScreenTest, AnOnlineScreenClosesThirtySecondsAfterOpening)
{
    MatchSpec::SetIsNetworkGame(true);
    screen = Open();
    ASSERT_TRUE(screen->GetScreen());
    EXPECT_EQ(screen->GetCloseTime(), 1000u + 30000u);
    EXPECT_TRUE(At("PlayerName1")->AreAnyFlags(Gui::kBaseFlag_Focusable));
    g_uNow = 31000;
    screen->LogicalUpdate(0);
    EXPECT_FALSE(screen->GetScreen().AreAnyFlags(Gui::kBaseFlag_KillPending)) << "not yet";
    g_uNow = 31001;
    screen->LogicalUpdate(0);
    EXPECT_TRUE(screen->GetScreen().AreAnyFlags(Gui::kBaseFlag_KillPending));
    // Closing also clears the close time.
    EXPECT_EQ(screen->GetCloseTime(), RoundEndScreenWithTally::kNever);
}

// The portal is taken away while the screen is up. The update before that shows that it was not
// about to close anyway. TearDown resets the layer again, which does nothing on an empty optional.
TEST_F(RoundEndScreenTest, AScreenWithoutARunningPortalCloses)
{
    screen = Open();
    screen->LogicalUpdate(0);
    EXPECT_FALSE(screen->GetScreen().AreAnyFlags(Gui::kBaseFlag_KillPending));
    layer.reset();
    screen->LogicalUpdate(0);
    EXPECT_TRUE(screen->GetScreen().AreAnyFlags(Gui::kBaseFlag_KillPending)) << "no portal counts as done";
    Gui::CoreImpl::Pump();
    EXPECT_EQ(screen->GetSignal(), kSignal_Dead);
}

TEST_F(RoundEndScreenTest, TheHeadersOfPuzzlesAndMissionsTellVictoryOrFailure)
{
    struct Case
    {
        bool bPuzzle;
        bool bWon;
        const char* pszHeader;
    };
    const Case cases[] = {
        {true, true, "Team0 solved it!"},
        {true, false, "Puzzle Failed"},
        {false, true, "Mission Complete"},
        {false, false, "Mission Failed"},
    };
    for (const Case& c : cases) {
        // The result is set before the screen is made, because the header is read right after
        // opening with no further update.
        BaseRoundLogic::SetRoundVictory(c.bWon);
        if (c.bPuzzle) screen = Open<PuzzleRoundEndScreen>();
        else screen = Open<CampaignRoundEndScreen>();
        EXPECT_EQ(Text("TextHeader"), c.pszHeader);
        // The old screen is let go and pumped away before the next case opens its own.
        screen = nullptr;
        Gui::CoreImpl::Pump();
    }
}

// The plain screen is stepped by hand through Prepare and Play. Select sets kSignal_Leave at once,
// while kSignal_Dead comes only with the pump that removes the screen's item.
TEST_F(RoundEndScreenTest, ThePlainScreenLeavesOnSelectAndDiesWithItsItem)
{
    plain = new RoundEndScreen();
    plain->Prepare(nullptr);
    plain->LogicalUpdate(0);
    plain->Play();
    plain->LogicalUpdate(0);
    ASSERT_TRUE(plain->GetScreen());
    EXPECT_EQ(plain->GetSignal(), kSignal_Playing);
    const Gui::Ref<Gui::BaseItemImpl> text = plain->GetScreen().FindPath("OkayButton.Text");
    ASSERT_TRUE(text);
    EXPECT_FALSE(text->AreAnyFlags(Gui::kBaseFlag_Shown));

    Gui::BaseItemImpl* pScreen = plain->GetScreen().Get();
    // The input channel is looked up by its name, so the test does not depend on the number that
    // "Select" has.
    Gui::InputEventImpl select(Gui::kEvent_InputPressReleased, pScreen, 0, static_cast<int32_t>(InputSystem::FindChannel("Select")), 0, 0.0f);
    EXPECT_TRUE(pScreen->GetHandler()(pScreen, &select));
    EXPECT_EQ(plain->GetSignal(), kSignal_Leave);
    Gui::CoreImpl::Pump();
    EXPECT_EQ(plain->GetSignal(), kSignal_Dead);
    EXPECT_FALSE(plain->GetScreen());
}

// Without the front end (the match tool) or without the record, the round goes on at once.
TEST_F(RoundEndScreenTest, AScreenWithoutItsRecordIsReportedOnceAndTheRoundGoesOn)
{
    // Without the front end, Open() still passes through kSignal_Init, but the update after Play
    // ends the logic instead of opening a screen.
    FeShutdown();
    screen = Open();
    EXPECT_EQ(screen->GetSignal(), kSignal_Dead);
    FeStartup();
    // Starting the data library afresh leaves it without the shipped records: the front end runs,
    // but the screen's record cannot be found.
    Gui::DataLibImpl::Done();
    Gui::DataLibImpl::Init();
    for (int i = 0; i < 2; ++i) {
        screen = Open();
        EXPECT_EQ(screen->GetSignal(), kSignal_Dead);
        screen = nullptr;
    }
    // The capture has not been emptied since SetUp, so the single report is counted over all three
    // openings, the one without the front end included.
    const std::vector<std::string> conditions = Conditions();
    EXPECT_EQ(std::count(conditions.begin(), conditions.end(),
                         "RoundEndScreenWithTally : the round-end screen cannot be made; the round goes on"),
              1);
}

// A Grub Ops mission: the player's time and medals, then the board's rows around the player once
// the platform lets it be read.
TEST_F(RoundEndScreenTest, GrubOpsResultsShowTheTimeAndTheBoardAroundThePlayer)
{
    // Must exist before the screen opens, because the access request is sent during the opening.
    GrubsTest::RequestDouble requests;
    MatchSpec::SetPlayMode(0, RoundEndScreenWithTally::kPlayMode_GrubOps);
    MatchSpec::SetLeaderboardName("OpsBoard");
    // 61234 ms is 1 minute and 1.234 seconds, shown to the hundredth as "01:01.23".
    roundStats->SetElapsedRoundTime(61234);
    BaseRoundLogic::SetRoundVictory(true);
    screen = Open();
    ASSERT_TRUE(screen->GetScreen());
    EXPECT_EQ(FeGetTopScreenId(), Gui::Hash::Of("ScreenGrubOpsResults"));
    EXPECT_EQ(screen->GetSignal(), kSignal_Play) << "the results stay in play until the screen goes";
    EXPECT_EQ(Text("PlayerName.TextName"), "Team0");
    EXPECT_EQ(Text("BestTime"), "01:01.23");
    EXPECT_TRUE(Shown("BusyMesh"));
    EXPECT_FALSE(Shown("LeaderButton"));
    EXPECT_FALSE(Shown("ResultsLeaderboardSnapshot"));
    ASSERT_EQ(requests.Count("PortalLeaderboardsAccessReq"), 1u);

    // The board is read in two steps: an answer only completes a request, and the pump after it
    // lets the screen act on it. The read must not be sent before access has been granted.
    requests.Answer("PortalLeaderboardsAccessReq", kResult_Success);
    Gui::CoreImpl::Pump();
    ASSERT_EQ(requests.Count("PortalReadLeaderboard"), 1u);
    XString board, filter;
    requests.Last("PortalReadLeaderboard")->page.Get("Leaderboard", board);
    requests.Last("PortalReadLeaderboard")->page.Get("Filter", filter);
    EXPECT_STREQ(board.CStr(), "OpsBoard");
    EXPECT_STREQ(filter.CStr(), "All");

    // Twenty rows, the player (gamer 0: no gamer here) on row 10; one row says it has more
    // columns than it holds.
    QelPlatform::DataPage results = requests.Page("PortalReadLeaderboardResults");
    // Claims 25 rows where 20 are sent. The screen must show those it got and report the
    // difference once, which the last check of this test counts.
    results.Set("NumRows", uint32_t{25});
    std::vector<QelPlatform::DataPage> rows;
    for (uint32_t r = 0; r < 20; ++r) {
        QelPlatform::DataPage row = requests.Page("LeaderboardRow");
        // Index 9 is the tenth row, and its code 0 matches the player, who has no gamer here. The
        // other rows get codes from 100 up, so none of them can be taken for the player.
        row.Set("GamerCode", uint64_t{r == 9 ? 0u : 100u + r});
        // The "%s" would be lost or replaced if the name were ever used as a format string; it
        // must reach the screen unchanged.
        row.Set("GamerName", ("%s Player" + std::to_string(r + 1)).c_str());
        QelPlatform::DataPage column = requests.Page("LeaderboardColumn");
        // Times in milliseconds, one second apart: index 0 has 60000, and index 11 has 71000,
        // which is shown as "01:11.00".
        column.Set("Value", static_cast<int32_t>(60000 + 1000 * r));
        // The ninth row goes out without columns. It falls on Entry1, next to the player, so its
        // missing time can be seen.
        if (r != 8) row.WriteDocket("Columns", {column});
        rows.push_back(row);
    }
    results.WriteDocket("Rows", rows);
    requests.Answer("PortalReadLeaderboard", kResult_Success, {results});
    Gui::CoreImpl::Pump();
    EXPECT_TRUE(Shown("LeaderButton"));
    EXPECT_FALSE(Shown("BusyMesh"));
    // Five entries are shown with the player in the middle: row 10 is Entry2, so Entry0 is rank 8
    // and Entry4 is rank 12. The rows carry no rank, so it has to come from their place in the
    // list.
    EXPECT_EQ(Text("LeaderButton.Entry0.Rank"), "8");
    EXPECT_EQ(Text("LeaderButton.Entry1.Time"), "--:--.--") << "a row without columns has no time";
    EXPECT_EQ(Text("LeaderButton.Entry2.Rank"), "10");
    EXPECT_EQ(Text("LeaderButton.Entry2.Name"), "%s Player10") << "names are shown as they came";
    EXPECT_EQ(Text("LeaderButton.Entry4.Time"), "01:11.00");
    const std::vector<std::string> conditions = Conditions();
    EXPECT_EQ(std::count(conditions.begin(), conditions.end(), "RowsList.GetTailSize() == NumRows"), 1);
}

TEST_F(RoundEndScreenTest, AFailedBoardReadSaysSoAndARefusedAccessStopsQuietly)
{
    // Each pass has its own request double, so its counts begin at zero. With access granted, the
    // failed read must leave a message in place of the entries. With access refused, no read may
    // be sent and no message shown.
    for (const bool bAccess : {true, false}) {
        GrubsTest::RequestDouble requests;
        MatchSpec::SetPlayMode(0, RoundEndScreenWithTally::kPlayMode_GrubOps);
        screen = Open();
        requests.Answer("PortalLeaderboardsAccessReq", bAccess ? kResult_Success : kResult_Failure);
        Gui::CoreImpl::Pump();
        if (bAccess) {
            requests.Answer("PortalReadLeaderboard", kResult_Failure);
            Gui::CoreImpl::Pump();
            EXPECT_EQ(Text("ResultsLeaderboardSnapshot"), "The leaderboard could not be read.");
            EXPECT_TRUE(Shown("ResultsLeaderboardSnapshot"));
            EXPECT_FALSE(Shown("LeaderButton.Entry0"));
        } else {
            EXPECT_EQ(requests.Count("PortalReadLeaderboard"), 0u);
            EXPECT_EQ(screen->GetPendingAction(), nullptr);
            EXPECT_FALSE(Shown("ResultsLeaderboardSnapshot"));
        }
        EXPECT_FALSE(Shown("BusyMesh")) << bAccess;
        screen = nullptr;
        Gui::CoreImpl::Pump();
    }
}

// ---- The online results chain --------------------------------------------------------------------

// The web services as the screen sees them: the answers the test sets, and the calls made.
class ResultsDouble : public QelObject<IOnlineResults, QEL::OnHeap>
{
public:
    QEL_BEGIN_INTERFACE_MAP(ResultsDouble)
        QEL_INTERFACE_ENTRY(IOnlineResults)
    QEL_END_INTERFACE_MAP()
    QelClass* GetClass() override { return nullptr; }

    uint32_t GetLoginState(const QelPlatform::Gamer& gamer) override
    {
        calls.push_back("login? " + std::to_string(gamer.GetGamerCode()));
        return login;
    }
    // Only moves the state to logging in. It stays there until the test sets kLogin_LoggedIn, so a
    // test decides how long the screen has to wait.
    void LogIn(const QelPlatform::Gamer& gamer) override
    {
        calls.push_back("log in " + std::to_string(gamer.GetGamerCode()));
        login = IOnlineResults::kLogin_LoggingIn;
    }
    // Keeps the body for the test to compare and answers with whatever "post" holds. The caller
    // may ask any number of times, and each time is logged.
    int32_t EndBattle(const QelPlatform::Gamer&, const char* pszBattle, const Body& sent) override
    {
        calls.push_back(std::string("EndBattle ") + pszBattle);
        body = sent;
        return post;
    }
    // Both strings are filled in whatever "data" says, so a failed query also hands over a crew
    // and points, which the screen must then ignore.
    int32_t QueryCrewBattle(const QelPlatform::Gamer&, const char* pszBattle, std::string& winningCrew,
                            std::string& pointsAwarded) override
    {
        calls.push_back(std::string("QueryCrewBattle ") + pszBattle);
        winningCrew = crew;
        pointsAwarded = points;
        return data;
    }
    void ForgetCrewBattle(const QelPlatform::Gamer&, const char*) override { calls.push_back("forget"); }

    // The calls since the last look.
    std::vector<std::string> Take() { return std::exchange(calls, {}); }

    // By default everything succeeds at once: logged in, report done, and the battle decided for
    // crew 77, which is Ann's, with 25 points. A test changes only the answer it is about.
    uint32_t login = IOnlineResults::kLogin_LoggedIn;
    int32_t post = IOnlineResults::kPost_Done;
    int32_t data = IOnlineResults::kData_Ready;
    std::string crew = "77";
    std::string points = "25";
    Body body;
    std::vector<std::string> calls;
};

// An online crew match of the league (kind 3) between Ann's crew (team 0, this machine's player)
// and Bob's (team 1), Ann's team the round's winner, this machine the session's master.
class RoundEndOnlineTest : public RoundEndScreenTest
{
protected:
    static constexpr uint64_t kAnn = 1001;
    static constexpr uint64_t kBob = 1002;
    // Must match the crew that ResultsDouble names by default, or Ann's crew would not be the
    // winner in the tests that keep that default.
    static constexpr uint64_t kAnnCrew = 77;
    static constexpr uint64_t kBobCrew = 88;

    void SetUp() override
    {
        RoundEndScreenTest::SetUp();
        UserMan::Initialise();
        const QelPlatform::Gamer gamers[2] = {QelPlatform::MakeTestGamer(kAnn, "Ann"), QelPlatform::MakeTestGamer(kBob, "Bob")};
        gamers[0].SetCrew("Anns", kAnnCrew);
        gamers[1].SetCrew("Bobs", kBobCrew);
        // The loop index is also the team number, so Ann's player belongs to team 0 and Bob's to
        // team 1.
        for (uint32_t t = 0; t < 2; ++t) {
            peeps[t] = UserMan::CreateGamerPeep(Sibling(gamers[t], 0));
            ASSERT_NE(peeps[t], kInvalidPeep);
            UserMan::SetTeam(peeps[t], static_cast<int32_t>(t));
            UserMan::SetRival(peeps[t], gamers[t]);
        }
        UserMan::SetPrincipal(peeps[0]);
        // The screen looks both services up in the registry, so they have to be registered before
        // it opens.
        Qelmo::Get()->RegisterInstance(CLSID_OnlineResults, results);
        Qelmo::Get()->RegisterInstance(CLSID_GamePlatform, platform);
        MatchSpec::SetIsNetworkGame(true);
        MatchSpec::SetCrewBattleId("Battle7");
        // The match kind is kept outside the match spec, so swapping the spec back does not
        // restore it; TearDown sets it to 0 itself.
        FeOnlineCache::SetGameType(3);
        roundStats->SetWinningAlliance(0);
    }
    void TearDown() override
    {
        // The screen is dropped and pumped away before the services it calls are revoked and the
        // users are shut down. The base class comes last, as it takes down the portal and the GUI.
        screen = nullptr;
        Gui::CoreImpl::Pump();
        Qelmo::Get()->RevokeInstance(CLSID_OnlineResults, results);
        Qelmo::Get()->RevokeInstance(CLSID_GamePlatform, platform);
        FeOnlineCache::SetGameType(0);
        UserMan::Shutdown();
        RoundEndScreenTest::TearDown();
    }

    // Opened with Ann, this machine's player, as the principal.
    QelPtr<RoundEndScreenWithTally> OpenForAnn()
    {
        UserMan::SetPrincipal(peeps[0]);
        return Open();
    }
    // One frame: the chain's next step.
    static void Step() { Gui::CoreImpl::Pump(); }
    // The item's activation by the GUI user.
    void ActivateAs(const char* pszPath, int32_t nUser)
    {
        const Gui::Ref<Gui::BaseItemImpl> item = At(pszPath);
        ASSERT_TRUE(item) << pszPath;
        Gui::UserEventImpl event(InGameMenu::kEvent_ButtonPressed, item.Get(), nUser);
        Gui::BaseItemImpl* pScreen = screen->GetScreen().Get();
        pScreen->GetHandler()(pScreen, &event);
    }
    // The dialog's text item.
    std::string DialogText(const char* pszPath) const
    {
        const Gui::Ref<Gui::BaseItemImpl> item = screen->GetDialog().GetScreen().FindPath(pszPath);
        if (!item) return "-";
        // The dialog's texts are of two item classes, and the type is checked before the cast
        // because each class has its own GetText(). A path that is not found gives "-", which
        // cannot be mistaken for an empty text.
        if (item->IsKindOf(Gui::FlowItemImpl::g_TypeId)) return static_cast<Gui::FlowItemImpl*>(item.Get())->GetText().GetChars();
        return static_cast<Gui::TextItemImpl*>(item.Get())->GetText().GetChars();
    }
    bool IsDialogOpen() const { return screen->GetDialog().GetResult() == FeStandardDialog::kResult_Open; }

    QelPtr<ResultsDouble> results = new ResultsDouble();
    QelPtr<GrubsTest::FakeGamePlatform> platform = new GrubsTest::FakeGamePlatform();
    uint32_t peeps[2] = {kInvalidPeep, kInvalidPeep};
};

// The analytics manager of a task application, logging to the call log, for one test.
struct AnalyticsScope
{
    // The member "app" is built before this body runs and destroyed after the destructor's body,
    // so the class is registered and unregistered while the application exists. The class has to
    // be taken out of both registries.
    AnalyticsScope() { Qelmo::Get()->RegisterClass(&FlowTest::TallyTestAnalytics::c_class); }
    ~AnalyticsScope()
    {
        Qelmo::Get()->UnregisterClass(&FlowTest::TallyTestAnalytics::c_class);
        QelClassManager::UnregisterClass(&FlowTest::TallyTestAnalytics::c_class);
    }
    QelHelp::QelTaskAppBase app;
};

// The league's whole road: the login asked for and waited on, the crew's win counted, the battle
// reported (again while in flight), the crew battle asked until it is decided, never more often
// than every 2 s; its points then wait for Continue, which shows them, and the screen closes with
// the dialog.
TEST_F(RoundEndOnlineTest, TheLeaguesChainLogsInReportsTheBattleAndWaitsForTheCrewsPoints)
{
    const AnalyticsScope analytics;
    const std::string ann = std::to_string(kAnn);
    // These answers hold the chain up at each stage: login 0 makes the screen ask for a login,
    // post 2 makes it send the report again, and an empty crew means that the battle is not
    // decided yet.
    results->login = 0;
    results->post = 2;
    results->crew = "";
    screen = OpenForAnn();
    ASSERT_TRUE(screen->GetScreen());
    Step();
    EXPECT_EQ(results->Take(), (std::vector<std::string>{"login? " + ann, "log in " + ann}));
    Step();
    EXPECT_EQ(results->Take(), std::vector<std::string>{"login? " + ann}) << "logging in";
    results->login = IOnlineResults::kLogin_LoggedIn;
    // Each step makes one call: the first sees that the login is through, and the next two send
    // the report, which is still in flight both times.
    Step();
    Step();
    Step();
    EXPECT_EQ(results->Take(), (std::vector<std::string>{"login? " + ann, "EndBattle Battle7", "EndBattle Battle7"}))
        << "asked again while in flight";
    EXPECT_EQ(results->body, (IOnlineResults::Body{{"winning-crew", "77"}, {"winning-players", ann}}));
    const std::vector<std::string>& log = GrubsTest::CallLog();
    // The win is counted once, although the report has already been sent twice.
    EXPECT_EQ(std::count(log.begin(), log.end(), "count " + ann + " League Wins Solo/CrewMatch"), 1);
    results->post = IOnlineResults::kPost_Done;
    Step();
    Step();
    EXPECT_EQ(results->Take(), (std::vector<std::string>{"EndBattle Battle7", "QueryCrewBattle Battle7", "forget"}))
        << "undecided: dropped from the cache";
    Step();
    // The undecided query was made at 1000, and the clock has not moved since. At 2999 the crew
    // battle must not be asked again; at 3000, exactly 2 s later, it must be.
    g_uNow += RoundEndScreenWithTally::kCrewQueryRetryMilliseconds - 1;
    Step();
    EXPECT_TRUE(results->Take().empty()) << "not asked again within 2 s";
    // -1 means that no result is known yet, as opposed to 0, a known result without points.
    EXPECT_EQ(screen->GetCrewPoints(), -1);
    results->crew = "77";
    g_uNow += 1;
    Step();
    EXPECT_EQ(results->Take(), std::vector<std::string>{"QueryCrewBattle Battle7"});
    EXPECT_EQ(screen->GetCrewPoints(), 25);
    EXPECT_EQ(screen->GetPendingAction(), nullptr);
    EXPECT_FALSE(IsDialogOpen()) << "the points wait for Continue";

    Activate("Continue");
    EXPECT_FALSE(screen->GetScreen().AreAnyFlags(Gui::kBaseFlag_KillPending));
    ASSERT_TRUE(IsDialogOpen());
    EXPECT_TRUE(screen->IsCrewResultShown());
    EXPECT_EQ(DialogText("Title"), "Crew Battle");
    EXPECT_EQ(DialogText("Body"), "Your crew won 25 points.");
    // Showing the result replaces the screen's close time with a new one counted from now, so an
    // unanswered dialog cannot hold the screen for good.
    EXPECT_EQ(screen->GetCloseTime(), g_uNow + RoundEndScreenWithTally::kCrewResultMilliseconds);
    Step();
    EXPECT_FALSE(screen->GetScreen().AreAnyFlags(Gui::kBaseFlag_KillPending)) << "while the dialog is up";
    screen->GetDialog().Close(true);
    Step();
    // After the dialog closes, the screen may be marked for killing or already gone after this one
    // pump; both are accepted. The next step must leave the logic dead.
    EXPECT_TRUE(!screen->GetScreen() || screen->GetScreen().AreAnyFlags(Gui::kBaseFlag_KillPending));
    Step();
    EXPECT_EQ(screen->GetSignal(), kSignal_Dead);
}

// Which steps follow the login: the master reports the battle, others do not; only the league
// asks the crew battle; the body names the winning crew in crew matches only, "0" and no players
// when nobody won.
TEST_F(RoundEndOnlineTest, TheStepsAfterTheLoginFollowTheMatchKindAndTheSessionsMaster)
{
    const std::string ann = std::to_string(kAnn);
    const struct
    {
        const char* name;
        uint32_t uKind;
        bool bMaster;
        int32_t nWinner;
        // The calls expected after the login check, and below them the body last sent, which is
        // empty where no report is due.
        std::vector<std::string> calls;
        IOnlineResults::Body body;
    } cases[] = {
        {"league, not the master", 3, false, 0, {"QueryCrewBattle Battle7"}, {}},
        {"friendly crews, not the master", 4, false, 0, {}, {}},
        {"friendly crews, the master", 4, true, 0, {"EndBattle Battle7"}, {{"winning-crew", "77"}, {"winning-players", ann}}},
        {"league, nobody won", 3, true, -1, {"EndBattle Battle7", "QueryCrewBattle Battle7"},
         {{"winning-crew", "0"}, {"winning-players", ""}}},
        {"ranked, Bob won", 2, true, 1, {"EndBattle Battle7"}, {{"winning-players", std::to_string(kBob)}}},
    };
    for (const auto& c : cases) {
        FeOnlineCache::SetGameType(c.uKind);
        platform->hasSession = true;
        platform->sessionMaster = c.bMaster;
        roundStats->SetWinningAlliance(c.nWinner);
        // The double serves all the cases, so without this a case that reports nothing would show
        // the body of the one before.
        results->body.clear();
        screen = OpenForAnn();
        ASSERT_TRUE(screen->GetScreen()) << c.name;
        // The longest chain here takes three steps: login, report and crew query. The spare ones
        // show that nothing is asked a second time.
        for (int i = 0; i < 6; ++i) Step();
        std::vector<std::string> calls = results->Take();
        ASSERT_FALSE(calls.empty()) << c.name;
        // The login is checked first in every case, so it is taken off here and the table lists
        // only what differs.
        EXPECT_EQ(calls.front(), "login? " + ann) << c.name;
        calls.erase(calls.begin());
        EXPECT_EQ(calls, c.calls) << c.name;
        EXPECT_EQ(results->body, c.body) << c.name;
        EXPECT_EQ(screen->GetPendingAction(), nullptr) << c.name;
        screen = nullptr;
        Step();
    }
}

// A failed report shows the server error in the league only; a failed crew query always does.
// The chain ends either way, and the screen closes by its time.
TEST_F(RoundEndOnlineTest, AFailedReportOrQueryEndsTheChainWithTheServerErrorWhereItMatters)
{
    const struct
    {
        const char* name;
        uint32_t uKind;
        int32_t nPost;
        int32_t nData;
        bool bError;
    } cases[] = {
        {"league report failed", 3, IOnlineResults::kPost_Failed, IOnlineResults::kData_Ready, true},
        {"league report refused", 3, IOnlineResults::kPost_Refused, IOnlineResults::kData_Ready, true},
        {"friendly report failed", 4, IOnlineResults::kPost_Failed, IOnlineResults::kData_Ready, false},
        {"league query failed", 3, IOnlineResults::kPost_Done, IOnlineResults::kData_Failed, true},
    };
    for (const auto& c : cases) {
        FeOnlineCache::SetGameType(c.uKind);
        results->post = c.nPost;
        results->data = c.nData;
        screen = OpenForAnn();
        for (int i = 0; i < 5; ++i) Step();
        // The calls do not matter in this test; they are taken only to empty the list.
        results->Take();
        EXPECT_EQ(screen->GetPendingAction(), nullptr) << c.name;
        EXPECT_EQ(IsDialogOpen(), c.bError) << c.name;
        if (c.bError) {
            EXPECT_EQ(DialogText("Title"), "Game Server") << c.name;
        }
        EXPECT_EQ(screen->GetCrewPoints(), -1) << c.name;
        // One millisecond past the limit, since a screen still stays at its exact close time. It
        // must now close even with the error dialog up.
        g_uNow += RoundEndScreenWithTally::kOnlineCloseMilliseconds + 1;
        screen->LogicalUpdate(0);
        EXPECT_TRUE(screen->GetScreen().AreAnyFlags(Gui::kBaseFlag_KillPending)) << c.name;
        screen = nullptr;
        Step();
    }
}

// The close time of a screen whose crew points are in shows them instead of closing, and the
// screen then goes 5 s later even with the dialog up; no points or a lost battle show the failure.
TEST_F(RoundEndOnlineTest, TheCloseTimeShowsTheCrewsPointsAndEndsFiveSecondsLater)
{
    const struct
    {
        const char* crew;
        const char* points;
        int32_t nPoints;
        const char* body;
    } cases[] = {
        {"77", "40", 40, "Your crew won 40 points."},
        {"77", "0", 0, "Your crew won no points this time."},
        {"88", "40", 0, "Your crew won no points this time."},
    };
    for (const auto& c : cases) {
        results->crew = c.crew;
        results->points = c.points;
        screen = OpenForAnn();
        // Login, report and query take a step each, so the points are in before the close time is
        // reached.
        for (int i = 0; i < 4; ++i) Step();
        EXPECT_EQ(screen->GetCrewPoints(), c.nPoints) << c.crew << " " << c.points;
        // Passing the first close time must open the dialog and leave the screen up. The second
        // limit counts from that moment and closes the screen with the dialog still open.
        g_uNow += RoundEndScreenWithTally::kOnlineCloseMilliseconds + 1;
        screen->LogicalUpdate(0);
        EXPECT_FALSE(screen->GetScreen().AreAnyFlags(Gui::kBaseFlag_KillPending));
        ASSERT_TRUE(IsDialogOpen());
        EXPECT_EQ(DialogText("Body"), c.body);
        g_uNow += RoundEndScreenWithTally::kCrewResultMilliseconds + 1;
        screen->LogicalUpdate(0);
        EXPECT_TRUE(screen->GetScreen().AreAnyFlags(Gui::kBaseFlag_KillPending)) << "the dialog's 5 s are over";
        screen = nullptr;
        Step();
    }
}

// A player row asks the platform for that player's details, for the user who chose it: nothing
// for a computer's team or offline; an empty row is reported.
TEST_F(RoundEndOnlineTest, APlayerRowAsksForThePlayersDetails)
{
    GrubsTest::RequestDouble requests;
    screen = OpenForAnn();
    const int32_t nRow = screen->GetTeamOrder().rows[0];
    ASSERT_GE(nRow, 0);
    const auto nUser = static_cast<int32_t>(screen->GetGuiUser());
    ActivateAs("PlayerName1", nUser);
    ASSERT_EQ(requests.Count("GamerDetailsReq"), 1u);
    uint64_t uRequester = 0, uTarget = 0;
    // The three variables start with values the checks below reject, so an entry missing from the
    // request page cannot pass unnoticed.
    bool bForBoard = true;
    requests.Last("GamerDetailsReq")->page.Get("RequesterGamerCode", uRequester);
    requests.Last("GamerDetailsReq")->page.Get("TargetGamerCode", uTarget);
    requests.Last("GamerDetailsReq")->page.Get("ForLeaderBoard", bForBoard);
    EXPECT_EQ(uRequester, kAnn);
    EXPECT_EQ(uTarget, nRow == 0 ? kAnn : kBob);
    EXPECT_FALSE(bForBoard);

    // A computer's name on the team is what makes it a computer's team. The screen is already
    // open, so the row must look at the spec when it is chosen and not when the screen was made.
    MatchSpec::SetAIName(static_cast<uint32_t>(nRow), "Cpu");
    ASSERT_STREQ(MatchSpec::GetAIName(static_cast<uint32_t>(nRow)).CStr(), "Cpu");
    ActivateAs("PlayerName1", nUser);
    EXPECT_EQ(requests.Count("GamerDetailsReq"), 1u) << "a computer's team has no details";
    reports->Clear();
    ActivateAs("PlayerName2", nUser);
    EXPECT_EQ(requests.Count("GamerDetailsReq"), 1u);
    EXPECT_EQ(Conditions(), std::vector<std::string>{"Team != ~0u"}) << "one crew against one: row 2 is empty";
    MatchSpec::SetIsNetworkGame(false);
    // Takes the computer's name off again, so that being offline is the only reason left for
    // sending no request.
    MatchSpec::SetAIName(static_cast<uint32_t>(nRow), "");
    ActivateAs("PlayerName1", nUser);
    EXPECT_EQ(requests.Count("GamerDetailsReq"), 1u) << "offline";
}

// Without the web services the chain reports once and ends; the screen still closes by its time.
TEST_F(RoundEndOnlineTest, WithoutTheWebServicesTheChainEnds)
{
    // Revoked before the screen opens, so the chain finds no service at its first step and has to
    // end there. The empty call list shows that not even the login was asked for.
    Qelmo::Get()->RevokeInstance(CLSID_OnlineResults, results);
    screen = OpenForAnn();
    Step();
    EXPECT_EQ(screen->GetPendingAction(), nullptr);
    EXPECT_TRUE(results->Take().empty());
}

}  // namespace
}  // namespace RoundEndScreenTest
