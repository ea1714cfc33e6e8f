// MatchSpeed: the demo's first five turns played through the game, in this process: the game boots
// headless, the demo starts as salvo_match starts it, and the figures count the match's passes
// only (those of its rounds in play; the boot, loading and fades run on wall time). It reports
// game seconds per wall second (goal: at least 100, that is at most 330 us a pass) and
// microseconds per pass. The game runs once per process, so the benchmark runs one iteration.

#include "Match/MatchProgram.h"
#include "Match/MatchScriptReader.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr uint32_t kTurns = 5;

void BM_MatchSpeed(benchmark::State& state)
{
    static bool s_bPlayed = false;
    MatchScript script;
    MatchScriptError refusal;
    if (!MatchScriptReader::ReadFile(SALVO_MATCH_DIR "/scripts/demo.match", script, refusal)) {
        state.SkipWithError(("the demo is refused: " + refusal.reason).c_str());
        return;
    }
    for (auto _ : state) {
        if (s_bPlayed) {
            state.SkipWithError("the game runs once per process");
            return;
        }
        s_bPlayed = true;
        MatchOptions options;
        options.turnLimit = kTurns;
        std::FILE* pLines = std::fopen("/dev/null", "w");
        MatchRunFigures figures;
        RunMatch(script, options, pLines, &figures);
        if (pLines) std::fclose(pLines);
        if (figures.turns != kTurns || figures.passes == 0) {
            state.SkipWithError("the demo did not play its first five turns");
            return;
        }
        state.SetIterationTime(figures.wallSeconds);
        state.counters["passes"] = figures.passes;
        state.counters["game_s_per_wall_s"] = static_cast<double>(figures.gameMs) / 1000.0 / figures.wallSeconds;
        state.counters["us_per_pass"] = figures.wallSeconds * 1e6 / figures.passes;
    }
}
BENCHMARK(BM_MatchSpeed)->Name("MatchSpeed")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
