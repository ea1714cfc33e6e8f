// The match logic and its ender over whole matches: round pairs made from the round records
// (the tests' own round classes), redone, abandoned and decided rounds, the users' teams and
// guests, the story objects and scripts of a round, and blocks that hold any values.

#include "FlowTestSupport.h"

#include "Grubs/Flow/BaseMatchEnder.h"
#include "Grubs/Flow/BaseMatchLogic.h"
#include "Grubs/Flow/BaseMatchStats.h"
#include "Grubs/Flow/TallyMan.h"
#include "Grubs/Flow/TeamLogic.h"

#include "QelScript/Datum.h"
#include "QelScript/Runtime.h"
#include "QelScript/StoryArchive.h"
#include "QelScript/StoryAtom.h"
#include "QelScript/StoryAtomPool.h"
#include "QelScript/StoryCompiler.h"
#include "QelScript/StoryGrammar.h"
#include "QelScript/StoryHelper.h"
#include "QelScript/StoryLexicon.h"
#include "XBase/tests/StorageTestSupport.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace FlowTest {
namespace {

using GrubsTest::CallLog;
using GrubsTest::FakeGamePlatform;

class MatchLogicTest : public FlowTest
{
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        for (QelClass* pClass : {&TestRoundLogic::c_class, &TestRoundEnder::c_class, &BaseMatchStats::c_class,
                                 &TallyMan::c_class, &BaseMatchLogic::c_class, &BaseMatchEnder::c_class,
                                 &TeamLogic::c_class})
            ProvideClass(pClass);
        m_pPreviousStorage = GetDefaultFileSystemStorage();
        storage = new QelTest::MemoryStorage;
        SetDefaultStorage(storage);
        WriteStoryFiles();
        platform = Provide(CLSID_GamePlatform, new FakeGamePlatform);

        BuildSpec(2, 3);
        CallLog().clear();
    }

    void TearDown() override
    {
        logic = nullptr;
        ender = nullptr;
        while (QelScript::IsInitialised()) QelScript::Shutdown();
        SetDefaultStorage(m_pPreviousStorage);
        FlowTest::TearDown();
    }

    // A fresh specification of teams of two creatures, decided by one round win.
    static void BuildSpec(uint32_t nTeams, uint32_t nRounds)
    {
        auto pFresh = std::make_unique<MatchSpecImage>();
        MatchSpec::Swap(*pFresh);
        BuildConsistentSpec(nTeams, 2, nRounds);
        MatchSpec::SetRoundsToWin(1);
        MatchSpec::SetStoryLexicon("common:/StoryLexicon.lef");
        MatchSpec::SetStoryGrammar("common:/StoryGrammar.lef");
    }

    // The story files the match loads, compiled from a small grammar.
    void WriteStoryFiles()
    {
        const char* const kGrammar = "StoryGrammar { Version = 1; Words = \"Match DeathMatch Round\"; Rule { Exp-Range = 10; } }";
        const QelPtr<QelScript::Datum> pRoot = QelScript::Datum::Parse(kGrammar, static_cast<uint32_t>(std::strlen(kGrammar)), "g.txt");
        StoryAtomPool pool;
        StoryLexicon lexicon(&pool);
        StoryGrammar grammar(&lexicon);
        StoryCompiler compiler;
        ASSERT_TRUE(pRoot && XSUCCEEDED(compiler.Compile(pRoot, grammar))) << compiler.GetError().CStr();
        ASSERT_TRUE(XSUCCEEDED(StoryCompiler::WriteFiles(grammar, "common:", false)));
        for (const auto& [name, pStream] : storage->written) storage->files[name] = pStream->Bytes();
    }

    // The game flow's part: makes the pair, prepares the logic, and answers its first Init.
    void StartMatch()
    {
        ender = CreateFlowObject<BaseMatchEnder>(root, CLSID_BaseMatchEnder, kEnderKind);
        logic = CreateFlowObject<BaseMatchLogic>(root, CLSID_BaseMatchLogic, kLogicKind);
        ASSERT_TRUE(ender && logic);
        logic->Prepare(ender);
        m_bPlayed = false;
    }

