// What the turn state machine asks of the creatures: the damage procedure, sudden death, the
// end-of-action passes, the class perks, the time warnings and the hot seat's preparation, and the
// knock-out helper waking a creature; all over a round of real creatures.

#include "Grubs/Creatures/tests/CrateDoubles.h"
#include "Grubs/Creatures/tests/GrubTestSupport.h"
#include "Grubs/tests/SoundTestSupport.h"

#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/BaseTurnEnder.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/KnockOutHelper.h"
#include "Grubs/Flow/TurnLogic.h"
#include "Grubs/Payloads/PayloadClassIds.h"
#include "Grubs/Payloads/PayloadMan.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/World/GrubGroupMan.h"

#include "XBase/QelmoImpl.h"
#include "app/TaskManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using GrubsTest::CallLog;

using TL = TurnLogic;

// Two teams of two creatures in play on a started creature manager, with a started turn logic
// (its own turn statistics) on the round's creature 0 of team 0.
class TurnCreatureTest : public GrubTest::GrubWorldTest
{
protected:
    void SetUp() override
    {
        GrubWorldTest::SetUp();
        // The weight of 7 in this rule is the damage a charmed creature is later expected to have
        // pending in the sudden death test.
        Build("Rule { When = \"Charm\"; CharmTime = 1; CharmWeight = 7; }\n");
        StoryHelper::GetInstance().Set(&Archive(), &Reader());
        // The turn logic brings its own turn statistics, so their class has to be registered
        // before it starts. Turn() can be used only after that.
        Qelmo::Get()->RegisterClass(&BaseTurnStats::c_class);
        GameOptions::GetTree()->MakePath("ClassPerkTurnTiming")->SetValue("start-round-never");
        round = new BaseRoundStats();
        ender = new BaseTurnEnder();
        logic = new TurnLogic();
        logic->Start();
        logic->Prepare(ender);
        Turn().SetCurrentTeam(0);
        Turn().SetCurrentGrub(0);
        Turn().SetCurrentUnit(0);
        grubs = GrubMan::Create();
        grubs->Start();
        for (uint32_t n = 0; n < 4; ++n) {
            grubs->GetGrubByIndex(n)->SetInPlay(true, true);
            // The creatures stand in a row 10 apart, at x = 20, 30, 40 and 50. The distance in the
            // perk test depends on this spacing.
            grubs->GetGrubByIndex(n)->SetPosition(false, 20.0f + 10.0f * static_cast<float>(n), 60.0f);
        }
        // The choice reads the turn statistics, so the current team, creature and unit are set
        // above. Asserts raised while setting up are cleared last, which leaves each test with
        // only its own.
        grubs->SelectTurnGrub();
        asserts.Clear();
    }
    void TearDown() override
    {
        // The speech group goes before the sound it was started over, and the creatures before the
        // turn logic. Both classes are unregistered only after their objects have been released.
        group = nullptr;
        sound.reset();
        helper = nullptr;
        grubs = nullptr;
        logic = nullptr;
        ender = nullptr;
        round = nullptr;
        if (payloads) payloads->OnKill();
        payloads = nullptr;
        if (m_bCrates) Qelmo::Get()->UnregisterClass(&GrubTest::TestCrate::c_class);
        Qelmo::Get()->UnregisterClass(&BaseTurnStats::c_class);
        GrubWorldTest::TearDown();
    }

    static BaseTurnStats& Turn() { return *BaseTurnStats::GetInstance(); }
    Grub& At(uint32_t n) { return *grubs->GetGrubByIndex(n); }

    // The logic's block with its main state and sub-state replaced.
    void Force(int32_t nState, int32_t nSubState = 0)
    {
        // The block starts with the main state and then the sub-state, four bytes each. The rest
        // is written back as it was, so a test can enter a state directly without playing a turn
        // up to it.
        std::vector<uint8_t> block = Block(*logic);
        std::memcpy(block.data(), &nState, 4);
        std::memcpy(block.data() + 4, &nSubState, 4);
        logic->RestoreLiveData(block.data());
    }
    // Updates until the machine leaves the state, at most 20 times.
    void StepOutOf(int32_t nState)
    {
        // The limit of 20 keeps a machine that is stuck from hanging the run. The assertion ends
        // only this helper, so the calling test goes on and usually checks the state itself.
        for (uint32_t i = 0; i < 20 && logic->GetMainState() == nState; ++i) logic->LogicalUpdate(0);
        ASSERT_NE(logic->GetMainState(), nState);
    }
    // The team speech through the game's sound, the teams' banks filed.
    void Speak()
    {
        // The banks are named before the sound and the group are made, and the group starts last
        // because it speaks through that sound. Team 0 speaks as Pirate, which is the name the
        // expected lines carry.
        MatchSpec::SetSpeechBank(0, "Pirate");
        MatchSpec::SetSpeechBank(1, "Robot");
        GrubsTest::SoundTestScope::Options options;
        options.speechBanks = {"Classic", "Pirate", "Robot"};
        sound = std::make_unique<GrubsTest::SoundTestScope>(std::vector<GrubsTest::SoundTestEvent>{}, options);
        group = new GrubGroupMan();
        group->Start();
    }
    std::vector<std::string> TakeSpeech() { return sound ? sound->TakeSpeech() : std::vector<std::string>{}; }

