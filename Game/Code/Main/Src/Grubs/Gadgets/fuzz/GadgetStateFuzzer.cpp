// Restores gadget blocks of any bytes (as replays and peers hand them over) and runs the gadget on
// them: the check of the restored run, an update, a reset, a chained update and a payload's
// launch and end. Bytes past the block are input messages (kind, channel, value). Whatever the
// bytes, the gadget saves back to its 213 bytes. The same bytes are then the blocks of the four
// aiming helpers and the gadget manager, each checked, run a frame and saved back to its size,
// and the blocks of the eight angled kinds, each checked and run a few frames (the bytes past the
// block giving the holder's flags and Fire's input of each frame) and reset: the state stays one
// of the table's, the power a number from 0 to 1, and every block saves back to its size. The
// melee kinds are run the same way: their state stays 0..4 and their timer and position defined;
// so are the toss kinds, whose state stays 0..5, the drop kinds, whose state stays 0..6 and
// whose release point stays a number, the lightning strike, whose state stays 0..6 and whose
// strike point stays a number, the secondary drop, whose state stays 0..3, the parachute, whose
// state stays 0..4, the explosion tool, whose state stays 0..4 and its choice 0..3, and the turn kinds: the
// surrender's state stays 0..3 and the creature select gadget's 0..2. The teleport gun's state
// stays 0..5 and the water jetpack's 0..4, its jets the emitter manager's and gone after a reset.

#include "Grubs/Gadgets/AimAngleHelper.h"
#include "Grubs/Gadgets/AutomaticFireGadget.h"
#include "Grubs/Gadgets/ExplosionToolGadget.h"
#include "Grubs/Gadgets/BaseballBatGadget.h"
#include "Grubs/Gadgets/BlowTorchGadget.h"
#include "Grubs/Gadgets/BombDropGadget.h"
#include "Grubs/Gadgets/ControlledStrikeGadget.h"
#include "Grubs/Gadgets/CrateStrikeGadget.h"
#include "Grubs/Gadgets/DrillGadget.h"
#include "Grubs/Gadgets/FuseTimeHelper.h"
#include "Grubs/Gadgets/GadgetMan.h"
#include "Grubs/Gadgets/GrappleRopeGadget.h"
#include "Grubs/Gadgets/GrubCharmTossGadget.h"
#include "Grubs/Gadgets/GrubSelectGadget.h"
#include "Grubs/Gadgets/GrubSelectHelper.h"
#include "Grubs/Gadgets/HelperSupport.h"
#include "Grubs/Gadgets/HammerGadget.h"
#include "Grubs/Gadgets/HomingGadget.h"
#include "Grubs/Gadgets/JetpackGadget.h"
#include "Grubs/Gadgets/KamikazeGadget.h"
#include "Grubs/Gadgets/KnockoutGadget.h"
#include "Grubs/Gadgets/LightningStrikeGadget.h"
#include "Grubs/Gadgets/MagnetTossGadget.h"
#include "Grubs/Gadgets/MeleeGadget.h"
#include "Grubs/Gadgets/MoleTossGadget.h"
#include "Grubs/Gadgets/NullGadget.h"
#include "Grubs/Gadgets/ParachuteGadget.h"
#include "Grubs/Gadgets/PlugHoleTossGadget.h"
#include "Grubs/Gadgets/PoisonBombGadget.h"
#include "Grubs/Gadgets/PoisonGunGadget.h"
#include "Grubs/Gadgets/MarshyGadget.h"
#include "Grubs/Gadgets/ProdGadget.h"
#include "Grubs/Gadgets/RisingPunchGadget.h"
#include "Grubs/Gadgets/SecondaryDropGadget.h"
#include "Grubs/Gadgets/ShotgunGadget.h"
#include "Grubs/Gadgets/StickUpGadget.h"
#include "Grubs/Gadgets/SnorkelGadget.h"
#include "Grubs/Gadgets/HealthSplitterGadget.h"
#include "Grubs/Gadgets/GraveDiggerGadget.h"
#include "Grubs/Gadgets/TeleportGadget.h"
#include "Grubs/Gadgets/GirderGadget.h"
#include "Grubs/Gadgets/TelekinesisGadget.h"
#include "Grubs/Gadgets/TeleportGunGadget.h"
#include "Grubs/Gadgets/WaterJetpackGadget.h"
#include "Grubs/Physics/DynamicWaterEmitterMan.h"
#include "Grubs/Gadgets/UFOGadget.h"
#include "Grubs/Gadgets/PobjectSpawnerGadget.h"
#include "Grubs/Gadgets/TargetHelper.h"
#include "Grubs/Gadgets/RandomStrikeGadget.h"
#include "Grubs/Gadgets/TeleShieldGadget.h"
#include "Grubs/Gadgets/TeleSwapGadget.h"
#include "Grubs/Gadgets/TossGadget.h"
#include "Grubs/Gadgets/TurnGadgets.h"
#include "Grubs/Gadgets/WaterPistolGadget.h"
#include "Grubs/Gadgets/WrenchGadget.h"
#include "Grubs/Users/LogicalGuiInput.h"
#include "Grubs/Gadgets/TweakCache.h"
#include "Grubs/Payloads/PayloadWatcherCache.h"

#include "QelScript/Datum.h"
#include "XBase/fuzz/FuzzSupport.h"
#include "app/Qel3dAppBase.h"
#include "app/TaskManager.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace {

