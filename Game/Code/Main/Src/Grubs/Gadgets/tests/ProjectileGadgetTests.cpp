// The projectile family: the charge, the burst, the launch record and its draws, the spawn check,
// the recoil, and the unpowered, homing and poison gun kinds.

#include "AngledGadgetTestSupport.h"

#include "Grubs/AI/AIPayloadMan.h"
#include "Grubs/Gadgets/HomingGadget.h"
#include "Grubs/Gadgets/PoisonBombGadget.h"
#include "Grubs/Gadgets/PoisonGunGadget.h"
#include "Grubs/Gadgets/ProjectileGadget.h"
#include "Grubs/Gadgets/UnpoweredProjectileGadget.h"
#include "Grubs/Payloads/BazookaPayload.h"
#include "Grubs/Payloads/PayloadMan.h"
#include "Grubs/Payloads/PayloadParams.h"

#include "XBase/RandomGenerator.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using namespace GadgetTest;

// A kind that keeps the launch records it completes and the clock of each.
template <class TBase>
class LaunchProbe : public TBase
{
public:
    // Wraps the gadget's own step so a test can see the finished launch record. Both lists grow
    // together, so launches[i] was completed at times[i].
    void AdjustLaunch(PayloadParams& params, GadgetUpdateRecord& record) override
    {
        // The base goes first because it completes the record; a copy taken before it would lack
        // what the gadget fills in.
        TBase::AdjustLaunch(params, record);
        launches.push_back(params);
        times.push_back(GameClock());
    }
    std::vector<PayloadParams> launches;
    std::vector<uint32_t> times;
};

// Adds to the angled gadgets' world the payload manager and the AI's payload manager, so a shot
// can be flown by the AI's pools and counted there without a real shell in play.
class ProjectileGadgetTest : public AngledGadgetTestBase
{
protected:
    // The base world comes first, and the bazooka class is registered before the AI's manager
    // starts.
    void SetUp() override
    {
        AngledGadgetTestBase::SetUp();
        payloads = new PayloadMan();
        // Every item's payload is a bazooka: the AI's shell pool is the one its simulation flies.
        Qelmo::Get()->RegisterClass(&BazookaPayload::c_class);
        simulation = new AIPayloadMan();
        simulation->Start();
        // Drops what starting the manager reported, so a later asserts.Saw answers for the test's
        // own steps.
        asserts.Clear();  // the AI's kinds not in this world
    }
    // Undoes SetUp in reverse, with the base world last because the managers were made inside it.
    void TearDown() override
    {
        // A fatal ASSERT can leave a test between BeginSimulating and EndSimulating, so the
        // simulation is ended here too, while the pointer it needs is still set.
        EndSimulating();
        simulation->OnKill();
        simulation = nullptr;
        Qelmo::Get()->UnregisterClass(&BazookaPayload::c_class);
        payloads = nullptr;
        AngledGadgetTestBase::TearDown();
    }

    // The AI's simulation around a shot: the physics simulates, and the AI's shells in play are
    // what it launched.
    void BeginSimulating()
    {
        man->BeginSimulation();
        g_SimulationMode = 1;
    }
    // Does nothing when no simulation runs, so TearDown may call it after a test that has already
    // ended its own. The shells are ended first, while the simulation mode is still set, and the
    // physics leaves its simulation last.
    void EndSimulating()
    {
        if (!man->IsSimulationRunning()) return;
        simulation->EndPayloadsInPlay();
        g_SimulationMode = 0;
        man->EndSimulation();
    }
    // Looks at the first entry of the bazooka pool alone, so the answer is 0 or 1: two shells in
    // play at once would still read as 1.
    uint32_t SimulatedShells() const { return simulation->GetPoolEntry(kPayload_Bazooka, 0)->IsInPlay() ? 1u : 0u; }

    // Frames until the gadget reaches the state, at most 400.
    void RunTo(BaseGadget& gadget, uint32_t uState)
    {
        // The state is tested before each frame, so a gadget already in the wanted state runs no
        // frame at all.
        for (int i = 0; i < 400 && static_cast<AngledGadget&>(gadget).GetState() != uState; ++i) Frame(gadget);
        // A failed ASSERT here returns from this helper but not from the test that called it; the
        // test's later checks still run.
        ASSERT_EQ(static_cast<AngledGadget&>(gadget).GetState(), uState);
    }

