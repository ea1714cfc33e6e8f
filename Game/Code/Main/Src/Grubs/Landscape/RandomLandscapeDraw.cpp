// The mask drawing of the random landscape generator: every shape of the chosen mask becomes a
// smooth closed outline (jittered corners, stretches cut into jittered pieces, the pieces joined
// by cubic Bezier curves, self-crossings pushed apart), drawn and run-filled with land or with
// no land; clean-up passes then remove lone pixels and slivers.
//
// The draws from the logical generator happen exactly in the order written here: every peer
// draws the same values for the same purposes. All arithmetic is single precision, each partial
// result rounded in the written order.

#include "Grubs/Landscape/RandomLandscape.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"
#include "XMath/QelMath.h"
#include "XMath/XVector3.h"
#include "app/TaskManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

float DrawMaskFloat()
{
    TaskManager* pTasks = TaskManager::GetInstance();
    return pTasks ? pTasks->LogicalRandomFloat() : 0.0f;
}

uint32_t DrawMaskBelow(uint32_t n)
{
    TaskManager* pTasks = TaskManager::GetInstance();
    return pTasks ? pTasks->LogicalRandomBelow(n) : 0;
}

// The clean-up visits the mask in blocks of a pair of rows and a tile of 14 columns. A pixel
// whose 3 x 3 neighbourhood is as it was when it last stayed would stay again, so a pass after
// the first visits only the blocks that hold a pixel whose neighbourhood changed since its last
// visit (marked when a pixel beside it flips), in the same order: the later passes, which flip a
// few pixels, read only around them and flip exactly what a whole pass would.
constexpr int32_t kCleanUpTile = 14;

struct CleanUpGrid
{
    int32_t W = 0, H = 0, nTiles = 0, nPairs = 0;
    std::vector<uint8_t> dirty;  // one a block, pair-major

    CleanUpGrid(int32_t width, int32_t height)
        : W(width), H(height), nTiles((width - 2) / kCleanUpTile + 1), nPairs((height - 1) / 2),
          dirty(static_cast<size_t>(nTiles) * static_cast<size_t>(nPairs), 1)
    {
    }

    // The blocks holding a pixel of the 3 x 3 around (c, row) that a pass visits.
    void MarkAround(int32_t c, int32_t row)
    {
        const int32_t r0 = std::max(row - 1, 1), r1 = std::min(row + 1, H - 2);
        const int32_t c0 = std::max(c - 1, 2), c1 = std::min(c + 1, W - 2);
        for (int32_t p = (r0 - 1) / 2; p <= (r1 - 1) / 2; ++p)
            for (int32_t t = (c0 - 2) / kCleanUpTile; t <= (c1 - 2) / kCleanUpTile; ++t)
                dirty[static_cast<size_t>(p) * static_cast<size_t>(nTiles) + static_cast<size_t>(t)] = 1;
    }
};

uint64_t LoadEight(const uint8_t* p)
{
    uint64_t u = 0;
    std::memcpy(&u, p, sizeof u);
    return u;
}

// Whether the 16 bytes from p of the row below, the row and the row above are all v. Then the 14
// pixels between the first and last byte keep their value: every neighbour of each is as it is.
bool IsUniformStrip(const uint8_t* pDown, const uint8_t* pRow, const uint8_t* pUp, uint8_t v)
{
    const uint64_t u = 0x0101010101010101ull * v;
    const uint64_t uDiff = (LoadEight(pDown) ^ u) | (LoadEight(pDown + 8) ^ u) | (LoadEight(pRow) ^ u) |
                           (LoadEight(pRow + 8) ^ u) | (LoadEight(pUp) ^ u) | (LoadEight(pUp + 8) ^ u);
    return uDiff == 0;
}

