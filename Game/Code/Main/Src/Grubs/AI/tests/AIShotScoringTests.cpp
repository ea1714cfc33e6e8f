// The shot scores of a candidate from what its simulation recorded: whom it touched and how much
// each would take, where it ended, the enemy and ally terms, and the shots discarded unfiled.
// The touched entities are filed through the damage hook, as the physics files them while the AI
// simulates.

#include "Grubs/AI/AIShotMan.h"
#include "Grubs/AI/tests/AITestSupport.h"

#include "Grubs/AI/AISimulationManager.h"
#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/Property.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Game/BaseEntity.h"
#include "Grubs/Physics/PhysicalEntity.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Payloads/EquipData.h"

#include "QelScript/StoryArchive.h"
#include "QelScript/StoryHelper.h"


#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using AITest::AIWorldTest;

// Normal's weights (AI_TEST_SHOT_SCORES): near miss 2, died 100, human 0.5, bully 0.125,
// friendly -2. Creatures 0 (the shooter) and 1 are one alliance, 2 and 3 (a person's team) the
// other; the shooter stands at the origin, the target 400 to its right.
class AIShotScoringTest : public AIWorldTest
{
protected:
    void SetUp() override
    {
        AIWorldTest::SetUp();
        PlaceGrubsInARow();
        round = new BaseRoundStats();
        round->SetTeamHealth(0, 200);
        round->SetTeamHealth(1, 200);
        for (const uint32_t uEquip : {kEquip_Bazooka, kEquip_Grenade, kEquip_HomingMissile}) teams->SetAmmo(0, uEquip, 255);
        asserts.Clear();
    }
    void TearDown() override
    {
        round = nullptr;
        AIWorldTest::TearDown();
    }

    AIShotMan& Shots() { return Processor().GetShotMan(); }

    // A candidate fired from the shooter at the target, aimed level to the right, ended at `end`.
    void Candidate(uint32_t uEquip, XVector2f end)
    {
        Shots().NewCandidate(uEquip);
        ShotRecord& shot = Shots().GetCurrentShot();
        shot.vSource = {0.0f, 0.0f};
        shot.vTarget = {400.0f, 0.0f};
        shot.nTargetGrub = 2;
        shot.uFacing = 1;
        shot.fAimAngle = 90.0f;
        shot.uNode = 0xFFFFFFFFu;
        shot.vEndPosition = end;
        Shots().GetSimData().Reset();
    }

    void Touch(uint32_t uGrub, float fDamage)
    {
        StoryPrediction record;
        record.m_fShockDamage = fDamage;
        record.m_fPushX = 1.0f;
        Shots().OnPrediction(grubMan->GetGrubByIndex(uGrub)->GetHandle(), record);
    }

    // The reports but the one of the background manager, which this world has none of.
    std::vector<std::string> ScoreChecks()
    {
        std::vector<std::string> checks = Checks();
        asserts.Clear();
        checks.erase(std::remove(checks.begin(), checks.end(), "pBackgroundMan != 0"), checks.end());
        return checks;
    }

    bool Filed() { return !Shots().HasNoShot(); }

    QelPtr<BaseRoundStats> round;
};

TEST_F(AIShotScoringTest, WhomTheShotTouchedMakesItsScore)
{
    struct Touched
    {
        uint32_t uGrub;
        float fDamage;
    };
    struct Case
    {
        const char* what;
        std::vector<Touched> touched;
        float fTotal;
        bool bFiled;
    };
    const Case cases[] = {
        {"an enemy touched without damage: a near miss", {{2, 0.0f}}, 2.0f, true},
        {"an ally touched without damage", {{1, 0.0f}}, -2.0f, false},
        // 30 + 30 x 0.5 (a person's creature) + 30 x 0.125 (the first enemy in play).
        {"an enemy hurt", {{2, 30.0f}}, 48.75f, true},
        {"an enemy killed scores its death, not its damage", {{2, 200.0f}}, 162.5f, true},
        {"two hits on one creature add up", {{2, 20.0f}, {2, 10.0f}}, 48.75f, true},
        // The shooter's and the ally's team weigh the same as the enemy's (ratio 1): -2 x 10 is
        // the friendly total after the first, and the second adds the total so far again.
        {"two allies hurt", {{0, 10.0f}, {1, 20.0f}}, -20.0f - 60.0f, false},
    };
    for (const Case& c : cases) {
        Shots().ResetShotTables();
        Candidate(kEquip_Bazooka, {400.0f, 0.0f});
        for (const Touched& t : c.touched) Touch(t.uGrub, t.fDamage);
        Shots().ScoreWeapon();
        EXPECT_FLOAT_EQ(Shots().GetCurrentShot().fTotalScore, c.fTotal) << c.what;
        EXPECT_EQ(Filed(), c.bFiled) << c.what;
        EXPECT_TRUE(ScoreChecks().empty()) << c.what;
    }

    const WeaponScoreDetails& d = Shots().GetCurrentShot().WeaponScoreDetails;
    EXPECT_FLOAT_EQ(d.fFriendly, -60.0f);
    EXPECT_EQ(Shots().GetCurrentShot().uAlliesHurt, 2u);

    // A kill when it is the only target counts three times.
    grubMan->GetGrubByIndex(3)->SetInPlay(false, false);
    ASSERT_TRUE(Shots().FindTargets(Current()));
    ASSERT_EQ(Shots().GetNumTargets(), 1u);
    Candidate(kEquip_Bazooka, {400.0f, 0.0f});
    Touch(2, 200.0f);
    Shots().ScoreWeapon();
    EXPECT_FLOAT_EQ(d.fKills, 300.0f);
    EXPECT_FLOAT_EQ(d.fDamage, 0.0f);
    EXPECT_FLOAT_EQ(Shots().GetCurrentShot().fTotalScore, 300.0f * 1.625f);
}

