// One logical frame of the world's free bodies (not the physics step): the scenery pool's 36
// physics objects, half at rest and half moving, then 10 water emitters and 10 drains. The water
// is emptied between frames, outside the timing, so that its queues never fill.

#include "Grubs/Game/GameOptions.h"
#include "Grubs/Physics/DynamicWaterDrainMan.h"
#include "Grubs/Physics/DynamicWaterEmitterMan.h"
#include "Grubs/Physics/PairTests.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/PhysicsObject.h"
#include "Grubs/Physics/Postmaster.h"
#include "Grubs/World/ActivityMan.h"
#include "Grubs/World/DynamicWaterMan.h"
#include "Grubs/tests/WaterTestSupport.h"
#include "Grubs/tests/FlatLandscape.h"

#include "Landscape/BaseLandscape.h"
#include "QelScript/Datum.h"
#include "XBase/QelAssert.h"
#include "XMath/QelInvSqrt.h"
#include "app/TaskManager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

void IgnoreReport(const QelAssertReport&) {}

// Creates a T through its class record. The cast goes through IXSerializable because the record
// hands out only an IXUnknown, and the result is built before the local pointer goes, so the
// object is held throughout.
template <class T>
QelPtr<T> MakeByRecord()
{
    QelPtr<IXUnknown> pObject = T::c_class.CreateInstance();
    return static_cast<T*>(static_cast<IXSerializable*>(pObject.operator->()));
}

// Sets the world up once, outside the timed loop. The globals are set up before the inner scope
// and released after it, in reverse order, so every local object is destroyed while they still
// stand.
void PhysicsObjects_Update(benchmark::State& state)
{
    const QelAssertSink oldSink = QelSetAssertSink(&IgnoreReport);
    QelInvSqrtStart();
    GameOptions::Create();
    WaterTest::WriteWaterOptions();
    QelScript::Datum::AddPoolRef();
    {
        // Locals are destroyed in reverse order, so the landscape, declared first, outlives the
        // managers below.
        auto landscape = std::make_unique<BaseLandscape>();
        GrubsTest::BuildFlatLandscape(*landscape, 512, 256, 200);
        QelPtr<TaskManager> tasks = new TaskManager();
        // A fixed seed gives every run the same logical random sequence.
        tasks->SeedLogicalRandom(1);
        QelPtr<Postmaster> postmaster = MakeByRecord<Postmaster>();
        postmaster->Start();
        PhysicsMan::SetShapeShifter(0, 0, &ShapeShifter::SelectPairTest);
        QelPtr<PhysicsMan> man = MakeByRecord<PhysicsMan>();
        man->Start();
        QelPtr<DynamicWaterMan> water = new DynamicWaterMan();
        water->Reset();
        QelPtr<ActivityMan> activities = new ActivityMan();
        activities->Start();
        QelPtr<DynamicWaterEmitterMan> emitters = MakeByRecord<DynamicWaterEmitterMan>();
        emitters->Start();
        QelPtr<DynamicWaterDrainMan> drains = MakeByRecord<DynamicWaterDrainMan>();
        drains->Start();

        const std::string text = "Crate { SpanMappedPath = \"root:/Spans/\"; ImageName = \"None\"; MeshName = \"-1\"; "
                                 "Mass = 4; MaxHealth = 50; Contents_Type = water; }";
        // Must come before the spawns below, which name this descriptor "Crate".
        man->AddDescriptor(QelScript::Datum::Parse(text.data(), static_cast<uint32_t>(text.size()), "crate"));
        std::vector<QelPtr<PhysicsObject>> objects;
        // The bodies stand 6 units apart, from x = 10 (i = 0) to x = 220 (i = 35). Odd indices get
        // a velocity, which makes 18 moving and 18 at rest.
        for (int i = 0; i < 36; ++i) {
            QelPtr<PhysicsObject> object = MakeByRecord<PhysicsObject>();
            object->Start();
            object->Spawn(10.0f + 6.0f * static_cast<float>(i), 60.0f, 0.0f, "Crate", kPOMaterial_Wood, -1.0f, false, false);
            if (i % 2) object->GetAvatar().SetVelocity({1.0f, -1.0f});
            objects.push_back(object);
        }
        // Ten columns from x = 20 to x = 200, each with its emitter at height 80 and a drain at
        // 30.
        for (int i = 0; i < 10; ++i) {
            const float x = 20.0f + 20.0f * static_cast<float>(i);
            emitters->SpawnEmitter(1.0f, 30.0f, 0.0f, 0.0f, false, {x, 80.0f}, {0.0f, 0.5f});
            drains->SpawnDrain(4.0f, 4.0f, 0.0f, x, 30.0f);
        }

        // The clock advances before the updates, so the first frame runs at 1033 and all three
        // groups share one time.
        uint32_t uClock = 1000;
        for (auto _ : state) {
            state.PauseTiming();
            water->Reset();
            state.ResumeTiming();
            uClock += 33;
            for (QelPtr<PhysicsObject>& object : objects) object->LogicalUpdate(uClock);
            emitters->LogicalUpdate(uClock);
            drains->LogicalUpdate(uClock);
        }
        // The objects are let go here, while every manager is still alive.
        objects.clear();
    }
    QelScript::Datum::ReleasePoolRef();
    GameOptions::Release();
    QelInvSqrtStop();
    QelSetAssertSink(oldSink);
}

// One iteration is one frame: 36 object updates and one update of each water manager.
BENCHMARK(PhysicsObjects_Update)->Unit(benchmark::kMicrosecond);

}  // namespace
