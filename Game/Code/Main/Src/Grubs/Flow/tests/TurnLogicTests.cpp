// The turn state machine: its block, the road from Prepare to the turn, leaving play, the clocks,
// the settle test, retreat, the end of the turn, damage loops, delays and the presence standing.

#include "FlowTestSupport.h"
#include "Grubs/tests/EffectsTestSupport.h"
#include "Grubs/tests/HudTestSupport.h"
#include "Grubs/tests/ResourceGroupTestSupport.h"
#include "Grubs/tests/SaveTestSupport.h"

#include "Grubs/AI/AIMan.h"
#include "Grubs/Flow/BaseRoundEnder.h"
#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/BaseTurnEnder.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/ReplayPopUp.h"
#include "Grubs/Flow/StatsMan.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Flow/TurnLogic.h"
#include "Grubs/Gadgets/GadgetMan.h"
#include "Grubs/Gadgets/GrubSelectHelper.h"
#include "Grubs/Gadgets/HelperSupport.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Game/GameScriptRegistration.h"
#include "Grubs/Online/IBattleReview.h"
#include "Grubs/Users/tests/InputTestSupport.h"
#include "Grubs/tests/UsersTestSupport.h"
#include "Grubs/World/ActivityMan.h"

#include "QelScript/QelScript.h"
#include "QelScript/Runtime.h"

#include <cstring>

namespace FlowTest {
namespace {

using TL = TurnLogic;

// Records the battle report as plain text: one call to AddEvent becomes one string of event,
// subject and value, with a single space between them. The gamer argument is dropped, so a test
// cannot tell from the list who an event was for.
class RecordingReview : public QelObject<IBattleReview, QEL::OnHeap>
{
public:
    QEL_BEGIN_INTERFACE_MAP(RecordingReview)
        QEL_INTERFACE_ENTRY(IBattleReview)
    QEL_END_INTERFACE_MAP()
    QelClass* GetClass() override { return nullptr; }
    void AddEvent(const char* pszEvent, const QelPlatform::Gamer&, const char* pszSubject, const char* pszValue) override
    {
        // An empty value still leaves its separator, so such an event ends in a space, and a test
        // that compares whole strings must write that space too.
        events.push_back(std::string(pszEvent) + " " + pszSubject + " " + pszValue);
    }
    std::vector<std::string> events;
};

// Fixture for a match of two teams with two grubs each. SetUp only fills in the spec and the
// options. The live objects are built by StartLogic, which lets a test change the turn time, AI
// names or options first and have the logic start with them.
class TurnMachineTest : public FlowTest
{
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        GameOptions::Create();
        // The turn statistics are not constructed by the fixture. The class is provided here, and
        // Turn() later reads the instance through BaseTurnStats::GetInstance().
        ProvideClass(&BaseTurnStats::c_class);
        BuildConsistentSpec(2, 2, 1);
        for (uint32_t t = 0; t < 2; ++t) {
            MatchSpec::SetNumRoundTeamGrubs(0, t, 2);
            for (uint32_t u = 0; u < 2; ++u) MatchSpec::SetGrubFlag1(0, t, u, true);
        }
        // Given in seconds, while the turn's clock counts milliseconds: 45 here is read back as
        // 45000 when the turn starts.
        MatchSpec::SetTurnTime(0, 45);
        // Zero lets the machine pass through the hot seat in one update. Tests that must stay
        // there set 5 before they call StartLogic.
        MatchSpec::SetHotSeatTime(0, 0);
        MatchSpec::SetRoundTime(0, 10);
        MatchSpec::OpenRound();
        MatchSpec::LockRound();
        // The clock starts away from 0 because the settle test uses 0 for "no wait running". A
        // wait that starts now is recorded as 1000 and can be told from that.
        taskMan->SetTime(1000);
    }

    void TearDown() override
    {
        // Released in the reverse of the order StartLogic creates them, and before the options and
        // the base fixture go. Tests that call StartLogic in a loop repeat these five lines at the
        // end of a pass, so that the next pass builds its objects after the old ones are released.
        logic = nullptr;
        ender = nullptr;
        teams = nullptr;
        stats = nullptr;
        round = nullptr;
        GameOptions::Release();
        FlowTest::TearDown();
    }

    // The round's objects and a started, prepared turn logic.
    void StartLogic()
    {
        // The round, the statistics, the teams and the ender all exist before the logic is
        // started, and the ender is then handed over in Prepare. Tests steer the machine by
        // signalling this same ender.
        round = new BaseRoundStats();
        stats = new StatsMan();
        teams = new TeamLogic();
        teams->Start();
        ender = new BaseTurnEnder();
        logic = new TurnLogic();
        logic->Start();
        logic->Prepare(ender);
    }

    // Looks the instance up on every call, so no pointer is kept from one StartLogic to the next.
    BaseTurnStats& Turn() { return *BaseTurnStats::GetInstance(); }

    // Expects the answer 33 from each update, whatever the state, Idle and an unknown state
    // included. It is also the number of milliseconds a running clock loses per tick, so a time of
    // 66 lasts two steps.
    void Step(uint32_t n = 1)
    {
        for (uint32_t i = 0; i < n; ++i) EXPECT_EQ(logic->LogicalUpdate(0), 33u);
    }

    // Runs until the machine reaches the state, at most 20 updates.
    void StepTo(int32_t nState)
    {
        // The state is compared before stepping, so a machine already in the wanted state is not
        // advanced. To reach the same state of the next turn, a test has to step to some other
        // state first.
        for (uint32_t i = 0; i < 20 && logic->GetMainState() != nState; ++i) Step();
        // A fatal assertion in a helper ends the helper only. The test is marked as failed but
        // runs on from the call.
        ASSERT_EQ(logic->GetMainState(), nState);
    }

    // From Prepare into the first turn (state 11).
    void PlayToTurn()
    {
        // The machine stays in WaitPlay until Play is called. From there the turn is seven updates
        // away with a hot-seat time of 0, well within the limit of 20.
        StepTo(TL::kMainState_WaitPlay);
        logic->Play();
        StepTo(TL::kMainState_Turn);
    }

