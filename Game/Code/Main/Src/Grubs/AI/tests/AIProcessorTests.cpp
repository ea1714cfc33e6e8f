// The turn processor: the opening plan of a computer turn, the dispatcher (which categories run
// where, and which stay), the waits and their ceilings, the presses, the gadget watcher, and the
// ways a plan ends (a dying creature, an abort, a replan).

#include "AITestSupport.h"

#include "Grubs/AI/AICommands.h"
#include "Grubs/Gadgets/BaseGadget.h"
#include "Grubs/Gadgets/GadgetMan.h"
#include "Grubs/Gadgets/NullGadget.h"
#include "Grubs/Physics/PhysicsDefs.h"

#include "XBase/QelmoImpl.h"

#include <functional>

namespace AITest {
namespace {

using Codes = std::vector<uint32_t>;
using Log = std::vector<std::string>;

const Codes kOpeningPlan = {kAICommand_Think_AssessSituation, kAICommand_Think_CrateSearch,
                            kAICommand_Think_FindBestShot, kAICommand_Pad_CancelHotseat, kAICommand_Shot_TakeShot};

class AIProcessorTest : public AIWorldTest
{
protected:
    // Real-time updates until the stack is empty; the number of the update that emptied it, 0
    // when it still holds commands after uMax.
    uint32_t UpdatesToEmpty(uint32_t uMax)
    {
        for (uint32_t n = 1; n <= uMax; ++n) {
            Processor().RealtimeUpdate();
            if (Stack().IsEmpty()) return n;
        }
        return 0;
    }
};

TEST_F(AIProcessorTest, StartTurnPushesTheOpeningPlanAndThinksForWhatTheLevelsTimeOutLeaves)
{
    const struct
    {
        const char* pszLevel;
        uint8_t uTurnTime;
        float fBudget;
    } cases[] = {
        {"Crawler", 60, 15.0f},    // 60 - 45
        {"Hatchling", 60, 10.0f},  // 60 - 55, held to 10
        {"Tunneller", 60, 20.0f},  // Normal's 40
        {"Burrower", 45, 10.0f},   // 45 - 40, held to 10
        {"Devourer", 45, 25.0f},   // 45 - 20
        {"crawler", 60, 20.0f},    // no level of that spelling: Normal
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszLevel);
        MatchSpec::SetAIName(0, c.pszLevel);
        MatchSpec::SetTurnTime(0, c.uTurnTime);
        ai->Start();
        Current().SetEquip(5);
        Current().SetThinking(false);
        for (int n = 0; n < 3; ++n) Processor().RealtimeUpdate();
        Processor().SetTurnPhase(2);
        HoldEverything();

        Processor().StartTurn();
        EXPECT_EQ(Commands(), kOpeningPlan);
        EXPECT_FLOAT_EQ(Processor().GetThinkBudget(), c.fBudget);
        EXPECT_TRUE(Released());
        EXPECT_FALSE(TakeFlush());
        EXPECT_EQ(Current().GetEquip(), 0);
        EXPECT_TRUE(IsThinking());
        EXPECT_EQ(Processor().GetTurnClock(), 0u);
        EXPECT_EQ(Processor().GetTurnPhase(), 0u);
        Processor().AbortTurn();
    }
    EXPECT_TRUE(Checks().empty());
}

// A plan left over from an earlier turn would press and shoot in this one.
TEST_F(AIProcessorTest, ALeftOverPlanIsReportedAndDroppedBeforeTheNewTurnsPlan)
{
    PushAll({kAICommand_Pad_PressFire, kAICommand_Wait_OneUpdate});
    HoldEverything();
    Processor().StartTurn();
    EXPECT_EQ(Checks(), Log{"!\"AIProcessor::StartTurn() - Stack not empty!\""});
    EXPECT_EQ(Commands(), kOpeningPlan);
    EXPECT_TRUE(Released());
}

// Thinking commands run in the think step only and acting ones in the real-time step only; a
// category or a code without a handler stays as it is.
TEST_F(AIProcessorTest, ACommandWithoutAHandlerStaysWhereItIsInEitherStep)
{
    const Codes cases[] = {
        {0x6000},  // Debug
        {0x4003},  // a gap of the numbering
        {0x3002},
        {0x5002},
        {0x1008},
    };
    for (const Codes& bottomFirst : cases) {
        SCOPED_TRACE(bottomFirst.back());
        Stack().Clear();
        for (const uint32_t uCode : bottomFirst) Stack().Push(uCode);
        HoldEverything();
        const std::vector<float> held = DeviceValues();
        for (int n = 0; n < 3; ++n) {
            ai->LogicalUpdate(0);
            Processor().RealtimeUpdate();
        }
        EXPECT_EQ(Stack().GetCount(), static_cast<int32_t>(bottomFirst.size()));
        EXPECT_EQ(Stack().Peek(0), bottomFirst.back());
        EXPECT_EQ(Processor().GetCurrentCommand(), bottomFirst.back());
        EXPECT_EQ(Processor().GetPreviousCommand(), bottomFirst.back());
        EXPECT_EQ(DeviceValues(), held);
        EXPECT_FALSE(TakeFlush());
    }
    EXPECT_EQ(Processor().GetTurnClock(), 5u * 3u * 33u);
    // The Think gap ran inside the world simulation's bracket; the controls held came back with
    // the input state.
    EXPECT_EQ(Checks(), std::vector<std::string>{});
    EXPECT_FALSE(IsSimulating());
}

TEST_F(AIProcessorTest, WhileAThinkingCommandIsOnTopTheCreatureThinksUntilAShotIsPlanned)
{
    Stack().Push(kAICommand_Think_FindBestShot);
    Processor().RealtimeUpdate();
    EXPECT_TRUE(IsThinking());
    Processor().SetShotPlanned(true);
    Processor().RealtimeUpdate();
    EXPECT_FALSE(IsThinking());
    // An acting command leaves the pose alone.
    Stack().Push(kAICommand_Wait_InTurn);
    Processor().SetShotPlanned(false);
    Processor().RealtimeUpdate();
    EXPECT_FALSE(IsThinking());
}

// Each wait alone on the stack: the update on which it pops (0: not within 1000) and what it did
// to the controls. The timer is compared with a ceiling before it grows by 33, so the 15000 ms
// ceiling passes on the 456th update (455 x 33 = 15015) and one second on the 32nd.
TEST_F(AIProcessorTest, EachWaitEndsWhenItsConditionHoldsOrItsCeilingHasPassed)
{
    using Setup = std::function<void()>;
    const auto state = [this](uint32_t uState) { return [this, uState] { Current().ChangeState(uState); }; };
    // A creature on its feet touches something; it stands on ground it may walk only when that is
    // level enough.
    const auto contact = [this](bool bTouching, bool bWalkable) {
        return [this, bTouching, bWalkable] {
            Current().SetFlag(kGF_Touching, bTouching);
            Current().SetFlag(kGF_OnWalkable, bWalkable);
        };
    };
    const auto facing = [this](int32_t nFacing, uint32_t uState) {
        return [this, nFacing, uState] {
            Current().SetFacing(nFacing);
            Current().ChangeState(uState);
        };
    };
    const Setup nothing = [] {};
    constexpr bool released = true;
    const struct
    {
        const char* pszWhat;
        uint32_t uCode;
        Setup setup;
        uint32_t uPopsOn;
        bool bReleased;  // and flushed
    } cases[] = {
        {"idle", kAICommand_Wait_GrubIdle, state(kGrubState_Stable), 1, false},
        {"never idle", kAICommand_Wait_GrubIdle, state(kGrubState_Walking), 456, false},
        {"never idle, recovering", kAICommand_Wait_GrubIdle, state(kGrubState_Recovering), 0, false},
        {"idle, released", kAICommand_Wait_GrubIdle_ReleaseInputs, state(kGrubState_Stable), 1, released},
        {"never idle, not released", kAICommand_Wait_GrubIdle_ReleaseInputs, state(kGrubState_Walking), 456, false},
        {"deployed", kAICommand_Wait_EquipDeployed, nothing, 1, false},
        {"one update", kAICommand_Wait_OneUpdate, nothing, 1, false},
        {"one second", kAICommand_Wait_OneSecond, nothing, 32, false},
        {"stays on the ground", kAICommand_Wait_GrubNotOnGround, contact(true, true), 17, false},
        {"stays against a wall", kAICommand_Wait_GrubNotOnGround, contact(true, false), 17, false},
        {"off the ground", kAICommand_Wait_GrubNotOnGround, contact(false, false), 1, false},
        {"lands", kAICommand_Wait_GrubOnGround_ReleaseInputs, contact(true, true), 1, released},
        // A flip that comes to rest on a slope too steep to walk, its direction still held, was
        // pressed against it until the wait's ceiling and never came off.
        {"lands on a steep side", kAICommand_Wait_GrubOnGround_ReleaseInputs, contact(true, false), 1, released},
        {"never lands", kAICommand_Wait_GrubOnGround_ReleaseInputs, contact(false, false), 456, false},
        {"faces right", kAICommand_Wait_FacingRight, facing(1, kGrubState_Walking), 1, released},
        {"never faces right", kAICommand_Wait_FacingRight, facing(0, kGrubState_Walking), 456, false},
        {"never faces right, recovering", kAICommand_Wait_FacingRight, facing(0, kGrubState_Recovering), 0, false},
        {"faces left", kAICommand_Wait_FacingLeft, facing(0, kGrubState_Walking), 1, released},
        {"a choice pending", kAICommand_Wait_GrubSelectReady,
         [this] { Processor().SetGrubSelectPending(true); }, 0, false},
        {"no choice pending", kAICommand_Wait_GrubSelectReady, nothing, 1, false},
        {"in the turn", kAICommand_Wait_InTurn, [this] { Processor().SetInTurn(true); }, 1, false},
        {"not yet in the turn", kAICommand_Wait_InTurn, nothing, 0, false},
        {"the gadget responded", kAICommand_Wait_GadgetResponded,
         [this] { Processor().GetGadgetWatcher().OnResponded(); }, 1, false},
        {"the gadget is silent", kAICommand_Wait_GadgetResponded,
         [this] {
             Processor().GetGadgetWatcher().OnFinished();
             Processor().GetGadgetWatcher().OnThirdNotice();
         },
         0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        Current().ChangeState(kGrubState_Stable);
        contact(false, false)();
        Processor().SetInTurn(false);
        Processor().SetGrubSelectPending(false);
        c.setup();
        Stack().Clear();
        Stack().Push(c.uCode);
        HoldEverything();
        EXPECT_EQ(UpdatesToEmpty(1000), c.uPopsOn);
        EXPECT_EQ(Released() && TakeFlush(), c.bReleased);
        EXPECT_FALSE(Processor().HasGadgetResponded()) << "a responded gadget is seen once";
        // The next wait of another code starts its own timer.
        Stack().Clear();
        Stack().Push(kAICommand_Wait_GrubSelectReady);
        Processor().RealtimeUpdate();
    }
}

TEST_F(AIProcessorTest, WaitsDelayTheNextActingCommandByTheirUpdatesAndEachTimesItself)
{
    PushAll({kAICommand_Pad_PressLeft, kAICommand_Wait_OneUpdate, kAICommand_Wait_OneUpdate,
             kAICommand_Wait_OneUpdate});
    for (int n = 0; n < 3; ++n) Processor().RealtimeUpdate();
    EXPECT_EQ(Action(kAIAction_WalkLeftRight), 0.0f);
    Processor().RealtimeUpdate();
    EXPECT_EQ(Action(kAIAction_WalkLeftRight), -1.0f);

    // A second wait starts at 0 where the first stopped: on the ground for 17 updates, then a
    // whole second more.
    Current().SetFlag(kGF_Touching, true);
    PushAll({kAICommand_Wait_OneSecond, kAICommand_Wait_GrubNotOnGround});
    EXPECT_EQ(UpdatesToEmpty(100), 17u + 32u);
}

TEST_F(AIProcessorTest, EachPressWritesItsOneControlAndPops)
{
    const struct
    {
        uint32_t uCode;
        uint32_t uAction;
        float fValue;
    } cases[] = {
        {kAICommand_Pad_PressLeft, kAIAction_WalkLeftRight, -1.0f},
        {kAICommand_Pad_ReleaseLeft, kAIAction_WalkLeftRight, 0.0f},
        {kAICommand_Pad_PressRight, kAIAction_WalkLeftRight, 1.0f},
        {kAICommand_Pad_PressJump, kAIAction_Jump, 1.0f},
        {kAICommand_Pad_ReleaseJump, kAIAction_Jump, 0.0f},
        {kAICommand_Pad_PressFire, kAIAction_Fire, 1.0f},
        {kAICommand_Pad_ReleaseFire, kAIAction_Fire, 0.0f},
        {kAICommand_Pad_PressTargetSelect, kAIAction_TargetSelect, 1.0f},
        {kAICommand_Pad_ReleaseTargetSelect, kAIAction_TargetSelect, 0.0f},
        {kAICommand_Pad_PressGrubSelectSelect, kAIAction_Fire, 1.0f},
        {kAICommand_Pad_ReleaseGrubSelectSelect, kAIAction_Fire, 0.0f},
        {kAICommand_Pad_PressGrubSelectCycle, kAIAction_FuseNext, 1.0f},
        {kAICommand_Pad_ReleaseGrubSelectCycle, kAIAction_FuseNext, 0.0f},
        {kAICommand_Pad_PressFuseNext, kAIAction_FuseNext, 1.0f},
        {kAICommand_Pad_ReleaseFuseNext, kAIAction_FuseNext, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uCode);
        Current().SetThinking(true);
        Stack().Push(kAICommand_Pad_CancelHotseat);
        Stack().Push(c.uCode);
        HoldEverything();
        std::vector<float> expected = DeviceValues();
        expected[Device().GetActionIndex(c.uAction)] = c.fValue;
        Processor().RealtimeUpdate();
        EXPECT_EQ(DeviceValues(), expected);
        EXPECT_EQ(Commands(), Codes{kAICommand_Pad_CancelHotseat});
        // Cycling to another creature ends the thinking.
        EXPECT_EQ(IsThinking(), c.uCode != kAICommand_Pad_PressGrubSelectCycle);
        Stack().Clear();
    }
}

TEST_F(AIProcessorTest, LeavingTheHotSeatIsALeftPressAndReleaseAndOutsideItNothing)
{
    Stack().Push(kAICommand_Pad_CancelHotseat);
    Processor().RealtimeUpdate();
    EXPECT_TRUE(Stack().IsEmpty());

    Processor().SetHotSeat(true);
    Stack().Push(kAICommand_Shot_TakeShot);
    Stack().Push(kAICommand_Pad_CancelHotseat);
    Processor().RealtimeUpdate();
    EXPECT_EQ(Commands(), (Codes{kAICommand_Pad_PressLeft, kAICommand_Pad_ReleaseLeft, kAICommand_Shot_TakeShot}));
    EXPECT_EQ(Action(kAIAction_WalkLeftRight), 0.0f);
    Processor().RealtimeUpdate();
    EXPECT_EQ(Action(kAIAction_WalkLeftRight), -1.0f);
    Processor().RealtimeUpdate();
    EXPECT_EQ(Action(kAIAction_WalkLeftRight), 0.0f);
}

// A dying or dead creature ends the plan at the next step of either kind; another state (drowning)
// does not.
TEST_F(AIProcessorTest, ACreatureThatLeavesTheTurnEndsThePlanAtTheNextStepOfEitherKind)
{
    const struct
    {
        uint32_t uState;
        bool bThinkStep;
        bool bEnds;
    } cases[] = {
        // Dead last: nothing brings a creature back from it.
        {kGrubState_Drowning, true, false}, {kGrubState_Drowning, false, false},
        {kGrubState_Dying, true, true},     {kGrubState_Dying, false, true},
        {kGrubState_Dead, true, true},      {kGrubState_Dead, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.uState) + (c.bThinkStep ? " think" : " real-time"));
        Current().ChangeState(kGrubState_Stable);
        Processor().StartTurn();
        HoldEverything();
        Current().ChangeState(c.uState);
        if (c.bThinkStep) {
            ai->LogicalUpdate(0);
        } else {
            Processor().RealtimeUpdate();
        }
        EXPECT_EQ(Stack().IsEmpty(), c.bEnds);
        EXPECT_EQ(Released(), c.bEnds);
        EXPECT_EQ(TakeFlush(), c.bEnds);
        EXPECT_EQ(IsThinking(), !c.bEnds);
        Stack().Clear();
    }
}

TEST_F(AIProcessorTest, AnAbortEmptiesThePlanAndReleasesTheControlsOnlyOfAComputerTeam)
{
    for (const uint32_t uTeam : {0u, 1u}) {
        SCOPED_TRACE(uTeam);
        turn->SetCurrentTeam(uTeam);
        PushAll({kAICommand_Shot_TakeShot, kAICommand_Think_FindBestShot});
        Current().SetThinking(true);
        HoldEverything();
        Processor().AbortTurn();
        EXPECT_TRUE(Stack().IsEmpty());
        EXPECT_FALSE(IsThinking());
        EXPECT_EQ(Released(), uTeam == 0);
        EXPECT_EQ(TakeFlush(), uTeam == 0);
    }
}

TEST_F(AIProcessorTest, AReplanAbortsAndThinksAgainFromTheTurnPhaseWhileTheTurnIsOn)
{
    const struct
    {
        bool bInTurn;
        uint32_t uPhase;
        Codes plan;  // from the top
    } cases[] = {
        {false, 0, {}},
        {true, 0, {kAICommand_Wait_GrubIdle, kAICommand_Think_FindBestShot, kAICommand_Shot_TakeShot}},
        {true, 1, {kAICommand_Wait_GrubIdle, kAICommand_Think_FindNextShot, kAICommand_Shot_TakeShot}},
        {true, 2, {kAICommand_Think_RetreatQuick}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bInTurn) + " " + std::to_string(c.uPhase));
        Processor().StartTurn();
        Processor().SetInTurn(c.bInTurn);
        Processor().SetTurnPhase(c.uPhase);
        HoldEverything();
        Processor().Replan();
        EXPECT_EQ(Commands(), c.plan);
        EXPECT_TRUE(Released());
        EXPECT_TRUE(TakeFlush());
        EXPECT_FLOAT_EQ(Processor().GetThinkBudget(), c.bInTurn ? 0.0f : 15.0f);
        Processor().AbortTurn();
    }

