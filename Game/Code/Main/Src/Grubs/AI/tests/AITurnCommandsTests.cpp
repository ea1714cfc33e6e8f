// The turn processor's Think, Move and Shot commands: the decision chain they push, the limits of
// the searches, the paths walked along the movement graph and how a walk or a jump that goes
// wrong replans, and the chosen shot carried out: the plan of each equipment, the aim and the
// charge.

#include "AITestSupport.h"

#include "Grubs/AI/AICommands.h"
#include "Grubs/AI/AIGrubMan.h"
#include "Grubs/AI/AIInfluenceMap.h"
#include "Grubs/AI/AIInfluenceMapCell.h"
#include "Grubs/AI/AIRopeMan.h"
#include "Grubs/AI/InfluenceWorkGrid.h"
#include "Grubs/AI/AINodeMan.h"
#include "Grubs/AI/AIShotMan.h"
#include "Grubs/AI/CpuCharacterFile.h"
#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Flow/UISettings.h"
#include "Grubs/Gui/StaticToken.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Physics/SensorCatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace AITest {
namespace {

using Codes = std::vector<uint32_t>;

class AITurnCommandsTest : public AIWorldTest
{
protected:
    void SetUp() override
    {
        AIWorldTest::SetUp();
        PlaceGrubsInARow();
        asserts.Clear();
    }

    // The influence map in the task tree, for the commands that draw from its generator or read
    // its land.
    QelPtr<AIInfluenceMap> StartInfluenceMap()
    {
        Qelmo::Get()->RegisterClass(&AIInfluenceMapCell::c_class);
        Qelmo::Get()->RegisterClass(&InfluenceWorkGrid::c_class);
        taskMan->SetRoot(new TaskObject());
        QelPtr<AIInfluenceMap> map = new AIInfluenceMap();
        map->Start();
        taskMan->AddChild(taskMan->GetRoot(), map);
        return map;
    }
    void StopInfluenceMap(QelPtr<AIInfluenceMap>& map)
    {
        taskMan->ClearRoot();
        map = nullptr;
        Qelmo::Get()->UnregisterClass(&InfluenceWorkGrid::c_class);
        Qelmo::Get()->UnregisterClass(&AIInfluenceMapCell::c_class);
    }

    // One real-time update with the top command's code, as the processor sees it.
    void Act(uint32_t uTimes = 1)
    {
        for (uint32_t n = 0; n < uTimes; ++n) Processor().RealtimeUpdate();
    }
    // An update of another command, so that the next one starts afresh.
    void Fresh()
    {
        Stack().Push(kAICommand_Wait_OneUpdate);
        Act();
    }
    // One think update: the service clears its budget and runs the think step.
    void Think(uint32_t uTimes = 1)
    {
        for (uint32_t n = 0; n < uTimes; ++n) ai->LogicalUpdate(0);
    }

    // A graph of the root at the origin and a chain of nodes, each reached from the one before
    // by its move.
    void Graph(std::initializer_list<std::tuple<float, int32_t, uint8_t>> chain)
    {
        AINodeMan& nodes = Processor().GetNodeMan();
        nodes.AddSingleNode(0.0f, 0.0f);
        int32_t nParent = 0;
        for (const auto& [x, nMove, bParachute] : chain) nParent = nodes.AddNode(x, 0.0f, nParent, nMove, 0, bParachute, 0, 0);
    }

    void Choose(uint32_t uEquip, float fAim = 45.0f, float fPower = 0.5f, uint32_t uFacing = 1)
    {
        shot = ShotRecord{};
        shot.EquipID = uEquip;
        shot.fAimAngle = fAim;
        shot.fPower = fPower;
        shot.uFacing = uFacing;
        shot.uNode = 0;
        Processor().GetShotMan().SetSelectedShot(&shot);
    }

    std::vector<std::string> TakeChecks()
    {
        std::vector<std::string> checks = Checks();
        asserts.Clear();
        return checks;
    }

