// The score keeper: placing points, reading a board's answer, the ranked match's reads and writes
// around play, the failed read that ends the match, the matches that score nothing but still
// keep the score card, and the campaign mission's time.

#include "FlowTestSupport.h"
#include "TallyTestAnalytics.h"

#include "Grubs/Online/tests/PlatformLayerScope.h"
#include "Grubs/tests/PlatformRequestDouble.h"

#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/BaseTurnEnder.h"
#include "Grubs/Flow/ScoreKeeper.h"
#include "Grubs/Flow/TallyMan.h"
#include "Grubs/Game/GameState.h"
#include "Grubs/Match/FeOnlineCache.h"
#include "Grubs/Match/SchemeTypes.h"

#include "app/QelTaskAppBase.h"

#include <algorithm>
#include <optional>

namespace FlowTest {
namespace {

using ScoreKeeper::RivalInfo;
using Log = std::vector<std::string>;

// The tests drive the keeper by hand: Start picks the first step, a Pump runs the current one, and
// GetPump names the step that comes next, or null once the keeper is finished. Leaderboard
// requests pile up in a request double and stay pending until the test answers them, so a wait can
// be held open between two pumps. Score card calls land in the shared CallLog, where their order
// is compared. The keeper's state belongs to the process and not to an object, so the fixture and
// the loops over cases call Reset before they set the mode and start again.
constexpr uint32_t kNever = ScoreKeeper::kNotEliminated;

// The team number records the position in the input, so a test can still tell who is who after the
// list has been sorted.
std::vector<RivalInfo> RivalsOf(const std::vector<uint32_t>& turns)
{
    std::vector<RivalInfo> rivals;
    for (size_t i = 0; i < turns.size(); ++i) {
        RivalInfo rival;
        rival.team = static_cast<int32_t>(i);
        rival.eliminationTurn = turns[i];
        rivals.push_back(rival);
    }
    return rivals;
}

TEST(ScoreKeeperPoints, AGroupOfEqualTurnsTakesThePlaceOfItsFirstPlayer)
{
    struct Case
    {
        std::vector<uint32_t> turns;
        std::vector<int32_t> teamsInOrder;
        std::vector<int32_t> points;
    };
    // Points are the index of the first player in a group of equal turns. With turns 5, 9, 9 and
    // never, the two nines share index 1 and index 2 is skipped, so the survivor gets 3. Survivors
    // sort last, behind every turn in these tables.
    const Case cases[] = {
        {{5, 9, 9, kNever}, {0, 1, 2, 3}, {0, 1, 1, 3}},
        {{kNever, 9, 5, 9}, {2, 1, 3, 0}, {0, 1, 1, 3}},  // equal turns keep their order
        {{kNever, kNever, kNever}, {0, 1, 2}, {0, 0, 0}},  // a draw: nobody scores
        {{7, 7, 7, 2}, {3, 0, 1, 2}, {0, 1, 1, 1}},
        {{}, {}, {}},
    };
    for (const Case& c : cases) {
        std::vector<RivalInfo> rivals = RivalsOf(c.turns);
        // The sort works in place and has to come first: points are given by position in the
        // sorted list, not by team number.
        ScoreKeeper::SortByElimination(rivals);
        std::vector<int32_t> teams;
        for (const RivalInfo& rival : rivals) teams.push_back(rival.team);
        EXPECT_EQ(teams, c.teamsInOrder);
        EXPECT_EQ(ScoreKeeper::PlacingPoints(rivals), c.points);
    }
}

TEST(ScoreKeeperPoints, NamesTheRankedBoardOfTheGameType)
{
    QelAssertCapture asserts;
    EXPECT_EQ(std::string(ScoreKeeper::LeaderboardNameOfGameType(kRoundType_Deathmatch).CStr()), "OnlineRankedDeathmatch");
    EXPECT_EQ(std::string(ScoreKeeper::LeaderboardNameOfGameType(kRoundType_Vuzoz).CStr()), "OnlineRankedVuzoz");
    // Checked before the unsupported types are asked for, because each of those adds an entry of
    // its own.
    EXPECT_TRUE(asserts.Entries().empty());
    EXPECT_TRUE(ScoreKeeper::LeaderboardNameOfGameType(kRoundType_Classic).IsEmpty());
    EXPECT_TRUE(ScoreKeeper::LeaderboardNameOfGameType(kRoundType_Racing).IsEmpty());
    ASSERT_EQ(asserts.Entries().size(), 2u);
    EXPECT_EQ(asserts.Entries()[0].condition, "no classic leaderboard any more since classic mode has been dropped");
    EXPECT_EQ(asserts.Entries()[1].condition, "kRoundType_? not handled");
}

TEST(ScoreKeeperAnswers, ReadsTheFirstColumnOfTheOneRowWithinWhatTheListHolds)
{
    GrubsTest::RequestDouble requests;
    // bRead is whether the answer counts as read, which is separate from pszReport, the assertion
    // it raises, or null for none. An answer can raise a report and still be accepted with a score
    // of 0.
    struct Case
    {
        const char* name;
        uint32_t uNumRows;
        std::vector<int32_t> values;
        bool bRead;
        int32_t nScore;
        const char* pszReport;
    };
    // With three rows the score is 0 and not the first value 5: a surplus is reported and its
    // values are ignored. Only the negative score among these makes the read itself fail.
    const Case cases[] = {
        {"no rows", 0, {}, true, 0, nullptr},
        {"one row", 1, {120}, true, 120, nullptr},
        {"a row count the list lacks", 1, {}, true, 0, "RowsList.GetTailSize() == NumRows"},
        {"more rows than a single read gives", 3, {5, 6, 7}, true, 0, "NumRows == 0"},
        {"a negative score", 1, {-4}, false, 0, "Score >= 0"},
    };
    for (const Case& c : cases) {
        QelAssertCapture asserts;
        // A start value that no case expects shows that an accepted answer really writes the
        // score, even when that score is 0.
        int32_t nScore = -99;
        EXPECT_EQ(ScoreKeeper::ReadBoardScore(requests.BoardAnswer(c.uNumRows, c.values), nScore), c.bRead) << c.name;
        if (c.bRead) {
            EXPECT_EQ(nScore, c.nScore) << c.name;
        }
        // This has to stop the test on a mismatch, since the next check indexes the first entry.
        ASSERT_EQ(asserts.Entries().size(), c.pszReport ? 1u : 0u) << c.name;
        if (c.pszReport) {
            EXPECT_EQ(asserts.Entries()[0].condition, c.pszReport) << c.name;
        }
    }

    // A row without columns is no score, and no page is no answer.
    QelPlatform::DataPage results = requests.Page("PortalReadLeaderboardResults");
    // The count agrees with the single row added below, so it is the missing column that makes the
    // read fail and not a wrong row count.
    results.Set("NumRows", uint32_t{1});
    results.WriteDocket("Rows", {requests.Page("LeaderboardRow")});
    int32_t nScore = 0;
    EXPECT_FALSE(ScoreKeeper::ReadBoardScore(results, nScore));
    EXPECT_FALSE(ScoreKeeper::ReadBoardScore(QelPlatform::DataPage(), nScore));
}

// A match of four teams, each its own alliance, one round; teams 0-3 are played by gamers 10-13,
// of whom only gamer 10 is signed in on this machine.
class ScoreKeeperTest : public FlowTest
{
protected:
    // The game type is set before the round is opened and locked, and the platform layer has to be
    // running before gamer 10 signs in. The logs are cleared last, so a test sees only the calls
    // and assertions that it causes itself.
    void SetUp() override
    {
        FlowTest::SetUp();
        ScoreKeeper::Reset();
        ProvideClass(&TallyTestAnalytics::c_class);
        platform = Provide(CLSID_GamePlatform, new GrubsTest::FakeGamePlatform);
        BuildConsistentSpec(4, 1, 1);
        MatchSpec::SetGameType(0, kRoundType_Deathmatch);
        MatchSpec::OpenRound();
        MatchSpec::LockRound();
        // Team t is paired with gamer 10 + t, which makes team 0 the local player in every test
        // that looks at a score.
        for (uint32_t t = 0; t < 4; ++t) {
            gamers.push_back(QelPlatform::MakeTestGamer(10 + t));
            GrubsTest::LocalUsers::MakePeep(t, gamers[t], 0, static_cast<int32_t>(t));
        }
        layer.emplace();
        layer->StartRunning();
        PlatformTest::PlatformLayerScope::SignIn(10, "Gamer");
        round = new BaseRoundStats();
        turnEnder = new BaseTurnEnder();
        m_pProcessState = GameState::Get();
        gameState.Reset();
        gameState.Set(GameState::kGameState_InMatch);
        // Set leaves a change pending until Update. Without this call the keeper's quitting step
        // would find a change under way and wait.
        gameState.Update();
        CallLog().clear();
        asserts.Clear();
    }
    // The keeper is reset while the turn ender, the round statistics and the platform layer still
    // exist. The online game type is put back as well, because MakeRanked changes a value that
    // outlives the fixture.
    void TearDown() override
    {
        ScoreKeeper::Reset();
        FeOnlineCache::SetGameType(FeOnlineCache::kNetGame_None);
        turnEnder = nullptr;
        round = nullptr;
        layer.reset();
        if (m_pProcessState) m_pProcessState->Reset();
        FlowTest::TearDown();
    }

