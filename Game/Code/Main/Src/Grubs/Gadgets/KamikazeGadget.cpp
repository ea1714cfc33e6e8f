/*
 * Turns the holder into a projectile that flies in a straight line, digs a tunnel, shoves the
 * bodies it meets, then explodes and dies. Update picks the handler by m_State, which runs from
 * Ready through Flying and Blasting to Done. One deadline serves two states: in Flying it ends the
 * flight, in Blasting the blast. Advance and Collide cut a flight short by setting it to 0, which
 * EndCheck notices in the same update. State, body copy, hit list and flight values live in the
 * registered run; the sound and the effect handles do not.
 */
#include "Grubs/Gadgets/KamikazeGadget.h"

#include "Grubs/Creatures/GrubPoser.h"
#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Gadgets/AimAngleHelper.h"
#include "Grubs/Gadgets/GadgetTime.h"
#include "Grubs/Gadgets/SensorBody.h"
#include "Grubs/Hud/HudComponents.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Physics/Postmaster.h"
#include "Grubs/World/EffectsMan.h"
#include "Grubs/World/ExplosionMan.h"
#include "Grubs/World/GrubGroupMan.h"
#include "Landscape/BaseLandscape.h"

#include "QelScript/StoryArchive.h"
#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"
#include "XBase/XString.h"
#include "XMath/QelMath.h"

#include <cmath>

GRUBS_IMPLEMENT_TASK_CLASS(KamikazeGadget, BaseGadget, XEntityClass, &CLSID_KamikazeGadget);

namespace {

// The body is passed in because a reset run must go on naming the gadget's own body, which
// IsSoundKamikazeRun compares it with.
KamikazeLive ResetKamikazeLive(const AvatarHandle& body)
{
    KamikazeLive live{};
    live.m_Body = body;
    for (AvatarHandle& hit : live.m_Hits) hit = AvatarHandle();
    live.m_State = KamikazeGadget::kKamikaze_Ready;
    return live;
}

}  // namespace

// ---- Life cycle -----------------------------------------------------------------------------------

KamikazeGadget::KamikazeGadget()
{
    m_live = ResetKamikazeLive(AvatarHandle());
}

KamikazeGadget::~KamikazeGadget()
{
    m_pFlightSound = nullptr;
    RemoveEffects();
    SensorBody::Release(m_OwnBody);
}

void KamikazeGadget::Start()
{
    LiveLevel::Start();
    // Released first, so that a repeated Start leaves no earlier body behind; the new one must
    // exist before the run is reset, as the run takes its handle.
    SensorBody::Release(m_OwnBody);
    SensorBody::Make(m_OwnBody, kSensor, kSensorResponses);
    m_live = ResetKamikazeLive(m_OwnBody);
    m_pFlightSound = BaseSound::Create(kFlightSound);
    m_nBlastEffect = m_nTrailEffect = EffectsMan::kNoEffect;
}

void KamikazeGadget::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    RegisterRun(&m_live, sizeof m_live);
}

void KamikazeGadget::OnPostRestore()
{
    // The check comes before the base's restore, so the base works on a usable run; Reset needs
    // the base restored and therefore comes last.
    const bool bSound = IsSoundKamikazeRun();
    if (!bSound) m_live = ResetKamikazeLive(m_OwnBody);
    LiveLevel::OnPostRestore();
    if (!bSound) Reset();
}

