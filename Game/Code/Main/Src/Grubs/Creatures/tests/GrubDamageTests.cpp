/*
 * Checks how a creature takes harm and healing: poison, fire, falls, drowning, explosions, a
 * shield and death, along with the lines, scenes and effects that go with them. The fixture builds
 * a small grammar, and Tell turns words into a story whose amounts that grammar supplies. Damage
 * gathers as a pending amount and lowers health when ApplyPendingDamage runs, so tests look at
 * either stage. Creature 0 holds the turn and therefore counts as the shooter. Tests about speech
 * call Speak first and read the result through Said, which empties the logs. g_SimulationMode is
 * global, so a test that sets it must put it back to 0.
 */
#include "GrubTestSupport.h"

#include "Grubs/tests/EffectsTestSupport.h"
#include "Grubs/tests/SoundTestSupport.h"

#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/World/ExplosionMan.h"
#include "Grubs/World/GrubGroupMan.h"

#include "QelScript/StoryArchive.h"

#include <gtest/gtest.h>

namespace {

using GrubsTest::CallLog;

// Creatures 0 (team 0) and 2 (team 1, the other alliance) in play; team 0's creature 0 has the
// turn. The grammar answers the words the tests' stories carry.
class GrubDamageTest : public GrubTest::GrubWorldTest
{
protected:
    void SetUp() override
    {
        GrubWorldTest::SetUp();
        // The expected numbers further down come from these rules: poison 10, fire 4, healing 10,
        // a 700 ms timer on the death blast and 7 shock damage for the plain blast. Changing an
        // amount here means changing the tests that use it.
        Build("Rule { When = \"Poisonous\"; Poison-Damage = 10; }\n"
              "Rule { When = \"Burn\"; Damage-Fire = 4; Push-Delta-x = 1; Push-Delta-y = 2; }\n"
              "Rule { When = \"Heal\"; Health-Regen = 10; }\n"
              "Rule { When = \"Payload GrubDeathBlast\"; Exp-Range = 3; Exp-Timer = 700; Exp-Shake = 0; Exp-Event = 0;\n"
              "       Exp-Style = 1; Push-Range-Max = 10; Exp-Sound = \"@Boom\"; }\n"
              "Rule { When = \"Payload Blast\"; Exp-Range = 1000; Shock-Damage = 7; }\n");
        StoryHelper::GetInstance().Set(&Archive(), &Reader());
        // Hatred, revival and the drowning line all depend on whose turn it is, so the tests rely
        // on creature 0 being set here.
        SetTurnGrub(0);
    }

    // Clears the asserts last, so a later Checks() reports nothing raised while the creature was
    // being made, nor anything raised before this call.
    Grub& InPlay(int32_t n, int32_t nHealth)
    {
        Grub& grub = MakeGrub(n);
        grub.SetInPlay(true, true);
        grub.SetHealth(nHealth);
        asserts.Clear();
        return grub;
    }

