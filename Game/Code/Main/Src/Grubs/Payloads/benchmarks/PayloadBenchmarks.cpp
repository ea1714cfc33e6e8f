// Payloads in flight: 1 and 16 bazooka shells thrown over a 2048 x 1024-pixel landscape,
// each relaunched (outside the timing) once it has exploded on the ground. Timed per 33 ms step:
// the payloads' logical updates alone (ns per payload per step), and the frame of the physics
// manager's update and the payloads' updates (us per step, beside PhysicsStep). A cluster-bomb
// burst, a fused bomb and its 5 bomblets in flight together, is timed the same way, and so are 4
// goats walking over ground of steps between two walls (each walking step asks up to
// high - low overlap queries of the location explorer). The placed field: 32 armed mines and 4
// magnets among 16 bodies that the mines' zones and the magnets' fields take for creatures (us
// per step of the payloads' updates). The poison field: 8 active poison clouds over 16 such
// bodies, with a monolith rolling through them (ns per payload per update).

#include "Grubs/Gadgets/TweakCache.h"
#include "Grubs/Gui/StaticToken.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Payloads/BazookaPayload.h"
#include "Grubs/Payloads/ClusterBombPayload.h"
#include "Grubs/Payloads/ElectromagnetPayload.h"
#include "Grubs/Payloads/GoatPayloads.h"
#include "Grubs/Payloads/MinePayload.h"
#include "Grubs/Payloads/MonolithPayload.h"
#include "Grubs/Payloads/PoisonPayloads.h"
#include "Grubs/Payloads/SentryGunPayload.h"
#include "Grubs/Physics/CollisionResponseTables.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/Physics/PairTests.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/Postmaster.h"
#include "Grubs/tests/FlatLandscape.h"

#include "Landscape/BaseLandscape.h"
#include "Landscape/SpanArray.h"
#include "QelScript/Datum.h"
#include "QelScript/StoryArchive.h"
#include "QelScript/StoryAtomPool.h"
#include "QelScript/StoryGrammar.h"
#include "QelScript/StoryHelper.h"
#include "QelScript/StoryLexicon.h"
#include "QelScript/StoryReader.h"
#include "XBase/QelAssert.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

const char kBazookaLikeTree[] =
    "Bazooka { Payload { PayloadID = kPayload_Bazooka; StoryName = BazookaRound; CollisionShape = Circle; "
    "CollisionRadius = 1.5; CollisionWidth = 1; CollisionHeight = 1; CollisionDesc = \"\"; Mass = 2; "
    "Restitution = 0.3; AffectedByMagnets = 0; Friction = 0.5; GravityFactor = 1; WindFactor = 1; "
    "AirResistance = 0.005; Spin = 0; MinWaterDislodgeFlow = 0; WaterFlowCoefficient = 0; PushWaterCoefficient = 0; "
    "UnderwaterFriction = 0; WaterPushForceCap = 0; HardTimeOut = 0; PayloadMesh = \"\"; PayloadLayerNames = \"\"; "
    "PayloadAnim = \"\"; FlightBehaviour = Facing; ImpactBehaviour = Explode; BounceBehaviour = Normal; "
    "SettleBehaviour = Normal; StaticAspects = \"<Payload>\"; LaunchSound = \"\"; BounceAttenuation = 0; "
    "BarrierDepthOffset = -40; WaterSkimAngle = 0; MeshYOffset = 0; ImpactSound = \"\"; BounceSound = \"\"; "
    "ExplosionEffect = BazookaExplosion; } }";

