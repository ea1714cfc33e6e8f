// The computer players' route search, stepped to its end as the turn logic steps it (one node a
// step): a route across a game-sized landscape of 1920 x 960 pixels at half a unit a pixel, from
// one side to the other, over flat ground with the water just under the surface. The time is one
// whole search; the counter "steps" is the steps it took, so the time divided by it is one step.

#include "Grubs/AI/AIAStarMan.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/tests/FlatLandscape.h"

#include "Landscape/BaseLandscape.h"
#include "XBase/QelAssert.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void IgnoreAStarBenchReport(const QelAssertReport&) {}

void AIAStar_Search(benchmark::State& state)
{
    QelSetAssertSink(&IgnoreAStarBenchReport);
    const std::unique_ptr<BaseLandscape> landscape = std::make_unique<BaseLandscape>();
    GrubsTest::BuildFlatLandscape(*landscape, 1920, 960, 600);
    const QelPtr<BaseTurnStats> turn = new BaseTurnStats();
    turn->SetWaterLevel(170.0f);
    AIAStarMan search;
    uint64_t steps = 0;
    uint64_t searches = 0;
    bool bFound = false;
    for (auto _ : state) {
        search.Start(20.0f, 200.0f, 940.0f, 230.0f);
        do ++steps;
        while (!search.Step(bFound));
        ++searches;
        benchmark::DoNotOptimize(bFound);
    }
    if (!bFound) state.SkipWithError("the route was not found");
    state.counters["steps"] = static_cast<double>(steps) / static_cast<double>(searches);
    QelSetAssertSink(nullptr);
}
BENCHMARK(AIAStar_Search)->Unit(benchmark::kMicrosecond);

}  // namespace
