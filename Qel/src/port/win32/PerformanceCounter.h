#pragma once
// Stand-in for the Win32 high-resolution performance counter (QueryPerformanceCounter and
// QueryPerformanceFrequency), backed by CLOCK_MONOTONIC.
//
// The counter ticks at a fixed 10 MHz (one tick per 100 ns), the rate Windows reports on current
// machines. The slow tick keeps tick-to-microsecond conversions (ticks x 1,000,000 in 64 bits)
// free of overflow for about 21 days of ticks.

#include <cstdint>

namespace port {

constexpr int64_t kPerformanceFrequency = 10'000'000;

// Both answer false, and write nothing, for a null destination or when the clock cannot be read.
bool QueryPerformanceFrequency(int64_t* pFrequency);
bool QueryPerformanceCounter(int64_t* pCount);

}  // namespace port