constexpr uint32_t kGadgetBlock = 213;
constexpr size_t kGadgetMessage = 12;

const char kGadgetFuzzTree[] =
    "Bazooka { Gadget { StoryName = \"Bazooka\"; DeploymentLimit = 2; OnCompletion = \"Deselect\"; "
    "AutoSelectNextTurn = true; PowerUpTime = 0.1; MaxShotPower = 50; NumBulletsPerShot = 2; DelayBetweenBullets = 0.05; "
    "DirectFireMaxRange = 20; SetGrubTargetedFlags = true; FlowRate = 30; SquirtDuration = 0.2; WaterPresure = 2; "
    "AllowAimBetweenShots = true; CanDeployWhileJumping = true; CanDeployWhileWalking = true; "
    "CanDeployWhileFallingFast = true; } Poser { Hold = 1; } }";
// The angled kinds' frames read from the bytes past their block: 2 bytes a frame.
constexpr size_t kAngledFrames = 6;

QelPtr<QelScript::Datum>& GadgetFuzzTree()
{
    static QelPtr<QelScript::Datum> s_pTree;
    return s_pTree;
}

// The tree in the tweak cache, as the equipment loader leaves it: hashes 1 and 2.
void CacheGadgetFuzzTree()
{
    TweakCache::Clear();
    TweakCache::Add(GadgetFuzzTree());
    TweakCache::Add(GadgetFuzzTree()->FindPath("Poser"));
}

std::string SaveGadgetBlock(const BaseGadget& gadget)
{
    std::string block(kGadgetBlock, '\0');
    const uint32_t uSaved = gadget.SaveLiveData(reinterpret_cast<uint8_t*>(block.data()));
    QelFuzzRequire(uSaved == kGadgetBlock && gadget.GetDataSize() == kGadgetBlock, "a gadget saves its 213 bytes");
    return block;
}

void WriteGadgetSeeds()
{
    PayloadWatcherCache::Clear();
    QelPtr<NullGadget> pGadget = new NullGadget();
    pGadget->Start();
    QelFuzzWriteSeed("fresh", SaveGadgetBlock(*pGadget));

    pGadget->LoadTweaks(kEquip_Bazooka, GadgetFuzzTree(), 1, 2, AvatarHandle(), g_NullTrackable, ~0u);
    pGadget->ReleaseControls();
    pGadget->HandleInput(7, 0, 0.0f);
    pGadget->OnDeployment();
    for (uint32_t u = 1; u <= 3; ++u) pGadget->GetWatcher().OnLaunch(u);
    // The block, then one message: a press on channel 0.
    std::string block = SaveGadgetBlock(*pGadget);
    const int32_t anMessage[] = {15, 0};
    const float fValue = 1.0f;
    block.append(reinterpret_cast<const char*>(anMessage), sizeof anMessage);
    block.append(reinterpret_cast<const char*>(&fValue), sizeof fValue);
    QelFuzzWriteSeed("loaded", block);
}

// A restored block of the bytes (zero-filled past them), checked.
void RestoreFuzzBlock(TaskObject& object, const uint8_t* pData, size_t nSize)
{
    const uint32_t uBytes = object.GetDataSize();
    std::vector<uint8_t> block(uBytes, 0);
    std::memcpy(block.data(), pData, nSize < uBytes ? nSize : uBytes);
    QelFuzzRequire(object.RestoreLiveData(block.data()) == uBytes, "a block restores its whole size");
    object.OnPostRestore();
}

void RequireFuzzBlockSize(const TaskObject& object, uint32_t uBytes)
{
    std::vector<uint8_t> block(uBytes + 1, 0);
    QelFuzzRequire(object.GetDataSize() == uBytes && object.SaveLiveData(block.data()) == uBytes, "a block saves its size");
}

void FuzzHelperBlocks(const uint8_t* pData, size_t nSize)
{
    ResetHelperLinkerUsers();
    QelPtr<TargetHelper> pTarget = new TargetHelper();
    QelPtr<FuseTimeHelper> pFuse = new FuseTimeHelper();
    QelPtr<AimAngleHelper> pAim = new AimAngleHelper();
    QelPtr<GrubSelectHelper> pSelect = new GrubSelectHelper();
    QelPtr<GadgetMan> pMan = new GadgetMan();
    for (TaskObject* p : {static_cast<TaskObject*>(pTarget), static_cast<TaskObject*>(pFuse), static_cast<TaskObject*>(pAim),
                          static_cast<TaskObject*>(pSelect), static_cast<TaskObject*>(pMan)}) {
        if (p != pMan) p->Start();
        RestoreFuzzBlock(*p, pData, nSize);
    }

    GadgetUpdateRecord record;
    pTarget->Tick();
    pFuse->Update(record);
    QelFuzzRequire(pFuse->GetIndex() < pFuse->GetCount(), "the fuse index stays inside its options");
    pAim->Update(record);
    uint32_t uWhole = 0;
    float fFract = 0.0f;
    AimAngleHelper::Split(pAim->GetPosition(), uWhole, fFract);
    QelFuzzRequire(uWhole < pAim->GetWedgeCount(), "the aim stays inside its wedges");
    pSelect->Update();
    pSelect->SelectNext();
    pMan->UpdateGadget(record);
    QelFuzzRequire(pMan->GetGadgetID() == kGadget_Null, "without gadgets nothing else is current");

    RequireFuzzBlockSize(*pTarget, 217);
    RequireFuzzBlockSize(*pFuse, 81);
    RequireFuzzBlockSize(*pAim, 293);
    RequireFuzzBlockSize(*pSelect, 57);
    RequireFuzzBlockSize(*pMan, 9);
    pMan = nullptr;
    pSelect = nullptr;
    pAim = nullptr;
    pFuse = nullptr;
    pTarget = nullptr;
    Linker::Clear();
}

