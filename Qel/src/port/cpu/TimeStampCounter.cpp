/*
 * Reads the processor's time-stamp counter on x86-64 and a monotonic clock in nanoseconds
 * elsewhere, so the unit differs between platforms.
 */
#include "port/cpu/TimeStampCounter.h"

#if defined(__x86_64__)
#include <x86intrin.h>
#else
#include <ctime>
#endif

namespace port {

uint64_t ReadTimeStampCounter()
{
#if defined(__x86_64__)
    return __rdtsc();
#else
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1'000'000'000u + static_cast<uint64_t>(now.tv_nsec);
#endif
}

}  // namespace port