    // Call this after Reset and before Start. It sets the match specification, the online cache,
    // the keeper's mode and the platform's session together; the session's result is left alone,
    // so a test can choose another one.
    void MakeRanked()
    {
        MatchSpec::SetIsNetworkGame(true);
        FeOnlineCache::SetGameType(FeOnlineCache::kNetGame_Ranked);
        ScoreKeeper::SetGameMode(kMatchKind_Ranked);
        platform->hasSession = true;
        platform->sessionGamers = gamers;
    }

    // The team is out on the round's turn.
    void Eliminate(uint32_t uTeam, uint32_t uTurn)
    {
        // The turn has to be set before the health drops, because a team's elimination is recorded
        // with the turn that is current when its health reaches 0. Eliminate(2, 5) therefore
        // records turn 5 for team 2.
        round->SetGameTurns(uTurn);
        round->SetTeamHealth(uTeam, 0);
    }

    static Log Lines(const char* pszPrefix)
    {
        // Matching lines keep their order, so the result can be compared as a sequence while calls
        // of other kinds are left out.
        Log lines;
        for (const std::string& line : CallLog())
            if (line.rfind(pszPrefix, 0) == 0) lines.push_back(line);
        return lines;
    }

    const RivalInfo& Rival(uint32_t uTeam) const
    {
        const std::vector<RivalInfo>& rivals = ScoreKeeper::GetRivals();
        // The search goes by team because the end of the match leaves the rivals in order of
        // elimination, where an index no longer equals the team number.
        const auto it = std::find_if(rivals.begin(), rivals.end(), [&](const RivalInfo& r) { return r.team == static_cast<int32_t>(uTeam); });
        // Static, so the returned reference stays valid when the team is missing. The failed
        // expectation marks the test, which then carries on with an empty rival.
        static const RivalInfo kNone;
        EXPECT_NE(it, rivals.end()) << "team " << uTeam;
        return it == rivals.end() ? kNone : *it;
    }