bool KamikazeGadget::IsSoundKamikazeRun() const
{
    bool bSound = true;
    // Notes a failure without returning, so one pass reports each broken condition rather than
    // just the first.
    const auto require = [&bSound](bool bHolds, const char* pszCondition) {
        if (bHolds) return;
        QelAssertFailed(__FILE__, __LINE__, pszCondition);
        bSound = false;
    };
    require(m_live.m_State < kKamikaze_Max, "m_State < kKamikaze_Max");
    require(m_live.m_Body.GetIdent() == m_OwnBody.GetIdent() && m_live.m_Body.GetValidationKey() == m_OwnBody.GetValidationKey(),
            "the kamikaze's tunnel body is the gadget's own body");
    bool bHits = true;
    for (const AvatarHandle& hit : m_live.m_Hits) {
        // A free entry, or a copy (never an owner's handle) of a slot of the table.
        if (hit.GetIdent() != kPAI_Invalid && (hit.GetIdent() >= AVATARS_MAX || hit.GetValidationKey() == 0)) bHits = false;
    }
    require(bHits, "HitList[i].m_uIdent < AVATARS_MAX");
    require(QelFinite(m_live.m_fLaunchAngle) && QelFinite(m_live.m_fStep) && QelFinite(m_live.m_Position) && QelFinite(m_live.m_Start),
            "the kamikaze's flight is finite");
    // Only these two states compare the deadline with the time, so in the others its value does
    // not matter.
    if ((m_live.m_State == kKamikaze_Flying || m_live.m_State == kKamikaze_Blasting) &&
        !IsRestoredDeadline(m_live.m_Deadline, "the kamikaze's deadline is within a day"))
        bSound = false;
    return bSound;
}

AvatarHandle KamikazeGadget::GetBodyHandle() const
{
    AvatarHandle copy;
    copy.Copy(m_live.m_Body);
    return copy;
}

// ---- Controls -------------------------------------------------------------------------------------

void KamikazeGadget::Reset()
{
    // Before the base lets the holder go.
    SetHolderAngle(0.0f);
    if (m_pFlightSound && !IsSimulating() && m_pFlightSound->IsPlaying()) m_pFlightSound->Stop(BaseSound::kStop_Now);
    RemoveEffects();
    // A flight cut short leaves nothing held.
    if (m_live.m_Body.IsValid()) m_live.m_Body.ClearUpdateFlag();
    // RecordHit refuses a body that is still listed, so the list must be empty before another
    // flight can shove the same bodies.
    ForgetHits();
    if (HudMan* pHud = FindHud()) {
        pHud->ShowComponent(kHudComponent_Reticle, false, false);
        pHud->ShowComponent(kHudComponent_Power, false, false);
    }
    LiveLevel::Reset();
}

void KamikazeGadget::ReleaseControls()
{
    LiveLevel::ReleaseControls();
    // The tunnel body gets its size once, on its first use, at the aim the helper then holds (a
    // later holder of another size keeps it).
    if (SensorBody::Exists(m_live.m_Body) && m_live.m_Body.GetRadius() == 0.0f) {
        // The radius depends on the launch angle, so the angle is worked out here already; Deploy
        // sets it again from the aim at the moment of firing.
        const AimAngleHelper* pAim = GetAimAngleHelper();
        m_live.m_fLaunchAngle = LaunchAngleOf(pAim ? pAim->GetAngle(1) : 0.0f);
        m_live.m_Body.SetRadius(TunnelRadius(m_live.m_fLaunchAngle));
        XString aspects;
        ReadTweak("StaticAspects", aspects);
        Postmaster::SetupAvatarSensors(aspects.CStr(), m_live.m_Body);
    }
    m_live.m_State = kKamikaze_Ready;
    // The handles of an earlier use are given up before new ones overwrite them, else those
    // effects could no longer be stopped or destroyed.
    RemoveEffects();
    EffectsMan* pEffects = IsSimulating() ? nullptr : EffectsMan::GetInstance();
    if (pEffects) {
        XString name;
        ReadTweak("BlastEffect", name);
        if (!name.IsEmpty()) m_nBlastEffect = pEffects->CreateParticleEffect(name.CStr());
        // Emptied so that the blast effect's name cannot stand in for the trail's if the read
        // leaves the string as it was.
        name = XString();
        ReadTweak("TrailEffect", name);
        if (!name.IsEmpty()) m_nTrailEffect = pEffects->CreateParticleEffect(name.CStr());
    }
    SetInputNodeActive(kNode_AimAngle, true);
}

void KamikazeGadget::OnTurnEnding()
{
    // Only an unfired kamikaze is closed here. A flight or a blast already under way keeps its
    // state and runs to its own deadline.
    if (m_live.m_State == kKamikaze_Ready) m_live.m_State = kKamikaze_Done;
}

// ---- The update -----------------------------------------------------------------------------------

