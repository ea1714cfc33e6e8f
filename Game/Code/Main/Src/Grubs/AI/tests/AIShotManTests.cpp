/*
 * Checks how the AI's shot manager loads its score weights, collects targets, files candidate
 * shots, picks one, and aims and spoils it. Most tests build shot records by hand and pass them to
 * ConsiderShot, which keeps them in a good table, one bad slot or one sacrificial slot; ChooseShot
 * and GetSearchConfidence then read what was kept. As that state lasts between calls, the loops
 * call ResetShotTables before each case. Failed checks in the tested code are collected as texts,
 * which TakeChecks compares and clears. The aim conversions and the power solver are static and
 * need no world, so their tests run without the fixture.
 */
#include "Grubs/AI/AIShotMan.h"
#include "Grubs/AI/tests/AITestSupport.h"

#include "Grubs/AI/AIInfluenceMap.h"
#include "Grubs/AI/CpuScore.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Match/EquipTable.h"

#include "XBase/RandomGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using AITest::AIWorldTest;

// Builds the least a filing test needs; the other fields keep ShotRecord's own initial values. The
// defaults describe a shot that hurts no ally. A friendly cost is given as a negative number.
ShotRecord Shot(uint32_t uEquip, float fScore, uint32_t uAlliesHurt = 0, float fFriendly = 0.0f)
{
    ShotRecord shot;
    shot.EquipID = uEquip;
    shot.fTotalScore = fScore;
    shot.uAlliesHurt = uAlliesHurt;
    shot.WeaponScoreDetails.fFriendly = fFriendly;
    return shot;
}

// googletest builds a new fixture for each test, but within one test the levels, the tables and
// the second-shot mode carry over from step to step, so a test has to reset or set what it depends
// on.
class AIShotManTest : public AIWorldTest
{
protected:
    AIShotMan& Shots() { return Processor().GetShotMan(); }

    // Reads and empties the reports in one go, so that each expectation sees only what was
    // reported since the last call. The copy has to be made before Clear.
    std::vector<std::string> TakeChecks()
    {
        std::vector<std::string> checks = Checks();
        asserts.Clear();
        return checks;
    }

    // The CPU characters again, with Normal's keys and these in front of them (a later key of the
    // same name is not read).
    void LoadNormalWith(const std::string& keys)
    {
        // The keys are joined to Normal's with just a space, so the caller must end each with a
        // semicolon. The four other levels are left empty and therefore take Normal's values, the
        // added keys included.
        const std::string text = std::string("CpuCharacter { Hatchling { } Crawler { } Normal { ") + keys + " " +
                                 AI_TEST_SHOT_SCORES + " } Tunneller { } Devourer { } }";
        Drive().Write("Scripts/AI/CpuCharacter.txt", text.c_str());
        CpuCharacterFile characters;
        // A failed ASSERT in a helper leaves only the helper: the calling test would go on with
        // the levels it had before.
        ASSERT_TRUE(characters.Load());
        Shots().LoadCpuCharacters(characters);
    }

    // Returns the scores in table order, not ranked, so a test can also see which slot a shot went
    // into.
    std::vector<float> GoodScores()
    {
        std::vector<float> scores;
        for (uint32_t n = 0; n < Shots().GetNumGoodShots(); ++n) scores.push_back(Shots().GetGoodShot(n).fTotalScore);
        return scores;
    }
};

// ---- The levels ---------------------------------------------------------------------------------

