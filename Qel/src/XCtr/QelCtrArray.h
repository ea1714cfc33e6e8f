#pragma once
// A growable array of counted container references, for scene and resource code outside
// containers. Each reserve grows the room to the next multiple of the grow count above the
// wanted size, then doubles the grow count, so repeated appends reallocate rarely.
//
// The room and the grow count are 32-bit, and the grow count stops doubling at 2^30, so it stays
// a power of two (and never becomes 0) however large the array grows.

#include <cstdint>

class XContainer;

class QelCtrArray
{
public:
    QelCtrArray() = default;
    QelCtrArray(const QelCtrArray& other);
    QelCtrArray& operator=(const QelCtrArray& other);
    ~QelCtrArray();

    // Takes a reference to each of other's elements and drops the ones replaced.
    void Assign(const QelCtrArray& other);
    // Grows the room to exactly nCount slots (new slots null) or releases the elements from
    // nCount on; the count becomes nCount.
    void SetSize(uint32_t nCount);
    // Room for at least nCount elements; the count is kept.
    void Reserve(uint32_t nCount);
    // Releases [nFirst, nEnd) and moves the rest down.
    void Erase(uint32_t nFirst, uint32_t nEnd);
    // Releases every element and frees the room.
    void Clear();

    uint32_t GetCount() const { return m_nCount; }
    uint32_t GetCapacity() const { return m_nCapacity; }
    uint32_t GetGrowCount() const { return m_nGrowCount; }
    // Null, with a report, beyond the count.
    XContainer* Get(uint32_t n) const;
    // Takes a reference to the new element and drops the old one.
    void Set(uint32_t n, XContainer* pCtr);

private:
    // A block of nSlots zeroed slots behind a 32-bit slot count.
    static XContainer** NewSlots(uint32_t nSlots);
    static void FreeSlots(XContainer** ppSlots);

    uint32_t m_nCount = 0;
    uint32_t m_nCapacity = 0;
    uint32_t m_nGrowCount = 4;
    XContainer** m_ppSlots = nullptr;
};
