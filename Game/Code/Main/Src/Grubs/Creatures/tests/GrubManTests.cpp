#include "CrateDoubles.h"
#include "GrubTestSupport.h"

#include "Grubs/tests/EffectsTestSupport.h"
#include "Grubs/tests/MatchSetupDoubles.h"
#include "Grubs/tests/SoundTestSupport.h"
#include "Grubs/tests/UsersTestSupport.h"

#include "Grubs/Creatures/GrubMan.h"
#include "QelPlatform/PlatformEnums.h"
#include "Grubs/Flow/BaseRoundEnder.h"
#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Payloads/PayloadClassIds.h"
#include "Grubs/Payloads/PayloadMan.h"
#include "Grubs/Users/LogicalGuiInput.h"
#include "Grubs/Users/UserMan.h"
#include "Grubs/World/ActivityMan.h"
#include "Grubs/World/GrubGroupMan.h"

#include "XBase/QelmoImpl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

GRUBS_IMPLEMENT_TASK_CLASS(GrubTest::TestCrate, BasePayload, XEntityClass, &CLSID_CrateWeapon);

namespace {

using GrubsTest::CallLog;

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
        if (payloads) payloads->OnKill();
        payloads = nullptr;
        if (m_bCrateClass) Qelmo::Get()->UnregisterClass(&GrubTest::TestCrate::c_class);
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

    // Two creatures of two teams over a flat land 40 pixels deep, in falling's gravity: creature n
    // walks slopes up to fSlopes[n] degrees.
    GrubMan& StartTwoOnFlatLand(const float (&fSlopes)[2])
    {
        Teams({1, 1});
        for (int32_t n = 0; n < 2; ++n) {
            SetStat(kGrubStat_StepUpHeight, n, 5.0f);
            SetStat(kGrubStat_MaxWalkableSlope, n, fSlopes[n]);
            SetStat(kGrubStat_Friction, n, 1.0f);
        }
        MatchSpec::SetGravityFactor(0, -500.0f);
        LandscapeTest::BuildPixels(m_landscape.landscape->GetSpanArray(), 256, 256, [](int, int y) { return 255 - y < 40; });
        return StartMan();
    }

