// The theme lookup that every theme key reader makes, many times a frame, and one such reader.
// With the theme unchanged neither allocates: the lookup compares cached hashes, and the wind
// readers find their key child by child.

#include "Grubs/Game/GameHooks.h"
#include "Grubs/Landscape/PreviewLandData.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Game/ThemeMan.h"

#include "QelScript/Datum.h"
#include "QelScript/QelScript.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

const char* const kBenchThemes = R"(Themes {
    Meadow { Type = Theme; Theme { WindParticleGap = 2500; MaxWindParticles = 8; NativeWidth = 2048; } }
    Glacier { Type = Theme; Theme { WindParticleGap = 5000; } }
})";

PreviewLandData g_BenchLand;

struct BenchThemes
{
    BenchThemes() : groups(new ResourceGroupMan())
    {
        const QelPtr<QelScript::Datum> pFile =
            QelScript::Datum::Parse(kBenchThemes, static_cast<uint32_t>(std::strlen(kBenchThemes)), "bench");
        groups->AddGroups(pFile);
        g_BenchLand.m_ThemeHash = QelScript::HashName("Meadow");
        g_LandData = &g_BenchLand;
    }
    ~BenchThemes()
    {
        GetGameHooks() = GameHooks();
        g_LandData = nullptr;
        ThemeMan::ResetState();
    }

    QelPtr<ResourceGroupMan> groups;
};

void BM_FindThemeUnchanged(benchmark::State& state)
{
    BenchThemes themes;
    for (auto _ : state) benchmark::DoNotOptimize(ThemeMan::FindTheme());
}
BENCHMARK(BM_FindThemeUnchanged);

void BM_GetWindParticleGap(benchmark::State& state)
{
    BenchThemes themes;
    for (auto _ : state) benchmark::DoNotOptimize(ThemeMan::GetWindParticleGap());
}
BENCHMARK(BM_GetWindParticleGap);

}  // namespace
