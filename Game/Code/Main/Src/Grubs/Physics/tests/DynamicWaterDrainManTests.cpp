// Water drains: the request cycle, destruction with a request pending, handles and the run, and
// the script hooks.

#include "Grubs/tests/WaterSourceTestSupport.h"

#include "QelScript/QelScript.h"
#include "QelScript/Stack.h"
#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using QelScript::Value;

class WaterDrainTest : public ::testing::Test
{
protected:
    // QelScript keeps its failures in one process-wide list, not in the fixture, so it is emptied
    // on both sides of a test. A leftover entry would break the exact comparisons with Failures().
    void SetUp() override { QelScript::ClearFailures(); }
    void TearDown() override { QelScript::ClearFailures(); }

    DynamicWaterDrainMan& drains() { return *scope.drains; }
    const RemoveWaterRequest& WaterSlot(int32_t n) const { return scope.water.water->GetLiveData().m_RemoveWater[n]; }
    // Copies the texts before clearing the list, so a second call returns just the failures
    // reported since the first.
    static std::vector<std::string> Failures()
    {
        std::vector<std::string> texts;
        for (uint32_t i = 0; i < QelScript::GetFailureCount(); ++i) texts.push_back(QelScript::GetFailure(i).CStr());
        QelScript::ClearFailures();
        return texts;
    }
    // Plays the script caller: pushes the frame in order, opens a call over that many values, and
    // copies the values back before EndCall. The copy overwrites frame, which is how a test reads
    // a hook's out value.
    HRESULT Call(QelScript::NativeThunk pfnThunk, std::vector<Value>& frame)
    {
        QelScript::Stack stack;
        for (const Value& value : frame) stack.Push(value);
        stack.BeginCall(static_cast<uint32_t>(frame.size()));
        const HRESULT hr = pfnThunk(stack);
        for (uint32_t i = 0; i < frame.size(); ++i) frame[i] = stack.At(i);
        stack.EndCall();
        return hr;
    }

    WaterTest::WaterSourcesScope scope;
};