TEST_F(AIShotScoringTest, ShotsThatSayNothingAreNotFiled)
{
    // Land in the lower half of the landscape.
    LandscapeTest::BuildPixels(m_landscape.landscape->GetSpanArray(), 256, 256, [](int, int row) { return row > 128; });
    const BaseLandscape& land = *m_landscape.landscape;
    const XVector2f inLand = {land.PixelToWorldX(100), land.PixelToWorldY(200)};
    const XVector2f inAir = {land.PixelToWorldX(100), land.PixelToWorldY(50)};
    ASSERT_TRUE(land.IsPointInLand(inLand.x, inLand.y));
    ASSERT_FALSE(land.IsPointInLand(inAir.x, inAir.y));

    struct Case
    {
        const char* what;
        uint32_t uEquip;
        XVector2f end;
        uint32_t uTouched;
        bool bFiled;
    };
    const Case cases[] = {
        {"a grenade ending inside land", kEquip_Grenade, inLand, 2, false},
        {"a grenade ending in the air", kEquip_Grenade, inAir, 2, true},
        {"a homing missile within 350 of its start", kEquip_HomingMissile, {349.0f, 0.0f}, 2, false},
        {"a homing missile beyond", kEquip_HomingMissile, {351.0f, 0.0f}, 2, true},
        {"a homing missile that hurt someone other than its target", kEquip_HomingMissile, {400.0f, 0.0f}, 3, false},
    };
    for (const Case& c : cases) {
        Shots().ResetShotTables();
        Candidate(c.uEquip, c.end);
        Touch(c.uTouched, 30.0f);
        Shots().ScoreWeapon();
        EXPECT_EQ(Filed(), c.bFiled) << c.what;
        EXPECT_TRUE(ScoreChecks().empty()) << c.what;
    }
}

TEST_F(AIShotScoringTest, ATeamWithoutStrengthLeavesTheFriendlyTermOutAndTheScoreANumber)
{
    round->SetTeamHealth(1, 0);
    Candidate(kEquip_Bazooka, {400.0f, 0.0f});
    Touch(1, 20.0f);
    Touch(2, 30.0f);
    Shots().ScoreWeapon();
    const ShotRecord& shot = Shots().GetCurrentShot();
    EXPECT_TRUE(std::isfinite(shot.fTotalScore));
    EXPECT_EQ(shot.WeaponScoreDetails.fFriendly, 0.0f);
    EXPECT_FLOAT_EQ(shot.fTotalScore, 48.75f);
    EXPECT_EQ(ScoreChecks(), std::vector<std::string>{"AIShotMan::GetScoreBonus() - Team strength error!"});
    EXPECT_TRUE(Filed());
}

TEST_F(AIShotScoringTest, TheTouchedListKeepsTenEntitiesByHandleAndSkipsOneThatEnded)
{
    Candidate(kEquip_Bazooka, {400.0f, 0.0f});
    StoryPrediction none;
    Shots().OnPrediction(grubMan->GetGrubByIndex(2)->GetHandle(), none);
    EXPECT_EQ(Shots().GetSimData().m_uNumTouched, 0u) << "an all-zero record is not filed";

    // Ten other entities fill the list; an eleventh is dropped, a known one still adds up.
    std::vector<QelPtr<PhysicalEntity>> others;
    StoryPrediction hit;
    hit.m_fShockDamage = 1.0f;
    hit.m_fReserved = 2.0f;
    hit.m_fPushY = 3.0f;
    for (uint32_t n = 0; n < AISimData::kMaxTouched + 1; ++n) {
        others.push_back(new PhysicalEntity());
        Shots().OnPrediction(others.back()->GetHandle(), hit);
    }
    Shots().OnPrediction(others[0]->GetHandle(), hit);
    const AISimData& sim = Shots().GetSimData();
    ASSERT_EQ(sim.m_uNumTouched, AISimData::kMaxTouched);
    EXPECT_EQ(sim.m_aTouched[9], others[9]->GetHandle());
    EXPECT_EQ(sim.m_afDamage[0], 2.0f);
    EXPECT_EQ(sim.m_afSecondValue[0], 4.0f);
    EXPECT_EQ(sim.m_avImpulse[0].y, 6.0f);
    EXPECT_EQ(sim.m_afDamage[1], 1.0f);

    // An entity that ended during the candidate is found no more, and the scores pass it by.
    others[3] = nullptr;
    EXPECT_EQ(Shots().GetTouchedEntity(3), nullptr);
    EXPECT_NE(Shots().GetTouchedEntity(4), nullptr);
    Shots().ScoreWeapon();
    EXPECT_EQ(Shots().GetCurrentShot().fTotalScore, 0.0f);
    EXPECT_TRUE(ScoreChecks().empty());
}

