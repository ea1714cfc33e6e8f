// The fluid's obstruction map: the landscape scanned under the smoke's world window, 64 columns a
// call, then smoothed and uploaded as the render context's image "ObstructionMap".

#include "Grubs/Landscape/Fluid.h"

#include "Grubs/Game/GameRenderAccess.h"
#include "Grubs/Landscape/SmokeEffect.h"

#include "Landscape/BaseLandscape.h"
#include "Landscape/ILandscape3D.h"

#include "XS/XImage.h"
#include "XS/XTextureMap.h"
#include "xsogl/IXOglRenderContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Weight pairs at the first and last of the seven rows; ObstructionRamp fills in the five between
// them.
constexpr Fluid::RampEntry kRampFrom{200, 0};
constexpr Fluid::RampEntry kRampTo{0, 255};
// Columns of neighbour counts: each counts columns x .. x + 6.
constexpr uint32_t kCountColumns = 250;
constexpr uint32_t kTaps = 7;

// Rounds halves up on both sides of zero: 2.5 becomes 3 and -0.7 becomes -1. A plain cast would
// turn -0.7 into 0 and let a column left of the landscape pass as column 0.
int32_t Nearest(float v)
{
    return static_cast<int32_t>(std::floor(v + 0.5f));
}

const XCameraFrustum& SmokeWindow()
{
    const SmokeEffect* pSmoke = SmokeEffect::GetInstance();
    return pSmoke ? pSmoke->GetSmokeProjection() : SmokeEffect::kStartProjection;
}

// The span the walk stands on: the column's span at the index, or the empty span before the
// first (which leaves every later row free).
struct SpanBounds
{
    int32_t start = 0;
    int32_t end = 0;
};

SpanBounds SpanAt(std::span<const SpanNode> spans, int32_t index)
{
    if (index < 0) return {};
    return {spans[static_cast<size_t>(index)].GetStart(), spans[static_cast<size_t>(index)].GetEnd()};
}

}  // namespace

// Interpolates both weights in integers, dropping the fraction at each step: k = 1 gives (167,
// 42), k = 3 gives (100, 127), and k = 6 lands exactly on (0, 255).
std::array<Fluid::RampEntry, 7> Fluid::ObstructionRamp()
{
    std::array<RampEntry, 7> ramp{};
    for (int32_t k = 0; k < 7; ++k) {
        const int32_t first = kRampFrom.first + (kRampTo.first - kRampFrom.first) * k / 6;
        const int32_t second = kRampFrom.second + (kRampTo.second - kRampFrom.second) * k / 6;
        ramp[static_cast<size_t>(k)] = {static_cast<uint8_t>(first), static_cast<uint8_t>(second)};
    }
    return ramp;
}

uint32_t Fluid::GetTexel(uint32_t column, uint32_t row) const
{
    uint32_t value = 0;
    std::memcpy(&value, m_pMap->data() + row * kMapPitch + column * 4, 4);
    return value;
}

void Fluid::SetTexel(uint32_t column, uint32_t row, uint32_t value)
{
    std::memcpy(m_pMap->data() + row * kMapPitch + column * 4, &value, 4);
}

void Fluid::FillOutside(uint32_t column, uint32_t fromRow)
{
    for (uint32_t r = fromRow; r < kMapHeight; ++r) SetTexel(column, r, kOutsideTexel);
}

void Fluid::UpdateObstructionMap()
{
    // m_nProgress runs 0, 64, 128, 192, 256. At 256 all columns are done and the next call smooths
    // and uploads. A rebuild under way goes on without the flag.
    if (!g_bLandscapeChanged && m_nProgress == 0) return;
    if (m_nProgress == 0) g_bLandscapeChanged = false;
    if (!BaseLandscape::GetInstance()) return;
    if (m_nProgress < static_cast<int32_t>(kMapWidth)) {
        for (uint32_t c = 0; c < kColumnsPerStep; ++c) RebuildColumn(static_cast<uint32_t>(m_nProgress) + c);
        m_nProgress += static_cast<int32_t>(kColumnsPerStep);
        return;
    }
    SmoothMap();
    UploadMap();
    m_nProgress = 0;
}

