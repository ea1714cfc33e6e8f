// The edits of the 3-D landscape: craters, dents, punched columns, the editor's columns and
// rectangles, raised regions and clearing. Each changes samples at once and queues the sections
// it touched; Update rebuilds them later.

#include "Grubs/Landscape/Landscape3D.h"

#include "Landscape/BaseLandscape.h"
#include "Landscape/SpanArray.h"
#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The editor's column values per draw mode, and what erasing a mode leaves behind.
constexpr uint16_t kDrawColumnValues[4] = {31673, 25383, 23534, 21685};
// Each entry is the draw value of the next mode, so erasing steps the land down one layer: erasing
// mode 1 leaves 23534, the value mode 2 draws. Mode 3 has no layer below it and leaves 0.
constexpr uint16_t kEraseColumnValues[4] = {25383, 23534, 21685, 0};

// Keeps the mode a valid index into the four-entry tables; a mode above 3 asserts and then counts
// as 0.
uint32_t CheckedDrawMode(uint32_t mode)
{
    if (mode <= 3) return mode;
    QELASSERT(false && "invalid draw mode");
    return 0;
}

}  // namespace

// Samples whose pixel is still solid in pSpans are left alone, so the spans have to be cut before
// this call for the bowl to show. A null pSpans skips that test.
void Landscape3D::AddCrater(float x, float y, float radius, const SpanArray* pSpans)
{
    CarveBowl(x, y, radius, pSpans, true);
}

// Without the span test the bowl is pressed into solid land too; the spans themselves do not
// change.
void Landscape3D::AddDent(float x, float y, float radius)
{
    CarveBowl(x, y, radius, nullptr, false);
}

// y counts map rows from the bottom. The crater scale divides the width of the bowl, while its
// depth uses the unscaled R.
void Landscape3D::CarveBowl(float x, float y, float R, const SpanArray* pSpans, bool checkSpans)
{
    const float r = R / m_fCraterScale;
    const int32_t n = QelTruncToInt32(r);
    // The margin of 3 matches the n + 3 reach of the loops below, so sections touched just by the
    // rim are queued too. With R = 60 and scale 2, r is 30 and e is 33; at x = 100 the columns run
    // from 67 / 128 = 0 to 133 / 128 = 1.
    const float e = r + 3.0f;
    const int32_t sx0 = QelTruncToInt32((x - e) / 128.0f), sx1 = QelTruncToInt32((x + e) / 128.0f);
    const int32_t sy0 = QelTruncToInt32((y - e) / 128.0f), sy1 = QelTruncToInt32((y + e) / 128.0f);
    for (int32_t sx = std::max(sx0, 0); sx <= std::min(sx1, m_SectionsX - 1); ++sx)
        for (int32_t sy = std::max(sy0, 0); sy <= std::min(sy1, m_SectionsY - 1); ++sy) QueueSection(sx, sy);
    QueueAllLODRebuilds();
    // A crater narrower than one sample has no bowl: dividing by its radius would not be a number.
    if (n <= 0) return;

    const int32_t W = MapW(), H = MapH();
    const int32_t X0 = QelTruncToInt32(x), Y0 = QelTruncToInt32(y);
    const float fn = static_cast<float>(n);
    for (int32_t i = -(n + 3); i <= n + 3; ++i) {
        const int64_t X = int64_t(X0) + i;
        if (X < 0 || X >= W) continue;
        for (int32_t j = -(n + 3); j <= n + 3; ++j) {
            const int64_t Y = int64_t(Y0) + j;
            // Row 0 is skipped because H - Y would then be H, one past the last pixel row.
            if (Y < 1 || Y >= H) continue;
            if (checkSpans && pSpans && pSpans->IsPixelSolid(uint32_t(X), uint32_t(H - Y))) continue;
            const float di = static_cast<float>(i) / fn;
            const float dj = static_cast<float>(j) / fn;
            const float d2 = di * di + dj * dj;
            if (d2 >= 1.5f) continue;
            float w, o;
            if (d2 < 1.0f) {
                w = 1.0f;
                // A hemisphere: R deep at the centre and 0 at the edge. With R = 30 and d2 = 0.36
                // the offset is -24.
                o = -R * std::sqrt(1.0f - d2);
            } else {
                o = DepthLayer(3) * DepthLayer(10);
                // The rim takes at most a fifth of the new depth and fades out. With R = n = 30, a
                // sample 1 beyond the edge gets 0.2, one 1.8 beyond gets 0.1, and from 2 on it
                // gets 0.
                w = std::clamp(1.0f - R * (std::sqrt(d2) - 1.0f) * 0.5f, 0.0f, 0.2f);
            }
            // A bowl deeper than the back of the relief stops at no depth at all.
            const int32_t t = std::max(
                QelTruncToInt32((DepthLayer(13) + o - DepthLayer(9)) / DepthLayer(10) * DepthLayers::kHeightScale), 0);
            uint16_t& sample = Front(int32_t(X), int32_t(Y));
            const int32_t c = sample & kDepthMask;
            // Carving can only lower a sample, so overlapping bowls keep the deeper depth. A rim
            // sample of zero weight must not gain the carved bit.
            if (t < c && w > 0.0f) {
                const float blended = (1.0f - w) * static_cast<float>(c) + w * static_cast<float>(t);
                sample = static_cast<uint16_t>(QelTruncToInt32(blended) | kCarvedSampleBit);
            }
        }
    }
}

