// The controls screen over the shipped default controls, headless. BM_ControlsDuplicateScan: one
// scan is MarkDuplicates over every entry of the binder for an input no entry takes (so the tree
// stays as it is), once on the keyboard page and once on the pad page; the counter gives the time
// of a scan. BM_ControlsRebuildRows: one rebuild counts the remappable entries and fills the eight
// rows from the top of the pad page (the walk a reset or a capture ends with); the counters give
// the time and the heap allocations of a rebuild.

#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Gui/benchmarks/GuiBenchAllocations.h"
#include "Grubs/Menus/ScreenControlsHandler.h"
#include "Grubs/Users/DefaultBindings.h"
#include "Grubs/Users/InputSystem.h"

#include "QelScript/Datum.h"

#include "XBase/XFileSystemStorage.h"
#include "XBase/XMultiStorage.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

using QelScript::Datum;

// The shipped defaults on the scripts drive of the source tree, for the run of the body.
template <class Body>
void WithDefaults(benchmark::State& state, const Body& body)
{
    Datum::AddPoolRef();
    const QelPtr<IXStorage> pPrevious = GetDefaultFileSystemStorage();
    const QelPtr<IXStorage> host(new XFileSystemStorage);
    const QelPtr<XMultiStorage> search(new XMultiStorage);
    search->AddStorage(host);
    search->SetPrimaryStorage(host);
    search->MountDrive("scripts", QEL_CONTENT_DIR "/scripts", nullptr);
    SetDefaultStorage(search);
    Gui::Init(Gui::CoreSettings{{512.0f, 288.0f}, {1024.0f, 576.0f}});
    InputSystem::Initialise();
    if (const Datum* pDefaults = DefaultBindings::GetTree()) body(pDefaults);
    else state.SkipWithError("the default controls did not load");
    InputSystem::Shutdown();
    Gui::Done();
    SetDefaultStorage(pPrevious);
    Datum::ReleasePoolRef();
}

void BM_ControlsRebuildRows(benchmark::State& state)
{
    WithDefaults(state, [&](const Datum* pDefaults) {
        ScreenControlsHandler pad(Gui::Ref<Gui::GridItemImpl>(), Gui::Hash::Of("ScreenControlsGamePad"), "GamePad");
        pad.SetWorkingBinder(pDefaults);
        double seconds = 0.0;
        uint64_t nMostAllocations = 0;
        for (auto _ : state) {
            const uint64_t nBefore = GuiBenchAllocationCount();
            const auto start = std::chrono::steady_clock::now();
            pad.CountRemappable();
            pad.RefreshRows();
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            nMostAllocations = std::max(nMostAllocations, GuiBenchAllocationCount() - nBefore);
        }
        state.counters["us_per_rebuild"] = seconds * 1e6 / static_cast<double>(state.iterations());
        state.counters["allocations_per_rebuild"] = static_cast<double>(nMostAllocations);
    });
}
BENCHMARK(BM_ControlsRebuildRows);

void BM_ControlsDuplicateScan(benchmark::State& state)
{
    WithDefaults(state, [&](const Datum* pDefaults) {
        ScreenControlsHandler keyboard(Gui::Ref<Gui::GridItemImpl>(), Gui::Hash::Of("ScreenControls"), "Keyboard");
        ScreenControlsHandler pad(Gui::Ref<Gui::GridItemImpl>(), Gui::Hash::Of("ScreenControlsGamePad"), "GamePad");
        keyboard.SetWorkingBinder(pDefaults);
        pad.SetWorkingBinder(pDefaults);
        const auto scan = [](ScreenControlsHandler& screen) {
            Datum* pBinder = const_cast<Datum*>(screen.GetWorkingBinder());
            for (uint32_t i = 0; i < pBinder->GetCount(); ++i) screen.MarkDuplicates(pBinder->GetAt(i), "NoSuchInput", 0.0f, 1.0f);
        };
        double seconds = 0.0;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            scan(keyboard);
            scan(pad);
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        state.counters["us_per_scan"] = seconds * 1e6 / static_cast<double>(state.iterations());
    });
}
BENCHMARK(BM_ControlsDuplicateScan);

}  // namespace
