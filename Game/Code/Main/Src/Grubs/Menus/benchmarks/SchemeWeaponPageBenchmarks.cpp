// The scheme editor's weapon page of the shipped GUI file, headless, over a working scheme that
// holds every weapon with its ammunition and delay and every weapon available: each iteration
// refreshes the 65 gadget buttons from the scheme, as the page does when it opens and after each
// change. The counters give the time per refresh and the most heap allocations of a refresh
// after the first.

#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/FrontEnd/FeScreenFactory.h"
#include "Grubs/FrontEnd/FeScreenManager.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Gui/GuiDataLibImpl.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Match/SchemeValueMapping.h"
#include "Grubs/Menus/ScreenSchemeHandler.h"

#include "Grubs/Gui/benchmarks/GuiBenchAllocations.h"

#include "QelScript/Datum.h"

#include "XBase/QelAssert.h"
#include "XBase/XFileSystemStorage.h"
#include "XBase/XMemStorage.h"
#include "XBase/XMultiStorage.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Swallows assert reports while the benchmark runs; the previous sink is put back at the end.
void SwBenchIgnoreReport(const QelAssertReport&) {}

// Every weapon with a value of its own, as a scheme file holds it.
std::string SwBenchScheme()
{
    // Ids run from 1 up to but not including kEquip_Max, so id 0 gets no entry. The remainders
    // vary the values: id 12 gets ammo 12 % 11 = 1 and delay 12 % 3 = 0, while id 11 gets ammo 0
    // and delay 2.
    std::string text = "Scheme { Name = Bench; GameType = deathmatch;";
    for (int32_t id = 1; id < static_cast<int32_t>(kEquip_Max); ++id)
        text += std::string(" ") + EquipTable::GetName(id) + " { ammo = " + std::to_string(id % 11) + "; delay = " +
                std::to_string(id % 3) + "; }";
    return text + " }";
}

// Every equipment available.
std::string SwBenchEnabledGroups()
{
    // Uses the same id range as the scheme text, so each weapon given a value there is also made
    // available here.
    std::string text = "EquipEnabled { Header { Version = 1; }";
    for (int32_t id = 1; id < static_cast<int32_t>(kEquip_Max); ++id)
        text += std::string(" ") + EquipTable::GetName(id) + " { Type = EquipEnabled; Enabled = true; }";
    return text + " }";
}

