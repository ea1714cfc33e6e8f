/*
 * Sends a sensing body along a straight line and puts the holder at the last point on it where the
 * holder fitted, repeatedly in one use if the round allows. ReleaseControls prepares the body and
 * opens Aiming; Fire starts Beam, where MoveBeam steps the body and BeamTouched looks for a stop.
 * UpdateTeleport then moves the holder, and UpdateHoverStart leads back to Aiming or on to
 * Completion. A shot that runs out of time or reach goes through Failed, which calls Finish to put
 * everything away.
 */
#include "Grubs/Gadgets/TeleportGunGadget.h"

#include "Grubs/Creatures/GrubPoser.h"
#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Gadgets/AimAngleHelper.h"
#include "Grubs/Gadgets/GadgetMath.h"
#include "Grubs/Gadgets/GadgetMesh.h"
#include "Grubs/Gadgets/GadgetTime.h"
#include "Grubs/Gadgets/TargetHelper.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Hud/HudCommentary.h"
#include "Grubs/Hud/HudComponents.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Physics/Interaction.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/Postmaster.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/World/ActivityMan.h"
#include "Grubs/World/EffectsMan.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"
#include "XBase/XString.h"
#include "XMath/QelMath.h"

#include <cstdio>

GRUBS_IMPLEMENT_TASK_CLASS(TeleportGunGadget, BaseGadget, XEntityClass, &CLSID_TeleportGunGadget);

namespace {

constexpr const char* kTeleportGunChannels[] = {"Fire"};

HelperChannels& TeleportGunChannels()
{
    static HelperChannels s_Channels(kTeleportGunChannels);
    return s_Channels;
}

TeleportGunLive ResetTeleportGunLive()
{
    TeleportGunLive live{};
    live.m_Beam = AvatarHandle(kPAI_Invalid, AvatarHandle::kNoKey);
    live.m_Holder = AvatarHandle(kPAI_Invalid, AvatarHandle::kNoKey);
    // Completion is the resting state: nothing can be fired until ReleaseControls opens Aiming.
    // The two ids below need -1 by hand, since the zero of the initialisation would pass for a
    // real one.
    live.m_State = TeleportGunGadget::kTeleportGun_Completion;
    live.m_Input.Reset();
    live.m_Activity = -1;
    live.m_FlashEffect = -1;
    return live;
}

bool IsTeleportGunHandle(const AvatarHandle& handle)
{
    return handle.GetIdent() == kPAI_Invalid || handle.GetIdent() < AVATARS_MAX;
}

bool IsTeleportGunEffect(int32_t nEffect)
{
    return nEffect >= -1 && nEffect < static_cast<int32_t>(EffectsMan::kMaxParticleEffects);
}

// Stops and destroys an effect of the effects manager; an id outside its table counts as none.
void DropTeleportGunEffect(int32_t& nEffect)
{
    // With -1 there is nothing to do, and the id ends as -1 on the other paths too, so an effect
    // may be dropped twice.
    if (nEffect == -1) return;
    if (!IsTeleportGunEffect(nEffect)) {
        QelAssertFailed(__FILE__, __LINE__, "Invalid Particle Handle");
    } else if (EffectsMan* pEffects = EffectsMan::GetInstance()) {
        pEffects->StopEffect(nEffect, true);
        pEffects->DestroyParticleEffect(nEffect);
    }
    nEffect = -1;
}

// Gives a unit vector counted from the x axis: 0 degrees is (1, 0), 90 is (0, 1) and 180 is (-1,
// 0). Fire and MoveBeam scale it by a distance.
XVector2f TeleportGunDirection(float fDegrees)
{
    float fSin = 0.0f, fCos = 1.0f;
    QelSinCos(DegreesToRadians(fDegrees), fSin, fCos);
    return {fCos, fSin};
}

}  // namespace

// ---- Life cycle -----------------------------------------------------------------------------------

TeleportGunGadget::TeleportGunGadget() : m_TargetCallback(*this)
{
    m_live = ResetTeleportGunLive();
}

TeleportGunGadget::~TeleportGunGadget()
{
    StopAvatarEffect();
    for (QelPtr<BaseMesh>& pMesh : m_apMeshes) pMesh = nullptr;
    m_pLoopSound = nullptr;
    // Without the physics manager the slot is gone with it.
    if (PhysicsMan::GetInstance()) m_Beam.Release();
}