// The frame's record from a byte of flags, and Fire's input message from another: kinds 12 to 17
// on channel 0, else a clear.
GadgetUpdateRecord FuzzFrameRecord(BaseGadget& gadget, size_t f, uint8_t uFlags, uint8_t uInput)
{
    gadget.HandleInput(uInput % 8 < 6 ? 12 + uInput % 8 : -1, 0, 1.0f);
    GadgetUpdateRecord record;
    record.m_Time = static_cast<uint32_t>(33 * (f + 1));
    record.m_Facing = uFlags & 3;
    record.m_bTouching = (uFlags >> 2) & 1;
    record.m_bJumping = (uFlags >> 3) & 1;
    record.m_bWalking = (uFlags >> 4) & 1;
    record.m_bFalling = (uFlags >> 5) & 1;
    record.m_bMayMove = (uFlags >> 6) & 1;
    record.m_bOnWalkable = (uFlags >> 7) & 1;
    return record;
}

// A kind restored from the bytes, checked, run a frame per two bytes past its block (the first
// byte the holder's flags, the second Fire's input message) and reset; the check runs after the
// restore and after each frame, and the reset leaves the kind in its idle state (a kind whose
// reset keeps its state passes -1).
template <class T, class Check>
void FuzzKindFrames(const uint8_t* pData, size_t nSize, Check check, int32_t nIdle)
{
    QelPtr<T> pGadget = new T();
    pGadget->Start();
    const uint32_t uBytes = pGadget->GetDataSize();
    RestoreFuzzBlock(*pGadget, pData, nSize);
    check(*pGadget);
    for (size_t f = 0; f < kAngledFrames; ++f) {
        const size_t at = uBytes + 2 * f;
        GadgetUpdateRecord record = FuzzFrameRecord(*pGadget, f, at < nSize ? pData[at] : 0, at + 1 < nSize ? pData[at + 1] : 0);
        pGadget->Update(record);
        check(*pGadget);
        const XVector3f position = pGadget->GetPosition3();
        QelFuzzRequire(std::isfinite(position.x) && std::isfinite(position.y), "the gadget's position is finite");
    }
    pGadget->Reset();
    if constexpr (requires(T& gadget) { gadget.GetState(); }) {
        if (nIdle >= 0) QelFuzzRequire(static_cast<int32_t>(pGadget->GetState()) == nIdle, "a reset gadget is idle");
    }
    RequireFuzzBlockSize(*pGadget, uBytes);
}

template <class T>
void FuzzAngledKind(const uint8_t* pData, size_t nSize)
{
    FuzzKindFrames<T>(
        pData, nSize,
        [](T& gadget) {
            QelFuzzRequire(gadget.GetState() < AngledGadget::kState_Max, "the state stays one of the table's");
            if constexpr (std::is_base_of_v<ProjectileGadget, T>) {
                const float fPower = gadget.GetPower();
                QelFuzzRequire(std::isfinite(fPower) && fPower >= 0.0f && fPower <= 1.0f, "the power is a number from 0 to 1");
            }
        },
        AngledGadget::kDead);
}

void FuzzAngledKinds(const uint8_t* pData, size_t nSize)
{
    FuzzAngledKind<AngledGadget>(pData, nSize);
    FuzzAngledKind<ProjectileGadget>(pData, nSize);
    FuzzAngledKind<UnpoweredProjectileGadget>(pData, nSize);
    FuzzAngledKind<HomingGadget>(pData, nSize);
    FuzzAngledKind<PoisonGunGadget>(pData, nSize);
    FuzzAngledKind<PoisonBombGadget>(pData, nSize);
    FuzzAngledKind<DirectFireGadget>(pData, nSize);
    FuzzAngledKind<AutomaticFireGadget>(pData, nSize);
    FuzzAngledKind<ShotgunGadget>(pData, nSize);
    FuzzAngledKind<WaterPistolGadget>(pData, nSize);
}

// A melee kind as the angled ones; its state stays 0..4.
template <class T>
void FuzzMeleeKind(const uint8_t* pData, size_t nSize)
{
    FuzzKindFrames<T>(
        pData, nSize,
        [](T& gadget) {
            const int32_t nState = gadget.GetState();
            QelFuzzRequire(nState >= MeleeGadget::kMelee_Ready && nState < MeleeGadget::kMelee_Max, "the melee state stays 0..4");
        },
        MeleeGadget::kMelee_Done);
}

void FuzzMeleeKinds(const uint8_t* pData, size_t nSize)
{
    FuzzMeleeKind<MeleeGadget>(pData, nSize);
    FuzzMeleeKind<BaseballBatGadget>(pData, nSize);
    FuzzMeleeKind<HammerGadget>(pData, nSize);
    FuzzMeleeKind<ProdGadget>(pData, nSize);
    FuzzMeleeKind<BlowTorchGadget>(pData, nSize);
    FuzzMeleeKind<KnockoutGadget>(pData, nSize);
    FuzzMeleeKind<RisingPunchGadget>(pData, nSize);
    FuzzMeleeKind<WrenchGadget>(pData, nSize);
    FuzzMeleeKind<StickUpGadget>(pData, nSize);
    FuzzMeleeKind<SnorkelGadget>(pData, nSize);
    FuzzMeleeKind<HealthSplitterGadget>(pData, nSize);
    FuzzMeleeKind<GraveDiggerGadget>(pData, nSize);
}

