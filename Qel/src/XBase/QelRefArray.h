#pragma once
// An ordered array of counted references to engine objects. Each slot holds one reference
// (or null); slots between the count and the capacity are always null. Capacity grows
// geometrically and never shrinks until Clear; it is limited to 65535 slots.
//
// Appending is Insert(End(), pObj). An insert or a count beyond the limit is reported and refused.

#include "XBase/IXUnknown.h"
#include "XBase/QelPtr.h"

#include <cstdint>

class QelRefArray
{
public:
    using Slot = QelPtr<IXUnknown>;

    static constexpr int kMaxArrayElementCount = 65535;

    QelRefArray();
    QelRefArray(const QelRefArray& other);
    QelRefArray& operator=(const QelRefArray& other) { return Assign(other); }
    ~QelRefArray() { Clear(); }

    // Releases every slot, last first, and frees the slot array: count 0, capacity 0, grow count 4.
    void Clear();

    // Releases the slots beyond n, or adds null slots up to n.
    void SetCount(int nEltCount);

    // Makes the capacity exceed nMinCapacity (up to the limit); the count is unchanged.
    void Reserve(int nMinCapacity);

    // Inserts one reference before pPos; returns the slot that now holds it, or null when refused.
    Slot* Insert(Slot* pPos, IXUnknown* pObj);

    // Removes the slots [pFirst, pLast), releasing their references; returns pFirst.
    Slot* Erase(Slot* pFirst, Slot* pLast);

    // Holds the same references as the other array.
    QelRefArray& Assign(const QelRefArray& other);

    uint32_t size() const { return m_nCount; }
    uint32_t GetCapacity() const { return m_nCapacity; }
    // The step of the next growth; 0 stands for 65536.
    uint32_t GetGrowCount() const { return m_nGrowCount; }

    // An index at or beyond the count is reported and answers an empty stand-in slot.
    Slot& operator[](uint32_t uIndex);
    const Slot& operator[](uint32_t uIndex) const;

    Slot* Begin() { return m_pSlots; }
    Slot* End() { return m_pSlots ? m_pSlots + m_nCount : nullptr; }
    const Slot* Begin() const { return m_pSlots; }
    const Slot* End() const { return m_pSlots ? m_pSlots + m_nCount : nullptr; }

private:
    static constexpr uint16_t kInitialGrowCount = 4;

    uint32_t IndexOf(const Slot* pSlot) const { return pSlot ? static_cast<uint32_t>(pSlot - m_pSlots) : 0; }

    uint32_t m_nCount;
    uint16_t m_nCapacity;
    uint16_t m_nGrowCount;
    Slot* m_pSlots;
};
