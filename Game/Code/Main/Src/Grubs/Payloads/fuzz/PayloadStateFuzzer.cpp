// Payload blocks come from peers and replays. A payload launched from a fixed tree has its saved
// block overlaid with the input (its first 157 bytes; a shorter input leaves the rest) and
// restored; then it flies a few updates, publishes its collision response, detonates and ends.
// The same input is then laid over the blocks of the kinds with runs of their own (a fused
// grenade, a cluster bomb, a skydiver, an explosion payload, the walking animals, a mine, a
// magnet, a plug hole, a poison cloud and bomb, a homing missile, the water payloads, the flame
// orb, a flame, a bell charge, a monolith, a bunker buster, a health crate, the vital crate and a
// sentry gun) and over the payload manager's, whose focused payload then takes the controls.
// Whatever the bytes, no crash or hang, no body of another owner destroyed, no place that is not
// finite, and the payload saves back its 157 bytes; a restored animal walks on with a sound run or
// leaves play quietly. The physics goes back to its start after each
// input, since only the payload's block is restored.

#include "PayloadFuzzWorld.h"

#include "Grubs/Gadgets/TweakCache.h"
#include "Grubs/Payloads/AlbatrossPayload.h"
#include "Grubs/Payloads/BellChargePayload.h"
#include "Grubs/Payloads/BunkerBusterPayload.h"
#include "Grubs/Payloads/BisonPayload.h"
#include "Grubs/Payloads/ClusterBombPayload.h"
#include "Grubs/Payloads/CrateKinds.h"
#include "Grubs/Payloads/ElectromagnetPayload.h"
#include "Grubs/Payloads/GrubCharmPayload.h"
#include "Grubs/Payloads/ExplosionPayload.h"
#include "Grubs/Payloads/FlamePayloads.h"
#include "Grubs/Payloads/MonolithPayload.h"
#include "Grubs/Payloads/GoatPayloads.h"
#include "Grubs/Payloads/GrenadePayload.h"
#include "Grubs/Payloads/HomingPayload.h"
#include "Grubs/Payloads/MinePayload.h"
#include "Grubs/Payloads/MolePayload.h"
#include "Grubs/Payloads/PlugHolePayload.h"
#include "Grubs/Payloads/PoisonPayloads.h"
#include "Grubs/Payloads/SentryGunPayload.h"
#include "Grubs/Payloads/PayloadMan.h"
#include "Grubs/Payloads/PayloadWatcherCache.h"
#include "Grubs/Payloads/StrikePayloads.h"
#include "Grubs/Payloads/WandererPayload.h"
#include "Grubs/Payloads/WaterPayloads.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kPayloadBlock = 157;

