#pragma once
// How many checks have failed on the calling thread: code that skips work whose result it knows
// compares the count before and after the work, and only skips work that reported nothing, so
// that what is reported stays the same.

#include <cstdint>

// Read inline: the physics reads it around every pair test of its contact rounds.
extern constinit thread_local uint64_t g_uQelAssertFailures;
inline uint64_t QelAssertFailureCount()
{
    return g_uQelAssertFailures;
}
