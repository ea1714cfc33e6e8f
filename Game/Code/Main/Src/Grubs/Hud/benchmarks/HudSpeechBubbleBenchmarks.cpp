// The speech bubbles' layout as a scripted tutorial makes it: a marked-up text of fifteen lines
// wrapped at the default width, then five bubbles placed beside points across the screen with
// keep-on-screen, as every graphical pass places the open ones. The work allocates nothing
// (allocations_per_layout).

#include "Grubs/Gui/benchmarks/GuiBenchAllocations.h"

#include "Grubs/Hud/HudSpeechBubbles.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Fifteen lines of controls, highlights and plain words, each ended by a backslash and an n.
std::string FifteenLineText()
{
    std::string text;
    for (int i = 0; i < 15; ++i)
        text += "Press <Fire> to {jump} over the gap, then hold <Left Shift> to aim the next shot\\n";
    return text;
}

float BenchTextWidth(const char* pszText)
{
    return 6.0f * static_cast<float>(std::strlen(pszText));
}

void BM_SpeechBubbleLayout(benchmark::State& state)
{
    const std::string text = FifteenLineText();
    const HudSpeechBubbles::Frame frame{{480.0f, 270.0f}, {20.0f, 20.0f}};
    const XVector2f points[HudSpeechBubbles::kMaxNumBubbles] = {
        {20.0f, 135.0f}, {460.0f, 135.0f}, {240.0f, 10.0f}, {240.0f, 250.0f}, {240.0f, 135.0f}};
    constexpr uint32_t uFlags = HudSpeechBubbles::kFlag_KeepOnScreen | HudSpeechBubbles::kFlag_ShowStem;
    static HudSpeechBubbles::Layout s_layout;

    uint64_t nMostAllocations = 0;
    for (auto _ : state) {
        const uint64_t nBefore = GuiBenchAllocationCount();
        HudSpeechBubbles::LayOutText(text.c_str(), 250.0f, BenchTextWidth, s_layout);
        float fWidest = 0.0f;
        for (uint32_t i = 0; i < s_layout.uCount; ++i) fWidest = std::max(fWidest, BenchTextWidth(s_layout.lines[i].acText));
        const XVector2f size{fWidest + 15.0f, 6.0f * static_cast<float>(s_layout.uCount) + 5.0f};
        for (uint32_t i = 0; i < HudSpeechBubbles::kMaxNumBubbles; ++i) {
            const HudSpeechBubbles::Placement placed =
                HudSpeechBubbles::Place(points[i], size, static_cast<int32_t>(i % 4), uFlags, frame);
            benchmark::DoNotOptimize(placed);
        }
        nMostAllocations = std::max(nMostAllocations, GuiBenchAllocationCount() - nBefore);
    }
    state.counters["lines"] = static_cast<double>(s_layout.uCount);
    state.counters["allocations_per_layout"] = static_cast<double>(nMostAllocations);
}
BENCHMARK(BM_SpeechBubbleLayout);

}  // namespace
