// The equipment panel's side of an inventory rebuild: the looks of the 65 buttons of a layout
// through a stack of four filters (what the rebuild hands each gadget button); and one rendered
// frame of 50 live damage numbers (move, fall, fade, projection through the view; headless, so no
// text instance is placed). Allocations are counted per rebuild and per frame.

#include "Grubs/Gui/benchmarks/GuiBenchAllocations.h"
#include "Grubs/tests/CameraViewApp.h"

#include "Grubs/Gadgets/EquipFilter.h"
#include "Grubs/Hud/HudDamageNumbers.h"
#include "Grubs/Hud/HudEquipPanel.h"

#include "QelScript/Datum.h"
#include "app/TaskManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace {

// Both benchmarks build their state before the timed loop, read the allocation counter around each
// pass and report the largest difference, so a single allocation in one pass out of a thousand
// shows as 1 and not as 0.001. Neither runs a warm-up pass, so whatever the first pass allocates
// is part of the figure. Results go through DoNotOptimize, which keeps the compiler from dropping
// the work that made them.
void BM_HudEquipPanelRebuild(benchmark::State& state)
{
    HudEquipPanel panel;
    panel.Initialise();
    EquipFilter filters[4];
    for (int32_t e = 0; e < static_cast<int32_t>(kEquip_Max); ++e) {
        panel.GetList().m_Entries[e] = {1, 0, 3, e % 5 == 0 ? 1 : 0, 0};
        // The states overlap on purpose-built multiples: id 0 is allowed, refused and takes a
        // choice, 35 is allowed and refused, 1 is only allowed. filters[3] is pushed as
        // constructed, with no state set here.
        filters[0].Set(e, EquipFilter::kState_Allowed);
        filters[1].Set(e, e % 7 == 0 ? EquipFilter::kState_Refused : EquipFilter::kState_NoOpinion);
        filters[2].Set(e, e % 3 == 0 ? HudEquipPanel::kState_TakesChoice : EquipFilter::kState_NoOpinion);
    }
    for (EquipFilter& filter : filters) panel.PushFilter(filter);
    uint64_t nMostAllocations = 0;
    for (auto _ : state) {
        const uint64_t nBefore = GuiBenchAllocationCount();
        int32_t nLooks = 0;
        // Ids with a negative slot are skipped, so the looks per rebuild depend on the panel's
        // mapping and not on kEquip_Max alone.
        for (int32_t e = 0; e < static_cast<int32_t>(kEquip_Max); ++e)
            if (panel.GetMapping(e).Slot >= 0) nLooks += panel.GetEquipState(e);
        benchmark::DoNotOptimize(nLooks);
        nMostAllocations = std::max(nMostAllocations, GuiBenchAllocationCount() - nBefore);
    }
    state.counters["allocations_per_rebuild"] = static_cast<double>(nMostAllocations);
    panel.Shutdown();
}
BENCHMARK(BM_HudEquipPanelRebuild);

void BM_HudDamageNumbersFrame(benchmark::State& state)
{
    const QelPtr<TaskManager> tasks = new TaskManager();
    const QelPtr<XCamera> pView =
        GrubsTest::MakeViewCamera({500, 300, 800}, {500, 300, 0}, {-0.4f, 0.4f, -0.225f, 0.225f, 1.0f, 5000.0f, false});
    GrubsTest::CameraViewApp app(pView, 1280, 720);
    QelScript::Datum::AddPoolRef();
    HudDamageNumbers numbers;
    numbers.Initialise();
    {
        const std::string text = "HUD { DamageNumbersSize { x = 8; y = 8; } DamageNumbersMinHeight = 1; "
                                 "DamageNumbersHeightVar = 1; DamageNumbersSpread = 1; DamageNumbersGravity = 0; "
                                 "DamageNumbersAlpha = 1; DamageNumbersFramesToFade = 1e9; DamageNumbersFadeRate = 0.5; }";
        // The inner block ends pSettings' hold on the parsed tree before ReleasePoolRef at the end
        // of the function.
        const QelPtr<QelScript::Datum> pSettings =
            QelScript::Datum::Parse(text.c_str(), static_cast<uint32_t>(text.size()), "HUD.txt");
        if (pSettings) numbers.LoadSettings(*pSettings);
    }
    // Every place is filled before timing starts, one unit apart in x from 500, so the first timed
    // frame already carries the full load.
    for (int32_t i = 0; i < static_cast<int32_t>(HudDamageNumbers::kMaxNumbers); ++i)
        numbers.AddNumber(i + 1, {500.0f + static_cast<float>(i), 300.0f}, 0xFF2040FFu);
    uint64_t nMostAllocations = 0;
    for (auto _ : state) {
        const uint64_t nBefore = GuiBenchAllocationCount();
        numbers.GraphicalUpdate(0);
        nMostAllocations = std::max(nMostAllocations, GuiBenchAllocationCount() - nBefore);
    }
    state.counters["allocations_per_frame"] = static_cast<double>(nMostAllocations);
    benchmark::DoNotOptimize(numbers.GetPosition(49));
    QelScript::Datum::ReleasePoolRef();
}
BENCHMARK(BM_HudDamageNumbersFrame);

}  // namespace