// ---- The simulation of a candidate -------------------------------------------------------------

TEST_F(AIShotScoringTest, ACandidateThatNeverFinishesIsCutOffAndStillScored)
{
    Candidate(kEquip_Bazooka, {400.0f, 0.0f});
    Touch(2, 30.0f);
    // A phase that never finishes, as a payload that never comes down would not.
    Shots().GetSimData().m_uPhase = 2;
    Shots().GetSimData().m_vEndPosition = {400.0f, 0.0f};
    EXPECT_TRUE(Shots().UpdateTest(kEquip_Bazooka));
    EXPECT_EQ(ScoreChecks(), std::vector<std::string>{"AIShotMan::UpdateTest() is probably stuck in an infinite loop"});
    EXPECT_TRUE(Filed());
    EXPECT_FLOAT_EQ(Shots().GetCurrentShot().fTotalScore, 48.75f);
    EXPECT_EQ(Shots().GetTestsDone(), 1u);
}

TEST_F(AIShotScoringTest, EveryCandidateLetsGoOfTheStoryItWasLaunchedOn)
{
    Drive().WriteEquipment("", [](int32_t id) -> std::string {
        return id == kEquip_Bazooka ? "Gadget { MinShotPower = 0; MaxShotPower = 800; } Payload { PayloadID = kPayload_Bazooka; }" : "";
    });
    EquipData::Load();
    Build("Rule { When = \"Gadget AISimulation\"; Exp-Range = 1; }");
    StoryHelper::GetInstance().Set(&Archive(), &Reader());
    // No turn story in this round: the launch's story is told on none.
    turn->SetTurnStory(-1);
    round->SetRoundStory(-1);
    asserts.Clear();
    StoryArchive& archive = Archive();
    const uint32_t uStories = archive.GetStoryCount();
    for (uint32_t n = 0; n < 3; ++n) {
        Shots().NewCandidate(kEquip_Bazooka);
        Shots().GetCurrentShot().fPower = 0.5f;
        Shots().GetCurrentShot().uFacing = 1;
        Shots().StartSimulation();
        EXPECT_EQ(archive.GetStoryCount(), uStories + 1) << n << ": the launch's story";
        EXPECT_TRUE(Shots().UpdateTest(kEquip_Bazooka));
        EXPECT_EQ(archive.GetStoryCount(), uStories) << n;
    }
    for (const std::string& c : ScoreChecks()) ADD_FAILURE() << c;
    EquipData::Release();
}

TEST_F(AIShotScoringTest, TheCreatureABlastThrowsIsFollowedUntilItRestsAndWithoutOneTheShotIsScoredAsItIs)
{
    // The first creature touched is thrown, and followed (here it stands at the water level, so
    // its fall ends at once) before the shot is scored. Inside the world simulation, as always.
    AISimulationManager& simulation = Processor().GetSimulation();
    Property::SetMode(Property::kMode_Simulation);
    simulation.BeginSimulation();
    simulation.CommitSnapshot();
    asserts.Clear();
    Candidate(kEquip_Bazooka, {400.0f, 0.0f});
    Shots().GetCurrentShot().bFollowBlast = true;
    Shots().GetSimData().m_bFollowBlast = true;
    Shots().GetSimData().m_vEndPosition = {400.0f, 0.0f};
    Touch(2, 30.0f);
    EXPECT_TRUE(Shots().UpdateTest(kEquip_Bazooka));
    const AISimData& sim = Shots().GetSimData();
    EXPECT_EQ(sim.m_uPhase, 1u);
    EXPECT_EQ(sim.m_nBlastedGrub, 2);
    EXPECT_EQ(sim.m_vBlastedLastPosition.x, 400.0f);
    EXPECT_TRUE(Filed());
    for (const std::string& c : ScoreChecks()) ADD_FAILURE() << c;

    // No creature among the touched: reported, and the shot is scored on what it reached.
    Shots().ResetShotTables();
    Candidate(kEquip_Bazooka, {400.0f, 0.0f});
    Shots().GetSimData().m_bFollowBlast = true;
    Shots().GetSimData().m_vEndPosition = {400.0f, 0.0f};
    EXPECT_TRUE(Shots().UpdateTest(kEquip_Bazooka));
    EXPECT_EQ(ScoreChecks(), std::vector<std::string>{"m_SimData.m_pBlastedGrub!=0"});
    EXPECT_EQ(sim.m_uPhase, 0u);
    EXPECT_EQ(sim.m_nBlastedGrub, -1);
    EXPECT_EQ(Shots().GetTestsDone(), 2u);
    simulation.EndSimulation();
    Property::SetMode(Property::kMode_Outside);
}

}  // namespace
