#include "XBase/Win32Timer.h"

#include "XBase/QelAssertCapture.h"
#include "port/win32/PerformanceCounter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

int64_t Counter()
{
    int64_t count = 0;
    EXPECT_TRUE(port::QueryPerformanceCounter(&count));
    return count;
}

int64_t Frequency()
{
    int64_t frequency = 0;
    EXPECT_TRUE(port::QueryPerformanceFrequency(&frequency));
    return frequency;
}

// The clock starts at its first use, once per process. Tests run in any order and others read the
// clock too, so the first use is taken, bracketed by counter readings, before any test runs.
class FirstClockUse : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (bTaken) return;
        bTaken = true;
        beforeStart = Counter();
        firstReading = Win32Timer::GetElapsedMilliseconds();
        afterStart = Counter();
    }

    static inline bool bTaken = false;
    static inline int64_t beforeStart = 0;
    static inline uint32_t firstReading = 0;
    static inline int64_t afterStart = 0;
};

[[maybe_unused]] const ::testing::Environment* const g_pFirstClockUse =
    ::testing::AddGlobalTestEnvironment(new FirstClockUse);

}  // namespace

TEST(PerformanceCounter, TicksAtTenMegahertzAndNeverGoesBack)
{
    EXPECT_EQ(Frequency(), 10'000'000);
    const int64_t first = Counter();
    EXPECT_GE(Counter(), first);
    EXPECT_FALSE(port::QueryPerformanceCounter(nullptr));
    EXPECT_FALSE(port::QueryPerformanceFrequency(nullptr));
}

// The elapsed time is bracketed by counter readings taken around the calls, so the check holds
// however the machine schedules the test.
TEST(Win32Timer, ElapsedMillisecondsStartAtZeroAndFollowTheCounter)
{
    ASSERT_TRUE(FirstClockUse::bTaken);
    const int64_t beforeStart = FirstClockUse::beforeStart;
    EXPECT_EQ(FirstClockUse::firstReading, 0u);
    const int64_t afterStart = FirstClockUse::afterStart;

    std::this_thread::sleep_for(std::chrono::milliseconds(30));

    const int64_t beforeRead = Counter();
    const uint32_t elapsed = Win32Timer::GetElapsedMilliseconds();
    const int64_t afterRead = Counter();

    const int64_t ticksPerMs = Frequency() / 1000;
    EXPECT_GE(elapsed, 30u);
    EXPECT_GE(elapsed, static_cast<uint32_t>((beforeRead - afterStart) / ticksPerMs));
    EXPECT_LE(elapsed, static_cast<uint32_t>((afterRead - beforeStart) / ticksPerMs));
}

TEST(Win32Timer, TicksToMicroseconds)
{
    QelAssertCapture capture;
    const uint64_t frequency = static_cast<uint64_t>(Frequency());
    EXPECT_EQ(Win32Timer::TicksToMicroseconds(frequency), 1'000'000u);
    EXPECT_EQ(Win32Timer::TicksToMicroseconds(0), 0u);
    EXPECT_EQ(Win32Timer::TicksToMicroseconds(frequency / 1000 * 3), 3000u);
    EXPECT_EQ(capture.Count(), 0u);

    // 4295 seconds are 4,295,000,000 microseconds: just past 32 bits.
    EXPECT_EQ(Win32Timer::TicksToMicroseconds(frequency * 4295), static_cast<uint32_t>(4'295'000'000ull));
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Entries()[0].condition, "n <= 0xFFFFFFFF");
    EXPECT_EQ(capture.Entries()[0].file, "Win32Timer");

    // 2^63 x 1,000,000 wraps to 0 in 64 bits.
    capture.Clear();
    EXPECT_EQ(Win32Timer::TicksToMicroseconds(1ull << 63), 0u);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Entries()[0].condition, "n >= nTime");
}
