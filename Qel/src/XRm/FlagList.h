#pragma once
// A growable set of numbered flags packed 32 to a word, with two search hints (the lowest index
// that may be clear, the lowest that may be set) so that asking again and again for a free or a
// used slot stays cheap. A hint may point at a flag that has changed since, or be 0xFFFFFFFF
// after a search that found nothing: every reader checks the flag at the hint before trusting it.
//
// Indices at or beyond the count are reported; Set then changes nothing and IsSet answers false.

#include <cstdint>
#include <vector>

class FlagList
{
public:
    static constexpr uint32_t kNotFound = 0xFFFFFFFF;

    void Set(uint32_t uFlagIndex, bool bValue);
    bool IsSet(uint32_t uFlagIndex) const;

    // The first flag equal to bValue strictly after *puPosition: true and its index in
    // *puPosition, else false and kNotFound there. A position at or beyond the count answers
    // false and is left as it is.
    bool FindNext(bool bValue, uint32_t* puPosition) const;
    // The lowest flag equal to bValue, advancing the matching hint; false (and *puIndex
    // kNotFound) when there is none, false with *puIndex untouched on an empty list.
    bool FindFirst(bool bValue, uint32_t* puIndex);
    bool IsEmpty();

    // Flags below the new count keep their values; new flags are clear.
    void Resize(uint32_t uCount);

    uint32_t GetNumFlags() const { return m_uNumFlags; }

private:
    bool HintHolds(uint32_t uHint, bool bValue) const
    {
        return uHint < m_uNumFlags && IsSet(uHint) == bValue;
    }

    std::vector<uint32_t> m_Words;
    uint32_t m_uNumFlags = 0;
    uint32_t m_uFirstClear = 0;
    uint32_t m_uFirstSet = 0;
};