    void Update()
    {
        if (!m_bPlayed && logic->IsSignalled(kSignal_Init)) {
            logic->Play();
            m_bPlayed = true;
        }
        taskMan->LogicalUpdate(0);
        signals.push_back(logic->GetSignal());
    }

    // Updates until the condition holds (at most 40).
    bool RunUntil(const std::function<bool()>& done)
    {
        for (int i = 0; i < 40; ++i) {
            if (done()) return true;
            Update();
        }
        return done();
    }

    bool RunToStep(int32_t nStep)
    {
        return RunUntil([&] { return logic->GetStep() == nStep; });
    }

    // Plays the current round until it plays, gives its ender the verdict and the winners their
    // round wins, and runs until the match starts another round or leaves.
    void PlayRound(int32_t nVerdict, std::initializer_list<uint32_t> winners = {})
    {
        ASSERT_TRUE(RunToStep(BaseMatchLogic::kStep_Playing));
        rounds.push_back(MatchSpec::GetCurrentRoundIndex());
        for (const uint32_t a : winners) BaseMatchStats::GetInstance()->AddAllianceRoundWin(a);
        logic->GetRoundEnder()->Signal(nVerdict);
        ASSERT_TRUE(RunUntil([&] {
            return logic->GetStep() == BaseMatchLogic::kStep_StartRound || logic->GetStep() == BaseMatchLogic::kStep_Over;
        }));
    }

    std::vector<std::string> Log(const char* pszPrefix) const
    {
        std::vector<std::string> entries;
        for (const std::string& entry : CallLog())
            if (entry.rfind(pszPrefix, 0) == 0) entries.push_back(entry);
        return entries;
    }

    QelPtr<BaseMatchEnder> ender;
    QelPtr<BaseMatchLogic> logic;
    QelTest::MemoryStorage* storage = nullptr;
    FakeGamePlatform* platform = nullptr;
    std::vector<int32_t> signals;
    std::vector<int32_t> rounds;

private:
    QelPtr<IXStorage> m_pPreviousStorage;
    bool m_bPlayed = false;
};

TEST_F(MatchLogicTest, ARoundPairIsMadeOpenedAndLockedAndTheMatchReportsItsRounds)
{
    StartMatch();
    taskMan->SetTime(5000);
    ASSERT_TRUE(RunToStep(BaseMatchLogic::kStep_WatchRound));
    EXPECT_LT(taskMan->GetGameClock(), 100u) << "the clock starts again with every round";
    EXPECT_EQ(MatchSpec::GetCurrentRoundIndex(), 0);
    EXPECT_EQ(g_State, static_cast<uint32_t>(kState_Round_Open));

    // The match's children: its statistics and tallies (the match begun), then the round's ender
    // and logic.
    const TaskObject* pChild = logic->GetFirstChild();
    ASSERT_TRUE(pChild);
    EXPECT_EQ(pChild, BaseMatchStats::GetInstance());
    pChild = pChild->GetNextSibling();
    ASSERT_TRUE(TallyMan::GetInstance());
    EXPECT_EQ(pChild, TallyMan::GetInstance());
    EXPECT_TRUE(TallyMan::GetInstance()->IsMatchActive());
    EXPECT_EQ(pChild->GetNextSibling(), logic->GetRoundEnder());
    EXPECT_EQ(pChild->GetNextSibling()->GetNextSibling(), logic->GetRoundLogic());
    EXPECT_EQ(logic->GetRoundLogic()->GetClass(), &TestRoundLogic::c_class);
    EXPECT_EQ(logic->GetRoundLogic()->GetEnder(), logic->GetRoundEnder());

    // The match story of the round's story objects.
    StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive();
    ASSERT_TRUE(pArchive);
    std::vector<const StoryAtom*> chain;
    pArchive->GetChain(BaseMatchStats::GetInstance()->GetMatchStory(), chain);
    std::string words;
    for (const StoryAtom* pAtom : chain) words += std::string(words.empty() ? "" : " ") + pAtom->GetText();
    EXPECT_EQ(words, "Match DeathMatch");

    PlayRound(kSignal_Done, {1});
    EXPECT_EQ(BaseMatchStats::GetInstance()->GetWinnerTeam(), 1);
    EXPECT_EQ(TallyMan::GetInstance()->GetMatchWinner(), 1) << "the match ender's single winner";
    ASSERT_TRUE(RunUntil([&] { return logic->IsSignalled(kSignal_Dead); }));
    EXPECT_EQ(ender->GetSignal(), kSignal_Done);
    EXPECT_EQ(Log("Finder"), std::vector<std::string>{"FinderCanAdvertise 1"});
    EXPECT_EQ(StoryHelper::GetInstance().GetArchive(), nullptr) << "the story objects are gone";
    EXPECT_EQ(logic->GetRoundLogic(), nullptr);
    EXPECT_EQ(g_State, static_cast<uint32_t>(kState_Dead));
    EXPECT_EQ(root->GetFirstChild(), ender.operator->());
    EXPECT_EQ(ender->GetNextSibling(), nullptr) << "the match leaves the tree";

    // Born, Prepare, then Init when the round is ready, Playing while it plays, Leave and Dead.
    signals.erase(std::unique(signals.begin(), signals.end()), signals.end());
    EXPECT_EQ(signals, (std::vector<int32_t>{kSignal_Prepare, kSignal_Init, kSignal_Play, kSignal_Playing, kSignal_Leave,
                                             kSignal_Dead}));
    EXPECT_TRUE(TakeConditions().empty());
}

