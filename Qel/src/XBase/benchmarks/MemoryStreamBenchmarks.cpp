// Writing a memory stream piece by piece, 4 KiB at a time, to 16, 64 and 256 MiB. Besides the
// time (in a plain build mostly the kernel's page faults, as the C library grows large blocks by
// remapping), "growths" counts the reallocations: an allocator that copies on every growth (the
// sanitizers' does) copies the whole stream that many times, so it must grow with the logarithm
// of the size, not with the size.

#include "XBase/QelPtr.h"
#include "XBase/XMemStorage.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

void BM_WriteMemoryStream(benchmark::State& state)
{
    const uint32_t uTotal = static_cast<uint32_t>(state.range(0)) << 20;
    const std::vector<uint8_t> piece(4096, 0x5A);
    uint32_t uGrowths = 0;
    for (auto _ : state) {
        QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
        uGrowths = 0;
        for (uint32_t uWritten = 0; uWritten < uTotal; uWritten += static_cast<uint32_t>(piece.size())) {
            const uint32_t uCapacity = pStream->GetCapacity();
            pStream->Write(piece.data(), static_cast<uint32_t>(piece.size()), nullptr);
            if (pStream->GetCapacity() != uCapacity) ++uGrowths;
        }
        benchmark::DoNotOptimize(pStream->GetCapacity());
    }
    state.SetBytesProcessed(int64_t{state.iterations()} * uTotal);
    state.counters["growths"] = uGrowths;
}
BENCHMARK(BM_WriteMemoryStream)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);

}  // namespace
