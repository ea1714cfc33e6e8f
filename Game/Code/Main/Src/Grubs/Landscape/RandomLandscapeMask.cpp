/*
 * Turns a mask's configuration tree into fixed-size tables of shapes and water points, scales them
 * to another coordinate space and answers index-checked reads. Load finds the tree and hands it to
 * Read, which empties the mask, then fills each shape and passes it through clamping and jitter
 * reduction before the water is read. Resize works on the finished tables and changes them in
 * place, so its results build on whatever scale the mask has at that moment. The readers test
 * their indices against the counts set by loading, so these counts must not exceed the table
 * sizes.
 */
#include "Grubs/Landscape/RandomLandscapeMask.h"

#include "QelScript/Datum.h"
#include "QelScript/Utils.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"
#include "XBase/XString.h"

#include <algorithm>
#include <cstring>

using QelScript::Datum;

namespace {

// A required number of a mask: reported when it cannot be read, the field left as it was.
template <class T>
void ReadMaskNumber(const char* pszPath, const Datum* pDatum, T& out)
{
    const HRESULT Result = QelScript::ToNumber(pszPath, pDatum, out);
    QELASSERT(XSUCCEEDED(Result) && "Unable to get data");
}

// A mask value scaled to a new coordinate space, truncated as x86 converts.
uint32_t ScaleMaskValue(uint32_t value, float scale)
{
    // The fraction is dropped, not rounded: 101 scaled by 0.5 is 50.5 and becomes 50.
    return static_cast<uint32_t>(QelTruncToInt32(static_cast<float>(value) * scale));
}

int32_t ScaleMaskValue(int32_t value, float scale)
{
    // Water coordinates are signed, and truncation goes toward zero: -3 scaled by 0.5 is -1.5 and
    // becomes -1.
    return QelTruncToInt32(static_cast<float>(value) * scale);
}

// A point's jitter box on both axes.
struct MaskPointBox
{
    // Signed and 64 bits wide, because a jitter larger than its coordinate puts an edge below
    // zero: a coordinate of 10 with jitter 20 gives a left edge of -10, where unsigned arithmetic
    // would wrap to a huge value.
    int64_t left, right, bottom, top;

    explicit MaskPointBox(const RandomLandscapeMask::Point& p)
        : left(int64_t(p.CoordX) - p.RandX), right(int64_t(p.CoordX) + p.RandX), bottom(int64_t(p.CoordY) - p.RandY),
          top(int64_t(p.CoordY) + p.RandY)
    {
    }

    // The edges belong to the box, so boxes that merely touch, such as 100..120 and 120..140, can
    // count as overlapping.
    bool Holds(int64_t x, int64_t y) const { return x >= left && x <= right && y >= bottom && y <= top; }
};

// The later point's box overlaps the earlier one's when one of its two outer corners lies in it.
bool MaskBoxesOverlap(const RandomLandscapeMask::Point& earlier, const RandomLandscapeMask::Point& later)
{
    const MaskPointBox a(earlier);
    const MaskPointBox b(later);
    return a.Holds(b.left, b.bottom) || a.Holds(b.right, b.top);
}

// One reduction step: three quarters of the value, truncated, and 0 once that falls below
// kMinReducedRandom. Starting from 100 the steps are 75, 56, 42, 31 and then 0, since 31 gives 23.
uint32_t ReducedMaskRandom(uint32_t value)
{
    if (value == 0) return 0;
    const uint32_t reduced = static_cast<uint32_t>(QelTruncToInt32(static_cast<float>(value) * 0.75f));
    return reduced < RandomLandscapeMask::kMinReducedRandom ? 0 : reduced;
}

}  // namespace

