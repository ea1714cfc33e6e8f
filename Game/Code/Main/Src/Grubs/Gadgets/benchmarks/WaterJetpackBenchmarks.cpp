// One flying frame of the water jetpack for one creature: the flight's stop tests, the steering
// and the boost (both held), the thrust written into the holder's record, and the two water jets
// moved under the holder and switched by the side that pushes. Unlimited fuel keeps the creature
// in the air however long the run; the jets belong to an emitter manager of the bench's own.
// Times per frame.

#include "Grubs/Creatures/benchmarks/BenchGrubWorld.h"

#include "Grubs/Gadgets/HelperSupport.h"
#include "Grubs/Gadgets/TweakCache.h"
#include "Grubs/Gadgets/WaterJetpackGadget.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Physics/DynamicWaterEmitterMan.h"
#include "Grubs/Users/InputSystem.h"

#include "QelScript/Datum.h"
#include "QelScript/StoryArchive.h"
#include "XBase/QelAssert.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// Times the gadget's Update in steady flight, with everything it depends on built once outside the
// timed loop. The assert sink and the datum pool reference are taken first and given back last,
// around an inner scope that owns the world, the parsed item and the gadget. Inside it the
// channels and the emitter manager come first, then the item tree, Start, LoadTweaks and
// ReleaseControls, and finally the input messages that take off and steer.
void IgnoreWaterJetpackBenchReport(const QelAssertReport&) {}

constexpr const char* kWaterJetpackBenchItem = R"(WaterJetpack { Gadget {
    StoryName = "WaterJetpack"; DeploymentLimit = 1; AutoSelectNextTurn = false; CanDeployWhileJumping = true;
    CanDeployWhileWalking = true; CanDeployWhileFallingFast = true; DeploymentSound = ""; StopDeploymentSoundOnReset = true;
    StopDeploymentSoundWithKeyOff = false; StopDeploymentSound = false; OnCompletion = "RetreatTime";
    StartReplayOnDeployment = false; ImpactSound = ""; MinVerticalThrust = 0.5; MaxVerticalThrust = 0.75;
    DeltaVerticalThrust = 0.6; MaxHorizontalThrust = 0.3; DeltaHorizontalThrust = 0.9; UpwardsThrustWhenNotBoosting = 0.4;
    MaxHorizontalSpeed = 4; MaxVerticalSpeed = 3; MaxSpeedThrustReduction = 0.5; FuelBurnRate = 0.2; WaterSpread = 1.5;
    WaterEmissionRate = 30; WaterEmissionPeriod = 0; WaterEmissionInterval = 0; WaterVelocityX = 1.5; WaterVelocityY = -6;
    WaterOffsetX = 2; WaterOffsetY = -4; WaterOnBoost = true; BoostFX = ""; LoopFX = "";
    Chaining { PneumaticDrill = "kGadget_Drill"; Parachute = "kGadget_Parachute"; }
} Poser { } })";

// The benchmark library may call this function several times with growing iteration counts, so the
// set-up has to cope with static state from an earlier call.
void WaterJetpack_Flight(benchmark::State& state)
{
    const QelAssertSink previous = QelSetAssertSink(&IgnoreWaterJetpackBenchReport);
    QelScript::Datum::AddPoolRef();
    {
        GrubBench::BenchGrubWorld world(0, 1);
        // An index at or above g_ChannelLimit means the name is not registered yet; testing for it
        // keeps a repeated call from registering a channel twice.
        for (const char* pszName : {"Fire", "AltFire", "WalkLeftRight", "AimUpDown", "EquipPanel"})
            if (InputSystem::FindChannel(pszName) >= InputSystem::g_ChannelLimit) InputSystem::RegisterChannel(pszName);
        HelperChannels::ForgetAll();
        const int32_t nFire = static_cast<int32_t>(InputSystem::FindChannel("Fire"));
        const int32_t nSideways = static_cast<int32_t>(InputSystem::FindChannel("WalkLeftRight"));
        const int32_t nUp = static_cast<int32_t>(InputSystem::FindChannel("AimUpDown"));
        MatchSpec::SetJetPackInfiniteFuel(0, true);
        QelPtr<DynamicWaterEmitterMan> pEmitters = new DynamicWaterEmitterMan();
        pEmitters->Start();
        TweakCache::Clear();
        const QelPtr<QelScript::Datum> pTree =
            QelScript::Datum::Parse(kWaterJetpackBenchItem, static_cast<uint32_t>(std::strlen(kWaterJetpackBenchItem)), "bench");
        TweakCache::Add(pTree);
        QelPtr<WaterJetpackGadget> pJetpack = new WaterJetpackGadget();
        pJetpack->Start();
        Grub& holder = *world.grubs->GetGrubByIndex(0);
        AvatarHandle holderBody;
        holderBody.Copy(holder.GetAvatar());
        pJetpack->LoadTweaks(kEquip_WaterJetpack, pTree, 0, 0, holderBody, g_NullTrackable, StoryArchive::kNone);
        pJetpack->ReleaseControls();
        GadgetUpdateRecord record;
        record.m_Facing = 1;
        record.m_bMayMove = 1;
        // A click takes off; the take-off frame, then the flight.
        pJetpack->HandleOwnInput({13, nFire, 1.0f});
        pJetpack->HandleOwnInput({16, nFire, 0.0f});
        for (int i = 0; i < 2; ++i) {
            GadgetUpdateRecord frame = record;
            pJetpack->Update(frame);
            // Strips the click's latches after each update, so the second frame does not see them
            // again.
            pJetpack->HandleOwnInput({-1, 0, 0.0f});
        }
        // No clear message follows these two, unlike in the loop above, so both inputs stay held
        // through the timed passes.
        pJetpack->HandleOwnInput({15, nSideways, 1.0f});
        pJetpack->HandleOwnInput({15, nUp, 1.0f});
        for (auto _ : state) {
            // Update writes its thrust into the record, so each pass starts from a fresh copy
            // rather than the last pass's result.
            GadgetUpdateRecord frame = record;
            pJetpack->Update(frame);
            benchmark::DoNotOptimize(frame.m_vImpulse[1]);
        }
        // Both counters are read before Reset, which ends the flight and its jets. A flying value
        // of 0 means the run did not end in flight, so its time is not that of a flying frame.
        state.counters["flying"] = pJetpack->GetState() == WaterJetpackGadget::kWaterJetpack_Flying ? 1.0 : 0.0;
        state.counters["jets"] = static_cast<double>(pEmitters->CountActiveEmitters());
        // The gadget lets go of its jets while the manager that owns them still exists.
        pJetpack->Reset();
        pJetpack = nullptr;
        pEmitters = nullptr;
        TweakCache::Clear();
        // This setting is static and would otherwise carry over into later benchmarks.
        MatchSpec::SetJetPackInfiniteFuel(0, false);
    }
    // The scope above has closed, so the bench's own item tree handle is gone before the pool
    // reference is.
    QelScript::Datum::ReleasePoolRef();
    QelSetAssertSink(previous);
}
BENCHMARK(WaterJetpack_Flight)->Unit(benchmark::kNanosecond);

}  // namespace
