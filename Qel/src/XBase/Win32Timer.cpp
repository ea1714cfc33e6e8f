#include "XBase/Win32Timer.h"

#include "XBase/QelAssert.h"
#include "port/win32/PerformanceCounter.h"

namespace Win32Timer {

namespace {

struct Clock
{
    uint64_t frequency;
    uint64_t start;
};

uint64_t ReadCounter()
{
    int64_t count = 0;
    port::QueryPerformanceCounter(&count);
    return static_cast<uint64_t>(count);
}

// The frequency and the start count are read once, by whichever call comes first; the static's
// initialisation also makes that first use safe when two threads race to it.
const Clock& TheClock(bool& bFirstUse)
{
    static const Clock clock = [&bFirstUse] {
        bFirstUse = true;
        int64_t frequency = 0;
        port::QueryPerformanceFrequency(&frequency);
        return Clock{static_cast<uint64_t>(frequency), ReadCounter()};
    }();
    return clock;
}

}  // namespace

uint32_t GetElapsedMilliseconds()
{
    bool bFirstUse = false;
    const Clock& clock = TheClock(bFirstUse);
    if (bFirstUse) return 0;
    return static_cast<uint32_t>((ReadCounter() - clock.start) * 1000 / clock.frequency);
}

uint32_t TicksToMicroseconds(uint64_t nTime)
{
    bool bFirstUse = false;
    const Clock& clock = TheClock(bFirstUse);
    uint64_t n = nTime * 1000000;
    QELASSERT(n >= nTime);
    n /= clock.frequency;
    QELASSERT(n <= 0xFFFFFFFF);
    return static_cast<uint32_t>(n);
}

}  // namespace Win32Timer
