/*
 * Implements a growable array of counted references. Insert gets room from Reserve, which picks a
 * new capacity and lets SetCount replace the slot array; Assign also sizes through SetCount.
 * Elements are moved between slots, so shifting and growing change no reference counts. Replacing
 * the array invalidates slot pointers obtained earlier.
 */
#include "XBase/QelRefArray.h"

#include "XBase/QelAssert.h"

#include <utility>

QelRefArray::QelRefArray() : m_nCount(0), m_nCapacity(0), m_nGrowCount(kInitialGrowCount), m_pSlots(nullptr)
{
}

QelRefArray::QelRefArray(const QelRefArray& other) : QelRefArray()
{
    Assign(other);
}

void QelRefArray::Clear()
{
    Slot::DeleteArray(m_pSlots);
    m_pSlots = nullptr;
    m_nCount = 0;
    m_nCapacity = 0;
    m_nGrowCount = kInitialGrowCount;
}

void QelRefArray::SetCount(int nEltCount)
{
    QELASSERT(nEltCount >= 0);
    // The capacity is 16 bits wide: a larger count could not be held and is refused.
    QELASSERT(nEltCount <= kMaxArrayElementCount);
    if (nEltCount < 0 || nEltCount > kMaxArrayElementCount) return;

    const uint32_t n = static_cast<uint32_t>(nEltCount);
    if (m_nCapacity >= n) {
        // Shrinking keeps the array but nulls the dropped slots, because slots past the count must
        // stay null.
        for (uint32_t i = n; i < m_nCount; ++i) m_pSlots[i] = nullptr;
    } else {
        // Growth here is exact; only Reserve adds spare room.
        Slot* pSlots = Slot::NewArray(n);
        for (uint32_t i = 0; i < m_nCount; ++i) pSlots[i] = std::move(m_pSlots[i]);
        Slot::DeleteArray(m_pSlots);
        m_pSlots = pSlots;
        m_nCapacity = static_cast<uint16_t>(n);
    }
    m_nCount = n;
}

void QelRefArray::Reserve(int nMinCapacity)
{
    if (m_nCapacity >= nMinCapacity) return;
    QELASSERT(m_nCapacity < kMaxArrayElementCount);
    if (m_nCapacity >= kMaxArrayElementCount) return;  // nothing more to give
    QELASSERT((m_nGrowCount & ~(m_nGrowCount - 1)) == m_nGrowCount);

    // The step doubles from 4 up to 32768, and the next doubling wraps to 0 in 16 bits, read here
    // as 65536.
    const uint32_t uGrow = m_nGrowCount ? m_nGrowCount : 65536u;
    // Adding a full step and then rounding down always lands above the minimum: for 5 with step 8,
    // 13 rounds down to 8; for 8 it gives 16.
    uint32_t uNewCapacity = (static_cast<uint32_t>(nMinCapacity) + uGrow) & ~(uGrow - 1);
    QELASSERT((int)uNewCapacity > nMinCapacity);
    if (uNewCapacity > kMaxArrayElementCount) uNewCapacity = kMaxArrayElementCount;

    const uint32_t nCount = m_nCount;
    // SetCount also raises the count to the new capacity, so the saved count is put back
    // afterwards; the extra slots are already null.
    SetCount(static_cast<int>(uNewCapacity));
    m_nCount = nCount;
    m_nGrowCount = static_cast<uint16_t>(m_nGrowCount * 2);
}

// Appending to an array without slots passes a null pPos, which IndexOf maps to 0.
QelRefArray::Slot* QelRefArray::Insert(Slot* pPos, IXUnknown* pObj)
{
    const uint32_t nIndex = IndexOf(pPos);  // before Reserve replaces the slot array
    QELASSERT(nIndex <= m_nCount);
    if (nIndex > m_nCount) return nullptr;

    Reserve(static_cast<int>(m_nCount) + 1);
    if (m_nCount >= m_nCapacity) return nullptr;  // at the limit: Reserve has reported it

    // Runs from the end down so that each slot is moved out before it is overwritten.
    for (uint32_t i = m_nCount; i > nIndex; --i) m_pSlots[i] = std::move(m_pSlots[i - 1]);
    m_pSlots[nIndex] = pObj;
    ++m_nCount;
    return m_pSlots + nIndex;
}

QelRefArray::Slot* QelRefArray::Erase(Slot* pFirst, Slot* pLast)
{
    const uint32_t nFirst = IndexOf(pFirst);
    const uint32_t nLast = IndexOf(pLast);
    QELASSERT(nFirst <= nLast && nLast <= m_nCount);
    if (nFirst > nLast || nLast > m_nCount) return pFirst;

    for (uint32_t i = nFirst; i < nLast; ++i) m_pSlots[i] = nullptr;
    // The remaining references move down as they are: no count changes, the vacated tail is null.
    const uint32_t n = nLast - nFirst;
    for (uint32_t i = nLast; i < m_nCount; ++i) m_pSlots[i - n] = std::move(m_pSlots[i]);
    m_nCount -= n;
    return pFirst;
}

QelRefArray& QelRefArray::Assign(const QelRefArray& other)
{
    SetCount(static_cast<int>(other.m_nCount));
    // Self-assignment leaves the array as it was, since a slot takes the new reference before
    // releasing the old.
    for (uint32_t i = 0; i < other.m_nCount; ++i) m_pSlots[i] = other.m_pSlots[i];
    return *this;
}

QelRefArray::Slot& QelRefArray::operator[](uint32_t uIndex)
{
    QELASSERT(uIndex < m_nCount);
    if (uIndex < m_nCount) return m_pSlots[uIndex];
    thread_local Slot t_standIn;
    // Cleared on each use, so a reference stored through an earlier bad index does not show up
    // again.
    t_standIn = nullptr;
    return t_standIn;
}

const QelRefArray::Slot& QelRefArray::operator[](uint32_t uIndex) const
{
    QELASSERT(uIndex < m_nCount);
    if (uIndex < m_nCount) return m_pSlots[uIndex];
    static const Slot s_empty;
    return s_empty;
}
