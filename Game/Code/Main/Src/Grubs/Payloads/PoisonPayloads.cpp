/*
 * Runs a drifting cloud that poisons creatures, a bomb that flies with a trail, and a bomb that
 * spreads poison at its contacts and when it goes off. The cloud and the poison bomb are small
 * state machines whose whole state sits in m_live, which is registered and restored as one block.
 * Launch fills the run once the base launch succeeds, Update moves the timers, walks the pending
 * contacts and switches state, and End makes the run inactive before the base ends play. The cloud
 * uses only countdowns, while the bomb also compares deadlines with the game clock.
 */
#include "Grubs/Payloads/PoisonPayloads.h"

#include "Grubs/Flow/Property.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Payloads/PayloadClassIds.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/World/EffectsMan.h"

#include "QelScript/StoryArchive.h"
#include "QelScript/StoryHelper.h"
#include "XBase/QelAssert.h"

#include <cstring>

GRUBS_IMPLEMENT_TASK_CLASS(PoisonPayload, ProjectilePayload, XEntityClass, &CLSID_PoisonPayload);
GRUBS_IMPLEMENT_TASK_CLASS(PetrolBombPayload, ProjectilePayload, XEntityClass, &CLSID_PetrolBombPayload);
GRUBS_IMPLEMENT_TASK_CLASS(PoisonBombPayload, ProjectilePayload, XEntityClass, &CLSID_PoisonBombPayload);

namespace {

// Matches kAllianceBits: 0xF lets responses 0 to 3 through, and 3 is the last of them.
constexpr uint32_t kCloudLastAllianceResponse = 3;
// Every response of the payload sensor.
constexpr uint32_t kBombCollideBits = 0x1FF;

// A countdown's next value: 33 ms less, and 0 once 33 or less remain.
uint32_t CountDown(uint32_t uTimer)
{
    // The test comes before the subtraction because the timer is unsigned and would wrap below 0.
    // A timer of 100 runs 100, 67, 34, 1, 0, so it takes four updates.
    return uTimer > 33 ? uTimer - 33 : 0;
}

}  // namespace

PoisonPayload::PoisonPayload() = default;

PoisonPayload::~PoisonPayload()
{
    // Covers a cloud destroyed without passing through End, which otherwise releases the trigger.
    m_live.m_Trigger.Release();
}

void PoisonPayload::Start()
{
    LiveLevel::Start();
    m_live.m_State = kState_Inactive;
    m_live.m_Timer = 0;
}

void PoisonPayload::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    const uintptr_t uHead = reinterpret_cast<uintptr_t>(&m_live);
    // The range runs from the first byte of the run to one past its last, so a field added to the
    // struct is registered with no change here.
    Property::Register(uHead, uHead + sizeof m_live);
}

uint32_t PoisonPayload::RestoreLiveData(const uint8_t* pIn)
{
    if (pIn) {
        PoisonPayloadLive run;
        // The bytes are checked in a local copy before the base restores anything, so a refused
        // record leaves m_live as it was. A null pIn has nothing to check and goes straight to the
        // base.
        std::memcpy(&run, pIn, sizeof run);
        // A copy's key would let End release another owner's body.
        if (!IsOwnedHandleRun(run.m_Trigger)) {
            QelAssertFailed(__FILE__, __LINE__, "m_TriggerAvatar owned");
            return 0;
        }
    }
    return LiveLevel::RestoreLiveData(pIn);
}

void PoisonPayload::OnPostRestore()
{
    LiveLevel::OnPostRestore();
    // Must come before the release below: a handle that names another owner's body is dropped
    // here, so that release cannot reach it.
    ForgetForeignBody(m_live.m_Trigger, "m_TriggerAvatar is this cloud's");
    if (m_live.m_State >= kState_Waiting && m_live.m_State <= kState_Inactive) return;
    // The trigger of an unknown state may be gone already: nothing of the run is used.
    QelAssertFailed(__FILE__, __LINE__, "PoisonPayload : Unhandled state in ChangeState()");
    m_live.m_Trigger.Release();
    m_live.m_State = kState_Inactive;
    if (IsInPlay()) LeavePlayQuietly();
}