void RandomLandscapeMask::Clear()
{
    // The include chances are set aside here because the memset below wipes the whole shape table.
    float chances[kMaxShapes];
    for (uint32_t i = 0; i < kMaxShapes; ++i) chances[i] = m_Shapes[i].IncludeChance;
    m_Width = 0;
    m_Height = 0;
    m_bCavern = false;
    m_uNumShapes = 0;
    // Zero bytes are a valid state for these plain structs, and they also leave each shape's Type
    // at kShapeType_Fill, the enum's first value.
    std::memset(m_Shapes, 0, sizeof m_Shapes);
    std::memset(&m_WaterData, 0, sizeof m_WaterData);
    for (uint32_t i = 0; i < kMaxShapes; ++i) m_Shapes[i].IncludeChance = chances[i];
}

// ---- Loading ----------------------------------------------------------------------------------

void RandomLandscapeMask::Load(const char* pszName)
{
    Clear();
    XString path;
    // A null name is formatted as an empty one, so the lookup still gets a well-formed path.
    path.Format("scripts:/scripts/masks/%s.txt", pszName ? pszName : "");
    // The pool reference is taken before the tree is loaded and released after the inner block,
    // whose end destroys the smart pointer to the tree. Without that block the pointer would
    // outlive the reference.
    Datum::AddPoolRef();
    {
        const QelPtr<Datum> pMaskRoot = Datum::Load(path.CStr());
        QELASSERT(pMaskRoot != 0 && "Unable to load landscape mask");
        Read(pMaskRoot);
    }
    Datum::ReleasePoolRef();
}

void RandomLandscapeMask::Read(const Datum* pMaskRoot)
{
    // Read can be called without Load, so it empties the mask itself. Values of an earlier mask
    // would otherwise survive wherever the new tree leaves a key out.
    Clear();
    if (!pMaskRoot) return;
    // The defaults go in before the optional lookups, so a tree without these keys keeps them. A
    // null tree has already returned, with both sizes at 0.
    m_Width = 1536;
    m_Height = 768;
    QelScript::ToBool("?Cavern", pMaskRoot, m_bCavern);
    QelScript::ToNumber("?Width", pMaskRoot, m_Width);
    QelScript::ToNumber("?Height", pMaskRoot, m_Height);

    uint32_t uCursor = 0;
    uint32_t uShapeIndex = 0;
    // The cursor carries the search from one Shape entry to the next, and the index also counts
    // the shapes that are skipped.
    for (const Datum* pShapeRoot; (pShapeRoot = pMaskRoot->FindNext("Shape", &uCursor)) != nullptr; ++uShapeIndex) {
        QELASSERT(uShapeIndex < kMaxShapes && "Number of shapes exceeds maximum defined limit");
        // Going on instead of stopping reports each surplus shape: with ten shapes, indices 8 and
        // 9 are both reported and the count stays 8.
        if (uShapeIndex >= kMaxShapes) continue;
        Shape& shape = m_Shapes[uShapeIndex];
        ReadShape(pShapeRoot, shape);
        // Clamping comes first because it bounds coordinates and jitter, and the overlap test
        // should see the boxes that will really be used.
        ClampPoints(shape);
        ReduceOverlappingRandomness(shape);
        m_uNumShapes = uShapeIndex + 1;
    }

    // Back to the start, so Water entries placed before the last Shape are found too. Several
    // Water entries write to the same table, a later one over an earlier one.
    uCursor = 0;
    while (const Datum* pWaterRoot = pMaskRoot->FindNext("Water", &uCursor)) ReadWater(pWaterRoot);
}

