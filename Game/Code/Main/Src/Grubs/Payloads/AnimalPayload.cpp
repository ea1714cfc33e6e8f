/*
 * Drives a walking creature through fixed 33 ms updates: each ages the turn lock-out and the fuse,
 * hands control to the kind's own tick hook or to the fuse-out hook, then compares the avatar's
 * height with the water level. The tick hook picks a mode, and its walking branch probes the
 * physics world at several heights, moves the avatar by hand when a step settles, and otherwise
 * jumps or turns. Contacts come in separately and meet this flow in the on-ground flag: impulses
 * clear it, contacts set it and landing waits for it. Launch must succeed before the rest has
 * meaning, as it resets the run. Meshes, effects and sounds are skipped while the AI simulates.
 */
#include "Grubs/Payloads/AnimalPayload.h"

#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/Property.h"
#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/Payloads/PayloadClassIds.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Sound/SoundMan.h"
#include "Grubs/World/BackgroundMan.h"
#include "Grubs/World/EffectsMan.h"

#include "Landscape/BaseLandscape.h"
#include "XBase/QelAssert.h"
#include "XMath/QelMath.h"
#include "app/TaskManager.h"

#include <cmath>

GRUBS_IMPLEMENT_TASK_CLASS(AnimalPayload, BasePayload, XEntityClass, &CLSID_AnimalPayload);

namespace {

// The length of one update in seconds, for speeds and impulses. The constant below is the same
// length in milliseconds, for timers; change one without the other and distances no longer match
// the timers.
constexpr float kAnimalStep = 0.033f;
constexpr uint32_t kAnimalUpdateMs = 33;
// How far the settled walker looks down for the ground's normal.
constexpr float kGroundProbeDepth = 100.0f;
// The gravity of a body in water: it sinks slowly.
constexpr float kSinkingGravity = 0.075f;
// How long a sunk animal lies on the bottom before it stops sinking.
constexpr uint32_t kSinkDurationMs = 3000;
// The flags the run may hold.
constexpr uint8_t kAnimalKnownFlags = AnimalPayload::kAnimal_Sinking | AnimalPayload::kAnimal_OnGround;

// Shared by all animals in the process and kept out of the live run, so registering or restoring
// an animal does not touch these counters.
int32_t g_nFireWalkerNodeId = 0;
int32_t g_nBurrowerNodeId = 0;

}  // namespace

AnimalPayload::~AnimalPayload() = default;

void AnimalPayload::Start()
{
    LiveLevel::Start();
    m_nTrailEffect = -1;
}

void AnimalPayload::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    const uintptr_t uHead = reinterpret_cast<uintptr_t>(&m_live);
    // One address range covers the whole run, its end one past the last byte, so a field added to
    // the struct is included without another call. The animation name and trail handle lie outside
    // it.
    Property::Register(uHead, uHead + sizeof m_live);
}

void AnimalPayload::OnPostRestore()
{
    // Effects are never carried over a restore: the trail from before it goes.
    DestroyEffect(m_nTrailEffect);
    // The base goes first because it may take the payload out of play itself; then there is no run
    // left to judge.
    LiveLevel::OnPostRestore();
    if (!IsInPlay()) return;
    // The known bits are 0x02 and 0x04, so flags of 0x06 pass and 0x01 fails. Both coordinates
    // must be finite, since Walk computes a distance from them.
    if ((m_live.m_AnimalFlags & ~kAnimalKnownFlags) != 0 ||
        !(QelFinite(m_live.m_LastJumpPosition.x) && QelFinite(m_live.m_LastJumpPosition.y))) {
        QelAssertFailed(__FILE__, __LINE__, "the animal's run is sound");
        LeavePlayQuietly();
    }
}

// ---- Launch and update ----------------------------------------------------------------------------

