#pragma once
// CTest's run of a benchmark program (cmake/run-benchmark) sets QEL_BENCHMARK_BRIEF=1 so that each
// benchmark runs once, briefly. A benchmark whose one iteration is a long piece of work (a whole
// stage, several turns of a match) does a small piece of the same work then: CI sees it run and
// report its counters, and tools/bench, which runs the programs without it, measures the whole.

#include <cstdlib>
#include <cstring>

inline bool QelBenchmarkBrief()
{
    const char* pszBrief = std::getenv("QEL_BENCHMARK_BRIEF");
    return pszBrief && std::strcmp(pszBrief, "1") == 0;
}