void TeleportGunGadget::Start()
{
    LiveLevel::Start();
    m_live = ResetTeleportGunLive();
    // The methods work with m_Beam itself; the run gets a copy, renewed here because the reset has
    // just cleared it.
    m_live.m_Beam.Copy(m_Beam);
    if (!m_pLoopSound) m_pLoopSound = BaseSound::Create(kLoopSound);
    for (QelPtr<BaseMesh>& pMesh : m_apMeshes)
        if (!pMesh) pMesh = MakeGadgetMesh(*this, nullptr);
    StopAvatarEffect();
    m_AvatarEffectEnd = 0;
    m_bAvatarEffectRunning = false;
    m_InputLink.Register(0, &GadgetOwnInputHandler<TeleportGunGadget>, reinterpret_cast<uintptr_t>(this));
}

void TeleportGunGadget::OnKill()
{
    StopAvatarEffect();
    StopFlashEffect();
    LiveLevel::OnKill();
}

void TeleportGunGadget::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    RegisterRun(&m_live, sizeof m_live);
}

bool TeleportGunGadget::IsSoundRun() const
{
    bool bSound = true;
    const auto require = [&bSound](bool bHolds, const char* pszCondition) {
        if (bHolds) return;
        QelAssertFailed(__FILE__, __LINE__, pszCondition);
        bSound = false;
    };
    const TeleportGunLive& ld = m_live;
    require(ld.m_State < kTeleportGun_Max, "the teleport gun's state is 0..5");
    require(IsTeleportGunHandle(ld.m_Holder), "m_uIdent < AVATARS_MAX");
    require(QelFinite(ld.m_fAngle) && QelFinite(ld.m_fBeamSpeed) && QelFinite(ld.m_fTargetX) && QelFinite(ld.m_fTargetY),
            "the teleport gun's numbers are finite");
    require((ld.m_Flags & ~(kFlag_TargetValid | kFlag_StopWanted)) == 0 && ld.m_bUnlimited <= 1,
            "the teleport gun's flags are known bits");
    require(ld.m_Activity >= -1, "the teleport gun's activity is -1 or an id");
    require(IsTeleportGunEffect(ld.m_FlashEffect), "the teleport gun's flash is -1 or an effect");
    // The hover end is 0 (none) or a deadline; the shot end may lie in the past.
    const bool bHover = ld.m_HoverEnd == 0 || IsRestoredDeadline(ld.m_HoverEnd, "the teleport gun's hover end is within a day");
    return bSound && bHover && IsRestoredDeadline(ld.m_ShotEnd, "the teleport gun's shot end is within a day");
}

void TeleportGunGadget::OnPostRestore()
{
    LiveLevel::OnPostRestore();
    m_live.m_Beam.Copy(m_Beam);
    if (IsSoundRun()) return;
    // The effect the block named is not ours to stop: it may be any other's.
    m_live.m_FlashEffect = -1;
    // The same goes for the activity: Finish removes whatever id it finds here, so it has to be -1
    // first.
    m_live.m_Activity = -1;
    Finish();
    // Finish leaves the restored angle, target and times as they are, so the run is reset after
    // it, with the beam handle carried across.
    const AvatarHandle beam = m_live.m_Beam;
    m_live = ResetTeleportGunLive();
    m_live.m_Beam = beam;
}

// ---- Controls -------------------------------------------------------------------------------------

void TeleportGunGadget::Reset()
{
    LiveLevel::Reset();
    Finish();
}

void TeleportGunGadget::MakeBeam()
{
    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    if (m_Beam.IsValid() || !pPhysics) return;
    m_Beam.Create(kAS_Circle, -1);
    if (!m_Beam.IsValid()) {
        QelAssertFailed(__FILE__, __LINE__, "m_uIdent != kPAI_Invalid");
        m_Beam = AvatarHandle();
        return;
    }
    const float fRadius = ReadFloat("AvatarRadius");
    m_Beam.SetAngle(0.0f);
    m_Beam.SetMass(2.0f);
    m_Beam.SetWorkInertia(-1.0f);
    m_Beam.SetHalfSize(0.0f, 0.0f);
    m_Beam.SetRadius(fRadius > 0.0f ? fRadius : 0.0f);
    m_Beam.SetVelocity({0.0f, 0.0f});
    m_Beam.SetSensorByName("TeleportGunSensor");
    Postmaster::SetupAvatarSensors("<Trigger>", m_Beam);
    // It senses everything and pushes nothing.
    m_Beam.SetIntersectBits(0xFFFFu);
    // The body rests without its update flag until Fire sets it; Finish clears it again.
    m_Beam.ClearUpdateFlag();
    m_Beam.SetFlags(kAF_Active);
    m_Beam.SetPosition(GetHolderPosition());
}

