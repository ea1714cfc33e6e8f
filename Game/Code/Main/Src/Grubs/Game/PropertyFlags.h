#pragma once
// A fixed set of N flag bits whose every index is checked. Sets of this kind sit inside live
// runs, which are copied as raw bytes, so the set is exactly its bits in whole bytes, low bit of
// the first byte first (a set of 36 bits takes 5 bytes; one of 32 the same bytes as a 32-bit
// word in little-endian order).
//
// An index beyond the set's bytes is reported and ignored: setting or clearing it changes nothing
// and testing it answers false.

#include "XBase/QelAssert.h"

#include <cstdint>

template <uint32_t N>
class PropertyFlags
{
    static_assert(N > 0, "a flag set holds at least one bit");

public:
    static constexpr uint32_t kSize = N;
    static constexpr uint32_t kBytes = (N + 7) / 8;

    bool Test(uint32_t uIndex) const
    {
        if (!Check(uIndex)) return false;
        return (m_Flags[uIndex / 8] >> (uIndex % 8) & 1u) != 0;
    }

    void Set(uint32_t uIndex, bool bValue)
    {
        if (!Check(uIndex)) return;
        const uint8_t uBit = static_cast<uint8_t>(1u << (uIndex % 8));
        m_Flags[uIndex / 8] = static_cast<uint8_t>(bValue ? (m_Flags[uIndex / 8] | uBit) : (m_Flags[uIndex / 8] & ~uBit));
    }

    void Set(uint32_t uIndex) { Set(uIndex, true); }
    void Clear(uint32_t uIndex) { Set(uIndex, false); }
    void ClearAll()
    {
        for (uint8_t& uByte : m_Flags) uByte = 0;
    }

    // The bits 32 n to 32 n + 31 as one word (0 beyond the set).
    uint32_t GetWord(uint32_t n = 0) const
    {
        uint32_t uWord = 0;
        for (uint32_t i = 0; i < 4; ++i) {
            const uint32_t uByte = 4 * n + i;
            if (uByte < kBytes) uWord |= static_cast<uint32_t>(m_Flags[uByte]) << (8 * i);
        }
        return uWord;
    }

private:
    bool Check(uint32_t uIndex) const
    {
        if (uIndex < sizeof(m_Flags) * 8) return true;
        QELASSERT(uIndex < sizeof(m_Flags) * 8);
        return false;
    }

    uint8_t m_Flags[kBytes] = {};
};
