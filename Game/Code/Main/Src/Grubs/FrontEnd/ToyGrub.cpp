/*
 * Lends creatures from a shared table to toys and passes a toy's orders on to the one it holds.
 * Activate runs Setup, which picks or makes a record, builds and attaches the creature, then
 * dresses and places it; Deactivate and OnKill hand the record back. In between, nearly everything
 * goes through GetPoser, which turns the index in the live run into a poser, so a toy without a
 * creature does nothing or fails. Clips, emotes and targets travel to the poser as poked messages
 * or direct calls, while the poser itself stays in the table and the task tree.
 */
#include "Grubs/FrontEnd/ToyGrub.h"

#include "Grubs/FrontEnd/ToyGrubPoser.h"
#include "Grubs/FrontEnd/ToyMan.h"
#include "Grubs/FrontEnd/ToyScene.h"
#include "Grubs/Game/Dictionary.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Game/ResourceGroupRecords.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Game/Trackable.h"
#include "Grubs/Match/UserTeamData.h"
#include "Grubs/Menus/ScreenTitleHandler.h"

#include "XBase/QelAssert.h"

#include <cstring>
#include <vector>

GRUBS_IMPLEMENT_TASK_CLASS(ToyGrub, ToyMoody, XEntityClass, &CLSID_ToyGrub);

namespace {

// One creature of the shared table.
struct CreatureRecord
{
    // The class the poser was last built as; it is kept after release, because the search for an
    // idle creature compares it.
    XString className;
    QelPtr<ToyGrubPoser> pPoser;
    // Set once AssignCreature has gone through an attachment, so that release detaches only a
    // creature that was hung on something.
    bool bAttached = false;
    bool bInUse = false;
};

std::vector<CreatureRecord>& Creatures()
{
    static std::vector<CreatureRecord> s_records;
    return s_records;
}

// The creature classes of the resource groups, taken at the first creature toy's start.
uint32_t& TotalGrubClasses()
{
    static uint32_t s_uTotal = 0;
    return s_uTotal;
}

// Toys come and go; a record is added only while every record is in use, so the table never
// needs more records than the manager has slots for toys.
constexpr size_t kMaxCreatures = ToyMan::kMaxToys;

void GrubReport(const char* pszCondition)
{
    QelAssertFailed(__FILE__, __LINE__, pszCondition);
}

bool GrubIsNamed(const char* pszText, const char* pszName)
{
    // The comparison is case-sensitive, and a null text matches no name.
    return pszText && std::strcmp(pszText, pszName) == 0;
}

// The team's accessory of the slot: head, eyes, mouth, trinket.
const XString& TeamAttachment(const UserTeamData& team, uint32_t uSlot)
{
    switch (uSlot) {
    case 0:
        return team.GetAppearance().HeadAttachmentGID;
    case 1:
        return team.GetAppearance().EyesAttachmentGID;
    case 2:
        return team.GetAppearance().MouthAttachmentGID;
    // Slot 3 lands here, as would any higher value; the callers stop at kAttachments, which is 4.
    default:
        return team.GetAppearance().TrinketAttachmentGID;
    }
}

}  // namespace

ToyGrub::ToyGrub()
{
    AddKind(kFeToyType_Grub);
    // Index 0 is a real record, so having no creature needs its own value.
    m_live.m_uGrubDataIndex = ToyGrubLive::kNoCreature;
    m_live.m_Class = Dictionary::kNoText;
    for (int32_t& nAttachment : m_live.m_Attachment) nAttachment = Dictionary::kNoText;
}

void ToyGrub::Start()
{
    m_live.m_uGrubDataIndex = ToyGrubLive::kNoCreature;
    // Zero doubles as "not counted yet", so a count that comes back as zero is asked for again at
    // the next start.
    if (TotalGrubClasses() == 0) TotalGrubClasses() = ResourceGroupMan::GetGroupCount(kResourceType_GrubClass);
    ToyMoody::Start();
}

uint32_t ToyGrub::LogicalUpdate(uint32_t uGameClock)
{
    // The creature steps before the mood script runs, so an electrocution the script asks for in
    // this update begins in the next one.
    if (ToyGrubPoser* pPoser = GetPoser()) pPoser->Step(GameClock());
    return ToyMoody::LogicalUpdate(uGameClock);
}