void KamikazeGadget::Update(GadgetUpdateRecord& record)
{
    bool bWhileJumping = false;
    ReadTweak("CanDeployWhileJumping", bWhileJumping);
    // False only for a jumping holder whose tweak forbids it. It steers just the reticle; whether
    // a shot is allowed is asked of CanDeployInState in UpdateReady.
    const bool bMayDeploy = !(record.m_bJumping && !bWhileJumping);
    if (HasFlag(kFlag_InUse)) {
        switch (m_live.m_State) {
        case kKamikaze_Ready:
            ShowReticle((record.m_bTouching || bMayDeploy) && !record.m_bWalking && !record.m_bFalling);
            UpdateReady(record);
            break;
        case kKamikaze_Flying: UpdateFlying(record); break;
        // Nothing to do here, as the blast is updated below, outside the in-use test.
        case kKamikaze_Blasting: break;
        case kKamikaze_Done: ClearLookOnHolder(); break;
        default: QelAssertFailed(__FILE__, __LINE__, "false"); break;
        }
    }
    // The blast's own completion clears the in-use flag: the blast runs out whatever it says.
    if (m_live.m_State == kKamikaze_Blasting) UpdateBlasting(record);
    // Runs after the state's handler, so the base sees the record with the handler's changes in
    // it.
    LiveLevel::Update(record);
}

bool KamikazeGadget::IsFirePressed() const
{
    return (GetInput().GetState(kInput_Fire) & PropertyInput<3>::kState_Pressed) != 0;
}

void KamikazeGadget::UpdateReady(GadgetUpdateRecord& record)
{
    ShowLookOnHolder();
    // Comes before the fire test, so a shot in this frame leaves at the angle the helper has just
    // been updated to.
    ShowAim(record);
    if (!CanDeployInState(record) || !HasDeploymentsLeft() || !IsFirePressed()) return;
    Deploy(record);
}

void KamikazeGadget::ShowAim(GadgetUpdateRecord& record)
{
    AimAngleHelper* pAim = GetAimAngleHelper();
    // Updated ahead of the early return, so the aim still moves when there is no HUD to draw it
    // on.
    if (pAim) pAim->Update(record);
    HudMan* pHud = FindHud();
    const GrubStats* pStats = GrubStats::GetInstance();
    if (!pHud || !pStats) return;
    float fNormalised = 0.0f;
    if (pAim) {
        const char* pszAnim = nullptr;
        pAim->GetAimPose(pszAnim, fNormalised);
    }
    XVector2f offset = {0.0f, 0.0f};
    XVector2f direction = {0.0f, 0.0f};
    pStats->GetLaunchOffset(GetHolderCreatureId(), static_cast<uint32_t>(GetLive().m_LoadedEquipId),
                            static_cast<uint32_t>(record.m_Facing), fNormalised, offset, &direction);
    // The launch offset is relative to the holder, while the HUD gets the sum of the two as the
    // aim's origin.
    const XVector2f origin = GetHolderPosition();
    pHud->SetAim({origin.x + offset.x, origin.y + offset.y, 0.0f}, {direction.x, direction.y, 0.0f});
}

