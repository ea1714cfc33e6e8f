// The plug hole: its landing, the draining of the water around it until it is full, the update
// without water near, its pop at no health, and the restore of its run.

#include "Grubs/Payloads/tests/PayloadManTestSupport.h"
#include "Grubs/tests/WaterTestSupport.h"

#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Payloads/PlugHolePayload.h"
#include "Grubs/World/ActivityMan.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace PayloadTest {
namespace {

class PlugHolePayloadTest : public PayloadManTest
{
protected:
    static constexpr const char* kPlugTuning =
        "SwirlEffect = \"\"; DrainSpeed = 10; DrainRadius = 30; PreEmptSpeech = \"\";";

    void SetUp() override
    {
        PayloadManTest::SetUp();
        turn = new BaseTurnStats();
        // -100 is far below the landscape, so the turn's water level plays no part for a plug
        // launched at y = 30; the water that matters is the droplets.
        turn->SetWaterLevel(-100.0f);
        m_water = std::make_unique<WaterTest::WaterScope<>>();
        UseKind(PlugHolePayload::c_class);
        StartManager();
    }
    void TearDown() override
    {
        turn = nullptr;
        m_pTree = nullptr;
        m_water.reset();
        PayloadManTest::TearDown();
    }

    // A plug of the droplets, launched at rest at (50, 30) in the water's middle.
    PlugHolePayload& Launch(int32_t nDroplets, XVector2f vVelocity = {0.0f, 0.0f})
    {
        // UseRules builds a new archive grammar and a new base story, so it has to run before
        // Record, which puts that base story into the launch record.
        UseRules("Rule { When = \"Payload PlugHoleRound\"; InitialHealth = 20; MaxDroplets = " + std::to_string(nDroplets) +
                 "; }\n");
        m_pTree = KindTree("kPayload_PlugHole", kPlugTuning);
        PayloadParams record = Record(m_pTree, {50.0f, 30.0f}, vVelocity);
        auto* pPlug = static_cast<PlugHolePayload*>(manager->CreatePayload(record));
        EXPECT_NE(pPlug, nullptr);
        return *pPlug;
    }

    DynamicWaterMan& Water() { return *m_water->water; }
    // The water's update between two of the plug's.
    void Drain(PlugHolePayload& plug, uint32_t uTime)
    {
        // The plug asks for water in one update and learns the result in a later one. The water's
        // step therefore runs first, to answer the request of the update before, and the plug then
        // takes the answer and asks again.
        Water().PrepareStep(uTime);
        plug.LogicalUpdate(uTime);
    }

    QelPtr<BaseTurnStats> turn;

private:
    std::unique_ptr<WaterTest::WaterScope<>> m_water;
    QelPtr<Datum> m_pTree;
};

TEST_F(PlugHolePayloadTest, APlugDrainsWhatItCanHoldAndPopsTheUpdateAfterItIsFull)
{
    Water().QueueFillArea(30.0f, 16.0f, 70.0f, 40.0f, 0.0f, 0.0f);
    Water().PrepareStep(1000);
    const uint32_t uFull = Water().GetDropletCount();
    // The water must hold far more than the 3 droplets of the largest plug, so that the plug's own
    // room is what ends the draining.
    ASSERT_GT(uFull, 100u);

    const struct
    {
        int32_t nDroplets;
        uint32_t uUpdatesToFull;  // updates that removed water before the plug is full
    } cases[] = {{1, 1}, {3, 3}};
    uint32_t uTime = 1033;
    // One droplet goes in each answered update. With room for 3, the first update only asks, the
    // two passes of the inner loop leave 2 and then 1, the third Drain takes the last one and
    // fills the plug, and one more update pops it. With room for 1 the inner loop does not run.
    for (const auto& c : cases) {
        PlugHolePayload& plug = Launch(c.nDroplets);
        EXPECT_EQ(plug.GetDataSize(), 173u);
        EXPECT_EQ(plug.GetHealth(), 20);
        EXPECT_EQ(plug.GetAvatar().GetVelocity().y, -0.05f) << "a plug at rest is nudged downwards";
        EXPECT_EQ(plug.GetState(), PlugHolePayload::kState_Flying);
        // This takes the plug from Flying straight to Draining, so the test needs no landing.
        plug.PreEmptSpeech();
        ASSERT_EQ(plug.GetState(), PlugHolePayload::kState_Draining);
        EXPECT_EQ(plug.GetLive().m_Deadline, BasePayload::kNoDeadline) << "a draining plug never times out";

        plug.LogicalUpdate(uTime += 33);  // the first request
        for (uint32_t i = 1; i < c.uUpdatesToFull; ++i) {
            Drain(plug, uTime += 33);
            EXPECT_EQ(plug.GetState(), PlugHolePayload::kState_Draining) << c.nDroplets << " " << i;
            EXPECT_EQ(plug.GetPlugLive().m_DropletsLeft, c.nDroplets - static_cast<int32_t>(i));
            EXPECT_EQ(plug.GetPlugLive().m_SwirlShown, 1u);
        }
        Drain(plug, uTime += 33);
        EXPECT_EQ(plug.GetState(), PlugHolePayload::kState_Full) << c.nDroplets;
        EXPECT_TRUE(plug.IsInPlay());
        plug.LogicalUpdate(uTime += 33);
        EXPECT_FALSE(plug.IsInPlay()) << "popped the update after";
        EXPECT_EQ(plug.GetPlugLive().m_DrainRequest, -1) << "its request is given back";
    }
    EXPECT_LT(Water().GetDropletCount(), uFull);
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{});
}

