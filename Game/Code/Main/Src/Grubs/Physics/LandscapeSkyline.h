#pragma once
// The highest land of each landscape column, for the step's quick answer that a body in the open
// air meets no land. A body's landscape test finds a contact only where a span of one of its
// columns reaches into its rows; a body whose rows all end at or above every span's first row in
// its columns meets none. The skyline keeps each column's least first row (spans may come in any
// order) and answers the least over a run of columns in two reads (a table of minima over runs of
// 2^k columns), for the spans' revision it was made at (SpanArray::GetRevision).

#include "Landscape/SpanArray.h"

#include <cstdint>
#include <limits>
#include <vector>

class LandscapeSkyline
{
public:
    // Whether the table was made for the spans as they are (their revision).
    bool IsMadeFor(const SpanArray& spans) const { return spans.GetRevision() == m_uRevision; }
    // The table made for the spans as they are.
    void Rebuild(const SpanArray& spans);
    // Whether no span of columns first .. last (both included; columns outside the spans' lines
    // hold none) starts above row nLast, that is, whether rows ending at nLast meet none of them,
    // in the spans the table was made for.
    bool IsClearDownTo(int64_t nFirst, int64_t nLast, int64_t nRow) const { return nRow <= LastClearRow(nFirst, nLast); }
    // The last row that rows of columns first .. last may end at and meet none of their spans
    // (IsClearDownTo): the least first row, INT64_MAX where the columns hold none.
    int64_t LastClearRow(int64_t nFirst, int64_t nLast) const
    {
        const int64_t nColumns = static_cast<int64_t>(m_uColumns);
        const int64_t a = nFirst < 0 ? 0 : nFirst;
        const int64_t b = nLast >= nColumns ? nColumns - 1 : nLast;
        if (a > b) return std::numeric_limits<int64_t>::max();
        return LeastFirstRow(static_cast<uint32_t>(a), static_cast<uint32_t>(b));
    }

private:
    static constexpr int32_t kNoSpan = INT32_MAX;

    // The least first row of columns a .. b, a <= b < m_uColumns.
    int64_t LeastFirstRow(uint32_t a, uint32_t b) const
    {
        const uint32_t k = 31u - static_cast<uint32_t>(__builtin_clz(b - a + 1));
        const int32_t* pLevel = m_Minima.data() + static_cast<size_t>(k) * m_uColumns;
        const int32_t lo = pLevel[a];
        const int32_t hi = pLevel[b + 1 - (1u << k)];
        return lo < hi ? lo : hi;
    }

    // Revision 0: never made (the spans' revisions start at 1).
    uint64_t m_uRevision = 0;
    uint32_t m_uColumns = 0;
    // Level k, at [k * m_uColumns, (k + 1) * m_uColumns): the least first row of columns
    // i .. i + 2^k - 1 at i (a run past the last column is never read).
    std::vector<int32_t> m_Minima;
};
