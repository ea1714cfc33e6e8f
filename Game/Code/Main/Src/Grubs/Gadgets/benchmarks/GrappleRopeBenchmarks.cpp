// The rope while the holder swings on it: one update of a rope of about 40 segments anchored in a
// ceiling, with swing input held (contacts, stiffness, weight, swing force, reeling, the bounce
// boost; the physics step is not part of it), and the band's fill through those segments that a
// graphical frame does. Times per frame.

#include "Grubs/Creatures/GrubControlRecord.h"
#include "Grubs/Gadgets/GrappleRopeBand.h"
#include "Grubs/Gadgets/GrappleRopeGadget.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Gui/StaticToken.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Physics/AvatarHandle.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/Postmaster.h"
#include "Grubs/Users/InputSystem.h"

#include "Landscape/BaseLandscape.h"
#include "Landscape/SpanArray.h"
#include "QelScript/Datum.h"
#include "XBase/QelAssert.h"
#include "app/TaskManager.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace {

void IgnoreRopeBenchReport(const QelAssertReport&) {}

constexpr const char* kRopeBenchTweaks =
    "GrappleRope { Gadget { StoryName = \"GrappleRope\"; DeploymentLimit = 1; OnCompletion = \"RetreatTime\"; "
    "CanDeployWhileJumping = true; CanDeployWhileWalking = false; CanDeployWhileFallingFast = true; "
    "SegmentMass = 0.2; SegmentRadius = 1; GrappleMass = 1; ExtendSpeed = 3; BigLinkTension = 1; "
    "SmallLinkTension = 0.05; MaxRopeLength = 48; MaxSwingForceAngle = 70; SwingForce = 9; ReelInSpeed = 12; "
    "ReelOutSpeed = 8; ReRopeAngleFactor = 0.6; ReRopeManualAngleMod = 2; AttachVelocityDamping = 0.4; "
    "InternalStiffness = 0.08; BounceBoostStrength = 0.7; BounceBoostDuration = 0.3; BounceBoostMinSpeed = 2; "
    "MiniBounceBoostStrength = 0.25; ReelOutGrubPushFactor = 0.05; ReelOutPushVerticalBias = 1; Chaining { } } }";

// 512 x 512 units at half a unit a pixel: ground below 20 units, a ceiling from 163 units up; the
// holder 20 units above the ground, its rope shot straight up into the ceiling (about 40 segments 3
// units apart).
struct RopeBench
{
    static constexpr uint16_t kSize = 1024;
    static constexpr uint16_t kCeilingRow = 698;  // 163 units
    static constexpr uint16_t kGroundRow = 984;   // 20 units

    RopeBench()
    {
        m_previousSink = QelSetAssertSink(&IgnoreRopeBenchReport);
        QelScript::Datum::AddPoolRef();
        InputSystem::Initialise();
        for (const char* pszChannel : {"AimUpDown", "Fire", "WalkLeftRight", "EquipPanel"}) InputSystem::RegisterChannel(pszChannel);
        tasks->SetUpdateType(kUpdateTypeLogical);
        clock->SetTime(1000);
        BuildLand();
        QelPtr<IXUnknown> pPostmaster = Postmaster::c_class.CreateInstance();
        postmaster = static_cast<Postmaster*>(static_cast<IXSerializable*>(pPostmaster.operator->()));
        if (StaticToken::IsWriteEmpty()) {
            StaticToken::BeginWriting();
            Postmaster::RegisterSensors(postmaster.operator->());
            StaticToken::EndWriting();
        }
        postmaster->Start();
        QelPtr<IXUnknown> pPhysics = PhysicsMan::c_class.CreateInstance();
        physics = static_cast<PhysicsMan*>(static_cast<IXSerializable*>(pPhysics.operator->()));
        physics->Start();
        MatchSpec::SetNumRopeSwings(0, 5);
        MatchSpec::SetInfiniteRopeSwings(0, true);
        MatchSpec::SetGravityFactor(0, -500.0f);
        g_Ms.CurrentRound = 0;

        holder.Create(kAS_Circle, -1);
        holder.SetRadius(1.0f);
        holder.SetMass(1.0f);
        holder.SetFlags(kAF_Active);
        holder.SetUpdateFlag();
        holder.SetPosition({256.0f, 40.0f});

        pTree = QelScript::Datum::Parse(kRopeBenchTweaks, static_cast<uint32_t>(std::strlen(kRopeBenchTweaks)), "rope");
        rope = new GrappleRopeGadget();
        rope->Start();
        AvatarHandle copy;
        copy.Copy(holder);
        rope->LoadTweaks(kEquip_GrappleRope, pTree, 0, 0, copy, g_NullTrackable, ~0u);
        rope->ReleaseControls();
        rope->HandleInput(7, 0, 0.0f);
    }