void KamikazeGadget::Deploy(GadgetUpdateRecord& record)
{
    if (!IsSimulating()) {
        if (GrubGroupMan* pGroup = GrubGroupMan::GetInstance()) pGroup->PlaySpeech(GetHolderCreatureId(), kSpeech);
    }
    OnDeployment();
    const XVector2f at = GetHolderPosition();
    if (!IsSimulating()) {
        if (m_pFlightSound) m_pFlightSound->StartAt(at.x, at.y, 0);
        if (EffectsMan* pEffects = EffectsMan::GetInstance(); pEffects && m_nTrailEffect >= 0)
            pEffects->StartEffectAt(m_nTrailEffect, at.x, at.y);
    }
    m_live.m_State = kKamikaze_Flying;
    const AimAngleHelper* pAim = GetAimAngleHelper();
    // Fixed for the whole flight. An aim of 90 gives 180 - 90 = 90, level to the right; 135 gives
    // 45, up and to the right; -90 gives -180 + 90 = -90, level to the left.
    m_live.m_fLaunchAngle = LaunchAngleOf(pAim ? pAim->GetAngle(record.m_Facing) : 0.0f);
    // The distance covered in one update: Advance adds it once per call and does not scale it by
    // the time passed.
    m_live.m_fStep = ReadFloat("ShotPower") * kFrameSeconds;
    int32_t nTimer = 0;
    ReadTweak("ShotTimer", nTimer);
    // A negative "ShotTimer" counts as 0. With 2000 and a shot at time 10000 the deadline is
    // 12000, and the first flying update later than that ends the flight.
    m_live.m_Deadline = MsAfter(record.m_Time, nTimer > 0 ? static_cast<uint32_t>(nTimer) : 0);
    // m_Position moves on with the flight, while m_Start stays put as the point from which Collide
    // judges whether a contact lies ahead.
    m_live.m_Position = m_live.m_Start = at;
    if (m_live.m_Body.IsValid()) {
        m_live.m_Body.SetPosition(at);
        // Set for the length of the flight only; EndCheck clears it at the blast and Reset clears
        // it for a flight cut short.
        m_live.m_Body.SetUpdateFlag();
    }
    ClearMovement(record);
    record.m_bSetNextEquip = 1;
    record.m_NextEquip = kEquip_Nothing;
    AvatarHandle holder = GetHolderAvatar();
    // The flight places the holder by position each update, so speed left from before the shot
    // must not add to it.
    if (holder.IsValid()) holder.SetVelocity({0.0f, 0.0f});
    ShowReticle(false);
}

void KamikazeGadget::UpdateFlying(GadgetUpdateRecord& record)
{
    const float a = m_live.m_fLaunchAngle;
    // With facing 0 the angle is turned by half a circle: a launch at -90 gives a body angle of
    // 90, and one at -135 gives 45. Otherwise the launch angle is used as it is. The mesh then
    // turns by 90 minus this, so level flight leaves it unrotated about that axis.
    const float fBody = a <= 0.0f && record.m_Facing == 0 ? a + 180.0f : a;
    SetHolderAngle(fBody);
    if (GrubPoser* pPoser = IsSimulating() ? nullptr : GetHolderPoser())
        pPoser->SetMeshRotation(0.0f, 3.1415927f / 2.0f, (90.0f - fBody) * kQelDegreesToRadians);
    ShowLookOnHolder();
    // The order matters: Advance moves the tunnel body before Collide reads its contacts, and
    // either may zero the deadline, which EndCheck then acts on without waiting a frame.
    Advance(record);
    Collide();
    EndCheck(record);
    record.m_ActivityMode = 1;
}

void KamikazeGadget::Advance(GadgetUpdateRecord& record)
{
    float sx = 0.0f;
    float sy = 0.0f;
    // Angle 0 points straight up, so the sine gives x and the cosine y. At 90 a step of 6 moves by
    // (6, 0), at 0 by (0, 6).
    QelSinCos(m_live.m_fLaunchAngle * kQelDegreesToRadians, sx, sy);
    const float dx = sx * m_live.m_fStep;
    const float dy = sy * m_live.m_fStep;
    // Advanced before the tests below, so a flight stopped by hard land or water explodes one step
    // ahead of the holder, who is not moved.
    m_live.m_Position = {m_live.m_Position.x + dx, m_live.m_Position.y + dy};
    const XVector2f from = GetHolderPosition();

    BaseLandscape* pLand = BaseLandscape::GetInstance();
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // The land is tested at the holder's present place, not at the new position, so a hard spot
    // stops the flight once the holder has reached it.
    const bool bHard = MatchSpec::GetLandIndestructible() || (pLand && (pLand->IsIndestructible() || pLand->IsPointIndestructible(from.x, from.y)));
    if (bHard || (pTurn && pTurn->GetWaterLevel() > from.y)) {
        // Zero lies before any later time, so EndCheck ends the flight in this same update.
        m_live.m_Deadline = 0;
        return;
    }
    const float r = TunnelRadius(m_live.m_fLaunchAngle);
    if (pLand && r > 0.0f) {
        // Three cuts per step keep the tunnel joined up when a step is long against the radius. A
        // dx of 6 cuts at 2, 4 and 6 from the holder, each raised by 1.
        for (int32_t i = 1; i <= 3; ++i) pLand->Gouge(from.x + i * dx / 3.0f, from.y + i * dy / 3.0f + 1.0f, r);
    }
    if (m_live.m_Body.IsValid()) m_live.m_Body.SetPosition(m_live.m_Position);
    AvatarHandle holder = GetHolderAvatar();
    if (holder.IsValid()) holder.SetPosition(m_live.m_Position);
    // Written in each update that moves the holder: no control, no jump, no drowning and no
    // gravestone.
    record.m_bControllable = record.m_bCanJump = record.m_ValueB = 0;
    record.m_ValueC = record.m_bCanDrown = record.m_bLeavesGravestone = 0;
    if (EffectsMan* pEffects = IsSimulating() ? nullptr : EffectsMan::GetInstance(); pEffects && m_nTrailEffect >= 0)
        pEffects->MoveEffect(m_nTrailEffect, m_live.m_Position.x, m_live.m_Position.y);
}