TEST_F(AIShotManTest, EveryLevelReadsItsOwnKeyOrNormalsAndAWrongSignIsReportedByItsFieldName)
{
    // Three keys carry the wrong sign on purpose: 3, -1 and 0.5. Crawler is empty and Normal holds
    // the full set, which gives both a level that falls back and the level it falls back to.
    Drive().Write("Scripts/AI/CpuCharacter.txt",
                  "CpuCharacter { Hatchling { GrubDiedScore = 50; LowAmmoPenaltyShot = 3; HealthSplitter_HpBonus = -1; } "
                  "Crawler { } Normal { " AI_TEST_SHOT_SCORES " } Tunneller { MaxShotScoreRange = 1; } "
                  "Devourer { FriendlyGrubPenalty = 0.5; } }");
    CpuCharacterFile characters;
    ASSERT_TRUE(characters.Load());
    asserts.Clear();
    Shots().LoadCpuCharacters(characters);
    // Reports come in level order and name the struct's field, not the key in the file:
    // LowAmmoPenaltyShot is reported as LowAmmoPenalty. The index is the literal text "[i]", so a
    // report does not tell which level it came from.
    EXPECT_EQ(TakeChecks(), (std::vector<std::string>{"m_CPUScore[i].LowAmmoPenalty <= 0",
                                                      "m_CPUScore[i].HealthSplitter_Bonus >= 0",
                                                      "m_CPUScore[i].FriendlyGrubPenalty <= 0"}));
    EXPECT_EQ(Shots().GetCpuScore(0).GrubDiedScore, 50.0f);
    EXPECT_EQ(Shots().GetCpuScore(0).LowAmmoPenalty, 3.0f) << "a wrong sign is kept";
    EXPECT_EQ(Shots().GetCpuScore(1).GrubDiedScore, 100.0f) << "Normal's";
    EXPECT_EQ(Shots().GetCpuScore(3).MaxShotScoreRange, 1.0f);
    EXPECT_EQ(Shots().GetCpuScore(3).MinShotScoreRange, 0.5f);
    // No key sets this weight, so it reads 0, and the exact list of reports above shows that it is
    // not reported as missing either.
    EXPECT_EQ(Shots().GetCpuScore(2).EquipFrequencyPenalty, 0.0f) << "no key";

    // A key neither the level nor Normal has: reported for each level, the weight kept.
    Drive().Write("Scripts/AI/CpuCharacter.txt",
                  "CpuCharacter { Hatchling { } Crawler { } Normal { } Tunneller { } Devourer { } }");
    ASSERT_TRUE(characters.Load());
    Shots().LoadCpuCharacters(characters);
    const std::vector<std::string> checks = TakeChecks();
    // Normal is empty too this time, so nothing can be fallen back on: each of the five levels
    // misses every one of the kCpuScoreKeyCount keys.
    EXPECT_EQ(std::count(checks.begin(), checks.end(), "Temp != 0"), 5 * kCpuScoreKeyCount);
    EXPECT_EQ(Shots().GetCpuScore(0).GrubDiedScore, 50.0f);
}

TEST_F(AIShotManTest, TheShotKeysAreListedForTheContentCheck)
{
    const auto tables = GetCpuCharacterTables();
    const auto it = std::find_if(tables.begin(), tables.end(),
                                 [](const CpuCharacterTable& t) { return std::string(t.pszReader) == "AIShotMan"; });
    ASSERT_NE(it, tables.end());
    ASSERT_EQ(it->keys.size(), kCpuScoreKeyCount);
    // These three entries pin the order as well as the names: a key inserted or moved ahead of one
    // of them shifts its index and fails here.
    EXPECT_STREQ(it->keys[0], "LightningStrikeScore");
    EXPECT_STREQ(it->keys[12], "LowAmmoPenaltyShot");
    EXPECT_STREQ(it->keys[kCpuScoreKeyCount - 1], "GraveDigger_Bonus");
}

// ---- Targets ------------------------------------------------------------------------------------

TEST_F(AIShotManTest, TargetsAreTheEnemiesInPlayAndAliveInCreatureOrder)
{
    // Creatures 0 and 1 are the shooter's team, 2 and 3 the other alliance's.
    const auto targets = [this] {
        // Runs a new search, then checks that the grub and the position stored under one index
        // belong together, that a freshly found target is unmarked, and that the return value
        // agrees with the count.
        const bool bAny = Shots().FindTargets(Current());
        std::vector<int32_t> found;
        for (uint32_t n = 0; n < Shots().GetNumTargets(); ++n) {
            found.push_back(Shots().GetTargetGrub(n)->GetGrubIndex());
            EXPECT_EQ(Shots().GetTargetPosition(n).x, Shots().GetTargetGrub(n)->GetAvatar().GetPosition().x);
            EXPECT_FALSE(Shots().IsTargetMarked(n));
        }
        EXPECT_EQ(bAny, !found.empty());
        return found;
    };
    // The world's creatures start out of play.
    for (uint32_t g = 0; g < 4; ++g) grubMan->GetGrubByIndex(g)->SetInPlay(true, false);
    EXPECT_EQ(targets(), (std::vector<int32_t>{2, 3}));
    grubMan->GetGrubByIndex(2)->SetHealth(0);
    EXPECT_EQ(targets(), (std::vector<int32_t>{3})) << "a dead enemy";
    grubMan->GetGrubByIndex(2)->SetHealth(100);
    grubMan->GetGrubByIndex(3)->SetInPlay(false, false);
    EXPECT_EQ(targets(), (std::vector<int32_t>{2})) << "an enemy out of play";
    Shots().MarkTarget(0);
    EXPECT_TRUE(Shots().IsTargetMarked(0));
    teams->SurrenderTeam(1);
    EXPECT_EQ(targets(), (std::vector<int32_t>{})) << "a team out of play";
    EXPECT_TRUE(TakeChecks().empty());

    // The count itself is the first index out of range, here 0 because the last search found
    // nothing. The call is made only for its report, and the position it returns is ignored.
    Shots().GetTargetPosition(Shots().GetNumTargets());
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{"AIShotMan::GetTargetPosition() - Invalid Target Id!"});
    // This has to stay at the end of the test, since the searches above need the team logic.
    teams = nullptr;
    EXPECT_FALSE(Shots().FindTargets(Current()));
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{"AIShotMan::FindTargets() - No team logic!"});
}