// A fused bomb (index 0) that bounces, and its bomblet (index 1) that explodes where it lands.
const char kClusterLikeTree[] =
    "ClusterBomb { Payload { PayloadID = kPayload_ClusterBomb; StoryName = ClusterBombRound; CollisionShape = Circle; "
    "CollisionRadius = 1.5; CollisionWidth = 1; CollisionHeight = 1; CollisionDesc = \"\"; Mass = 2; "
    "Restitution = 0.5; AffectedByMagnets = 0; Friction = 0.5; GravityFactor = 1; WindFactor = 1; "
    "AirResistance = 0.005; Spin = 1; MinWaterDislodgeFlow = 0; WaterFlowCoefficient = 0; PushWaterCoefficient = 0; "
    "UnderwaterFriction = 0; WaterPushForceCap = 0; HardTimeOut = 0; PayloadMesh = \"\"; PayloadLayerNames = \"\"; "
    "PayloadAnim = \"\"; FlightBehaviour = Tumbling; ImpactBehaviour = Bounce; BounceBehaviour = Normal; "
    "SettleBehaviour = Normal; StaticAspects = \"<Payload>\"; LaunchSound = \"\"; BounceAttenuation = 0; "
    "BarrierDepthOffset = -40; WaterSkimAngle = 0; MeshYOffset = 0; ImpactSound = \"\"; BounceSound = \"\"; "
    "ExplosionEffect = ClusterExplosion; DisplayTimeBombCountdown = false; SoldierManualDetonate = false; "
    "PreEmptSpeech = \"\"; ChainedPayloads = 0; } "
    "Payload { PayloadID = kPayload_ClusterBomb; StoryName = ClusterRound; CollisionShape = Circle; "
    "CollisionRadius = 0.75; CollisionWidth = 1; CollisionHeight = 1; CollisionDesc = \"\"; Mass = 1; "
    "Restitution = 0.3; AffectedByMagnets = 0; Friction = 0.5; GravityFactor = 1; WindFactor = 1; "
    "AirResistance = 0.005; Spin = 1; MinWaterDislodgeFlow = 0; WaterFlowCoefficient = 0; PushWaterCoefficient = 0; "
    "UnderwaterFriction = 0; WaterPushForceCap = 0; HardTimeOut = 0; PayloadMesh = \"\"; PayloadLayerNames = \"\"; "
    "PayloadAnim = \"\"; FlightBehaviour = Tumbling; ImpactBehaviour = Explode; BounceBehaviour = Normal; "
    "SettleBehaviour = Normal; StaticAspects = \"<Payload>\"; LaunchSound = \"\"; BounceAttenuation = 0; "
    "BarrierDepthOffset = -40; WaterSkimAngle = 0; MeshYOffset = 0; ImpactSound = \"\"; BounceSound = \"\"; "
    "ExplosionEffect = ClusterExplosion; DisplayTimeBombCountdown = false; SoldierManualDetonate = false; "
    "PreEmptSpeech = \"\"; ChainedPayloads = 0; } }";

// The keys every placed kind reads, and the mine's and the magnet's own.
#define PLACED_BENCH_BASE                                                                                           \
    "CollisionShape = Circle; CollisionRadius = 2; CollisionWidth = 1; CollisionHeight = 1; CollisionDesc = \"\"; " \
    "Mass = 2; Restitution = 0.2; AffectedByMagnets = 0; Friction = 0.9; GravityFactor = 1; WindFactor = 0; "       \
    "AirResistance = 0; Spin = 0; MinWaterDislodgeFlow = 0; WaterFlowCoefficient = 0; PushWaterCoefficient = 0; "   \
    "UnderwaterFriction = 0; WaterPushForceCap = 0; HardTimeOut = 0; PayloadMesh = \"\"; PayloadLayerNames = \"\"; " \
    "PayloadAnim = \"\"; FlightBehaviour = Fixed; ImpactBehaviour = Bounce; BounceBehaviour = Normal; "              \
    "SettleBehaviour = Normal; StaticAspects = \"<Payload>\"; LaunchSound = \"\"; BounceAttenuation = 0; "          \
    "BarrierDepthOffset = -40; WaterSkimAngle = 0; MeshYOffset = 0; ImpactSound = \"\"; BounceSound = \"\"; "       \
    "ExplosionEffect = MineExplosion; PreEmptSpeech = \"\"; StoryName = MineRound; "
const char kMineLikeTree[] =
    "Mine { Payload { PayloadID = kPayload_Mine; " PLACED_BENCH_BASE
    "TriggerRadius = 14; ArmingTime = 0; EMPSparkMesh = \"\"; MineFlashAnim = \"\"; DudSmokeEffect = \"\"; } }";