bool AnimalPayload::Launch(const PayloadParams& record)
{
    // A launch the base refuses leaves the animal's run as it was.
    if (!LiveLevel::Launch(record)) return false;
    m_live.m_AnimalFlags = 0;
    GetAvatar().SetWorkInertia(-1.0f);
    m_live.m_KindValue = 0;
    m_live.m_TurnLockOut = 0;
    m_live.m_KindFloats[0] = m_live.m_KindFloats[1] = 0.0f;
    m_live.m_LastJumpPosition = {0.0f, 0.0f};
    // The fuse has to be stored before ResetFuse, which derives the remaining time from it. A
    // record fuse of 0 therefore runs out in the first update.
    m_live.m_Fuse = record.m_Fuse;
    ResetFuse();
    if (IsSeen()) {
        // The tuning is read only while the name is empty, so a name a kind has set through
        // SetWalkAnim wins, and a name once read serves later launches too.
        if (m_WalkAnim.IsEmpty()) {
            XString walk;
            ReadTuning("WalkAnim", walk);
            m_WalkAnim = walk;
        }
        PlayWalkAnim();
        XString trail;
        ReadTuning("TrailEffect", trail);
        EffectsMan* pEffects = EffectsMan::GetInstance();
        // The trail is only created here. It starts and follows the avatar once AttachTrail is
        // called.
        if (pEffects && !trail.IsEmpty()) m_nTrailEffect = pEffects->CreateParticleEffect(trail.CStr());
    }
    m_live.m_NextDustTime = 0;
    return true;
}

uint32_t AnimalPayload::Update(uint32_t uGameClock)
{
    LiveLevel::Update(uGameClock);
    // The base update can end the payload, so play is tested again before timers and hooks run.
    if (!IsInPlay()) return kAnimalUpdateMs;
    // Clamped because the value is unsigned: 50 becomes 17 and then 0, where a plain subtraction
    // would wrap to a huge lock-out.
    m_live.m_TurnLockOut = m_live.m_TurnLockOut > kAnimalUpdateMs ? m_live.m_TurnLockOut - kAnimalUpdateMs : 0;
    TickFuse();
    if (!IsSinking() && IsSeen()) ShowCountdown();
    // kNoFuse is not zero, so an animal without a fuse keeps getting its tick. Only a fuse that
    // has counted down to exactly 0 takes the other branch.
    if (m_live.m_FuseRemaining != 0) {
        OnFuseTick(uGameClock);
    } else {
        OnFuseOut();
    }
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // Play is tested once more because the hook just called may have ended the animal.
    if (IsInPlay() && GetAvatar().IsValid() && pTurn && GetAvatar().GetPosition().y < pTurn->GetWaterLevel())
        OnEnterWater();
    return kAnimalUpdateMs;
}

uint32_t AnimalPayload::GetCountdown() const
{
    // Without a fuse nothing counts down: the remainder's -1 would read as one second for ever.
    if (m_live.m_FuseRemaining == kNoFuse) return 0;
    // Whole seconds rounded down, plus one: 4999 ms shows 5, 999 ms shows 1, and 5000 ms gives 6,
    // which is above the limit and shows nothing.
    const uint32_t uSeconds = static_cast<uint32_t>(static_cast<int32_t>(m_live.m_FuseRemaining) / 1000 + 1);
    return uSeconds <= kCountdownSeconds ? uSeconds : 0;
}

void AnimalPayload::ShowCountdown()
{
    const uint32_t uSeconds = GetCountdown();
    HudMan* pHud = HudMan::GetInstance();
    if (uSeconds == 0 || !pHud) return;
    pHud->ShowEquipNumbers(static_cast<int32_t>(uSeconds), GetAvatarPosition(), {0.0f, 10.0f});
}

void AnimalPayload::TickFuse()
{
    // The sentinel must not be decremented, or an animal without a fuse would begin a countdown
    // from the largest unsigned value.
    if (m_live.m_FuseRemaining == kNoFuse) return;
    m_live.m_FuseRemaining = m_live.m_FuseRemaining > kAnimalUpdateMs ? m_live.m_FuseRemaining - kAnimalUpdateMs : 0;
}

void AnimalPayload::ResetFuse()
{
    m_live.m_FuseRemaining = m_live.m_Fuse == -1 ? kNoFuse : static_cast<uint32_t>(m_live.m_Fuse);
}

void AnimalPayload::OnFuseOut()
{
    // Detonation comes before End, which then puts the fuse back to kNoFuse so that the zero is
    // not met again.
    Detonate();
    End();
}

void AnimalPayload::HandleInput(PayloadControlRecord& record)
{
    // Written on each call, not just cleared once: after the animal has left play the same call
    // writes 1 in all three.
    const uint8_t uAllowed = IsInPlay() ? 0 : 1;
    for (int32_t i = 0; i < 3; ++i) record.m_Permissions[i] = uAllowed;
}

// ---- End, detonation and water --------------------------------------------------------------------

