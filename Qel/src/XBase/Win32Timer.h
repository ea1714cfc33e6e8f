#pragma once
// The engine's clock over the high-resolution performance counter: milliseconds since the clock
// was first used (the engine's wall clock), and the length of a measured stretch of counter ticks.
//
// To time a stretch, read port::QueryPerformanceCounter before and after it and convert the
// difference with TicksToMicroseconds.

#include <cstdint>

namespace Win32Timer {

// Milliseconds since the first use of the clock; 0 for the first use itself. Wraps to 0 after
// about 49.7 days.
uint32_t GetElapsedMilliseconds();

// Microseconds in a count of counter ticks. A count whose microseconds do not fit in 32 bits
// (about 71.6 minutes) is reported and answered with the low 32 bits.
uint32_t TicksToMicroseconds(uint64_t nTime);

}  // namespace Win32Timer
