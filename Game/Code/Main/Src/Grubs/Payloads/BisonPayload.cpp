/*
 * Drives the bison as a state machine over a live run that can be restored. Launch starts it
 * jumping; OnFuseTick then runs one handler per state, and a walking bison rams when its progress
 * stalls or a side body meets something. Ram leads to the recoil, Hop to the fall and StopAndPuff
 * back to walking, until a ram finds no explosions left and ends it. HandleInput places the side
 * bodies, and Update calls it itself for an unseen bison. The run holds only copies of the side
 * bodies' handles; ownership rests with m_OwnBody and m_OwnHorn.
 */
#include "Grubs/Payloads/BisonPayload.h"

#include "Grubs/Flow/Property.h"
#include "Grubs/Payloads/PayloadClassIds.h"
#include "Grubs/Physics/ContactHandlers.h"
#include "Grubs/Physics/Interaction.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/Postmaster.h"
#include "Grubs/World/EffectsMan.h"
#include "Grubs/World/ExplosionMan.h"

#include "QelScript/StoryArchive.h"
#include "QelScript/StoryHelper.h"
#include "XBase/QelAssert.h"
#include "XMath/QelMath.h"
#include "app/TaskManager.h"

#include <cmath>

GRUBS_IMPLEMENT_TASK_CLASS(BisonPayload, AnimalPayload, XEntityClass, &CLSID_BisonPayload);

namespace {

// One update in seconds, matching the 33 ms that Update returns: a walk speed of 100 makes a
// nominal step of 3.3 units.
constexpr float kBisonStep = 0.033f;
// A step shorter than this (squared) makes no headway; with the mean of the samples below the
// other the bison is stuck.
constexpr float kBisonStuckStep = 0.0625f;
// Compared with the mean of the sixteen squared samples, so one blocked step is not enough. From
// sixteen samples of 4, thirteen steps of 0 leave a mean of 0.75; the fourteenth brings it to 0.5,
// below the limit.
constexpr float kBisonStuckMean = 0.7f;
constexpr const char* const kSnortLocators[2] = {"SnortLocator1", "SnortLocator2"};

bool SameHandle(const AvatarHandle& a, const AvatarHandle& b)
{
    return a.GetIdent() == b.GetIdent() && a.GetValidationKey() == b.GetValidationKey();
}

}  // namespace

BisonPayload::~BisonPayload()
{
    // The snorts are stopped while their effects still exist; the loop below then destroys them,
    // seen or not.
    StopSnorts();
    if (EffectsMan* pEffects = EffectsMan::GetInstance()) {
        for (int32_t& nEffect : m_anSnortEffects)
            if (nEffect != -1) pEffects->DestroyParticleEffect(nEffect);
    }
    m_pBisonSound = nullptr;
    ReleaseSideBodies();
}

void BisonPayload::ReleaseSideBodies()
{
    // Only a body this bison made, and still its own, is ever destroyed.
    const bool bPhysics = PhysicsMan::GetInstance() != nullptr;
    for (AvatarHandle* pBody : {&m_OwnBody, &m_OwnHorn}) {
        // A handle that fails one of these tests is only cleared, so the body it names is left
        // alone.
        if (bPhysics && pBody->IsValid() && pBody->IsOwner() && pBody->GetEntity() == this) {
            pBody->Release();
        } else {
            *pBody = AvatarHandle();
        }
    }
}

// ---- Start, side bodies and effects ---------------------------------------------------------------

void BisonPayload::Start()
{
    LiveLevel::Start();
    if (!m_pBisonSound) m_pBisonSound = MakeLoop("Fracas/Weapons/BisonLoop");
    // Made before the return for an unseen bison, because the simulation needs the side bodies
    // too. The effects below are for show only, and a second Start keeps those it already has.
    MakeSideBodies();
    EffectsMan* pEffects = EffectsMan::GetInstance();
    if (!IsSeen() || !pEffects) return;
    for (int32_t& nEffect : m_anSnortEffects)
        if (nEffect == -1) nEffect = pEffects->CreateParticleEffect("BisonTrailFX");
}

void BisonPayload::MakeSideBodies()
{
    // Pools filled before the round's physics get their side bodies at their first launch.
    if (!PhysicsMan::GetInstance()) return;
    if (!m_OwnBody.IsValid()) MakeSideBody(m_OwnBody, "<BullCollisionAvatar>", kBodyCheckMask);
    if (!m_OwnHorn.IsValid()) MakeSideBody(m_OwnHorn, "<BullHornAvatar>", kHornCheckMask);
    // Copied on each call, even when nothing had to be made, so the run names the bison's own
    // bodies again at each launch.
    m_live.m_Body = m_OwnBody;
    m_live.m_Horn = m_OwnHorn;
}