    // The poison gun and the poison bomb's thrower: the holder is never poisonable while the
    // gadget is current, one shot flies and the use ends in state 0.
    template <class T>
    void WithholdsPoisonAndCompletes(int32_t nEquip)
    {
        // The gadget is made before the simulation begins, so its setup happens in the normal
        // world and just its use is simulated.
        auto& gadget = MakeAngled<T>(Item(nEquip, ""), nEquip);
        EXPECT_EQ(gadget.GetDataSize(), 246u);
        BeginSimulating();
        PressFire(gadget);
        uint32_t uLaunches = 0;
        // The bound of 200 frames keeps a gadget that never dies from hanging the test; the state
        // check after the loop then reports it.
        for (int i = 0; i < 200 && gadget.GetState() != AngledGadget::kDead; ++i) {
            const GadgetUpdateRecord record = Frame(gadget);
            EXPECT_EQ(record.m_bPoisonable, 0) << "frame " << i;
            // Adds 1 in a frame that leaves a shell in play. The shell is ended straight after, so
            // it is not counted again in the next frame and a second shot would raise the sum to
            // 2.
            uLaunches += SimulatedShells();
            simulation->EndPayloadsInPlay();
        }
        EndSimulating();
        EXPECT_EQ(gadget.GetState(), AngledGadget::kDead) << "state 10 ends in 0";
        EXPECT_FALSE(gadget.HasFlag(BaseGadget::kFlag_InUse));
        EXPECT_EQ(uLaunches, 1u) << "one shot, flown by the AI's pools";
    }

    QelPtr<PayloadMan> payloads;
    QelPtr<AIPayloadMan> simulation;
};

// A charge of 2 seconds takes 2 * 33 = 66 frames, so the step is 1 / 66 = 0.01515. Times that give
// no usable step fall back to 1, which fills the charge in one frame.
TEST_F(ProjectileGadgetTest, ThePowerStepIsOneChargeFrameOfThePowerUpTime)
{
    const struct
    {
        float seconds, step;
    } cases[] = {
        {2.0f, 0.0151515156f},
        {0.0f, 1.0f},  // full power at once
        {-1.0f, 1.0f},
        {std::numeric_limits<float>::quiet_NaN(), 1.0f},
        {std::numeric_limits<float>::infinity(), 1.0f},
    };
    // The comparison is exact on purpose. The infinite time is the subtle row: a plain division
    // would give a step of 0, and the power would never rise.
    for (const auto& c : cases) EXPECT_EQ(ProjectileGadget::PowerStepOf(c.seconds), c.step) << c.seconds;
    EXPECT_EQ(ProjectileGadget::PowerStepOf(2.0f), 1.0f / 66.0f) << "the float nearest 1/66";
}

// Adding the rounded step 66 times ends at 0.9999993, just short of 1, so one more frame is
// needed. That 67th frame holds the power at exactly 1 and leaves the charging state.
TEST_F(ProjectileGadgetTest, HoldingFireChargesUntilFullPowerInThe67thFrame)
{
    auto& gadget = MakeAngled<ProjectileGadget>(Item(kEquip_Bazooka, "PowerUpTime = 2; LaunchDelay = 0.5;"));
    Frame(gadget);
    ASSERT_EQ(gadget.GetState(), AngledGadget::kAiming);
    PressFire(gadget);
    // The frame that sees the press changes the state and counts the deployment but adds no power,
    // so the 66 frames below start from 0.
    Frame(gadget);
    ASSERT_EQ(gadget.GetState(), AngledGadget::kPowering);
    EXPECT_EQ(gadget.GetDeploymentCount(), 1u) << "the press counts the deployment";

    for (int i = 0; i < 66; ++i) {
        const GadgetUpdateRecord record = Frame(gadget);
        // One sum checks three fields: it is 0 when the gadget allows none of the movements.
        EXPECT_EQ(record.m_bControllable + record.m_bCanJump + record.m_ValueB, 0) << "no movement while charging";
        EXPECT_EQ(record.m_ActivityInterest, 5);
    }
    EXPECT_EQ(gadget.GetState(), AngledGadget::kPowering);
    EXPECT_EQ(gadget.GetPower(), 0.9999993f);
    EXPECT_EQ(settings->GetShotPower(), 0.9999993f) << "the power shown";
    // Read before the frame, because the gadget updates at this time and the clock moves on
    // afterwards. The launch delay of 0.5 s is then 500 ms from here.
    const uint32_t uFrame = taskMan->GetGameClock();
    Frame(gadget);
    EXPECT_EQ(gadget.GetState(), AngledGadget::kLaunching);
    EXPECT_EQ(gadget.GetPower(), 1.0f);
    EXPECT_EQ(gadget.GetLaunchTime(), uFrame + 500);
}