void TeleportGunGadget::ReleaseControls()
{
    LiveLevel::ReleaseControls();
    MakeBeam();
    m_live.m_Beam.Copy(m_Beam);
    // A stop wanted in an earlier use would otherwise end this one in its first Aiming update.
    m_live.m_Flags = 0;
    // With 0 here, a use that ends before its first shot passes the wait in Failed at once.
    m_live.m_ShotEnd = 0;
    m_live.m_TeleportsLeft = MatchSpec::GetCurrentRoundNumTeleSwings();
    m_live.m_bUnlimited = MatchSpec::GetCurrentRoundInfiniteTeleSwings() ? 1 : 0;
    // Zero marks the next shot as the first of the use, which CanFire and Fire treat differently
    // from the later ones.
    m_live.m_Uses = 0;
    for (size_t u : {size_t(1), size_t(3)}) {
        if (BaseMesh* pLocator = m_apMeshes[u]) {
            pLocator->SetResourceName(kLocatorMesh);
            pLocator->CreateMeshInstance(kMeshLayers);
        }
    }
    StopLoop();
    RefreshPoser();
    m_live.m_State = kTeleportGun_Aiming;
    m_InputLink.Link();
    SetInputNodeActive(kNode_AimAngle, true);
    StopFlashEffect();
    if (EffectsMan* pEffects = IsSimulating() ? nullptr : EffectsMan::GetInstance())
        m_live.m_FlashEffect = pEffects->CreateParticleEffect(kFlashEffect);
    StartHolderEffects();
}

void TeleportGunGadget::ResetHelpers()
{
    // The flag outlives a shot in flight: Beam, Teleport and HoverStart run on, and the stop is
    // taken if UpdateAiming runs again. A gun that is still aiming fails at once.
    m_live.m_Flags |= kFlag_StopWanted;
    if (m_live.m_State == kTeleportGun_Aiming) {
        StopLoop();
        RefreshPoser();
        m_live.m_State = kTeleportGun_Failed;
    }
    LiveLevel::ResetHelpers();
}

void TeleportGunGadget::OnTurnEnding()
{
    if (BaseTurnStats* pTurn = IsSimulating() ? nullptr : BaseTurnStats::GetInstance()) pTurn->SetBusy(0);
    Finish();
}

void TeleportGunGadget::HandleOwnInput(const HelperEvent& event)
{
    ApplyHelperEvent(m_live.m_Input, TeleportGunChannels(), event);
}

// ---- The target test ------------------------------------------------------------------------------

bool TeleportGunGadget::HolderFits(const XVector2f& at)
{
    AvatarHandle& holder = m_live.m_Holder;
    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    if (!holder.IsValid() || !pPhysics || !QelFinite(at.x) || !QelFinite(at.y)) return false;
    // The holder's new position is borrowed for the query and put back afterwards, so testing a
    // point moves nothing. The handle is the one Fire stored; while it is invalid no point fits.
    const XVector2f next = holder.GetNewPosition();
    holder.SetNewPosition(at);
    const bool bFits = !pPhysics->QueryExplorer(holder.GetIdent(), g_uLocationExplorer, kFitMask);
    holder.SetNewPosition(next);
    return bFits;
}

bool TeleportGunGadget::IsBeyondReach(const XVector2f& at) const
{
    const float fReach = ReadFloat("MaxDistance");
    // A negative reach means no limit. With 0, every place but the holder's own is too far.
    if (fReach < 0.0f) return false;
    const XVector2f from = m_live.m_Holder.IsValid() ? m_live.m_Holder.GetPosition() : GetHolderPosition();
    const float dx = at.x - from.x, dy = at.y - from.y;
    // Squares spare the root: with a reach of 100, an offset of 60 and 80 gives 10000, which is
    // not greater, so the rim itself is still in reach.
    return dx * dx + dy * dy > fReach * fReach;
}

