/*
 * Checks how game objects save their live state into a flat block and restore it. Each class level
 * copies its own run of bytes, the most derived first, and a single disabled-flag byte ends the
 * block. The tests pin sizes and offsets, a round trip, task handles carried between two trees,
 * null blocks, the ranges registered for simulation, and the checks and lock around physics and
 * water. QelAssertCapture records the failed checks; the property registry and mode are shared
 * state, so the test that uses them sets them back.
 */
#include "XBase/QelLiveLevel.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/tests/doubles/DynamicWaterMan.h"
#include "XBase/tests/doubles/PayloadChain.h"
#include "XBase/tests/doubles/PhysicsMan.h"
#include "XBase/tests/doubles/Property.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace QelTest;

// Fills a run with bytes counting up from uFirst, wrapping at 256. The starts used by FillCharm
// keep the runs apart: 20 bytes from 0x10 end at 0x23, 116 from 0x40 at 0xB3 and 40 from 0xC0 at
// 0xE7, so a swapped or shifted run shows up.
template <class TRun>
void FillRun(TRun& run, uint8_t uFirst)
{
    auto* pBytes = reinterpret_cast<uint8_t*>(&run);
    for (size_t i = 0; i < sizeof run; ++i) pBytes[i] = static_cast<uint8_t>(uFirst + i);
}

// Compares raw bytes, any padding included, so pBlock must hold at least sizeof run bytes.
template <class TRun>
bool SameBytes(const uint8_t* pBlock, const TRun& run)
{
    return std::memcmp(pBlock, &run, sizeof run) == 0;
}

// A charm payload whose three runs and flag all hold distinct bytes.
void FillCharm(GrubCharmPayload& charm)
{
    FillRun(charm.CharmLive(), 0x10);
    FillRun(charm.PayloadLive(), 0x40);
    FillRun(charm.PhysicalLive(), 0xC0);
    charm.SetDisabled(true);
}

}  // namespace

TEST(LiveState, EachLevelAddsItsRunToTheBlockOfItsBase)
{
    TaskObject task;
    GameFlow flow;
    PhysicalEntity entity;
    BasePayload payload;
    GrubCharmPayload charm;
    auto physics = std::make_unique<PhysicsMan>();
    auto water = std::make_unique<DynamicWaterMan>(1);
    auto waterPc = std::make_unique<DynamicWaterPC>(2);
    struct Case { const TaskObject* pObj; uint32_t uSize; };
    // Sizes add up along the inheritance: 1 flag byte and 40 for the physical run make 41, 116 for
    // the payload run make 157, and 20 for the charm run make 177.
    const Case cases[] = {
        {&task, 1},   {&flow, 1},           {&entity, 41},         {&payload, 157},
        {&charm, 177}, {physics.get(), 263425}, {water.get(), 1684041}, {waterPc.get(), 1684041},
    };
    for (const Case& c : cases) EXPECT_EQ(c.pObj->GetDataSize(), c.uSize);

    // A class without a level writes its flag and nothing more.
    flow.SetDisabled(true);
    uint8_t abBlock[4] = {0xCC, 0xCC, 0xCC, 0xCC};
    EXPECT_EQ(flow.SaveLiveData(abBlock), 1u);
    EXPECT_EQ(abBlock[0], 1);
    EXPECT_EQ(abBlock[1], 0xCC);
}

TEST(LiveState, BlockHoldsTheMostDerivedRunFirstAndTheFlagLast)
{
    GrubCharmPayload charm;
    FillCharm(charm);
    // The 16 spare bytes must keep 0xCC, which reveals a write past the 177 bytes of the block.
    std::vector<uint8_t> block(177 + 16, 0xCC);
    ASSERT_EQ(charm.SaveLiveData(block.data()), 177u);
    EXPECT_TRUE(SameBytes(&block[0], charm.CharmLive()));
    EXPECT_TRUE(SameBytes(&block[20], charm.PayloadLive()));
    EXPECT_TRUE(SameBytes(&block[136], charm.PhysicalLive()));
    EXPECT_EQ(block[176], 1);
    for (size_t i = 177; i < block.size(); ++i) EXPECT_EQ(block[i], 0xCC) << i;
}