uint32_t ToyGrub::GraphicalUpdate(uint32_t)
{
    if (ToyGrubPoser* pPoser = GetPoser()) pPoser->ApplyPose();
    return 0;
}

void ToyGrub::OnKill()
{
    ToyMoody::OnKill();
    // The size test passes over both kNoCreature and an index left from a table that
    // ReleaseAllCreatures has emptied, so neither is reported here.
    if (m_live.m_uGrubDataIndex < Creatures().size()) ReleaseCreature(m_live.m_uGrubDataIndex);
    m_live.m_uGrubDataIndex = ToyGrubLive::kNoCreature;
}

void ToyGrub::Activate(bool bRestart)
{
    // A second activation must stop here: Setup would report that the creature is already
    // assigned.
    if (IsToyActive()) return;
    Setup();
    // The base class is activated only once there is a creature for the mood to act on.
    if (!GetPoser()) return;
    ToyMoody::Activate(bRestart);
}

void ToyGrub::Deactivate(bool bReleaseSound)
{
    if (!IsToyActive()) return;
    // Clips, emote and targets are cleared while the index is still valid, since these calls find
    // the creature through it. The same poser goes to the next toy of the class, which would
    // otherwise inherit them.
    if (GetPoser()) {
        PlayLoopingAnim(nullptr);
        PlayAnim(nullptr);
        Emote("Normal");
        LookAt("NOTHING");
        GestureAt("NOTHING");
    }
    ToyMoody::Deactivate(bReleaseSound);
    if (m_live.m_uGrubDataIndex < Creatures().size()) ReleaseCreature(m_live.m_uGrubDataIndex);
    m_live.m_uGrubDataIndex = ToyGrubLive::kNoCreature;
}

void ToyGrub::ReadDefinition(const ToyInfo& info)
{
    ToyMoody::ReadDefinition(info);
    // Names are kept as dictionary ids, which gives the live run a fixed size without pointers.
    m_live.m_Class = InternName(info.GrubGID);
    // The order here is the slot order that TeamAttachment and the poser's accessory calls rely
    // on; change them together.
    const char* const apszAttachments[ToyGrubLive::kAttachments] = {info.HeadGID, info.EyesGID, info.MouthGID,
                                                                     info.TrinketGID};
    for (uint32_t i = 0; i < ToyGrubLive::kAttachments; ++i) m_live.m_Attachment[i] = InternName(apszAttachments[i]);
    m_live.m_bUseLighting = info.UseLighting ? 1 : 0;
}

ToyGrubPoser* ToyGrub::GetPoser() const
{
    // The poser is looked up afresh at each call and belongs to the table, so callers should not
    // keep the pointer beyond a release.
    const uint32_t uIndex = m_live.m_uGrubDataIndex;
    if (uIndex == ToyGrubLive::kNoCreature) return nullptr;
    if (uIndex >= Creatures().size()) {
        GrubReport("uIndex<c_ToyGrubData.size() && \"Index too high\"");
        return nullptr;
    }
    return Creatures()[uIndex].pPoser;
}

// ---- The shared table ----------------------------------------------------------------------

uint32_t ToyGrub::GetCreatureCount()
{
    return static_cast<uint32_t>(Creatures().size());
}

ToyGrubPoser* ToyGrub::GetCreaturePoser(uint32_t uIndex)
{
    // An index beyond the table, kNoCreature included, gives null here without the report that
    // GetPoser makes.
    return uIndex < Creatures().size() ? static_cast<ToyGrubPoser*>(Creatures()[uIndex].pPoser) : nullptr;
}

bool ToyGrub::IsCreatureInUse(uint32_t uIndex)
{
    return uIndex < Creatures().size() && Creatures()[uIndex].bInUse;
}

// Puts a creature to rest without destroying it: the record keeps its poser and class name, so
// AssignCreature can hand it out again. A record whose poser is null is just marked idle.
void ToyGrub::ReleaseCreature(uint32_t uIndex)
{
    if (uIndex == ToyGrubLive::kNoCreature) return;
    if (uIndex >= Creatures().size()) {
        GrubReport("uIndex<c_ToyGrubData.size() && \"Index too high\"");
        return;
    }
    CreatureRecord& record = Creatures()[uIndex];
    if (record.pPoser) {
        if (record.bAttached) {
            record.pPoser->Detach();
            record.bAttached = false;
        }
        record.pPoser->SetVisible(false);
        record.pPoser->Disable();
    }
    record.bInUse = false;
}

