// The turn logic base and the round enders: the turn statistics and the computer player's step,
// the round's verdicts (forced wins, the last alliance standing, draws, teams marked out) and what
// holds them, and the fastest-time and crate kinds.

#include "FlowTestSupport.h"

#include "Grubs/AI/AIMan.h"
#include "Grubs/Creatures/Grub.h"
#include "Grubs/Creatures/GrubMan.h"

#include "Grubs/Flow/BaseRoundEnder.h"
#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/BaseTurnEnder.h"
#include "Grubs/Flow/BaseTurnLogic.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/RoundEnderCrates.h"
#include "Grubs/Flow/RoundEnderFastest.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/World/ActivityMan.h"

#include "QelScript/QelScript.h"
#include "QelScript/Stack.h"

#include <set>

namespace FlowTest {
namespace {

using QelScript::Value;

using TurnLogicTest = FlowTest;

TEST_F(TurnLogicTest, StartMakesTheTurnStatisticsAndTheUpdateStepsTheComputerPlayerWhenThereIsOne)
{
    ProvideClass(&BaseTurnLogic::c_class);
    ProvideClass(&BaseTurnStats::c_class);
    QelPtr<BaseTurnLogic> logic = CreateFlowObject<BaseTurnLogic>(
        root, CLSID_BaseTurnLogic, "m_TurnLogic->GetClass()->IsKindOf(XRUNTIME_CLASS(BaseTurnLogic))");
    ASSERT_TRUE(logic);
    ASSERT_TRUE(BaseTurnStats::GetInstance());
    EXPECT_EQ(logic->GetFirstChild(), BaseTurnStats::GetInstance());

    EXPECT_EQ(logic->LogicalUpdate(0), 33u) << "a match without a computer player";
    {
        const QelPtr<AIMan> ai = new AIMan();
        TakeConditions();  // no CPU characters here
        EXPECT_EQ(logic->LogicalUpdate(0), 33u);
        EXPECT_EQ(ai->GetProcessor().GetTurnClock(), 33u) << "the computer player's real-time step";
    }

    // The turn byte leads the block, the flow logic's signal follows.
    logic->SetTurnState(0x5A);
    const std::string block = Block(*logic);
    ASSERT_EQ(block.size(), 14u);
    EXPECT_EQ(static_cast<uint8_t>(block[0]), 0x5A);
    EXPECT_EQ(static_cast<uint8_t>(block[1]), kSignal_Born);

    // The round logic's kind check refuses any other class.
    ProvideClass(&BaseTurnEnder::c_class);
    EXPECT_FALSE(CreateFlowObject<BaseTurnLogic>(root, CLSID_BaseTurnEnder, "kind"));
    EXPECT_EQ(TakeConditions(), std::vector<std::string>{"kind"});
}

// Three teams in two alliances (teams 0 and 1 together, team 2 alone), two creatures each, all
// alive and able to take turns; a creature manager without pending damage, no activity.
class RoundEnderTest : public FlowTest
{
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        BuildConsistentSpec(3, 2, 1);
        MatchSpec::SetNumAlliances(2);
        MatchSpec::SetNumAllianceTeams(0, 2);
        MatchSpec::SetAllianceTeam(0, 0, 0);
        MatchSpec::SetAllianceTeam(0, 1, 1);
        MatchSpec::SetNumAllianceTeams(1, 1);
        MatchSpec::SetAllianceTeam(1, 0, 2);
        for (uint32_t t = 0; t < 3; ++t) MatchSpec::SetAIName(t, "Computer");
        MatchSpec::OpenRound();
        MatchSpec::LockRound();

        round = new BaseRoundStats();
        teams = new TeamLogic();
        teams->Start();
        for (int32_t t = 0; t < 3; ++t)
            for (int32_t i = 0; i < 2; ++i) teams->SetGrubHasTurn(t, i, true);

        MakeGrubMan();
        QelScript::ClearFailures();
    }

    void TearDown() override
    {
        grubs = nullptr;
        ender = nullptr;
        turnEnder = nullptr;
        teams = nullptr;
        round = nullptr;
        FlowTest::TearDown();
    }

    // The round's creatures, made without a body (no physics here) and with 100 health each; the
    // creature data are not mounted.
    void MakeGrubMan()
    {
        grubs = GrubMan::Create();
        grubs->Start();
        // Without class statistics the creatures start without health: every one lives here.
        for (uint32_t n = 0; n < grubs->GetNumGrubs(); ++n) grubs->GetGrubByIndex(n)->SetHealth(100);
        grubs->UpdateTeamTallies();
        TakeConditions();
    }

    void KillTeam(int32_t nTeam)
    {
        for (int32_t i = 0; i < 2; ++i) teams->SetGrubAlive(nTeam, i, false);
    }

