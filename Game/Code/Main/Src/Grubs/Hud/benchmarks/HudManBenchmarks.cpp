// One HUD frame, as the graphical pass runs it every rendered frame: the 16 creatures' screen
// positions through the application's view, then the visibility pass and the graphical update of
// 24 elements that do nothing. The frame allocates nothing (allocations_per_frame).

#include "Grubs/Gui/benchmarks/GuiBenchAllocations.h"
#include "Grubs/tests/CameraViewApp.h"

#include "Grubs/Creatures/Grub.h"
#include "Grubs/Creatures/GrubTracker.h"
#include "Grubs/Hud/HudBase.h"
#include "Grubs/Hud/HudElements.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/Postmaster.h"

#include "Landscape/BaseLandscape.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

namespace {

// An element that is called and does nothing: the frame's cost is the manager's own.
class BenchHudElement : public HudBase
{
public:
    void Initialise() override {}
    void Shutdown() override {}
    void Show(int32_t) override {}
    void Hide(int32_t) override {}
    void LoadSettings(const QelScript::Datum&) override {}
};

HudBase* MakeBenchHudElement(HudGrubPositions&)
{
    return new BenchHudElement();
}

template <class T>
QelPtr<T> MakeHudBenchObject()
{
    QelPtr<IXUnknown> pObject = T::c_class.CreateInstance();
    return static_cast<T*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pObject)));
}

// The element table full of idle elements and 16 creatures with bodies in the tracker, for
// the scope.
struct BenchHudWorld
{
    BenchHudWorld()
    {
        std::copy(std::begin(g_HudElements), std::end(g_HudElements), saved.begin());
        std::fill(std::begin(g_HudElements), std::end(g_HudElements), &MakeBenchHudElement);
        landscape.CreateLandscape(0, 512, 256, false, false, false);
        postmaster->Start();
        physics->Start();
        tracker = GrubTracker::Create();
        tracker->Start();
        for (int i = 0; i < 16; ++i) {
            grubs.push_back(new Grub());
            grubs.back()->CreateAvatar(kAS_Box);
            grubs.back()->GetAvatar().SetPosition({100.0f + 50.0f * static_cast<float>(i), 200.0f + 10.0f * static_cast<float>(i % 4)});
            tracker->AddGrub(grubs.back());
        }
        hud = MakeHudBenchObject<HudMan>();
        hud->Start();
        for (int32_t c : {kHudComponent_Timer, kHudComponent_Wind, kHudComponent_TeamHealth, kHudComponent_GrubName})
            hud->ShowComponent(c, true, false);
    }
    ~BenchHudWorld()
    {
        hud->OnKill();
        grubs.clear();
        std::copy(saved.begin(), saved.end(), std::begin(g_HudElements));
    }

    std::array<HudElementFactory, kHudComponent_Max> saved{};
    BaseLandscape landscape;
    QelPtr<Postmaster> postmaster = MakeHudBenchObject<Postmaster>();
    QelPtr<PhysicsMan> physics = MakeHudBenchObject<PhysicsMan>();
    QelPtr<GrubTracker> tracker;
    std::vector<QelPtr<Grub>> grubs;
    QelPtr<HudMan> hud;
};

void BM_HudManFrame(benchmark::State& state)
{
    BenchHudWorld world;
    const QelPtr<XCamera> pView =
        GrubsTest::MakeViewCamera({500, 300, 800}, {500, 300, 0}, {-0.4f, 0.4f, -0.225f, 0.225f, 1.0f, 5000.0f, false});
    GrubsTest::CameraViewApp app(pView, 1280, 720);
    uint32_t uClock = 0;
    world.hud->GraphicalUpdate(uClock);
    uint64_t nMostAllocations = 0;
    for (auto _ : state) {
        const uint64_t nBefore = GuiBenchAllocationCount();
        uClock += 16;
        benchmark::DoNotOptimize(world.hud->GraphicalUpdate(uClock));
        nMostAllocations = std::max(nMostAllocations, GuiBenchAllocationCount() - nBefore);
    }
    state.counters["allocations_per_frame"] = static_cast<double>(nMostAllocations);
    benchmark::DoNotOptimize(world.hud->GetGrubPositions().GetPosition(15));
}
BENCHMARK(BM_HudManFrame);

}  // namespace
