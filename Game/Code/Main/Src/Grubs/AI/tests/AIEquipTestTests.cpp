// The equipment tests of the shot search: how many candidates each makes for its budget, what it
// does when no aim reaches a target, whom the water weapons may aim at, and how a throw falls
// back on random throws. The shooter stands at the origin of a flat, empty world, the enemies
// to its right; the payload pools fly nothing outside the world simulation, so each candidate
// ends at once and only its launch is looked at.

#include "Grubs/AI/AIShotMan.h"
#include "Grubs/AI/tests/AITestSupport.h"

#include "Grubs/AI/AIGrubMan.h"
#include "Grubs/AI/AIInfluenceMap.h"
#include "Grubs/AI/AIInfluenceMapCell.h"
#include "Grubs/AI/AINodeMan.h"
#include "Grubs/AI/AIVicinityExplorer.h"
#include "Grubs/AI/InfluenceWorkGrid.h"
#include "Grubs/Gui/StaticToken.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Payloads/EquipData.h"

#include "Landscape/tests/LandscapeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using AITest::AIWorldTest;

// The test file's budgets: bazooka 6, grenade 2.7 (2); the petrol bomb and the cluster bomb have
// none (0).
class AIEquipTestTest : public AIWorldTest
{
protected:
    void SetUp() override
    {
        AIWorldTest::SetUp();
        PlaceGrubsInARow();
        // The round in play, whose gravity the aims fly under.
        m_nRound = g_Ms.CurrentRound;
        g_Ms.CurrentRound = 0;
        MatchSpec::SetGravityFactor(0, -300.0f);
        // The tests' draws come from the influence map's generator.
        map = new AIInfluenceMap();
        map->GetRandom().Seed(5);
        WriteEquipment(800.0f);
        Processor().GetNodeMan().AddSingleNode(0.0f, 0.0f);
        ASSERT_TRUE(Shots().FindTargets(Current()));
        asserts.Clear();
    }
    void TearDown() override
    {
        g_Ms.CurrentRound = m_nRound;
        map = nullptr;
        EquipData::Release();
        AIWorldTest::TearDown();
    }

    AIShotMan& Shots() { return Processor().GetShotMan(); }

    // A payload's shape, as the drop checker reads it.
    static constexpr const char* kPayloadShape =
        "CollisionShape = \"Circle\"; CollisionRadius = 2; CollisionWidth = 2; CollisionHeight = 2; CollisionDesc = \"\"; "
        "CheckForPlacementInLandscape = false; ";

    // Every equipment with its gadget's powers, a fuse list, one aim wedge of 10 to 170 and a
    // payload's shape.
    void WriteEquipment(float fMaxPower)
    {
        const std::string gadget = "Gadget { MinShotPower = 0; MaxShotPower = " + std::to_string(fMaxPower) +
                                   "; FuseTimeHelper { T = 3000; T = 4000; T = 1000; } "
                                   "AimAngleHelper { Wedges { Wedge { Dir = \"MinToMax\"; Min = 10; Max = 170; } } } } ";
        Drive().WriteEquipment("", [gadget](int32_t id) -> std::string {
            return id == kEquip_Nothing ? "" : gadget + "Payload { GravityFactor = 1; WindFactor = 0; " + kPayloadShape + "}";
        });
        EquipData::Release();
        EquipData::Load();
        // The defaults file of the tests is empty.
        asserts.Clear();
    }

    // Each candidate the equipment's tests make, until they say there is none.
    std::vector<ShotRecord> Candidates(uint32_t uEquip, uint32_t uLimit = 20)
    {
        std::vector<ShotRecord> made;
        bool bDone = Shots().BeginTest(uEquip, 0);
        while (!bDone && made.size() < uLimit) {
            made.push_back(Shots().GetCurrentShot());
            Shots().UpdateTest(uEquip);
            bDone = Shots().StartTest(uEquip);
        }
        return made;
    }

