// One logical step of the creature manager with 16 creatures on uneven ground, half of them
// walking: the tallies, every creature's update and the pose hand-off with the worker. Meshless
// (argument 0), and on test meshes of 60 clips (argument 60).

#include "Grubs/Creatures/benchmarks/BenchGrubWorld.h"

#include <benchmark/benchmark.h>

namespace {

using GrubBench::BenchGrubWorld;

void GrubMan_Update(benchmark::State& state)
{
    BenchGrubWorld world(static_cast<uint32_t>(state.range(0)));
    uint32_t uClock = 0;
    for (auto _ : state) {
        uClock += 33;
        world.taskMan->SetTime(uClock);
        world.grubs->Update(uClock);
    }
    benchmark::DoNotOptimize(world.grubs->GetGrubByIndex(1)->GetAvatar().GetPosition());
}
BENCHMARK(GrubMan_Update)->Arg(0)->Arg(60)->Unit(benchmark::kMicrosecond);

}  // namespace