void BisonPayload::MakeSideBody(AvatarHandle& body, const char* pszAspects, uint32_t uMaskBits)
{
    // The entity index ties the body to this bison, which ReleaseSideBodies later checks. No
    // radius is given here: Launch sets it from the tuning. The body starts with its update flag
    // clear and waits for HoldSideBodies(true).
    body.Create(kAS_Circle, GetEntityIndex());
    if (!body.IsValid()) return;
    body.SetAngle(0.0f);
    body.SetMass(1.0f);
    body.SetWorkInertia(-1.0f);
    body.SetVelocity({0.0f, 0.0f});
    body.SetSensor(g_uPayloadSensor);
    body.ClearUpdateFlag();
    body.SetFlags(kAF_Active);
    Postmaster::SetupAvatarSensors(pszAspects, body);
    // It meets these as intersections, never as collisions.
    body.ClearMaskBits(uMaskBits);
    body.SetIntersectBits(uMaskBits);
}

void BisonPayload::HoldSideBodies(bool bHold)
{
    if (!PhysicsMan::GetInstance()) return;
    for (AvatarHandle* pBody : {&m_live.m_Body, &m_live.m_Horn}) {
        if (!pBody->IsValid()) continue;
        if (bHold) {
            pBody->SetUpdateFlag();
        } else {
            pBody->ClearUpdateFlag();
        }
    }
}

void BisonPayload::PlaceSideBody(AvatarHandle& body, const XVector2f& vAt)
{
    if (!body.IsValid()) return;
    body.SetPosition(vAt);
    // The new position is written along with the current one, so the body jumps to its place with
    // no travel left between the two. The bounds are then refreshed by hand, as the move did not
    // come from the physics step.
    body.SetNewPosition(vAt);
    if (PhysicsMan* pPhysics = PhysicsMan::GetInstance()) pPhysics->RefreshAvatarBounds(body.GetIdent());
}

void BisonPayload::StartRunSound()
{
    StartLoop(m_pBisonSound);
}

void BisonPayload::StopRunSound()
{
    StopLoop(m_pBisonSound);
}

void BisonPayload::StartSnorts()
{
    EffectsMan* pEffects = EffectsMan::GetInstance();
    if (!IsSeen() || !pEffects) return;
    for (const int32_t nEffect : m_anSnortEffects)
        if (nEffect != -1) pEffects->StartEffect(nEffect);
}

void BisonPayload::StopSnorts()
{
    EffectsMan* pEffects = EffectsMan::GetInstance();
    if (!IsSeen() || !pEffects) return;
    // Stopped but not destroyed: the ids stay valid for the next StartSnorts, and the destructor
    // gives the effects up.
    for (const int32_t nEffect : m_anSnortEffects)
        if (nEffect != -1) pEffects->StopEffect(nEffect, true);
}

void BisonPayload::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    // Only the run is registered. The bison's own handles, its sound and its effect ids stay
    // outside, so a restore leaves them as they are.
    const uintptr_t uHead = reinterpret_cast<uintptr_t>(&m_live);
    Property::Register(uHead, uHead + sizeof m_live);
}

void BisonPayload::OnPostRestore()
{
    LiveLevel::OnPostRestore();
    // A block from elsewhere may name bodies of other owners: the bison keeps its own.
    const bool bOwnBodies = SameHandle(m_live.m_Body, m_OwnBody) && SameHandle(m_live.m_Horn, m_OwnHorn);
    m_live.m_Body = m_OwnBody;
    m_live.m_Horn = m_OwnHorn;
    if (!IsInPlay()) return;
    // The state selects the handler in OnFuseTick and the sample index addresses m_StepSamples in
    // Walk, so an index of 16 or more would write past the array. A bison out of play skips these
    // checks but has its handles put back all the same.
    bool bSound = bOwnBodies && m_live.m_State >= kState_Walking && m_live.m_State <= kState_Recoiling &&
                  m_live.m_SampleIndex < kSamples;
    for (const float fSample : m_live.m_StepSamples) bSound = bSound && QelFinite(fSample);
    for (const XVector2f* pAt : {&m_live.m_LaunchPosition, &m_live.m_LastFocusedPosition, &m_live.m_LastWalkPosition})
        bSound = bSound && QelFinite(pAt->x) && QelFinite(pAt->y);
    if (!bSound) {
        QelAssertFailed(__FILE__, __LINE__, "the bison's state, samples and side bodies are its own");
        LeavePlayQuietly();
        HoldSideBodies(false);
    }
}

