// The blowtorch of the shot search: from which nodes and ways the torch is tried, where it makes
// for, and its aim. The landscape manager's world is 512 x 128 with solid land below y 28; the
// torch reaches 40 and aims from 45 to 135 degrees from up in steps of 5.

#include "Grubs/AI/tests/AIGroundTestSupport.h"

#include "Grubs/AI/AIInfluenceMap.h"
#include "Grubs/AI/AIInfluenceMapCell.h"
#include "Grubs/AI/AINodeMan.h"
#include "Grubs/AI/AISimulationManager.h"
#include "Grubs/AI/AIVicinityExplorer.h"
#include "Grubs/AI/InfluenceWorkGrid.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Payloads/EquipData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace {

using AITest::AIGroundTest;

constexpr float kLandTop = 28.0f;
constexpr float kOnLand = kLandTop + 2.5f;

class AIBlowTorchTest : public AIGroundTest
{
protected:
    void SetUp() override
    {
        AIGroundTest::SetUp();
        MakeGround({{100.0f, kOnLand}, {200.0f, kOnLand}, {450.0f, kOnLand}, {480.0f, kOnLand}});
        for (uint32_t e = 0; e < kEquip_Max; ++e) teams->SetAmmo(0, e, kAmmoUnlimited);
        Drive().WriteEquipment("", [](int32_t id) -> std::string {
            if (id == kEquip_Nothing) return "";
            if (id != kEquip_BlowTorch) return "Gadget { } ";
            return "Gadget { MaxTorchDistance = 40; AimAngleHelper { Speed = 5; Wedges { Wedge { Min = 45; Max = 135; } } } } ";
        });
        EquipData::Release();
        EquipData::Load();

        Qelmo::Get()->RegisterClass(&AIInfluenceMapCell::c_class);
        Qelmo::Get()->RegisterClass(&InfluenceWorkGrid::c_class);
        taskMan->SetRoot(new TaskObject());
        map = new AIInfluenceMap();
        map->Start();
        taskMan->AddChild(taskMan->GetRoot(), map);
        map->LogicalUpdate(0);
        ASSERT_TRUE(map->IsInitialised());
        // The blurred land the scores read; the darkside pairs are each test's own.
        map->QueueLandPass();
        for (uint32_t u = 0; u < 20000 && (map->GetJobMask() != 0 || map->GetJob() != AIInfluenceMap::kJob_None); ++u)
            map->LogicalUpdate(0);
        map->GetRoot()->ClearDarksidePairs();
        map->GetRandom().Seed(5);
        asserts.Clear();
    }
    void TearDown() override
    {
        taskMan->ClearRoot();
        map = nullptr;
        Qelmo::Get()->UnregisterClass(&InfluenceWorkGrid::c_class);
        Qelmo::Get()->UnregisterClass(&AIInfluenceMapCell::c_class);
        EquipData::Release();
        AIGroundTest::TearDown();
    }

    // Every candidate the torch files as a good shot, in the order it made them, once the test
    // says there is none left.
    std::vector<ShotRecord> Candidates()
    {
        Shots().ResetShotTables();
        bool bDone = Shots().BeginTest(kEquip_BlowTorch, 0);
        for (uint32_t uCall = 0; !bDone && uCall < 20; ++uCall) bDone = Shots().StartTest(kEquip_BlowTorch);
        EXPECT_TRUE(bDone);
        EXPECT_TRUE(Shots().GetBestBadShot().IsEmpty()) << "every candidate scores as a good shot here";
        std::vector<ShotRecord> made;
        for (uint32_t u = 0; u < Shots().GetNumGoodShots(); ++u) made.push_back(Shots().GetGoodShot(u));
        std::sort(made.begin(), made.end(), [](const ShotRecord& a, const ShotRecord& b) { return a.uShotId < b.uShotId; });
        return made;
    }


    QelPtr<AIInfluenceMap> map;
};