    // The graph the placed and flown tools are tried over, every equipment unlimited: the
    // creature's place (0, 0), plain ground at 40, a barrel by 80, (120, 0) with the flags given,
    // a node beside the enemy at (388.2, 0) and a creature's mark with no creature at 700.
    const AINodeMan& BuildToolGraph(uint32_t uFlagsAt120)
    {
        for (uint32_t e = 0; e < kEquip_Max; ++e) teams->SetAmmo(0, e, kAmmoUnlimited);
        grubMan->GetGrubByIndex(2)->GetAvatar().SetResponse(g_uAIVicinityExplorer, static_cast<uint32_t>(StaticToken::Get("Grub")));
        AINodeMan& nodes = Processor().GetNodeMan();
        nodes.AddSingleNode(0.0f, 0.0f);
        nodes.AddNode(40.0f, 0.0f, 0, kAIMove_WalkRight, 0, 0, 0, 0);
        nodes.AddNode(80.0f, 0.0f, 1, kAIMove_WalkRight, kVicinity_Barrel, 0, 0, 0);
        nodes.AddNode(120.0f, 0.0f, 2, kAIMove_WalkRight, uFlagsAt120, 0, 0, 0);
        nodes.AddNode(388.2f, 0.0f, 3, kAIMove_JumpRight, 0, 0, 0, 0);
        nodes.AddNode(700.0f, 0.0f, 4, kAIMove_JumpRight, kVicinity_Grub, 0, 0, 0);
        EXPECT_EQ(nodes.GetNumNodes(), 6);
        EXPECT_TRUE(Shots().FindTargets(Current()));
        asserts.Clear();
        return nodes;
    }

    // The reports but those of the candidates' scores in this world: no background manager, no
    // round statistics, nobody in reach of a blast to follow.
    std::vector<std::string> TakeChecks()
    {
        std::vector<std::string> checks = Checks();
        asserts.Clear();
        std::erase_if(checks, [](const std::string& c) {
            return c == "pBackgroundMan != 0" || c == "AIShotMan::ScoreWeapon() - Team strength error!" ||
                   c == "AINodeMan::ScoreUtility() - Team strength error!" ||
                   c == "m_SimData.m_pBlastedGrub!=0";
        });
        return checks;
    }

    int32_t m_nRound = -1;
    QelPtr<AIInfluenceMap> map;
};