// ---- Launch and update ----------------------------------------------------------------------------

bool BisonPayload::Launch(const PayloadParams& record)
{
    if (!LiveLevel::Launch(record)) return false;
    // Has to come before the radii are set and the bodies are held, since both skip a body that is
    // not valid.
    MakeSideBodies();
    float fBodyRadius = 0.0f, fHornRadius = 0.0f;
    ReadTuning("CollisionRadius", fBodyRadius);
    ReadTuning("HornRadius", fHornRadius);
    if (m_live.m_Body.IsValid()) m_live.m_Body.SetRadius(fBodyRadius);
    if (m_live.m_Horn.IsValid()) m_live.m_Horn.SetRadius(fHornRadius);
    HoldSideBodies(true);
    // Zero lets the first update with a clock above 0 snort at once and draw the time of the next
    // snort.
    m_live.m_NextSnortTime = 0;
    m_live.m_RecoilCountdown = 0;
    m_live.m_ExplosionsLeft = 0;
    ReadTuning("NumExplosions", m_live.m_ExplosionsLeft);
    EffectsMan* pEffects = EffectsMan::GetInstance();
    if (IsSeen() && pEffects && GetMesh()) {
        for (int32_t i = 0; i < 2; ++i) {
            if (m_anSnortEffects[i] == -1) continue;
            pEffects->AttachEffectToLocator(m_anSnortEffects[i], GetMesh(), kSnortLocators[i]);
            pEffects->StartEffect(m_anSnortEffects[i]);
        }
    }
    Jump();
    const XVector2f at = GetAvatarPosition();
    // All three start at the same point, so the first HandleInput finds no travel and the first
    // walking step is not measured from an earlier flight.
    m_live.m_LaunchPosition = m_live.m_LastFocusedPosition = m_live.m_LastWalkPosition = at;
    ResetSamples();
    return true;
}

uint32_t BisonPayload::Update(uint32_t uGameClock)
{
    // The payload manager does not hand the controls on while the AI simulates.
    if (!IsSeen()) {
        // Placed before the base update, so the side bodies lie around the bison's present
        // position when that update begins.
        PayloadControlRecord record;
        HandleInput(record);
    }
    LiveLevel::Update(uGameClock);
    if (!IsInPlay()) return 33;
    // Held at 0 because the countdown is unsigned: 40 goes to 7 and then to 0, where a plain
    // subtraction would wrap to a huge value and block horn rams.
    m_live.m_RecoilCountdown = m_live.m_RecoilCountdown > 33 ? m_live.m_RecoilCountdown - 33 : 0;
    if (!IsSinking() && uGameClock > m_live.m_NextSnortTime) {
        uint32_t uSnort = 0;
        ReadTuning("SnortTimer", uSnort);
        TaskManager* pTasks = TaskManager::GetInstance();
        // With a clock of 10000, a draw of 400 and a SnortTimer of 2000 the next snort comes after
        // 12400. The draw does not depend on IsSeen, which is asked only in StartSnorts.
        m_live.m_NextSnortTime = uGameClock + (pTasks ? pTasks->LogicalRandomBelow(1000) : 0) + uSnort;
        StartSnorts();
    }
    return 33;
}

void BisonPayload::HandleInput(PayloadControlRecord& /*record*/)
{
    if (!IsInPlay()) return;
    const XVector2f d = {m_live.m_LastFocusedPosition.x - m_live.m_LaunchPosition.x,
                         m_live.m_LastFocusedPosition.y - m_live.m_LaunchPosition.y};
    XVector2f u = {0.0f, 0.0f};
    const float fLength = QelSqrt(d.x * d.x + d.y * d.y);
    // With no travel there is no direction: u stays zero and the ground-check body sits on the
    // bison itself. This also keeps the division from having a zero divisor.
    if (fLength > 0.0f) {
        // The travel since the launch, its vertical part always pointing down.
        const float fTheta = QelAcos(d.x / fLength) + kQelPi / 2.0f;
        // The quarter turn makes the sine equal d.x / fLength and the cosine minus the size of d.y
        // / fLength. A travel of (3, 4) or (3, -4) therefore gives (0.6, -0.8).
        QelSinCos(fTheta, u.x, u.y);
    }
    float fGroundOffset = 0.0f, fHornX = 0.0f, fHornY = 0.0f;
    ReadTuning("GroundCheckXOffset", fGroundOffset);
    ReadTuning("HornXOffset", fHornX);
    ReadTuning("HornYOffset", fHornY);
    const XVector2f at = GetAvatarPosition();
    PlaceSideBody(m_live.m_Body, {at.x + fGroundOffset * u.x, at.y + fGroundOffset * u.y});
    // Kept for the next call. The direction runs from the launch point to the position of the call
    // before, while the bodies are placed around the present one.
    m_live.m_LastFocusedPosition = at;
    PlaceSideBody(m_live.m_Horn, {at.x + SignedByFacing(fHornX), at.y + fHornY});
}

