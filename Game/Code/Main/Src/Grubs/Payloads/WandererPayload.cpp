/*
 * A walking animal is driven by m_State, on which OnFuseTick picks the step to run. Walking leads
 * to Hop when the way ahead is clear and to Turn when it isn't; Hop and Jump set the airborne
 * states, while contacts in OnInteraction only stop the body and mark it as on the ground. A press
 * of "Fire" enters the jumping state straight from HandleInput. The loop sound starts in
 * StopAndPuff and is stopped by each change to another state.
 */
#include "Grubs/Payloads/WandererPayload.h"

#include "Grubs/Flow/Property.h"
#include "Grubs/Payloads/PayloadClassIds.h"

#include "XBase/QelAssert.h"

GRUBS_IMPLEMENT_TASK_CLASS(WandererPayload, AnimalPayload, XEntityClass, &CLSID_WandererPayload);

namespace {

constexpr float kWandererStep = 0.033f;
// How many steps ahead the look-ahead reaches.
constexpr float kWandererLookAhead = 50.0f;
// A body moving up faster than this is rising: its contacts do not land it.
constexpr float kWandererRising = 0.00001f;

PayloadInputChannels& WandererFireChannels()
{
    static PayloadInputChannels s_channels("Fire");
    return s_channels;
}

}  // namespace

WandererPayload::~WandererPayload() = default;

void WandererPayload::Start()
{
    LiveLevel::Start();
    m_pLoopSound = MakeLoop("Fracas/Weapons/WandererLoop");
    m_live.m_NodeId = NextNodeId(NodeCounter::kBurrowers);
    m_InputNode.Register(m_live.m_NodeId, &PayloadInputNode::Handler<WandererPayload>, reinterpret_cast<uintptr_t>(this));
}

void WandererPayload::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    const uintptr_t uHead = reinterpret_cast<uintptr_t>(&m_live);
    Property::Register(uHead, uHead + sizeof m_live);
}

void WandererPayload::OnPostRestore()
{
    LiveLevel::OnPostRestore();
    // The range test relies on the enum running without gaps from walking to jumping; a state
    // added outside these ends would be rejected here.
    if (IsInPlay() && (m_live.m_State < kState_Walking || m_live.m_State > kState_Jumping)) {
        QelAssertFailed(__FILE__, __LINE__, "the wanderer's state is one of its four");
        LeavePlayQuietly();
    }
    // Out of play the node takes no input, whatever the restore found.
    if (!IsInPlay()) m_InputNode.Unlink();
}

bool WandererPayload::Launch(const PayloadParams& record)
{
    if (!LiveLevel::Launch(record)) return false;
    // Sets the walking state, starts the loop and cancels the speed the base launch may have
    // given.
    StopAndPuff();
    m_InputNode.Link();
    return true;
}

void WandererPayload::ApplyInput(int32_t nKind, int32_t nChannel, float fValue)
{
    WandererFireChannels().Apply(m_live.m_FireInput, nKind, nChannel, fValue);
}

void WandererPayload::HandleInput(PayloadControlRecord& /*record*/)
{
    if (!IsInPlay() || !IsNewPress(m_live.m_FireInput.GetState(0)) || !IsOnGround()) return;
    // Leaving the ground first makes a second press in the air fail the test above.
    SetOnGround(false);
    XVector3f vLeap = {0.0f, 0.0f, 0.0f};
    ReadTuning("HopImpulse", vLeap);
    // The tuned impulse is scaled by 0.033, so 100 becomes 3.3; the facing gives only the
    // horizontal part its sign.
    GetAvatar().AddImpulse({SignedByFacing(vLeap.x * kWandererStep), vLeap.y * kWandererStep});
    // StopAndPuff had set the gravity factor to 0; without this the leap would not come down.
    RestoreGravity();
    m_live.m_State = kState_Jumping;
    PlayJumpSound();
    SpawnChainedPayloads();
}

void WandererPayload::PlayJumpSound()
{
    StopLoop(m_pLoopSound);
    PlayAtAvatar("Fracas/Weapons/WandererJump");
}