    ShotRecord shot;
};

// ---- Think ---------------------------------------------------------------------------------------

TEST_F(AITurnCommandsTest, TheNodeSearchAllowanceCountsTheWalkSpeedOverTheSecondsOfTheTurnLeft)
{
    const float fSpeed = GrubStats::GetInstance()->GetStat(Current().GetGrubIndex(), kGrubStat_WalkSpeed);
    ASSERT_GT(fSpeed, 0.0f);
    const struct
    {
        uint8_t uTurnTime;
        uint32_t uUpdates;  // of the turn clock
        float fSeconds;     // counted
    } cases[] = {
        {60, 0, 9.0f},            // at most nine
        {10, 15, 8.505f},         // 10 - 0.495 - 1
        {2, 0, 1.0f},
        {1, 0, 0.0f},             // the last second: none
        {1, 10, 0.0f},            // past it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.uTurnTime) + " " + std::to_string(c.uUpdates));
        MatchSpec::SetTurnTime(0, c.uTurnTime);
        Processor().StartTurn();
        Stack().Clear();
        Act(c.uUpdates);
        EXPECT_EQ(Processor().GetNodeSearchAllowance(), static_cast<int32_t>(fSpeed / 6.0f * c.fSeconds));
    }
}

TEST_F(AITurnCommandsTest, TheFullRetreatSearchesTwentyNodesASecondOfRetreatUpToFourSeconds)
{
    const struct
    {
        uint8_t uRetreat;
        int32_t nTests;
    } cases[] = {{0, 0}, {2, 40}, {3, 60}, {4, 75}, {9, 75}};
    Current().SetEquip(kEquip_Bazooka);
    for (const auto& c : cases) {
        MatchSpec::SetRetreatTime(0, kEquip_Bazooka, c.uRetreat);
        EXPECT_EQ(Processor().GetFullRetreatTests(), c.nTests) << int(c.uRetreat);
    }
}

TEST_F(AITurnCommandsTest, FindingTheBestShotPushesItsChainWithTheSearchAndTheWaterProbeOnlyWhenTheyAreWanted)
{
    const Codes kChain = {kAICommand_Think_PickEquip, kAICommand_Think_TestGrubSelect, kAICommand_Think_TestPassTurn,
                          kAICommand_Think_ChooseShot};
    const struct
    {
        bool bCrateWalkFailed;
        uint32_t uWaterEquip;  // the team's water weapon, 0 none
        Codes head;            // above the chain, from the top, once Start has run
    } cases[] = {
        {false, 0, {kAICommand_Think_Reset, kAICommand_Think_Search}},
        {true, 0, {kAICommand_Think_Reset}},
        {false, kEquip_WaterBomb, {kAICommand_Think_Reset, kAICommand_Think_FindWaterBuckets, kAICommand_Think_Search}},
        {true, kEquip_WaterStrike, {kAICommand_Think_Reset, kAICommand_Think_FindWaterBuckets}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bCrateWalkFailed) + " " + std::to_string(c.uWaterEquip));
        teams->SetAmmo(0, kEquip_WaterBomb, c.uWaterEquip == kEquip_WaterBomb ? 1 : 0);
        teams->SetAmmo(0, kEquip_WaterStrike, c.uWaterEquip == kEquip_WaterStrike ? 1 : 0);
        Stack().Clear();
        Processor().SetCrateWalkFailed(c.bCrateWalkFailed);
        Stack().Push(kAICommand_Think_FindBestShot);
        // FindBestShot and the Start it pushed run in one update; the next command waits for the
        // next update's budget.
        Think();
        Codes expected = c.head;
        expected.insert(expected.end(), kChain.begin(), kChain.end());
        EXPECT_EQ(Commands(), expected);
        EXPECT_FALSE(Processor().IsCrateWalkFailed());
    }
}

TEST_F(AITurnCommandsTest, ACreatureUnderAnObjectLeavesTheHotSeatAndTriesSevenTimesToGetOut)
{
    // The creature stands at the origin, 5 high and 3 wide each side; the object lies over it.
    AvatarHandle object;
    object.Create(kAS_Circle, -1);
    object.SetRadius(8.0f);
    object.SetFlags(kAF_Active);
    object.SetPosition({2.0f, 20.0f});
    object.SetResponse(g_uLocationExplorer, static_cast<uint32_t>(StaticToken::Get("Object")));
    const Codes kEscape = {kAICommand_Wait_OneSecond,         kAICommand_Pad_PressGrubSelectSelect, kAICommand_Wait_OneSecond,
                           kAICommand_Pad_ReleaseGrubSelectSelect, kAICommand_Pad_CancelHotseat,   kAICommand_Wait_InTurn,
                           kAICommand_Think_CheckUnderPhysObj};
    const Codes kNoEscape = {kAICommand_Pad_CancelHotseat, kAICommand_Wait_GrubSelectReady};
    const struct
    {
        const char* what;
        bool bMovable;
        bool bPinned;
        bool bEscapes;
    } cases[] = {
        {"a body that never moves is not one to get out from under", false, false, false},
        {"a creature that already lies under one is not looked over", true, true, false},
        {"a movable object over the creature", true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.bMovable) {
            object.SetUpdateFlag();
        } else {
            object.ClearUpdateFlag();
        }
        Current().SetFlag(kGF_BodyOnTop, c.bPinned);
        Stack().Clear();
        Stack().Push(kAICommand_Think_AssessSituation);
        Think();
        EXPECT_EQ(Commands(), c.bEscapes ? kEscape : kNoEscape);
        EXPECT_EQ(Processor().GetOverheadObject().IsValid(), c.bEscapes);
    }

    // Each look while the object is there is an attempt: a search for a way out (here the
    // creature cannot move, so it finds none) and a second's wait; the eighth look gives up.
    Current().SetFlag(kGF_MovementLocked, true);
    Stack().Clear();
    Stack().Push(kAICommand_Think_CheckUnderPhysObj);
    for (uint32_t uAttempt = 1; uAttempt <= AIProcessor::kMaxEscapeAttempts; ++uAttempt) {
        SCOPED_TRACE(uAttempt);
        Think();
        EXPECT_EQ(Commands(), (Codes{kAICommand_Wait_OneSecond, kAICommand_Think_CheckUnderPhysObj}));
        EXPECT_EQ(Processor().GetEscapeAttempts(), uAttempt);
        Stack().Pop(1);
    }
    Think();
    EXPECT_TRUE(Stack().IsEmpty());
    EXPECT_FALSE(Processor().GetOverheadObject().IsValid());
    EXPECT_EQ(Processor().GetEscapeAttempts(), 0u);

    // Forgotten, but still lying on the creature: the look straight up finds it and counts; once
    // it has gone the look ends the escape.
    Stack().Push(kAICommand_Think_CheckUnderPhysObj);
    Think();
    EXPECT_EQ(Commands(), Codes{kAICommand_Think_CheckUnderPhysObj});
    EXPECT_EQ(Processor().GetEscapeAttempts(), 1u);
    object.Release();
    Think();
    EXPECT_TRUE(Stack().IsEmpty());
    EXPECT_EQ(Processor().GetEscapeAttempts(), 0u);
    EXPECT_TRUE(TakeChecks().empty());
}

