#pragma once
// Stand-in for the processor's time-stamp counter (the RDTSC instruction). On x86-64 it reads the
// real counter; on other processors it answers the monotonic clock in nanoseconds, which serves
// the same uses: a fast, ever-growing reading whose low bits jitter from call to call.

#include <cstdint>

namespace port {

uint64_t ReadTimeStampCounter();

}  // namespace port
