// The payload manager: pools, handles, allocation, creation, control and queries.

#include "Grubs/Payloads/PayloadMan.h"

#include "Grubs/AI/AIPayloadMan.h"
#include "Grubs/AI/AISimulationManager.h"

#include "Grubs/Flow/Property.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Payloads/AnimalPayload.h"
#include "Grubs/Payloads/ElectromagnetPayload.h"
#include "Grubs/Payloads/EquipData.h"
#include "Grubs/Payloads/ICratePayload.h"
#include "Grubs/Payloads/PayloadClassIds.h"
#include "Grubs/Payloads/PayloadData.h"
#include "Grubs/Payloads/TimeBombPayload.h"
#include "Grubs/Physics/PhysicsObject.h"

#include "QelScript/Utils.h"
#include "XBase/IXSerializable.h"
#include "XBase/QelAssert.h"
#include "XBase/QelClass.h"
#include "XBase/StandardWrappers.h"

// Makes the payload objects of a match once, while the round is set up, and hands the same objects
// out again for each launch. Start fills the pools; CreatePayload then reads the kind from the
// launch record, Allocate picks an object through TakeFromPool and moves its handle on, and the
// payload's own Launch puts it in play. A handle, such as the focused one, finds its object
// through FindPayload only while that launch is current. The queries and the AI registrations walk
// the same pools and pass over entries out of play. OnKill disables the objects before the pools
// let go of them.
GRUBS_IMPLEMENT_TASK_CLASS(PayloadMan, BaseManager, XEntityClass, &CLSID_PayloadMan);

// Start leaves the pool of a kind missing from this list empty, and allocating that kind then
// fails. The order counts: the objects join the task tree in it, and the round events are passed
// on in it. With a count of 1 and recycling on, a second launch ends the first if that is still in
// play.
const std::array<PayloadMan::PoolSpec, 39> PayloadMan::kPools = {{
    {kPayload_Bazooka, 1, true},        {kPayload_Grenade, 1, true},        {kPayload_BellCharge, 1, true},
    {kPayload_AirStrike, 5, false},     {kPayload_Armageddon, 10, false},   {kPayload_PodBomb, 6, false},
    {kPayload_ClusterBomb, 6, false},   {kPayload_Dynamite, 1, true},       {kPayload_PetrolBomb, 1, true},
    {kPayload_NapalmStrike, 5, false},  {kPayload_Mine, 32, false},         {kPayload_Goat, 1, true},
    {kPayload_Albatross, 1, true},      {kPayload_ChargingBison, 1, true},  {kPayload_Monolith, 1, true},
    {kPayload_BunkerBuster, 1, true},   {kPayload_Electromagnet, 8, true},  {kPayload_HomingMissile, 1, true},
    {kPayload_SentryGun, 8, false},     {kPayload_FlameOrb, 1, true},       {kPayload_FlameThrower, 32, false},
    {kPayload_Poison, 32, false},       {kPayload_Wanderer, 1, true},       {kPayload_Skunk, 1, true},
    {kPayload_Mole, 1, true},           {kPayload_WaterBomb, 1, true},      {kPayload_WaterStrike, 6, false},
    {kPayload_HealthCrate, 16, false},  {kPayload_WeaponCrate, 16, true},   {kPayload_UtilityCrate, 16, true},
    {kPayload_CoinCrate, 16, false},    {kPayload_VitalCrate, 1, false},    {kPayload_Barrel, 16, false},
    {kPayload_PlugHole, 20, false},     {kPayload_Explosion, 1, true},      {kPayload_PoisonBomb, 1, true},
    {kPayload_GrubCharm, 8, true},      {kPayload_MegaMortar, 12, true},    {kPayload_SkydiverStrike, 5, true},
}};

namespace {

// A new object of the class as a payload: null (and released) when the class is not in the
// program or its objects are not payloads.
QelPtr<BasePayload> CreatePoolPayload(const GUID& clsid)
{
    // Without a Qelmo instance no object can be created; the null makes FillPool report the class
    // as missing.
    if (!Qelmo::Exists()) return nullptr;
    const QelPtr<IXUnknown> pUnknown(Qelmo::Get()->CreateObject(clsid));
    const QelPtr<IXSerializable> pTask = QueryGameObject<IXSerializable>(pUnknown, IID_IXSerializable);
    if (!pTask) return nullptr;
    TaskObject* pObject = static_cast<TaskObject*>(static_cast<IXSerializable*>(pTask));
    // This test must pass before the cast below, which is unchecked: an object of another task
    // class would otherwise enter a pool and be called as a payload.
    if (!pObject->GetClass() || !pObject->GetClass()->IsKindOf(&BasePayload::c_class)) return nullptr;
    return static_cast<BasePayload*>(pObject);
}

}  // namespace

