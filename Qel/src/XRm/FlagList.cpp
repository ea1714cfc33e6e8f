#include "XRm/FlagList.h"

#include "XBase/QelAssert.h"

#include <algorithm>

void FlagList::Set(uint32_t uFlagIndex, bool bValue)
{
    QELASSERT(uFlagIndex < m_uNumFlags);
    if (uFlagIndex >= m_uNumFlags) return;
    const uint32_t uBit = 1u << (uFlagIndex % 32);
    if (bValue) {
        m_Words[uFlagIndex / 32] |= uBit;
        if (uFlagIndex < m_uFirstSet) m_uFirstSet = uFlagIndex;
    } else {
        m_Words[uFlagIndex / 32] &= ~uBit;
        if (uFlagIndex < m_uFirstClear) m_uFirstClear = uFlagIndex;
    }
}

bool FlagList::IsSet(uint32_t uFlagIndex) const
{
    QELASSERT(uFlagIndex < m_uNumFlags);
    if (uFlagIndex >= m_uNumFlags) return false;
    return (m_Words[uFlagIndex / 32] >> (uFlagIndex % 32)) & 1;
}

bool FlagList::FindNext(bool bValue, uint32_t* puPosition) const
{
    if (*puPosition >= m_uNumFlags) return false;
    const uint32_t uStart = *puPosition + 1;
    if (uStart >= m_uNumFlags) {
        *puPosition = kNotFound;
        return false;
    }

    uint32_t uBitIndex = uStart % 32;
    for (size_t w = uStart / 32; w < m_Words.size(); ++w, uBitIndex = 0) {
        const uint32_t uBelow = uBitIndex ? (1u << uBitIndex) - 1 : 0;
        // Bits below the start count as the value not searched for.
        const uint32_t uWord = bValue ? (m_Words[w] & ~uBelow) : ~(m_Words[w] | uBelow);
        if (!uWord) continue;
        const uint32_t uFound = static_cast<uint32_t>(w * 32) + static_cast<uint32_t>(__builtin_ctz(uWord));
        if (uFound >= m_uNumFlags) break;
        *puPosition = uFound;
        return true;
    }
    *puPosition = kNotFound;
    return false;
}

bool FlagList::FindFirst(bool bValue, uint32_t* puIndex)
{
    if (m_uNumFlags == 0) return false;
    uint32_t& rHint = bValue ? m_uFirstSet : m_uFirstClear;
    if (HintHolds(rHint, bValue)) {
        *puIndex = rHint;
        return true;
    }
    // The hint's own flag is not the answer, so the search strictly after it misses nothing
    // below: no flag below the hint has the value.
    const bool bFound = FindNext(bValue, &rHint);
    *puIndex = rHint;
    return bFound;
}

bool FlagList::IsEmpty()
{
    uint32_t uIndex = kNotFound;
    return !FindFirst(true, &uIndex);
}

void FlagList::Resize(uint32_t uCount)
{
    if (uCount == 0) {
        m_Words.clear();
        m_Words.shrink_to_fit();
        m_uNumFlags = m_uFirstClear = m_uFirstSet = 0;
        return;
    }
    const uint32_t uOldCount = m_uNumFlags;
    const uint32_t uWords = (uCount - 1) / 32 + 1;
    m_Words.resize(uWords, 0);
    // Flags cut off in the last kept word must not come back if the list grows again.
    if (uCount % 32) m_Words.back() &= (1u << (uCount % 32)) - 1;
    m_uNumFlags = uCount;
    // Flags kept below the old count keep their places under the hints; new flags are clear.
    m_uFirstSet = std::min(m_uFirstSet, uCount);
    m_uFirstClear = std::min(m_uFirstClear, uOldCount);
}
