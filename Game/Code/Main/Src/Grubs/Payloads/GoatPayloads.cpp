/*
 * Runs two walking animals whose mode is set by StopAndPuff, Jump and Sink and acted on at each
 * fuse tick. Start makes the sounds and registers the input node, Launch links it once the base
 * accepts, and End unlinks it. Input arrives through ApplyInput, which updates the stored state,
 * and HandleInput looks there for a new press. The skunk adds a phase on top, moved on by a press
 * or by the end of its fuse. Most overrides do their own part first and then call the animal's
 * version.
 */
#include "Grubs/Payloads/GoatPayloads.h"

#include "Grubs/Flow/Property.h"
#include "Grubs/Payloads/PayloadClassIds.h"

#include "XBase/QelAssert.h"

#include <cmath>

GRUBS_IMPLEMENT_TASK_CLASS(GoatPayload, AnimalPayload, XEntityClass, &CLSID_GoatPayload);
GRUBS_IMPLEMENT_TASK_CLASS(SkunkPayload, AnimalPayload, XEntityClass, &CLSID_SkunkPayload);

namespace {

PayloadInputChannels& GoatFireChannels()
{
    // Built on first use and shared by all goats; what is pressed is kept per goat in its live
    // run.
    static PayloadInputChannels s_channels("Fire");
    return s_channels;
}

PayloadInputChannels& SkunkFireChannels()
{
    static PayloadInputChannels s_channels("Fire");
    return s_channels;
}

// A walking mode of the goat and the skunk.
bool IsGoatMode(int32_t nMode)
{
    // Relies on the order of the enum: 0 to 2 pass, while flying (3) and dropping (4) are refused.
    return nMode >= kAnimalMode_Walking && nMode <= kAnimalMode_Sinking;
}

}  // namespace

// ---- Goat -----------------------------------------------------------------------------------------

GoatPayload::~GoatPayload() = default;

void GoatPayload::Start()
{
    LiveLevel::Start();
    m_pRunSound = MakeLoop("Fracas/Weapons/GoatRunLoop");
    // The id must be drawn before Register uses it. The object's address goes along so that the
    // handler can find this goat.
    m_live.m_NodeId = NextNodeId(NodeCounter::kFireWalkers);
    m_InputNode.Register(m_live.m_NodeId, &PayloadInputNode::Handler<GoatPayload>, reinterpret_cast<uintptr_t>(this));
}

void GoatPayload::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    const uintptr_t uHead = reinterpret_cast<uintptr_t>(&m_live);
    Property::Register(uHead, uHead + sizeof m_live);
}

void GoatPayload::OnPostRestore()
{
    LiveLevel::OnPostRestore();
    if (IsInPlay() && !IsGoatMode(m_live.m_Mode)) {
        QelAssertFailed(__FILE__, __LINE__, "the goat's mode is one it walks in");
        LeavePlayQuietly();
    }
    // Out of play the node takes no input, whatever the restore found.
    if (!IsInPlay()) m_InputNode.Unlink();
}

bool GoatPayload::Launch(const PayloadParams& record)
{
    if (!LiveLevel::Launch(record)) return false;
    // Puts the goat in walking mode and starts the run loop, so mode and sound agree from the
    // first tick.
    StopAndPuff();
    m_InputNode.Link();
    return true;
}

void GoatPayload::ApplyInput(int32_t nKind, int32_t nChannel, float fValue)
{
    GoatFireChannels().Apply(m_live.m_FireInput, nKind, nChannel, fValue);
}

void GoatPayload::HandleInput(PayloadControlRecord& /*record*/)
{
    if (!IsInPlay() || !IsNewPress(m_live.m_FireInput.GetState(0))) return;
    Detonate();
    End();
}

void GoatPayload::End()
{
    StopLoop(m_pRunSound);
    m_InputNode.Unlink();
    LiveLevel::End();
}