// Deep land 30 degrees below level either side of the first node: the torch goes for it, left
// and right, aiming 120 from up. The second node has a creature at it, the third lies under water
// while the others are dry, and the fourth hangs in the air with no land where the torch would
// meet it: none of them is tried.
TEST_F(AIBlowTorchTest, TheTorchMakesForTheDarksidesDeepLandFromEachNodeItMayStartFrom)
{
    AINodeMan& nodes = Processor().GetNodeMan();
    nodes.AddSingleNode(100.0f, kOnLand);
    nodes.AddNode(200.0f, kOnLand, 0, kAIMove_WalkRight, kVicinity_Grub, 0, 0, 0);
    nodes.AddNode(300.0f, kOnLand, 1, kAIMove_WalkRight, 0, 0, 0, 1);
    nodes.AddNode(400.0f, 100.0f, 2, kAIMove_JumpRight, 0, 0, 0, 0);
    ASSERT_EQ(nodes.GetNumNodes(), 4);
    const float fAcross = (kOnLand - 10.0f) * std::sqrt(3.0f);
    const XVector2f left = {100.0f - fAcross, 10.0f};
    const XVector2f right = {100.0f + fAcross, 10.0f};
    map->GetRoot()->AddDarksidePair({left.x, left.y, 0, 0});
    map->GetRoot()->AddDarksidePair({right.x, right.y, 0, 0});
    asserts.Clear();

    const std::vector<ShotRecord> made = Candidates();
    ASSERT_EQ(made.size(), 2u);
    for (uint32_t uFacing = 0; uFacing < 2; ++uFacing) {
        SCOPED_TRACE(uFacing);
        const ShotRecord& shot = made[uFacing];
        EXPECT_EQ(shot.uNode, 0u);
        EXPECT_EQ(shot.uFacing, uFacing);
        EXPECT_EQ(shot.vSource.x, 100.0f);
        EXPECT_EQ(shot.vSource.y, kOnLand);
        const XVector2f& target = uFacing == 1 ? right : left;
        EXPECT_EQ(shot.vTarget.x, target.x);
        EXPECT_EQ(shot.vTarget.y, target.y);
        EXPECT_NEAR(shot.fAimAngle, 120.0f, 0.01f);
        EXPECT_EQ(shot.uTorchCount, 1u);
    }
    EXPECT_TRUE(TakeChecks().empty());
}

// A node whose walks both went nowhere in the search (the tests' world never steps a creature's
// walk) is walled in: the torch starts from it only where the blurred land around it is deep,
// 70 or more; from a node the search never walked from, shallower land is no bar.
TEST_F(AIBlowTorchTest, AWalledInNodeTorchesOnlyWhereTheLandAroundItIsDeep)
{
    AINodeMan& nodes = Processor().GetNodeMan();
    const float fAcross = (kOnLand - 10.0f) * std::sqrt(3.0f);
    const struct
    {
        bool bWalledIn;
        uint8_t uBlurredLand;
        size_t uCandidates;
    } cases[] = {{true, 69, 0}, {true, 70, 2}, {false, 69, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bWalledIn) + " " + std::to_string(c.uBlurredLand));
        if (c.bWalledIn) {
            Property::SetMode(Property::kMode_Simulation);
            AISimulationManager& simulation = Processor().GetSimulation();
            simulation.BeginSimulation();
            simulation.CommitSnapshot();
            nodes.StartSearch(250, 100.0f, kOnLand, 30);
            for (uint32_t uStep = 0; uStep < 1000 && !nodes.SearchStep(); ++uStep) {}
            simulation.EndSimulation();
            Property::SetMode(Property::kMode_Outside);
            ASSERT_EQ(nodes.GetNumNodes(), 1);
            ASSERT_EQ(nodes.GetNode(0).uBlockedWalks, uint32_t{AINodeMan::kBlocked_WalkLeft | AINodeMan::kBlocked_WalkRight});
        } else {
            nodes.AddSingleNode(100.0f, kOnLand);
        }
        for (uint32_t n = 0; n < Influence::kSubCells; ++n)
            for (uint32_t r = 0; r < Influence::kNumGridDivisionsY; ++r)
                for (uint32_t col = 0; col < Influence::kNumGridDivisionsX; ++col)
                    map->GetRoot()->GetChild(n)->WriteScore(r, col, Influence::kPass_StoreBlurredLand, c.uBlurredLand);
        map->GetRoot()->ClearDarksidePairs();
        map->GetRoot()->AddDarksidePair({100.0f - fAcross, 10.0f, 0, 0});
        map->GetRoot()->AddDarksidePair({100.0f + fAcross, 10.0f, 0, 0});
        asserts.Clear();
        EXPECT_EQ(Candidates().size(), c.uCandidates);
        EXPECT_TRUE(TakeChecks().empty());
    }
}