// Empties the table for good, unlike ReleaseCreature. A toy that still holds an index afterwards
// finds it beyond the table, and GetPoser gives it null.
void ToyGrub::ReleaseAllCreatures()
{
    std::vector<CreatureRecord>& records = Creatures();
    TaskMan* pTasks = TaskMan::GetInstance();
    for (uint32_t i = 0; i < records.size(); ++i) {
        // Detaching comes first, so that no creature is still hanging on a scene or another toy
        // when its poser is killed.
        ReleaseCreature(i);
        // This local reference keeps the poser alive after the record lets go of it, until the
        // kill below is done.
        const QelPtr<ToyGrubPoser> pPoser = records[i].pPoser;
        records[i].pPoser = nullptr;
        // A poser left in the tree would stay there with no toy to drive it.
        if (pPoser && pTasks && pTasks->FindParent(pPoser)) pTasks->Kill(pPoser);
    }
    records.clear();
    // The next manager's first creature toy counts the classes of its own data.
    TotalGrubClasses() = 0;
}

// ---- Taking a creature ---------------------------------------------------------------------

void ToyGrub::Setup()
{
    if (m_live.m_uGrubDataIndex != ToyGrubLive::kNoCreature)
        GrubReport("m_Ld.m_uGrubDataIndex==~0 && \"Grub is already setup\"");
    AssignCreature();
    ToyGrubPoser* pPoser = GetPoser();
    if (!pPoser) {
        GrubReport("m_Ld.m_uGrubDataIndex!=~0 && \"No grub was found\"");
        return;
    }
    ApplyLook();
    const XVector3f scale = GetScale();
    pPoser->SetScale(scale.x, scale.y, scale.z);
    const XVector3f position = GetPosition();
    // This goes to the override below, which moves the mesh and then stores its eye point as the
    // toy's place. It runs after AssignCreature has attached the mesh, so the world position read
    // back takes the parent into account.
    SetPosition(position.x, position.y, position.z);
}