void AnimalPayload::End()
{
    LiveLevel::End();
    StopTrail();
    m_live.m_FuseRemaining = kNoFuse;
}

void AnimalPayload::Detonate()
{
    LiveLevel::Detonate();
    // The base detonation takes place in water too; only the blast effect is withheld there.
    if (IsSeen() && !IsInWater()) PlayBlast();
}

void AnimalPayload::OnEnterWater()
{
    GetAvatar().SetVelocity({0.0f, 0.0f});
    SetGravityFactor(kSinkingGravity);
    // This test must come before Sink, which sets the flag it reads. While the flag stays set,
    // further calls for an animal still below the water level make no second splash.
    if (IsSeen() && !IsSinking()) {
        if (BackgroundMan* pBackground = BackgroundMan::GetInstance()) {
            const XVector2f at = GetAvatarPosition();
            pBackground->SpawnSplash(BackgroundMan::kSplash_Large, {at.x, at.y, 0.0f});
        }
    }
    Sink();
}

void AnimalPayload::Sink()
{
    XString sink;
    ReadTuning("SinkAnim", sink);
    if (IsSeen()) PlayMeshAnim(sink.CStr(), true);
    m_live.m_AnimalFlags |= kAnimal_Sinking;
    // The old fuse is dropped so that it cannot run out during the sinking. The freed field is
    // then used by UpdateSunk for its deadline.
    m_live.m_FuseRemaining = kNoFuse;
    // Sinking lasts only if there is something to watch: a mesh and a named clip longer than zero.
    // Otherwise, and whenever the AI simulates, the animal ends within this call.
    const bool bShowsSinking = IsSeen() && GetMesh() && !sink.IsEmpty() && GetMeshAnimLength(sink.CStr()) > 0.0f;
    if (!bShowsSinking) End();
}

void AnimalPayload::UpdateSunk(uint32_t uGameClock)
{
    // While sinking, kNoFuse means the deadline has not been set yet. The field then takes a point
    // on the game clock, not a remaining time, and 0 when unseen so that the wait is over at once.
    if (m_live.m_FuseRemaining == kNoFuse && IsSinking())
        m_live.m_FuseRemaining = IsSeen() ? uGameClock + kSinkDurationMs : 0;
    // With no sinking under way the field is kNoFuse, the largest value it can hold, so the clock
    // cannot exceed it and the call does nothing.
    if (uGameClock <= m_live.m_FuseRemaining) return;
    if (IsSeen()) {
        XString sunk;
        ReadTuning("SunkAnim", sunk);
        PlayMeshAnim(sunk.CStr(), true);
    }
    // Clearing both the deadline and the flag keeps the next call from starting another wait.
    m_live.m_FuseRemaining = kNoFuse;
    m_live.m_AnimalFlags = static_cast<uint8_t>(m_live.m_AnimalFlags & ~kAnimal_Sinking);
}

// ---- Effects and dust -----------------------------------------------------------------------------

void AnimalPayload::UpdateDust(uint32_t uGameClock)
{
    if (IsSeen() && uGameClock > m_live.m_NextDustTime) PuffDust();
}

void AnimalPayload::PuffDust()
{
    if (!IsSeen()) return;
    uint32_t uDelay = 0;
    float fRaise = 0.0f;
    ReadTuning("DustDelay", uDelay);
    ReadTuning("DustYOffset", fRaise);
    TaskManager* pTasks = TaskManager::GetInstance();
    // The next puff is due after the tuned delay plus a random part drawn with a bound of 100 ms,
    // so puffs are not evenly spaced. The time is set even when there is no effects manager to
    // show the dust.
    m_live.m_NextDustTime = GameClock() + uDelay + (pTasks ? pTasks->LogicalRandomBelow(100) : 0);
    if (EffectsMan* pEffects = EffectsMan::GetInstance()) {
        const XVector2f at = GetAvatarPosition();
        pEffects->PlayEffect("AnimalDustFX", {at.x, at.y + fRaise, 0.0f});
    }
}

void AnimalPayload::AttachTrail()
{
    EffectsMan* pEffects = EffectsMan::GetInstance();
    // A handle of -1 means that launch created no trail or that StopTrail has destroyed it; a new
    // one comes only with another launch.
    if (!IsSeen() || !pEffects || m_nTrailEffect == -1) return;
    const XVector2f at = GetAvatarPosition();
    pEffects->StartEffectAt(m_nTrailEffect, at.x, at.y);
    pEffects->AttachEffect(m_nTrailEffect, GetAvatar(), false);
}