    ~RopeBench()
    {
        rope->Reset();
        rope = nullptr;
        holder.Release();
        physics = nullptr;
        postmaster = nullptr;
        InputSystem::Shutdown();
        QelScript::Datum::ReleasePoolRef();
        QelSetAssertSink(m_previousSink);
    }

    void BuildLand()
    {
        land->SetScale(0.5f);
        land->CreateLandscape(0, kSize, kSize, false, false, false);
        SpanArray& spans = land->GetSpanArray();
        spans.Reset(kSize);
        for (uint32_t x = 0; x < kSize; ++x) {
            spans.StartLine(x);
            spans.StartSpan(0);
            spans.EndSpan(kCeilingRow);
            spans.StartSpan(kGroundRow);
            spans.EndSpan(static_cast<uint16_t>(kSize - 1));
        }
    }

    // The holder in the air, facing right, at the game clock.
    GadgetUpdateRecord Air() const
    {
        GadgetUpdateRecord record;
        record.m_Time = clock->GetGameClock();
        record.m_Facing = 1;
        record.m_bMayMove = 1;
        return record;
    }

    void Send(const char* pszChannel, int32_t nKind, float fValue = 1.0f)
    {
        rope->HandleOwnInput({nKind, static_cast<int32_t>(InputSystem::FindChannel(pszChannel)), fValue});
    }

    // One frame: the update, the latches stripped, the physics task's step.
    void Frame()
    {
        GadgetUpdateRecord record = Air();
        rope->Update(record);
        rope->HandleOwnInput({-1, 0, 0.0f});
        physics->Update();
        clock->SetTime(clock->GetGameClock() + 33);
    }

    // Fired straight up from the holder until it anchors; true when it did.
    bool Anchor()
    {
        Frame();
        GrappleRopeLive& ld = rope->GetRopeLive();
        // Above the holder's body, as a hand would hold it: the anchor's ray must not start inside it.
        ld.m_LaunchPosition = {holder.GetPosition().x, holder.GetPosition().y + 3.0f};
        ld.m_LaunchDirection = {0.0f, 1.0f};
        Send("Fire", 13);
        for (int i = 0; i < 200 && rope->GetState() != GrappleRopeGadget::kState_Anchored; ++i) Frame();
        return rope->GetState() == GrappleRopeGadget::kState_Anchored;
    }

    QelAssertSink m_previousSink = nullptr;
    QelPtr<TaskManager> tasks = new TaskManager();
    QelPtr<TaskMan> clock = new TaskMan();
    std::unique_ptr<BaseLandscape> land = std::make_unique<BaseLandscape>();
    QelPtr<Postmaster> postmaster;
    QelPtr<PhysicsMan> physics;
    AvatarHandle holder;
    QelPtr<QelScript::Datum> pTree;
    QelPtr<GrappleRopeGadget> rope;
};

void GrappleRope_Update(benchmark::State& state)
{
    RopeBench bench;
    if (!bench.Anchor()) {
        state.SkipWithError("the rope did not anchor");
        return;
    }
    bench.Send("WalkLeftRight", 13);
    for (auto _ : state) {
        GadgetUpdateRecord record = bench.Air();
        bench.rope->Update(record);
        benchmark::DoNotOptimize(record);
    }
    state.counters["segments"] = static_cast<double>(bench.rope->GetRopeLive().m_uNumActive);
}
BENCHMARK(GrappleRope_Update)->Unit(benchmark::kMicrosecond);

void GrappleRope_FillBand(benchmark::State& state)
{
    RopeBench bench;
    if (!bench.Anchor()) {
        state.SkipWithError("the rope did not anchor");
        return;
    }
    for (auto _ : state) {
        bench.rope->FillBand();
        benchmark::DoNotOptimize(bench.rope->GetBand().GetPositions()[0]);
    }
    state.counters["quads"] = static_cast<double>(bench.rope->GetBand().GetQuadCount());
}
BENCHMARK(GrappleRope_FillBand)->Unit(benchmark::kMicrosecond);

}  // namespace
