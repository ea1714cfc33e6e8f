/*
 * Implements a growable array of counted container pointers in a C-heap block with the slot count
 * in front. Set takes a reference for the array, while SetSize, Erase and Clear release the ones
 * they drop. Slots from the count up to the capacity stay null, so the count can later rise within
 * the capacity without exposing stale pointers.
 */
#include "XCtr/QelCtrArray.h"

#include "XCtr/XContainer.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include <cstdlib>
#include <new>

namespace {

constexpr uint32_t kMaxGrowCount = 1u << 30;
// The slot count in front of the slots, padded to keep them pointer-aligned.
constexpr size_t kHeaderBytes = sizeof(void*);

}  // namespace

XContainer** QelCtrArray::NewSlots(uint32_t nSlots)
{
    // Zeroed memory makes every new slot null, which SetSize relies on when it grows.
    char* pBlock = static_cast<char*>(std::calloc(1, kHeaderBytes + size_t{nSlots} * sizeof(XContainer*)));
    if (!pBlock) throw std::bad_alloc();
    *reinterpret_cast<uint32_t*>(pBlock) = nSlots;
    return reinterpret_cast<XContainer**>(pBlock + kHeaderBytes);
}

void QelCtrArray::FreeSlots(XContainer** ppSlots)
{
    if (ppSlots) std::free(reinterpret_cast<char*>(ppSlots) - kHeaderBytes);
}

QelCtrArray::QelCtrArray(const QelCtrArray& other)
{
    Assign(other);
}

QelCtrArray& QelCtrArray::operator=(const QelCtrArray& other)
{
    if (this != &other) Assign(other);
    return *this;
}

QelCtrArray::~QelCtrArray()
{
    Clear();
}

void QelCtrArray::Assign(const QelCtrArray& other)
{
    // Slots that survive the resize still hold their old containers; Set releases each as it is
    // replaced.
    SetSize(other.m_nCount);
    for (uint32_t i = 0; i < m_nCount; ++i) Set(i, other.m_ppSlots[i]);
}

void QelCtrArray::SetSize(uint32_t nCount)
{
    if (m_nCapacity < nCount) {
        // The references move with the elements.
        XContainer** ppNew = NewSlots(nCount);
        for (uint32_t i = 0; i < m_nCount; ++i) ppNew[i] = m_ppSlots[i];
        FreeSlots(m_ppSlots);
        m_ppSlots = ppNew;
        m_nCapacity = nCount;
    } else {
        for (uint32_t i = nCount; i < m_nCount; ++i) {
            if (m_ppSlots[i]) m_ppSlots[i]->Release();
            m_ppSlots[i] = nullptr;
        }
    }
    m_nCount = nCount;
}

void QelCtrArray::Reserve(uint32_t nCount)
{
    if (m_nCapacity >= nCount) return;
    QELASSERT((m_nGrowCount & ~(m_nGrowCount - 1)) == m_nGrowCount);
    // Rounds up to a multiple of the grow count, always past the request: with 4, both 4 and 7
    // give 8, and 8 gives 12.
    const uint64_t nRoom = (uint64_t{nCount} + m_nGrowCount) / m_nGrowCount * m_nGrowCount;
    if (nRoom > UINT32_MAX) throw std::bad_alloc();
    const uint32_t nKept = m_nCount;
    SetSize(static_cast<uint32_t>(nRoom));
    // SetSize raised the count to the full room; only the capacity should grow.
    m_nCount = nKept;
    // The cap keeps the doubling from overflowing to 0, which would break the division above.
    if (m_nGrowCount < kMaxGrowCount) m_nGrowCount *= 2;
}

void QelCtrArray::Erase(uint32_t nFirst, uint32_t nEnd)
{
    if (nEnd > m_nCount) nEnd = m_nCount;
    if (nFirst >= nEnd) return;
    for (uint32_t i = nFirst; i < nEnd; ++i)
        if (m_ppSlots[i]) m_ppSlots[i]->Release();
    const uint32_t nRemoved = nEnd - nFirst;
    QelMemmove(m_ppSlots + nFirst, m_ppSlots + nEnd, (m_nCount - nEnd) * sizeof(XContainer*));
    // Clears the vacated tail, whose pointers were moved or released. Erasing 1 to 3 of five
    // elements moves two down and zeroes slots 3 and 4.
    QelMemset(m_ppSlots + m_nCount - nRemoved, 0, nRemoved * sizeof(XContainer*));
    m_nCount -= nRemoved;
}

void QelCtrArray::Clear()
{
    for (uint32_t i = m_nCount; i-- > 0;)
        if (m_ppSlots[i]) m_ppSlots[i]->Release();
    FreeSlots(m_ppSlots);
    m_ppSlots = nullptr;
    m_nCount = 0;
    m_nCapacity = 0;
}

XContainer* QelCtrArray::Get(uint32_t n) const
{
    QELASSERT(n < m_nCount);
    return n < m_nCount ? m_ppSlots[n] : nullptr;
}

void QelCtrArray::Set(uint32_t n, XContainer* pCtr)
{
    QELASSERT(n < m_nCount);
    if (n >= m_nCount) return;
    // The new reference comes first, so storing the container already held cannot free it.
    if (pCtr) pCtr->AddRef();
    XContainer* pOld = m_ppSlots[n];
    m_ppSlots[n] = pCtr;
    if (pOld) pOld->Release();
}