void GoatPayload::Detonate()
{
    // End stops this loop as well, because it can come without an explosion. When both run, the
    // loop is stopped twice, so StopLoop has to bear a repeated call.
    StopLoop(m_pRunSound);
    LiveLevel::Detonate();
}

void GoatPayload::Sink()
{
    m_live.m_Mode = kAnimalMode_Sinking;
    StopLoop(m_pRunSound);
    LiveLevel::Sink();
}

void GoatPayload::OnFuseTick(uint32_t uGameClock)
{
    RunWalkingMode(m_live.m_Mode, uGameClock);
}

void GoatPayload::Jump()
{
    if (IsSeen()) {
        XString anim;
        ReadTuning(GetFacing() == kFacing_Left ? "JumpLeftAnim" : "JumpRightAnim", anim);
        PlayMeshAnim(anim.CStr(), true);
    }
    // A further jump while already jumping restarts the animation and the base's jump, but does
    // not play the sound again.
    if (m_live.m_Mode != kAnimalMode_Jumping) {
        m_live.m_Mode = kAnimalMode_Jumping;
        StopLoop(m_pRunSound);
        PlayAtTurnPosition("Fracas/Weapons/GoatJump");
    }
    LiveLevel::Jump();
}

void GoatPayload::StopAndPuff()
{
    m_live.m_Mode = kAnimalMode_Walking;
    StartLoop(m_pRunSound);
    LiveLevel::StopAndPuff();
}

void GoatPayload::Hop()
{
    // The turn comes first because Jump picks its animation by the facing.
    Turn();
    Jump();
}

// ---- Skunk ----------------------------------------------------------------------------------------

SkunkPayload::~SkunkPayload() = default;

void SkunkPayload::Start()
{
    LiveLevel::Start();
    m_pRunSound = MakeLoop("Fracas/Weapons/SkunkRunLoop");
    m_pGasSound = MakeLoop("Fracas/Weapons/SkunkGasLoop");
    // With zero here, the first spraying tick at any clock above 0 releases a puff without
    // waiting.
    m_live.m_NextPuffTime = 0;
    m_live.m_NodeId = NextNodeId(NodeCounter::kFireWalkers);
    m_InputNode.Register(m_live.m_NodeId, &PayloadInputNode::Handler<SkunkPayload>, reinterpret_cast<uintptr_t>(this));
}

void SkunkPayload::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    const uintptr_t uHead = reinterpret_cast<uintptr_t>(&m_live);
    Property::Register(uHead, uHead + sizeof m_live);
}

void SkunkPayload::OnPostRestore()
{
    LiveLevel::OnPostRestore();
    // A restored run could hold any number, so both values are checked before the animal acts on
    // them.
    if (IsInPlay() && (!IsGoatMode(m_live.m_Mode) || m_live.m_Phase < 0 || m_live.m_Phase > 1)) {
        QelAssertFailed(__FILE__, __LINE__, "the skunk's mode and phase are its own");
        LeavePlayQuietly();
    }
    // Out of play the node takes no input, whatever the restore found.
    if (!IsInPlay()) m_InputNode.Unlink();
}

bool SkunkPayload::Launch(const PayloadParams& record)
{
    if (!LiveLevel::Launch(record)) return false;
    m_live.m_Phase = 0;
    StopAndPuff();
    m_InputNode.Link();
    return true;
}

void SkunkPayload::ApplyInput(int32_t nKind, int32_t nChannel, float fValue)
{
    SkunkFireChannels().Apply(m_live.m_FireInput, nKind, nChannel, fValue);
}

void SkunkPayload::HandleInput(PayloadControlRecord& /*record*/)
{
    if (!IsInPlay() || !IsNewPress(m_live.m_FireInput.GetState(0))) return;
    if (m_live.m_Phase == 0) {
        StartSpraying();
        PlayActivate();
    } else {
        // The second press takes the same path as the second end of the fuse, so the explosion is
        // written once.
        OnFuseOut();
    }
}