// One pass over the blocks marked; returns the pixels flipped.
uint32_t CleanUpMaskPass(uint8_t* pPixels, CleanUpGrid& grid)
{
    const int32_t W = grid.W, H = grid.H;
    const int32_t nLastTile = grid.nTiles - 1;
    uint32_t uFlipped = 0;
    // Row pairs, each in tiles of 14 columns, row y of a tile before row y + 1; flips are seen
    // by every later pixel.
    for (int32_t y = 1; y < H - 1; y += 2) {
        for (int32_t tile = 0; tile <= nLastTile; ++tile) {
            uint8_t& bDirty = grid.dirty[static_cast<size_t>((y - 1) / 2) * static_cast<size_t>(grid.nTiles) + static_cast<size_t>(tile)];
            if (!bDirty) continue;
            bDirty = 0;
            const int32_t L = tile == nLastTile ? W - kCleanUpTile * tile - 1 : 16;
            for (int32_t row = y; row <= y + 1 && row < H - 1; ++row) {
                uint8_t* pRow = pPixels + size_t(row) * W;
                const uint8_t* pUp = pRow + W;
                const uint8_t* pDown = pRow - W;
                const int32_t c0 = 2 + kCleanUpTile * tile;
                // Most of a mask is wide areas of one value, where nothing flips.
                if (L == 16 && IsUniformStrip(pDown + c0 - 1, pRow + c0 - 1, pUp + c0 - 1, pRow[c0])) continue;
                for (int32_t c = c0; c <= kCleanUpTile * tile + L - 1; ++c) {
                    const uint8_t v = pRow[c];
                    const uint32_t uSame = (pDown[c - 1] == v) + (pDown[c] == v) + (pDown[c + 1] == v) +
                                           (pRow[c - 1] == v) + (pRow[c + 1] == v) + (pUp[c - 1] == v) +
                                           (pUp[c] == v) + (pUp[c + 1] == v);
                    if (uSame > 3) continue;
                    pRow[c] = static_cast<uint8_t>(255 - v);
                    ++uFlipped;
                    grid.MarkAround(c, row);
                }
            }
        }
    }
    return uFlipped;
}

XVector2f MaskVector(float x, float y)
{
    return XVector2f{x, y};
}

float MaskLength(float dx, float dy)
{
    return QelSqrt(dx * dx + dy * dy);
}

// The direction of (dx, dy), normalised as a three-component vector; the caller has seen a
// length above 0.
XVector2f MaskDirection(float dx, float dy)
{
    XVector3f v{dx, dy, 0.0f};
    v.Normalize();
    return MaskVector(v.x, v.y);
}

// The cross product that tells on which side of the line p-q the point r lies.
float MaskOrient(const XVector2f& p, const XVector2f& q, const XVector2f& r)
{
    return (q.y - p.y) * (r.x - p.x) - (r.y - p.y) * (q.x - p.x);
}

}  // namespace

// ---- The whole mask ---------------------------------------------------------------------------

void RandomLandscape::GenerateMask()
{
    ChooseMask();
    if (m_MaskWorkspace.IsAllocated()) QelAssertFailed(__FILE__, __LINE__, "m_pMaskData[0] == NULL");
    QELASSERT(m_LandscapeMask.GetWidth() != 0 && m_LandscapeMask.GetHeight() != 0);
    // A mask that could not be chosen is empty: it draws nothing at the landscape's size.
    if (m_LandscapeMask.GetWidth() == 0 || m_LandscapeMask.GetHeight() == 0)
        m_LandscapeMask.Resize(m_LandWidth, m_LandHeight);
    DrawMask();
}

