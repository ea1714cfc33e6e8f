#include "Grubs/Payloads/PoisonPayloads.h"

#include "Grubs/Flow/Property.h"
#include "Grubs/Payloads/PayloadClassIds.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/SensorCatalogue.h"

#include "QelScript/StoryArchive.h"
#include "QelScript/StoryHelper.h"
#include "XBase/QelAssert.h"

#include <cstring>

GRUBS_IMPLEMENT_TASK_CLASS(PoisonPayload, ProjectilePayload, XEntityClass, &CLSID_PoisonPayload);
GRUBS_IMPLEMENT_TASK_CLASS(PetrolBombPayload, ProjectilePayload, XEntityClass, &CLSID_PetrolBombPayload);

namespace {

constexpr uint32_t kCloudLastAllianceResponse = 3;

}  // namespace

PoisonPayload::PoisonPayload() = default;

PoisonPayload::~PoisonPayload()
{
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
    Property::Register(uHead, uHead + sizeof m_live);
}

uint32_t PoisonPayload::RestoreLiveData(const uint8_t* pIn)
{
    if (pIn) {
        PoisonPayloadLive run;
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
    body.ClearMaskBits(kCloudMaskBits);
    body.SetCollideBits(kCloudCollideBits);

    float fRadius = 0.0f;
    ReadTuning("PoisonRadius", fRadius);
    CreateSensingBody(m_live.m_Trigger, "TriggerSensor", fRadius);
    if (m_live.m_Trigger.IsValid()) m_live.m_Trigger.SetIntersectBits(kAllianceBits);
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
            m_live.m_Trigger.SetPosition(GetAvatarPosition());
            m_live.m_Trigger.SetUpdateFlag();
        }
        m_live.m_Timer = ReadMilliseconds("LifeTime");
        break;
    case kState_Inactive: m_live.m_Trigger.Release(); break;
    default: QelAssertFailed(__FILE__, __LINE__, "PoisonPayload : Unhandled state in ChangeState()"); return;
    }
    m_live.m_State = nState;
}

uint32_t PoisonPayload::Update(uint32_t uGameClock)
{
    LiveLevel::Update(uGameClock);
    if (!IsInPlay()) return 33;
    m_live.m_Timer = m_live.m_Timer > 33 ? m_live.m_Timer - 33 : 0;
    switch (m_live.m_State) {
    case kState_Waiting:
        if (m_live.m_Timer == 0) ChangeState(kState_Active);
        break;
    case kState_Active:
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
    for (uint32_t uWalked = 0; uWalked < PhysicsMan::INTERACTIONS_MAX && m_live.m_Trigger.IsValid(); ++uWalked) {
        if (!m_live.m_Trigger.NextInteraction(interaction)) break;
        if (!interaction.m_First.IsValid() || !interaction.m_Second.IsValid()) continue;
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
    if (!ProjectilePayload::Launch(record)) return false;
    UpdateTrailEffect();
    return true;
}
