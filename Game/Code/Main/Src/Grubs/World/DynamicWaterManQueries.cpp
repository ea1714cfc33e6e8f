// The water's queries on the query copy: cells are visited row by row from the lowest row up,
// each row from left to right, and a cell's droplets in their stored order.

#include "Grubs/World/DynamicWaterMan.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include <algorithm>
#include <cmath>

namespace {

// Answers questions about the water inside a world rectangle from the query copy, without taking
// the lock. Each query widens its rectangle, maps it to a clipped cell range with GetCellRange and
// scans those cells. Coverage stops at counting cells; the other queries go on to test each
// droplet in world units, because a cell can reach past the rectangle. DragInRect also writes: it
// adds to the push array while it measures.
struct WaterRect
{
    float fLeft, fBottom, fRight, fTop;

    WaterRect Widened(float fMargin) const { return {fLeft - fMargin, fBottom - fMargin, fRight + fMargin, fTop + fMargin}; }
    // Written as a negated test so that a NaN side counts as inverted too.
    bool IsInverted() const { return !(fLeft <= fRight && fBottom <= fTop); }
    bool Holds(float x, float y) const { return fLeft <= x && x <= fRight && fBottom <= y && y <= fTop; }
};

void ReportInvertedWaterRect(const WaterRect& rect)
{
    if (rect.IsInverted()) QelAssertFailed(__FILE__, __LINE__, "(vBL.x <= vTR.x) && (vBL.y <= vTR.y)");
}

// Calls visit(sorted record) for every droplet of the cells the rectangle maps to.
template <class Visit>
void VisitWaterCells(const DynamicWaterLive& w, int32_t x0, int32_t y0, int32_t x1, int32_t y1, Visit visit)
{
    for (int32_t y = y0; y <= y1; ++y) {
        for (int32_t x = x0; x <= x1; ++x) {
            const uint32_t uCell = static_cast<uint32_t>(y) * kPocketCellsX + static_cast<uint32_t>(x);
            const uint32_t uStart = w.m_StartB[uCell];
            const uint32_t uEnd = uStart + w.m_CountB[uCell];
            for (uint32_t j = uStart; j < uEnd; ++j) visit(j, w.m_Sorted[j]);
        }
    }
}

}  // namespace

DynamicWaterMan::CellRange DynamicWaterMan::GetCellRange(float fLeft, float fBottom, float fRight, float fTop) const
{
    const float k = m_fCellsPerUnit;
    // With s = 2, D is 1536 and k is 1/6, so world x = 0 falls in column 1536 / 6 = 256.
    CellRange range = {QelTruncToInt32((fLeft + m_fOffset) * k), QelTruncToInt32(fBottom * k),
                       QelTruncToInt32((fRight + m_fOffset) * k), QelTruncToInt32(fTop * k)};
    // Low ends are only raised and high ends only lowered. A rectangle wholly off the grid
    // therefore ends with its low end above its high end, for example columns 1100 .. 1023, and
    // the loops run zero times instead of reading border cells.
    range.x0 = std::max(range.x0, 0);
    range.y0 = std::max(range.y0, 0);
    range.x1 = std::min(range.x1, static_cast<int32_t>(kPocketCellsX) - 1);
    range.y1 = std::min(range.y1, static_cast<int32_t>(kPocketCellsY) - 1);
    return range;
}

float DynamicWaterMan::GetCoverageInRect(float fLeft, float fBottom, float fRight, float fTop) const
{
    const WaterRect given = {fLeft, fBottom, fRight, fTop};
    ReportInvertedWaterRect(given);
    const WaterRect rect = given.Widened(0.3f * m_pCurrentConstants->fRange * m_fScale);
    const CellRange range = GetCellRange(rect.fLeft, rect.fBottom, rect.fRight, rect.fTop);
    uint32_t uOccupied = 0;
    for (int32_t y = range.y0; y <= range.y1; ++y) {
        for (int32_t x = range.x0; x <= range.x1; ++x) {
            if (m_live.m_CountB[static_cast<uint32_t>(y) * kPocketCellsX + static_cast<uint32_t>(x)] != 0) ++uOccupied;
        }
    }
    // Also covers an empty range, whose cell count below could be 0.
    if (uOccupied == 0) return 0.0f;
    const int64_t nCells = int64_t{range.x1 - range.x0 + 1} * (range.y1 - range.y0 + 1);
    // Cells clipped off the grid are not in the divisor: 10 occupied cells in a range of 10 x 4
    // give 25.
    return 100.0f * static_cast<float>(uOccupied) / static_cast<float>(nCells);
}

