// One burning frame of the blow torch: the flame's contacts with 8 creatures, the struck list,
// the dig step and its circle carved into a landscape 2048 pixels wide, the segment test between
// the holder and the flame, and the stall and burn timers; then the gadget's own task update
// (the struck bodies' countdowns). The blows carry no story here (no rule grammar is loaded), so
// the creatures' own story reading, which every melee blow pays, is not in the figure; a fresh
// use every 256 frames (its activation included) keeps the dig point within reach, so nearly
// every frame carves ("gouges" a frame). Times per frame.

#include "Grubs/Creatures/benchmarks/BenchGrubWorld.h"

#include "Grubs/Gadgets/BlowTorchGadget.h"
#include "Grubs/Gadgets/TweakCache.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Physics/Interaction.h"
#include "Grubs/Physics/Penetration.h"

#include "QelScript/Datum.h"
#include "QelScript/StoryArchive.h"
#include "XBase/QelAssert.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

void IgnoreTorchBenchReport(const QelAssertReport&) {}

constexpr const char* kTorchBenchItem = R"(BlowTorch { Gadget {
    StoryName = "BlowTorch"; DeploymentLimit = 1; AutoSelectNextTurn = false; CanDeployWhileJumping = false;
    CanDeployWhileWalking = false; CanDeployWhileFallingFast = false; DeploymentSound = ""; StopDeploymentSoundOnReset = true;
    StopDeploymentSoundWithKeyOff = false; StopDeploymentSound = false; OnCompletion = "RetreatTime";
    StartReplayOnDeployment = false; ImpactSound = ""; MeleeRadius = 6; MeleeAvatarOffset = 7; LaunchDelay = 0;
    ResetDelay = 0; StaticAspects = "<MeleeAvatar>"; ScaleFactorAheadOfGrub = 1.5; MaxTorchDistance = 1000000;
    SteepAngleGougeScale = 1.2; ShallowAngleGougeScale = 1.1; HorizontalGougeScale = 1; MeltFX = "";
} Poser { } })";

void BlowTorch_Update(benchmark::State& state)
{
    const QelAssertSink previous = QelSetAssertSink(&IgnoreTorchBenchReport);
    QelScript::Datum::AddPoolRef();
    {
        GrubBench::BenchGrubWorld world(0, 8, 2048);
        // A slow holder: the dig point stays within its reach (1.5 widths) for some 350 frames.
        std::vector<uint8_t> stats(world.stats->GetDataSize());
        world.stats->SaveLiveData(stats.data());
        const float fSlow = 0.5f;
        std::memcpy(&stats[GrubBench::kBenchManStatsOffset + 4 * (kGrubStat_WalkSpeed * 16)], &fSlow, 4);
        world.stats->RestoreLiveData(stats.data());
        TweakCache::Clear();
        const QelPtr<QelScript::Datum> pTree = QelScript::Datum::Parse(kTorchBenchItem, static_cast<uint32_t>(std::strlen(kTorchBenchItem)), "bench");
        TweakCache::Add(pTree);
        QelPtr<BlowTorchGadget> pTorch = new BlowTorchGadget();
        pTorch->Start();
        Grub& holder = *world.grubs->GetGrubByIndex(0);
        AvatarHandle holderBody;
        holderBody.Copy(holder.GetAvatar());
        pTorch->LoadTweaks(kEquip_BlowTorch, pTree, 0, 0, holderBody, g_NullTrackable, StoryArchive::kNone);
        pTorch->ReleaseControls();
        GadgetUpdateRecord record;
        record.m_Facing = 1;
        pTorch->PlaceSensor(record, holder.GetAvatar().GetPosition());
        const AvatarHandle sensor = pTorch->GetSensorHandle();
        // Eight creatures of the other team in the flame.
        for (uint32_t n = 8; n < 16; ++n) {
            const XVector2f at = sensor.GetPosition();
            world.grubs->GetGrubByIndex(n)->SetPosition(false, at.x + 0.5f * static_cast<float>(n - 8), at.y);
        }
        float fStep = 0.3f;
        const uint32_t uGougesBefore = world.landscape.m_GougeCount;
        uint32_t uFrame = 0;
        for (auto _ : state) {
            // A fresh use now and then brings the dig point back to the holder.
            if (++uFrame % 256 == 0) pTorch->ReleaseControls();
            for (uint32_t n = 8; n < 16; ++n) {
                const AvatarHandle& body = world.grubs->GetGrubByIndex(n)->GetAvatar();
                Penetration contact;
                MakePenetration(*world.physics, sensor.GetIdent(), {1.0f, 0.0f}, contact, body.GetPosition(), body.GetIdent());
                world.physics->AppendInteraction(sensor.GetIdent(), contact, &ReplaceInteraction, 0);
            }
            // The holder edges to and fro, so the frame never counts as standing still.
            const XVector2f at = holder.GetAvatar().GetPosition();
            holder.GetAvatar().SetPosition({at.x + fStep, at.y});
            fStep = -fStep;
            pTorch->Strike(record);
            benchmark::DoNotOptimize(pTorch->LogicalUpdate(0));
        }
        // A frame whose dig point is within reach carves its circle.
        state.counters["gouges"] = benchmark::Counter(static_cast<double>(world.landscape.m_GougeCount - uGougesBefore),
                                                      benchmark::Counter::kAvgIterations);
        pTorch->Reset();
        pTorch = nullptr;
        TweakCache::Clear();
    }
    QelScript::Datum::ReleasePoolRef();
    QelSetAssertSink(previous);
}
BENCHMARK(BlowTorch_Update)->Unit(benchmark::kMicrosecond);

}  // namespace