const char kMagnetLikeTree[] =
    "Electromagnet { Payload { PayloadID = kPayload_Electromagnet; " PLACED_BENCH_BASE
    "MaxRange = 120; MinAttractRange = 6; ForceAtMaxRange = 0.02; MaxForce = 1.5; Tolerance = 4; "
    "AttractEffect = \"\"; RepelEffect = \"\"; SparkEffect = \"\"; RedMagnetRedValue = 1; "
    "RedMagnetGreenValue = 0; RedMagnetBlueValue = 0; BlueMagnetRedValue = 0; BlueMagnetGreenValue = 0; "
    "BlueMagnetBlueValue = 1; } }";
const char kSentryLikeTree[] =
    "SentryGun { Payload { PayloadID = kPayload_SentryGun; " PLACED_BENCH_BASE
    "ScanningRange = 150; PivotOffsetY = 3; TrackingOffsetY = 1; AmmoPerTurn = 50000; PlatformMesh = \"\"; "
    "BarrelMesh = \"\"; SparkMesh = \"\"; TravelTimeReplay = false; ShowHeadDelayMillisec = 100; "
    "TargetLockDelay = 100; BootingSpeed = 400; ScanningSpeed = 90; TrackingSpeed = 200; FlopSpeed = 90; "
    "ScanningAngle = 30; FiringError = 2; FlopAngle = 90; LandGouge = 0; } }";
#undef PLACED_BENCH_BASE

// A poison cloud that poisons from its first update for far longer than a run, and a monolith
// that bounces for ever.
#define FIELD_BENCH_BASE                                                                                            \
    "CollisionShape = Circle; CollisionRadius = 2; CollisionWidth = 3; CollisionHeight = 5; CollisionDesc = \"\"; " \
    "Mass = 2; Restitution = 0; AffectedByMagnets = 0; Friction = 0.9; WindFactor = 0; "                          \
    "AirResistance = 0; Spin = 0; MinWaterDislodgeFlow = 0; WaterFlowCoefficient = 0; PushWaterCoefficient = 0; "   \
    "UnderwaterFriction = 0; WaterPushForceCap = 0; HardTimeOut = 0; PayloadMesh = \"\"; PayloadLayerNames = \"\"; " \
    "PayloadAnim = \"\"; FlightBehaviour = Fixed; ImpactBehaviour = Bounce; BounceBehaviour = Normal; "              \
    "SettleBehaviour = Normal; StaticAspects = \"<Payload>\"; LaunchSound = \"\"; BounceAttenuation = 0; "          \
    "BarrierDepthOffset = -40; WaterSkimAngle = 0; MeshYOffset = 0; ImpactSound = \"\"; BounceSound = \"\"; "       \
    "PreEmptSpeech = \"\"; TrailEffect = \"\"; TrailLocator = \"\"; BlastEffect = \"\"; "
const char kPoisonCloudTree[] =
    "PoisonGun { Payload { PayloadID = kPayload_Poison; StoryName = PoisonCloudRound; " FIELD_BENCH_BASE
    "GravityFactor = 0; ExplosionEffect = \"\"; PoisonRadius = 40; ActivationDelay = 0; LifeTime = 100000; } }";
const char kMonolithTree[] =
    "Monolith { Payload { PayloadID = kPayload_Monolith; StoryName = MonolithRound; " FIELD_BENCH_BASE
    "GravityFactor = 1; ExplosionEffect = MonolithExplosion; MaxNumBounces = 1000000; DustCloudEffect = \"\"; } }";
#undef FIELD_BENCH_BASE

