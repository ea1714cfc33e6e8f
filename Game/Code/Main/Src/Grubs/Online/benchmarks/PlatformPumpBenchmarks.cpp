// The game side's pump as every logical and graphical pass runs it, here with no layer opened, and
// a save of a full-size "MainData" (307,200 bytes) through the stand-in's remote storage: the
// temporary file's write and fsync, the renames and the folder's fsync.

#include "Grubs/Online/Platform.h"

#include "port/steam/LocalRemoteStorage.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

void BM_PlatformPumpWithoutLayer(benchmark::State& state)
{
    for (auto _ : state) Platform::Pump();
}
BENCHMARK(BM_PlatformPumpWithoutLayer);

void BM_RemoteStorageSaveMainData(benchmark::State& state)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "qel-benchXXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    port::steam::LocalRemoteStorage storage(pattern + "/remote");
    const std::vector<uint8_t> mainData(307200, 0x5A);
    for (auto _ : state)
        if (!storage.Write("MainData.dat", mainData)) state.SkipWithError("the save failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(mainData.size()));
    std::error_code error;
    std::filesystem::remove_all(pattern, error);
}
BENCHMARK(BM_RemoteStorageSaveMainData)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