void AnimalPayload::StopTrail()
{
    if (IsSeen()) DestroyEffect(m_nTrailEffect);
}

void AnimalPayload::DestroyEffect(int32_t& nHandle)
{
    if (nHandle == -1) return;
    if (EffectsMan* pEffects = EffectsMan::GetInstance()) {
        pEffects->DetachEffect(nHandle);
        pEffects->DestroyParticleEffect(nHandle);
    }
    // Reset even when there is no manager, so the handle is given up once and a repeated call does
    // nothing. This lets both End and OnPostRestore call here.
    nHandle = -1;
}

bool AnimalPayload::IsTunedAnimRunning(const char* pszKey) const
{
    BaseMesh* pMesh = GetMesh();
    if (!IsSeen() || !pMesh) return false;
    XString name;
    ReadTuning(pszKey, name);
    return !name.IsEmpty() && pMesh->GetAnimRemaining(pMesh->GetClipIndex(name.CStr())) > 0.0f;
}

void AnimalPayload::PoseTurnAnim(float fFraction)
{
    BaseMesh* pMesh = GetMesh();
    if (!IsSeen() || !pMesh) return;
    XString turn;
    ReadTuning("TurnAnim", turn);
    if (turn.IsEmpty()) return;
    const int32_t nClip = pMesh->GetClipIndex(turn.CStr());
    // The fraction picks a time within the clip: 0.5 of a clip 2 seconds long holds it at 1
    // second. A negative index means no such clip and is skipped.
    if (nClip >= 0) pMesh->SetClipWeight(nClip, pMesh->GetClipDuration(nClip) * fFraction, 1.0f);
}

void AnimalPayload::PlayBlast()
{
    EffectsMan* pEffects = EffectsMan::GetInstance();
    if (!IsSeen() || !pEffects) return;
    XString blast;
    ReadTuning("BlastEffect", blast);
    if (blast.IsEmpty()) return;
    const XVector2f at = GetAvatarPosition();
    pEffects->PlayEffect(blast.CStr(), {at.x, at.y, 0.0f});
}

// ---- Orientation and contacts ---------------------------------------------------------------------

void AnimalPayload::UpdateOrientation()
{
    const int32_t eFacing = GetFacing();
    const float fYaw = eFacing == kFacing_Left ? -kQelPi / 2.0f : (eFacing == kFacing_Right ? kQelPi / 2.0f : 0.0f);
    // The lean is the body's angle, which WalkStep sets from the ground's normal and LandAndWalk
    // levels to 0.
    SetRotation({0.0f, fYaw, GetAvatar().GetAngle()});
}

void AnimalPayload::OnInteraction(const Interaction& interaction)
{
    const AvatarHandle& other = interaction.m_Second;
    switch (ResponseOf(other)) {
    case kPSM_ActiveGrub:
        ResetGraceCount();
        // During the launch grace, touching the active creature must not stop the animal or count
        // as ground.
        if (HasFlag2(kFlag2_LaunchGrace)) return;
        break;
    case kPSM_Landscape:
    case kPSM_Grub:
    case kPSM_Obstacle:
        break;
    default:
        // Payloads, barrels and the cavern borders.
        return;
    }
    if (!other.IsValid()) return;
    GetAvatar().SetVelocity({0.0f, 0.0f});
    // Land over the animal's head stops it without giving it ground to stand on.
    const bool bOverhead = ResponseOf(other) == kPSM_Landscape && interaction.m_vPoint.y > GetAvatarPosition().y;
    // Only land gets the overhead test. A creature or an obstacle counts as ground even when the
    // contact point is above the animal's centre.
    if (!bOverhead) SetOnGround(true);
}

void AnimalPayload::SetOnGround(bool bOnGround)
{
    m_live.m_AnimalFlags = bOnGround ? static_cast<uint8_t>(m_live.m_AnimalFlags | kAnimal_OnGround)
                                     : static_cast<uint8_t>(m_live.m_AnimalFlags & ~kAnimal_OnGround);
}

// ---- Moves ----------------------------------------------------------------------------------------

float AnimalPayload::SignedByFacing(float x) const
{
    const int32_t eFacing = GetFacing();
    return eFacing == kFacing_Left ? -x : (eFacing == kFacing_Right ? x : 0.0f);
}