// A goat that walks for ever: no fuse, steps up and down 3 units, turns at what it cannot climb.
const char kWalkerTree[] =
    "Goat { Payload { PayloadID = kPayload_Goat; StoryName = GoatRound; CollisionShape = Circle; "
    "CollisionRadius = 2; CollisionWidth = 2; CollisionHeight = 2; CollisionDesc = \"\"; Mass = 2; "
    "Restitution = 0; AffectedByMagnets = 0; Friction = 1; GravityFactor = 1; WindFactor = 0; "
    "AirResistance = 0; Spin = 0; MinWaterDislodgeFlow = 0; WaterFlowCoefficient = 0; PushWaterCoefficient = 0; "
    "UnderwaterFriction = 0; WaterPushForceCap = 0; HardTimeOut = 0; PayloadMesh = \"\"; PayloadLayerNames = \"\"; "
    "PayloadAnim = \"\"; FlightBehaviour = Fixed; ImpactBehaviour = Bounce; BounceBehaviour = Normal; "
    "SettleBehaviour = Normal; StaticAspects = \"<Payload>\"; LaunchSound = \"\"; BounceAttenuation = 0; "
    "BarrierDepthOffset = -40; WaterSkimAngle = 0; MeshYOffset = 0; ImpactSound = \"\"; BounceSound = \"\"; "
    "ExplosionEffect = GoatExplosion; WalkAnim = \"\"; TrailEffect = \"\"; SinkAnim = \"\"; SunkAnim = \"\"; "
    "DustDelay = 200; DustYOffset = 0; BlastEffect = \"\"; JumpTurnRayScaleFactor = 2; StepUpHeight = 3; "
    "StepDownHeight = -3; HurdleHeight = 6; WalkSpeed = 30; CanJump = false; CanTurn = false; ScaleFactorOnX = 1; "
    "JumpImpulse { x = 40; y = 120; z = 0; } TurnLockOut = 300; JumpLeftAnim = \"\"; JumpRightAnim = \"\"; } }";

void IgnorePayloadBenchReport(const QelAssertReport&) {}

// Ground whose top steps 2 pixels up or down every 40 columns, between walls 20 columns thick.
void BuildSteppedLandscape(BaseLandscape& landscape, uint32_t uWidth, uint16_t uHeight)
{
    landscape.SetScale(0.5f);
    landscape.CreateLandscape(0, uWidth, uHeight, false, false, false);
    SpanArray& spans = landscape.GetSpanArray();
    spans.Reset(uHeight);
    for (uint32_t x = 0; x < uWidth; ++x) {
        const bool bWall = x < 20 || x + 20 >= uWidth;
        const uint16_t uTop = bWall ? 0 : static_cast<uint16_t>(800 - 2 * ((x / 40) % 4));
        spans.StartLine(x);
        spans.StartSpan(uTop);
        spans.EndSpan(static_cast<uint16_t>(uHeight - 1));
    }
}

// The landscape (ground below row 800, 1024 x 512 world units), a started physics manager, a round
// of gravity -400, story objects, the tree in the tweak cache, and `count` payloads in flight.
struct PayloadFlightBench
{
    explicit PayloadFlightBench(int count)
    {
        m_previousSink = QelSetAssertSink(&IgnorePayloadBenchReport);
        GrubsTest::BuildFlatLandscape(*landscape, 2048, 1024, 800);
        const QelPtr<IXUnknown> pPostmaster = Postmaster::c_class.CreateInstance();
        postmaster = static_cast<Postmaster*>(static_cast<IXSerializable*>(pPostmaster.operator->()));
        // The one writing phase of the program's tokens, whichever benchmark comes first.
        if (StaticToken::IsWriteEmpty()) {
            StaticToken::BeginWriting();
            Postmaster::RegisterSensors(postmaster.operator->());
            StaticToken::Get("NotBlastable");
            StaticToken::EndWriting();
        }
        postmaster->Start();
        PhysicsMan::SetShapeShifter(0, 0, &ShapeShifter::SelectPairTest);
        const QelPtr<IXUnknown> pMan = PhysicsMan::c_class.CreateInstance();
        man = static_cast<PhysicsMan*>(static_cast<IXSerializable*>(pMan.operator->()));
        man->Start();

        MatchSpec::Swap(*m_pOutsideSpec);
        MatchSpec::Begin();
        MatchSpec::OpenMatch();
        MatchSpec::SetNumRounds(1);
        MatchSpec::LockMatch();
        MatchSpec::OpenRound();
        MatchSpec::SetGravityFactor(0, -400.0f);

        StoryHelper::GetInstance().Set(&archive, &reader);
        story = archive.EnterAddLeave(StoryArchive::kNone, "Turn");
        QelScript::Datum::AddPoolRef();
        pTree = QelScript::Datum::Parse(kBazookaLikeTree, sizeof kBazookaLikeTree - 1, "bench");
        TweakCache::Clear();
        TweakCache::Add(pTree);

        for (int i = 0; i < count; ++i) {
            BasePayload* pPayload = payloads.emplace_back(new BazookaPayload());
            pPayload->SetPayloadID(kPayload_Bazooka);
            pPayload->SetHandle(static_cast<uint32_t>(kPayload_Bazooka * 43 + i));
            pPayload->Start();
        }
    }