    // Before the shot only the turn's first replan searches the graph again; the later ones test
    // the shots from where the creature stands, until the next turn.
    const Codes kFromHere = {kAICommand_Wait_GrubIdle, kAICommand_Think_RedoFindBestShot, kAICommand_Shot_TakeShot};
    Processor().StartTurn();
    Processor().SetInTurn(true);
    for (const Codes& plan : {cases[1].plan, kFromHere, kFromHere}) {
        Processor().Replan();
        EXPECT_EQ(Commands(), plan);
    }
    Processor().StartTurn();
    Processor().SetInTurn(true);
    Processor().Replan();
    EXPECT_EQ(Commands(), cases[1].plan);
}

// A restore takes the world to another moment than the plan was made for: the plan, its
// registers and the pending creature choice go and the controls are released, while the restored
// world (here the creature's thinking pose) stays as it came back.
TEST_F(AIProcessorTest, ARestoreDropsThePlanAndLeavesTheRestoredWorldAlone)
{
    Processor().StartTurn();
    Processor().RealtimeUpdate();
    Processor().SetGrubSelectPending(true);
    HoldEverything();
    ai->OnPostRestore();
    EXPECT_TRUE(Stack().IsEmpty());
    EXPECT_EQ(Processor().GetCurrentCommand(), 0xFFFFFFFFu);
    EXPECT_EQ(Processor().GetPreviousCommand(), 0xFFFFFFFFu);
    EXPECT_FALSE(Processor().IsGrubSelectPending());
    EXPECT_TRUE(Released());
    EXPECT_FALSE(TakeFlush());
    EXPECT_TRUE(IsThinking());
}

