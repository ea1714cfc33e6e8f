// The relocations of the shot search (rope, jet pack, teleport): where they try to take the
// creature, and when the rope's and the jet pack's planners are asked and file the candidate.
// The landscape manager's world is 512 x 128 with its ground at y 28; the shooter stands at its
// left end, its teammate beside it, the enemies at the far right.

#include "Grubs/AI/tests/AIGroundTestSupport.h"

#include "Grubs/AI/AIAStarMan.h"
#include "Grubs/AI/AIInfluenceMap.h"
#include "Grubs/AI/AINodeMan.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Payloads/EquipData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using AITest::AIGroundTest;

constexpr float kGround = 28.0f;
const XVector2f kShooter = {20.0f, kGround + 2.5f};

// The test file's budgets: the teleport 3 (four candidates), the rope and the jet pack none (one).
class AIRelocationTest : public AIGroundTest
{
protected:
    void SetUp() override
    {
        AIGroundTest::SetUp();
        MakeGround({kShooter, {35.0f, kShooter.y}, {450.0f, kShooter.y}, {480.0f, kShooter.y}});
        map = new AIInfluenceMap();
        map->GetRandom().Seed(5);
        Drive().WriteEquipment("", [](int32_t id) -> std::string { return id == kEquip_Nothing ? "" : "Gadget { } "; });
        EquipData::Release();
        EquipData::Load();
        Processor().GetNodeMan().AddSingleNode(kShooter.x, kShooter.y);
        ASSERT_TRUE(Shots().FindTargets(Current()));
        asserts.Clear();
    }
    void TearDown() override
    {
        map = nullptr;
        EquipData::Release();
        AIGroundTest::TearDown();
    }

    // Each candidate the equipment's tests make, until they say there is none.
    std::vector<ShotRecord> Candidates(uint32_t uEquip)
    {
        std::vector<ShotRecord> made;
        bool bDone = Shots().BeginTest(uEquip, 0);
        while (!bDone && made.size() < 20) {
            Shots().UpdateTest(uEquip);
            made.push_back(Shots().GetCurrentShot());
            bDone = Shots().StartTest(uEquip);
        }
        return made;
    }

    QelPtr<AIInfluenceMap> map;
};

TEST_F(AIRelocationTest, RandomDestinationsStandOnTheGroundFarFromTheCreatureAndWellAboveTheWater)
{
    const RandomGenerator before = taskManager->GetLogicalRandomState();
    const std::vector<ShotRecord> teleports = Candidates(kEquip_Teleport);
    ASSERT_EQ(teleports.size(), 4u) << "a budget of 3";
    for (const ShotRecord& shot : teleports) {
        SCOPED_TRACE(shot.vTarget.x);
        EXPECT_EQ(shot.vSource.x, kShooter.x);
        EXPECT_EQ(shot.vSource.y, kShooter.y);
        EXPECT_GT(std::fabs(shot.vTarget.x - kShooter.x), 80.0f);
        EXPECT_NEAR(shot.vTarget.y, kGround + 2.0f * 5.0f, 1.0f) << "two creature heights above the ground";
    }
    EXPECT_EQ(Current().GetAvatar().GetPosition().x, kShooter.x) << "the creature's avatar put back";
    RandomGenerator after = taskManager->GetLogicalRandomState();
    RandomGenerator unmoved = before;
    EXPECT_EQ(after.Next(), unmoved.Next()) << "the draws are the influence map's";

    const std::vector<ShotRecord> ropes = Candidates(kEquip_GrappleRope);
    ASSERT_EQ(ropes.size(), 1u);
    EXPECT_EQ(ropes[0].fAimAngle, 90.0f);
    EXPECT_EQ(ropes[0].uFacing, ropes[0].vTarget.x > kShooter.x ? 1u : 0u);
    EXPECT_NEAR(ropes[0].vTarget.y, kGround + 10.0f, 1.0f);
    const std::vector<ShotRecord> jets = Candidates(kEquip_JetPack);
    ASSERT_EQ(jets.size(), 1u);
    EXPECT_EQ(jets[0].vSource.y, kShooter.y + 10.0f);

    // Ground 20 above the water: no place is far enough above it, and the tests end at once.
    turn->SetWaterLevel(kGround - 20.0f);
    for (const uint32_t uEquip : {kEquip_Teleport, kEquip_GrappleRope, kEquip_JetPack})
        EXPECT_TRUE(Candidates(uEquip).empty()) << uEquip;
    EXPECT_TRUE(TakeChecks().empty());
}

// A wall from x 60 to 70 hides the enemies from where the creature stands; every destination lies
// beyond it, where they come into sight, which is what the destinations score for.
TEST_F(AIRelocationTest, TheRopeAndTheJetPackAreFiledOnlyWhenTheyBeatTheGoodShotsAndTheirPlannerBuildsTheRoute)
{
    LandscapeTest::BuildPixels(land->GetLandscape().GetSpanArray(), 1024, 256,
                               [](int column, int row) { return row >= 200 || (column >= 120 && column < 140); });
    for (uint32_t e = 0; e < kEquip_Max; ++e) teams->SetAmmo(0, e, kAmmoUnlimited);
    AIAStarMan& route = Processor().GetPathSearch();
    for (const uint32_t uEquip : {kEquip_GrappleRope, kEquip_JetPack}) {
        SCOPED_TRACE(uEquip);
        Shots().ResetShotTables();
        route.ResetAll();
        const std::vector<ShotRecord> made = Candidates(uEquip);
        ASSERT_EQ(made.size(), 1u);
        EXPECT_GT(made[0].fTotalScore, AIShotMan::kGoodShotScore);
        EXPECT_EQ(Shots().GetNumGoodShots(), 1u) << "filed as a good shot";
        // The rope planner searches nothing; the jet pack's route runs over the wall's chunks.
        const int32_t nRoute = route.GetPath().GetCount();
        if (uEquip == kEquip_GrappleRope) EXPECT_EQ(nRoute, 0);
        else EXPECT_TRUE(nRoute >= AIAStarMan::kMinPathNodes && nRoute <= AIAStarMan::kMaxPathNodes) << nRoute;
    }

    // Sixteen good shots above anything a place to stand scores: no planner is asked.
    for (const uint32_t uEquip : {kEquip_GrappleRope, kEquip_JetPack}) {
        SCOPED_TRACE(uEquip);
        Shots().ResetShotTables();
        ShotRecord good;
        good.EquipID = kEquip_Bazooka;
        good.fTotalScore = 1000.0f;
        for (uint32_t n = 0; n < AIShotMan::kMaxGoodShots; ++n) Shots().ConsiderShot(good);
        route.ResetAll();
        ASSERT_EQ(Candidates(uEquip).size(), 1u);
        EXPECT_EQ(Shots().GetLowestGoodScore(), 1000.0f) << "nothing filed";
        EXPECT_TRUE(route.GetPath().IsEmpty());
    }
    EXPECT_TRUE(TakeChecks().empty());
}

}  // namespace
