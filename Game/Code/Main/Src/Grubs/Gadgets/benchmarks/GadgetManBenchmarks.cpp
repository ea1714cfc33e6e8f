// A match's gadget set-up on the loading screen: GadgetMan::Start over the shipped equipment data
// (the helpers, every gadget kind the program has, and EquipData::Load of the 71 equipment and 7
// standalone payload files from the run folder's scripts), then its OnKill and the task tree's
// teardown; and EquipData::Load with its release alone. Times per set-up.

#include "Grubs/Gadgets/AimAngleHelper.h"
#include "Grubs/Gadgets/FuseTimeHelper.h"
#include "Grubs/Gadgets/GadgetMan.h"
#include "Grubs/Gadgets/GrubSelectHelper.h"
#include "Grubs/Gadgets/NullGadget.h"
#include "Grubs/Gadgets/TargetHelper.h"
#include "Grubs/Gadgets/TweakCache.h"
#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Payloads/EquipData.h"
#include "Grubs/Payloads/PayloadWatcherCache.h"

#include "QelScript/Datum.h"
#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XFileSystemStorage.h"
#include "XBase/XMultiStorage.h"

#include <benchmark/benchmark.h>

namespace {

void IgnoreGadgetBenchReport(const QelAssertReport&) {}

QelClass* const s_apGadgetBenchClasses[] = {&NullGadget::c_class,     &TargetHelper::c_class,     &FuseTimeHelper::c_class,
                                            &AimAngleHelper::c_class, &GrubSelectHelper::c_class, &BaseMesh::c_class};

// The shipped scripts as the "scripts" drive, the classes the manager makes, a task tree's root.
struct GadgetManBench
{
    GadgetManBench()
    {
        m_previousSink = QelSetAssertSink(&IgnoreGadgetBenchReport);
        QelScript::Datum::AddPoolRef();
        previous = GetDefaultFileSystemStorage();
        search->AddStorage(previous);
        search->SetPrimaryStorage(previous);
        search->MountDrive("scripts", QEL_CONTENT_DIR "/scripts", nullptr);
        SetDefaultStorage(search);
        for (QelClass* pClass : s_apGadgetBenchClasses) Qelmo::Get()->RegisterClass(pClass);
        taskMan->SetRoot(new TaskObject());
    }
    ~GadgetManBench()
    {
        taskMan->ClearRoot();
        taskMan = nullptr;
        for (QelClass* pClass : s_apGadgetBenchClasses) Qelmo::Get()->UnregisterClass(pClass);
        SetDefaultStorage(previous);
        TweakCache::Clear();
        PayloadWatcherCache::Clear();
        QelScript::Datum::ReleasePoolRef();
        QelSetAssertSink(m_previousSink);
    }

    QelAssertSink m_previousSink = nullptr;
    QelPtr<IXStorage> previous;
    QelPtr<XMultiStorage> search = new XMultiStorage;
    QelPtr<TaskMan> taskMan = new TaskMan();
};

void GadgetManStart(benchmark::State& state)
{
    GadgetManBench bench;
    for (auto _ : state) {
        QelPtr<GadgetMan> pMan = new GadgetMan();
        pMan->Start();
        benchmark::DoNotOptimize(pMan->GetCurrentGadget());
        pMan->OnKill();
        bench.taskMan->KillChildren(bench.taskMan->GetRoot());
        pMan = nullptr;
        PayloadWatcherCache::Clear();
    }
}
BENCHMARK(GadgetManStart)->Unit(benchmark::kMillisecond);

void EquipDataLoad(benchmark::State& state)
{
    GadgetManBench bench;
    for (auto _ : state) {
        EquipData::Load();
        benchmark::DoNotOptimize(EquipData::GetLoadCount());
        EquipData::Release();
    }
}
BENCHMARK(EquipDataLoad)->Unit(benchmark::kMillisecond);

}  // namespace
