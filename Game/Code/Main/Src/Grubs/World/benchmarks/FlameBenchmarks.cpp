// One logical update of a burning fire pool: the manager's grouping of 64 landed flames into their
// eight fires (eight clusters of eight, 4 units apart within a cluster), then the 64 flames' own
// updates (timers, contacts, wind and gravity, their effects' placement). The clock stands still,
// so no flame goes out; the physics step is not run.

#include "Grubs/Game/GameOptions.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Physics/PairTests.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/Postmaster.h"
#include "Grubs/World/ActivityMan.h"
#include "Grubs/World/FlameMan.h"
#include "Grubs/tests/FlatLandscape.h"

#include "Landscape/BaseLandscape.h"
#include "QelScript/Datum.h"
#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"
#include "XMath/QelInvSqrt.h"
#include "app/TaskManager.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void IgnoreFlameReport(const QelAssertReport&) {}

template <class T>
QelPtr<T> MakeFlameBenchObject()
{
    QelPtr<IXUnknown> pObject = T::c_class.CreateInstance();
    return static_cast<T*>(static_cast<IXSerializable*>(pObject.operator->()));
}

// The values Load copies out of the tree (the options file itself is not there, and its report is
// ignored).
void WriteFlameBenchOptions()
{
    const struct
    {
        const char* pszKey;
        float fValue;
    } floats[] = {{"FlameInitialSpeed", 100.0f},      {"FlameObjectPush", 2.0f},       {"FlameLandBurnSpeed", 0.5f},
                  {"FlameMass", 0.1f},                {"FlameAirResistance", 0.0f},    {"FlameCollisionRadius", 1.0f},
                  {"FlameDamageRadius", 2.0f},        {"FlameEmberGravityFactor", 0.7f},
                  {"FlameEmberWindFactor", 0.8f},     {"FlameFriction", 0.9f},         {"GraveMass", 1.0f},
                  {"GraveRestitution", 0.5f}};
    for (const auto& option : floats) GameOptions::SetFloat(option.pszKey, option.fValue);
    GameOptions::SetInt("FlameObjectDamage", 5);
    GameOptions::SetInt("FlameLandBurnTime", 900);
    GameOptions::SetInt("FlameInitialEnergy", 3);
    GameOptions::Load();
}

void FlameMan_Update(benchmark::State& state)
{
    const QelAssertSink oldSink = QelSetAssertSink(&IgnoreFlameReport);
    QelInvSqrtStart();
    GameOptions::Create();
    WriteFlameBenchOptions();
    Qelmo::Get()->RegisterClass(&Flame::c_class);
    {
        // 2048 x 1024 pixels at half a unit a pixel, the ground from row 800 (y 112) down.
        auto landscape = std::make_unique<BaseLandscape>();
        GrubsTest::BuildFlatLandscape(*landscape, 2048, 1024, 800);
        QelPtr<TaskManager> engineTasks = new TaskManager();
        engineTasks->SetUpdateType(kUpdateTypeLogical);
        engineTasks->SeedLogicalRandom(1);
        QelPtr<TaskMan> tasks = new TaskMan();
        tasks->SetTime(1000);
        QelPtr<Postmaster> postmaster = MakeFlameBenchObject<Postmaster>();
        postmaster->Start();
        PhysicsMan::SetShapeShifter(0, 0, &ShapeShifter::SelectPairTest);
        QelPtr<PhysicsMan> physics = MakeFlameBenchObject<PhysicsMan>();
        physics->Start();
        QelPtr<ActivityMan> activities = new ActivityMan();
        activities->Start();
        QelPtr<FlameMan> flames = new FlameMan();
        flames->Start();

        for (uint32_t i = 0; i < FlameMan::kMaxFlames; ++i) {
            Flame& flame = *flames->GetFlame(i);
            const float x = 40.0f + 68.0f * static_cast<float>(i / 8) + 4.0f * static_cast<float>(i % 8);
            flame.Enable();
            flame.Ignite({x, 113.0f}, {0.0f, 0.0f}, 1000000000u, -1, false);
            flame.SetState(Flame::kState_Landed);
        }

        for (auto _ : state) {
            flames->LogicalUpdate(1000);
            for (uint32_t i = 0; i < FlameMan::kMaxFlames; ++i) flames->GetFlame(i)->LogicalUpdate(1000);
        }
        state.counters["fires"] = static_cast<double>(flames->GetFireCount());
        flames = nullptr;
    }
    Qelmo::Get()->UnregisterClass(&Flame::c_class);
    GameOptions::Release();
    QelInvSqrtStop();
    QelSetAssertSink(oldSink);
}

BENCHMARK(FlameMan_Update)->Unit(benchmark::kMicrosecond);

}  // namespace