// ---- Filing -------------------------------------------------------------------------------------

TEST_F(AIShotManTest, AShotIsFiledByItsScoreAndWhomItHurts)
{
    enum Where { None, Good, Bad, Sacrificial };
    struct Case
    {
        const char* what;
        ShotRecord shot;
        uint32_t uSecondShotMode;
        Where where;
    };
    // Both borders are exclusive: 5.01 is good and 5 is bad, a friendly cost of -21 is sacrificial
    // and -20 is not. Being sacrificial takes a counted ally as well as the cost, and it goes
    // before the score, as 30 alone would be good. NaN and infinity must be refused: no comparison
    // with NaN holds, and no later score could beat infinity.
    const Case cases[] = {
        {"above 5 is good", Shot(kEquip_Bazooka, 5.01f), 0, Good},
        {"5 is bad", Shot(kEquip_Bazooka, 5.0f), 0, Bad},
        {"0 is not kept", Shot(kEquip_Bazooka, 0.0f), 0, None},
        {"an ally hurt badly", Shot(kEquip_Grenade, 30.0f, 1, -21.0f), 0, Sacrificial},
        {"friendly at -20 is not sacrificial", Shot(kEquip_Grenade, 30.0f, 1, -20.0f), 0, Good},
        {"no ally counted", Shot(kEquip_Grenade, 30.0f, 0, -40.0f), 0, Good},
        {"a second shotgun shot below 0", Shot(kEquip_Shotgun, -3.0f), 1, Bad},
        {"a first shotgun shot below 0", Shot(kEquip_Shotgun, -3.0f), 0, None},
        {"no number", Shot(kEquip_Bazooka, std::nanf("")), 0, None},
        {"an endless score", Shot(kEquip_Bazooka, INFINITY), 0, None},
    };
    for (const Case& c : cases) {
        Shots().ResetShotTables();
        // Set for each case, so the mode of the second shotgun shot does not leak into the next
        // one, where -3 has to be refused.
        Shots().SetSecondShotMode(c.uSecondShotMode);
        EXPECT_EQ(Shots().ConsiderShot(c.shot), c.where != None) << c.what;
        // Together these four lines show that a shot ends up in exactly one place, or in none when
        // ConsiderShot returned false.
        EXPECT_EQ(Shots().GetNumGoodShots(), c.where == Good ? 1u : 0u) << c.what;
        EXPECT_EQ(!Shots().GetBestBadShot().IsEmpty(), c.where == Bad) << c.what;
        EXPECT_EQ(!Shots().GetBestSacrificialShot().IsEmpty(), c.where == Sacrificial) << c.what;
        EXPECT_EQ(Shots().HasNoShot(), c.where == None) << c.what;
    }

    // The best of each kind stays: a higher bad shot, a more friendly-costly sacrificial one.
    Shots().ResetShotTables();
    EXPECT_EQ(Shots().GetBestSacrificialShot().fTotalScore, AIShotMan::kEmptyScore);
    EXPECT_TRUE(Shots().ConsiderShot(Shot(kEquip_Bazooka, 3.0f)));
    EXPECT_FALSE(Shots().ConsiderShot(Shot(kEquip_Bazooka, 2.0f)));
    EXPECT_TRUE(Shots().ConsiderShot(Shot(kEquip_Bazooka, 4.0f)));
    EXPECT_TRUE(Shots().ConsiderShot(Shot(kEquip_Grenade, 30.0f, 1, -25.0f)));
    // The total score plays no part between sacrificial shots: 50 loses because its cost of -22 is
    // milder than the -25 kept, while 10 wins with -30.
    EXPECT_FALSE(Shots().ConsiderShot(Shot(kEquip_Grenade, 50.0f, 2, -22.0f)));
    EXPECT_TRUE(Shots().ConsiderShot(Shot(kEquip_Grenade, 10.0f, 2, -30.0f)));
    EXPECT_EQ(Shots().GetBestBadShot().fTotalScore, 4.0f);
    EXPECT_EQ(Shots().GetBestSacrificialShot().fTotalScore, 10.0f);
}

