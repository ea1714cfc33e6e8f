#pragma once
// What the scene library's benchmark files share: the engine, started once for the program, and
// the count of operator new calls the program makes (SceneBenchmarks.cpp replaces the operator).

#include <cstdint>

void EnsureSceneBenchmarkEngine();
uint64_t SceneBenchmarkAllocations();
