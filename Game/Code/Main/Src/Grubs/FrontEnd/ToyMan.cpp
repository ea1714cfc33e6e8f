/*
 * Keeps the scene's toys in a fixed table of slots and switches them by name, group and mood.
 * Creating the manager picks the toy data table and loads it: a definition's type word chooses the
 * class and reader, and the toy is built, started, hung in the task tree and given a slot. Names
 * are compared as dictionary ids, so the dictionary is emptied before the first toy loads and its
 * ids must outlive the toys. Selecting a group deactivates the old group's toys before activating
 * the new one's. The front end also gets a store of named text variables.
 */
#include "Grubs/FrontEnd/ToyMan.h"

#include "Grubs/FrontEnd/ToyCamera.h"
#include "Grubs/FrontEnd/ToyCursor.h"
#include "Grubs/FrontEnd/ToyGrub.h"
#include "Grubs/FrontEnd/ToyLocator.h"
#include "Grubs/FrontEnd/ToyMoody.h"
#include "Grubs/Game/Dictionary.h"
#include "Grubs/Game/GameRenderAccess.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Game/ResourceGroupRecords.h"
#include "Grubs/Game/TaskMan.h"

#include "QelScript/Datum.h"

#include "XRm/SceneScript.h"

#include "XBase/QelAssert.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

GRUBS_IMPLEMENT_TASK_CLASS(ToyMan, BaseManager, XEntityClass, &CLSID_ToyMan);

namespace {

// The manager's own reference: it lives from its creation until Kill, with or without a tree.
QelPtr<ToyMan>& HeldManager()
{
    static QelPtr<ToyMan> s_pManager;
    return s_pManager;
}

// The front end's last selected group, for the group name "LAST".
char (&LastGroup())[ToyMan::kGroupNameSize]
{
    static char s_szLast[ToyMan::kGroupNameSize] = {};
    return s_szLast;
}

// The passes a background group may have switched off.
constexpr const char* kClearPasses[] = {"InitialFluidClear", "InitialSmokeClear", "FluidClear2",
                                        "FluidClear3",       "FluidClear4",       "FluidClear5"};

// Ties a definition's type word to the class to create and the reader that fills its ToyInfo.
// Loading and ReadToyDefinition both go through this table, so a new type needs one row here.
struct ToyKind
{
    const char* pszType;
    const char* pszClass;
    const GUID* pClsid;
    HRESULT (*pfnRead)(uint32_t, ToyInfo&);
    bool bFrontEndOnly;
};

// In the order the types are tested.
const ToyKind kToyKinds[] = {
    {"Grub", "ToyGrub", &CLSID_ToyGrub, &ResourceGroupMan::ReadToyGrub, false},
    {"Cursor", "ToyCursor", &CLSID_ToyCursor, &ResourceGroupMan::ReadToyCursor, false},
    {"Locator", "ToyLocator", &CLSID_ToyLocator, &ResourceGroupMan::ReadToyPositioned, false},
    {"Camera", "ToyCamera", &CLSID_ToyCamera, &ResourceGroupMan::ReadToyCamera, true},
    {"Mesh", "ToyMesh", &CLSID_ToyMesh, &ResourceGroupMan::ReadToyMesh, false},
    {"Particle", "ToyParticle", &CLSID_ToyParticle, &ResourceGroupMan::ReadToyParticle, false},
    {"Mood", "ToyMoody", &CLSID_ToyMoody, &ResourceGroupMan::ReadToyMoody, false},
};

// The kind of the selected table's definition by its type word; null for a word of no kind.
const ToyKind* FindToyKind(uint32_t uIndex)
{
    const char* pszType = nullptr;
    if (XFAILED(ResourceGroupMan::GetToyType(uIndex, pszType)) || !pszType) return nullptr;
    for (const ToyKind& kind : kToyKinds)
        if (std::strcmp(pszType, kind.pszType) == 0) return &kind;
    // The comparison is exact, so a word that differs in case also ends here.
    return nullptr;
}

// Each missing class is reported once per program.
void ReportMissingClass(const char* pszClass)
{
    static std::vector<std::string> s_reported;
    for (const std::string& name : s_reported)
        if (name == pszClass) return;
    s_reported.emplace_back(pszClass);
    char szText[128];
    std::snprintf(szText, sizeof szText, "ToyMan: no class is registered for %s; going on without it", pszClass);
    QelAssertFailed(__FILE__, __LINE__, szText);
}

// The parent test lets this be called for a toy that was never hung in the tree, or when there is
// no task manager.
void TakeOutOfTree(TaskObject* pToy)
{
    TaskMan* pTasks = TaskMan::GetInstance();
    if (pTasks && pTasks->FindParent(pToy)) pTasks->Kill(pToy);
}


}  // namespace

