// The slide and the pulse the HUD elements animate with, counted in frames of their updates.

#include "Grubs/tests/GrubsTestSupport.h"

#include "Grubs/Hud/HudPulser.h"
#include "Grubs/Hud/HudSlide.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace {

// Exercises HudSlide, a length, target and position counted in frames, and HudPulser, a counter
// that swings between 0 and a period and gives a raised cosine of it. The slide tests work on
// plain values, while the pulser tests run in a fixture that supplies the game clock and captures
// assertions. A pulser is started once and then advanced one count at most by each update, so the
// expected sequences depend on the exact number of updates made. Timed pulses also read the clock,
// which moves only when a test sets it.
TEST(HudSlide, SetFramesKeepsTheFractionByTruncationAndAZeroTarget)
{
    struct Case
    {
        HudSlide before;
        uint8_t uFrames;
        HudSlide after;
    } const cases[] = {
        {{30, 30, 10}, 15, {15, 15, 5}},
        {{30, 0, 10}, 15, {15, 0, 5}},      // target 0 stays 0
        {{30, 30, 11}, 15, {15, 15, 5}},    // 5.5 truncated
        {{10, 10, 10}, 200, {200, 200, 200}},
        {{0, 0, 7}, 12, {12, 0, 0}},        // from no length the position is 0
        {{20, 20, 20}, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        HudSlide slide = c.before;
        slide.SetFrames(c.uFrames);
        EXPECT_EQ(slide.m_Frames, c.after.m_Frames);
        EXPECT_EQ(slide.m_Target, c.after.m_Target) << int{c.before.m_Target};
        EXPECT_EQ(slide.m_Position, c.after.m_Position) << int{c.before.m_Position} << " of " << int{c.before.m_Frames};
    }
}

TEST(HudSlide, StepsOneFrameTowardsItsTargetAndEasesOutBetweenHiddenAndShown)
{
    HudSlide slide{4, 4, 0};
    EXPECT_TRUE(slide.IsRising());
    EXPECT_EQ(slide.Fraction(), 0.0f);
    const XVector2f shown = {100.0f, 50.0f};
    const XVector2f hidden = {100.0f, -30.0f};
    EXPECT_EQ(slide.Interpolate(shown, hidden).y, -30.0f);
    slide.Step();
    slide.Step();
    EXPECT_EQ(slide.m_Position, 2);
    // Half way a linear slide would give -30 + 80 * 0.5 = 10; the eased one is already at 30.
    EXPECT_FLOAT_EQ(slide.Interpolate(shown, hidden).y, -30.0f + 80.0f * 0.75f) << "half way, three quarters there";
    slide.Step();
    slide.Step();
    // The fifth step on a length of four: it must leave the position at 4 and not run past the
    // target.
    slide.Step();
    EXPECT_EQ(slide.m_Position, 4) << "stops at the target";
    EXPECT_FALSE(slide.IsRising());
    EXPECT_EQ(slide.Interpolate(shown, hidden).y, 50.0f);
    EXPECT_EQ(slide.Interpolate(shown, hidden).x, 100.0f);

    // Only the target changes here. The position is still 4, so the slide turns round from where
    // it stands and the next step gives 3.
    slide.m_Target = 0;
    EXPECT_TRUE(slide.IsFalling());
    slide.Step();
    EXPECT_EQ(slide.m_Position, 3);
    EXPECT_EQ((HudSlide{0, 0, 0}).Fraction(), 0.0f) << "no length: no division";
}

class HudPulserTest : public GrubsTest::TaskTreeTest
{
protected:
    // Counter and value after each of n updates.
    void Run(HudPulser& pulser, int n, std::vector<int32_t>& counters, std::vector<float>& values)
    {
        for (int i = 0; i < n; ++i) {
            pulser.Update();
            counters.push_back(pulser.GetCounter());
            values.push_back(pulser.Value());
        }
    }

    // Alive for the whole test, so a test can ask both for a certain assertion and for there
    // having been none.
    QelAssertCapture asserts;
};

TEST_F(HudPulserTest, OnceRisesToThePeriodFallsBackOnARaisedCosineThenSettlesAndIdles)
{
    HudPulser pulser;
    pulser.Start(4, HudPulser::kPulse_Once, 0.0f);
    EXPECT_EQ(pulser.GetTarget(), 4);
    EXPECT_EQ(pulser.GetEndTime(), 0u);
    std::vector<int32_t> counters;
    std::vector<float> values;
    Run(pulser, 11, counters, values);
    // Up four, the turn (no step), down four, then settle and idle standing still.
    EXPECT_EQ(counters, (std::vector<int32_t>{1, 2, 3, 4, 4, 3, 2, 1, 0, 0, 0}));
    for (size_t i = 0; i < counters.size(); ++i) {
        // The comparison below is exact, so the order of operations matters: pi / 4 is rounded to
        // float before it is multiplied by the counter. With a period of 4, counter 2 gives (1 -
        // cos(pi / 2)) / 2, about 0.5, and counter 4 gives 1.
        const float fExpected = counters[i] == 0 ? 0.0f
                                                 : (1.0f - std::cos(static_cast<float>(std::numbers::pi / 4) *
                                                                    static_cast<float>(counters[i]))) *
                                                       0.5f;
        EXPECT_EQ(values[i], fExpected) << i;
    }
    EXPECT_FLOAT_EQ(values[3], 1.0f);
    EXPECT_EQ(values.back(), 0.0f) << "exactly 0 at counter 0";
    EXPECT_EQ(pulser.GetState(), uint32_t{HudPulser::kPulse_Idle});
    EXPECT_TRUE(pulser.IsOff());

    // Idle at its target, the value stays; a restart goes on from the counter.
    pulser.Update();
    EXPECT_EQ(pulser.Value(), 0.0f);
    HudPulser half;
    half.Start(6, HudPulser::kPulse_Loop, 0.0f);
    for (int i = 0; i < 3; ++i) half.Update();
    // Start leaves the counter alone, so restarting a pulse half way up (3 of 6) makes no jump in
    // the value.
    half.Start(6, HudPulser::kPulse_Loop, 0.0f);
    EXPECT_EQ(half.GetCounter(), 3);
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(HudPulserTest, ATimedPulseEndsOnceTheGameClockIsPastItsEndAndWaitsWhileTheClockStands)
{
    taskMan->SetTime(1000);
    HudPulser pulser;
    // The end is the clock plus the seconds in milliseconds: 1000 + 2.0 * 1000 = 3000.
    pulser.Start(3, HudPulser::kPulse_Timed, 2.0f);
    EXPECT_EQ(pulser.GetEndTime(), 3000u);
    // The clock stands (a paused game): the pulse swings on.
    std::vector<int32_t> counters;
    std::vector<float> values;
    Run(pulser, 9, counters, values);
    // Each turn costs one update without a step, at the top (3, 3) as at the bottom (0, 0).
    EXPECT_EQ(counters, (std::vector<int32_t>{1, 2, 3, 3, 2, 1, 0, 0, 1}));
    taskMan->SetTime(3000);
    pulser.Update();
    EXPECT_EQ(pulser.GetState(), uint32_t{HudPulser::kPulse_Timed}) << "not yet below the clock";
    taskMan->SetTime(3001);
    pulser.Update();
    EXPECT_EQ(pulser.GetState(), uint32_t{HudPulser::kPulse_Settle});
    EXPECT_EQ(pulser.GetEndTime(), 0u);
    EXPECT_EQ(pulser.GetTarget(), 0);
    // The counter is at most 3 here, so four updates are enough to bring it to 0 and go idle.
    for (int i = 0; i < 4; ++i) pulser.Update();
    EXPECT_TRUE(pulser.IsOff());
    EXPECT_EQ(pulser.GetState(), uint32_t{HudPulser::kPulse_Idle});
}

TEST_F(HudPulserTest, SecondsAreClampedBeforeTheyBecomeAnEndTimeAndAPeriodBelowOneIsTakenAsOne)
{
    // Negative and NaN seconds count as 0, which makes the end the clock itself. Large ones stop
    // at 4000000000 ms, and with the clock's 500 that still fits in 32 bits. The clamp has to come
    // before the conversion, since converting a float outside the integer's range is undefined in
    // C++.
    taskMan->SetTime(500);
    struct Case
    {
        float fSeconds;
        uint32_t uEnd;
    } const cases[] = {
        {1.5f, 2000u},
        {-3.0f, 500u},
        {std::numeric_limits<float>::quiet_NaN(), 500u},
        {std::numeric_limits<float>::infinity(), 500u + 4000000000u},
        {1e30f, 500u + 4000000000u},
    };
    for (const Case& c : cases) {
        HudPulser pulser;
        pulser.Start(5, HudPulser::kPulse_Timed, c.fSeconds);
        EXPECT_EQ(pulser.GetEndTime(), c.uEnd) << c.fSeconds;
    }
    HudPulser loop;
    loop.Start(5, HudPulser::kPulse_Loop, 9.0f);
    EXPECT_EQ(loop.GetEndTime(), 0u) << "only a timed pulse ends";
    EXPECT_EQ(asserts.Count(), 0u);

    // This comes after the check for no assertions because a period of 0 raises one. The pulser
    // goes on with 1, so one update reaches the top: (1 - cos(pi)) / 2 = 1.
    HudPulser flat;
    flat.Start(0, HudPulser::kPulse_Loop, 0.0f);
    EXPECT_TRUE(asserts.Saw("nPeriod >= 1"));
    EXPECT_EQ(flat.GetPeriod(), 1);
    flat.Update();
    EXPECT_FLOAT_EQ(flat.Value(), 1.0f) << "a finite curve";
}

TEST_F(HudPulserTest, AnUnknownStateIsReportedAndChangesNothing)
{
    HudPulser pulser;
    pulser.Start(2, 5, 0.0f);
    // These two updates only raise the counter from 0 to the target 2. The state is not looked at
    // until the counter stands there, so the third update is the first to report it.
    pulser.Update();
    pulser.Update();
    EXPECT_FALSE(asserts.Saw("false && \"unhandled state in HudPulser\""));
    pulser.Update();
    EXPECT_TRUE(asserts.Saw("false && \"unhandled state in HudPulser\""));
    EXPECT_EQ(pulser.GetState(), 5u);
    EXPECT_EQ(pulser.GetTarget(), 2);
    EXPECT_EQ(pulser.GetCounter(), 2);

    pulser.Clear();
    // Clear leaves a period of 0, which Start never does, and the value must still be 0 and not
    // NaN.
    EXPECT_EQ(pulser.GetPeriod(), 0);
    EXPECT_EQ(pulser.GetState(), 0u);
    EXPECT_EQ(pulser.Value(), 0.0f);
}

}  // namespace