    // The burst in place of the shells: the bomb's tree in the tweak cache and 6 cluster bombs,
    // the first the bomb, the others its bomblets.
    void UseClusterBurst()
    {
        pClusterTree = QelScript::Datum::Parse(kClusterLikeTree, sizeof kClusterLikeTree - 1, "bench");
        TweakCache::Add(pClusterTree);
        payloads.clear();
        for (int i = 0; i < 6; ++i) {
            BasePayload* pPayload = payloads.emplace_back(new ClusterBombPayload());
            pPayload->SetPayloadID(kPayload_ClusterBomb);
            pPayload->SetHandle(static_cast<uint32_t>(kPayload_ClusterBomb * 43 + i));
            pPayload->Start();
        }
    }

    // The placed field in place of the shells: 32 mines along the ground, armed, 4 magnets and 4
    // sentry guns scanning, with 16 bodies between them that stand for moving creatures of
    // alliance 1 to the mines' zones and the guns and are magnetic to the magnets. The bodies
    // stand clear of the mines' zones.
    void UsePlacedField()
    {
        pMineTree = QelScript::Datum::Parse(kMineLikeTree, sizeof kMineLikeTree - 1, "bench");
        pMagnetTree = QelScript::Datum::Parse(kMagnetLikeTree, sizeof kMagnetLikeTree - 1, "bench");
        pSentryTree = QelScript::Datum::Parse(kSentryLikeTree, sizeof kSentryLikeTree - 1, "bench");
        TweakCache::Add(pMineTree);
        TweakCache::Add(pMagnetTree);
        TweakCache::Add(pSentryTree);
        payloads.clear();
        // Just above the ground (y 112), where they settle.
        for (int i = 0; i < 32; ++i) Place(new MinePayload(), kPayload_Mine, i, pMineTree, 20.0f + 30.0f * static_cast<float>(i));
        for (int i = 0; i < 4; ++i) {
            Place(new ElectromagnetPayload(), kPayload_Electromagnet, i, pMagnetTree, 100.0f + 240.0f * static_cast<float>(i));
            Place(new SentryGunPayload(), kPayload_SentryGun, i, pSentryTree, 220.0f + 240.0f * static_cast<float>(i));
        }
        for (int i = 0; i < 16; ++i) {
            // Halfway between two mines, 15 units from each.
            AvatarHandle& body = AddCreatureBody({35.0f + 60.0f * static_cast<float>(i), 125.0f});
            body.SetResponse(g_uSentryGunSensor, StaticToken::Get("Alliance1Grub"));
            body.SetResponse(g_uMagnetSensor, StaticToken::Get("MagneticPayload"));
            CollisionResponseTables::Payload(body.GetIdent()).m_fMagneticStrength = 0.5f;
            CollisionResponseTables::Grub(body.GetIdent()).m_uFlags |= kGCR_Moving;
        }
    }

