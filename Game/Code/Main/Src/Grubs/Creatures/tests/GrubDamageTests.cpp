#include "GrubTestSupport.h"

#include "QelScript/StoryArchive.h"

#include <gtest/gtest.h>

namespace {

// Creatures 0 (team 0) and 2 (team 1, the other alliance) in play; team 0's creature 0 has the
// turn. The grammar answers the words the tests' stories carry.
class GrubDamageTest : public GrubTest::GrubWorldTest
{
protected:
    void SetUp() override
    {
        GrubWorldTest::SetUp();
        Build("Rule { When = \"Poisonous\"; Poison-Damage = 10; }\n"
              "Rule { When = \"Burn\"; Damage-Fire = 4; Push-Delta-x = 1; Push-Delta-y = 2; }\n"
              "Rule { When = \"Heal\"; Health-Regen = 10; }\n");
        StoryHelper::GetInstance().Set(&Archive(), &Reader());
        SetTurnGrub(0);
    }

    Grub& InPlay(int32_t n, int32_t nHealth)
    {
        Grub& grub = MakeGrub(n);
        grub.SetInPlay(true, true);
        grub.SetHealth(nHealth);
        asserts.Clear();
        return grub;
    }

    // The story of the words about the creature, as an explosion tells it.
    void Tell(Grub& grub, const char* pszWords)
    {
        const uint32_t uStory = Story(pszWords);
        grub.OnStory(uStory);
        Archive().Release(uStory);
    }
};

TEST_F(GrubDamageTest, PoisonLeavesOneHealthUnlessTheOptionsLetItKill)
{
    const struct
    {
        const char* pszCanDie;
        int32_t nHealth, nPending, nAfter;
    } kCases[] = {{"false", 5, 0, 1}, {"true", 5, 0, 0}, {"false", 50, 0, 40}, {"false", 5, 5, 0}};
    int32_t n = 0;
    for (const auto& c : kCases) {
        GameOptions::GetTree()->MakePath("CanDieOfPoisoning")->SetValue(c.pszCanDie);
        Grub& grub = InPlay(n++ % 4, c.nHealth);
        grub.SetFlag(kGF_Poisonable, true);
        Tell(grub, "Poisonous");
        ASSERT_TRUE(grub.IsPoisoned());
        EXPECT_TRUE(grub.IsNewlyPoisoned());
        grub.AddDamage(c.nPending, false);
        grub.TakePoisonDamage();
        grub.ApplyPendingDamage();
        EXPECT_EQ(grub.GetHealth(), c.nAfter) << c.pszCanDie << " " << c.nHealth << " " << c.nPending;
        EXPECT_FALSE(grub.IsNewlyPoisoned());
        // Any healing cures the poison.
        grub.AddDamage(-1, false);
        EXPECT_FALSE(grub.IsPoisoned());
        grubs.clear();
    }
}

TEST_F(GrubDamageTest, ABigHitFromAnotherTeamsTurnMakesTheVictimHateTheShooter)
{
    for (const int32_t nDamage : {28, 29}) {
        Grub& grub = InPlay(2, 100);
        grub.AddDamage(nDamage, false);
        grub.ApplyPendingDamage();
        EXPECT_EQ(grub.GetHealth(), 100 - nDamage);
        EXPECT_EQ(grub.GetHatedGrub(), nDamage > 28 ? 0 : -1) << nDamage;
        grubs.clear();
    }
    // A hit on the shooter's own team is no reason.
    Grub& own = InPlay(1, 100);
    own.AddDamage(40, false);
    own.ApplyPendingDamage();
    EXPECT_EQ(own.GetHatedGrub(), -1);
}

TEST_F(GrubDamageTest, FireStopsAtSixAFrameAndThatStoriesPushIsDropped)
{
    Grub& grub = InPlay(2, 100);
    Tell(grub, "Burn");
    EXPECT_EQ(grub.GetPendingDamage(false), 4);
    EXPECT_TRUE(grub.IsInState(kGrubState_Blasted)) << "the first burn pushes";
    grub.ChangeState(kGrubState_Stable);
    grub.GetAvatar().SetVelocity({0.0f, 0.0f});

    Tell(grub, "Burn");
    EXPECT_EQ(grub.GetPendingDamage(false), 8);
    EXPECT_TRUE(grub.IsInState(kGrubState_Stable)) << "the burn that reaches six pushes no more";
    EXPECT_EQ(grub.GetAvatar().GetVelocity().x, 0.0f);
    Tell(grub, "Burn");
    EXPECT_EQ(grub.GetPendingDamage(false), 8);
    EXPECT_FLOAT_EQ(grub.GetDamageTotal(2), 8.0f);
}

TEST_F(GrubDamageTest, OnlyTheTurnTeamsAllianceBringsADeadCreatureBack)
{
    for (const int32_t nGrub : {1, 2}) {
        Grub& grub = InPlay(nGrub, 0);
        grub.SetFlag(kGF_Gravestone, true);
        grub.ChangeState(kGrubState_Dead);
        Tell(grub, "Heal");
        EXPECT_EQ(grub.IsInState(kGrubState_Resurrection), nGrub == 1) << nGrub;
        EXPECT_EQ(grub.GetPendingDamage(false), nGrub == 1 ? -10 : 0);
        grubs.clear();
    }
}

TEST_F(GrubDamageTest, ABlastDrawsItsFlightClipOnlyOutsideTheSimulation)
{
    Grub& grub = InPlay(2, 100);
    for (const bool bSimulating : {true, false}) {
        g_SimulationMode = bSimulating ? 1 : 0;
        const RandomGenerator before = taskManager->GetLogicalRandomState();
        grub.Blast({0.5f, 1.0f});
        const RandomGenerator after = taskManager->GetLogicalRandomState();
        EXPECT_EQ(before.GetIndex() == after.GetIndex() && before.GetWord(0) == after.GetWord(0) &&
                      before.GetStirCountdown() == after.GetStirCountdown(),
                  bSimulating);
        EXPECT_TRUE(grub.IsInState(kGrubState_Blasted));
        grub.ChangeState(kGrubState_Stable);
    }
    g_SimulationMode = 0;
}

TEST_F(GrubDamageTest, AClassWithoutAnImpactRangeTakesNoFallDamage)
{
    SetStat(kGrubStat_MinImpactDamageVelocity, 2, 1.0f);
    SetStat(kGrubStat_MaxImpactDamageVelocity, 2, 1.0f);
    SetStat(kGrubStat_MaxFallDamageAmount, 2, 50.0f);
    MatchSpec::SetFallDamageMultiplier(0, 1.0f);
    MatchSpec::SetGravityFactor(0, -500.0f);
    Grub& grub = InPlay(2, 100);
    grub.SetFlag(kGF_FallDamage, true);
    grub.SetFallHeightMark(grub.GetAvatar().GetPosition().y + 200.0f);
    grub.TakeFallDamage(100.0f);
    EXPECT_EQ(Checks(), std::vector<std::string>{"fRange > X_EPS"});
    EXPECT_EQ(grub.GetTotalPendingDamage(), 0);
    EXPECT_FALSE(grub.WouldTakeFallDamage());
}

TEST_F(GrubDamageTest, DyingAndDrowningRecordTheirDeathsOnce)
{
    Grub& grub = InPlay(2, 0);
    EXPECT_TRUE(grub.Kill());
    EXPECT_TRUE(grub.IsInState(kGrubState_Dying));
    EXPECT_FALSE(grub.Kill());

    Grub& drowned = InPlay(3, 40);
    drowned.SetFlag(kGF_CanDrown, true);
    drowned.AddDamage(5, true);
    drowned.Drown();
    EXPECT_TRUE(drowned.IsInState(kGrubState_Drowning));
    EXPECT_EQ(drowned.GetHealth(), 0);
    EXPECT_EQ(drowned.GetTotalPendingDamage(), 0);
    // Without a replay manager the records are skipped, reported.
    EXPECT_EQ(Checks(), std::vector<std::string>{"pRM != 0"});
}

}  // namespace
