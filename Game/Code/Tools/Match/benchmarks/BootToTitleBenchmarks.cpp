// BootToTitle: the program's start to its title screen, through the game as salvo_match starts a
// walk through the menus (the legal screen, the boot, the front end's start, the title on top),
// without and with the boot movies. It reports the passes and the wall seconds until the title
// is on top. The game runs once per process: each run is made in a child process of its own, so
// this benchmark never runs the game in the benchmark's process.

#include "MatchChildRun.h"

#include "Match/MatchProgram.h"
#include "Match/MatchScriptReader.h"

#include <benchmark/benchmark.h>

namespace {

constexpr const char* kWalk = "menus\nseed 7\nexpect ScreenTitle\nclose\n";

// The walk in a child process; false when it does not end at the title with exit 0.
bool WalkToTitleInChild(bool bMovies, MatchRunFigures& figures)
{
    MatchScript script;
    MatchScriptError refusal;
    if (!MatchScriptReader::Read(kWalk, script, refusal)) return false;
    MatchOptions options;
    options.movies = bMovies;
    return MatchBench::RunMatchInChild(script, options, 0, [](const MatchRunFigures& made) { return made.firstScreenPasses > 0; },
                                       figures);
}

void BM_BootToTitle(benchmark::State& state)
{
    const bool bMovies = state.range(0) != 0;
    for (auto _ : state) {
        MatchRunFigures figures;
        if (!WalkToTitleInChild(bMovies, figures)) {
            state.SkipWithError("the walk did not reach the title and shut down");
            return;
        }
        state.SetIterationTime(figures.firstScreenSeconds);
        state.counters["passes"] = figures.firstScreenPasses;
        state.counters["wall_s"] = figures.firstScreenSeconds;
    }
}
BENCHMARK(BM_BootToTitle)->Name("BootToTitle")->ArgName("movies")->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