TEST_F(AIEquipTestTest, AnAimedShotIsTriedOnceMoreThanItsBudgetAndABudgetOfNoneStillTriesOne)
{
    const struct
    {
        uint32_t uEquip;
        size_t uCandidates;
    } cases[] = {
        {kEquip_Bazooka, 7},
        {kEquip_PetrolBomb, 1},
        {kEquip_Grenade, 3},
        {kEquip_ClusterBomb, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(EquipTable::GetName(static_cast<int32_t>(c.uEquip)));
        const std::vector<ShotRecord> made = Candidates(c.uEquip);
        ASSERT_EQ(made.size(), c.uCandidates);
        EXPECT_EQ(Shots().GetCurrentTestEquip(), c.uEquip);
        for (const ShotRecord& shot : made) {
            EXPECT_EQ(shot.EquipID, c.uEquip);
            EXPECT_EQ(shot.uNode, 0u);
            EXPECT_TRUE(shot.nTargetGrub == 2 || shot.nTargetGrub == 3) << shot.nTargetGrub;
            EXPECT_TRUE(shot.fPower >= 0.0f && shot.fPower <= 1.0f) << shot.fPower;
            EXPECT_TRUE(std::fabs(shot.fAimAngle) <= 90.0f) << shot.fAimAngle;
            EXPECT_EQ(shot.bFollowBlast, c.uEquip == kEquip_Bazooka);
        }
    }
    // A throw takes one of its gadget's fuse times.
    for (const ShotRecord& shot : Candidates(kEquip_Grenade))
        EXPECT_TRUE(shot.uFuseTime == 3000 || shot.uFuseTime == 4000 || shot.uFuseTime == 1000) << shot.uFuseTime;
    for (const std::string& c : TakeChecks()) ADD_FAILURE() << c;
}

TEST_F(AIEquipTestTest, AnAimedShotThatNoAimCarriesToATargetEndsItsEquipmentAndAThrowThrowsAtRandom)
{
    // At most 10 units a second, nothing reaches an enemy 400 away.
    WriteEquipment(10.0f);
    EXPECT_TRUE(Candidates(kEquip_Bazooka).empty());
    EXPECT_EQ(Shots().GetTestsDone(), 0u);

    // The throw's aimed half fails at once: the budget's second half throws from the wedge's
    // lowest up to level, at most 0.8 of the power.
    const std::vector<ShotRecord> made = Candidates(kEquip_Grenade);
    ASSERT_EQ(made.size(), 2u) << "tests done jumps to half the budget of 2";
    for (const ShotRecord& shot : made) {
        EXPECT_GE(shot.fAimAngle, 10.0f);
        EXPECT_LE(shot.fAimAngle, 90.0f);
        EXPECT_LT(shot.fPower, 0.8f);
    }
    for (const std::string& c : TakeChecks()) ADD_FAILURE() << c;
}

TEST_F(AIEquipTestTest, AWaterBombAimsOnlyAtATargetTheWaterProbeMarked)
{
    EXPECT_TRUE(Candidates(kEquip_WaterBomb).empty());
    Shots().MarkTarget(1);
    const std::vector<ShotRecord> made = Candidates(kEquip_WaterBomb);
    ASSERT_FALSE(made.empty());
    for (const ShotRecord& shot : made) EXPECT_EQ(shot.nTargetGrub, 3);
}

TEST_F(AIEquipTestTest, AnEquipmentOutsideTheTableOrWithoutATestHasNoCandidate)
{
    const struct
    {
        uint32_t uEquip;
        std::vector<std::string> checks;
    } cases[] = {
        {71, {"(0 <= EquipID) && (EquipID < kEquip_Max)"}},
        {0xFFFFFFFFu, {}},  // reported once a round
        {kEquip_Nothing, {}},
        {kEquip_Surrender, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uEquip);
        EXPECT_TRUE(Shots().BeginTest(c.uEquip, 0));
        EXPECT_EQ(TakeChecks(), c.checks);
    }
}

// Passing is tried from where the creature stands, once for each node; the pass goes into the
// good shots' first slot and is chosen when nothing else was found, so a turn without any other
// candidate still deploys something (the pass) instead of leaving the plan without a shot.
TEST_F(AIEquipTestTest, PassingIsTriedOnceANodeFromTheCreaturesPlaceAndIsChosenWhenNothingElseIs)
{
    AINodeMan& nodes = Processor().GetNodeMan();
    nodes.AddNode(50.0f, 0.0f, 0, kAIMove_WalkRight, 0, 0, 0, 0);
    nodes.AddNode(-50.0f, 0.0f, 0, kAIMove_WalkLeft, 0, 0, 0, 0);
    Shots().ResetShotTables();
    const std::vector<ShotRecord> made = Candidates(kEquip_PassTurn);
    ASSERT_EQ(made.size(), 3u);
    for (uint32_t n = 0; n < made.size(); ++n) {
        EXPECT_EQ(made[n].uNode, n);
        EXPECT_EQ(made[n].vSource.x, 0.0f) << "from where the creature stands";
        EXPECT_EQ(made[n].vTarget.x, nodes.GetNodePosition(static_cast<int32_t>(n)).x);
        EXPECT_TRUE(std::isfinite(made[n].fTotalScore));
    }
    EXPECT_EQ(Shots().GetTestsDone(), 3u);
    ASSERT_EQ(Shots().GetNumGoodShots(), 1u);
    Shots().ChooseShot(0);
    ASSERT_NE(Shots().GetSelectedShot(), nullptr);
    EXPECT_EQ(Shots().GetSelectedShot()->EquipID, kEquip_PassTurn);
    for (const std::string& c : TakeChecks()) ADD_FAILURE() << c;
}

// A utility candidate's score: the crates on the way to its node count (a health crate with
// what the creature lacks of full health), and a candidate must come with its total cleared.
TEST_F(AIEquipTestTest, AUtilityCandidateCountsTheCratesOnItsWayAndMustComeCleared)
{
    AINodeMan& nodes = Processor().GetNodeMan();
    const auto Score = [&](uint32_t uNodeFlags, float fStart = 0.0f) {
        ShotRecord shot;
        shot.EquipID = kEquip_PassTurn;
        shot.vTarget = {0.0f, 0.0f};
        shot.uNodeFlags = uNodeFlags;
        shot.fTotalScore = fStart;
        nodes.ScoreUtility(shot);
        return shot.fTotalScore;
    };
    const float fPlain = Score(0);
    EXPECT_TRUE(std::isfinite(fPlain));
    const struct
    {
        uint32_t uFlags;
        int32_t nHealth;
        float fGain;
    } cases[] = {
        {0x2, 100, 30.0f},                  // a weapon crate
        {0x800, 100, 10.0f},                // a coin crate
        {0x1, 100, 40.0f},                  // a health crate at full health
        {0x1, 40, 100.0f},                  // ... and with 60 to gain
        {0x2 | 0x4, 100, 50.0f},            // a weapon and a utility crate
    };
    for (const auto& c : cases) {
        Current().SetHealth(c.nHealth);
        EXPECT_FLOAT_EQ(Score(c.uFlags) - fPlain, c.fGain) << c.uFlags << " " << c.nHealth;
    }
    TakeChecks();
    Score(0, 5.0f);
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{"AINodeMan::ScoreUtility() - fTotalScore not reset!"});
}

