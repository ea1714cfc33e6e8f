// Helper tweaks come from shipped and player-changed files: the bytes up to the first NUL are a
// configuration tree whose "Gadget" child (or the tree itself) loads the aim angle and fuse time
// helpers and sets up and activates the target helper. The bytes after the NUL are input
// messages (kind, channel, value), each followed by a frame of every helper. Whatever the bytes,
// the positions stay finite and every index inside its table. The tree is then the equipment of
// each angled kind, which takes the controls and runs a frame after each message: its power
// stays a number from 0 to 1 and its position finite; of each melee kind, whose state stays
// 0..4 and whose position stays finite; of each toss kind, whose state stays 0..5 and whose
// launch record holds a finite point and velocity; of each drop kind, whose state stays 0..6
// and whose traced release point (bounded whatever the gravity and speeds) and bomb velocity stay
// finite, the crate strike's contents drawn in bounded time; of the secondary drop, whose state
// stays 0..3 and whose launch record holds a finite point and velocity, whatever its velocity
// scale; of the parachute, whose state stays 0..4 and whose overrides of the holder's flight stay
// finite; of the explosion tool, which picks its targets with the shared target helper and
// whose state stays 0..4 and choice 0..3; of the teleport gun, whose numbers and effects stay
// sound; and of the water jetpack, whose "Chaining" list and thrust and water keys may be
// partial or hostile: its flight stays finite and its jets the emitter manager's, none after a
// reset.

#include "Grubs/Gadgets/AimAngleHelper.h"
#include "Grubs/Gadgets/AutomaticFireGadget.h"
#include "Grubs/Gadgets/BaseballBatGadget.h"
#include "Grubs/Gadgets/BlowTorchGadget.h"
#include "Grubs/Gadgets/ExplosionToolGadget.h"
#include "Grubs/Gadgets/BombDropGadget.h"
#include "Grubs/Gadgets/ControlledStrikeGadget.h"
#include "Grubs/Gadgets/CrateStrikeGadget.h"
#include "Grubs/Gadgets/FuseTimeHelper.h"
#include "Grubs/Gadgets/GrappleRopeGadget.h"
#include "Grubs/Gadgets/GrubCharmTossGadget.h"
#include "Grubs/Gadgets/HelperSupport.h"
#include "Grubs/Gadgets/HammerGadget.h"
#include "Grubs/Gadgets/HomingGadget.h"
#include "Grubs/Gadgets/KnockoutGadget.h"
#include "Grubs/Gadgets/LightningStrikeGadget.h"
#include "Grubs/Gadgets/MagnetTossGadget.h"
#include "Grubs/Gadgets/MoleTossGadget.h"
#include "Grubs/Gadgets/JetpackGadget.h"
#include "Grubs/Gadgets/KamikazeGadget.h"
#include "Grubs/Gadgets/MarshyGadget.h"
#include "Grubs/Gadgets/TeleportGadget.h"
#include "Grubs/Gadgets/GirderGadget.h"
#include "Grubs/Gadgets/TelekinesisGadget.h"
#include "Grubs/Gadgets/TeleportGunGadget.h"
#include "Grubs/Gadgets/WaterJetpackGadget.h"
#include "Grubs/Physics/DynamicWaterEmitterMan.h"
#include "Grubs/Gadgets/UFOGadget.h"
#include "Grubs/Gadgets/PobjectSpawnerGadget.h"
#include "Grubs/Gadgets/RandomStrikeGadget.h"
#include "Grubs/Gadgets/TeleShieldGadget.h"
#include "Grubs/Gadgets/TeleSwapGadget.h"
#include "Grubs/Gadgets/DrillGadget.h"
#include "Grubs/Gadgets/ParachuteGadget.h"
#include "Grubs/Gadgets/PlugHoleTossGadget.h"
#include "Grubs/Gadgets/PoisonGunGadget.h"
#include "Grubs/Gadgets/ProdGadget.h"
#include "Grubs/Gadgets/RisingPunchGadget.h"
#include "Grubs/Gadgets/SecondaryDropGadget.h"
#include "Grubs/Gadgets/ShotgunGadget.h"
#include "Grubs/Gadgets/StickUpGadget.h"
#include "Grubs/Gadgets/SnorkelGadget.h"
#include "Grubs/Gadgets/HealthSplitterGadget.h"
#include "Grubs/Gadgets/GraveDiggerGadget.h"
#include "Grubs/Gadgets/TargetHelper.h"
#include "Grubs/Gadgets/WaterPistolGadget.h"
#include "Grubs/Gadgets/WrenchGadget.h"
#include "Grubs/Payloads/PayloadParams.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/LogicalGuiInput.h"

#include "QelScript/Datum.h"
#include "XBase/fuzz/FuzzSupport.h"
#include "app/TaskManager.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <vector>

namespace {

constexpr size_t kTweakMessage = 12;
constexpr size_t kTweakMessagesMax = 64;

class AnyTargetFuzz final : public TargetHelperCallback
{
public:
    bool IsValidTarget(const XVector2f& position) override { return position.x > position.y; }
};

void RequireFiniteTarget(const TargetHelper& target)
{
    const TargetHelperLive& ld = target.GetLive();
    QelFuzzRequire(std::isfinite(ld.m_Cursor.x) && std::isfinite(ld.m_Cursor.y) && std::isfinite(ld.m_Target.x) &&
                       std::isfinite(ld.m_Target.y),
                   "the target helper's points stay finite");
    QelFuzzRequire(ld.m_StrikeDirection <= 2 && ld.m_State <= 2, "the target helper's state and direction stay known");
}

// One angled kind with the tree as its item's data and the shared helpers.
class AngledFuzzGadget
{
public:
    template <class T>
    static AngledFuzzGadget Make(AimAngleHelper* pAim, FuseTimeHelper* pFuse, TargetHelper* pTarget, const QelScript::Datum* pTree)
    {
        QelPtr<T> pGadget = new T();
        pGadget->SetAimAngleHelper(pAim);
        pGadget->SetFuseTimeHelper(pFuse);
        pGadget->SetTargetHelper(pTarget);
        pGadget->Start();
        pGadget->LoadTweaks(kEquip_Bazooka, pTree, 0, 0, AvatarHandle(), g_NullTrackable, ~0u);
        pGadget->ReleaseControls();
        AngledFuzzGadget entry;
        entry.pGadget = pGadget.operator->();
        if constexpr (std::is_base_of_v<ProjectileGadget, T>) entry.pProjectile = pGadget.operator->();
        return entry;
    }

