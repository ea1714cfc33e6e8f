#pragma once
// How many checks have failed on the calling thread: code that skips work whose result it knows
// compares the count before and after the work, and only skips work that reported nothing, so
// that what is reported stays the same.

#include <cstdint>

uint64_t QelAssertFailureCount();