    QelPtr<BaseRoundStats> round;
    QelPtr<BaseTurnEnder> ender;
    QelPtr<TurnLogic> logic;
    QelPtr<GrubMan> grubs;
    std::unique_ptr<GrubsTest::SoundTestScope> sound;
    QelPtr<GrubGroupMan> group;
    QelPtr<KnockOutHelper> helper;
    QelPtr<PayloadMan> payloads;
    // Set by the test that registers the crate double, so that TearDown unregisters it only then.
    bool m_bCrates = false;
};

TEST_F(TurnCreatureTest, TheDamageProcedureTakesThePendingDamageThenKillsTheDeadOneByOne)
{
    for (uint32_t n = 0; n < 4; ++n) At(n).SetHealth(100);
    At(1).AddDamage(100, false);
    At(2).AddDamage(10, false);
    At(3).AddDamage(120, true);
    Force(TL::kMainState_EndDamage, 1);
    // One update takes the pending damage of every creature: 100 - 100 = 0, 100 - 10 = 90, and 100
    // - 120 is held at 0. Creature 1 is the first one left without health, so it is the first to
    // be handled. The later updates reach creature 3.
    logic->LogicalUpdate(0);
    EXPECT_EQ(At(1).GetHealth(), 0);
    EXPECT_EQ(At(2).GetHealth(), 90);
    EXPECT_EQ(At(3).GetHealth(), 0);
    EXPECT_EQ(logic->GetDamageGrub(), 1);
    StepOutOf(TL::kMainState_EndDamage);
    EXPECT_EQ(logic->GetMainState(), TL::kMainState_EndSettle);
    EXPECT_TRUE(At(1).IsInState(kGrubState_Dying));
    EXPECT_TRUE(At(3).IsInState(kGrubState_Dying));
    EXPECT_FALSE(At(2).IsInState(kGrubState_Dying));
}

TEST_F(TurnCreatureTest, SuddenDeathTakesTheHealthAndTheEndOfActionRunsThePeriodicDamage)
{
    MatchSpec::SetSuddenDeathFlagA(0, true);
    // With no round time left and the sudden death flag set, beginning a turn raises the turn flag
    // and lowers the creatures to 1 health. A creature with 1023 keeps its health.
    round->SetRoundTimeLeft(0);
    At(2).SetHealth(1023);
    Force(TL::kMainState_BeginTurn);
    logic->LogicalUpdate(0);
    EXPECT_TRUE(logic->HasTurnFlag(TL::kTurnFlag_SuddenDeath));
    for (const uint32_t n : {0u, 1u, 3u}) EXPECT_EQ(At(n).GetHealth(), 1) << n;
    EXPECT_EQ(At(2).GetHealth(), 1023);

    // A charmed creature takes its charm once the action is over.
    At(2).SetHealth(50);
    const uint32_t uStory = Story("Charm");
    At(2).OnStory(uStory);
    // The test owns the story it made and releases it once the creature has received it.
    Archive().Release(uStory);
    Force(TL::kMainState_LeaveTurn);
    logic->LogicalUpdate(0);
    EXPECT_EQ(logic->GetMainState(), TL::kMainState_EndDamage);
    // The damage is only pending here, since the machine has just entered the damage procedure
    // that will take it from the health.
    EXPECT_EQ(At(2).GetPendingDamage(false), 7);
}

TEST_F(TurnCreatureTest, PerksRunAtTheirTimingAndHealTheScientistsSide)
{
    SetClass(0, "Scientist");
    GameOptions::SetInt("ScienceHealthBuffHealth", 20);
    GameOptions::SetFloat("ScienceHealthDistance", 15.0f);
    // The perks run only at the moment this option names, so the value from SetUp is replaced with
    // the end of the turn.
    GameOptions::GetTree()->MakePath("ClassPerkTurnTiming")->SetValue("END-TURN");
    for (uint32_t n = 0; n < 4; ++n) At(n).SetHealth(50);
    Force(TL::kMainState_EndPerks, 1);
    StepOutOf(TL::kMainState_EndPerks);
    EXPECT_EQ(logic->GetMainState(), TL::kMainState_DelayedEnd);
    // The Scientist and its team-mate within 15 are healed; the enemy next to it is not.
    EXPECT_EQ(At(0).GetHealth(), 70);
    EXPECT_EQ(At(1).GetHealth(), 70);
    EXPECT_EQ(At(2).GetHealth(), 50);
}

