/*
 * Drives a digging animal through two linked variables: the burrow mode tells whether it walks,
 * leaps or digs and decides what input, fuse and contacts do, while the state selects the step
 * that OnFuseTick runs. Launch puts both at walking and links the input node. "Fire" or the end of
 * the fuse then leads through BeginBurrow to StartDigging, for the alternative form by way of a
 * wind-up, a leap and a contact with land. From there UpdateDigging moves the mole and carves
 * until one of several conditions reaches Detonate and End. Sounds, effect and input link are let
 * go in End.
 */
#include "Grubs/Payloads/MolePayload.h"

#include "Grubs/Flow/Property.h"
#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Payloads/PayloadClassIds.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/World/EffectsMan.h"

#include "Landscape/BaseLandscape.h"
#include "XBase/QelAssert.h"
#include "XMath/QelMath.h"

GRUBS_IMPLEMENT_TASK_CLASS(MolePayload, AnimalPayload, XEntityClass, &CLSID_MolePayload);

namespace {

// Seconds per step: turns the tuned rates into the amount for one step, so a burrow speed of 100
// moves the mole 3.3 units per tick.
constexpr float kMoleStep = 0.033f;
constexpr float kMoleTwoPi = 6.2831855f;
// The payload sensor's landscape bit in both masks: a digging mole passes through the land.
constexpr uint32_t kMoleLandscapeBit = 0x1;

// One channel table serves every mole, built at the first call; the pressed state itself is kept
// per mole in the live run.
PayloadInputChannels& MoleChannels()
{
    static PayloadInputChannels s_channels("Fire", "WalkLeftRight");
    return s_channels;
}

}  // namespace

MolePayload::~MolePayload() = default;

void MolePayload::Start()
{
    LiveLevel::Start();
    m_pRunSound = MakeLoop("Fracas/Weapons/MoleRunLoop");
    m_pDigSound = MakeLoop("Fracas/Weapons/MoleDigLoop");
    m_nBurrowEffect = -1;
    m_live.m_NodeId = NextNodeId(NodeCounter::kBurrowers);
    m_live.m_BreakOutDeadline = 0;
    // Registered here but linked only by a successful Launch, so a mole that was never launched is
    // not yet listening.
    m_InputNode.Register(m_live.m_NodeId, &PayloadInputNode::Handler<MolePayload>, reinterpret_cast<uintptr_t>(this));
}

void MolePayload::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    const uintptr_t uHead = reinterpret_cast<uintptr_t>(&m_live);
    Property::Register(uHead, uHead + sizeof m_live);
}

void MolePayload::OnPostRestore()
{
    // Effects are never carried over a restore: the burrow effect from before it goes.
    DestroyEffect(m_nBurrowEffect);
    LiveLevel::OnPostRestore();
    if (!IsInPlay()) {
        m_InputNode.Unlink();
        return;
    }
    // The range tests rely on the enumerators running without gaps from the first to the last
    // named here. The finite tests keep a NaN or infinity out of the sine, cosine and position
    // sums of the dig.
    const bool bSound = m_live.m_State >= kState_Walking && m_live.m_State <= kState_Hopping &&
                        m_live.m_BurrowMode >= kBurrow_Walking && m_live.m_BurrowMode <= kBurrow_Digging &&
                        QelFinite(m_live.m_Heading) && m_live.m_Heading >= -kQelPi && m_live.m_Heading <= kQelPi &&
                        QelFinite(m_live.m_DigDirection.x) && QelFinite(m_live.m_DigDirection.y);
    if (!bSound) {
        QelAssertFailed(__FILE__, __LINE__, "the mole's state, burrow mode and heading are its own");
        LeavePlayQuietly();
        m_InputNode.Unlink();
    }
}

bool MolePayload::Launch(const PayloadParams& record)
{
    if (!LiveLevel::Launch(record)) return false;
    // Must come before the tuning is read, because IsAltForm looks at this flag to choose the walk
    // clip.
    m_live.m_MoleFlags = record.m_KindByte != 0 ? kMole_AltForm : 0;
    m_live.m_BreakOutDeadline = 0;
    XString walk;
    ReadTuning(IsAltForm() ? "AltWalkAnim" : "WalkAnim", walk);
    SetWalkAnim(walk.CStr());
    if (IsSeen()) PlayWalkAnim();
    // Set before StopAndPuff, whose StartRunSound does nothing in any other mode. StopAndPuff then
    // supplies the rest of the walking condition: state, zero velocity and no gravity.
    m_live.m_BurrowMode = kBurrow_Walking;
    StopLoop(m_pDigSound);
    StartLoop(m_pRunSound);
    StopAndPuff();
    XString burrow;
    ReadTuning("BurrowEffect", burrow);
    EffectsMan* pEffects = EffectsMan::GetInstance();
    // Only created here; StartDigging places it and attaches it to the body. The handle stays -1
    // for a mole that is not seen or has no effect tuned.
    if (IsSeen() && pEffects && !burrow.IsEmpty()) m_nBurrowEffect = pEffects->CreateParticleEffect(burrow.CStr());
    m_InputNode.Link();
    return true;
}