// ---- States ---------------------------------------------------------------------------------------

void BisonPayload::OnFuseTick(uint32_t uGameClock)
{
    switch (m_live.m_State) {
    case kState_Walking:
        Walk(uGameClock);
        // Walk may already have rammed and ended the bison, and the first check may do the same
        // before the second, so both conditions are asked each time. The body's rams are forced;
        // the horn's wait for the recoil countdown.
        if (IsInPlay() && GetAvatar().IsValid()) CheckSideBody(m_live.m_Body, kBodyCheckMask, true);
        if (IsInPlay() && GetAvatar().IsValid()) CheckSideBody(m_live.m_Horn, kHornCheckMask, false);
        break;
    case kState_Falling: LandFromFall(); break;
    case kState_Sinking: UpdateSunk(uGameClock); break;
    case kState_Jumping: Land(); break;
    case kState_Recoiling: UpdateRecoil(); break;
    default: break;
    }
}

void BisonPayload::CheckSideBody(AvatarHandle& body, uint32_t uMask, bool bForced)
{
    if (!body.IsValid()) return;
    Interaction interaction;
    for (uint32_t uTaken = 0; uTaken < PhysicsMan::INTERACTIONS_MAX && body.NextInteraction(interaction); ++uTaken) {
        // Outside the walking state the contacts are still taken off the body, but none of them
        // rams.
        if (!interaction.m_First.IsValid() || !interaction.m_Second.IsValid() || m_live.m_State != kState_Walking)
            continue;
        Ram(interaction.m_vPoint.x, interaction.m_vPoint.y, bForced);
        return;
    }
    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    if (!pPhysics) return;
    SegmentHit hit;
    // With no usable contact, the line from the bison to the side body is tested, which finds
    // things lying between the two. A negative result means no hit.
    if (pPhysics->CastSegment(GetAvatarPosition(), body.GetPosition(), g_uPayloadSensor, uMask, &hit) >= 0.0f)
        Ram(hit.m_vPoint.x, hit.m_vPoint.y, bForced);
}

void BisonPayload::ResetSamples()
{
    float fWalkSpeed = 0.0f;
    ReadTuning("WalkSpeed", fWalkSpeed);
    for (float& fSample : m_live.m_StepSamples) fSample = fWalkSpeed * kBisonStep;
    m_live.m_SampleIndex = 0;
}

void BisonPayload::Walk(uint32_t uGameClock)
{
    const WalkTuning tuning = ReadWalkTuning();
    const float fWalkSpeed = tuning.fWalkSpeed;
    WalkStep(StepLength(fWalkSpeed), tuning.fStepDown, tuning.fStepUp);
    if (m_live.m_State != kState_Walking) StopAndPuff();
    UpdateDust(uGameClock);

    const XVector2f at = GetAvatarPosition();
    const float dx = at.x - m_live.m_LastWalkPosition.x, dy = at.y - m_live.m_LastWalkPosition.y;
    const float s = dx * dx + dy * dy;
    const float fLongest = 3.0f * fWalkSpeed * kBisonStep;
    // A move longer than three nominal steps is left out of the samples, as it would hide a stall
    // for the next sixteen. At a walk speed of 100 the limit is 9.9 units, compared as 98.01
    // because s is squared.
    if (s <= fLongest * fLongest) {
        m_live.m_StepSamples[m_live.m_SampleIndex] = s;
        m_live.m_SampleIndex = (m_live.m_SampleIndex + 1) % kSamples;
    }
    float fSum = 0.0f;
    for (const float fSample : m_live.m_StepSamples) fSum += fSample;
    // Stuck against something: it rams where it stands.
    if (s < kBisonStuckStep && fSum / static_cast<float>(kSamples) < kBisonStuckMean) Ram(at.x, at.y, false);
    // The ram above may have ended the bison, so the avatar is checked again before its position
    // is read.
    if (GetAvatar().IsValid()) m_live.m_LastWalkPosition = GetAvatarPosition();
}