const char kPayloadFuzzTree[] =
    "Item { Payload { PayloadID = kPayload_Bazooka; StoryName = Shell; CollisionShape = Circle; CollisionRadius = 2; "
    "CollisionWidth = 2; CollisionHeight = 2; CollisionDesc = \"\"; Mass = 1; Restitution = 0.3; "
    "AffectedByMagnets = 0; Friction = 0.5; GravityFactor = 1; WindFactor = 1; AirResistance = 0; Spin = 0; "
    "MinWaterDislodgeFlow = 0; WaterFlowCoefficient = 0; PushWaterCoefficient = 0; UnderwaterFriction = 0; "
    "WaterPushForceCap = 0; HardTimeOut = 5000; PayloadMesh = \"\"; PayloadLayerNames = \"\"; PayloadAnim = \"\"; "
    "FlightBehaviour = Facing; ImpactBehaviour = Explode; BounceBehaviour = Normal; SettleBehaviour = Upright; "
    "StaticAspects = \"<Payload>\"; LaunchSound = \"\"; BounceAttenuation = 1; BarrierDepthOffset = -40; "
    "WaterSkimAngle = 0.5; MeshYOffset = 0; ImpactSound = \"\"; BounceSound = \"\"; ExplosionEffect = Boom; "
    "DisplayTimeBombCountdown = true; SoldierManualDetonate = true; PreEmptSpeech = \"\"; SkydiveTime = 0.1; "
    "SkydiveAnim = Open; SkydiveGravity = 0.5; SkydiveWind = 1; WalkAnim = \"\"; TrailEffect = \"\"; "
    "SinkAnim = \"\"; SunkAnim = \"\"; DustDelay = 100; DustYOffset = 0; BlastEffect = \"\"; "
    "JumpTurnRayScaleFactor = 2; StepUpHeight = 3; StepDownHeight = -3; HurdleHeight = 6; WalkSpeed = 30; "
    "CanJump = false; CanTurn = true; ScaleFactorOnX = 1; JumpImpulse { x = 50; y = 100; z = 0; } TurnLockOut = 300; "
    "JumpLeftAnim = \"\"; JumpRightAnim = \"\"; JumpAnim = \"\"; LaunchDelay = 0.2; "
    "HopImpulse { x = 30; y = 150; z = 0; } BounceAngle = -0.5; AltWalkAnim = \"\"; "
    "LeapImpulse { x = 20; y = 200; z = 0; } BurrowEffect = \"\"; BurrowSpeed = 30; BurrowGougeRadius = 2; "
    "BurrowTurnRate = 0.5; DistanceAheadMultiplier = 2; BurrowFallingCheckDist = 3; DigAnim = \"\"; "
    "TurnAnim = \"\"; TurnRate = 1; AITurnSpeedUp = 1; FlySpeed = 60; FlyAnim = \"\"; FallAnim = \"\"; "
    "HornRadius = 0.5; NumExplosions = 2; SnortTimer = 500; RecoilAnim = \"\"; RecoilDelay = 300; RecoilNudge = 2; "
    "GroundCheckXOffset = 2; HornXOffset = 1.5; HornYOffset = 0.5; "
    "TriggerRadius = 8; ArmingTime = 0; "
    "EMPSparkMesh = \"\"; MineFlashAnim = Flash; DudSmokeEffect = \"\"; MaxRange = 40; MinAttractRange = 2; "
    "ForceAtMaxRange = 0.01; MaxForce = 2; Tolerance = 3; AttractEffect = \"\"; RepelEffect = \"\"; "
    "SparkEffect = \"\"; RedMagnetRedValue = 1; RedMagnetGreenValue = 0; RedMagnetBlueValue = 0; "
    "BlueMagnetRedValue = 0; BlueMagnetGreenValue = 0; BlueMagnetBlueValue = 1; SwirlEffect = \"\"; "
    "DrainSpeed = 4; DrainRadius = 10; TrailLocator = \"\"; PoisonRadius = 12; ActivationDelay = 0.1; LifeTime = 0.3; "
    "HomingDelay = 0.1; MaxHomingTurnAngle = 3; MaxHomingSpeed = 300; HomingThrust = 40; WaterToAdd = 300; "
    "WaterSpawnRate = 7; WaterSpreadX = 4; WaterSpreadY = 2; WaterSpawnVelocityY = 0.5; PoisonGap = 0.1; "
    "DetonateBelowSpeed = 0.05; BlastDelay = 300; ResetDelay = 200; ShotPower = 200; DispersalEffect = \"\"; "
    "PreTeleportDelay = 0.1; PostTeleportDelay = 0.2; ScanningRange = 30; PivotOffsetY = 2; TrackingOffsetY = 1; "
    "AmmoPerTurn = 3; PlatformMesh = \"\"; BarrelMesh = \"\"; SparkMesh = \"\"; TravelTimeReplay = false; "
    "ShowHeadDelayMillisec = 30; TargetLockDelay = 30; BootingSpeed = 400; ScanningSpeed = 90; TrackingSpeed = 400; "
    "FlopSpeed = 90; ScanningAngle = 30; FiringError = 5; FlopAngle = 90; LandGouge = 2; MaxNumBounces = 2; "
    "DustCloudEffect = \"\"; } }";

class PayloadFuzzWatcher final : public PayloadWatcher
{
public:
    uint32_t GetExpectedCount() override { return 1; }
    uint32_t GetLaunchedCount() override { return 0; }
    void OnLaunch(uint32_t) override {}
    void OnEnd(uint32_t) override {}
};

struct PayloadStateFuzzWorld : PayloadFuzzWorld
{
    PayloadStateFuzzWorld()
    {
        pTree = QelScript::Datum::Parse(kPayloadFuzzTree, sizeof kPayloadFuzzTree - 1, "fuzz");
        PayloadWatcherCache::Clear();
        PayloadWatcherCache::Register(&watcher);
        TweakCache::Clear();
        TweakCache::Add(pTree);
        // A body of no payload beside the landscape's, and the world before any launch.
        bystander.Create(kAS_Circle, -1);
        bystander.SetPosition({20.0f, 60.0f});
        empty.resize(man->GetDataSize());
        man->SaveLiveData(empty.data());
    }

