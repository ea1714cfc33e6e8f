// Snapshots of a round-sized world: the flow objects (statistics, team logic, the tally manager's
// 219 KB block, round settings, the knock-out helper), the creatures' statistics and the physics
// manager's block. Takes with the round logic's flags (0x3B) and with everything (0xF87F), a
// restore, and the two hashes.

#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Flow/BaseMatchStats.h"
#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/DataSnapshot.h"
#include "Grubs/Flow/KnockOutHelper.h"
#include "Grubs/Flow/StatsMan.h"
#include "Grubs/Flow/TallyMan.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Flow/UISettings.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Physics/PhysicsMan.h"

#include "QelScript/Runtime.h"
#include "app/TaskManager.h"

#include "XBase/IXSerializable.h"
#include "XBase/QelAssert.h"

#include <benchmark/benchmark.h>

namespace {

struct SnapshotBenchWorld
{
    SnapshotBenchWorld()
    {
        // An empty sink keeps assert reports from being handled inside the timed loops.
        QelSetAssertSink([](const QelAssertReport&) {});
        QelScript::Initialise();
        tasks = new TaskManager();
        tasks->SetUpdateType(kUpdateTypeLogical);
        tasks->SeedLogicalRandom(7);
        taskMan = new TaskMan();
        QelPtr<TaskObject> pRoot = new TaskObject();
        taskMan->SetRoot(pRoot);
        QelPtr<IXUnknown> pPhysics = PhysicsMan::c_class.CreateInstance();
        // The physics manager comes from its class object as an interface pointer, so it is cast
        // by way of IXSerializable to PhysicsMan before it can join the array. pPhysics keeps its
        // reference until the constructor ends, past the AddChild calls.
        TaskObject* const objects[] = {
            new BaseMatchStats(), new BaseRoundStats(), new BaseTurnStats(), new StatsMan(),
            new TeamLogic(),      new TallyMan(),       new UISettings(),    new KnockOutHelper(),
            new GrubStats(),      static_cast<PhysicsMan*>(static_cast<IXSerializable*>(pPhysics.operator->())),
        };
        for (TaskObject* pObject : objects) taskMan->AddChild(pRoot, pObject);
    }
    ~SnapshotBenchWorld()
    {
        // The tree is emptied while the script runtime is still up; the two managers go after this
        // body, taskMan before tasks, in reverse order of declaration.
        taskMan->ClearRoot();
        QelScript::Shutdown();
    }

    QelPtr<TaskManager> tasks;
    QelPtr<TaskMan> taskMan;
};

// Built on the first call and shared by the three benchmarks, which never step it, so its state
// stays put between them.
SnapshotBenchWorld& BenchWorld()
{
    static SnapshotBenchWorld s_world;
    return s_world;
}

void BM_SnapshotTake(benchmark::State& state)
{
    // Builds the world ahead of the loop, so that no iteration pays for it.
    BenchWorld();
    DataSnapshot snapshot;
    for (auto _ : state) {
        // Queueing only notes the request; ProcessToDos does the work, so both belong in the timed
        // loop.
        snapshot.QueueTake(static_cast<uint16_t>(state.range(0)));
        DataSnapshot::ProcessToDos();
    }
    state.SetBytesProcessed(state.iterations() * snapshot.GetSnapSize());
}
BENCHMARK(BM_SnapshotTake)->Arg(0x3B)->Arg(0xF87F);

void BM_SnapshotRestore(benchmark::State& state)
{
    BenchWorld();
    DataSnapshot snapshot;
    // One take outside the loop serves all iterations, which leaves only the restore in the
    // timing.
    snapshot.QueueTake(0xF87F);
    DataSnapshot::ProcessToDos();
    for (auto _ : state) {
        snapshot.QueueRestore();
        DataSnapshot::ProcessToDos();
    }
    state.SetBytesProcessed(state.iterations() * snapshot.GetSnapSize());
}
BENCHMARK(BM_SnapshotRestore);

void BM_SnapshotHashes(benchmark::State& state)
{
    BenchWorld();
    DataSnapshot snapshot;
    snapshot.QueueTake(0xF87F);
    DataSnapshot::ProcessToDos();
    uint32_t uLand = 0, uData = 0;
    for (auto _ : state) {
        snapshot.ComputeHashes(&uLand, &uData);
        // Keeps the compiler from treating the hash as unused.
        benchmark::DoNotOptimize(uData);
    }
    // The call yields a hash for the landscape and one for the data, so both sizes count.
    state.SetBytesProcessed(state.iterations() * (snapshot.GetSnapSize() + snapshot.GetLandSize()));
}
BENCHMARK(BM_SnapshotHashes);

}  // namespace
