// Fire: the fan of a spawn, reuse of the oldest flame, grouping landed flames into fires, a blast
// under a landed flame, a flame's life with and without round statistics, and the checks of a
// restored flame run and a restore that gives back what was saved; the effects a flame shows
// while it flies, lies and goes out.

#include "Grubs/World/FlameMan.h"

#include "Grubs/tests/EffectsTestSupport.h"
#include "Grubs/tests/PhysicsTestSupport.h"
#include "Grubs/tests/WaterTestSupport.h"

#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Game/TaskMan.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelmoImpl.h"
#include "XBase/tests/StorageTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace {

using WaterTest::LogicalTasks;

// The expected numbers below rest on these values: energy 3 after a spawn, a ground burn of 900
// (lit at 1000, over at 1900), and a burning effect one collision radius under the particle.
// Changing one here means changing those tests too.
const char* const kFlameOptions = R"(GameOptions
{
    FlameInitialSpeed = 100; FlameObjectDamage = 5; FlameObjectPush = 2; FlameLandBurnTime = 900;
    FlameLandBurnSpeed = 0.5; FlameMass = 0.1; FlameAirResistance = 0.0; FlameCollisionRadius = 1;
    FlameDamageRadius = 2; FlameEmberGravityFactor = 0.7; FlameEmberWindFactor = 0.8;
    FlameInitialEnergy = 3; FlameFriction = 0.9; NumFireFromBarrels = 5; LifeFireFromBarrels = 4000;
})";

// A 64 x 32 unit world with ground below y 12, the flame options, a task manager for the clock,
// an engine task manager for the draws, and a started flame manager with its pool.
class FlameManTest : public PhysicsTest::PhysicsManTest
{
protected:
    // The order counts. The old default storage is kept before it is replaced, the options text is
    // in place before Load reads it, and the options, the flame class and the clock are ready
    // before the manager starts.
    void SetUp() override
    {
        g_SimulationMode = 0;
        m_pDefaultStorage = GetDefaultFileSystemStorage();
        storage = new QelTest::MemoryStorage;
        SetDefaultStorage(storage);
        storage->files[GameOptions::kFileName] = kFlameOptions;
        GameOptions::Create();
        {
            // Keys the flames do not read are missing, and reported.
            QelAssertCapture missing;
            GameOptions::Load();
        }
        // Two pixels make a unit, so 128 x 64 pixels are 64 x 32 units, and ground from row 40
        // down has its top at (64 - 40) / 2 = 12.
        Start(128, 64, PhysicsTest::GroundFrom(40));
        Qelmo::Get()->RegisterClass(&Flame::c_class);
        taskMan = new TaskMan();
        taskMan->SetTime(1000);
        flames = new FlameMan();
        flames->Start();
    }

    // Runs against the order of SetUp: the flames go while their class is still registered and the
    // task manager still exists, and the earlier default storage is back before the base fixture
    // closes.
    void TearDown() override
    {
        flames = nullptr;
        taskMan = nullptr;
        Qelmo::Get()->UnregisterClass(&Flame::c_class);
        GameOptions::Release();
        SetDefaultStorage(m_pDefaultStorage);
        PhysicsManTest::TearDown();
    }

    // Flame i lit at the point and landed there.
    Flame& Landed(uint32_t i, XVector2f at)
    {
        // The flame is set to landed directly, without a physics step, so it needs no ground under
        // it and may even lie outside the world, as the clusters at y 100 to 800 do. Its life of
        // 10000 outlasts the clock times used with it.
        Flame& flame = *flames->GetFlame(i);
        flame.Enable();
        flame.Ignite(at, {0.0f, 0.0f}, 10000, -1, false);
        flame.SetState(Flame::kState_Landed);
        return flame;
    }

    std::vector<uint8_t> Save(const Flame& flame) const
    {
        // The block is sized by GetDataSize and SaveLiveData must report the same count, so a run
        // that grows in one place only fails here.
        std::vector<uint8_t> block(flame.GetDataSize());
        EXPECT_EQ(flame.SaveLiveData(block.data()), block.size());
        return block;
    }

