/*
 * Gives each container class an index and a complete field list, and passes on signals about new
 * classes and moved indices. A class's set-up adds its own descriptors and then calls
 * CompleteSetup, which assigns the index and joins the fields of the bases with its own. The index
 * is the class's position in a shared table and is repeated in the record and in the header of its
 * live objects, so Renumber has to change all of them together. ShutdownAll empties this state but
 * leaves the static records chained, so that classes can be set up again.
 */
#include "XCtr/XContainerClass.h"

#include "XCtr/XContainer.h"
#include "XCtr/XFieldDescriptor.h"
#include "XCtr/XNameIdDictionary.h"

#include "XBase/QelAssert.h"
#include "XBase/QelClassManager.h"

#include <algorithm>
#include <cstring>

const XBase::TypeDescription XContainerClass::c_info =
    XBase::MakeClassDescription("XContainerClass", sizeof(XContainerClass), &CLSID_XContainerClass);
QelClass XContainerClass::c_class(XContainerClass::c_info, &XContainerClass::c_class, nullptr, 4, nullptr);

namespace {

constexpr uint32_t kMaxDepth = 32;
// Marks a class that Renumber has not placed yet, which means 65535 cannot serve as a real index.
constexpr uint16_t kUnplaced = 0xFFFF;

// Constant-initialised, so records built by any static initialiser find it ready.
constinit XContainerClass* g_pFirstContainerClass = nullptr;

// An entry's position is the class's index. Null entries are free: they come from destroyed
// records or from gaps below a fixed index.
std::vector<XContainerClass*>& c_ContainerClassArray()
{
    static std::vector<XContainerClass*> s_classes;
    return s_classes;
}

std::vector<const XCtrIndexBindings*>& Bindings()
{
    static std::vector<const XCtrIndexBindings*> s_bindings;
    return s_bindings;
}

// The pointer is handed back as the callback's first argument and is also the key by which
// Disconnect finds the entry.
template <class Fn>
struct Receiver
{
    void* pReceiver;
    Fn pfn;
};

std::vector<Receiver<XCtrClassAddedFn>>& ClassAddedReceivers()
{
    static std::vector<Receiver<XCtrClassAddedFn>> s_receivers;
    return s_receivers;
}

std::vector<Receiver<XCtrIndicesChangedFn>>& IndicesChangedReceivers()
{
    static std::vector<Receiver<XCtrIndicesChangedFn>> s_receivers;
    return s_receivers;
}

bool g_bEventHelperConnected = false;

// The class records are static objects of many files and go at exit in the reverse order of
// their construction. The tables above are made on first use; making them from every record's
// constructor makes them before the first record, so they go after the last one, which may
// still leave them.
void MakeTables()
{
    c_ContainerClassArray();
    Bindings();
    ClassAddedReceivers();
    IndicesChangedReceivers();
}

// The first binding, in registration order, that names the class; false when none does.
bool FindBinding(XContainerClass* pClass, uint32_t* pnIndex)
{
    const GUID* pGuid = pClass->GetGuid();
    if (!pGuid) return false;
    for (const XCtrIndexBindings* pTable : Bindings()) {
        // A row with a null class id ends the table, and a null row pointer counts as an empty
        // table.
        for (const XCtrIndexBinding* pRow = pTable->pRows; pRow && pRow->pClassId; ++pRow) {
            // Compares the ids by content, since the same id may be stored at different addresses.
            if (std::memcmp(pRow->pClassId, pGuid, sizeof(GUID)) == 0) {
                *pnIndex = pRow->uIndex;
                return true;
            }
        }
    }
    return false;
}

void StoreIndex(XContainerClass* pClass, uint32_t nID)
{
    pClass->SetClassIndex(static_cast<uint16_t>(nID));
    const uint32_t m_nID = pClass->GetClassIndex();
    // The record holds 16 bits, so reading the index back shows any loss: 65536 would come back as
    // 0.
    QELASSERT(m_nID == nID);
}

}  // namespace

XContainerClass::XContainerClass(const XBase::TypeDescription& info, QelClass* pBaseClass,
                                 QelCreateInstanceFn pfnCreateInstance, QelClassInitFn pfnInitialise,
                                 uint32_t uCategory)
    : QelClass(info, pBaseClass, pfnCreateInstance, uCategory, pfnInitialise),
      m_pNameIndex(nullptr),
      m_pNextContainerClass(g_pFirstContainerClass)
{
    MakeTables();
    // The initialiser list has already saved the former head in m_pNextContainerClass, so the new
    // record can take its place. The class gets its index later, during set-up.
    g_pFirstContainerClass = this;
}