    // Frames of the clock, the physics and the creatures.
    void PlayFrames(GrubMan& grubs, uint32_t uFrames)
    {
        for (uint32_t u = 0; u < uFrames; ++u) {
            Tick();
            const uint32_t uNow = taskMan->GetGameClock();
            physics->LogicalUpdate(uNow);
            grubs.Update(uNow);
        }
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

    // A payload manager whose pools of the kinds hold test crates, out of play.
    PayloadMan& Crates(std::initializer_list<std::pair<kPayload, uint32_t>> pools)
    {
        Qelmo::Get()->RegisterClass(&GrubTest::TestCrate::c_class);
        m_bCrateClass = true;
        payloads = new PayloadMan();
        for (const auto& [kind, count] : pools) payloads->FillPool(kind, count, false, CLSID_CrateWeapon);
        return *payloads;
    }
    GrubTest::TestCrate& Crate(kPayload kind, uint32_t uEntry)
    {
        return *static_cast<GrubTest::TestCrate*>(payloads->GetPoolEntry(kind, uEntry));
    }

    friend std::vector<uint8_t> ScriptedRun(GrubManTest& test);

    QelPtr<GrubMan> man;
    QelPtr<BaseRoundStats> roundStats;
    QelPtr<PayloadMan> payloads;
    bool m_bCrateClass = false;
};

std::vector<uint8_t> ScriptedRun(GrubManTest& test)
{
    // Each run starts from the same world: new bodies, clock, generator and statistics.
    test.physics = nullptr;
    test.physics = PhysicsTest::MakePhysicsMan();
    test.physics->Start();
    test.taskMan->SetTime(0);
    test.taskManager->SeedLogicalRandom(4242);
    test.roundStats = nullptr;
    test.roundStats = new BaseRoundStats();
    test.Teams({4, 4});
    for (int32_t n = 0; n < 8; ++n) {
        test.SetStat(kGrubStat_WalkSpeed, n, 100.0f);
        test.SetStat(kGrubStat_StepUpHeight, n, 5.0f);
        test.SetStat(kGrubStat_MaxWalkableSlope, n, 60.0f);
        test.SetStat(kGrubStat_JumpX, n, 10.0f);
        test.SetStat(kGrubStat_JumpY, n, 20.0f);
        test.SetStat(kGrubStat_JumpDelay, n, 100.0f);
        test.SetStat(kGrubStat_MinImpactDamageVelocity, n, 1.0f);
        test.SetStat(kGrubStat_MaxImpactDamageVelocity, n, 10.0f);
        test.SetStat(kGrubStat_MaxFallDamageAmount, n, 50.0f);
    }
    MatchSpec::SetGravityFactor(0, -500.0f);
    MatchSpec::SetFallDamageMultiplier(0, 1.0f);
    // Hills: the ground's top rises and falls with the column.
    LandscapeTest::BuildPixels(test.m_landscape.landscape->GetSpanArray(), 256, 256,
                               [](int x, int y) { return 255 - y < 40 + (x / 8) % 5 * 2; });
    // A new physics manager registers the sensors' handlers again: those reports are not the run's.
    GameOptions::GetTree()->MakePath("ClassPerkTurnTiming")->SetValue("start-turn");
    test.man = GrubMan::Create();
    test.man->Start();
    GrubMan& grubs = *test.man;
    for (uint32_t n = 0; n < 8; ++n) {
        grubs.ShowGrub(n, static_cast<int32_t>(n % 2), 12.0f + 14.0f * static_cast<float>(n), 30.0f, false);
        Grub& grub = *grubs.GetGrubByIndex(n);
        grub.SetFlag(kGF_Controllable, true);
        grub.SetFlag(kGF_CanJump, true);
        grub.SetFlag(kGF_FallDamage, true);
        grub.SetFlag(kGF_CanDrown, true);
    }
    test.SetTurnGrub(0);
    grubs.BeginTurn();
    Grub& walker = *grubs.GetGrubByIndex(0);
    for (uint32_t uFrame = 0; uFrame < 300; ++uFrame) {
        test.Tick();
        const uint32_t uNow = test.taskMan->GetGameClock();
        switch (uFrame) {
        case 10: walker.HandleInput(15, 0, 1.0f); break;
        case 60: walker.HandleInput(14, 0, 0.0f); walker.HandleInput(15, 1, 1.0f); break;
        case 62: walker.HandleInput(14, 1, 0.0f); break;
        case 90: grubs.GetGrubByIndex(2)->Blast({4.0f, 6.0f}); break;
        case 120:
            grubs.GetGrubByIndex(3)->AddDamage(30, false);
            grubs.ApplyAllPendingDamage();
            break;
        case 150: grubs.GetGrubByIndex(5)->Drown(); break;
        case 180:
            grubs.GetGrubByIndex(6)->SetHealth(0);
            grubs.GetGrubByIndex(6)->Kill();
            break;
        case 210: {
            Grub& faller = *grubs.GetGrubByIndex(7);
            faller.SetFallHeightMark(faller.GetAvatar().GetPosition().y + 40.0f);
            faller.TakeFallDamage(20.0f);
            grubs.ApplyAllPendingDamage();
            break;
        }
        default: break;
        }
        test.physics->LogicalUpdate(uNow);
        grubs.Update(uNow);
    }
    std::vector<uint8_t> state = GrubManTest::Block(grubs);
    for (uint32_t n = 0; n < 8; ++n) {
        const std::vector<uint8_t> grub = GrubManTest::Block(*grubs.GetGrubByIndex(n));
        state.insert(state.end(), grub.begin(), grub.end());
    }
    const std::vector<uint8_t> bodies = GrubManTest::Block(*test.physics);
    state.insert(state.end(), bodies.begin(), bodies.end());
    test.man = nullptr;
    return state;
}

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
    // Each frame is one full hand-off: a missed signal would hang here.
    for (int i = 0; i < 50; ++i) grubs.Update(taskMan->GetGameClock());
    EXPECT_EQ(MeshOfGrub(*grubs.GetSlot(9))->steps.size(), 51u);
    EXPECT_NE(MeshOfGrub(*grubs.GetSlot(9))->stepThreads.back(), main);

