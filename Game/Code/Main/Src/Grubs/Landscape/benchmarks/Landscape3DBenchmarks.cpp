// The 3-D landscape's data side on the largest landscape (2048 x 1024 pixels, hills of land with a
// band of indestructible rock): what a gouge costs at once, what one frame's jobs cost after it
// (one section's vertices, texels, smoothing and coarse levels), and the load-time whole texture.

#include "Grubs/Landscape/Landscape3D.h"

#include "Landscape/BaseLandscape.h"
#include "Landscape/SpanArray.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>

namespace {

constexpr uint32_t kBenchLandWidth = 2048;
constexpr uint32_t kBenchLandHeight = 1024;
constexpr float kBenchCraterRadius = 30.0f;

// Rows from the top where the hills start in column x.
uint16_t BenchHillTop(uint32_t x)
{
    const float wave = std::sin(static_cast<float>(x) * 0.011f) * 120.0f + std::sin(static_cast<float>(x) * 0.037f) * 40.0f;
    return static_cast<uint16_t>(500.0f + wave);
}

struct BenchRelief
{
    BenchRelief() : previousFactory(SetLandscape3DFactory(&Landscape3D::Create))
    {
        landscape = std::make_unique<BaseLandscape>();
        landscape->SetScale(1.0f);
        landscape->CreateLandscape(0, kBenchLandWidth, kBenchLandHeight, false, false, false);
        SpanArray& spans = landscape->GetSpanArray();
        spans.Reset(kBenchLandHeight);
        for (uint32_t x = 0; x < kBenchLandWidth; ++x) {
            spans.StartLine(x);
            spans.StartSpan(BenchHillTop(x));
            spans.EndSpan(kBenchLandHeight - 1);
        }
        for (uint32_t x = 0; x < kBenchLandWidth; x += 2)
            landscape->SetKindInColumn(static_cast<int32_t>(x), 900, 960, true);
        g_pLodLand->BuildFromLandscape(landscape.get());
    }

    ~BenchRelief()
    {
        landscape.reset();
        SetLandscape3DFactory(previousFactory);
    }

    // The world position of the surface of column x.
    void SurfaceAt(uint32_t x, float& worldX, float& worldY) const
    {
        worldX = landscape->PixelToWorldX(static_cast<int32_t>(x));
        worldY = landscape->PixelToWorldY(BenchHillTop(x));
    }

    Landscape3DFactory previousFactory;
    std::unique_ptr<BaseLandscape> landscape;
};

void BM_Landscape3D_CraterEdit(benchmark::State& state)
{
    BenchRelief relief;
    uint32_t i = 0;
    for (auto _ : state) {
        float x = 0.0f, y = 0.0f;
        relief.SurfaceAt(64 + (i++ * 97) % (kBenchLandWidth - 128), x, y);
        relief.landscape->Gouge(x, y, kBenchCraterRadius);
    }
}
BENCHMARK(BM_Landscape3D_CraterEdit);

void BM_Landscape3D_FrameJobs(benchmark::State& state)
{
    BenchRelief relief;
    uint32_t i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        float x = 0.0f, y = 0.0f;
        relief.SurfaceAt(64 + (i++ * 389) % (kBenchLandWidth - 128), x, y);
        relief.landscape->Gouge(x, y, kBenchCraterRadius);
        state.ResumeTiming();
        g_pLodLand->Update(nullptr, nullptr, 0.0f);
    }
    state.SetLabel("one job of each list");
}
BENCHMARK(BM_Landscape3D_FrameJobs)->Unit(benchmark::kMicrosecond);

void BM_Landscape3D_WholeTexture(benchmark::State& state)
{
    BenchRelief relief;
    for (auto _ : state) {
        g_pLodLand->UpdateWholeTexture();
        for (int32_t x = 0; x < static_cast<int32_t>(kBenchLandWidth); ++x)
            g_pLodLand->MarkIndestructibleColumn(x, &relief.landscape->GetSpanArray());
    }
}
BENCHMARK(BM_Landscape3D_WholeTexture)->Unit(benchmark::kMillisecond);

}  // namespace