    // A placed payload of the kind launched at rest at x on the ground, armed; the bench's grammar
    // has no health rule for the placed kinds.
    void Place(BasePayload* pPayload, kPayload Kind, int nIndex, const QelScript::Datum* pTree, float x)
    {
        payloads.emplace_back(pPayload);
        pPayload->SetPayloadID(Kind);
        pPayload->SetHandle(static_cast<uint32_t>(Kind * 43 + nIndex));
        pPayload->Start();
        PayloadParams record;
        PayloadParams::Init(record);
        record.m_StoryID = story;
        record.m_Array = pTree;
        record.m_Position = {x, 116.0f};
        record.m_LaunchTime = uTime;
        record.m_bLaunchGrace = 0;
        pPayload->Launch(record);
        pPayload->OnPlayBegins();
        if (Kind != kPayload_Mine) {
            pPayload->SetHealth(100);
            pPayload->SetHealthCap(100);
        }
    }

    // The poison field in place of the shells: 8 clouds along the ground, poisoning from their
    // first update, a monolith and 16 bodies that the clouds' zones take for creatures, two under
    // each cloud.
    void UsePoisonField()
    {
        pPoisonTree = QelScript::Datum::Parse(kPoisonCloudTree, sizeof kPoisonCloudTree - 1, "bench");
        pMonolithTree = QelScript::Datum::Parse(kMonolithTree, sizeof kMonolithTree - 1, "bench");
        TweakCache::Add(pPoisonTree);
        TweakCache::Add(pMonolithTree);
        payloads.clear();
        for (int i = 0; i < 9; ++i) {
            const bool bCloud = i < 8;
            BasePayload* pPayload = payloads.emplace_back(bCloud ? static_cast<BasePayload*>(new PoisonPayload())
                                                                 : static_cast<BasePayload*>(new MonolithPayload()));
            const kPayload Kind = bCloud ? kPayload_Poison : kPayload_Monolith;
            pPayload->SetPayloadID(Kind);
            pPayload->SetHandle(static_cast<uint32_t>(Kind * 43 + (bCloud ? i : 0)));
            pPayload->Start();
        }
        for (int i = 0; i < 16; ++i) {
            const float x = 50.0f + 120.0f * static_cast<float>(i / 2) + 20.0f * static_cast<float>(i % 2);
            AddCreatureBody({x, 125.0f}).SetResponse(g_uPayloadMonolithSensor, StaticToken::Get("Grub"));
        }
    }

    // A body that stands for a creature of alliance 1 to the sensing zones: a circle of radius 3.
    AvatarHandle& AddCreatureBody(XVector2f vAt)
    {
        AvatarHandle& body = creatures.emplace_back();
        body.Create(kAS_Circle, -1);
        body.SetRadius(3.0f);
        body.SetFlags(kAF_Active);
        body.SetUpdateFlag();
        body.SetPosition(vAt);
        body.SetResponse(g_uTriggerSensor, StaticToken::Get("Alliance1Grub"));
        return body;
    }

    // Four goats in place of the shells, on ground of steps.
    void UseWalkers()
    {
        BuildSteppedLandscape(*landscape, 2048, 1024);
        pWalkerTree = QelScript::Datum::Parse(kWalkerTree, sizeof kWalkerTree - 1, "bench");
        TweakCache::Add(pWalkerTree);
        payloads.clear();
        for (int i = 0; i < 4; ++i) {
            BasePayload* pPayload = payloads.emplace_back(new GoatPayload());
            pPayload->SetPayloadID(kPayload_Goat);
            pPayload->SetHandle(static_cast<uint32_t>(kPayload_Goat * 43 + i));
            pPayload->Start();
        }
    }

    ~PayloadFlightBench()
    {
        for (AvatarHandle& body : creatures) {
            CollisionResponseTables::ResetEntries(body.GetIdent());
            body.Release();
        }
        payloads.clear();
        pMineTree = nullptr;
        pMagnetTree = nullptr;
        pPoisonTree = nullptr;
        pMonolithTree = nullptr;
        TweakCache::Clear();
        pTree = nullptr;
        pClusterTree = nullptr;
        pWalkerTree = nullptr;
        QelScript::Datum::ReleasePoolRef();
        StoryHelper::GetInstance().Set(nullptr, nullptr);
        MatchSpec::Swap(*m_pOutsideSpec);
        PhysicsMan::SetShapeShifter(0, 0, nullptr);
        QelSetAssertSink(m_previousSink);
    }