void KamikazeGadget::Collide()
{
    // One story serves all contacts of this update. The loop below skips with continue and never
    // returns, so the release after it is always reached.
    const uint32_t uStory = SensorBody::MakeStory(GetLive().m_StoryId, kStory);
    QELASSERT(uStory != StoryArchive::kNone && "m_StoryId != ~0u");
    float fSin = 0.0f;
    float fCos = 0.0f;
    QelSinCos(ReadFloat("PushAngle") * kQelDegreesToRadians, fSin, fCos);
    // One push for all bodies, mirrored by the flight's side. A "PushAngle" of 30 gives about
    // (0.87, 0.5) to the right and (-0.87, 0.5) to the left; a launch angle of exactly 0 counts as
    // right.
    const XVector2f push = {m_live.m_fLaunchAngle < 0.0f ? -fCos : fCos, fSin};
    float sx = 0.0f;
    float sy = 0.0f;
    QelSinCos(m_live.m_fLaunchAngle * kQelDegreesToRadians, sx, sy);
    Interaction contact;
    while (SensorBody::NextContact(m_live.m_Body, contact)) {
        // Measured from the start of the flight. Flying level to the right, a contact 30 across
        // and 40 up has length 50 and a lead of 30 / 50 = 0.6.
        const XVector2f d = {contact.m_vPoint.x - m_live.m_Start.x, contact.m_vPoint.y - m_live.m_Start.y};
        const float fLength = std::sqrt(d.x * d.x + d.y * d.y);
        // A contact exactly at the start has no direction and would divide by zero; the negated
        // test also drops a length that is not a number.
        if (!(fLength > 0.0f)) continue;
        // The cosine of the contact's angle off the flight line, seen from the start.
        const float fLead = (d.x * sx + d.y * sy) / fLength;
        const AvatarHandle& other = contact.m_Second;
        const int32_t nResponse = m_live.m_Body.ResponseOf(other.GetIdent());
        if (nResponse == kResponse_Shove) {
            ShoveOnce(uStory, other, fLead, push);
        } else if (nResponse == kResponse_Block && fLead >= kLeadAhead) {
            m_live.m_Deadline = 0;
        }
    }
    SensorBody::ReleaseStory(uStory);
}

void KamikazeGadget::ShoveOnce(uint32_t uStory, const AvatarHandle& other, float fLead, const XVector2f& push)
{
    // Recorded before the tests below, so a body first met off the line is listed too and gets no
    // shove later in the flight.
    if (!RecordHit(other)) return;
    // The holder travels along with the tunnel body and must not be pushed by its own flight.
    if (other.GetIdent() == GetHolderAvatar().GetIdent()) return;
    // A body beside or behind the line has had its chance.
    if (fLead < kLeadAhead) return;
    const XVector2f a = m_live.m_Body.GetPosition();
    const XVector2f b = other.GetPosition();
    const float fRange = std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
    SensorBody::Shove(uStory, other, fRange, push);
}