TEST(LiveState, RestoreGivesBackEveryRunAndTheFlagByteForByte)
{
    GrubCharmPayload source;
    FillCharm(source);
    std::vector<uint8_t> saved(177);  // exactly the block: a read past it is caught by the sanitizers
    source.SaveLiveData(saved.data());

    GrubCharmPayload copy;
    ASSERT_EQ(copy.RestoreLiveData(saved.data()), 177u);
    EXPECT_TRUE(copy.IsDisabled());
    std::vector<uint8_t> again(177);
    copy.SaveLiveData(again.data());
    EXPECT_EQ(again, saved);

    // Any non-zero last byte disables the object; zero enables it again.
    saved[176] = 0x80;
    GrubCharmPayload enabled;
    enabled.RestoreLiveData(saved.data());
    EXPECT_TRUE(enabled.IsDisabled());
    saved[176] = 0;
    // copy is still disabled from the first restore, so this shows that a zero flag clears the
    // state and does not merely leave it alone.
    copy.RestoreLiveData(saved.data());
    EXPECT_FALSE(copy.IsDisabled());
}

// Two peers hold trees of the same shape with their own objects. A run carries the charm's target
// as a task handle, so a block from one peer restores into the other and finds that peer's target.
TEST(LiveState, HandlesInRunsResolveInTheRestoringTreeAndUnknownOnesToNull)
{
    struct Peer
    {
        TaskMan man;
        GameFlow root{1, &man};
        PhysicalEntity target{7, &man};
        GrubCharmPayload charm{9, &man};
        Peer()
        {
            root.AddChild(&target);
            root.AddChild(&charm);
            man.SetRoot(&root);
        }
    };
    Peer sender, receiver;
    sender.charm.SetTarget(&sender.target);
    std::vector<uint8_t> state(sender.man.GetStateSize());
    sender.man.SaveState(state.data());

    receiver.man.RestoreState(state.data());
    // Handle 7 names a target in both trees, and the restored pointer must be the receiver's own
    // object, not the sender's.
    EXPECT_EQ(receiver.charm.GetTarget(), &receiver.target);

    // A handle that names no object of the tree, and a block of stray bytes, give no target.
    receiver.charm.CharmLive().uTargetHandle = 1234;
    std::vector<uint8_t> block(177);
    receiver.charm.SaveLiveData(block.data());
    receiver.charm.RestoreLiveData(block.data());
    // PostRestore is called by hand because no RestoreState drives this restore.
    receiver.charm.PostRestore();
    EXPECT_EQ(receiver.charm.GetTarget(), nullptr);

    std::vector<uint8_t> stray(receiver.man.GetStateSize(), 0xA5);
    receiver.man.RestoreState(stray.data());
    EXPECT_EQ(receiver.charm.GetTarget(), nullptr);
    EXPECT_TRUE(receiver.charm.IsDisabled());
}

TEST(LiveState, NullBlockIsReportedAndNothingIsCopied)
{
    const char* const kReport = "((pDest && pSrc) || nBytes==0) && \"QelMemcpy does not handle NULL buffers\"";
    GrubCharmPayload charm;
    FillCharm(charm);
    GameFlow flow;
    std::vector<uint8_t> before(177), after(177);
    charm.SaveLiveData(before.data());

    QelAssertCapture capture;
    EXPECT_EQ(charm.SaveLiveData(nullptr), 0u);
    EXPECT_EQ(charm.RestoreLiveData(nullptr), 0u);
    EXPECT_EQ(flow.SaveLiveData(nullptr), 0u);
    EXPECT_EQ(flow.RestoreLiveData(nullptr), 0u);
    const auto entries = capture.Entries();
    ASSERT_EQ(entries.size(), 4u);  // one report per call: the chain stops at the first level
    for (const auto& entry : entries) {
        EXPECT_EQ(entry.condition, kReport);
        EXPECT_EQ(entry.file, "StandardWrappers");
    }
    // A refused restore must leave the runs and the flag as they were.
    charm.SaveLiveData(after.data());
    EXPECT_EQ(after, before);
}

