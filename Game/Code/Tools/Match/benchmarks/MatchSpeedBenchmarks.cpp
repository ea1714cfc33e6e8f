// The whole game at work, each figure from a match played through the game in a child process of
// its own (the game runs once per process): the game boots, the script starts as salvo_match
// starts it, and the figures count the match's passes only (those of its rounds in play; the
// boot, loading and fades run on wall time). One iteration each.
//   MatchSpeed: the demo's first five turns headless; game seconds per wall second (goal: at
//     least 100, that is at most 330 us a pass) and microseconds per pass.
//   MatchSpeed/render: the same turns drawn every pass at 1280 x 720 on the software renderer
//     with two rasteriser threads; game seconds per wall second (goal: at least 1, real time).
//   RenderMatchFrame: the frames fixture's turn drawn the same way; milliseconds a whole
//     in-match frame, its logical pass and its drawing (goal: at most 33 ms, a frame a tick).

#include "Match/MatchProgram.h"
#include "Match/MatchScriptReader.h"

#include <benchmark/benchmark.h>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <type_traits>

namespace {

constexpr uint32_t kTurns = 5;

static_assert(std::is_trivially_copyable_v<MatchRunFigures>, "the child hands its figures over as bytes");

// The script's first turns (0: all of them) played in a child process; its figures, or none
// when the child handed none back.
std::optional<MatchRunFigures> PlayInChild(const MatchScript& script, const MatchOptions& options)
{
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return std::nullopt;
    }
    if (child == 0) {
        ::close(fds[0]);
        // The goal's renderer: two rasteriser threads, whatever the caller's environment says.
        if (options.render) ::setenv("LP_NUM_THREADS", "2", 1);
        std::FILE* pLines = std::fopen("/dev/null", "w");
        MatchRunFigures figures;
        RunMatch(script, options, pLines, &figures);
        if (pLines) std::fclose(pLines);
        const bool bHanded = ::write(fds[1], &figures, sizeof figures) == static_cast<ssize_t>(sizeof figures);
        ::_exit(bHanded ? 0 : 1);
    }
    ::close(fds[1]);
    MatchRunFigures figures;
    size_t uRead = 0;
    while (uRead < sizeof figures) {
        const ssize_t n = ::read(fds[0], reinterpret_cast<char*>(&figures) + uRead, sizeof figures - uRead);
        if (n <= 0) break;
        uRead += static_cast<size_t>(n);
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (uRead != sizeof figures || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return figures;
}

// Plays the script as the benchmark asks and reports the figures; false (the benchmark skipped
// with the reason) when the run did not play what it should.
bool Play(benchmark::State& state, const char* pszScript, MatchOptions options, uint32_t uTurns, MatchRunFigures& figures)
{
    MatchScript script;
    MatchScriptError refusal;
    if (!MatchScriptReader::ReadFile(std::string(SALVO_MATCH_DIR) + pszScript, script, refusal)) {
        state.SkipWithError((std::string(pszScript) + " is refused: " + refusal.reason).c_str());
        return false;
    }
    options.turnLimit = uTurns;
    const std::optional<MatchRunFigures> played = PlayInChild(script, options);
    if (!played || played->turns < uTurns || played->passes == 0 || !(played->wallSeconds > 0.0)) {
        state.SkipWithError((std::string(pszScript) + " did not play its turns").c_str());
        return false;
    }
    figures = *played;
    state.SetIterationTime(figures.wallSeconds);
    state.counters["passes"] = figures.passes;
    state.counters["game_s_per_wall_s"] = static_cast<double>(figures.gameMs) / 1000.0 / figures.wallSeconds;
    return true;
}

MatchOptions Drawn()
{
    MatchOptions options;
    options.render = true;
    options.width = MatchOptions::kDefaultWidth;
    options.height = MatchOptions::kDefaultHeight;
    return options;
}

void BM_MatchSpeed(benchmark::State& state)
{
    for (auto _ : state) {
        MatchRunFigures figures;
        if (!Play(state, "/scripts/demo.match", MatchOptions{}, kTurns, figures)) return;
        state.counters["us_per_pass"] = figures.wallSeconds * 1e6 / figures.passes;
    }
}
BENCHMARK(BM_MatchSpeed)->Name("MatchSpeed")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_MatchSpeedRender(benchmark::State& state)
{
    for (auto _ : state) {
        MatchRunFigures figures;
        if (!Play(state, "/scripts/demo.match", Drawn(), kTurns, figures)) return;
        state.counters["ms_per_pass"] = figures.wallSeconds * 1e3 / figures.passes;
    }
}
BENCHMARK(BM_MatchSpeedRender)->Name("MatchSpeed/render")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The fixture's one turn: the run stops at its turn line (the second turn's start).
void BM_RenderMatchFrame(benchmark::State& state)
{
    for (auto _ : state) {
        MatchRunFigures figures;
        if (!Play(state, "/tests/frames.match", Drawn(), 1, figures)) return;
        state.counters["ms_per_frame"] = figures.wallSeconds * 1e3 / figures.passes;
    }
}
BENCHMARK(BM_RenderMatchFrame)->Name("RenderMatchFrame")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