void RandomLandscapeMask::ReadShape(const Datum* pShapeRoot, Shape& shape)
{
    QELASSERT(pShapeRoot != 0 && "Invalid shape data pointer");
    if (!pShapeRoot) return;
    shape.Type = kShapeType_Fill;
    const char* pszType = "Fill";
    QelScript::AsText("?ShapeType", pShapeRoot, pszType);
    // Only the first letter counts, and its case matters: "Hole" is a hole, while "hole" stays a
    // fill.
    if (pszType && pszType[0] == 'H') shape.Type = kShapeType_Hole;
    shape.IncludeChance = 1.0f;
    QelScript::ToNumber("?IncludeChance", pShapeRoot, shape.IncludeChance);
    ReadMaskNumber("SplineRandomX", pShapeRoot, shape.SplineRandomX);
    ReadMaskNumber("SplineRandomY", pShapeRoot, shape.SplineRandomY);
    shape.SplineRandomX = std::min(shape.SplineRandomX, kMaxSplineRandom);
    shape.SplineRandomY = std::min(shape.SplineRandomY, kMaxSplineRandom);

    const Datum* pPointsRoot = pShapeRoot->FindNext("Points");
    QELASSERT(pPointsRoot != 0 && "Unable to get points");
    // A shape without points still takes up its index; its point count stays 0.
    if (!pPointsRoot) return;
    // Points beyond the limit are reported and left out of the count, so no reader walks past
    // the table.
    shape.m_uNumPoints = std::min(pPointsRoot->GetCount(), kMaxShapePoints);
    for (uint32_t uPointIndex = 0; uPointIndex < pPointsRoot->GetCount(); ++uPointIndex) {
        QELASSERT(uPointIndex < kMaxShapePoints && "Number of points exceeds maximum defined limit");
        // Unlike the shapes, surplus points are reported once, at the first one over the limit.
        if (uPointIndex >= kMaxShapePoints) break;
        const Datum* pPointRoot = pPointsRoot->GetAt(uPointIndex);
        QELASSERT(pPointRoot != 0 && "Unable to get point");
        // The skipped entry is still included in the count, so it remains as a point of zeros and
        // later points keep their indices.
        if (!pPointRoot) continue;
        Point& point = shape.Points[uPointIndex];
        ReadMaskNumber("CoordX", pPointRoot, point.CoordX);
        ReadMaskNumber("CoordY", pPointRoot, point.CoordY);
        QelScript::ToNumber("?RandX", pPointRoot, point.RandX);
        QelScript::ToNumber("?RandY", pPointRoot, point.RandY);
        QelScript::ToNumber("?SplineOverride", pPointRoot, point.SplineOverride);
    }
}

void RandomLandscapeMask::ReadWater(const Datum* pWaterRoot)
{
    QELASSERT(pWaterRoot != 0 && "Invalid water data pointer");
    if (!pWaterRoot) return;
    // These two go through ToNumber directly, so a failed read is not reported as it is for the
    // point coordinates.
    QelScript::ToNumber("MinWater", pWaterRoot, m_WaterData.MinWater);
    QelScript::ToNumber("MaxWater", pWaterRoot, m_WaterData.MaxWater);
    const Datum* pPointsRoot = pWaterRoot->FindNext("Points");
    if (!pPointsRoot) return;
    m_WaterData.m_uNumPoints = std::min(pPointsRoot->GetCount(), kMaxWaterPoints);
    for (uint32_t uPointIndex = 0; uPointIndex < pPointsRoot->GetCount(); ++uPointIndex) {
        QELASSERT(uPointIndex < kMaxWaterPoints && "Number of points exceeds maximum defined limit");
        if (uPointIndex >= kMaxWaterPoints) break;
        const Datum* pPointRoot = pPointsRoot->GetAt(uPointIndex);
        QELASSERT(pPointRoot != 0 && "Unable to get point");
        if (!pPointRoot) continue;
        WaterPoint& point = m_WaterData.Points[uPointIndex];
        ReadMaskNumber("CoordX", pPointRoot, point.CoordX);
        ReadMaskNumber("CoordY", pPointRoot, point.CoordY);
        // Set only once a point entry has been reached, so a Water entry with an empty point list
        // does not count as water.
        m_WaterData.m_bHasWater = true;
    }
}