// Covers both sources of the power: the charge the gadget has built up by the release, and the
// value in the settings, which wins when the two differ.
TEST_F(ProjectileGadgetTest, ReleasingFireLaunchesWithThePowerShown)
{
    auto& gadget = MakeAngled<LaunchProbe<ProjectileGadget>>(Item(kEquip_Bazooka, "PowerUpTime = 2; MaxShotPower = 66;"));
    // An aim of 0 points straight down, 90 sideways and 180 straight up, so at 90 the whole speed
    // is in x and y stays 0.
    AimAt(90);
    Frame(gadget);
    PressFire(gadget);
    Frame(gadget);
    Frame(gadget);
    ReleaseFire(gadget);
    Frame(gadget);
    ASSERT_EQ(gadget.GetState(), AngledGadget::kLaunching);
    EXPECT_EQ(gadget.GetPower(), 1.0f / 66.0f) << "one charging frame";
    // The settings now hold 0.5 while the gadget still holds 1/66. Back in the charging state with
    // fire released, the next frame launches at once and must pick up the 0.5.
    settings->SetShotPower(0.5f);
    gadget.SetState(AngledGadget::kPowering);
    Frame(gadget);
    EXPECT_EQ(gadget.GetPower(), 0.5f) << "the launch takes the power the settings show";

    // The shot goes with that power at the frame of the launch time.
    Frame(gadget);
    ASSERT_EQ(gadget.launches.size(), 1u);
    // Half power of a top speed of 66 gives 0.5 * 66 = 33.
    EXPECT_EQ(gadget.launches[0].m_Velocity.x, 33.0f);
    EXPECT_EQ(gadget.launches[0].m_Velocity.y, 0.0f);
    EXPECT_EQ(statsMan->GetTurnRecord().m_Counters[GrubStatRecord::kBullets], 1u);
}

// A burst is a single use: the retreat is asked for once after the last bullet, and the turn's
// record counts one shot for the three bullets.
TEST_F(ProjectileGadgetTest, ABurstFiresOneBulletAFrameOnceItsTimeHasCome)
{
    auto& gadget = MakeAngled<LaunchProbe<ProjectileGadget>>(
        Item(kEquip_Bazooka, "NumBulletsPerShot = 3; DelayBetweenBullets = 0.2; DeploymentLimit = 2;"));
    Frame(gadget);
    PressFire(gadget);
    RunTo(gadget, AngledGadget::kLaunching);
    // The clock before the next frame is the time that frame will see, so the first bullet is
    // expected at exactly t.
    const uint32_t t = taskMan->GetGameClock();
    while (gadget.GetState() == AngledGadget::kLaunching) {
        EXPECT_EQ(turn->GetRetreatAsked(), 0u) << "no completion before the burst ends";
        Frame(gadget);
    }
    // A frame lasts 33 ms. Six frames make 198 ms, short of the 200 ms delay, so the second bullet
    // goes in the seventh, at 231. The delay counts anew from the bullet actually fired: measured
    // from the start, the third would go at 13 * 33 = 429 instead of 462.
    EXPECT_EQ(gadget.times, (std::vector<uint32_t>{t, t + 231, t + 462}));
    EXPECT_EQ(gadget.GetState(), AngledGadget::kLaunched);
    EXPECT_EQ(turn->GetRetreatAsked(), 1u) << "the burst completes the use";
    EXPECT_EQ(statsMan->GetTurnRecord().m_Counters[GrubStatRecord::kShots], 1u) << "one shot for the burst";
    Frame(gadget);
    // The limit is 2 and one deployment is used, so the gadget reloads instead of ending.
    EXPECT_EQ(gadget.GetState(), AngledGadget::kReloading) << "a deployment is left";

    // A negative count is no burst at all.
    auto& other = MakeAngled<ProjectileGadget>(Item(kEquip_Bazooka, "NumBulletsPerShot = -1;"));
    EXPECT_EQ(other.GetBulletsPerShot(), 0u);
}