// Finds or makes a record, creates the creature in it and hangs it where the definition says. With
// records A (in use), B (idle), A (idle), a toy of class A gets index 2, while one of class C gets
// a new record at index 3: an idle creature of another class is not rebuilt. Returning early
// leaves the index at kNoCreature, which Setup reports.
void ToyGrub::AssignCreature()
{
    if (m_live.m_uGrubDataIndex != ToyGrubLive::kNoCreature) {
        GrubReport("m_Ld.m_uGrubDataIndex==~0 && \"This toy already has a grub assigned to it\"");
        return;
    }
    std::vector<CreatureRecord>& records = Creatures();
    const char* pszClass = NameText(m_live.m_Class);
    uint32_t uIndex = ToyGrubLive::kNoCreature;
    for (uint32_t i = 0; i < records.size() && uIndex == ToyGrubLive::kNoCreature; ++i)
        if (!records[i].bInUse && records[i].className.Compare(pszClass) == 0) uIndex = i;
    if (uIndex == ToyGrubLive::kNoCreature) {
        // This limit only reports and the record is still made: with 10 classes, the eleventh
        // record brings the report. It is reached when toys of one class are active together while
        // other records sit idle.
        if (records.size() >= TotalGrubClasses())
            GrubReport("c_TotalGrubClasses>c_ToyGrubData.size() && \"We are trying to create more grubs than there are classes\"");
        if (records.size() >= kMaxCreatures) {
            // The full table is reported once per run of the program, however many toys ask.
            static bool s_bReported = false;
            if (!s_bReported) GrubReport("c_ToyGrubData.size()<kMaxCreatures && \"The creature table is full\"");
            s_bReported = true;
            return;
        }
        records.emplace_back();
        uIndex = static_cast<uint32_t>(records.size() - 1);
    }
    // The reference is taken only after emplace_back, because growing the vector can move its
    // records and would leave an earlier reference dangling.
    CreatureRecord& record = records[uIndex];
    if (!record.pPoser) {
        record.pPoser = CreateGameObjectOfKind<ToyGrubPoser>(CLSID_ToyGrubPoser);
        if (!record.pPoser) {
            GrubReport("pGrub!=NULL && \"Didn't create the poser class\"");
            return;
        }
        record.pPoser->Start();
        // The poser becomes a child of the task root and not of this toy, so it outlives the toy
        // and can serve the next one.
        if (TaskMan* pTasks = TaskMan::GetInstance(); pTasks && pTasks->GetRoot())
            pTasks->AddChild(pTasks->GetRoot(), record.pPoser);
    }
    // The index has to be set before the attachment below, since AttachTo finds the creature
    // through GetPoser.
    m_live.m_uGrubDataIndex = uIndex;

    // The layers are settled before CreateGrub, which takes them as an argument. A creature hung
    // on another toy takes over that toy's layers.
    SetLayerName(kGrubLayers);
    const char* pszAttachTo = GetAttachTo();
    bool bForeground = false;
    bool bIntro = false;
    ToyPositioned* pTarget = nullptr;
    if (GrubIsNamed(pszAttachTo, "BACKGROUND")) {
        SetLayerName(kSceneLayers);
    } else if (GrubIsNamed(pszAttachTo, "FOREGROUND")) {
        SetLayerName(kSceneLayers);
        bForeground = true;
    } else if (GrubIsNamed(pszAttachTo, "INTRO")) {
        SetLayerName(kSceneLayers);
        bIntro = true;
    } else if (!ToyScene::IsNothing(pszAttachTo)) {
        ToyBase* pFound = ToyScene::FindTarget(pszAttachTo);
        // The kind is tested before the cast; a toy without a position cannot carry a creature and
        // counts as not found.
        pTarget = pFound && pFound->IsKind(kFeToyType_Positioned) ? As<ToyPositioned>(pFound) : nullptr;
        if (pTarget) SetLayerName(pTarget->GetLayerName());
    }

    ToyGrubPoser& poser = *record.pPoser;
    // A reused poser is built again as well, since its layers depend on where this toy is
    // attached.
    poser.CreateGrub(pszClass, GetLayerName());
    // Visible and enabled again: this undoes what ReleaseCreature did to a reused creature.
    poser.SetVisible(true);
    poser.Enable();
    record.className = pszClass;
    record.bInUse = true;

    // A creature attached to nothing stands free, and bAttached stays false so that its release
    // skips the detach.
    if (ToyScene::IsNothing(pszAttachTo)) return;
    const char* pszLocator = GetLocator();
    const bool bUseLighting = m_live.m_bUseLighting != 0;
    if (pTarget) {
        AttachTo(pTarget, pszLocator);
    } else if (bIntro) {
        if (const QelPtr<IXMeshInstance> pScene = ToyScene::FrontEndScene("INTRO"))
            poser.AttachToParentMesh(pScene, pszLocator, bUseLighting);
    } else {
        // BACKGROUND, FOREGROUND and a target name that found no positioned toy all end here.
        poser.AttachToBackground(pszLocator, bForeground, bUseLighting);
    }
    record.bAttached = true;
}

// Sets or removes the accessory of each slot, so nothing is left over from the toy that had the
// creature before. With slots {DEFAULT, none, a name, DEFAULT}, head and trinket come from the
// team, the eyes are removed and the mouth gets its own name.
void ToyGrub::ApplyLook()
{
    ToyGrubPoser* pPoser = GetPoser();
    if (!pPoser) return;
    const UserTeamData* pTeam = ToyScene::WorkingTeam();
    const char* pszShortName = "";
    ResourceGroupMan::GetGrubClassShortName(NameText(m_live.m_Class), pszShortName);
    for (uint32_t uSlot = 0; uSlot < ToyGrubLive::kAttachments; ++uSlot) {
        const int32_t nId = m_live.m_Attachment[uSlot];
        if (nId == Dictionary::kNoText) {
            pPoser->RemoveAttachment(uSlot);
            continue;
        }
        const char* pszName = NameText(nId);
        if (GrubIsNamed(pszName, "DEFAULT") && pTeam) pszName = TeamAttachment(*pTeam, uSlot).CStr();
        // An empty name is how a team without an accessory in this slot shows up, so the slot is
        // cleared.
        if (pszName[0]) {
            pPoser->SetAttachment(pszName, pszShortName ? pszShortName : "");
        } else {
            pPoser->RemoveAttachment(uSlot);
        }
    }
}

