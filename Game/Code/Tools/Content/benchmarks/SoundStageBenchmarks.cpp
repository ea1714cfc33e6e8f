// SoundStage: the sound producers alone, cold: the shipped "audio" folder (the effect recipes, the
// speech banks spoken by espeak-ng, the music scores, the event description) staged into an empty
// run folder as the build stages it, in a process of its own (the engine starts once per process,
// and ContentStage starts it in this one). Goal: within 60 s on two cores. CTest's brief run stages
// the first four effect recipes (in name order) with their shared parts.

#include "Content/ContentTool.h"

#include "XBase/benchmarks/BenchmarkBrief.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <cstdio>

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The shared parts of the effect recipes and the first four recipes in name order.
void CopyBriefEffects(const std::filesystem::path& content)
{
    const std::filesystem::path effects = std::filesystem::path(SALVO_CONTENT_DIR) / "audio" / "PC" / "Sfx";
    const std::filesystem::path into = content / "audio" / "PC" / "Sfx";
    std::filesystem::create_directories(into);
    std::filesystem::copy(effects / "Parts", into / "Parts", std::filesystem::copy_options::recursive);
    std::vector<std::filesystem::path> recipes;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(effects))
        if (entry.is_regular_file()) recipes.push_back(entry.path());
    std::sort(recipes.begin(), recipes.end());
    recipes.resize(std::min<size_t>(recipes.size(), 4));
    for (const std::filesystem::path& recipe : recipes) std::filesystem::copy(recipe, into / recipe.filename());
}

void BM_SoundStage(benchmark::State& state)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "soundstageXXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::filesystem::path content = std::filesystem::path(pattern) / "content";
    std::filesystem::create_directories(content);
    if (QelBenchmarkBrief()) {
        CopyBriefEffects(content);
    } else {
        std::filesystem::copy(std::filesystem::path(SALVO_CONTENT_DIR) / "audio", content / "audio",
                              std::filesystem::copy_options::recursive);
    }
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
