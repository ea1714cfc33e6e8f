// The equipment the computer team considers: the list each turn builds from its ammunition,
// delays and mood, the low-ammunition penalty, weighted draws without replacement, and the two
// tuning files the list reads.

#include "Grubs/AI/tests/AITestSupport.h"

#include "Grubs/AI/AIEquipPriorityList.h"
#include "Grubs/AI/AIMeasures.h"
#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/TeamLogic.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using Entries = std::vector<std::pair<int32_t, uint32_t>>;

// Fixture for the list tests: team 0 starts with no ammunition and no delay for any equipment, so
// a built list holds only what the test itself stocks. The list belongs to the computer player's
// processor and keeps its entries between calls. A test therefore sets the stock and the mood
// first, then calls Build, then reads or draws.
class AIEquipPriorityListTest : public AITest::AIWorldTest
{
protected:
    void SetUp() override
    {
        AIWorldTest::SetUp();
        // Water far below and rising not at all: no sudden-death risk.
        turn->SetWaterLevel(-1000.0f);
        for (uint32_t e = 0; e < kEquip_Max; ++e) {
            teams->SetAmmo(0, e, 0);
            teams->SetDelay(0, e, 0);
        }
        // Reports made during the setup are dropped here, so the exact comparisons of Checks() in
        // the tests see only what the tested calls report.
        asserts.Clear();
    }

    AIEquipPriorityList& List() { return Processor().GetPriorityList(); }

    // Copies the entries in list order as (equipment, weight) pairs. Comparing the copies checks
    // the order as well as the contents.
    Entries Listed()
    {
        Entries entries;
        for (uint32_t i = 0; i < List().GetNumEntries(); ++i) entries.emplace_back(List().GetEntry(i).Equip, List().GetEntry(i).Weight);
        return entries;
    }

    // Every equipment unlimited: the Darkside list is Bazooka 1 and Grenade 3.
    void BuildDarksidePair()
    {
        // Unlimited stock avoids the low-ammunition penalty, so the weights stay whole at 1 and 3.
        // The ammunition and the mood must both be set before Build, which reads them.
        for (uint32_t e = 0; e < kEquip_Max; ++e) teams->SetAmmo(0, e, kAmmoUnlimited);
        ai->SetMood(AIMan::kAIMood_Darkside);
        List().Build();
        ASSERT_EQ(Listed(), (Entries{{kEquip_Bazooka, 1}, {kEquip_Grenade, 3}}));
    }
};

// Build multiplies each weight by one minus the penalty and truncates the result. An entry that
// comes to 0 is left out, as is one with a delay running.
TEST_F(AIEquipPriorityListTest, TheListHoldsWhatTheTeamCanUseWeightedDownWhenItIsShort)
{
    const struct
    {
        uint32_t uEquip;
        uint32_t uAmmo;
        uint8_t uDelay;
    } stock[] = {
        {kEquip_Bazooka, 1, 0},        // (1 - 0.8) x 100, the float a little above 0.8: 19
        {kEquip_Grenade, kAmmoUnlimited, 0},
        {kEquip_ClusterBomb, 9, 0},    // weight 2.9 is 2
        {kEquip_Shotgun, 3, 0},        // three or more: no penalty
        {kEquip_Uzi, 2, 0},            // (1 - 0.6) x 100: 39
        {kEquip_HomingMissile, 5, 0},  // weight 0
        {kEquip_BellCharge, 4, 2},     // not usable for two turns
        {kEquip_Albatross, 4, 0},      // no weight in the file
    };
    for (const auto& s : stock) {
        teams->SetAmmo(0, s.uEquip, s.uAmmo);
        teams->SetDelay(0, s.uEquip, s.uDelay);
    }
    EXPECT_FLOAT_EQ(List().GetAvailability(), 1.0f) << "before the first build";
    List().Build();
    EXPECT_EQ(Listed(), (Entries{{kEquip_Bazooka, 19}, {kEquip_Grenade, 100}, {kEquip_ClusterBomb, 2},
                                 {kEquip_Shotgun, 100}, {kEquip_Uzi, 39}}));
    // Availability is the share of the whole equipment table that made the list: five entries out
    // of 71.
    EXPECT_FLOAT_EQ(List().GetAvailability(), 5.0f / 71.0f);
    EXPECT_TRUE(Checks().empty());

    // The Darkside mood reads its own weights.
    ai->SetMood(AIMan::kAIMood_Darkside);
    List().Build();
    // The stock is unchanged, so the bazooka still has one shot: its Darkside weight of 1 becomes
    // 1 x (1 - 0.8) = 0.2, truncates to 0 and drops out. The unlimited grenade keeps its 3.
    EXPECT_EQ(Listed(), (Entries{{kEquip_Grenade, 3}}));
}