    LogicalTasks logical;
    QelTest::MemoryStorage* storage = nullptr;
    QelPtr<TaskMan> taskMan;
    QelPtr<FlameMan> flames;

private:
    // Held for the length of a test so that TearDown can put it back.
    QelPtr<IXStorage> m_pDefaultStorage;
};

TEST_F(FlameManTest, ASpawnFansItsFlamesAroundStraightUpLeaningLeftForPositiveAngles)
{
    flames->SpawnFlames({0.0f, 0.0f}, 3, {20.0f, 20.0f}, 1000, 90.0f, -1, false);
    // The three angles fit a spread of 90 degrees cut into 3 + 1 parts of 22.5, with a flame on
    // each inner cut: -45 + 22.5 = -22.5, then 0, then 22.5. No flame flies along the edge of the
    // fan.
    const float expected[] = {-22.5f, 0.0f, 22.5f};
    for (uint32_t i = 0; i < 3; ++i) {
        const Flame& flame = *flames->GetFlame(i);
        ASSERT_TRUE(flame.IsBurning());
        EXPECT_EQ(flame.GetState(), Flame::kState_Flying);
        EXPECT_EQ(flame.GetEnergy(), 3);
        const XVector2f v = flame.GetFlyingBody().GetVelocity();
        // Angle 0 is up; positive angles move left (negative x).
        EXPECT_NEAR(std::atan2(-v.x, v.y) * 180.0f / 3.14159265f, expected[i], 0.01f) << i;
        const float fSpeed = std::sqrt(v.x * v.x + v.y * v.y);
        // The option's speed of 100 times 0.033 is 3.3, and a flame may differ from that by a
        // tenth either way, so 2.97 to 3.63. The 1e-4 only absorbs float rounding.
        EXPECT_GE(fSpeed, 100.0f * 0.033f * 0.9f - 1e-4f);
        EXPECT_LE(fSpeed, 100.0f * 0.033f * 1.1f + 1e-4f);
    }
    EXPECT_FALSE(flames->GetFlame(3)->IsBurning());
}

TEST_F(FlameManTest, WithEveryFlameBurningASpawnPutsOutTheOldest)
{
    for (uint32_t i = 0; i < FlameMan::kMaxFlames; ++i) {
        // Flame 5 gets time 2000 and the others 2010 + i, so the oldest flame is neither the first
        // nor the last of the pool. A choice made by index instead of start time would fail.
        taskMan->SetTime(2000 + (i == 5 ? 0u : 10u + i));
        // One flame per call gives each its own start time, and the life of 100000 keeps all of
        // them burning at 5000, when the pool has to be full.
        flames->SpawnFlames({0.0f, 0.0f}, 1, {10.0f + static_cast<float>(i % 8), 20.0f}, 100000, 0.0f, -1, false);
    }
    ASSERT_TRUE(flames->GetFlame(63)->IsBurning());
    taskMan->SetTime(5000);
    flames->SpawnFlames({0.0f, 0.0f}, 1, {30.0f, 25.0f}, 100000, 0.0f, -1, false);
    // Flame 5 started first: it went out and burns again from the new spawn.
    EXPECT_EQ(flames->GetFlame(5)->GetStartTime(), 5000u);
    EXPECT_NEAR(flames->GetFlame(5)->GetFlyingPosition().x, 30.0f, 1e-5f);
    // Only the replaced flame may have been put out, and it must be lit again, so the whole pool
    // still burns.
    for (uint32_t i = 0; i < FlameMan::kMaxFlames; ++i) EXPECT_TRUE(flames->GetFlame(i)->IsBurning()) << i;
}

TEST_F(FlameManTest, LandedFlamesWithinTwentyUnitsBurnAsOneFire)
{
    const struct
    {
        float gap;
        uint32_t fires;
        uint32_t firstCount;
    } cases[] = {{19.0f, 1, 2}, {21.0f, 2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gap);
        Landed(0, {10.0f, 20.0f});
        Landed(1, {10.0f + c.gap, 20.0f});
        flames->LogicalUpdate(taskMan->GetGameClock());
        EXPECT_EQ(flames->GetFireCount(), c.fires);
        EXPECT_EQ(flames->GetFire(0).m_NumFlames, c.firstCount);
        // Flame 1 belongs to the last fire counted: index 0 when it shares flame 0's fire, index 1
        // when it has its own.
        EXPECT_EQ(flames->GetFlame(1)->GetFireIndex(), static_cast<int32_t>(c.fires - 1));
        // Both go out so that the next case groups only the flames it lights itself.
        flames->GetFlame(0)->Extinguish(1);
        flames->GetFlame(1)->Extinguish(1);
    }
}