PayloadMan::PayloadMan()
{
    // The assertion only reports; the newest manager still takes over as the instance.
    QELASSERT(c_pTheInstance == 0);
    c_pTheInstance = this;
}

PayloadMan::~PayloadMan()
{
    // With two managers about, the older one going away must not clear the pointer that the newer
    // one has set.
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

// ---- Pools ----------------------------------------------------------------------------------------

void PayloadMan::Start()
{
    LiveLevel::Start();
    // Payloads are task objects: they can only be made while the round is set up.
    QELASSERT(TaskObject::IsCreationEnabled());
    // Emptying comes first because FillPool refuses a pool that still holds payloads.
    ClearPools();
    TimeBombPayload::ResetNodeIds();
    AnimalPayload::ResetNodeIds();
    for (const PoolSpec& spec : kPools) FillPool(spec.Kind, spec.Count, spec.Recycle, *kPayloadClassIds[spec.Kind]);
    PayloadData::Load();
    // A poisonous object's puffs are the poison gun's clouds.
    PhysicsObject::SetPoisonPuffDatum(EquipData::Get(kEquip_PoisonGun));
    // Zero stands for no focus. A handle kept from the round before could match a new payload,
    // since refilled pools count their launches from zero again.
    m_live.m_FocusedHandle = 0;
    // Lets MakeDropProbe try to load its shape, and report a failure, once more.
    m_bProbeReported = false;
}

void PayloadMan::OnKill()
{
    // The pooled payloads stay in the task tree until it lets them go, but the world they play in
    // goes with the match's managers: none of them may update after this.
    for (const Pool& pool : m_Pools)
        for (const QelPtr<BasePayload>& pPayload : pool.m_Payloads) pPayload->Disable();
    // The loop above needs the pools still filled: clearing drops the references through which the
    // payloads are reached.
    ClearPools();
    PayloadData::Release();
    PhysicsObject::SetPoisonPuffDatum(nullptr);
}

void PayloadMan::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    // The registered run is the whole live struct, 4 bytes from its head. The sizeof would cover
    // an added field, but the static_assert in the header would then fail.
    const uintptr_t uHead = reinterpret_cast<uintptr_t>(&m_live);
    Property::Register(uHead, uHead + sizeof m_live);
}

void PayloadMan::ClearPools()
{
    for (Pool& pool : m_Pools) {
        // Clearing releases the references but keeps the array's capacity; shrink_to_fit asks for
        // that memory back as well.
        pool.m_Payloads.clear();
        pool.m_Payloads.shrink_to_fit();
        pool.m_bRecycle = false;
    }
}

void PayloadMan::ReportMissingClass(uint32_t Kind)
{
    char text[128];
    QelSnprintf(text, sizeof text, "PayloadMan: the class of '%s' is not in the program; its pool stays empty",
                PayloadName(Kind));
    QelAssertFailed(__FILE__, __LINE__, text);
}

void PayloadMan::FillPool(kPayload Kind, uint32_t Count, bool bRecycle, const GUID& clsid)
{
    QELASSERT((Kind != kPayload_None) && (Kind < kPayload_Max));
    QELASSERT(Count < 256);
    // A handle leaves room for 43 entries per kind. A 44th entry of kind 3 would get 3 x 43 + 43 =
    // 172, which is also entry 0 of kind 4, so larger counts are refused here although the
    // assertion above lets them through up to 255.
    if (Kind >= kPayload_Max || Count > kMaxPoolEntries) return;
    Pool& pool = m_Pools[Kind];
    QELASSERT(pool.m_Payloads.empty());
    if (!pool.m_Payloads.empty()) return;
    // Set before any object is made, so IsRecycling answers by the list even for a pool that ends
    // up empty.
    pool.m_bRecycle = bRecycle;

    TaskMan* pTaskMan = TaskMan::GetInstance();
    // Filled aside and moved into the pool at the end, so a pool holds its full count or nothing:
    // a failure at the third of five objects leaves it empty.
    std::vector<QelPtr<BasePayload>> payloads;
    payloads.reserve(Count);
    for (uint32_t i = 0; i < Count; ++i) {
        QelPtr<BasePayload> pPayload = CreatePoolPayload(clsid);
        if (!pPayload) {
            // The kind's class is not built (or is not a payload): the pool stays empty, so
            // allocating the kind fails as for a full pool.
            ReportMissingClass(Kind);
            return;
        }
        pPayload->SetPayloadID(static_cast<int32_t>(Kind));
        // Entry 2 of kind 3 starts with handle 3 x 43 + 2 = 131. The largest index, 42 x 43 + 42 =
        // 1848, fits well inside the 14 bits kept for it.
        pPayload->SetHandle(static_cast<uint32_t>(Kind) * kMaxPoolEntries + i);
        // The payload's mesh and sound children join the tree in its Start, so the payload comes
        // right after its own children.
        pPayload->Start();
        if (pTaskMan && pTaskMan->GetRoot()) pTaskMan->AddChild(pTaskMan->GetRoot(), pPayload);
        // Although started and in the tree, the payload must not update before a launch takes it
        // from the pool.
        pPayload->Disable();
        payloads.push_back(pPayload);
    }
    pool.m_Payloads = std::move(payloads);
}

