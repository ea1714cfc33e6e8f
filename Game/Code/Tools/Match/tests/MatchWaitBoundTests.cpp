// A wait for the game runs out on processor time while the process works (the game in a loop) and
// only on five times that of wall time while it does not (the game blocked, or a loaded machine
// giving it little of a core).

#include "Match/MatchWaitBound.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <thread>

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

TEST(MatchWaitBound, ABusyWaitRunsOutOnProcessorTime)
{
    MatchWaitBound bound;
    EXPECT_FALSE(bound.HasRunOut()) << "a wait not started";
    const std::clock_t from = std::clock();
    const steady_clock::time_point wallFrom = steady_clock::now();
    bound.Start(milliseconds(50));
    volatile uint64_t uSpins = 0;
    while (!bound.HasRunOut()) uSpins = uSpins + 1;
    // Unless the machine gave the spin under a fifth of a core, it ran out on processor time, not before.
    if (steady_clock::now() - wallFrom < milliseconds(250)) {
        EXPECT_GE(static_cast<double>(std::clock() - from) / CLOCKS_PER_SEC, 0.05);
    }
    bound.Stop();
    EXPECT_FALSE(bound.HasRunOut()) << "a wait stopped";
}

TEST(MatchWaitBound, AnIdleWaitOutlastsItsProcessorTimeAndRunsOutOnFiveTimesItInWallTime)
{
    MatchWaitBound bound;
    const steady_clock::time_point from = steady_clock::now();
    bound.Start(milliseconds(50));
    std::this_thread::sleep_for(milliseconds(100));
    // A sleep that overslept the wall bound (a loaded machine) shows nothing about the processor one.
    if (steady_clock::now() - from < milliseconds(240)) {
        EXPECT_FALSE(bound.HasRunOut());
    }
    while (!bound.HasRunOut()) std::this_thread::sleep_for(milliseconds(10));
    EXPECT_GE(steady_clock::now() - from, milliseconds(250));
}

TEST(MatchWaitBound, AReportSaysBothTimes)
{
    MatchWaitBound bound;
    bound.Start(milliseconds(60000));
    EXPECT_EQ(bound.Describe(), "60 s of processor time (300 s of wall time)");
}

}  // namespace
