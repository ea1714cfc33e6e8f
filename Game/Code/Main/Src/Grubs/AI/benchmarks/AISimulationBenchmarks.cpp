// The world simulation's bracket around each think step of a computer turn: Begin, Commit and End
// on a headless round of 8 creatures (two teams of four) with the gadget manager (its helpers and
// the null gadget) and two bodies where barrels stand. The bracket registers the fixed set (the
// active creature, the gadget manager and its helpers, the null gadget, the UI settings, the
// streamed story and input state), copies it into the snapshot, lets the physics keep its block,
// and puts everything back. Report it beside PhysicsMan_Simulation (the physics' part alone).

#include "Grubs/AI/AISimulationManager.h"
#include "Grubs/Creatures/benchmarks/BenchGrubWorld.h"
#include "Grubs/Gadgets/AimAngleHelper.h"
#include "Grubs/Gadgets/FuseTimeHelper.h"
#include "Grubs/Gadgets/GadgetMan.h"
#include "Grubs/Gadgets/GrubSelectHelper.h"
#include "Grubs/Gadgets/NullGadget.h"
#include "Grubs/Gadgets/TargetHelper.h"
#include "Grubs/Game/BaseMesh.h"

#include "XBase/QelAssert.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void IgnoreBracketBenchReport(const QelAssertReport&) {}

QelClass* const s_apBracketBenchClasses[] = {&NullGadget::c_class,     &TargetHelper::c_class,     &FuseTimeHelper::c_class,
                                             &AimAngleHelper::c_class, &GrubSelectHelper::c_class, &BaseMesh::c_class};

struct BracketBench
{
    BracketBench()
    {
        m_previousSink = QelSetAssertSink(&IgnoreBracketBenchReport);
        for (QelClass* pClass : s_apBracketBenchClasses) Qelmo::Get()->RegisterClass(pClass);
        world.taskMan->SetRoot(new TaskObject());
        gadgets->Start();
        for (const XVector2f& at : {XVector2f{60.0f, 40.0f}, XVector2f{140.0f, 40.0f}}) {
            AvatarHandle& barrel = barrels.emplace_back();
            barrel.Create(kAS_Circle, -1);
            barrel.SetPosition(at);
        }
        world.physics->Update();
        // The bracket runs in the think step's simulation pass.
        Property::SetMode(Property::kMode_Outside);
        Property::SetMode(Property::kMode_Simulation);
    }
    ~BracketBench()
    {
        Property::SetMode(Property::kMode_Outside);
        for (AvatarHandle& barrel : barrels) barrel.Release();
        gadgets->OnKill();
        gadgets = nullptr;
        world.taskMan->ClearRoot();
        for (QelClass* pClass : s_apBracketBenchClasses) Qelmo::Get()->UnregisterClass(pClass);
        QelSetAssertSink(m_previousSink);
    }

    QelAssertSink m_previousSink = nullptr;
    GrubBench::BenchGrubWorld world{0, 4};
    QelPtr<GadgetMan> gadgets = new GadgetMan();
    std::vector<AvatarHandle> barrels;
    AISimulationManager simulation;
};

void AISimulation_Bracket(benchmark::State& state)
{
    BracketBench bench;
    for (auto _ : state) {
        bench.simulation.BeginSimulation();
        bench.simulation.CommitSnapshot();
        bench.simulation.EndSimulation();
        benchmark::DoNotOptimize(bench.simulation.GetCapacity());
    }
    bench.simulation.BeginSimulation();
    state.counters["entries"] = static_cast<double>(bench.simulation.GetNumEntries());
    state.counters["bytes"] = static_cast<double>(bench.simulation.GetPendingTotalSize());
    bench.simulation.CommitSnapshot();
    bench.simulation.EndSimulation();
}
BENCHMARK(AISimulation_Bracket)->Unit(benchmark::kMicrosecond);

}  // namespace