bool BisonPayload::Ram(float x, float y, bool bForced)
{
    // Update wears the countdown down. A horn contact or a stall is turned away until it reaches
    // 0, while the ground-check body rams regardless.
    if (m_live.m_RecoilCountdown != 0 && !bForced) return false;
    StopRunSound();
    m_live.m_State = kState_Recoiling;
    XString recoil;
    ReadTuning("RecoilAnim", recoil);
    if (IsSeen()) PlayMeshAnim(recoil.CStr(), false);
    m_live.m_RecoilCountdown = 0;
    ReadTuning("RecoilDelay", m_live.m_RecoilCountdown);
    // The AI's simulation plays the first ram as the last.
    if (!IsSeen()) m_live.m_ExplosionsLeft = 0;
    // Tested before the count is lowered, so a NumExplosions of 3 gives three rams with an
    // explosion and a recoil, and the fourth detonates.
    if (m_live.m_ExplosionsLeft == 0) {
        Detonate();
        End();
        return true;
    }
    --m_live.m_ExplosionsLeft;
    XString effect;
    ReadTuning("ExplosionEffect", effect);
    if (effect.IsEmpty()) QelAssertFailed(__FILE__, __LINE__, "ExplosionEffect != 0 && \"Explosion effect name not initialised.\"");
    // Told by a story on the payload's own, released on every road.
    StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive();
    const XString storyName = GetStoryName();
    // Without an archive the explosion is told with kNone, and nothing is released afterwards.
    const uint32_t uStory =
        pArchive ? pArchive->EnterAddLeave(GetStoryId(), "Payload", storyName.CStr()) : StoryArchive::kNone;
    if (ExplosionMan* pExplosions = ExplosionMan::GetInstance())
        pExplosions->Explode({x, y + kRamRise}, uStory, effect.CStr(), true, true);
    if (pArchive && uStory != StoryArchive::kNone) pArchive->Release(uStory);
    float fNudge = 0.0f;
    ReadTuning("RecoilNudge", fNudge);
    // Signed by the facing like the horn's offset, so a RecoilNudge of the opposite sign to
    // HornXOffset pushes the bison away from its horn side.
    Kick({SignedByFacing(fNudge), 0.0f});
    return true;
}

void BisonPayload::Kick(const XVector2f& vImpulse)
{
    GetAvatar().AddImpulse(vImpulse);
}

void BisonPayload::UpdateRecoil()
{
    // The recoil lasts as long as its animation, not as long as RecoilCountdown, which only holds
    // back unforced rams.
    if (IsTunedAnimRunning("RecoilAnim")) return;
    Hop();
    HoldSideBodies(false);
}

// ---- The animal's hooks ---------------------------------------------------------------------------

void BisonPayload::End()
{
    if (IsSeen()) {
        StopRunSound();
        StopSnorts();
    }
    // Runs for an unseen bison too. The bodies only leave the physics step here and are kept for
    // the next launch.
    HoldSideBodies(false);
    LiveLevel::End();
}

void BisonPayload::Sink()
{
    StopRunSound();
    m_live.m_State = kState_Sinking;
    LiveLevel::Sink();
}

void BisonPayload::Jump()
{
    // Sound and animation change only on entering the state; the base jump runs on each call.
    if (m_live.m_State != kState_Jumping) {
        StopRunSound();
        m_live.m_State = kState_Jumping;
        XString jump;
        ReadTuning("JumpAnim", jump);
        if (IsSeen()) PlayMeshAnim(jump.CStr(), false);
    }
    LiveLevel::Jump();
}

// This is the way into walking. It takes the side bodies back into the physics step after
// UpdateRecoil let them go, and refills the samples so that steps from before the fall do not
// count towards a stall.
void BisonPayload::StopAndPuff()
{
    StartRunSound();
    m_live.m_State = kState_Walking;
    HoldSideBodies(true);
    ResetSamples();
}

void BisonPayload::Hop()
{
    StopRunSound();
    // From here OnFuseTick calls LandFromFall instead of Walk, so neither the stall test nor the
    // side body checks run during the fall.
    m_live.m_State = kState_Falling;
    XString fall;
    ReadTuning("FallAnim", fall);
    if (IsSeen()) PlayMeshAnim(fall.CStr(), false);
    LiveLevel::Hop();
}
