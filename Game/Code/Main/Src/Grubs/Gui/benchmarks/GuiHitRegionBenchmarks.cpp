// Hit regions as a relayout makes them: 300 shown and active items register their regions at
// the headless screen, then the pointer is tested 1,000 times over the screen. Each iteration is
// one frame (recycle, register, test) after a first frame that fills the node pool; the counters
// give the time per region and per test and the most heap allocations of a measured frame: the
// nodes beyond the pool's 256 (44 here), since a recycle frees the rest.

#include "Grubs/Gui/GuiBaseItemImpl.h"
#include "Grubs/Gui/GuiScreenImpl.h"

#include "Grubs/Gui/benchmarks/GuiBenchAllocations.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

constexpr int kGuiBenchRegions = 300;
constexpr int kGuiBenchTests = 1000;

void BM_GuiHitRegions(benchmark::State& state)
{
    Gui::ScreenImpl::Init({1024.0f, 576.0f}, {512.0f, 288.0f});
    // A grid of 20 x 15 buttons over the screen, every fifth one turned.
    std::vector<Gui::BaseItemImpl> items(kGuiBenchRegions);
    std::vector<Gui::ChildLayout> places(kGuiBenchRegions);
    for (int i = 0; i < kGuiBenchRegions; ++i) {
        items[i].SetFlags(Gui::kBaseFlag_Shown | Gui::kBaseFlag_Active, 0);
        items[i].SetSize(48.0f, 36.0f);
        if (i % 5 == 0) places[i].SetRotation(30.0f);
        places[i].SetTranslation({-480.0f + 50.0f * static_cast<float>(i % 20), -266.0f + 38.0f * static_cast<float>(i / 20)});
    }
    std::vector<Gui::Vector2> points(kGuiBenchTests);
    for (int i = 0; i < kGuiBenchTests; ++i)
        points[i] = {-512.0f + 1024.0f * static_cast<float>((i * 37) % kGuiBenchTests) / kGuiBenchTests,
                     -288.0f + 576.0f * static_cast<float>((i * 61) % kGuiBenchTests) / kGuiBenchTests};

    for (int i = 0; i < kGuiBenchRegions; ++i) items[i].Draw(0, places[i]);

    double registerSeconds = 0.0;
    double testSeconds = 0.0;
    uint64_t nMostAllocations = 0;
    int nHits = 0;
    for (auto _ : state) {
        const uint64_t nAllocationsBefore = GuiBenchAllocationCount();
        const auto start = std::chrono::steady_clock::now();
        Gui::ScreenImpl::RecycleHitRegions();
        for (int i = 0; i < kGuiBenchRegions; ++i) items[i].Draw(0, places[i]);
        const auto registered = std::chrono::steady_clock::now();
        for (const Gui::Vector2& point : points) nHits += Gui::ScreenImpl::HitTest(point) != nullptr;
        const auto tested = std::chrono::steady_clock::now();
        registerSeconds += std::chrono::duration<double>(registered - start).count();
        testSeconds += std::chrono::duration<double>(tested - registered).count();
        const uint64_t nAllocations = GuiBenchAllocationCount() - nAllocationsBefore;
        if (nAllocations > nMostAllocations) nMostAllocations = nAllocations;
    }
    benchmark::DoNotOptimize(nHits);
    const double nFrames = static_cast<double>(state.iterations());
    state.counters["ns_per_region"] = registerSeconds * 1e9 / (nFrames * kGuiBenchRegions);
    state.counters["ns_per_test"] = testSeconds * 1e9 / (nFrames * kGuiBenchTests);
    state.counters["allocations_per_frame"] = static_cast<double>(nMostAllocations);
    state.counters["hits_per_frame"] = static_cast<double>(nHits) / nFrames;
    Gui::ScreenImpl::FreeHitRegions();
}
BENCHMARK(BM_GuiHitRegions);

}  // namespace
