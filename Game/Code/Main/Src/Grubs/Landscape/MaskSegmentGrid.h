#pragma once
// Outline segments bucketed by the cells of a square grid that their bounding boxes touch, so
// that the mask drawing tests a segment for crossings only against segments near it. The boxes
// grow by a pixel each way: a pair the crossing test could take as crossing always shares a cell.
// Cells list their segments in the order added; the drawing adds them in rising index order.

#include "XMath/XVector2.h"

#include <cstdint>
#include <vector>

class MaskSegmentGrid
{
public:
    // An empty grid over a picture of the size (outside it, points count in the border cells).
    void Reset(float fWidth, float fHeight);
    void Add(int32_t nSegment, const XVector2f& a, const XVector2f& b);
    // Calls visit(nSegment) for the segments of every cell that the box of a-b touches; a segment
    // in several of them comes once a cell. visit answers false to stop; so does ForEachNear.
    template <typename Visit>
    bool ForEachNear(const XVector2f& a, const XVector2f& b, const Visit& visit) const
    {
        const Span s = SpanOf(a, b);
        for (int32_t y = s.y0; y <= s.y1; ++y)
            for (int32_t x = s.x0; x <= s.x1; ++x)
                for (int32_t nSegment : m_Cells[static_cast<size_t>(y) * static_cast<size_t>(m_nAcross) + static_cast<size_t>(x)])
                    if (!visit(nSegment)) return false;
        return true;
    }

private:
    static constexpr float kCell = 32.0f;
    struct Span
    {
        int32_t x0, y0, x1, y1;
    };
    Span SpanOf(const XVector2f& a, const XVector2f& b) const;
    int32_t CellOf(float v, int32_t nCells) const;

    int32_t m_nAcross = 0;
    int32_t m_nDown = 0;
    std::vector<std::vector<int32_t>> m_Cells;
};