// ---- Input ----------------------------------------------------------------------------------------

void MolePayload::ApplyInput(int32_t nKind, int32_t nChannel, float fValue)
{
    MoleChannels().Apply(m_live.m_Input, nKind, nChannel, fValue);
}

// A press while leaping is ignored. A press that starts a plain dig goes on to the steering below
// in the same call, since the mode is then already digging.
void MolePayload::HandleInput(PayloadControlRecord& /*record*/)
{
    if (!IsInPlay()) return;
    if (IsNewPress(m_live.m_Input.GetState(0))) {
        switch (m_live.m_BurrowMode) {
        case kBurrow_Digging:
            Detonate();
            End();
            return;
        case kBurrow_Walking: BeginBurrow(); break;
        default: break;
        }
    }
    if (m_live.m_BurrowMode != kBurrow_Digging) return;
    float fTurnRate = 0.0f;
    ReadTuning("BurrowTurnRate", fTurnRate);
    // The tuned rate counts half turns per second: a rate of 1 gives pi * 0.033, about 0.104
    // radians per call. WrapHeading brings the sum back into the range that OnPostRestore insists
    // on.
    const float fStep = fTurnRate * kQelPi * kMoleStep;
    const uint8_t uSteer = m_live.m_Input.GetState(1);
    if (uSteer & 0x01) m_live.m_Heading = WrapHeading(m_live.m_Heading - fStep);
    if (uSteer & 0x04) m_live.m_Heading = WrapHeading(m_live.m_Heading + fStep);
}

void MolePayload::BeginBurrow()
{
    if (IsAltForm()) {
        StartLeap();
        return;
    }
    ResetMeshAnims();
    StartDigging(0.0f, -1.0f);
}

// ---- End and detonation ---------------------------------------------------------------------------

void MolePayload::End()
{
    StopSounds();
    DestroyEffect(m_nBurrowEffect);
    m_InputNode.Unlink();
    LiveLevel::End();
}

void MolePayload::Detonate()
{
    StopSounds();
    LiveLevel::Detonate();
}

// Takes the mole out of play, so UpdateDigging returns straight after calling it instead of moving
// or carving on.
void MolePayload::ExplodeHere()
{
    Detonate();
    End();
}

// Reached twice in a plain mole's life: the first run of the fuse starts the dig, StartDigging
// resets the fuse, and the second run ends in the explosion.
void MolePayload::OnFuseOut()
{
    switch (m_live.m_BurrowMode) {
    case kBurrow_Digging: ExplodeHere(); break;
    case kBurrow_Walking: BeginBurrow(); break;
    default: break;
    }
}

void MolePayload::TickFuse()
{
    if (m_live.m_BurrowMode != kBurrow_Leaping) LiveLevel::TickFuse();
}

// ---- Sounds, effect and mesh ----------------------------------------------------------------------

void MolePayload::StartRunSound()
{
    // The mode test lets the shared walking steps call this pair freely: a leaping or digging mole
    // neither starts nor stops its run loop through them.
    if (m_live.m_BurrowMode == kBurrow_Walking) StartLoop(m_pRunSound);
}

void MolePayload::StopRunSound()
{
    if (m_live.m_BurrowMode == kBurrow_Walking) StopLoop(m_pRunSound);
}

void MolePayload::StopSounds()
{
    StopLoop(m_pRunSound);
    StopLoop(m_pDigSound);
}

void MolePayload::ResetMeshAnims()
{
    if (IsSeen() && GetMesh()) GetMesh()->ResetAnims();
}

void MolePayload::UpdateOrientation()
{
    // The body stays upright here because the direction is shown by the turn clip that
    // PoseTurnAnim sets, not by rotating the mesh.
    if (m_live.m_State == kState_Leaping || m_live.m_State == kState_Digging) {
        SetRotation({0.0f, 0.0f, 0.0f});
        return;
    }
    LiveLevel::UpdateOrientation();
}

// ---- States ---------------------------------------------------------------------------------------

void MolePayload::OnFuseTick(uint32_t uGameClock)
{
    switch (m_live.m_State) {
    case kState_Walking: Walk(uGameClock); break;
    case kState_Airborne: Land(); break;
    case kState_Sinking: UpdateSunk(uGameClock); break;
    case kState_WindUp: UpdateWindUp(); break;
    case kState_Leaping: UpdateLeapFlight(); break;
    case kState_Digging: UpdateDigging(uGameClock); break;
    case kState_Hopping: LandAndWalk(); break;
    default: break;
    }
}

