// The dynamic water's two halves of an update, called directly (no worker): the main thread's
// preparation, with a budget of about 1 ms at 4000 droplets, and the worker's step, which must
// leave most of the 33 ms tick (about 10 ms at 4000 on one core). Over a 2048 x 1024 pixel
// landscape with a wide basin, the water settled for 30 updates first. And the drawing's build of
// one ring slot from 4000 droplets, which the worker adds to each step, over the real resource
// manager with the shipped programs and custom resources.

#include "Grubs/Game/CustomDrawCreators.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Game/benchmarks/GameBenchEngine.h"
#include "Grubs/World/DynamicWaterMan.h"
#include "Grubs/tests/RenderSetupTestSupport.h"
#include "Grubs/tests/WaterTestSupport.h"

#include "Landscape/BaseLandscape.h"
#include "Landscape/SpanArray.h"
#include "XBase/QelAssert.h"
#include "XMath/QelInvSqrt.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Ground below y 50 and walls up to y 400 left of x 100 and right of x 924 (world units, half a
// unit a pixel), the shipped water settings, and a water manager filled with the droplets asked.
class WaterBench
{
public:
    // bDrawn: started as the game starts it (its drawing made), not only reset.
    explicit WaterBench(int32_t nDroplets, bool bDrawn = false)
    {
        QelInvSqrtStart();
        GameOptions::Create();
        WaterTest::WriteWaterOptions();
        m_pLandscape = std::make_unique<BaseLandscape>();
        m_pLandscape->SetScale(0.5f);
        m_pLandscape->CreateLandscape(0, 2048, 1024, false, false, false);
        SpanArray& spans = m_pLandscape->GetSpanArray();
        spans.Reset(1024);
        for (uint32_t x = 0; x < 2048; ++x) {
            spans.StartLine(x);
            spans.StartSpan((x < 200 || x >= 1848) ? 224 : 924);
            spans.EndSpan(1023);
        }
        spans.CopyTo(&m_pLandscape->GetWaterSpanArray());

        m_pWater = new DynamicWaterMan();
        if (bDrawn)
            m_pWater->Init();
        else
            m_pWater->Reset();
        // About 2.46 square units a droplet: 4000 fill 200 x 50 units.
        m_pWater->QueueFillArea(300.0f, 51.0f, 500.0f, 51.0f + 50.0f * static_cast<float>(nDroplets) / 4000.0f, 0.0f, 0.0f);
        for (int i = 0; i < 30; ++i) {
            if (m_pWater->PrepareStep(Tick())) m_pWater->Step();
        }
    }
    ~WaterBench()
    {
        m_pWater = nullptr;
        m_pLandscape.reset();
        GameOptions::Release();
        QelInvSqrtStop();
    }

    DynamicWaterMan& Water() { return *m_pWater; }
    uint32_t Tick() { return m_uClock += 33; }

private:
    std::unique_ptr<BaseLandscape> m_pLandscape;
    QelPtr<DynamicWaterMan> m_pWater;
    uint32_t m_uClock = 0;
};

void BM_DynamicWater_PrepareStep(benchmark::State& state)
{
    WaterBench bench(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(bench.Water().PrepareStep(bench.Tick()));
    state.counters["droplets"] = static_cast<double>(bench.Water().GetDropletCount());
}
BENCHMARK(BM_DynamicWater_PrepareStep)->Arg(2000)->Arg(4000)->Unit(benchmark::kMicrosecond);

void BM_DynamicWater_Step(benchmark::State& state)
{
    WaterBench bench(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) bench.Water().Step();
    state.counters["droplets"] = static_cast<double>(bench.Water().GetDropletCount());
}
BENCHMARK(BM_DynamicWater_Step)->Arg(2000)->Arg(4000)->Unit(benchmark::kMicrosecond);

void BM_WaterBuildGeometry(benchmark::State& state)
{
    const GameBenchEngine engine;
    // The build's missing systems are reported once each; the figures are what matters here.
    const QelAssertSink previous = QelSetAssertSink([](const QelAssertReport&) {});
    {
        GrubsTest::RenderSetupScope setup("Define Pass 'Main' Using Canvas None { 'Landscape' }\n"
                                          "Define Pass 'RenderWater' Using Canvas None { 'WaterFront' }\n"
                                          "Define Pass 'BlurWaterH' Using Canvas None { 'WaterFront' }\n"
                                          "Define Pass 'BlurWaterV' Using Canvas None { 'WaterFront' }\n");
        setup.manager->LoadBundleStringsFile("bundles:/BundleStrings.qel");
        setup.manager->LoadShaderProgLibrary("bundles:/ShaderProgLibrary.qel");
        RegisterCustomDrawCreators(*setup.manager);
        setup.manager->LoadBundleByName("bundles:/Startup.bdl");
        {
            WaterBench bench(4000, true);
            const DynamicWaterLive& live = bench.Water().GetLiveData();
            const Droplet* pDroplets = live.m_Droplets[live.m_CurrentBuffer & 1];
            const uint32_t uCount = bench.Water().GetDropletCount();
            // The settled water: dense fronts inside, a free cell at the surface.
            std::vector<uint8_t> masks(uCount);
            for (uint32_t i = 0; i < uCount; ++i) masks[i] = pDroplets[i].fFrontBlend >= 19.0f ? 0xFF : 0x0F;
            WaterDrawing& drawing = bench.Water().GetDrawing();
            if (!drawing.GetDropletGeometry(0)) state.SkipWithError("the drawing made no render objects");
            for (auto _ : state) drawing.BuildGeometry(pDroplets, masks.data(), uCount);
            state.counters["droplets"] = static_cast<double>(uCount);
        }
        setup.manager->UnloadBundle("bundles:/Startup.bdl");
    }
    QelSetAssertSink(previous);
}
// Reported in microseconds a build, beside the step's figure.
BENCHMARK(BM_WaterBuildGeometry)->Unit(benchmark::kMicrosecond);

}  // namespace
