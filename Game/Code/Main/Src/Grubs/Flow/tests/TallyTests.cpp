// The tallies of a match: index maps and names, the events of a turn with their misses, kills and
// damage sources, the folds, the team queries, the phases and blocks, and the round awards.

#include "FlowTestSupport.h"

#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/TallyCommon.h"
#include "Grubs/Flow/TallyMan.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Physics/PhysicsMan.h"

#include <bit>
#include <cstring>

namespace FlowTest {
namespace {


// These three are compared word for word with the recorded condition of a failed assertion, inner
// quotes included, so a reworded assertion in the game code needs the same change here.
constexpr const char* kNoTallyIndex = "0&&\"Use GADGET_TALLY_INDEX_CASE_IGNORE to explicitly ignore\"";
constexpr const char* kNoEquipRow = "0&&\"Use EQUIP_TALLY_INDEX_CASE_IGNORE to explicitly ignore\"";
constexpr const char* kOutOfRange = "(0 <= nIndex) && (nIndex < size)";

// The hand-set clock of the test that closes the tallies; the other tests in this file leave the
// clock alone.
uint32_t g_uTallyNow = 0;

using TallyCommonTest = FlowTest;

// Tally indices 1 and 2 are taken by physics objects, so equipment 1 to 16 lies two higher. The
// paddings 17 and 18 use up that shift, and 19 to 44 map to themselves. The paddings 45 and 47
// pull the rest down by one and then two: 46 gives 45, 48 gives 46 and 70 gives 68.
TEST_F(TallyCommonTest, EquipmentRowsMapToTallyIndicesAndBack)
{
    const struct
    {
        int32_t equip;
        int32_t tally;
    } rows[] = {{0, 0}, {1, 3}, {16, 18}, {19, 19}, {44, 44}, {46, 45}, {48, 46}, {70, 68}};
    for (const auto& r : rows) {
        EXPECT_EQ(TallyCommon::TallyIndexOfEquip(r.equip), r.tally) << r.equip;
        // Index 0 has no equipment behind it and its way back asserts, so it is left out here and
        // checked with 1 and 2 further down.
        if (r.tally > 2) {
            EXPECT_EQ(TallyCommon::EquipOfTallyIndex(r.tally), r.equip) << r.tally;
        }
    }
    EXPECT_TRUE(TakeConditions().empty());

    // Padding rows answer 0, the index named Ignored, and each raises an assertion; no real
    // equipment may share their answer.
    for (const int32_t nPadding : {17, 18, 45, 47}) EXPECT_EQ(TallyCommon::TallyIndexOfEquip(nPadding), 0) << nPadding;
    EXPECT_EQ(Reports(), (std::vector<std::pair<std::string, std::string>>(4, {kNoTallyIndex, "TallyCommon"})));
    // Empties the recorded reports, so that the next check counts just the three raised by the
    // reverse lookup.
    asserts.Clear();
    for (const int32_t nTally : {0, 1, 2}) EXPECT_EQ(TallyCommon::EquipOfTallyIndex(nTally), 0) << nTally;
    EXPECT_EQ(TakeConditions(), std::vector<std::string>(3, kNoEquipRow));
    // Outside the table the answer is -1 and not 0, so a caller can tell a bad number from an
    // ignored row.
    EXPECT_EQ(TallyCommon::TallyIndexOfEquip(kEquip_Max), -1) << "no record has it";
    EXPECT_EQ(TallyCommon::TallyIndexOfEquip(-1), -1);
    EXPECT_EQ(TakeConditions(), std::vector<std::string>(2, kOutOfRange));

    // The position of a name is its tally index, so the order matters as much as the spelling.
    const char* const names[] = {
        "Ignored", "FallingPhysicsObject", "ExplodingPhysicsObject", "Bazooka", "HomingMissile", "Grenade", "ClusterBomb",
        "PodBomb", "Shotgun", "Uzi", "RisingPunch", "FlameOrb", "BlowTorch", "Goat", "Kamikaze", "BellCharge",
        "BaseballBat", "Albatross", "PetrolBomb", "NapalmStrike", "Armageddon", "ChargingBison", "SentryGun", "Monolith",
        "BunkerBuster", "Mine", "Wanderer", "Skunk", "Mole", "Dynamite", "AirStrike", "Prod", "Electromagnet",
        "GrappleRope", "Girder", "JetPack", "Teleport", "PassTurn", "Surrender", "PneumaticDrill", "Parachute",
        "LightningStrike", "FlameThrower", "PoisonGun", "GrubSelect", "Hammer", "Marshy", "Teleswap", "WaterBomb",
        "WaterPistol", "WaterStrike", "PlugHole", "Telekinesis", "UFO", "Wrench", "Teleshield", "Knockout",
        "CrateStrike", "StickUp", "HealthSplitter", "WaterJetpack", "TeleportGun", "PoisonBomb", "MegaMortar",
        "ControlledStrike", "GrubCharm", "GraveDigger", "Snorkel", "PobjectSpawner"};
    // Stops the build when an index is added without a name; the loop below would otherwise read
    // past the array.
    static_assert(std::size(names) == kTallyIndex_Max);
    for (int32_t t = 0; t < static_cast<int32_t>(kTallyIndex_Max); ++t)
        EXPECT_STREQ(TallyCommon::TallyIndexName(t), names[t]) << t;
    // The last valid index is 68, so this is the first one beyond it. It gives a placeholder text
    // and raises no assertion.
    EXPECT_STREQ(TallyCommon::TallyIndexName(69), "[unknown equip]");
    EXPECT_TRUE(TakeConditions().empty());
}

TEST_F(TallyCommonTest, ClassesAndTheirCompositionText)
{
    EXPECT_EQ(TallyCommon::GrubClassNumber("Soldier"), 1u);
    EXPECT_EQ(TallyCommon::GrubClassNumber("Heavy"), 2u);
    EXPECT_EQ(TallyCommon::GrubClassNumber("Scout"), 3u);
    EXPECT_EQ(TallyCommon::GrubClassNumber("Scientist"), 4u);
    EXPECT_EQ(TallyCommon::GrubClassNumber("soldier"), 0u) << "compared case-sensitively";

    BuildConsistentSpec(2, 4, 1);
    // Given out of order on purpose: the text sorts the classes by their letters, not by creature
    // slot or class number, so teams with the same classes share one text.
    const char* const classes[] = {"Heavy", "Soldier", "Scientist", "Soldier"};
    for (uint32_t i = 0; i < 4; ++i) MatchSpec::SetGrubClass(0, i, classes[i]);
    EXPECT_STREQ(TallyCommon::ClassCompositionText(0).CStr(), "Hea_Sci_Sol_Sol");

    // A short class text from a peer is padded, never read past.
    MatchSpec::SetGrubClass(1, 0, "Ab");
    MatchSpec::SetGrubClass(1, 1, "");
    // Each class takes three characters, filled up with underscores, and an underscore joins them.
    // "Ab" becomes "Ab_" and the empty class "___", which sorts last because an underscore comes
    // after the capital letters.
    EXPECT_STREQ(TallyCommon::ClassCompositionText(1).CStr(), "Ab__Sol_Sol____");
    EXPECT_EQ(Reports(), (std::vector<std::pair<std::string, std::string>>(2, {"grubClass.GetLength()>=3", "TallyCommon"})));
}

// Three teams of two creatures: teams 0 and 1 allied, team 2 alone. Creature slots 0-1, 2-3 and
// 4-5; team 2's creatures are a Heavy and a Scout. Creature 0 has the turn, a round and a turn
// are under way.
class TallyTest : public FlowTest
{
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        BuildConsistentSpec(3, 2, 1);
        MatchSpec::SetNumAlliances(2);
        // Alliance 0 holds teams 0 and 1, alliance 1 holds team 2. Harm between creatures 0 to 3
        // is therefore friendly, and only 4 and 5 are enemies of creature 0.
        MatchSpec::SetNumAllianceTeams(0, 2);
        MatchSpec::SetAllianceTeam(0, 0, 0);
        MatchSpec::SetAllianceTeam(0, 1, 1);
        MatchSpec::SetNumAllianceTeams(1, 1);
        MatchSpec::SetAllianceTeam(1, 0, 2);
        MatchSpec::SetGrubClass(2, 0, "Heavy");
        MatchSpec::SetGrubClass(2, 1, "Scout");
        // The round is opened and locked once teams, alliances and classes are complete, and
        // before the team logic starts on them.
        MatchSpec::OpenRound();
        MatchSpec::LockRound();

