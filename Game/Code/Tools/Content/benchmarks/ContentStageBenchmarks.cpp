// ContentStage: the whole shipped content tree staged cold, every producer run (meshes, images,
// fonts, bundles, texts, landscapes), into an empty run folder, in this process as the build
// stages it. Goal: within 60 s on two cores. The engine starts once per process, so the benchmark
// runs one iteration. CTest's brief run stages the tree's text drives only ("data", "scripts" and
// "root": the GUI file, the language texts, the scripts and the configurations).

#include "Content/ContentTool.h"

#include "XBase/benchmarks/BenchmarkBrief.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <string>

#include <stdlib.h>

namespace {

void BM_ContentStage(benchmark::State& state)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "contentstageXXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string run = (std::filesystem::path(pattern) / "run").string();
    std::string source = SALVO_CONTENT_DIR;
    if (QelBenchmarkBrief()) {
        const std::filesystem::path content = std::filesystem::path(pattern) / "content";
        std::filesystem::create_directories(content);
        for (const char* pszDrive : {"data", "scripts", "root"})
            std::filesystem::copy(std::filesystem::path(SALVO_CONTENT_DIR) / pszDrive, content / pszDrive,
                                  std::filesystem::copy_options::recursive);
        source = content.string();
    }
    for (auto _ : state) {
        const char* const argv[] = {"salvo_content", "stage", source.c_str(), run.c_str()};
        const auto start = std::chrono::steady_clock::now();
        const int status = RunContentTool(4, argv);
        const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
        if (status != 0) {
            state.SkipWithError("the shipped tree does not stage");
            break;
        }
        state.SetIterationTime(seconds.count());
    }
    std::filesystem::remove_all(pattern);
}
BENCHMARK(BM_ContentStage)->Name("ContentStage")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