XContainerClass::~XContainerClass()
{
    // Walks the links themselves and not the records, so the head and a record in the middle are
    // unlinked in the same way.
    for (XContainerClass** pp = &g_pFirstContainerClass; *pp; pp = &(*pp)->m_pNextContainerClass) {
        if (*pp == this) {
            *pp = m_pNextContainerClass;
            break;
        }
    }
    std::vector<XContainerClass*>& classes = c_ContainerClassArray();
    // The entry is nulled, not erased: erasing would shift the later classes away from the indices
    // that they and their objects carry.
    std::replace(classes.begin(), classes.end(), this, static_cast<XContainerClass*>(nullptr));
    FreeFields();
}

void XContainerClass::FreeFields()
{
    // Complete lists of derived classes point to these descriptors as well, so they must not be
    // used once a base's fields are freed.
    for (XFieldDescriptor* pDescriptor : m_own) delete pDescriptor;
    m_own.clear();
    // The complete list holds the descriptors of the bases too, which are freed with them.
    m_all.clear();
    delete m_pNameIndex;
    m_pNameIndex = nullptr;
}

XContainerClass* XContainerClass::GetFirstContainerClass()
{
    return g_pFirstContainerClass;
}

XContainerClass* XContainerClass::GetContainerBase() const
{
    // Null at the root ends the upward loops. The cast relies on the bases of a container class
    // being container classes themselves.
    return IsRoot() ? nullptr : static_cast<XContainerClass*>(GetBaseClass());
}

XFieldDescriptor* XContainerClass::GetField(uint32_t n) const
{
    QELASSERT(n < m_all.size());
    return n < m_all.size() ? m_all[n] : nullptr;
}

void XContainerClass::CompleteSetup(XContainerClass* pClass)
{
    // Connects before anything else so that the helper is already listening when the class manager
    // announces this class.
    EventHelper::Connect();
    // The class's and its bases' own descriptors must be in place by now, because the field list
    // built next is a snapshot of them.
    AssignIndex(pClass);
    BuildFieldList(pClass);
}

// ---- Class indices -------------------------------------------------------------------------------

uint32_t XContainerClass::AssignIndex(XContainerClass* pClass)
{
    std::vector<XContainerClass*>& classes = c_ContainerClassArray();
    // A class set up again keeps its entry.
    auto it = std::find(classes.begin(), classes.end(), pClass);
    if (it != classes.end()) return pClass->GetClassIndex();
    // Reuses the first free entry before growing the table: with A, null, C the new class gets 1,
    // with A, B, C it gets 3.
    it = std::find(classes.begin(), classes.end(), nullptr);
    if (it == classes.end()) it = classes.insert(classes.end(), pClass);
    *it = pClass;
    // Must come before Renumber, which stores an index only for classes that it moves.
    StoreIndex(pClass, static_cast<uint32_t>(it - classes.begin()));
    Renumber();
    // Read again from the record, since a binding may just have moved the class away from the
    // entry found above.
    return pClass->GetClassIndex();
}

void XContainerClass::SetIndex(XContainerClass* pClass, uint32_t nID)
{
    if (pClass->GetClassIndex() == nID) return;
    StoreIndex(pClass, nID);
    // Objects carry the index in their own header, so the live ones must follow the record or they
    // would be dispatched as another class.
    for (QelObjectBase* pObj = pClass->GetFirstLive(); pObj; pObj = pObj->GetNextLive())
        pObj->SetClassIndex(pClass->GetClassIndex());
}