// No foothold means a turn. A foothold that is not settled means a jump, even if the path is
// blocked as well; only a settled step with a blocked path turns the mole round.
void MolePayload::Walk(uint32_t /*uGameClock*/)
{
    const WalkTuning tuning = ReadWalkTuning();
    const float fStep = StepLength(tuning.fWalkSpeed);
    const StepResult step = WalkStep(fStep, tuning.fStepDown, tuning.fStepUp);
    if (!step.bFound) {
        Turn();
        return;
    }
    const bool bClear = IsPathClear(fStep, tuning.fStepUp);
    if (!step.bSettled) {
        Jump();
    } else if (!bClear) {
        Turn();
    }
}

void MolePayload::Sink()
{
    StopRunSound();
    m_live.m_State = kState_Sinking;
    LiveLevel::Sink();
}

void MolePayload::Jump()
{
    if (m_live.m_State == kState_Airborne) return;
    StopRunSound();
    m_live.m_State = kState_Airborne;
    LiveLevel::Jump();
}

void MolePayload::StopAndPuff()
{
    StartRunSound();
    GetAvatar().SetVelocity({0.0f, 0.0f});
    m_live.m_State = kState_Walking;
    // Walking moves by steps and not by falling; UpdateWindUp has to restore gravity before a leap
    // for this reason.
    SetGravityFactor(0.0f);
    PuffDust();
}

void MolePayload::Hop()
{
    if (m_live.m_State == kState_Hopping) return;
    m_live.m_State = kState_Hopping;
    LiveLevel::Hop();
}

void MolePayload::StartLeap()
{
    if (m_live.m_State == kState_WindUp) return;
    StopSounds();
    m_live.m_State = kState_WindUp;
    m_live.m_BurrowMode = kBurrow_Leaping;
    // The full fuse is put back, and TickFuse then holds it there until the dig begins.
    ResetFuse();
    XString jump;
    ReadTuning("JumpAnim", jump);
    if (IsSeen()) PlayMeshAnim(jump.CStr(), false);
}

void MolePayload::UpdateWindUp()
{
    // The impulse waits for the one-shot jump clip to finish, so the clip's length sets the delay
    // before take-off.
    if (IsTunedAnimRunning("JumpAnim")) return;
    XVector3f vLeap = {0.0f, 0.0f, 0.0f};
    ReadTuning("LeapImpulse", vLeap);
    GetAvatar().AddImpulse({SignedByFacing(vLeap.x * kMoleStep), vLeap.y * kMoleStep});
    PlayAtAvatar("Fracas/Weapons/MoleJump");
    RestoreGravity();
    XString dig;
    ReadTuning("DigAnim", dig);
    if (IsSeen() && !IsMeshAnimPlaying(dig.CStr())) PlayMeshAnim(dig.CStr(), true);
    StopRunSound();
    m_live.m_State = kState_Leaping;
}

void MolePayload::UpdateLeapFlight()
{
    // Falling uses pose 0.5, the same pose a dig straight down gets in UpdateDigging; rising uses
    // 0.
    PoseTurnAnim(GetAvatar().GetVelocity().y < 0.0f ? 0.5f : 0.0f);
}

void MolePayload::StartDigging(float dx, float dy)
{
    if (m_live.m_State == kState_Digging) return;
    StopLoop(m_pRunSound);
    m_live.m_State = kState_Digging;
    m_live.m_BurrowMode = kBurrow_Digging;
    StartLoop(m_pDigSound);
    ResetFuse();
    AvatarHandle& avatar = GetAvatar();
    avatar.SetVelocity({0.0f, 0.0f});
    SetGravityFactor(0.0f);
    avatar.ClearMaskBits(kMoleLandscapeBit);
    m_live.m_DigDirection = {dx, dy};
    // The angle is measured from +y, so (0, -1) gives pi, straight down, and (1, 0) gives pi/2.
    // The arccosine cannot tell left from right, so the facing supplies the sign: a mole facing
    // left gets -pi/2 for the latter.
    const float fHeading = QelAcos(dy);
    m_live.m_Heading = GetFacing() == kFacing_Left ? -fHeading : fHeading;
    EffectsMan* pEffects = EffectsMan::GetInstance();
    if (IsSeen() && pEffects && m_nBurrowEffect != -1) {
        const XVector2f at = GetAvatarPosition();
        pEffects->StartEffectAt(m_nBurrowEffect, at.x, at.y);
        pEffects->AttachEffect(m_nBurrowEffect, avatar, false);
    }
    XString dig;
    ReadTuning("DigAnim", dig);
    if (IsSeen()) PlayMeshAnim(dig.CStr(), true);
}