    HRESULT ForceWin(Value team)
    {
        QelScript::Stack stack;
        stack.Push(team);
        stack.BeginCall(1);
        const HRESULT hr = BaseRoundEnder::ScriptForceWinHookThunk(stack);
        stack.EndCall();
        return hr;
    }

    QelPtr<BaseRoundEnder> ender = new BaseRoundEnder();
    QelPtr<GrubMan> grubs;
    QelPtr<BaseTurnEnder> turnEnder;
    QelPtr<BaseRoundStats> round;
    QelPtr<TeamLogic> teams;
};

TEST_F(RoundEnderTest, AForcedWinIsHonouredOnTheNextUpdateAndOnlyForATeamOfTheMatch)
{
    EXPECT_EQ(ForceWin(Value::FromUint(3)), E_FAIL) << "team_index equal to the team count";
    EXPECT_EQ(Failures(),
              std::vector<std::string>{"BaseRoundEnder::ScriptForceWinHook : *** FAILURE ***\n\t...invalid team index\n"});
    EXPECT_FALSE(ender->IsForceWinRequested());
    EXPECT_TRUE(XFAILED(ForceWin(Value::FromText("two"))));
    EXPECT_FALSE(ender->IsForceWinRequested());

    EXPECT_EQ(ForceWin(Value::FromUint(2)), S_OK);
    EXPECT_EQ(round->GetForcedWinner(), 2);
    EXPECT_EQ(ender->GetSignal(), kSignal_None) << "the request waits for the update";

    // A restore in between drops the request: it is not part of the block.
    ender->RestoreLiveData(reinterpret_cast<const uint8_t*>(Block(*ender).data()));
    EXPECT_FALSE(ender->IsForceWinRequested());
    ender->LogicalUpdate(0);
    EXPECT_EQ(ender->GetSignal(), kSignal_None);

    ASSERT_EQ(ForceWin(Value::FromUint(2)), S_OK);
    for (int32_t t = 0; t < 3; ++t) KillTeam(t);
    ender->LogicalUpdate(0);
    EXPECT_EQ(ender->GetSignal(), kSignal_Done);
    EXPECT_EQ(round->GetWinningAlliance(), 1);
    EXPECT_FALSE(ender->IsForceWinRequested());
    EXPECT_TRUE(TakeConditions().empty());
}

TEST_F(RoundEnderTest, TheLastAllianceWinsOnceItsTurnIsOverAndDrawsFollowTheDrawAction)
{
    // One alliance left while a turn runs: the turn ends first, the verdict comes a frame later.
    turnEnder = new BaseTurnEnder();
    KillTeam(2);
    ender->LogicalUpdate(0);
    EXPECT_EQ(turnEnder->GetSignal(), kSignal_Done);
    EXPECT_EQ(ender->GetSignal(), kSignal_None);
    ender->LogicalUpdate(0);
    EXPECT_EQ(ender->GetSignal(), kSignal_Done);
    EXPECT_EQ(round->GetWinningAlliance(), 0);

    // The last two alliances dying in the same turn: a draw, done or played again.
    for (const uint32_t uDrawAction : {0u, 1u, 2u}) {
        MatchSpec::SetRoundValue1(0, uDrawAction);
        ender = nullptr;
        ender = new BaseRoundEnder();
        round->SetWinningAlliance(5);
        for (int32_t t = 0; t < 3; ++t) KillTeam(t);
        ender->LogicalUpdate(0);
        EXPECT_EQ(round->GetWinningAlliance(), -1) << uDrawAction;
        EXPECT_EQ(ender->GetSignal(), uDrawAction == 0 ? kSignal_Done : kSignal_Redo) << uDrawAction;
    }
    EXPECT_TRUE(TakeConditions().empty());
}

TEST_F(RoundEnderTest, ABusyWorldPendingDamageOrAMissingManagerHoldsTheVerdict)
{
    QelPtr<ActivityMan> activities = new ActivityMan();
    activities->Start();
    const int32_t nActivity = activities->AddActivity(1);
    KillTeam(2);
    const struct
    {
        const char* what;
        bool activity;
        bool pending;
        bool manager;
    } holds[] = {
        {"an activity in progress", true, false, true},
        {"damage pending on the last alliance", false, true, true},
        {"no creature manager", false, false, false},
    };
    for (const auto& h : holds) {
        activities->SetActivityFlag(nActivity, h.activity ? 1 : 0);
        if (!h.manager) grubs = nullptr;
        // A creature of team 1, in the last alliance standing, still has a hit to take.
        if (h.pending) grubs->GetGrubByIndex(2)->AddPendingDamage(1, false);
        for (int i = 0; i < 3; ++i) ender->LogicalUpdate(0);
        EXPECT_EQ(ender->GetSignal(), kSignal_None) << h.what;
        if (h.pending) grubs->GetGrubByIndex(2)->ClearPendingDamage();
    }
    MakeGrubMan();
    KillTeam(2);
    activities->SetActivityFlag(nActivity, 0);
    ender->LogicalUpdate(0);
    EXPECT_EQ(ender->GetSignal(), kSignal_Done);

    // Nothing is decided without the team logic; an Abort written by the round logic stays.
    for (const bool bAbort : {false, true}) {
        ender = nullptr;
        ender = new BaseRoundEnder();
        if (bAbort) ender->Signal(kSignal_Abort);
        else teams = nullptr;
        ender->LogicalUpdate(0);
        EXPECT_EQ(ender->GetSignal(), bAbort ? kSignal_Abort : kSignal_None);
    }
    EXPECT_TRUE(TakeConditions().empty());
}

TEST_F(RoundEnderTest, PeopleWhoCannotPlayAgainAreMarkedOut)
{
    // Team 2 is a person's, alive but without a creature that may take a turn: its alliance is out,
    // and alliance 0 wins.
    MatchSpec::SetAIName(2, "");
    for (int32_t i = 0; i < 2; ++i) teams->SetGrubHasTurn(2, i, false);
    // Team 1 is the computer's in the same state: it stays in.
    for (int32_t i = 0; i < 2; ++i) teams->SetGrubHasTurn(1, i, false);
    ender->LogicalUpdate(0);
    EXPECT_TRUE(teams->HasTeamSurrendered(2));
    EXPECT_FALSE(teams->HasTeamSurrendered(1));
    EXPECT_EQ(ender->GetSignal(), kSignal_Done);
    EXPECT_EQ(round->GetWinningAlliance(), 0);

    // With the time-out check, every person's team is out once the round time has run out.
    for (const bool bTimeOutCheck : {false, true}) {
        ender = nullptr;
        ender = new BaseRoundEnder();
        teams = nullptr;
        teams = new TeamLogic();
        teams->Start();
        for (int32_t t = 0; t < 3; ++t)
            for (int32_t i = 0; i < 2; ++i) teams->SetGrubHasTurn(t, i, true);
        MatchSpec::SetAIName(0, "");
        MatchSpec::SetRoundFlag34(0, bTimeOutCheck);
        round->SetRoundTimeLeft(0);
        ender->LogicalUpdate(0);
        EXPECT_EQ(teams->HasTeamSurrendered(0), bTimeOutCheck);
        EXPECT_FALSE(teams->HasTeamSurrendered(1));
    }
    EXPECT_TRUE(TakeConditions().empty());
}

TEST_F(RoundEnderTest, TheFastestTimeDecidesOnlyOnceNoTeamInPlayCanBeatIt)
{
    ender = nullptr;
    QelPtr<RoundEnderFastest> fastest = new RoundEnderFastest();
    EXPECT_EQ(BaseRoundEnder::GetInstance(), fastest.operator->());

    // Without a valid fastest time the kind never decides by itself.
    fastest->LogicalUpdate(0);
    EXPECT_EQ(fastest->GetSignal(), kSignal_None);

    round->SetFastestTime(1, 30.0f);
    const struct
    {
        float usedByOthers;
        bool othersInPlay;
        int32_t verdict;
    } cases[] = {
        {29.0f, true, kSignal_None},  // still able to beat it
        {30.0f, true, kSignal_Done},  // equal time: cannot beat it any more
        {10.0f, false, kSignal_Done},  // only the fastest team left in play
    };
    for (const auto& c : cases) {
        fastest = nullptr;
        fastest = new RoundEnderFastest();
        for (const uint32_t t : {0u, 2u}) {
            round->SetTimeUsed(t, c.usedByOthers);
            for (int32_t i = 0; i < 2; ++i) teams->SetGrubHasTurn(static_cast<int32_t>(t), i, c.othersInPlay);
        }
        fastest->LogicalUpdate(0);
        EXPECT_EQ(fastest->GetSignal(), c.verdict) << c.usedByOthers << " " << c.othersInPlay;
    }
    fastest = nullptr;
    EXPECT_EQ(BaseRoundEnder::GetInstance(), nullptr);
    EXPECT_TRUE(TakeConditions().empty());
}

TEST_F(RoundEnderTest, TheCrateKindReportsItsMissingRuleOnceAndEndsByTheBaseRules)
{
    ender = nullptr;
    QelPtr<RoundEnderCrates> crates = new RoundEnderCrates();
    for (int i = 0; i < 3; ++i) crates->LogicalUpdate(0);
    EXPECT_EQ(crates->GetSignal(), kSignal_None);
    EXPECT_EQ(Reports(), (std::vector<std::pair<std::string, std::string>>{
                             {"i've removed this while changing the barrel/crate code. I need to put it back",
                              "RoundEnderCrates"}}));
    asserts.Clear();
    KillTeam(2);
    crates->LogicalUpdate(0);
    EXPECT_EQ(crates->GetSignal(), kSignal_Done);
    EXPECT_TRUE(TakeConditions().empty());
}

}  // namespace
}  // namespace FlowTest