void Fluid::RebuildColumn(uint32_t column)
{
    const BaseLandscape& land = *BaseLandscape::GetInstance();
    const SpanArray& spanArray = land.GetSpanArray();
    const XCameraFrustum& window = SmokeWindow();
    const float sx = land.GetPixelsPerUnitX();
    const float sy = land.GetPixelsPerUnitY();

    const float worldX = window.fLeft + static_cast<float>(column) * (window.fRight - window.fLeft) / 256.0f;
    const int32_t x = Nearest(worldX * sx);
    if (x < 0 || x >= static_cast<int32_t>(spanArray.GetNumLines())) return FillOutside(column, 0);

    const int32_t bottom = Nearest(sy * window.fBottom);
    // Whole pixels per texel row, with the fraction dropped: a difference of 700 pixels gives 5,
    // so the 128 rows cover 640 of them. The sign follows the window's edges.
    const int32_t step = (bottom - Nearest(sy * window.fTop)) / static_cast<int32_t>(kMapHeight);
    const int32_t rows = spanArray.GetMaxLineLength();
    const std::span<const SpanNode> spans = spanArray.GetSpans(static_cast<uint32_t>(x));
    int32_t spanIndex = static_cast<int32_t>(spans.size()) - 1;
    SpanBounds span = SpanAt(spans, spanIndex);

    const uint16_t* pHeights = g_pLodLand ? g_pLodLand->GetFrontHeightMap() : nullptr;
    const int32_t mapWidth = g_pLodLand ? static_cast<int32_t>(g_pLodLand->GetHeightMapWidth()) : 0;
    const int32_t mapHeight = g_pLodLand ? static_cast<int32_t>(g_pLodLand->GetHeightMapHeight()) : 0;

    int32_t y = land.GetHeight() - bottom;
    for (uint32_t r = 0; r < kMapHeight; ++r) {
        const int32_t next = y + step;
        // The height sample lies one texel row on; outside the spans or the height map the rest
        // of the column is outside.
        if (next < 0 || next >= rows || !pHeights || x >= mapWidth || next >= mapHeight) return FillOutside(column, r);
        // The walk goes only toward lower span indices, at most one per row, so it relies on y
        // falling from row to row and on spans sorted by rising start. Past the first span the
        // index stays at -1.
        if (y < span.start && spanIndex >= 0) span = SpanAt(spans, --spanIndex);
        const uint8_t free = y < span.end ? 0x00 : 0xFF;
        const uint16_t h = pHeights[static_cast<size_t>(x) + static_cast<size_t>(next) * static_cast<size_t>(mapWidth)];
        uint8_t* pTexel = m_pMap->data() + r * kMapPitch + column * 4;
        pTexel[1] = 0;
        pTexel[2] = free;
        // The shift brings heights 0 to 32767 into 0 to 255: 16384 becomes 128 and is stored as
        // 127. Byte 0 is left for SmoothMap.
        pTexel[3] = static_cast<uint8_t>(0xFF - (h >> 7));
        y = next;
    }
}

// Two passes: solid texels are counted across seven columns, then those counts are weighted over
// seven rows. The counts come from byte 2 and the result goes to byte 0, so the smoothing never
// feeds on its own output.
void Fluid::SmoothMap()
{
    const std::array<RampEntry, 7> ramp = ObstructionRamp();
    uint8_t* pCounts = m_pNeighbours->data();
    for (uint32_t x = 0; x < kCountColumns; ++x)
        for (uint32_t r = 0; r < kMapHeight; ++r) {
            uint8_t n = 0;
            for (uint32_t k = 0; k < kTaps; ++k) n += (*m_pMap)[r * kMapPitch + (x + k) * 4 + 2] == 0x00 ? 1 : 0;
            pCounts[x * kMapHeight + r] = n;
        }
    // The result belongs to the middle of the seven by seven block, so only columns 3 to 252 and
    // rows 3 to 124 are written and the taps stay inside the map.
    for (uint32_t x = 0; x < kCountColumns; ++x)
        for (uint32_t r = 3; r <= kMapHeight - 4; ++r) {
            // a favours the rows before r and b those after it; the larger wins. With counts of 7
            // in the three earlier rows alone, a = 7 * (200 + 167 + 134) = 3507 and b = 889,
            // giving 87. The highest result is 7 * 891 / 40 = 155, which fits the byte.
            uint32_t a = 0, b = 0;
            for (uint32_t k = 0; k < kTaps; ++k) {
                const uint32_t n = pCounts[x * kMapHeight + r - 3 + k];
                a += ramp[k].first * n;
                b += ramp[k].second * n;
            }
            (*m_pMap)[r * kMapPitch + (x + 3) * 4] = static_cast<uint8_t>(std::max(a, b) / 40);
        }
}

void Fluid::UploadMap()
{
    const QelPtr<IXOglRenderContext> pContext = GameRender::GetRenderContext();
    if (!pContext) return;
    XTextureMap* pSurface = GameRender::FindNamedSurface(*pContext, kMapName);
    if (!pSurface && XSUCCEEDED(pContext->CreateSurface(kMapName, kMapWidth, kMapHeight, kImageFormat_A8R8G8B8))) {
        pSurface = GameRender::FindNamedSurface(*pContext, kMapName);
        // One level of 1024-byte rows: offset 0, stride 1024, 131072 bytes.
        if (XImage* pImage = pSurface ? pSurface->GetTexture() : nullptr) {
            pImage->SetMipLevels(1);
            pImage->Allocate();
        }
    }
    XImage* pImage = pSurface ? pSurface->GetTexture() : nullptr;
    uint32_t nBytes = 0;
    // The size check keeps the copy inside the image's buffer. When it fails, the map stays in
    // m_pMap for a later upload.
    if (!pImage || !pImage->GetData(&nBytes) || nBytes < kMapBytes) return;
    std::memcpy(pImage->GetWritableData(), m_pMap->data(), kMapBytes);
    pImage->SetChanged();
}
