/*
 * Reads milliseconds from an installed clock function, or from Win32Timer when none is set; the
 * pointer is atomic, so one thread may swap it while others read.
 */
#include "QelPlatform/PlatformClock.h"

#include "XBase/Win32Timer.h"

#include <atomic>

namespace {

std::atomic<QelPlatform::PlatformClock> g_pfnPlatformClock{nullptr};

}  // namespace

namespace QelPlatform {

PlatformClock SetClockForTests(PlatformClock pfnClock)
{
    return g_pfnPlatformClock.exchange(pfnClock);
}

uint32_t GetPlatformMilliseconds()
{
    const PlatformClock pfnClock = g_pfnPlatformClock.load(std::memory_order_relaxed);
    return pfnClock ? pfnClock() : Win32Timer::GetElapsedMilliseconds();
}

}  // namespace QelPlatform