    // Every payload that has ended is thrown again from its own place high above the ground.
    void Relaunch()
    {
        for (size_t i = 0; i < payloads.size(); ++i) {
            BasePayload& payload = *payloads[i];
            if (payload.IsInPlay()) continue;
            PayloadParams record;
            PayloadParams::Init(record);
            record.m_StoryID = story;
            record.m_Array = pWalkerTree ? pWalkerTree : (pClusterTree ? pClusterTree : pTree);
            record.m_Position = {40.0f + 60.0f * static_cast<float>(i), 400.0f};
            record.m_Velocity = {90.0f, 150.0f};
            if (pClusterTree) {
                // The bomb on a long fuse; the bomblets fanned out around it as a burst throws them.
                record.m_PayloadIndex = i == 0 ? 0 : 1;
                record.m_Fuse = i == 0 ? 4000 : -1;
                record.m_Position = {300.0f, 400.0f};
                record.m_Velocity = {-100.0f + 40.0f * static_cast<float>(i), 120.0f + 10.0f * static_cast<float>(i)};
                record.m_Seed = static_cast<uint32_t>(i);
            }
            if (pPoisonTree) {
                // The clouds hang over the bodies; the monolith drops from high up at one end.
                const bool bCloud = i < 8;
                record.m_Array = bCloud ? pPoisonTree : pMonolithTree;
                record.m_Position = bCloud ? XVector2f{60.0f + 120.0f * static_cast<float>(i), 130.0f} : XVector2f{40.0f, 300.0f};
                record.m_Velocity = bCloud ? XVector2f{0.0f, 0.0f} : XVector2f{120.0f, 0.0f};
            }
            if (pWalkerTree) {
                // Dropped onto the ground a little apart, walking both ways.
                record.m_Position = {100.0f + 200.0f * static_cast<float>(i), 130.0f};
                record.m_Velocity = {0.0f, 0.0f};
                record.m_Facing = static_cast<int32_t>(i % 2);
            }
            record.m_LaunchTime = uTime;
            record.m_bLaunchGrace = 0;
            payload.Launch(record);
            ++launches;
        }
    }

    void UpdatePayloads()
    {
        for (const QelPtr<BasePayload>& pPayload : payloads) pPayload->LogicalUpdate(uTime);
    }

    std::unique_ptr<BaseLandscape> landscape = std::make_unique<BaseLandscape>();
    QelPtr<Postmaster> postmaster;
    QelPtr<PhysicsMan> man;
    StoryAtomPool pool;
    StoryLexicon lexicon{&pool};
    StoryArchive archive{&lexicon};
    StoryGrammar grammar{&lexicon};
    StoryReader reader{&archive, &grammar};
    uint32_t story = StoryArchive::kNone;
    QelPtr<QelScript::Datum> pTree;
    QelPtr<QelScript::Datum> pClusterTree;
    QelPtr<QelScript::Datum> pMineTree;
    QelPtr<QelScript::Datum> pMagnetTree;
    QelPtr<QelScript::Datum> pSentryTree;
    QelPtr<QelScript::Datum> pWalkerTree;
    QelPtr<QelScript::Datum> pPoisonTree;
    QelPtr<QelScript::Datum> pMonolithTree;
    std::vector<QelPtr<BasePayload>> payloads;
    std::vector<AvatarHandle> creatures;
    uint32_t uTime = 1000;
    uint64_t launches = 0;

private:
    std::unique_ptr<MatchSpecImage> m_pOutsideSpec = std::make_unique<MatchSpecImage>();
    QelAssertSink m_previousSink = nullptr;
};

double PayloadBenchSeconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Times the payloads' updates alone, the physics steps between them untimed, for a bench with
// nPayloads in flight.
void RunPayloadFlight(benchmark::State& state, PayloadFlightBench& bench, int nPayloads)
{
    double fSeconds = 0.0;
    for (auto _ : state) {
        bench.Relaunch();
        bench.man->Update();
        const auto start = std::chrono::steady_clock::now();
        bench.UpdatePayloads();
        const double fStep = PayloadBenchSeconds(start);
        state.SetIterationTime(fStep);
        fSeconds += fStep;
        bench.uTime += 33;
    }
    const double fUpdates = static_cast<double>(state.iterations()) * nPayloads;
    state.counters["ns_per_payload"] = fUpdates > 0.0 ? fSeconds * 1e9 / fUpdates : 0.0;
    state.counters["launches"] = static_cast<double>(bench.launches);
}