void RandomLandscape::DrawMask()
{
    const uint32_t W = m_LandscapeMask.GetWidth();
    const uint32_t H = m_LandscapeMask.GetHeight();
    m_MaskWorkspace.Allocate(W, H, m_LandscapeMask.IsCavern() ? 255 : 0);
    m_WorkspaceBufferSize = m_MaskWorkspace.GetBufferSize();
    if (!m_LandWorkspace.IsAllocated() || m_LandWorkspace.GetWidth() != m_LandWidth ||
        m_LandWorkspace.GetHeight() != m_LandHeight)
        m_LandWorkspace.Allocate(m_LandWidth, m_LandHeight, 0);
    ResetDrawing();

    for (uint32_t s = 0; s < m_LandscapeMask.GetNumShapes(); ++s) {
        float fChance = 1.0f;
        m_LandscapeMask.GetIncludeChance(s, fChance);
        m_LandscapeMask.GetShapeRandomness(s, m_uRandomX, m_uRandomY);
        // Every shape takes its draw, also one that is always drawn.
        const float r = DrawMaskFloat();
        if (!(r <= fChance + 0.00001f)) continue;
        BuildSplineLines(s);
        for (uint32_t uAttempt = 0; uAttempt < kMaxShapeAttempts; ++uAttempt) {
            BuildKnots(s);
            BuildControlPoints();
            if (Untangle()) break;
        }
        DrawShape(s);
    }

    const int32_t nW = static_cast<int32_t>(W), nH = static_cast<int32_t>(H);
    if (nW >= 3 && nH >= 3) {
        CleanUpGrid grid(nW, nH);
        for (uint32_t uPass = 0; uPass < kMaxCleanUpPasses; ++uPass)
            if (CleanUpMaskPass(m_MaskWorkspace.GetPixels(), grid) == 0) break;
    }

    // Unused by the drawing, but they move the generator on: the later stages' draws follow them.
    for (uint32_t uRun = 0; uRun < 2; ++uRun)
        for (uint32_t i = 0; i < kTrailingDraws / 2; ++i) DrawMaskFloat();
}

void RandomLandscape::ResetDrawing()
{
    std::fill(std::begin(m_ControlPoints), std::end(m_ControlPoints), XVector2f{});
    std::fill(std::begin(m_Knots), std::end(m_Knots), XVector2f{});
    std::fill(std::begin(m_CornerPoints), std::end(m_CornerPoints), XVector2f{});
    std::fill(std::begin(m_SplineLines), std::end(m_SplineLines), SplineLine{});
    m_uNumKnots = 0;
    m_uControlPoints = 0;
    m_uKnotIndex = 0;
    m_bDoneAllDirections = false;
    m_uNudgeKnot = m_uOtherKnot = 0;
    m_uNudgeDirection = kNudge_Up;
    m_SavedKnot = {};
    m_uNumSeeds = 0;
    m_StartPixelX = m_StartPixelY = 0;
    m_FillQueue.Clear();
    m_bQueuedAny = false;
}

// ---- Outlines ---------------------------------------------------------------------------------

void RandomLandscape::BuildSplineLines(uint32_t uShape)
{
    const uint32_t uPoints = m_LandscapeMask.GetNumPoints(uShape);
    for (uint32_t i = 0; i < uPoints; ++i) {
        uint32_t x = 0, y = 0, rx = 0, ry = 0;
        m_LandscapeMask.GetPoint(uShape, i, x, y, rx, ry);
        int64_t cx = x, cy = y;
        if (rx != 0) cx = cx + int64_t(DrawMaskBelow(2 * rx)) - rx;
        if (ry != 0) cy = cy + int64_t(DrawMaskBelow(2 * ry)) - ry;
        m_CornerPoints[i] = MaskVector(static_cast<float>(cx), static_cast<float>(cy));
    }

    // An outline past the knot limit stops where the next piece would pass it.
    uint32_t N = 0;
    bool bCut = false;
    for (uint32_t uPoint = 0; uPoint < uPoints; ++uPoint) {
        SplineLine& line = m_SplineLines[uPoint];
        const XVector2f& start = m_CornerPoints[uPoint];
        const XVector2f& end = m_CornerPoints[(uPoint + 1) % uPoints];
        line.startX = start.x;
        line.startY = start.y;
        line.endX = end.x;
        line.endY = end.y;
        line.dx = end.x - start.x;
        line.dy = end.y - start.y;
        line.m_fDist = MaskLength(line.dx, line.dy);
        uint32_t uPieces = static_cast<uint32_t>(QelTruncToInt32(line.m_fDist / kSplinePieceLength)) + 1;
        if (N + uPieces > kMaxKnots) {
            uPieces = kMaxKnots - N;
            bCut = true;
        }
        line.m_uPieces = static_cast<uint16_t>(uPieces);
        N += uPieces;
        QELASSERT(m_SplineLines[uPoint].m_fDist >= 1.0f);
    }
    if (bCut) QelAssertFailed(__FILE__, __LINE__, "N <= kMaxKnots && \"The outline needs more knots than a shape may have\"");
    m_uNumKnots = static_cast<uint16_t>(N);
}