bool KamikazeGadget::RecordHit(const AvatarHandle& other)
{
    // An entry counts only while its body still exists. If that body is gone and a new one has
    // taken the same ident, the new one is treated as not yet hit.
    for (const AvatarHandle& hit : m_live.m_Hits) {
        if (hit.GetIdent() == other.GetIdent() && hit.IsValid()) return false;
    }
    // The first free or stale entry; a full list of bodies that still exist records nothing more.
    for (AvatarHandle& hit : m_live.m_Hits) {
        if (hit.GetIdent() != kPAI_Invalid && hit.IsValid()) continue;
        hit.Copy(other);
        return true;
    }
    // False also means "do not shove", so once the list is full of existing bodies, further ones
    // are passed without a push.
    return false;
}

void KamikazeGadget::EndCheck(GadgetUpdateRecord& record)
{
    // The comparison is strict: a deadline equal to the current time has not run out yet.
    if (!(m_live.m_Deadline < record.m_Time)) return;
    EffectsMan* pEffects = IsSimulating() ? nullptr : EffectsMan::GetInstance();
    if (!IsSimulating() && m_pFlightSound && m_pFlightSound->IsPlaying()) m_pFlightSound->Stop(BaseSound::kStop_Now);
    if (pEffects && m_nTrailEffect >= 0) pEffects->StopEffect(m_nTrailEffect, false);
    Explode();
    if (pEffects && m_nTrailEffect >= 0) pEffects->DestroyParticleEffect(m_nTrailEffect);
    // Cleared so that RemoveEffects does not destroy the trail a second time. The blast's handle
    // is kept, as its effect is only starting, and is given up at the next Reset or
    // ReleaseControls.
    m_nTrailEffect = EffectsMan::kNoEffect;
    if (pEffects && m_nBlastEffect >= 0) pEffects->StartEffectAt(m_nBlastEffect, m_live.m_Position.x, m_live.m_Position.y);
    int32_t nDuration = 0;
    ReadTweak("BlastDuration", nDuration);
    // The same field now times the blast, counted from this update and no longer from the shot.
    m_live.m_Deadline = MsAfter(record.m_Time, nDuration > 0 ? static_cast<uint32_t>(nDuration) : 0);
    m_live.m_State = kKamikaze_Blasting;
    // The holder goes with the blast, and leaves no gravestone.
    record.m_bKill = 1;
    record.m_bLeavesGravestone = 0;
    if (m_live.m_Body.IsValid()) m_live.m_Body.ClearUpdateFlag();
    ForgetHits();
    // Completes the use at once, while the state stays Blasting; UpdateBlasting calls it again
    // when the blast's time is over.
    Finish();
}

void KamikazeGadget::Explode()
{
    ExplosionMan* pExplosions = ExplosionMan::GetInstance();
    const uint32_t uStory = SensorBody::MakeStory(GetLive().m_StoryId, kStory);
    XString effect;
    ReadTweak("ExplosionEffect", effect);
    // An empty name is reported, but the explosion still goes ahead with it; only a missing
    // manager or story prevents it.
    if (effect.IsEmpty()) QelAssertFailed(__FILE__, __LINE__, "Explosion effect name not initialised.");
    if (pExplosions && uStory != StoryArchive::kNone) pExplosions->Explode(m_live.m_Position, uStory, effect.CStr(), true, true);
    SensorBody::ReleaseStory(uStory);
}

void KamikazeGadget::UpdateBlasting(const GadgetUpdateRecord& record)
{
    if (!(m_live.m_Deadline < record.m_Time)) return;
    // A second call after the one in EndCheck, so the holder's angle and pose are back to normal
    // when the state becomes Done.
    Finish();
    m_live.m_State = kKamikaze_Done;
}

void KamikazeGadget::Finish()
{
    Complete();
    // Undoes the angle and mesh rotation that UpdateFlying sets in each frame.
    SetHolderAngle(0.0f);
    if (GrubPoser* pPoser = IsSimulating() ? nullptr : GetHolderPoser()) pPoser->ResetPose();
}

// ---- Services -------------------------------------------------------------------------------------

float KamikazeGadget::LaunchAngleOf(float fAimAngle)
{
    // The helper's 0 is straight down and its sign the facing; the flight's 0 is straight up.
    return fAimAngle >= 0.0f ? 180.0f - fAimAngle : -180.0f - fAimAngle;
}