TEST_F(AITurnCommandsTest, PassingIsTestedOnlyWithoutAGoodShotAndATurnWithoutTargetsEndsThePlan)
{
    ShotRecord good;
    good.EquipID = kEquip_Bazooka;
    good.fTotalScore = 50.0f;
    AIShotMan& shots = Processor().GetShotMan();
    for (const bool bGood : {true, false}) {
        SCOPED_TRACE(bGood);
        shots.ResetShotTables();
        if (bGood) shots.ConsiderShot(good);
        shots.BeginTest(kEquip_Bazooka, 0);
        PushAll({kAICommand_Shot_TakeShot, kAICommand_Think_TestPassTurn});
        Think();
        EXPECT_EQ(shots.GetCurrentTestEquip(), bGood ? kEquip_Bazooka : kEquip_PassTurn);
        EXPECT_EQ(Commands(), Codes{kAICommand_Shot_TakeShot});
        Stack().Clear();
    }

    // Every enemy out of play: no target, and the computer plays nothing more this turn.
    for (const uint32_t g : {2u, 3u}) grubMan->GetGrubByIndex(g)->SetInPlay(false, false);
    PushAll({kAICommand_Shot_TakeShot, kAICommand_Think_Reset});
    Think();
    EXPECT_TRUE(Stack().IsEmpty());
}

