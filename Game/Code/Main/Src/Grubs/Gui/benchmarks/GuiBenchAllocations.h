#pragma once
// The game library's benchmark program counts every operator new (GuiBenchAllocations.cpp defines
// them; a program has one definition), so a benchmark can show what a frame allocates.

#include <cstdint>

// Allocations since the program started.
uint64_t GuiBenchAllocationCount();