ToyMan::ToyMan()
{
    // The assertion does not stop construction: the newest manager becomes the instance.
    if (c_pTheInstance != nullptr) QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance == 0");
    c_pTheInstance = this;
    // kNoText stands for "no group selected" here, and for "load without a background filter" in
    // the creation name.
    m_live.m_CurrentGroup = Dictionary::kNoText;
    m_live.m_CreationName = Dictionary::kNoText;
}

ToyMan::~ToyMan()
{
    // The test keeps a manager that is no longer the instance from clearing the pointer of the one
    // that took its place.
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

ToyMan* ToyMan::Create(const char* pszBackground)
{
    return Make(pszBackground, true);
}

ToyMan* ToyMan::CreateForFrontEnd()
{
    ToyMan* pToys = Make(nullptr, false);
    // The store is added after Make, so it does not exist yet while the toys are being loaded. If
    // Make handed back a manager that already has a store, its variables are kept.
    if (pToys && !pToys->m_pVariableStore) pToys->m_pVariableStore = QelScript::Datum::AllocNode();
    return pToys;
}

ToyMan* ToyMan::Make(const char* pszCreationName, bool bInGame)
{
    // The constructor sets the instance pointer, so a second creation must be caught before the
    // object is built. The caller gets the existing manager, with its own background and mode
    // unchanged.
    if (c_pTheInstance) {
        QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance==0 && \"Already been created\"");
        return c_pTheInstance;
    }
    const QelPtr<ToyMan> pToys = CreateGameObjectOfKind<ToyMan>(CLSID_ToyMan);
    if (!pToys) return nullptr;
    // Toy names are dictionary ids: each manager starts a fresh dictionary.
    if (Dictionary::GetCount() > 0) Dictionary::Clear();
    // This reference keeps the manager alive after the local pointer goes; the caller gets a plain
    // pointer and owns nothing.
    HeldManager() = pToys;
    // Interned after the clear, since an id from the old dictionary would mean nothing in the new
    // one. Name, mode and toy table must all be in place before Start, because Start loads the
    // toys and LoadToy reads them.
    pToys->m_live.m_CreationName = Dictionary::InternText(pszCreationName);
    pToys->m_live.m_bInGame = bInGame ? 1 : 0;
    ResourceGroupMan::SetToyGroup(bInGame ? kResourceType_GameToys : kResourceType_FeToys);
    pToys->Start();
    if (TaskMan* pTasks = TaskMan::GetInstance(); pTasks && pTasks->GetRoot()) pTasks->AddChild(pTasks->GetRoot(), pToys);
    return pToys;
}

void ToyMan::Kill()
{
    // The local reference keeps the manager alive through the calls below, even after the tree and
    // the held pointer let go of it. With no manager this does nothing, so a second Kill is
    // harmless.
    const QelPtr<ToyMan> pToys = HeldManager();
    if (!pToys) return;
    TaskMan* pTasks = TaskMan::GetInstance();
    if (pTasks && pTasks->FindParent(pToys)) {
        pTasks->Kill(pToys);
    } else {
        // A manager outside the tree has no task to kill, so its toys are released by a direct
        // call.
        pToys->OnKill();
    }
    HeldManager() = nullptr;
    // Cleared here as well as in the destructor, so a new manager can be created even if some
    // other reference still holds the old object.
    c_pTheInstance = nullptr;
}

void ToyMan::Start()
{
    LoadToys();
}

uint32_t ToyMan::LogicalUpdate(uint32_t)
{
    if (m_live.m_bPendingUniformChange) {
        // The flag is cleared before the activation, so a request raised by an activated toy is
        // kept for the next update.
        m_live.m_bPendingUniformChange = 0;
        ActivateToys("ChangeUniformToy");
    }
    return 33;
}

