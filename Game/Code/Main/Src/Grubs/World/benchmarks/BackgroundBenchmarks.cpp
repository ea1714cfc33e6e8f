// The theme's background with 20 wind items of the Orchard's meshes (the staged "OrchardExtras"
// bundle, real mesh instances) in a wind: one logical update (spawns, drift, tilt and the
// backdrop's place) and one graphical update (the waves) per iteration, on a 2048 x 1024 pixel
// landscape. The engine runs with the program's classes on the staged run folder.

#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Game/benchmarks/GameBenchEngine.h"
#include "Grubs/World/BackgroundMan.h"
#include "Grubs/World/BaseBackground.h"
#include "Grubs/tests/RenderSetupTestSupport.h"
#include "Grubs/tests/ResourceGroupTestSupport.h"

#include "Landscape/BaseLandscape.h"

#include "XBase/QelAssert.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_BackgroundUpdate(benchmark::State& state)
{
    const GameBenchEngine engine;
    // The build's missing systems are reported once each; the figures are what matters here.
    const QelAssertSink previous = QelSetAssertSink([](const QelAssertReport&) {});
    {
        GrubsTest::RenderSetupScope setup("Define Pass 'Main' Using Canvas None { 'Wind' }\n"
                                          "Define Pass 'MainBack' Using Canvas None { 'Background' }\n"
                                          "Define Pass 'MainBack2' Using Canvas None { 'Foreground' }");
        setup.manager->LoadShaderProgLibrary("bundles:/ShaderProgLibrary.qel");
        setup.manager->LoadBundleByName("bundles:/OrchardExtras.bdl");
        GrubsTest::ThemeScope theme("MaxWindParticles = 20; WindParticleGap = 1000;");
        auto pLand = std::make_unique<BaseLandscape>();
        pLand->SetScale(0.5f);
        pLand->CreateLandscape(0, 2048, 1024, false, false, false);
        QelPtr<BaseTurnStats> pTurn = new BaseTurnStats();
        pTurn->SetWind(0.8f);
        QelPtr<BackgroundMan> pManager = new BackgroundMan();
        QelPtr<BaseBackground> pBackground = new BaseBackground();
        pBackground->Start();
        if (pBackground->GetWindItemCount() != 20) state.SkipWithError("the staged wind meshes are missing");
        uint32_t uClock = 1000;
        // The items in the air before timing: a spawn a second at most.
        for (int i = 0; i < 1000; ++i) pBackground->LogicalUpdate(uClock += 33);
        for (auto _ : state) {
            benchmark::DoNotOptimize(pBackground->LogicalUpdate(uClock += 33));
            benchmark::DoNotOptimize(pBackground->GraphicalUpdate(uClock));
        }
        pBackground = nullptr;
        pManager = nullptr;
        setup.manager->UnloadBundle("bundles:/OrchardExtras.bdl");
    }
    QelSetAssertSink(previous);
}
// Reported in microseconds a frame.
BENCHMARK(BM_BackgroundUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
