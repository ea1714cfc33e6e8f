#pragma once
// A script through the game in a child process of its own, for the benchmarks: the renderer, the
// application and the game's singletons are made once per process, so a benchmark never runs
// the game in its own process. The child hands its figures back through a pipe.

#include "Match/MatchProgram.h"
#include "Match/MatchScriptReader.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace MatchBench {

// The fixture's script from the tool's folder; when it is refused the benchmark is skipped, naming
// the fixture (what) and the reason.
inline bool ReadFixture(const char* pPath, const char* pWhat, benchmark::State& state, MatchScript& script)
{
    MatchScriptError refusal;
    if (MatchScriptReader::ReadFile(pPath, script, refusal)) return true;
    state.SkipWithError((std::string(pWhat) + " is refused: " + refusal.reason).c_str());
    return false;
}

// The child's environment is the benchmark's with the given variables set. True when the child
// ended with the exit code and its figures passed the check; the figures are then in figures.
inline bool RunMatchInChild(const MatchScript& script, const MatchOptions& options, int nExitCode,
                            const std::function<bool(const MatchRunFigures&)>& check, MatchRunFigures& figures,
                            std::initializer_list<std::pair<const char*, const char*>> environment = {})
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return false;
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        ::close(pipeEnds[0]);
        for (const auto& variable : environment)
            if (::setenv(variable.first, variable.second, 1) != 0) ::_exit(1);
        MatchRunFigures made;
        std::FILE* pLines = std::fopen("/dev/null", "w");
        const int nCode = RunMatch(script, options, pLines, &made);
        if (pLines) std::fclose(pLines);
        const bool bOk = nCode == nExitCode && check(made);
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

}  // namespace MatchBench