void RandomLandscapeMask::ClampPoints(Shape& shape)
{
    for (uint32_t i = 0; i < shape.m_uNumPoints; ++i) {
        Point& p = shape.Points[i];
        p.CoordX = std::min(p.CoordX, kMaxCoordX);
        p.CoordY = std::min(p.CoordY, kMaxCoordY);
        // Widened to signed 64 bits so that the sums and differences below can neither overflow
        // nor wrap.
        int64_t nNewVarianceX = p.RandX;
        int64_t nNewVarianceY = p.RandY;
        // At the right and top edges the jitter is cut to the room left: 2000 with jitter 100
        // becomes jitter 47, reaching exactly 2047.
        if (p.CoordX + nNewVarianceX > kMaxCoordX) nNewVarianceX = int64_t(kMaxCoordX) - p.CoordX;
        if (p.CoordY + nNewVarianceY > kMaxCoordY) nNewVarianceY = int64_t(kMaxCoordY) - p.CoordY;
        // Signed: a point near the left or bottom edge loses that jitter entirely.
        if (p.CoordX - nNewVarianceX < 0) nNewVarianceX = 0;
        // The lower edges drop the jitter instead of trimming it: 10 with jitter 20 gets jitter 0,
        // not 10.
        if (p.CoordY - nNewVarianceY < 0) nNewVarianceY = 0;
        QELASSERT(nNewVarianceX >= 0);
        QELASSERT(nNewVarianceY >= 0);
        p.RandX = static_cast<uint32_t>(nNewVarianceX);
        p.RandY = static_cast<uint32_t>(nNewVarianceY);
    }
}

void RandomLandscapeMask::ReduceOverlappingRandomness(Shape& shape)
{
    const auto hasJitter = [](const Point& p) { return p.RandX != 0 || p.RandY != 0; };
    // Written as i + 1 < count because count - 1 would wrap for a shape without points.
    for (uint32_t i = 0; i + 1 < shape.m_uNumPoints; ++i) {
        for (uint32_t j = i + 1; j < shape.m_uNumPoints; ++j) {
            Point& a = shape.Points[i];
            Point& b = shape.Points[j];
            // Boxes that overlap with no jitter left (equal points, say) cannot be reduced apart.
            while (MaskBoxesOverlap(a, b) && (hasJitter(a) || hasJitter(b))) {
                // Both points shrink on both axes in each round. Points at X 100 and 150 on the
                // same Y, each with X jitter 40, still overlap at 30 and come apart when the next
                // step gives 0.
                a.RandX = ReducedMaskRandom(a.RandX);
                a.RandY = ReducedMaskRandom(a.RandY);
                b.RandX = ReducedMaskRandom(b.RandX);
                b.RandY = ReducedMaskRandom(b.RandY);
            }
        }
    }
}

void RandomLandscapeMask::Resize(uint32_t uWidth, uint32_t uHeight)
{
    if (uWidth != m_Width) {
        // The factor is relative to the current width, so truncation adds up over repeated calls:
        // 101 goes to 50 when 1536 is halved and returns as 100.
        const float sx = static_cast<float>(uWidth) / static_cast<float>(m_Width);
        // The whole table is scaled, not just the counted shapes; unused entries are zero and stay
        // zero.
        for (uint32_t s = 0; s < kMaxShapes; ++s) {
            for (Point& p : m_Shapes[s].Points) {
                p.CoordX = ScaleMaskValue(p.CoordX, sx);
                p.RandX = ScaleMaskValue(p.RandX, sx);
            }
        }
        for (WaterPoint& w : m_WaterData.Points) w.CoordX = ScaleMaskValue(w.CoordX, sx);
        // Updated only after all X values are scaled, keeping the stored width and the coordinates
        // in step.
        m_Width = uWidth;
    }
    if (uHeight != m_Height) {
        const float sy = static_cast<float>(uHeight) / static_cast<float>(m_Height);
        for (uint32_t s = 0; s < kMaxShapes; ++s) {
            for (Point& p : m_Shapes[s].Points) {
                p.CoordY = ScaleMaskValue(p.CoordY, sy);
                p.RandY = ScaleMaskValue(p.RandY, sy);
            }
        }
        for (WaterPoint& w : m_WaterData.Points) w.CoordY = ScaleMaskValue(w.CoordY, sy);
        m_Height = uHeight;
    }
}