    QelPtr<BasePayload> Launch()
    {
        QelPtr<BasePayload> pPayload = new BasePayload();
        pPayload->SetPayloadID(kPayload_Bazooka);
        pPayload->SetHandle(kPayload_Bazooka * 43);
        pPayload->Start();
        pPayload->Launch(Record(pTree, &watcher));
        return pPayload;
    }

    template <class T>
    QelPtr<BasePayload> LaunchKind(kPayload Kind)
    {
        QelPtr<BasePayload> pPayload = new T();
        pPayload->SetPayloadID(Kind);
        pPayload->SetHandle(Kind * 43);
        pPayload->Start();
        PayloadParams record = Record(pTree, &watcher);
        record.m_Fuse = 400;
        pPayload->Launch(record);
        return pPayload;
    }

    static std::string Save(const BasePayload& payload)
    {
        std::string block(kPayloadBlock, '\0');
        const uint32_t uSaved = payload.SaveLiveData(reinterpret_cast<uint8_t*>(block.data()));
        QelFuzzRequire(uSaved == kPayloadBlock && payload.GetDataSize() == kPayloadBlock, "a payload saves its 157 bytes");
        return block;
    }

    QelPtr<QelScript::Datum> pTree;
    PayloadFuzzWatcher watcher;
    AvatarHandle bystander;
    std::vector<uint8_t> empty;
};

// The input over a kind's whole block; the kind flies, detonates and ends, and saves back its size.
// A kind that checks its run may refuse the block, and then keeps its own.
void FuzzKindBlock(PayloadStateFuzzWorld& world, const QelPtr<BasePayload>& pPayload, const uint8_t* pData, size_t nSize,
                   bool bMayRefuse = false)
{
    const uint32_t uSize = pPayload->GetDataSize();
    std::vector<uint8_t> block(uSize);
    pPayload->SaveLiveData(block.data());
    std::memcpy(block.data(), pData, nSize < uSize ? nSize : uSize);
    const uint32_t uRestored = pPayload->RestoreLiveData(block.data());
    QelFuzzRequire(uRestored == uSize || (bMayRefuse && uRestored == 0), "a kind's block restores its size");
    pPayload->OnPostRestore();
    for (uint32_t uTime = 1033; uTime < 1033 + 20 * 33; uTime += 33) {
        world.man->Update();
        pPayload->LogicalUpdate(uTime);
        PayloadFuzzWorld::RequireFinite(*pPayload);
    }
    PayloadControlRecord controls;
    pPayload->HandleInput(controls);
    pPayload->Detonate();
    pPayload->End();
    QelFuzzRequire(pPayload->SaveLiveData(block.data()) == uSize, "a kind saves back its size");
}

