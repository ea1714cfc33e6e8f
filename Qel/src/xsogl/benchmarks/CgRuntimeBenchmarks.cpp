// The Cg stand-in's calls that run on every draw, on llvmpipe: a repeated parameter lookup (with
// the allocations it makes, counted as "allocs"), a vector uniform write, and binding a vertex
// and a fragment program.
#include "BenchmarkGl.h"

#include "port/cg/cgGL.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Raised by the replaced operator new at the end of the file; atomic because any thread may
// allocate.
std::atomic<uint64_t> g_uAllocations{0};

// A handle of 0 means that the program or context was not created.
struct CgBenchmarkPrograms
{
    CGcontext context = 0;
    CGprogram vertex = 0;
    CGprogram fragment = 0;
};

// Needs a current GL context on the first call, since the programs are created then. The same set
// serves all the benchmarks here and is kept until the process ends.
const CgBenchmarkPrograms& MakeCgBenchmarkPrograms()
{
    static const CgBenchmarkPrograms s_programs = [] {
        CgBenchmarkPrograms programs;
        programs.context = cgCreateContext();
        programs.vertex = cgCreateProgram(programs.context, CG_SOURCE,
                                          "#version 330 compatibility\nlayout(location = 0) in vec4 INvert_position;\n"
                                          "void main(){ gl_Position = INvert_position; }\n",
                                          CG_PROFILE_GLSLV, "vs", nullptr);
        programs.fragment = cgCreateProgram(programs.context, CG_SOURCE,
                                            "#version 330 compatibility\nuniform vec4 Colour;\n"
                                            "void main(){ gl_FragColor = Colour; }\n",
                                            CG_PROFILE_GLSLF, "main", nullptr);
        return programs;
    }();
    return s_programs;
}

bool StartCgBenchmark(benchmark::State& state)
{
    // The order matters: when no context could be made, || stops before the programs are created.
    // SkipWithError marks the run, and the caller has to return without entering its loop.
    if (!MakeDriverContextCurrent() || !MakeCgBenchmarkPrograms().fragment) {
        state.SkipWithError("no headless GL context or programs");
        return false;
    }
    return true;
}

void BM_CgGetNamedParameter(benchmark::State& state)
{
    if (!StartCgBenchmark(state)) return;
    const CGprogram program = MakeCgBenchmarkPrograms().fragment;
    // One lookup goes ahead of the count, so what only a first lookup allocates stays out of
    // "allocs".
    benchmark::DoNotOptimize(cgGetNamedParameter(program, "Colour"));
    const uint64_t uBefore = g_uAllocations.load();
    for (auto _ : state) benchmark::DoNotOptimize(cgGetNamedParameter(program, "Colour"));
    // The mean per lookup: 3000 allocations over 1000 iterations give 3. The right side is
    // evaluated before the counter entry is created, so the entry's own allocation is not counted.
    state.counters["allocs"] = static_cast<double>(g_uAllocations.load() - uBefore) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CgGetNamedParameter);

void BM_CgSetParameter4fv(benchmark::State& state)
{
    if (!StartCgBenchmark(state)) return;
    const CGparameter colour = cgGetNamedParameter(MakeCgBenchmarkPrograms().fragment, "Colour");
    float afColour[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    for (auto _ : state) {
        // The first component moves on by 1/1024 before the write, from 0.25 to 0.2509765625 on
        // the first pass, so that a write does not just repeat the value already set.
        afColour[0] += 1.0f / 1024.0f;
        cgGLSetParameter4fv(colour, afColour);
    }
}
BENCHMARK(BM_CgSetParameter4fv);

void BM_CgBindVertexAndFragment(benchmark::State& state)
{
    if (!StartCgBenchmark(state)) return;
    const CgBenchmarkPrograms& programs = MakeCgBenchmarkPrograms();
    // A bound Cg program takes effect only while its profile is enabled. Enabling both out here
    // leaves nothing but the two binds in the timed loop.
    cgGLEnableProfile(CG_PROFILE_GLSLV);
    cgGLEnableProfile(CG_PROFILE_GLSLF);
    for (auto _ : state) {
        cgGLBindProgram(programs.vertex);
        cgGLBindProgram(programs.fragment);
    }
    // The context is shared with the process's other benchmarks, so bindings and profiles are
    // undone before leaving.
    cgGLUnbindProgram(CG_PROFILE_GLSLV);
    cgGLUnbindProgram(CG_PROFILE_GLSLF);
    cgGLDisableProfile(CG_PROFILE_GLSLV);
    cgGLDisableProfile(CG_PROFILE_GLSLF);
}
BENCHMARK(BM_CgBindVertexAndFragment);

}  // namespace

// Counts every allocation of the benchmark program, for the "allocs" counter. GCC takes free() in
// a replaced operator delete for a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(size_t uSize)
{
    // Relaxed order is enough, as the counter guards no other data.
    g_uAllocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null without having failed, while operator new must return a usable
    // pointer, so a size of 0 asks for one byte.
    if (void* p = std::malloc(uSize ? uSize : 1)) return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

// The sized form must be replaced too: the memory came from malloc and has to go back through
// free, whichever form the compiler picks.
void operator delete(void* p, size_t) noexcept
{
    std::free(p);
}
