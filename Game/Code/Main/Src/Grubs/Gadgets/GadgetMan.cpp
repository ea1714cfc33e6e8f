/*
 * Builds the gadgets and their shared helpers, then routes equipping, frame updates and helper
 * requests to whichever gadget m_live.m_GadgetID names. Start has to run first, since it fills the
 * gadget table and the helper pointers that the other methods look up. Equip finds the item's kind
 * through CheckedKind and loads its tweaks; UpdateGadget then runs that gadget and changes the id
 * when it hands over or finishes. The live block holds an id and no pointer, so OnPostRestore can
 * check a restored block against the table.
 */
#include "Grubs/Gadgets/GadgetMan.h"

#include "Grubs/AI/AISimulationManager.h"

#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Flow/Property.h"
#include "Grubs/Gadgets/AimAngleHelper.h"
#include "Grubs/Gadgets/BaseGadget.h"
#include "Grubs/Gadgets/FuseTimeHelper.h"
#include "Grubs/Gadgets/GadgetClassIds.h"
#include "Grubs/Gadgets/GrappleRopeGadget.h"
#include "Grubs/Gadgets/GrubSelectHelper.h"
#include "Grubs/Gadgets/HelperSupport.h"
#include "Grubs/Gadgets/TargetHelper.h"
#include "Grubs/Game/GameHooks.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Payloads/EquipData.h"
#include "Grubs/Payloads/PayloadMan.h"
#include "Grubs/Physics/CollisionResponseTables.h"

#include "QelScript/QelScript.h"
#include "QelScript/Runtime.h"
#include "QelScript/Store.h"
#include "QelScript/Utils.h"
#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include <cstdio>

GRUBS_IMPLEMENT_TASK_CLASS(GadgetMan, BaseManager, XEntityClass, &CLSID_GadgetMan);

namespace {

// The order the kinds are made in: the explosion tool last.
constexpr int32_t kGadgetCreationOrder[kGadget_Max] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
    25, 26, 27, 28, 29, 30, 31, 32, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 33};

void ReportMissingGadgetKind(int32_t nKind)
{
    char szText[96];
    std::snprintf(szText, sizeof szText, "GadgetMan : the class of gadget kind %d is not in the program", static_cast<int>(nKind));
    QelAssertFailed(__FILE__, __LINE__, szText);
}

// Without an initialised script system the event is dropped, so Equip does not depend on scripts.
void RaiseGadgetManScriptEvent(const char* pszEvent)
{
    if (QelScript::IsInitialised()) QelScript::RunFibres(QelScript::HashName(pszEvent));
}

// Does nothing for a null object or without a simulation manager, so callers pass helper pointers
// untested.
void AddSimulationObject(TaskObject* pObject)
{
    if (AISimulationManager* pSimulation = AISimulationManager::GetInstance(); pSimulation && pObject)
        pSimulation->SnapshotObject(pObject);
}

// Hands the result back unchanged after the assertion, so LoadGadgetData can report a failed read
// and carry on.
HRESULT ReportGadgetManTweak(HRESULT Result)
{
    QELASSERT(XSUCCEEDED(Result));
    return Result;
}

}  // namespace

GadgetMan::GadgetMan()
{
    // A second manager is reported but still takes over the pointer: GetInstance returns the one
    // made last.
    if (c_pTheInstance != nullptr) QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance == 0");
    c_pTheInstance = this;
}

