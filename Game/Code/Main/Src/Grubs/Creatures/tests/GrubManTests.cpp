#include "GrubTestSupport.h"

#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Users/LogicalGuiInput.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

class GrubManTest : public GrubTest::GrubWorldTest
{
protected:
    void SetUp() override
    {
        GrubWorldTest::SetUp();
        roundStats = new BaseRoundStats();
    }

    void TearDown() override
    {
        man = nullptr;
        roundStats = nullptr;
        GrubWorldTest::TearDown();
    }

    // The round's teams with these creature counts (100 health each), numbered by a new team
    // logic; every creature of the "Grub" class.
    void Teams(const std::vector<uint32_t>& sizes)
    {
        MatchSpec::SetNumTeams(static_cast<uint32_t>(sizes.size()));
        for (uint32_t t = 0; t < sizes.size(); ++t) {
            MatchSpec::SetNumGrubs(t, sizes[t]);
            MatchSpec::SetNumRoundTeamGrubs(0, t, sizes[t]);
            for (uint32_t u = 0; u < sizes[t]; ++u) MatchSpec::SetHealth(0, t, u, 100);
        }
        teams = nullptr;
        teams = new TeamLogic();
        teams->Start();
        for (int32_t n = 0; n < 16; ++n) SetClass(n, "Grub");
    }

    // Started without the creature data file (the tests mount no drives): its report goes.
    GrubMan& StartMan()
    {
        GameOptions::GetTree()->MakePath("ClassPerkTurnTiming")->SetValue("start-turn");
        man = GrubMan::Create();
        man->Start();
        EXPECT_EQ(Checks(), std::vector<std::string>{"g_Data != 0"});
        asserts.Clear();
        return *man;
    }

    GrubsTest::FakeMeshInstance* MeshOfGrub(const Grub& grub) const
    {
        return grub.GetPoser() ? static_cast<GrubsTest::FakeMeshInstance*>(grub.GetPoser()->GetMeshInstance().operator->()) : nullptr;
    }

    QelPtr<GrubMan> man;
    QelPtr<BaseRoundStats> roundStats;
};

// ---- The table and the worker ---------------------------------------------------------------------

TEST_F(GrubManTest, CreaturesAlternateBetweenThePoseRowsAndTheWorkerPosesTheSecond)
{
    UseMesh();
    Teams({8, 8});
    GrubMan& grubs = StartMan();
    ASSERT_EQ(grubs.GetNumGrubs(), 16u);
    ASSERT_TRUE(grubs.HasPoseWorker());
    for (uint32_t k = 0; k < 8; ++k) {
        ASSERT_NE(grubs.GetSlot(k), nullptr);
        EXPECT_EQ(grubs.GetSlot(k)->GetGrubIndex(), static_cast<int32_t>(2 * k)) << k;
        EXPECT_EQ(grubs.GetSlot(8 + k)->GetGrubIndex(), static_cast<int32_t>(2 * k + 1)) << k;
    }
    // Creature indices run team by team, as the team logic numbers them.
    for (int32_t n = 0; n < 16; ++n) {
        EXPECT_EQ(grubs.GetGrubByIndex(static_cast<uint32_t>(n))->GetTeam(), n / 8);
        EXPECT_EQ(teams->GetGrubId(n / 8, n % 8), n);
    }

    EXPECT_EQ(grubs.Update(taskMan->GetGameClock()), 33u);
    const std::thread::id main = std::this_thread::get_id();
    for (uint32_t s = 0; s < 16; ++s) {
        const GrubsTest::FakeMeshInstance* pMesh = MeshOfGrub(*grubs.GetSlot(s));
        ASSERT_NE(pMesh, nullptr);
        // Update returns only once both halves are posed, each once by 0.033 s.
        ASSERT_EQ(pMesh->steps, std::vector<float>{0.033f}) << s;
        EXPECT_EQ(pMesh->stepThreads[0] == main, s < 8) << s;
    }

    // While the AI simulates nothing is posed.
    g_SimulationMode = 1;
    grubs.Update(taskMan->GetGameClock());
    g_SimulationMode = 0;
    EXPECT_EQ(MeshOfGrub(*grubs.GetSlot(9))->steps.size(), 1u);
}

TEST_F(GrubManTest, OneCreatureSitsInSlotZeroAndTheWorkerStillRunsEachFrame)
{
    Teams({1});
    GrubMan& grubs = StartMan();
    EXPECT_EQ(grubs.GetSlot(0)->GetGrubIndex(), 0);
    for (uint32_t s = 1; s < 16; ++s) EXPECT_EQ(grubs.GetSlot(s), nullptr) << s;
    // Each frame is one full hand-off: a missed signal would hang here.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(grubs.Update(taskMan->GetGameClock()), 33u);
    EXPECT_EQ(grubs.GetDataSize(), 9u);
}

