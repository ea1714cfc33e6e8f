#include "Grubs/Physics/PairTests.h"

#include "Grubs/Physics/LandscapeScanMemo.h"
#include "Grubs/Physics/LandscapeSkyline.h"
#include "Grubs/Physics/PairRecordMemo.h"
#include "Grubs/Physics/PairTestMemo.h"
#include "Grubs/Physics/PenetrationHooks.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/PixelPoint.h"

#include "Landscape/BaseLandscape.h"
#include "Landscape/SpanArray.h"
#include "XBase/QelAssert.h"
#include "XBase/QelAssertCount.h"
#include "XBase/StandardWrappers.h"
#include "XMath/QelMath.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <span>

namespace {

// Pixels far beyond any landscape are as good as infinitely far; keeping them within 2^30 keeps
// the segment walk's products inside 64 bits.
constexpr int64_t kPairPixelReach = int64_t{1} << 30;

// Which of the pair is the test's first shape.
uint32_t PairFirst(const PairTestState& pair)
{
    return pair.m_bSwap ? 1 : 0;
}

float PairSign(float v)
{
    return v < 0.0f ? -1.0f : 1.0f;
}

int64_t PairFloorHalf(int64_t v)
{
    return v >= 0 ? v / 2 : -((1 - v) / 2);
}

// Pixel radius of a circle: floor(radius x scale + 0.5).
int32_t PairPixelRadius(const BaseLandscape& landscape, float fRadius)
{
    return QelFloorToInt32(fRadius * landscape.GetPixelsPerUnitX() + 0.5f);
}

std::span<const SpanNode> PairLandscapeSpans(const BaseLandscape& landscape, int64_t nColumn)
{
    const SpanArray& spans = landscape.GetSpanArray();
    if (nColumn < 0 || nColumn >= spans.GetNumLines()) return {};
    return spans.GetSpans(static_cast<uint32_t>(nColumn));
}

PixelRows PairNodeRows(const SpanNode& node)
{
    return {node.GetStart(), node.GetEnd()};
}

// A box's pixel rectangle at its predicted position (columns and rows both included).
struct PairBoxRect
{
    int64_t nLeft;
    int64_t nRight;
    PixelRows rows;
};

// The values a box's rectangle floors: its first and last columns and the heights of its first and
// last rows, as WorldToPixelX and WorldToPixelY make them before their floors.
[[gnu::always_inline]] inline void PairBoxEdgesOf(const BaseLandscape& landscape, const PhysicsAvatar& box, const XVector2f& vHalf,
                                                  float (&edges)[4])
{
    const XVector2f& p = box.m_vNewPos;
    const float fScaleX = landscape.GetPixelsPerUnitX();
    const float fScaleY = landscape.GetPixelsPerUnitY();
    edges[0] = (p.x - vHalf.x) * fScaleX + 0.5f;
    edges[1] = (p.x + vHalf.x) * fScaleX + 0.5f;
    edges[2] = (p.y + vHalf.y) * fScaleY + 0.5f;
    edges[3] = (p.y - vHalf.y) * fScaleY + 0.5f;
}

// Inline in each of its tests (g++ keeps one copy out of line): its four conversions, floored at
// once, are most of the work, and a box's landscape test asks it every time.
[[gnu::always_inline]] inline PairBoxRect PairBoxRectOfEdges(const BaseLandscape& landscape, const float (&edges)[4])
{
    int32_t pixels[4];
    PhysicsFloorToInt32x4(edges, pixels);
    return {pixels[0], pixels[1], {landscape.PixelRowOfHeight(pixels[2]), landscape.PixelRowOfHeight(pixels[3])}};
}

[[gnu::always_inline]] inline PairBoxRect PairBoxRectOf(const BaseLandscape& landscape, const PhysicsAvatar& box, const XVector2f& vHalf)
{
    float edges[4];
    PairBoxEdgesOf(landscape, box, vHalf, edges);
    return PairBoxRectOfEdges(landscape, edges);
}

// A circle's pixel disc at its predicted position: its first and last columns, the height of its
// centre row and its pixel radius (PairPixelRadius), as WorldToPixelX and WorldToPixelY make them
// but floored at once.
struct PairDiscPixels
{
    int32_t nLeft;
    int32_t nRight;
    int32_t nHeight;
    int32_t nRadius;
};

// The values the disc floors, in that order.
[[gnu::always_inline]] inline void PairDiscEdgesOf(const BaseLandscape& landscape, const PhysicsAvatar& circle, float fRadius, float (&edges)[4])
{
    const float fScaleX = landscape.GetPixelsPerUnitX();
    const XVector2f& p = circle.m_vNewPos;
    edges[0] = (p.x - fRadius) * fScaleX + 0.5f;
    edges[1] = (p.x + fRadius) * fScaleX + 0.5f;
    edges[2] = p.y * landscape.GetPixelsPerUnitY() + 0.5f;
    edges[3] = fRadius * fScaleX + 0.5f;
}

[[gnu::always_inline]] inline PairDiscPixels PairDiscPixelsOfEdges(const float (&edges)[4])
{
    int32_t pixels[4];
    PhysicsFloorToInt32x4(edges, pixels);
    return {pixels[0], pixels[1], pixels[2], pixels[3]};
}

[[gnu::always_inline]] inline PairDiscPixels PairDiscPixelsOf(const BaseLandscape& landscape, const PhysicsAvatar& circle, float fRadius)
{
    float edges[4];
    PairDiscEdgesOf(landscape, circle, fRadius, edges);
    return PairDiscPixelsOfEdges(edges);
}

// How far below its centre row a disc's scan reads rows: a column's rows reach half its height
// below the centre row, at most the radius r (1 .. kMaxAvatarRadius - 1) in the disc's own 2 r + 1
// columns, but the walk may go a column or two further, into the next radius's half-heights.
[[gnu::always_inline]] inline int64_t PairDiscRowReach(const PhysicsMan& man, int64_t nLeft, int64_t nRight, int32_t r)
{
    int32_t nHeights = 0;
    const int32_t* pHalfHeights = man.GetCircleHalfHeights(r, nHeights);
    const int64_t nWalked = std::min<int64_t>(nRight - nLeft + 1, nHeights);
    int64_t nReach = r;
    for (int64_t k = 2 * static_cast<int64_t>(r) + 1; k < nWalked; ++k) nReach = std::max<int64_t>(nReach, pHalfHeights[k]);
    return nReach;
}

// XVector2f::Normalize's arithmetic and check, inline in the two tests that make most of the step's
// normals (a contact of two circles or of a circle and a box): their normal ends the longest chain
// of the test (a square root, then a reciprocal), and the call's round trip through memory added
// to it.
[[gnu::always_inline]] inline XVector2f PairNormalized(const XVector2f& v)
{
    QELASSERT(v.x * v.x + v.y * v.y != 0.0f);
    const float scale = 1.0f / QelSqrt(v.x * v.x + v.y * v.y);
    return {v.x * scale, v.y * scale};
}

// A test's contact of one record, which no hook follows: true.
[[gnu::always_inline]] inline bool TakeOnlyRecord(PhysicsMan& man, PairTestState& pair, const XVector2f& vPoint, const XVector2f& vNormal)
{
    man.SetPenetrationCount(0);
    man.AddPenetration(vPoint, vNormal);
    pair.m_pPenetrationHook = nullptr;
    return true;
}

// Boxes other than the circle test's must not rotate.
void PairCheckUnrotatedBox(const PhysicsAvatar& box)
{
    if (box.m_fWorkI > 0.0f) QelAssertFailed(__FILE__, __LINE__, "pBox->GetInvI() == 0");
    if (box.m_fNewAngle != 0.0f) QelAssertFailed(__FILE__, __LINE__, "pBox->GetNewAngle() == 0");
}

void PairCacheVelocity(PairTestState& pair, const PhysicsAvatar& avatar)
{
    pair.m_vCachedPenetration_AvatarVelocity = avatar.m_vVel;
    if (!QelFinite(avatar.m_vVel.x) || !QelFinite(avatar.m_vVel.y)) {
        QelAssertFailed(__FILE__, __LINE__,
                        "QelFinite(m_vCachedPenetration_AvatarVelocity.x) && QelFinite(m_vCachedPenetration_AvatarVelocity.y)");
    }
}

// The landscape's solid rows inside a box rectangle: fn(column, first row, last row) per
// overlapping span, column by column. Columns without spans are not visited.
template <class Fn>
void ForEachBoxLandscapeOverlap(const BaseLandscape& landscape, const PairBoxRect& rect, Fn&& fn)
{
    const int64_t nFirst = std::max<int64_t>(rect.nLeft, 0);
    const int64_t nLast = std::min<int64_t>(rect.nRight, static_cast<int64_t>(landscape.GetSpanArray().GetNumLines()) - 1);
    for (int64_t nColumn = nFirst; nColumn <= nLast; ++nColumn) {
        for (const SpanNode& node : PairLandscapeSpans(landscape, nColumn)) {
            const PixelRows span = PairNodeRows(node);
            if (!PixelRowsOverlap(span, rect.rows)) continue;
            fn(nColumn, std::max(span.nFirst, rect.rows.nFirst), std::min(span.nLast, rect.rows.nLast));
        }
    }
}

// Every overlap of a placed shape's spans with the landscape's: fn(column, first row, last row),
// the shape's spans in order and, for each, the landscape's in order.
template <class Fn>
void ForEachCompiledLandscapeOverlap(const BaseLandscape& landscape, const ShapePlacement& shape, Fn&& fn)
{
    if (!shape.HasSpans()) return;
    PixelRows spans[3];
    for (int64_t nColumn = shape.GetFirstColumn(); nColumn <= shape.GetLastColumn(); ++nColumn) {
        const std::span<const SpanNode> land = PairLandscapeSpans(landscape, nColumn);
        if (land.empty()) continue;
        const uint32_t nCount = shape.GetSpans(nColumn, spans);
        for (uint32_t k = 0; k < nCount; ++k) {
            for (const SpanNode& node : land) {
                const PixelRows ground = PairNodeRows(node);
                if (!PixelRowsOverlap(spans[k], ground)) continue;
                fn(nColumn, std::max(spans[k].nFirst, ground.nFirst), std::min(spans[k].nLast, ground.nLast));
            }
        }
    }
}

ShapePlacement PairPlace(PhysicsMan& man, const BaseLandscape& landscape, uint32_t uWhich, const XVector2f& vPosition)
{
    const PairTestState& pair = man.GetPairState();
    return ShapePlacement(landscape, *pair.m_pA[uWhich], man.GetShapeDescriptor(pair.m_Shapes[uWhich].nDescriptor), vPosition);
}

bool PairHasAvatars(const PairTestState& pair)
{
    return pair.m_pA[0] && pair.m_pA[1];
}

// A box's axes at its predicted angle.
struct PairBoxAxes
{
    XVector2f X;
    XVector2f Y;
};

PairBoxAxes PairBoxAxesOf(const PhysicsAvatar& box)
{
    return {{box.m_vRot.x, box.m_vRot.y}, {-box.m_vRot.y, box.m_vRot.x}};
}

// A circle's centre in a box's axes, from the box's centre.
void PairInBoxAxes(const PairBoxAxes& axes, const XVector2f& vCircle, const XVector2f& vBox, float& o, float& t)
{
    const float dx = vCircle.x - vBox.x;
    const float dy = vCircle.y - vBox.y;
    o = dx * axes.X.x + dy * axes.X.y;
    t = dx * axes.Y.x + dy * axes.Y.y;
}

// The box's corner on the side of (o, t).
XVector2f PairBoxCorner(const PairBoxAxes& axes, const XVector2f& vBox, float hx, float hy, float o, float t)
{
    const float so = PairSign(o) * hx;
    const float st = PairSign(t) * hy;
    return XVector2f{vBox.x + so * axes.X.x + st * axes.Y.x, vBox.y + so * axes.X.y + st * axes.Y.y};
}


// ---- The segment walk over pixel columns.

struct PairSegmentWalk
{
    int64_t nStartColumn;
    int64_t nDirection;
    int64_t dc;
    int64_t dr;
    int64_t rs;
    int64_t re;