// y0 and y1 are inclusive and count from the top of the landscape, unlike the map rows.
void Landscape3D::PunchColumn(int32_t nLandX, int32_t y0, int32_t y1)
{
    const int32_t nLandWidth = MapW(), nLandHeight = MapH();
    // A negative depth would wrap to a large value in the unsigned sample, hence the floor at 0.
    const uint16_t front = static_cast<uint16_t>(std::max(QelTruncToInt32(DepthLayer(7)) - 6000, 0));
    for (int32_t nLandY = y0; nLandY <= y1; ++nLandY) {
        QELASSERT(nLandX >= 0 && nLandX < nLandWidth && "Invalid land coordinate");
        QELASSERT(nLandY >= 0 && nLandY < nLandHeight && "Invalid land coordinate");
        if (nLandX < 0 || nLandX >= nLandWidth || nLandY < 0 || nLandY >= nLandHeight) continue;
        const int32_t row = nLandHeight - 1 - nLandY;
        // A front sample of 0 stays as it is, so punching does not put relief where there was
        // none.
        if (Front(nLandX, row) == 0) continue;
        Front(nLandX, row) = front;
        Back(nLandX, row) = 19837;
    }
    const BaseLandscape* pLandscape = BaseLandscape::GetInstance();
    const int32_t L = pLandscape ? pLandscape->GetHeight() : nLandHeight;
    // Integer division would turn a column such as -5 into section 0; -1 makes HasSection reject
    // it.
    const int32_t sx = nLandX >= 0 ? nLandX / 128 : -1;
    // The lower pixel row gives the first section because map rows count upwards: with L = 1000,
    // y0 = 100 and y1 = 300 the sections are 5 to 7.
    for (int32_t sy = std::max((L - y1) / 128, 0); sy <= std::min((L - y0) / 128, m_SectionsY - 1); ++sy) {
        if (!HasSection(sx, sy)) continue;
        m_VertexJobs.Add(sx, sy);
        m_TextureJobs.Add(sx, sy);
        m_SmoothJobs.Add(sx, sy);
    }
    QueueAllLODRebuilds();
}

void Landscape3D::Clear()
{
    std::fill(m_FrontMap.begin(), m_FrontMap.end(), uint16_t(0));
    std::fill(m_BackMap.begin(), m_BackMap.end(), uint16_t(0x4D4D));
    MarkAllSectionsDirty();
}

// Both ends are inclusive and count from the top. Drawing raises just the samples below the mode's
// value, and erasing lowers just those at or above it, so erasing mode 1 also cuts a sample of
// 31673 down to 23534.
void Landscape3D::DrawColumn(int32_t yEnd, int32_t yStart, int32_t x, uint32_t mode, bool erase)
{
    const int32_t W = MapW(), H = MapH();
    if (x < 0 || x > W - 1 || yStart > H - 1 || yEnd < 0) return;
    yStart = std::max(yStart, 0);
    yEnd = std::min(yEnd, H - 1);
    mode = CheckedDrawMode(mode);
    const uint16_t v = kDrawColumnValues[mode];
    for (int32_t y = yStart; y <= yEnd; ++y) {
        const int32_t row = H - 1 - y;
        uint16_t& sample = Front(x, row);
        const uint16_t c = sample & kDepthMask;
        if (!erase && c < v) {
            sample = v;
        } else if (erase && c >= v) {
            sample = kEraseColumnValues[mode];
        } else {
            continue;
        }
        QueueSampleSection(x, row);
    }
}