TEST_F(GrubManTest, DestructionEndsTheWorkerAlsoWhenItNeverPosed)
{
    Teams({2});
    StartMan();
    man = nullptr;
    EXPECT_EQ(GrubMan::GetInstance(), nullptr);
    // A manager that never started has no worker to end.
    man = GrubMan::Create();
    EXPECT_FALSE(man->HasPoseWorker());
    man = nullptr;
}

// ---- Bad tables ---------------------------------------------------------------------------------------

TEST_F(GrubManTest, ASeventeenthCreatureAndIndicesOutsideTheTableAreRefused)
{
    Teams({9, 8});
    asserts.Clear();
    GameOptions::GetTree()->MakePath("ClassPerkTurnTiming")->SetValue("start-turn");
    man = GrubMan::Create();
    man->Start();
    GrubMan& grubs = *man;
    EXPECT_EQ(grubs.GetNumGrubs(), 16u);
    EXPECT_EQ(Checks(), (std::vector<std::string>{"g_Data != 0", "m_NumGrubs < kMaxGrubsPerRound"}));
    asserts.Clear();

    EXPECT_EQ(grubs.GetGrubByIndex(16), nullptr);
    grubs.ClearHatedGrub(40);
    EXPECT_EQ(Checks(), (std::vector<std::string>{"GrubIndex < m_Ld.m_NumGrubs", "GrubIndex < m_Ld.m_NumGrubs"}));
    asserts.Clear();

    // A restored count above the table reads as 16; a current index outside it names nobody.
    std::vector<uint8_t> block = Block(grubs);
    const uint32_t uCount = 40;
    const int32_t nCurrent = 99;
    std::memcpy(block.data(), &uCount, 4);
    std::memcpy(block.data() + 4, &nCurrent, 4);
    grubs.RestoreLiveData(block.data());
    EXPECT_EQ(Checks(), std::vector<std::string>{"m_NumGrubs <= kMaxGrubsPerRound"});
    EXPECT_EQ(grubs.GetNumGrubs(), 16u);
    EXPECT_EQ(grubs.GetCurrentGrub(), nullptr);
    grubs.Update(taskMan->GetGameClock());
}

TEST_F(GrubManTest, SelectingATurnCreatureBeyondTheTableChangesNothing)
{
    Teams({2, 2});
    GrubMan& grubs = StartMan();
    SetTurnGrub(1);
    grubs.SelectTurnGrub();
    ASSERT_EQ(grubs.GetCurrentGrubIndex(), 1);
    EXPECT_TRUE(grubs.GetCurrentGrub()->IsActive());
    asserts.Clear();

    turn->SetCurrentGrub(4);
    grubs.SelectTurnGrub();
    EXPECT_EQ(Checks(), std::vector<std::string>{"false && \"Grub Index too high for setting the current grub\""});
    EXPECT_EQ(grubs.GetCurrentGrubIndex(), 1);
    EXPECT_TRUE(grubs.GetCurrentGrub()->IsActive());

    turn->SetCurrentGrub(2);
    grubs.SelectTurnGrub();
    EXPECT_FALSE(grubs.GetGrubByIndex(1)->IsActive());
    EXPECT_TRUE(grubs.GetGrubByIndex(2)->IsActive());
    EXPECT_TRUE(grubs.GetGrubByIndex(2)->HasFlag(kGF_CurrentMark));
    EXPECT_FALSE(grubs.GetGrubByIndex(1)->HasFlag(kGF_CurrentMark));
}

// ---- Tallies and whole-table passes ------------------------------------------------------------------

TEST_F(GrubManTest, TalliesCountLivingCreaturesOfTeamsStillInAndKeepTheLowerTeamLeadingOnATie)
{
    Teams({2, 2});
    GrubMan& grubs = StartMan();
    for (uint32_t n = 0; n < 4; ++n) grubs.GetGrubByIndex(n)->SetHealth(50);
    roundStats->SetGameTurns(3);
    grubs.UpdateTeamTallies();
    EXPECT_EQ(roundStats->GetTeamHealth(0), 100u);
    EXPECT_EQ(roundStats->GetTeamHealth(1), 100u);
    EXPECT_EQ(roundStats->GetTeamWord(), 0) << "equal totals keep the lower team leading";
    EXPECT_EQ(roundStats->GetGrubValue(1, 1), 50);

    // Team 0 gives up: its creatures still have health but count for nothing.
    teams->SurrenderTeam(0);
    grubs.GetGrubByIndex(3)->SetHealth(0);
    grubs.UpdateTeamTallies();
    EXPECT_EQ(roundStats->GetTeamHealth(0), 0u);
    EXPECT_EQ(roundStats->GetGrubValue(0, 0), 0);
    EXPECT_FALSE(teams->IsGrubAlive(0, 0));
    EXPECT_FALSE(teams->IsGrubAlive(1, 1));
    EXPECT_EQ(roundStats->GetTeamHealth(1), 50u);
    EXPECT_EQ(roundStats->GetTeamWord(), 1);
    EXPECT_EQ(roundStats->GetEliminationTurn(0), 3u);
    // The knock-out turn is recorded once.
    roundStats->SetGameTurns(5);
    grubs.UpdateTeamTallies();
    EXPECT_EQ(roundStats->GetEliminationTurn(0), 3u);
    EXPECT_EQ(roundStats->GetReserved(1), 250u) << "the peak of the start stays";
}

