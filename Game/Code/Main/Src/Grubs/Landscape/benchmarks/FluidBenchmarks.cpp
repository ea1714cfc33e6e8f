// The smoke fluid's obstruction map over the largest landscape (2048 x 1024 pixels, land below a
// sloping line, at one world unit a pixel so the smoke's window covers most of it): one call of
// 64 columns, and the call that smooths and uploads. The rebuild spreads them over five frames.

#include "Grubs/Landscape/Fluid.h"
#include "Grubs/Landscape/Landscape3D.h"

#include "Landscape/BaseLandscape.h"
#include "Landscape/SpanArray.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct FluidBenchLand
{
    FluidBenchLand() : previousFactory(SetLandscape3DFactory(&Landscape3D::Create))
    {
        landscape = std::make_unique<BaseLandscape>();
        landscape->SetScale(1.0f);
        landscape->CreateLandscape(0, 2048, 1024, false, false, false);
        SpanArray& spans = landscape->GetSpanArray();
        spans.Reset(1024);
        for (uint32_t x = 0; x < 2048; ++x) {
            spans.StartLine(x);
            spans.StartSpan(static_cast<uint16_t>(400 + x / 8));
            spans.EndSpan(1023);
        }
        g_pLodLand->BuildFromLandscape(landscape.get());
    }
    ~FluidBenchLand()
    {
        landscape.reset();
        SetLandscape3DFactory(previousFactory);
    }

    std::unique_ptr<BaseLandscape> landscape;
    Landscape3DFactory previousFactory;
};

// bSmoothing: time the fifth call; otherwise one of the four column calls.
void RunObstructionStep(benchmark::State& state, bool bSmoothing)
{
    FluidBenchLand land;
    Fluid fluid;
    for (auto _ : state) {
        state.PauseTiming();
        g_bLandscapeChanged = true;
        fluid.UpdateObstructionMap();
        if (bSmoothing)
            for (int i = 0; i < 3; ++i) fluid.UpdateObstructionMap();
        state.ResumeTiming();
        fluid.UpdateObstructionMap();
        state.PauseTiming();
        while (fluid.GetObstructionProgress() != 0) fluid.UpdateObstructionMap();
        state.ResumeTiming();
    }
    g_bLandscapeChanged = false;
}

void FluidObstructionStep_Columns(benchmark::State& state)
{
    RunObstructionStep(state, false);
}
void FluidObstructionStep_SmoothAndUpload(benchmark::State& state)
{
    RunObstructionStep(state, true);
}

BENCHMARK(FluidObstructionStep_Columns)->Unit(benchmark::kMicrosecond);
BENCHMARK(FluidObstructionStep_SmoothAndUpload)->Unit(benchmark::kMicrosecond);

}  // namespace