// The watcher reaches the gadget through the gadget manager, and a gadget never keeps a watcher
// whose processor has gone.
TEST_F(AIProcessorTest, TheGadgetWatcherIsAttachedByItsCommandAndLetGoWithTheProcessor)
{
    Qelmo::Get()->RegisterClass(&NullGadget::c_class);
    const QelPtr<GadgetMan> gadgets = new GadgetMan();
    gadgets->Start();
    asserts.Clear();  // the equipment and gadget kinds this world does not have
    BaseGadget* pGadget = gadgets->GetCurrentGadget();
    ASSERT_NE(pGadget, nullptr);

    PushAll({kAICommand_Wait_GadgetResponded, kAICommand_Wait_AttachGadgetWatcher});
    Processor().RealtimeUpdate();
    EXPECT_EQ(pGadget->GetWatcher().GetListener(), &Processor().GetGadgetWatcher());
    Processor().RealtimeUpdate();
    EXPECT_EQ(Stack().GetCount(), 1);
    pGadget->GetWatcher().GetListener()->OnResponded();
    Processor().RealtimeUpdate();
    EXPECT_TRUE(Stack().IsEmpty());

    ai = nullptr;
    EXPECT_EQ(pGadget->GetWatcher().GetListener(), nullptr);
    gadgets->OnKill();
    Qelmo::Get()->UnregisterClass(&NullGadget::c_class);
}

}  // namespace
}  // namespace AITest