TEST_F(AIShotManTest, AFullTableTakesOnlyAShotAboveItsLowestAndKeepsItsIndices)
{
    // 7 and 16 share no factor, so (n x 7) mod 16 takes each value from 0 to 15 once. The scores
    // are 10 to 25 without a tie, out of order, and all above the border of 5.
    for (uint32_t n = 0; n < AIShotMan::kMaxGoodShots; ++n) {
        // While there is room, this index is the number of shots filed, so it doubles as the place
        // to write next. Once the table is full it names the weakest entry, which is the one to
        // overwrite.
        EXPECT_EQ(Shots().GetLowestGoodIndex(), n) << "the next free slot";
        EXPECT_TRUE(Shots().ConsiderShot(Shot(kEquip_Bazooka, 10.0f + static_cast<float>((n * 7) % 16))));
    }
    EXPECT_EQ(Shots().GetNumGoodShots(), 16u);
    // Scores 10 + (n x 7) mod 16: slot 0 holds 10, slot 9 holds 25.
    EXPECT_EQ(Shots().GetLowestGoodIndex(), 0u);
    EXPECT_EQ(Shots().GetHighestGoodIndex(), 9u);
    EXPECT_FALSE(Shots().ConsiderShot(Shot(kEquip_Bazooka, 10.0f))) << "equal to the lowest";
    EXPECT_EQ(Shots().GetLowestGoodScore(), 10.0f);
    // 40 overwrites the 10 in slot 0 and the other entries stay where they are. Both extremes have
    // to be found again afterwards: the highest is now slot 0, and the lowest is the 11 in slot 7
    // (7 x 7 = 49, 49 mod 16 = 1).
    EXPECT_TRUE(Shots().ConsiderShot(Shot(kEquip_Grenade, 40.0f)));
    EXPECT_EQ(Shots().GetGoodShot(0).EquipID, kEquip_Grenade);
    EXPECT_EQ(Shots().GetNumGoodShots(), 16u);
    EXPECT_EQ(Shots().GetHighestGoodIndex(), 0u);
    EXPECT_EQ(Shots().GetLowestGoodScore(), 11.0f);
}

TEST_F(AIShotManTest, PassingNeverDisplacesARealShotAndARealShotTakesItsPlace)
{
    // Passing goes into the good table even with a score of 1, which would make any other shot a
    // bad one.
    EXPECT_TRUE(Shots().ConsiderShot(Shot(kEquip_PassTurn, 1.0f)));
    EXPECT_EQ(Shots().GetNumGoodShots(), 1u);
    EXPECT_FALSE(Shots().ConsiderShot(Shot(kEquip_PassTurn, 1.0f))) << "not above the kept one";
    EXPECT_TRUE(Shots().ConsiderShot(Shot(kEquip_PassTurn, 2.0f)));
    EXPECT_TRUE(Shots().ConsiderShot(Shot(kEquip_Bazooka, 8.0f)));
    EXPECT_EQ(GoodScores(), std::vector<float>{8.0f}) << "passing was the lowest entry";
    // Even 50 is refused, because a real shot is already in the table; the score is compared only
    // between one pass and another.
    EXPECT_FALSE(Shots().ConsiderShot(Shot(kEquip_PassTurn, 50.0f)));
    EXPECT_TRUE(Shots().ConsiderShot(Shot(kEquip_Bazooka, 9.0f)));
    EXPECT_EQ(GoodScores(), (std::vector<float>{8.0f, 9.0f}));
}

// ---- The choice ---------------------------------------------------------------------------------