// Works in two passes, bound classes first, so that an unbound class cannot hold on to an index
// that a binding needs. With A, B, C and C bound to 0: C takes 0, B keeps 1, and A, driven from 0,
// takes the free 2, which gives C, B, A.
void XContainerClass::Renumber()
{
    std::vector<XContainerClass*>& classes = c_ContainerClassArray();
    const uint32_t n = static_cast<uint32_t>(classes.size());
    std::vector<uint16_t> NewId(n, kUnplaced);
    std::vector<uint8_t> AllocMask(n, 0);
    bool bChanged = false;

    // Bound classes take their fixed indices.
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t nBound = 0;
        if (!classes[i] || !FindBinding(classes[i], &nBound)) continue;
        // A fixed index may lie beyond the table: binding a class to 10 when there are three
        // classes makes it 11 entries long, with the unused ones free.
        if (nBound >= AllocMask.size()) AllocMask.resize(nBound + 1, 0);
        if (AllocMask[nBound]) {
            // A second class bound to a taken index is placed like an unbound one.
            QelAssertFailed(__FILE__, __LINE__, "NewClassArray[ NewId[n] ] == 0");
            continue;
        }
        AllocMask[nBound] = 1;
        NewId[i] = static_cast<uint16_t>(nBound);
        if (nBound != i) bChanged = true;
    }
    const std::vector<XContainerClass*> oldClasses = classes;
    classes.resize(AllocMask.size(), nullptr);

    // The others keep their positions where they can, else take the first free one. Free
    // entries stay free.
    for (uint32_t i = n; i-- > 0;) {
        if (NewId[i] != kUnplaced || !oldClasses[i]) continue;
        if (!AllocMask[i]) {
            AllocMask[i] = 1;
            NewId[i] = static_cast<uint16_t>(i);
            continue;
        }
        // The free position may belong to a class not visited yet, which then moves on in turn.
        // With A, B, C and B bound to 2, C takes 0 and A goes to 1. Indices stay unique because
        // each is marked as soon as it is given.
        const auto it = std::find(AllocMask.begin(), AllocMask.end(), 0);
        // A free entry must exist: the mask has at least n positions, and at most n - 1 classes
        // can have been placed before this one.
        QELASSERT(it != AllocMask.end());
        if (it == AllocMask.end()) continue;
        *it = 1;
        NewId[i] = static_cast<uint16_t>(it - AllocMask.begin());
        bChanged = true;
    }
    // A new class that simply keeps its entry is no renumbering, so no indices-changed signal goes
    // out for it.
    if (!bChanged) return;

    std::vector<XContainerClass*> NewClassArray(AllocMask.size(), nullptr);
    for (uint32_t i = 0; i < n; ++i) {
        if (!oldClasses[i] || NewId[i] == kUnplaced) continue;
        if (NewClassArray[NewId[i]] != 0) QelAssertFailed(__FILE__, __LINE__, "NewClassArray[ NewId[n] ] == 0");
        NewClassArray[NewId[i]] = oldClasses[i];
    }
    classes.swap(NewClassArray);

    for (uint32_t p = 0; p < classes.size(); ++p) {
        // The table may have grown, and positions from n on had no class before.
        XContainerClass* pOld = p < n ? oldClasses[p] : nullptr;
        if (classes[p] && classes[p] != pOld) SetIndex(classes[p], p);
    }
    // Calls from a copy, since a receiver may connect or disconnect while it is being called. One
    // that is disconnected during the round is still called from the copy.
    const std::vector<Receiver<XCtrIndicesChangedFn>> receivers = IndicesChangedReceivers();
    for (const auto& r : receivers) r.pfn(r.pReceiver);
}

HRESULT XContainerClass::AddIndexBindings(const XCtrIndexBindings* pBindings)
{
    // Only the pointer is kept, so the rows must stay alive as long as classes can be renumbered.
    // Where two tables name the same class, the one added first wins.
    Bindings().push_back(pBindings);
    Renumber();
    return S_OK;
}

HRESULT XContainerClass::FindIndexByClassId(const GUID* pClassId, uint32_t* pnIndex)
{
    const std::vector<XContainerClass*>& classes = c_ContainerClassArray();
    for (uint32_t i = 0; i < classes.size(); ++i) {
        const GUID* pGuid = classes[i] ? classes[i]->GetGuid() : nullptr;
        // Finds only classes that have an entry, that is, ones already set up. On failure *pnIndex
        // is left as it was.
        if (pGuid && pClassId && std::memcmp(pGuid, pClassId, sizeof(GUID)) == 0) {
            *pnIndex = i;
            return S_OK;
        }
    }
    return E_FAIL;
}

XContainerClass* XContainerClass::GetByIndex(uint32_t nCtrId)
{
    const std::vector<XContainerClass*>& classes = c_ContainerClassArray();
    if (!(nCtrId < classes.size())) {
        QelAssertFailed(__FILE__, __LINE__, "nCtrId < c_ContainerClassArray.size()");
        return nullptr;
    }
    // May be null even for an index within range, because the table can have free entries.
    return classes[nCtrId];
}

uint32_t XContainerClass::GetMaxIndex()
{
    // Free entries count too: a table of 12 entries answers 11, whether or not each one holds a
    // class.
    return static_cast<uint32_t>(c_ContainerClassArray().size()) - 1;
}

// ---- Field lists ---------------------------------------------------------------------------------

void XContainerClass::BuildFieldList(XContainerClass* pClass)
{
    // Collects the classes from the derived one up and then unwinds the array, so base fields come
    // first. If a base has two fields and the class three, the base's take positions 0 and 1 and
    // the class's 2 to 4; a base field thus has the same position in each derived class. The list
    // is only appended to, so it must be empty on entry.
    XContainerClass* chain[kMaxDepth];
    uint32_t nCount = 0;
    for (XContainerClass* p = pClass; p; p = p->GetContainerBase()) {
        QELASSERT(nCount < kMaxDepth);
        if (nCount >= kMaxDepth) break;
        chain[nCount++] = p;
    }
    while (nCount-- > 0)
        for (XFieldDescriptor* pDescriptor : chain[nCount]->m_own) pClass->m_all.push_back(pDescriptor);
}