void PayloadFlight_Update(benchmark::State& state)
{
    PayloadFlightBench bench(static_cast<int>(state.range(0)));
    RunPayloadFlight(state, bench, static_cast<int>(state.range(0)));
}
BENCHMARK(PayloadFlight_Update)->Arg(1)->Arg(16)->UseManualTime()->Unit(benchmark::kNanosecond);

// A cluster-bomb burst: the bomb and its 5 bomblets in flight, each relaunched once it is done.
void PayloadFlight_ClusterBurst(benchmark::State& state)
{
    PayloadFlightBench bench(0);
    bench.UseClusterBurst();
    RunPayloadFlight(state, bench, 6);
}
BENCHMARK(PayloadFlight_ClusterBurst)->UseManualTime()->Unit(benchmark::kNanosecond);

// Four walking animals on ground of steps: ns per animal per update.
void PayloadFlight_AnimalWalk(benchmark::State& state)
{
    PayloadFlightBench bench(0);
    bench.UseWalkers();
    RunPayloadFlight(state, bench, 4);
}
BENCHMARK(PayloadFlight_AnimalWalk)->UseManualTime()->Unit(benchmark::kNanosecond);

// The frame: the physics manager's update and the payloads' updates.
void PayloadFlight_Frame(benchmark::State& state)
{
    PayloadFlightBench bench(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        bench.Relaunch();
        const auto start = std::chrono::steady_clock::now();
        bench.man->Update();
        bench.UpdatePayloads();
        state.SetIterationTime(PayloadBenchSeconds(start));
        bench.uTime += 33;
    }
    state.counters["launches"] = static_cast<double>(bench.launches);
}
BENCHMARK(PayloadFlight_Frame)->Arg(1)->Arg(16)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The placed field: 32 armed mines, 4 magnets and 4 sentry guns among 16 creatures' bodies; the
// payload pass of a step (us), the physics step between the passes untimed.
void PayloadFlight_PlacedField(benchmark::State& state)
{
    PayloadFlightBench bench(0);
    bench.UsePlacedField();
    // The mines arm in their first update.
    bench.man->Update();
    bench.UpdatePayloads();
    uint64_t uArmed = 0;
    for (auto _ : state) {
        bench.man->Update();
        const auto start = std::chrono::steady_clock::now();
        bench.UpdatePayloads();
        state.SetIterationTime(PayloadBenchSeconds(start));
        bench.uTime += 33;
    }
    uint64_t uTracking = 0;
    for (const QelPtr<BasePayload>& pPayload : bench.payloads) {
        const MinePayload* pMine = pPayload->GetKind() == kPayload_Mine ? static_cast<const MinePayload*>(pPayload.operator->()) : nullptr;
        uArmed += pMine && pMine->GetState() == MinePayload::kState_Armed;
        const SentryGunPayload* pGun =
            pPayload->GetKind() == kPayload_SentryGun ? static_cast<const SentryGunPayload*>(pPayload.operator->()) : nullptr;
        uTracking += pGun && pGun->HasTarget();
    }
    state.counters["armed_mines"] = static_cast<double>(uArmed);
    state.counters["guns_on_target"] = static_cast<double>(uTracking);
}
BENCHMARK(PayloadFlight_PlacedField)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The poison field: 8 active poison clouds over 16 creatures' bodies and a monolith bouncing
// along the ground through them; ns per payload per update, the physics steps untimed.
void PayloadFlight_PoisonField(benchmark::State& state)
{
    PayloadFlightBench bench(0);
    bench.UsePoisonField();
    RunPayloadFlight(state, bench, 9);
}
BENCHMARK(PayloadFlight_PoisonField)->UseManualTime()->Unit(benchmark::kNanosecond);

}  // namespace