PayloadStateFuzzWorld& PayloadStateWorld()
{
    static PayloadStateFuzzWorld* s_pWorld = new PayloadStateFuzzWorld();
    return *s_pWorld;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    PayloadStateFuzzWorld& world = PayloadStateWorld();
    if (!QelFuzzSeedsWanted()) return 0;
    const QelPtr<BasePayload> pPayload = world.Launch();
    QelFuzzWriteSeed("launched", PayloadStateFuzzWorld::Save(*pPayload));
    for (uint32_t uTime = 1033; uTime < 1033 + 5 * 33; uTime += 33) {
        world.man->Update();
        pPayload->LogicalUpdate(uTime);
    }
    QelFuzzWriteSeed("flying", PayloadStateFuzzWorld::Save(*pPayload));
    pPayload->End();
    QelFuzzWriteSeed("ended", PayloadStateFuzzWorld::Save(*pPayload));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    PayloadStateFuzzWorld& world = PayloadStateWorld();
    const uint16_t uLandscape = world.man->GetLandscapeHandle().GetIdent();
    {
        const QelPtr<BasePayload> pPayload = world.Launch();
        std::string block = PayloadStateFuzzWorld::Save(*pPayload);
        std::memcpy(block.data(), pData, nSize < kPayloadBlock ? nSize : kPayloadBlock);
        QelFuzzRequire(pPayload->RestoreLiveData(reinterpret_cast<const uint8_t*>(block.data())) == kPayloadBlock,
                       "a block restores 157 bytes");
        pPayload->OnPostRestore();
        for (uint32_t uTime = 1033; uTime < 1033 + 6 * 33; uTime += 33) {
            world.man->Update();
            pPayload->LogicalUpdate(uTime);
            PayloadFuzzWorld::RequireFinite(*pPayload);
        }
        pPayload->UpdateCollisionInfo();
        pPayload->Detonate();
        pPayload->End();
        PayloadStateFuzzWorld::Save(*pPayload);
    }
    FuzzKindBlock(world, world.LaunchKind<GrenadePayload>(kPayload_Grenade), pData, nSize);
    FuzzKindBlock(world, world.LaunchKind<ClusterBombPayload>(kPayload_ClusterBomb), pData, nSize);
    FuzzKindBlock(world, world.LaunchKind<SkydiverStrikePayload>(kPayload_SkydiverStrike), pData, nSize);
    FuzzKindBlock(world, world.LaunchKind<ExplosionPayload>(kPayload_Explosion), pData, nSize);
    FuzzKindBlock(world, world.LaunchKind<GoatPayload>(kPayload_Goat), pData, nSize);
    FuzzKindBlock(world, world.LaunchKind<SkunkPayload>(kPayload_Skunk), pData, nSize);
    FuzzKindBlock(world, world.LaunchKind<WandererPayload>(kPayload_Wanderer), pData, nSize);
    FuzzKindBlock(world, world.LaunchKind<MolePayload>(kPayload_Mole), pData, nSize);
    FuzzKindBlock(world, world.LaunchKind<AlbatrossPayload>(kPayload_Albatross), pData, nSize);
    FuzzKindBlock(world, world.LaunchKind<BisonPayload>(kPayload_ChargingBison), pData, nSize);
    FuzzKindBlock(world, world.LaunchKind<MinePayload>(kPayload_Mine), pData, nSize, true);
    FuzzKindBlock(world, world.LaunchKind<ElectromagnetPayload>(kPayload_Electromagnet), pData, nSize, true);
    FuzzKindBlock(world, world.LaunchKind<GrubCharmPayload>(kPayload_GrubCharm), pData, nSize, true);
    FuzzKindBlock(world, world.LaunchKind<PlugHolePayload>(kPayload_PlugHole), pData, nSize, true);
    FuzzKindBlock(world, world.LaunchKind<PoisonPayload>(kPayload_Poison), pData, nSize, true);
    FuzzKindBlock(world, world.LaunchKind<HomingPayload>(kPayload_HomingMissile), pData, nSize, true);
    FuzzKindBlock(world, world.LaunchKind<PoisonBombPayload>(kPayload_PoisonBomb), pData, nSize, true);
    FuzzKindBlock(world, world.LaunchKind<FlameOrbPayload>(kPayload_FlameOrb), pData, nSize);
    FuzzKindBlock(world, world.LaunchKind<BellChargePayload>(kPayload_BellCharge), pData, nSize);
    FuzzKindBlock(world, world.LaunchKind<FlameThrowerPayload>(kPayload_FlameThrower), pData, nSize);
    FuzzKindBlock(world, world.LaunchKind<MonolithPayload>(kPayload_Monolith), pData, nSize, true);
    FuzzKindBlock(world, world.LaunchKind<BunkerBusterPayload>(kPayload_BunkerBuster), pData, nSize);
    FuzzKindBlock(world, world.LaunchKind<WaterStrikePayload>(kPayload_WaterStrike), pData, nSize, true);
    FuzzKindBlock(world, world.LaunchKind<WaterBombPayload>(kPayload_WaterBomb), pData, nSize, true);
    FuzzKindBlock(world, world.LaunchKind<CrateHealth>(kPayload_HealthCrate), pData, nSize, true);
    FuzzKindBlock(world, world.LaunchKind<CrateVital>(kPayload_VitalCrate), pData, nSize, true);
    FuzzKindBlock(world, world.LaunchKind<SentryGunPayload>(kPayload_SentryGun), pData, nSize, true);
    {
        // The manager's block is its focused handle: any value finds a payload or nothing.
        const QelPtr<PayloadMan> pManager = new PayloadMan();
        std::vector<uint8_t> block(pManager->GetDataSize());
        std::memcpy(block.data(), pData, nSize < block.size() ? nSize : block.size());
        QelFuzzRequire(pManager->RestoreLiveData(block.data()) == block.size(), "the manager restores 5 bytes");
        PayloadControlRecord controls;
        pManager->ForwardControls(controls);
    }
    QelFuzzRequire(world.man->GetAvatar(uLandscape)->IsInUse() &&
                       world.man->GetAvatar(world.bystander.GetIdent())->IsInUse(),
                   "a payload destroys no body of another");
    // A restored run may forget the body its payload had: the world goes back to its start.
    world.man->RestoreLiveData(world.empty.data());
    world.man->OnPostRestore();
    return 0;
}
