/*
 * Converts the monotonic clock's reading into ticks of a fixed rate.
 */
#include "port/win32/PerformanceCounter.h"

#include <ctime>

namespace port {

bool QueryPerformanceFrequency(int64_t* pFrequency)
{
    if (!pFrequency) return false;
    *pFrequency = kPerformanceFrequency;
    return true;
}

bool QueryPerformanceCounter(int64_t* pCount)
{
    timespec now;
    if (!pCount || clock_gettime(CLOCK_MONOTONIC, &now) != 0) return false;
    // 1,000,000,000 / 10,000,000 = 100, so 2 s and 350 ns give 20,000,003 ticks.
    constexpr int64_t kNanosecondsPerTick = 1'000'000'000 / kPerformanceFrequency;
    *pCount = static_cast<int64_t>(now.tv_sec) * kPerformanceFrequency + now.tv_nsec / kNanosecondsPerTick;
    return true;
}

}  // namespace port
