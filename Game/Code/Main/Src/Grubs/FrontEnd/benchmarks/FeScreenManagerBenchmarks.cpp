// The screen manager's update, which runs every logical frame, headless: a stack of 8 screens
// standing idle, and a "push, fade" change (a screen pushed on an empty stack with 0.3 s) run again
// and again. The counters give the time per update and the most heap allocations of an update
// (0 expected while idle); starting each change again is not measured.

#include "Grubs/FrontEnd/FeBaseScreen.h"
#include "Grubs/FrontEnd/FeScreenFactory.h"
#include "Grubs/FrontEnd/FeScreenManager.h"
#include "Grubs/Gui/GuiBaseItem.h"
#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Gui/GuiDataFileWriter.h"
#include "Grubs/Gui/GuiDataLibImpl.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiInit.h"

#include "Grubs/Gui/benchmarks/GuiBenchAllocations.h"

#include "QelScript/Datum.h"

#include "XBase/XFileSystemStorage.h"
#include "XBase/XMultiStorage.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

// Times one FeScreenManagerUpdate call per iteration, on a settled stack and during repeated
// fades. A FeBenchFrontEnd object brings up storage, the GUI and the front end and parses nine
// blank screen records. FeBenchScreen then makes items from those records by the hash of their
// name, so such an object must exist first. Both benchmarks go through FeBenchUpdates, which runs
// a restart step ahead of each timed update. The records are split between them: 0 to 7 fill the
// idle stack and 8 is the one that fades in.
constexpr int32_t kFeBenchScreens = 9;

std::string FeBenchScreenName(int32_t i)
{
    return "BenchScreen" + std::to_string(i);
}

// Nine screen records: a form with no children, no background, one fragment.
void FeBenchLoadScreens()
{
    Gui::DataFileWriter writer(std::endian::native);
    for (int32_t i = 0; i < kFeBenchScreens; ++i) {
        const uint32_t uId = Gui::Hash::Of(FeBenchScreenName(i).c_str());
        Gui::DataFileWriter::Record& record = writer.AddItem(uId, FeBaseScreen::g_TypeId);
        record.U32(uId).U32(0x8003).Byte(255).Byte(255).Float(1024.0f).Float(576.0f).U32(Gui::Hash::kSeed);
        record.U32(0).U32(0).U32(0).Byte(0).U32(0).U32(Gui::Hash::kSeed);
        record.Float(0.0f).Float(0.0f).Float(0.0f).Float(0.0f).Float(0.0f);
        // The single fragment spans x from 0 to 1024, the full width written above; its own four
        // floats follow the two bounds.
        record.U32(1).U32(1).Float(0.0f).Float(1024.0f).Float(0.0f).Float(0.0f).Float(0.0f).Float(0.0f);
    }
    const std::string file = writer.Write();
    Gui::DataLibImpl::Parse(reinterpret_cast<const uint8_t*>(file.data()), file.size());
}

Gui::Ref<Gui::GridItemImpl> FeBenchScreen(int32_t i)
{
    Gui::Ref<Gui::GridItemImpl> screen;
    Gui::BaseItem::Create(nullptr, screen, Gui::Hash::Of(FeBenchScreenName(i).c_str()));
    FeGetGuiRootGrid().AddChild(screen);
    return screen;
}

// The GUI and the front end started, with the shipped depth-of-field file.
class FeBenchFrontEnd
{
public:
    // The previous storage is taken in the initialiser, before the body replaces the default, so
    // the destructor can put it back.
    FeBenchFrontEnd() : m_pPrevious(GetDefaultFileSystemStorage())
    {
        QelScript::Datum::AddPoolRef();
        const QelPtr<IXStorage> host(new XFileSystemStorage);
        const QelPtr<XMultiStorage> search(new XMultiStorage);
        search->AddStorage(host);
        search->SetPrimaryStorage(host);
        search->MountDrive("scripts", QEL_CONTENT_DIR "/scripts", nullptr);
        // Set before Gui::Init and FeStartup, so that whatever they open by default is looked up
        // through the mounted "scripts" drive.
        SetDefaultStorage(search);
        Gui::CoreSettings settings;
        settings.HalfSize = {512.0f, 288.0f};
        settings.Size = {1024.0f, 576.0f};
        Gui::Init(settings);
        for (int32_t u = 0; u < Gui::kMaxUsers; ++u) Gui::CoreImpl::Enable(u, true);
        FeScreenFactory::RegisterItemTypes();
        FeBenchLoadScreens();
        FeStartup();
    }
    // Undoes the constructor in roughly reverse order: front end, item types, GUI, then storage
    // and the datum pool, which the earlier steps may still use.
    ~FeBenchFrontEnd()
    {
        FeShutdown();
        FeScreenManagerDone();
        FeScreenFactory::UnregisterItemTypes();
        Gui::Done();
        SetDefaultStorage(m_pPrevious);
        QelScript::Datum::ReleasePoolRef();
    }
    // A copy would run the shutdown and release the pool reference a second time.
    FeBenchFrontEnd(const FeBenchFrontEnd&) = delete;
    FeBenchFrontEnd& operator=(const FeBenchFrontEnd&) = delete;

private:
    QelPtr<IXStorage> m_pPrevious;
};

void FeBenchFinishChange()
{
    while (FeIsTransitioning()) FeScreenManagerUpdate();
}

// Only the update lies between the two clock reads and the two allocation counts; restart runs
// before them. The allocation counter is the largest of all updates, the first included, while the
// time is a mean: 0.002 s over 1000 iterations gives 2000 ns.
template <class Restart>
void FeBenchUpdates(benchmark::State& state, Restart restart)
{
    double seconds = 0.0;
    uint64_t nMostAllocations = 0;
    for (auto _ : state) {
        restart();
        const uint64_t nAllocationsBefore = GuiBenchAllocationCount();
        const auto start = std::chrono::steady_clock::now();
        FeScreenManagerUpdate();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const uint64_t nAllocations = GuiBenchAllocationCount() - nAllocationsBefore;
        if (nAllocations > nMostAllocations) nMostAllocations = nAllocations;
    }
    state.counters["ns_per_update"] = seconds * 1e9 / static_cast<double>(state.iterations());
    state.counters["allocations_per_update"] = static_cast<double>(nMostAllocations);
}

void BM_FeScreenManagerUpdate_Idle(benchmark::State& state)
{
    const FeBenchFrontEnd frontEnd;
    for (int32_t i = 0; i < 8; ++i) {
        FeGoToScreenItem(FeBenchScreen(i), nullptr, 0.0f, 0);
        // Each push is run to its end before the next begins, so the stack is at rest when
        // measuring starts.
        FeBenchFinishChange();
    }
    Gui::CoreImpl::Pump();
    FeBenchUpdates(state, [] {});
}
BENCHMARK(BM_FeScreenManagerUpdate_Idle);

void BM_FeScreenManagerUpdate_PushFade(benchmark::State& state)
{
    const FeBenchFrontEnd frontEnd;
    FeBenchUpdates(state, [] {
        // One fade lasts over many iterations, and a new one starts only when the last has ended.
        if (FeIsTransitioning()) return;
        // The depth is read afresh so the whole stack goes, and the pump runs before screen 8 is
        // created again under the same id.
        FeKillScreens(FeGetScreenDepth());
        Gui::CoreImpl::Pump();
        FeGoToScreenItem(FeBenchScreen(8), nullptr, 0.3f, 0);
    });
}
BENCHMARK(BM_FeScreenManagerUpdate_PushFade);

}  // namespace