TEST_F(AIEquipPriorityListTest, TheLowAmmunitionPenaltyFollowsRiskStrengthAndLosses)
{
    const struct
    {
        const char* what;
        uint32_t uAmmo;
        float fRisk, fTeam, fEnemy;
        float fPenalty;
    } cases[] = {
        {"three shots", 3, 0.0f, 2.0f, 2.0f, 0.0f},
        {"unlimited", kAmmoUnlimited, 0.0f, 2.0f, 2.0f, 0.0f},
        {"one shot", 1, 0.0f, 2.0f, 2.0f, 0.8f},
        {"two shots", 2, 0.0f, 2.0f, 2.0f, 0.6f},
        {"half way to sudden death", 1, 0.5f, 2.0f, 2.0f, 0.4f},
        {"stronger than the enemies", 1, 0.0f, 2.0f, 1.0f, 0.4f},
        {"every enemy gone", 1, 0.0f, 2.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(AIEquipPriorityList::GetLowAmmoPenalty(c.uAmmo, c.fRisk, c.fTeam, c.fEnemy), c.fPenalty);
    }
    EXPECT_TRUE(Checks().empty());

    // Half the team lost: half the penalty.
    teams->SetGrubAlive(0, 1, false);
    // Enemies at 2 against a team of 1 do not raise the penalty, as that ratio counts for at most
    // 1. The halving comes from the losses alone: 0.8 x 1/2 = 0.4.
    EXPECT_FLOAT_EQ(AIEquipPriorityList::GetLowAmmoPenalty(1, 0.0f, 1.0f, 2.0f), 0.4f);
    EXPECT_TRUE(Checks().empty());

    // A risk outside [0, 1] is reported and held to it; a team that started the round with no
    // creatures leaves the share out rather than divide by 0.
    EXPECT_FLOAT_EQ(AIEquipPriorityList::GetLowAmmoPenalty(1, 1.5f, 1.0f, 2.0f), 0.0f);
    EXPECT_EQ(Checks(), std::vector<std::string>{"(fSuddenDeathRisk >= 0) && (fSuddenDeathRisk <= 1) && "
                                                 "\"AIEquipPriorityList::GetLowAmmoPenalty() - SuddenDeathRisk out of range\""});
    // Reports pile up until cleared; without this the next comparison would also find the range
    // report.
    asserts.Clear();
    MatchSpec::SetNumRoundTeamGrubs(0, 0, 0);
    EXPECT_FLOAT_EQ(AIEquipPriorityList::GetLowAmmoPenalty(1, 0.0f, 1.0f, 2.0f), 0.8f);
    EXPECT_EQ(Checks(), std::vector<std::string>{"fInitialStrength > 0"});
}

TEST_F(AIEquipPriorityListTest, DrawsFollowTheWeightsAndTakeEachEntryOnce)
{
    // The weights 1 and 3 sum to 4 and the draw wraps at that sum: 0 falls to the bazooka, 1 to 3
    // to the grenade, and 4 comes round to the bazooka again.
    const struct
    {
        uint32_t uDraw;
        int32_t nFirst;
    } cases[] = {{0, kEquip_Bazooka}, {1, kEquip_Grenade}, {2, kEquip_Grenade}, {3, kEquip_Grenade}, {4, kEquip_Bazooka}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uDraw);
        // Drawing removes entries, so each case needs a fresh list.
        BuildDarksidePair();
        int32_t nEquip = -1;
        // The result is true only when nothing could be drawn; false means that the equipment was
        // written to the second argument.
        EXPECT_FALSE(List().PickWithDraw(c.uDraw, nEquip));
        EXPECT_EQ(nEquip, c.nFirst);
        EXPECT_EQ(List().GetNumEntries(), 1u) << "a drawn entry leaves the list";
        int32_t nSecond = -1;
        EXPECT_FALSE(List().PickWithDraw(c.uDraw, nSecond));
        EXPECT_NE(nSecond, nEquip);
        EXPECT_TRUE(List().PickWithDraw(c.uDraw, nSecond)) << "nothing left to draw";
    }

    // Cleared entries stay but are never drawn; the generator is not asked.
    BuildDarksidePair();
    // ClearEntry answers how many entries can still be drawn: 1 after the grenade, 0 after the
    // bazooka.
    EXPECT_EQ(List().ClearEntry(kEquip_Grenade), 1u);
    EXPECT_EQ(List().ClearEntry(kEquip_Bazooka), 0u);
    EXPECT_EQ(List().ClearEntry(kEquip_Shotgun), 2u) << "an equipment not listed answers the count";
    int32_t nEquip = -1;
    EXPECT_TRUE(List().PickNext(nEquip));
    // A failed pick leaves the caller's variable as it was.
    EXPECT_EQ(nEquip, -1);
    EXPECT_EQ(List().GetNumEntries(), 2u);
    EXPECT_TRUE(Checks().empty());
}