    // The walk's rows at its k-th column boundary.
    int64_t RowAt(int64_t k) const
    {
        if (k == 0) return rs;
        if (dc == 0) return re;
        return rs + (k * dr) / dc;
    }
    int64_t ColumnAt(int64_t k) const { return nStartColumn + nDirection * k; }

    // The fraction along the whole segment of a hit.
    float Fraction(int64_t nHitColumn, int64_t nHitRow) const
    {
        if (std::abs(dr) < dc) return static_cast<float>(std::abs(nHitColumn - nStartColumn)) / static_cast<float>(dc + 1);
        if (dr != 0) return static_cast<float>(nHitRow - rs) / static_cast<float>(dr);
        return 0.0f;
    }
};

PairSegmentWalk PairSegmentWalkOf(const BaseLandscape& landscape, const XVector2f& S, const XVector2f& E)
{
    const auto pixel = [](int32_t v) { return std::clamp<int64_t>(v, -kPairPixelReach, kPairPixelReach); };
    const int64_t cs = pixel(landscape.WorldToPixelX(S.x));
    const int64_t ce = pixel(landscape.WorldToPixelX(E.x));
    const bool bLeftwards = E.x < S.x;
    const int64_t c0 = bLeftwards ? ce : cs;
    const int64_t c1 = bLeftwards ? cs : ce;
    PairSegmentWalk walk;
    walk.nStartColumn = bLeftwards ? c1 : c0;
    walk.nDirection = bLeftwards ? -1 : 1;
    walk.dc = c1 - c0;
    walk.rs = pixel(landscape.WorldToPixelY(S.y));
    walk.re = pixel(landscape.WorldToPixelY(E.y));
    walk.dr = walk.re - walk.rs;
    return walk;
}

// Walks the columns of the segment that lie within [nLow, nHigh]. forEachSpan(column, fn) hands
// a column's spans to fn in ascending rows until fn answers false. Answers whether a span was
// hit, and where.
template <class ForEachSpan>
bool PairWalkSegment(const PairSegmentWalk& walk, int64_t nLow, int64_t nHigh, ForEachSpan&& forEachSpan,
                     int64_t& nHitColumn, int64_t& nHitRow)
{
    // The k range whose columns lie inside [nLow, nHigh].
    int64_t kFirst = 0;
    int64_t kLast = walk.dc;
    if (walk.nDirection > 0) {
        kFirst = std::max(kFirst, nLow - walk.nStartColumn);
        kLast = std::min(kLast, nHigh - walk.nStartColumn);
    } else {
        kFirst = std::max(kFirst, walk.nStartColumn - nHigh);
        kLast = std::min(kLast, walk.nStartColumn - nLow);
    }
    for (int64_t k = kFirst; k <= kLast; ++k) {
        const int64_t nColumn = walk.ColumnAt(k);
        const int64_t a0 = walk.RowAt(k);
        const int64_t a1 = walk.RowAt(k + 1);
        bool bHit = false;
        forEachSpan(nColumn, [&](const PixelRows& span) {
            if (a0 < a1) {
                // Going down: the first span the rows run into.
                if (span.nFirst < a1 && span.nLast > a0) {
                    nHitRow = std::max(a0, span.nFirst);
                    bHit = true;
                    return false;
                }
            } else if (span.nFirst < a0 && span.nLast > a1) {
                // Going up (or level): the last span that holds them.
                nHitRow = std::min(span.nLast, a0);
                bHit = true;
            }
            return true;
        });
        if (bHit) {
            nHitColumn = nColumn;
            return true;
        }
    }
    return false;
}

// The shape of a segment test that is not the segment.
uint32_t PairSegmentOther(const PairTestState& pair)
{
    return pair.m_bSwap ? 0 : 1;
}

}  // namespace

