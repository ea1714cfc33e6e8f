#pragma once
// A profiler clock for the frame profiler and capture tests: every read moves it on by 10 ticks
// (one microsecond at the profiler's rate). Tests set g_uSteppingTicks to start from a known time.

#include <cstdint>

namespace QelTest {

inline uint64_t g_uSteppingTicks = 0;

inline uint64_t SteppingCounter()
{
    return g_uSteppingTicks += 10;
}

}  // namespace QelTest