bool TeleportGunGadget::ValidateTarget(const XVector2f& position)
{
    // The bit is cleared first and once more for a point too far away, so it ends up set just when
    // the holder fits and the point is in reach. The answer stays in the run.
    m_live.m_Flags &= static_cast<uint8_t>(~kFlag_TargetValid);
    if (HolderFits(position)) m_live.m_Flags |= kFlag_TargetValid;
    if (IsBeyondReach(position)) m_live.m_Flags &= static_cast<uint8_t>(~kFlag_TargetValid);
    return (m_live.m_Flags & kFlag_TargetValid) != 0;
}

bool TeleportGunGadget::CanFire(const GadgetUpdateRecord& record) const
{
    // The first shot asks for a deployment, the later ones for teleports left. A limited round
    // with 3 gives three shots: 2, 1 and 0 are left after them, and at 0 UpdateHoverStart ends the
    // use.
    if (m_live.m_Uses > 0) return m_live.m_bUnlimited || m_live.m_TeleportsLeft > 0;
    return CanDeployInState(record) && HasDeploymentsLeft();
}

// ---- The update -----------------------------------------------------------------------------------

void TeleportGunGadget::Update(GadgetUpdateRecord& record)
{
    if (HasFlag(kFlag_InUse)) {
        const uint32_t uState = m_live.m_State;
        switch (uState) {
        case kTeleportGun_Aiming:
            ShowLookOnHolder();
            UpdateAiming(record);
            break;
        case kTeleportGun_Beam: UpdateBeam(record); break;
        case kTeleportGun_Teleport: UpdateTeleport(record); break;
        case kTeleportGun_HoverStart: UpdateHoverStart(record); break;
        case kTeleportGun_Failed:
            // The use is held open until the shot's time has run out, however early the shot
            // failed.
            if (record.m_Time > m_live.m_ShotEnd) {
                Finish();
                Complete();
            }
            break;
        case kTeleportGun_Completion: Complete(); break;
        default: QelAssertFailed(__FILE__, __LINE__, "0&&\"unnacounted case!\""); break;
        }
        // m_bAvatarEffectRunning is set at the teleport and cleared by each new shot, so the end
        // time of an earlier teleport can't stop the effect of a shot in flight.
        if ((uState == kTeleportGun_Aiming || uState == kTeleportGun_Beam || uState == kTeleportGun_HoverStart) &&
            m_bAvatarEffectRunning && record.m_Time > m_AvatarEffectEnd)
            StopAvatarEffect();
    }
    LiveLevel::Update(record);
}

void TeleportGunGadget::HoldStill(GadgetUpdateRecord& record)
{
    // This changes the current record alone, so the Beam, Teleport and HoverStart updates each
    // call it for themselves.
    ClearMovement(record);
    record.m_bCanFall = 0;
    record.m_bTakesFallDamage = 0;
}

void TeleportGunGadget::Hover(GadgetUpdateRecord& record)
{
    // The record's gravity override: the creature keeps it; the hover itself is the velocity held.
    record.m_bSecondFactor = 1;
    // With an end of 8000 the holder is held at 7999 and let go at 8000. An end of 0 holds
    // nothing.
    if (m_live.m_HoverEnd > record.m_Time) {
        record.m_fSecondFactor = 0.0f;
        AvatarHandle holder = GetHolderAvatar();
        if (holder.IsValid()) holder.SetVelocity({0.0f, 0.0f});
    } else {
        m_live.m_HoverEnd = 0;
        record.m_fSecondFactor = 1.0f;
    }
}