void SkunkPayload::StartSpraying()
{
    // Without the reset, spraying after an early press would get only what was left of the walking
    // time. AttachTrail, overridden below, also brings in the gas loop.
    ResetFuse();
    m_live.m_Phase = 1;
    AttachTrail();
}

void SkunkPayload::PlayActivate()
{
    if (IsSeen() && !IsMeshAnimPlaying(GetJumpAnim().CStr())) PlayMeshAnim("Activate", true);
}

XString SkunkPayload::GetJumpAnim() const
{
    XString jump;
    ReadTuning("JumpAnim", jump);
    return jump;
}

void SkunkPayload::OnFuseOut()
{
    // The first end of the fuse only changes the phase; the skunk stays in play.
    if (m_live.m_Phase == 0) {
        StartSpraying();
        return;
    }
    // Cleared before End, whose IsSpraying test then fails, so the trail is not stopped a second
    // time.
    m_live.m_Phase = 0;
    StopTrail();
    Detonate();
    End();
}

void SkunkPayload::OnFuseTick(uint32_t uGameClock)
{
    if (m_live.m_Phase == 1 && uGameClock > m_live.m_NextPuffTime) {
        float fDelay = 0.0f;
        ReadTuning("LaunchDelay", fDelay);
        // The delay is tuned in seconds and the clock counts ms: at 1000 a delay of 0.25 sets
        // 1250. The test above is strict, so a tick at exactly 1250 does not puff yet.
        m_live.m_NextPuffTime = uGameClock + static_cast<uint32_t>(std::trunc(fDelay * 1000.0f));
        SpawnChainedPayloads();
        PlayActivate();
    }
    // Runs in both phases, so the mode is still handled while the skunk sprays.
    RunWalkingMode(m_live.m_Mode, uGameClock);
}

void SkunkPayload::End()
{
    // The trail is attached only on entering the spraying phase, so there is none to stop in the
    // other.
    if (IsSpraying()) StopTrail();
    StopLoop(m_pRunSound);
    StopLoop(m_pGasSound);
    m_InputNode.Unlink();
    LiveLevel::End();
}

void SkunkPayload::Detonate()
{
    StopLoop(m_pRunSound);
    StopLoop(m_pGasSound);
    LiveLevel::Detonate();
}

void SkunkPayload::AttachTrail()
{
    LiveLevel::AttachTrail();
    StartLoop(m_pGasSound);
}

void SkunkPayload::StopTrail()
{
    LiveLevel::StopTrail();
    StopLoop(m_pGasSound);
}

void SkunkPayload::Sink()
{
    if (IsSpraying()) StopTrail();
    m_live.m_Mode = kAnimalMode_Sinking;
    StopLoop(m_pRunSound);
    StopLoop(m_pGasSound);
    LiveLevel::Sink();
}

void SkunkPayload::Land()
{
    // The walk animation is held back while the jump animation is still running, so landing does
    // not cut it off.
    if (IsSeen() && !IsTunedAnimRunning("JumpAnim")) {
        XString walk;
        ReadTuning("WalkAnim", walk);
        PlayMeshAnim(walk.CStr(), true);
    }
    LiveLevel::Land();
}

void SkunkPayload::Jump()
{
    if (IsSeen()) PlayMeshAnim(GetJumpAnim().CStr(), true);
    // Set with no test of the old mode, unlike the goat's, so each call plays the jump sound.
    m_live.m_Mode = kAnimalMode_Jumping;
    StopLoop(m_pRunSound);
    PlayAtAvatar("Fracas/Weapons/SkunkJump");
    LiveLevel::Jump();
}

void SkunkPayload::StopAndPuff()
{
    // Undoes what Jump did to mode and sound: walking again, with the run loop back on.
    m_live.m_Mode = kAnimalMode_Walking;
    StartLoop(m_pRunSound);
    LiveLevel::StopAndPuff();
}

void SkunkPayload::Hop()
{
    Turn();
    Jump();
}
