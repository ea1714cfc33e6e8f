#pragma once
// A fixed set of N flag bits whose every index is checked. Sets of this kind sit inside live
// runs, which are copied as raw bytes, so the set is exactly its N bits in 32-bit words, low bit
// of the first word first.
//
// An index of N or more is reported and ignored: setting or clearing it changes nothing and
// testing it answers false.

#include "XBase/QelAssert.h"

#include <cstdint>

template <uint32_t N>
class PropertyFlags
{
    static_assert(N > 0 && N % 32 == 0, "a flag set is whole 32-bit words");

public:
    static constexpr uint32_t kSize = N;

    bool Test(uint32_t uIndex) const
    {
        if (!Check(uIndex)) return false;
        return (m_Flags[uIndex / 32] >> (uIndex % 32) & 1u) != 0;
    }

    void Set(uint32_t uIndex, bool bValue)
    {
        if (!Check(uIndex)) return;
        const uint32_t uBit = 1u << (uIndex % 32);
        m_Flags[uIndex / 32] = bValue ? (m_Flags[uIndex / 32] | uBit) : (m_Flags[uIndex / 32] & ~uBit);
    }

    void Set(uint32_t uIndex) { Set(uIndex, true); }
    void Clear(uint32_t uIndex) { Set(uIndex, false); }
    void ClearAll()
    {
        for (uint32_t& uWord : m_Flags) uWord = 0;
    }

    // The word holding bits 32 n to 32 n + 31 (0 beyond the set).
    uint32_t GetWord(uint32_t n = 0) const { return n < N / 32 ? m_Flags[n] : 0; }

private:
    bool Check(uint32_t uIndex) const
    {
        if (uIndex < sizeof(m_Flags) * 8) return true;
        QELASSERT(uIndex < sizeof(m_Flags) * 8);
        return false;
    }

    uint32_t m_Flags[N / 32] = {};
};