TEST(LiveState, RegistrationNamesTheEntityAndPayloadRunsButNeverTheFlag)
{
    GrubCharmPayload charm;
    Property::Registered().clear();
    charm.RegisterLiveData();
    // Each range goes from the start of a run to one past its end, base level first. The charm's
    // own run is not in the list.
    const std::vector<Property::Range> expected = {
        {&charm.PhysicalLive(), &charm.PhysicalLive() + 1},
        {&charm.PayloadLive(), &charm.PayloadLive() + 1},
    };
    EXPECT_EQ(Property::Registered(), expected);

    QelAssertCapture capture;
    Property::g_Mode = Property::kMode_Game;
    charm.RegisterLiveData();
    // The mode is global and ASSERT_EQ returns from the test on failure, so the mode is put back
    // before the checks.
    Property::g_Mode = Property::kMode_Simulation;
    ASSERT_EQ(capture.Count(), 2u);
    EXPECT_EQ(capture.Entries()[0].condition, "g_Mode == kMode_Simulation");
    EXPECT_EQ(capture.Entries()[0].file, "Property");
    Property::Registered().clear();
}

TEST(LiveState, PhysicsBlockTakenDuringASimulationStepIsReportedAndStillCopied)
{
    auto physics = std::make_unique<PhysicsMan>();
    std::vector<uint8_t> block(physics->GetDataSize());
    QelAssertCapture capture;
    EXPECT_EQ(physics->SaveLiveData(block.data()), 263425u);
    EXPECT_EQ(capture.Count(), 0u);

    // Step runs the lambda while the simulation counts as running, so the save and the restore
    // report once each but still move the whole block.
    physics->Step([&] {
        EXPECT_EQ(physics->SaveLiveData(block.data()), 263425u);
        EXPECT_EQ(physics->RestoreLiveData(block.data()), 263425u);
    });
    const auto entries = capture.Entries();
    ASSERT_EQ(entries.size(), 2u);
    for (const auto& entry : entries) {
        EXPECT_EQ(entry.condition, "!m_bSimulationRunning");
        EXPECT_EQ(entry.file, "PhysicsMan");
    }
}

TEST(LiveState, WaterSaveWaitsForTheWorkerHoldingTheWaterLock)
{
    auto water = std::make_unique<DynamicWaterMan>(5);
    std::vector<uint8_t> block(water->GetDataSize());
    QelCriticalSection* pWorkerLock = nullptr;
    // The lock is looked up by name, which gives this test the same one that the water takes in
    // SaveLiveData.
    QelCriticalSection::Get("DynamicWater", pWorkerLock);

    QelCriticalSection::Enter(pWorkerLock);  // the worker is stepping the water
    std::atomic<bool> bSaved{false};
    std::thread saver([&] {
        water->SaveLiveData(block.data());
        bSaved = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(bSaved);
    // The worker's last writes before it lets go must be in the block, at both of its ends.
    water->Water()[0] = 0x5A;
    water->Water()[sizeof(DynamicWaterLive) - 1] = 0xA5;
    // Leave has to come before join: the saver cannot finish while this thread holds the lock.
    QelCriticalSection::Leave(pWorkerLock);
    saver.join();

    EXPECT_EQ(block[0], 0x5A);
    EXPECT_EQ(block[sizeof(DynamicWaterLive) - 1], 0xA5);
    QelCriticalSection::Release(pWorkerLock);
}