    void Frame(uint32_t uTime) const
    {
        GadgetUpdateRecord record;
        record.m_Time = uTime;
        record.m_Facing = 1;
        record.m_bTouching = 1;
        record.m_bMayMove = 1;
        pGadget->Update(record);
        const XVector3f position = pGadget->GetPosition3();
        QelFuzzRequire(std::isfinite(position.x) && std::isfinite(position.y), "the gadget's position is finite");
        QelFuzzRequire(pGadget->GetState() < AngledGadget::kState_Max, "the state stays one of the table's");
        if (!pProjectile) return;
        const float fPower = pProjectile->GetPower();
        QelFuzzRequire(std::isfinite(fPower) && fPower >= 0.0f && fPower <= 1.0f, "the power is a number from 0 to 1");
    }

    QelPtr<AngledGadget> pGadget;
    const ProjectileGadget* pProjectile = nullptr;
};

// One melee kind with the tree as its item's data and the aim helper.
template <class T>
QelPtr<MeleeGadget> MakeMeleeFuzzGadget(AimAngleHelper* pAim, const QelScript::Datum* pTree)
{
    QelPtr<T> pGadget = new T();
    pGadget->SetAimAngleHelper(pAim);
    pGadget->Start();
    pGadget->LoadTweaks(kEquip_BaseballBat, pTree, 0, 0, AvatarHandle(), g_NullTrackable, ~0u);
    pGadget->ReleaseControls();
    return QelPtr<MeleeGadget>(pGadget.operator->());
}

void MeleeFuzzFrame(MeleeGadget& gadget, uint32_t uTime)
{
    GadgetUpdateRecord record;
    record.m_Time = uTime;
    record.m_Facing = 1;
    record.m_bTouching = 1;
    record.m_bMayMove = 1;
    gadget.Update(record);
    const XVector3f position = gadget.GetPosition3();
    QelFuzzRequire(std::isfinite(position.x) && std::isfinite(position.y), "the gadget's position is finite");
    QelFuzzRequire(gadget.GetState() >= MeleeGadget::kMelee_Ready && gadget.GetState() < MeleeGadget::kMelee_Max,
                   "the melee state stays 0..4");
}

// One toss kind with the tree as its item's data and the aim and fuse helpers.
template <class T>
QelPtr<TossGadget> MakeTossFuzzGadget(AimAngleHelper* pAim, FuseTimeHelper* pFuse, const QelScript::Datum* pTree)
{
    QelPtr<T> pGadget = new T();
    pGadget->SetAimAngleHelper(pAim);
    pGadget->SetFuseTimeHelper(pFuse);
    pGadget->Start();
    pGadget->LoadTweaks(kEquip_Dynamite, pTree, 0, 0, AvatarHandle(), g_NullTrackable, ~0u);
    pGadget->ReleaseControls();
    return QelPtr<TossGadget>(pGadget.operator->());
}

// A frame's record of a holder that stands ready, its facing turning through 0, 1 and 2.
GadgetUpdateRecord TurningFuzzRecord(uint32_t uTime)
{
    GadgetUpdateRecord record;
    record.m_Time = uTime;
    record.m_Facing = static_cast<int32_t>(uTime / 33 % 3);
    record.m_bTouching = 1;
    record.m_bMayMove = 1;
    return record;
}

void TossFuzzFrame(TossGadget& gadget, uint32_t uTime)
{
    GadgetUpdateRecord record = TurningFuzzRecord(uTime);
    gadget.Update(record);
    QelFuzzRequire(gadget.GetState() < TossGadget::kState_Max, "the toss state stays 0..5");
    PayloadParams params;
    gadget.FillTossParams(params);
    QelFuzzRequire(std::isfinite(params.m_Position.x) && std::isfinite(params.m_Position.y) &&
                       std::isfinite(params.m_Velocity.x) && std::isfinite(params.m_Velocity.y),
                   "a toss launches from a finite point with a finite velocity");
}

// The shared helpers a gadget is given; a null one is not given.
struct FuzzHelpers
{
    AimAngleHelper* pAim = nullptr;
    FuseTimeHelper* pFuse = nullptr;
    TargetHelper* pTarget = nullptr;
};

// Which handler a gadget's messages go to: its own record's, the base's, or none.
enum class FuzzFeed
{
    kOwn,
    kBase,
    kNone
};

// One gadget of its kind with the tree as its item's data and its helpers: fed each message,
// framed with its checks, and checked once it is reset.
struct TweakFuzzRow
{
    QelPtr<BaseGadget> pGadget;
    std::function<void(const HelperEvent&)> feed;
    std::function<void(uint32_t)> frame;
    std::function<void()> checkReset;
};

template <class T, class Frame>
TweakFuzzRow MakeFuzzRow(int32_t nEquip, const QelScript::Datum* pTree, const FuzzHelpers& helpers, FuzzFeed eFeed,
                         Frame frame, std::function<void(const T&)> checkReset = nullptr)
{
    QelPtr<T> pGadget = new T();
    if (helpers.pAim) pGadget->SetAimAngleHelper(helpers.pAim);
    if (helpers.pFuse) pGadget->SetFuseTimeHelper(helpers.pFuse);
    if (helpers.pTarget) pGadget->SetTargetHelper(helpers.pTarget);
    pGadget->Start();
    pGadget->LoadTweaks(nEquip, pTree, 0, 0, AvatarHandle(), g_NullTrackable, ~0u);
    pGadget->ReleaseControls();
    T* pRaw = pGadget.operator->();
    TweakFuzzRow row;
    row.pGadget = pRaw;
    row.feed = [pRaw, eFeed](const HelperEvent& event) {
        if constexpr (requires { pRaw->HandleOwnInput(event); }) {
            if (eFeed == FuzzFeed::kOwn) pRaw->HandleOwnInput(event);
        }
        if (eFeed == FuzzFeed::kBase) pRaw->HandleInput(event.nKind, event.nChannel, event.fValue);
    };
    row.frame = [pRaw, frame](uint32_t uTime) { frame(*pRaw, uTime); };
    row.checkReset = [pRaw, checkReset] {
        if (checkReset) checkReset(*pRaw);
    };
    return row;
}

// The jetpack, deployed and steered by whatever the messages hold: its state stays 0..4 and its
// fuel, thrusts and the flight it asks of the holder stay finite.
void JetpackFuzzFrame(JetpackGadget& gadget, uint32_t uTime)
{
    GadgetUpdateRecord record;
    record.m_Time = uTime;
    record.m_bMayMove = 1;
    record.m_bTouching = (uTime / 33) & 1;
    gadget.Update(record);
    const JetFlightLive& ld = gadget.GetJetpackLive().m_Flight;
    QelFuzzRequire(ld.m_State < JetpackGadget::kJetpack_Max, "the jetpack's state stays 0..4");
    QelFuzzRequire(std::isfinite(ld.m_fFuel) && std::isfinite(ld.m_fHorizontalThrust) && std::isfinite(ld.m_fVerticalThrust) &&
                       std::isfinite(record.m_vImpulse[0]) && std::isfinite(record.m_vImpulse[1]),
                   "the jetpack's fuel, thrusts and flight stay finite");
}

// The drill, deployed by whatever the messages hold: its state stays 0..2 and its push, saved cap
// and the holder's record stay finite.
void DrillFuzzFrame(DrillGadget& gadget, uint32_t uTime)
{
    GadgetUpdateRecord record;
    record.m_Time = uTime;
    record.m_bMayMove = 1;
    record.m_bTouching = 1;
    gadget.Update(record);
    const DrillLive& ld = gadget.GetDrillLive();
    QelFuzzRequire(ld.m_State < DrillGadget::kDrill_Max, "the drill's state stays 0..2");
    QelFuzzRequire(std::isfinite(ld.m_vPush[0]) && std::isfinite(ld.m_vPush[1]) && std::isfinite(ld.m_fSavedMaxDrag),
                   "the drill's push and cap stay finite");
}

// The meteor shower, fired by whatever the messages hold: its
// state stays 0..4, its counts within the tables, every launch and fake order entry inside them,
// and the meteors' and fake meteors' vectors finite.
void StrikeFuzzFrame(RandomStrikeGadget& gadget, uint32_t uTime)
{
    GadgetUpdateRecord record;
    record.m_Time = uTime;
    record.m_bMayMove = 1;
    record.m_bTouching = 1;
    gadget.Update(record);
    const RandomStrikeLive& ld = gadget.GetStrikeLive();
    QelFuzzRequire(ld.m_State >= 0 && ld.m_State < RandomStrikeGadget::kStrike_Max, "the shower's state stays 0..4");
    QelFuzzRequire(ld.m_MeteorCount <= 40 && ld.m_Launched <= ld.m_MeteorCount && ld.m_FakeCount <= 20,
                   "the shower's counts stay within the tables");
    for (uint32_t i = 0; i < ld.m_MeteorCount; ++i) {
        QelFuzzRequire(ld.m_LaunchOrder[i] >= 0 && ld.m_LaunchOrder[i] < 40, "a launch order entry stays 0..39");
        const XVector3f& v = ld.m_Velocities[i];
        QelFuzzRequire(std::isfinite(ld.m_Positions[i].x) && std::isfinite(v.x) && std::isfinite(v.y),
                       "a meteor's position and velocity are finite or the tweak's own");
    }
    for (uint32_t i = 0; i < ld.m_FakeCount; ++i) {
        QelFuzzRequire(ld.m_FakeOrder[i] >= 0 && ld.m_FakeOrder[i] < 20, "a fake order entry stays 0..19");
        QelFuzzRequire(std::isfinite(ld.m_FakeCurrent[i].x) && std::isfinite(ld.m_FakeCurrent[i].y), "a fake meteor's place is finite");
    }
}

// A utility that stands ready: its state stays in its table and its position finite.
template <class T>
void UtilityFuzzFrame(T& gadget, uint32_t uTime, uint32_t uStates)
{
    GadgetUpdateRecord record;
    record.m_Time = uTime;
    record.m_bMayMove = 1;
    record.m_bTouching = 1;
    gadget.Update(record);
    QelFuzzRequire(gadget.GetState() < uStates, "a team utility's state stays in its table");
    const XVector3f position = gadget.GetPosition3();
    QelFuzzRequire(std::isfinite(position.x) && std::isfinite(position.y), "a team utility's position is finite");
}

// Marshy, called by whatever the messages hold, its tracks stepped each frame: its state stays
// 0..9 and the soldier's and the gadget's places stay numbers, whatever the offsets, the depth
// or the flight's tweaks.
void MarshyFuzzFrame(MarshyGadget& gadget, uint32_t uTime)
{
    GadgetUpdateRecord record;
    record.m_Time = uTime;
    record.m_bMayMove = 1;
    record.m_bTouching = 1;
    gadget.LogicalUpdate(uTime);
    gadget.Update(record);
    const MarshyLive& ld = gadget.GetMarshyLive();
    QelFuzzRequire(ld.m_State >= 0 && ld.m_State < MarshyGadget::kMarshy_Max, "Marshy's state stays 0..9");
    const XVector3f position = gadget.GetPosition3();
    QelFuzzRequire(std::isfinite(ld.m_SoldierPosition.x) && std::isfinite(ld.m_SoldierPosition.y) && std::isfinite(position.x) &&
                       std::isfinite(position.y),
                   "the soldier's and Marshy's places stay numbers");
}

// The girder holds no index outside the pool and turns in 28 steps from a finite place.
void RequireSoundGirder(const GirderGadget& gadget)
{
    const GirderGadgetLive& ld = gadget.GetGirderLive();
    QelFuzzRequire(ld.m_Girder >= -1 && ld.m_Girder < 16 && ld.m_RotationStep < GirderGadget::kSteps,
                   "the girder's index stays -1..15 and its step 0..27");
    QelFuzzRequire(std::isfinite(ld.m_Position.x) && std::isfinite(ld.m_Position.y), "the girder's place is finite");
}

// The UFO never enters the state 10, and its places and angles stay numbers; its trails are
// handles of the effects table or none.
void RequireSoundUFO(const UFOGadget& gadget)
{
    const UFOLive& ld = gadget.GetUFOLive();
    QelFuzzRequire(ld.m_State != 10, "the UFO never enters the state 10");
    QelFuzzRequire(std::isfinite(ld.m_Destination.x) && std::isfinite(ld.m_Destination.y) && std::isfinite(ld.m_fDestinationAngle) &&
                       std::isfinite(ld.m_fLiftAngle),
                   "the UFO's destination and angles are finite");
    for (uint32_t n = 0; n < UFOGadget::kTrails; ++n)
        QelFuzzRequire(gadget.GetTrail(n) >= -1 && gadget.GetTrail(n) < 48, "a trail is a handle of the effects table or none");
}

// The object spawner's state stays 0..13 and is never 7, its numbers stay finite and its trails
// are handles of the effects table or none.
void RequireSoundSpawner(const PobjectSpawnerGadget& gadget)
{
    const PobjectSpawnerLive& ld = gadget.GetSpawnerLive();
    QelFuzzRequire(ld.m_State >= 0 && ld.m_State < PobjectSpawnerGadget::kSpawner_Max && ld.m_State != 7,
                   "the object spawner's state stays in its table");
    QelFuzzRequire(std::isfinite(ld.m_TargetPosition.x) && std::isfinite(ld.m_TargetPosition.y) && std::isfinite(ld.m_fRotation) &&
                       std::isfinite(ld.m_fAnimationEnd),
                   "the object spawner's place, turn and clip end are finite");
    for (uint32_t n = 0; n < PobjectSpawnerGadget::kTrails; ++n)
        QelFuzzRequire(gadget.GetTrail(n) >= -1 && gadget.GetTrail(n) < 48, "a trail is a handle of the effects table or none");
}

// The telekinesis's aim, step, rotation and target stay numbers and its beam a handle or none.
void RequireSoundTelekinesis(const TelekinesisGadget& gadget)
{
    const TelekinesisLive& ld = gadget.GetTelekinesisLive();
    QelFuzzRequire(std::isfinite(ld.m_fAimAngle) && std::isfinite(ld.m_fStep) && std::isfinite(ld.m_fRotation) &&
                       std::isfinite(ld.m_fTargetX) && std::isfinite(ld.m_fTargetY),
                   "the telekinesis's numbers stay finite");
    QelFuzzRequire(gadget.GetBeam() >= -1 && gadget.GetBeam() < 48, "the beam is a handle of the effects table or none");
}

// The teleport gun's beam, target and hover stay numbers and its effects handles or none.
void RequireSoundTeleportGun(const TeleportGunGadget& gadget)
{
    const TeleportGunLive& ld = gadget.GetTeleportGunLive();
    QelFuzzRequire(std::isfinite(ld.m_fAngle) && std::isfinite(ld.m_fBeamSpeed) && std::isfinite(ld.m_fTargetX) &&
                       std::isfinite(ld.m_fTargetY),
                   "the teleport gun's numbers stay finite");
    QelFuzzRequire(ld.m_FlashEffect >= -1 && ld.m_FlashEffect < 48 && gadget.GetAvatarEffect() >= -1 && gadget.GetAvatarEffect() < 48,
                   "the teleport gun's effects are handles of the effects table or none");
}

// The water jetpack, deployed and steered by whatever the messages hold: its state stays 0..4,
// its fuel, thrusts and the flight it asks of the holder finite, its jets the emitter manager's.
void WaterJetpackFuzzFrame(WaterJetpackGadget& gadget, uint32_t uTime)
{
    GadgetUpdateRecord record;
    record.m_Time = uTime;
    record.m_bMayMove = 1;
    record.m_bTouching = (uTime / 33) & 1;
    gadget.Update(record);
    const WaterJetpackLive& ld = gadget.GetWaterJetpackLive();
    const JetFlightLive& flight = ld.m_Flight;
    QelFuzzRequire(flight.m_State < WaterJetpackGadget::kWaterJetpack_Max, "the water jetpack's state stays 0..4");
    QelFuzzRequire(std::isfinite(flight.m_fFuel) && std::isfinite(flight.m_fHorizontalThrust) && std::isfinite(flight.m_fVerticalThrust) &&
                       std::isfinite(record.m_vImpulse[0]) && std::isfinite(record.m_vImpulse[1]),
                   "the water jetpack's fuel, thrusts and flight stay finite");
    const DynamicWaterEmitterMan* pEmitters = DynamicWaterEmitterMan::GetInstance();
    for (uint32_t uHandle : {ld.m_LeftEmitter, ld.m_RightEmitter})
        QelFuzzRequire(uHandle == kInvalidWaterHandle || (pEmitters && pEmitters->IsValidEmitter(uHandle)),
                       "the water jetpack's jets are the emitter manager's");
}

// The kamikaze, fired by whatever the messages hold, its state stays 0..3 and its flight and what it asks of the holder stay finite.
void KamikazeFuzzFrame(KamikazeGadget& gadget, uint32_t uTime)
{
    GadgetUpdateRecord record;
    record.m_Time = uTime;
    record.m_bMayMove = 1;
    record.m_bTouching = 1;
    record.m_Facing = static_cast<int32_t>((uTime / 33) % 3);
    gadget.Update(record);
    const KamikazeLive& ld = gadget.GetKamikazeLive();
    QelFuzzRequire(ld.m_State < KamikazeGadget::kKamikaze_Max, "the kamikaze's state stays 0..3");
    QelFuzzRequire(std::isfinite(ld.m_fLaunchAngle) && std::isfinite(ld.m_fStep) && std::isfinite(ld.m_Position.x) &&
                       std::isfinite(ld.m_Position.y) && std::isfinite(gadget.TunnelRadius(ld.m_fLaunchAngle)),
                   "the kamikaze's flight stays finite");
}

// The parachute in the air, falling fast every other frame, its state stays 0..4 and what it asks of the holder's flight
// stays finite.
void ParachuteFuzzFrame(ParachuteGadget& gadget, uint32_t uTime)
{
    GadgetUpdateRecord record;
    record.m_Time = uTime;
    record.m_bMayMove = 1;
    record.m_bFallWouldHurt = (uTime / 33) & 1;
    gadget.Update(record);
    QelFuzzRequire(gadget.GetState() < ParachuteGadget::kParachute_Max, "the parachute's state stays 0..4");
    QelFuzzRequire(std::isfinite(record.m_vImpulse[0]) && std::isfinite(record.m_vImpulse[1]) && std::isfinite(record.m_fDrag) &&
                       std::isfinite(record.m_fWindFactor),
                   "the parachute asks a finite flight of the holder");
}

// One drop kind with the tree as its item's data and the shared helpers.
template <class T>
QelPtr<BombDropGadget> MakeDropFuzzGadget(AimAngleHelper* pAim, FuseTimeHelper* pFuse, TargetHelper* pTarget,
                                          const QelScript::Datum* pTree)
{
    QelPtr<T> pGadget = new T();
    pGadget->SetAimAngleHelper(pAim);
    pGadget->SetFuseTimeHelper(pFuse);
    pGadget->SetTargetHelper(pTarget);
    pGadget->Start();
    pGadget->LoadTweaks(kEquip_AirStrike, pTree, 0, 0, AvatarHandle(), g_NullTrackable, ~0u);
    pGadget->ReleaseControls();
    return QelPtr<BombDropGadget>(pGadget.operator->());
}

void DropFuzzFrame(BombDropGadget& gadget, uint32_t uTime)
{
    GadgetUpdateRecord record = TurningFuzzRecord(uTime);
    gadget.Update(record);
    QelFuzzRequire(gadget.GetState() < BombDropGadget::kState_Max, "the drop state stays 0..6");
    XVector2f start;
    gadget.ComputeDropStart(gadget.GetDropAngle(), start);
    const XVector2f velocity = gadget.GetDropVelocity(gadget.GetDropAngle());
    QelFuzzRequire(std::isfinite(start.x) && std::isfinite(start.y) && std::isfinite(velocity.x) && std::isfinite(velocity.y),
                   "a drop starts from a finite point with a finite velocity");
}

// The lightning strike with the tree as its item's data: its state stays 0..6 and its strike point
// finite; its strike runs every frame, whatever its tweaks.
void LightningFuzzFrame(LightningStrikeGadget& gadget, uint32_t uTime)
{
    GadgetUpdateRecord record;
    record.m_Time = uTime * 40;
    record.m_Facing = static_cast<int32_t>(uTime / 33 % 3);
    record.m_bTouching = 1;
    record.m_bMayMove = 1;
    gadget.Update(record);
    gadget.Strike();
    QelFuzzRequire(gadget.GetState() < LightningStrikeGadget::kState_Max, "the lightning's state stays 0..6");
    QelFuzzRequire(std::isfinite(gadget.GetStrikePoint().x) && std::isfinite(gadget.GetStrikePoint().y),
                   "the strike point is a number");
}

// The secondary drop: its state stays 0..3 and its launch record holds a finite point and velocity.
void SecondaryDropFuzzFrame(SecondaryDropGadget& gadget, uint32_t uTime)
{
    GadgetUpdateRecord record = TurningFuzzRecord(uTime);
    gadget.Update(record);
    QelFuzzRequire(gadget.GetState() < SecondaryDropGadget::kState_Max, "the secondary drop's state stays 0..3");
    PayloadParams params;
    gadget.FillDropParams(record, params);
    QelFuzzRequire(std::isfinite(params.m_Position.x) && std::isfinite(params.m_Position.y) &&
                       std::isfinite(params.m_Velocity.x) && std::isfinite(params.m_Velocity.y),
                   "a drop launches from a finite point with a finite velocity");
}

// The teleport, which the messages drive through the shared target helper: its state stays 0..4
// and its target finite.
void TeleportFuzzFrame(TeleportGadget& gadget, uint32_t uTime)
{
    GadgetUpdateRecord record;
    record.m_Time = uTime;
    record.m_bMayMove = 1;
    record.m_bTouching = 1;
    gadget.Update(record);
    const TeleportLive& ld = gadget.GetTeleportLive();
    QelFuzzRequire(ld.m_State < TeleportGadget::kTeleport_Max, "the teleport's state stays 0..4");
    QelFuzzRequire(std::isfinite(ld.m_Target.x) && std::isfinite(ld.m_Target.y), "the teleport's target stays finite");
}

// The rope: its state stays 0..6, its count inside the pool and its numbers finite.
void RopeFuzzFrame(GrappleRopeGadget& gadget, uint32_t uTime)
{
    GadgetUpdateRecord record;
    record.m_Time = uTime;
    record.m_Facing = 1;
    record.m_bMayMove = 1;
    gadget.Update(record);
    const GrappleRopeLive& ld = gadget.GetRopeLive();
    QelFuzzRequire(ld.m_State < GrappleRopeGadget::kState_Max && ld.m_uNumActive <= GrappleRopeGadget::kSegments,
                   "the rope's state stays 0..6 and its count inside the pool");
    QelFuzzRequire(std::isfinite(ld.m_FireDirection.x) && std::isfinite(ld.m_FireDirection.y) && std::isfinite(ld.m_fSwingAngle) &&
                       std::isfinite(record.m_fSlideStartSpeed) && std::isfinite(record.m_fImpactSpeedLimit),
                   "the rope's numbers stay finite");
}

void ToolFuzzFrame(ExplosionToolGadget& gadget, uint32_t uTime)
{
    GadgetUpdateRecord record = TurningFuzzRecord(uTime);
    gadget.Update(record);
    QelFuzzRequire(gadget.GetState() < ExplosionToolGadget::kState_Max && gadget.GetChoice() < ExplosionToolGadget::kChoices,
                   "the explosion tool's state stays 0..4 and its choice 0..3");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QelFuzzSilenceChecks();
    QelScript::Datum::AddPoolRef();
    InputSystem::Initialise();
    for (const char* pszChannel : {"AimUpDown", "FuseNext", "FusePrev", "FuseTime1", "FuseTime2", "FuseTime3", "FuseTime4",
                                   "FuseTime5", "TargetSelect", "TargetDirection", "TargetCancel", "TargetLeftRight",
                                   "TargetUpDown", "TargetDeltaX", "TargetDeltaY", "AltFire", "Fire", "EquipPanel", "NavigateUp",
                                   "NavigateDown", "NavigateLeft", "NavigateRight", "WalkLeftRight", "RotateCW"})
        InputSystem::RegisterChannel(pszChannel);
    // The launches and shots draw from the logical stream.
    static QelPtr<TaskManager> s_pTasks = new TaskManager();
    s_pTasks->SetUpdateType(kUpdateTypeLogical);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const uint8_t* pEnd = static_cast<const uint8_t*>(std::memchr(pData, 0, nSize));
    const size_t nText = pEnd ? static_cast<size_t>(pEnd - pData) : nSize;
    const QelPtr<QelScript::Datum> pTree =
        QelScript::Datum::Parse(reinterpret_cast<const char*>(pData), static_cast<uint32_t>(nText), "fuzz");
    const QelScript::Datum* pGadget = pTree ? pTree->FindPath("Gadget") : nullptr;
    if (!pGadget) pGadget = pTree;

    // The start values come from the first bytes, as another gadget may have left anything there.
    float fStart = 0.0f;
    uint32_t uStart = 0;
    std::memcpy(&fStart, pData, nSize < sizeof fStart ? nSize : sizeof fStart);
    std::memcpy(&uStart, pData, nSize < sizeof uStart ? nSize : sizeof uStart);

    ResetHelperLinkerUsers();
    QelPtr<AimAngleHelper> pAim = new AimAngleHelper();
    QelPtr<FuseTimeHelper> pFuse = new FuseTimeHelper();
    QelPtr<TargetHelper> pTarget = new TargetHelper();
    pAim->Start();
    pFuse->Start();
    pTarget->Start();
    pAim->LoadTweaks(pGadget, fStart);
    pFuse->LoadTweaks(pGadget, uStart);
    AnyTargetFuzz callback;
    // The holder's position comes from the physics world, always finite.
    pTarget->Setup({std::isfinite(fStart) ? fStart : 0.0f, 0.0f}, pGadget);
    pTarget->Activate(&callback, (uStart & 1) != 0);
    std::vector<AngledFuzzGadget> gadgets = {
        AngledFuzzGadget::Make<ProjectileGadget>(pAim, pFuse, pTarget, pTree),
        AngledFuzzGadget::Make<UnpoweredProjectileGadget>(pAim, pFuse, pTarget, pTree),
        AngledFuzzGadget::Make<HomingGadget>(pAim, pFuse, pTarget, pTree),
        AngledFuzzGadget::Make<PoisonGunGadget>(pAim, pFuse, pTarget, pTree),
        AngledFuzzGadget::Make<AutomaticFireGadget>(pAim, pFuse, pTarget, pTree),
        AngledFuzzGadget::Make<ShotgunGadget>(pAim, pFuse, pTarget, pTree),
        AngledFuzzGadget::Make<WaterPistolGadget>(pAim, pFuse, pTarget, pTree),
    };
    std::vector<QelPtr<MeleeGadget>> melee = {
        MakeMeleeFuzzGadget<BaseballBatGadget>(pAim, pTree), MakeMeleeFuzzGadget<HammerGadget>(pAim, pTree),
        MakeMeleeFuzzGadget<ProdGadget>(pAim, pTree),        MakeMeleeFuzzGadget<KnockoutGadget>(pAim, pTree),
        MakeMeleeFuzzGadget<RisingPunchGadget>(pAim, pTree), MakeMeleeFuzzGadget<WrenchGadget>(pAim, pTree),
        MakeMeleeFuzzGadget<StickUpGadget>(pAim, pTree), MakeMeleeFuzzGadget<BlowTorchGadget>(pAim, pTree),
        MakeMeleeFuzzGadget<SnorkelGadget>(pAim, pTree), MakeMeleeFuzzGadget<HealthSplitterGadget>(pAim, pTree),
        MakeMeleeFuzzGadget<GraveDiggerGadget>(pAim, pTree),
    };
    std::vector<QelPtr<TossGadget>> tosses = {
        MakeTossFuzzGadget<TossGadget>(pAim, pFuse, pTree),
        MakeTossFuzzGadget<PlugHoleTossGadget>(pAim, pFuse, pTree),
        MakeTossFuzzGadget<MoleTossGadget>(pAim, pFuse, pTree),
        MakeTossFuzzGadget<MagnetTossGadget>(pAim, pFuse, pTree),
        MakeTossFuzzGadget<GrubCharmTossGadget>(pAim, pFuse, pTree),
    };
    std::vector<QelPtr<BombDropGadget>> drops = {
        MakeDropFuzzGadget<BombDropGadget>(pAim, pFuse, pTarget, pTree),
        MakeDropFuzzGadget<CrateStrikeGadget>(pAim, pFuse, pTarget, pTree),
        MakeDropFuzzGadget<ControlledStrikeGadget>(pAim, pFuse, pTarget, pTree),
    };
    const FuzzHelpers none;
    const FuzzHelpers aim{pAim, nullptr, nullptr};
    const FuzzHelpers fuse{nullptr, pFuse, nullptr};
    const FuzzHelpers target{nullptr, nullptr, pTarget};
    const FuzzHelpers aimAndTarget{pAim, nullptr, pTarget};
    const auto utility = [](uint32_t uStates) {
        return [uStates](auto& gadget, uint32_t uTime) { UtilityFuzzFrame(gadget, uTime, uStates); };
    };
    std::vector<TweakFuzzRow> rows;
    rows.push_back(MakeFuzzRow<ParachuteGadget>(kEquip_Parachute, pTree, none, FuzzFeed::kOwn, &ParachuteFuzzFrame));
    rows.push_back(MakeFuzzRow<JetpackGadget>(kEquip_JetPack, pTree, none, FuzzFeed::kOwn, &JetpackFuzzFrame));
    rows.push_back(MakeFuzzRow<DrillGadget>(kEquip_PneumaticDrill, pTree, none, FuzzFeed::kBase, &DrillFuzzFrame));
    rows.push_back(MakeFuzzRow<KamikazeGadget>(kEquip_Kamikaze, pTree, aim, FuzzFeed::kBase, &KamikazeFuzzFrame));
    rows.push_back(MakeFuzzRow<GrappleRopeGadget>(kEquip_GrappleRope, pTree, aim, FuzzFeed::kOwn, &RopeFuzzFrame));
    rows.push_back(MakeFuzzRow<LightningStrikeGadget>(kEquip_LightningStrike, pTree, aimAndTarget, FuzzFeed::kNone,
                                                      &LightningFuzzFrame));
    rows.push_back(MakeFuzzRow<SecondaryDropGadget>(kEquip_Dynamite, pTree, fuse, FuzzFeed::kOwn, &SecondaryDropFuzzFrame));
    rows.push_back(MakeFuzzRow<ExplosionToolGadget>(kEquip_Dynamite, pTree, target, FuzzFeed::kOwn, &ToolFuzzFrame));
    rows.push_back(MakeFuzzRow<TeleportGadget>(kEquip_Teleport, pTree, target, FuzzFeed::kNone, &TeleportFuzzFrame));
    rows.push_back(MakeFuzzRow<RandomStrikeGadget>(kEquip_Armageddon, pTree, fuse, FuzzFeed::kBase, &StrikeFuzzFrame,
                                                   std::function<void(const RandomStrikeGadget&)>([](const RandomStrikeGadget& g) {
                                                       QelFuzzRequire(g.GetState() == RandomStrikeGadget::kStrike_Ready &&
                                                                          g.GetStrikeLive().m_CamReqId == -1,
                                                                      "a reset shower is ready and holds no camera request");
                                                   })));
    rows.push_back(MakeFuzzRow<TeleShieldGadget>(kEquip_Teleshield, pTree, none, FuzzFeed::kOwn,
                                                 utility(TeleShieldGadget::kTeleShield_Max)));
    rows.push_back(MakeFuzzRow<TeleSwapGadget>(kEquip_Teleswap, pTree, none, FuzzFeed::kOwn, utility(TeleSwapGadget::kTeleSwap_Max),
                                               std::function<void(const TeleSwapGadget&)>([](const TeleSwapGadget& g) {
                                                   QelFuzzRequire(g.GetTeleSwapLive().m_CamReqId == -1,
                                                                  "a reset tele-swap holds no camera request");
                                               })));
    rows.push_back(MakeFuzzRow<MarshyGadget>(kEquip_Marshy, pTree, target, FuzzFeed::kOwn, &MarshyFuzzFrame,
                                             std::function<void(const MarshyGadget&)>([](const MarshyGadget& g) {
                                                 const MarshyLive& ld = g.GetMarshyLive();
                                                 QelFuzzRequire(g.GetState() == MarshyGadget::kMarshy_Ready && ld.m_CamZoomReqId == -1 &&
                                                                    ld.m_CamTypeReqId == -1 && g.GetApproachRequest() == -1,
                                                                "a reset Marshy is ready and holds no camera request");
                                             })));
    rows.push_back(MakeFuzzRow<GirderGadget>(
        kEquip_Girder, pTree, target, FuzzFeed::kOwn,
        [](GirderGadget& g, uint32_t uTime) {
            UtilityFuzzFrame(g, uTime, GirderGadget::kGirder_Max);
            RequireSoundGirder(g);
        },
        std::function<void(const GirderGadget&)>(&RequireSoundGirder)));
    rows.push_back(MakeFuzzRow<UFOGadget>(
        kEquip_UFO, pTree, target, FuzzFeed::kOwn,
        [](UFOGadget& g, uint32_t uTime) {
            UtilityFuzzFrame(g, uTime, UFOGadget::kUFO_Max);
            RequireSoundUFO(g);
        },
        std::function<void(const UFOGadget&)>(&RequireSoundUFO)));
    rows.push_back(MakeFuzzRow<PobjectSpawnerGadget>(
        kEquip_PobjectSpawner, pTree, target, FuzzFeed::kOwn,
        [](PobjectSpawnerGadget& g, uint32_t uTime) {
            GadgetUpdateRecord record;
            record.m_Time = uTime;
            record.m_bMayMove = 1;
            record.m_bTouching = 1;
            g.Update(record);
            RequireSoundSpawner(g);
        },
        std::function<void(const PobjectSpawnerGadget&)>([](const PobjectSpawnerGadget& g) {
            RequireSoundSpawner(g);
            QelFuzzRequire(g.GetSpawnerLive().m_Activity == -1, "a reset object spawner holds no activity");
        })));
    rows.push_back(MakeFuzzRow<TelekinesisGadget>(
        kEquip_Telekinesis, pTree, aimAndTarget, FuzzFeed::kOwn,
        [](TelekinesisGadget& g, uint32_t uTime) {
            UtilityFuzzFrame(g, uTime, TelekinesisGadget::kTelekinesis_Max);
            RequireSoundTelekinesis(g);
        },
        std::function<void(const TelekinesisGadget&)>([](const TelekinesisGadget& g) {
            RequireSoundTelekinesis(g);
            QelFuzzRequire(g.GetBeam() == -1, "a reset telekinesis holds no beam");
        })));
    rows.push_back(MakeFuzzRow<TeleportGunGadget>(
        kEquip_TeleportGun, pTree, aim, FuzzFeed::kOwn,
        [](TeleportGunGadget& g, uint32_t uTime) {
            UtilityFuzzFrame(g, uTime, TeleportGunGadget::kTeleportGun_Max);
            RequireSoundTeleportGun(g);
        },
        std::function<void(const TeleportGunGadget&)>([](const TeleportGunGadget& g) {
            RequireSoundTeleportGun(g);
            QelFuzzRequire(g.GetTeleportGunLive().m_FlashEffect == -1 && g.GetAvatarEffect() == -1,
                           "a reset teleport gun holds no effect");
        })));
    // The water jetpack's jets go to an emitter manager of this run.
    QelPtr<DynamicWaterEmitterMan> pEmitters = new DynamicWaterEmitterMan();
    pEmitters->Start();
    rows.push_back(MakeFuzzRow<WaterJetpackGadget>(
        kEquip_WaterJetpack, pTree, none, FuzzFeed::kOwn, &WaterJetpackFuzzFrame,
        std::function<void(const WaterJetpackGadget&)>([](const WaterJetpackGadget& g) {
            QelFuzzRequire(g.GetWaterJetpackLive().m_LeftEmitter == kInvalidWaterHandle &&
                               g.GetWaterJetpackLive().m_RightEmitter == kInvalidWaterHandle,
                           "a reset water jetpack holds no jet");
        })));

    const size_t nFrom = pEnd ? nText + 1 : nSize;
    size_t nMessages = 0;
    for (size_t at = nFrom; at + kTweakMessage <= nSize && nMessages < kTweakMessagesMax; at += kTweakMessage, ++nMessages) {
        int32_t anMessage[2];
        float fValue;
        std::memcpy(anMessage, pData + at, sizeof anMessage);
        std::memcpy(&fValue, pData + at + sizeof anMessage, sizeof fValue);
        pAim->HandleInput(anMessage[0], anMessage[1], fValue);
        pFuse->HandleInput(anMessage[0], anMessage[1], fValue);
        pTarget->HandleInput(anMessage[0], anMessage[1], fValue);
        GadgetUpdateRecord record;
        pAim->Update(record);
        pFuse->Update(record);
        pTarget->Tick();
        RequireFiniteTarget(*pTarget);
        for (const AngledFuzzGadget& gadget : gadgets) {
            gadget.pGadget->HandleInput(anMessage[0], anMessage[1], fValue);
            gadget.Frame(static_cast<uint32_t>(33 * (nMessages + 1)));
        }
        for (const QelPtr<MeleeGadget>& pMelee : melee) {
            pMelee->HandleInput(anMessage[0], anMessage[1], fValue);
            MeleeFuzzFrame(*pMelee, static_cast<uint32_t>(33 * (nMessages + 1)));
        }
        for (const QelPtr<TossGadget>& pToss : tosses) {
            pToss->HandleInput(anMessage[0], anMessage[1], fValue);
            TossFuzzFrame(*pToss, static_cast<uint32_t>(33 * (nMessages + 1)));
        }
        for (const QelPtr<BombDropGadget>& pDrop : drops) {
            pDrop->HandleInput(anMessage[0], anMessage[1], fValue);
            DropFuzzFrame(*pDrop, static_cast<uint32_t>(33 * (nMessages + 1)));
        }
        for (const TweakFuzzRow& row : rows) {
            row.feed(HelperEvent{anMessage[0], anMessage[1], fValue});
            row.frame(static_cast<uint32_t>(33 * (nMessages + 1)));
        }
    }
    for (const AngledFuzzGadget& gadget : gadgets) gadget.pGadget->Reset();
    gadgets.clear();
    for (const QelPtr<MeleeGadget>& pMelee : melee) pMelee->Reset();
    melee.clear();
    for (const QelPtr<TossGadget>& pToss : tosses) pToss->Reset();
    tosses.clear();
    for (const QelPtr<BombDropGadget>& pDrop : drops) pDrop->Reset();
    drops.clear();
    for (const TweakFuzzRow& row : rows) {
        row.pGadget->Reset();
        row.checkReset();
    }
    rows.clear();

    uint32_t uWhole = 0;
    float fFract = 0.0f;
    AimAngleHelper::Split(pAim->GetPosition(), uWhole, fFract);
    QelFuzzRequire(std::isfinite(pAim->GetPosition()) && uWhole < pAim->GetWedgeCount() && pAim->GetWedgeCount() <= 8,
                   "the aim stays inside its wedges");
    QelFuzzRequire(std::isfinite(pAim->GetAngle(1)), "the aim angle is finite");
    QelFuzzRequire(pFuse->GetCount() >= 1 && pFuse->GetCount() <= 8 && pFuse->GetIndex() < pFuse->GetCount(),
                   "the fuse index stays inside its options");
    RequireFiniteTarget(*pTarget);

    pTarget->Stop();
    pTarget = nullptr;
    pFuse = nullptr;
    pAim = nullptr;
    Linker::Clear();
    return 0;
}
