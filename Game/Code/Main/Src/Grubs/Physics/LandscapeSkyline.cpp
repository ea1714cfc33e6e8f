/*
 * Builds the table that LastClearRow reads: level 0 holds the minimum of each column's spans, and
 * each higher level combines two half-length runs from the finished level below.
 */
#include "Grubs/Physics/LandscapeSkyline.h"

#include <algorithm>

void LandscapeSkyline::Rebuild(const SpanArray& spans)
{
    m_uRevision = spans.GetRevision();
    m_uColumns = spans.GetNumLines();
    // Five columns give three levels, for runs of 1, 2 and 4: the next run, 8, would not fit.
    uint32_t uLevels = 1;
    while ((2u << (uLevels - 1)) <= m_uColumns) ++uLevels;
    m_Minima.assign(static_cast<size_t>(uLevels) * m_uColumns, kNoSpan);
    for (uint32_t x = 0; x < m_uColumns; ++x) {
        int32_t nLeast = kNoSpan;
        for (const SpanNode& node : spans.GetSpans(x)) nLeast = std::min<int32_t>(nLeast, node.GetStart());
        m_Minima[x] = nLeast;
    }
    for (uint32_t k = 1; k < uLevels; ++k) {
        const int32_t* pBelow = m_Minima.data() + static_cast<size_t>(k - 1) * m_uColumns;
        int32_t* pLevel = m_Minima.data() + static_cast<size_t>(k) * m_uColumns;
        const uint32_t uHalf = 1u << (k - 1);
        for (uint32_t x = 0; x + uHalf < m_uColumns; ++x) pLevel[x] = std::min(pBelow[x], pBelow[x + uHalf]);
    }
}