const PairTestTable& InitPairTestTable()
{
    return PairTestsDetail::kPairTestTable;
}

bool IsCircleApartFromBoxWhereHeaded(const PhysicsAvatar& circle, float r, const PhysicsAvatar& box, float hx, float hy)
{
    const PairBoxAxes axes = PairBoxAxesOf(box);
    float o = 0.0f;
    float t = 0.0f;
    PairInBoxAxes(axes, circle.m_vNewPos, box.m_vNewPos, o, t);
    if (!(std::fabs(o) < hx + r && std::fabs(t) < hy + r)) return true;
    if (std::fabs(o) > hx && std::fabs(t) > hy) {
        const XVector2f vCorner = PairBoxCorner(axes, box.m_vNewPos, hx, hy, o, t);
        const float cx = vCorner.x - circle.m_vNewPos.x;
        const float cy = vCorner.y - circle.m_vNewPos.y;
        if (cx * cx + cy * cy > r * r) return true;
    }
    return false;
}

bool ShapeShifter::SelectPairTest(PhysicsMan& man, PairTestFn& test)
{
    man.CachePairShape(0);
    man.CachePairShape(1);
    PairTestState& pair = man.GetPairState();
    test = PickPairTest(pair);
    return pair.m_bSwap;
}

// ---- Record-writing tests ----------------------------------------------------------------------

namespace {

// What a circle's record is made of (PairRecordMemo.h). Made again where the record is kept, so
// that the test's key stays in registers: stored for the call, its words were read back two at a
// time.
PairRecordMemo::CircleCircleKey CircleCircleKeyOf(const PhysicsAvatar& a, float fRadiusA, const PhysicsAvatar& b, float fRadiusB)
{
    return {PairRecordMemo::Bits(a.m_vPos), PairRecordMemo::Bits(b.m_vPos), PairRecordMemo::Bits(fRadiusA, fRadiusB)};
}

PairRecordMemo::CircleBoxKey CircleBoxKeyOf(const PhysicsAvatar& circle, const PhysicsAvatar& box, float hx, float hy)
{
    return {PairRecordMemo::Bits(circle.m_vPos), PairRecordMemo::Bits(box.m_vPos), PairRecordMemo::Bits(box.m_vRot.x, box.m_vRot.y),
            PairRecordMemo::Bits(hx, hy)};
}

// A circle/circle record: the point between the current centres at the first radius's share of
// both, the normal from the first centre to the second ((0, 1) from one spot). Out of line: nine
// tests in ten find it kept.
[[gnu::noinline]] void MakeCircleCircleRecord(PairRecordMemo::CircleCircleEntry& entry, const PhysicsAvatar& a, float fRadiusA,
                                              const PhysicsAvatar& b, float fRadiusB)
{
    const uint64_t uFailures = QelAssertFailureCount();
    const float R = fRadiusA + fRadiusB;
    const XVector2f d = {b.m_vPos.x - a.m_vPos.x, b.m_vPos.y - a.m_vPos.y};
    const float f = fRadiusA / R;
    entry.record = {{a.m_vPos.x + d.x * f, a.m_vPos.y + d.y * f}, d.x == 0.0f && d.y == 0.0f ? XVector2f{0.0f, 1.0f} : PairNormalized(d)};
    entry.Keep(CircleCircleKeyOf(a, fRadiusA, b, fRadiusB), QelAssertFailureCount() == uFailures);
}

// A circle/box record, built on the current centres: inside the box, the nearer face's; over a
// face, on it; beyond a corner, at it; the normal from the subject towards the partner.
[[gnu::noinline]] void MakeCircleBoxRecord(PairRecordMemo::CircleBoxEntry& entry, const PhysicsAvatar& circle, const PhysicsAvatar& box,
                                           float hx, float hy, bool bSwap)
{
    const uint64_t uFailures = QelAssertFailureCount();
    const PairBoxAxes axes = PairBoxAxesOf(box);
    const XVector2f& X = axes.X;
    const XVector2f& Y = axes.Y;
    const auto cornerOf = [&](const XVector2f& vBox, float o, float t) { return PairBoxCorner(axes, vBox, hx, hy, o, t); };

    float o = 0.0f;
    float t = 0.0f;
    PairInBoxAxes(axes, circle.m_vPos, box.m_vPos, o, t);
    const float so = PairSign(o);
    const float st = PairSign(t);
    XVector2f vNormal;
    XVector2f vPoint;
    if (std::fabs(o) <= hx && std::fabs(t) <= hy) {
        vNormal = (hx - std::fabs(o)) < (hy - std::fabs(t)) ? XVector2f{so * X.x, so * X.y} : XVector2f{st * Y.x, st * Y.y};
        vPoint = {circle.m_vPos.x + vNormal.x, circle.m_vPos.y + vNormal.y};
    } else if (std::fabs(o) <= hx) {
        vNormal = {-st * Y.x, -st * Y.y};
        vPoint = {box.m_vPos.x + o * X.x + st * hy * Y.x, box.m_vPos.y + o * X.y + st * hy * Y.y};
    } else if (std::fabs(t) <= hy) {
        vNormal = {-so * X.x, -so * X.y};
        vPoint = {box.m_vPos.x + so * hx * X.x + t * Y.x, box.m_vPos.y + so * hx * X.y + t * Y.y};
    } else {
        vPoint = cornerOf(box.m_vPos, o, t);
        vNormal = {vPoint.x - circle.m_vPos.x, vPoint.y - circle.m_vPos.y};
        if (vNormal.x * vNormal.x + vNormal.y * vNormal.y < 1e-10f) vNormal = {so * X.x + st * Y.x, so * X.y + st * Y.y};
    }
    if (bSwap) vNormal = {-vNormal.x, -vNormal.y};
    entry.record = {vPoint, PairNormalized(vNormal)};
    entry.Keep(CircleBoxKeyOf(circle, box, hx, hy), QelAssertFailureCount() == uFailures);
}

}  // namespace

bool TestCircleCircle(PhysicsMan& man)
{
    PairTestState& pair = man.GetPairState();
    if (!PairHasAvatars(pair)) return false;
    const PhysicsAvatar& a = *pair.m_pA[0];
    const PhysicsAvatar& b = *pair.m_pA[1];
    // Of the inverse masses only their zeros are asked: no division.
    const bool bImmovableB = PhysicsMan::IsInverseZero(b.m_fMass, a.m_fMass);
    if (bImmovableB && PhysicsMan::IsInverseZero(a.m_fMass, b.m_fMass)) return false;
    if (man.GetStepMode() == PhysicsMan::kStepMode_CollisionGraph && bImmovableB) return false;

    const float fRadiusA = pair.m_Shapes[0].fRadius;
    const float fRadiusB = pair.m_Shapes[1].fRadius;
    if (AreCirclesApartWhereHeaded(a, fRadiusA, b, fRadiusB)) return false;

    PairRecordMemo::CircleCircleEntry& entry = man.GetPairRecords().CircleCircleAt(pair.m_uA[0], pair.m_uA[1]);
    if (!entry.Holds(CircleCircleKeyOf(a, fRadiusA, b, fRadiusB))) MakeCircleCircleRecord(entry, a, fRadiusA, b, fRadiusB);
    return TakeOnlyRecord(man, pair, entry.record.vPoint, entry.record.vNormal);
}