TEST_F(FlameManTest, AChainOfNeighboursJoinsOneFireAndANinthClusterSharesFireSeven)
{
    // 0 - 2 - 1 form a chain: 1 is out of 0's reach but within 2's.
    Landed(0, {0.0f, 0.0f});
    // Flame 1 is 30 units from flame 0, beyond the reach of twenty, and joins only through flame
    // 2, which has the higher index. Grouping in a single pass by index, comparing with flame 0
    // alone, would miss it.
    Landed(1, {30.0f, 0.0f});
    Landed(2, {15.0f, 0.0f});
    // Flames 3 to 10 lie 100 units apart at y 100 to 800. With the chain as fire 0, the first
    // seven of them take fires 1 to 7 and use up the eight.
    for (uint32_t k = 1; k <= 8; ++k) Landed(2 + k, {0.0f, 100.0f * static_cast<float>(k)});
    flames->LogicalUpdate(taskMan->GetGameClock());
    EXPECT_EQ(flames->GetFireCount(), 8u);
    EXPECT_EQ(flames->GetFire(0).m_NumFlames, 3u);
    EXPECT_EQ(flames->GetFire(0).m_Left, -1.0f);
    EXPECT_EQ(flames->GetFire(0).m_Right, 30.0f);
    // The eighth far cluster (flame 10) has no fire of its own.
    EXPECT_EQ(flames->GetFlame(10)->GetFireIndex(), 7);
    // Fire 7 is still described by flame 9 at y 700 alone. Flame 10 at y 800 gets the index but is
    // neither counted nor allowed to move the bounds.
    EXPECT_EQ(flames->GetFire(7).m_NumFlames, 1u);
    EXPECT_EQ(flames->GetFire(7).m_Bottom, 700.0f);
}

TEST_F(FlameManTest, AGroundBurnStartsAgainOnlyAfterTheMarksAreCleared)
{
    Flame& flame = Landed(0, {10.0f, 20.0f});
    ASSERT_EQ(flame.GetLandBurnEnd(), 1900u);
    // Ending the burn does not make the flame eligible again: StartGroundBurns passes over it
    // until the marks are cleared. After that the new burn runs from the current clock, 3000 + 900
    // = 3900.
    flame.EndGroundBurn();
    flames->StartGroundBurns();
    EXPECT_EQ(flame.GetLandBurnEnd(), 0u) << "it burnt since the marks were cleared";
    flames->ClearGroundBurnMarks();
    taskMan->SetTime(3000);
    flames->StartGroundBurns();
    EXPECT_EQ(flame.GetLandBurnEnd(), 3900u);
    EXPECT_EQ(flame.GetFlags() & Flame::kFlag_Examined, 0u);
}

TEST_F(FlameManTest, AFlameBelowTheWaterLevelGoesOut)
{
    QelAssertCapture reports;
    QelPtr<BaseTurnStats> turn = new BaseTurnStats();
    const struct
    {
        float water;
        bool burning;
    } cases[] = {{10.0f, true}, {19.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.water);
        turn->SetWaterLevel(c.water);
        Flame& flame = Landed(0, {10.0f, 20.0f});
        flame.LogicalUpdate(taskMan->GetGameClock());
        // The touch body's bottom is 2 units below the particle.
        EXPECT_EQ(flame.IsBurning(), c.burning);
        flame.Extinguish(1);
    }
    // This program has no particle effects: a flame without them goes out quietly.
    EXPECT_TRUE(reports.Entries().empty());
}