TEST_F(AIShotManTest, TheChoiceReachesDownTheSortedShotsAsFarAsTheLevelsRangeSays)
{
    struct Case
    {
        const char* what;
        std::string range;
        uint32_t uMode;
        float fChosen;
        bool bReported;
    };
    // Min and Max are equal in each case, so only one result is possible. The scores rank 40, 30,
    // 20, 10: a range of 1 means index 0 and a range of 0 means index 3. Half way between them is
    // 1.5, which ends at index 1, the 30. A range of 2 or -1 points outside the table, so the
    // index is held to the nearest end and reported.
    const Case cases[] = {
        {"1..1 the best", "MinShotScoreRange = 1; MaxShotScoreRange = 1;", 0, 40.0f, false},
        {"0..0 the worst", "MinShotScoreRange = 0; MaxShotScoreRange = 0;", 0, 10.0f, false},
        {"half way: index 1 of 4", "MinShotScoreRange = 0.5; MaxShotScoreRange = 0.5;", 0, 30.0f, false},
        {"mode 1 the best whatever the range", "MinShotScoreRange = 0; MaxShotScoreRange = 0;", 1, 40.0f, false},
        {"above 1 held to the best", "MinShotScoreRange = 2; MaxShotScoreRange = 2;", 0, 40.0f, true},
        {"below 0 held to the worst", "MinShotScoreRange = -1; MaxShotScoreRange = -1;", 0, 10.0f, true},
    };
    for (const Case& c : cases) {
        LoadNormalWith(c.range);
        Shots().ResetShotTables();
        // Filed out of order, so that a shot's rank and its table index differ.
        for (const float fScore : {20.0f, 40.0f, 10.0f, 30.0f}) Shots().ConsiderShot(Shot(kEquip_Bazooka, fScore));
        asserts.Clear();
        Shots().ChooseShot(c.uMode);
        ASSERT_NE(Shots().GetSelectedShot(), nullptr) << c.what;
        EXPECT_EQ(Shots().GetSelectedShot()->fTotalScore, c.fChosen) << c.what;
        // The selection is the table's entry and not a copy, so resetting or refilling the tables
        // changes what the pointer shows.
        EXPECT_EQ(Shots().GetSelectedShot(), &Shots().GetGoodShot(Shots().GetSelectedIndex())) << c.what;
        EXPECT_EQ(TakeChecks(), c.bReported ? std::vector<std::string>{"uChosenIndex>=0 && uChosenIndex<m_uNumGoodShots"}
                                            : std::vector<std::string>{})
            << c.what;
    }

    // Equal scores: the lower table index ranks first, on every machine.
    LoadNormalWith("MinShotScoreRange = 0; MaxShotScoreRange = 0;");
    Shots().ResetShotTables();
    for (const uint32_t uEquip : {kEquip_Bazooka, kEquip_Grenade, kEquip_Shotgun})
        Shots().ConsiderShot(Shot(uEquip, 20.0f));
    Shots().ChooseShot(0);
    // The range asks for the worst of three equal shots, which is the last in rank. That is index
    // 2 only if ties follow the table order; a sort that left ties open could give another index
    // with another library.
    EXPECT_EQ(Shots().GetSelectedIndex(), 2u);
}

TEST_F(AIShotManTest, WithoutAGoodShotTheSacrificialOneComesBeforeTheBadOne)
{
    struct Case
    {
        const char* what;
        std::vector<ShotRecord> shots;
        uint32_t uChosenEquip;
    };
    // Passing sits in the good table, and yet a bad shot of 2 is preferred to it: the turn is
    // passed only when nothing else was kept.
    const Case cases[] = {
        {"sacrificial and bad", {Shot(kEquip_Bazooka, 4.0f), Shot(kEquip_Grenade, 30.0f, 1, -30.0f)}, kEquip_Grenade},
        {"only bad", {Shot(kEquip_Bazooka, 4.0f)}, kEquip_Bazooka},
        {"passing and bad", {Shot(kEquip_PassTurn, 1.0f), Shot(kEquip_Uzi, 2.0f)}, kEquip_Uzi},
        {"only passing", {Shot(kEquip_PassTurn, 1.0f)}, kEquip_PassTurn},
    };
    for (const Case& c : cases) {
        Shots().ResetShotTables();
        for (const ShotRecord& shot : c.shots) Shots().ConsiderShot(shot);
        Shots().ChooseShot(0);
        // The fallback shot is put into the good table as its single entry, so the selected index
        // stays usable whichever kind was chosen.
        EXPECT_EQ(Shots().GetNumGoodShots(), 1u) << c.what;
        EXPECT_EQ(Shots().GetSelectedIndex(), 0u) << c.what;
        ASSERT_NE(Shots().GetSelectedShot(), nullptr) << c.what;
        EXPECT_EQ(Shots().GetSelectedShot()->EquipID, c.uChosenEquip) << c.what;
    }
    EXPECT_TRUE(TakeChecks().empty());

    // Choosing with nothing kept is reported twice; the second report shows that the selected
    // record holds kEquip_Nothing.
    Shots().ResetShotTables();
    Shots().ChooseShot(0);
    const std::vector<std::string> checks = TakeChecks();
    ASSERT_EQ(checks.size(), 2u);
    EXPECT_EQ(checks[1], "m_pSelectedShot->EquipID!=kEquip_Nothing");
}

