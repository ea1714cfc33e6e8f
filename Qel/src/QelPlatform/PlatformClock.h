#pragma once
// The platform layer's clock: 32-bit milliseconds of Win32Timer::GetElapsedMilliseconds, which
// times the layer's own deadlines (tickers, gophers, the worker's stop) and never any match state.
// Times wrap after about 49.7 days, so a deadline is compared by the signed difference, and
// kNever stands for no deadline at all. Tests install a clock of their own.

#include <cstdint>

namespace QelPlatform {

using PlatformClock = uint32_t (*)();

// The deadline that never comes.
inline constexpr uint32_t kNever = 0xFFFFFFFF;

// Answers the previous clock; null restores the engine's. Any thread may read the clock.
PlatformClock SetClockForTests(PlatformClock pfnClock);
uint32_t GetPlatformMilliseconds();

// Whether the time is past the deadline, across the clock's wrap; never for kNever.
constexpr bool IsPast(uint32_t uNow, uint32_t uDeadline)
{
    return uDeadline != kNever && static_cast<int32_t>(uNow - uDeadline) > 0;
}

// The deadline the milliseconds after the time. One that would land on kNever moves on by one,
// so a deadline is never mistaken for none.
constexpr uint32_t DeadlineAfter(uint32_t uNow, uint32_t uMilliseconds)
{
    const uint32_t uDeadline = uNow + uMilliseconds;
    return uDeadline == kNever ? 0 : uDeadline;
}

}  // namespace QelPlatform