TEST_F(AIEquipPriorityListTest, TestsPerWeaponAreTruncated)
{
    EXPECT_EQ(List().GetNumTests(kEquip_Bazooka), 6);
    EXPECT_EQ(List().GetNumTests(kEquip_Grenade), 2);
    EXPECT_EQ(List().GetNumTests(kEquip_Shotgun), 0) << "a key the file leaves out";
    EXPECT_TRUE(Checks().empty());
    // kEquip_Max is one past the last valid equipment: it is reported and answers 0 rather than
    // being looked up.
    EXPECT_EQ(List().GetNumTests(kEquip_Max), 0);
    EXPECT_EQ(Checks(), std::vector<std::string>{"(0 <= EquipID) && (EquipID < kEquip_Max)"});
}

TEST_F(AIEquipPriorityListTest, PassingAndSurrenderingAreNeverListed)
{
    // The weights are read when the manager and its list are made, so the fixture's manager is
    // replaced after the new file is written.
    ai = nullptr;
    Drive().Write("Scripts/AI/WeaponPriorityWeights.txt",
                  "W { Normal { PassTurnWeight = 50; SurrenderWeight = 50; BazookaWeight = 10; } Darkside { } }");
    ai = new AIMan();
    ai->Start();
    for (const uint32_t e : {kEquip_PassTurn, kEquip_Surrender, kEquip_Bazooka}) teams->SetAmmo(0, e, kAmmoUnlimited);
    asserts.Clear();
    List().Build();
    EXPECT_EQ(Listed(), (Entries{{kEquip_Bazooka, 10}}));
    // One report for each of the two barred equipments, although both have ammunition and a weight
    // of 50.
    EXPECT_EQ(Checks(), std::vector<std::string>(2, "(EquipID != kEquip_PassTurn) && (EquipID != kEquip_Surrender)"));
}

