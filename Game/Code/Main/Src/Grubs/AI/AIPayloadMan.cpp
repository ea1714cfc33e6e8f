/*
 * Keeps pools of payloads made ahead of time and flies them in the AI's simulated shots. Start
 * fills the pools, CreatePayload takes an entry, launches it and adds it to the physics
 * simulation, and UpdateSimPayloads is then called step by step until it answers true. The first
 * payload launched is the primary one: its path, first contact and end are written to the
 * AISimData record. The kind last allocated and the pointer to the primary payload are shared
 * state, so one flight runs at a time and EndPayloadsInPlay clears up what is still flying.
 */
#include "Grubs/AI/AIPayloadMan.h"

#include "Grubs/AI/AISimData.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Payloads/AnimalPayload.h"
#include "Grubs/Payloads/BasePayload.h"
#include "Grubs/Payloads/PayloadClassIds.h"
#include "Grubs/Payloads/PayloadData.h"
#include "Grubs/Payloads/PayloadMan.h"
#include "Grubs/Payloads/TimeBombPayload.h"
#include "Grubs/Physics/ContactHandlers.h"
#include "Grubs/Physics/PhysicsMan.h"

#include "QelScript/Utils.h"
#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include <cmath>

GRUBS_IMPLEMENT_TASK_CLASS(AIPayloadMan, BaseManager, XEntityClass, &CLSID_AIPayloadMan);

// Pool handles are kind * kMaxPoolEntries + index, all below this product. The ids that Start
// hands to the time bombs and animals begin at kNodeIdsAfter, so the two ranges cannot meet.
static_assert(AIPayloadMan::kNodeIdsAfter > int64_t{kPayload_Max} * PayloadMan::kMaxPoolEntries);

// Each row holds the kind, the number of entries and whether a full pool recycles. The
// single-entry pools recycle; the pools of five and six do not, and run out instead. A kind
// without a row keeps an empty pool, so allocating it fails.
const std::array<AIPayloadMan::PoolSpec, 24> AIPayloadMan::kPools = {{
    {kPayload_Bazooka, 1, true},       {kPayload_Grenade, 1, true},      {kPayload_BellCharge, 1, true},
    {kPayload_AirStrike, 5, false},    {kPayload_PodBomb, 6, false},     {kPayload_ClusterBomb, 6, false},
    {kPayload_Dynamite, 1, true},      {kPayload_PetrolBomb, 1, true},   {kPayload_NapalmStrike, 5, false},
    {kPayload_Mine, 1, true},          {kPayload_Monolith, 1, true},     {kPayload_BunkerBuster, 1, true},
    {kPayload_Electromagnet, 1, true}, {kPayload_HomingMissile, 1, true}, {kPayload_SentryGun, 1, true},
    {kPayload_FlameOrb, 1, true},      {kPayload_WaterBomb, 1, true},    {kPayload_WaterStrike, 5, false},
    {kPayload_PlugHole, 1, true},      {kPayload_Explosion, 1, true},    {kPayload_GrubCharm, 1, true},
    {kPayload_ChargingBison, 1, true}, {kPayload_Wanderer, 1, true},     {kPayload_Goat, 1, true},
}};

AIPayloadMan::AIPayloadMan()
{
    if (c_pTheInstance != nullptr) QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance == 0");
    c_pTheInstance = this;
}