uint32_t PayloadMan::GetPoolSize(uint32_t Kind) const
{
    // The range check also guards GetPoolEntry and HasFreePayload, which rely on a size of 0 for a
    // kind out of range.
    return Kind < kPayload_Max ? static_cast<uint32_t>(m_Pools[Kind].m_Payloads.size()) : 0;
}

BasePayload* PayloadMan::GetPoolEntry(uint32_t Kind, uint32_t uIndex) const
{
    // The caller gets a bare pointer; the reference stays with the pool.
    return uIndex < GetPoolSize(Kind) ? m_Pools[Kind].m_Payloads[uIndex].operator->() : nullptr;
}

bool PayloadMan::IsRecycling(uint32_t Kind) const
{
    return Kind < kPayload_Max && m_Pools[Kind].m_bRecycle;
}

BasePayload* PayloadMan::TakeFromPool(const std::vector<QelPtr<BasePayload>>& payloads, bool bRecycle)
{
    // The first idle entry wins, whatever the launch times. With all entries in play at launch
    // times 500, 200 and 200, the second is taken: it is older than the first, and the strict
    // comparison keeps it against the third.
    BasePayload* pOldest = nullptr;
    for (const QelPtr<BasePayload>& pEntry : payloads) {
        if (!pEntry->IsInPlay()) return pEntry;
        // Ties keep the earlier entry.
        if (!pOldest || pEntry->GetLaunchTime() < pOldest->GetLaunchTime()) pOldest = pEntry;
    }
    // An empty pool leaves pOldest null, so it gives nothing even when it recycles.
    if (!pOldest || !bRecycle) return nullptr;
    // Its watcher hears of the end before the new launch.
    pOldest->End();
    return pOldest;
}

HRESULT PayloadMan::Allocate(uint32_t Kind, BasePayload*& pPayload)
{
    pPayload = nullptr;
    if (Kind >= kPayload_Max) return E_FAIL;
    // Nothing marks the choice as taken until it is launched, so two allocations without a launch
    // between them can return the same payload.
    BasePayload* pChosen = TakeFromPool(m_Pools[Kind].m_Payloads, m_Pools[Kind].m_bRecycle);
    if (!pChosen) return E_FAIL;
    // Zero has to stay free, because the focused handle uses it for no payload.
    QELASSERT(pChosen->GetHandle() != 0);
    // The step leaves the low 16 bits alone: handle 131 becomes 65667, which still decodes to kind
    // 3, entry 2, while 131 itself no longer matches.
    pChosen->SetHandle(pChosen->GetHandle() + kHandleGeneration);
    pPayload = pChosen;
    return S_OK;
}

BasePayload* PayloadMan::FindPayload(uint32_t uHandle) const
{
    if ((uHandle & 0xC000) != 0) return nullptr;
    const uint32_t uIndex = uHandle & kHandleIndexMask;
    // Index 131 gives 131 / 43 = 3 and 131 % 43 = 2. The 14 bits can hold indexes past the last
    // kind, up to 16383; GetPoolEntry answers null for those.
    BasePayload* pPayload = GetPoolEntry(uIndex / kMaxPoolEntries, uIndex % kMaxPoolEntries);
    return pPayload && pPayload->GetHandle() == uHandle ? pPayload : nullptr;
}