// The diagonal of the holder's scaled collision box times a tweak chosen by direction. A box of 6
// by 8 at scale 1 has a diagonal of 10, and a factor of 0.5 makes the radius 5.
float KamikazeGadget::TunnelRadius(float fLaunchAngle) const
{
    const float fScale = HolderStat(kGrubStat_GrubScale);
    const float w = HolderStat(kGrubStat_CollisionBoxWidth) * fScale;
    const float h = HolderStat(kGrubStat_CollisionBoxHeight) * fScale;
    // The cast drops the fraction, so 90.7 counts as level and -0.9 as vertical. A value that is
    // not finite is replaced first, since converting it to an integer is undefined.
    const int32_t nAngle = QelFinite(fLaunchAngle) ? static_cast<int32_t>(fLaunchAngle) : 0;
    const char* pszKey = "CollisionRadiusScale_Ang";
    if (nAngle == 0 || nAngle == 180) pszKey = "CollisionRadiusScale_Vert";
    if (nAngle == 90 || nAngle == -90) pszKey = "CollisionRadiusScale_Horiz";
    float fFactor = 1.0f;
    ReadTweak(pszKey, fFactor);
    const float r = std::sqrt(h * h + w * w) * fFactor;
    // An unusable size becomes 0. Advance then cuts no tunnel, and ReleaseControls, which looks
    // for a radius of 0, works the body's size out again on the next use.
    return QelFinite(r) && r > 0.0f ? r : 0.0f;
}

void KamikazeGadget::ShowReticle(bool bOn) const
{
    if (HudMan* pHud = FindHud()) pHud->ShowComponent(kHudComponent_Reticle, bOn, false);
}

void KamikazeGadget::SetHolderAngle(float fDegrees) const
{
    GrubStats* pStats = GrubStats::GetInstance();
    const int32_t nGrub = GetHolderCreatureId();
    // Without a holder the id is negative and nothing is written, so Reset may call this at a time
    // when nobody holds the gadget.
    if (pStats && nGrub >= 0) pStats->SetStat(nGrub, kGrubStat_GrubAngle, fDegrees);
}

void KamikazeGadget::ForgetHits()
{
    for (AvatarHandle& hit : m_live.m_Hits) {
        if (hit.GetIdent() != kPAI_Invalid && hit.GetValidationKey() == 0)
            QelAssertFailed(__FILE__, __LINE__, "Don't call Invalidate() when you're the owner of an avatar. Call Destroy().");
        hit = AvatarHandle();
    }
}

void KamikazeGadget::RemoveEffects()
{
    EffectsMan* pEffects = EffectsMan::GetInstance();
    // Both handles end as kNoEffect whether or not there was an effect to destroy, so a repeated
    // call finds nothing left to do.
    for (int32_t* pHandle : {&m_nTrailEffect, &m_nBlastEffect}) {
        if (*pHandle >= 0 && pEffects && !IsSimulating()) {
            pEffects->StopEffect(*pHandle, true);
            pEffects->DestroyParticleEffect(*pHandle);
        }
        *pHandle = EffectsMan::kNoEffect;
    }
}

float KamikazeGadget::ReadFloat(const char* pszKey) const
{
    // A tweak that is no number counts as 0: the holder's flight must never see one.
    float fValue = 0.0f;
    ReadTweak(pszKey, fValue);
    if (QelFinite(fValue)) return fValue;
    if (!m_bReportedBadTweak) {
        m_bReportedBadTweak = true;
        QelAssertFailed(__FILE__, __LINE__, "the kamikaze's tweaks are numbers");
    }
    return 0.0f;
}

float KamikazeGadget::HolderStat(uint32_t uStat) const
{
    const GrubStats* pStats = GrubStats::GetInstance();
    const int32_t nGrub = GetHolderCreatureId();
    // Without stats or a holder each stat reads as 1, so TunnelRadius still gets a small box; a
    // stat that is not finite becomes 0.
    const float fValue = pStats && nGrub >= 0 ? pStats->GetStat(nGrub, uStat) : 1.0f;
    return QelFinite(fValue) ? fValue : 0.0f;
}