TEST_F(TurnCreatureTest, TheHotSeatPreparesTheTurnCreatureAndTheClockWarnsItsTeam)
{
    Speak();
    Turn().SetCurrentGrub(1);
    Turn().SetCurrentUnit(1);
    Force(TL::kMainState_KnockOut);
    logic->LogicalUpdate(0);
    EXPECT_EQ(logic->GetMainState(), TL::kMainState_HotSeat);
    EXPECT_EQ(grubs->GetCurrentGrubIndex(), 1);
    EXPECT_TRUE(At(1).IsActive());

    // Drops what was said while the hot seat was prepared, so that the cases below see the clock's
    // lines alone.
    TakeSpeech();
    Turn().SetClockRunning(1);
    const struct
    {
        int32_t nLeft;
        std::vector<std::string> said;
    } kCases[] = {{15040, {}},
                  {14040, {"speech Speech/Pirate/ShortOnTime 1"}},
                  {9000, {}},
                  {5020, {"speech Speech/Pirate/FiveSecondsLeft 1"}},
                  {3000, {}}};
    // The state is forced once, before the loop, so the five updates form one running turn and the
    // rows must keep their falling order. Each warning comes once: 9000 is still short on time,
    // yet it adds no second line.
    Force(TL::kMainState_Turn);
    for (const auto& c : kCases) {
        Turn().SetTurnTime(c.nLeft);
        logic->LogicalUpdate(0);
        EXPECT_EQ(TakeSpeech(), c.said) << c.nLeft;
    }
}

TEST_F(TurnCreatureTest, CratesOnTheLandscapeCountAgainstTheSpawnLimit)
{
    Qelmo::Get()->RegisterClass(&GrubTest::TestCrate::c_class);
    m_bCrates = true;
    payloads = new PayloadMan();
    // Both pools are filled from the class id of the weapon crate, so the entries of the coin pool
    // can be cast to the crate double too.
    payloads->FillPool(kPayload_WeaponCrate, 3, false, CLSID_CrateWeapon);
    payloads->FillPool(kPayload_CoinCrate, 2, false, CLSID_CrateWeapon);
    for (uint32_t i = 0; i < 3; ++i)
        static_cast<GrubTest::TestCrate*>(payloads->GetPoolEntry(kPayload_WeaponCrate, i))->Place({10.0f, 10.0f});
    static_cast<GrubTest::TestCrate*>(payloads->GetPoolEntry(kPayload_CoinCrate, 0))->Place({12.0f, 10.0f});
    GameOptions::SetInt("RandomCrateSpawnLimit", 5);
    MatchSpec::SetNumCratesPerTurn(0, 3);
    // Four crates lie about: one more may drop, so one draw is taken.
    TaskManager* pTasks = TaskManager::GetInstance();
    const RandomGenerator before = pTasks->GetLogicalRandomState();
    // Three weapon crates and one coin crate make 4 of the 5 allowed, so only one of the three
    // crates per turn may still drop. The generator is then rewound and drawn once by hand; if the
    // next number matches, the call took exactly one draw.
    logic->DropCrates();
    const uint32_t uNext = pTasks->LogicalRandom();
    pTasks->SetLogicalRandomState(before);
    pTasks->LogicalRandom();
    EXPECT_EQ(pTasks->LogicalRandom(), uNext);
}

TEST_F(TurnCreatureTest, ADroppedCrateMakesTheTurnTeamSpeak)
{
    // (health crate chance, simulating, what the turn's team says)
    const struct
    {
        uint8_t uChance;
        bool bSimulating;
        std::vector<std::string> said;
    } cases[] = {{100, false, {"speech Speech/Pirate/WeaponDrop 0"}}, {0, false, {}}, {100, true, {}}};
    Speak();
    GameOptions::SetInt("RandomCrateSpawnLimit", 5);
    MatchSpec::SetNumCratesPerTurn(0, 2);
    for (const auto& c : cases) {
        MatchSpec::SetCrateHealthChance(0, c.uChance);
        // The simulation flag is global, so it is put back right after the call and before the
        // check. A simulated drop must stay silent even with the chance at 100.
        g_SimulationMode = c.bSimulating ? 1 : 0;
        logic->DropCrates();
        g_SimulationMode = 0;
        EXPECT_EQ(TakeSpeech(), c.said) << int(c.uChance) << " " << c.bSimulating;
    }
}

TEST_F(TurnCreatureTest, AKnockedOutCreatureWakesAfterItWasShown)
{
    // The knock-out is held in two places, in the team logic and in the creature itself. Both are
    // set here, and both must be cleared at the end.
    teams->SetGrubKnockedOut(0, 0, true);
    teams->SetGrubHasTurn(0, 0, true);
    At(0).SetKnockedOut(true);
    ASSERT_TRUE(At(0).IsInState(kGrubState_KnockedOut));
    helper = new KnockOutHelper();
    helper->Start();
    helper->BeginTeamTurn();
    // The loop relies on the order of the helper's states: it runs until the helper has passed the
    // showing state. The limit of 200 updates ends it if that never happens, and the checks below
    // then fail.
    for (uint32_t i = 0; i < 200 && helper->GetState() <= KnockOutHelper::kState_Show; ++i) helper->LogicalUpdate(0);
    EXPECT_FALSE(At(0).IsKnockedOut());
    EXPECT_TRUE(At(0).IsInState(kGrubState_Stable));
    EXPECT_FALSE(teams->IsGrubKnockedOut(0, 0));
}

}  // namespace