bool PayloadMan::HasFreePayload(uint32_t Kind) const
{
    // A full pool answers false even if it recycles, although Allocate would still give a payload
    // by ending the oldest.
    for (uint32_t i = 0; i < GetPoolSize(Kind); ++i)
        if (!m_Pools[Kind].m_Payloads[i]->IsInPlay()) return true;
    return false;
}

// ---- Launches -------------------------------------------------------------------------------------

BasePayload* PayloadMan::CreatePayload(const PayloadParams& record)
{
    // Callers see the same null for a simulated shot as for a failed launch.
    if (g_SimulationMode != 0) {
        // A simulated shot flies the AI's own payloads; none of the match's is handed out.
        if (AIPayloadMan* pSimulation = AIPayloadMan::GetInstance()) pSimulation->CreatePayload(record);
        return nullptr;
    }
    const QelScript::Datum* pChild = BasePayload::FindPayloadChild(record.m_Array, record.m_PayloadIndex);
    QELASSERT(pChild != 0);
    if (!pChild) return nullptr;
    const char* pszKind = nullptr;
    if (XFAILED(QelScript::AsText("PayloadID", pChild, pszKind))) {
        QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(Result)");
        return nullptr;
    }
    // An unknown name gives kPayload_Max, which Allocate turns down, so no exit of its own is
    // needed after the assertion.
    const kPayload Kind = PayloadIdFromName(pszKind);
    QELASSERT(Kind != kPayload_Max);
    BasePayload* pPayload = nullptr;
    if (XFAILED(Allocate(Kind, pPayload))) return nullptr;
    if (!pPayload->Launch(record)) return nullptr;
    // The focus moves only after a successful launch, and takes the handle that Allocate has
    // already moved on; the number from before would find nothing.
    if (record.m_bBecomeFocused) m_live.m_FocusedHandle = pPayload->GetHandle();
    return pPayload;
}

// ---- Control --------------------------------------------------------------------------------------

void PayloadMan::ForwardControls(PayloadControlRecord& record)
{
    // If the payload has ended since the last call its handle has changed, so the lookup finds
    // nothing and the input is dropped. The old number may stay in the field, as it names no
    // current launch.
    BasePayload* pPayload = FindPayload(m_live.m_FocusedHandle);
    if (!pPayload) return;
    pPayload->HandleInput(record);
    // HandleInput may itself end the payload, so the test comes after it.
    if (!pPayload->IsInPlay()) m_live.m_FocusedHandle = 0;
}

// ---- Queries --------------------------------------------------------------------------------------

uint32_t PayloadMan::CollectCoinCrates(int32_t nTeam, AvatarHandle* pOut, uint32_t uRoom) const
{
    uint32_t uCount = 0;
    for (const QelPtr<BasePayload>& pPayload : m_Pools[kPayload_CoinCrate].m_Payloads) {
        // Tested before each write, so with a room of 0 pOut is not touched.
        if (uCount >= uRoom) break;
        if (!pPayload || !pPayload->IsInPlay()) continue;
        const QelPtr<ICratePayload> pCrate =
            QueryGameObject<ICratePayload>(static_cast<IXSerializable*>(pPayload.operator->()), IID_ICratePayload);
        // An entry without the crate interface is left out here, whereas GetCratePositions counts
        // it as open to every team.
        if (!pCrate || (pCrate->GetTeamRestriction() != 0 && pCrate->GetOwningTeam() != nTeam)) continue;
        pOut[uCount++].Copy(pPayload->GetAvatar());
    }
    return uCount;
}

uint32_t PayloadMan::GetPayloadPositions(uint32_t Kind, XVector2f* pPositions) const
{
    // No size is passed, so pPositions must have room for 16 entries.
    if (Kind >= kPayload_Max || !pPositions) return 0;
    uint32_t uCount = 0;
    for (const QelPtr<BasePayload>& pEntry : m_Pools[Kind].m_Payloads) {
        if (!pEntry->IsInPlay()) continue;
        // The mines' pool alone holds 32 entries, so payloads after the sixteenth in play are left
        // out without notice.
        if (uCount == kMaxPositions) return kMaxPositions;
        pPositions[uCount++] = pEntry->GetAvatarPosition();
    }
    return uCount;
}

