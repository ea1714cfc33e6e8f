// The random landscape preview exchange with a loaded user landscape: the owner builds a transfer
// of four 270344-byte layers and a receiver takes it chunk by chunk, as a settings change in a
// network match sends and receives it. Reports the layer bytes moved a second and the heap
// allocations of one build and one receive.

#include "Grubs/Gui/benchmarks/GuiBenchAllocations.h"
#include "Grubs/Landscape/PreviewLandData.h"
#include "Grubs/Menus/RandomLandPreviewTransfer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

void BM_RandomLandPreviewTransfer(benchmark::State& state)
{
    using Transfer = RandomLandPreviewTransfer;
    Transfer::Land land;
    // Columns of spans as a landscape has them: runs of similar words, not noise.
    for (uint32_t i = 0; i < Transfer::kLayerCount; ++i) {
        land.Layers[i].resize(Transfer::kLayerBytes);
        for (size_t b = 0; b < land.Layers[i].size(); ++b) land.Layers[i][b] = static_cast<uint8_t>((b / 4) % 97 + i);
    }
    PreviewLandData owner;
    owner.m_Seed = 17;
    PreviewLandData working;
    Transfer receiver;
    Transfer::Land received;
    std::vector<uint8_t> bytes;
    uint64_t nAllocations = 0;
    for (auto _ : state) {
        const uint64_t nBefore = GuiBenchAllocationCount();
        if (!Transfer::Build(owner, &land, 0xF, bytes)) std::abort();
        bool bHasLand = false;
        Transfer::Step step = Transfer::Step::kWaiting;
        for (uint32_t c = 0; c < Transfer::CountChunks(bytes.size()); ++c)
            step = receiver.Receive(Transfer::GetChunk(bytes, c), working, received, bHasLand);
        if (step != Transfer::Step::kApplied || !bHasLand) std::abort();
        nAllocations = GuiBenchAllocationCount() - nBefore;
        benchmark::DoNotOptimize(received.Layers[3].data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * Transfer::kLayerCount * Transfer::kLayerBytes);
    state.counters["allocations_per_transfer"] = static_cast<double>(nAllocations);
}
BENCHMARK(BM_RandomLandPreviewTransfer)->Unit(benchmark::kMillisecond);

}  // namespace
