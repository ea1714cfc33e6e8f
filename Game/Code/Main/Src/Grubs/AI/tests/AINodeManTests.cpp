// The movement graph: nodes and the places it refuses, the order of its tests, the search over
// a landscape (walks blocked in a pit, the node limit, six simulated updates a step), and the
// memory of each creature.

#include "Grubs/AI/tests/AITestSupport.h"

#include "Grubs/AI/AINodeMan.h"
#include "Grubs/AI/AIVicinityExplorer.h"
#include "Grubs/AI/AISimulationManager.h"
#include "Grubs/AI/ShotRecord.h"
#include "Grubs/Creatures/benchmarks/BenchGrubWorld.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Payloads/EquipData.h"
#include "Grubs/Gui/StaticToken.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/SensorCatalogue.h"

#include "Landscape/tests/LandscapeTestSupport.h"
#include "QelScript/StoryArchive.h"
#include "QelScript/StoryHelper.h"
#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace AITest {
namespace {

using Tests = std::vector<std::pair<int32_t, int32_t>>;

// The graph's searches run inside the world simulation's bracket, which puts the world back.
class AINodeManTest : public AIWorldTest
{
protected:
    void SetUp() override
    {
        AIWorldTest::SetUp();
        turn->SetWaterLevel(-1000.0f);
        Property::SetMode(Property::kMode_Simulation);
        Simulation().BeginSimulation();
        Simulation().CommitSnapshot();
        asserts.Clear();
    }
    void TearDown() override
    {
        for (AvatarHandle& body : m_Bodies) body.Release();
        Simulation().EndSimulation();
        Property::SetMode(Property::kMode_Outside);
        AIWorldTest::TearDown();
    }

    AISimulationManager& Simulation() { return Processor().GetSimulation(); }
    AINodeMan& Graph() { return Processor().GetNodeMan(); }

    // A body the vicinity explorer answers with the token.
    void PlaceThing(const char* pszToken, XVector2f vAt)
    {
        AvatarHandle& body = m_Bodies.emplace_back();
        body.Create(kAS_Circle, -1);
        body.SetRadius(2.0f);
        body.SetFlags(kAF_Active);
        body.SetUpdateFlag();
        body.SetPosition(vAt);
        body.SetResponse(g_uAIVicinityExplorer, static_cast<uint32_t>(StaticToken::Get(pszToken)));
    }

    // A physical object of the radius lying at the point (movable: the physics updates it).
    void PlaceObject(XVector2f vAt, float fRadius)
    {
        AvatarHandle& body = m_Bodies.emplace_back();
        body.Create(kAS_Circle, -1);
        body.SetRadius(fRadius);
        body.SetFlags(kAF_Active);
        body.SetUpdateFlag();
        body.SetPosition(vAt);
        body.SetResponse(g_uLocationExplorer, static_cast<uint32_t>(StaticToken::Get("Object")));
    }

    // The pending tests in the order the graph takes them, emptying the queues.
    Tests TakeAllTests()
    {
        Tests tests;
        while (Graph().GetNextTest()) tests.emplace_back(Graph().GetCurrentTestNode(), Graph().GetCurrentTestMove());
        return tests;
    }

    // The land: 256 x 256 pixels at half a unit a pixel; land where the test says.
    template <typename IsLand>
    void Land(const IsLand& isLand)
    {
        LandscapeTest::BuildPixels(m_landscape.landscape->GetSpanArray(), 256, 256, isLand);
    }

    // Steps the search to its end; answers the steps it took.
    int Search(float x, float y, int32_t nNodeLimit, int32_t nTestLimit = 250)
    {
        Current().GetAvatar().SetPosition({x, y});
        Graph().StartSearch(nTestLimit, x, y, nNodeLimit);
        int nSteps = 1;
        while (!Graph().SearchStep() && nSteps < 1000) ++nSteps;
        return nSteps;
    }