uint32_t PayloadMan::GetCratePositions(uint32_t Kind, uint32_t uTeam, XVector2f* pPositions) const
{
    const bool bCrate = Kind == kPayload_HealthCrate || Kind == kPayload_WeaponCrate || Kind == kPayload_UtilityCrate ||
                        Kind == kPayload_CoinCrate;
    if (!bCrate || !pPositions || uTeam >= MatchSpec::GetNumTeams()) return 0;
    uint32_t uCount = 0;
    for (const QelPtr<BasePayload>& pEntry : m_Pools[Kind].m_Payloads) {
        if (!pEntry->IsInPlay()) continue;
        const QelPtr<ICratePayload> pCrate =
            QueryGameObject<ICratePayload>(static_cast<IXSerializable*>(pEntry.operator->()), IID_ICratePayload);
        if (pCrate && pCrate->GetTeamRestriction() != 0 && pCrate->GetOwningTeam() != static_cast<int32_t>(uTeam))
            continue;
        if (uCount == kMaxPositions) return kMaxPositions;
        pPositions[uCount++] = pEntry->GetAvatarPosition();
    }
    return uCount;
}

void PayloadMan::NotifyRoundEventA()
{
    // Tells the payloads that the round's end is decided. It walks the start-up list rather than
    // m_Pools, whose order is by kind id.
    for (const PoolSpec& spec : kPools)
        for (const QelPtr<BasePayload>& pEntry : m_Pools[spec.Kind].m_Payloads) pEntry->OnRoundEndDecided();
}

void PayloadMan::NotifyRoundEventB()
{
    // This event tells the payloads that play begins.
    for (const PoolSpec& spec : kPools)
        for (const QelPtr<BasePayload>& pEntry : m_Pools[spec.Kind].m_Payloads) pEntry->OnPlayBegins();
}

// ---- The AI's shot simulation --------------------------------------------------------------------

void PayloadMan::RegisterPoolForSimulation(uint32_t Kind) const
{
    // The kind is used as an index unchecked, so callers must pass one below kPayload_Max. Without
    // a simulation manager the payloads in play still register their live data.
    AISimulationManager* pSimulation = AISimulationManager::GetInstance();
    for (const QelPtr<BasePayload>& pEntry : m_Pools[Kind].m_Payloads) {
        if (!pEntry->IsInPlay()) continue;
        // A crate's or magnet's body marked for every simulation (kAF_AutoSim) went in when the
        // simulation began: adding it again would only report, once per crate and simulated shot.
        if (pSimulation && pEntry->GetAvatar().HasFlag(kAF_Update_Sim)) pSimulation->SnapshotObject(pEntry);
        else if (pSimulation) pSimulation->AddSimulatedEntity(pEntry, pEntry->GetAvatar());
        pEntry->RegisterLiveData();
    }
}

void PayloadMan::RegisterCratesForSimulation()
{
    for (const kPayload Kind : {kPayload_UtilityCrate, kPayload_WeaponCrate, kPayload_CoinCrate, kPayload_HealthCrate})
        RegisterPoolForSimulation(Kind);
}

void PayloadMan::RegisterInPlayForSimulation()
{
    // Goes by kind id, not by creation order.
    for (uint32_t Kind = 0; Kind < kPayload_Max; ++Kind) RegisterPoolForSimulation(Kind);
}

void PayloadMan::RegisterMagnetsForSimulation()
{
    RegisterPoolForSimulation(kPayload_Electromagnet);
}

void PayloadMan::UpdateMagnetsForSimulation()
{
    for (const QelPtr<BasePayload>& pEntry : m_Pools[kPayload_Electromagnet].m_Payloads) {
        // The pool holds base pointers, so the class is tested before the cast to the magnet.
        if (!pEntry->IsInPlay() || !pEntry->GetClass() || !pEntry->GetClass()->IsKindOf(&ElectromagnetPayload::c_class))
            continue;
        auto* pMagnet = static_cast<ElectromagnetPayload*>(static_cast<BasePayload*>(pEntry));
        if (pMagnet->GetMagnetLive().m_Strength > 0.0f) pMagnet->Update(0);
    }
}

const char* PayloadMan::PayloadName(uint32_t Kind)
{
    return EquipTable::GetPayloadKindName(Kind);
}

kPayload PayloadMan::PayloadIdFromName(const char* pszName)
{
    // A missing name answers like an unknown one, with a value the pool functions refuse or treat
    // as an empty pool.
    if (!pszName) return kPayload_Max;
    for (uint32_t Kind = 0; Kind < kPayload_Max; ++Kind) {
        // The unused identifiers have no name to match.
        if (Kind == 11 || Kind == 12) continue;
        if (QelStricmp(pszName, PayloadName(Kind)) == 0) return static_cast<kPayload>(Kind);
    }
    return kPayload_Max;
}
