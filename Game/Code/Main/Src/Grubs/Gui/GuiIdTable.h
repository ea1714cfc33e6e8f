#pragma once
// The table of contents that the GUI file and the text tables keep in their bodies: the count N
// at 0, the table offset T at 4, and at T N entries {id, offset from the body's start}, ascending
// by id as unsigned. Loading converts the count, T and every entry to machine order in place;
// the offsets stay 32-bit offsets (an address does not fit their slots) and are added to the
// body on access.

#include "Grubs/Gui/GuiByteOrder.h"

#include <cstdint>

namespace Gui {

class IdTable
{
public:
    // Checks that the body holds its count and offset and the whole table, its ids strictly
    // ascending (a binary search finds nothing sure in any other table), then converts them in
    // place; false refuses the body. What the entries designate is checked afterwards
    // (AllTargetsFit), on the converted body: a record or string may overlap the table.
    bool Convert(uint8_t* pBody, uint32_t nSize, bool bSwap)
    {
        *this = IdTable();
        if (nSize < 8) return false;
        const uint32_t nCount = LoadU32(pBody, bSwap);
        const uint32_t nTable = LoadU32(pBody + 4, bSwap);
        if (nTable > nSize || nCount > (nSize - nTable) / 8) return false;
        uint8_t* pEntries = pBody + nTable;
        for (uint32_t i = 1; i < nCount; ++i)
            if (LoadU32(pEntries + 8 * (i - 1), bSwap) >= LoadU32(pEntries + 8 * i, bSwap)) return false;
        for (uint32_t i = 0; i < 2 * nCount; ++i) StoreU32(pEntries + 4 * i, LoadU32(pEntries + 4 * i, bSwap), false);
        StoreU32(pBody, nCount, false);
        StoreU32(pBody + 4, nTable, false);
        m_pBody = pBody;
        m_nCount = nCount;
        m_pEntries = pEntries;
        return true;
    }

    // Whether bTargetFits(offset) holds for every entry.
    template <class TargetFits>
    bool AllTargetsFit(TargetFits bTargetFits) const
    {
        for (uint32_t i = 0; i < m_nCount; ++i)
            if (!bTargetFits(GetOffset(i))) return false;
        return true;
    }

    uint32_t GetCount() const { return m_nCount; }
    uint32_t GetId(uint32_t i) const { return LoadU32(m_pEntries + 8 * i, false); }
    uint32_t GetOffset(uint32_t i) const { return LoadU32(m_pEntries + 8 * i + 4, false); }
    const uint8_t* GetBody() const { return m_pBody; }

    // The index of the id by binary search, or -1. An empty table finds nothing.
    int64_t Find(uint32_t uId) const
    {
        uint32_t lo = 0;
        uint32_t hi = m_nCount;
        while (lo < hi) {
            const uint32_t mid = lo + (hi - lo) / 2;
            const uint32_t uMid = GetId(mid);
            if (uMid == uId) return mid;
            if (uMid < uId) lo = mid + 1;
            else hi = mid;
        }
        return -1;
    }

private:
    const uint8_t* m_pBody = nullptr;
    const uint8_t* m_pEntries = nullptr;
    uint32_t m_nCount = 0;
};

}  // namespace Gui