float AnimalPayload::StepLength(float fWalkSpeed) const
{
    return SignedByFacing(fWalkSpeed * kAnimalStep);
}

void AnimalPayload::RestoreGravity()
{
    float fGravity = 0.0f;
    ReadTuning("GravityFactor", fGravity);
    SetGravityFactor(fGravity);
}

void AnimalPayload::AddFacingImpulse(float x, float y)
{
    // The flag is cleared so that LandAndWalk waits for a fresh contact and does not land the
    // animal in the update it leaves the ground. Gravity is put back too, in case a mode had
    // changed it.
    SetOnGround(false);
    GetAvatar().AddImpulse({SignedByFacing(x), y});
    RestoreGravity();
}

void AnimalPayload::Hop()
{
    float fWalkSpeed = 0.0f;
    ReadTuning("WalkSpeed", fWalkSpeed);
    // The forward push is twice one walking step: at a walk speed of 30 it is 2 x 30 x 0.033 =
    // 1.98, with a fixed upward push.
    AddFacingImpulse(2.0f * fWalkSpeed * kAnimalStep, 0.0825f);
}

void AnimalPayload::Jump()
{
    XVector3f vImpulse = {0.0f, 0.0f, 0.0f};
    ReadTuning("JumpImpulse", vImpulse);
    // A tuned impulse of (60, 90) gives 1.98 along the facing and 2.97 upwards; the z part is not
    // used.
    AddFacingImpulse(vImpulse.x * kAnimalStep, vImpulse.y * kAnimalStep);
}

void AnimalPayload::Turn()
{
    // The lock-out keeps a walker blocked on both sides from flipping in every update. A value of
    // 500 ms is used up by the 16th update, which may turn again.
    if (m_live.m_TurnLockOut != 0) return;
    uint32_t uLockOut = 0;
    ReadTuning("TurnLockOut", uLockOut);
    m_live.m_TurnLockOut = uLockOut;
    // An animal that faces neither way turns left.
    SetFacing(GetFacing() == kFacing_Left ? kFacing_Right : kFacing_Left);
}

void AnimalPayload::StopAndPuff()
{
    GetAvatar().SetVelocity({0.0f, 0.0f});
    // PuffDust does not look at this time, so the puff comes at once and overwrites the zero. When
    // unseen it returns early and the zero stays.
    m_live.m_NextDustTime = 0;
    PuffDust();
}

void AnimalPayload::Land()
{
    LandAndWalk();
}

void AnimalPayload::LandAndWalk()
{
    AvatarHandle& avatar = GetAvatar();
    // The body is levelled even in the air; dust and the walk animation wait for ground. The mode
    // is not changed here, so moving on to walking is left to the kind's state machine.
    avatar.SetAngle(0.0f);
    avatar.SetNewAngle(0.0f);
    if (!IsOnGround()) return;
    StopAndPuff();
    if (IsSeen()) PlayWalkAnim();
}

void AnimalPayload::RunWalkingMode(int32_t nMode, uint32_t uGameClock)
{
    switch (nMode) {
    case 0: Walk(uGameClock); break;
    case 1: Land(); break;
    case 2: UpdateSunk(uGameClock); break;
    default: break;
    }
}

// ---- Walking --------------------------------------------------------------------------------------

void AnimalPayload::PlaceAvatar(const XVector2f& vAt)
{
    AvatarHandle& avatar = GetAvatar();
    avatar.SetPosition(vAt);
    // With position and test position equal, no movement is left between them. The bounds follow
    // because the body was moved by hand.
    avatar.SetNewPosition(vAt);
    if (PhysicsMan* pPhysics = PhysicsMan::GetInstance()) pPhysics->RefreshAvatarBounds(avatar.GetIdent());
}

bool AnimalPayload::OverlapsAt(const XVector2f& vAt, uint32_t uMask)
{
    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    // Without physics everything reads as free, so a step finds room but no ground.
    if (!pPhysics) return false;
    // The explorer sweeps from the position to the test position: both go to the point, so
    // that it tests the body resting there.
    AvatarHandle& avatar = GetAvatar();
    const XVector2f vPosition = avatar.GetPosition();
    const XVector2f vTest = avatar.GetNewPosition();
    avatar.SetPosition(vAt);
    avatar.SetNewPosition(vAt);
    const bool bOverlaps = pPhysics->QueryExplorer(avatar.GetIdent(), g_uLocationExplorer, uMask);
    // Both points are put back whatever the answer, so a probe does not move the animal. The
    // bounds are not entered again here, unlike in PlaceAvatar.
    avatar.SetPosition(vPosition);
    avatar.SetNewPosition(vTest);
    return bOverlaps;
}