// Under water everywhere the torch draws its aim for each node and way: whole steps of its helper
// from the wedge's low end, two short of the drawn aim's, and heads 200 along it. From the
// left edge of the world only the way right can start: the way left leaves the world within the
// torch's reach; the way right is kept even where the full 200 along would pass the world's
// bottom.
TEST_F(AIBlowTorchTest, UnderWaterEverywhereTheTorchDrawsAWayOutInWholeStepsOfItsAim)
{
    AINodeMan& nodes = Processor().GetNodeMan();
    constexpr uint32_t kNodes = 8;
    for (uint32_t n = 0; n < kNodes; ++n) {
        const int32_t move = n == 0 ? -1 : static_cast<int32_t>(kAIMove_WalkRight);
        nodes.AddNode(20.0f, kOnLand, static_cast<int32_t>(n) - 1, move, 0, 0, 0, 1);
    }
    ASSERT_EQ(nodes.GetNumNodes(), static_cast<int32_t>(kNodes));
    ASSERT_TRUE(nodes.AreAllNodesUnderwater());
    const RandomGenerator before = map->GetRandom();

    // Each call's candidate, one at most here: the current shot when the call made a new one.
    Shots().ResetShotTables();
    std::vector<ShotRecord> made;
    uint32_t uLastId = Shots().GetCurrentShot().uShotId;
    bool bDone = Shots().BeginTest(kEquip_BlowTorch, 0);
    for (uint32_t uCall = 0; uCall <= kNodes; ++uCall) {
        const ShotRecord& shot = Shots().GetCurrentShot();
        if (shot.uShotId != uLastId) made.push_back(shot);
        uLastId = shot.uShotId;
        if (bDone) break;
        bDone = Shots().StartTest(kEquip_BlowTorch);
    }
    ASSERT_TRUE(bDone);
    ASSERT_EQ(made.size(), kNodes) << "the way right from every node";
    uint32_t uPastTheBottom = 0;
    for (const ShotRecord& shot : made) {
        SCOPED_TRACE(shot.uNode);
        const float fSteps = (shot.fAimAngle - 45.0f) / 5.0f;
        EXPECT_EQ(fSteps, std::trunc(fSteps)) << shot.fAimAngle;
        // The drawn aim lies in [45, 90): its whole steps, two short, are 7 to 15.
        EXPECT_GE(shot.fAimAngle, 80.0f);
        EXPECT_LE(shot.fAimAngle, 120.0f);
        EXPECT_EQ(shot.uFacing, 1u);
        EXPECT_NEAR(shot.vTarget.x - shot.vSource.x, 200.0f * std::sin(shot.fAimAngle * std::numbers::pi_v<float> / 180.0f), 0.01f);
        EXPECT_NEAR(shot.vTarget.y - shot.vSource.y, 200.0f * std::cos(shot.fAimAngle * std::numbers::pi_v<float> / 180.0f), 0.01f);
        if (shot.vTarget.y < 0.0f) ++uPastTheBottom;
        EXPECT_EQ(shot.uTorchCount, 1u);
    }
    EXPECT_GT(uPastTheBottom, 0u) << "kept: the torch cuts only as far as it reaches";
    RandomGenerator after = map->GetRandom();
    RandomGenerator unmoved = before;
    for (uint32_t u = 0; u < 2 * kNodes; ++u) unmoved.Next();
    EXPECT_EQ(after.Next(), unmoved.Next()) << "one draw of the influence map's generator for each node and way";
    EXPECT_TRUE(TakeChecks().empty());
}

}  // namespace
