#pragma once
// The GUI's engine-millisecond clock, which times what is only seen (the text items' colour
// fades): Win32Timer::GetElapsedMilliseconds unless a test installs a clock of its own. It never
// reaches the logical input time that the core's auto-repeat reads.

#include <cstdint>

namespace Gui {

using EngineClock = uint32_t (*)();

// Answers the previous clock; null restores the engine's.
EngineClock SetEngineClock(EngineClock pfnClock);
uint32_t GetEngineMilliseconds();

}  // namespace Gui
