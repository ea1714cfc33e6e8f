#include "XCtr/QelArray.h"

#include "XBase/QelAssert.h"
#include "XBase/XString.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

constinit QelArrayManager QelArrayManager::c_manager;
constinit QelContainerArrayManager QelContainerArrayManager::c_manager;
constinit QelInterfaceArrayManager QelInterfaceArrayManager::c_manager;
constinit QelStringArrayManager QelStringArrayManager::c_manager;

namespace {

// What a counted kind does with one slot.
void InitSlot(IXUnknown**) {}  // the room is zeroed: the slot already holds null
void InitSlot(XString* p) { ::new (p) XString(); }

// The references whose release an element's release handed on, while the outermost release on
// this thread runs its loop; null when none runs. A pointer to the loop's own stack rather than
// a thread-local container, which could already be gone when arrays are released at exit.
thread_local std::vector<IXUnknown*>* t_pDeferredReleases = nullptr;

// Releases an element's reference without letting a deep tree of arrays recurse once per level:
// a release that starts inside another one only queues, and the outermost release takes the
// queue one element at a time. The order stays a recursive walk's: an element's own references
// go, in order, before its later siblings.
void ReleaseElement(IXUnknown* pElement)
{
    if (t_pDeferredReleases) {
        t_pDeferredReleases->push_back(pElement);
        return;
    }
    std::vector<IXUnknown*> pending;  // allocates only once a release hands references on
    t_pDeferredReleases = &pending;
    for (IXUnknown* pNext = pElement;;) {
        const size_t nQueued = pending.size();
        pNext->Release();
        // What this release handed on goes next, its first element first.
        std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(nQueued), pending.end());
        if (pending.empty()) break;
        pNext = pending.back();
        pending.pop_back();
    }
    t_pDeferredReleases = nullptr;
}

void DestroySlot(IXUnknown** p)
{
    if (*p) ReleaseElement(*p);
    *p = nullptr;
}
void DestroySlot(XString* p)
{
    p->~XString();
    std::memset(static_cast<void*>(p), 0, sizeof *p);
}

void CopySlot(IXUnknown** pDest, IXUnknown* const* pSrc)
{
    if (*pSrc) (*pSrc)->AddRef();
    *pDest = *pSrc;
}
void CopySlot(XString* pDest, const XString* pSrc) { *pDest = *pSrc; }

// 0 becomes 1, a power of two stays, anything else becomes the next power of two.
uint64_t RoundUpToPowerOfTwo(uint32_t n)
{
    uint64_t nRounded = 1;
    while (nRounded < n) nRounded <<= 1;
    return nRounded;
}

}  // namespace

// ---- QelArray ------------------------------------------------------------------------------------

QelArray::QelArray(uint32_t nCapacity, uint16_t uArrayFlags)
    : m_nRefCnt(0), m_uObjectFlags(0x02), m_nCapacity(nCapacity), m_nCount(0), m_nChanges(0), m_uArrayFlags(uArrayFlags)
{
}

void* QelArray::AllocateBlock(uint32_t nCapacity)
{
    void* pBlock = std::calloc(1, sizeof(QelArray) + size_t{nCapacity});
    if (!pBlock) throw std::bad_alloc();
    return pBlock;
}

uint32_t QelArray::RoomFor(uint64_t nCount, uint32_t nElementSize)
{
    const uint64_t nBytes = nCount * nElementSize;
    if (nBytes > UINT32_MAX) throw std::bad_alloc();
    return static_cast<uint32_t>(nBytes);
}

HRESULT QelArray::QueryInterface(const GUID&, void** ppv)
{
    if (ppv) *ppv = nullptr;
    return E_NOTIMPL;
}

uint32_t QelArray::AddRef()
{
    if (m_nRefCnt == 0xffff) {
        QelAssertFailed(__FILE__, __LINE__, "m_nRefCnt != 0xffff");
        return m_nRefCnt;
    }
    return m_nRefCnt++;
}

uint32_t QelArray::Release()
{
    if (m_nRefCnt == 0) {
        QelAssertFailed(__FILE__, __LINE__, "m_nRefCnt");
        return 0;
    }
    // A saturated count no longer knows its holders: the array is kept for good.
    if (m_nRefCnt == 0xffff) return m_nRefCnt;
    if (--m_nRefCnt != 0) return m_nRefCnt;
    this->~QelArray();
    std::free(this);
    return 0;
}

QelArray* QelArray::Clone(uint32_t nCount, uint32_t nElementSize, bool bCopy)
{
    const uint64_t nRoom = (m_nCapacity != 0 && !IsShared()) ? RoundUpToPowerOfTwo(nCount) : nCount;
    const uint32_t nCapacity = RoomFor(nRoom, nElementSize);
    QelArray* pNew = GetManager()->NewArray(nCapacity, 0, m_uArrayFlags);
    if (bCopy) std::memcpy(pNew->GetElements(), GetElements(), std::min(m_nCapacity, nCapacity));
    pNew->m_nCount = nCount;
    return pNew;
}

QelArray* QelArray::Reallocate(uint32_t nCount, uint32_t nElementSize, bool bKeep)
{
    QelArray* pNew = Clone(nCount, nElementSize, bKeep);
    Release();
    return pNew;
}

void QelArray::SetCount(uint32_t nCount)
{
    m_nCount = nCount;
}

QelArrayManager* QelArray::GetManager()
{
    return &QelArrayManager::c_manager;
}