GadgetMan::~GadgetMan()
{
    // OnKill clears the flag after its own release, so this releases the data only if OnKill has
    // not done so.
    if (m_bEquipDataLoaded) EquipData::Release();
    // An instance that was replaced leaves its successor's pointer alone.
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

// ---- Set-up ---------------------------------------------------------------------------------------

void GadgetMan::Start()
{
    LiveLevel::Start();
    // The flag pairs each Load with one Release: a Start repeated without OnKill in between does
    // not load again.
    if (!m_bEquipDataLoaded) {
        EquipData::Load();
        m_bEquipDataLoaded = true;
    }
    // The helpers come first because CreateGadgets hands their pointers to each gadget.
    CreateHelpers();
    CreateGadgets();
    m_live = GadgetManLive{};
}

void GadgetMan::AdoptChild(TaskObject* pChild)
{
    // Without a task manager or a root the object stays outside the task tree, though the owning
    // QelPtr members still hold it.
    TaskMan* pTasks = TaskMan::GetInstance();
    TaskObject* pRoot = pTasks ? pTasks->GetRoot() : nullptr;
    if (pRoot && pChild) pTasks->AddChild(pRoot, pChild);
}

void GadgetMan::CreateHelpers()
{
    // The linker users of the target and creature select helpers follow the creation order.
    ResetHelperLinkerUsers();
    m_pTargetHelper = CreateGameObjectOfKind<TargetHelper>(CLSID_TargetHelper);
    m_pFuseTimeHelper = CreateGameObjectOfKind<FuseTimeHelper>(CLSID_FuseTimeHelper);
    m_pAimAngleHelper = CreateGameObjectOfKind<AimAngleHelper>(CLSID_AimAngleHelper);
    m_pGrubSelectHelper = CreateGameObjectOfKind<GrubSelectHelper>(CLSID_GrubSelectHelper);
    TaskObject* apHelpers[] = {m_pTargetHelper, m_pFuseTimeHelper, m_pAimAngleHelper, m_pGrubSelectHelper};
    // Starting waits until all four have been created, and each one is started before it enters
    // the tree.
    for (TaskObject* pHelper : apHelpers) {
        if (!pHelper) continue;
        pHelper->Start();
        AdoptChild(pHelper);
    }
}

void GadgetMan::CreateGadgets()
{
    // The list must name every kind once. A kind left out would stay null without a report, and a
    // list shorter than kGadget_Max would be padded with zeros, building kind 0 again.
    for (int32_t nKind : kGadgetCreationOrder) {
        QelPtr<BaseGadget> pGadget = CreateGameObjectOfKind<BaseGadget>(*kGadgetClassIds[nKind]);
        // m_apOwned keeps the gadget alive; m_Gadgets holds the same object as a plain pointer for
        // lookups and for the table given out below.
        m_apOwned[nKind] = pGadget;
        m_Gadgets[nKind] = pGadget;
        if (!pGadget) {
            ReportMissingGadgetKind(nKind);
            continue;
        }
        pGadget->SetTargetHelper(m_pTargetHelper);
        pGadget->SetFuseTimeHelper(m_pFuseTimeHelper);
        pGadget->SetAimAngleHelper(m_pAimAngleHelper);
        pGadget->SetGrubSelectHelper(m_pGrubSelectHelper);
        pGadget->Start();
        AdoptChild(pGadget);
    }
    // This needs a second pass because the table is complete only after the last kind is made; in
    // the first loop the later entries would still be null.
    for (BaseGadget* pGadget : m_Gadgets) {
        if (pGadget) pGadget->SetGadgetTable(m_Gadgets);
    }
}

void GadgetMan::OnKill()
{
    if (m_bEquipDataLoaded) EquipData::Release();
    // Clearing the flag also lets a later Start load the data again.
    m_bEquipDataLoaded = false;
    LiveLevel::OnKill();
}

// ---- Equipping and the frame ----------------------------------------------------------------------

BaseGadget* GadgetMan::GetGadget(int32_t nKind) const
{
    // The range test comes before the indexing, so an unchecked id from a script or a restored
    // block may be passed in.
    return IsGadgetKind(nKind) ? m_Gadgets[nKind] : nullptr;
}

BaseGadget* GadgetMan::GetCurrentGadget() const
{
    return GetGadget(m_live.m_GadgetID);
}

bool GadgetMan::OnHolderShock(StoryReader& reader)
{
    // The cast gives null both for no gadget and for a gadget of another class, so the reader is
    // left unread unless a rope is held.
    auto* pRope = dynamic_cast<GrappleRopeGadget*>(GetCurrentGadget());
    return pRope && pRope->OnShock(reader);
}

int32_t GadgetMan::CheckedKind(int32_t EquipID) const
{
    // The checks go from the id to its data to its gadget, because each lookup relies on the one
    // before. kGadget_Max can mean refusal since valid kinds end one below it; callers must test
    // for it before using the result as an index.
    if (!IsEquipId(EquipID)) {
        QelAssertFailed(__FILE__, __LINE__, "(0 <= EquipID) && (EquipID < kEquip_Max)");
        return kGadget_Max;
    }
    if (!EquipData::Get(EquipID)) {
        QelAssertFailed(__FILE__, __LINE__, "EquipData::Get(EquipID) != 0");
        return kGadget_Max;
    }
    const int32_t nKind = static_cast<int32_t>(EquipTable::GetGadgetKind(EquipID));
    if (!GetGadget(nKind)) {
        QelAssertFailed(__FILE__, __LINE__, "m_Gadgets[GadgetID] != 0");
        return kGadget_Max;
    }
    return nKind;
}

void GadgetMan::Equip(int32_t EquipID, int32_t nTeamIndex, int32_t nCreatureIndex, TrackableHandle tracking,
                      uint32_t uStoryId, const AvatarHandle& holder)
{
    // Nothing changes for an item that cannot be equipped.
    const int32_t nKind = CheckedKind(EquipID);
    if (nKind == kGadget_Max) return;

    BaseGadget* pCurrent = GetCurrentGadget();
    // A swap after a deployment without permission is reported, yet the equip goes ahead.
    if (!m_live.m_AllowSelect && pCurrent && pCurrent->GetDeploymentCount() != 0)
        QelAssertFailed(__FILE__, __LINE__, "m_Ld.m_AllowSelect || (m_Gadgets[m_Ld.m_GadgetID]->GetDeploymentCount() == 0)");
    // The permission lasts for one Equip, so AllowSelect has to be called again before the next
    // such swap.
    m_live.m_AllowSelect = 0;
    // The old gadget is reset while m_GadgetID still names it. The select helper is shared, so it
    // is stopped too, or a choice opened for the old item could run on into the new one.
    if (pCurrent) pCurrent->Reset();
    if (m_pGrubSelectHelper) m_pGrubSelectHelper->Stop();

    m_live.m_GadgetID = nKind;
    if (QelScript::IsInitialised()) {
        // The name is stored before the event is raised, so a fibre that handles OnEquipped can
        // read the new item from LastEquip. A store without that entry is left alone.
        if (QelScript::Value* pValue = QelScript::GetStore()->Find(QelScript::HashName("LastEquip")))
            pValue->SetText(EquipTable::GetName(EquipID));
    }
    RaiseGadgetManScriptEvent("OnEquipped");

    BaseGadget* pGadget = m_Gadgets[nKind];
    const QelPtr<const QelScript::Datum> pTree = EquipData::Get(EquipID);
    // The gadget gets its item and holder before ReleaseControls makes it ready for use. No null
    // test is needed, as CheckedKind has already found this entry.
    pGadget->LoadTweaks(EquipID, pTree, nTeamIndex, nCreatureIndex, holder, tracking, uStoryId);
    pGadget->ReleaseControls();
}

void GadgetMan::ForgetCurrentGadget()
{
    // Reset has to reach the gadget through the old id, so the id is cleared second. The
    // allow-select byte keeps its value and no script event is raised.
    if (BaseGadget* pCurrent = GetCurrentGadget()) pCurrent->Reset();
    m_live.m_GadgetID = kGadget_Null;
}

void GadgetMan::UpdateGadget(GadgetUpdateRecord& record)
{
    if (!m_bEnabled) return;
    BaseGadget* pGadget = GetCurrentGadget();
    if (!pGadget) return;
    pGadget->Update(record);

    // A chain visits each kind at most once; one that leads nowhere ends with no gadget held.
    for (uint32_t uStep = 0; uStep < kGadget_Max && pGadget->HasFlag(BaseGadget::kFlag_HandedOver); ++uStep) {
        // The id is read before the gadget that holds it is reset. If kind 3 names kind 7, then 3
        // is reset, 7 becomes current and its own hand-over flag is tested next, but 7 is not
        // updated until the next frame.
        const int32_t GadgetID = pGadget->GetChainedGadgetID();
        QELASSERT(GadgetID != kGadget_Max);
        BaseGadget* pNext = GetGadget(GadgetID);
        pGadget->Reset();
        // A gadget that names itself is treated like one that names nothing, since it has just
        // been reset.
        if (!pNext || pNext == pGadget) {
            m_live.m_GadgetID = kGadget_Null;
            return;
        }
        m_live.m_GadgetID = GadgetID;
        pGadget = pNext;
    }
    // This tests the gadget at the end of the chain, which need not be the one updated above.
    if (pGadget->HasFlag(BaseGadget::kFlag_Finished)) {
        pGadget->Reset();
        m_live.m_GadgetID = kGadget_Null;
    }
}

void GadgetMan::ResetCurrentHelpers()
{
    if (BaseGadget* pGadget = GetCurrentGadget()) pGadget->ResetHelpers();
}

void GadgetMan::ForwardPhysicsData(GrubCollisionResponse* pGadgetData)
{
    QELASSERT(pGadgetData != 0);
    BaseGadget* pGadget = GetCurrentGadget();
    if (pGadgetData && pGadget) pGadget->FillHolderPhysicsData(*pGadgetData);
}

HRESULT GadgetMan::LoadGadgetData(int32_t EquipID, GadgetLaunchInfo& out) const
{
    if (!IsEquipId(EquipID)) {
        QelAssertFailed(__FILE__, __LINE__, "(0 <= EquipID) && (EquipID < kEquip_Max)");
        return E_FAIL;
    }
    const QelPtr<const QelScript::Datum> pTree = EquipData::Get(EquipID);
    const QelScript::Datum* pGadget = pTree ? pTree->FindPath("Gadget") : nullptr;
    HRESULT Result = S_OK;
    // A failure does not stop the reading: if only HoldAnim fails, the other five keys are still
    // read and its code is returned. With several failures the last one is returned.
    const auto Read = [&Result](HRESULT hr) {
        if (XFAILED(ReportGadgetManTweak(hr))) Result = hr;
    };
    Read(QelScript::ToString("ResourceMesh", pGadget, out.m_ResourceMesh));
    Read(QelScript::ToString("AttachmentPoint", pGadget, out.m_AttachmentPoint));
    Read(QelScript::ToString("HoldAnim", pGadget, out.m_HoldAnim));
    Read(QelScript::ToString("AimAnim", pGadget, out.m_AimAnim));
    Read(QelScript::ToString("FireAnim", pGadget, out.m_FireAnim));
    Read(QelScript::ToNumber("DeploymentTime", pGadget, out.m_fDeploymentTime));
    return Result;
}

// ---- Live data ------------------------------------------------------------------------------------

void GadgetMan::RegisterLiveData()
{
    const uintptr_t uHead = reinterpret_cast<uintptr_t>(&m_live);
    Property::Register(uHead, uHead + sizeof m_live);
}

void GadgetMan::RegisterHelperLiveData()
{
    // The address taken is that of the referenced object, so GetLive must return a reference to
    // the helper's stored run; a returned copy would be gone after the call.
    const auto Register = [](const auto& live) {
        const uintptr_t uHead = reinterpret_cast<uintptr_t>(&live);
        Property::Register(uHead, uHead + sizeof live);
    };
    if (m_pTargetHelper) Register(m_pTargetHelper->GetLive());
    if (m_pFuseTimeHelper) Register(m_pFuseTimeHelper->GetLive());
    if (m_pAimAngleHelper) Register(m_pAimAngleHelper->GetLive());
    // The creature select helper is left out of both the registered runs and the snapshots.
    AddSimulationObject(m_pTargetHelper);
    AddSimulationObject(m_pFuseTimeHelper);
    AddSimulationObject(m_pAimAngleHelper);
}

void GadgetMan::RegisterEquipLiveData(int32_t EquipID)
{
    const int32_t nKind = CheckedKind(EquipID);
    if (nKind == kGadget_Max) return;
    // The item need not be equipped: its gadget is taken from the table and m_GadgetID does not
    // change.
    AddSimulationObject(m_Gadgets[nKind]);
    m_Gadgets[nKind]->RegisterLiveData();
}

void GadgetMan::OnPostRestore()
{
    LiveLevel::OnPostRestore();
    // The two utility bytes are flags; anything else in them came from no gadget.
    if (m_live.m_ObjectCarried > 1 || m_live.m_MoreUses > 1 || m_live.m_Pad != 0) {
        QelAssertFailed(__FILE__, __LINE__, "the gadget manager's utility bytes are flags");
        // Only 1 survives as set: a byte of 7 becomes 0, not true. The kind is untouched by this
        // repair and is checked separately below.
        m_live.m_ObjectCarried = m_live.m_ObjectCarried == 1 ? 1 : 0;
        m_live.m_MoreUses = m_live.m_MoreUses == 1 ? 1 : 0;
        m_live.m_Pad = 0;
    }
    if (GetGadget(m_live.m_GadgetID)) return;
    QelAssertFailed(__FILE__, __LINE__, "(0 <= m_Ld.m_GadgetID) && (m_Ld.m_GadgetID < kGadget_Max) && m_Gadgets[m_Ld.m_GadgetID]");
    // The whole block is cleared, flags included, since they belonged to a gadget that cannot be
    // found.
    m_live = GadgetManLive{};
}

// ---- Helper access --------------------------------------------------------------------------------

void GadgetMan::SetTargetHelperState(uint32_t uState)
{
    if (m_pTargetHelper) m_pTargetHelper->SetState(uState);
}

void GadgetMan::SetTargetPosition(float x, float y)
{
    if (m_pTargetHelper) m_pTargetHelper->SetTargetAndCursor({x, y});
}

void GadgetMan::GetAimPose(const char*& pszAnim, float& fNormalised) const
{
    // These are set first so that a caller gets an empty name and 0 when there is no aim helper.
    pszAnim = "";
    fNormalised = 0.0f;
    if (m_pAimAngleHelper) m_pAimAngleHelper->GetAimPose(pszAnim, fNormalised);
}

float GadgetMan::GetAimAngle(int32_t nFacing) const
{
    return m_pAimAngleHelper ? m_pAimAngleHelper->GetAngle(nFacing) : 0.0f;
}

void GadgetMan::SetAimAngle(int32_t nFacing, float fDegrees)
{
    if (m_pAimAngleHelper) m_pAimAngleHelper->SetAngle(nFacing, fDegrees);
}

void GadgetMan::BeginGrubSelect(uint32_t uTeam, int32_t nIndex)
{
    if (m_pGrubSelectHelper) m_pGrubSelectHelper->Begin(uTeam, nIndex);
}

void GadgetMan::BeginGrubSelectShown(uint32_t uTeam, int32_t nIndex)
{
    if (!m_pGrubSelectHelper) return;
    const uint8_t uFlags = m_pGrubSelectHelper->GetFlags();
    m_pGrubSelectHelper->SetFlags(uFlags | GrubSelectHelper::kFlag_ShowAtOnce);
    m_pGrubSelectHelper->Begin(uTeam, nIndex);
    // The flags are read again because Begin may have changed them. Only the show-at-once bit is
    // taken from the old value; the others stay as Begin left them.
    const uint8_t uNow = m_pGrubSelectHelper->GetFlags();
    m_pGrubSelectHelper->SetFlags(static_cast<uint8_t>((uNow & ~GrubSelectHelper::kFlag_ShowAtOnce) |
                                                       (uFlags & GrubSelectHelper::kFlag_ShowAtOnce)));
}

void GadgetMan::StopGrubSelect()
{
    if (m_pGrubSelectHelper) m_pGrubSelectHelper->Stop();
}

void GadgetMan::SetGrubSelectFlags(bool bShowAtOnce, bool bEndAfterConfirm)
{
    if (!m_pGrubSelectHelper) return;
    uint8_t uFlags = m_pGrubSelectHelper->GetFlags();
    // Both bits are cleared first, so passing false turns a flag off, while the helper's other
    // bits pass through unchanged.
    uFlags = static_cast<uint8_t>(uFlags & ~(GrubSelectHelper::kFlag_ShowAtOnce | GrubSelectHelper::kFlag_EndAfterConfirm));
    if (bShowAtOnce) uFlags |= GrubSelectHelper::kFlag_ShowAtOnce;
    if (bEndAfterConfirm) uFlags |= GrubSelectHelper::kFlag_EndAfterConfirm;
    m_pGrubSelectHelper->SetFlags(uFlags);
}

bool GadgetMan::IsGrubSelectActive() const
{
    return m_pGrubSelectHelper && m_pGrubSelectHelper->IsActive();
}

bool GadgetMan::UpdateGrubSelect()
{
    return m_pGrubSelectHelper && m_pGrubSelectHelper->Update();
}

void GadgetMan::SetWatcherListener(GadgetWatcher* pListener)
{
    // The listener goes to the gadget that is current at this call; this class does not move it
    // when another gadget is equipped or handed to.
    if (BaseGadget* pGadget = GetCurrentGadget()) pGadget->GetWatcher().SetListener(pListener);
}

// ---- Payloads and the soldier ---------------------------------------------------------------------

void GadgetMan::BroadcastRoundEndDecided()
{
    if (PayloadMan* pPayloads = PayloadMan::GetInstance()) pPayloads->NotifyRoundEventA();
}

void GadgetMan::BroadcastArm()
{
    if (PayloadMan* pPayloads = PayloadMan::GetInstance()) pPayloads->NotifyRoundEventB();
}

bool GadgetMan::IsSoldierDetonation() const
{
    const BaseGadget* pGadget = GetCurrentGadget();
    if (!pGadget || !pGadget->GetGadgetData()) return false;
    // Starting from false means a read that writes nothing counts as no manual detonation.
    bool bManual = false;
    pGadget->ReadTweak("SoldierManualDetonate", bManual);
    const GrubMan* pGrubs = GrubMan::GetInstance();
    const GrubClassRecord* pClass = pGrubs ? pGrubs->GetCurrentGrubStats() : nullptr;
    return bManual && pClass && QelStricmp(pClass->m_Text, "Soldier") == 0;
}
