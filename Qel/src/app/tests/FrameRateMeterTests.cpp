#include "app/FrameRateMeter.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace FrameRateMeter;

TEST(FrameRateMeterTest, AveragesTheLastHundredPassesAndTheFirstSampleCountsNoFrame)
{
    AllocateFrameRate();
    RestartFrameRateTiming(5000);
    EXPECT_EQ(GetFrameRate(), 0.0f);

    struct Case
    {
        uint32_t uPasses;
        float fRate;
        int32_t nFrames;
    } cases[] = {{1, 0.0f, 0}, {100, 49.5f, 99}, {101, 50.0f, 100}, {250, 50.0f, 100}};
    uint32_t uPasses = 0;
    for (const Case& c : cases) {
        for (; uPasses < c.uPasses; ++uPasses) CountFrame(5000 + 20 * (uPasses + 1));
        EXPECT_FLOAT_EQ(GetFrameRate(), c.fRate) << c.uPasses;
        int32_t nFrames = -1;
        float fMilliseconds = -1.0f;
        GetFrameRateTotals(nFrames, fMilliseconds);
        EXPECT_EQ(nFrames, c.nFrames) << c.uPasses;
        EXPECT_FLOAT_EQ(fMilliseconds, 20.0f * static_cast<float>(std::min(c.uPasses, kFrameRateSamples)));
    }

    ResetFrameRate();
    EXPECT_EQ(GetFrameRate(), 0.0f);
}

TEST(FrameRateMeterTest, SamplesCountTheFramesSinceThePreviousCounterValue)
{
    AllocateFrameRate();
    AddFrameRateSample(7, 10.0f);   // the first sample counts no frame
    AddFrameRateSample(10, 30.0f);  // three frames in 30 ms
    AddFrameRateSample(15, 60.0f);  // five in 60 ms
    int32_t nFrames = 0;
    float fMilliseconds = 0.0f;
    GetFrameRateTotals(nFrames, fMilliseconds);
    EXPECT_EQ(nFrames, 8);
    EXPECT_FLOAT_EQ(fMilliseconds, 100.0f);
    EXPECT_FLOAT_EQ(GetFrameRate(), 80.0f);
}

}  // namespace