void RandomLandscape::BuildKnots(uint32_t uShape)
{
    const float fRight = static_cast<float>(m_MaskWorkspace.GetWidth()) - 1.0f;
    const float fTop = static_cast<float>(m_MaskWorkspace.GetHeight()) - 1.0f;
    const uint32_t uPoints = m_LandscapeMask.GetNumPoints(uShape);
    uint32_t n = 0;
    // The segments between the knots placed so far, for the crossing tests of the next knot.
    m_SegmentGrid.Reset(fRight + 1.0f, fTop + 1.0f);
    for (uint32_t i = 0; i < uPoints; ++i) {
        const SplineLine& line = m_SplineLines[i];
        const float p = static_cast<float>(QelTruncToInt32(line.m_fDist) / 40 + 1);
        const float fStepX = line.dx / p;
        const float fStepY = line.dy / p;
        uint32_t uOverride = 0;
        m_LandscapeMask.GetSplineOverride(uShape, i, uOverride);
        const uint32_t RX = uOverride != 0 ? uOverride : m_uRandomX;
        const uint32_t RY = uOverride != 0 ? uOverride : m_uRandomY;

        float fOffsetX = 0.0f, fOffsetY = 0.0f;
        for (uint32_t k = 0; k < line.m_uPieces; ++k) {
            m_uKnotIndex = static_cast<uint16_t>(n);
            for (uint32_t uTries = 0;;) {
                QELASSERT(m_uKnotIndex < kMaxControlPoints);
                const float px = line.startX + fOffsetX;
                const float py = line.startY + fOffsetY;
                XVector2f& knot = m_Knots[n];
                // The first knot of a stretch and knots on the border keep their place.
                if (k == 0 || px == 0.0f || px == fRight || py == 0.0f || py == fTop) {
                    knot = MaskVector(px, py);
                } else {
                    const float r1 = DrawMaskFloat();
                    const float r2 = DrawMaskFloat();
                    knot = MaskVector(px + static_cast<float>(RX) * r1 - static_cast<float>(RX / 2),
                                      py + static_cast<float>(RY) * r2 - static_cast<float>(RY / 2));
                }
                knot.x = std::clamp(knot.x, 0.0f, fRight);
                knot.y = std::clamp(knot.y, 0.0f, fTop);

                // Any earlier segment but the one ending at the last knot.
                bool bCrosses = false;
                XVector2f at;
                if (n >= 2)
                    m_SegmentGrid.ForEachNear(m_Knots[n - 1], knot, [&](int32_t j) {
                        bCrosses = j + 1 < static_cast<int32_t>(n) &&
                                   SegmentsCross(m_Knots[n - 1], m_Knots[n], m_Knots[j], m_Knots[j + 1], at);
                        return !bCrosses;
                    });
                if (!bCrosses || ++uTries == kMaxKnotTries) break;
            }
            if (n >= 1) m_SegmentGrid.Add(static_cast<int32_t>(n - 1), m_Knots[n - 1], m_Knots[n]);
            ++n;
            fOffsetX += fStepX;
            fOffsetY += fStepY;
        }
    }
    m_uKnotIndex = static_cast<uint16_t>(n);
}