// The constructor reads both files, the weights first, and the reports are compared in that order.
// A fault does not stop the reading: a misnamed first mood still gives its weight of 5 by
// position, though its test count stays 0, and an unreadable number leaves only its own weight at
// 0.
TEST(AIEquipPriorityListFileTest, MisshapenFilesAreReportedAndReadAsFarAsTheyGo)
{
    // There is no fixture here to hold the script pool, so the test takes its own reference and
    // gives it back after the last list is gone.
    QelScript::Datum::AddPoolRef();
    const struct
    {
        const char* what;
        const char* weights;  // null: no file
        const char* tests;
        std::vector<std::string> reports;
        float fBazookaNormal, fBazookaDarkside;
        int32_t nBazookaTests;
    } cases[] = {
        {"no files", nullptr, nullptr,
         {"WeaponPriorityWeights File failed to load", "CpuNumberOfTestsPerWeapon File failed to load"}, 0.0f, 0.0f, 0},
        {"a third mood", "W { Normal { BazookaWeight = 5; } Darkside { BazookaWeight = 6; } Angry { } }",
         "T { Normal { BazookaTests = 2; } }", {"Tweaks->GetCount() == kAIMood_Max"}, 5.0f, 6.0f, 2},
        {"a first child of another name", "W { Calm { BazookaWeight = 5; } Darkside { } }", "T { Calm { BazookaTests = 2; } }",
         {"QelStricmp(Tweaks->GetAt(0)->GetName(), \"Normal\") == 0",
          "QelStricmp(Tweaks->GetAt(0)->GetName(), \"Normal\") == 0"},
         5.0f, 0.0f, 0},
        {"a weight that is no number", "W { Normal { BazookaWeight = lots; } Darkside { BazookaWeight = 4; } }",
         "T { Normal { BazookaTests = 3; } }", {"((HRESULT)(Result) >= 0)"}, 0.0f, 4.0f, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new drive for each case keeps one case's files from being found by the next.
        GrubsTest::ScriptsDriveScope drive;
        if (c.weights) drive.Write("Scripts/AI/WeaponPriorityWeights.txt", c.weights);
        if (c.tests) drive.Write("Scripts/AI/CpuNumberOfTestsPerWeapon.txt", c.tests);
        // The capture must exist before the list, whose constructor makes the reports.
        QelAssertCapture asserts;
        const AIEquipPriorityList list;
        std::vector<std::string> reports;
        for (const QelAssertCapture::Entry& entry : asserts.Entries()) reports.push_back(entry.condition);
        EXPECT_EQ(reports, c.reports);
        EXPECT_EQ(list.GetWeight(0, kEquip_Bazooka), c.fBazookaNormal);
        EXPECT_EQ(list.GetWeight(1, kEquip_Bazooka), c.fBazookaDarkside);
        EXPECT_EQ(list.GetNumTests(kEquip_Bazooka), c.nBazookaTests);
    }
    QelScript::Datum::ReleasePoolRef();
}

// The risk falls from 1 to 0 over 300 seconds left before the water arrives. With the clock at 0
// and a rise rate of 1, each unit of height counts 20 seconds: 10 above gives 1 - 200/300, and 15
// above already gives 0. At the water, 60000 ms on the clock gives 1 - 60/300 = 0.8.
TEST_F(AIEquipPriorityListTest, TheSuddenDeathRiskRisesAsTheWaterComes)
{
    // GetSuddenDeathRisk takes only a height, so the clock reaches it through this object, which
    // has to live as long as the cases run.
    const QelPtr<BaseRoundStats> round = new BaseRoundStats();
    turn->SetWaterLevel(20.0f);
    const struct
    {
        float fAboveWater;
        uint32_t uClockMs;
        float fRiseRate;
        float fRisk;
    } cases[] = {
        {10.0f, 0, 1.0f, 1.0f - 200.0f / 300.0f},
        {15.0f, 0, 1.0f, 0.0f},
        {40.0f, 0, 1.0f, 0.0f},
        {0.0f, 60000, 1.0f, 0.8f},     // at the water: the round clock alone
        {-5.0f, 150000, 1.0f, 0.5f},   // under it too
        {10.0f, 0, 0.0f, 0.0f},        // water that does not rise
        {0.0f, 0, 0.0f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fAboveWater << " above, " << c.uClockMs << " ms, rate " << c.fRiseRate);
        round->SetRoundTimeLeft(c.uClockMs);
        MatchSpec::SetWaterRiseRate(0, c.fRiseRate);
        // The cases give heights above the water, so the level of 20 set at the top is added back
        // here.
        EXPECT_FLOAT_EQ(GetSuddenDeathRisk(20.0f + c.fAboveWater), c.fRisk);
    }
    EXPECT_TRUE(Checks().empty());
}

}  // namespace