float AnimalPayload::CastWalkSegment(const XVector2f& vFrom, const XVector2f& vTo, uint32_t uMask, XVector2f* pPoint)
{
    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    if (!pPhysics) return -1.0f;
    SegmentHit hit;
    const float fAt = pPhysics->CastSegment(vFrom, vTo, g_uLocationExplorer, uMask, &hit);
    // A hit counts only when it names a body that is still the one the cast met.
    if (fAt < 0.0f || !hit.m_Avatar.IsValid()) return -1.0f;
    if (pPoint) *pPoint = hit.m_vPoint;
    return fAt;
}

bool AnimalPayload::IsPathClear(float dx, float dy)
{
    float fScale = 0.0f;
    ReadTuning("JumpTurnRayScaleFactor", fScale);
    const XVector2f from = GetAvatarPosition();
    // The ray runs along the step and hurdle height, lengthened by the tuned factor: a step of 1,
    // a hurdle of 10 and a factor of 3 look 3 ahead and 30 up.
    return CastWalkSegment(from, {from.x + fScale * dx, from.y + fScale * dy}, kWalkingMask) < 0.0f;
}

AnimalPayload::WalkTuning AnimalPayload::ReadWalkTuning() const
{
    WalkTuning tuning = {0.0f, 0.0f, 0.0f, 0.0f};
    ReadTuning("StepUpHeight", tuning.fStepUp);
    ReadTuning("StepDownHeight", tuning.fStepDown);
    ReadTuning("HurdleHeight", tuning.fHurdle);
    ReadTuning("WalkSpeed", tuning.fWalkSpeed);
    return tuning;
}

void AnimalPayload::Walk(uint32_t uGameClock)
{
    const WalkTuning tuning = ReadWalkTuning();
    const float fStep = StepLength(tuning.fWalkSpeed);
    const float fHurdle = tuning.fHurdle;
    if (WalkStep(fStep, tuning.fStepDown, tuning.fStepUp).bSettled) {
        UpdateDust(uGameClock);
        return;
    }
    XVector2f& last = m_live.m_LastJumpPosition;
    const XVector2f at = GetAvatarPosition();
    const float dx = at.x - last.x, dy = at.y - last.y;
    // Squares are compared to avoid a root. After a jump at (100, 50), a block at (102, 53) gives
    // 13, below 25, so the animal turns; at (103, 54) it gives 25 and may jump again. A zero in
    // either coordinate counts as no earlier jump.
    const bool bFarFromLastJump = last.x == 0.0f || last.y == 0.0f || dx * dx + dy * dy >= kJumpRetryDistance * kJumpRetryDistance;
    if (bFarFromLastJump && IsPathClear(fStep, fHurdle)) {
        Jump();
        last = at;
    } else {
        Turn();
        // Forgetting the jump lets the next obstacle be jumped however near it is. This happens
        // even if the lock-out refused the turn.
        last = {0.0f, 0.0f};
    }
}