void TeleportGunGadget::UpdateAiming(GadgetUpdateRecord& record)
{
    AimAngleHelper* pAim = GetAimAngleHelper();
    if (pAim) pAim->Update(record);
    if (HudMan* pHud = FindHud(); pHud && GrubStats::GetInstance()) {
        float fNormalised = 0.0f;
        if (pAim) {
            const char* pszAnim = nullptr;
            pAim->GetAimPose(pszAnim, fNormalised);
        }
        XVector2f offset = {0.0f, 0.0f};
        XVector2f direction = {0.0f, 0.0f};
        GrubStats::GetInstance()->GetLaunchOffset(GetHolderCreatureId(), static_cast<uint32_t>(GetLive().m_LoadedEquipId),
                                                   static_cast<uint32_t>(record.m_Facing), fNormalised, offset, &direction);
        const XVector2f origin = GetHolderPosition();
        pHud->SetAim({origin.x + offset.x, origin.y + offset.y, 0.0f}, {direction.x, direction.y, 0.0f});
    }
    record.m_bWalk = 0;
    if (!record.m_bTouching) record.m_bTakesFallDamage = 0;

    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // Completing is left to the Failed state, whose Finish also puts the effects and the reticle
    // away.
    if (pTurn && pTurn->GetTurnTime() == 0) {
        StopLoop();
        RefreshPoser();
        m_live.m_State = kTeleportGun_Failed;
        return;
    }
    if ((m_live.m_Flags & kFlag_StopWanted) == 0) {
        // Hover comes before Fire because both write the gravity factor: a shot must leave 0
        // there, not the 1 of an expired hover.
        Hover(record);
        if (CanFire(record) && (m_live.m_Input.GetState(kInput_Fire) & kLatch_Pressed) != 0) Fire(record);
        ShowReticle(true);
        return;
    }
    if (HasFlag(kFlag_InUse)) Complete();
    StopLoop();
    RefreshPoser();
    m_live.m_State = kTeleportGun_Failed;
}

void TeleportGunGadget::Fire(GadgetUpdateRecord& record)
{
    if (!m_live.m_bUnlimited && m_live.m_TeleportsLeft > 0) --m_live.m_TeleportsLeft;
    // One use costs one deployment however many shots it has, so this is asked before the count
    // goes up.
    if (m_live.m_Uses == 0) OnDeployment();
    // Held at 255: back at 0, the next shot would pass for the first and be deployed again.
    if (m_live.m_Uses < 0xFF) ++m_live.m_Uses;
    if (BaseTurnStats* pTurn = IsSimulating() ? nullptr : BaseTurnStats::GetInstance()) {
        pTurn->SetTurnFlag(kTurnMark_GadgetUsed, 1);
        pTurn->SetClockRunning(1);
    }
    const XVector2f at = GetHolderPosition();
    if (m_pLoopSound && !IsSimulating()) m_pLoopSound->StartAt(at.x, at.y, 0);
    const AimAngleHelper* pAim = GetAimAngleHelper();
    m_live.m_fAngle = pAim ? pAim->GetAngle(record.m_Facing) : 0.0f;
    if (!QelFinite(m_live.m_fAngle)) m_live.m_fAngle = 0.0f;
    // A speed per second becomes the step of one frame, which MoveBeam adds at each update.
    m_live.m_fBeamSpeed = ReadFloat("ShotPower") * kFrameSeconds;
    int32_t nTimer = 0;
    ReadTweak("ShotTimer", nTimer);
    // Fired at 5000 with a timer of 2000, the shot may fly until 7000. A negative timer counts as
    // 0, and the shot then fails in its first Beam update unless it touches something there.
    m_live.m_ShotEnd = MsAfter(record.m_Time, nTimer > 0 ? static_cast<uint32_t>(nTimer) : 0);

    const XVector2f along = TeleportGunDirection(m_live.m_fAngle);
    const float fOffset = ReadFloat("FireOffset");
    if (m_Beam.IsValid()) {
        m_Beam.SetUpdateFlag();
        // With the holder at (10, 20) and an offset of 5, the body starts at (15, 20) for angle 0
        // and at (10, 25) for 90.
        m_Beam.SetPosition({at.x + fOffset * along.x, at.y + fOffset * along.y});
        m_Beam.SetVelocity({0.0f, 0.0f});
    }
    m_live.m_Holder.Copy(GetHolderAvatar());
    // The holder's own place is the first target: a beam that touches something before it has left
    // a fitting point takes the holder nowhere.
    m_live.m_fTargetX = at.x;
    m_live.m_fTargetY = at.y;
    record.m_bSecondFactor = 1;
    record.m_fSecondFactor = 0.0f;
    AvatarHandle holder = GetHolderAvatar();
    if (holder.IsValid()) holder.SetVelocity({0.0f, 0.0f});
    HoldStill(record);
    StartAvatarEffect();
    PlayFirstFirePose();
    m_live.m_State = kTeleportGun_Beam;
}