bool PoisonPayload::Launch(const PayloadParams& record)
{
    if (!LiveLevel::Launch(record)) return false;
    AvatarHandle& body = GetAvatar();
    body.SetWorkInertia(-1.0f);
    body.SetSensorByName("PoisonPayloadSensor");
    // The nine sensor bits are cleared first, then 0x9 turns on bits 0 and 3 alone.
    body.ClearMaskBits(kCloudMaskBits);
    body.SetCollideBits(kCloudCollideBits);

    float fRadius = 0.0f;
    ReadTuning("PoisonRadius", fRadius);
    CreateSensingBody(m_live.m_Trigger, "TriggerSensor", fRadius);
    if (m_live.m_Trigger.IsValid()) m_live.m_Trigger.SetIntersectBits(kAllianceBits);
    // Starts the activation countdown. The trigger already exists by now, but its contacts are not
    // read until the cloud is active.
    ChangeState(kState_Waiting);
    UpdateTrailEffect();
    return true;
}

void PoisonPayload::ChangeState(int32_t nState)
{
    switch (nState) {
    case kState_Waiting: m_live.m_Timer = ReadMilliseconds("ActivationDelay"); break;
    case kState_Active:
        if (m_live.m_Trigger.IsValid()) {
            // The body has drifted since launch, so the trigger is brought to it before the first
            // active update reads contacts.
            m_live.m_Trigger.SetPosition(GetAvatarPosition());
            m_live.m_Trigger.SetUpdateFlag();
        }
        m_live.m_Timer = ReadMilliseconds("LifeTime");
        break;
    case kState_Inactive: m_live.m_Trigger.Release(); break;
    // Returns before the state is written, so an unknown value leaves both the state and the timer
    // unchanged.
    default: QelAssertFailed(__FILE__, __LINE__, "PoisonPayload : Unhandled state in ChangeState()"); return;
    }
    m_live.m_State = nState;
}

uint32_t PoisonPayload::Update(uint32_t uGameClock)
{
    LiveLevel::Update(uGameClock);
    // The base update may have taken the cloud out of play, and then the timer and the trigger are
    // left alone.
    if (!IsInPlay()) return 33;
    m_live.m_Timer = CountDown(m_live.m_Timer);
    switch (m_live.m_State) {
    case kState_Waiting:
        // The countdown has already run in this update, so a delay of 33 ms or less activates the
        // cloud at once. Poisoning starts with the next update, as this pass stays in the waiting
        // case.
        if (m_live.m_Timer == 0) ChangeState(kState_Active);
        break;
    case kState_Active:
        // Poisoning comes before the timer test, so the update that ends the cloud still poisons.
        // Even a "LifeTime" of 0 gives one poisoning pass.
        PoisonCreatures();
        if (m_live.m_Trigger.IsValid()) m_live.m_Trigger.SetPosition(GetAvatarPosition());
        if (m_live.m_Timer == 0) End();
        break;
    default: break;
    }
    return 33;
}

void PoisonPayload::PoisonCreatures()
{
    Interaction interaction;
    // INTERACTIONS_MAX bounds the walk, skipped pairs included. The trigger is tested again on
    // each pass, because telling a creature runs its own code, which could end the cloud.
    for (uint32_t uWalked = 0; uWalked < PhysicsMan::INTERACTIONS_MAX && m_live.m_Trigger.IsValid(); ++uWalked) {
        if (!m_live.m_Trigger.NextInteraction(interaction)) break;
        if (!interaction.m_First.IsValid() || !interaction.m_Second.IsValid()) continue;
        // The trigger may be either body of the pair, so the other one is found by comparing
        // idents.
        const bool bTriggerFirst = interaction.m_First.GetIdent() == m_live.m_Trigger.GetIdent();
        const AvatarHandle& other = bTriggerFirst ? interaction.m_Second : interaction.m_First;
        TriggerSensorMask eResponse = kTrigger_Alliance1Grub;
        m_live.m_Trigger.GetSensorResponse(other.GetIdent(), eResponse);
        if (static_cast<uint32_t>(eResponse) > kCloudLastAllianceResponse) continue;
        if (BaseEntity* pEntity = other.GetEntity()) Poison(*pEntity);
    }
}