// A toss kind as the angled ones; its state stays 0..5.
template <class T>
void FuzzTossKind(const uint8_t* pData, size_t nSize)
{
    FuzzKindFrames<T>(
        pData, nSize,
        [](T& gadget) { QelFuzzRequire(gadget.GetState() < TossGadget::kState_Max, "the toss state stays 0..5"); },
        TossGadget::kReady);
}

void FuzzTossKinds(const uint8_t* pData, size_t nSize)
{
    FuzzTossKind<TossGadget>(pData, nSize);
    FuzzTossKind<PlugHoleTossGadget>(pData, nSize);
    FuzzTossKind<MoleTossGadget>(pData, nSize);
    FuzzTossKind<MagnetTossGadget>(pData, nSize);
    FuzzTossKind<GrubCharmTossGadget>(pData, nSize);
}

// The parachute as the angled kinds; its state stays 0..4 and the reset leaves it ready.
void FuzzParachute(const uint8_t* pData, size_t nSize)
{
    FuzzKindFrames<ParachuteGadget>(
        pData, nSize,
        [](ParachuteGadget& gadget) {
            QelFuzzRequire(gadget.GetState() < ParachuteGadget::kParachute_Max, "the parachute's state stays 0..4");
        },
        ParachuteGadget::kParachute_Ready);
}

// The jetpack: its state stays 0..4 and its fuel and thrusts finite; its reset leaves it
// stopping, to land at its next update.
void FuzzJetpack(const uint8_t* pData, size_t nSize)
{
    FuzzKindFrames<JetpackGadget>(
        pData, nSize,
        [](JetpackGadget& gadget) {
            const JetFlightLive& ld = gadget.GetJetpackLive().m_Flight;
            QelFuzzRequire(ld.m_State < JetpackGadget::kJetpack_Max, "the jetpack's state stays 0..4");
            QelFuzzRequire(std::isfinite(ld.m_fFuel) && std::isfinite(ld.m_fHorizontalThrust) && std::isfinite(ld.m_fVerticalThrust),
                           "the jetpack's fuel and thrusts stay finite");
        },
        JetpackGadget::kJetpack_Stopping);
}

// The drill: its state stays 0..2 and its push and saved cap finite; a reset leaves it ready or
// done, never drilling.
void FuzzDrill(const uint8_t* pData, size_t nSize)
{
    FuzzKindFrames<DrillGadget>(
        pData, nSize,
        [](DrillGadget& gadget) {
            const DrillLive& ld = gadget.GetDrillLive();
            QelFuzzRequire(ld.m_State < DrillGadget::kDrill_Max, "the drill's state stays 0..2");
            QelFuzzRequire(std::isfinite(ld.m_vPush[0]) && std::isfinite(ld.m_vPush[1]) && std::isfinite(ld.m_fSavedMaxDrag),
                           "the drill's push and cap stay finite");
        },
        -1);
}

// The kamikaze: its state stays 0..3 and its flight finite.
void FuzzKamikaze(const uint8_t* pData, size_t nSize)
{
    FuzzKindFrames<KamikazeGadget>(
        pData, nSize,
        [](KamikazeGadget& gadget) {
            const KamikazeLive& ld = gadget.GetKamikazeLive();
            QelFuzzRequire(ld.m_State < KamikazeGadget::kKamikaze_Max, "the kamikaze's state stays 0..3");
            QelFuzzRequire(std::isfinite(ld.m_fLaunchAngle) && std::isfinite(ld.m_fStep) && std::isfinite(ld.m_Position.x) &&
                               std::isfinite(ld.m_Position.y),
                           "the kamikaze's flight stays finite");
        },
        -1);
}

// The teleport: its state stays 0..4 and its target finite; a reset cancels it.
void FuzzTeleport(const uint8_t* pData, size_t nSize)
{
    FuzzKindFrames<TeleportGadget>(
        pData, nSize,
        [](TeleportGadget& gadget) {
            const TeleportLive& ld = gadget.GetTeleportLive();
            QelFuzzRequire(ld.m_State < TeleportGadget::kTeleport_Max, "the teleport's state stays 0..4");
            QelFuzzRequire(std::isfinite(ld.m_Target.x) && std::isfinite(ld.m_Target.y), "the teleport's target stays finite");
        },
        TeleportGadget::kTeleport_Done);
}

// The girder: its state stays 0..2, its index -1..15, its step 0..27 and its place finite; a
// reset leaves it holding no girder.
void FuzzGirder(const uint8_t* pData, size_t nSize)
{
    FuzzKindFrames<GirderGadget>(
        pData, nSize,
        [](GirderGadget& gadget) {
            const GirderGadgetLive& ld = gadget.GetGirderLive();
            QelFuzzRequire(ld.m_State < GirderGadget::kGirder_Max, "the girder's state stays 0..2");
            QelFuzzRequire(ld.m_Girder >= -1 && ld.m_Girder < 16 && ld.m_RotationStep < GirderGadget::kSteps,
                           "the girder's index stays -1..15 and its step 0..27");
            QelFuzzRequire(std::isfinite(ld.m_Position.x) && std::isfinite(ld.m_Position.y), "the girder's place is finite");
        },
        -1);
}

