// One steering frame of the object spawner: the cursor's point offered to the held object (the
// placement test, one location explorer query with every response but the triggers and the
// gravestones) among 16 creatures on a landscape 2048 pixels wide, the object moved to the point
// it takes. The held object is a creature's body here (no physics templates are loaded); the
// points alternate between two spots in the air beside the other creatures. Times per frame.

#include "Grubs/Creatures/benchmarks/BenchGrubWorld.h"

#include "Grubs/Gadgets/PobjectSpawnerGadget.h"
#include "Grubs/Gadgets/TweakCache.h"
#include "Grubs/Match/EquipTable.h"

#include "QelScript/Datum.h"
#include "QelScript/StoryArchive.h"
#include "XBase/QelAssert.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

void IgnoreSpawnerBenchReport(const QelAssertReport&) {}

constexpr const char* kSpawnerBenchItem = R"(PobjectSpawner { Gadget {
    StoryName = "PobjectSpawner"; DeploymentLimit = 1; AutoSelectNextTurn = false; CanDeployWhileJumping = false;
    CanDeployWhileWalking = false; CanDeployWhileFallingFast = false; DeploymentSound = ""; StopDeploymentSoundOnReset = true;
    StopDeploymentSoundWithKeyOff = false; StopDeploymentSound = false; OnCompletion = "RetreatTime";
    StartReplayOnDeployment = false; ImpactSound = ""; ForceTagetPositionValid = false; PostWaitDelay = 0;
} Poser { } })";

void PobjectSpawner_SteerFrame(benchmark::State& state)
{
    const QelAssertSink previous = QelSetAssertSink(&IgnoreSpawnerBenchReport);
    QelScript::Datum::AddPoolRef();
    {
        GrubBench::BenchGrubWorld world(0, 8, 2048);
        TweakCache::Clear();
        const QelPtr<QelScript::Datum> pTree =
            QelScript::Datum::Parse(kSpawnerBenchItem, static_cast<uint32_t>(std::strlen(kSpawnerBenchItem)), "bench");
        TweakCache::Add(pTree);
        QelPtr<PobjectSpawnerGadget> pSpawner = new PobjectSpawnerGadget();
        pSpawner->Start();
        Grub& holder = *world.grubs->GetGrubByIndex(0);
        AvatarHandle holderBody;
        holderBody.Copy(holder.GetAvatar());
        pSpawner->LoadTweaks(kEquip_PobjectSpawner, pTree, 0, 0, holderBody, g_NullTrackable, StoryArchive::kNone);
        pSpawner->ReleaseControls();
        // Steering, holding creature 15's body.
        const AvatarHandle& held = world.grubs->GetGrubByIndex(15)->GetAvatar();
        std::vector<uint8_t> block(pSpawner->GetDataSize());
        pSpawner->SaveLiveData(block.data());
        const int32_t nSteer = PobjectSpawnerGadget::kSpawner_Steer;
        const uint16_t uIdent = held.GetIdent();
        const uint32_t uKey = held.GetValidationKey();
        std::memcpy(&block[0], &nSteer, 4);
        std::memcpy(&block[68], &uIdent, 2);
        std::memcpy(&block[72], &uKey, 4);
        pSpawner->RestoreLiveData(block.data());
        const XVector2f base = holder.GetAvatar().GetPosition();
        const XVector2f spots[2] = {{base.x + 40.0f, base.y + 60.0f}, {base.x + 44.0f, base.y + 62.0f}};
        uint32_t uFrame = 0;
        uint32_t uTaken = 0;
        for (auto _ : state) {
            const XVector2f& at = spots[++uFrame & 1];
            if (pSpawner->GetTargetCallback().IsValidTarget(at)) ++uTaken;
        }
        state.counters["taken"] = benchmark::Counter(static_cast<double>(uTaken), benchmark::Counter::kAvgIterations);
        pSpawner->Reset();
        pSpawner = nullptr;
        TweakCache::Clear();
    }
    QelScript::Datum::ReleasePoolRef();
    QelSetAssertSink(previous);
}
BENCHMARK(PobjectSpawner_SteerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