// ---- Confidence ---------------------------------------------------------------------------------

TEST_F(AIShotManTest, TheSearchIsConfidentOnlyWithAFullTableOfStrongShots)
{
    struct Case
    {
        const char* what;
        uint32_t uShots;
        float fScore;
        float fWeakest;
        float fConfidence;
    };
    // Normal's skill is 0.5: confidence = average / 500.
    const Case cases[] = {
        {"fifteen shots", 15, 100.0f, 100.0f, 0.0f},
        {"one below 10", 16, 100.0f, 9.5f, 0.0f},
        {"all at 100", 16, 100.0f, 100.0f, 0.2f},
        {"held to 0.9", 16, 1000.0f, 1000.0f, 0.9f},
    };
    // The table must be full and its weakest shot must reach 10. With one shot at 9.5 the average
    // is still about 94, which would give 0.19, but the result is 0. Sixteen shots at 100 give 100
    // / 500 = 0.2, and sixteen at 1000 would give 2 and are held to 0.9.
    for (const Case& c : cases) {
        Shots().ResetShotTables();
        for (uint32_t n = 0; n < c.uShots; ++n) {
            ShotRecord shot = Shot(kEquip_Bazooka, n == c.uShots - 1 ? c.fWeakest : c.fScore);
            shot.uSkillLevel = CpuCharacterFile::kDefaultLevel;
            Shots().ConsiderShot(shot);
        }
        EXPECT_FLOAT_EQ(Shots().GetSearchConfidence(), c.fConfidence) << c.what;
    }
    // The added key is read before Normal's own, so the skill is 0 here. The confidence is then 0
    // and the skill is reported.
    LoadNormalWith("Skill = 0;");
    EXPECT_EQ(Shots().GetSearchConfidence(), 0.0f);
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{"Skill > 0"});
}

// ---- Aiming -------------------------------------------------------------------------------------

TEST(AIShotAim, AnAimFromUpAndAnElevationAboveTheHorizontalConvertBothWays)
{
    struct Case
    {
        float fAim;
        uint32_t uFacing;
        float fElevation;
    };
    // The elevation is 90 less the size of the aim, so it loses the side: 30 and -30 both give 60.
    // Going back therefore needs the facing, where 1 gives 30 and 0 gives -30.
    const Case cases[] = {{0.0f, 1, 90.0f},   {90.0f, 1, 0.0f},    {180.0f, 1, -90.0f},
                          {30.0f, 1, 60.0f},  {-30.0f, 0, 60.0f},  {-150.0f, 0, -60.0f}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(AIShotMan::AimToElevation(c.fAim), c.fElevation) << c.fAim;
        EXPECT_FLOAT_EQ(AIShotMan::ElevationToAim(c.fElevation, c.uFacing), c.fAim) << c.fAim;
    }
    // With the angle counted from up, x is the sine and y the cosine: 0.5 and 0.866 for 30
    // degrees. Facing 0 mirrors x, and facing 2 has no sideways part at all.
    const XVector2f up = AIShotMan::AimDirection(30.0f, 1);
    EXPECT_NEAR(up.x, 0.5f, 0.001f);
    EXPECT_NEAR(up.y, 0.866f, 0.001f);
    EXPECT_NEAR(AIShotMan::AimDirection(30.0f, 0).x, -0.5f, 0.001f);
    EXPECT_EQ(AIShotMan::AimDirection(30.0f, 2).x, 0.0f);
}

// The aim helper counts from straight down on the side faced; the search from straight up, the
// left side negative. A mirrored aim reads back as its magnitude.
TEST(AIShotAim, AnAimFromUpAndTheAimHelpersAngleConvertBothWays)
{
    struct Case
    {
        float fAim;
        float fHelper;
        float fAimBack;
    };
    // The helper's angle is 180 less the size of the aim: -135 gives 45, and 45 comes back as 135.
    // The side is lost on the way, so a caller that needs it must keep the facing.
    const Case cases[] = {{0.0f, 180.0f, 0.0f}, {90.0f, 90.0f, 90.0f}, {180.0f, 0.0f, 180.0f},
                          {20.0f, 160.0f, 20.0f}, {-20.0f, 160.0f, 20.0f}, {-135.0f, 45.0f, 135.0f}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(AIShotMan::AimToHelperAngle(c.fAim), c.fHelper) << c.fAim;
        EXPECT_FLOAT_EQ(AIShotMan::HelperAngleToAim(c.fHelper), c.fAimBack) << c.fHelper;
    }
    // The helper's angle for facing 0 comes back negated.
    EXPECT_FLOAT_EQ(AIShotMan::HelperAngleToAim(-160.0f), 20.0f);
}