bool TestCircleBox(PhysicsMan& man)
{
    PairTestState& pair = man.GetPairState();
    if (!PairHasAvatars(pair)) return false;
    const uint32_t iCircle = PairFirst(pair);
    const PhysicsAvatar& circle = *pair.m_pA[iCircle];
    const PhysicsAvatar& box = *pair.m_pA[1 - iCircle];
    const float r = pair.m_Shapes[iCircle].fRadius;
    const float hx = pair.m_Shapes[1 - iCircle].vHalfSize.x;
    const float hy = pair.m_Shapes[1 - iCircle].vHalfSize.y;
    if (IsCircleApartFromBoxWhereHeaded(circle, r, box, hx, hy)) return false;

    PairRecordMemo::CircleBoxEntry& entry = man.GetPairRecords().CircleBoxAt(pair.m_uA[0], pair.m_uA[1], pair.m_bSwap);
    if (!entry.Holds(CircleBoxKeyOf(circle, box, hx, hy))) MakeCircleBoxRecord(entry, circle, box, hx, hy, pair.m_bSwap);
    return TakeOnlyRecord(man, pair, entry.record.vPoint, entry.record.vNormal);
}

bool TestBoxBox(PhysicsMan& man)
{
    PairTestState& pair = man.GetPairState();
    if (!PairHasAvatars(pair)) return false;
    const PhysicsAvatar& a = *pair.m_pA[0];
    const PhysicsAvatar& b = *pair.m_pA[1];
    const XVector2f& ha = pair.m_Shapes[0].vHalfSize;
    const XVector2f& hb = pair.m_Shapes[1].vHalfSize;
    const float dx = b.m_vNewPos.x - a.m_vNewPos.x;
    const float dy = b.m_vNewPos.y - a.m_vNewPos.y;
    const float ox = (ha.x + hb.x) - std::fabs(dx);
    const float oy = (ha.y + hb.y) - std::fabs(dy);
    if (!(ox > 0.0f && oy > 0.0f)) return false;

    const XVector2f m = {(a.m_vNewPos.x - a.m_vPos.x) - (b.m_vNewPos.x - b.m_vPos.x),
                         (a.m_vNewPos.y - a.m_vPos.y) - (b.m_vNewPos.y - b.m_vPos.y)};
    // The part of the motion during which an axis already overlapped, and its face normal.
    const auto entry = [](float fMotion, float fA, float fHalfA, float fB, float fHalfB, float& fNormal) {
        if (fMotion > 0.00001f && fA < fB) {
            fNormal = 1.0f;
            return ((fA + fHalfA) - (fB - fHalfB)) / fMotion;
        }
        if (fMotion < -0.00001f && fA > fB) {
            fNormal = -1.0f;
            return ((fA - fHalfA) - (fB + fHalfB)) / fMotion;
        }
        fNormal = 0.0f;
        return -1.0f;
    };
    float nx = 0.0f;
    float ny = 0.0f;
    const float fx = entry(m.x, a.m_vNewPos.x, ha.x, b.m_vNewPos.x, hb.x, nx);
    const float fy = entry(m.y, a.m_vNewPos.y, ha.y, b.m_vNewPos.y, hb.y, ny);

    bool bAxisX;
    float f;
    if (fx < 0.0f && fy < 0.0f) {
        // Neither face was crossed during the step: the narrower overlap, from centre to centre.
        bAxisX = ox < oy;
        nx = PairSign(dx);
        ny = PairSign(dy);
        f = 0.0f;
    } else if (fx < 0.0f) {
        bAxisX = false;
        f = fy;
    } else if (fy < 0.0f) {
        bAxisX = true;
        f = fx;
    } else {
        bAxisX = fx <= fy;
        f = bAxisX ? fx : fy;
    }

    const auto overlapMiddle = [f](float fA, float fMotion, float fHalfA, float fB, float fHalfB) {
        const float fBack = fA - f * fMotion;
        const float fLow = std::max(fBack - fHalfA, fB - fHalfB);
        const float fHigh = std::min(fBack + fHalfA, fB + fHalfB);
        return (fLow + fHigh) * 0.5f;
    };
    XVector2f vNormal;
    XVector2f vPoint;
    if (bAxisX) {
        vNormal = {nx, 0.0f};
        vPoint = {b.m_vNewPos.x - hb.x * nx, overlapMiddle(a.m_vNewPos.y, m.y, ha.y, b.m_vNewPos.y, hb.y)};
    } else {
        vNormal = {0.0f, ny};
        vPoint = {overlapMiddle(a.m_vNewPos.x, m.x, ha.x, b.m_vNewPos.x, hb.x), b.m_vNewPos.y - hb.y * ny};
    }
    return TakeOnlyRecord(man, pair, vPoint, vNormal);
}

bool TestCompiledCircle(PhysicsMan& man)
{
    PairTestState& pair = man.GetPairState();
    const BaseLandscape* pLandscape = BaseLandscape::GetInstance();
    if (!PairHasAvatars(pair) || !pLandscape) return false;
    const uint32_t iShape = PairFirst(pair);
    const uint32_t iCircle = 1 - iShape;
    const PhysicsAvatar& circle = *pair.m_pA[iCircle];
    const ShapePlacement shape = PairPlace(man, *pLandscape, iShape, pair.m_pA[iShape]->m_vNewPos);
    if (!shape.HasSpans()) return false;

    const float fRadius = pair.m_Shapes[iCircle].fRadius;
    int32_t r = PairPixelRadius(*pLandscape, fRadius);
    if (r < 0) return false;
    if (r == 0) r = 1;
    if (r > kMaxAvatarRadius - 1) {
        QelAssertFailed(__FILE__, __LINE__, "nRadius < kMaxAvatarRadius");
        r = kMaxAvatarRadius - 1;
    }
    const int64_t nLeft = pLandscape->WorldToPixelX(circle.m_vNewPos.x - fRadius);
    const int64_t nRight = pLandscape->WorldToPixelX(circle.m_vNewPos.x + fRadius);
    const int64_t nCentreRow = pLandscape->WorldToPixelY(circle.m_vNewPos.y);

    // The overlap's area and the sums that give its centroid.
    int64_t nArea = 0;
    int64_t nColumnSum = 0;
    int64_t nRowSum2 = 0;
    PixelRows spans[3];
    const int64_t nEnd = std::min(shape.GetLastColumn(), nRight);
    for (int64_t nColumn = std::max(shape.GetFirstColumn(), nLeft); nColumn < nEnd; ++nColumn) {
        const int32_t h = man.GetCircleHalfHeight(r, static_cast<int32_t>(nColumn - nLeft));
        if (h < 0) break;
        const PixelRows disc = {nCentreRow - h, nCentreRow + h};
        const uint32_t nCount = shape.GetSpans(nColumn, spans);
        for (uint32_t k = 0; k < nCount; ++k) {
            if (!PixelRowsOverlap(spans[k], disc)) continue;
            const int64_t nTop = std::max(spans[k].nFirst, disc.nFirst);
            const int64_t nBottom = std::min(spans[k].nLast, disc.nLast);
            const int64_t nLength = nBottom - nTop + 1;
            nArea += nLength;
            nColumnSum += nColumn * nLength;
            nRowSum2 += (nTop + nBottom) * nLength;
        }
    }
    if (nArea == 0) return false;

    const float fColumn = static_cast<float>(nColumnSum) / static_cast<float>(nArea);
    const float fRow = static_cast<float>(nRowSum2) / static_cast<float>(2 * nArea);
    const float fPhi = shape.GetPose().GetNormalAngle(fColumn, fRow);
    XVector2f vNormal = {static_cast<float>(std::cos(static_cast<double>(fPhi))), static_cast<float>(std::sin(static_cast<double>(fPhi)))};
    if (pair.m_bSwap) vNormal = {-vNormal.x, -vNormal.y};
    return TakeOnlyRecord(man, pair, PhysicsPixelPoint(*pLandscape, fColumn, fRow), vNormal);
}