TEST_F(WaterDrainTest, AnEnabledDrainRequestsCollectsAndRequestsAgain)
{
    const uint32_t uDrain = drains().SpawnDrain(4.0f, 2.0f, 0.5f, 30.0f, 40.0f);
    // Generation 1 in the upper 16 bits, slot 0 in the next byte, the drain tag 0x4D in the
    // lowest.
    EXPECT_EQ(uDrain, 0x0001004Du);
    const uint32_t uOff = drains().SpawnDrain(1.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    drains().SetDrainEnabled(uOff, false);

    std::vector<int32_t> requests;
    // One step of the cycle per update: the first files request 0, the second collects it and
    // returns to -1, the third files again.
    for (int i = 0; i < 3; ++i) {
        drains().LogicalUpdate(33u * static_cast<uint32_t>(i));
        requests.push_back(drains().GetRecord(0).m_Request);
    }
    EXPECT_EQ(requests, (std::vector<int32_t>{0, -1, 0}));
    EXPECT_EQ(WaterSlot(0).uMaxNumParticlesToRemove, 50);
    EXPECT_EQ(WaterSlot(0).fWidth, 4.0f);
    EXPECT_EQ(WaterSlot(0).x, 30.0f);
    EXPECT_EQ(WaterSlot(1).uMaxNumParticlesToRemove, 0) << "the disabled drain asks for nothing";
    EXPECT_EQ(drains().GetRecord(1).m_Request, -1);

    // Disabling keeps the pending request; destroying the drain collects it.
    drains().SetDrainEnabled(uDrain, false);
    // The second update of the loop collected a pending request; here the drain is disabled, so
    // the update leaves request 0 where it is.
    drains().LogicalUpdate(99);
    EXPECT_EQ(drains().GetRecord(0).m_Request, 0);
    EXPECT_TRUE(drains().DestroyDrain(uDrain));
    EXPECT_EQ(WaterSlot(0).uMaxNumParticlesToRemove, 0) << "the water's slot is free again";
    EXPECT_EQ(drains().GetRecord(0).m_Request, -1);
    EXPECT_FALSE(drains().DestroyDrain(uDrain));
}

TEST_F(WaterDrainTest, HandlesRunAndRejections)
{
    // Both are first spawns, so the handles are 0x0001005E and 0x0001004D. Slot and generation
    // agree, and the tag alone can tell them apart.
    const uint32_t uEmitter = scope.emitters->SpawnEmitter(1.0f, 1.0f, 0.0f, 0.0f, false, {0, 0}, {0, 0});
    const uint32_t uDrain = drains().SpawnDrain(1.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_FALSE(drains().IsValidDrain(uEmitter)) << "an emitter's handle: tag 0x5E";
    EXPECT_FALSE(scope.emitters->IsValidEmitter(uDrain));
    {
        QelAssertCapture capture;
        EXPECT_FALSE(drains().IsValidDrain(kInvalidWaterHandle));
        EXPECT_EQ(capture.Count(), 0u);
        // Slot byte 0x0A is 10, one past the last of the ten slots. That is reported, while the
        // invalid handle above is turned down silently.
        EXPECT_FALSE(drains().SetDrainAngle(0x00010A4Du, 1.0f));
        ASSERT_EQ(capture.Count(), 1u);
        EXPECT_EQ(capture.Entries()[0].condition, "uIndex < kMaxWaterDrains");
    }
    // Starts at 1 because uDrain already holds slot 0; the spawn after the loop is the eleventh.
    for (int i = 1; i < 10; ++i) drains().SpawnDrain(1.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(drains().SpawnDrain(1.0f, 1.0f, 0.0f, 0.0f, 0.0f), kInvalidWaterHandle);

    // The 0xCD fill exposes bytes that SaveLiveData leaves unwritten, so the pads must really be
    // written as 0. The size is 10 records of 28 bytes, 10 generations of 2 bytes and one last
    // byte: 280 + 20 + 1 = 301.
    std::vector<uint8_t> block(drains().GetDataSize(), 0xCD);
    ASSERT_EQ(block.size(), 301u);
    ASSERT_EQ(drains().SaveLiveData(block.data()), 301u);
    EXPECT_EQ(block[0], 1);
    EXPECT_EQ(block[2], 0);
    EXPECT_EQ(block[3], 0) << "the pads";
    EXPECT_EQ(block[24], 0xFF) << "no request";
    EXPECT_EQ(block[280], 1) << "slot 0's generation";
}

TEST_F(WaterDrainTest, HooksSpawnEnableAndDestroy)
{
    // The script's order differs from SpawnDrain's: position comes first and the width third,
    // where SpawnDrain takes the width first. The last value is a placeholder that the hook
    // replaces with the new handle.
    std::vector<Value> spawn = {Value::FromFloat(10.0f), Value::FromFloat(20.0f), Value::FromFloat(3.0f),
                                Value::FromFloat(4.0f),  Value::FromFloat(0.0f),  Value::FromUint(0)};
    ASSERT_EQ(Call(&DynamicWaterDrainMan::ScriptSpawnWaterDrainHookThunk, spawn), S_OK);
    uint32_t uHandle = 0;
    ASSERT_EQ(spawn[5].GetUint(uHandle), S_OK);
    XVector2f position{};
    ASSERT_TRUE(drains().GetDrainPosition(uHandle, position));
    EXPECT_EQ(position.x, 10.0f);
    EXPECT_EQ(drains().GetRecord(0).m_Width, 3.0f);

    std::vector<Value> enable = {Value::FromUint(uHandle), Value::FromBool(false)};
    EXPECT_EQ(Call(&DynamicWaterDrainMan::ScriptEnableWaterDrainHookThunk, enable), S_OK);
    bool bEnabled = true;
    ASSERT_TRUE(drains().IsDrainEnabled(uHandle, bEnabled));
    EXPECT_FALSE(bEnabled);
    std::vector<Value> destroy = {Value::FromUint(uHandle)};
    EXPECT_EQ(Call(&DynamicWaterDrainMan::ScriptDestroyWaterDrainHookThunk, destroy), S_OK);
    EXPECT_EQ(Call(&DynamicWaterDrainMan::ScriptDestroyWaterDrainHookThunk, destroy), E_FAIL);
    // The handle was destroyed just above, and the report names the handle, not the unreadable
    // "maybe".
    enable[1] = Value::FromText("maybe");
    EXPECT_EQ(Call(&DynamicWaterDrainMan::ScriptEnableWaterDrainHookThunk, enable), E_FAIL);
    EXPECT_EQ(Failures(),
              (std::vector<std::string>{
                  "DynamicWaterDrainMan::ScriptDestroyDrain : *** FAILURE ***\n\tinvalid water drain handle\n",
                  "DynamicWaterDrainMan::ScriptEnableDrain : *** FAILURE ***\n\tinvalid water drain handle\n"}));

    // The hook's drain is gone, so ten spawns are needed to fill the table.
    for (int i = 0; i < 10; ++i) drains().SpawnDrain(1.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(Call(&DynamicWaterDrainMan::ScriptSpawnWaterDrainHookThunk, spawn), E_FAIL);
    // Has to come last, since drains() dereferences this pointer. With no manager left, the thunk
    // itself reports, under its own name.
    scope.drains = nullptr;
    EXPECT_EQ(Call(&DynamicWaterDrainMan::ScriptDestroyWaterDrainHookThunk, destroy), E_FAIL);
    EXPECT_EQ(Failures(),
              (std::vector<std::string>{
                  "DynamicWaterDrainMan::ScriptSpawnDrain : *** FAILURE ***\n\tmax drains exceeded\n",
                  "ScriptDestroyWaterDrainHookThunk : *** FAILURE ***\n...there is no DynamicWaterDrainMan instance\n"}));
}

}  // namespace
