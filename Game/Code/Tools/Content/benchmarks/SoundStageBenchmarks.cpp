// SoundStage: the sound producers alone, cold: the shipped "audio" folder (the effect recipes, the
// speech banks spoken by espeak-ng, the music scores, the event description) staged into an empty
// run folder as the build stages it, in a process of its own (the engine starts once per process,
// and ContentStage starts it in this one). Goal: within 60 s on two cores.

#include "Content/ContentTool.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include <cstdio>

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void BM_SoundStage(benchmark::State& state)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "soundstageXXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::filesystem::path content = std::filesystem::path(pattern) / "content";
    std::filesystem::create_directories(content);
    std::filesystem::copy(std::filesystem::path(SALVO_CONTENT_DIR) / "audio", content / "audio",
                          std::filesystem::copy_options::recursive);
    const std::string run = (std::filesystem::path(pattern) / "run").string();
    for (auto _ : state) {
        const std::string source = content.string();
        const char* const argv[] = {"salvo_content", "stage", source.c_str(), run.c_str()};
        const auto start = std::chrono::steady_clock::now();
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) ::_exit(RunContentTool(4, argv));
        int status = -1;
        if (pid > 0) ::waitpid(pid, &status, 0);
        const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
        if (pid < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the shipped sound does not stage");
            break;
        }
        state.SetIterationTime(seconds.count());
    }
    std::filesystem::remove_all(pattern);
}
BENCHMARK(BM_SoundStage)->Name("SoundStage")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