void ToyMan::OnKill()
{
    for (QelPtr<ToyBase>& pToy : m_apToys) {
        if (!pToy) continue;
        // The slot is emptied before the toy leaves the tree, so a lookup made during its removal
        // cannot find it, while pHeld keeps the object alive until the removal is done.
        const QelPtr<ToyBase> pHeld = pToy;
        pToy = nullptr;
        TakeOutOfTree(pHeld);
    }
    m_live.m_ToyCount = 0;
    // Runs after the toys have left the table and the tree, so that they are no longer there to
    // use the creatures.
    ToyGrub::ReleaseAllCreatures();
}

// ---- Loading ---------------------------------------------------------------------------------

void ToyMan::LoadToys()
{
    const uint32_t uCount = ResourceGroupMan::GetToyCount();
    // Results are not looked at: a definition that is filtered out or fails leaves the others to
    // load.
    for (uint32_t i = 0; i < uCount; ++i) LoadToy(i);
}

void ToyMan::LoadToy(uint32_t uIndex)
{
    // With a creation name, a definition loads if its background is that name or "ALLGAME". A
    // manager created for "A" takes definitions of "A" and "ALLGAME" and passes over those of "B".
    if (m_live.m_CreationName != Dictionary::kNoText) {
        const char* pszBackground = nullptr;
        if (XFAILED(ResourceGroupMan::GetToyBackground(uIndex, pszBackground)) || !pszBackground) return;
        if (Dictionary::FindText(pszBackground) != m_live.m_CreationName && std::strcmp(pszBackground, "ALLGAME") != 0)
            return;
    }
    const char* pszGID = nullptr;
    if (XFAILED(ResourceGroupMan::GetToyName(uIndex, pszGID)) || !pszGID) return;
    int32_t nFound = -1;
    // The first definition of a name wins; later ones are dropped here without the assertion that
    // AddToy would raise for them.
    if (XSUCCEEDED(FindToyIndex(pszGID, nFound, kFind_Any))) return;
    const ToyKind* pKind = FindToyKind(uIndex);
    if (!pKind) {
        QelAssertFailed(__FILE__, __LINE__, "UNKNOWN TOY TYPE");
        return;
    }
    // Cameras belong to the front end; in a match their definitions pass silently.
    if (pKind->bFrontEndOnly && IsInGame()) return;
    AddToy(*pKind->pClsid, pKind->pszClass, pKind->pfnRead, uIndex, pszGID);
}

HRESULT ToyMan::ReadToyDefinition(uint32_t uIndex, ToyInfo& info)
{
    // Unlike AddToy, this does not empty the record first: keys that the data lacks may keep what
    // the caller had in it.
    const ToyKind* pKind = FindToyKind(uIndex);
    return pKind ? pKind->pfnRead(uIndex, info) : E_FAIL;
}

HRESULT ToyMan::AddToy(const GUID& clsid, const char* pszClass, HRESULT (*pfnRead)(uint32_t, ToyInfo&), uint32_t uIndex,
                       const char* pszGID)
{
    // The full table is refused before the definition is read or an object made, so nothing has to
    // be undone.
    if (m_live.m_ToyCount >= kMaxToys) {
        QelAssertFailed(__FILE__, __LINE__, "Too many toys being added");
        return E_FAIL;
    }
    int32_t nFound = -1;
    if (XSUCCEEDED(FindToyIndex(pszGID, nFound, kFind_Any))) {
        QelAssertFailed(__FILE__, __LINE__, "Already added this toy");
        return E_FAIL;
    }
    // The definition record starts empty: a key the data lacks keeps 0, false or no text.
    ToyInfo info{};
    // The definition is read before the toy is created, so unreadable data leaves no half-built
    // object behind.
    if (XFAILED(pfnRead(uIndex, info))) return E_FAIL;
    const QelPtr<ToyBase> pToy = CreateGameObjectOfKind<ToyBase>(clsid);
    if (!pToy) {
        ReportMissingClass(pszClass);
        return E_FAIL;
    }
    // The order is start, tree, definition: ReadDefinition works on a toy that has started and, if
    // there is a root, has its place in the tree.
    pToy->Start();
    TaskMan* pTasks = TaskMan::GetInstance();
    if (pTasks && pTasks->GetRoot()) pTasks->AddChild(pTasks->GetRoot(), pToy);
    pToy->ReadDefinition(info);

    for (uint32_t uSlot = 0; uSlot < kMaxToys; ++uSlot) {
        // The first free slot is taken, and the toy is told its index. Lookups run in slot order,
        // so the slot decides which toy is found first among equal matches.
        if (m_apToys[uSlot]) continue;
        m_apToys[uSlot] = pToy;
        pToy->SetSlotIndex(static_cast<int32_t>(uSlot));
        ++m_live.m_ToyCount;
        return S_OK;
    }
    // A toy without a slot would run on unreachable: it leaves the tree again.
    QelAssertFailed(__FILE__, __LINE__, "Too many toys being added");
    TakeOutOfTree(pToy);
    return E_FAIL;
}