void RandomLandscape::BuildControlPoints()
{
    const uint32_t N = m_uNumKnots;
    // An outline needs two knots; fewer give no curve.
    const uint32_t C = N >= 2 ? (N - 1) * 4 : 0;
    QELASSERT(C < kMaxControlPoints && "m_uControlPoints < kMaxControlPoints");
    m_uControlPoints = static_cast<uint16_t>(C);
    if (C == 0) return;
    m_Knots[N - 1] = m_Knots[0];

    uint32_t j = 0;
    for (uint32_t c = 0; c < C; c += 4, ++j) {
        m_ControlPoints[c] = c == 0 ? m_Knots[0] : m_ControlPoints[c - 1];
        const XVector2f A = m_Knots[j];
        const XVector2f B = m_Knots[j + 1];
        const float dx = B.x - A.x;
        const float dy = B.y - A.y;
        const float len = MaskLength(dx, dy);
        if (len == 0.0f) {
            m_ControlPoints[c + 1] = A;
            m_ControlPoints[c + 2] = A;
        } else {
            const XVector2f u = MaskDirection(dx, dy);
            const float f = len / 3.0f;
            const float f2 = 2.0f * f;
            m_ControlPoints[c + 1] = MaskVector(A.x + u.x * f, A.y + u.y * f);
            m_ControlPoints[c + 2] = MaskVector(A.x + u.x * f2, A.y + u.y * f2);
        }

        if (c + 3 == C - 1) {
            m_ControlPoints[c + 3] = m_Knots[N - 1];
            continue;
        }
        const XVector2f D = m_Knots[j + 2];
        const float ex = D.x - B.x;
        const float ey = D.y - B.y;
        const float g = MaskLength(ex, ey);
        if (g == 0.0f) {
            m_ControlPoints[c + 3] = A;
            continue;
        }
        const XVector2f v = MaskDirection(ex, ey);
        const float g3 = g / 3.0f;
        const XVector2f Q = MaskVector(B.x + v.x * g3, B.y + v.y * g3);
        const XVector2f& P2 = m_ControlPoints[c + 2];
        const float hx = Q.x - P2.x;
        const float hy = Q.y - P2.y;
        const float m = MaskLength(hx, hy);
        if (m == 0.0f) {
            m_ControlPoints[c + 3] = A;
            continue;
        }
        const XVector2f w = MaskDirection(hx, hy);
        const float half = m * 0.5f;
        m_ControlPoints[c + 3] = MaskVector(P2.x + w.x * half, P2.y + w.y * half);
    }
}

bool RandomLandscape::SegmentsCross(const XVector2f& a0, const XVector2f& a1, const XVector2f& b0, const XVector2f& b1,
                                    XVector2f& out)
{
    const float g = MaskOrient(a1, b1, b0);
    if (g == 0.0f) return false;
    const float m = MaskOrient(a0, b1, b0);
    if (m == 0.0f || g * m >= 0.0f) return false;
    const float t = (a1.y - b0.y) * (a0.x - b0.x) - (a0.y - b0.y) * (a1.x - b0.x);
    if (t == 0.0f) return false;
    const float mm = m + t - g;
    if (mm == 0.0f || t * mm >= 0.0f) return false;
    const float s = t / (t - mm);
    out = MaskVector(b0.x + (b1.x - b0.x) * s, b0.y + (b1.y - b0.y) * s);
    return true;
}

// ---- Untangling -------------------------------------------------------------------------------