// ---- Pixel tests with hooks --------------------------------------------------------------------

namespace {

// A body's pixel footprint: first and last column, and two row numbers (a circle's centre row and
// pixel radius, a box's first and last rows).
struct PairFootprint
{
    int64_t nLeft;
    int64_t nRight;
    int64_t nRowA;
    int64_t nRowB;
};

// The row numbers a scan answers for: a scan that met land answers for its footprint's own rows
// only (OwnRows); one that met none, for every footprint of its kind and columns whose rows lie in
// ranges that keep each column as clear of the spans it passed.
struct PairRowReach
{
    int64_t nRowAFrom;
    int64_t nRowATo;
    int64_t nRowBFrom;
    int64_t nRowBTo;

    static PairRowReach OwnRows(const PairFootprint& footprint)
    {
        return {footprint.nRowA, footprint.nRowA, footprint.nRowB, footprint.nRowB};
    }
};

// The heights [nFrom, nTo] whose rows lie in [nRowFrom, nRowTo]: a row is the landscape's last row
// less its height (SetSize, which moves the last row, revises the spans). Rows beyond 2^40 are
// taken as 2^40: every height a scan memo answers for (within 2^24) has its row nearer.
void PairHeightsOfRows(const BaseLandscape& landscape, int64_t nRowFrom, int64_t nRowTo, int64_t& nFrom, int64_t& nTo)
{
    constexpr int64_t kFar = int64_t{1} << 40;
    nFrom = landscape.GetMaxRow() - std::clamp(nRowTo, -kFar, kFar);
    nTo = landscape.GetMaxRow() - std::clamp(nRowFrom, -kFar, kFar);
}

// The floors a scan answers for: its own columns, its rows' reach as heights, and a circle's own
// pixel radius or a box's last rows' reach as heights.
LandscapeScanMemo::FloorRanges PairFloorRangesOf(const BaseLandscape& landscape, const PairFootprint& footprint, const PairRowReach& reach,
                                                 bool bRowBIsRow)
{
    LandscapeScanMemo::FloorRanges ranges = {{footprint.nLeft, footprint.nRight, 0, reach.nRowBFrom},
                                             {footprint.nLeft, footprint.nRight, 0, reach.nRowBTo}};
    PairHeightsOfRows(landscape, reach.nRowAFrom, reach.nRowATo, ranges.nFrom[2], ranges.nTo[2]);
    if (bRowBIsRow) PairHeightsOfRows(landscape, reach.nRowBFrom, reach.nRowBTo, ranges.nFrom[3], ranges.nTo[3]);
    return ranges;
}

// A span is clear of rows it shares no more than an end row with (PixelRowsOverlap): it stays clear
// of rows moved up to its first row from below, or down to its last row from above. A scan that
// meets no span answers for the rows that keep every span it passed clear: from the lowest bound
// the spans above it set to the highest the spans below set.
struct PairClearRows
{
    int64_t nFrom = std::numeric_limits<int64_t>::min();
    int64_t nTo = std::numeric_limits<int64_t>::max();

    void PassAbove(int64_t nRow) { nFrom = std::max(nFrom, nRow); }
    void PassBelow(int64_t nRow) { nTo = std::min(nTo, nRow); }
};

// The samples of a circle's pixel disc: per column, the middle row of each span it meets. (The
// disc: first and last column, centre row and pixel radius.) A disc that meets none answers
// for the centre rows that keep each column's rows, its centre row less and plus the column's
// half-height, clear of the column's spans.
PairRowReach PairScanCircleLandscape(const PhysicsMan& man, const BaseLandscape& landscape, const PairFootprint& disc, PairTestState& pair)
{
    // Only columns inside the landscape hold spans, and the circle table ends the columns of the
    // largest radii: the walk reads just the columns both allow.
    const SpanArray& spans = landscape.GetSpanArray();
    int32_t nHeights = 0;
    const int32_t* pHalfHeights = man.GetCircleHalfHeights(static_cast<int32_t>(disc.nRowB), nHeights);
    const int64_t nFirst = std::max<int64_t>(disc.nLeft, 0);
    const int64_t nLast = std::min({disc.nRight, disc.nLeft + nHeights - 1, static_cast<int64_t>(spans.GetNumLines()) - 1});
    PairClearRows centres;
    for (int64_t nColumn = nFirst; nColumn <= nLast; ++nColumn) {
        const int32_t h = pHalfHeights[nColumn - disc.nLeft];
        if (h < 0) break;
        const PixelRows rows = {disc.nRowA - h, disc.nRowA + h};
        for (const SpanNode& node : spans.GetSpans(static_cast<uint32_t>(nColumn))) {
            const PixelRows span = PairNodeRows(node);
            if (span.nFirst >= rows.nLast) {
                centres.PassBelow(span.nFirst - h);
            } else if (rows.nFirst >= span.nLast) {
                centres.PassAbove(span.nLast + h);
            } else {
                pair.AddSample(nColumn, PairFloorHalf(std::max(span.nFirst, rows.nFirst) + std::min(span.nLast, rows.nLast)), 0);
            }
        }
    }
    if (pair.m_nSamplesWritten != 0) return PairRowReach::OwnRows(disc);
    return {centres.nFrom, centres.nTo, disc.nRowB, disc.nRowB};
}

// The samples of a box's pixel rectangle: every row of every span it meets, column by column. A
// rectangle that meets none answers for first rows from the last rows of the spans it passed above
// and for last rows up to the first rows of those it passed below. Rows upside down meet nothing,
// and answer for their own only; a span upside down gives no sample to any rows, and no bound.
PairRowReach PairScanBoxLandscape(const BaseLandscape& landscape, const PairBoxRect& rect, const PairFootprint& footprint, PairTestState& pair)
{
    const SpanArray& spans = landscape.GetSpanArray();
    const int64_t nFirst = std::max<int64_t>(rect.nLeft, 0);
    const int64_t nLast = std::min<int64_t>(rect.nRight, static_cast<int64_t>(spans.GetNumLines()) - 1);
    PairClearRows clear;
    for (int64_t nColumn = nFirst; nColumn <= nLast; ++nColumn) {
        for (const SpanNode& node : spans.GetSpans(static_cast<uint32_t>(nColumn))) {
            const PixelRows span = PairNodeRows(node);
            if (span.nFirst >= rect.rows.nLast) {
                clear.PassBelow(span.nFirst);
            } else if (rect.rows.nFirst >= span.nLast) {
                clear.PassAbove(span.nLast);
            } else {
                const int64_t nTo = std::min(span.nLast, rect.rows.nLast);
                for (int64_t nRow = std::max(span.nFirst, rect.rows.nFirst); nRow <= nTo; ++nRow) pair.AddSample(nColumn, nRow, nRow);
            }
        }
    }
    if (pair.m_nSamplesWritten != 0 || rect.rows.nFirst > rect.rows.nLast) return PairRowReach::OwnRows(footprint);
    return {clear.nFrom, std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min(), clear.nTo};
}

// A circle's land test ends with the samples written: without one it misses; with some its hook
// owes records.
bool PairCircleLandscapeTouches(PairTestState& pair, const PhysicsAvatar& circle)
{
    if (pair.m_nSamplesWritten == 0) return false;
    pair.KeepSamples();
    pair.m_vCircleCentre = circle.m_vNewPos;
    pair.m_pPenetrationHook = HookCircleLandscape;
    ++pair.m_nPendingHookCount;
    return true;
}

// The last centre row at which a disc of these columns and radius ends at or above every span of
// its columns, so that its scan would meet none, by the skyline made for the spans as they are
// (none made: INT64_MIN, no row).
int64_t PairDiscLastClearRow(PhysicsMan& man, const BaseLandscape& landscape, const PairFootprint& disc)
{
    const LandscapeSkyline& skyline = man.GetLandscapeSkyline();
    if (!skyline.IsMadeFor(landscape.GetSpanArray())) return std::numeric_limits<int64_t>::min();
    return skyline.LastClearRow(disc.nLeft, disc.nRight) - PairDiscRowReach(man, disc.nLeft, disc.nRight, static_cast<int32_t>(disc.nRowB));
}

// A circle's land test where no kept scan answers for the disc's values: their floors, a point's
// record, a disc the skyline finds clear (kept as clear with every centre row up to the last the
// skyline allows, so that the scans stay: a rolling circle tests where it stands and where it is
// headed, and one in the air between them), or the disc's scan, kept. Only while the scans are
// kept (the step): elsewhere the test scans. Out of line: most tests recall, and their path then
// keeps fewer registers.
[[gnu::noinline]] bool PairScanCircleLandscapeAt(PhysicsMan& man, const BaseLandscape& landscape, const PhysicsAvatar& circle,
                                                 const float (&edges)[4], uint64_t uRevision, uint32_t uSlot)
{
    PairTestState& pair = man.GetPairState();
    const PairDiscPixels pixels = PairDiscPixelsOfEdges(edges);
    int32_t r = pixels.nRadius;
    pair.StartSamples();
    if (r == 0) {
        // A point touches only where it lies in land; the record points up, whoever is first.
        if (!landscape.IsPointInLand(circle.m_vNewPos.x, circle.m_vNewPos.y)) return false;
        man.SetPenetrationCount(0);
        man.AddPenetration(circle.m_vNewPos, {0.0f, 1.0f});
        pair.m_pPenetrationHook = nullptr;
        ++pair.m_nPendingHookCount;
        return true;
    }
    if (r < 0) return false;
    if (r >= kMaxAvatarRadius) {
        QelAssertFailed(__FILE__, __LINE__, "nRadius < kMaxAvatarRadius");
        r = kMaxAvatarRadius - 1;
    }
    const PairFootprint disc = {pixels.nLeft, pixels.nRight, landscape.PixelRowOfHeight(pixels.nHeight), r};
    LandscapeScanMemo& scans = man.GetLandscapeScans();
    const int64_t nClearTo = scans.IsOpen() ? PairDiscLastClearRow(man, landscape, disc) : std::numeric_limits<int64_t>::min();
    if (disc.nRowA <= nClearTo) {
        const PairRowReach reach = {std::numeric_limits<int64_t>::min(), nClearTo, r, r};
        scans.KeepClear(uRevision, uSlot, kAS_Circle, PairFloorRangesOf(landscape, disc, reach, false));
        return false;
    }
    const PairRowReach reach = PairScanCircleLandscape(man, landscape, disc, pair);
    scans.Keep(uRevision, uSlot, kAS_Circle, PairFloorRangesOf(landscape, disc, reach, false), pair);
    return PairCircleLandscapeTouches(pair, circle);
}

// A box's land test ends as a circle's, its hook taking the box's velocity.
bool PairBoxLandscapeTouches(PairTestState& pair, const PhysicsAvatar& box)
{
    if (pair.m_nSamplesWritten == 0) return false;
    PairCacheVelocity(pair, box);
    pair.KeepSamples();
    pair.m_pPenetrationHook = HookBoxLandscape;
    ++pair.m_nPendingHookCount;
    return true;
}

// A box's land test where no kept scan answers for the rectangle's values: the scan, kept, out of
// line as a circle's.
[[gnu::noinline]] bool PairScanBoxLandscapeAt(PhysicsMan& man, const BaseLandscape& landscape, const PhysicsAvatar& box,
                                              const float (&edges)[4], uint64_t uRevision, uint32_t uSlot)
{
    PairTestState& pair = man.GetPairState();
    const PairBoxRect rect = PairBoxRectOfEdges(landscape, edges);
    const PairFootprint footprint = {rect.nLeft, rect.nRight, rect.rows.nFirst, rect.rows.nLast};
    pair.StartSamples();
    const PairRowReach reach = PairScanBoxLandscape(landscape, rect, footprint, pair);
    man.GetLandscapeScans().Keep(uRevision, uSlot, kAS_Box, PairFloorRangesOf(landscape, footprint, reach, true), pair);
    return PairBoxLandscapeTouches(pair, box);
}

}  // namespace