// The pool made again with the effects in the program.
class FlameEffectsTest : public FlameManTest
{
protected:
    void SetUp() override
    {
        FlameManTest::SetUp();
        fx.emplace(std::initializer_list<const char*>{"FireParticleFX1", "FireTrailFX", "FireBlastFX", "SteamFX"});
        // The pool from the base SetUp was made without effects. It is released first, because
        // assigning the new manager directly would construct it while the old one still existed.
        flames = nullptr;
        flames = new FlameMan();
        flames->Start();
    }
    void TearDown() override
    {
        // A test may stop at a failed ASSERT while simulation mode is on, so it is cleared here as
        // well. The flames then go before the effects they use.
        g_SimulationMode = 0;
        flames = nullptr;
        fx.reset();
        FlameManTest::TearDown();
    }

    static bool Shown(const BaseParticleEffect* pEffect)
    {
        // The cast holds only for effects made under an EffectsScope, whose mesh instances are the
        // fakes.
        return static_cast<GrubsTest::FakeMeshInstance*>(pEffect->GetNodes().GetInstance())->visible;
    }

    // Optional so that the scope can open after the base SetUp and close before the base TearDown.
    std::optional<GrubsTest::EffectsScope> fx;
};

TEST_F(FlameEffectsTest, AFlameShowsItsTrailInFlightItsFireOnTheGroundAndSteamInWater)
{
    QelPtr<BaseTurnStats> turn = new BaseTurnStats();
    // Keeps the water far below until the steam part of the test raises it.
    turn->SetWaterLevel(-100.0f);
    Flame& flame = *flames->GetFlame(0);
    flame.Enable();
    flame.Ignite({10.0f, 20.0f}, {0.0f, 0.0f}, 10000, -1, false);
    BaseParticleEffect* pTrail = flame.GetTrailEffect();
    BaseParticleEffect* pBurning = flame.GetBurningEffect();
    ASSERT_TRUE(pTrail && pBurning);
    EXPECT_TRUE(Shown(pTrail));
    EXPECT_EQ(pTrail->GetLive().m_Position[0], 10.0f);
    EXPECT_FALSE(Shown(pBurning));
    // Enabled and visible are separate: in flight the fire effect is already enabled but hidden,
    // so landing only has to show it.
    EXPECT_TRUE(pBurning->IsFlagSet(BaseParticleEffect::kFlag_Enabled)) << "made ready";

    flame.SetState(Flame::kState_Landed);
    EXPECT_FALSE(Shown(pTrail));
    EXPECT_TRUE(Shown(pBurning));
    EXPECT_EQ(pBurning->GetLive().m_Position[1], 19.0f) << "lowered by the particle's radius";
    EXPECT_EQ(fx->Made("FireBlastFX"), 1);

    turn->SetWaterLevel(19.0f);
    flame.LogicalUpdate(taskMan->GetGameClock());
    EXPECT_FALSE(flame.IsBurning());
    EXPECT_EQ(fx->Made("SteamFX"), 1);
    EXPECT_FALSE(Shown(pBurning));
    EXPECT_FALSE(pBurning->IsFlagSet(BaseParticleEffect::kFlag_Enabled));

    // Lowered again, otherwise the second flame at y 20 would be in reach of the water too.
    turn->SetWaterLevel(-100.0f);
    g_SimulationMode = 1;
    Flame& simulated = *flames->GetFlame(1);
    simulated.Enable();
    simulated.Ignite({30.0f, 20.0f}, {0.0f, 0.0f}, 10000, -1, false);
    simulated.SetState(Flame::kState_Landed);
    EXPECT_FALSE(Shown(simulated.GetBurningEffect())) << "the simulation touches no effect";
    // Still the one blast of the first flame, so the simulated landing made none.
    EXPECT_EQ(fx->Made("FireBlastFX"), 1);
    simulated.Extinguish(1);
}

TEST_F(FlameManTest, ABlastUnderALandedFlameThrowsItUp)
{
    Flame& flame = Landed(0, {10.0f, 20.0f});
    ASSERT_NE(flame.GetLandBurnEnd(), 0u);
    flame.ApplyBlast({0.5f, -2.0f}, 0.0f);
    EXPECT_EQ(flame.GetState(), Flame::kState_Flying);
    EXPECT_EQ(flame.GetLandBurnEnd(), 0u);
    const XVector2f impulse = flame.GetFlyingBody().GetImpulse();
    // The sideways part passes unchanged while the vertical part changes sign, -2 becoming 2. The
    // flying state and the cleared burn end show that the flame has left the ground entirely.
    EXPECT_EQ(impulse.x, 0.5f);
    EXPECT_EQ(impulse.y, 2.0f);
}

