// The shape compiler on the largest picture it takes (256 x 256): one wholly solid, so that no cell
// has an outline to find, and a disc of radius 120, whose inside lies far from its outline. The
// time per iteration is one compile of every table.

#include "Grubs/Physics/AvatarDescriptor.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

std::vector<uint32_t> AvatarBenchPicture(bool bDisc)
{
    constexpr int32_t kSize = AvatarDescriptor::kMaxSize;
    std::vector<uint32_t> pixels(static_cast<size_t>(kSize) * kSize, 0xFF808080u);
    if (!bDisc) return pixels;
    for (int32_t y = 0; y < kSize; ++y)
        for (int32_t x = 0; x < kSize; ++x) {
            const int32_t dx = x - kSize / 2, dy = y - kSize / 2;
            if (dx * dx + dy * dy > 120 * 120) pixels[static_cast<size_t>(y * kSize + x)] = 0;
        }
    return pixels;
}

void BM_AvatarDescriptorCompile256(benchmark::State& state)
{
    const std::vector<uint32_t> pixels = AvatarBenchPicture(state.range(0) != 0);
    const AvatarImage image{AvatarImage::kFormat_A8R8G8B8, AvatarDescriptor::kMaxSize, AvatarDescriptor::kMaxSize, pixels.data()};
    for (auto _ : state) {
        AvatarDescriptor shape;
        benchmark::DoNotOptimize(shape.Build(image, 1));
    }
}
BENCHMARK(BM_AvatarDescriptorCompile256)->Arg(0)->Arg(1)->ArgNames({"disc"})->Unit(benchmark::kMillisecond);

}  // namespace