// Fixes the order of the draws as well as the results: the spread, the payload's seed, then the
// recoil. Moving, adding or dropping a draw changes the numbers here.
TEST_F(ProjectileGadgetTest, TheLaunchRecordFollowsTheSeededStream)
{
    // Each row: a fresh gadget fires once from the row's aim.
    const struct
    {
        int32_t equip;
        const char* tweaks;
        float aim;
        // The bazooka rows start 3 to the right of the body's centre and 1 above it. Their facing
        // is that offset made a unit vector, (3, 1) / sqrt(10) = (0.948683, 0.316228), whatever
        // the aim.
        XVector2f position, velocity, facing;
        // The same in all rows, including those without spread: the spread's draw is taken even
        // when it turns nothing, so the seed stays the second number.
        uint32_t seed;
        // The recoil is subtracted from the aim, so a negative one lifts it: 135 + 3.77 = 138.77.
        // In the last row 10 - 20 is held at 0, while the velocity still follows the aim of 10
        // from before the recoil.
        float aimAfter;
    } cases[] = {
        // Spread 10 and recoil -4 to -2 degrees: the first draw turns the shot by 4.87 degrees, the
        // second is the seed, the third lifts the aim by 3.77; a shot power of 20.
        {kEquip_Bazooka, "AimAngleRandomVariation = 10; RecoilAngleMin = -4; RecoilAngleMax = -2;", 135,
         {43.0f, 21.0f}, {12.8897f, 15.2890f}, {0.948683f, 0.316228f}, 3527357902u, 138.7688f},
        // No spread, no recoil: the aim direction itself.
        {kEquip_Bazooka, "", 90, {43.0f, 21.0f}, {20.0f, 0.0f}, {0.948683f, 0.316228f}, 3527357902u, 90.0f},
        // From the body's centre: the facing of the velocity.
        {kEquip_Grenade, "", 180, {40.0f, 20.0f}, {0.0f, 20.0f}, {0.0f, 1.0f}, 3527357902u, 180.0f},
        // Nor a speed: straight down.
        {kEquip_Grenade, "MaxShotPower = 0; MinShotPower = 0;", 180, {40.0f, 20.0f}, {0.0f, 0.0f}, {0.0f, -1.0f},
         3527357902u, 180.0f},
        // A recoil that would lift the angle above 0 leaves it at 0 (straight down).
        {kEquip_Bazooka, "RecoilAngleMin = 20; RecoilAngleMax = 20;", 10, {43.0f, 21.0f}, {3.47296f, -19.6962f},
         {0.948683f, 0.316228f}, 3527357902u, 0.0f},
    };
    for (const auto& c : cases) {
        // The row's tweaks stand in front because a key given twice takes the first, which lets a
        // row set its own shot powers. Otherwise half power gives 10 + 0.5 * (30 - 10) = 20.
        auto& gadget = MakeAngled<LaunchProbe<ProjectileGadget>>(
            Item(c.equip, std::string(c.tweaks) + " MinShotPower = 10; MaxShotPower = 30;"), c.equip);
        AimAt(c.aim);
        gadget.SetPower(0.5f);
        // Seeded after the gadget is made and just before the shot, so no earlier draw can shift
        // the stream.
        taskManager->SeedLogicalRandom(kSeed);
        BeginSimulating();
        GadgetUpdateRecord record = Ready();
        // Fire is called directly, without the press and the charge, so the power set above is the
        // one used.
        gadget.Fire(record);
        EXPECT_EQ(SimulatedShells(), 1u) << "the AI's own shell flies" << c.tweaks;
        // Ends the row's shell as well, so the next row starts with an empty pool and its count of
        // 1 is its own.
        EndSimulating();
        ASSERT_EQ(gadget.launches.size(), 1u) << c.tweaks;
        const PayloadParams& p = gadget.launches[0];
        EXPECT_NEAR(p.m_Position.x, c.position.x, 1e-4f) << c.tweaks;
        EXPECT_NEAR(p.m_Position.y, c.position.y, 1e-4f) << c.tweaks;
        EXPECT_NEAR(p.m_Velocity.x, c.velocity.x, 1e-3f) << c.tweaks;
        EXPECT_NEAR(p.m_Velocity.y, c.velocity.y, 1e-3f) << c.tweaks;
        EXPECT_NEAR(p.m_Orientation[0], c.facing.x, 1e-5f) << c.tweaks;
        EXPECT_NEAR(p.m_Orientation[1], c.facing.y, 1e-5f) << c.tweaks;
        EXPECT_EQ(p.m_Seed, c.seed) << "the second draw" << c.tweaks;
        EXPECT_EQ(p.m_Fuse, 3000) << c.tweaks;
        EXPECT_EQ(p.m_StoryID, gadget.GetLive().m_StoryId);
        EXPECT_EQ(p.m_OwnerGrub, 0);
        EXPECT_EQ(p.m_OwnerTeam, 0);
        // Compares addresses: the payload must report to this gadget's own watcher.
        EXPECT_EQ(p.m_pWatcher, &gadget.GetWatcher());
        EXPECT_NEAR(aim->GetAngle(1), c.aimAfter, 1e-3f) << "recoil, the third draw" << c.tweaks;
    }
}