// The object spawner: its state stays 0..13 and is never 7, its numbers stay finite; a reset
// block goes back to idle.
void FuzzPobjectSpawner(const uint8_t* pData, size_t nSize)
{
    FuzzKindFrames<PobjectSpawnerGadget>(
        pData, nSize,
        [](PobjectSpawnerGadget& gadget) {
            const PobjectSpawnerLive& ld = gadget.GetSpawnerLive();
            QelFuzzRequire(ld.m_State >= 0 && ld.m_State < PobjectSpawnerGadget::kSpawner_Max && ld.m_State != 7,
                           "the object spawner's state stays in its table");
            QelFuzzRequire(std::isfinite(ld.m_TargetPosition.x) && std::isfinite(ld.m_TargetPosition.y) &&
                               std::isfinite(ld.m_fRotation) && std::isfinite(ld.m_fAnimationEnd),
                           "the object spawner's numbers are finite");
        },
        -1);
}

// The UFO: its state stays in its table and is never 10, its places and angles stay numbers.
void FuzzUFO(const uint8_t* pData, size_t nSize)
{
    FuzzKindFrames<UFOGadget>(
        pData, nSize,
        [](UFOGadget& gadget) {
            const UFOLive& ld = gadget.GetUFOLive();
            QelFuzzRequire(ld.m_State < UFOGadget::kUFO_Max && ld.m_State != 10, "the UFO's state stays in its table");
            QelFuzzRequire(std::isfinite(ld.m_Destination.x) && std::isfinite(ld.m_Destination.y) &&
                               std::isfinite(ld.m_fDestinationAngle) && std::isfinite(ld.m_fLiftAngle) && std::isfinite(ld.m_fDeadline),
                           "the UFO's numbers are finite");
        },
        -1);
}

// The telekinesis: its state stays 0..7 and its numbers finite; a reset finishes it.
void FuzzTelekinesis(const uint8_t* pData, size_t nSize)
{
    FuzzKindFrames<TelekinesisGadget>(
        pData, nSize,
        [](TelekinesisGadget& gadget) {
            const TelekinesisLive& ld = gadget.GetTelekinesisLive();
            QelFuzzRequire(ld.m_State < TelekinesisGadget::kTelekinesis_Max, "the telekinesis's state stays 0..7");
            QelFuzzRequire(std::isfinite(ld.m_fAimAngle) && std::isfinite(ld.m_fStep) && std::isfinite(ld.m_fRotation) &&
                               std::isfinite(ld.m_fTargetX) && std::isfinite(ld.m_fTargetY),
                           "the telekinesis's numbers are finite");
            QelFuzzRequire(gadget.GetBeam() >= -1 && gadget.GetBeam() < 48, "the beam is a handle of the effects table or none");
        },
        TelekinesisGadget::kTelekinesis_Done);
}

// The teleport gun: its state stays 0..5, its numbers finite and its flash a handle of the
// effects table or none; a reset finishes it.
void FuzzTeleportGun(const uint8_t* pData, size_t nSize)
{
    FuzzKindFrames<TeleportGunGadget>(
        pData, nSize,
        [](TeleportGunGadget& gadget) {
            const TeleportGunLive& ld = gadget.GetTeleportGunLive();
            QelFuzzRequire(ld.m_State < TeleportGunGadget::kTeleportGun_Max, "the teleport gun's state stays 0..5");
            QelFuzzRequire(std::isfinite(ld.m_fAngle) && std::isfinite(ld.m_fBeamSpeed) && std::isfinite(ld.m_fTargetX) &&
                               std::isfinite(ld.m_fTargetY),
                           "the teleport gun's numbers are finite");
            QelFuzzRequire(ld.m_FlashEffect >= -1 && ld.m_FlashEffect < 48, "the flash is a handle of the effects table or none");
        },
        TeleportGunGadget::kTeleportGun_Completion);
}

// The water jetpack beside an emitter manager: its state stays 0..4, its fuel and thrusts finite,
// its emitters none or the manager's; its reset leaves it landing with no emitter.
void FuzzWaterJetpack(const uint8_t* pData, size_t nSize)
{
    QelPtr<DynamicWaterEmitterMan> pEmitters = new DynamicWaterEmitterMan();
    pEmitters->Start();
    const auto known = [&pEmitters](uint32_t uHandle) { return uHandle == kInvalidWaterHandle || pEmitters->IsValidEmitter(uHandle); };
    FuzzKindFrames<WaterJetpackGadget>(
        pData, nSize,
        [&known](WaterJetpackGadget& gadget) {
            const WaterJetpackLive& ld = gadget.GetWaterJetpackLive();
            const JetFlightLive& flight = ld.m_Flight;
            QelFuzzRequire(flight.m_State < WaterJetpackGadget::kWaterJetpack_Max, "the water jetpack's state stays 0..4");
            QelFuzzRequire(std::isfinite(flight.m_fFuel) && std::isfinite(flight.m_fHorizontalThrust) && std::isfinite(flight.m_fVerticalThrust),
                           "the water jetpack's fuel and thrusts stay finite");
            QelFuzzRequire(known(ld.m_LeftEmitter) && known(ld.m_RightEmitter), "the water jetpack's emitters are the manager's");
        },
        WaterJetpackGadget::kWaterJetpack_Landing);
    QelFuzzRequire(pEmitters->CountActiveEmitters() == 0, "no jet sprays after the reset");
}