// ---- Groups ----------------------------------------------------------------------------------

void ToyMan::ActivateToys(const char* pszName)
{
    const int32_t nName = pszName && pszName[0] ? Dictionary::FindText(pszName) : Dictionary::kNoText;
    if (!pszName || !pszName[0]) {
        QelAssertFailed(__FILE__, __LINE__, "pszToyID!=NULL && pszToyID[0]!=0 && \"No toyID was passed in\"");
        return;
    }
    // Matching toys that are already active are activated too; false asks for no restart, where
    // SelectToyGroup passes true.
    for (const QelPtr<ToyBase>& pToy : m_apToys)
        if (pToy && pToy->MatchesId(nName) && pToy->IsAvailable()) pToy->Activate(false);
}

void ToyMan::RefreshToysNamed(const char* pszName)
{
    if (!pszName || !pszName[0]) return;
    const int32_t nName = Dictionary::FindText(pszName);
    for (const QelPtr<ToyBase>& pToy : m_apToys) {
        ToyMoody* pMoody = ToyMoody::Cast(pToy);
        // The toy's answer is ignored, so a class that does not know the command does not stop the
        // rest.
        if (pMoody && pMoody->IsToyActive() && pMoody->MatchesId(nName)) pMoody->CustomCommand("UpdateLook", nullptr);
    }
}

const char* ToyMan::GetCurrentGroupName() const
{
    if (m_live.m_CurrentGroup == Dictionary::kNoText) return nullptr;
    return Dictionary::GetText(m_live.m_CurrentGroup);
}

bool ToyMan::IsInCurrentGroup(const ToyBase& toy) const
{
    // Toys of all groups are left out, which is why LeaveGroup lets them run on from one group to
    // the next.
    return !toy.IsAllGroups() && toy.GetBackgroundId() == m_live.m_CurrentGroup;
}

void ToyMan::SelectToyGroup(const char* pszName)
{
    const char* pszGroup = pszName ? pszName : "";
    const char* pszCurrent = GetCurrentGroupName();
    // Case is ignored here, so asking for the current group again restarts nothing. Null counts as
    // the empty name, which means no group.
    if (strcasecmp(pszCurrent ? pszCurrent : "", pszGroup) == 0) return;

    // "LAST" is replaced before anything is remembered, so the word itself is never stored, and
    // the empty name does not overwrite the memory. Selecting "A", then "", then "LAST" in the
    // front end therefore opens "A" again.
    if (!IsInGame() && pszGroup[0]) {
        char(&szLast)[kGroupNameSize] = LastGroup();
        if (std::strcmp(pszGroup, "LAST") == 0) {
            pszGroup = szLast;
        } else if (std::strlen(pszGroup) < kGroupNameSize) {
            // Zeroing the whole buffer first supplies the terminator, as the copy takes the
            // characters alone. A name too long for the buffer is still selected but not
            // remembered.
            std::memset(szLast, 0, sizeof szLast);
            std::memcpy(szLast, pszGroup, std::strlen(pszGroup));
        }
    }
    LeaveGroup();
    // The id is set after the old group has been left and before any toy is activated, so a toy
    // that asks for the current group during its activation gets the new one.
    m_live.m_CurrentGroup = Dictionary::InternText(pszGroup);
    if (pszGroup[0]) {
        for (const QelPtr<ToyBase>& pToy : m_apToys) {
            if (!pToy) continue;
            // A toy of all groups joins in while its first activation is pending; after that it is
            // not restarted by a change of group. A toy of the named group is activated each time
            // the group is entered, if available.
            const bool bFirstOfAll = pToy->IsAllGroups() && pToy->IsFirstActivationPending();
            if ((bFirstOfAll || pToy->GetBackgroundId() == m_live.m_CurrentGroup) && pToy->IsAvailable())
                pToy->Activate(true);
        }
    }
    // Also reached for the empty name, when no group toys were activated.
    ActivateToys("ChangeUniformToy");
}

