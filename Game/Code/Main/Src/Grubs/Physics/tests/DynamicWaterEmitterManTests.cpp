// Water emitters: handles and their slots, emission counts and cycles, turns, the saved run and
// the script hooks.

#include "Grubs/tests/WaterSourceTestSupport.h"

#include "QelScript/QelScript.h"
#include "QelScript/Stack.h"
#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

namespace {

using QelScript::Value;

class WaterEmitterTest : public ::testing::Test
{
protected:
    void SetUp() override { QelScript::ClearFailures(); }
    void TearDown() override { QelScript::ClearFailures(); }

    DynamicWaterEmitterMan& emitters() { return *scope.emitters; }
    // Varies just what the timing tests need; the remaining arguments are fixed, so the position
    // is (10, 20) for each emitter spawned here.
    uint32_t Spawn(float fRate, float fPeriod, float fInterval, bool bOnEnterTurn = false)
    {
        return emitters().SpawnEmitter(1.5f, fRate, fPeriod, fInterval, bOnEnterTurn, {10.0f, 20.0f}, {0.5f, -0.5f});
    }
    // Updates at each of the times; the counts each one added.
    std::vector<int32_t> UpdateAt(std::initializer_list<uint32_t> times)
    {
        // The test clock and the update get the same time. An update that adds no entry to
        // AddedCounts() yields 0; if several emitters add in one update, just the last count is
        // kept, so tests let at most one emit at a time.
        std::vector<int32_t> added;
        for (uint32_t t : times) {
            const size_t before = scope.AddedCounts().size();
            WaterTest::TestClock() = t;
            emitters().LogicalUpdate(t);
            const std::vector<int32_t> after = scope.AddedCounts();
            added.push_back(after.size() > before ? after.back() : 0);
        }
        return added;
    }
    static std::vector<std::string> Failures()
    {
        std::vector<std::string> texts;
        for (uint32_t i = 0; i < QelScript::GetFailureCount(); ++i) texts.push_back(QelScript::GetFailure(i).CStr());
        QelScript::ClearFailures();
        return texts;
    }
    // Runs a thunk as a script call would. The values are copied back before EndCall, so frame
    // holds the hook's out values afterwards and its old contents are gone.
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

TEST_F(WaterEmitterTest, HandlesCarrySlotGenerationAndTagAndStaleOnesStayRejected)
{
    std::vector<uint32_t> handles;
    for (uint32_t i = 0; i < 10; ++i) handles.push_back(Spawn(1.0f, 0.0f, 0.0f));
    // 0x0001 is the generation, 02 the slot and 5E the emitter tag.
    EXPECT_EQ(handles[2], 0x0001025Eu);
    EXPECT_EQ(Spawn(1.0f, 0.0f, 0.0f), kInvalidWaterHandle) << "the 11th spawn";

    // Slot 6 is freed before slot 3, so taking slot 3 next shows that the slot freed first is not
    // the one preferred.
    EXPECT_TRUE(emitters().DestroyEmitter(handles[6]));
    EXPECT_TRUE(emitters().DestroyEmitter(handles[3]));
    EXPECT_FALSE(emitters().IsValidEmitter(handles[3]));
    const uint32_t uAgain = Spawn(1.0f, 0.0f, 0.0f);
    EXPECT_EQ(uAgain, 0x0002035Eu) << "the lowest free slot, its generation one up";
    EXPECT_FALSE(emitters().IsValidEmitter(handles[3])) << "the kept old handle of the slot";
    EXPECT_FALSE(emitters().DestroyEmitter(handles[3]));
    EXPECT_TRUE(emitters().IsValidEmitter(uAgain));

    QelAssertCapture capture;
    // A null pszReport stands for a silent rejection. Slot bytes 0x0A and 0xFF are 10 and 255,
    // both outside the ten slots, and are reported. Slot 6 was freed above and not taken again, so
    // its old handle is merely stale.
    const struct
    {
        uint32_t uHandle;
        const char* pszReport;
    } cases[] = {
        {kInvalidWaterHandle, nullptr},
        {0x00010A5Eu, "uIndex < kMaxWaterEmitters"},
        {0x0001FF5Eu, "uIndex < kMaxWaterEmitters"},
        {0x0001004Du, nullptr},  // slot 0's generation, the drain's tag
        {0x0001065Eu, nullptr},  // a free slot
    };
    for (const auto& c : cases) {
        // Reports pile up in the one capture, so the count before the calls is also the index of
        // the first report this case adds.
        const size_t before = capture.Count();
        bool bEnabled = false;
        EXPECT_FALSE(emitters().IsEmitterEnabled(c.uHandle, bEnabled)) << std::hex << c.uHandle;
        EXPECT_FALSE(emitters().SetEmitterPosition(c.uHandle, {1.0f, 1.0f}));
        if (c.pszReport) {
            // Must be an ASSERT: without a new report, Entries()[before] would read past the end.
            ASSERT_GT(capture.Count(), before);
            EXPECT_EQ(capture.Entries()[before].condition, c.pszReport);
        } else {
            EXPECT_EQ(capture.Count(), before) << std::hex << c.uHandle;
        }
    }
}

TEST_F(WaterEmitterTest, EmissionCountsCarryTheFractionAndCyclesRunPeriodThenInterval)
{
    // Interval 3, not turn-bound: nothing until 3033 ms after the spawn.
    WaterTest::TestClock() = 1000;
    // The cycle start is spawn time plus interval plus 33 ms: 1000 + 3000 + 33 = 4033.
    const uint32_t uFree = Spawn(10.0f, 0.0f, 3.0f);
    EXPECT_EQ(emitters().GetRecord(0).m_CycleStart, 4033u);
    // At 4066 just 33 ms have passed, a third of a particle. The last emission time stays at 4033,
    // so those 33 ms still count towards the full 100 ms at 4133; moving it to 4066 would leave 67
    // ms and no particle.
    EXPECT_EQ(UpdateAt({1033, 4033, 4066}), (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(UpdateAt({4133}), (std::vector<int32_t>{1})) << "10 a second: one per 100 ms";
    EXPECT_EQ(emitters().GetRecord(0).m_LastEmission, 4133u);
    ASSERT_TRUE(emitters().DestroyEmitter(uFree));

    // Rate 0 emits nothing and keeps the time; rate 1 moves it by exactly 1000 ms.
    WaterTest::TestClock() = 0;
    Spawn(0.0f, 0.0f, 0.0f);
    Spawn(1.0f, 0.0f, 0.0f);
    // Both cycles start at 33. At 1032 rate 1 has run 999 ms, still nothing; at 1500 it has run
    // 1467 ms and emits one. The last emission moves to 1033, and the other 467 ms count towards
    // the next particle.
    EXPECT_EQ(UpdateAt({500, 1032, 1500}), (std::vector<int32_t>{0, 0, 1}));
    EXPECT_EQ(emitters().GetRecord(0).m_LastEmission, 33u) << "rate 0";
    EXPECT_EQ(emitters().GetRecord(1).m_LastEmission, 1033u) << "rate 1: not moved to now";
    // Slot 0 is on its second generation because uFree held it before. Freeing both slots lets the
    // next spawn take slot 0 again, which the GetRecord(0) calls below depend on.
    emitters().DestroyEmitter(0x0002005Eu);
    emitters().DestroyEmitter(0x0001015Eu);

    // Period 2, interval 3: emission from the cycle start for 2 s, then the start moves 5 s on.
    WaterTest::TestClock() = 0;
    Spawn(1.0f, 2.0f, 3.0f);
    const uint32_t uStart = emitters().GetRecord(0).m_CycleStart;
    EXPECT_EQ(uStart, 3033u);
    // The period's end is inclusive: 2000 ms after the start still emits, 2033 ms does not.
    EXPECT_EQ(UpdateAt({uStart + 1000, uStart + 2000}), (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(emitters().GetRecord(0).m_CycleStart, uStart);
    EXPECT_EQ(UpdateAt({uStart + 2033}), (std::vector<int32_t>{0}));
    // The start moves by period plus interval, 3033 + 5000 = 8033, and not from the time of the
    // update. The last emission moves along with it; otherwise the pause would count as emission
    // time.
    EXPECT_EQ(emitters().GetRecord(0).m_CycleStart, uStart + 5000);
    EXPECT_EQ(emitters().GetRecord(0).m_LastEmission, uStart + 5000);
    // 7033 is still before the new start; 9033 is 1000 ms after it, giving one particle.
    EXPECT_EQ(UpdateAt({uStart + 4000, uStart + 6000}), (std::vector<int32_t>{0, 1}));
}

TEST_F(WaterEmitterTest, TurnBoundEmittersRunFromEachTurnStartUntilTheTurnEnds)
{
    const uint32_t uBound = Spawn(1.0f, 2.0f, 3.0f, true);
    const uint32_t uDisabled = Spawn(1.0f, 0.0f, 0.0f, true);
    emitters().SetEmitterEnabled(uDisabled, false);
    // The count goes by the enabled flag: the bound emitter counts although no turn has started
    // it.
    EXPECT_EQ(emitters().CountActiveEmitters(), 1u);
    EXPECT_EQ(UpdateAt({5000}), (std::vector<int32_t>{0})) << "no turn yet";

    WaterTest::TestClock() = 10000;
    emitters().OnEnterTurn();
    // The turn's start plus 33 ms. The interval of 3 s is not added for a turn-bound emitter. A
    // cycle start of 0 means that it is not running.
    EXPECT_EQ(emitters().GetRecord(0).m_CycleStart, 10033u);
    EXPECT_EQ(emitters().GetRecord(1).m_CycleStart, 0u) << "a disabled emitter is not started";
    // 1000 and 2000 ms into the period give one particle each; at 2033 ms the period is over and
    // the start goes back to 0.
    EXPECT_EQ(UpdateAt({11033, 12033, 12066}), (std::vector<int32_t>{1, 1, 0}));
    EXPECT_EQ(emitters().GetRecord(0).m_CycleStart, 0u) << "one period, then it waits for the next turn";

    WaterTest::TestClock() = 20000;
    emitters().OnEnterTurn();
    emitters().OnLeaveTurn();
    // 22000 would be 1967 ms after a start at 20033, inside the period and enough for one
    // particle, so the 0 comes from OnLeaveTurn.
    EXPECT_EQ(UpdateAt({22000}), (std::vector<int32_t>{0})) << "the turn's end stops it";

    // Enabling in mid-turn starts 33 ms later; setting the current value changes nothing.
    WaterTest::TestClock() = 30000;
    // This emitter was never disabled, so the call succeeds without starting it; the other one
    // really changes and starts at 30000 + 33.
    EXPECT_TRUE(emitters().SetEmitterEnabled(uBound, true));
    EXPECT_EQ(emitters().GetRecord(0).m_CycleStart, 0u);
    EXPECT_TRUE(emitters().SetEmitterEnabled(uDisabled, true));
    EXPECT_EQ(emitters().GetRecord(1).m_CycleStart, 30033u);
    EXPECT_EQ(emitters().CountActiveEmitters(), 2u);
}

TEST_F(WaterEmitterTest, RatesAndCountsAreHeldToTheirRanges)
{
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    const float fInf = std::numeric_limits<float>::infinity();
    const struct
    {
        // Negative and NaN rates emit nothing. Infinity acts as 1000 a second: 33 ms give 33
        // particles.
        float fRate;
        uint32_t uAt;  // ms after the cycle start
        // One update adds at most 1000. A rate of 1.0e9, held to 1000 a second, would give 5000
        // over 5 s. The last case has an elapsed time just below 2^31 ms, which would ask for over
        // two billion.
        int32_t nAdded;
    } cases[] = {
        {-5.0f, 1000, 0}, {fNaN, 1000, 0}, {fInf, 33, 33}, {1.0e9f, 5000, 1000}, {1000.0f, 0x7FFF0000u, 1000},
    };
    for (const auto& c : cases) {
        // UpdateAt leaves the clock at the previous case's time, so it is set back before
        // spawning. Destroying the emitter at the end of each pass keeps slot 0 free for the next.
        WaterTest::TestClock() = 0;
        const uint32_t uHandle = Spawn(c.fRate, 0.0f, 0.0f);
        const uint32_t uStart = emitters().GetRecord(0).m_CycleStart;
        EXPECT_EQ(UpdateAt({uStart + c.uAt}), (std::vector<int32_t>{c.nAdded})) << c.fRate;
        emitters().DestroyEmitter(uHandle);
    }
}

TEST_F(WaterEmitterTest, TheRunIsRecordsThenGenerationsWithZeroPadsAndRestoredNonsenseIsSkipped)
{
    WaterTest::TestClock() = 100;
    Spawn(4.0f, 2.0f, 3.0f, true);
    Spawn(4.0f, 2.0f, 3.0f);
    // Filled with 0xCD so that a pad left unwritten would show. 10 records of 44 bytes, 10
    // generations of 2 bytes and the flag byte make 440 + 20 + 1 = 461.
    std::vector<uint8_t> block(emitters().GetDataSize(), 0xCD);
    ASSERT_EQ(block.size(), 461u);
    ASSERT_EQ(emitters().SaveLiveData(block.data()), 461u);
    EXPECT_EQ(block[0], 1);
    EXPECT_EQ(block[2], 1) << "turn-bound";
    EXPECT_EQ(block[3], 0) << "the pad";
    EXPECT_EQ(block[44 + 3], 0);
    uint32_t uCycleStart = 0;
    // Byte 36 of a record is its cycle start, read here from slot 1. That emitter is not
    // turn-bound, so its start was set at the spawn.
    std::memcpy(&uCycleStart, &block[44 + 36], 4);
    EXPECT_EQ(uCycleStart, 100u + 3000u + 33u);
    EXPECT_EQ(block[440], 1) << "slot 0's generation";
    EXPECT_EQ(block[442], 1);
    EXPECT_EQ(block[460], 0) << "the task flag";

    // A restored record with a rate that is not a number is reported and left alone.
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    // Byte 8 of slot 1's record is the emission rate. Slot 1 is chosen because it has a start
    // time; slot 0 waits for a turn and stays quiet in the update.
    std::memcpy(&block[44 + 8], &fNaN, 4);
    ASSERT_EQ(emitters().RestoreLiveData(block.data()), 461u);
    // Opened after the restore, so the single report comes from the update.
    QelAssertCapture capture;
    EXPECT_EQ(UpdateAt({10000}), (std::vector<int32_t>{0}));
    EXPECT_EQ(capture.Count(), 1u);
}

TEST_F(WaterEmitterTest, HooksReadByNameResolveBeforeReadingAndReportTheirFailures)
{
    // The hook's order: rate at index 1, turn flag at 4, position from 5, and at 9 a placeholder
    // that receives the new handle. The later cases change copies of this frame by these indices.
    std::vector<Value> spawn = {Value::FromFloat(1.0f), Value::FromFloat(2.0f),  Value::FromFloat(0.0f),
                                Value::FromFloat(0.0f), Value::FromBool(false),  Value::FromFloat(5.0f),
                                Value::FromFloat(6.0f), Value::FromFloat(0.0f),  Value::FromFloat(1.0f),
                                Value::FromUint(0)};
    ASSERT_EQ(Call(&DynamicWaterEmitterMan::ScriptSpawnWaterEmitterHookThunk, spawn), S_OK);
    uint32_t uHandle = 0;
    ASSERT_EQ(spawn[9].GetUint(uHandle), S_OK);
    EXPECT_EQ(uHandle, 0x0001005Eu);
    XVector2f position{};
    ASSERT_TRUE(emitters().GetEmitterPosition(uHandle, position));
    EXPECT_EQ(position.x, 5.0f);
    EXPECT_EQ(emitters().GetRecord(0).m_EmissionRate, 2.0f);

    // A handle is resolved before "enabled" is read: a bad "enabled" behind a bad handle is never read.
    std::vector<Value> enable = {Value::FromUint(0x0005005Eu), Value::FromText("maybe")};
    EXPECT_EQ(Call(&DynamicWaterEmitterMan::ScriptEnableWaterEmitterHookThunk, enable), E_FAIL);
    EXPECT_EQ(Failures(), (std::vector<std::string>{
                              "DynamicWaterEmitterMan::ScriptEnableEmitter : *** FAILURE ***\n\tinvalid water emitter handle\n"}));
    enable = {Value::FromUint(uHandle), Value::FromBool(false)};
    EXPECT_EQ(Call(&DynamicWaterEmitterMan::ScriptEnableWaterEmitterHookThunk, enable), S_OK);
    EXPECT_EQ(emitters().CountActiveEmitters(), 0u);

    // Refused values, a full table, a destroyed handle.
    const float fInf = std::numeric_limits<float>::infinity();
    // The hook refuses such rates outright, whereas SpawnEmitter called directly accepts them and
    // the emission is held to its range.
    for (const Value& bad : {Value::FromFloat(-1.0f), Value::FromFloat(fInf)}) {
        std::vector<Value> refused = spawn;
        refused[1] = bad;
        EXPECT_EQ(Call(&DynamicWaterEmitterMan::ScriptSpawnWaterEmitterHookThunk, refused), E_FAIL);
    }
    EXPECT_EQ(Failures().size(), 2u);
    // Slot 0 still holds the hook's emitter and the refused spawns took no slot, so nine more fill
    // the table.
    for (int i = 1; i < 10; ++i) Spawn(1.0f, 0.0f, 0.0f);
    EXPECT_EQ(Call(&DynamicWaterEmitterMan::ScriptSpawnWaterEmitterHookThunk, spawn), E_FAIL);
    std::vector<Value> destroy = {Value::FromUint(uHandle)};
    EXPECT_EQ(Call(&DynamicWaterEmitterMan::ScriptDestroyWaterEmitterHookThunk, destroy), S_OK);
    EXPECT_EQ(Call(&DynamicWaterEmitterMan::ScriptDestroyWaterEmitterHookThunk, destroy), E_FAIL);
    EXPECT_EQ(Failures(),
              (std::vector<std::string>{
                  "DynamicWaterEmitterMan::ScriptSpawnEmitter : *** FAILURE ***\n\tmax emitters exceeded\n",
                  "DynamicWaterEmitterMan::ScriptDestroyEmitter : *** FAILURE ***\n\tinvalid water emitter handle\n"}));

    // A failed read ends the hook with the reader's result and spawns nothing.
    emitters().DestroyEmitter(0x0001015Eu);
    // Slots 0 and 1 are free by now, so a full table cannot be why the spawn fails. The eight
    // emitters left afterwards show that no slot was taken.
    std::vector<Value> unreadable = spawn;
    unreadable[4] = Value::FromText("often");
    EXPECT_TRUE(XFAILED(Call(&DynamicWaterEmitterMan::ScriptSpawnWaterEmitterHookThunk, unreadable)));
    EXPECT_EQ(emitters().CountActiveEmitters(), 8u);
    // Drops the report of the failed read, so that the last comparison sees one entry.
    Failures();

    // Last step of the test, since emitters() dereferences this pointer.
    scope.emitters = nullptr;
    EXPECT_EQ(Call(&DynamicWaterEmitterMan::ScriptSpawnWaterEmitterHookThunk, spawn), E_FAIL);
    EXPECT_EQ(Failures(), (std::vector<std::string>{"ScriptSpawnWaterEmitterHookThunk : *** FAILURE ***\n...there is no "
                                                    "DynamicWaterEmitterMan instance\n"}));
}

}  // namespace