bool RandomLandscape::Untangle()
{
    m_bDoneAllDirections = false;
    m_uNudgeKnot = 0;
    m_uNudgeDirection = kNudge_Up;
    uint32_t uResolved = 0;
    const int32_t nSegments = int32_t(m_uControlPoints) - 1;
    XVector2f at;

    const auto cross = [&](int32_t i, int32_t j) {
        return SegmentsCross(m_ControlPoints[i], m_ControlPoints[i + 1], m_ControlPoints[j], m_ControlPoints[j + 1],
                             at);
    };

    // Each crossing is pushed apart and the walk starts again from the first pair.
    int32_t i = 0;
    int32_t j = 0;
    while (FindFirstCrossing(nSegments, i, j)) {
        uint16_t k = static_cast<uint16_t>(i / 4);
        m_uNudgeKnot = k;
        m_uOtherKnot = static_cast<uint16_t>(j / 4);
        m_SavedKnot = m_Knots[k];
        bool bFailed = false;
        do {
            NudgeKnot(15.0f, k);
            if (m_bDoneAllDirections) {
                if (k == m_uOtherKnot) {
                    bFailed = true;
                    break;
                }
                // The other knot moves about the first one's saved place.
                m_bDoneAllDirections = false;
                k = m_uOtherKnot;
                m_uNudgeKnot = k;
            }
            BuildControlPoints();
        } while (cross(i, j));
        if (!bFailed) {
            NudgeKnot(55.0f, k);
            bFailed = ++uResolved == 4;
        }
        if (bFailed) {
            m_uRandomX = static_cast<uint32_t>(QelTruncToInt32(static_cast<float>(m_uRandomX) * 0.85f));
            m_uRandomY = static_cast<uint32_t>(QelTruncToInt32(static_cast<float>(m_uRandomY) * 0.85f));
            return false;
        }
    }
    return true;
}

bool RandomLandscape::FindFirstCrossing(int32_t nSegments, int32_t& rI, int32_t& rJ)
{
    if (nSegments < 2) return false;
    const XVector2f* P = m_ControlPoints;
    m_SegmentGrid.Reset(static_cast<float>(m_MaskWorkspace.GetWidth()), static_cast<float>(m_MaskWorkspace.GetHeight()));
    for (int32_t s = 0; s < nSegments; ++s) m_SegmentGrid.Add(s, P[s], P[s + 1]);
    XVector2f at;
    for (int32_t i = 0; i < nSegments; ++i) {
        int32_t nFirst = nSegments;
        m_SegmentGrid.ForEachNear(P[i], P[i + 1], [&](int32_t j) {
            if (j > i && j < nFirst && SegmentsCross(P[i], P[i + 1], P[j], P[j + 1], at)) nFirst = j;
            return true;
        });
        if (nFirst < nSegments) {
            rI = i;
            rJ = nFirst;
            return true;
        }
    }
    return false;
}

void RandomLandscape::NudgeKnot(float fStep, uint16_t uCurrentKnot)
{
    QELASSERT(uCurrentKnot < kMaxControlPoints);
    if (uCurrentKnot >= kMaxControlPoints) return;
    XVector2f& knot = m_Knots[uCurrentKnot];
    const float fRight = static_cast<float>(m_MaskWorkspace.GetWidth()) - 1.0f;
    const float fTop = static_cast<float>(m_MaskWorkspace.GetHeight()) - 1.0f;
    switch (m_uNudgeDirection) {
    case kNudge_Up:
        if (std::fabs(knot.y - m_SavedKnot.y) < 100.0f && knot.y <= fTop - fStep) {
            knot.y += fStep;
        } else {
            knot.y = m_SavedKnot.y;
            m_uNudgeDirection = kNudge_Down;
        }
        break;
    case kNudge_Down:
        if (std::fabs(knot.y - m_SavedKnot.y) < 100.0f && fStep <= knot.y) {
            knot.y -= fStep;
        } else {
            knot.y = m_SavedKnot.y;
            m_uNudgeDirection = kNudge_Left;
        }
        break;
    case kNudge_Left:
        if (std::fabs(knot.x - m_SavedKnot.x) < 100.0f && fStep <= knot.x) {
            knot.x -= fStep;
        } else {
            knot.x = m_SavedKnot.x;
            m_uNudgeDirection = kNudge_Right;
        }
        break;
    case kNudge_Right:
        if (std::fabs(knot.x - m_SavedKnot.x) < 100.0f && knot.x <= fRight - fStep) {
            knot.x += fStep;
        } else {
            knot.x = m_SavedKnot.x;
            m_bDoneAllDirections = true;
            m_uNudgeDirection = kNudge_Up;
        }
        break;
    default:
        QELASSERT(0);
        break;
    }
}