    // The four creatures in play and tracked, with the team speech, the director and the game's
    // sound, whose speech queue shows what is said ("speech <event> <creature>").
    void Speak()
    {
        MatchSpec::SetSpeechBank(0, "Pirate");
        MatchSpec::SetSpeechBank(1, "Robot");
        // The director and the sound stay empty in tests that don't call Speak; Said and TearDown
        // cope with both cases.
        director.emplace();
        GrubsTest::SoundTestScope::Options options;
        options.speechBanks = {"Classic", "Pirate", "Robot"};
        sound = std::make_unique<GrubsTest::SoundTestScope>(std::vector<GrubsTest::SoundTestEvent>{}, options);
        tracker = GrubTracker::Create();
        tracker->Start();
        for (int32_t n = 0; n < 4; ++n) tracker->AddGrub(&InPlay(n, 100));
        group = new GrubGroupMan();
        group->Start();
        // Setting up four creatures can leave entries in the log; they are dropped so that the
        // first Said() starts from nothing.
        CallLog().clear();
    }
    void TearDown() override
    {
        // Taken down in the reverse order of Speak, and before the base class takes down the world
        // they were started in.
        group = nullptr;
        sound.reset();
        director.reset();
        GrubWorldTest::TearDown();
    }
    // What the director and the creatures did, then the lines queued for speech, since the last call.
    std::vector<std::string> Said()
    {
        // Lines are grouped by source, not by time: scenes come first, then the call log, then
        // speech. An expected list with several entries has to follow that order.
        std::vector<std::string> log;
        if (director)
            for (const std::string& scene : director->Take()) log.push_back("scene " + scene);
        for (std::string& line : CallLog()) log.push_back(std::move(line));
        CallLog().clear();
        if (sound)
            for (std::string& line : sound->TakeSpeech()) log.push_back(std::move(line));
        return log;
    }
    // A body in the water up to 10 above it.
    void Submerge(Grub& grub)
    {
        // The flag marks the body as submerged and the water result gives the surface height. Both
        // are written by hand because no physics step runs here to work them out.
        grub.GetAvatar().SetFlags(kAF_Submerged);
        physics->GetBody(grub.GetAvatar().GetIdent())->m_fWaterResult = grub.GetAvatar().GetPosition().y + 10.0f;
    }

    std::optional<GrubsTest::SceneRecorder> director;
    std::unique_ptr<GrubsTest::SoundTestScope> sound;
    QelPtr<GrubGroupMan> group;

