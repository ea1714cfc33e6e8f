// One step of the computer's movement-graph search: six steps of the simulated walks, jumps and
// flips that find the places a creature can reach, inside the think step's bracket as a turn runs
// them (the test creature's mid-move state kept across brackets), on the creature benchmarks' hills
// with eight creatures. A step is one unit of think work per logical update, so it must stay well
// inside a frame. Each search starts again from the creature's place once it is complete; the
// counters report the nodes a search finds and the steps it takes.

#include "Grubs/AI/AIMan.h"
#include "Grubs/AI/AINodeMan.h"
#include "Grubs/AI/AISimulationManager.h"
#include "Grubs/Creatures/benchmarks/BenchGrubWorld.h"

#include "XBase/QelAssert.h"

#include <benchmark/benchmark.h>

namespace {

void IgnoreSearchBenchReport(const QelAssertReport&) {}

void AINodeMan_SearchStep(benchmark::State& state)
{
    const QelAssertSink previousSink = QelSetAssertSink(&IgnoreSearchBenchReport);
    {
        GrubBench::BenchGrubWorld world{0, 4};
        world.taskMan->SetRoot(new TaskObject());
        MatchSpec::SetAIName(0, "Normal");
        MatchSpec::SetTurnTime(0, 60);
        world.physics->Update();
        QelPtr<AIMan> ai = new AIMan();
        ai->Start();
        AIProcessor& processor = ai->GetProcessor();
        AINodeMan& nodes = processor.GetNodeMan();
        AISimulationManager& simulation = processor.GetSimulation();
        Property::SetMode(Property::kMode_Outside);
        Property::SetMode(Property::kMode_Simulation);

        const XVector2f at = world.grubs->GetCurrentGrub()->GetAvatar().GetPosition();
        bool bStart = true;
        int64_t nSearches = 0;
        int64_t nSteps = 0;
        int64_t nNodes = 0;
        for (auto _ : state) {
            simulation.BeginSimulation();
            simulation.CommitSnapshot();
            if (bStart) {
                nodes.StartSearch(250, at.x, at.y, 30);
            } else {
                simulation.RestoreActiveGrub();
            }
            ++nSteps;
            bStart = nodes.SearchStep();
            if (bStart) {
                ++nSearches;
                nNodes += nodes.GetNumNodes();
            } else {
                simulation.SaveActiveGrub();
            }
            simulation.EndSimulation();
        }
        state.counters["searches"] = static_cast<double>(nSearches);
        if (nSearches > 0) {
            state.counters["nodes/search"] = static_cast<double>(nNodes) / static_cast<double>(nSearches);
            state.counters["steps/search"] = static_cast<double>(nSteps) / static_cast<double>(nSearches);
        }
        Property::SetMode(Property::kMode_Outside);
        ai->OnKill();
        ai = nullptr;
        world.taskMan->ClearRoot();
    }
    QelSetAssertSink(previousSink);
}
BENCHMARK(AINodeMan_SearchStep)->Unit(benchmark::kMicrosecond);

}  // namespace