// ---- Drawing and filling ----------------------------------------------------------------------

void RandomLandscape::DrawShape(uint32_t uShape)
{
    const uint8_t value = m_LandscapeMask.GetShapeType(uShape) == RandomLandscapeMask::kShapeType_Hole ? 0 : 255;
    const int32_t W = static_cast<int32_t>(m_MaskWorkspace.GetWidth());
    const int32_t H = static_cast<int32_t>(m_MaskWorkspace.GetHeight());
    uint8_t* pPixels = m_MaskWorkspace.GetPixels();
    if (!pPixels || H == 0) return;
    const float fStep = 1.0f / static_cast<float>(H);
    int64_t nLastIndex = 0;
    for (uint32_t b = 0; b + 1 < m_uNumKnots; ++b) {
        const uint32_t uCPindex = 4 * b;
        QELASSERT((uCPindex + 3) < kMaxControlPoints);
        const XVector2f& P0 = m_ControlPoints[uCPindex];
        const XVector2f& P1 = m_ControlPoints[uCPindex + 1];
        const XVector2f& P2 = m_ControlPoints[uCPindex + 2];
        const XVector2f& P3 = m_ControlPoints[uCPindex + 3];
        for (float t = 0.0f; t <= 1.0f; t += fStep) {
            const float u = 1.0f - t;
            const float w0 = u * u * u;
            const float w1 = 3.0f * t * u * u;
            const float w2 = 3.0f * t * t * u;
            const float w3 = t * t * t;
            const int32_t x = QelTruncToInt32(w0 * P0.x + w1 * P1.x + w2 * P2.x + w3 * P3.x);
            const int32_t y = QelTruncToInt32(w0 * P0.y + w1 * P1.y + w2 * P2.y + w3 * P3.y);
            if (x < 0 || x >= W || y < 0 || y >= H) continue;
            const int64_t nIndex = int64_t(x) + int64_t(W) * y;
            if (nIndex == nLastIndex) continue;
            pPixels[nIndex] = value;
            nLastIndex = nIndex;
        }
    }
    FloodFill(value);
}

void RandomLandscape::FindFillSeeds(uint8_t value)
{
    m_uNumSeeds = 0;
    const int32_t C = m_uControlPoints;
    QELASSERT((m_uControlPoints + kPointDown) < kMaxControlPoints);
    const uint32_t W = m_MaskWorkspace.GetWidth();
    const uint32_t H = m_MaskWorkspace.GetHeight();
    XVector2f at;
    for (int32_t b = 3; b < C - 4; b += 4) {
        const XVector2f P = m_ControlPoints[b - 3];
        const XVector2f J = m_ControlPoints[b];
        const XVector2f Q = m_ControlPoints[b + 4];
        // Only joints that turn inwards hold a seed.
        const float key = (J.y - Q.y) * (P.x - Q.x) - (P.y - Q.y) * (J.x - Q.x);
        if (key >= 0.0f) continue;
        bool bChordCrosses = false;
        for (int32_t j = 0; j + 1 < C && !bChordCrosses; ++j)
            bChordCrosses = SegmentsCross(P, Q, m_ControlPoints[j], m_ControlPoints[j + 1], at);
        if (bChordCrosses) continue;

        // The triangle's centre, where two of its medians cross.
        const XVector2f midPQ = MaskVector((P.x + Q.x) * 0.5f, (P.y + Q.y) * 0.5f);
        const XVector2f midJQ = MaskVector((J.x + Q.x) * 0.5f, (J.y + Q.y) * 0.5f);
        XVector2f centre;
        if (!SegmentsCross(J, midPQ, P, midJQ, centre)) continue;
        const int32_t cx = QelTruncToInt32(centre.x);
        const int32_t cy = QelTruncToInt32(centre.y);
        if (cx < 0 || uint32_t(cx) >= W || cy < 0 || uint32_t(cy) >= H) continue;
        if (m_MaskWorkspace.At(cx, cy) == value) continue;
        if (m_uNumSeeds > kMaxControlPoints - 1) break;
        m_Seeds[m_uNumSeeds++] = {centre, key};
    }
    std::stable_sort(m_Seeds, m_Seeds + m_uNumSeeds, [](const FillSeed& a, const FillSeed& b) { return a.key < b.key; });
    if (m_uNumSeeds > 0) {
        m_StartPixelX = QelTruncToInt32(m_Seeds[0].position.x);
        m_StartPixelY = QelTruncToInt32(m_Seeds[0].position.y);
    }
}