void* QelArray::Resize(QelArray** ppSlot, uint32_t nCount, uint32_t nElementSize, uint32_t uFlags)
{
    QelArray* pArray = *ppSlot;
    QelArray* pEmpty = pArray->GetManager()->GetEmpty();
    if (!pArray->IsShared() && pArray->m_nCapacity >= RoomFor(nCount, nElementSize)) {
        pArray->SetCount(nCount);
        if (nCount == 0 && (uFlags & kEmptyWhenZero) && pArray != pEmpty) {
            pArray->Release();
            pEmpty->AddRef();
            pArray = pEmpty;
        }
    } else {
        QelArray* pNew = pArray->Reallocate(nCount, nElementSize, (uFlags & kDiscardValues) == 0);
        if (pNew != pArray) pNew->AddRef();
        pArray = pNew;
    }
    *ppSlot = pArray;
    pArray->AddChange();
    return pArray->GetElements();
}

// ---- Counted kinds -------------------------------------------------------------------------------

template <class Slot>
QelArray* QelCountedArray<Slot>::NewOfMyKind(uint32_t nCapacity)
{
    return GetManager()->NewArray(nCapacity, 0, GetArrayFlags());
}

template <class Slot>
QelCountedArray<Slot>::~QelCountedArray()
{
    Slot* pSlots = Slots();
    for (uint32_t i = 0; i < GetCount(); ++i) DestroySlot(pSlots + i);
}

template <class Slot>
QelArray* QelCountedArray<Slot>::Clone(uint32_t nCount, uint32_t nElementSize, bool bCopy)
{
    QELASSERT(nElementSize == sizeof(Slot));
    auto* pNew = static_cast<QelCountedArray*>(NewOfMyKind(RoomFor(nCount, sizeof(Slot))));
    Slot* pTo = pNew->Slots();
    for (uint32_t i = 0; i < nCount; ++i) InitSlot(pTo + i);
    if (bCopy) {
        const uint32_t nCopied = std::min(nCount, GetCount());
        for (uint32_t i = 0; i < nCopied; ++i) CopySlot(pTo + i, Slots() + i);
    }
    pNew->SetCountRaw(nCount);
    return pNew;
}

template <class Slot>
QelArray* QelCountedArray<Slot>::Reallocate(uint32_t nCount, uint32_t nElementSize, bool bKeep)
{
    QELASSERT(nElementSize == sizeof(Slot));
    if (!bKeep || IsShared()) {
        QelArray* pNew = Clone(nCount, nElementSize, bKeep);
        Release();
        return pNew;
    }
    if (GetCapacity() >= RoomFor(nCount, sizeof(Slot))) {
        SetCount(nCount);
        return this;
    }

    // A private array hands its elements over as they are: their references move with them.
    auto* pNew = static_cast<QelCountedArray*>(NewOfMyKind(RoomFor(nCount, sizeof(Slot))));
    const uint32_t nMoved = std::min(nCount, GetCount());
    std::memcpy(static_cast<void*>(pNew->Slots()), static_cast<const void*>(Slots()), size_t{nMoved} * sizeof(Slot));
    for (uint32_t i = nMoved; i < nCount; ++i) InitSlot(pNew->Slots() + i);
    for (uint32_t i = nMoved; i < GetCount(); ++i) DestroySlot(Slots() + i);
    pNew->SetCountRaw(nCount);
    SetCountRaw(0);
    Release();
    return pNew;
}

template <class Slot>
void QelCountedArray<Slot>::SetCount(uint32_t nCount)
{
    const uint32_t nRoom = GetCapacity() / sizeof(Slot);
    QELASSERT(nCount <= nRoom);
    nCount = std::min(nCount, nRoom);
    Slot* pSlots = Slots();
    for (uint32_t i = GetCount(); i < nCount; ++i) InitSlot(pSlots + i);
    for (uint32_t i = nCount; i < GetCount(); ++i) DestroySlot(pSlots + i);
    SetCountRaw(nCount);
}

template class QelCountedArray<IXUnknown*>;
template class QelCountedArray<XString>;

QelArrayManager* QelContainerArray::GetManager()
{
    return &QelContainerArrayManager::c_manager;
}

QelArrayManager* QelInterfaceArray::GetManager()
{
    return &QelInterfaceArrayManager::c_manager;
}

QelArrayManager* QelStringArray::GetManager()
{
    return &QelStringArrayManager::c_manager;
}

// ---- Managers ------------------------------------------------------------------------------------

QelArray* QelArrayManager::NewArray(uint32_t nCapacity, uint32_t, uint16_t uArrayFlags)
{
    return QelArray::Allocate<QelArray>(nCapacity, uArrayFlags);
}

void QelArrayManager::MakeShared()
{
    if (!m_pEmpty) {
        m_pEmpty = NewArray(0, 0, 0);
        m_pEmpty->AddRef();
    }
    if (!m_pInitialValue) {
        m_pInitialValue = NewArray(0, 0, QelArray::kInitialValueArray);
        m_pInitialValue->AddRef();
    }
}

void QelArrayManager::DropShared()
{
    for (QelArray** pp : {&m_pEmpty, &m_pInitialValue}) {
        if (*pp) (*pp)->Release();
        *pp = nullptr;
    }
}

QelArray* QelArrayManager::GetEmpty()
{
    MakeShared();
    return m_pEmpty;
}

QelArray* QelArrayManager::GetInitialValue()
{
    MakeShared();
    m_pInitialValue->AddRef();
    return m_pInitialValue;
}

namespace {

QelArrayManager* const g_managers[] = {&QelArrayManager::c_manager, &QelContainerArrayManager::c_manager,
                                       &QelInterfaceArrayManager::c_manager, &QelStringArrayManager::c_manager};

}  // namespace

HRESULT QelArrayManager::StartModule()
{
    for (QelArrayManager* pManager : g_managers) pManager->MakeShared();
    return S_OK;
}

HRESULT QelArrayManager::StopModule()
{
    for (QelArrayManager* pManager : g_managers) pManager->DropShared();
    return S_OK;
}