// The match's time is the time it is played: it stands while a round loads and while it shows
// its results, however long either takes (a player on the landscape or the results screen), and
// runs 33 a pass otherwise.
TEST_F(MatchLogicTest, TheMatchTimeStandsWhileARoundLoadsOrShowsItsResults)
{
    TestRoundLogic::s_uLoadingPasses = 50;
    TestRoundLogic::s_uResultsPasses = 40;
    StartMatch();
    const auto counted = [&](bool (BaseFlowLogic::*pPhase)() const, uint32_t& uPasses) {
        const auto inPhase = [&] { return logic->GetRoundLogic() && (logic->GetRoundLogic()->*pPhase)(); };
        EXPECT_TRUE(RunUntil(inPhase));
        const uint32_t uBefore = BaseMatchStats::GetInstance()->GetElapsedMatchTime();
        for (uPasses = 0; inPhase() && uPasses < 100; ++uPasses) Update();
        return BaseMatchStats::GetInstance()->GetElapsedMatchTime() - uBefore;
    };
    uint32_t uLoading = 0;
    EXPECT_EQ(counted(&BaseFlowLogic::IsLoading, uLoading), 0u);
    EXPECT_EQ(uLoading, 50u);
    ASSERT_TRUE(RunToStep(BaseMatchLogic::kStep_Playing));
    const uint32_t uPlaying = BaseMatchStats::GetInstance()->GetElapsedMatchTime();
    for (int i = 0; i < 5; ++i) Update();
    EXPECT_EQ(BaseMatchStats::GetInstance()->GetElapsedMatchTime(), uPlaying + 5 * 33);

    logic->GetRoundEnder()->Signal(kSignal_Done);
    uint32_t uResults = 0;
    EXPECT_EQ(counted(&BaseFlowLogic::IsShowingResults, uResults), 0u);
    EXPECT_EQ(uResults, 40u);
    TestRoundLogic::s_uLoadingPasses = 0;
    TestRoundLogic::s_uResultsPasses = 0;
}