    // While the AI simulates nothing is posed.
    g_SimulationMode = 1;
    grubs.Update(taskMan->GetGameClock());
    g_SimulationMode = 0;
    EXPECT_EQ(MeshOfGrub(*grubs.GetSlot(9))->steps.size(), 51u);
}

TEST_F(GrubManTest, OneCreatureSitsInSlotZeroAndFramesWithoutPosesGoOn)
{
    Teams({1});
    GrubMan& grubs = StartMan();
    EXPECT_EQ(grubs.GetSlot(0)->GetGrubIndex(), 0);
    for (uint32_t s = 1; s < 16; ++s) EXPECT_EQ(grubs.GetSlot(s), nullptr) << s;
    // Nothing for the worker to pose: the frames run without waking it.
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

TEST_F(GrubManTest, AnExitWhileThePoseWorkerWaitsEndsTheProcess)
{
    // As Xlib's exit on a lost display did, in the middle of a match; in a fresh process, so that
    // no other test's state takes part in the exit.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Teams({2});
            StartMan();
            std::exit(3);
        },
        ::testing::ExitedWithCode(3), "");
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

// A tele-shield's shield lasts until its creature takes a turn: the hot seat of a team that still
// chooses its creature makes the rotation's creature active without taking the shield; the choice
// of another leaves it on, the choice of the shielded one, or a turn without a choice, ends it.
TEST_F(GrubManTest, AShieldStaysWhileTheTeamChoosesAndGoesWhenItsCreatureTakesTheTurn)
{
    Teams({2, 2});
    GrubMan& grubs = StartMan();
    Grub& shielded = *grubs.GetGrubByIndex(1);
    shielded.SetFrozen(true);
    SetTurnGrub(1);
    grubs.BeginTurn(true);
    ASSERT_TRUE(shielded.IsActive());
    EXPECT_TRUE(shielded.IsFrozen()) << "made active before the team's choice";

    turn->SetCurrentGrub(0);
    grubs.SelectTurnGrub();
    EXPECT_TRUE(shielded.IsFrozen()) << "another creature was chosen";

    turn->SetCurrentGrub(1);
    grubs.SelectTurnGrub();
    EXPECT_FALSE(shielded.IsFrozen()) << "the shielded creature was chosen";

    shielded.SetFrozen(true);
    turn->SetCurrentGrub(0);
    grubs.SelectTurnGrub();
    SetTurnGrub(1);
    grubs.BeginTurn();
    EXPECT_FALSE(shielded.IsFrozen()) << "its turn, with no choice";
}