    // The story of the words about the creature, as an explosion tells it.
    void Tell(Grub& grub, const char* pszWords)
    {
        // The story belongs to this helper: it is released once the creature has answered, so the
        // archive doesn't fill up over repeated calls.
        const uint32_t uStory = Story(pszWords);
        grub.OnStory(uStory);
        Archive().Release(uStory);
    }
};

TEST_F(GrubDamageTest, PoisonLeavesOneHealthUnlessTheOptionsLetItKill)
{
    // Poison takes 10. With 5 health and the option off it stops at 1, with the option on it
    // reaches 0, and 50 simply becomes 40. In the last row the 5 already pending use up all the
    // health, so the creature ends at 0 although poison alone may not kill.
    const struct
    {
        const char* pszCanDie;
        int32_t nHealth, nPending, nAfter;
    } kCases[] = {{"false", 5, 0, 1}, {"true", 5, 0, 0}, {"false", 50, 0, 40}, {"false", 5, 5, 0}};
    int32_t n = 0;
    for (const auto& c : kCases) {
        GameOptions::GetTree()->MakePath("CanDieOfPoisoning")->SetValue(c.pszCanDie);
        // Each row uses another creature, 0 to 3, so no row inherits poison or pending damage from
        // the one before.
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
    // The limit is strict: 28 damage leaves the hated creature at -1, meaning none, while 29 sets
    // it to 0, the creature whose turn it is.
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
    // 40 is well over the limit of 28, so the amount can't be why no hatred follows.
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
    // Undo the first push, so that a push from the second burn would show in both the state and
    // the velocity.
    grub.ChangeState(kGrubState_Stable);
    grub.GetAvatar().SetVelocity({0.0f, 0.0f});

    Tell(grub, "Burn");
    // The second burn starts from 4, below six, so it counts in full and gives 8 rather than being
    // cut to 6. The third starts from 8 and adds nothing.
    EXPECT_EQ(grub.GetPendingDamage(false), 8);
    EXPECT_TRUE(grub.IsInState(kGrubState_Stable)) << "the burn that reaches six pushes no more";
    EXPECT_EQ(grub.GetAvatar().GetVelocity().x, 0.0f);
    Tell(grub, "Burn");
    EXPECT_EQ(grub.GetPendingDamage(false), 8);
    // The running total for creature 2 also stays at 8, so the refused third burn isn't counted
    // there either.
    EXPECT_FLOAT_EQ(grub.GetDamageTotal(2), 8.0f);
}

TEST_F(GrubDamageTest, OnlyTheTurnTeamsAllianceBringsADeadCreatureBack)
{
    // Creature 1 is on the side that has the turn and creature 2 is not. Both are dead with a
    // gravestone, so the side is the one difference between them.
    for (const int32_t nGrub : {1, 2}) {
        Grub& grub = InPlay(nGrub, 0);
        grub.SetFlag(kGF_Gravestone, true);
        grub.ChangeState(kGrubState_Dead);
        Tell(grub, "Heal");
        EXPECT_EQ(grub.IsInState(kGrubState_Resurrection), nGrub == 1) << nGrub;
        // Healing is kept as negative pending damage, so the 10 from the grammar shows up as -10.
        EXPECT_EQ(grub.GetPendingDamage(false), nGrub == 1 ? -10 : 0);
        grubs.clear();
    }
}

TEST_F(GrubDamageTest, ABlastDrawsItsFlightClipOnlyOutsideTheSimulation)
{
    Grub& grub = InPlay(2, 100);
    for (const bool bSimulating : {true, false}) {
        g_SimulationMode = bSimulating ? 1 : 0;
        // The generator's state is copied before and after the blast. Index, first word and stir
        // countdown must all match when simulating, and at least one must differ otherwise. A draw
        // during simulation would shift the random numbers that follow it.
        const RandomGenerator before = taskManager->GetLogicalRandomState();
        grub.Blast({0.5f, 1.0f});
        const RandomGenerator after = taskManager->GetLogicalRandomState();
        EXPECT_EQ(before.GetIndex() == after.GetIndex() && before.GetWord(0) == after.GetWord(0) &&
                      before.GetStirCountdown() == after.GetStirCountdown(),
                  bSimulating);
        EXPECT_TRUE(grub.IsInState(kGrubState_Blasted));
        // Back to stable, so the second pass has to enter the blasted state anew.
        grub.ChangeState(kGrubState_Stable);
    }
    g_SimulationMode = 0;
}

TEST_F(GrubDamageTest, AClassWithoutAnImpactRangeTakesNoFallDamage)
{
    // Equal minimum and maximum speeds make the range 0, which can't be used to scale the damage.
    // The fall is then reported by the check and costs nothing, even from 200 above.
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

TEST_F(GrubDamageTest, AFallThatHurtsRaisesDustWhereTheCreatureLands)
{
    GrubsTest::EffectsScope fx({"GrubLandsFX"});
    SetStat(kGrubStat_MinImpactDamageVelocity, 2, 1.0f);
    SetStat(kGrubStat_MaxImpactDamageVelocity, 2, 10.0f);
    SetStat(kGrubStat_MaxFallDamageAmount, 2, 50.0f);
    MatchSpec::SetFallDamageMultiplier(0, 1.0f);
    MatchSpec::SetGravityFactor(0, -500.0f);
    Grub& grub = InPlay(2, 100);
    grub.SetFlag(kGF_FallDamage, true);
    // A drop of 0.0001 stays below the speed at which damage starts; the drop of 200 further down
    // goes well past it.
    grub.SetFallHeightMark(grub.GetAvatar().GetPosition().y + 0.0001f);
    grub.TakeFallDamage(100.0f);
    EXPECT_EQ(fx.Made("GrubLandsFX"), 0) << "too soft to hurt";
    grub.SetFallHeightMark(grub.GetAvatar().GetPosition().y + 200.0f);
    grub.TakeFallDamage(100.0f);
    EXPECT_EQ(fx.Made("GrubLandsFX"), 1);
    // The result is not compared, because this test makes no claim about which checks were raised.
    Checks();
}

TEST_F(GrubDamageTest, DyingAndDrowningRecordTheirDeathsOnce)
{
    Grub& grub = InPlay(2, 0);
    EXPECT_TRUE(grub.Kill());
    EXPECT_TRUE(grub.IsInState(kGrubState_Dying));
    // A second Kill on a creature that is already dying returns false, which is how callers can
    // tell that nothing new happened.
    EXPECT_FALSE(grub.Kill());

    // InPlay clears the asserts, so the list compared at the end covers the drowning and not the
    // earlier Kill.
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

TEST_F(GrubDamageTest, HurtsAndDeathsAreSaidByTheTeamSpeech)
{
    Speak();
    Grub& robot = *grubs[2];
    robot.SetFlag(kGF_Poisonable, true);
    Tell(robot, "Poisonous");
    EXPECT_EQ(Said(), std::vector<std::string>{"speech Speech/Robot/Poison 2"});
    Tell(robot, "Burn");
    EXPECT_EQ(Said(), (std::vector<std::string>{"speech Speech/Robot/FireDamage 2"})) << "burnt and pushed";
    // The burn's 4 are still pending, so 80 of the 100 health go at once.
    robot.AddDamage(76, false);
    robot.ApplyPendingDamage();
    EXPECT_EQ(Said(), std::vector<std::string>{"scene BigDamage"}) << "an enemy of the shooter hurt badly";
    EXPECT_TRUE((*director)->GetActors().Contains(robot.GetHandle()));
    EXPECT_TRUE(robot.Kill());
    EXPECT_EQ(Said(), (std::vector<std::string>{"speech Speech/Robot/GrubDeath 2"}));
    EXPECT_FALSE((*director)->GetActors().Contains(robot.GetHandle())) << "the dead leave the director's actors";

    // The shooter speaks when an enemy drowns.
    Grub& drowned = *grubs[3];
    // The line expected below carries creature 0 and the Pirate bank, not creature 3 and the Robot
    // bank of its own team.
    drowned.SetFlag(kGF_CanDrown, true);
    drowned.Drown();
    EXPECT_EQ(Said(), std::vector<std::string>{"speech Speech/Pirate/WaterDeath 0"});

    // While the computer player thinks nobody speaks.
    g_SimulationMode = 1;
    // The same 80 damage and the same poison as before, now in simulation. The log is read after
    // the mode is reset, so a line queued in the meantime would still appear.
    grubs[1]->AddDamage(80, false);
    grubs[1]->ApplyPendingDamage();
    grubs[1]->SetFlag(kGF_Poisonable, true);
    Tell(*grubs[1], "Poisonous");
    g_SimulationMode = 0;
    EXPECT_EQ(Said(), std::vector<std::string>{});
}

TEST_F(GrubDamageTest, DrowningTakesFiveAndLeavesOneUnlessTheOptionsLetItKill)
{
    Speak();
    // Drowning takes 5. At 6 health that leaves 1 with the ordinary line; at 5 it would kill, so 4
    // are taken and the death line is said unless the option allows the full 5. In the last row
    // the pending 10 already equal the health, so nothing is taken or said.
    const struct
    {
        const char* pszCanDie;
        int32_t nHealth, nPending, nTaken;
        const char* pszSaid;  // null: nothing
    } kCases[] = {
        {"false", 100, 0, 5, "ShallowDrown"}, {"false", 6, 0, 5, "ShallowDrown"}, {"false", 5, 0, 4, "DWaterDeath"},
        {"true", 5, 0, 5, "DWaterDeath"},     {"false", 10, 10, 0, nullptr},
    };
    for (const auto& c : kCases) {
        GameOptions::GetTree()->MakePath("CanDieOfDrowning")->SetValue(c.pszCanDie);
        Grub& grub = *grubs[2];
        grub.SetHealth(c.nHealth);
        // The qualified call picks the base class's function, so the amount is set directly
        // without going through any version in Grub.
        grub.PhysicalEntity::SetPendingDamage(c.nPending, false);
        Submerge(grub);
        grub.TakeDrowningDamage();
        EXPECT_EQ(grub.GetPendingDamage(false), c.nPending + c.nTaken) << c.pszCanDie << " " << c.nHealth;
        EXPECT_EQ(Said(), c.pszSaid ? std::vector<std::string>{std::string("speech Speech/Robot/") + c.pszSaid + " 2"}
                                    : std::vector<std::string>{})
            << c.nHealth;
        grub.PhysicalEntity::SetPendingDamage(0, false);
    }
    // Out of the water, asleep or frozen there is no drowning.
    Grub& dry = *grubs[1];
    // Two reasons are tried in turn: first the creature is not submerged, then it is submerged but
    // frozen.
    dry.TakeDrowningDamage();
    Submerge(dry);
    dry.SetFrozen(true);
    dry.TakeDrowningDamage();
    EXPECT_EQ(dry.GetTotalPendingDamage(), 0);
}

// The blast reaches the creature's body and the interaction and no-crate bodies around it; the
// creature takes its damage once.
TEST_F(GrubDamageTest, AnExplosionHurtsACreatureOnce)
{
    Grub& grub = InPlay(2, 100);
    grub.SetPosition(false, 40.0f, 60.0f);
    const uint32_t uStory = Story("Payload Blast");
    physics->ExplosionPush(uStory, {45.0f, 60.0f});
    Archive().Release(uStory);
    // The blast is 5 away and its range is 1000, so the creature's other bodies are well within
    // reach too; counting two of them would give 14.
    EXPECT_EQ(grub.GetTotalPendingDamage(), 7);
}

// The shield a gadget puts on: neither a hurt nor a push from a story or an explosion reaches the
// creature, until it next becomes the active creature, which takes the shield and its effect off.
TEST_F(GrubDamageTest, AShieldedCreatureIsNeitherHurtNorPushedUntilItNextBecomesActive)
{
    GrubsTest::EffectsScope fx({"ShieldLoopFX"});
    Grub& grub = InPlay(2, 100);
    grub.SetPosition(false, 40.0f, 60.0f);
    grub.GetAvatar().SetVelocity({0.0f, 0.0f});
    grub.SetFrozen(true);
    // An effect number of -1 means none is running, so this makes sure there is a shield to take
    // off later.
    ASSERT_NE(grub.GetPoser()->GetShieldEffect(), -1);

    Tell(grub, "Burn");
    const uint32_t uStory = Story("Payload Blast");
    physics->ExplosionPush(uStory, {45.0f, 60.0f});
    Archive().Release(uStory);
    EXPECT_EQ(grub.GetTotalPendingDamage(), 0);
    EXPECT_FALSE(grub.IsInState(kGrubState_Blasted));
    EXPECT_EQ(grub.GetAvatar().GetVelocity().x, 0.0f) << "no push";

    grub.SetActive(true);
    EXPECT_FALSE(grub.IsFrozen());
    EXPECT_EQ(grub.GetPoser()->GetShieldEffect(), -1) << "its ShieldLoopFX off";
    grub.SetActive(false);
    Tell(grub, "Burn");
    EXPECT_EQ(grub.GetPendingDamage(false), 4) << "unshielded, the burn hurts again";
}

TEST_F(GrubDamageTest, AFinishedDeathClipEndsInABlastAtTheBody)
{
    QelPtr<ExplosionMan> explosions = new ExplosionMan();
    explosions->Start();
    Grub& grub = InPlay(2, 0);
    grub.SetPosition(false, 40.0f, 60.0f);
    // Kept before Kill, since the blast is compared with where the body was at that moment.
    const XVector2f vAt = grub.GetAvatar().GetPosition();
    ASSERT_TRUE(grub.Kill());
    // Two frames at most, so a clip that never finishes fails the assertion below instead of
    // looping for ever. Stopping on the frame of death also keeps the clock at the blast's start,
    // which the end time of clock plus 700 depends on.
    for (int32_t i = 0; i < 2 && !grub.IsInState(kGrubState_Dead); ++i) {
        Tick();
        grub.Update(GameClock());
    }
    ASSERT_TRUE(grub.IsInState(kGrubState_Dead));
    // One explosion of the death blast's story (its timer), where the body was.
    ASSERT_EQ(explosions->GetNumExplosions(), 1u);
    const ExplosionRecord record = explosions->GetRecord(0);
    EXPECT_EQ(record.m_X, vAt.x);
    EXPECT_EQ(record.m_Y, vAt.y);
    EXPECT_EQ(record.m_EndTime, GameClock() + 700u);
    // Released here so that the manager goes before the fixture takes down the world.
    explosions = nullptr;
}

}  // namespace