void MolePayload::UpdateDigging(uint32_t uGameClock)
{
    SetGravityFactor(0.0f);
    float fSpeed = 0.0f, fGougeRadius = 0.0f;
    ReadTuning("BurrowSpeed", fSpeed);
    ReadTuning("BurrowGougeRadius", fGougeRadius);
    float fSine = 0.0f, fCosine = 0.0f;
    QelSinCos(m_live.m_Heading, fSine, fCosine);
    // Recomputed from the heading on each tick, so steering done in HandleInput takes effect at
    // the next step.
    m_live.m_DigDirection = {fSine, fCosine};

    BaseLandscape* pLandscape = BaseLandscape::GetInstance();
    XVector2f at = GetAvatarPosition();
    // Tested at the current place, before the move, so the mole explodes where it stands and does
    // not advance further.
    if (pLandscape && (pLandscape->IsIndestructible() || pLandscape->IsPointIndestructible(at.x, at.y))) {
        ExplodeHere();
        return;
    }
    const float fStep = fSpeed * kMoleStep;
    at = {at.x + fSine * fStep, at.y + fCosine * fStep};
    PlaceAvatar(at);
    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    if (pPhysics && pPhysics->QueryExplorerAt(GetAvatar().GetIdent(), g_uLocationExplorer, kDiggingMask)) {
        ExplodeHere();
        return;
    }

    float fAhead = 0.0f;
    ReadTuning("DistanceAheadMultiplier", fAhead);
    if (pLandscape) {
        // Two overlapping cuts per tick: with a step of 3.3 and a multiplier of 2, one lies 6.6
        // units ahead along the heading and the other at the mole itself.
        pLandscape->Gouge(at.x + fSine * fStep * fAhead, at.y + fCosine * fStep * fAhead, fGougeRadius);
        pLandscape->Gouge(at.x, at.y, fGougeRadius);
    }
    // Maps the heading onto the clip's 0 to 1 range: -pi/2 gives 0.25, either pi or -pi gives 0.5,
    // pi/2 gives 0.75 and 0 gives 1.
    PoseTurnAnim(m_live.m_Heading < 0.0f ? m_live.m_Heading / -kMoleTwoPi : (kMoleTwoPi - m_live.m_Heading) / kMoleTwoPi);

    // Out in the open the mole goes on a little, then explodes, wherever it is by then.
    float fCheck = 0.0f, fWidth = 0.0f;
    ReadTuning("BurrowFallingCheckDist", fCheck);
    ReadTuning("CollisionWidth", fWidth);
    const bool bOpen = pLandscape && pLandscape->IsRectClear(at.x + fSine * fCheck, at.y + fCosine * fCheck, fWidth, fCheck * 0.5f);
    // Set only once, so steering back into the land does not call the explosion off. A mole first
    // in the open at 10000 explodes at the first tick from 10400 on.
    if (bOpen && m_live.m_BreakOutDeadline == 0) m_live.m_BreakOutDeadline = uGameClock + kBreakOutDelay;
    if (m_live.m_BreakOutDeadline != 0 && uGameClock >= m_live.m_BreakOutDeadline) {
        m_live.m_BreakOutDeadline = 0;
        ExplodeHere();
    }
}

// ---- Contacts -------------------------------------------------------------------------------------

void MolePayload::OnInteraction(const Interaction& interaction)
{
    if (m_live.m_BurrowMode == kBurrow_Walking) {
        LiveLevel::OnInteraction(interaction);
        return;
    }
    const XVector2f normal = interaction.m_vNormal;
    switch (ResponseOf(interaction.m_Second)) {
    case kPSM_Landscape:
        // A contact normal that is not a number gives no heading.
        if (!QelFinite(normal.x) || !QelFinite(normal.y)) return;
        if (m_live.m_BurrowMode == kBurrow_Leaping) {
            // A leap always turns into a vertical dig, up or down by the sign of the normal's y; a
            // normal of exactly 0 in y digs down.
            StartDigging(0.0f, normal.y > 0.0f ? 1.0f : -1.0f);
        } else {
            const XVector2f v = GetAvatar().GetVelocity();
            if (v.x * normal.x + v.y * normal.y < 0.0f) {
                ResetMeshAnims();
                StartDigging(normal.x, normal.y);
            }
        }
        return;
    case kPSM_ActiveGrub:
        ResetGraceCount();
        // During the launch grace a touch of the active grub only resets the grace count;
        // afterwards it explodes the mole like any other body.
        if (HasFlag2(kFlag2_LaunchGrace)) return;
        break;
    default:
        break;
    }
    // Moved to the contact first, so the explosion is centred on the point of impact.
    PlaceAvatar(interaction.m_vPoint);
    ExplodeHere();
}