// Each utility's own term, over the same candidate scored as equipment with no term of its own
// (the parachute): the water a teleport or a plug hole escapes, the object a teleport escapes,
// the allies crowding its destination, the worth of the creature a select chooses, the deep land
// the digging tools make for. A positive teleport total keeps a tenth where the landing may drop.
TEST_F(AIEquipTestTest, EachUtilityAddsItsOwnTermAndATeleportOverADropKeepsATenth)
{
    // Ground up to y 28 across the world (128 wide); the creature stands on it at x 20, its ally
    // far to the left, the enemies beyond the land's right end in sight of the destinations.
    LandscapeTest::BuildPixels(m_landscape.landscape->GetSpanArray(), 256, 256, [](int, int y) { return y >= 200; });
    for (uint32_t e = 0; e < kEquip_Max; ++e) teams->SetAmmo(0, e, kAmmoUnlimited);
    AINodeMan& nodes = Processor().GetNodeMan();
    const auto Score = [&](uint32_t uEquip, XVector2f dest, int32_t nTarget = ShotRecord::kNoTarget, uint32_t uTorchCount = 0) {
        ShotRecord shot;
        shot.EquipID = uEquip;
        shot.vTarget = dest;
        shot.nTargetGrub = nTarget;
        shot.uTorchCount = uTorchCount;
        nodes.ScoreUtility(shot);
        return shot.fTotalScore;
    };
    // Weights: water escape 50, object escape 30, teammate -10, select 20, darkside 10.
    const XVector2f kLanding = {60.0f, 40.0f};  // 12 above the ground
    const XVector2f kOverDrop = {60.0f, 80.0f};  // 52 above it
    Grub& ally = *grubMan->GetGrubByIndex(1);
    const struct
    {
        const char* what;
        float fWaterLevel;
        bool bPinned;
        XVector2f vAlly;
        uint32_t uEquip;
        XVector2f vDest;
        int32_t nTarget;
        bool bAllyPinned;
        bool bAllyRemembered;
        float fGain;  // < 0 water: computed from the measures
    } cases[] = {
        {"a teleport on dry land: nothing of its own", -1000.0f, false, {-100.0f, 0.0f}, kEquip_Teleport, kLanding, -1, false, false, 0.0f},
        {"a teleport out of the water", 31.0f, false, {-100.0f, 0.0f}, kEquip_Teleport, kLanding, -1, false, false, -1.0f},
        {"a plug hole in the water", 31.0f, false, {-100.0f, 0.0f}, kEquip_PlugHole, kLanding, -1, false, false, -1.0f},
        {"a teleport from under an object", -1000.0f, true, {-100.0f, 0.0f}, kEquip_Teleport, kLanding, -1, false, false, 30.0f},
        {"a teleport beside an ally", -1000.0f, false, {90.0f, 40.0f}, kEquip_Teleport, kLanding, -1, false, false, -10.0f},
        {"choosing a creature at ease", -1000.0f, false, {-100.0f, 0.0f}, kEquip_GrubSelect, kLanding, 1, false, false, 0.0f},
        {"choosing a creature under an object", -1000.0f, false, {-100.0f, 0.0f}, kEquip_GrubSelect, kLanding, 1, true, false, 20.0f},
        {"... that the computer switched to lately", -1000.0f, false, {-100.0f, 0.0f}, kEquip_GrubSelect, kLanding, 1, true, true, 3.0f},
        {"choosing a creature with an enemy close in sight", -1000.0f, false, {350.0f, 0.0f}, kEquip_GrubSelect, kLanding, 1, false, false, 20.0f},
        {"a teleport over a drop", -1000.0f, false, {-100.0f, 0.0f}, kEquip_Teleport, kOverDrop, -1, false, false, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        turn->SetWaterLevel(c.fWaterLevel);
        Current().GetAvatar().SetPosition({20.0f, 30.0f});
        Current().SetFlag(kGF_BodyOnTop, c.bPinned);
        ally.GetAvatar().SetPosition(c.vAlly);
        ally.SetFlag(kGF_BodyOnTop, c.bAllyPinned);
        if (c.bAllyRemembered) {
            nodes.MarkGrubMemory(1);
            nodes.DecayGrubMemory();  // 85
        }
        ASSERT_TRUE(Shots().FindTargets(Current()));
        const float fBase = Score(kEquip_Parachute, c.vDest);
        float fGain = c.fGain;
        if (fGain < 0.0f && c.fWaterLevel > 0.0f) {
            const float uc = nodes.GetUnderwaterRisk(20.0f, 30.0f);
            const float ud = nodes.GetUnderwaterRisk(c.vDest.x, c.vDest.y);
            ASSERT_GT(uc, ud);
            fGain = c.uEquip == kEquip_PlugHole ? uc * uc * uc * uc * 50.0f : uc * uc * uc * (uc - ud) * 50.0f;
        }
        float fExpected = fBase + fGain;
        const bool bOverDrop = c.vDest.y == kOverDrop.y;
        if (bOverDrop) {
            ASSERT_GT(fExpected, 0.0f) << "a target comes into sight there";
            fExpected *= 0.1f;
        }
        EXPECT_FLOAT_EQ(Score(c.uEquip, c.vDest, c.nTarget), fExpected);
    }
    Current().SetFlag(kGF_BodyOnTop, false);
    ally.SetFlag(kGF_BodyOnTop, false);
    turn->SetWaterLevel(-1000.0f);

    // The digging tools make for the darkside's deep land: blurred land 80 everywhere, weighed
    // by the candidate's torch count.
    Qelmo::Get()->RegisterClass(&AIInfluenceMapCell::c_class);
    Qelmo::Get()->RegisterClass(&InfluenceWorkGrid::c_class);
    taskMan->SetRoot(new TaskObject());
    map->Start();
    taskMan->AddChild(taskMan->GetRoot(), map);
    map->LogicalUpdate(0);
    ASSERT_TRUE(map->IsInitialised());
    for (uint32_t n = 0; n < Influence::kSubCells; ++n)
        for (uint32_t r = 0; r < Influence::kNumGridDivisionsY; ++r)
            for (uint32_t col = 0; col < Influence::kNumGridDivisionsX; ++col)
                map->GetRoot()->GetChild(n)->WriteScore(r, col, Influence::kPass_StoreBlurredLand, 80);
    for (const uint32_t uEquip : {kEquip_BlowTorch, kEquip_Girder, kEquip_PneumaticDrill}) {
        SCOPED_TRACE(uEquip);
        const float fBase = Score(kEquip_Parachute, kLanding);
        for (const uint32_t uCount : {0u, 1u, 2u}) EXPECT_FLOAT_EQ(Score(uEquip, kLanding, -1, uCount), fBase + 8.0f * static_cast<float>(uCount)) << uCount;
    }
    taskMan->ClearRoot();
    Qelmo::Get()->UnregisterClass(&InfluenceWorkGrid::c_class);
    Qelmo::Get()->UnregisterClass(&AIInfluenceMapCell::c_class);
    for (const std::string& c : TakeChecks()) ADD_FAILURE() << c;
}

// The tests that score a candidate where it stands, each over the same graph: the root (0, 0)
// and (40, 0) on plain ground, (80, 0) by a barrel, (120, 0) by a gravestone, (388.2, 0) beside
// the enemy at (400, 0) (just beyond half the two creatures' radii, 11.66), and (700, 0) by a
// creature's mark with no creature. Each names the candidates it makes, in order, as (node,
// facing).
TEST_F(AIEquipTestTest, ThePlacedToolsTryEachNodeTheyMayStandAtAndScoreItThere)
{
    const AINodeMan& nodes = BuildToolGraph(kVicinity_Gravestone);
    ASSERT_EQ(nodes.GetNode(4).nTouchedGrub, 2) << "the enemy stands by the node";

    using Made = std::vector<std::pair<uint32_t, uint32_t>>;
    const struct
    {
        uint32_t uEquip;
        Made made;
        float fRaise;  // the source above the node
        std::vector<std::string> checks;
    } cases[] = {
        {kEquip_SentryGun, {{0, 1}, {1, 1}}, 0.0f, {}},
        {kEquip_Girder, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}, 15.0f, {}},
        {kEquip_GraveDigger, {{3, 0}, {3, 1}}, 0.0f, {}},
        // Only facing the enemy; the mark without a creature is reported.
        {kEquip_HealthSplitter, {{4, 1}}, 0.0f, {"pOtherGrub", "pOtherGrub"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(EquipTable::GetName(static_cast<int32_t>(c.uEquip)));
        Shots().ResetShotTables();
        Made made;
        for (const ShotRecord& shot : Candidates(c.uEquip)) {
            EXPECT_EQ(shot.EquipID, c.uEquip);
            made.emplace_back(shot.uNode, c.uEquip == kEquip_SentryGun ? 1u : shot.uFacing);
            const XVector2f node = nodes.GetNodePosition(static_cast<int32_t>(shot.uNode));
            EXPECT_EQ(shot.vSource.x, node.x);
            EXPECT_EQ(shot.vSource.y, node.y + c.fRaise);
            EXPECT_TRUE(std::isfinite(shot.fTotalScore));
        }
        EXPECT_EQ(made, c.made);
        EXPECT_EQ(Shots().GetTestsDone(), static_cast<uint32_t>(c.made.size()));
        EXPECT_EQ(TakeChecks(), c.checks);
    }

    // The splitter's candidate aims at the enemy, which has more health than the shooter.
    Current().SetHealth(50);
    Shots().ResetShotTables();
    ASSERT_FALSE(Shots().BeginTest(kEquip_HealthSplitter, 0));
    EXPECT_EQ(Shots().GetCurrentShot().nTargetGrub, 2);
    EXPECT_GT(Shots().GetCurrentShot().WeaponScoreDetails.fModifierSubtotal, 0.0f);
    TakeChecks();
}

// The tools that fly from the graph's nodes, over the same graph: the creature's place (0, 0),
// plain ground at 40 and 120 (a barrel by 80), a node beside the enemy at (388.2, 0) and a
// creature's mark at 700. Each names the candidates it makes, in order, as (node, facing); a
// facing drawn at random is not compared.
TEST_F(AIEquipTestTest, TheFlownToolsTryTheirNodesAndTargetsInTheirOrder)
{
    const AINodeMan& nodes = BuildToolGraph(0);

    constexpr uint32_t kAny = 9;
    using Made = std::vector<std::pair<uint32_t, uint32_t>>;
    const std::vector<uint32_t> fuses = {3000, 4000, 1000};
    const struct
    {
        uint32_t uEquip;
        Made made;
        bool bFollowBlast;
        std::vector<uint32_t> fuses;  // the fuses it may draw; empty: not compared
    } cases[] = {
        // Every third node, both ways; the goat also draws when it goes off.
        {kEquip_Goat, {{0, 0}, {0, 1}, {3, 0}, {3, 1}}, true, fuses},
        {kEquip_ChargingBison, {{0, 0}, {0, 1}, {3, 0}, {3, 1}}, true, fuses},
        {kEquip_Wanderer, {{0, 0}, {0, 1}, {3, 0}, {3, 1}}, true, fuses},
        // Left where a creature stands, facing by the node's parity; the mine has no fuse.
        {kEquip_Mine, {{4, 0}, {5, 1}}, true, {0}},
        {kEquip_Dynamite, {{4, 0}, {5, 1}}, true, fuses},
        // One a target from the creature's place.
        {kEquip_Albatross, {{0, kAny}, {0, kAny}}, false, {}},
        // A budget of none still tries one.
        {kEquip_HomingMissile, {{kAny, kAny}}, false, {}},
        // From every node and facing with a target about level on the side faced (the enemy at
        // 400 is the first target each way); only the flame orb's blast is followed.
        {kEquip_FlameOrb, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 0}}, true, fuses},
        {kEquip_Kamikaze, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 0}}, false, fuses},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(EquipTable::GetName(static_cast<int32_t>(c.uEquip)));
        Shots().ResetShotTables();
        Made made;
        std::vector<int32_t> targets;
        for (const ShotRecord& shot : Candidates(c.uEquip)) {
            EXPECT_EQ(shot.EquipID, c.uEquip);
            const std::pair<uint32_t, uint32_t>& expected = made.size() < c.made.size() ? c.made[made.size()] : std::pair{0u, 0u};
            made.emplace_back(expected.first == kAny ? kAny : shot.uNode, expected.second == kAny ? kAny : shot.uFacing);
            const XVector2f node = nodes.GetNodePosition(static_cast<int32_t>(shot.uNode));
            EXPECT_EQ(shot.vSource.x, node.x);
            EXPECT_EQ(shot.vSource.y, node.y);
            EXPECT_EQ(shot.bFollowBlast, c.bFollowBlast);
            if (!c.fuses.empty()) {
                EXPECT_NE(std::find(c.fuses.begin(), c.fuses.end(), shot.uFuseTime), c.fuses.end()) << shot.uFuseTime;
            }
            if (c.uEquip == kEquip_Goat) {
                EXPECT_GE(shot.uExtraC, 3000u);
                EXPECT_LT(shot.uExtraC, 8000u);
            }
            if (c.uEquip == kEquip_HomingMissile) {
                EXPECT_GE(shot.fAimAngle, 0.0f);
                EXPECT_LT(shot.fAimAngle, 90.0f);
                EXPECT_GE(shot.fPower, 0.0f);
                EXPECT_LT(shot.fPower, 1.0f);
            }
            targets.push_back(shot.nTargetGrub);
        }
        EXPECT_EQ(made, c.made);
        EXPECT_EQ(Shots().GetTestsDone(), static_cast<uint32_t>(c.made.size()));
        if (c.uEquip == kEquip_Albatross) {
            EXPECT_EQ(targets, (std::vector<int32_t>{2, 3}));
        }
        if (c.uEquip == kEquip_FlameOrb || c.uEquip == kEquip_Kamikaze) {
            EXPECT_EQ(targets, std::vector<int32_t>(c.made.size(), 2));
        }
        EXPECT_TRUE(TakeChecks().empty());
    }
}