void ToyMan::LeaveGroup()
{
    if (m_live.m_CurrentGroup != Dictionary::kNoText && Dictionary::GetText(m_live.m_CurrentGroup)[0]) {
        // IsInCurrentGroup compares with the current id, so that id may be cleared only after this
        // loop.
        for (const QelPtr<ToyBase>& pToy : m_apToys)
            if (pToy && IsInCurrentGroup(*pToy)) pToy->Deactivate(true);
        if (SceneScript* pScript = GameRender::GetSceneScript())
            for (const char* pszPass : kClearPasses)
                if (ScenePass* pPass = pScript->FindPass(pszPass)) pPass->SetEnabled(true);
    }
    m_live.m_CurrentGroup = Dictionary::kNoText;
}

void ToyMan::DeactivateForegroundToys()
{
    for (const QelPtr<ToyBase>& pToy : m_apToys) {
        ToyPositioned* pPositioned = ToyBase::As<ToyPositioned>(pToy);
        if (!pPositioned || !pToy->IsToyActive() || !pToy->IsKind(ToyBase::kFeToyType_Positioned)) continue;
        // The false differs from the true in LeaveGroup: it asks the toy not to release its sound.
        if (pPositioned->IsForeground()) pToy->Deactivate(false);
    }
}

// ---- Moods -----------------------------------------------------------------------------------

HRESULT ToyMan::SetToyMood(const char* pszToyIDs, const char* pszMood, const char* pszActivator)
{
    if (!pszToyIDs) QelAssertFailed(__FILE__, __LINE__, "pszToyID!=NULL && \"There should be a toyID\"");
    if (!pszMood) QelAssertFailed(__FILE__, __LINE__, "pszNewMood!=NULL && \"There should be a toyID\"");
    if (!pszToyIDs || !pszToyIDs[0] || !pszMood || !pszMood[0]) return E_FAIL;

    constexpr size_t kMaxIdLength = 255;
    const char* pszNext = pszToyIDs;
    for (;;) {
        // The list is cut at commas and empty pieces are skipped: "A,,B" gives lengths 1, 0 and 1,
        // so A and B are set. Spaces stay part of a name.
        const char* pszComma = std::strchr(pszNext, ',');
        size_t uLength = pszComma ? static_cast<size_t>(pszComma - pszNext) : std::strlen(pszNext);
        if (uLength > kMaxIdLength) {
            QelAssertFailed(__FILE__, __LINE__, "Length of string to large");
            // A longer name is cut to 255 characters, which leaves the last byte of the zeroed
            // buffer as its terminator. The walk still continues from the comma, not from the cut.
            uLength = kMaxIdLength;
        }
        char szId[kMaxIdLength + 1] = {};
        std::memcpy(szId, pszNext, uLength);
        if (szId[0]) {
            const int32_t nId = Dictionary::FindText(szId);
            for (const QelPtr<ToyBase>& pToy : m_apToys) {
                ToyMoody* pMoody = ToyMoody::Cast(pToy);
                if (pMoody && pMoody->IsToyActive() && pMoody->MatchesId(nId)) pMoody->SetMood(pszMood, pszActivator, true);
            }
        }
        if (!pszComma) break;
        pszNext = pszComma + 1;
    }
    // Success means the arguments were usable, not that a toy was found or changed its mood.
    return S_OK;
}

bool ToyMan::AreToysInMood(const char* pszToyID, const char* pszMood) const
{
    if (!pszToyID || !pszMood) {
        QelAssertFailed(__FILE__, __LINE__, "pszToyID!=NULL && \"There should be a toyID\"");
        return false;
    }
    if (!pszToyID[0]) return false;
    const int32_t nId = Dictionary::FindText(pszToyID);
    const int32_t nMood = Dictionary::FindText(pszMood);
    for (const QelPtr<ToyBase>& pToy : m_apToys) {
        const ToyMoody* pMoody = ToyMoody::Cast(pToy);
        // One active match in another mood decides the answer. Inactive toys and toys without
        // moods are passed over, so the result is true when no active toy matches.
        if (pMoody && pMoody->IsToyActive() && pMoody->MatchesId(nId) && !pMoody->IsInMood(nMood)) return false;
    }
    return true;
}

bool ToyMan::AreToysEnabled(const char* pszToyID) const
{
    if (!pszToyID || !pszToyID[0]) return false;
    const int32_t nId = Dictionary::FindText(pszToyID);
    bool bAny = false;
    for (const QelPtr<ToyBase>& pToy : m_apToys) {
        if (!pToy || !pToy->MatchesId(nId)) continue;
        // One disabled match makes the answer false. Unlike AreToysInMood this also counts
        // inactive toys and needs at least one match, so an unknown name is not reported as
        // enabled.
        if (pToy->IsDisabled()) return false;
        bAny = true;
    }
    return bAny;
}