TEST_F(AITurnCommandsTest, TheEquipmentLoopStopsForTheTurnsTimeAGoodShotOrAnEmptyListLateInTheTurn)
{
    // Nothing to draw from: the team has no ammunition.
    for (uint32_t uEquip = 0; uEquip < kEquip_Max; ++uEquip) teams->SetAmmo(0, uEquip, 0);
    ShotRecord good;
    good.EquipID = kEquip_Bazooka;
    good.fTotalScore = 50.0f;
    const struct
    {
        const char* pszName;
        bool bInTurn;
        int32_t nTurnLeft;  // ms
        bool bGood;
        uint32_t uClockUpdates;
        bool bStays;
    } cases[] = {
        {"in turn, 5 s left below the 10 s budget, a good shot", true, 5000, true, 0, false},
        {"in the hot seat the time does not count", false, 5000, true, 0, false},  // late: no redraw
        {"no good shot early in the turn: the list is drawn again", true, 5000, false, 0, true},
        {"no good shot after 7 s", true, 5000, false, 213, false},
        {"a time that ran out counts as none", true, -40, true, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        Processor().StartTurn();
        Stack().Clear();
        Act(c.uClockUpdates);
        Processor().SetInTurn(c.bInTurn);
        turn->SetTurnTime(c.nTurnLeft);
        Processor().GetShotMan().ResetShotTables();
        if (c.bGood) Processor().GetShotMan().ConsiderShot(good);
        // A wait under the loop ends the think step once the loop has gone.
        Stack().Push(kAICommand_Wait_GadgetResponded);
        Act();
        Stack().Push(kAICommand_Think_PickEquip);
        Think();
        EXPECT_EQ(Stack().Peek(0), c.bStays ? kAICommand_Think_PickEquip : kAICommand_Wait_GadgetResponded);
        EXPECT_FLOAT_EQ(Processor().GetThinkBudget(), 10.0f);
    }
}

// Each turn of the loop draws from the influence map's generator: a draw below the search's
// confidence (a full table of strong shots: average / 500 for Normal) ends the loop; at or above
// it the loop tries the next equipment of the list and comes back for another.
TEST_F(AITurnCommandsTest, TheEquipmentLoopStopsOnADrawBelowTheSearchsConfidence)
{
    QelPtr<AIInfluenceMap> map = StartInfluenceMap();
    map->GetRandom().Seed(11);
    teams->SetAmmo(0, kEquip_Bazooka, 5);
    teams->SetDelay(0, kEquip_Bazooka, 0);
    const struct
    {
        const char* pszName;
        float fAboveTheDraw;  // the confidence less the draw
        bool bStops;
    } cases[] = {
        {"confidence just above the draw", 0.01f, true},
        {"confidence just below the draw", -0.01f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        Processor().StartTurn();
        Stack().Clear();
        Processor().SetInTurn(false);
        AIShotMan& shots = Processor().GetShotMan();
        shots.ResetShotTables();
        Processor().GetPriorityList().Build();
        RandomGenerator ahead = map->GetRandom();
        const float fDraw = ahead.NextFloat();
        ASSERT_GT(fDraw, 0.1f);
        ASSERT_LT(fDraw, 0.8f);
        for (uint32_t n = 0; n < 16; ++n) {
            ShotRecord strong;
            strong.EquipID = kEquip_Bazooka;
            strong.fTotalScore = 500.0f * (fDraw + c.fAboveTheDraw);
            strong.uSkillLevel = CpuCharacterFile::kDefaultLevel;
            shots.ConsiderShot(strong);
        }
        Stack().Push(kAICommand_Wait_GadgetResponded);
        Act();
        Stack().Push(kAICommand_Think_PickEquip);
        Think();
        if (c.bStops) {
            EXPECT_EQ(Commands(), Codes{kAICommand_Wait_GadgetResponded});
        } else {
            // The bazooka was tried and the loop is back for the next.
            EXPECT_EQ(Stack().Peek(0), kAICommand_Think_PickEquip);
            EXPECT_EQ(shots.GetCurrentTestEquip(), kEquip_Bazooka);
        }
    }
    StopInfluenceMap(map);
}

// The real-time step runs in the same passes as the think step and sees a think command on top
// before the think step has run it (after a replan's wait, between two units of work): that must
// not use up the command's first update. Seen, a search after a replan walked the old graph from
// a place the creature had left, and an equipment's tests ran on the last one's counters.
TEST_F(AITurnCommandsTest, AThinkCommandTheRealTimeStepSawOnTopStillBeginsAfreshInTheThinkStep)
{
    MatchSpec::SetTurnTime(0, 60);
    AINodeMan& nodes = Processor().GetNodeMan();
    nodes.AddSingleNode(-300.0f, 0.0f);
    Stack().Push(kAICommand_Think_Search);
    Act();
    Think();
    EXPECT_EQ(nodes.GetNodePosition(0).x, Current().GetAvatar().GetPosition().x) << "the search starts where the creature is";

    AIShotMan& shots = Processor().GetShotMan();
    shots.BeginTest(kEquip_PassTurn, 0);
    Stack().Clear();
    Act(3);
    PushAll({kEquip_Bazooka, kAICommand_Think_TestEquip});
    Act();
    Think();
    EXPECT_EQ(shots.GetCurrentTestEquip(), kEquip_Bazooka);
    EXPECT_EQ(shots.GetTestStartTime(), Processor().GetTurnClock()) << "begun when the think step first ran it";
}

// ---- Move ----------------------------------------------------------------------------------------

TEST_F(AITurnCommandsTest, APathIsPushedFirstStepOnTopWithTheParachutePutOnBeforeTheMoveThatNeedsIt)
{
    Graph({{10.0f, kAIMove_WalkRight, 0}, {40.0f, kAIMove_JumpRight, 1}, {30.0f, kAIMove_FlipLeft, 0}});
    Processor().PushPath(3);
    EXPECT_EQ(Commands(), (Codes{kAICommand_Move_WalkRight, 1, kAICommand_Shot_SelectParachute, kAICommand_Move_JumpRight, 2,
                                 kAICommand_Move_FlipLeft, 3}));
    Stack().Clear();
    Processor().PushPath(0);
    EXPECT_TRUE(Stack().IsEmpty()) << "the root is where the creature stands";
}

// The world is never updated, so a creature stays where a test puts it: held in place, it walks
// on until the walk has lasted too long; put past its node, it replans at once; put near the node
// and at rest, it is placed on it.
TEST_F(AITurnCommandsTest, AWalkReplansWhenItLastsOrOvershootsAndSnapsOntoItsNodeOnArrival)
{
    Graph({{10.0f, kAIMove_WalkRight, 0}});
    const Codes kReplanned = {kAICommand_Wait_GrubIdle, kAICommand_Think_FindBestShot, kAICommand_Shot_TakeShot};
    const struct
    {
        const char* pszName;
        float x;
        uint32_t uUpdates;  // to the end of the walk
        Codes left;
        float fEndX;
    } cases[] = {
        {"held in place", 0.0f, 36, kReplanned, 0.0f},
        {"past its node", 17.0f, 1, kReplanned, 17.0f},
        {"near its node, at rest", 7.0f, 1, {}, 10.0f},
        {"too far from its node when it stops", -7.0f, 1, kReplanned, -7.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        Processor().StartTurn();
        Stack().Clear();
        Processor().SetInTurn(true);
        Current().ChangeState(kGrubState_Stable);
        Current().SetFlag(kGF_Touching, true);
        Current().GetAvatar().SetPosition({c.x, 0.0f});
        Processor().PushPath(1);
        uint32_t uUpdates = 0;
        while (uUpdates < 100 && !Stack().IsEmpty() && AICommandCategory(Stack().Peek(0)) == kAICategory_Move) {
            Act();
            ++uUpdates;
        }
        EXPECT_EQ(uUpdates, c.uUpdates);
        EXPECT_EQ(Commands(), c.left);
        EXPECT_FLOAT_EQ(Current().GetAvatar().GetPosition().x, c.fEndX);
        if (c.uUpdates == 36) {
            EXPECT_EQ(Action(kAIAction_WalkLeftRight), 0.0f) << "released by the replan";
        }
    }
}

TEST_F(AITurnCommandsTest, AJumpTurnsOnlyWhenTheCreatureFacesAwayAndEndsWithTheCheckOfItsNode)
{
    Graph({{-40.0f, kAIMove_JumpLeft, 0}});
    const Codes kJump = {kAICommand_Pad_PressJump, kAICommand_Wait_OneUpdate, kAICommand_Wait_OneUpdate,
                         kAICommand_Wait_OneUpdate, kAICommand_Pad_ReleaseJump, kAICommand_Wait_GrubIdle,
                         kAICommand_Move_CheckResult, 1};
    for (const int32_t nFacing : {0, 1}) {
        SCOPED_TRACE(nFacing);
        Current().SetFacing(nFacing);
        Stack().Clear();
        Processor().PushPath(1);
        Act();
        Codes expected = kJump;
        if (nFacing == 1) expected.insert(expected.begin(), {kAICommand_Pad_PressLeft, kAICommand_Wait_FacingLeft});
        EXPECT_EQ(Commands(), expected);
    }
}

// The check after a jump waits while the creature is not at rest on its feet, for at most the
// 15000 ms ceiling of every move; then within 6 of the node it is placed on it, farther it replans.
TEST_F(AITurnCommandsTest, AJumpsCheckWaitsForTheCreatureToSettleThenPlacesItOnItsNodeOrReplans)
{
    Graph({{-40.0f, kAIMove_JumpLeft, 0}});
    const Codes kReplanned = {kAICommand_Wait_GrubIdle, kAICommand_Think_FindBestShot, kAICommand_Shot_TakeShot};
    const struct
    {
        const char* pszName;
        float x;
        bool bOnItsFeet;
        uint32_t uUpdates;
        Codes left;
        float fEndX;
    } cases[] = {
        {"at rest by its node", -35.0f, true, 1, {}, -40.0f},
        {"at rest short of its node", -20.0f, true, 1, kReplanned, -20.0f},
        {"held in the air by its node", -35.0f, false, 455, {}, -40.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        Processor().StartTurn();
        Stack().Clear();
        Processor().SetInTurn(true);
        Current().ChangeState(c.bOnItsFeet ? kGrubState_Stable : kGrubState_Jumping);
        Current().SetFlag(kGF_Touching, c.bOnItsFeet);
        Current().GetAvatar().SetPosition({c.x, 0.0f});
        PushAll({1, kAICommand_Move_CheckResult});
        uint32_t uUpdates = 0;
        while (uUpdates < 1000 && Stack().Peek(0) == kAICommand_Move_CheckResult) {
            Act();
            ++uUpdates;
        }
        EXPECT_EQ(uUpdates, c.uUpdates);
        EXPECT_EQ(Commands(), c.left);
        EXPECT_FLOAT_EQ(Current().GetAvatar().GetPosition().x, c.fEndX);
    }
}

// The rope planner takes every route without a search; its move starts the rope it chose.
TEST_F(AITurnCommandsTest, TheRopeMoveStartsTheRopeItsPlannerChoseAndEnds)
{
    AIRopeMan& rope = Processor().GetRopeMan();
    std::fill_n(rope.GetRopeParameters(), AIRopeMan::kNumParameters, 2.0f);
    rope.BuildPath();
    std::fill_n(rope.GetRopeParameters(), AIRopeMan::kNumParameters, 7.0f);
    PushAll({kAICommand_Wait_GrubIdle, kAICommand_Move_Rope});
    Act();
    EXPECT_EQ(Commands(), Codes{kAICommand_Wait_GrubIdle});
    EXPECT_EQ(std::vector<float>(rope.GetRopeParameters(), rope.GetRopeParameters() + AIRopeMan::kNumParameters),
              std::vector<float>(AIRopeMan::kNumParameters, 2.0f));
}

// The empty 128 x 128 world's route search: chunks 16 wide and 8 high, chunk (c, r) centred at
// (16c + 8, 124 - 8r). The flight plans its route to the chosen destination on its first update,
// steers for each waypoint in turn and passes those within a chunk of the creature; it ends with
// the controls released once none is left, once the creature has stood idle for more than 10
// updates, or when it has lasted as long as any move may.
TEST_F(AITurnCommandsTest, AFlightSteersAlongItsRouteAndEndsAtItsEndOnTheGroundOrAtItsBound)
{
    turn->SetWaterLevel(-1000.0f);
    Choose(kEquip_JetPack);
    const struct
    {
        const char* pszName;
        XVector2f at;
        XVector2f target;
        bool bIdle;
        float fSideways;  // at the first update
        float fUp;
        uint32_t uUpdates;  // to the end, held where it is
    } cases[] = {
        {"along the top row, hovering", {8.0f, 124.0f}, {88.0f, 124.0f}, false, 1.0f, 0.0f, 455},
        {"up a column, hovering", {8.0f, 44.0f}, {8.0f, 124.0f}, false, 0.0f, 1.0f, 455},
        {"back along the row, at rest", {88.0f, 124.0f}, {8.0f, 124.0f}, true, -1.0f, 0.0f, 11},
        {"into its own chunk: no route", {8.0f, 124.0f}, {10.0f, 125.0f}, false, 0.0f, 0.0f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        Stack().Clear();
        Fresh();
        Current().ChangeState(c.bIdle ? kGrubState_Stable : kGrubState_Jumping);
        Current().SetFlag(kGF_Touching, c.bIdle);
        Current().GetAvatar().SetPosition(c.at);
        shot.vTarget = c.target;
        PushAll({kAICommand_Pad_PressFire, kAICommand_Move_JetPack});
        Act();
        if (c.uUpdates > 1) {
            EXPECT_EQ(Action(kAIAction_WalkLeftRight), c.fSideways);
            EXPECT_EQ(Action(kAIAction_AimUpDown), c.fUp);
        }
        uint32_t uUpdates = 1;
        while (uUpdates < 1000 && Stack().Peek(0) == kAICommand_Move_JetPack) {
            Act();
            ++uUpdates;
        }
        EXPECT_EQ(uUpdates, c.uUpdates);
        EXPECT_EQ(Commands(), Codes{kAICommand_Pad_PressFire});
        EXPECT_EQ(Action(kAIAction_WalkLeftRight), 0.0f);
        EXPECT_EQ(Action(kAIAction_AimUpDown), 0.0f);
    }

    // Flown along: each waypoint reached is passed, and the last ends the flight.
    Stack().Clear();
    Fresh();
    Current().ChangeState(kGrubState_Jumping);
    Current().GetAvatar().SetPosition({8.0f, 124.0f});
    shot.vTarget = {88.0f, 124.0f};
    PushAll({kAICommand_Move_JetPack});
    Act();
    EXPECT_EQ(Processor().GetPathSearch().GetPath().GetCount(), 5) << "the start passed at once";
    for (const int32_t nLeft : {4, 3, 2, 1}) {
        Current().GetAvatar().SetPosition({88.0f - 16.0f * static_cast<float>(nLeft), 124.0f});
        Act();
        EXPECT_EQ(Processor().GetPathSearch().GetPath().GetCount(), nLeft);
        EXPECT_EQ(Action(kAIAction_WalkLeftRight), 1.0f);
    }
    Current().GetAvatar().SetPosition({85.0f, 125.0f});
    Act();
    EXPECT_TRUE(Stack().IsEmpty());
    EXPECT_TRUE(TakeChecks().empty());
}

// A dig holds on while it gets closer to its target; held in place, it stops after 6 updates
// without getting closer; coming out of deep land (the blurred land layer of the influence map)
// it stops at once. Either way Fire is pressed and released to put the tool away.
TEST_F(AITurnCommandsTest, ADigStopsWhenItStallsOrBreaksThroughAndPutsTheToolAway)
{
    Choose(kEquip_BlowTorch);
    shot.vTarget = {200.0f, 0.0f};
    const Codes kStop = {kAICommand_Pad_PressFire, kAICommand_Pad_ReleaseFire, kAICommand_Think_RetreatFull};
    auto dig = [&](const std::function<void(uint32_t)>& step) {
        Stack().Clear();
        Fresh();
        PushAll({kAICommand_Think_RetreatFull, kAICommand_Move_Dig});
        uint32_t uUpdates = 0;
        while (uUpdates < 100 && Stack().Peek(0) == kAICommand_Move_Dig) {
            step(uUpdates);
            Act();
            ++uUpdates;
        }
        return uUpdates;
    };
    Current().GetAvatar().SetPosition({0.0f, 0.0f});
    EXPECT_EQ(dig([](uint32_t) {}), 8u) << "held in place: 7 updates no closer";
    EXPECT_EQ(Commands(), kStop);
    EXPECT_EQ(dig([&](uint32_t n) { Current().GetAvatar().SetPosition({static_cast<float>(n), 0.0f}); }), 100u)
        << "closer every update";
    EXPECT_EQ(dig([&](uint32_t n) { Current().GetAvatar().SetPosition({n % 4 == 3 ? 0.0f : static_cast<float>(n), 0.0f}); }),
              100u)
        << "a step back now and then";

    // Blurred land 80 everywhere, then 50 from the fifth update: through after 3 updates in deep land.
    QelPtr<AIInfluenceMap> map = StartInfluenceMap();
    map->LogicalUpdate(0);
    ASSERT_TRUE(map->IsInitialised());
    auto land = [&](uint8_t value) {
        for (uint32_t n = 0; n < Influence::kSubCells; ++n)
            for (uint32_t r = 0; r < Influence::kNumGridDivisionsY; ++r)
                for (uint32_t col = 0; col < Influence::kNumGridDivisionsX; ++col)
                    map->GetRoot()->GetChild(n)->WriteScore(r, col, Influence::kPass_StoreBlurredLand, value);
    };
    const struct
    {
        uint8_t after;
        uint32_t uUpdates;
    } cases[] = {{50, 5}, {61, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after);
        land(80);
        EXPECT_EQ(dig([&](uint32_t n) {
                      Current().GetAvatar().SetPosition({10.0f + static_cast<float>(n), 10.0f});
                      if (n == 4) land(c.after);
                  }),
                  c.uUpdates);
    }
    StopInfluenceMap(map);
    EXPECT_TRUE(TakeChecks().empty());
}

// ---- Shot ----------------------------------------------------------------------------------------

TEST_F(AITurnCommandsTest, TheBazookasPlanWalksEquipsSetsTheFuseTurnsAimsChargesAndRetreats)
{
    Choose(kEquip_Bazooka);
    Stack().Push(kAICommand_Shot_TakeShot);
    Act();
    EXPECT_EQ(Commands(), (Codes{kAICommand_Move_ShotWalk, kAICommand_Shot_SelectEquip, kAICommand_Shot_SetFuseTime,
                                 kAICommand_Shot_FaceShotDirection, kAICommand_Shot_Aim, kAICommand_Shot_PowerUp,
                                 kAICommand_Wait_EquipDeployed, kAICommand_Wait_OneUpdate, kAICommand_Wait_OneUpdate,
                                 kAICommand_Think_RetreatQuick}));
    EXPECT_TRUE(Processor().IsShotPlanned());
    EXPECT_FALSE(IsThinking());

    // Equipment without a plan, and no chosen shot: reported, and only the retreat is left.
    const struct
    {
        bool bChosen;
        const char* pszCheck;
    } cases[] = {{true, "false && \"Unhandled take shot\""}, {false, "pBestShot != 0"}};
    for (const auto& c : cases) {
        Choose(kEquip_Parachute);
        if (!c.bChosen) Processor().GetShotMan().SetSelectedShot(nullptr);
        Stack().Clear();
        Stack().Push(kAICommand_Shot_TakeShot);
        Act();
        EXPECT_EQ(Commands(), Codes{kAICommand_Think_RetreatQuick});
        EXPECT_EQ(TakeChecks(), std::vector<std::string>{c.pszCheck});
    }
}

// The plans written out in the processor's own code wait their seconds with the wait command: a
// plan that pushed the processor's one-second duration instead would hold a code of no category,
// which nothing runs, and the turn would stall there until its time ran out.
TEST_F(AITurnCommandsTest, ThePlansMadeInTheProcessorWaitWholeSecondsWithTheWaitCommand)
{
    const struct
    {
        uint32_t uEquip;
        bool bSecondShot;
        size_t uSeconds;  // the one-second waits of the plan
    } cases[] = {
        {kEquip_Shotgun, false, 2},
        {kEquip_Shotgun, true, 1},
        {kEquip_GrubSelect, false, 3},
        {kEquip_GrubCharm, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(EquipTable::GetName(static_cast<int32_t>(c.uEquip))) + (c.bSecondShot ? " second" : ""));
        Choose(c.uEquip);
        Stack().Clear();
        Stack().Push(c.bSecondShot ? kAICommand_Shot_TakeSecondShot : kAICommand_Shot_TakeShot);
        Act();
        const Codes plan = Commands();
        for (const uint32_t uCode : plan) {
            const uint32_t uCategory = AICommandCategory(uCode);
            EXPECT_TRUE(uCategory >= kAICategory_Think && uCategory <= kAICategory_Shot) << std::hex << uCode;
        }
        EXPECT_EQ(static_cast<size_t>(std::count(plan.begin(), plan.end(), uint32_t{kAICommand_Wait_OneSecond})), c.uSeconds);
    }

    // The first shotgun shot, whole: a second to steady the aim, one after the shot, then the
    // second shot once the creature is idle in its turn.
    Choose(kEquip_Shotgun);
    Stack().Clear();
    Stack().Push(kAICommand_Shot_TakeShot);
    Act();
    EXPECT_EQ(Commands(), (Codes{kAICommand_Move_ShotWalk, kAICommand_Shot_SelectEquip, kAICommand_Shot_FaceShotDirection,
                                 kAICommand_Shot_Aim, kAICommand_Wait_OneSecond, kAICommand_Pad_PressFire,
                                 kAICommand_Wait_OneUpdate, kAICommand_Pad_ReleaseFire, kAICommand_Wait_EquipDeployed,
                                 kAICommand_Wait_OneSecond, kAICommand_Wait_GrubIdle, kAICommand_Wait_InTurn,
                                 kAICommand_Shot_TakeSecondShot}));
}

TEST_F(AITurnCommandsTest, FacingTheShotTurnsOnlyACreatureThatFacesAwayAndAimsFromUp)
{
    for (const int32_t nFacing : {0, 1}) {
        SCOPED_TRACE(nFacing);
        Choose(kEquip_Bazooka, -60.0f, 0.5f, 1);
        Current().SetFacing(nFacing);
        Stack().Clear();
        Stack().Push(kAICommand_Shot_FaceShotDirection);
        Act();
        const Codes expected = nFacing == 1 ? Codes{}
                                            : Codes{kAICommand_Pad_PressRight, kAICommand_Wait_FacingRight, kAICommand_Wait_GrubIdle};
        EXPECT_EQ(Commands(), expected);
        EXPECT_EQ(shot.fAimAngle, 60.0f);
    }
}

// Without an aim helper the held aim never moves: an aim already at its target is released on the
// next update, one that does not move towards its target stops as well, and the next update sets
// the exact angle and ends the command.
TEST_F(AITurnCommandsTest, TheAimIsHeldTowardsItsTargetReleasedThereAndThenSetExactly)
{
    const struct
    {
        float fAim;
        float fHeld;
    } cases[] = {{0.0f, -1.0f}, {45.0f, -1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fAim);
        Choose(kEquip_Bazooka, c.fAim);
        Stack().Clear();
        Fresh();
        Stack().Push(kAICommand_Shot_Aim);
        Act();
        EXPECT_EQ(Action(kAIAction_AimUpDown), c.fHeld);
        Act();
        EXPECT_EQ(Action(kAIAction_AimUpDown), 0.0f);
        EXPECT_EQ(Stack().GetCount(), 1);
        Act();
        EXPECT_TRUE(Stack().IsEmpty());
    }
}

TEST_F(AITurnCommandsTest, TheChargeHoldsFireUntilThePowerShownReachesTheChosenOneAndLeavesItThere)
{
    const QelPtr<UISettings> settings = new UISettings();
    const struct
    {
        float fPower;
        float fShown;       // the power the gadget shows after the first update
        uint32_t uRelease;  // the update that releases Fire
    } cases[] = {
        {0.0f, 0.0f, 2},   // reached at once: fired on the next update
        {0.4f, 0.5f, 2},
        {0.6f, 0.5f, 0},   // not yet
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fPower);
        Choose(kEquip_Bazooka, 45.0f, c.fPower);
        Stack().Clear();
        Fresh();
        Stack().Push(kAICommand_Shot_PowerUp);
        settings->SetShotPower(0.0f);
        Act();
        EXPECT_EQ(Action(kAIAction_Fire), 1.0f);
        settings->SetShotPower(c.fShown);
        Act();
        EXPECT_EQ(Action(kAIAction_Fire), c.uRelease == 2 ? 0.0f : 1.0f);
        if (c.uRelease == 0) continue;
        Act();
        EXPECT_TRUE(Stack().IsEmpty());
        EXPECT_FLOAT_EQ(settings->GetShotPower(), c.fPower);
    }
}

}  // namespace
}  // namespace AITest