TEST(AIShotAim, ThePowerSolverFindsTheSpeedAlongTheAimOrNone)
{
    struct Case
    {
        const char* what;
        XVector2f source, target;
        float fAim;
        uint32_t uFacing;
        XVector2f acceleration;
        // Limits on the launch speed. The level throw from 100 up to a target 200 away falls for t
        // squared = 2 and needs 200 / 1.414 = 141.42, so a top of 141.5 accepts it, a top of 141.4
        // refuses it, and so does a bottom of 141.5.
        float fMin, fMax;
        bool bAccepted;
        float fPower;
        XVector2f velocity;
        // The facing can come back different from the one passed in, so the launch has to use the
        // returned facing and aim together.
        uint32_t uFacingOut;
        float fAimOut;
    };
    // The first case traced: at 45 degrees the aim line is 400 high above the target, gravity
    // covers that in t squared = 2 x 400 / 100 = 8, and the speed along the aim is 400 / (0.7071 x
    // 2.828) = 200. With a bottom of 0 and a top of 400 that is a power of 0.5.
    const Case cases[] = {
        {"45 degrees over flat ground", {0, 0}, {400, 0}, 45, 1, {0, -100}, 0, 400, true, 0.5f, {141.42f, 141.42f}, 1, 45},
        {"the left side facing left", {0, 0}, {-400, 0}, 45, 0, {0, -100}, 0, 400, true, 0.5f, {-141.42f, 141.42f}, 0, 45},
        {"a mirrored aim to the left: facing flipped, aim negated", {0, 0}, {-400, 0}, -45, 1, {0, -100}, 0, 400, true,
         0.5f, {-141.42f, 141.42f}, 0, 45},
        {"a target behind the aim", {0, 0}, {-400, 0}, 45, 1, {0, -100}, 0, 400, false, 0, {}, 0, 0},
        {"a target below, behind the aim: facing flipped, the aim below the level", {0, 0}, {-100, -400}, 45, 1, {0, -100}, 0,
         400, true, 57.735f / 400.0f, {-40.825f, -40.825f}, 0, 135},
        {"level, no gravity: zero denominator", {0, 0}, {200, 0}, 90, 1, {0, 0}, 0, 400, false, 0, {}, 0, 0},
        {"level at a target above: t squared below 0", {0, 0}, {200, 50}, 90, 1, {0, -100}, 0, 400, false, 0, {}, 0, 0},
        {"level at a target at the same height: t squared 0", {0, 0}, {200, 0}, 90, 1, {0, -100}, 0, 400, false, 0, {}, 0, 0},
        {"level, just within the top power", {0, 100}, {200, 0}, 90, 1, {0, -100}, 0, 141.5f, true, 141.421f / 141.5f,
         {141.421f, 0}, 1, 90},
        {"level, just above the top power", {0, 100}, {200, 0}, 90, 1, {0, -100}, 0, 141.4f, false, 0, {}, 0, 0},
        {"level, just below the bottom power", {0, 100}, {200, 0}, 90, 1, {0, -100}, 141.5f, 400, false, 0, {}, 0, 0},
        {"no x and no wind", {0, 0}, {100, 0}, 30, 2, {0, -100}, 0, 400, false, 0, {}, 0, 0},
        {"no x, the wind carries it: speed 0", {0, 0}, {100, 0}, 30, 2, {50, -100}, 0, 400, true, 0, {0, 0}, 2, 30},
        {"no x, speed 0 below the bottom power", {0, 0}, {100, 0}, 30, 2, {50, -100}, 10, 400, false, 0, {}, 0, 0},
        {"no x, the wind blows away", {0, 0}, {-100, 0}, 30, 2, {50, -100}, 0, 400, false, 0, {}, 0, 0},
    };
    // A target behind the aim is not refused as such. At (-100, -400), t squared is 2 x (-100 +
    // 400) / 100 = 6, and the speed comes out as -57.7; it is turned round into facing 0 and aim
    // 180 - 45 = 135. At (-400, 0), t squared would be -8, so there is no solution.
    for (const Case& c : cases) {
        AIShotMan::PowerSolution out;
        const bool bAccepted =
            AIShotMan::SolvePower(c.source, c.target, c.fAim, c.uFacing, c.acceleration, c.fMin, c.fMax, out);
        EXPECT_EQ(bAccepted, c.bAccepted) << c.what;
        // The outputs are compared only for an accepted solution; a wrong verdict has already
        // failed on the line above.
        if (!bAccepted || !c.bAccepted) continue;
        EXPECT_NEAR(out.fPower, c.fPower, 0.002f) << c.what;
        EXPECT_NEAR(out.vVelocity.x, c.velocity.x, 0.2f) << c.what;
        EXPECT_NEAR(out.vVelocity.y, c.velocity.y, 0.2f) << c.what;
        EXPECT_EQ(out.uFacing, c.uFacingOut) << c.what;
        EXPECT_EQ(out.fAimAngle, c.fAimOut) << c.what;
    }
}

