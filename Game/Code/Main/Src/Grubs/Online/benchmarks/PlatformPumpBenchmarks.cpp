// The game side's pump as every logical and graphical pass runs it: with no layer opened, and over
// the layer running on the local stand-in (the shipped configuration, a fresh data home) with
// nothing queued and with 50 game messages waiting that the pump does not take (pause requests:
// no loading screen); and a save of a full-size "MainData" (307,200 bytes) through the stand-in's
// remote storage: the temporary file's write and fsync, the renames and the folder's fsync.

#include "Grubs/Game/GameState.h"
#include "Grubs/Game/benchmarks/GameBenchEngine.h"
#include "Grubs/Online/Platform.h"

#include "QelPlatform/Impl/MatronImpl.h"
#include "QelPlatform/Impl/SwitchImpl.h"
#include "QelPlatform/Matron.h"

#include "port/steam/DataHome.h"
#include "port/steam/LocalRemoteStorage.h"

#include <benchmark/benchmark.h>

#include <chrono>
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

// Pumps until the condition holds or 30 s of wall time have passed.
template <class Condition>
bool PumpUntil(Condition done)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        Platform::Pump();
    }
    return true;
}

void BM_PlatformPumpRunning(benchmark::State& state)
{
    const GameBenchEngine engine;
    std::string pattern = (std::filesystem::temp_directory_path() / "qel-benchXXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    port::steam::SetDataHome(pattern);
    GameState* pGame = GameState::Get();
    {
        Platform::Initialise();
        if (!PumpUntil([] { return Platform::GetStep() == Platform::Step::kRunning; })) {
            state.SkipWithError("the layer did not start");
        } else {
            QelPlatform::MatronImpl& matron = *Platform::GetMatron().GetImpl();
            for (int64_t i = 0; i < state.range(0); ++i) {
                QelPlatform::Handle<QelPlatform::DataPageImpl> page = matron.CreatePage("PauseReq");
                matron.GetSwitch()->PostToGame(page);
            }
            // The messages reach the game's list in the matron's update.
            for (int i = 0; i < 10; ++i) Platform::Pump();
            for (auto _ : state) Platform::Pump();
        }
        // The layer's shut-down ends once the game asks to exit.
        if (pGame) pGame->Set(GameState::kGameState_Exit);
        Platform::Shutdown();
        if (!PumpUntil([] { return !Platform::HasPendingWork(); })) state.SkipWithError("the layer did not drain");
        if (pGame) pGame->Reset();
    }
    port::steam::SetDataHome("");
    std::error_code error;
    std::filesystem::remove_all(pattern, error);
}
BENCHMARK(BM_PlatformPumpRunning)->Arg(0)->Arg(50);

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