AIPayloadMan::~AIPayloadMan()
{
    // Only the registered instance clears the pointer, so the end of an older one does not
    // unregister its successor.
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

// ---- Pools ----------------------------------------------------------------------------------------

void AIPayloadMan::Start()
{
    BaseManager::Start();
    // CreatePool refuses a pool that already has entries, so a repeated Start has to empty them
    // first.
    ClearPools();
    TimeBombPayload::ResetNodeIds(kNodeIdsAfter);
    AnimalPayload::ResetNodeIds(kNodeIdsAfter);
    for (const PoolSpec& spec : kPools) CreatePool(spec.Kind, spec.Count, spec.Recycle, *kPayloadClassIds[spec.Kind]);
    // The flag pairs one Load with one Release, however often Start or OnKill is called.
    if (!m_bDataLoaded) PayloadData::Load();
    m_bDataLoaded = true;
    m_CurrentKind = kPayload_Max;
    m_pFirstPayload = nullptr;
}

void AIPayloadMan::OnKill()
{
    // Once, whether the task tree or the service kills it first.
    ClearPools();
    if (m_bDataLoaded) PayloadData::Release();
    m_bDataLoaded = false;
    BaseManager::OnKill();
}

// Entries are disabled before their references are dropped. The primary payload is a bare pointer
// into these pools, so it has to be reset along with them.
void AIPayloadMan::ClearPools()
{
    for (Pool& pool : m_Pools) {
        for (const QelPtr<BasePayload>& pPayload : pool.m_Payloads) pPayload->Disable();
        pool.m_Payloads.clear();
        pool.m_Payloads.shrink_to_fit();
        pool.m_bRecycle = false;
    }
    m_CurrentKind = kPayload_Max;
    m_pFirstPayload = nullptr;
}

void AIPayloadMan::CreatePool(kPayload Kind, uint32_t Count, bool bRecycle, const GUID& clsid)
{
    if (!((Kind != kPayload_None) && (Kind < kPayload_Max))) {
        QelAssertFailed(__FILE__, __LINE__, "(PayloadID != kPayload_None) && (PayloadID < kPayload_Max)");
        return;
    }
    if (Count >= 256) {
        QelAssertFailed(__FILE__, __LINE__, "Count < 256");
        return;
    }
    Pool& pool = m_Pools[Kind];
    if (!pool.m_Payloads.empty()) {
        QelAssertFailed(__FILE__, __LINE__, "m_Pools[PayloadID].IsEmpty()");
        return;
    }
    pool.m_bRecycle = bRecycle;

    TaskMan* pTasks = TaskMan::GetInstance();
    // Entries gather in a local list and reach the pool only when all of them exist, so a failure
    // part way leaves the pool empty and not half filled.
    std::vector<QelPtr<BasePayload>> payloads;
    payloads.reserve(Count);
    for (uint32_t i = 0; i < Count; ++i) {
        QelPtr<BasePayload> pPayload = CreateGameObjectOfKind<BasePayload>(clsid);
        if (!pPayload) {
            // Storing and starting no object would crash: the pool stays empty, so allocating the
            // kind fails as a full pool that does not recycle does.
            char text[128];
            QelSnprintf(text, sizeof text, "AIPayloadMan: the class of '%s' is not in the program; its pool stays empty",
                        PayloadMan::PayloadName(Kind));
            QelAssertFailed(__FILE__, __LINE__, text);
            return;
        }
        pPayload->SetPayloadID(static_cast<int32_t>(Kind));
        // The handle tells both kind and place: entry 2 of kind 3 gets 3 * kMaxPoolEntries + 2.
        pPayload->SetHandle(static_cast<uint32_t>(Kind) * PayloadMan::kMaxPoolEntries + i);
        pPayload->Start();
        if (pTasks) pTasks->AddChild(this, pPayload);
        // A new entry waits disabled in the pool until it is allocated.
        pPayload->Disable();
        payloads.push_back(pPayload);
    }
    pool.m_Payloads = std::move(payloads);
}

uint32_t AIPayloadMan::GetPoolSize(uint32_t Kind) const
{
    return Kind < kPayload_Max ? static_cast<uint32_t>(m_Pools[Kind].m_Payloads.size()) : 0;
}

BasePayload* AIPayloadMan::GetPoolEntry(uint32_t Kind, uint32_t uIndex) const
{
    // A bad kind has size 0, so this one comparison guards both the kind and the index.
    return uIndex < GetPoolSize(Kind) ? m_Pools[Kind].m_Payloads[uIndex].operator->() : nullptr;
}

// The current kind changes only on success. OwnsPayload and UpdateSimPayloads look at that kind's
// pool alone.
HRESULT AIPayloadMan::Allocate(uint32_t Kind, BasePayload*& pPayload)
{
    pPayload = Kind < kPayload_Max ? PayloadMan::TakeFromPool(m_Pools[Kind].m_Payloads, m_Pools[Kind].m_bRecycle) : nullptr;
    if (!pPayload) return E_FAIL;
    m_CurrentKind = Kind;
    return S_OK;
}

// ---- Launches -------------------------------------------------------------------------------------

HRESULT AIPayloadMan::CreatePayload(const PayloadParams& record)
{
    const QelScript::Datum* pChild = BasePayload::FindPayloadChild(record.m_Array, record.m_PayloadIndex);
    if (!pChild) {
        QelAssertFailed(__FILE__, __LINE__, "Child != 0");
        return E_FAIL;
    }
    const char* pszKind = nullptr;
    // The reader reports a missing "PayloadID" itself.
    if (XFAILED(QelScript::AsText("PayloadID", pChild, pszKind)) || !pszKind) return E_FAIL;
    const kPayload Kind = PayloadMan::PayloadIdFromName(pszKind);
    if (Kind == kPayload_Max) {
        // Kind 43 would index past the pools.
        QelAssertFailed(__FILE__, __LINE__, "Enum != kPayload_Max");
        return E_FAIL;
    }
    BasePayload* pPayload = nullptr;
    const HRESULT hr = Allocate(Kind, pPayload);
    if (XFAILED(hr)) return hr;
    // Later payloads of the same flight, such as the rest of an air strike, do not displace the
    // primary one.
    if (!m_pFirstPayload) m_pFirstPayload = pPayload;
    pPayload->RegisterLiveData();
    if (!pPayload->Launch(record)) return E_FAIL;
    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    if (!pPhysics) {
        QelAssertFailed(__FILE__, __LINE__, "PhysicsMan::GetInstance()!=NULL && \"Something seriously wrong if this fires\"");
        return E_FAIL;
    }
    // The avatar joins the simulation only after a successful launch.
    pPhysics->AddToSimulation(pPayload->GetAvatar());
    return S_OK;
}

// ---- The simulated flight ---------------------------------------------------------------------

bool AIPayloadMan::OwnsPayload(const BasePayload* pPayload) const
{
    if (m_CurrentKind >= kPayload_Max || !pPayload) return false;
    for (const QelPtr<BasePayload>& pEntry : m_Pools[m_CurrentKind].m_Payloads)
        if (pEntry.operator->() == pPayload) return true;
    return false;
}

// All pools are swept, not just the current kind's, since payloads of a kind launched earlier may
// still be in play.
void AIPayloadMan::EndPayloadsInPlay()
{
    for (const Pool& pool : m_Pools)
        for (const QelPtr<BasePayload>& pEntry : pool.m_Payloads)
            if (pEntry->IsInPlay()) pEntry->End();
    m_pFirstPayload = nullptr;
}

void AIPayloadMan::DetonateAndEnd(BasePayload& payload)
{
    payload.Detonate();
    payload.End();
}

// The first contact: landscape or the active creature, or another creature unless the payload
// still passes through creatures (its launch grace). The chain is read, not taken: the payload's
// own update meets the same contacts as it would in play.
void AIPayloadMan::RecordFirstContact(BasePayload& payload, AISimData& record)
{
    AvatarHandle& avatar = payload.GetAvatar();
    if (record.m_bFirstContact || !avatar.IsValid()) return;
    // The walk moves the chain's read position, which is put back below. Leaving the loop by
    // return would skip that, and the payload's own update would miss the contacts already walked.
    avatar.SaveInteractionHead();
    Interaction interaction;
    // The count bounds the walk by the most interactions there can be, even if the chain never
    // ended.
    for (uint32_t uWalked = 0; uWalked < PhysicsMan::INTERACTIONS_MAX && avatar.NextInteraction(interaction); ++uWalked) {
        if (!interaction.m_Second.IsValid()) continue;
        const int32_t nResponse = avatar.ResponseOf(interaction.m_Second.GetIdent());
        const bool bCounts = nResponse == kPSM_Landscape || nResponse == kPSM_ActiveGrub ||
                             (nResponse == kPSM_Grub && !payload.HasFlag2(BasePayload::kFlag2_LaunchGrace));
        if (bCounts) {
            record.m_bFirstContact = 1;
            record.m_vFirstContactPosition = interaction.m_vPoint;
            break;
        }
    }
    avatar.RestoreInteractionHead();
}

// Advances the primary payload one step and answers whether it was updated. Contacts are read
// first, before the payload's own update deals with them; then come the rules for its kind, then
// the measuring of the path.
bool AIPayloadMan::UpdatePrimary(BasePayload& payload, AISimData& record)
{
    const uint32_t t = record.m_uSimTime;
    RecordFirstContact(payload, record);
    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    const AvatarHandle& avatar = payload.GetAvatar();
    const XVector2f vVelocity = avatar.GetVelocity();
    const float fSpeedSq = vVelocity.x * vVelocity.x + vVelocity.y * vVelocity.y;

    switch (payload.GetKind()) {
        case kPayload_Grenade: {
            const XVector2f vAt = avatar.GetPosition();
            const float dx = vAt.x - record.m_vTargetPosition.x;
            const float dy = vAt.y - record.m_vTargetPosition.y;
            const float fDistanceSq = dx * dx + dy * dy;
            const float fRadius = record.m_fProximityRadius;
            const bool bMovingAway = fDistanceSq > record.m_fLastDistanceSq;
            record.m_fLastDistanceSq = fDistanceSq;
            // The grenade goes off on the first step that takes it away from the target while
            // still within the radius. With radius 30 and distances 20 and then 25, the squares
            // 400 and 625 show it receding and 625 is below 900. The time is recorded as its fuse.
            if (bMovingAway && fRadius > 0.0f && fDistanceSq < fRadius * fRadius) {
                record.m_uFuseTime = t + kStep;
                DetonateAndEnd(payload);
            }
            break;
        }
        case kPayload_ClusterBomb:
        case kPayload_PodBomb:
        case kPayload_BellCharge:
        case kPayload_Electromagnet:
        case kPayload_GrubCharm:
            // These kinds lift the physics pause while they are nearly at rest, then share the
            // test below with the mine and dynamite, which pauses physics once the payload has
            // gone off.
            if (pPhysics && fSpeedSq < avatar.GetRestThreshold()) pPhysics->SetPhysicsPaused(false);
            [[fallthrough]];
        case kPayload_Mine:
        case kPayload_Dynamite:
            if (payload.HasGoneOff()) {
                DetonateAndEnd(payload);
                if (pPhysics) pPhysics->SetPhysicsPaused(true);
            }
            break;
        case kPayload_Goat:
            // Looks one step ahead, so the goat goes off in the step that would reach the time in
            // uExtraC and not in the one after.
            if (t + kStep >= record.m_uExtraC) DetonateAndEnd(payload);
            break;
        default: break;
    }
    // A payload ended by the rules above is neither measured nor updated.
    if (!payload.IsInPlay()) return false;

    if (avatar.IsValid()) {
        const XVector2f vAt = avatar.GetPosition();
        const float dx = vAt.x - record.m_vEndPosition.x;
        const float dy = vAt.y - record.m_vEndPosition.y;
        // The length is the sum of the straight pieces between steps. The record's end position
        // must therefore start at the launch point, or the first piece would include the gap.
        record.m_fFlightLength += std::sqrt(dx * dx + dy * dy);
        record.m_vEndPosition = vAt;
        const int32_t Kind = payload.GetKind();
        if (Kind == kPayload_Electromagnet || Kind == kPayload_GrubCharm) {
            // The time test keeps a payload that is still slow just after launch from being taken
            // as settled. One that never settles is ended at kFlightCeiling.
            const bool bSettled = fSpeedSq < kStoppedSpeedSq && !payload.HasGoneOff() && t > kSettleTime;
            if (bSettled || t > kFlightCeiling) payload.End();
        }
    }
    if (!payload.IsInPlay()) return false;
    payload.Update(t);
    return true;
}

// Answers true when the flight is over, that is when no payload was updated in this step.
bool AIPayloadMan::UpdateSimPayloads(AISimData& record)
{
    if (m_CurrentKind >= kPayload_Max) return true;
    bool bUpdated = false;
    for (const QelPtr<BasePayload>& pEntry : m_Pools[m_CurrentKind].m_Payloads) {
        BasePayload& payload = *pEntry;
        if (!payload.IsInPlay()) continue;
        if (&payload == m_pFirstPayload) {
            // UpdatePrimary stands on the left so that it runs even when another payload has
            // already set bUpdated.
            bUpdated = UpdatePrimary(payload, record) || bUpdated;
        } else if (m_CurrentKind == kPayload_ClusterBomb || m_CurrentKind == kPayload_PodBomb) {
            // Bomblets never fly in a simulation.
            payload.End();
        } else {
            payload.Update(record.m_uSimTime);
            bUpdated = true;
        }
    }
    // Forgetting the primary payload here lets the next launch name its own.
    if (!bUpdated) m_pFirstPayload = nullptr;
    return !bUpdated;
}