// ---- Variables -------------------------------------------------------------------------------

bool ToyMan::CheckVariableStore() const
{
    // The store is made by CreateForFrontEnd, so in a match the variable calls that pass through
    // here assert and fail.
    if (m_pVariableStore) return true;
    QelAssertFailed(__FILE__, __LINE__,
                    "m_pVariableStore!=NULL && \"Error: No variable store created, probably because we are in game "
                    "not the frontend\"");
    return false;
}

QelScript::Datum* ToyMan::FindVariableNode(const char* pszName) const
{
    // A missing store gives null without the assertion of CheckVariableStore. Names are compared
    // exactly, including case.
    if (!m_pVariableStore || !pszName) return nullptr;
    for (uint32_t i = 0; i < m_pVariableStore->GetCount(); ++i) {
        QelScript::Datum* pVariable = m_pVariableStore->GetAt(i);
        if (std::strcmp(pVariable->GetName().CStr(), pszName) == 0) return pVariable;
    }
    return nullptr;
}

const char* ToyMan::FindVariable(const char* pszName) const
{
    const QelScript::Datum* pVariable = FindVariableNode(pszName);
    return pVariable ? pVariable->GetValue().CStr() : nullptr;
}

HRESULT ToyMan::SetVariable(const char* pszName, const char* pszValue)
{
    if (!CheckVariableStore()) return E_FAIL;
    if (QelScript::Datum* pVariable = FindVariableNode(pszName)) {
        // Null is stored as empty text, so the variable still exists and reads back as "", not as
        // missing.
        pVariable->SetValue(pszValue ? pszValue : "");
        return S_OK;
    }
    return CreateVariable(pszName, pszValue);
}

HRESULT ToyMan::CreateVariable(const char* pszName, const char* pszValue)
{
    if (!CheckVariableStore()) return E_FAIL;
    if (!pszName || !pszName[0]) return E_FAIL;
    // Creating a name that exists just changes its value, which keeps names unique in the store.
    if (QelScript::Datum* pVariable = FindVariableNode(pszName)) {
        pVariable->SetValue(pszValue ? pszValue : "");
        return S_OK;
    }
    // The store stays sorted by name (byte-wise): the children after the new one's place move
    // behind it.
    m_pVariableStore->InsertChild(pszName, pszValue ? pszValue : "");
    std::vector<QelPtr<QelScript::Datum>> later;
    // The bound leaves out the last child, which is taken to be the new one. With "a" and "c"
    // stored and "b" added at the end, "c" is collected and moved behind it, giving a, b, c.
    // Moving inside this loop would shift the indices it walks.
    for (uint32_t i = 0; i + 1 < m_pVariableStore->GetCount(); ++i) {
        QelScript::Datum* pChild = m_pVariableStore->GetAt(i);
        if (std::strcmp(pChild->GetName().CStr(), pszName) > 0) later.emplace_back(pChild);
    }
    for (const QelPtr<QelScript::Datum>& pChild : later) {
        // The references in the list keep a child alive between its removal and its return; they
        // also go back in their old order, so the sorting holds.
        m_pVariableStore->RemoveChild(pChild);
        m_pVariableStore->AppendChild(pChild);
    }
    return S_OK;
}

HRESULT ToyMan::GetVariableText(const char* pszName, const char*& pszOut) const
{
    if (!CheckVariableStore()) return E_FAIL;
    const char* pszValue = FindVariable(pszName);
    if (!pszValue) return E_FAIL;
    // Written on success only. The text is not copied, so a caller that wants it after the
    // variable changes must copy it first.
    pszOut = pszValue;
    return S_OK;
}

HRESULT ToyMan::GetVariableNumber(const char* pszName, float& fOut) const
{
    const char* pszValue = nullptr;
    if (XFAILED(GetVariableText(pszName, pszValue))) return E_FAIL;
    // Text that does not begin with a number gives 0 and still succeeds; a failure, which leaves
    // the output untouched, means no variable or no store.
    fOut = static_cast<float>(std::atof(pszValue));
    return S_OK;
}

