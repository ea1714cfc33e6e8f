// The span work of craters, circle tests and the water copy on a full-size landscape: 2048 x 1024
// pixels at 0.5 world units per pixel, a hilly ground with caves (1 to 4 spans a column), no
// renderer.

#include "Landscape/BaseLandscape.h"
#include "Landscape/ILandscape3D.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 2048;
constexpr int kHeight = 1024;

int GroundTop(int x)
{
    return 520 + static_cast<int>(150.0 * std::sin(x * 0.01) + 60.0 * std::sin(x * 0.037));
}

// Elliptic caves below the ground, a few to each stretch of columns.
bool IsLand(int x, int y)
{
    const int top = GroundTop(x);
    if (y < top) return false;
    for (int layer = 0; layer < 3; ++layer) {
        const double cx = (x % 300) - 150.0 + layer * 40.0;
        const double cy = y - (top + 60.0 + layer * 90.0);
        if ((cx / (70.0 - layer * 15.0)) * (cx / (70.0 - layer * 15.0)) + (cy / 18.0) * (cy / 18.0) < 1.0) return false;
    }
    return true;
}

struct Setup
{
    std::unique_ptr<BaseLandscape> landscape = std::make_unique<BaseLandscape>();
    std::vector<uint8_t> packed;
    std::vector<float> surfaceX, surfaceY;

    Setup()
    {
        SetLandscape3DFactory(nullptr);
        landscape->SetScale(0.5f);
        landscape->CreateLandscape(0, kWidth, kHeight, false, false, false);
        SpanArray& spans = landscape->GetSpanArray();
        spans.Reset(kHeight);
        for (int x = 0; x < kWidth; ++x) {
            spans.StartLine(static_cast<uint32_t>(x));
            bool open = false;
            for (int y = 0; y < kHeight; ++y) {
                const bool land = IsLand(x, y);
                if (land && !open) spans.StartSpan(static_cast<uint16_t>(y));
                if (!land && open) spans.EndSpan(static_cast<uint16_t>(y - 1));
                open = land;
            }
            if (open) spans.EndSpan(kHeight - 1);
        }
        packed.resize(spans.GetPackedSize());
        spans.Pack(packed.data(), static_cast<uint32_t>(packed.size()));

        std::mt19937 random(2024);
        for (int i = 0; i < 1024; ++i) {
            const int column = 60 + static_cast<int>(random() % (kWidth - 120));
            surfaceX.push_back(landscape->PixelToWorldX(column));
            surfaceY.push_back(landscape->PixelToWorldY(GroundTop(column)));
        }
    }

    void Restore() { landscape->GetSpanArray().Unpack(packed.data(), static_cast<uint32_t>(packed.size())); }
};

Setup& GetSetup()
{
    static Setup setup;
    return setup;
}

void BM_Gouge(benchmark::State& state)
{
    Setup& setup = GetSetup();
    setup.Restore();
    size_t i = 0;
    uint64_t nodes = 0;
    for (auto _ : state) {
        // Craters add spans; put the landscape back now and then so the count stays typical.
        if (i % 256 == 0) {
            state.PauseTiming();
            setup.Restore();
            state.ResumeTiming();
        }
        setup.landscape->Gouge(setup.surfaceX[i % 1024], setup.surfaceY[i % 1024], 25.0f);
        nodes += setup.landscape->GetSpanArray().GetNumNodes();
        ++i;
    }
    state.counters["nodes"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kAvgIterations);
    setup.Restore();
}
BENCHMARK(BM_Gouge);

void CircleTest(benchmark::State& state, float lift)
{
    Setup& setup = GetSetup();
    setup.Restore();
    size_t i = 0;
    int clear = 0;
    for (auto _ : state) {
        clear += setup.landscape->IsCircleClear(setup.surfaceX[i % 1024], setup.surfaceY[i % 1024] + lift, 10.0f);
        ++i;
    }
    benchmark::DoNotOptimize(clear);
    state.counters["nodes"] = setup.landscape->GetSpanArray().GetNumNodes();
    state.counters["clear"] = benchmark::Counter(clear, benchmark::Counter::kAvgIterations);
}

void BM_IsCircleClearTouchingGround(benchmark::State& state)
{
    CircleTest(state, 5.0f);
}
BENCHMARK(BM_IsCircleClearTouchingGround);

void BM_IsCircleClearOpenSky(benchmark::State& state)
{
    CircleTest(state, 60.0f);
}
BENCHMARK(BM_IsCircleClearOpenSky);

// The copy the landscape manager makes for the water thread every logical frame.
void BM_CopyToWaterCopy(benchmark::State& state)
{
    Setup& setup = GetSetup();
    setup.Restore();
    SpanArray& spans = setup.landscape->GetSpanArray();
    for (auto _ : state) {
        spans.CopyTo(&setup.landscape->GetWaterSpanArray());
        benchmark::ClobberMemory();
    }
    state.counters["nodes"] = spans.GetNumNodes();
}
BENCHMARK(BM_CopyToWaterCopy);

}  // namespace