// Builds the scheme and the availability list in memory, opens the real screen on them, and times
// only the refresh call.
void BM_SchemeWeaponPageRefresh(benchmark::State& state)
{
    // Set before anything else and restored last, so setup and teardown run under the silent sink
    // too.
    const QelAssertSink previousSink = QelSetAssertSink(&SwBenchIgnoreReport);
    QelScript::Datum::AddPoolRef();
    const QelPtr<IXStorage> pPrevious(GetDefaultFileSystemStorage());
    const QelPtr<IXStorage> host(new XFileSystemStorage);
    const QelPtr<XMultiStorage> search(new XMultiStorage);
    search->AddStorage(host);
    search->SetPrimaryStorage(host);
    search->MountDrive("scripts", QEL_CONTENT_DIR "/scripts", nullptr);
    SetDefaultStorage(search);
    SchemeValueMapping::Initialise();
    {
        // Lives in an inner block so that the groups, streams and GUI references are gone before
        // the value mapping, storage and Datum pool are taken down.
        const QelPtr<ResourceGroupMan> groups = new ResourceGroupMan();
        // Declared ahead of the stream built over its characters, so the buffer outlives the
        // stream.
        std::string enabled = SwBenchEnabledGroups();
        const QelPtr<XStaticStream> pStream = XStaticStream::Create(enabled.data(), static_cast<uint32_t>(enabled.size()));
        groups->LoadScriptLibrary(pStream, "groups");
        const std::string scheme = SwBenchScheme();
        // Has to come before the screen is opened, as this is the scheme it will show.
        ScreenSchemeHandler::SetSchemeToEdit(
            Scheme(nullptr, QelScript::Datum::Parse(scheme.data(), static_cast<uint32_t>(scheme.size()), "bench"),
                   Scheme::kSource_Copy, 0, Scheme::kDefaultID),
            false);

        Gui::CoreSettings settings;
        settings.HalfSize = {512.0f, 288.0f};
        settings.Size = {1024.0f, 576.0f};
        Gui::Init(settings);
        for (int32_t u = 0; u < Gui::kMaxUsers; ++u) Gui::CoreImpl::Enable(u, true);
        FeScreenFactory::RegisterItemTypes();
        std::ifstream staged(SALVO_RUN_DIR "/DataPC/FrontEnd.gui", std::ios::binary);
        const std::string file{std::istreambuf_iterator<char>(staged), {}};
        Gui::DataLibImpl::Parse(reinterpret_cast<const uint8_t*>(file.data()), file.size());
        FeStartup();
        auto* pScreen = static_cast<ScreenSchemeHandler*>(FeGoToScreen(Gui::Hash::Of("ScreenScheme"), 0.0f, 0));
        // Runs the front end until a transition ends, for at most 100 turns. It is needed twice:
        // after the screen opens and again after the weapon page is chosen.
        const auto settle = [] {
            for (int32_t i = 0; i < 100 && FeIsTransitioning(); ++i) {
                FeScreenManagerUpdate();
                Gui::CoreImpl::Pump();
            }
        };
        settle();
        if (pScreen) {
            // The weapon page is a submenu, so it is reached by activating its button as a player
            // would.
            Gui::UserEventImpl event(kGuiEvent_Activated, pScreen->GetScreen()->FindById(Gui::Hash::Of("WeaponOptions")), 0);
            pScreen->GetScreen()->HandleEvent(&event);
            settle();
        }
        // Checks that a submenu is open and that the first weapon counts as enabled; otherwise the
        // loop would time a page that lacks its data.
        if (!pScreen || !pScreen->GetSubMenu() || !pScreen->IsWeaponEnabled(0)) {
            state.SkipWithError("the weapon page did not open");
        } else {
            double seconds = 0.0;
            uint64_t nMostAllocations = 0;
            bool bFirst = true;
            for (auto _ : state) {
                // Read before the clock starts, so the reading is not part of the measured time.
                const uint64_t nAllocationsBefore = GuiBenchAllocationCount();
                const auto start = std::chrono::steady_clock::now();
                pScreen->ShowAllWeapons();
                seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                const uint64_t nAllocations = GuiBenchAllocationCount() - nAllocationsBefore;
                // The first refresh is left out of the maximum but not out of the time. With 40, 3
                // and 5 allocations the counter shows 5; with a single iteration it shows 0.
                if (!bFirst && nAllocations > nMostAllocations) nMostAllocations = nAllocations;
                bFirst = false;
            }
            // Converts the summed seconds to an average in microseconds: 0.002 s over 100
            // iterations gives 20.
            state.counters["us_per_refresh"] = seconds * 1e6 / static_cast<double>(state.iterations());
            state.counters["allocations_per_refresh"] = static_cast<double>(nMostAllocations);
        }
        FeShutdown();
        const Gui::Ref<Gui::GridItemImpl> root = FeGetGuiRootGrid();
        for (int32_t i = 0; i < root->GetCount(); ++i) root->GetChild(i)->QueueKill();
        // Lets the queued kills of the root's children take effect before the screen manager and
        // the GUI go.
        Gui::CoreImpl::Pump();
        FeScreenManagerDone();
        FeScreenFactory::UnregisterItemTypes();
        Gui::Done();
    }
    // From here the setup is undone in reverse order, with the Datum pool released only after
    // everything that parsed scripts.
    SchemeValueMapping::Shutdown();
    SetDefaultStorage(pPrevious);
    QelScript::Datum::ReleasePoolRef();
    QelSetAssertSink(previousSink);
}
BENCHMARK(BM_SchemeWeaponPageRefresh);

}  // namespace
