// The director's logical update with every slot playing a scene of 16 tracks whose events come
// every step, and one request cast over 64 candidates with a nearness and a sight rule.

#include "Grubs/Cameras/tests/DirectorActor.h"

#include "Grubs/Cameras/DirectorService.h"

#include "QelScript/Datum.h"

#include "app/TaskManager.h"

#include "XBase/QelAssert.h"
#include "XBase/QelPtr.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using DirectorTest::TestActor;

// A cut-scene of 16 tracks played by the director itself, each track threatening every 33 ms
// for 200 steps; a sight-and-nearness scene for the turn's creature and one other.
std::string DirectorBenchLibrary()
{
    std::string track = "Track { Criteria { Director = true; }";
    // The times run from 0 to 6567 and the value flips with each event, starting with false, so no
    // event repeats the value before it.
    for (int i = 0; i < 200; ++i)
        track += " Event { Type = Threaten; Time = " + std::to_string(33 * i) + "; Value = " + (i % 2 ? "true" : "false") + "; }";
    track += " }\n";
    std::string busy = "Busy { TrackCount = 16;\n";
    // The number of copies must match the TrackCount written above.
    for (int t = 0; t < 16; ++t) busy += track;
    busy += "}\n";
    return "SceneLibrary { CategoryList { Cutscene { G { A = Busy; } } Targeted { G { A = Look; } } }\n SceneData {\n" + busy +
           "Look { TrackCount = 2; Track { Criteria { Lead = true; Critical = true; } }\n"
           " Track { Criteria { Near = 0; See = 0; Critical = true; } Event { Type = LookAt; Time = 0; Target = 0; } } }\n"
           "} }\n";
}

// Owns the task manager, the director and its 64 actors for one benchmark run. Tasks and the
// script pool must exist before the library is parsed and the actors are added.
class DirectorBench
{
public:
    DirectorBench()
    {
        QelSetAssertSink([](const QelAssertReport&) {});
        QelScript::Datum::AddPoolRef();
        tasks = new TaskManager();
        tasks->SetUpdateType(kUpdateTypeLogical);
        // A fixed seed gives each run the same random sequence, which keeps results comparable.
        tasks->SeedLogicalRandom(5);
        director = new DirectorService();
        const std::string text = DirectorBenchLibrary();
        director->LoadLibrary(QelScript::Datum::Parse(text.c_str(), static_cast<uint32_t>(text.size()), "Bench"));
        Add(ActorState::kType_TurnGrub, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
        // 63 others around the turn's creature, facing it from both sides, near and far.
        for (int i = 1; i < 64; ++i) {
            // Odd numbers stand on the right and even ones on the left, each farther out: 1 is at
            // 8, 2 at -11 and 63 at 194.
            const float x = (i % 2 ? 1.0f : -1.0f) * static_cast<float>(5 + 3 * i);
            Add(ActorState::kType_Grub, {x, static_cast<float>(i % 7), 0.0f}, {x > 0.0f ? -1.0f : 1.0f, 0.0f, 0.0f});
        }
    }
    ~DirectorBench()
    {
        // Released by hand because members are destroyed only after this body, which would be
        // after the pool reference is gone. The director goes before the actors whose handles it
        // was given.
        director = nullptr;
        actors.clear();
        tasks = nullptr;
        QelScript::Datum::ReleasePoolRef();
    }

    void Add(uint32_t uType, XVector3f where, XVector3f look)
    {
        // The vector holds pointers, so its growth doesn't move the actors themselves.
        actors.push_back(std::make_unique<TestActor>(uType, where));
        actors.back()->logging = false;
        actors.back()->Look(look);
        director->AddActor(actors.back()->GetHandle());
    }

    void FillSlots()
    {
        // Scenes still playing would keep their slots, so all are stopped before the new ones
        // start.
        director->StopAllSlots();
        for (uint32_t i = 0; i < DirectorService::kSlots; ++i) director->PlayScene("Cutscene", g_NullTrackable);
    }

    QelPtr<TaskManager> tasks;
    QelPtr<DirectorService> director;
    std::vector<std::unique_ptr<TestActor>> actors;
};

void BM_DirectorUpdate(benchmark::State& state)
{
    DirectorBench bench;
    bench.FillSlots();
    uint32_t uSteps = 0;
    for (auto _ : state) {
        // Restarts the scenes before their 200 events run out, so the timed updates keep having
        // events to handle. The refill itself isn't timed.
        if (++uSteps == 190) {
            state.PauseTiming();
            bench.FillSlots();
            uSteps = 0;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(bench.director->LogicalUpdate(0));
    }
}
BENCHMARK(BM_DirectorUpdate)->Unit(benchmark::kMicrosecond);

void BM_DirectorCast(benchmark::State& state)
{
    DirectorBench bench;
    int32_t nCast = 0;
    for (auto _ : state) {
        const int32_t nSlot = bench.director->PlayScene("Targeted", g_NullTrackable);
        // A negative slot means that no scene was started, and it adds nothing to the count.
        nCast += nSlot >= 0;
        benchmark::DoNotOptimize(nSlot);
        state.PauseTiming();
        // Frees the slot outside the timing; without this, started scenes would pile up and later
        // requests would find the slots taken.
        bench.director->StopAllSlots();
        state.ResumeTiming();
    }
    // Shows whether the timed requests really led to a scene: 900 started in 1000 iterations give
    // 0.9. The conversion to double avoids an integer division, which would give 0 here.
    state.counters["cast_share"] = static_cast<double>(nCast) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DirectorCast)->Unit(benchmark::kMicrosecond);

}  // namespace