// When the spawn check fails, the use is neither spent again nor completed: the gadget returns to
// its first state, ready for another try, with the deployment counted at the press kept.
TEST_F(ProjectileGadgetTest, APayloadWithoutRoomSendsTheGadgetBackKeepingTheDeployment)
{
    const Datum* pTree = Item(kEquip_Bazooka, "", "CheckForPlacementInLandscape = true;");
    // This low position is what leaves the payload no room. With free space around the holder the
    // shell would launch and the refusal would go untested.
    holder.SetPosition({40.0f, 4.0f});
    auto& gadget = MakeAngled<ProjectileGadget>(pTree);
    Frame(gadget);
    PressFire(gadget);
    RunTo(gadget, AngledGadget::kLaunching);
    // Set to 0 first, so the 1 found below can come from the refused launch alone.
    turn->SetClockRunning(0);
    BeginSimulating();
    Frame(gadget);
    EXPECT_EQ(SimulatedShells(), 0u) << "nothing launched";
    EndSimulating();
    EXPECT_EQ(gadget.GetState(), AngledGadget::kSelected);
    // A bullet counted here would make the next try continue a burst that never started.
    EXPECT_EQ(gadget.GetBulletsFired(), 0u) << "the burst did not go on";
    EXPECT_EQ(gadget.GetDeploymentCount(), 1u);
    EXPECT_EQ(turn->GetClockRunning(), 1u) << "the use-complete mark";
    EXPECT_TRUE(gadget.HasFlag(BaseGadget::kFlag_InUse)) << "not completed";
}

// The logical random stream must advance in logical updates alone, so a launch at any other time
// is refused before it draws a number or takes a shell from the pool.
TEST_F(ProjectileGadgetTest, LaunchingOutsideALogicalUpdateIsRefused)
{
    auto& gadget = MakeAngled<ProjectileGadget>(Item(kEquip_Bazooka, ""));
    // Taken before Fire, so that any draw it made would show as a difference in the next number.
    const RandomGenerator before = taskManager->GetLogicalRandomState();
    taskManager->SetUpdateType(kUpdateTypeNone);
    BeginSimulating();
    GadgetUpdateRecord record = Ready();
    // Clears earlier reports, so the one looked for below must come from Fire.
    asserts.Clear();
    gadget.Fire(record);
    EXPECT_TRUE(asserts.Saw("TaskManager::GetUpdateType() & g_uLogicalMask"));
    EXPECT_EQ(SimulatedShells(), 0u);
    EndSimulating();
    // Two generators in the same state give the same next number. Next changes the generator it is
    // called on, hence the copy of the const one.
    EXPECT_EQ(taskManager->GetLogicalRandomState().Next(), RandomGenerator(before).Next()) << "no number drawn";
}