// The turn's creature may change after the turn began (the team's own choice, a computer's, a
// team utility's hand-over): the held gadget goes with it, so the acting creature takes the
// gadget's control record (a gadget that holds it still holds it still) and the one it replaced
// gets its own controls back. Before a turn began nothing is armed and a choice arms nothing.
TEST_F(GrubManTest, ACreatureChosenAfterTheTurnBeganTakesTheHeldGadget)
{
    Teams({2, 2});
    GrubMan& grubs = StartMan();
    SetTurnGrub(1);
    grubs.SelectTurnGrub();
    EXPECT_FALSE(grubs.GetGrubByIndex(1)->HasFlag(kGF_GadgetArmed)) << "no turn began";

    grubs.BeginTurn();
    ASSERT_TRUE(grubs.GetGrubByIndex(1)->HasFlag(kGF_GadgetArmed));
    turn->SetCurrentGrub(0);
    grubs.SelectTurnGrub();
    EXPECT_TRUE(grubs.GetGrubByIndex(0)->HasFlag(kGF_GadgetArmed)) << "the acting creature drives the gadget";
    EXPECT_FALSE(grubs.GetGrubByIndex(1)->HasFlag(kGF_GadgetArmed)) << "the one it replaced no longer does";
    grubs.SelectTurnGrub();
    EXPECT_TRUE(grubs.GetGrubByIndex(0)->HasFlag(kGF_GadgetArmed)) << "choosing it again keeps it armed";
    for (uint32_t n = 1; n < 4; ++n) EXPECT_FALSE(grubs.GetGrubByIndex(n)->HasFlag(kGF_GadgetArmed)) << n;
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

// A creature standing on one whose team gives up comes down onto the land: the surrendering body,
// which no sensor sees, carries nothing. (The creature above once rested on it, Falling for good,
// and the round waited on it for ever.)
TEST_F(GrubManTest, ACreatureOnASurrenderingOneComesDownAndTheRoundIsDecided)
{
    const QelPtr<ActivityMan> activities = new ActivityMan();
    activities->Start();
    MatchSpec::SetNumAllianceTeams(0, 1);
    MatchSpec::SetAllianceTeam(0, 0, 0);
    GrubMan& grubs = StartTwoOnFlatLand({60.0f, 60.0f});
    Grub& lower = *grubs.GetGrubByIndex(0);
    Grub& upper = *grubs.GetGrubByIndex(1);
    const auto play = [&](uint32_t uFrames) { PlayFrames(grubs, uFrames); };
    grubs.ShowGrub(0, 1, 100.0f, 60.0f, false);
    grubs.ShowGrub(1, 0, 100.0f, 100.0f, false);
    for (int32_t t = 0; t < 2; ++t) teams->SetGrubHasTurn(t, 0, true);
    play(120);
    const float fLand = lower.GetAvatar().GetPosition().y;
    ASSERT_TRUE(upper.IsInState(kGrubState_Stable));
    ASSERT_GT(upper.GetAvatar().GetPosition().y - fLand, 15.0f) << "the upper creature stands on the lower one";
    ASSERT_FALSE(activities->IsBusy());

    teams->SurrenderTeam(0);
    lower.Surrender();
    play(120);
    EXPECT_TRUE(lower.IsInState(kGrubState_Surrendering));
    EXPECT_TRUE(upper.IsInState(kGrubState_Stable)) << GrubStateNames[std::countr_zero(upper.GetState())];
    EXPECT_NEAR(upper.GetAvatar().GetPosition().y, fLand, 1.0f) << "on the land";
    EXPECT_NEAR(lower.GetAvatar().GetPosition().y, fLand, 1.0f) << "the surrendering body still lies on the land";
    EXPECT_FALSE(activities->IsBusy());
    const QelPtr<BaseRoundEnder> ender = new BaseRoundEnder();
    ender->LogicalUpdate(0);
    EXPECT_EQ(ender->GetSignal(), kSignal_Done);
    EXPECT_EQ(roundStats->GetWinningAlliance(), 1);
}

// A creature that comes to rest on another's body without a contact it can land on (here no
// slope is walkable to it) ends its fall where it rests, square on the body below or off to one
// side, and the turn no longer waits on it. (It stayed Falling for good and the turn never ended.)
TEST_F(GrubManTest, ACreatureRestingOnAKnockedOutOneItCannotLandOnEndsItsFall)
{
    const QelPtr<ActivityMan> activities = new ActivityMan();
    activities->Start();
    for (int32_t n = 0; n < 2; ++n) SetStat(kGrubStat_StableThresholdSpeed, n, 0.2f);
    GrubMan& grubs = StartTwoOnFlatLand({60.0f, 0.0f});
    Grub& lower = *grubs.GetGrubByIndex(0);
    Grub& upper = *grubs.GetGrubByIndex(1);
    const auto play = [&](uint32_t uFrames) { PlayFrames(grubs, uFrames); };
    grubs.ShowGrub(0, 1, 100.0f, 60.0f, false);
    grubs.ShowGrub(1, 0, 160.0f, 100.0f, false);
    for (int32_t t = 0; t < 2; ++t) teams->SetGrubHasTurn(t, 0, true);
    play(60);
    lower.ChangeState(kGrubState_KnockedOut);
    const float fTop = lower.GetAvatar().GetPosition().y + 20.0f;
    for (const float fOffset : {0.0f, -4.0f, 8.0f}) {
        upper.GetAvatar().SetPosition({100.0f + fOffset, 140.0f});
        upper.GetAvatar().SetVelocity({0.0f, 0.0f});
        upper.ChangeState(kGrubState_Falling);
        ASSERT_TRUE(activities->IsBusy());
        play(120);
        EXPECT_TRUE(upper.IsInState(kGrubState_Stable)) << fOffset << ": " << GrubStateNames[std::countr_zero(upper.GetState())];
        EXPECT_NEAR(upper.GetAvatar().GetPosition().y, fTop, 1.0f) << fOffset << ": on the body below";
        EXPECT_FALSE(activities->IsBusy()) << fOffset;
    }
}

// A dying creature looks at nothing: its look targets are cleared with handles, the values the
// pose core reads them as.
TEST_F(GrubManTest, ADyingCreatureClearsItsLookTargets)
{
    UseMesh();
    Teams({2});
    GrubMan& grubs = StartMan();
    Grub& grub = *grubs.GetGrubByIndex(0);
    Grub& other = *grubs.GetGrubByIndex(1);
    grub.SetInPlay(true, true);
    grub.SetHealth(0);
    const uint32_t kLooks[] = {MakeFourCC("Focu"), MakeFourCC("Gest")};
    for (const uint32_t uCode : kLooks) {
        PeekPokeData data;
        Trackable::WriteTrackableHandle(data, other.GetHandle());
        grub.Poke(uCode, data, 0);
    }
    asserts.Clear();
    ASSERT_TRUE(grub.Kill());
    for (const std::string& check : Checks()) EXPECT_EQ(check.find("PeekPokePanic"), std::string::npos) << check;
    for (const uint32_t uCode : kLooks) {
        PeekPokeData data;
        grub.Peek(uCode, data, 0);
        EXPECT_NE(Trackable::ReadTrackableHandle(data), other.GetHandle()) << uCode;
    }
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

// ---- Determinism ----------------------------------------------------------------------------------

// Eight creatures on hilly ground play 300 scripted frames: walking, a jump, a blast, damage,
// drowning, a death and a fall. The saved state of the manager, the creatures and the bodies
// after the run.
std::vector<uint8_t> ScriptedRun(GrubManTest& test);

TEST_F(GrubManTest, ThreeHundredScriptedFramesGiveTheSameStateWithAndWithoutMeshes)
{
    const std::vector<uint8_t> first = ScriptedRun(*this);
    EXPECT_EQ(ScriptedRun(*this), first);
    // Posing meshes whose clips are all missing changes nothing a run saves.
    UseMesh({});
    EXPECT_EQ(ScriptedRun(*this), first);
}

// ---- Names, turns and perks ---------------------------------------------------------------------

TEST_F(GrubManTest, GenericNamesCountOnlyTheCreaturesThatGetOne)
{
    GrubsTest::LocalUsers users;
    Teams({2, 2});
    MatchSpec::SetIsNetworkGame(true);
    for (uint32_t t = 0; t < 2; ++t)
        for (uint32_t u = 0; u < MatchSpec::GetNumRoundTeamGrubs(0, t); ++u)
            MatchSpec::SetGrubName(t, u, ("Own" + std::to_string(t) + std::to_string(u)).c_str());
    // Team 0's player has left (logged out): its creatures keep their names, and the counter
    // starts at team 1's first creature.
    QelPlatform::Gamer gamers[2];
    for (int32_t t = 0; t < 2; ++t) {
        gamers[t] = QelPlatform::MakeTestGamer(100u + static_cast<uint64_t>(t));
        if (t == 0) gamers[t].GetImpl()->SetResult(kResult_GamerLoggedOut);
        ASSERT_NE(users.MakePeep(static_cast<uint32_t>(t), gamers[t], 0, t), kInvalidPeep);
    }
    QelPtr<GrubsTest::FakeGamePlatform> platform = new GrubsTest::FakeGamePlatform;
    platform->hasSession = true;
    platform->sessionGamers = {QelPlatform::Gamer(gamers[0]), QelPlatform::Gamer(gamers[1])};
    Provide(CLSID_GamePlatform, static_cast<IGamePlatform*>(platform.operator->()));

    const struct
    {
        uint32_t uBans;
        std::vector<std::string> names;
    } kCases[] = {
        {1u << 6, {"Own00", "Own01", "Grub1", "Grub2"}},
        {~(1u << 6), {"Own00", "Own01", "Own10", "Own11"}},
    };
    for (const auto& c : kCases) {
        for (uint32_t uBan = 0; uBan <= QelPlatform::kBanType_Limit; ++uBan) gamers[1].GetImpl()->SetBan(uBan, (c.uBans >> uBan & 1) != 0);
        asserts.Clear();
        GrubMan& grubs = StartMan();
        std::vector<std::string> names;
        XString name;
        for (int32_t n = 0; n < 4; ++n) names.push_back(grubs.GetTracker()->GetGrubName(n, name).CStr());
        EXPECT_EQ(names, c.names) << std::hex << c.uBans;
        man = nullptr;
    }
    MatchSpec::SetIsNetworkGame(false);
}

TEST_F(GrubManTest, ATurnKeepsEquipmentThatCanStillBeLaunchedAndWarnsOfLowHealth)
{
    Teams({2, 2});
    GrubMan& grubs = StartMan();
    GrubsTest::SoundTestScope::Options options;
    options.speechBanks = {"Classic", "Pirate"};
    GrubsTest::SoundTestScope sound({}, options);
    MatchSpec::SetSpeechBank(0, "Pirate");
    QelPtr<GrubGroupMan> group = new GrubGroupMan();
    group->Start();
    // One bazooka round: while it flies nothing more can be launched.
    Crates({{kPayload_Bazooka, 1}});
    teams->SetAmmo(0, kEquip_Bazooka, 3);
    teams->SetDelay(0, kEquip_Bazooka, 0);
    const struct
    {
        int32_t nHealth;
        bool bRoundInFlight;
        int32_t nEquip;
        std::vector<std::string> said;
    } kCases[] = {
        {100, false, kEquip_Bazooka, {}},
        {10, true, 0, {}},
        {9, false, kEquip_Bazooka, {"speech Speech/Pirate/LowHealth 1"}},
    };
    for (const auto& c : kCases) {
        Grub& grub = *grubs.GetGrubByIndex(1);
        grub.SetHealth(c.nHealth);
        grub.SetEquip(kEquip_Bazooka);
        if (c.bRoundInFlight) Crate(kPayload_Bazooka, 0).Place({0.0f, 0.0f});
        SetTurnGrub(1);
        grubs.BeginTurn();
        EXPECT_EQ(grub.GetEquip(), c.nEquip) << c.nHealth;
        EXPECT_EQ(sound.TakeSpeech(), c.said) << c.nHealth;
        Crate(kPayload_Bazooka, 0).End();
    }
    group = nullptr;
}

TEST_F(GrubManTest, AScoutLooksIntoTheFirstSixteenCratesOfEachPoolAndSixtyFourInAll)
{
    Teams({2, 2});
    StartMan();
    Crates({{kPayload_WeaponCrate, 20}, {kPayload_UtilityCrate, 20}, {kPayload_HealthCrate, 20}, {kPayload_CoinCrate, 20}});
    for (const kPayload kind : {kPayload_WeaponCrate, kPayload_UtilityCrate, kPayload_HealthCrate, kPayload_CoinCrate})
        for (uint32_t i = 0; i < 20; ++i) Crate(kind, i).Place({static_cast<float>(i), 50.0f});
    const std::vector<AvatarHandle> crates = GrubMan::CollectScoutCrates(0);
    ASSERT_EQ(crates.size(), GrubMan::kMaxScoutCrates);
    // Pool order: 16 weapon, 16 utility and 16 health crates, then the coin crates that fit.
    const auto idents = [&](kPayload kind, uint32_t uFrom, uint32_t uTo) {
        std::vector<uint16_t> out;
        for (uint32_t i = uFrom; i < uTo; ++i) out.push_back(Crate(kind, i).GetAvatar().GetIdent());
        return out;
    };
    std::vector<uint16_t> expected;
    for (const kPayload kind : {kPayload_WeaponCrate, kPayload_UtilityCrate, kPayload_HealthCrate, kPayload_CoinCrate}) {
        const std::vector<uint16_t> part = idents(kind, 0, 16);
        expected.insert(expected.end(), part.begin(), part.end());
    }
    std::vector<uint16_t> got;
    for (const AvatarHandle& crate : crates) got.push_back(crate.GetIdent());
    EXPECT_EQ(got, expected);
}

TEST_F(GrubManTest, AScoutSeesFreeAndOwnCratesStrictlyInsideItsDistance)
{
    Teams({2, 2});
    StartMan();
    SetTurnGrub(0);
    Crates({{kPayload_WeaponCrate, 6}, {kPayload_CoinCrate, 2}});
    const struct
    {
        kPayload kind;
        uint32_t uEntry;
        float fDistance;
        uint8_t restriction;
        int32_t nTeam;
        bool bInPlay, bSeen;
    } kCases[] = {
        {kPayload_WeaponCrate, 0, 9.5f, 0, -1, true, true},    // free, inside
        {kPayload_WeaponCrate, 1, 10.0f, 0, -1, true, false},  // exactly at the distance
        {kPayload_WeaponCrate, 2, 1.0f, 1, 1, true, false},    // another team's
        {kPayload_WeaponCrate, 3, 1.0f, 1, 0, true, true},     // the turn team's own
        {kPayload_WeaponCrate, 4, 1.0f, 0, -1, false, false},  // not in play
        {kPayload_CoinCrate, 0, 2.0f, 1, 0, true, true},       // the Scout team's coins
        {kPayload_CoinCrate, 1, 2.0f, 1, 1, true, false},
    };
    const XVector2f vAt = {40.0f, 60.0f};
    std::vector<uint16_t> expected;
    for (const auto& c : kCases) {
        GrubTest::TestCrate& crate = Crate(c.kind, c.uEntry);
        crate.restriction = c.restriction;
        crate.team = c.nTeam;
        crate.Place({vAt.x + c.fDistance, vAt.y});
        if (!c.bInPlay) crate.End();
        if (c.bSeen) expected.push_back(crate.GetAvatar().GetIdent());
    }
    std::vector<uint16_t> got;
    for (const AvatarHandle& crate : GrubMan::FindCratesNear(0, vAt, 10.0f)) got.push_back(crate.GetIdent());
    EXPECT_EQ(got, expected);
}

TEST_F(GrubManTest, TheScoutAndScientistPerksShowTheCreaturesClassPerkEffect)
{
    GrubsTest::EffectsScope fx({"ScoutFX", "ScienceFX"});
    UserMan::Initialise();  // no principal peep
    asserts.Clear();        // the manager's theme reports
    Teams({2, 2});
    GrubMan& grubs = StartMan();
    GameOptions::GetTree()->MakePath("ClassPerkEffectScout")->SetValue("ScoutFX");
    GameOptions::GetTree()->MakePath("ClassPerkEffectScientist")->SetValue("ScienceFX");
    GameOptions::SetFloat("ScoutCrateSpyDistance", 10.0f);
    GameOptions::SetFloat("ScienceHealthDistance", 10.0f);
    GameOptions::SetInt("ScienceHealthBuffHealth", 5);
    SetTurnGrub(0);
    grubs.SelectTurnGrub();
    const struct
    {
        const char* pszClass;
        const char* pszEffect;
        void (GrubMan::*pfnPerk)();
    } kCases[] = {{"Scout", "ScoutFX", &GrubMan::ApplyScoutPerk}, {"Scientist", "ScienceFX", &GrubMan::ApplyScientistPerk}};
    for (const auto& c : kCases) {
        SetClass(0, c.pszClass);
        Grub& grub = *grubs.GetGrubByIndex(0);
        grub.GetPoser()->CreateClassPerkEffect("", grub.GetAvatar());
        ASSERT_EQ(fx.Made(c.pszEffect), 1) << c.pszClass;
        EXPECT_FALSE(fx.LastInstance(c.pszEffect)->visible) << c.pszClass;
        (grubs.*c.pfnPerk)();
        EXPECT_TRUE(fx.LastInstance(c.pszEffect)->visible) << c.pszClass;
        // No local peep is the viewer: the scout reveals nothing and asks for no peep.
        EXPECT_EQ(Checks(), std::vector<std::string>{}) << c.pszClass;
    }
}

}  // namespace
