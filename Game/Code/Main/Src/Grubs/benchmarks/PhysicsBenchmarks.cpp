// The physics broad phase: one overlap rebuild (spans updated, swept and the checks of every
// listed avatar collected) per 33 ms step, with the avatars drifting a little between steps; and
// the whole step (rebuild, prediction, contact graph, level passes, rest and sensing) of bodies
// falling onto, bouncing over and resting on the ground.

#include "Grubs/AvatarHandle.h"
#include "Grubs/PairTests.h"
#include "Grubs/PhysicsMan.h"
#include "Grubs/Postmaster.h"

#include "Landscape/BaseLandscape.h"
#include "Landscape/SpanArray.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace {

// A 2048 x 1024 landscape at 0.5 world units per pixel with ground below row 800, and a started
// physics manager with `count` circles and boxes scattered over it.
struct PhysicsBench
{
    explicit PhysicsBench(int count)
    {
        landscape->SetScale(0.5f);
        landscape->CreateLandscape(0, 2048, 1024, false, false, false);
        SpanArray& spans = landscape->GetSpanArray();
        spans.Reset(1024);
        for (uint32_t x = 0; x < 2048; ++x) {
            spans.StartLine(x);
            spans.StartSpan(800);
            spans.EndSpan(1023);
        }
        QelPtr<IXUnknown> pPostmaster = Postmaster::c_class.CreateInstance();
        postmaster = static_cast<Postmaster*>(static_cast<IXSerializable*>(pPostmaster.operator->()));
        postmaster->Start();
        QelPtr<IXUnknown> pObject = PhysicsMan::c_class.CreateInstance();
        man = static_cast<PhysicsMan*>(static_cast<IXSerializable*>(pObject.operator->()));
        man->Start();

        std::mt19937 random(7);
        std::uniform_real_distribution<float> x(10.0f, 1014.0f), y(110.0f, 500.0f), v(-0.6f, 0.6f);
        for (int i = 0; i < count; ++i) {
            AvatarHandle& handle = handles.emplace_back();
            handle.Create(i % 4 ? kAS_Circle : kAS_Box, -1);
            if (i % 4) {
                handle.SetRadius(2.0f);
            } else {
                handle.SetHalfSize(2.0f, 2.0f);
            }
            handle.SetFlags(kAF_Active);
            handle.SetUpdateFlag();
            handle.SetCollideBits(0xFFFFFFFF);
            handle.SetPosition({x(random), y(random)});
            handle.SetVelocity({v(random), v(random)});
        }
    }

    ~PhysicsBench()
    {
        for (AvatarHandle& handle : handles) handle.Release();
    }

    // What a step would do to the positions.
    void Drift()
    {
        for (AvatarHandle& handle : handles) {
            PhysicsAvatar& avatar = *man->GetAvatar(handle.GetIdent());
            avatar.m_vPos.x += avatar.m_vVel.x;
            avatar.m_vPos.y += avatar.m_vVel.y;
            if (avatar.m_vPos.x < 10.0f || avatar.m_vPos.x > 1014.0f) avatar.m_vVel.x = -avatar.m_vVel.x;
            if (avatar.m_vPos.y < 110.0f || avatar.m_vPos.y > 500.0f) avatar.m_vVel.y = -avatar.m_vVel.y;
        }
    }

    std::unique_ptr<BaseLandscape> landscape = std::make_unique<BaseLandscape>();
    QelPtr<Postmaster> postmaster;
    QelPtr<PhysicsMan> man;
    std::vector<AvatarHandle> handles;
};

void PhysicsMan_RebuildOverlapSpans(benchmark::State& state)
{
    PhysicsBench bench(static_cast<int>(state.range(0)));
    const OrderedSpanArray::Statistics before = OrderedSpanArray::GetStatistics();
    for (auto _ : state) {
        bench.Drift();
        bench.man->RebuildOverlapSpans();
        benchmark::DoNotOptimize(bench.man->GetNextCollisionCheck());
    }
    const OrderedSpanArray::Statistics& after = OrderedSpanArray::GetStatistics();
    const double steps = static_cast<double>(state.iterations());
    state.counters["listed"] = static_cast<double>(bench.man->GetUpdateListCount());
    state.counters["checks"] = static_cast<double>(bench.man->GetNextCollisionCheck());
    state.counters["pairs/step"] = static_cast<double>(after.nPairTests - before.nPairTests) / steps;
    state.counters["moves/step"] = static_cast<double>(after.nSortMoves - before.nSortMoves) / steps;
}
// 32 bodies, and a full pool: 548 bodies besides the landscape and the probe.
BENCHMARK(PhysicsMan_RebuildOverlapSpans)->Arg(32)->Arg(548)->Unit(benchmark::kMicrosecond);

// The logical update of the physics manager (rebuild and step) with `count` bodies of mass 1
// under gravity, which fall onto the ground (y 111.5), bounce, settle, and are thrown up again
// every 150 steps so that some always move.
void PhysicsStep(benchmark::State& state)
{
    PhysicsBench bench(static_cast<int>(state.range(0)));
    PhysicsMan::SetShapeShifter(0, 0, &ShapeShifter::SelectPairTest);
    for (AvatarHandle& handle : bench.handles) {
        handle.SetMass(1.0f);
        if (bench.man->GetAvatar(handle.GetIdent())->GetShapeKind() == kAS_Circle) handle.ComputeWorkInertia();
        handle.SetElasticity(0.3f);
        handle.SetFriction(0.5f);
        handle.SetRestThreshold(0.0004f);
        handle.SetCollideBits(AvatarBody::ResponseBit(-1));
        handle.SetPosition({handle.GetPosition().x, handle.GetPosition().y * 0.5f + 60.0f});
    }
    const float fGravity = -30.0f * 0.033f * 0.033f;
    uint32_t uStep = 0;
    for (auto _ : state) {
        for (AvatarHandle& handle : bench.handles) {
            handle.AddImpulse({0.0f, fGravity});
            if (uStep % 150 == 149) handle.AddImpulse({0.0f, 1.0f});
        }
        benchmark::DoNotOptimize(bench.man->Update());
        ++uStep;
    }
    PhysicsMan::SetShapeShifter(0, 0, nullptr);
    state.counters["levels"] = static_cast<double>(bench.man->GetLevelCount());
}
BENCHMARK(PhysicsStep)->Arg(32)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