XContainerClass* XContainerClass::FindOwnField(XContainerClass* pClass, uint32_t nFieldIndex,
                                               const XFieldRecord** ppRecord)
{
    // Searches from the derived class upwards and answers the class that declares the field. The
    // index compared is the descriptor's own field index, not a position in the complete list.
    for (XContainerClass* p = pClass; p && p != &XContainer::c_class; p = p->GetContainerBase()) {
        for (XFieldDescriptor* pDescriptor : p->m_own) {
            if (pDescriptor->GetFieldIndex() == nFieldIndex) {
                if (ppRecord) *ppRecord = pDescriptor->GetRecord();
                return p;
            }
        }
    }
    return nullptr;
}

XFieldDescriptor* XContainerClass::FindFieldByName(XContainerClass* pClass, const char* pszName)
{
    // The dictionary is made once, from the list as it stands at the first lookup, and lasts until
    // FreeFields. The field list must therefore be complete before anyone searches by name.
    if (!pClass->m_pNameIndex) {
        pClass->m_pNameIndex = new XNameIdDictionary;
        for (uint32_t i = 0; i < pClass->m_all.size(); ++i)
            pClass->m_pNameIndex->Set(XString(pClass->m_all[i]->GetName()), static_cast<uint16_t>(i));
    }
    uint16_t uPosition = 0;
    if (XFAILED(pClass->m_pNameIndex->Find(pszName, &uPosition))) return nullptr;
    return pClass->m_all[uPosition];
}

// ---- Signals and shut-down -----------------------------------------------------------------------

void XContainerClass::ConnectClassAdded(void* pReceiver, XCtrClassAddedFn pfn)
{
    ClassAddedReceivers().push_back({pReceiver, pfn});
}

void XContainerClass::ConnectIndicesChanged(void* pReceiver, XCtrIndicesChangedFn pfn)
{
    IndicesChangedReceivers().push_back({pReceiver, pfn});
}

void XContainerClass::ConnectFirst(void* pReceiver, XCtrClassAddedFn pfnAdded, XCtrIndicesChangedFn pfnChanged)
{
    // Goes to the front of both lists, so this receiver hears of a change before those already
    // connected. A later ConnectFirst goes ahead of an earlier one.
    ClassAddedReceivers().insert(ClassAddedReceivers().begin(), {pReceiver, pfnAdded});
    IndicesChangedReceivers().insert(IndicesChangedReceivers().begin(), {pReceiver, pfnChanged});
}

void XContainerClass::Disconnect(void* pReceiver)
{
    // Removes every entry made with this receiver, however often it was connected, from both
    // signals.
    std::erase_if(ClassAddedReceivers(), [&](const auto& r) { return r.pReceiver == pReceiver; });
    std::erase_if(IndicesChangedReceivers(), [&](const auto& r) { return r.pReceiver == pReceiver; });
}

void XContainerClass::EventHelper::Connect()
{
    if (g_bEventHelperConnected) return;
    g_bEventHelperConnected = true;
    // The flag's address serves as the receiver's identity, and ShutdownAll must pass the same one
    // to disconnect.
    QelClassManager::ConnectClassSignal(&g_bEventHelperConnected, &EventHelper::OnClassInitialised);
}

void XContainerClass::EventHelper::OnClassInitialised(void*, QelClass* pClass)
{
    // The signal arrives for other classes as well, so the chain is walked upwards to see whether
    // it reaches XContainer.
    for (QelClass* p = pClass;; p = p->GetBaseClass()) {
        if (p == &XContainer::c_class) {
            const uint32_t uIndex = pClass->GetClassIndex();
            const std::vector<Receiver<XCtrClassAddedFn>> receivers = ClassAddedReceivers();
            for (const auto& r : receivers) r.pfn(r.pReceiver, uIndex);
            return;
        }
        // Tested after the comparison because XContainer's record is itself a root; the other way
        // round, no container class would be recognised.
        if (p->IsRoot()) return;
    }
}

HRESULT XContainerClass::ShutdownAll()
{
    // Frees the fields of all classes in one pass. The order does not matter, since FreeFields
    // drops the pointers to base descriptors without following them.
    for (XContainerClass* pClass = g_pFirstContainerClass; pClass; pClass = pClass->m_pNextContainerClass)
        pClass->FreeFields();
    // With the table empty, the next set-up assigns each class a new entry. The registered
    // bindings are not cleared, so bound classes get their fixed indices again.
    c_ContainerClassArray().clear();
    c_ContainerClassArray().shrink_to_fit();
    ClassAddedReceivers().clear();
    IndicesChangedReceivers().clear();
    // The engine stop drops the class registry's receivers too: the next set-up connects anew.
    QelClassManager::DisconnectClassSignal(&g_bEventHelperConnected);
    g_bEventHelperConnected = false;
    return S_OK;
}