bool TestCircleLandscape(PhysicsMan& man)
{
    PairTestState& pair = man.GetPairState();
    const BaseLandscape* pLandscape = BaseLandscape::GetInstance();
    if (!PairHasAvatars(pair) || !pLandscape) return false;
    const uint32_t iCircle = PairFirst(pair);
    const PhysicsAvatar& circle = *pair.m_pA[iCircle];
    float edges[4];
    PairDiscEdgesOf(*pLandscape, circle, pair.m_Shapes[iCircle].fRadius, edges);
    // A resting circle scans the same disc round after round and step after step: the slot keeps
    // its last scans for as long as the spans stay as they were, and answers from the disc's
    // values before their floors.
    const uint64_t uRevision = pLandscape->GetSpanArray().GetRevision();
    const uint32_t uSlot = pair.m_uA[iCircle];
    if (!man.GetLandscapeScans().Recall(uRevision, uSlot, kAS_Circle, edges, pair)) {
        return PairScanCircleLandscapeAt(man, *pLandscape, circle, edges, uRevision, uSlot);
    }
    return PairCircleLandscapeTouches(pair, circle);
}

bool TestBoxLandscape(PhysicsMan& man)
{
    PairTestState& pair = man.GetPairState();
    const BaseLandscape* pLandscape = BaseLandscape::GetInstance();
    if (!PairHasAvatars(pair) || !pLandscape) return false;
    const uint32_t iBox = PairFirst(pair);
    const PhysicsAvatar& box = *pair.m_pA[iBox];
    PairCheckUnrotatedBox(box);
    float edges[4];
    PairBoxEdgesOf(*pLandscape, box, pair.m_Shapes[iBox].vHalfSize, edges);
    // A resting box scans the same rectangle round after round and step after step, as a circle
    // its disc.
    const uint64_t uRevision = pLandscape->GetSpanArray().GetRevision();
    const uint32_t uSlot = pair.m_uA[iBox];
    if (!man.GetLandscapeScans().Recall(uRevision, uSlot, kAS_Box, edges, pair)) {
        return PairScanBoxLandscapeAt(man, *pLandscape, box, edges, uRevision, uSlot);
    }
    return PairBoxLandscapeTouches(pair, box);
}

namespace {

// IsClearOfLandWhereHeaded's answer from a skyline made for the landscape's spans: without a call,
// it keeps no frame.
[[gnu::noinline]] bool IsClearOfLandOnSkyline(const PhysicsMan& man, const BaseLandscape& landscape, const LandscapeSkyline& skyline,
                                              const PhysicsAvatar& body)
{
    if (body.GetShapeKind() == kAS_Circle) {
        const PairDiscPixels disc = PairDiscPixelsOf(landscape, body, body.m_fRadius);
        // A point and an over-large radius take the test's other roads.
        if (disc.nRadius <= 0 || disc.nRadius >= kMaxAvatarRadius) return false;
        const int64_t nReach = PairDiscRowReach(man, disc.nLeft, disc.nRight, disc.nRadius);
        return skyline.IsClearDownTo(disc.nLeft, disc.nRight, landscape.PixelRowOfHeight(disc.nHeight) + nReach);
    }
    if (body.GetShapeKind() == kAS_Box) {
        // The test reports a box that turns.
        if (body.m_fWorkI > 0.0f || body.m_fNewAngle != 0.0f) return false;
        const PairBoxRect rect = PairBoxRectOf(landscape, body, body.m_vHalfSize);
        return skyline.IsClearDownTo(rect.nLeft, rect.nRight, rect.rows.nLast);
    }
    return false;
}

// The same after the skyline is made for new spans.
[[gnu::noinline]] bool IsClearOfLandOnNewSkyline(const PhysicsMan& man, const BaseLandscape& landscape, LandscapeSkyline& skyline,
                                                 const PhysicsAvatar& body)
{
    skyline.Rebuild(landscape.GetSpanArray());
    return IsClearOfLandOnSkyline(man, landscape, skyline, body);
}

}  // namespace