TEST_F(PlugHolePayloadTest, WithoutWaterNearThePlugWaitsAndKeepsItsCount)
{
    ActivityMan activities;
    activities.Start();
    PlugHolePayload& plug = Launch(5, {0.0f, -1.0f});
    // The body holds its speed per step: the record's -1 becomes -1 x 0.033 = -0.033.
    EXPECT_FLOAT_EQ(plug.GetAvatar().GetVelocity().y, -1.0f * kStep) << "a moving plug keeps its speed";
    plug.PreEmptSpeech();
    uint32_t uTime = 1033;
    // Five updates for a plug with room for 5: if it counted requests instead of droplets really
    // removed, it would be full here.
    for (uint32_t i = 0; i < 5; ++i) Drain(plug, uTime += 33);
    EXPECT_EQ(plug.GetState(), PlugHolePayload::kState_Draining);
    EXPECT_EQ(plug.GetPlugLive().m_DropletsLeft, 5);
    EXPECT_EQ(plug.GetPlugLive().m_SwirlShown, 0u);
    EXPECT_EQ(activities.GetActivityCount(), 0u);
    EXPECT_NE(plug.GetPlugLive().m_DrainRequest, -1) << "it asks again every update";

    // No health left: it pops at once.
    plug.AddPendingDamage(50, false);
    // The damage stays pending until an update applies it. 50 is more than the 20 health of the
    // rule, so this single update ends the plug.
    Drain(plug, uTime += 33);
    EXPECT_FALSE(plug.IsInPlay());
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{});
}

TEST_F(PlugHolePayloadTest, ARestoredPlugReadsItsTuningAgainAndRefusesAStrangeRun)
{
    Water().QueueFillArea(30.0f, 16.0f, 70.0f, 40.0f, 0.0f, 0.0f);
    Water().PrepareStep(1000);
    PlugHolePayload& plug = Launch(50);
    plug.PreEmptSpeech();
    // This update places a drain request, so the saved run holds an open one.
    plug.LogicalUpdate(1033);
    std::vector<uint8_t> block(plug.GetDataSize());
    ASSERT_EQ(plug.SaveLiveData(block.data()), 173u);
    ASSERT_EQ(plug.RestoreLiveData(block.data()), 173u);
    plug.OnPostRestore();
    ASSERT_NE(plug.GetPayloadDatum(), nullptr) << "the drain's tuning is found again";
    // The request from before the save is still good after the restore: its droplet arrives here
    // and the room falls from 50 to 49.
    Drain(plug, 1066);
    EXPECT_EQ(plug.GetPlugLive().m_DropletsLeft, 49);
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{});

    // Each fault breaks one field and leaves the rest as saved. A request of -1 is legal, since a
    // plug without one holds it, so the test uses -2 below it and 31 at the other end.
    const struct
    {
        uint32_t uOffset;
        int32_t nValue;
    } faults[] = {{offsetof(PlugHolePayloadLive, m_State), 0},
                  {offsetof(PlugHolePayloadLive, m_State), 5},
                  {offsetof(PlugHolePayloadLive, m_DrainRequest), 31},
                  {offsetof(PlugHolePayloadLive, m_DrainRequest), -2}};
    for (const auto& f : faults) {
        // A fresh copy each time keeps the faults from adding up. The offsets count from the start
        // of the block, where the plug's own record lies.
        std::vector<uint8_t> bad = block;
        std::memcpy(bad.data() + f.uOffset, &f.nValue, sizeof f.nValue);
        // A refused restore answers 0 instead of the bytes read, and makes one report.
        EXPECT_EQ(plug.RestoreLiveData(bad.data()), 0u) << f.uOffset << " " << f.nValue;
        EXPECT_EQ(TakeChecks().size(), 1u);
    }
}

}  // namespace
}  // namespace PayloadTest