void TeleportGunGadget::MoveBeam()
{
    if (!m_Beam.IsValid()) return;
    // The target trails the beam by one step, which keeps it short of what the beam runs into:
    // with a step of 10 from x 100, the body goes to 110 while 100 becomes the target. A point
    // where the holder does not fit leaves the last good one in place.
    const XVector2f from = m_Beam.GetPosition();
    const XVector2f along = TeleportGunDirection(m_live.m_fAngle);
    m_Beam.SetPosition({from.x + m_live.m_fBeamSpeed * along.x, from.y + m_live.m_fBeamSpeed * along.y});
    m_Beam.SetVelocity({0.0f, 0.0f});
    // The point the beam has just left: the holder's place when it fits there.
    if (HolderFits(from)) {
        m_live.m_fTargetX = from.x;
        m_live.m_fTargetY = from.y;
    }
}

bool TeleportGunGadget::BeamTouched()
{
    bool bTouched = false;
    Interaction contact;
    while (m_Beam.IsValid() && m_Beam.NextInteraction(contact)) {
        if (!contact.m_First.IsValid() || !contact.m_Second.IsValid()) continue;
        const AvatarHandle& other = contact.m_First.GetIdent() == m_Beam.GetIdent() ? contact.m_Second : contact.m_First;
            // A body the sensor answers as the active grub does not stop the beam; any other
            // response does.
            if (m_Beam.ResponseOf(other.GetIdent()) != kResponse_ActiveGrub) bTouched = true;
    }
    return bTouched;
}

void TeleportGunGadget::UpdateBeam(GadgetUpdateRecord& record)
{
    if (AimAngleHelper* pAim = GetAimAngleHelper()) pAim->Update(record);
    HoldStill(record);
    ShowLookOnHolder();
    MoveBeam();
    // The touch is handled before reach and time, and both tests below ask for Beam again, so a
    // touch in the shot's last frame still leads to the teleport.
    if (BeamTouched()) {
        m_live.m_State = kTeleportGun_Teleport;
        m_AvatarEffectEnd = MsAfter(record.m_Time, kAvatarEffectLinger);
        if (!m_live.m_bUnlimited) ShowTeleportsLeft();
    }
    if (m_live.m_State == kTeleportGun_Beam && m_Beam.IsValid() && IsBeyondReach(m_Beam.GetPosition())) {
        StopAvatarEffect();
        RefreshPoser();
        StopLoop();
        m_live.m_State = kTeleportGun_Failed;
    }
    if (m_live.m_State == kTeleportGun_Beam && record.m_Time >= m_live.m_ShotEnd) {
        StopLoop();
        RefreshPoser();
        m_live.m_State = kTeleportGun_Failed;
    }
}

void TeleportGunGadget::ShowTeleportsLeft() const
{
    HudMan* pHud = FindHud();
    if (!pHud) return;
    char szLeft[8];
    std::snprintf(szLeft, sizeof szLeft, "%u", static_cast<unsigned>(m_live.m_TeleportsLeft));
    const HudCommentaryValue left = {XString("NumPorts"), XString(szLeft)};
    pHud->QueueCommentary(kTeleportsLeftText, false, false, &left, 1);
}

void TeleportGunGadget::UpdateTeleport(GadgetUpdateRecord& record)
{
    // A holder gone since the shot (a restore, a death in flight) is never moved.
    if (!m_live.m_Holder.IsValid()) {
        if (!m_bReportedNoHolder) {
            m_bReportedNoHolder = true;
            QelAssertFailed(__FILE__, __LINE__, "the teleport gun's holder is valid at the teleport");
        }
        m_live.m_State = kTeleportGun_Completion;
        return;
    }
    const XVector2f target = {m_live.m_fTargetX, m_live.m_fTargetY};
    // The point fitted when the beam left it, but bodies may have moved since, and its reach is
    // tested here for the first time. A refused point ends the use where the holder stands, even
    // with teleports left.
    if (!ValidateTarget(target)) {
        m_live.m_State = kTeleportGun_Completion;
        return;
    }
    m_live.m_Holder.SetPosition(target);
    HoldStill(record);
    if (GrubPoser* pPoser = IsSimulating() ? nullptr : GetHolderPoser()) pPoser->ResetPose();
    m_live.m_State = kTeleportGun_HoverStart;
    // From here on Update may stop the effect once m_AvatarEffectEnd, set at the touch, has
    // passed.
    m_bAvatarEffectRunning = true;
    if (EffectsMan* pEffects = IsSimulating() ? nullptr : EffectsMan::GetInstance(); pEffects && m_live.m_FlashEffect >= 0)
        pEffects->StartEffectAt(m_live.m_FlashEffect, target.x, target.y);
}