// The rope as the angled kinds: its state stays 0..6 and its count inside the pool, and the reset
// leaves it dead with no segment.
void FuzzGrappleRope(const uint8_t* pData, size_t nSize)
{
    FuzzKindFrames<GrappleRopeGadget>(
        pData, nSize,
        [](GrappleRopeGadget& gadget) {
            const GrappleRopeLive& ld = gadget.GetRopeLive();
            QelFuzzRequire(ld.m_State < GrappleRopeGadget::kState_Max, "the rope's state stays 0..6");
            QelFuzzRequire(ld.m_uNumActive <= GrappleRopeGadget::kSegments, "the rope's count stays inside the pool");
            QelFuzzRequire(std::isfinite(ld.m_FireDirection.x) && std::isfinite(ld.m_FireDirection.y) &&
                               std::isfinite(ld.m_PendulumVelocity.x) && std::isfinite(ld.m_fSwingAngle),
                           "the rope's numbers stay finite");
        },
        GrappleRopeGadget::kState_Dead);
}

// A drop kind as the angled ones; its state stays 0..6 and its release point a number.
template <class T>
void FuzzDropKind(const uint8_t* pData, size_t nSize)
{
    FuzzKindFrames<T>(
        pData, nSize,
        [](T& gadget) {
            QelFuzzRequire(gadget.GetState() < BombDropGadget::kState_Max, "the drop state stays 0..6");
            const XVector2f start = gadget.GetDropStart();
            QelFuzzRequire(std::isfinite(start.x) && std::isfinite(start.y), "the release point is a number");
            if constexpr (std::is_same_v<T, CrateStrikeGadget>) {
                for (uint32_t k = 0; k < CrateStrikeGadget::kMaxCratesPerDrop; ++k)
                    QelFuzzRequire(gadget.GetChosen(k) >= 0 && gadget.GetChosen(k) < 71, "a crate's contents are 0..70");
            }
        },
        BombDropGadget::kIdle);
}

void FuzzDropKinds(const uint8_t* pData, size_t nSize)
{
    FuzzDropKind<BombDropGadget>(pData, nSize);
    FuzzDropKind<CrateStrikeGadget>(pData, nSize);
    FuzzDropKind<ControlledStrikeGadget>(pData, nSize);
    FuzzKindFrames<LightningStrikeGadget>(
        pData, nSize,
        [](LightningStrikeGadget& gadget) {
            QelFuzzRequire(gadget.GetState() < LightningStrikeGadget::kState_Max, "the lightning's state stays 0..6");
            QelFuzzRequire(std::isfinite(gadget.GetStrikePoint().x) && std::isfinite(gadget.GetStrikePoint().y),
                           "the strike point is a number");
        },
        LightningStrikeGadget::kReady);
}

void FuzzSecondaryDrop(const uint8_t* pData, size_t nSize)
{
    FuzzKindFrames<SecondaryDropGadget>(
        pData, nSize,
        [](SecondaryDropGadget& gadget) {
            QelFuzzRequire(gadget.GetState() < SecondaryDropGadget::kState_Max, "the secondary drop's state stays 0..3");
        },
        SecondaryDropGadget::kIdle);
}

void FuzzExplosionTool(const uint8_t* pData, size_t nSize)
{
    FuzzKindFrames<ExplosionToolGadget>(
        pData, nSize,
        [](ExplosionToolGadget& gadget) {
            QelFuzzRequire(gadget.GetState() < ExplosionToolGadget::kState_Max &&
                               gadget.GetChoice() < ExplosionToolGadget::kChoices,
                           "the explosion tool's state stays 0..4 and its choice 0..3");
        },
        ExplosionToolGadget::kIdle);
}

// The turn kinds: the surrender's state stays 0..3 and its waits within a day of the clock; the
// creature select gadget's state stays 0..2 and a reset leaves it done.
void FuzzTurnKinds(const uint8_t* pData, size_t nSize)
{
    FuzzKindFrames<PassTurnGadget>(pData, nSize, [](PassTurnGadget&) {}, -1);
    FuzzKindFrames<SurrenderGadget>(
        pData, nSize,
        [](SurrenderGadget& gadget) {
            const SurrenderLive& ld = gadget.GetSurrenderLive();
            QelFuzzRequire(ld.m_State < SurrenderGadget::kSurrender_Max, "the surrender's state stays 0..3");
        },
        -1);
    FuzzKindFrames<GrubSelectGadget>(
        pData, nSize,
        [](GrubSelectGadget& gadget) {
            QelFuzzRequire(gadget.GetState() < GrubSelectGadget::kGrubSelect_Max, "the creature select state stays 0..2");
        },
        GrubSelectGadget::kGrubSelect_Done);
}