WaterSurface DynamicWaterMan::GetSurfaceInRect(float fLeft, float fBottom, float fRight, float fTop) const
{
    const WaterRect rect = WaterRect{fLeft, fBottom, fRight, fTop}.Widened(0.3f * m_pCurrentConstants->fRange * m_fScale);
    ReportInvertedWaterRect(rect);
    const CellRange range = GetCellRange(rect.fLeft, rect.fBottom, rect.fRight, rect.fTop);
    WaterSurface surface = {-1000.0f, 0.0f};
    VisitWaterCells(m_live, range.x0, range.y0, range.x1, range.y1, [&](uint32_t, const SortedDroplet& d) {
        const XVector2f p = ToWorld(d.x, d.y);
        // The rise count depends on the visiting order: heights 5, 7, 6, 9 give a top of 9 and 3
        // rises.
        if (rect.Holds(p.x, p.y) && p.y > surface.fTop) {
            surface.fTop = p.y;
            surface.fRaises += 1.0f;
        }
    });
    return surface;
}

WaterVelocity DynamicWaterMan::GetAverageVelocityInRect(float fLeft, float fBottom, float fRight, float fTop) const
{
    const WaterRect rect = WaterRect{fLeft, fBottom, fRight, fTop}.Widened(0.3f * m_pCurrentConstants->fRange * m_fScale);
    ReportInvertedWaterRect(rect);
    const CellRange range = GetCellRange(rect.fLeft, rect.fBottom, rect.fRight, rect.fTop);
    XVector2f sum = {0.0f, 0.0f};
    uint32_t uCount = 0;
    VisitWaterCells(m_live, range.x0, range.y0, range.x1, range.y1, [&](uint32_t, const SortedDroplet& d) {
        const XVector2f p = ToWorld(d.x, d.y);
        if (!rect.Holds(p.x, p.y)) return;
        sum.x += d.vx;
        sum.y += d.vy;
        ++uCount;
    });
    if (uCount == 0) return {0.0f, 0.0f, 0.0f};
    const float fCount = static_cast<float>(uCount);
    // Droplet velocities are simulation units per sub-step and an update has two sub-steps: with s
    // = 2, an average of 0.5 becomes 2.
    const float fToWorld = 2.0f * m_fScale;
    return {sum.x / fCount * fToWorld, sum.y / fCount * fToWorld, fCount};
}

WaterDrag DynamicWaterMan::DragInRect(float fAmount, float fLeft, float fBottom, float fRight, float fTop, float fBodyVx,
                                      float fBodyVy)
{
    const float fMargin = 0.5f * m_pCurrentConstants->fRange * m_fScale;
    const WaterRect rect = WaterRect{fLeft, fBottom, fRight, fTop}.Widened(fMargin);
    ReportInvertedWaterRect(rect);
    const CellRange range = GetCellRange(rect.fLeft, rect.fBottom, rect.fRight, rect.fTop);
    // Stays between 0 and 1: an amount of 100 gives 0.5, 300 gives 0.75. Zero or less gives no
    // pull, which also keeps -100 from zeroing the divisor.
    const float fPull = fAmount > 0.0f ? fAmount / (fAmount + 100.0f) : 0.0f;
    const XVector2f target = {fBodyVx * 2.0f / m_fScale, fBodyVy * 2.0f / m_fScale};
    const float fMiddle = (rect.fBottom + rect.fTop) * 0.5f;

    XVector2f sum = {0.0f, 0.0f};
    uint32_t uCount = 0;
    float fHighest = 0.0f;
    VisitWaterCells(m_live, range.x0, range.y0, range.x1, range.y1, [&](uint32_t j, const SortedDroplet& d) {
        // Resting droplets are stored below the ground; here they count at their height.
        const XVector2f p = ToWorld(d.x, std::fabs(d.y));
        if (!rect.Holds(p.x, p.y)) return;
        // Pushes add up, so overlapping bodies all act on a droplet. The array shares its index j
        // with m_Sorted.
        XVector2f& push = m_live.m_Push[j];
        push.x += fPull * (target.x - d.vx);
        push.y += fPull * (target.y - d.vy);
        push.y += 0.00001f;
        // A resting droplet has already been pushed here, but it counts for depth and flow only
        // above the middle of the box.
        if (d.y < 0.0f && !(p.y > fMiddle)) return;
        sum.x += d.vx;
        sum.y += d.vy;
        if (uCount == 0 || p.y > fHighest) fHighest = p.y;
        ++uCount;
    });
    if (uCount == 0) return {0.0f, 0.0f, 0.0f, 0.0f};
    const float fCount = static_cast<float>(uCount);
    const float fToWorld = 2.0f * m_fScale;
    // 1.5 margins are 0.75 h s: with h s = 4, the top lies 3 above the highest counted droplet.
    return {sum.x / fCount * fToWorld, sum.y / fCount * fToWorld, fCount, fHighest + 1.5f * fMargin};
}