TEST_F(GrubManTest, DamageIsPendingForAnAllianceOnlyAboveZero)
{
    Teams({2, 2});
    GrubMan& grubs = StartMan();
    const struct
    {
        int32_t nShock, nPlain;
        bool bPending;
    } kCases[] = {{1, 0, true}, {0, 0, false}, {-3, 0, false}, {4, -3, true}, {2, -2, false}};
    for (const auto& c : kCases) {
        grubs.GetGrubByIndex(3)->PhysicalEntity::SetPendingDamage(c.nShock, true);
        grubs.GetGrubByIndex(3)->PhysicalEntity::SetPendingDamage(c.nPlain, false);
        EXPECT_EQ(grubs.IsAllianceDamagePending(1), c.bPending) << c.nShock << " " << c.nPlain;
        EXPECT_FALSE(grubs.IsAllianceDamagePending(0));
    }
    EXPECT_FALSE(grubs.IsAllianceDamagePending(2));
    EXPECT_EQ(Checks(), std::vector<std::string>{"uAllianceIndex < MatchSpec::GetNumAlliances()"});
}

TEST_F(GrubManTest, SuddenDeathLeavesNoHealthAndTheMarkerHealthAlone)
{
    Teams({4});
    GrubMan& grubs = StartMan();
    const int32_t kHealth[] = {0, 1023, 50, 1};
    const int32_t kAfter[] = {0, 1023, 1, 1};
    for (uint32_t n = 0; n < 4; ++n) {
        grubs.GetGrubByIndex(n)->SetInPlay(true, true);
        grubs.GetGrubByIndex(n)->SetHealth(kHealth[n]);
    }
    grubs.SuddenDeathHealth();
    for (uint32_t n = 0; n < 4; ++n) EXPECT_EQ(grubs.GetGrubByIndex(n)->GetHealth(), kAfter[n]) << n;
}

TEST_F(GrubManTest, TheCreatureAboutToDieIsTheFirstWithoutHealthThatIsNotDyingYet)
{
    Teams({3});
    GrubMan& grubs = StartMan();
    for (uint32_t n = 0; n < 3; ++n) grubs.GetGrubByIndex(n)->SetInPlay(true, true);
    EXPECT_EQ(grubs.FindGrubAboutToDie(), -1);
    grubs.GetGrubByIndex(1)->SetHealth(0);
    grubs.GetGrubByIndex(2)->SetHealth(0);
    EXPECT_EQ(grubs.FindGrubAboutToDie(), 1);
    grubs.GetGrubByIndex(1)->ChangeState(kGrubState_Dying);
    grubs.GetGrubByIndex(2)->ChangeState(kGrubState_Drowning);
    EXPECT_EQ(grubs.FindGrubAboutToDie(), -1);
}

TEST_F(GrubManTest, WithoutAPeepForTheTurnTeamNobodyReachesTheCreatureNode)
{
    Teams({2, 2});
    GrubMan& grubs = StartMan();
    Linker::Setup();  // the node items, without a GUI to find its identifiers in
    Linker::SetUserMask(GrubMan::kTurnInputGroup, 0xFF);
    asserts.Clear();
    SetTurnGrub(0);
    grubs.BeginTurn();
    EXPECT_EQ(grubs.GetCurrentGrubIndex(), 0);
    EXPECT_EQ(Linker::GetNodeItem(GrubMan::kTurnInputGroup).GetUserMask(), 0);
    // After a restore, id 255 gives the same bit.
    Linker::SetUserMask(GrubMan::kTurnInputGroup, 0xFF);
    grubs.OnPostRestore();
    EXPECT_EQ(Linker::GetNodeItem(GrubMan::kTurnInputGroup).GetUserMask(), 0);
    EXPECT_EQ(Checks(), std::vector<std::string>{});
    Linker::Clear();
}

}  // namespace