void RandomLandscape::FloodFill(uint8_t value)
{
    FindFillSeeds(value);
    if (m_uNumSeeds == 0) return;
    FillFrom(m_StartPixelX, m_StartPixelY, value);
}

void RandomLandscape::FillFrom(int32_t x, int32_t y, uint8_t value)
{
    if (x < 0 || uint32_t(x) >= m_MaskWorkspace.GetWidth() || y < 0 || uint32_t(y) >= m_MaskWorkspace.GetHeight() ||
        m_MaskWorkspace.At(x, y) == value)
        return;
    m_FillQueue.Clear();
    m_bQueuedAny = false;
    FillRun(x, y, value);
    while (!m_FillQueue.IsEmpty()) {
        int32_t qx = 0, qy = 0, length = 0;
        m_FillQueue.Pop(qx, qy, length);
        FillRun(qx, qy, value);
    }
}

void RandomLandscape::FillRun(int32_t x, int32_t y, uint8_t value)
{
    const int32_t W = static_cast<int32_t>(m_MaskWorkspace.GetWidth());
    const int32_t H = static_cast<int32_t>(m_MaskWorkspace.GetHeight());
    uint8_t* pRow = m_MaskWorkspace.GetPixels() + size_t(y) * W;
    if (pRow[x] == value) return;
    pRow[x] = value;
    int32_t left = x;
    for (int32_t c = x - 1; c >= 0 && pRow[c] != value; --c) {
        pRow[c] = value;
        left = c;
    }
    int32_t right = x;
    for (int32_t c = x + 1; c <= W - 1 && pRow[c] != value; ++c) {
        pRow[c] = value;
        right = c;
    }
    // Rows 0 and H - 1 are never entered from a neighbour.
    const uint8_t* pAbove = y + 1 < H - 1 ? pRow + W : nullptr;
    const uint8_t* pBelow = y - 1 > 0 ? pRow - W : nullptr;
    for (int32_t c = left; c <= right; ++c) {
        if (pAbove && pAbove[c] != value) QueueFill(c, y + 1);
        if (pBelow && pBelow[c] != value) QueueFill(c, y - 1);
    }
}

void RandomLandscape::QueueFill(int32_t x, int32_t y)
{
    // The run fill can queue one pixel twice in a row; the second would find it filled, so it is
    // left out rather than reported by the queue.
    if (m_bQueuedAny && x == m_LastQueuedX && y == m_LastQueuedY) return;
    m_FillQueue.Push(x, y);
    m_bQueuedAny = true;
    m_LastQueuedX = x;
    m_LastQueuedY = y;
}

uint32_t RandomLandscape::CleanUpPicture()
{
    const int32_t W = static_cast<int32_t>(m_MaskWorkspace.GetWidth());
    const int32_t H = static_cast<int32_t>(m_MaskWorkspace.GetHeight());
    if (H < 3 || W < 3) return 0;
    CleanUpGrid grid(W, H);
    return CleanUpMaskPass(m_MaskWorkspace.GetPixels(), grid);
}