// y counts from the top and the rectangle grows by 3 samples on each side: with H = 1000, y = 100
// and height = 50 the rows are 847 to 903.
void Landscape3D::DrawRect(float x, float y, float width, float height, uint32_t mode, bool erase)
{
    const int32_t W = MapW(), H = MapH();
    const int64_t c0 = int64_t(QelTruncToInt32(x)) - 3, c1 = int64_t(QelTruncToInt32(x + width)) + 3;
    const int64_t r0 = int64_t(H) - QelTruncToInt32(y + height) - 3, r1 = int64_t(H) - QelTruncToInt32(y) + 3;
    if (c1 < 2 || c0 > W - 2 || r0 > H - 2 || r1 < 2) return;
    mode = CheckedDrawMode(mode);
    const float values[4] = {DepthLayer(5), DepthLayer(7), DepthLayer(7) - DepthLayer(8),
                             DepthLayer(7) - 2.0f * DepthLayer(8)};
    const uint16_t v = static_cast<uint16_t>(std::max(QelTruncToInt32(values[mode]), 0));
    // Columns 0, 1 and W - 1 are never written, and the same holds for the rows.
    const int32_t col0 = int32_t(std::max<int64_t>(c0, 2)), col1 = int32_t(std::min<int64_t>(c1, W - 2));
    const int32_t row0 = int32_t(std::max<int64_t>(r0, 2)), row1 = int32_t(std::min<int64_t>(r1, H - 2));
    for (int32_t row = row0; row <= row1; ++row) {
        for (int32_t col = col0; col <= col1; ++col) {
            uint16_t& sample = Front(col, row);
            // Samples above the mode's depth survive both drawing and erasing. Erasing takes the
            // rest to 0, not to the next layer as DrawColumn does.
            if ((sample & kDepthMask) > v) continue;
            sample = erase ? 0 : v;
            QueueSampleSection(col, row);
        }
    }
}

// Adds a lens-shaped piece of land to the spans and the front map together, so that the two agree.
void Landscape3D::RaiseRegion(int32_t x0, int32_t y0, int32_t x1, int32_t y1, SpanArray* pSpanCol)
{
    QELASSERT(pSpanCol != 0);
    if (!pSpanCol) return;
    const int32_t W = MapW(), H = MapH();
    if (W == 0 || H == 0) return;
    // Every column and row of the box is written: keep it on the landscape.
    x0 = std::clamp(x0, 0, W - 1);
    x1 = std::clamp(x1, 0, W - 1);
    y0 = std::clamp(y0, 0, H - 1);
    y1 = std::clamp(y1, 0, H - 1);
    const int32_t mid = (x0 + x1) / 2;
    const int32_t half = std::abs(x1 - mid);
    const float depth = static_cast<float>((y1 - y0) / 3);
    const uint16_t full = static_cast<uint16_t>(QelTruncToInt32(DepthLayer(4)));
    for (int32_t x = x0; x <= x1; ++x) {
        // One column has no slope: it is raised whole.
        const float t = half == 0 ? 0.0f : static_cast<float>(std::abs(x - mid)) / static_cast<float>(half);
        // The cubic keeps the middle nearly full height and tapers the ends. For x 0 to 100 and y
        // 0 to 90, depth is 30: column 75 has t = 0.5 and inset 3, giving rows 3 to 87, and column
        // 100 gives 30 to 60.
        const int32_t inset = QelTruncToInt32(depth * (t * t * t));
        const int32_t top = y0 + inset, bottom = y1 - inset;
        if (top > bottom) continue;
        pSpanCol->AddSpan(x, top, bottom);
        for (int32_t y = top; y <= bottom; ++y) Front(x, H - 1 - y) = full;
    }
    pSpanCol->CommitUpdateLines();
    // Two samples make one mesh cell, and texels follow vertices, hence the halving. y1 comes
    // first because the map's rows run upwards.
    UpdateTextureRegion(x0 / 2, (H - 1 - y1) / 2, x1 / 2, (H - 1 - y0) / 2, nullptr);
    // The loop above queues no sections, so the mesh follows the raised samples through this call.
    RebuildVertices(0, true);
}