HRESULT ToyMan::AddToVariable(const char* pszName, float fAmount)
{
    float fValue = 0.0f;
    // A variable must exist before it can be added to; a missing one is not created with the
    // amount.
    if (XFAILED(GetVariableNumber(pszName, fValue))) return E_FAIL;
    char szValue[64];
    // The sum is stored as text with six decimals: "1.5" plus 2 becomes "3.500000", and smaller
    // fractions are rounded away. The largest finite float needs fewer than 50 characters, so the
    // buffer holds any result.
    std::snprintf(szValue, sizeof szValue, "%f", static_cast<double>(fValue + fAmount));
    return SetVariable(pszName, szValue);
}

// ---- Lookups ---------------------------------------------------------------------------------

bool ToyMan::SetHighlightPosition(float x, float y, float z)
{
    // The comparison is exact, and the result tells the caller whether the position changed.
    if (m_HighlightPosition.x == x && m_HighlightPosition.y == y && m_HighlightPosition.z == z) return false;
    m_HighlightPosition = {x, y, z};
    return true;
}

HRESULT ToyMan::FindToyIndex(const char* pszName, int32_t& nIndex, uint32_t uMode) const
{
    nIndex = -1;
    if (!pszName || !pszName[0]) return E_FAIL;
    const int32_t nName = Dictionary::FindText(pszName);
    // A name the dictionary does not know cannot belong to a loaded toy, so the slots are not
    // searched. The index stays -1 on each failing path.
    if (nName == Dictionary::kNoText) return E_FAIL;
    for (uint32_t i = 0; i < kMaxToys; ++i) {
        const ToyBase* pToy = m_apToys[i];
        if (!pToy || (uMode == kFind_Active && !pToy->IsToyActive())) continue;
        if (pToy->MatchesId(nName)) {
            nIndex = static_cast<int32_t>(i);
            return S_OK;
        }
    }
    return E_FAIL;
}

ToyBase* ToyMan::FindNextToyByName(const char* pszName, uint32_t& uCursor, bool bActiveOnly) const
{
    if (!pszName || !pszName[0]) return nullptr;
    const int32_t nName = Dictionary::FindText(pszName);
    if (nName == Dictionary::kNoText) return nullptr;
    for (; uCursor < kMaxToys; ++uCursor) {
        ToyBase* pToy = m_apToys[uCursor];
        if (!pToy || (bActiveOnly && !pToy->IsToyActive()) || !pToy->MatchesId(nName)) continue;
        // The cursor is left one past the find, so the caller starts at 0 and passes the same
        // variable again. With matches in slots 2 and 5 it goes 0, 3, 6, and the call after that
        // returns null.
        ++uCursor;
        return pToy;
    }
    return nullptr;
}

ToyBase* ToyMan::FindNextToyByKind(uint32_t& uCursor, uint32_t uKindMask, bool bActiveOnly) const
{
    if (uKindMask >= ToyBase::kFeToyType_Max) {
        QelAssertFailed(__FILE__, __LINE__,
                        "eToyType<ToyBase::kFeToyType_Max && \"Index too high, not that many toy types\"");
        return nullptr;
    }
    for (; uCursor < kMaxToys; ++uCursor) {
        ToyBase* pToy = m_apToys[uCursor];
        // One shared bit is enough, so a mask of several kinds finds toys of any of them; a mask
        // of 0 finds none.
        if (!pToy || (bActiveOnly && !pToy->IsToyActive()) || (pToy->GetKind() & uKindMask) == 0) continue;
        ++uCursor;
        return pToy;
    }
    return nullptr;
}

HRESULT ToyMan::GetToyTrackable(uint32_t uToyIndex, TrackableHandle& out) const
{
    if (uToyIndex >= kMaxToys) {
        QelAssertFailed(__FILE__, __LINE__, "uToyindex<kMaxToys && \"Idex too high\"");
        return E_FAIL;
    }
    const ToyBase* pToy = m_apToys[uToyIndex];
    // An empty slot or an inactive toy is treated as a caller's error and asserts, while an active
    // toy without a position fails quietly just below.
    if (!pToy || !pToy->IsToyActive()) {
        QelAssertFailed(__FILE__, __LINE__,
                        "m_Fd.m_pToys.Get(uToyindex)->IsToyActive()==true && \"The toy is not active\"");
        return E_FAIL;
    }
    if (!pToy->IsKind(ToyBase::kFeToyType_Positioned)) return E_FAIL;
    out = pToy->GetHandle();
    return S_OK;
}