void TeleportGunGadget::UpdateHoverStart(GadgetUpdateRecord& record)
{
    HoldStill(record);
    float fHover = 0.0f;
    ReadTweak("TeleportHoverSecs", fHover);
    // A hover of 1.5 seconds begun at 5000 lasts until 6500; Hover applies it in the Aiming
    // updates.
    m_live.m_HoverEnd = MsAfter(record.m_Time, SecondsToMs(fHover));
    if (CanFire(record)) {
        StopLoop();
        RefreshPoser();
        m_live.m_State = kTeleportGun_Aiming;
    } else {
        m_live.m_State = kTeleportGun_Completion;
    }
}

// ---- Endings --------------------------------------------------------------------------------------

void TeleportGunGadget::Finish()
{
    // Resets, the turn's end and Failed all come through here. Complete is left out because just
    // the last of these completes the use.
    if (m_Beam.IsValid()) {
        const float fRadius = ReadFloat("AvatarRadius");
        m_Beam.SetRadius(fRadius > 0.0f ? fRadius : 0.0f);
    }
    RefreshPoser();
    StopAvatarEffect();
    StopFlashEffect();
    if (TargetHelper* pTarget = GetTargetHelper()) pTarget->Stop();
    for (size_t u : {size_t(0), size_t(2)})
        if (BaseMesh* pMesh = m_apMeshes[u]; pMesh && pMesh->GetLive().m_Visible) pMesh->ReleaseMeshInstance();
    for (size_t u : {size_t(1), size_t(3)}) {
        if (BaseMesh* pLocator = m_apMeshes[u]) {
            pLocator->ResetAnims();
            pLocator->SetVisible(false);
        }
    }
    // The body is put to rest, not destroyed, so MakeBeam finds it again at the next use.
    if (m_Beam.IsValid()) m_Beam.ClearUpdateFlag();
    RemoveGadgetActivity(m_live.m_Activity);
    ShowReticle(false);
    StopLoop();
    m_live.m_State = kTeleportGun_Completion;
    // Presses no longer reach m_Input until ReleaseControls links the handler again.
    m_InputLink.Unlink();
}

void TeleportGunGadget::StartAvatarEffect()
{
    // The member holds a single id, so the former effect goes first; stopping it also clears the
    // running flag for the new shot.
    StopAvatarEffect();
    EffectsMan* pEffects = IsSimulating() ? nullptr : EffectsMan::GetInstance();
    const AvatarHandle& holder = GetHolderAvatar();
    if (!pEffects || !holder.IsValid()) return;
    XString name;
    ReadTweak("AvatarParticleFX", name);
    if (name.IsEmpty()) return;
    m_nAvatarEffect = pEffects->CreateParticleEffect(name.CStr());
    // Any negative result becomes -1, the one negative value DropTeleportGunEffect takes without a
    // report.
    if (m_nAvatarEffect < 0) {
        m_nAvatarEffect = -1;
        return;
    }
    const XVector2f at = holder.GetPosition();
    pEffects->StartEffectAt(m_nAvatarEffect, at.x, at.y);
    pEffects->AttachEffect(m_nAvatarEffect, holder, false);
}

void TeleportGunGadget::StopAvatarEffect()
{
    DropTeleportGunEffect(m_nAvatarEffect);
    m_bAvatarEffectRunning = false;
}

void TeleportGunGadget::StopFlashEffect()
{
    DropTeleportGunEffect(m_live.m_FlashEffect);
}

void TeleportGunGadget::StopLoop()
{
    if (m_pLoopSound && m_pLoopSound->IsPlaying()) m_pLoopSound->Stop(BaseSound::kStop_Fade);
}

void TeleportGunGadget::RefreshPoser()
{
    if (!IsSimulating() && GetHolderAvatar().IsValid()) ClearLookOnHolder();
}

void TeleportGunGadget::ShowReticle(bool bOn) const
{
    if (HudMan* pHud = FindHud()) pHud->ShowComponent(kHudComponent_Reticle, bOn, false);
}

float TeleportGunGadget::ReadFloat(const char* pszKey) const
{
    float fValue = 0.0f;
    ReadTweak(pszKey, fValue);
    // NaN or infinity reads as 0 and so stays out of the positions. For "MaxDistance" that is a
    // reach of nothing, not the unlimited reach of a negative value.
    return QelFinite(fValue) ? fValue : 0.0f;
}