    std::vector<AvatarHandle> m_Bodies;
};

TEST_F(AINodeManTest, ANodeQueuesItsSixTestsAndTheGraphTakesWalksThenJumpsThenFlips)
{
    EXPECT_EQ(Graph().AddNode(20.0f, 30.0f, -1, -1, 0x40000, 1, 0, 1), 0);
    EXPECT_EQ(Graph().AddNode(60.0f, 30.0f, 0, kAIMove_WalkRight, 0, 0, 0, 0), 1);
    const AINode& root = Graph().GetNode(0);
    EXPECT_EQ(root.uFlags, 0x40000u) << "the extra flags join the probe's";
    EXPECT_EQ(root.nTouchedGrub, -1);
    EXPECT_TRUE(Graph().GetNodeNeedsParachute(0));
    EXPECT_TRUE(Graph().GetNodeIsUnderwater(0));
    EXPECT_EQ(Graph().GetParent(1), 0);
    EXPECT_EQ(Graph().GetMove(1), static_cast<int32_t>(kAIMove_WalkRight));
    EXPECT_TRUE(Graph().IsInsideNode(1, 65.9f, 24.1f));
    EXPECT_FALSE(Graph().IsInsideNode(1, 66.0f, 30.0f));
    EXPECT_EQ(TakeAllTests(), (Tests{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {0, 4}, {0, 5}, {1, 4}, {1, 5}}));
    EXPECT_TRUE(Checks().empty());

    // Retreating, jumps and flips come first.
    Graph().AddSingleNode(20.0f, 30.0f);
    Graph().AddNode(60.0f, 30.0f, 0, kAIMove_WalkRight, 0, 0, 0, 0);
    Processor().SetTurnPhase(2);
    EXPECT_EQ(TakeAllTests(), (Tests{{1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 0}, {1, 1}}))
        << "a single node leaves no tests of its own";
}

TEST_F(AINodeManTest, PlacesWithAFlameOrForAnyoneButAScoutAMineAreRefused)
{
    PlaceThing("Flame", {100.0f, 100.0f});
    PlaceThing("Mine", {20.0f, 100.0f});
    PlaceThing("Barrel", {100.0f, 20.0f});
    ASSERT_EQ(Graph().AddNode(100.0f, 100.0f, -1, -1, 0, 0, 0, 0), 0) << "the root stands where the creature is";
    EXPECT_EQ(Graph().GetNode(0).uFlags, uint32_t{kVicinity_Flame});
    const struct
    {
        const char* what;
        const char* pszClass;
        XVector2f vAt;
        int32_t nNode;
        uint32_t uFlags;
    } cases[] = {
        {"a flame", "Scout", {100.0f, 100.0f}, -1, 0},
        {"a mine, for a soldier", "Soldier", {20.0f, 100.0f}, -1, 0},
        {"a mine, for a scout", "Scout", {20.0f, 100.0f}, 1, kVicinity_Mine},
        {"a barrel", "Soldier", {100.0f, 20.0f}, 2, kVicinity_Barrel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetClass(0, c.pszClass);
        EXPECT_EQ(Graph().AddNode(c.vAt.x, c.vAt.y, 0, kAIMove_JumpLeft, 0, 0, 0, 0), c.nNode);
        if (c.nNode >= 0) {
            EXPECT_EQ(Graph().GetNode(c.nNode).uFlags, c.uFlags);
        }
    }
    EXPECT_EQ(Graph().GetNumNodes(), 3);
    EXPECT_TRUE(Checks().empty());
}

// The probe that looks around each node is made and gone within its query, so the bracket's end
// finds every body as it was and no probe outlives the restore that frees its slot.
TEST_F(AINodeManTest, TheProbeLeavesNoBodyForTheBracketToFind)
{
    for (int32_t nBracket = 0; nBracket < 2; ++nBracket) {
        SCOPED_TRACE(nBracket);
        ASSERT_EQ(Graph().AddNode(20.0f, 30.0f, -1, -1, 0, 0, 0, 0), nBracket);
        Simulation().EndSimulation();
        EXPECT_TRUE(Checks().empty()) << Checks().front();
        asserts.Clear();
        Simulation().BeginSimulation();
        Simulation().CommitSnapshot();
    }
}

TEST_F(AINodeManTest, TheSixtyFirstNodeAndInvalidIdsAreReportedAndRefused)
{
    for (int32_t n = 0; n < AINodeMan::kMaxNodes; ++n)
        ASSERT_EQ(Graph().AddNode(static_cast<float>(n), 10.0f, n - 1, kAIMove_WalkRight, 0, 0, 0, 0), n);
    EXPECT_EQ(Graph().AddNode(200.0f, 10.0f, 0, kAIMove_WalkRight, 0, 0, 0, 0), -1);
    EXPECT_EQ(Graph().GetNumNodes(), 60);
    EXPECT_EQ(Checks(), Log{"AINodeMan::AddNode() - Too many nodes added!"});
    asserts.Clear();
    EXPECT_EQ(Graph().GetParent(60), -1);
    EXPECT_EQ(Graph().GetNodePosition(-1).x, 0.0f);
    EXPECT_EQ(Checks(), (Log{"AINodeMan::GetParent() - Invalid Node Id!", "AINodeMan::GetNodePosition() - Invalid Node Id!"}));
}

TEST_F(AINodeManTest, AStepOfTheSearchIsSixSimulatedUpdatesOfTheTest)
{
    Land([](int, int y) { return y >= 200; });
    Current().GetAvatar().SetPosition({30.0f, 30.0f});
    Graph().StartSearch(250, 30.0f, 30.0f, 30);
    EXPECT_EQ(Graph().GetCurrentTestMove(), static_cast<int32_t>(kAIMove_WalkLeft));
    const uint32_t uBegun = Device().GetTestClock();
    EXPECT_FALSE(Graph().SearchStep());
    EXPECT_EQ(Device().GetTestClock(), uBegun + 6 * 33);
    EXPECT_EQ(Graph().GetTestsDone(), 1);
}

// The turn's last second leaves a search no node to find: it ends in its first step with the
// root alone, where a limit of one still tests the walks.
TEST_F(AINodeManTest, ASearchWithANodeLimitOfNoneEndsAtOnceWithItsRoot)
{
    Land([](int, int y) { return y >= 200; });
    EXPECT_EQ(Search(30.0f, 30.0f, 0), 1);
    EXPECT_EQ(Graph().GetNumNodes(), 1);
    EXPECT_EQ(Graph().GetTestsDone(), 0);
    EXPECT_EQ(Graph().GetNode(0).uBlockedWalks, 0u);
    EXPECT_GT(Search(30.0f, 30.0f, 1), 1);
    EXPECT_EQ(Graph().GetNode(0).uBlockedWalks, uint32_t{AINodeMan::kBlocked_WalkLeft | AINodeMan::kBlocked_WalkRight});
}

// The tests' world never steps its creatures' walk: a creature held in a pit goes nowhere.
TEST_F(AINodeManTest, WalksThatGoNowhereAreMarkedBlockedOnTheirNode)
{
    // Ground at row 200 (y 28), walls from the ground up to row 170 on either side of x 60..76.
    Land([](int x, int y) { return y >= 200 || ((x < 120 || x >= 152) && y >= 170); });
    const int nSteps = Search(68.0f, 30.0f, 30);
    EXPECT_LE(nSteps, 251);
    ASSERT_GE(Graph().GetNumNodes(), 1);
    EXPECT_EQ(Graph().GetNode(0).uBlockedWalks, uint32_t{AINodeMan::kBlocked_WalkLeft | AINodeMan::kBlocked_WalkRight});
    for (int32_t n = 1; n < Graph().GetNumNodes(); ++n)
        EXPECT_GE(Graph().GetMove(n), static_cast<int32_t>(kAIMove_JumpLeft)) << "node " << n << " is reached by jumping";
}

// The tests' world never steps its creatures: a jump's creature stays where the test puts it.
// A jump back inside its start area after 21 updates ends there, at rest or not, with no node;
// one beyond it ends when it comes to rest (a node) or at the jump's ceiling (none).
TEST_F(AINodeManTest, AJumpThatLandsWhereItBeganFindsNoPlace)
{
    const struct
    {
        const char* what;
        float fOffset;  // from the start, where the creature is held
        bool bResting;
        uint32_t uUpdates;
        int32_t nNodes;
    } cases[] = {
        {"held where it began", 0.0f, false, AINodeMan::kJumpReturnUpdates, 1},
        {"held just inside its start", 5.9f, false, AINodeMan::kJumpReturnUpdates, 1},
        {"at rest where it began", 0.0f, true, AINodeMan::kSettleUpdates, 1},
        {"held beyond its start", 20.0f, false, AINodeMan::kJumpUpdates, 1},
        {"at rest beyond its start", 20.0f, true, AINodeMan::kSettleUpdates, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Graph().StartSearch(250, 68.0f, 30.0f, 30);
        while (Graph().GetCurrentTestMove() != static_cast<int32_t>(kAIMove_JumpRight)) ASSERT_TRUE(Graph().GetNextTest());
        Graph().BeginTest();
        Current().GetAvatar().SetPosition({68.0f + c.fOffset, 30.0f});
        if (c.bResting) {
            Current().ChangeState(kGrubState_Stable);
            Current().SetFlag(kGF_OnWalkable, true);
        }
        uint32_t uUpdates = 1;
        while (!Graph().StepTest() && uUpdates < 2 * AINodeMan::kJumpUpdates) ++uUpdates;
        EXPECT_EQ(uUpdates, c.uUpdates);
        EXPECT_EQ(Graph().GetNumNodes(), c.nNodes);
        Current().SetFlag(kGF_OnWalkable, false);
    }
}

TEST_F(AINodeManTest, TheMemoryOfACreatureFadesTurnByTurnUnlessTheTurnSwitchedCreature)
{
    Graph().MarkGrubMemory(3);
    Graph().MarkGrubMemory(16);  // no such creature
    Graph().DecayGrubMemory();
    EXPECT_FLOAT_EQ(Graph().GetGrubMemory(3), 85.0f);
    EXPECT_EQ(Graph().GetGrubMemory(16), 0.0f);

    const struct
    {
        bool bSwitched;
        float fMemory;
    } cases[] = {{false, 85.0f * 0.85f}, {true, 85.0f * 0.85f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bSwitched);
        Processor().StartTurn();
        Processor().SetGrubSwitched(c.bSwitched);
        Processor().EndTurn();
        Processor().EndTurn();  // a second road out of the same turn ages nothing
        EXPECT_FLOAT_EQ(Graph().GetGrubMemory(3), c.fMemory);
    }
}

}  // namespace
}  // namespace AITest

namespace AITest {
namespace {

// Scores over hand-made nodes: the root where the creature stands and a child with the flags a
// test gives it.
class AINodeScoreTest : public AINodeManTest
{
protected:
    const CpuNodeScore& W() { return Graph().GetCpuScore(static_cast<uint32_t>(ai->GetSkillLevel())); }
    float Term(int32_t nNode, uint32_t uTerm) { return Graph().GetNode(nNode).afTerms[uTerm]; }
    float Total(int32_t nNode) { return Graph().GetNode(nNode).fTotalScore; }
};

TEST_F(AINodeScoreTest, ANodeIsWeighedByWhatLiesAroundItAndHowTestsFromItEnded)
{
    EXPECT_EQ(W()[kNodeScore_CloseToMagnet], 10.0f) << "the test characters' Normal weights";
    SetClass(0, "Scout");  // a scout may stand by a mine
    const struct
    {
        const char* what;
        uint32_t uFlags;
        std::vector<std::pair<uint32_t, float>> terms;
        float fTotal;
    } cases[] = {
        {"nothing", 0, {}, 0.0f},
        {"a magnet of either mode", kVicinity_Magnet | kVicinity_MagnetMode, {{kNodeScore_CloseToMagnet, 10.0f}}, 0.0f},
        {"an attracting magnet", kVicinity_MagnetMode, {{kNodeScore_CloseToMagnet, -10.0f}}, -10.0f},
        {"a barrel and a mine", kVicinity_Barrel | kVicinity_Mine, {{kNodeScore_CloseToBarrel, -20.0f}, {kNodeScore_CloseToMine, -40.0f}}, -60.0f},
        {"an object", kVicinity_Object, {{kNodeScore_CloseToObject, -5.0f}}, -5.0f},
        {"a crate is no term of the plain score", kVicinity_HealthCrate, {}, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Graph().AddSingleNode(20.0f, 30.0f);
        Graph().AddNode(60.0f, 30.0f, 0, kAIMove_WalkRight, c.uFlags, 0, 0, 0);
        Graph().ScoreNodes();
        for (uint32_t t = 0; t < kNodeScore_Count; ++t) {
            float fExpected = 0.0f;
            for (const auto& [uTerm, fValue] : c.terms)
                if (uTerm == t) fExpected = fValue;
            EXPECT_EQ(Term(1, t), fExpected) << "term " << t;
        }
        EXPECT_EQ(Total(1), c.fTotal);
    }
    EXPECT_TRUE(Checks().empty());

    // Only the root may stand by a flame.
    PlaceThing("Flame", {20.0f, 30.0f});
    Graph().AddSingleNode(20.0f, 30.0f);
    Graph().ScoreNodes();
    EXPECT_EQ(Term(0, kNodeScore_CloseToFlame), -50.0f);
    EXPECT_EQ(Total(0), -50.0f);
}

TEST_F(AINodeScoreTest, ATeammateNearbyCostsAndOneAboutToDieFromItsPendingDamageCostsMore)
{
    Grub& teammate = *grubMan->GetGrubByIndex(1);
    teammate.SetInPlay(true, false);
    teammate.GetAvatar().SetPosition({62.0f, 30.0f});
    teammate.GetAvatar().SetResponse(g_uAIVicinityExplorer, static_cast<uint32_t>(StaticToken::Get("Grub")));
    const struct
    {
        int32_t nHealth;
        int32_t nPending;
        float fRisk;
    } cases[] = {{100, 0, 0.0f}, {30, 30, -40.0f}, {30, 20, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nPending);
        teammate.SetHealth(c.nHealth);
        teammate.ClearPendingDamage();
        teammate.AddPendingDamage(c.nPending, true);
        Graph().AddSingleNode(20.0f, 30.0f);
        Graph().AddNode(60.0f, 30.0f, 0, kAIMove_WalkRight, 0, 0, 0, 0);
        ASSERT_EQ(Graph().GetNode(1).nTouchedGrub, 1);
        Graph().ScoreNodes();
        EXPECT_EQ(Term(1, kNodeScore_CloseToTeammate), -10.0f);
        EXPECT_EQ(Term(1, kNodeScore_ExplosionRisk), c.fRisk);
        EXPECT_EQ(Total(1), -10.0f + c.fRisk);
    }
    teammate.ClearPendingDamage();
    EXPECT_TRUE(Checks().empty());
}

TEST_F(AINodeScoreTest, ACrateOnTheWayCountsAndAHealthCrateMoreTheWeakerTheCreature)
{
    const struct
    {
        int32_t nHealth;
        float fHealthTerm;  // of the node that holds the crate
    } cases[] = {{100, 40.0f}, {150, 40.0f}, {40, 100.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nHealth);
        Current().SetHealth(c.nHealth);
        Graph().AddSingleNode(20.0f, 30.0f);
        Graph().AddNode(40.0f, 30.0f, 0, kAIMove_WalkRight, kVicinity_HealthCrate, 0, 0, 0);
        Graph().AddNode(60.0f, 30.0f, 1, kAIMove_WalkRight, kVicinity_WeaponCrate, 0, 0, 0);
        Graph().ScoreCrateNodes();
        EXPECT_EQ(Term(1, kNodeScore_HealthCrate), c.fHealthTerm);
        EXPECT_EQ(Total(1), c.fHealthTerm);
        // The weapon crate here, and the health crate on the way.
        EXPECT_EQ(Term(2, kNodeScore_WeaponCrate), 30.0f);
        EXPECT_EQ(Total(2), 30.0f + c.fHealthTerm);
        EXPECT_EQ(Graph().GetBestNode(), 2);
    }
}

TEST_F(AINodeScoreTest, TheBestNodeIsTheHighestTheLowerOnATieAndOtherwiseStayingPut)
{
    Graph().AddSingleNode(20.0f, 30.0f);
    for (const float x : {40.0f, 60.0f, 80.0f}) Graph().AddNode(x, 30.0f, 0, kAIMove_WalkRight, kVicinity_Barrel, 0, 0, 0);
    Graph().ScoreNodes();
    EXPECT_EQ(Graph().GetBestNode(), 0) << "every other place is worse than staying";
    Graph().AddSingleNode(20.0f, 30.0f);
    Graph().AddNode(40.0f, 30.0f, 0, kAIMove_WalkRight, kVicinity_Barrel, 0, 0, 0);
    Graph().AddNode(60.0f, 30.0f, 0, kAIMove_WalkRight, kVicinity_Magnet, 0, 0, 0);
    Graph().AddNode(80.0f, 30.0f, 0, kAIMove_WalkRight, kVicinity_Magnet, 0, 0, 0);
    Graph().ScoreNodes();
    EXPECT_EQ(Graph().GetBestNode(), 2) << "the lower of two equal best";

    // A place under water weighs its depth.
    turn->SetWaterLevel(32.0f);
    Graph().ScoreNodes();
    EXPECT_EQ(Term(0, kNodeScore_Underwater), -80.0f * 0.5f) << "2 under: half of full";
}

TEST_F(AINodeScoreTest, TheRetreatKeepsAwayFromWhereTheChosenShotGoesOff)
{
    // The bazooka's blast reaches 20 (its payload's story); the creature is 3 wide each side, so
    // a place nearer than (3 + 20) x 1.1 = 25.3 to the end point is marked, and the nearness
    // falls from 1 at the point to 0 at 40.
    Drive().WriteEquipment("", [](int32_t id) -> std::string {
        if (id == kEquip_Bazooka) return "Payload { PayloadID = kPayload_Bazooka; StoryName = BazookaRound; }";
        if (id == kEquip_Grenade) return "Payload { PayloadID = kPayload_Grenade; }";
        return "";
    });
    EquipData::Load();
    Build("Rule { When = \"Payload BazookaRound\"; Exp-Range = 20; }");
    StoryHelper::GetInstance().Set(&Archive(), &Reader());
    const uint32_t uStories = Archive().GetStoryCount();
    asserts.Clear();

    const float afX[] = {20.0f, 90.0f, 125.0f, 126.0f, 150.0f};
    const float afNear[] = {0.0f, 0.75f, 0.375f, 0.35f, 0.0f};
    const bool abMarked[] = {false, true, true, false, false};
    const struct
    {
        const char* what;
        uint32_t uEquip;
        float fDamage;
        bool bMarks;
        bool bNear;
    } cases[] = {
        {"a bazooka that hurts", kEquip_Bazooka, 10.0f, true, true},
        {"a bazooka that hurts nobody marks nothing but is still near", kEquip_Bazooka, 0.0f, false, true},
        {"a payload without a blast in its story", kEquip_Grenade, 10.0f, false, false},
        {"no explosion: a creature select", kEquip_GrubSelect, 10.0f, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShotRecord chosen;
        chosen.EquipID = c.uEquip;
        chosen.vEndPosition = {100.0f, 30.0f};
        chosen.WeaponScoreDetails.fDamage = c.fDamage;
        Processor().GetShotMan().SetSelectedShot(&chosen);
        for (const bool bFull : {false, true}) {
            Graph().AddSingleNode(afX[0], 30.0f);
            for (uint32_t n = 1; n < std::size(afX); ++n) Graph().AddNode(afX[n], 30.0f, 0, kAIMove_WalkRight, 0, 0, 0, 0);
            if (bFull) {
                Graph().ScoreRetreat();
            } else {
                Graph().ScoreQuickRetreat();
            }
            for (uint32_t n = 0; n < std::size(afX); ++n) {
                const bool bMarked = c.bMarks && abMarked[n];
                EXPECT_EQ((Graph().GetNode(static_cast<int32_t>(n)).uFlags & kVicinity_ExplosionPoint) != 0, bMarked) << n;
                EXPECT_EQ(Term(static_cast<int32_t>(n), kNodeScore_CloseToPayloadExplosionPoint), bFull && bMarked ? -60.0f : 0.0f) << n;
                EXPECT_FLOAT_EQ(Term(static_cast<int32_t>(n), kNodeScore_ExplosionRisk), c.bNear ? afNear[n] * -40.0f : 0.0f) << n;
            }
        }
        Processor().GetShotMan().SetSelectedShot(nullptr);
    }
    EXPECT_EQ(Archive().GetStoryCount(), uStories) << "each reading lets its story go";
    EXPECT_TRUE(Checks().empty());
    EquipData::Release();
}

TEST_F(AINodeScoreTest, AwayFromTheObjectOnTheCreatureIsBetterTheFartherBeyondItsSize)
{
    // The creature at (20, 30); under-object weight -30. An object of radius 10 over it at x 25:
    // a place gains (|25 - x| / 10 - 1) x 30, losing under the object and gaining beyond it.
    Current().GetAvatar().SetPosition({20.0f, 30.0f});
    const float afX[] = {20.0f, 25.0f, 40.0f, 60.0f};
    const struct
    {
        const char* what;
        bool bObject;
        float afTerm[4];
        int32_t nBest;
    } cases[] = {
        {"an object over the creature", true, {-15.0f, -30.0f, 15.0f, 75.0f}, 3},
        {"nothing over it: every place alike, and staying is best", false, {-30.0f, -30.0f, -30.0f, -30.0f}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.bObject) PlaceObject({25.0f, 50.0f}, 10.0f);
        Graph().AddSingleNode(afX[0], 30.0f);
        // The object is near every place it lies over, but the escape does not count it.
        for (uint32_t n = 1; n < std::size(afX); ++n) Graph().AddNode(afX[n], 30.0f, 0, kAIMove_WalkRight, kVicinity_Object, 0, 0, 0);
        Graph().ScoreEscapeNodes();
        for (uint32_t n = 0; n < std::size(afX); ++n) {
            const int32_t nNode = static_cast<int32_t>(n);
            EXPECT_FLOAT_EQ(Term(nNode, kNodeScore_UnderObject), c.afTerm[n]) << n;
            EXPECT_EQ(Term(nNode, kNodeScore_CloseToObject), 0.0f) << n;
            EXPECT_EQ(Graph().GetNode(nNode).uFlags & kVicinity_Object, 0u) << n;
            EXPECT_FLOAT_EQ(Total(nNode), c.afTerm[n]) << n;
        }
        EXPECT_EQ(Graph().GetBestNode(), c.nBest);
        for (AvatarHandle& body : m_Bodies) body.Release();
        m_Bodies.clear();
    }
    EXPECT_TRUE(Checks().empty());
}

// The graph a search finds is the world's alone: on the creature benchmarks' hills (whose
// creatures walk and jump, unlike the tests' world) the same nodes, scores and best node when it
// runs again, and again after the world was put back; a node limit of 2 ends the tests once the
// fifth node is there.
TEST(AINodeSearchTest, ASearchFindsTheSameGraphAgainAndAfterARestoreAndStopsAtItsNodeLimit)
{
    QelAssertCapture asserts;
    // The world's match (team 0 a computer team) is the test's own and goes after it.
    struct SpecScope
    {
        SpecScope() { MatchSpec::Swap(*pOutside); }
        ~SpecScope() { MatchSpec::Swap(*pOutside); }
        std::unique_ptr<MatchSpecImage> pOutside = std::make_unique<MatchSpecImage>();
    } spec;
    GrubBench::BenchGrubWorld world{0, 4};
    world.taskMan->SetRoot(new TaskObject());
    // The computer's input device lives in the input registries, which go with the users.
    GrubsTest::LocalUsers users;
    GrubsTest::ScriptsDriveScope drive;
    drive.Write("Scripts/AI/CpuCharacter.txt", kTestCpuCharacters);
    drive.Write("Scripts/AI/WeaponPriorityWeights.txt", kTestWeights);
    drive.Write("Scripts/AI/CpuNumberOfTestsPerWeapon.txt", kTestTestsPerWeapon);
    MatchSpec::SetAIName(0, "Normal");
    MatchSpec::SetTurnTime(0, 60);
    world.physics->Update();
    QelPtr<AIMan> ai = new AIMan();
    ai->Start();
    AINodeMan& nodes = ai->GetProcessor().GetNodeMan();
    AISimulationManager& simulation = ai->GetProcessor().GetSimulation();
    Property::SetMode(Property::kMode_Outside);
    Property::SetMode(Property::kMode_Simulation);
    const XVector2f at = world.grubs->GetCurrentGrub()->GetAvatar().GetPosition();

    struct Found
    {
        std::vector<std::vector<float>> nodes;
        int32_t nBest = -1;
        bool operator==(const Found&) const = default;
    };
    // One search, a bracket a step as a turn runs it, scored.
    const auto SearchOnce = [&](int32_t nNodeLimit) {
        bool bDone = false;
        for (int nStep = 0; !bDone && nStep < 2000; ++nStep) {
            simulation.BeginSimulation();
            simulation.CommitSnapshot();
            if (nStep == 0) {
                nodes.StartSearch(250, at.x, at.y, nNodeLimit);
            } else {
                simulation.RestoreActiveGrub();
            }
            bDone = nodes.SearchStep();
            if (bDone) {
                nodes.ScoreNodes();
            } else {
                simulation.SaveActiveGrub();
            }
            simulation.EndSimulation();
        }
        Found found;
        for (int32_t n = 0; n < nodes.GetNumNodes(); ++n) {
            const AINode& node = nodes.GetNode(n);
            found.nodes.push_back({node.x, node.y, static_cast<float>(node.nParent), static_cast<float>(node.nMove),
                                   static_cast<float>(node.uFlags), static_cast<float>(node.nTestResult),
                                   static_cast<float>(node.uBlockedWalks), node.fTotalScore});
        }
        found.nBest = nodes.GetBestNode();
        return found;
    };
    const Found first = SearchOnce(30);
    ASSERT_GE(first.nodes.size(), 3u) << "the hills give the search somewhere to go";
    EXPECT_EQ(SearchOnce(30), first);
    EXPECT_EQ(world.grubs->GetCurrentGrub()->GetAvatar().GetPosition().x, at.x) << "every bracket put the creature back";

    const Found limited = SearchOnce(1);
    EXPECT_EQ(limited.nodes.size(), 3u);
    for (size_t n = 0; n < limited.nodes.size() && n < first.nodes.size(); ++n)
        EXPECT_TRUE(std::equal(limited.nodes[n].begin(), limited.nodes[n].begin() + 4, first.nodes[n].begin()))
            << n << ": the same first places, parents and moves, found in the same order";

    Property::SetMode(Property::kMode_Outside);
    ai->OnKill();
    ai = nullptr;
    world.taskMan->ClearRoot();
}

}  // namespace
}  // namespace AITest