void PoisonPayload::Poison(BaseEntity& entity) const
{
    // The AI's trial shot leaves the creatures as they are: the poison works at the turn's end,
    // which the trial never reaches.
    if (!IsSeen()) return;
    StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive();
    // If the story cannot be opened, nothing has been entered and Leave must not be called. Once
    // it is open, Leave closes it and gives the id that the creature receives.
    if (!pArchive || pArchive->Enter(GetStoryId()) == StoryArchive::kNone) return;
    pArchive->AddWords("Poisonous");
    const uint32_t uStory = pArchive->Leave();
    if (uStory == StoryArchive::kNone) return;
    // A creature that takes the poison holds the story on its own; this one goes now.
    entity.OnStory(uStory);
    pArchive->Release(uStory);
}

void PoisonPayload::End()
{
    m_live.m_Trigger.Release();
    m_live.m_State = kState_Inactive;
    LiveLevel::End();
}

// ---- The petrol bomb ------------------------------------------------------------------------------

bool PetrolBombPayload::Launch(const PayloadParams& record)
{
    // The trail may follow the avatar, so it starts only after the base launch has succeeded.
    if (!ProjectilePayload::Launch(record)) return false;
    UpdateTrailEffect();
    return true;
}

// ---- The poison bomb ------------------------------------------------------------------------------

void PoisonBombPayload::Start()
{
    LiveLevel::Start();
    m_live.m_State = kState_Inactive;
    m_live.m_ActivationTimer = 0;
    m_live.m_PoisonGapTimer = 0;
    // kNever is the largest clock value, so neither deadline test in Update comes true until a
    // real time is set.
    m_live.m_BlastTime = kNever;
    m_live.m_ResetTime = kNever;
}

void PoisonBombPayload::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    const uintptr_t uHead = reinterpret_cast<uintptr_t>(&m_live);
    Property::Register(uHead, uHead + sizeof m_live);
}

uint32_t PoisonBombPayload::RestoreLiveData(const uint8_t* pIn)
{
    if (pIn) {
        PoisonBombLive run;
        std::memcpy(&run, pIn, sizeof run);
        // Unlike the cloud, which mends an unknown state after the restore, the bomb refuses the
        // record before the base reads it.
        if (run.m_State < kState_Arming || run.m_State > kState_Inactive) {
            QelAssertFailed(__FILE__, __LINE__, "0 && \"PoisonBombPayload : Unhandled state in ChangeState()\"");
            return 0;
        }
    }
    return LiveLevel::RestoreLiveData(pIn);
}

bool PoisonBombPayload::Launch(const PayloadParams& record)
{
    if (!LiveLevel::Launch(record)) return false;
    AvatarHandle& body = GetAvatar();
    body.SetWorkInertia(-1.0f);
    body.SetSensor(g_uPayloadSensor);
    body.SetCollideBits(kBombCollideBits);
    // Deadlines left from an earlier flight would set the bomb off or end it right after this
    // launch.
    m_live.m_BlastTime = kNever;
    m_live.m_ResetTime = kNever;
    m_live.m_PoisonGapTimer = 0;
    ChangeState(kState_Arming);
    return true;
}

void PoisonBombPayload::ChangeState(int32_t nState)
{
    if (nState == kState_Arming) {
        m_live.m_ActivationTimer = ReadMilliseconds("ActivationDelay");
    } else if (nState != kState_Active && nState != kState_Inactive) {
        QelAssertFailed(__FILE__, __LINE__, "0 && \"PoisonBombPayload : Unhandled state in ChangeState()\"");
        return;
    }
    m_live.m_State = nState;
}