void WandererPayload::End()
{
    StopLoop(m_pLoopSound);
    m_InputNode.Unlink();
    LiveLevel::End();
}

void WandererPayload::Detonate()
{
    // End stops the loop as well, so it falls silent whether the payload explodes or just ends.
    StopLoop(m_pLoopSound);
    LiveLevel::Detonate();
}

void WandererPayload::OnInteraction(const Interaction& interaction)
{
    switch (ResponseOf(interaction.m_Second)) {
    case kPSM_Landscape:
    case kPSM_Grub:
        break;
    case kPSM_ActiveGrub:
        ResetGraceCount();
        // During the launch grace the active creature can't land it, though the contact still
        // resets the grace count.
        if (HasFlag2(kFlag2_LaunchGrace)) return;
        break;
    default:
        return;
    }
    const AvatarHandle& self = interaction.m_First;
    if (!self.IsValid() || !(self.GetVelocity().y < kWandererRising)) return;
    float fBounceAngle = 0.0f;
    ReadTuning("BounceAngle", fBounceAngle);
    // The normal must point low enough: with a "BounceAngle" of -0.5, a y of -0.9 lands it and
    // -0.2 doesn't.
    if (!(interaction.m_vNormal.y < fBounceAngle)) return;
    GetAvatar().SetVelocity({0.0f, 0.0f});
    // The state is left alone here; the next fuse tick handles the landing through LandAndWalk or
    // Land.
    SetOnGround(true);
}

void WandererPayload::Sink()
{
    m_live.m_State = kState_Sinking;
    StopLoop(m_pLoopSound);
    LiveLevel::Sink();
}

void WandererPayload::OnFuseTick(uint32_t uGameClock)
{
    switch (m_live.m_State) {
    case kState_Walking: Walk(uGameClock); break;
    case kState_Falling: LandAndWalk(); break;
    case kState_Sinking: UpdateSunk(uGameClock); break;
    case kState_Jumping: Land(); break;
    default: break;
    }
}

void WandererPayload::Walk(uint32_t /*uGameClock*/)
{
    const WalkTuning tuning = ReadWalkTuning();
    const float fStep = StepLength(tuning.fWalkSpeed);
    // A settled step ends the tick; only a failed one needs the look-ahead.
    if (WalkStep(fStep, tuning.fStepDown, tuning.fStepUp).bSettled) return;
    if (IsPathAhead(fStep, -tuning.fHurdle)) {
        Hop();
    } else {
        Turn();
    }
}

bool WandererPayload::IsPathAhead(float dx, float /*dy*/)
{
    const XVector2f from = GetAvatarPosition();
    // A negative cast result means nothing was hit. From x 100 with a step of 0.2 the segment ends
    // at x 110, at the same height.
    return CastWalkSegment(from, {from.x + kWandererLookAhead * dx, from.y}, kLookAheadMask) < 0.0f;
}

void WandererPayload::Jump()
{
    // The guard keeps repeated calls from replaying the sound, while the base jump runs on each
    // call.
    if (m_live.m_State != kState_Jumping) {
        m_live.m_State = kState_Jumping;
        PlayJumpSound();
    }
    LiveLevel::Jump();
}

void WandererPayload::StopAndPuff()
{
    m_live.m_State = kState_Walking;
    StartLoop(m_pLoopSound);
    GetAvatar().SetVelocity({0.0f, 0.0f});
    SetGravityFactor(0.0f);
    PuffDust();
}

void WandererPayload::Hop()
{
    if (m_live.m_State != kState_Falling) {
        // Besides choosing the tick's branch, this state makes GetSecondQuery return 0 instead of
        // 2, already during the base hop below.
        m_live.m_State = kState_Falling;
        StopLoop(m_pLoopSound);
        const BaseSound* pSound = GetSound();
        if (!HasFlag2(kFlag2_LaunchGrace) && (!pSound || !pSound->IsPlaying()))
            PlayAtAvatar("Fracas/Weapons/WandererFall");
    }
    LiveLevel::Hop();
}
