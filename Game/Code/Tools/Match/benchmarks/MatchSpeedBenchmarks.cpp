// MatchSpeed: the first five turns of a fixture played through the game: the game boots headless,
// the match starts as salvo_match starts it, and the figures count the match's passes only (those
// of its rounds in play; the boot, loading and fades run on wall time). It reports game seconds
// per wall second (goal: at least 100, that is at most 330 us a pass) and microseconds per pass.
// MatchSpeed/demo plays the demo (two persons' teams); MatchSpeed/computer plays the computer's
// fixture (tests/computer.match), whose computer thinks, walks and aims through three of the five
// turns. The game runs once per process: each run is made in a child process of its own, so that
// the benchmarks after it start their games from a process that has run none. CTest's brief run
// plays the first turn only.

#include "MatchChildRun.h"

#include "Match/MatchProgram.h"

#include "XBase/benchmarks/BenchmarkBrief.h"

#include <benchmark/benchmark.h>

namespace {

constexpr uint32_t kTurns = 5;

void BM_MatchSpeed(benchmark::State& state, const char* pFixture)
{
    MatchScript script;
    if (!MatchBench::ReadFixture(pFixture, pFixture, state, script)) return;
    MatchOptions options;
    const uint32_t uTurns = QelBenchmarkBrief() ? 1 : kTurns;
    options.turnLimit = uTurns;
    for (auto _ : state) {
        MatchRunFigures figures;
        // A run stopped at its turn limit has no verdict: it ends with the misfit's code.
        const bool bRan = MatchBench::RunMatchInChild(
            script, options, kMatchExit_ScriptMisfit,
            [uTurns](const MatchRunFigures& made) { return made.turns == uTurns && made.passes > 0; }, figures);
        if (!bRan || figures.wallSeconds <= 0.0) {
            state.SkipWithError("the fixture did not play its first turns");
            return;
        }
        state.SetIterationTime(figures.wallSeconds);
        state.counters["passes"] = figures.passes;
        state.counters["game_s_per_wall_s"] = static_cast<double>(figures.gameMs) / 1000.0 / figures.wallSeconds;
        state.counters["us_per_pass"] = figures.wallSeconds * 1e6 / figures.passes;
    }
}
BENCHMARK_CAPTURE(BM_MatchSpeed, demo, SALVO_MATCH_DIR "/scripts/demo.match")
    ->Name("MatchSpeed/demo")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MatchSpeed, computer, SALVO_MATCH_DIR "/tests/computer.match")
    ->Name("MatchSpeed/computer")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