uint32_t PoisonBombPayload::Update(uint32_t uGameClock)
{
    // Set before anything can detonate, because Detonate counts "ResetDelay" from this time.
    m_live.m_FrameTime = uGameClock;
    if (IsInPlay()) {
        float fBelow = 0.0f;
        ReadTuning("DetonateBelowSpeed", fBelow);
        const XVector2f vAt = GetAvatarPosition();
        const XVector2f vBefore = GetPreviousPosition();
        // Squares are compared to spare the root, and the test is strict. With a threshold of 5, a
        // move of (3, 4) gives 25 < 25, so the bomb does not go off; a threshold of 0 never sets
        // it off this way.
        const float fMovedSq = (vAt.x - vBefore.x) * (vAt.x - vBefore.x) + (vAt.y - vBefore.y) * (vAt.y - vBefore.y);
        // Still, or as good as still (a NaN compares as moving). A bomb that has gone off lies
        // still too: were it to go off again, each explosion would put its end off once more.
        if (fMovedSq < fBelow * fBelow && m_live.m_ResetTime == kNever) Detonate();
        // A detonation just above has set the blast time to kNever, so this test does not fire a
        // second time in the same update.
        if (m_live.m_BlastTime <= uGameClock) Detonate();
        // Strictly later: detonating at 1000 with a delay of 500 gives 1500, and an update at
        // exactly 1500 still keeps the bomb.
        if (m_live.m_ResetTime < uGameClock) End();
    }
    // Asked again, since the steps above may have ended the bomb.
    if (IsInPlay()) {
        m_live.m_ActivationTimer = CountDown(m_live.m_ActivationTimer);
        m_live.m_PoisonGapTimer = CountDown(m_live.m_PoisonGapTimer);
        if (m_live.m_State == kState_Arming || m_live.m_State == kState_Active) PoisonContacts();
        if (m_live.m_State == kState_Arming && m_live.m_ActivationTimer == 0) ChangeState(kState_Active);
    }
    // Runs last, after the bomb has taken its contacts off the list itself.
    LiveLevel::Update(uGameClock);
    return 33;
}

void PoisonBombPayload::PoisonContacts()
{
    Interaction interaction;
    for (uint32_t uWalked = 0; uWalked < PhysicsMan::INTERACTIONS_MAX && IsInPlay(); ++uWalked) {
        if (!GetAvatar().NextInteraction(interaction)) break;
        if (!interaction.m_First.IsValid() || !interaction.m_Second.IsValid()) continue;
        // Only the release waits for the gap; each valid contact still reaches OnInteraction. A
        // gap of 100 ms allows the next release on the fourth update after this one.
        if (m_live.m_PoisonGapTimer == 0) {
            SpawnChainedPayloads();
            m_live.m_PoisonGapTimer = ReadMilliseconds("PoisonGap");
        }
        OnInteraction(interaction);
    }
}

void PoisonBombPayload::PreEmptSpeech()
{
    int32_t nDelay = 0;
    ReadTuning("BlastDelay", nDelay);
    // "BlastDelay" is read as whole milliseconds, not seconds like "ActivationDelay". A delay of 0
    // or less is due at the current time.
    m_live.m_BlastTime = DeadlineAfter(GameClock(), nDelay);
    LiveLevel::PreEmptSpeech();
    XString speech;
    ReadTuning("PreEmptSpeech", speech);
}

void PoisonBombPayload::Detonate()
{
    LiveLevel::Detonate();
    int32_t nDelay = 0;
    ReadTuning("ResetDelay", nDelay);
    m_live.m_BlastTime = kNever;
    // Marks the bomb as gone off, which stops the stillness test in Update from detonating it
    // again.
    m_live.m_ResetTime = DeadlineAfter(m_live.m_FrameTime, nDelay);
    // This release ignores the gap timer.
    SpawnChainedPayloads();
    EffectsMan* pEffects = EffectsMan::GetInstance();
    if (IsSeen() && pEffects) {
        const XVector2f vAt = GetAvatarPosition();
        pEffects->PlayEffect("poisonpuff", {vAt.x, vAt.y, 0.0f});
    }
}

void PoisonBombPayload::End()
{
    // The run is cleared before the base ends play, so no deadline outlives the flight.
    m_live.m_State = kState_Inactive;
    m_live.m_BlastTime = kNever;
    m_live.m_ResetTime = kNever;
    LiveLevel::End();
}