bool IsClearOfLandWhereHeaded(PhysicsMan& man, const PhysicsAvatar& body)
{
    // Both roads end in a call and nothing after it, so that this keeps no frame either.
    const BaseLandscape* pLandscape = BaseLandscape::GetInstance();
    if (!pLandscape) return false;
    LandscapeSkyline& skyline = man.GetLandscapeSkyline();
    if (!skyline.IsMadeFor(pLandscape->GetSpanArray())) return IsClearOfLandOnNewSkyline(man, *pLandscape, skyline, body);
    return IsClearOfLandOnSkyline(man, *pLandscape, skyline, body);
}

bool TestCompiledBox(PhysicsMan& man)
{
    PairTestState& pair = man.GetPairState();
    const BaseLandscape* pLandscape = BaseLandscape::GetInstance();
    if (!PairHasAvatars(pair) || !pLandscape) return false;
    const uint32_t iShape = PairFirst(pair);
    const uint32_t iBox = 1 - iShape;
    const PhysicsAvatar& box = *pair.m_pA[iBox];
    PairCheckUnrotatedBox(box);
    const ShapePlacement shape = PairPlace(man, *pLandscape, iShape, pair.m_pA[iShape]->m_vNewPos);
    if (!shape.HasSpans()) return false;
    const PairBoxRect rect = PairBoxRectOf(*pLandscape, box, pair.m_Shapes[iBox].vHalfSize);
    const int64_t nTop = rect.rows.nFirst;
    const int64_t nBottom = rect.rows.nLast;
    const int64_t nBoxMiddle = PairFloorHalf(nTop + nBottom);
    const int64_t nRightEdge = rect.nRight - 1;

    pair.StartSamples();
    PixelRows spans[3];
    const int64_t nEnd = std::min(shape.GetLastColumn(), rect.nRight);
    for (int64_t nColumn = std::max(shape.GetFirstColumn(), rect.nLeft); nColumn < nEnd; ++nColumn) {
        const uint32_t nCount = shape.GetSpans(nColumn, spans);
        for (uint32_t k = 0; k < nCount; ++k) {
            if (!PixelRowsOverlap(spans[k], rect.rows)) continue;
            const int64_t nOverlapTop = std::max(spans[k].nFirst, nTop);
            const int64_t nOverlapBottom = std::min(spans[k].nLast, nBottom);
            const int64_t nOverlapMiddle = PairFloorHalf(nOverlapTop + nOverlapBottom);
            int64_t nRow;
            if (nColumn == rect.nLeft || nColumn == nRightEdge) {
                if (nOverlapTop <= nTop + 1) {
                    nRow = nTop;
                } else if (nOverlapBottom >= nBottom - 1) {
                    nRow = nBottom;
                } else {
                    nRow = nOverlapMiddle;
                }
            } else {
                nRow = nOverlapMiddle > nBoxMiddle ? nBottom : nTop;
            }
            pair.AddSample(nColumn, nRow, nRow);
        }
    }
    if (pair.m_nSamplesWritten == 0) return false;
    pair.m_nBoxLeftColumn = rect.nLeft;
    pair.m_nBoxRightColumn = nRightEdge;
    pair.m_nBoxTopRow = nTop;
    pair.m_nBoxBottomRow = nBottom;
    pair.m_ShapePose = shape.GetPose();
    PairCacheVelocity(pair, box);
    pair.KeepSamples();
    pair.m_pPenetrationHook = HookCompiledBox;
    ++pair.m_nPendingHookCount;
    return true;
}

bool TestCompiledCompiled(PhysicsMan& man)
{
    PairTestState& pair = man.GetPairState();
    const BaseLandscape* pLandscape = BaseLandscape::GetInstance();
    if (!PairHasAvatars(pair) || !pLandscape) return false;
    const ShapePlacement shapes[2] = {PairPlace(man, *pLandscape, 0, pair.m_pA[0]->m_vNewPos),
                                      PairPlace(man, *pLandscape, 1, pair.m_pA[1]->m_vNewPos)};
    if (!shapes[0].HasSpans() || !shapes[1].HasSpans()) return false;
    const int64_t nFirst = std::max(shapes[0].GetFirstColumn(), shapes[1].GetFirstColumn());
    const int64_t nEnd = std::min(shapes[0].GetLastColumn(), shapes[1].GetLastColumn());
    if (nFirst >= nEnd) return false;

    pair.StartSamples();
    PixelRows a[3];
    PixelRows b[3];
    for (int64_t nColumn = nFirst; nColumn < nEnd; ++nColumn) {
        const uint32_t na = shapes[0].GetSpans(nColumn, a);
        const uint32_t nb = shapes[1].GetSpans(nColumn, b);
        // Both lists run upwards from their lowest span; the one that ends first moves on.
        for (uint32_t ia = 0, ib = 0; ia < na && ib < nb;) {
            if (PixelRowsOverlap(a[ia], b[ib])) {
                pair.AddSample(nColumn, PairFloorHalf(std::max(a[ia].nFirst, b[ib].nFirst) + std::min(a[ia].nLast, b[ib].nLast)), 0);
            }
            if (a[ia].nFirst > b[ib].nFirst) {
                ++ia;
            } else {
                ++ib;
            }
        }
    }
    if (pair.m_nSamplesWritten == 0) return false;
    const bool bPartnerRefers = pair.m_Shapes[1].fRadius > pair.m_Shapes[0].fRadius;
    pair.m_ShapePose = shapes[bPartnerRefers ? 1 : 0].GetPose();
    pair.m_bReferenceIsSubject = !bPartnerRefers;
    pair.KeepSamples();
    pair.m_pPenetrationHook = HookCompiledCompiled;
    return true;
}

bool TestCompiledLandscape(PhysicsMan& man)
{
    PairTestState& pair = man.GetPairState();
    const BaseLandscape* pLandscape = BaseLandscape::GetInstance();
    if (!PairHasAvatars(pair) || !pLandscape) return false;
    const uint32_t iShape = PairFirst(pair);
    const ShapePlacement shape = PairPlace(man, *pLandscape, iShape, pair.m_pA[iShape]->m_vNewPos);

    pair.StartSamples();
    ForEachCompiledLandscapeOverlap(*pLandscape, shape, [&](int64_t nColumn, int64_t nFirst, int64_t nLast) {
        pair.AddSample(nColumn, nFirst, nLast);
    });
    if (pair.m_nSamplesWritten == 0) return false;
    pair.m_ShapePose = shape.GetPose();
    PairCacheVelocity(pair, *pair.m_pA[iShape]);
    pair.KeepSamples();
    pair.m_pPenetrationHook = HookCompiledLandscape;
    ++pair.m_nPendingHookCount;
    return true;
}

// ---- Segment tests -----------------------------------------------------------------------------

