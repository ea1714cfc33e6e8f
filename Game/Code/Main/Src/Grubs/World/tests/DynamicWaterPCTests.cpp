// The water's worker: the hand-over of each step, pausing, destruction, and results that do not
// depend on the threads' timing.

#include "WaterSceneSupport.h"

#include "Grubs/World/DynamicWaterPC.h"

#include "Grubs/Physics/AvatarHandle.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/Postmaster.h"
#include "Grubs/tests/PhysicsTestSupport.h"

#include "XBase/QelmoImpl.h"
#include "XBase/TigerHash.h"

#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// The game's worker water, dozing for a random while, when asked, after each step on the worker
// and (DozeOnMain) on the main thread; when asked, the worker holds each step for a fixed while.
class DozingWater : public DynamicWaterPC
{
public:
    static inline std::atomic<bool> s_bJitter{false};
    static inline std::atomic<uint32_t> s_uWorkerHoldUs{0};
    // The steps of every water of this class: they outlive it.
    static inline std::atomic<uint32_t> s_uSteps{0};

    ~DozingWater() override { StopWorker(); }

    void Step() override
    {
        DynamicWaterPC::Step();
        ++s_uSteps;
        if (s_uWorkerHoldUs != 0) std::this_thread::sleep_for(std::chrono::microseconds(s_uWorkerHoldUs.load()));
        Doze(m_WorkerRandom);
    }
    void DozeOnMain() { Doze(m_MainRandom); }
    // Every build, on the worker or paused, moves the wobble counter by 5.
    uint32_t Builds() const { return static_cast<uint32_t>(-GetDrawing().GetWobbleCounter() / 5); }

private:
    static void Doze(std::mt19937& random)
    {
        if (s_bJitter) std::this_thread::sleep_for(std::chrono::microseconds(random() % 1500));
    }

    std::mt19937 m_MainRandom{1};
    std::mt19937 m_WorkerRandom{2};
};

class DynamicWaterPCTest : public WaterTest::WaterWorldTest<DozingWater>
{
protected:
    void SetUp() override
    {
        WaterWorldTest::SetUp();
        DozingWater::s_uSteps = 0;
        water().Init();
    }
    void TearDown() override
    {
        DozingWater::s_bJitter = false;
        DozingWater::s_uWorkerHoldUs = 0;
        scope.water = nullptr;
    }
    void LogicalUpdate()
    {
        water().LogicalUpdate(clock += 33);
        water().DozeOnMain();
    }