// ---- Readers ----------------------------------------------------------------------------------

bool RandomLandscapeMask::IsShapeIndexValid(uint32_t uShapeIndex) const
{
    const bool bValid = (uShapeIndex < m_uNumShapes) && (uShapeIndex < kMaxShapes);
    QELASSERT((uShapeIndex < m_uNumShapes) && (uShapeIndex < kMaxShapes) && "Invalid shape index");
    return bValid;
}

bool RandomLandscapeMask::IsPointIndexValid(uint32_t uShapeIndex, uint32_t uPointIndex) const
{
    // The shape index must be accepted first, as the next test uses it to reach into the shape
    // table.
    if (!IsShapeIndexValid(uShapeIndex)) return false;
    const bool bValid = (uPointIndex < m_Shapes[uShapeIndex].m_uNumPoints) && (uPointIndex < kMaxShapePoints);
    QELASSERT((uPointIndex < m_Shapes[uShapeIndex].m_uNumPoints) && (uPointIndex < kMaxShapePoints) &&
              "Invalid point index");
    return bValid;
}

uint32_t RandomLandscapeMask::GetNumPoints(uint32_t uShapeIndex) const
{
    return IsShapeIndexValid(uShapeIndex) ? m_Shapes[uShapeIndex].m_uNumPoints : 0;
}

void RandomLandscapeMask::GetShapeRandomness(uint32_t uShapeIndex, uint32_t& x, uint32_t& y) const
{
    // Zeroed before the check, so a bad index still leaves the caller with defined values.
    x = y = 0;
    if (!IsShapeIndexValid(uShapeIndex)) return;
    x = m_Shapes[uShapeIndex].SplineRandomX;
    y = m_Shapes[uShapeIndex].SplineRandomY;
}

void RandomLandscapeMask::GetSplineOverride(uint32_t uShapeIndex, uint32_t uPointIndex, uint32_t& value) const
{
    value = 0;
    if (IsPointIndexValid(uShapeIndex, uPointIndex)) value = m_Shapes[uShapeIndex].Points[uPointIndex].SplineOverride;
}

void RandomLandscapeMask::GetPoint(uint32_t uShapeIndex, uint32_t uPointIndex, uint32_t& x, uint32_t& y, uint32_t& rx,
                                   uint32_t& ry) const
{
    x = y = rx = ry = 0;
    if (!IsPointIndexValid(uShapeIndex, uPointIndex)) return;
    const Point& p = m_Shapes[uShapeIndex].Points[uPointIndex];
    x = p.CoordX;
    y = p.CoordY;
    rx = p.RandX;
    ry = p.RandY;
}

void RandomLandscapeMask::GetIncludeChance(uint32_t uShapeIndex, float& chance) const
{
    // On a bad index the caller's value is left as it was, so it should be initialised before the
    // call.
    if (IsShapeIndexValid(uShapeIndex)) chance = m_Shapes[uShapeIndex].IncludeChance;
}

uint32_t RandomLandscapeMask::GetShapeType(uint32_t uShapeIndex) const
{
    return IsShapeIndexValid(uShapeIndex) ? m_Shapes[uShapeIndex].Type : kShapeType_Fill;
}

void RandomLandscapeMask::GetWaterPoint(uint32_t uPointIndex, int32_t& x, int32_t& y) const
{
    x = y = 0;
    // The count alone is enough here, because ReadWater caps it at the table size.
    const bool bValid = uPointIndex < m_WaterData.m_uNumPoints;
    QELASSERT(uPointIndex < m_WaterData.m_uNumPoints && "Requesting an invalid water point");
    if (!bValid) return;
    x = m_WaterData.Points[uPointIndex].CoordX;
    y = m_WaterData.Points[uPointIndex].CoordY;
}