// A restored block is checked before it is used: values out of range are reported and the gadget
// is left dead with no power, instead of running on with them.
TEST_F(ProjectileGadgetTest, ARestoreLeavesTheSavedPowerAndRefusesAPowerOutOfRange)
{
    auto& gadget = MakeAngled<ProjectileGadget>(Item(kEquip_Bazooka, "NumBulletsPerShot = 2;"));
    // Set in the settings and not in the gadget, so a restore that wrote the gadget's own power
    // over it would be noticed.
    settings->SetShotPower(0.75f);
    std::vector<uint8_t> block = SaveGadget(gadget);
    gadget.OnPostRestore();
    EXPECT_EQ(settings->GetShotPower(), 0.75f) << "the settings' own restore owns the power";
    EXPECT_EQ(gadget.GetState(), AngledGadget::kSelected) << "a sound run is kept";

    const struct
    {
        uint32_t offset;
        float value;
        const char* report;
    } cases[] = {
        {12, std::numeric_limits<float>::quiet_NaN(), "(0.0f <= Power) && (Power <= 1.0f)"},
        {12, 1.5f, "(0.0f <= Power) && (Power <= 1.0f)"},
        {0, -0.5f, "(0.0f <= PowerStep) && (PowerStep <= 1.0f)"},
    };
    // Each row changes one value of a sound block: the power lies at offset 12, the power step at
    // 0. The NaN is caught because the range is written as what must hold, and comparisons with
    // NaN are false.
    for (const auto& c : cases) {
        RestoreChanged(gadget, block, c.offset, c.value);
        EXPECT_TRUE(asserts.Saw(c.report)) << c.value;
        EXPECT_EQ(gadget.GetState(), AngledGadget::kDead);
        EXPECT_EQ(gadget.GetPower(), 0.0f);
    }
    // Three bullets fired of a burst of two.
    RestoreChanged(gadget, block, 4, 3u);
    // The bullets fired lie at offset 4. A count of 3 is above the 2 of this item, a state no
    // burst can reach.
    EXPECT_TRUE(asserts.Saw("BulletsFired <= NumBulletsPerShot"));
}

// ---- The unpowered, homing and poison gun kinds --------------------------------------------------

TEST_F(ProjectileGadgetTest, TheUnpoweredKindDrawsItsPowerBeforeTheLaunchsDraws)
{
    // With a range of 0 to 100 the speed is the power times 100, so the drawn power can be read
    // straight from the velocity.
    auto& gadget = MakeAngled<LaunchProbe<UnpoweredProjectileGadget>>(
        Item(kEquip_FlameOrb, "MinShotPower = 0; MaxShotPower = 100; LaunchDelay = 0.1;"), kEquip_FlameOrb);
    AimAt(90);
    taskManager->SeedLogicalRandom(kSeed);
    // A copy of the seeded generator, used to foretell the gadget's draws without touching the
    // real stream.
    RandomGenerator expected = taskManager->GetLogicalRandomState();
    const float fPower = TaskManager::ToUnitFloat(expected.Next());
    // Stands for the spread's draw, which is taken even though the spread is 0. Leaving it out
    // would put the seed one number too early.
    expected.Next();
    const uint32_t uSeed = expected.Next();

    PressFire(gadget);
    const uint32_t uPressed = taskMan->GetGameClock();
    Frame(gadget);
    EXPECT_EQ(gadget.GetDeploymentCount(), 1u);
    // The launch delay of 0.1 s runs from the press here. The gadget has no charge and waits in
    // its first state until that time.
    EXPECT_EQ(gadget.GetFireTime(), uPressed + 100);
    EXPECT_EQ(gadget.GetState(), AngledGadget::kSelected) << "waiting for the fire time";
    RunTo(gadget, AngledGadget::kLaunching);
    Frame(gadget);
    ASSERT_EQ(gadget.launches.size(), 1u);
    EXPECT_EQ(gadget.GetPower(), fPower);
    EXPECT_EQ(settings->GetShotPower(), fPower);
    EXPECT_EQ(gadget.launches[0].m_Seed, uSeed) << "the power, the spread, then the seed";
    // Holds because the aim is level and no spread turns the shot: any angle would move part of
    // the speed into y.
    EXPECT_EQ(gadget.launches[0].m_Velocity.x, 100.0f * fPower);
}