TEST_F(FlameManTest, AFlameLivesOnTheRoundClockOrOnTheGameClockOutsideARound)
{
    Flame& flame = *flames->GetFlame(0);
    flame.Enable();
    flame.Ignite({10.0f, 20.0f}, {0.0f, 0.0f}, 100, -1, false);
    EXPECT_EQ(flame.GetEndTime(), 1100u);
    // The end time is exclusive: lit at 1000 for 100, the flame burns at 1099 and is out at 1100,
    // with its flying body released.
    taskMan->SetTime(1099);
    flame.LogicalUpdate(1099);
    EXPECT_TRUE(flame.IsBurning());
    taskMan->SetTime(1100);
    flame.LogicalUpdate(1100);
    EXPECT_FALSE(flame.IsBurning());
    EXPECT_FALSE(flame.GetFlyingBody().IsValid());

    QelPtr<BaseRoundStats> round;
    {
        // No match is open: the round reports its missing wind and time of day.
        QelAssertCapture noMatch;
        round = new BaseRoundStats();
    }
    round->SetElapsedRoundTime(40);
    flame.Ignite({10.0f, 20.0f}, {0.0f, 0.0f}, 100, -1, false);
    // With round statistics present the end is counted on the round clock, 40 + 100 = 140, while
    // the start time stays on the game clock at 1100. The two must not be subtracted from each
    // other.
    EXPECT_EQ(flame.GetEndTime(), 140u);
    EXPECT_EQ(flame.GetStartTime(), 1100u);
}

TEST_F(FlameManTest, ARestoredRunWithAnUnknownStateOrFireIsRefused)
{
    Flame& flame = Landed(0, {10.0f, 20.0f});
    const std::vector<uint8_t> good = Save(flame);
    const struct
    {
        size_t offset;
        int32_t value;
        bool accepted;
    } cases[] = {
        {offsetof(FlameLive, m_State), 3, false},          {offsetof(FlameLive, m_State), -1, false},
        {offsetof(FlameLive, m_FireIndex), 8, false},      {offsetof(FlameLive, m_FireIndex), -2, false},
        {offsetof(FlameLive, m_FireIndex), 7, true},       {offsetof(FlameLive, m_State), 1, true},
    };
    for (const auto& c : cases) {
        // Offset and value are packed into one number for the trace; the 10 keeps the negative
        // values from wrapping in size_t.
        SCOPED_TRACE(c.offset * 100 + static_cast<size_t>(c.value + 10));
        // Each case starts from the good run, since an accepted case before it has changed the
        // flame.
        ASSERT_EQ(flame.RestoreLiveData(good.data()), good.size());
        std::vector<uint8_t> block = good;
        std::memcpy(block.data() + c.offset, &c.value, sizeof c.value);
        QelAssertCapture capture;
        const uint32_t uRead = flame.RestoreLiveData(block.data());
        EXPECT_EQ(uRead != 0, c.accepted);
        EXPECT_EQ(capture.Count() == 0, c.accepted);
        // A refused run returns 0, is reported and must not end up in the flame; an accepted one
        // must save back byte for byte.
        EXPECT_EQ(Save(flame) == block, c.accepted);
    }
}

// A restore gives back the run that was saved, burning or gone out (its released handles
// included), so a replayed turn ends with the bytes its recording ended with.
TEST_F(FlameManTest, ARestoredFlameSavesTheRunItWasGiven)
{
    for (const bool bOut : {false, true}) {
        SCOPED_TRACE(bOut);
        // The case that goes out uses flame 1, so it does not inherit anything from the restored
        // flame 0.
        Flame& flame = Landed(bOut ? 1 : 0, {10.0f, 20.0f});
        if (bOut) flame.Extinguish(0);
        const std::vector<uint8_t> block = Save(flame);
        ASSERT_EQ(flame.RestoreLiveData(block.data()), block.size());
        // Work done after a restore must leave the saved bytes alone, which is why the second save
        // comes after it.
        flame.OnPostRestore();
        EXPECT_EQ(Save(flame), block);
    }
}

}  // namespace