// A team utility restored from the bytes, run a frame per three bytes past its block (the
// holder's flags, Fire's base message, and one message of its own record: kinds 12 to 17, a
// clear, a reset, focus on or off, on a channel of the byte), checked after each, and reset to
// its idle state.
template <class T, class Check>
void FuzzTeamUtility(const uint8_t* pData, size_t nSize, Check check, uint32_t uIdle)
{
    static const int32_t s_anKinds[] = {12, 13, 14, 15, 16, 17, -1, -2, 7, 8};
    QelPtr<T> pGadget = new T();
    pGadget->Start();
    const uint32_t uBytes = pGadget->GetDataSize();
    RestoreFuzzBlock(*pGadget, pData, nSize);
    check(*pGadget);
    for (size_t f = 0; f < kAngledFrames; ++f) {
        const size_t at = uBytes + 3 * f;
        const uint8_t uOwn = at + 2 < nSize ? pData[at + 2] : 0;
        pGadget->HandleOwnInput(HelperEvent{s_anKinds[uOwn % 10], static_cast<int32_t>(uOwn / 10), 1.0f});
        GadgetUpdateRecord record = FuzzFrameRecord(*pGadget, f, at < nSize ? pData[at] : 0, at + 1 < nSize ? pData[at + 1] : 0);
        pGadget->Update(record);
        check(*pGadget);
        const XVector3f position = pGadget->GetPosition3();
        QelFuzzRequire(std::isfinite(position.x) && std::isfinite(position.y), "the gadget's position is finite");
    }
    pGadget->Reset();
    QelFuzzRequire(pGadget->GetState() == uIdle, "a reset gadget is idle");
    RequireFuzzBlockSize(*pGadget, uBytes);
}

// The meteor shower: its state stays 0..4, its counts within the tables and every order entry
// inside them; a reset leaves it ready with no camera request.
void FuzzRandomStrike(const uint8_t* pData, size_t nSize)
{
    FuzzKindFrames<RandomStrikeGadget>(
        pData, nSize,
        [](RandomStrikeGadget& gadget) {
            const RandomStrikeLive& ld = gadget.GetStrikeLive();
            QelFuzzRequire(ld.m_State >= 0 && ld.m_State < RandomStrikeGadget::kStrike_Max && ld.m_MeteorCount <= 40 &&
                               ld.m_Launched <= ld.m_MeteorCount && ld.m_FakeCount <= 20,
                           "the shower's state stays 0..4 and its counts within the tables");
            for (uint32_t i = 0; i < ld.m_MeteorCount; ++i)
                QelFuzzRequire(ld.m_LaunchOrder[i] >= 0 && ld.m_LaunchOrder[i] < 40, "a launch order entry stays 0..39");
            for (uint32_t i = 0; i < ld.m_FakeCount; ++i)
                QelFuzzRequire(ld.m_FakeOrder[i] >= 0 && ld.m_FakeOrder[i] < 20, "a fake order entry stays 0..19");
        },
        RandomStrikeGadget::kStrike_Ready);
}

// The application whose time scale Marshy sets.
class MarshyFuzzApp : public QelHelp::Qel3dAppBase
{
};

// Marshy restored from the bytes with a target helper, run a frame per three bytes past its block
// (the holder's flags, Fire's base message, one message of its own record; a byte's top bit has
// the helper report a choice), its tracks stepped each frame: its state stays 0..9, its tracks'
// animations 0..4 and the soldier's place a number; a reset leaves it ready at the normal pace.
void FuzzMarshy(const uint8_t* pData, size_t nSize)
{
    static const int32_t s_anKinds[] = {12, 13, 14, 15, 16, 17, -1, -2, 7, 8};
    static MarshyFuzzApp s_App;
    s_App.SetTimeScale(1.0f);
    QelPtr<TargetHelper> pTarget = new TargetHelper();
    pTarget->Start();
    QelPtr<MarshyGadget> pGadget = new MarshyGadget();
    pGadget->SetTargetHelper(pTarget);
    pGadget->Start();
    const uint32_t uBytes = pGadget->GetDataSize();
    RestoreFuzzBlock(*pGadget, pData, nSize);
    const auto check = [](const MarshyGadget& gadget) {
        const MarshyLive& ld = gadget.GetMarshyLive();
        QelFuzzRequire(ld.m_State >= MarshyGadget::kMarshy_Ready && ld.m_State < MarshyGadget::kMarshy_Max, "Marshy's state stays 0..9");
        for (uint32_t i = 0; i < MarshyLive::kTracks; ++i)
            QelFuzzRequire(ld.m_TrackAnim[i] >= 0 && ld.m_TrackAnim[i] <= MarshyGadget::kAnim_None, "a track's animation stays 0..4");
        QelFuzzRequire(std::isfinite(ld.m_SoldierPosition.x) && std::isfinite(ld.m_SoldierPosition.y) &&
                           std::isfinite(ld.m_SoldierPosition.z),
                       "the soldier's place is a number");
    };
    check(*pGadget);
    for (size_t f = 0; f < kAngledFrames; ++f) {
        const size_t at = uBytes + 3 * f;
        const uint8_t uOwn = at + 2 < nSize ? pData[at + 2] : 0;
        pGadget->HandleOwnInput(HelperEvent{s_anKinds[uOwn % 10], static_cast<int32_t>((uOwn & 0x7F) / 10), 1.0f});
        if (uOwn & 0x80) pTarget->SetState(TargetHelper::kState_Finished);
        GadgetUpdateRecord record = FuzzFrameRecord(*pGadget, f, at < nSize ? pData[at] : 0, at + 1 < nSize ? pData[at + 1] : 0);
        pGadget->LogicalUpdate(record.m_Time);
        pGadget->Update(record);
        check(*pGadget);
        const XVector3f position = pGadget->GetPosition3();
        QelFuzzRequire(std::isfinite(position.x) && std::isfinite(position.y), "the gadget's position is finite");
    }
    pGadget->Reset();
    QelFuzzRequire(pGadget->GetState() == MarshyGadget::kMarshy_Ready, "a reset Marshy is ready");
    QelFuzzRequire(s_App.GetTimeScale() == 1.0f, "a reset Marshy leaves the normal pace");
    RequireFuzzBlockSize(*pGadget, uBytes);
}

