/*
 * Files segment indices under the 32-unit cells that their padded boxes touch. Reset sizes the
 * cell table and must come before Add; Add and the header's ForEachNear both go through SpanOf, so
 * filing and lookup use the same padding and clamping.
 */
#include "Grubs/Landscape/MaskSegmentGrid.h"

#include <algorithm>
#include <cmath>

void MaskSegmentGrid::Reset(float fWidth, float fHeight)
{
    m_nAcross = std::max(1, static_cast<int32_t>(std::ceil(std::max(fWidth, 1.0f) / kCell)));
    m_nDown = std::max(1, static_cast<int32_t>(std::ceil(std::max(fHeight, 1.0f) / kCell)));
    m_Cells.resize(static_cast<size_t>(m_nAcross) * static_cast<size_t>(m_nDown));
    // Clearing the cells one by one drops indices left from an earlier picture.
    for (std::vector<int32_t>& cell : m_Cells) cell.clear();
}

void MaskSegmentGrid::Add(int32_t nSegment, const XVector2f& a, const XVector2f& b)
{
    const Span s = SpanOf(a, b);
    for (int32_t y = s.y0; y <= s.y1; ++y)
        for (int32_t x = s.x0; x <= s.x1; ++x)
            m_Cells[static_cast<size_t>(y) * static_cast<size_t>(m_nAcross) + static_cast<size_t>(x)].push_back(nSegment);
}

// Outside the grid counts as its border cells (a coordinate that is no number as cell 0).
int32_t MaskSegmentGrid::CellOf(float v, int32_t nCells) const
{
    const float fCell = std::floor(v / kCell);
    if (!(fCell > 0.0f)) return 0;
    // The comparison is made in float before the cast, because converting a float too large for
    // int32_t is undefined.
    return fCell >= static_cast<float>(nCells - 1) ? nCells - 1 : static_cast<int32_t>(fCell);
}

MaskSegmentGrid::Span MaskSegmentGrid::SpanOf(const XVector2f& a, const XVector2f& b) const
{
    // For x from 40 to 63 the padded range is 39 to 64, which is cells 1 to 2.
    return {CellOf(std::min(a.x, b.x) - 1.0f, m_nAcross), CellOf(std::min(a.y, b.y) - 1.0f, m_nDown),
            CellOf(std::max(a.x, b.x) + 1.0f, m_nAcross), CellOf(std::max(a.y, b.y) + 1.0f, m_nDown)};
}
