#pragma once
// The game library's benchmark program counts every operator new (GuiBenchAllocations.cpp defines
// them; a program has one definition), so a benchmark can show what a frame allocates.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

// Allocations since the program started.
uint64_t GuiBenchAllocationCount();

// Times the measured part of each frame of a benchmark and counts what it allocates; reports the
// mean microseconds a frame and the most allocations of any frame after the first (the first
// may still fill caches).
class GuiBenchFrameMeter
{
public:
    template <class Work>
    void Measure(Work&& work)
    {
        const uint64_t nBefore = GuiBenchAllocationCount();
        const auto start = std::chrono::steady_clock::now();
        work();
        m_fSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const uint64_t nAllocations = GuiBenchAllocationCount() - nBefore;
        if (!m_bFirst && nAllocations > m_nMostAllocations) m_nMostAllocations = nAllocations;
        m_bFirst = false;
    }

    void Report(benchmark::State& state, const char* pszTime = "us_per_frame",
                const char* pszAllocations = "allocations_per_frame") const
    {
        state.counters[pszTime] = m_fSeconds * 1e6 / static_cast<double>(state.iterations());
        state.counters[pszAllocations] = static_cast<double>(m_nMostAllocations);
    }

private:
    double m_fSeconds = 0.0;
    uint64_t m_nMostAllocations = 0;
    bool m_bFirst = true;
};