// The tossed tools over the flown tools' graph and one more place, at 800, where the creature
// would stand under water: the magnet and the charm (no budget in the test file: one candidate)
// from the first node and facing where they fit, the plug hole only under water, both facings.
TEST_F(AIEquipTestTest, TheTossedToolsTryEachPlaceTheyFitAndThePlugHoleOnlyUnderWater)
{
    BuildToolGraph(0);
    ASSERT_EQ(Processor().GetNodeMan().AddNode(800.0f, 0.0f, 5, kAIMove_WalkRight, 0, 0, 0, 1), 6);
    using Made = std::vector<std::pair<uint32_t, uint32_t>>;
    const struct
    {
        uint32_t uEquip;
        Made made;
    } cases[] = {
        {kEquip_Electromagnet, {{0, 0}}},
        {kEquip_GrubCharm, {{0, 0}}},
        {kEquip_PlugHole, {{6, 0}, {6, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(EquipTable::GetName(static_cast<int32_t>(c.uEquip)));
        Shots().ResetShotTables();
        Made made;
        for (const ShotRecord& shot : Candidates(c.uEquip)) {
            EXPECT_EQ(shot.EquipID, c.uEquip);
            made.emplace_back(shot.uNode, shot.uFacing);
            EXPECT_EQ(shot.vSource.x, Processor().GetNodeMan().GetNodePosition(static_cast<int32_t>(shot.uNode)).x);
        }
        EXPECT_EQ(made, c.made);
        EXPECT_EQ(TakeChecks(), std::vector<std::string>{});
    }
}

// The drill from each plain node of a world 128 wide, its ground up to y 28 with a hollow from
// y 10 to 18 under x 60 to 80: over four nodes it bores 3300 / 33 / 5 = 20 cuts of radius 5, a
// depth of 30 (probes 10 apart), and ends on the ground below where it stops, above the water.
// The root (0, 0) lies in the ground's last row: below it there is nothing to stand on.
TEST_F(AIEquipTestTest, TheDrillBoresFromEachPlainNodeToTheGroundBelowAboveTheWater)
{
    LandscapeTest::BuildPixels(m_landscape.landscape->GetSpanArray(), 256, 256, [](int x, int y) {
        return y >= 200 && !(x >= 120 && x < 160 && y > 219 && y < 235);
    });
    Drive().WriteEquipment("", [](int32_t id) -> std::string {
        return id == kEquip_PneumaticDrill ? "Gadget { PneumaticDrillDuration = 3300; PneumaticDrillHoleRadius = 5; }" : "";
    });
    EquipData::Release();
    EquipData::Load();
    // The defaults file of the tests is empty.
    asserts.Clear();
    AINodeMan& nodes = Processor().GetNodeMan();
    nodes.AddNode(20.0f, 34.0f, 0, kAIMove_WalkRight, 0, 0, 0, 0);
    nodes.AddNode(70.0f, 34.0f, 1, kAIMove_WalkRight, 0, 0, 0, 0);
    nodes.AddNode(100.0f, 34.0f, 2, kAIMove_WalkRight, kVicinity_Barrel, 0, 0, 0);
    const struct
    {
        float fWater;
        std::vector<uint32_t> nodes;
        std::vector<float> ends;  // where each ends
    } cases[] = {
        // Through the ground 30 down at 20; out into the hollow at 70, onto its floor.
        {-1000.0f, {1, 2}, {4.0f, 10.0f}},
        {7.0f, {2}, {10.0f}},
        {40.0f, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fWater);
        turn->SetWaterLevel(c.fWater);
        std::vector<uint32_t> made;
        std::vector<float> ends;
        for (const ShotRecord& shot : Candidates(kEquip_PneumaticDrill)) {
            made.push_back(shot.uNode);
            ends.push_back(shot.vTarget.y);
            EXPECT_EQ(shot.vTarget.x, shot.vSource.x);
            EXPECT_TRUE(std::isfinite(shot.fTotalScore));
        }
        EXPECT_EQ(made, c.nodes);
        ASSERT_EQ(ends.size(), c.ends.size());
        for (size_t n = 0; n < ends.size(); ++n) EXPECT_NEAR(ends[n], c.ends[n], 1.0f) << n;
    }
    turn->SetWaterLevel(-1000.0f);
    for (const std::string& c : TakeChecks()) ADD_FAILURE() << c;
}

TEST_F(AIEquipTestTest, BeginningAnEquipmentsTestsClearsTheCountersAndNotesTheStart)
{
    Candidates(kEquip_Bazooka);
    EXPECT_EQ(Shots().GetTestsDone(), 7u);
    Shots().BeginTest(kEquip_PetrolBomb, 4200);
    EXPECT_EQ(Shots().GetTestsDone(), 0u);
    EXPECT_EQ(Shots().GetTestStartTime(), 4200u);
    EXPECT_EQ(Shots().GetInnerCounter(), -1);
    EXPECT_EQ(Shots().GetPassCounter(), 0u);
    EXPECT_EQ(Shots().GetNodeCounter(), 0u);
}

}  // namespace