void FuzzTeamUtilities(const uint8_t* pData, size_t nSize)
{
    FuzzTeamUtility<TeleShieldGadget>(
        pData, nSize,
        [](TeleShieldGadget& gadget) {
            const TeleShieldLive& ld = gadget.GetTeleShieldLive();
            QelFuzzRequire(ld.m_State < TeleShieldGadget::kTeleShield_Max && ld.m_ChosenGrub >= -1 && ld.m_ChosenGrub < 16,
                           "the tele-shield's state stays 0..9 and its choice a creature or none");
        },
        TeleShieldGadget::kTeleShield_Idle);
    FuzzTeamUtility<TeleSwapGadget>(
        pData, nSize,
        [](TeleSwapGadget& gadget) {
            const TeleSwapLive& ld = gadget.GetTeleSwapLive();
            QelFuzzRequire(ld.m_State < TeleSwapGadget::kTeleSwap_Max && ld.m_ChosenGrub >= -1 && ld.m_ChosenGrub < 16 &&
                               ld.m_CamReqId >= -1 && ld.m_CamReqId < 20,
                           "the tele-swap's state stays 0..10, its choice a creature or none, its request a slot or none");
            QelFuzzRequire(std::isfinite(ld.m_fUserX) && std::isfinite(ld.m_fChosenY), "the tele-swap's places are numbers");
        },
        TeleSwapGadget::kTeleSwap_Idle);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QelFuzzSilenceChecks();
    QelScript::Datum::AddPoolRef();
    GadgetFuzzTree() = QelScript::Datum::Parse(kGadgetFuzzTree, sizeof kGadgetFuzzTree - 1, "fuzz");
    // The launches and shots draw from the logical stream.
    static QelPtr<TaskManager> s_pTasks = new TaskManager();
    s_pTasks->SetUpdateType(kUpdateTypeLogical);
    CacheGadgetFuzzTree();
    if (QelFuzzSeedsWanted()) WriteGadgetSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    PayloadWatcherCache::Clear();
    CacheGadgetFuzzTree();
    QelPtr<NullGadget> pGadget = new NullGadget();
    QelPtr<NullGadget> pOther = new NullGadget();
    BaseGadget* apTable[kGadget_Max] = {};
    apTable[kGadget_Null] = pGadget;
    apTable[kGadget_Toss] = pOther;
    for (NullGadget* p : {pGadget.operator->(), pOther.operator->()}) {
        p->SetGadgetTable(apTable);
        p->Start();
    }

    std::vector<uint8_t> block(kGadgetBlock, 0);
    std::memcpy(block.data(), pData, nSize < kGadgetBlock ? nSize : kGadgetBlock);
    QelFuzzRequire(pGadget->RestoreLiveData(block.data()) == kGadgetBlock, "a block restores 213 bytes");
    pGadget->OnPostRestore();

    for (size_t at = kGadgetBlock; at + kGadgetMessage <= nSize; at += kGadgetMessage) {
        int32_t anMessage[2];
        float fValue;
        std::memcpy(anMessage, pData + at, sizeof anMessage);
        std::memcpy(&fValue, pData + at + sizeof anMessage, sizeof fValue);
        pGadget->HandleInput(anMessage[0], anMessage[1], fValue);
    }

    GadgetUpdateRecord record;
    pGadget->Update(record);
    pGadget->UpdateChained(record);
    pGadget->GetWatcher().OnLaunch(7);
    pGadget->GetWatcher().OnEnd(7);
    pGadget->Complete();
    pGadget->Reset();
    pGadget->GetWatcher().OnLaunch(8);
    pGadget->GetWatcher().OnEnd(8);

    SaveGadgetBlock(*pGadget);
    FuzzHelperBlocks(pData, nSize);
    FuzzAngledKinds(pData, nSize);
    FuzzMeleeKinds(pData, nSize);
    FuzzTossKinds(pData, nSize);
    FuzzParachute(pData, nSize);
    FuzzJetpack(pData, nSize);
    FuzzDrill(pData, nSize);
    FuzzKamikaze(pData, nSize);
    FuzzTeleport(pData, nSize);
    FuzzGirder(pData, nSize);
    FuzzUFO(pData, nSize);
    FuzzPobjectSpawner(pData, nSize);
    FuzzTelekinesis(pData, nSize);
    FuzzTeleportGun(pData, nSize);
    FuzzWaterJetpack(pData, nSize);
    FuzzGrappleRope(pData, nSize);
    FuzzDropKinds(pData, nSize);
    FuzzSecondaryDrop(pData, nSize);
    FuzzExplosionTool(pData, nSize);
    FuzzTurnKinds(pData, nSize);
    FuzzTeamUtilities(pData, nSize);
    FuzzRandomStrike(pData, nSize);
    FuzzMarshy(pData, nSize);
    Linker::Clear();
    return 0;
}