bool TestSegmentCircle(PhysicsMan& man)
{
    PairTestState& pair = man.GetPairState();
    if (!PairHasAvatars(pair)) return false;
    const uint32_t iOther = PairSegmentOther(pair);
    const XVector2f& S = pair.m_vSegmentStart;
    const XVector2f& E = pair.m_vSegmentEnd;
    const XVector2f& C = pair.m_pA[iOther]->m_vPos;
    const float r = pair.m_Shapes[iOther].fRadius;
    const XVector2f D = {E.x - S.x, E.y - S.y};
    const XVector2f W = {C.x - S.x, C.y - S.y};
    const float a = D.x * D.x + D.y * D.y;
    const float b = 2.0f * (D.x * W.x + D.y * W.y);
    const float c = W.x * W.x + W.y * W.y - r * r;
    float t = 0.0f;
    if (!(c < 0.0f)) {
        const float fDiscriminant = b * b - 4.0f * a * c;
        if (fDiscriminant < 0.0f) return false;
        // Where the segment enters the circle.
        t = (b - QelSqrt(fDiscriminant)) / (2.0f * a);
    }
    pair.m_fSegmentHit = t;
    return t >= 0.0f && t <= 1.0f;
}

bool TestSegmentBox(PhysicsMan& man)
{
    PairTestState& pair = man.GetPairState();
    if (!PairHasAvatars(pair)) return false;
    const uint32_t iOther = PairSegmentOther(pair);
    const PhysicsAvatar& box = *pair.m_pA[iOther];
    if (box.m_fAngle != 0.0f) QelAssertFailed(__FILE__, __LINE__, "m_pA[1]->GetAngle()==0.0f");
    const XVector2f& S = pair.m_vSegmentStart;
    const XVector2f& E = pair.m_vSegmentEnd;
    const XVector2f& h = pair.m_Shapes[iOther].vHalfSize;
    const float fLeft = box.m_vPos.x - h.x;
    const float fRight = box.m_vPos.x + h.x;
    const float fBottom = box.m_vPos.y - h.y;
    const float fTop = box.m_vPos.y + h.y;

    if (S.x >= fLeft && S.x <= fRight && S.y >= fBottom && S.y <= fTop) {
        pair.m_fSegmentHit = 0.0f;
        return true;
    }
    if (std::max(S.x, E.x) < fLeft || std::min(S.x, E.x) > fRight || std::max(S.y, E.y) < fBottom || std::min(S.y, E.y) > fTop) {
        pair.m_fSegmentHit = 2.0f;
        return false;
    }
    const XVector2f D = {E.x - S.x, E.y - S.y};
    float t = 2.0f;
    // An edge line crossed within the box's extent along the other axis.
    const auto cross = [&t](float fEdge, float fStart, float fMotion, float fOtherStart, float fOtherMotion, float fLow, float fHigh) {
        const float tt = (fEdge - fStart) / fMotion;
        if (!(tt >= 0.0f && tt <= 1.0f)) return;
        const float fOther = fOtherStart + tt * fOtherMotion;
        if (fOther >= fLow && fOther <= fHigh) t = std::min(t, tt);
    };
    if (D.x != 0.0f) {
        cross(fLeft, S.x, D.x, S.y, D.y, fBottom, fTop);
        cross(fRight, S.x, D.x, S.y, D.y, fBottom, fTop);
    }
    if (D.y != 0.0f) {
        cross(fBottom, S.y, D.y, S.x, D.x, fLeft, fRight);
        cross(fTop, S.y, D.y, S.x, D.x, fLeft, fRight);
    }
    pair.m_fSegmentHit = t;
    return t <= 1.0f;
}

bool TestSegmentLandscape(PhysicsMan& man)
{
    PairTestState& pair = man.GetPairState();
    const BaseLandscape* pLandscape = BaseLandscape::GetInstance();
    if (!PairHasAvatars(pair) || !pLandscape) return false;
    const PairSegmentWalk walk = PairSegmentWalkOf(*pLandscape, pair.m_vSegmentStart, pair.m_vSegmentEnd);
    const auto spansOf = [&](int64_t nColumn, auto&& fn) {
        for (const SpanNode& node : PairLandscapeSpans(*pLandscape, nColumn)) {
            if (!fn(PairNodeRows(node))) return;
        }
    };
    int64_t nHitColumn = 0;
    int64_t nHitRow = 0;
    const int64_t nColumns = pLandscape->GetSpanArray().GetNumLines();
    if (!PairWalkSegment(walk, 0, nColumns - 1, spansOf, nHitColumn, nHitRow)) {
        pair.m_fSegmentHit = 2.0f;
        return false;
    }
    pair.m_fSegmentHit = walk.Fraction(nHitColumn, nHitRow);
    return true;
}

bool TestSegmentCompiled(PhysicsMan& man)
{
    PairTestState& pair = man.GetPairState();
    const BaseLandscape* pLandscape = BaseLandscape::GetInstance();
    if (!PairHasAvatars(pair) || !pLandscape) return false;
    const uint32_t iOther = PairSegmentOther(pair);
    // A segment meets the shape where it stands now.
    const ShapePlacement shape = PairPlace(man, *pLandscape, iOther, pair.m_pA[iOther]->m_vPos);
    pair.m_fSegmentHit = 2.0f;
    if (!shape.HasSpans()) return false;
    const PairSegmentWalk walk = PairSegmentWalkOf(*pLandscape, pair.m_vSegmentStart, pair.m_vSegmentEnd);
    // The shape's spans come lowest first; the walk takes them in ascending rows.
    const auto spansOf = [&](int64_t nColumn, auto&& fn) {
        PixelRows spans[3];
        for (uint32_t k = shape.GetSpans(nColumn, spans); k > 0; --k) {
            if (!fn(spans[k - 1])) return;
        }
    };
    int64_t nHitColumn = 0;
    int64_t nHitRow = 0;
    if (!PairWalkSegment(walk, shape.GetFirstColumn(), shape.GetLastColumn(), spansOf, nHitColumn, nHitRow)) return false;
    pair.m_fSegmentHit = walk.Fraction(nHitColumn, nHitRow);
    return true;
}

// ---- Landscape queries -------------------------------------------------------------------------

bool IsShapeInsideLandscape(PhysicsMan& man)
{
    const PairTestState& pair = man.GetPairState();
    const BaseLandscape* pLandscape = BaseLandscape::GetInstance();
    if (!pair.m_pA[0] || !pLandscape) return false;
    const ShapePlacement shape = PairPlace(man, *pLandscape, 0, pair.m_pA[0]->m_vNewPos);
    if (!shape.HasSpans()) return true;
    PixelRows spans[3];
    for (int64_t nColumn = shape.GetFirstColumn(); nColumn <= shape.GetLastColumn(); ++nColumn) {
        const uint32_t nCount = shape.GetSpans(nColumn, spans);
        const bool bColumnInside = nColumn >= 0 && nColumn < pLandscape->GetWidth();
        for (uint32_t k = 0; k < nCount; ++k) {
            if (!bColumnInside || spans[k].nFirst < 0 || spans[k].nLast >= pLandscape->GetHeight()) return false;
        }
    }
    return true;
}

uint32_t CollectLandscapeOverlaps(PhysicsMan& man, LandscapeSpanRecord* pRecords, uint32_t uCapacity)
{
    const PairTestState& pair = man.GetPairState();
    const BaseLandscape* pLandscape = BaseLandscape::GetInstance();
    if (!pair.m_pA[0] || !pLandscape || !pRecords) return 0;
    uint32_t uCount = 0;
    const auto record = [&](int64_t nColumn, int64_t nFirst, int64_t nLast) {
        if (uCount < uCapacity) pRecords[uCount++] = {static_cast<int32_t>(nColumn), static_cast<int32_t>(nFirst), static_cast<int32_t>(nLast)};
    };
    if (pair.m_Shapes[0].eKind == kAS_Box) {
        ForEachBoxLandscapeOverlap(*pLandscape, PairBoxRectOf(*pLandscape, *pair.m_pA[0], pair.m_Shapes[0].vHalfSize), record);
    } else if (pair.m_Shapes[0].eKind == kAS_Compiled) {
        ForEachCompiledLandscapeOverlap(*pLandscape, PairPlace(man, *pLandscape, 0, pair.m_pA[0]->m_vNewPos), record);
    }
    return uCount;
}