TEST_F(AIShotManTest, ThePowerErrorMissesByTheLevelsShareAndSparesTheSureWeapons)
{
    // Normal: errors 0.02 to 0.1.
    QelPtr<AIInfluenceMap> map = new AIInfluenceMap();
    struct Case
    {
        const char* what;
        uint32_t uEquip;
        float fPower;
        float fFlight;
        bool bApplied;
        float fSize;  // < 0: from the first draw
    };
    // The top error of 0.1 is also the least power that gets an error: 0.09 is left alone and 0.1
    // is changed, so the power cannot drop below 0. Flights above 300 take the full 0.1. Shorter
    // ones take their share of 300: 240 gives 0.8 of the drawn error, and 3 gives at most 0.001,
    // which is raised to 0.02.
    const Case cases[] = {
        {"below the top error", kEquip_Bazooka, 0.09f, 600.0f, false, 0.0f},
        {"the shotgun", kEquip_Shotgun, 0.9f, 600.0f, false, 0.0f},
        {"a kamikaze", kEquip_Kamikaze, 0.9f, 600.0f, false, 0.0f},
        {"the rope", kEquip_GrappleRope, 0.9f, 600.0f, false, 0.0f},
        {"a water bomb", kEquip_WaterBomb, 0.9f, 600.0f, false, 0.0f},
        {"a long flight misses by the top error", kEquip_Bazooka, 0.1f, 301.0f, true, 0.1f},
        {"a short flight by its share", kEquip_Grenade, 0.5f, 240.0f, true, -1.0f},
        {"a very short flight at least by the bottom error", kEquip_Grenade, 0.5f, 3.0f, true, 0.02f},
    };
    for (const Case& c : cases) {
        // The error is drawn from the influence map's generator, so a second generator with the
        // same seed foretells each draw.
        map->GetRandom().Seed(7);
        RandomGenerator expected;
        expected.Seed(7);
        ShotRecord shot = Shot(c.uEquip, 20.0f);
        shot.fPower = c.fPower;
        shot.fFlightLength = c.fFlight;
        Shots().ApplyPowerError(shot);
        if (!c.bApplied) {
            EXPECT_EQ(shot.fPower, c.fPower) << c.what;
            // Both generators must still be in step: a draw for an exempt shot would shift every
            // later number taken from the map's sequence.
            EXPECT_EQ(map->GetRandom().NextFloat(), expected.NextFloat()) << c.what << ": nothing drawn";
            continue;
        }
        // The order of the draws matters: size first, then sign. The size is drawn even when the
        // flight length settles it, otherwise the sign would come from the wrong number.
        const float r = expected.NextFloat();
        const float fSign = expected.NextFloat() < 0.5f ? -1.0f : 1.0f;
        const float fSize = c.fSize >= 0.0f ? c.fSize : (c.fFlight / 300.0f) * (0.02f + 0.08f * r);
        EXPECT_NEAR(shot.fPower, c.fPower + fSign * fSize, 1e-6f) << c.what;
    }
    EXPECT_TRUE(TakeChecks().empty());

    // A level whose outside is land always falls short.
    m_landscape.landscape->SetOutsideSolid(true);
    // A flight of 500 fixes the size at 0.1, which leaves only the sign to chance. All four seeds
    // must give 0.5 - 0.1 = 0.4, where a drawn sign could also give 0.6.
    for (uint32_t uSeed = 0; uSeed < 4; ++uSeed) {
        map->GetRandom().Seed(uSeed);
        ShotRecord shot = Shot(kEquip_Bazooka, 20.0f);
        shot.fPower = 0.5f;
        shot.fFlightLength = 500.0f;
        Shots().ApplyPowerError(shot);
        EXPECT_FLOAT_EQ(shot.fPower, 0.4f) << uSeed;
    }
}

}  // namespace
