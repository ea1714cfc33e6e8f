/*
 * Keeps one clock pointer that each reading consults anew, falling back to the Win32 timer while
 * it is null.
 */
#include "Grubs/Gui/GuiClock.h"

#include "XBase/Win32Timer.h"

#include <utility>

namespace {

Gui::EngineClock g_pfnGuiEngineClock = nullptr;

}  // namespace

namespace Gui {

EngineClock SetEngineClock(EngineClock pfnClock)
{
    return std::exchange(g_pfnGuiEngineClock, pfnClock);
}

uint32_t GetEngineMilliseconds()
{
    return g_pfnGuiEngineClock ? g_pfnGuiEngineClock() : Win32Timer::GetElapsedMilliseconds();
}

}  // namespace Gui
