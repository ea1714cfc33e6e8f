// BootToTitle: the program's start to its title screen, through the game as salvo_match starts a
// walk through the menus (the legal screen, the boot, the front end's start, the title on top),
// without and with the boot movies. It reports the passes and the wall seconds until the title
// is on top. The game runs once per process: each run is made in a child process of its own, so
// this benchmark never runs the game in the benchmark's process.

#include "Match/MatchProgram.h"
#include "Match/MatchScriptReader.h"

#include <benchmark/benchmark.h>

#include <cstdio>

#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* kWalk = "menus\nseed 7\nexpect ScreenTitle\nclose\n";

// The walk in a child process; false when it does not end at the title with exit 0.
bool WalkToTitleInChild(bool bMovies, MatchRunFigures& figures)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return false;
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        ::close(pipeEnds[0]);
        MatchScript script;
        MatchScriptError refusal;
        MatchRunFigures made;
        int nCode = 1;
        if (MatchScriptReader::Read(kWalk, script, refusal)) {
            MatchOptions options;
            options.movies = bMovies;
            std::FILE* pLines = std::fopen("/dev/null", "w");
            nCode = RunMatch(script, options, pLines, &made);
            if (pLines) std::fclose(pLines);
        }
        const bool bOk = nCode == 0 && made.firstScreenPasses > 0;
        if (bOk && ::write(pipeEnds[1], &made, sizeof made) != static_cast<ssize_t>(sizeof made)) ::_exit(2);
        ::_exit(bOk ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    const bool bRead = ::read(pipeEnds[0], &figures, sizeof figures) == static_cast<ssize_t>(sizeof figures);
    ::close(pipeEnds[0]);
    int nStatus = 0;
    ::waitpid(child, &nStatus, 0);
    return bRead && WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0;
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
