/*
 * Runs bombs that either wait for a fuse or burst on contact, with m_Fused, set at launch,
 * choosing between the two.
 */
#include "Grubs/Payloads/ClusterBombPayload.h"

#include "Grubs/Flow/Property.h"
#include "Grubs/Payloads/PayloadClassIds.h"
#include "Grubs/Physics/ContactHandlers.h"

GRUBS_IMPLEMENT_TASK_CLASS(ClusterBombPayload, TimeBombPayload, XEntityClass, &CLSID_ClusterBombPayload);
GRUBS_IMPLEMENT_TASK_CLASS(PodBombPayload, TimeBombPayload, XEntityClass, &CLSID_PodBombPayload);

void BurstingBombPayload::Start()
{
    LiveLevel::Start();
    m_live.m_Fused = 0;
}

void BurstingBombPayload::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    const uintptr_t uHead = reinterpret_cast<uintptr_t>(&m_live);
    Property::Register(uHead, uHead + sizeof m_live);
}

uint32_t BurstingBombPayload::Update(uint32_t uGameClock)
{
    LiveLevel::Update(uGameClock);
    if (m_live.m_BombletCountdown != 0) --m_live.m_BombletCountdown;
    return 33;
}

bool BurstingBombPayload::Launch(const PayloadParams& record)
{
    if (!LiveLevel::Launch(record)) return false;
    m_live.m_BombletCountdown = record.m_PayloadIndex != 0 ? 2 : 0;
    // Only -1 means no fuse; a fuse of 0 still makes a fused bomb.
    m_live.m_Fused = record.m_Fuse != -1 ? 1 : 0;
    return true;
}

void BurstingBombPayload::OnInteraction(const Interaction& interaction)
{
    const int32_t nResponse = ResponseOf(interaction.m_Second);
    if (m_live.m_Fused) {
        if (nResponse == kPSM_ActiveGrub) ResetGraceCount();
        return;
    }
    // Relies on the order of the response values: anything negative or above kPSM_Barrel is
    // ignored, so a response added after it would not set the bomblet off.
    if (nResponse < 0 || nResponse > kPSM_Barrel || nResponse == kPSM_Payload) return;
    GetAvatar().SetPosition(interaction.m_vPoint);
    Detonate();
    End();
}

void BurstingBombPayload::OnEnterWater()
{
    LiveLevel::OnEnterWater();
    SinkSlowly();
}