bool ToyGrub::LookChanged() const
{
    const UserTeamData* pTeam = ToyScene::WorkingTeam();
    // Without a team there is nothing to compare with, and the look is applied again.
    if (!pTeam) return true;
    const ToyGrubPoser* pPoser = GetPoser();
    const int32_t nDefault = Dictionary::FindText("DEFAULT");
    for (uint32_t uSlot = 0; uSlot < ToyGrubLive::kAttachments; ++uSlot) {
        // Only slots that follow the team can change with it. The kNoText test matters because an
        // empty slot holds that same value and would otherwise pass for a DEFAULT one.
        if (nDefault == Dictionary::kNoText || m_live.m_Attachment[uSlot] != nDefault) continue;
        if (!pPoser || pPoser->GetAttachmentName(uSlot).Compare(TeamAttachment(*pTeam, uSlot).CStr()) != 0) return true;
    }
    return false;
}

// ---- What other toys and the script do with the creature -------------------------------------

HRESULT ToyGrub::AttachParticle(BaseParticleEffect* pEffect, const char* pszLocator, bool)
{
    ToyGrubPoser* pPoser = GetPoser();
    if (!pPoser) {
        GrubReport("!\"No grub yet\"");
        return E_FAIL;
    }
    if (!pEffect) {
        GrubReport("!\"No mesh yet\"");
        return E_FAIL;
    }
    return pPoser->AttachParticle(pEffect, pszLocator);
}

HRESULT ToyGrub::AttachMesh(BaseMesh* pMesh, const char* pszLocator, bool bShareShaders)
{
    ToyGrubPoser* pPoser = GetPoser();
    if (!pPoser) {
        GrubReport("!\"No grub yet\"");
        return E_FAIL;
    }
    if (!pMesh) {
        GrubReport("!\"No mesh yet\"");
        return E_FAIL;
    }
    return pPoser->AttachMesh(pMesh, pszLocator, bShareShaders);
}

HRESULT ToyGrub::AttachMeshInstance(IXMeshInstance* pInstance, const char* pszLocator, bool bShareShaders)
{
    ToyGrubPoser* pPoser = GetPoser();
    if (!pPoser) {
        GrubReport("!\"No grub yet\"");
        return E_FAIL;
    }
    if (!pInstance) {
        GrubReport("!\"No mesh yet\"");
        return E_FAIL;
    }
    return pPoser->AttachMeshInstance(pInstance, pszLocator, bShareShaders);
}

HRESULT ToyGrub::AttachTo(ToyPositioned* pToy, const char* pszLocator)
{
    ToyGrubPoser* pPoser = GetPoser();
    if (!pPoser) {
        GrubReport("!\"No grub yet\"");
        return E_FAIL;
    }
    if (!pToy || !pToy->IsKind(kFeToyType_Positioned)) {
        GrubReport("!\"Attaching to a toy that you can't attach to\"");
        return E_FAIL;
    }
    // The creature is the child here. If pToy is itself a creature toy, the poser's call reaches
    // that toy's AttachMeshInstance, and one creature hangs on the other.
    return pPoser->AttachToToy(pToy, pszLocator, m_live.m_bUseLighting != 0);
}

void ToyGrub::SetPosition(float x, float y, float z)
{
    ToyGrubPoser* pPoser = GetPoser();
    if (!pPoser) {
        GrubReport("m_Ld.m_uGrubDataIndex!=~0 && \"The grub has not been assigned\"");
        return;
    }
    // The coordinates given are the mesh's, while the toy records the eye point read back, so the
    // two differ by the eye height. If the read fails, the toy keeps its old place.
    pPoser->SetTranslation(x, y, z);
    float wx = 0.0f;
    float wy = 0.0f;
    float wz = 0.0f;
    if (XSUCCEEDED(pPoser->GetWorldPosition(wx, wy, wz))) ToyMoody::SetPosition(wx, wy, wz);
}