AnimalPayload::StepResult AnimalPayload::WalkStep(float dx, float fLow, float fHigh)
{
    StepResult result = {false, false};
    const XVector2f from = GetAvatarPosition();
    const XVector2f level = {from.x + dx, from.y};
    XVector2f chosen = from;

    // From the top when the level target is taken, else from the level down: the lowest free
    // candidate of the first free run wins, and a blocked one right below it means ground.
    for (float h = OverlapsAt(level, kWalkingMask) ? fHigh : 0.0f; h > fLow; h -= 1.0f) {
        const XVector2f candidate = {from.x + dx, from.y + h};
        // The segment back to the start stops a step through land too thin to overlap either end.
        // A hit at fraction 0 lies at the candidate itself and does not count.
        const bool bFree = !OverlapsAt(candidate, kWalkingMask) && !(CastWalkSegment(candidate, from, kLandscapeMask) > 0.0f);
        if (bFree) {
            chosen = candidate;
            result.bFound = true;
        } else {
            // With the level blocked, a range of -3 to 3 and free room down to +1, the search
            // takes 3, 2, 1, meets the block at 0 and settles on +1. Blocked heights above the
            // first free one are passed over, and a column with no free height leaves both results
            // false.
            result.bSettled = result.bFound;
            if (result.bFound) break;
        }
    }

    bool bCanJump = false, bCanTurn = false;
    ReadTuning("CanJump", bCanJump);
    ReadTuning("CanTurn", bCanTurn);
    if (bCanJump || bCanTurn) {
        if (result.bFound) {
            // Such a walker steps only onto ground (or against something) in the column ahead.
            float fScale = 0.0f;
            ReadTuning("ScaleFactorOnX", fScale);
            // The first search's verdict is dropped and only the column ahead decides. If that is
            // empty the avatar is not moved, so Walk jumps or turns at an edge where a plain
            // walker would go over it.
            result.bSettled = false;
            for (float h = fLow; h < fHigh && !result.bSettled; h += 1.0f)
                result.bSettled = OverlapsAt({from.x + fScale * dx, from.y + h}, kWalkingMask);
        }
    } else if (result.bFound && !result.bSettled) {
        // It walks off the edge and falls.
        PlaceAvatar(level);
        return {true, false};
    }

    if (result.bSettled) {
        XVector2f ground = {0.0f, 0.0f};
        const BaseLandscape* pLandscape = BaseLandscape::GetInstance();
        // The cast starts from where the animal stood before the step, not from the chosen point.
        // With no land within reach the old angle stays.
        if (pLandscape && CastWalkSegment(from, {from.x, from.y - kGroundProbeDepth}, kLandscapeMask, &ground) >= 0.0f) {
            XVector3f normal = {0.0f, 1.0f, 0.0f};
            pLandscape->GetNormal(normal, ground.x, ground.y, 0.0f, 0.0f, nullptr);
            // Flat ground with normal (0, 1) gives 0; a normal of (0.5, 0.866) gives about -0.52
            // radians.
            GetAvatar().SetAngle(-std::atan2(normal.x, normal.y));
        }
        PlaceAvatar(chosen);
    }
    return result;
}

// ---- Sounds ---------------------------------------------------------------------------------------

void AnimalPayload::PlayAtTurnPosition(const char* pszEvent)
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    if (!pTurn || !IsSeen()) return;
    if (SoundMan* pSound = SoundMan::GetInstance()) pSound->PlaySound(pszEvent, pTurn->GetTurnPosition(), 0, nullptr, nullptr);
}

void AnimalPayload::PlayAtAvatar(const char* pszEvent) const
{
    if (!IsSeen()) return;
    const XVector2f at = GetAvatarPosition();
    if (SoundMan* pSound = SoundMan::GetInstance()) pSound->PlaySound(pszEvent, {at.x, at.y, 0.0f}, 0, nullptr, nullptr);
}

QelPtr<BaseSound> AnimalPayload::MakeLoop(const char* pszEvent)
{
    return IsSeen() ? BaseSound::Create(pszEvent) : nullptr;
}

void AnimalPayload::StartLoop(BaseSound* pSound) const
{
    // The playing test lets a state machine call this in every update without restarting the
    // sound. A null loop, as MakeLoop returns while the AI simulates, is accepted here and in
    // StopLoop.
    if (IsSeen() && pSound && !pSound->IsPlaying()) pSound->PlayAtAvatar(GetAvatar());
}

void AnimalPayload::StopLoop(BaseSound* pSound)
{
    if (IsSeen() && pSound && pSound->IsPlaying()) pSound->Stop(BaseSound::kStop_Now);
}

// ---- Node ids -------------------------------------------------------------------------------------

int32_t AnimalPayload::NextNodeId(NodeCounter counter)
{
    return counter == NodeCounter::kFireWalkers ? ++g_nFireWalkerNodeId : ++g_nBurrowerNodeId;
}

float AnimalPayload::WrapHeading(float fHeading)
{
    constexpr float kTwoPi = 6.2831855f;
    // At most one full turn is added or taken away, so the input must lie within 3 pi of zero: 3.5
    // becomes about -2.78, but 10 would still be above pi.
    if (fHeading < -kQelPi) fHeading += kTwoPi;
    if (fHeading > kQelPi) fHeading -= kTwoPi;
    return fHeading;
}

void AnimalPayload::ResetNodeIds(int32_t nAfter)
{
    g_nFireWalkerNodeId = nAfter;
    g_nBurrowerNodeId = nAfter;
}