    // Waits (a bounded while) until the worker blocks on its start event.
    bool WorkerWaits() const
    {
        for (int i = 0; i < 2000; ++i) {
            if (const_cast<DynamicWaterPCTest*>(this)->water().IsWorkerWaiting()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
};

TEST_F(DynamicWaterPCTest, EachUpdateHandsOneStepToTheWorkerUnlessPausedOrUnwanted)
{
    ASSERT_TRUE(water().HasWorker());
    water().QueueFillArea(30.0f, 16.0f, 70.0f, 30.0f, 0.0f, 0.0f);
    for (int i = 0; i < 5; ++i) LogicalUpdate();
    water().WaitForStep();
    EXPECT_EQ(water().Builds(), 5u);

    // Paused: every update signals done itself and the worker stays blocked.
    water().SetPaused(true);
    for (int i = 0; i < 5; ++i) {
        LogicalUpdate();
        EXPECT_TRUE(WorkerWaits());
    }
    EXPECT_EQ(water().Builds(), 5u);
    const uint32_t uGraphical = water().Builds();
    water().GraphicalUpdate(16);
    EXPECT_EQ(water().Builds(), uGraphical + 1) << "a paused water is rebuilt by the graphical pass";
    water().SetPaused(false);

    // The same game time without settling: no step, and the next update does not wait.
    while (water().GetSettleCount() != 0) LogicalUpdate();
    water().WaitForStep();
    const uint32_t uSteps = water().Builds();
    water().LogicalUpdate(clock);
    water().LogicalUpdate(clock);
    LogicalUpdate();
    water().WaitForStep();
    EXPECT_EQ(water().Builds(), uSteps + 1);
}

// A manager that was never started has no worker: its updates prepare only, and its end waits
// for no thread.
TEST_F(DynamicWaterPCTest, AManagerNeverStartedHasNoWorkerToWaitFor)
{
    scope.water = nullptr;
    scope.water = new DozingWater();
    EXPECT_FALSE(water().HasWorker());
    water().QueueAddWater(60.0f, 30.0f, 5, 2.0f, 2.0f, 0.0f, 0.0f);
    EXPECT_EQ(water().LogicalUpdate(clock += 33), 33u);
    EXPECT_EQ(water().GetDropletCount(), 5u);
    EXPECT_EQ(water().GetForceRamp(), 0.0f) << "no step ran";
    scope.water = nullptr;
}

TEST_F(DynamicWaterPCTest, DestroyingAWaitingWorkerRunsExactlyOneMoreStep)
{
    LogicalUpdate();
    water().WaitForStep();
    ASSERT_TRUE(WorkerWaits());
    ASSERT_EQ(DozingWater::s_uSteps.load(), 1u);
    scope.water = nullptr;  // returns only once the thread has ended
    EXPECT_EQ(DozingWater::s_uSteps.load(), 2u);
}

TEST_F(DynamicWaterPCTest, DestroyingDuringAStepAddsNoFurtherStep)
{
    DozingWater::s_uWorkerHoldUs = 50000;  // the step ends well after the destruction starts
    LogicalUpdate();
    scope.water = nullptr;
    EXPECT_EQ(DozingWater::s_uSteps.load(), 1u) << "the step handed out, and none after it";
}

// A scene of a basin, an add request, an explosion's push and a ball the water pushes through the
// physics step, run twice: once as it comes and once with the worker and the main thread dozing
// at random. Both runs save the same blocks, and every build computes the same water.
TEST_F(DynamicWaterPCTest, TheWaterDoesNotDependOnTheThreadsTiming)
{
    uint32_t uPushes = 0;
    const auto run = [&](bool bJitter) {
        QelPtr<Postmaster> postmaster = PhysicsTest::MakePostmaster();
        postmaster->Start();
        QelPtr<PhysicsMan> physics = PhysicsTest::MakePhysicsMan();
        physics->Start();
        DozingWater::s_bJitter = bJitter;
        water().Reset();
        clock = 0;
        tasks.tasks->SeedLogicalRandom(99);
        water().QueueFillArea(24.0f, 15.0f, 80.0f, 30.0f, 0.0f, 0.0f);
        water().QueueAddWater(95.0f, 50.0f, 120, 10.0f, 8.0f, -0.1f, 0.0f);
        AvatarHandle ball;
        ball.Create(kAS_Circle, -1);
        ball.SetRadius(1.5f);
        ball.SetFlags(kAF_Active);
        ball.SetUpdateFlag();
        ball.SetPosition({50.0f, 18.0f});
        ball.SetMass(1.0f);
        ball.SetDisplacement(1.0f);
        ball.SetWaterDrag(0.5f);
        ball.SetMaxDrag(1.0f);
        ball.SetWaterSpeed(0.0f);
        std::vector<std::string> hashes;
        for (int u = 1; u <= 300; ++u) {
            if (u == 120) water().SetPendingPush(60.0f, 16.0f, 2.0f);
            LogicalUpdate();
            // The main thread reads the query copy and writes the push array while the step runs.
            ball.SetImpulse({0.0f, 0.0f});
            physics->RebuildOverlapSpans();
            physics->ApplyWaterForces();
            uPushes += ball.GetImpulse().x != 0.0f || ball.GetImpulse().y != 0.0f;
            water().GetCoverageInRect(30.0f, 14.0f, 90.0f, 40.0f);
            if (u % 50 == 0) {
                const auto block = WaterTest::SaveWater(water());
                TigerHash hash;
                hash.Update(block.data(), static_cast<uint32_t>(block.size()));
                const XVector2f impulse = ball.GetImpulse();
                hash.Update(&impulse, sizeof impulse);
                hash.Final();
                hashes.push_back(hash.ToHex().CStr());
            }
        }
        ball.Release();
        physics = nullptr;
        postmaster = nullptr;
        return hashes;
    };
    const std::vector<std::string> plain = run(false);
    const std::vector<std::string> dozing = run(true);
    EXPECT_EQ(plain, dozing);
    EXPECT_GT(uPushes, 100u) << "the water pushes the ball";
    ASSERT_EQ(plain.size(), 6u);
    EXPECT_EQ(plain.back(), "4D83EBAC84DC4CAAE0C8E01175E0BD9CC463D3542ABC7E41");
}

}  // namespace
