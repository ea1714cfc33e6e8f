// The computer players' map of the land, which runs in every logical pass of a match against the
// computer: one update's slice (35 fine cells) of the coverage job a crater starts (range 0), and
// the whole land-change work a crater causes, from the crater to the last of its three jobs
// (range 1; the counter "updates" is the slices it took, and the time per iteration divided by
// it is the mean update). A game-sized landscape of 1920 x 960 pixels at half a unit a pixel.

#include "Grubs/AI/AIInfluenceMap.h"
#include "Grubs/AI/AIInfluenceMapCell.h"
#include "Grubs/AI/InfluenceWorkGrid.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/tests/FlatLandscape.h"

#include "Landscape/BaseLandscape.h"
#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void IgnoreInfluenceBenchReport(const QelAssertReport&) {}

struct InfluenceBench
{
    InfluenceBench()
    {
        QelSetAssertSink(&IgnoreInfluenceBenchReport);
        Qelmo::Get()->RegisterClass(&AIInfluenceMapCell::c_class);
        Qelmo::Get()->RegisterClass(&InfluenceWorkGrid::c_class);
        GrubsTest::BuildFlatLandscape(*landscape, 1920, 960, 600);
        tasks = new TaskMan();
        tasks->SetRoot(new TaskObject());
        map = new AIInfluenceMap();
        map->Start();
        tasks->AddChild(tasks->GetRoot(), map);
        map->LogicalUpdate(0);
    }
    ~InfluenceBench()
    {
        tasks->ClearRoot();
        map = nullptr;
        Qelmo::Get()->UnregisterClass(&InfluenceWorkGrid::c_class);
        Qelmo::Get()->UnregisterClass(&AIInfluenceMapCell::c_class);
        QelSetAssertSink(nullptr);
    }
    // Updates until no job runs and none is queued; answers how many.
    uint32_t RunToIdle()
    {
        uint32_t updates = 0;
        do {
            map->LogicalUpdate(0);
            ++updates;
        } while ((map->GetJob() != AIInfluenceMap::kJob_None || map->GetJobMask() != 0) && updates < 10000);
        return updates;
    }

    std::unique_ptr<BaseLandscape> landscape = std::make_unique<BaseLandscape>();
    QelPtr<TaskMan> tasks;
    QelPtr<AIInfluenceMap> map;
};

void AIInfluenceMap_Job(benchmark::State& state)
{
    InfluenceBench bench;
    const bool bWholeJob = state.range(0) != 0;
    uint32_t updates = 0;
    uint64_t iterations = 0;
    for (auto _ : state) {
        if (!bWholeJob) {
            // A slice of the coverage job of a change that touches every coarse cell: the land
            // of one coarse cell sampled.
            state.PauseTiming();
            bench.map->OnLandscapeChange(480.0f, 240.0f, 1000.0f);
            bench.map->LogicalUpdate(0);
            state.ResumeTiming();
            bench.map->LogicalUpdate(0);
            state.PauseTiming();
            bench.RunToIdle();
            state.ResumeTiming();
        } else {
            bench.landscape->ForceGouge(480.0f, 150.0f, 40.0f);
            updates += bench.RunToIdle();
        }
        ++iterations;
    }
    if (bWholeJob) state.counters["updates"] = static_cast<double>(updates) / static_cast<double>(iterations);
}
BENCHMARK(AIInfluenceMap_Job)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
