// One GUI pump, the whole logical frame of the GUI, headless: "GuiMain" holding 305 items (5
// stacking grids of 5 grids of 11 items, 50 of them text items), five enabled users whose
// navigation and button channels are set every frame, a press every tenth frame. One benchmark
// pumps with the layout valid, the other forces a relayout each frame. The counters give the time
// per pump and the most heap allocations of a pump after the first (0 expected).

#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Gui/GuiGridItemImpl.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Gui/GuiScreenImpl.h"
#include "Grubs/Gui/GuiTextItemImpl.h"

#include "Grubs/Gui/benchmarks/GuiBenchAllocations.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int32_t kGuiPumpBenchDown = 11;
constexpr int32_t kGuiPumpBenchButton = 30;
constexpr uint32_t kGuiPumpBenchList = Gui::kBaseFlag_Shown | Gui::kBaseFlag_Active | Gui::kListFlag_FocusChildren;
constexpr uint32_t kGuiPumpBenchLeaf = Gui::kBaseFlag_Shown | Gui::kBaseFlag_Active | Gui::kBaseFlag_Focusable;

void GuiPumpBenchTree()
{
    const Gui::Ref<Gui::GridItemImpl> main = FeGetGuiRootGrid();
    for (int g = 0; g < 5; ++g) {
        Gui::Ref<Gui::GridItemImpl> row(new Gui::GridItemImpl);
        row->SetFlags(kGuiPumpBenchList | Gui::kBaseFlag_StackVertical, 0);
        row->SetSize(1000.0f, 110.0f);
        main->Add(row.Get());
        for (int c = 0; c < 5; ++c) {
            Gui::Ref<Gui::GridItemImpl> column(new Gui::GridItemImpl);
            column->SetFlags(kGuiPumpBenchList | Gui::kBaseFlag_StackHorizontal, 0);
            column->SetSize(200.0f, 20.0f);
            row->Add(column.Get());
            for (int i = 0; i < 11; ++i) {
                Gui::Ref<Gui::BaseItemImpl> leaf(i < 2 ? static_cast<Gui::BaseItemImpl*>(new Gui::TextItemImpl) : new Gui::BaseItemImpl);
                leaf->SetFlags(kGuiPumpBenchLeaf, 0);
                leaf->SetSize(18.0f, 18.0f);
                column->Add(leaf.Get());
            }
        }
    }
}

void GuiPumpBenchFrame(int nFrame, bool bRelayout)
{
    for (int32_t u = 0; u < Gui::kMaxUsers; ++u) {
        Gui::CoreImpl::SetInput(u, kGuiPumpBenchDown, nFrame % 10 == u ? 1.0f : 0.0f);
        Gui::CoreImpl::SetInput(u, kGuiPumpBenchButton, nFrame % 10 == 5 ? 1.0f : 0.0f);
    }
    if (bRelayout) Gui::ScreenImpl::InvalidateLayout();
    Gui::CoreImpl::Pump();
}

void GuiPumpBench(benchmark::State& state, bool bRelayout)
{
    Gui::CoreSettings settings;
    settings.HalfSize = {512.0f, 288.0f};
    settings.Size = {1024.0f, 576.0f};
    settings.NavigateDownChannel = kGuiPumpBenchDown;
    Gui::Init(settings);
    GuiPumpBenchTree();
    for (int32_t u = 0; u < Gui::kMaxUsers; ++u) Gui::CoreImpl::Enable(u, true);

    int nFrame = 0;
    GuiPumpBenchFrame(nFrame++, bRelayout);
    double seconds = 0.0;
    uint64_t nMostAllocations = 0;
    for (auto _ : state) {
        const uint64_t nAllocationsBefore = GuiBenchAllocationCount();
        const auto start = std::chrono::steady_clock::now();
        GuiPumpBenchFrame(nFrame++, bRelayout);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const uint64_t nAllocations = GuiBenchAllocationCount() - nAllocationsBefore;
        if (nAllocations > nMostAllocations) nMostAllocations = nAllocations;
    }
    state.counters["us_per_pump"] = seconds * 1e6 / static_cast<double>(state.iterations());
    state.counters["allocations_per_pump"] = static_cast<double>(nMostAllocations);
    Gui::Done();
}

void BM_GuiPump(benchmark::State& state)
{
    GuiPumpBench(state, false);
}
BENCHMARK(BM_GuiPump);

void BM_GuiPump_Relayout(benchmark::State& state)
{
    GuiPumpBench(state, true);
}
BENCHMARK(BM_GuiPump_Relayout);

}  // namespace