    QelHelp::QelTaskAppBase app;
    GrubsTest::LocalUsers users;
    GrubsTest::RequestDouble requests;
    GrubsTest::FakeGamePlatform* platform = nullptr;
    // Only gamer 10 is signed in on this machine.
    std::optional<PlatformTest::PlatformLayerScope> layer;
    std::vector<QelPlatform::Gamer> gamers;
    QelPtr<BaseRoundStats> round;
    QelPtr<BaseTurnEnder> turnEnder;
    GameState gameState;

private:
    GameState* m_pProcessState = nullptr;
};

TEST_F(ScoreKeeperTest, ARankedMatchReadsBothScoresWritesThemAndAddsThePlacingPointsAtTheEnd)
{
    MakeRanked();
    ScoreKeeper::Start();
    EXPECT_EQ(Lines("Umpire"), Log({"UmpireOpen"}));
    // The first pump gathers the four rivals and sends the all-time read; the keeper then stays in
    // the waiting step until an answer arrives.
    ScoreKeeper::Pump();
    EXPECT_EQ(ScoreKeeper::GetPump(), &ScoreKeeper::Pump_WaitScore);
    ASSERT_EQ(ScoreKeeper::GetRivals().size(), 4u);
    ASSERT_EQ(requests.Count("PortalReadLeaderboard"), 1u) << "only the local player's score is read";
    const QelPlatform::DataPage& read = requests.Last("PortalReadLeaderboard")->page;
    uint64_t uGamer = 0;
    XString board, filter;
    uint32_t uStart = 0;
    read.Get("GamerCode", uGamer);
    read.Get("Leaderboard", board);
    read.Get("Filter", filter);
    read.Get("StartRank", uStart);
    EXPECT_EQ(uGamer, 10u);
    EXPECT_EQ(std::string(board.CStr()), "OnlineRankedDeathmatch");
    EXPECT_EQ(std::string(filter.CStr()), "Single");
    EXPECT_EQ(uStart, 1u);

    ScoreKeeper::Pump();
    EXPECT_EQ(requests.Count("PortalReadLeaderboard"), 1u) << "waits while the read is pending";
    requests.Answer("PortalReadLeaderboard", kResult_Success, {requests.BoardAnswer(1, {50})});
    ScoreKeeper::Pump();
    EXPECT_EQ(Rival(0).allTimeScore, 50);
    ASSERT_EQ(requests.Count("PortalReadLeaderboard"), 2u) << "the second read answers the monthly score";
    requests.Answer("PortalReadLeaderboard", kResult_Success, {requests.BoardAnswer(1, {7})});
    // Both scores are in after the next pump, so the pending score card is the one thing left that
    // can hold the keeper in the waiting step.
    platform->umpireResult = kResult_Pending;
    ScoreKeeper::Pump();
    EXPECT_EQ(Rival(0).monthlyScore, 7);
    EXPECT_EQ(ScoreKeeper::GetPump(), &ScoreKeeper::Pump_WaitScore) << "waits for the score card";
    // -1 marks a score that was never read, as opposed to 0, which is what a board without rows
    // gives.
    EXPECT_EQ(Rival(1).allTimeScore, -1) << "a remote player's score is never read";

    platform->umpireResult = kResult_Running;
    // One pump now runs through several steps: it leaves the wait, submits the 50 unchanged and
    // enters play.
    ScoreKeeper::Pump();
    EXPECT_EQ(Lines("Umpire"), Log({"UmpireOpen", "UmpireSubmit 10 OnlineRankedDeathmatch Points 50", "UmpireEnterPlay"}))
        << "the scores as read are written once play begins";
    ScoreKeeper::Pump();
    EXPECT_EQ(ScoreKeeper::GetPump(), &ScoreKeeper::Pump_Finish) << "waits for the match to be over";

    // Sorted by turn the teams are 2, 1, 3, 0 with turns 5, 9, 9 and never, which gives points 0,
    // 1, 1, 3. The local team 0 gets 3, so 50 becomes 53 and the monthly 7 becomes 10.
    Eliminate(2, 5);
    Eliminate(1, 9);
    Eliminate(3, 9);
    round->SetWinningAlliance(0);
    // Cleared so that the comparison at the end covers the closing calls and nothing from the
    // start of play.
    CallLog().clear();
    ScoreKeeper::SetMatchOver();
    ScoreKeeper::Pump();
    EXPECT_EQ(ScoreKeeper::GetPump(), nullptr);
    EXPECT_EQ(Rival(0).allTimeScore, 53) << "the survivor of four scores 3";
    EXPECT_EQ(Rival(0).monthlyScore, 10);
    std::vector<int32_t> teams;
    for (const RivalInfo& rival : ScoreKeeper::GetRivals()) teams.push_back(rival.team);
    EXPECT_EQ(teams, (std::vector<int32_t>{2, 1, 3, 0}));
    // The order matters here: the final score is submitted before play is left and the card is
    // closed. Each value line ends with the new total and the points just added, 53 and 3, then 10
    // and 3.
    EXPECT_EQ(CallLog(), Log({"UmpireSubmit 10 OnlineRankedDeathmatch Points 53",
                              "value 10 WeeklyPoints OnlineRankedDeathmatch/Online 53 3",
                              "value 10 MonthlyPoints OnlineRankedDeathmatch/Online 10 3", "UmpireLeavePlay", "UmpireClose"}));
    EXPECT_TRUE(TakeConditions().empty());
}

TEST_F(ScoreKeeperTest, ARankedBoardAnsweredWithNoRowsStartsFromNothing)
{
    MakeRanked();
    platform->sessionResult = kResult_Success;  // a session that ended has no score card
    ScoreKeeper::Start();
    ScoreKeeper::Pump();
    requests.Answer("PortalReadLeaderboard", kResult_Success, {requests.BoardAnswer(0, {})});
    ScoreKeeper::Pump();
    requests.Answer("PortalReadLeaderboard", kResult_Success, {requests.BoardAnswer(0, {})});
    // Without a score card there is nothing more to wait for, so the pump that takes the second
    // answer goes straight on to the finishing step.
    ScoreKeeper::Pump();
    EXPECT_EQ(Rival(0).allTimeScore, 0);
    EXPECT_EQ(Rival(0).monthlyScore, 0);
    EXPECT_EQ(ScoreKeeper::GetPump(), &ScoreKeeper::Pump_Finish);
    EXPECT_TRUE(Lines("Umpire").empty());
}

// A read that fails ends the match: the sessions close, the turn ender is done unless it already
// aborted, and the game goes back to the front end unless it is already leaving.
TEST_F(ScoreKeeperTest, AFailedReadClosesTheSessionsAndReturnsToTheFrontEnd)
{
    // The turn ender's signal and the game state are given before and after, because the keeper
    // must leave an Abort or an Exit as it finds it.
    struct Case
    {
        const char* name;
        QelResult Result;
        bool bAnswer;
        int32_t nTurnEnder;
        int32_t nGameState;
        int32_t nTurnEnderAfter;
        int32_t nGameStateAfter;
    };
    // A successful result without a page is treated like a refusal, so success alone does not make
    // a read good.
    const Case cases[] = {
        {"refused", kResult_Failure, false, kSignal_None, GameState::kGameState_InMatch, kSignal_Done, GameState::kGameState_FrontEnd},
        {"answered without a page", kResult_Success, false, kSignal_Abort, GameState::kGameState_InMatch, kSignal_Abort,
         GameState::kGameState_FrontEnd},
        {"expired while exiting", kResult_Expired, false, kSignal_None, GameState::kGameState_Exit, kSignal_Done, GameState::kGameState_Exit},
    };
    for (const Case& c : cases) {
        ScoreKeeper::Reset();
        MakeRanked();
        // The old turn ender is let go first. With the assignment below alone, the new one would
        // be built while the old one is still held.
        turnEnder = nullptr;
        turnEnder = new BaseTurnEnder();
        turnEnder->Signal(c.nTurnEnder);
        gameState.Reset();
        gameState.Set(c.nGameState);
        gameState.Update();
        ScoreKeeper::Start();
        ScoreKeeper::Pump();
        // Drops the opening of the score card, so the log holds just what the failed read causes.
        CallLog().clear();
        requests.Answer("PortalReadLeaderboard", c.Result);
        // The way out takes one step per pump: this one closes the sessions, the next signals the
        // turn ender, and the third asks for the front end and ends the keeper.
        ScoreKeeper::Pump();
        EXPECT_EQ(CallLog(), Log({"CloseSession", "UmpireClose"})) << c.name;
        EXPECT_EQ(ScoreKeeper::GetPump(), &ScoreKeeper::Pump_Abort) << c.name;
        ScoreKeeper::Pump();
        EXPECT_EQ(turnEnder->GetSignal(), c.nTurnEnderAfter) << c.name;
        ScoreKeeper::Pump();
        EXPECT_EQ(ScoreKeeper::GetPump(), nullptr) << c.name;
        EXPECT_EQ(gameState.GetState(), c.nGameStateAfter) << c.name;
        EXPECT_EQ(Lines("UmpireSubmit").size(), 0u) << c.name;
    }
}

TEST_F(ScoreKeeperTest, TheQuittingStepWaitsForAPendingStateChange)
{
    MakeRanked();
    ScoreKeeper::Start();
    ScoreKeeper::Pump();
    requests.Answer("PortalReadLeaderboard", kResult_Failure);
    ScoreKeeper::Pump();
    // With no turn ender to signal, the abort step stays current and tries again on the next pump,
    // so the match is not left before its turn has been ended.
    turnEnder = nullptr;
    ScoreKeeper::Pump();
    EXPECT_EQ(ScoreKeeper::GetPump(), &ScoreKeeper::Pump_Abort) << "waits for a turn ender";
    turnEnder = new BaseTurnEnder();
    ScoreKeeper::Pump();
    // A change that is set but not yet taken up by Update. The quitting step must not overwrite
    // it, so it holds back until the state has settled.
    gameState.Set(GameState::kGameState_Restart);
    ScoreKeeper::Pump();
    EXPECT_EQ(ScoreKeeper::GetPump(), &ScoreKeeper::Pump_QuitGame);
    gameState.Update();
    ScoreKeeper::Pump();
    EXPECT_EQ(gameState.GetState(), GameState::kGameState_FrontEnd);
    // The front end has been requested and no Update has followed, so the change is still pending.
    EXPECT_TRUE(gameState.IsChanged());
}

// Only a ranked match reads and writes boards; every match keeps the score card of a session that
// is pending or running.
TEST_F(ScoreKeeperTest, OtherMatchesReadAndWriteNothingButKeepTheScoreCard)
{
    struct Case
    {
        int32_t nMode;
        uint32_t uGameType;
        bool bSession;
        QelResult Session;
        Log umpire;
    };
    // A score card needs a session that is pending or running. The crew match whose session has
    // ended gets none, and neither do the last two, where the result says running but there is no
    // session at all.
    const Case cases[] = {
        {kMatchKind_Unranked, FeOnlineCache::kNetGame_Unranked, true, kResult_Running,
         {"UmpireOpen", "UmpireEnterPlay", "UmpireLeavePlay", "UmpireClose"}},
        {kMatchKind_CrewRanked, FeOnlineCache::kNetGame_CrewRanked, true, kResult_Pending,
         {"UmpireOpen", "UmpireEnterPlay", "UmpireLeavePlay", "UmpireClose"}},
        {kMatchKind_CrewUnranked, FeOnlineCache::kNetGame_CrewUnranked, true, kResult_Success, {}},
        {kMatchKind_LocalVersus, FeOnlineCache::kNetGame_None, false, kResult_Running, {}},
        {kMatchKind_Campaign, FeOnlineCache::kNetGame_None, false, kResult_Running, {}},
    };
    for (const Case& c : cases) {
        ScoreKeeper::Reset();
        CallLog().clear();
        ScoreKeeper::SetGameMode(c.nMode);
        FeOnlineCache::SetGameType(c.uGameType);
        MatchSpec::SetIsNetworkGame(c.bSession);
        platform->hasSession = c.bSession;
        platform->sessionResult = c.Session;
        platform->sessionGamers = gamers;
        ScoreKeeper::Start();
        // More pumps than some modes need, which does no harm: the finishing step repeats until
        // the match is over.
        for (int i = 0; i < 3; ++i) ScoreKeeper::Pump();
        EXPECT_EQ(ScoreKeeper::GetPump(), &ScoreKeeper::Pump_Finish) << c.nMode;
        ScoreKeeper::SetMatchOver();
        ScoreKeeper::Pump();
        EXPECT_EQ(ScoreKeeper::GetPump(), nullptr) << c.nMode;
        // The list of requests is not cleared between cases, so this covers the earlier modes too.
        EXPECT_TRUE(requests.sent.empty()) << c.nMode;
        EXPECT_EQ(CallLog(), c.umpire) << c.nMode;
        // The platform names four session gamers in every case, so the list is empty because of
        // the mode and not for lack of players.
        EXPECT_TRUE(ScoreKeeper::GetRivals().empty()) << c.nMode;
    }
    EXPECT_TRUE(TakeConditions().empty());
}

TEST_F(ScoreKeeperTest, ANewRoundClosesTheLastScoreCardAndBeginsAgain)
{
    MakeRanked();
    ScoreKeeper::Start();
    // The match is marked as over but no pump follows, so the second Start meets a card that is
    // still open. It has to close that card before it opens another, and also clear the mark, or
    // the new round would end at once.
    ScoreKeeper::SetMatchOver();
    ScoreKeeper::Start();
    EXPECT_FALSE(ScoreKeeper::IsMatchOver());
    EXPECT_EQ(ScoreKeeper::GetPump(), &ScoreKeeper::Pump_EnterPlay);
    EXPECT_EQ(CallLog(), Log({"UmpireOpen", "UmpireClose", "UmpireOpen"}));
}

// A won mission writes the winner's time on the board its specification names; without a board,
// a winner, or a person on the winning side, nothing is written.
TEST_F(ScoreKeeperTest, ACampaignMissionWritesTheWinnersTimeOnlyWithABoard)
{
    const QelPtr<TallyMan> tallies = new TallyMan();
    // Makes team 1 a computer player. Each team is its own alliance here, so a win for alliance 1
    // has no person behind it.
    MatchSpec::SetAIName(1, "CPU");
    round->SetElapsedRoundTime(61234);
    struct Case
    {
        const char* name;
        const char* pszBoard;
        int32_t nWinner;
        bool bWrite;
    };
    // The cases change one thing at a time from the first, which does write. Winner 7 lies beyond
    // the four alliances and must be turned away like -1.
    const Case cases[] = {
        {"a board", "Mission3", 0, true},
        {"no board", "", 0, false},
        {"no winner", "Mission3", -1, false},
        {"the computer won", "Mission3", 1, false},
        {"an alliance beyond the match", "Mission3", 7, false},
    };
    for (const Case& c : cases) {
        ScoreKeeper::Reset();
        // The requests are counted per case, so the write of an earlier case must not remain.
        requests.sent.clear();
        ScoreKeeper::SetGameMode(kMatchKind_CampaignLeaderboard);
        MatchSpec::SetLeaderboardName(c.pszBoard);
        tallies->SetRoundWinner(c.nWinner);
        ScoreKeeper::Start();
        ScoreKeeper::Pump();
        ScoreKeeper::Pump();
        EXPECT_TRUE(requests.sent.empty()) << c.name << ": nothing is written before the match is over";
        ScoreKeeper::SetMatchOver();
        ScoreKeeper::Pump();
        ASSERT_EQ(requests.Count("PortalWriteLeaderboard"), c.bWrite ? 1u : 0u) << c.name;
        if (!c.bWrite) continue;
        const QelPlatform::DataPage& write = requests.Last("PortalWriteLeaderboard")->page;
        uint64_t uGamer = 0;
        XString board;
        write.Get("GamerCode", uGamer);
        write.Get("Leaderboard", board);
        std::vector<QelPlatform::DataPage> columns;
        // Stops the test if the columns can't be read, because the first one is indexed below.
        ASSERT_TRUE(write.ReadDocket("Columns", columns));
        ASSERT_EQ(columns.size(), 1u);
        XString column;
        int32_t nValue = 0;
        columns[0].Get("ColumnName", column);
        columns[0].Get("Value", nValue);
        EXPECT_EQ(uGamer, 10u);
        EXPECT_EQ(std::string(board.CStr()), "Mission3");
        EXPECT_EQ(std::string(column.CStr()), "Time");
        // The elapsed round time goes out unchanged, without rounding or conversion.
        EXPECT_EQ(nValue, 61234);
    }
}

}  // namespace
}  // namespace FlowTest
