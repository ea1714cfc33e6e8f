// RenderMatchFrame: whole in-match frames of the frames fixture (tests/frames.match) drawn at
// 1280 x 720 on the software renderer with two threads (LP_NUM_THREADS=2), as salvo_match --render
// draws them: the first passes of its round in play, each an update and the frame drawn after it.
// It reports milliseconds a frame (goal: at most 33, a frame every logical tick) and, as the
// drawn form of MatchSpeed, game seconds per wall second (goal: at least 1, real time). The boot,
// the front end and the loading before them are drawn one pass in a thousand: drawing every pass
// of them at this size costs minutes on the software renderer and is not what is timed. The
// game runs once per process: the run is made in a child process of its own. CTest's brief run
// draws two passes.

#include "MatchChildRun.h"

#include "Match/MatchProgram.h"

#include "XBase/benchmarks/BenchmarkBrief.h"

#include <benchmark/benchmark.h>

namespace {

constexpr uint32_t kPasses = 12;
constexpr uint32_t kBriefPasses = 2;
constexpr uint32_t kSetUpDrawEvery = 1000;

void BM_RenderMatchFrame(benchmark::State& state)
{
    MatchScript script;
    if (!MatchBench::ReadFixture(SALVO_MATCH_DIR "/tests/frames.match", "the frames fixture", state, script)) return;
    MatchOptions options;
    options.render = true;
    options.width = 1280;
    options.height = 720;
    const uint32_t uPasses = QelBenchmarkBrief() ? kBriefPasses : kPasses;
    options.passLimit = uPasses;
    options.drawEvery = kSetUpDrawEvery;
    options.drawAllInPlay = true;
    for (auto _ : state) {
        MatchRunFigures figures;
        const bool bRan = MatchBench::RunMatchInChild(
            script, options, kMatchExit_ScriptMisfit, [uPasses](const MatchRunFigures& made) { return made.passes == uPasses; },
            figures, {{"LP_NUM_THREADS", "2"}});
        if (!bRan || figures.wallSeconds <= 0.0) {
            state.SkipWithError("the fixture's round did not draw its first passes");
            return;
        }
        state.SetIterationTime(figures.wallSeconds);
        state.counters["frames"] = figures.passes;
        state.counters["ms_per_frame"] = figures.wallSeconds * 1000.0 / figures.passes;
        state.counters["game_s_per_wall_s"] = static_cast<double>(figures.gameMs) / 1000.0 / figures.wallSeconds;
    }
}
BENCHMARK(BM_RenderMatchFrame)->Name("RenderMatchFrame")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