TEST_F(MatchLogicTest, ARedoneRoundIsPlayedAgainAndATieEndsTheMatchWithoutAWinner)
{
    StartMatch();
    // Both alliances reach the round wins: a tie, which is heard only once a round is not redone.
    PlayRound(kSignal_Redo, {0, 1});
    EXPECT_EQ(ender->GetSignal(), kSignal_Redo);
    PlayRound(kSignal_Done);
    EXPECT_EQ(rounds, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(BaseMatchStats::GetInstance()->GetWinnerTeam(), -1);
    ASSERT_TRUE(RunUntil([&] { return logic->IsSignalled(kSignal_Dead); }));
    EXPECT_EQ(Log("Finder"), std::vector<std::string>{"FinderCanAdvertise 1"});

    // The second round takes the match from Playing back to Init.
    signals.erase(std::unique(signals.begin(), signals.end()), signals.end());
    EXPECT_EQ(std::count(signals.begin(), signals.end(), kSignal_Init), 2);
    EXPECT_TRUE(TakeConditions().empty());
}

TEST_F(MatchLogicTest, AnAbandonedRoundAbandonsTheMatchAndClosesItsTallies)
{
    StartMatch();
    ASSERT_TRUE(RunToStep(BaseMatchLogic::kStep_Playing));
    TallyMan* pTallies = TallyMan::GetInstance();
    ASSERT_TRUE(pTallies);
    pTallies->ResetRoundTallies();
    pTallies->BeginTurn();
    pTallies->OnCoinCrateCollected(0);

    PlayRound(kSignal_Abort);
    EXPECT_EQ(Log("RoundEnderKilled"), std::vector<std::string>{"RoundEnderKilled tallies closed"})
        << "the tallies are closed while the round pair still lives";
    EXPECT_TRUE(pTallies->IsSuspended());
    EXPECT_EQ(pTallies->GetTurnTally(0).m_Words[GrubTally::kCoinCrates], 0u);
    pTallies->BeginTurn();
    pTallies->OnCoinCrateCollected(0);
    EXPECT_EQ(pTallies->GetTurnTally(0).m_Words[GrubTally::kCoinCrates], 0u) << "closed for good";
    EXPECT_EQ(ender->GetSignal(), kSignal_Abort);
    EXPECT_EQ(logic->GetStep(), BaseMatchLogic::kStep_Over);
    EXPECT_TRUE(logic->IsSignalled(kSignal_Dead));
    EXPECT_TRUE(Log("Finder").empty());
    EXPECT_TRUE(TakeConditions().empty());
}

TEST_F(MatchLogicTest, RoundsRunningOutBeforeAVerdictEndTheMatchWithNobodyWinning)
{
    MatchSpec::SetRoundsToWin(2);
    StartMatch();
    PlayRound(kSignal_Done, {0});
    PlayRound(kSignal_Done, {1});
    PlayRound(kSignal_Done);
    ASSERT_TRUE(RunUntil([&] { return logic->IsSignalled(kSignal_Dead); }));
    EXPECT_EQ(ender->GetSignal(), kSignal_Done);
    EXPECT_EQ(rounds, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_TRUE(BaseMatchStats::GetInstance()->GetNobodyWon());
    EXPECT_EQ(TakeConditions(),
              std::vector<std::string>{"MatchSpec::GetCurrentRoundIndex() + 1 < MatchSpec::GetNumRounds()"});
}

TEST_F(MatchLogicTest, TeamsWithoutAGuiUserGetGuestsForTheMatchOnly)
{
    BuildSpec(4, 2);
    MatchSpec::SetRoundsToWin(2);
    GrubsTest::LocalUsers users;
    ASSERT_EQ(GrubsTest::LocalUsers::MakePeep(3, QelPlatform::MakeTestGamer(30)), 3u);  // the one GUI user
    StartMatch();
    PlayRound(kSignal_Done, {2});
    EXPECT_EQ(UserMan::MapUserToTeam(3), 0);
    EXPECT_EQ(logic->GetTeamGuest(0), BaseMatchLogic::kGuiUserTeam);
    for (int32_t t = 1; t < 4; ++t) {
        EXPECT_EQ(logic->GetTeamGuest(static_cast<uint32_t>(t)), t - 1);
        EXPECT_EQ(UserMan::MapUserToTeam(static_cast<uint32_t>(t - 1)), t);
    }

    // The second round keeps the guests; the match's end removes them and frees the user's team.
    PlayRound(kSignal_Done, {2});
    ASSERT_TRUE(RunUntil([&] { return logic->IsSignalled(kSignal_Dead); }));
    for (uint32_t uSlot : {0u, 1u, 2u, 4u, 5u, 6u}) EXPECT_EQ(UserMan::GetFlags(uSlot), 0u) << uSlot;
    EXPECT_TRUE(UserMan::IsPeepActive(3));
    EXPECT_EQ(UserMan::MapUserToTeam(3), -1);
    EXPECT_TRUE(TakeConditions().empty());
}

// The user a match adds for a team no person plays: a computer team's is a plain one of its own,
// as the versus set-up takes for a computer team, at nobody's controller; a team of people plays
// as a guest at the principal's. (A computer team once got a guest of the principal from a plain
// script and a plain user from the versus set-up: one match, two kinds of user.)
TEST_F(MatchLogicTest, AComputerTeamGetsAUserOfItsOwnAndATeamOfPeopleAGuestOfThePrincipal)
{
    BuildSpec(3, 1);
    MatchSpec::SetAIName(2, "Burrower");
    ASSERT_TRUE(MatchSpec::GetIsAI(2));
    GrubsTest::LocalUsers users;
    const uint32_t uPlayer = UserMan::CreatePcPeep();
    ASSERT_NE(uPlayer, kInvalidPeep);
    UserMan::SetPrincipal(uPlayer);
    StartMatch();
    ASSERT_TRUE(RunToStep(BaseMatchLogic::kStep_WatchRound));
    const int32_t nGuest = logic->GetTeamGuest(1), nComputer = logic->GetTeamGuest(2);
    ASSERT_TRUE(UserMan::IsPeepActive(static_cast<uint32_t>(nGuest)));
    ASSERT_TRUE(UserMan::IsPeepActive(static_cast<uint32_t>(nComputer)));
    EXPECT_EQ(UserMan::GetHost(static_cast<uint32_t>(nGuest)), static_cast<int32_t>(uPlayer));
    EXPECT_EQ(UserMan::GetPadIndex(static_cast<uint32_t>(nGuest)), 2) << "the principal's keyboard";
    EXPECT_EQ(UserMan::GetHost(static_cast<uint32_t>(nComputer)), -1);
    EXPECT_EQ(UserMan::GetPadIndex(static_cast<uint32_t>(nComputer)), -1) << "no person's controller";
    EXPECT_EQ(UserMan::MapUserToTeam(static_cast<uint32_t>(nComputer)), 2);
    PlayRound(kSignal_Done, {0});
    ASSERT_TRUE(RunUntil([&] { return logic->IsSignalled(kSignal_Dead); }));
    EXPECT_FALSE(UserMan::IsPeepActive(static_cast<uint32_t>(nComputer))) << "the match's end removes it";
    EXPECT_TRUE(TakeConditions().empty());
}

TEST_F(MatchLogicTest, ATeamWithoutAGuestKeepsNoneAndNothingIsRemovedForIt)
{
    BuildSpec(4, 1);
    GrubsTest::LocalUsers users;
    ASSERT_EQ(UserMan::CreatePeep(), 0u);
    ASSERT_EQ(UserMan::EnterDiscovery(), S_OK);  // slots 1 to 6 listen
    UserMan::RemovePeep(6);                       // one free slot left for a guest
    StartMatch();
    ASSERT_TRUE(RunToStep(BaseMatchLogic::kStep_WatchRound));
    EXPECT_EQ(logic->GetTeamGuest(1), 6);
    EXPECT_EQ(logic->GetTeamGuest(2), 100);
    EXPECT_EQ(logic->GetTeamGuest(3), 100);
    PlayRound(kSignal_Done, {0});
    ASSERT_TRUE(RunUntil([&] { return logic->IsSignalled(kSignal_Dead); }));
    EXPECT_EQ(UserMan::GetFlags(6), 0u);
    EXPECT_NE(UserMan::GetFlags(5), 0u) << "a listening slot is no guest";
    EXPECT_TRUE(TakeConditions().empty());
}

TEST_F(MatchLogicTest, UsersBeyondTheTeamsAreReportedAndNoGuestIsMadeForThem)
{
    GrubsTest::LocalUsers users;
    for (uint32_t i = 0; i < 3; ++i) ASSERT_EQ(GrubsTest::LocalUsers::MakePeep(i, QelPlatform::MakeTestGamer(10 + i)), i);
    StartMatch();
    ASSERT_TRUE(RunToStep(BaseMatchLogic::kStep_WatchRound));
    EXPECT_FALSE(UserMan::IsPeepActive(3)) << "no guest";
    EXPECT_EQ(UserMan::MapUserToTeam(2), -1);
    EXPECT_EQ(TakeConditions(), std::vector<std::string>{"UserMan::MapUserToTeam(UserArray[i]) < kMaxTeamsPerRound"});
}

TEST_F(MatchLogicTest, AScriptThatCannotBeLoadedIsReportedAndTheRoundStartsAllTheSame)
{
    ASSERT_EQ(QelScript::Initialise(), S_OK);
    g_Ms.m_Match.StringList.SetCount(1);
    MatchSpec::SetStringListEntry(0, "scripts:/Missing");
    StartMatch();
    ASSERT_TRUE(RunToStep(BaseMatchLogic::kStep_WatchRound));
    EXPECT_TRUE(logic->GetRoundLogic());
    EXPECT_EQ(TakeConditions(), std::vector<std::string>{"XSUCCEEDED(Result)"});
}

TEST_F(MatchLogicTest, RoundClassesThatCannotPlayTheirRoleGiveWayToTheBaseClasses)
{
    MatchSpec::SetRoundLogicClass(0, CLSID_TeamLogic);
    MatchSpec::SetRoundEnderClass(0, CLSID_RoundEnderFastest);
    StartMatch();
    ASSERT_TRUE(RunToStep(BaseMatchLogic::kStep_WatchRound));
    EXPECT_EQ(logic->GetRoundLogic()->GetClass(), &TestRoundLogic::c_class);
    EXPECT_EQ(logic->GetRoundEnder()->GetClass(), &TestRoundEnder::c_class);
    EXPECT_EQ(TeamLogic::GetInstance(), nullptr) << "the team logic was released, never started";
    EXPECT_EQ(TakeConditions(),
              (std::vector<std::string>{
                  "Flow: no class is registered for {8B719BDB-4E8D-4119-8CCD-F511B3D8E9DA}; going on without it",
                  "m_FlowEnder != 0", kLogicKind, "m_FlowLogic != 0"}));

    // Without a round logic at all the match is abandoned.
    MatchSpec::SetRoundsToWin(2);
    PlayRound(kSignal_Done, {0});
    qelmo->UnregisterClass(&TestRoundLogic::c_class);
    ASSERT_TRUE(RunUntil([&] { return logic->IsSignalled(kSignal_Dead); }));
    EXPECT_EQ(ender->GetSignal(), kSignal_Abort);
    EXPECT_EQ(TakeConditions(),
              std::vector<std::string>{
                  "Flow: no class is registered for {5999F1E0-8061-4949-9A46-2A45DAAF453D}; going on without it"});
}

TEST_F(MatchLogicTest, AStepOrSignalOfNoMeaningIsReportedAndTheMatchLeaves)
{
    for (const uint32_t uOffset : {0u, 4u}) {
        logic = nullptr;
        ender = nullptr;
        taskMan->KillChildren(root);
        BuildSpec(2, 3);
        StartMatch();
        ASSERT_TRUE(RunToStep(BaseMatchLogic::kStep_Playing));
        std::string block = Block(*logic);
        const uint32_t uBad = 99;
        std::memcpy(block.data() + uOffset, &uBad, 4);  // the step, then the signal
        Restore(*logic, block);
        TakeConditions();
        Update();
        EXPECT_EQ(TakeConditions(), std::vector<std::string>{"false"}) << uOffset;
        EXPECT_EQ(ender->GetSignal(), kSignal_Abort) << uOffset;
        EXPECT_EQ(logic->GetRoundLogic(), nullptr) << uOffset;
        EXPECT_EQ(StoryHelper::GetInstance().GetArchive(), nullptr) << uOffset;
        ASSERT_TRUE(RunUntil([&] { return logic->IsSignalled(kSignal_Dead); })) << uOffset;
    }
}

}  // namespace
}  // namespace FlowTest