HRESULT ToyGrub::AimAt(const char* pszToy, bool bGesture)
{
    // This word is tested before the lookup, so it clears the target even without a toy manager.
    if (GrubIsNamed(pszToy, "NOTHING")) return AimAtToy(-1, bGesture);
    const ToyMan* pToys = ToyMan::GetInstance();
    int32_t nSlot = -1;
    // A null name, an unknown toy and this toy itself all fail and leave the present target alone.
    if (!pToys || !pszToy || XFAILED(pToys->FindToyIndex(pszToy, nSlot, ToyMan::kFind_Any)) || nSlot == GetSlotIndex())
        return E_FAIL;
    return AimAtToy(nSlot, bGesture);
}

HRESULT ToyGrub::AimAtToy(int32_t nSlot, bool bGesture)
{
    ToyGrubPoser* pPoser = GetPoser();
    if (!pPoser) return E_FAIL;
    // -1 clears the look or gesture target.
    TrackableHandle target = g_ClearTrackable;
    if (nSlot != -1) {
        const ToyMan* pToys = ToyMan::GetInstance();
        // Negative slots other than -1 are refused before the cast, which would turn them into
        // huge indices.
        if (!pToys || nSlot < 0 || XFAILED(pToys->GetToyTrackable(static_cast<uint32_t>(nSlot), target))) return E_FAIL;
    }
    if (bGesture) {
        pPoser->SetGesture(target);
    } else {
        pPoser->SetFocus(target);
    }
    return S_OK;
}

HRESULT ToyGrub::GestureAt(const char* pszToy)
{
    return AimAt(pszToy, true);
}

HRESULT ToyGrub::GestureAtToy(int32_t nSlot)
{
    return AimAtToy(nSlot, true);
}

HRESULT ToyGrub::LookAt(const char* pszToy)
{
    return AimAt(pszToy, false);
}

HRESULT ToyGrub::LookAtToy(int32_t nSlot)
{
    return AimAtToy(nSlot, false);
}

HRESULT ToyGrub::SetVisible(bool bVisible)
{
    ToyGrubPoser* pPoser = GetPoser();
    if (!pPoser) return E_FAIL;
    pPoser->SetVisible(bVisible);
    return S_OK;
}

HRESULT ToyGrub::CustomCommand(const char* pszCommand, const char*)
{
    if (!GrubIsNamed(pszCommand, "UpdateLook")) return E_FAIL;
    // The accessories are loaded again only if a slot that follows the team differs. Having no
    // creature or no change still counts as success.
    if (GetPoser() && LookChanged()) ApplyLook();
    return S_OK;
}

bool ToyGrub::IsReadyForScript()
{
    const ToyGrubPoser* pPoser = GetPoser();
    // Without a creature the answer is no, so the script does not go on.
    return pPoser && !pPoser->IsBusy();
}

// Sends a name to the creature as a message that carries its dictionary id. The array reference of
// five chars accepts only a four-letter literal with its terminator, the length a message code
// must have.
void ToyGrub::PokeName(const char (&code)[5], const char* pszName) const
{
    ToyGrubPoser* pPoser = GetPoser();
    if (!pPoser) return;
    PeekPokeData data;
    Trackable::WriteUint32(data, static_cast<uint32_t>(Dictionary::InternText(pszName)));
    Trackable::Poke(data, pPoser->GetHandle(), MakeFourCC(code));
}

void ToyGrub::PlayAnim(const char* pszName)
{
    ToyGrubPoser* pPoser = GetPoser();
    if (!pPoser) return;
    if (!pszName || GrubIsNamed(pszName, "NOTHING")) {
        // The electrocution is not an ordinary clip of the mood, so it is ended by its own call
        // beside the Stop message.
        pPoser->StopElectrocution();
        PeekPokeData data;
        Trackable::WriteFloat32(data, 0.01f);
        Trackable::Poke(data, pPoser->GetHandle(), MakeFourCC("Stop"));
    } else if (GrubIsNamed(pszName, "Electrocuted")) {
        pPoser->StartElectrocution();
    } else {
        PokeName("Anim", pszName);
    }
}

void ToyGrub::PlayLoopingAnim(const char* pszName)
{
    // Null stops the extra clip. The words that stop it are the poser's, and NOTHING, which stops
    // PlayAnim, is not among them.
    if (ToyGrubPoser* pPoser = GetPoser()) pPoser->PlayExtraAnim(pszName);
}

void ToyGrub::Emote(const char* pszName)
{
    PokeName("Emot", pszName);
}
