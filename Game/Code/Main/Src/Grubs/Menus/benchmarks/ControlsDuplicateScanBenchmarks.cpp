// The controls screen's conflict marking over the shipped default controls, headless: one scan is
// MarkDuplicates over every entry of the binder for an input no entry takes (so the tree stays as
// it is), once on the keyboard page and once on the pad page. The counter gives the time of a scan.

#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Menus/ScreenControlsHandler.h"
#include "Grubs/Users/DefaultBindings.h"
#include "Grubs/Users/InputSystem.h"

#include "QelScript/Datum.h"

#include "XBase/XFileSystemStorage.h"
#include "XBase/XMultiStorage.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using QelScript::Datum;

void BM_ControlsDuplicateScan(benchmark::State& state)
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
    {
        const Datum* pDefaults = DefaultBindings::GetTree();
        if (!pDefaults) {
            state.SkipWithError("the default controls did not load");
        } else {
            ScreenControlsHandler keyboard(Gui::Ref<Gui::GridItemImpl>(), Gui::Hash::Of("ScreenControls"), "Keyboard");
            ScreenControlsHandler pad(Gui::Ref<Gui::GridItemImpl>(), Gui::Hash::Of("ScreenControlsGamePad"), "GamePad");
            keyboard.SetWorkingBinder(pDefaults);
            pad.SetWorkingBinder(pDefaults);
            const auto scan = [](ScreenControlsHandler& screen) {
                Datum* pBinder = const_cast<Datum*>(screen.GetWorkingBinder());
                for (uint32_t i = 0; i < pBinder->GetCount(); ++i)
                    screen.MarkDuplicates(pBinder->GetAt(i), "NoSuchInput", 0.0f, 1.0f);
            };
            double seconds = 0.0;
            for (auto _ : state) {
                const auto start = std::chrono::steady_clock::now();
                scan(keyboard);
                scan(pad);
                seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            }
            state.counters["us_per_scan"] = seconds * 1e6 / static_cast<double>(state.iterations());
        }
    }
    InputSystem::Shutdown();
    Gui::Done();
    SetDefaultStorage(pPrevious);
    Datum::ReleasePoolRef();
}
BENCHMARK(BM_ControlsDuplicateScan);

}  // namespace