// Targeting comes before aiming: the gadget waits until the target helper has finished, and a
// cancel there ends the use before it costs a deployment.
TEST_F(ProjectileGadgetTest, TheHomingGadgetAimsAtTheChosenPointOrStopsAtACancel)
{
    const Datum* pTree = Item(kEquip_HomingMissile, "MaxShotPower = 10;");
    {
        auto& gadget = MakeAngled<LaunchProbe<HomingGadget>>(pTree, kEquip_HomingMissile);
        Frame(gadget);
        EXPECT_EQ(gadget.GetState(), AngledGadget::kTargetStart);
        Frame(gadget);
        ASSERT_EQ(gadget.GetState(), AngledGadget::kTargeting);
        // Finishes the helper by hand, with the point set first, because the next frame is the one
        // that reacts to the finished state.
        target->SetTargetAndCursor({70.0f, 30.0f});
        target->SetState(TargetHelper::kState_Finished);
        Frame(gadget);
        EXPECT_EQ(gadget.GetState(), AngledGadget::kTargetRelease);
        EXPECT_EQ(turn->GetTurnFlag(BaseGadget::kTurnMark_TargetChosen), 1u);
        Frame(gadget);
        ASSERT_EQ(gadget.GetState(), AngledGadget::kAiming);
        PressFire(gadget);
        RunTo(gadget, AngledGadget::kDead);
        ASSERT_EQ(gadget.launches.size(), 1u);
        // The chosen point travels in the launch record's kind floats: x, then y, with 0 in the
        // third.
        EXPECT_EQ(gadget.launches[0].m_KindFloats[0], 70.0f);
        EXPECT_EQ(gadget.launches[0].m_KindFloats[1], 30.0f);
        EXPECT_EQ(gadget.launches[0].m_KindFloats[2], 0.0f);
    }
    {
        // A cancel resets the gadget before any deployment.
        auto& gadget = MakeAngled<HomingGadget>(pTree, kEquip_HomingMissile);
        RunTo(gadget, AngledGadget::kTargeting);
        // Here the input goes through the helper's own handling, up to 1 and back to 0, instead of
        // setting its state as above.
        target->HandleInput(13, Channel("TargetCancel"), 1.0f);
        target->HandleInput(14, Channel("TargetCancel"), 0.0f);
        target->HandleInput(16, Channel("TargetCancel"), 0.0f);
        RunTo(gadget, AngledGadget::kDead);
        EXPECT_EQ(gadget.GetDeploymentCount(), 0u);
        EXPECT_FALSE(gadget.HasFlag(BaseGadget::kFlag_InUse));
    }
}

// A chained gadget takes the choice of the target as its trigger. It skips aiming and charging and
// needs no press, yet the deployment is still counted.
TEST_F(ProjectileGadgetTest, AChainedHomingGadgetLaunchesWithoutCharging)
{
    class ChainedHoming : public LaunchProbe<HomingGadget>
    {
    public:
        // Gives the test a public way to set the flag on the gadget.
        void Chain() { SetFlag(kFlag_Chained); }
    };
    auto& gadget = MakeAngled<ChainedHoming>(Item(kEquip_HomingMissile, "MaxShotPower = 10; MinShotPower = 2;"),
                                             kEquip_HomingMissile);
    // Set before the first frame, so the whole use runs as a chained one.
    gadget.Chain();
    RunTo(gadget, AngledGadget::kTargeting);
    target->SetState(TargetHelper::kState_Finished);
    Frame(gadget);
    ASSERT_EQ(gadget.GetState(), AngledGadget::kTargetRelease);
    Frame(gadget);
    EXPECT_EQ(gadget.GetState(), AngledGadget::kLaunching) << "straight from 4 to 7";
    EXPECT_EQ(gadget.GetDeploymentCount(), 1u);
    EXPECT_EQ(gadget.GetPower(), 0.0f);
    Frame(gadget);
    ASSERT_EQ(gadget.launches.size(), 1u);
    // With a power of 0 the speed is the minimum: 2 + 0 * (10 - 2) = 2. The length is compared
    // because the aim was not set here.
    EXPECT_NEAR(std::hypot(gadget.launches[0].m_Velocity.x, gadget.launches[0].m_Velocity.y), 2.0f, 1e-5f)
        << "the lowest shot power";
}

TEST_F(ProjectileGadgetTest, ThePoisonThrowersWithholdPoisonEveryFrameAndComplete)
{
    WithholdsPoisonAndCompletes<PoisonGunGadget>(kEquip_PoisonGun);
    WithholdsPoisonAndCompletes<PoisonBombGadget>(kEquip_PoisonBomb);
}

}  // namespace