        teams = new TeamLogic();
        teams->Start();
        turn = new BaseTurnStats();
        turn->SetCurrentGrub(0);
        tallies = new TallyMan();
        // Match, round and turn are begun in this order, so events can be tallied as soon as the
        // set-up is done.
        tallies->BeginMatch();
        tallies->ResetRoundTallies();
        tallies->BeginTurn();
    }

    void TearDown() override
    {
        tallies = nullptr;
        turn = nullptr;
        teams = nullptr;
        physics = nullptr;
        FlowTest::TearDown();
    }

    // The events of the turn under way are found here until EndTurn() folds them into the round.
    const GrubTally& Turn(int32_t nGrub) const { return tallies->GetTurnTally(nGrub); }
    const GrubTally& Round(int32_t nGrub) const { return tallies->GetRoundTally(nGrub); }
    static uint32_t Word(const GrubTally& tally, uint32_t uWord) { return tally.m_Words[uWord]; }
    // Takes a tally index, not an equipment number: the bazooka is equipment 1 but entry 3.
    static uint32_t Entry(const GrubTally& tally, int32_t t, uint32_t uWord) { return tally.m_Entries[t].m_Words[uWord]; }

    QelPtr<TeamLogic> teams;
    QelPtr<BaseTurnStats> turn;
    QelPtr<TallyMan> tallies;
    // Empty unless a test makes one; it is needed to pretend that a shot is being simulated.
    QelPtr<PhysicsMan> physics;
};

TEST_F(TallyTest, AMissIsAMissableUseThatHurtNoEnemyByTheEndOfTheTurn)
{
    const int32_t kBazooka = TallyCommon::TallyIndexOfEquip(kEquip_Bazooka);
    const int32_t kGrenade = TallyCommon::TallyIndexOfEquip(kEquip_Grenade);
    tallies->OnGadgetUsed(0, kEquip_Bazooka);
    tallies->OnGadgetUsed(0, kEquip_Bazooka);
    tallies->OnDamageDealtByEquip(0, 4, 10, kEquip_Bazooka);  // the second shot hits an enemy
    tallies->OnGadgetUsed(0, kEquip_SentryGun);                // never a miss
    tallies->OnGadgetUsed(0, kEquip_Grenade);
    tallies->OnDamageDealtByEquip(0, 2, 7, kEquip_Grenade);    // an ally: still a miss
    // Misses are settled here and not at the shot, since damage may come long after the use. The
    // turn is then folded, which is why the checks below read the round.
    tallies->EndTurn();

    EXPECT_EQ(Entry(Round(0), kBazooka, TallyEntry::kUses), 2u);
    // Settled for the equipment over the whole turn: two shots and one hit on an enemy leave no
    // miss at all, not one.
    EXPECT_EQ(Entry(Round(0), kBazooka, TallyEntry::kMisses), 0u);
    EXPECT_EQ(Entry(Round(0), kTallyIndex_SentryGun, TallyEntry::kMisses), 0u);
    EXPECT_EQ(Entry(Round(0), kGrenade, TallyEntry::kMisses), 1u);
    // Just the grenade counts. The sentry gun hurt nobody either, but its use cannot miss.
    EXPECT_EQ(Word(Round(0), GrubTally::kMisses), 1u);
    EXPECT_EQ(Word(Round(0), GrubTally::kEnemyDamage), 10u);
    EXPECT_EQ(Word(Round(0), GrubTally::kFriendlyDamage), 7u);
    EXPECT_EQ(Word(Round(0), GrubTally::kTurnsPlayed), 1u);
    // Creature 4 had no turn of its own, so turns survived and turns played are separate counts.
    EXPECT_EQ(Word(Round(4), GrubTally::kTurnsSurvived), 1u) << "every creature alive at the turn's end";
    EXPECT_EQ(tallies->GetTeamTally(0, TeamTally::kTurnEnemyDamage), 10u);
    EXPECT_TRUE(TakeConditions().empty());
}

TEST_F(TallyTest, KillsAreCreditedToTheLastAttackerOrTheCurrentCreatureWithTheirSource)
{
    // A falling physics object's damage, set with the current creature as its source.
    tallies->SetDamageSource(0, 5, kTallyIndex_FallingPhysicsObject);
    tallies->OnGrubDied(5, 2);
    EXPECT_EQ(Word(Turn(0), GrubTally::kEnemyKills), 1u);
    EXPECT_EQ(Entry(Turn(0), kTallyIndex_FallingPhysicsObject, TallyEntry::kEnemyKills), 1u);
    EXPECT_EQ(Entry(Turn(0), kTallyIndex_FallingPhysicsObject, TallyEntry::kScoutKills), 1u);
    // The kill columns stand in the order of the class numbers, starting at Soldier = 1, so Scout
    // = 3 lies 3 - 1 = 2 columns on.
    EXPECT_EQ(tallies->GetTeamTally(0, TeamTally::kSoldierKills + 2), 1u) << "the Scout column";
    EXPECT_EQ(tallies->GetTeamTally(0, TeamTally::kFireKills), 1u);
    EXPECT_EQ(tallies->GetTeamTally(2, TeamTally::kDeaths), 1u);

    // Damage of any cause while a physics object explodes makes the current creature the source.
    turn->SetCurrentGrub(2);
    // No attacker is named for the damage that follows. While this bracket is open the manager
    // fills in the current creature, 2, as the source and the exploding object as the means.
    tallies->BeginPhysicsObjectExplosion();
    tallies->OnDamageTaken(4, 20, 4);
    tallies->EndPhysicsObjectExplosion();
    // The death comes after the bracket has closed and is still credited to creature 2, because
    // the source is kept with the victim. A cause of 0 is a drowning, counted for the victim and
    // for the killer.
    tallies->OnGrubDied(4, 0);
    EXPECT_EQ(Entry(Turn(2), kTallyIndex_ExplodingPhysicsObject, TallyEntry::kEnemiesDrowned), 1u);
    EXPECT_EQ(Entry(Turn(2), kTallyIndex_ExplodingPhysicsObject, TallyEntry::kHeavyKills), 1u);
    EXPECT_EQ(Word(Turn(2), GrubTally::kEnemiesDrowned), 1u);
    EXPECT_EQ(Word(Turn(4), GrubTally::kDamageTaken + 4), 20u);
    EXPECT_EQ(Word(Turn(4), GrubTally::kDrowned), 1u);
    EXPECT_EQ(tallies->GetLastKill(), kTallyIndex_ExplodingPhysicsObject);

    // A friendly kill; then a death with neither an attacker nor a current creature.
    tallies->SetDamageSourceByEquip(0, 3, kEquip_Bazooka);
    tallies->OnGrubDied(3, 2);
    EXPECT_EQ(Word(Turn(0), GrubTally::kFriendlyKills), 1u);
    EXPECT_EQ(tallies->GetTeamTally(0, TeamTally::kEnemyKills), 1u);
    // Without the turn stats there is no current creature to fall back on, and creature 1 was
    // never hit. The death counts for the victim, and the kills of creature 0 stay at one enemy
    // and one friend.
    turn = nullptr;
    tallies->OnGrubDied(1, 2);
    EXPECT_EQ(Word(Turn(1), GrubTally::kDeaths), 1u);
    EXPECT_EQ(Word(Turn(0), GrubTally::kEnemyKills) + Word(Turn(0), GrubTally::kFriendlyKills), 2u);
    EXPECT_TRUE(TakeConditions().empty());
}

TEST_F(TallyTest, TheKillThatLeavesOneAllianceStandingDecidesTheRound)
{
    tallies->SetDamageSourceByEquip(0, 4, kEquip_Grenade);
    // The alive flag is cleared before the death is tallied, because OnGrubDied() looks at who is
    // still standing to see whether this kill decided the round.
    teams->SetGrubAlive(2, 0, false);
    tallies->OnGrubDied(4, 2);
    EXPECT_EQ(tallies->GetDecidingKill(), 0) << "team 2 still has a creature";
    tallies->SetDamageSourceByEquip(0, 5, kEquip_Shotgun);
    teams->SetGrubAlive(2, 1, false);
    tallies->OnGrubDied(5, 2);
    // Teams 0 and 1 both still have creatures, but they are one alliance, so the shotgun kill ends
    // the contest.
    EXPECT_EQ(tallies->GetDecidingKill(), TallyCommon::TallyIndexOfEquip(kEquip_Shotgun));
}

TEST_F(TallyTest, EventsDoNothingWhileAShotIsSimulatedOrTheTalliesAreClosed)
{
    physics = new PhysicsMan();
    // While the flag is set, events come from a trial run of a shot and not from play, so none of
    // them may leave a trace.
    physics->SetSimulationRunning(true);
    tallies->OnGadgetUsed(0, kEquip_Bazooka);
    tallies->OnDamageDealt(0, 4, 30, 3);
    tallies->OnGrubDied(4, 2);
    tallies->SetRoundWinner(1);
    physics->SetSimulationRunning(false);
    // Compares the complete state byte for byte with a manager that went through the same three
    // phases and saw no event, so a stray change in any field shows.
    EXPECT_EQ(Block(*tallies), [&] {
        QelPtr<TallyMan> fresh = new TallyMan();
        fresh->BeginMatch();
        fresh->ResetRoundTallies();
        fresh->BeginTurn();
        return Block(*fresh);
    }()) << "nothing changed";
    tallies = nullptr;  // the fresh manager took the instance and cleared it
    tallies = new TallyMan();

    // Closed for good: phases and events do nothing, the play start time still moves.
    g_uTallyNow = 5000;
    const TallyMan::Clock pfnPrevious = TallyMan::SetClock([] { return g_uTallyNow; });
    tallies->Close();
    // Taken after closing, so it already carries the closed flag and serves as the reference for
    // the calls that must do nothing.
    const std::string closed = Block(*tallies);
    tallies->BeginMatch();
    tallies->ResetRoundTallies();
    tallies->BeginTurn();
    tallies->OnCoinCrateCollected(0);
    tallies->EndRound();
    EXPECT_EQ(Block(*tallies), closed);
    tallies->SetPlayStartTime();
    EXPECT_EQ(tallies->GetPlayStartTime(), 5000u);
    // The round start stays unset because ResetRoundTallies() was ignored while closed, whereas
    // the play start is written regardless.
    EXPECT_EQ(tallies->GetRoundStartTime(), TallyMan::kNoTime);

    // A block with the flag clear opens it again and keeps both times.
    std::string open = closed;
    // The byte at offset 3 holds the closed flag. The rest of the block is left as it was taken.
    open[3] = 0;
    // The clock moves on before the restore, so a start time taken afresh would read 9000 instead
    // of the 5000 expected below.
    g_uTallyNow = 9000;
    Restore(*tallies, open);
    tallies->BeginTurn();
    tallies->OnCoinCrateCollected(0);
    EXPECT_EQ(Word(Turn(0), GrubTally::kCoinCrates), 1u);
    EXPECT_EQ(tallies->GetPlayStartTime(), 5000u);
    // This fixture does not look after the clock, so the test has to put the previous one back.
    TallyMan::SetClock(pfnPrevious);
    EXPECT_TRUE(TakeConditions().empty());
}

TEST_F(TallyTest, TeamQueriesAddTheTurnToTheRoundAndAnswer0OnceTheRoundHasEnded)
{
    GrubsTest::LocalUsers users;
    const QelPlatform::Gamer pGamer = QelPlatform::MakeTestGamer(7);
    // One gamer sits in two slots and plays teams 0 and 1, which makes the sum and the maximum
    // over the gamer's teams differ.
    GrubsTest::LocalUsers::MakePeep(0, pGamer, 0, 0);
    GrubsTest::LocalUsers::MakePeep(1, pGamer, 1, 1);
    tallies->OnEquipCrateCollected(0, kEquip_Mine);
    // Moves team 0's crate into the round, while team 1's two crates stay in the turn under way.
    // The queries must see both places.
    tallies->EndTurn();
    tallies->BeginTurn();
    tallies->OnEquipCrateCollected(2, kEquip_Mine);
    tallies->OnEquipCrateCollected(2, kEquip_Mine);
    tallies->AddRopeSwing();
    tallies->AddRopeSwing();
    tallies->CommitRopeSwings(2);
    EXPECT_EQ(tallies->GetTeamTally(0, TeamTally::kEquipCrates), 1u);
    EXPECT_EQ(tallies->GetTeamTally(1, TeamTally::kEquipCrates), 2u);
    // The sum over both teams is 1 + 2 = 3; the maximum is that of the better team, 2.
    EXPECT_EQ(tallies->TeamTallyForGamer(pGamer, TeamTally::kEquipCrates), 3u);
    EXPECT_EQ(tallies->TeamTallyMaxForGamer(pGamer, TeamTally::kEquipCrates), 2u);
    EXPECT_EQ(tallies->TeamTallyMaxForGamer(pGamer, TeamTally::kMostRopeSwings), 2u);
    EXPECT_EQ(tallies->TeamTallyForGamer(nullptr, TeamTally::kEquipCrates), 0u);

    tallies->EndRound();
    // All four team slots are asked, though the match has three teams.
    for (int32_t t = 0; t < 4; ++t) EXPECT_EQ(tallies->GetTeamTally(t, TeamTally::kEquipCrates), 0u) << t;
    EXPECT_EQ(Word(tallies->GetMatchTally(2), GrubTally::kEquipCrates), 2u) << "the round reached the match";
    // A new round makes the team queries answer again, counting from zero: the crates of the last
    // round do not come back.
    tallies->ResetRoundTallies();
    tallies->BeginTurn();
    tallies->OnEquipCrateCollected(0, kEquip_Mine);
    EXPECT_EQ(tallies->GetTeamTally(0, TeamTally::kEquipCrates), 1u);

    // Bad indices are reported: queries answer 0 and events change nothing.
    EXPECT_EQ(tallies->GetTeamTally(-1, TeamTally::kEquipCrates), 0u);
    // The word count is one past the last word, just as creature 16 is one past the last of the 16
    // records.
    EXPECT_EQ(tallies->GetTeamTally(0, TeamTally::kWords), 0u);
    const std::string before = Block(*tallies);
    tallies->OnGadgetUsed(16, kEquip_Bazooka);
    tallies->OnGadgetUsed(0, 99);
    tallies->OnDamageTaken(0, 5, 7);
    tallies->OnGrubDied(-1, 0);
    // Each call checks its indices before it writes, so a rejected one leaves no half-made change.
    // The two queries and four events account for the six assertions.
    EXPECT_EQ(Block(*tallies), before);
    EXPECT_EQ(TakeConditions(), std::vector<std::string>(6, kOutOfRange));
}

// A replayed block may name any attacker and damage index: a death then counts for its victim
// alone, and no killer's record is written.
TEST_F(TallyTest, ARestoredBlockWithForeignAttackersAndIndicesCreditsNoKill)
{
    std::string block = Block(*tallies);
    // Writes the raw bytes of the number into the saved block, which is how a foreign value gets
    // past the checks of the normal calls.
    const auto put = [&](uint32_t uOffset, int32_t nValue) { std::memcpy(&block[uOffset], &nValue, sizeof nValue); };
    // Byte offsets into the block: one four-byte attacker per creature, directly followed by one
    // four-byte damage index per creature. A change to the layout in front of them moves both.
    constexpr uint32_t kAttackers = 218280;
    constexpr uint32_t kDamageTallies = kAttackers + 4 * TallyManLive::kGrubs;
    // Creature 4 gets an attacker that does not exist. Creature 5 gets a real attacker, 0, but a
    // damage index outside the table, so each death fails on a different value.
    put(kAttackers + 4 * 4, 1000);
    put(kAttackers + 4 * 5, 0);
    put(kDamageTallies + 4 * 5, 500);
    Restore(*tallies, block);

    tallies->OnGrubDied(4, 2);
    tallies->OnGrubDied(5, 2);
    EXPECT_EQ(Word(Turn(4), GrubTally::kDeaths), 1u);
    EXPECT_EQ(Word(Turn(5), GrubTally::kDeaths), 1u);
    EXPECT_EQ(tallies->GetTeamTally(2, TeamTally::kDeaths), 2u);
    // Every record is looked at, since a bad index could just as well have been credited to the
    // wrong creature.
    for (int32_t g = 0; g < 16; ++g) {
        EXPECT_EQ(Word(Turn(g), GrubTally::kEnemyKills) + Word(Turn(g), GrubTally::kFriendlyKills), 0u) << g;
    }
    EXPECT_EQ(tallies->GetLastKill(), 0);
    EXPECT_EQ(TakeConditions(), std::vector<std::string>(2, kOutOfRange));
}

TEST_F(TallyTest, FoldsSumCountsKeepMaximaAndWeighTheAverages)
{
    GrubTally total{};
    GrubTally added{};
    const auto set = [](GrubTally& tally, uint32_t uWord, uint32_t uValue) { tally.m_Words[uWord] = uValue; };
    // Floats share the word array with the counts and are stored by their bit pattern. Adding such
    // words as integers would give nonsense, so the fold has to know which words are floats.
    const auto setFloat = [](GrubTally& tally, uint32_t uWord, float f) { tally.m_Words[uWord] = std::bit_cast<uint32_t>(f); };
    const auto getFloat = [](const GrubTally& tally, uint32_t uWord) { return std::bit_cast<float>(tally.m_Words[uWord]); };

    set(total, GrubTally::kEnemyKills, 2);
    set(added, GrubTally::kEnemyKills, 3);
    set(total, GrubTally::kBestTurnKills, 4);
    set(added, GrubTally::kBestTurnKills, 1);
    set(total, GrubTally::kDrowningStreak, 3);
    setFloat(total, GrubTally::kLongestFall, 9.5f);
    setFloat(added, GrubTally::kLongestFall, 12.0f);
    setFloat(total, GrubTally::kDistanceWalked, 1.5f);
    setFloat(added, GrubTally::kDistanceWalked, 2.0f);
    setFloat(total, GrubTally::kDamagePerTurn, 10.0f);
    set(total, GrubTally::kTurnsPlayed, 1);
    // The added record has 0 turns played and so no weight: (10 x 1 + 40 x 0) / 1 leaves the
    // average at 10.
    setFloat(added, GrubTally::kDamagePerTurn, 40.0f);  // damage outside the creature's turns
    total.m_Entries[5].m_Words[TallyEntry::kTurnEnemyDamage] = 30;
    added.m_Entries[5].m_Words[TallyEntry::kTurnEnemyDamage] = 20;
    // The average is weighed by the uses: (2 x 1 + 5 x 2) / 3 = 4. The old use counts are needed
    // for that, although the uses are summed to 3 in the same fold.
    total.m_Entries[5].m_Words[TallyEntry::kAverage] = std::bit_cast<uint32_t>(2.0f);
    total.m_Entries[5].m_Words[TallyEntry::kUses] = 1;
    added.m_Entries[5].m_Words[TallyEntry::kAverage] = std::bit_cast<uint32_t>(5.0f);
    added.m_Entries[5].m_Words[TallyEntry::kUses] = 2;

    TallyMan::CombineGrubTally(total, added);
    EXPECT_EQ(total.m_Words[GrubTally::kEnemyKills], 5u);
    EXPECT_EQ(total.m_Words[GrubTally::kBestTurnKills], 4u);
    EXPECT_EQ(total.m_Words[GrubTally::kDrowningStreak], 0u) << "a turn without drowning resets the streak";
    EXPECT_EQ(getFloat(total, GrubTally::kLongestFall), 12.0f);
    EXPECT_EQ(getFloat(total, GrubTally::kDistanceWalked), 3.5f);
    EXPECT_EQ(getFloat(total, GrubTally::kDamagePerTurn), 10.0f) << "no turns played in the added record";
    EXPECT_EQ(total.m_Words[GrubTally::kTurnsPlayed], 1u);
    // A best turn and not a sum: the larger of 30 and 20 stays.
    EXPECT_EQ(total.m_Entries[5].m_Words[TallyEntry::kTurnEnemyDamage], 30u);
    EXPECT_EQ(std::bit_cast<float>(total.m_Entries[5].m_Words[TallyEntry::kAverage]), 4.0f);
    EXPECT_EQ(total.m_Entries[5].m_Words[TallyEntry::kUses], 3u);

    GrubTally turnRecord{};
    set(turnRecord, GrubTally::kDrowningStreak, 1);
    set(turnRecord, GrubTally::kTurnsPlayed, 1);
    setFloat(turnRecord, GrubTally::kDamagePerTurn, 40.0f);
    TallyMan::CombineGrubTally(total, turnRecord);
    // The streak had been reset to 0 by the fold before, so one drowning starts it again at 1.
    EXPECT_EQ(total.m_Words[GrubTally::kDrowningStreak], 1u);
    // This time both sides have one turn played: (10 x 1 + 40 x 1) / 2 = 25.
    EXPECT_EQ(getFloat(total, GrubTally::kDamagePerTurn), 25.0f);
    EXPECT_EQ(total.m_Words[GrubTally::kTurnsPlayed], 2u);

    TeamTally team{};
    TeamTally more{};
    team.m_Words[TeamTally::kTurnEnemyDamage] = 8;
    more.m_Words[TeamTally::kTurnEnemyDamage] = 5;
    team.m_Words[TeamTally::kMostRopeSwings] = 1;
    more.m_Words[TeamTally::kMostRopeSwings] = 3;
    more.m_Words[TeamTally::kEnemyKills] = 2;
    TallyMan::CombineTeamTally(team, more);
    // Team records mix the two rules as well: best turn damage and rope swings keep the larger
    // value, 8 and not 13, while kills are added.
    EXPECT_EQ(team.m_Words[TeamTally::kTurnEnemyDamage], 8u);
    EXPECT_EQ(team.m_Words[TeamTally::kMostRopeSwings], 3u);
    EXPECT_EQ(team.m_Words[TeamTally::kEnemyKills], 2u);
}

TEST_F(TallyTest, TheRoundAwardsPickTheBestCreatureOfATeamAndTheBestTeams)
{
    // Creatures 4 and 5 of team 2 kill three each; creature 0 kills once and deals 1 damage.
    for (const int32_t nKiller : {4, 5}) {
        // The same victim dies six times; the tallies count what they are told and do not ask
        // whether the creature is still alive. Both killers end at three, which sets up the tie.
        for (int i = 0; i < 3; ++i) {
            tallies->SetDamageSourceByEquip(nKiller, 0, kEquip_Bazooka);
            tallies->OnGrubDied(0, 2);
        }
    }
    tallies->SetDamageSourceByEquip(0, 4, kEquip_Bazooka);
    tallies->OnGrubDied(4, 2);
    tallies->OnDamageDealt(0, 4, 1, 3);

    int32_t nValue = 77;
    int32_t nGrub = 77;
    // Asked too early: the awards can be read only after EndRound(), and a call before it raises
    // an assertion.
    tallies->BestGrubInTeamForRoundStat(2, 0, nValue, nGrub);
    EXPECT_EQ(TakeConditions(), std::vector<std::string>{"ReadyForExtract()"});
    tallies->EndRound();

    EXPECT_TRUE(tallies->BestGrubInTeamForRoundStat(2, 0, nValue, nGrub));
    EXPECT_EQ(nValue, 3);
    // The answer is the position within the team, so 1 means creature slot 5. On equal values the
    // later creature wins.
    EXPECT_EQ(nGrub, 1) << "the later of the two";
    EXPECT_FALSE(tallies->BestGrubInTeamForRoundStat(0, 0, nValue, nGrub)) << "one kill is below the minimum";
    EXPECT_TRUE(tallies->BestGrubInTeamForRoundStat(0, 1, nValue, nGrub)) << "one point of damage is enough";
    EXPECT_EQ(nGrub, 0);

    uint32_t uMask = 0;
    EXPECT_TRUE(tallies->BestTeamForRoundStat(0, nValue, uMask));
    // A team's value is the sum over its creatures, 3 + 3 = 6, and the mask has one bit for each
    // team that reaches it.
    EXPECT_EQ(nValue, 6);
    EXPECT_EQ(uMask, 1u << 2);
    // Nobody scored in this kind, so there is no award. The outputs are written all the same, the
    // mask covering all four team slots although three are in play.
    EXPECT_FALSE(tallies->BestTeamForRoundStat(14, nValue, uMask));
    EXPECT_EQ(nValue, 0);
    EXPECT_EQ(uMask, 0xFu) << "all four teams at 0";

    // Marker values show that a kind beyond the last one returns false without touching the
    // outputs, and without an assertion.
    nValue = 77;
    uMask = 77;
    nGrub = 77;
    EXPECT_FALSE(tallies->BestTeamForRoundStat(TallyMan::kTeamAwardKinds, nValue, uMask));
    EXPECT_FALSE(tallies->BestGrubInTeamForRoundStat(0, TallyMan::kGrubAwardKinds, nValue, nGrub));
    EXPECT_EQ(nValue, 77);
    EXPECT_EQ(uMask, 77u);
    EXPECT_EQ(nGrub, 77);
    EXPECT_TRUE(TakeConditions().empty());
}

TEST_F(TallyTest, AManagerReleasedAfterItsSuccessorLeavesTheSuccessorInPlace)
{
    // The newer manager takes over the instance while the older one is still alive.
    QelPtr<TallyMan> next = new TallyMan();
    EXPECT_EQ(TallyMan::GetInstance(), next.operator->());
    // The destructor may clear the instance only if it still points to the dying object; otherwise
    // this release would cut off the successor.
    tallies = nullptr;
    EXPECT_EQ(TallyMan::GetInstance(), next.operator->());
    next = nullptr;
    EXPECT_EQ(TallyMan::GetInstance(), nullptr);
}

}  // namespace
}  // namespace FlowTest