    // The logic's block with the main state, sub-state and flags replaced.
    void Force(int32_t nState, int32_t nSubState = 0)
    {
        // Only the first eight bytes change: the main state at offset 0 and the sub-state at
        // offset 4. The rest of the block goes back as it was saved. The machine does not walk
        // through the states in between, so a test has to set up for itself what they would have
        // prepared.
        std::string block = Block(*logic);
        std::memcpy(block.data(), &nState, 4);
        std::memcpy(block.data() + 4, &nSubState, 4);
        Restore(*logic, block);
    }

    // Members are destroyed in the reverse of their declaration order, so this order matches the
    // one in StartLogic and keeps the logic the first to go.
    QelPtr<BaseRoundStats> round;
    QelPtr<StatsMan> stats;
    QelPtr<TeamLogic> teams;
    QelPtr<BaseTurnEnder> ender;
    QelPtr<TurnLogic> logic;
};

TEST_F(TurnMachineTest, BlockIsTheSevenWordsThenTheBaseAndSurvivesARestore)
{
    StartLogic();
    // Seven words of 4 bytes make 28, and the base adds the remaining 14. A changed size means
    // that blocks saved with the old layout no longer fit.
    ASSERT_EQ(logic->GetDataSize(), 42u);
    const std::string fresh = Block(*logic);
    int32_t nCamera = 0;
    // Offset 20 is the sixth word. It is -1 in a logic that has been prepared but has not played.
    std::memcpy(&nCamera, fresh.data() + 20, 4);
    EXPECT_EQ(nCamera, -1);

    PlayToTurn();
    const std::string playing = Block(*logic);
    // The copy is neither started nor prepared, so the state it reports afterwards can come only
    // from the block. Saving it again must give the same bytes, which shows that no word is lost
    // on the way in or out.
    QelPtr<TurnLogic> copy = new TurnLogic();
    EXPECT_EQ(Restore(*copy, playing), 42u);
    EXPECT_EQ(Block(*copy), playing);
    EXPECT_EQ(copy->GetMainState(), TL::kMainState_Turn);
    EXPECT_EQ(TakeConditions(), std::vector<std::string>{});
}

TEST_F(TurnMachineTest, PrepareAndPlayLeadThroughTheHotSeatIntoTheTurn)
{
    StartLogic();
    EXPECT_EQ(logic->GetSignal(), kSignal_Prepare);
    // (state after the update, signal after it)
    const struct
    {
        int32_t nState;
        int32_t nSignal;
    } road[] = {
        {TL::kMainState_Prepare, kSignal_Prepare},
        {TL::kMainState_WaitPlay, kSignal_Init},
        {TL::kMainState_WaitPlay, kSignal_Init},  // waits for Play
    };
    // One update per row. The last two rows are equal on purpose: the second update in WaitPlay
    // shows that the machine does not go on by itself.
    for (const auto& r : road) {
        Step();
        EXPECT_EQ(logic->GetMainState(), r.nState);
        EXPECT_EQ(logic->GetSignal(), r.nSignal);
    }
    // Play does not change the state by itself here; the next update moves on to EnterMatch.
    logic->Play();
    const int32_t after[] = {TL::kMainState_EnterMatch, TL::kMainState_BeginTurn,  TL::kMainState_DropCrates,
                             TL::kMainState_StartKnockOut, TL::kMainState_KnockOut, TL::kMainState_HotSeat,
                             TL::kMainState_Turn};
    // Every state on this road takes exactly one update, so an added, dropped or reordered state
    // fails at the row where it happens.
    for (const int32_t nState : after) {
        Step();
        EXPECT_EQ(logic->GetMainState(), nState);
    }
    EXPECT_EQ(logic->GetSignal(), kSignal_Playing);
    EXPECT_EQ(Turn().GetTurnNumber(), 1u);
    // A hot-seat time of 0 ends the hot seat at once, without the pop-up.
    EXPECT_FALSE(logic->HasTurnFlag(TL::kTurnFlag_HotSeatPopup));
    // The full 45 seconds are still there, because the update that enters the turn has not yet
    // taken a tick off its clock.
    EXPECT_EQ(Turn().GetTurnTime(), 45000);
    EXPECT_EQ(TakeConditions(), std::vector<std::string>{});
}

TEST_F(TurnMachineTest, TheHotSeatHoldsThePopUpEffectAndItsCardUntilTheTurnStartsWithItsTimer)
{
    GrubsTest::ThemeScope theme(GrubsTest::kDofTheme);
    GrubsTest::EffectsScope fx({});
    GrubsTest::HudScope hud;
    // Reads the top byte of the layer's state word as the number of effect requests: 0x01000000
    // shifted right by 24 gives 1.
    const auto requests = [&] { return fx.Effects().GetLive().m_LayerStates[1] >> 24; };
    MatchSpec::SetHotSeatTime(0, 5);
    StartLogic();
    StepTo(TL::kMainState_WaitPlay);
    logic->Play();
    StepTo(TL::kMainState_HotSeat);
    EXPECT_EQ(requests(), 1u);
    EXPECT_TRUE(hud->IsComponentEnabled(kHudComponent_HotSeat));
    EXPECT_FALSE(hud->IsComponentEnabled(kHudComponent_Timer));
    // With a non-zero time the hot seat would go on, so it is ended by hand. Leaving it must take
    // back the effect request, the flag and the card together, and only then show the timer.
    Turn().SetLeaveHotSeat(1);
    StepTo(TL::kMainState_Turn);
    EXPECT_EQ(requests(), 0u);
    EXPECT_FALSE(logic->HasTurnFlag(TL::kTurnFlag_HotSeatPopup));
    EXPECT_FALSE(hud->IsComponentEnabled(kHudComponent_HotSeat));
    EXPECT_TRUE(hud->IsComponentEnabled(kHudComponent_Timer));
}

// What the HUD shows through a turn: the teams' health, the name plates, the health numbers, the
// off-screen arrows and the crate labels from the start of play on; the clock and the wind from the turn's start to its grace period
// (the wind panel takes a new wind only while hidden, so it is off in the hot seat); the creature
// arrow while the creature is controlled.
TEST_F(TurnMachineTest, TheHudShowsTheTurnsReadoutsFromItsStartToItsGracePeriod)
{
    GrubsTest::HudScope hud;
    MatchSpec::SetHotSeatTime(0, 5);
    StartLogic();
    StepTo(TL::kMainState_WaitPlay);
    logic->Play();
    // Components are numbers, and the enabled set is a word with one bit for each of them, so the
    // masks are built by shifting 1 by the component.
    const uint32_t uRound = 1u << kHudComponent_TeamHealth | 1u << kHudComponent_GrubName | 1u << kHudComponent_GrubHealth |
                            1u << kHudComponent_TrackerArrows | 1u << kHudComponent_CrateCollect;
    const uint32_t uTurn = 1u << kHudComponent_Timer | 1u << kHudComponent_Wind;
    const uint32_t uArrow = 1u << kHudComponent_GrubArrow;
    // The comparison is limited to these bits because other components, such as the hot-seat card,
    // come and go in the same word.
    const uint32_t uWatched = uRound | uTurn | uArrow;
    const struct
    {
        int32_t nState;
        uint32_t uOn;
    } stages[] = {
        {TL::kMainState_HotSeat, uRound},
        {TL::kMainState_Turn, uRound | uTurn | uArrow},
        {TL::kMainState_LeaveTurn, uRound | uTurn},
        {TL::kMainState_GracePeriod, uRound},
        {TL::kMainState_HotSeat, uRound},
    };
    // The rows follow the machine's own order through one whole turn. The last HotSeat row belongs
    // to the second turn and shows that the clock, wind and arrow do not come back too early.
    for (const auto& stage : stages) {
        StepTo(stage.nState);
        // These two setters prepare the way out of the state just reached. They act on the next
        // update, so the check below still sees the HUD of the current state.
        if (stage.nState == TL::kMainState_HotSeat) Turn().SetLeaveHotSeat(1);
        if (stage.nState == TL::kMainState_Turn) Turn().SetTurnTime(0);
        EXPECT_EQ(hud->GetEnabledComponents() & uWatched, stage.uOn) << "state " << stage.nState;
    }
}

// Either signal on the ender takes the machine from the hot seat to Idle within one update, and it
// stays there. The two differ only in what a later BeginTurn does with the ender's signal.
TEST_F(TurnMachineTest, AStopOrAbortLeavesPlayForGoodAndTheTurnStartKeepsOnlyAnAbort)
{
    for (const int32_t nSignal : {kSignal_Stop, kSignal_Abort}) {
        MatchSpec::SetHotSeatTime(0, 5);
        StartLogic();
        StepTo(TL::kMainState_WaitPlay);
        logic->Play();
        StepTo(TL::kMainState_HotSeat);
        EXPECT_TRUE(logic->HasTurnFlag(TL::kTurnFlag_HotSeatPopup));
        ender->Signal(nSignal);
        Step();
        EXPECT_EQ(logic->GetMainState(), TL::kMainState_Idle);
        EXPECT_EQ(logic->GetSignal(), kSignal_Dead);
        // Further updates show that Idle is an end and not a stop on the way to another turn.
        Step(3);
        EXPECT_EQ(logic->GetMainState(), TL::kMainState_Idle);
        // A new turn clears the ender's verdict unless it is Abort.
        logic->BeginTurn();
        // After Stop the ender is back at None, while Abort outlives the new turn.
        EXPECT_EQ(ender->GetSignal(), nSignal == kSignal_Abort ? kSignal_Abort : kSignal_None);
        logic = nullptr;
        ender = nullptr;
        teams = nullptr;
        stats = nullptr;
        round = nullptr;
    }
}

TEST_F(TurnMachineTest, AnUnknownMainStateIsReportedAndTheUpdateAnswers33)
{
    StartLogic();
    // 26 is a main state the machine does not know. The condition is reported once for the one
    // update, and Step also checks that the answer is still 33.
    Force(26);
    Step();
    EXPECT_EQ(TakeConditions(), std::vector<std::string>{"Invalid Main State"});
}

// One tick takes 33 off a running clock: 1000 becomes 967, and 20 stops at 0 instead of wrapping.
// The round clock runs in the turn but stands in the hot seat and the grace period. In play mode 3
// the turn and the retreat stand still as well, and the round clock does not move in any of the
// four states tried.
TEST_F(TurnMachineTest, ClocksCountDownByStateAndPlayMode)
{
    const struct
    {
        const char* name;
        uint32_t uPlayMode;
        uint8_t uTurnTime;
        int32_t nState;
        int32_t nTurnLeft;
        int32_t nTurnAfter;
        uint32_t uRoundAfter;  // from 60000
    } cases[] = {
        {"turn", 0, 45, TL::kMainState_Turn, 1000, 967, 59967},
        {"short turn does not wrap", 0, 45, TL::kMainState_Turn, 20, 0, 59967},
        {"no turn timer", 0, 0, TL::kMainState_Turn, 1, 1, 59967},
        {"hot seat leaves the round", 0, 45, TL::kMainState_HotSeat, 1000, 967, 60000},
        {"grace leaves the round", 0, 45, TL::kMainState_GracePeriod, 1000, 967, 60000},
        {"time attack turn stands", 3, 45, TL::kMainState_Turn, 1000, 1000, 60000},
        {"time attack retreat stands", 3, 45, TL::kMainState_Retreat, 1000, 1000, 60000},
        {"time attack hot seat", 3, 45, TL::kMainState_HotSeat, 1000, 967, 60000},
        {"time attack grace period", 3, 45, TL::kMainState_GracePeriod, 1000, 967, 60000},
    };
    for (const auto& c : cases) {
        // Mode and turn time go into the spec before the logic starts. A turn time of 0 means
        // there is no turn timer, so the 1 left on the clock stays 1.
        MatchSpec::SetPlayMode(0, c.uPlayMode);
        MatchSpec::SetTurnTime(0, c.uTurnTime);
        StartLogic();
        logic->StartPlay();
        Force(c.nState);
        // Both clocks are set after the start and the forced state, so nothing done there can
        // overwrite the values the row begins with.
        Turn().SetTurnTime(c.nTurnLeft);
        round->SetRoundTimeLeft(60000);
        // Called directly rather than through an update, so the machine cannot change state and
        // only the clock arithmetic is measured.
        logic->TickClocks();
        EXPECT_EQ(Turn().GetTurnTime(), c.nTurnAfter) << c.name;
        EXPECT_EQ(round->GetRoundTimeLeft(), c.uRoundAfter) << c.name;
        logic = nullptr;
        ender = nullptr;
        teams = nullptr;
        stats = nullptr;
        round = nullptr;
    }
}

TEST_F(TurnMachineTest, SettingATurnTimeFloorsTheRoundTimeToWholeSeconds)
{
    StartLogic();
    round->SetRoundTimeLeft(61999);
    // The round time loses its fraction of a second: 61999 becomes 61000. The turn time is taken
    // as given.
    TurnLogic::SetTurnTime(5000);
    EXPECT_EQ(Turn().GetTurnTime(), 5000);
    EXPECT_EQ(round->GetRoundTimeLeft(), 61000u);
}

// Two kinds of motion keep the world from being settled. Water counts only up to a time-out,
// measured from the first unsettled check, while physics holds for as long as it stays above its
// threshold.
TEST_F(TurnMachineTest, WaterHoldsTheWorldForItsTimeOutAndPhysicsWithoutLimit)
{
    StartLogic();
    QelPtr<ActivityMan> activity = new ActivityMan();
    // Missing values read 0: any water motion waits, for 0 seconds.
    activity->SetMotion(ActivityMan::kMotion_Water, 0.5f);
    // With the threshold and the time-out both 0, water motion of 0.5 does start a wait, but the
    // wait is over at once.
    EXPECT_TRUE(logic->IsWorldSettled());

    // The water option is in thousandths, so 100 stands for 0.1 and motion of 0.5 is above it. The
    // physics threshold further down is compared without scaling.
    GameOptions::SetFloat("WaterThreshold", 100.0f);  // 0.1
    GameOptions::SetInt("WaterTimeout", 3);
    GameOptions::SetFloat("PhysicsThreshold", 2.0f);
    EXPECT_FALSE(logic->IsWorldSettled());
    EXPECT_EQ(logic->GetSettleWaitStart(), 1000u);
    // The wait began at 1000 and lasts 3 seconds. At 3999 only 2999 ms have passed, so the world
    // is still held; at 4000 the full 3000 have passed and it counts as settled although the water
    // still moves.
    taskMan->SetTime(3999);
    EXPECT_FALSE(logic->IsWorldSettled());
    taskMan->SetTime(4000);
    EXPECT_TRUE(logic->IsWorldSettled());

    activity->SetMotion(ActivityMan::kMotion_Water, 0.05f);
    EXPECT_TRUE(logic->IsWorldSettled());
    // Water below the threshold clears the start time, so the next rise gets a full time-out of
    // its own.
    EXPECT_EQ(logic->GetSettleWaitStart(), 0u);

    activity->SetMotion(ActivityMan::kMotion_Physics, 2.5f);
    // Far beyond any water time-out, to show that physics motion has none.
    taskMan->SetTime(100000);
    EXPECT_FALSE(logic->IsWorldSettled());
    // Motion equal to the threshold counts as settled; only a greater value holds the world.
    activity->SetMotion(ActivityMan::kMotion_Physics, 2.0f);
    EXPECT_TRUE(logic->IsWorldSettled());
}

TEST_F(TurnMachineTest, RetreatCountsTheWholeSecondsUsedAndNeverBelowZero)
{
    const struct
    {
        uint8_t uTurnTime;
        int32_t nLeft;
        uint32_t uUsed;
    } cases[] = {{45, 12345, 31}, {0, 1, 0}, {10, 9999, 0}};
    for (const auto& c : cases) {
        MatchSpec::SetTurnTime(0, c.uTurnTime);
        StartLogic();
        PlayToTurn();
        // The time used is worked out from what is left on the turn's clock, so this must be set
        // before the retreat is asked for. Entering the retreat then replaces the clock with 5000,
        // the same in all three rows.
        Turn().SetTurnTime(c.nLeft);
        Turn().SetRetreatAsked(1);
        Step();
        EXPECT_EQ(logic->GetMainState(), TL::kMainState_Retreat);
        EXPECT_EQ(stats->GetTurnRecord().m_Counters[GrubStatRecord::kTimeUsed], c.uUsed) << c.nLeft;
        EXPECT_EQ(Turn().GetTurnTime(), 5000);
        // The request is used up by the update that acts on it; left standing, it would ask for a
        // retreat again.
        EXPECT_EQ(Turn().GetRetreatAsked(), 0);
        logic = nullptr;
        ender = nullptr;
        teams = nullptr;
        stats = nullptr;
        round = nullptr;
    }
}

TEST_F(TurnMachineTest, ATurnRunOutWithNothingBusyIsDoneAndBoring)
{
    StartLogic();
    PlayToTurn();
    Turn().SetTurnTime(0);
    // A clock at 0 does not end the turn while something is busy. The machine waits in Turn and
    // the ender has no verdict yet.
    Turn().SetBusy(1);
    Step();
    EXPECT_EQ(logic->GetMainState(), TL::kMainState_Turn);
    EXPECT_EQ(ender->GetSignal(), kSignal_None);

    // Once nothing is busy, a single update signals Done, adds 5 to the boredom counter and leaves
    // the turn.
    Turn().SetBusy(0);
    Step();
    EXPECT_EQ(ender->GetSignal(), kSignal_Done);
    EXPECT_EQ(stats->GetTurnRecord().m_Counters[GrubStatRecord::kBoredom], 5u);
    EXPECT_EQ(logic->GetMainState(), TL::kMainState_LeaveTurn);

    // The turn then runs its end and its grace period, and the next turn begins.
    StepTo(TL::kMainState_GracePeriod);
    StepTo(TL::kMainState_Turn);
    EXPECT_EQ(Turn().GetTurnNumber(), 2u);
}

TEST_F(TurnMachineTest, MidTurnDamageLoopsBackIntoTheTurn)
{
    StartLogic();
    PlayToTurn();
    // Damage during a turn makes a detour of three updates: TurnSettle, TurnDamage and back to
    // Turn. Both marks are cleared on the way, otherwise the machine would go round again.
    Turn().SetDamaged(0, 1);
    Turn().SetDamaged(1, 1);
    Step();
    EXPECT_EQ(logic->GetMainState(), TL::kMainState_TurnSettle);
    Step();
    EXPECT_EQ(logic->GetMainState(), TL::kMainState_TurnDamage);
    EXPECT_EQ(logic->GetSubState(), 1);
    Step();
    EXPECT_EQ(logic->GetMainState(), TL::kMainState_Turn);
    EXPECT_EQ(Turn().GetDamaged(0), 0);
    EXPECT_EQ(Turn().GetDamaged(1), 0);
    // The turn-over value is 1 although the main state is Turn again, so it cannot be used to tell
    // which state the machine is in.
    EXPECT_EQ(Turn().GetTurnOver(), 1);
}

TEST_F(TurnMachineTest, ARestoredDamageStepOutsideTheProcedureStartsItAgain)
{
    StartLogic();
    PlayToTurn();
    // Sub-state 7 is not a step of the damage procedure. The machine goes back to EndSettle, so a
    // restored block with such a step still finds its way through the end of the turn.
    Force(TL::kMainState_EndDamage, 7);
    Step();
    EXPECT_EQ(logic->GetMainState(), TL::kMainState_EndSettle);
}

TEST_F(TurnMachineTest, ASettledWorldStopsARunningReplayPopUp)
{
    StartLogic();
    PlayToTurn();
    // There is no ActivityMan in this test and so no motion, and the world counts as settled on
    // the first update.
    Force(TL::kMainState_ReplayPopup);
    ReplayPopUpStart(0);
    Step();
    EXPECT_EQ(logic->GetMainState(), TL::kMainState_WaterRise);
    EXPECT_TRUE(ReplayPopUpIsStopping());
    // The pop-up is only stopping when the machine moves on, and it finishes through the task
    // manager's updates. The limit of 200 keeps a pop-up that does not finish from hanging the
    // test.
    for (uint32_t i = 0; i < 200 && ReplayPopUpIsActive(); ++i) taskMan->LogicalUpdate(0);
    EXPECT_FALSE(ReplayPopUpIsActive());
    EXPECT_FALSE(ReplayPopUpIsClockHeld());
}

TEST_F(TurnMachineTest, ARoundVerdictLeavesPlayOnceTheGracePeriodIsOut)
{
    // Two ticks of 33 ms. The grace period starts at 66, and the second update brings it to 0 and
    // takes the machine out of play.
    GameOptions::SetInt("EndOfTurnGracePeriod", 66);
    StartLogic();
    PlayToTurn();
    QelPtr<BaseRoundEnder> roundEnder = new BaseRoundEnder();
    // The round's verdict does not cut the turn short by itself: the next update passes it on to
    // the turn's ender as Done, and the turn then goes through its normal end.
    roundEnder->Signal(kSignal_Done);
    Step();
    EXPECT_EQ(ender->GetSignal(), kSignal_Done);
    StepTo(TL::kMainState_GracePeriod);
    EXPECT_EQ(Turn().GetTurnTime(), 66);
    Step(2);
    EXPECT_EQ(logic->GetMainState(), TL::kMainState_Idle);
    EXPECT_EQ(logic->GetSignal(), kSignal_Dead);
}

TEST_F(TurnMachineTest, ASurrenderedTeamLosesItsChoiceOfCreature)
{
    // Set for both teams so that the test does not depend on which of them plays first.
    MatchSpec::SetSelectGrub(0, true);
    MatchSpec::SetSelectGrub(1, true);
    StartLogic();
    StepTo(TL::kMainState_WaitPlay);
    logic->Play();
    StepTo(TL::kMainState_HotSeat);
    Step();
    EXPECT_EQ(logic->GetMainState(), TL::kMainState_ReadyGrub);
    // The choice is made at once while there is no selection helper.
    Step();
    EXPECT_EQ(logic->GetMainState(), TL::kMainState_Turn);

    // Back in ReadyGrub with the choice switched off and the team surrendered, one update signals
    // Done and leaves the turn instead of starting it.
    Force(TL::kMainState_ReadyGrub);
    MatchSpec::SetSelectGrub(0, false);
    MatchSpec::SetSelectGrub(1, false);
    teams->SurrenderTeam(static_cast<int32_t>(Turn().GetCurrentTeam()));
    Step();
    EXPECT_EQ(ender->GetSignal(), kSignal_Done);
    EXPECT_EQ(logic->GetMainState(), TL::kMainState_LeaveTurn);
}

// A team that chooses its creature: the selection helper shows the turn's creature at once and
// the turn waits until the choice is confirmed and the key let go; a turn left while choosing
// ends the choice. The hot seat lets the coming equip replace a gadget used last turn.
TEST_F(TurnMachineTest, ATeamThatChoosesItsCreatureWaitsForTheSelectionHelper)
{
    // The input system and its channels come before the gadget manager, whose selection helper is
    // driven through them. The helper's class also has to be provided before Start, or there would
    // be no helper to test.
    InputSystem::Initialise();
    InputTest::RegisterChannels({"Fire", "FuseNext", "WalkLeftRight"});
    // Forgotten here and again before Shutdown, so that channels looked up under one input set-up
    // are not used under another.
    HelperChannels::ForgetAll();
    ProvideClass(&GrubSelectHelper::c_class);
    const QelPtr<GadgetMan> gadgets = new GadgetMan();
    gadgets->Start();
    ASSERT_NE(gadgets->GetGrubSelectHelper(), nullptr);
    GrubSelectHelper& select = *gadgets->GetGrubSelectHelper();
    asserts.Clear();  // the equipment and gadget kinds this world does not have
    MatchSpec::SetSelectGrub(0, true);
    MatchSpec::SetSelectGrub(1, true);
    StartLogic();
    // The logic sets these flags on the helper when it starts, which is why the gadget manager has
    // to be running before StartLogic.
    EXPECT_EQ(select.GetFlags(), GrubSelectHelper::kFlag_ShowAtOnce | GrubSelectHelper::kFlag_EndAfterConfirm);

    StepTo(TL::kMainState_WaitPlay);
    logic->Play();
    StepTo(TL::kMainState_HotSeat);
    EXPECT_TRUE(gadgets->IsAllowSelect());
    Step();
    ASSERT_EQ(logic->GetMainState(), TL::kMainState_ReadyGrub);
    EXPECT_TRUE(gadgets->IsGrubSelectActive());
    EXPECT_EQ(select.GetCreatureIndex(), static_cast<int32_t>(Turn().GetCurrentUnit()));
    Step(3);
    EXPECT_EQ(logic->GetMainState(), TL::kMainState_ReadyGrub) << "choosing";
    const int32_t nFire = static_cast<int32_t>(InputSystem::FindChannel("Fire"));
    // Confirming takes two parts: the press at 1.0 makes the choice, but the machine stays in
    // ReadyGrub until the key is reported at 0.0. Otherwise the key that confirmed the creature
    // would still be down when the turn begins.
    select.HandleInput(13, nFire, 1.0f);
    Step();
    EXPECT_EQ(logic->GetMainState(), TL::kMainState_ReadyGrub) << "confirmed, the key still down";
    select.HandleInput(14, nFire, 0.0f);
    select.HandleInput(16, nFire, 0.0f);
    Step();
    EXPECT_EQ(logic->GetMainState(), TL::kMainState_Turn);

    Force(TL::kMainState_ReadyGrub);
    // Forcing the state does not open the selection, so it is begun by hand. The surrender must
    // then close it again on the way to LeaveTurn.
    gadgets->BeginGrubSelect(Turn().GetCurrentTeam(), 0);
    ASSERT_TRUE(gadgets->IsGrubSelectActive());
    teams->SurrenderTeam(static_cast<int32_t>(Turn().GetCurrentTeam()));
    Step();
    EXPECT_EQ(logic->GetMainState(), TL::kMainState_LeaveTurn);
    EXPECT_FALSE(gadgets->IsGrubSelectActive());
    logic = nullptr;
    HelperChannels::ForgetAll();
    InputSystem::Shutdown();
}

// A human team's players get their own saved bindings the first time the team's turn is routed,
// and keep what they did with them after; a computer team's are left alone.
TEST_F(TurnMachineTest, AHumanTeamsBindingsAreImportedTheFirstTimeItPlays)
{
    GrubsTest::LocalUsers users;
    GrubsTest::TestSaves saves;
    const std::string saved = "Binder { Jump = Get { Source = Keyboard; Action = F2; } }";
    uint32_t uPeeps[2] = {};
    for (uint32_t uTeam = 0; uTeam < 2; ++uTeam) {
        const QelPlatform::Gamer gamer(QelPlatform::MakeTestGamer(uTeam + 1));
        saves.AddGamer(gamer);
        GrubsTest::TestSaves::SetBinder(Sibling(gamer, 0), saved);
        uPeeps[uTeam] = UserMan::CreateGamerPeep(Sibling(gamer, 0));
        ASSERT_NE(uPeeps[uTeam], kInvalidPeep);
        UserMan::SetTeam(uPeeps[uTeam], static_cast<int32_t>(uTeam));
        // Starts both players without bindings, so a mapper found later can only have come from
        // routing the turn.
        UserMan::ClearBinder(uPeeps[uTeam]);
    }
    // An AI name makes team 1 a computer team, although it has a player with saved bindings just
    // like team 0.
    MatchSpec::SetAIName(1, "Cpu");
    StartLogic();
    const auto IsBound = [](uint32_t uPeep) { return UserMan::GetBinder(uPeep)->GetMapperByName("Jump") != nullptr; };
    const struct
    {
        uint32_t uTeam;
        bool bFirstBound;
    } cases[] = {{0, true}, {0, false}, {1, false}};
    // The first routing of team 0 imports "Jump". The bindings are then cleared, and the second
    // routing must leave them cleared, which shows that the import happens once and does not
    // overwrite later changes. Team 1's player stays unbound in all three rows.
    for (const auto& c : cases) {
        Turn().SetCurrentTeam(c.uTeam);
        logic->RouteTurnInput();
        EXPECT_EQ(IsBound(uPeeps[0]), c.bFirstBound) << c.uTeam;
        EXPECT_FALSE(IsBound(uPeeps[1])) << c.uTeam;
        UserMan::ClearBinder(uPeeps[0]);
    }
    // Released while the local users and saves still exist; they are destroyed at the end of this
    // scope, before TearDown runs.
    logic = nullptr;
}

// With "start-turn" the machine waits for perks between the hot seat and the turn. With the end
// timing it goes from the end perks to DelayedEnd. With neither, both places are passed by. The
// second row is in capitals because case does not matter.
TEST_F(TurnMachineTest, PerkTimingDecidesWhereTheTurnWaitsForPerks)
{
    // (timing, state after the hot seat, state after the end perks)
    const struct
    {
        const char* pszTiming;
        int32_t nAfterHotSeat;
        int32_t nAfterEndPerks;
    } cases[] = {
        {"start-turn", TL::kMainState_StartPerks, TL::kMainState_DelayNextTurn},
        {"END-TURN", TL::kMainState_Turn, TL::kMainState_DelayedEnd},
        {nullptr, TL::kMainState_Turn, TL::kMainState_DelayNextTurn},
    };
    for (const auto& c : cases) {
        // Fresh options for each row. Without them the row that sets no timing would still read
        // the one before it.
        GameOptions::Create();
        if (c.pszTiming) GameOptions::GetTree()->MakePath("ClassPerkTurnTiming")->SetValue(c.pszTiming);
        StartLogic();
        StepTo(TL::kMainState_WaitPlay);
        logic->Play();
        StepTo(TL::kMainState_HotSeat);
        Step();
        EXPECT_EQ(logic->GetMainState(), c.nAfterHotSeat) << (c.pszTiming ? c.pszTiming : "none");
        Force(TL::kMainState_EndPerks, 1);
        Step();
        EXPECT_EQ(logic->GetMainState(), c.nAfterEndPerks) << (c.pszTiming ? c.pszTiming : "none");
        logic = nullptr;
        ender = nullptr;
        teams = nullptr;
        stats = nullptr;
        round = nullptr;
    }
    TakeConditions();
}

TEST_F(TurnMachineTest, DelayNextTurnHoldsTheMachineUntilTheScriptReleasesIt)
{
    // The registration has to be in place before Initialise, and the script has to be running
    // before StartLogic, which leaves DelayNextTurn in the store as false.
    QelScript::SetGameScriptRegistration(&GetGameScriptRegistration());
    ASSERT_EQ(QelScript::Initialise(), S_OK);
    StartLogic();
    // Starts as true, so the check below passes only if false was really read from the store.
    bool bDelay = true;
    EXPECT_EQ(QelScript::FindInStore(QelScript::HashName("DelayNextTurn")).GetBool(bDelay), S_OK);
    EXPECT_FALSE(bDelay);

    PlayToTurn();
    QelScript::FindInStore(QelScript::HashName("DelayNextTurn")).SetBool(true);
    Force(TL::kMainState_DelayedEnd);
    // The first update reaches DelayNextTurn and the other three stay there, since the global is
    // still true. Setting it to false lets the next update go on to the grace period.
    Step(4);
    EXPECT_EQ(logic->GetMainState(), TL::kMainState_DelayNextTurn);
    EXPECT_EQ(Turn().GetTurnOver(), 1);
    QelScript::FindInStore(QelScript::HashName("DelayNextTurn")).SetBool(false);
    Step();
    EXPECT_EQ(logic->GetMainState(), TL::kMainState_GracePeriod);

    // The logic reads the script global, so it goes before the script system is shut down.
    logic = nullptr;
    QelScript::Shutdown();
    QelScript::SetGameScriptRegistration(nullptr);
    EXPECT_EQ(TakeConditions(), std::vector<std::string>{});
}

TEST_F(TurnMachineTest, WithoutTheScriptGlobalTheDelayReadsFalse)
{
    StartLogic();
    EXPECT_FALSE(TurnLogic::ReadDelayNextTurn());
    TakeConditions();
}

// The number of draws is the smaller of the crates per turn and the limit: 9 crates with the
// default limit of 5 take 5 draws. The range is the sum of the four chances but at least 100, so 4
// times 10 gives 100 and 4 times 60 gives 240. A draw is taken even when all chances are 0.
TEST_F(TurnMachineTest, CrateDropsTakeOneDrawEachBelowTheLimit)
{
    // (crates a turn, limit, chances summing to, draws taken with their range)
    const struct
    {
        uint8_t uCrates;
        int32_t nLimit;  // -1: not in the options (5)
        uint8_t uChance;
        uint32_t uDraws;
        uint32_t uRange;
    } cases[] = {{3, 1, 10, 1, 100}, {3, -1, 0, 3, 100}, {9, -1, 10, 5, 100}, {3, 0, 10, 0, 100}, {2, 5, 60, 2, 240}};
    for (const auto& c : cases) {
        GameOptions::Create();
        if (c.nLimit >= 0) GameOptions::SetInt("RandomCrateSpawnLimit", c.nLimit);
        MatchSpec::SetNumCratesPerTurn(0, c.uCrates);
        for (auto pfnSet : {&MatchSpec::SetCrateWeaponChance, &MatchSpec::SetCrateHealthChance,
                            &MatchSpec::SetCrateUtilityChance, &MatchSpec::SetCoinChance})
            pfnSet(0, c.uChance);
        StartLogic();
        // Draws are counted by comparing generators. The state is saved, the crates are dropped
        // and the next number is noted; then the state is put back and the expected draws are made
        // by hand. If the number that follows is the same, DropCrates used up exactly that many.
        const RandomGenerator before = tasks->GetLogicalRandomState();
        logic->DropCrates();
        const uint32_t uNext = tasks->LogicalRandom();
        tasks->SetLogicalRandomState(before);
        for (uint32_t i = 0; i < c.uDraws; ++i) tasks->LogicalRandomBelow(c.uRange);
        EXPECT_EQ(tasks->LogicalRandom(), uNext) << int(c.uCrates) << " " << c.nLimit;
        logic = nullptr;
        ender = nullptr;
        teams = nullptr;
        stats = nullptr;
        round = nullptr;
    }
}

TEST_F(TurnMachineTest, ATurnBeginsInTheBattleReportOnlyInAMatchSession)
{
    auto* pReview = Provide(CLSID_BattleReview, new RecordingReview());
    auto* pPlatform = Provide(CLSID_GamePlatform, new GrubsTest::FakeGamePlatform());
    pPlatform->hasSession = true;
    // Having a session is not enough: while the session check answers false, a whole turn start
    // adds no event.
    pPlatform->sessionCheck = false;
    StartLogic();
    PlayToTurn();
    EXPECT_TRUE(pReview->events.empty());

    pPlatform->sessionCheck = true;
    // Begins another turn directly. The team and unit for the expected text are read afterwards,
    // because a new turn may choose others.
    logic->BeginTurn();
    const BaseTurnStats& turn = Turn();
    EXPECT_EQ(pReview->events, std::vector<std::string>{"BeginTurn Grub" + std::to_string(turn.GetCurrentTeam()) + "." +
                                                        std::to_string(turn.GetCurrentUnit()) + " "});
}

// A team alone at the top is winning and a team alone at the bottom is losing; everyone else
// draws, whether tied or in between, like the 100 in the last row. A single team is both the
// largest and the smallest, and losing takes precedence.
TEST_F(TurnMachineTest, PresenceStandingFollowsTheLargestAndSmallestTeamHealth)
{
    // team health of up to four teams -> standing of each (0 winning, 1 drawing, 2 losing)
    const struct
    {
        std::vector<uint32_t> health;
        std::vector<uint32_t> status;
    } cases[] = {
        {{300}, {2}},
        {{300, 200}, {0, 2}},
        {{300, 300, 100}, {1, 1, 2}},
        {{300, 300}, {1, 1}},
        {{300, 200, 200}, {0, 1, 1}},
        {{100, 300, 300, 50}, {1, 1, 1, 2}},
    };
    for (const auto& c : cases) {
        // The number of teams differs from row to row, so the spec is built anew, then opened and
        // locked as in SetUp, before the logic starts.
        MatchSpec::Kill();
        BuildConsistentSpec(static_cast<uint32_t>(c.health.size()), 1, 1);
        MatchSpec::OpenRound();
        MatchSpec::LockRound();
        StartLogic();
        // Health is set after the start, so the standing is worked out from these numbers.
        for (uint32_t t = 0; t < c.health.size(); ++t) round->SetTeamHealth(t, c.health[t]);
        logic->UpdatePresence();
        for (uint32_t t = 0; t < c.status.size(); ++t) EXPECT_EQ(logic->GetPresenceStatus(t), c.status[t]) << t;
        logic = nullptr;
        ender = nullptr;
        teams = nullptr;
        stats = nullptr;
        round = nullptr;
    }
    EXPECT_STREQ(TurnLogic::GetPresenceStatusName(1), "StatusDrawing");
    TakeConditions();
}

// The computer player follows the machine: the processor's flags are the hot seat, the turn and
// the retreat; its plan starts in the hot seat of a computer team (never a person's) and is gone
// once the turn is left, so the next computer turn starts clean.
TEST_F(TurnMachineTest, TheComputerPlayerFollowsTheTurnAndItsPlanEndsWithEachComputerTurn)
{
    MatchSpec::SetAIName(0, "Crawler");
    const QelPtr<AIMan> ai = new AIMan();
    TakeConditions();  // no CPU characters here
    const AIProcessor& cpu = ai->GetProcessor();
    const auto flags = [&cpu] { return std::vector<bool>{cpu.IsHotSeat(), cpu.IsInTurn(), cpu.IsRetreat()}; };
    StartLogic();
    StepTo(TL::kMainState_WaitPlay);
    logic->Play();
    uint32_t uComputerTurns = 0;
    for (uint32_t uTurn = 1; uTurn <= 4; ++uTurn) {
        SCOPED_TRACE(uTurn);
        // The hot-seat time is 0 here, but the state still lasts until the next update, so it can
        // be looked at before the turn starts.
        StepTo(TL::kMainState_HotSeat);
        const bool bComputer = MatchSpec::GetIsAI(Turn().GetCurrentTeam());
        uComputerTurns += bComputer ? 1 : 0;
        EXPECT_EQ(flags(), (std::vector<bool>{true, false, false}));
        // The plan is five entries on the processor's stack for a computer team and none for a
        // person's.
        EXPECT_EQ(cpu.GetStack().GetCount(), bComputer ? 5 : 0);
        StepTo(TL::kMainState_Turn);
        EXPECT_EQ(flags(), (std::vector<bool>{false, true, false}));
        Turn().SetRetreatAsked(1);
        Step();
        ASSERT_EQ(logic->GetMainState(), TL::kMainState_Retreat);
        EXPECT_EQ(flags(), (std::vector<bool>{false, false, true}));
        EXPECT_EQ(cpu.GetStack().GetCount(), bComputer ? 5 : 0) << "no think commands yet: the plan waits";
        // Running out the retreat's clock takes the machine to LeaveTurn, where the plan must be
        // gone even though none of it was carried out.
        Turn().SetTurnTime(0);
        StepTo(TL::kMainState_LeaveTurn);
        EXPECT_TRUE(cpu.GetStack().IsEmpty());
        EXPECT_EQ(flags(), (std::vector<bool>{false, false, false}));
        // Moves past the end of this turn, so that the next pass waits for the hot seat of the
        // following one.
        StepTo(TL::kMainState_GracePeriod);
    }
    // Four turns shared by two teams, of which only team 0 is a computer. The count also shows
    // that the checks for a computer team really ran.
    EXPECT_EQ(uComputerTurns, 2u);
    // A restore into a state tells the processor where the turn is.
    for (const int32_t nState : {TL::kMainState_HotSeat, TL::kMainState_Turn, TL::kMainState_Retreat}) {
        Force(nState);
        // Called by hand after the forced state, so that the processor's three flags are set from
        // the restored state and not from a transition.
        logic->OnPostRestore();
        EXPECT_EQ(flags(), (std::vector<bool>{nState == TL::kMainState_HotSeat, nState == TL::kMainState_Turn,
                                              nState == TL::kMainState_Retreat}));
    }
    // Other conditions may be reported in this world, so only the one about a stack that was not
    // empty counts as a failure.
    for (const std::string& condition : TakeConditions())
        EXPECT_EQ(condition.find("Stack not empty"), std::string::npos) << "no plan was left for a later turn";
}

// A round decided while a computer team sits in the hot seat goes from the hot seat to the grace
// period and out of play without leaving the turn: leaving play ends the plan.
TEST_F(TurnMachineTest, ARoundDecidedInAComputerHotSeatLeavesNoPlanBehind)
{
    // Both teams are computers, so the first hot seat has a plan whichever team begins.
    MatchSpec::SetAIName(0, "Crawler");
    MatchSpec::SetAIName(1, "Devourer");
    const QelPtr<AIMan> ai = new AIMan();
    TakeConditions();
    StartLogic();
    StepTo(TL::kMainState_WaitPlay);
    logic->Play();
    StepTo(TL::kMainState_HotSeat);
    ASSERT_EQ(ai->GetProcessor().GetStack().GetCount(), 5);
    QelPtr<BaseRoundEnder> roundEnder = new BaseRoundEnder();
    roundEnder->Signal(kSignal_Done);
    Step();
    // LeaveTurn, which clears the plan in a normal turn, is not passed on this road. The stack
    // therefore has to be emptied on the way to Idle.
    ASSERT_EQ(logic->GetMainState(), TL::kMainState_GracePeriod);
    StepTo(TL::kMainState_Idle);
    EXPECT_TRUE(ai->GetProcessor().GetStack().IsEmpty());
}

}  // namespace
}  // namespace FlowTest
