// The normal-and-illumination image of the 3-D landscape (normals from the front map, the carved
// mark, the indestructible coverage from the span array), and the fort image copies.

#include "Grubs/Landscape/Landscape3D.h"

#include "Landscape/SpanArray.h"
#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"
#include "XS/XImage.h"
#include "XS/XTextureMap.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

namespace {

// The normal kernel over the offsets -3 .. 3.
constexpr float kLandscapeNormalKernel[7] = {-0.7f, -1.0f, -1.0f, 0.0f, 1.0f, 1.0f, 0.7f};

// Where a column of the span array stands while the texel rows walk up it.
struct LandscapeSpanCursor
{
    // Starts on the column's last span and steps towards its first as the texel rows advance.
    const SpanNode* pNode;
    // Spans left from pNode back to the first, the current one included; 0 once the cursor stands
    // on the empty node.
    uint32_t remaining;
    // Ramp between 0 and 7: one up for a row in an indestructible span, one down for any other, so
    // coverage fades over rows instead of jumping.
    uint32_t counter;
};

// Rows 0 .. 1000 of a kind that never counts: what a column without spans walks on.
SpanNode MakeEmptyLandscapeNode()
{
    SpanNode node{};
    node.SetStart(0);
    node.SetEnd(1000);
    node.SetKind(0);
    return node;
}

// Bends linear coverage into a curve that rises fast at the low end: 64 gives open 0.75 and a
// result of 175, and 128 gives 240. The ends stay put, 0 at 0 and 255 at 255; the clamp is needed
// because 255 rounds up to 256 in float, which would wrap to 0 in a byte.
uint32_t FastShaderCoverage(uint32_t coverage)
{
    const float open = 1.0f - static_cast<float>(coverage) / 256.0f;
    const float curve = (1.0f - open * open * open * open) * 256.0f;
    return static_cast<uint32_t>(std::min(QelTruncToInt32(curve), 255));
}

// What a texel's normal and carved mark sum over the samples around it (offsets -3 .. 3 in both
// directions, the centre left out).
struct TexelSums
{
    // gz starts at 1 and grows by 1 for each sample, so it stays positive and the later division
    // by the length is defined. A flat inside texel ends at (0, 0, 49).
    float gx = 0.0f, gy = 0.0f, gz = 1.0f;
    // Five for each carved sample: at most 48 * 5 = 240, which still fits the texel's byte.
    uint32_t mark = 0;
};

// One sample's share: the same operations in the same order for every texel, so that a texel
// whose samples all lie inside the map (summed unrolled below) and one at the map's edge (summed
// in loops) take the same bits.
inline void AddTexelSample(TexelSums& sums, uint16_t sample, int32_t h0, float scale, float kx, float ky)
{
    // The shift by 15 and the mask below rely on the carved bit being the top bit and the depth
    // filling the other fifteen.
    static_assert(ILandscape3D::kCarvedSampleBit == 0x8000 && Landscape3D::kDepthMask == 0x7FFF);
    sums.mark += (sample >> 15) * 5u;
    // A sample deeper in value than the centre gives a negative d, so the sum leans away from the
    // side where values rise.
    const float d = -static_cast<float>((sample & Landscape3D::kDepthMask) - h0) * scale;
    sums.gx += d * kx;
    sums.gy += d * ky;
    sums.gz += 1.0f;
}

// Clips the square of samples to the map before any address is formed. At x = 0 dx runs 0 .. 3,
// and at x = resX - 1 it runs -3 .. 0; a corner texel thus sums 15 samples instead of 48. The
// centre itself must lie inside the map.
TexelSums SumEdgeTexel(const uint16_t* pCentre, ptrdiff_t sampleRow, int32_t x, int32_t y, int32_t resX, int32_t resY,
                       int32_t h0, float scale)
{
    TexelSums sums;
    const int32_t dyFirst = std::max(-y, -3), dyEnd = std::min(resY - y, 4);
    for (int32_t dx = std::max(-x, -3); dx < std::min(resX - x, 4); ++dx)
        for (int32_t dy = dyFirst; dy < dyEnd; ++dy)
            if (dx != 0 || dy != 0)
                AddTexelSample(sums, pCentre[2 * dx + dy * sampleRow], h0, scale, kLandscapeNormalKernel[dx + 3],
                               kLandscapeNormalKernel[dy + 3]);
    return sums;
}

// For texels at least three away from every edge, since no offset is checked here. The single
// index is split into the two offsets: 0 gives (-3, -3), 8 gives (-2, -2), 24 the skipped centre
// and 48 gives (3, 3). The comma fold runs left to right, which keeps the order of additions equal
// to that of SumEdgeTexel.
template <int... Offsets>
TexelSums SumInsideTexel(const uint16_t* pCentre, ptrdiff_t sampleRow, int32_t h0, float scale,
                         std::integer_sequence<int, Offsets...>)
{
    TexelSums sums;
    // The 49 offsets of the square in order, x outer, y inner, the centre skipped: unrolled, the
    // kernel's factors are constants and no loop or bound is tested for each sample.
    const auto add = [&]<int dx, int dy>() {
        if constexpr (dx != 0 || dy != 0)
            AddTexelSample(sums, pCentre[2 * dx + dy * sampleRow], h0, scale, kLandscapeNormalKernel[dx + 3],
                           kLandscapeNormalKernel[dy + 3]);
    };
    (add.template operator()<Offsets / 7 - 3, Offsets % 7 - 3>(), ...);
    return sums;
}

}  // namespace

// ---- The image ----------------------------------------------------------------------------------

void Landscape3D::CreateNormalImage()
{
    m_pNormalImage = new XImage;
    m_pNormalImage->SetFormat(kImageFormat_A8R8G8B8);
    // Width and height are swapped on purpose: texels are addressed as x * m_nResY + y, so one
    // image row holds one column of the landscape.
    m_pNormalImage->SetWidth(static_cast<uint16_t>(m_nResY));
    m_pNormalImage->SetHeight(static_cast<uint16_t>(m_nResX));
    m_pNormalImage->SetMipLevels(1);
    m_pNormalImage->Allocate();
    // Must follow Allocate, because NormalTexels checks the size of the image's data before
    // handing it out.
    ClearNormalImage();
    m_pNormalTexture = new XOglTextureMap;
    m_pNormalTexture->SetTexture(m_pNormalImage);
    m_pNormalTexture->SetMagFilter(static_cast<FilterMode>(3));
    m_pNormalTexture->SetMinFilter(static_cast<FilterMode>(3));
    m_pNormalTexture->SetAddressModeS(static_cast<AddressMode>(2));
    m_pNormalTexture->SetAddressModeT(static_cast<AddressMode>(2));
}

XImage* Landscape3D::GetNormalImage() const
{
    return m_pNormalImage;
}

XOglTextureMap* Landscape3D::GetNormalTexture() const
{
    return m_pNormalTexture;
}

// The way to the texels for writing. It returns null without an image or with one that is too
// small, so callers test the result. It also marks the image changed, which is why GetTexel reads
// through GetData instead.
uint8_t* Landscape3D::NormalTexels()
{
    if (!m_pNormalImage) return nullptr;
    uint32_t bytes = 0;
    m_pNormalImage->GetData(&bytes);
    const bool bHoldsTexels = bytes >= static_cast<uint32_t>(m_nResX) * static_cast<uint32_t>(m_nResY) * 4;
    QELASSERT(bHoldsTexels && "The normal image does not hold the mesh's texels");
    if (!bHoldsTexels) return nullptr;
    // The texture uploads the image again only when it is marked changed: without the mark a
    // crater's texels would stay in memory and the drawn land keep the texels of its first frame.
    m_pNormalImage->SetChanged();
    return m_pNormalImage->GetWritableData();
}

void Landscape3D::ClearNormalImage()
{
    if (uint8_t* pTexels = NormalTexels()) std::memset(pTexels, 0, size_t(m_nResX) * size_t(m_nResY) * 4);
}

// Null for a position outside the mesh or beyond the data. With m_nResY = 512, texel (3, 10) lies
// at (3 * 512 + 10) * 4 = byte 6184.
const uint8_t* Landscape3D::GetTexel(int32_t x, int32_t y) const
{
    if (!m_pNormalImage || x < 0 || y < 0 || x >= m_nResX || y >= m_nResY) return nullptr;
    uint32_t bytes = 0;
    const uint8_t* pData = m_pNormalImage->GetData(&bytes);
    const size_t offset = (size_t(x) * size_t(m_nResY) + size_t(y)) * 4;
    return offset + 4 <= bytes ? pData + offset : nullptr;
}

// ---- Texels -------------------------------------------------------------------------------------

void Landscape3D::UpdateWholeTexture()
{
    // Without spans the coverage byte of each texel is left as it is; normals and carved marks are
    // computed anew.
    UpdateTextureRegion(0, 0, m_nResX, m_nResY, nullptr);
}

// Recomputes the texels of x0 .. x1 - 1 and y0 .. y1 - 1, clamped to the mesh; an empty or
// reversed range writes nothing. Coordinates are in texels, half the resolution of the front map.
// Samples are read up to three texels beyond the range, so a change to the map affects texels
// outside the changed area too.
void Landscape3D::UpdateTextureRegion(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const SpanArray* pSpans)
{
    uint8_t* pTexels = NormalTexels();
    if (!pTexels) return;
    // Turns a difference of depth values into the scale on which each sample adds 1 to gz; it sets
    // how steep the normals come out.
    const float scale = m_WorldDepth / DepthLayers::kHeightScale;
    x0 = std::clamp(x0, 0, m_nResX);
    x1 = std::clamp(x1, 0, m_nResX);
    y0 = std::clamp(y0, 0, m_nResY);
    y1 = std::clamp(y1, 0, m_nResY);
    const int32_t H = MapH();
    const SpanNode emptyNode = MakeEmptyLandscapeNode();
    // A texel samples every second column and row of the front map: the samples of one texel
    // and the next lie two entries and two rows apart.
    const uint16_t* pFront = m_FrontMap.data();
    const ptrdiff_t sampleRow = 2 * static_cast<ptrdiff_t>(MapW());

    for (int32_t x = x0; x < x1; ++x) {
        const bool bInsideColumn = x >= 3 && x + 3 < m_nResX;
        LandscapeSpanCursor cursors[7];
        if (pSpans) {
            for (int k = 0; k < 7; ++k) {
                // The seven map columns centred on texel column x: x = 10 takes 17 .. 23. Columns
                // off the span array keep the empty node and add nothing.
                const int32_t c = 2 * x - 3 + k;
                cursors[k] = {&emptyNode, 0, 0};
                if (c < 0 || c >= pSpans->GetNumLines()) continue;
                const std::span<const SpanNode> spans = pSpans->GetSpans(static_cast<uint32_t>(c));
                if (!spans.empty()) cursors[k] = {&spans.back(), static_cast<uint32_t>(spans.size()), 0};
            }
        }
        for (int32_t y = y0; y < y1; ++y) {
            uint32_t coverage = 0;
            if (pSpans) {
                // Span rows run against texel rows, two for each texel: with H = 720, y = 0 looks
                // at row 717 and y = 1 at 715. That is why the cursors begin at the last span; the
                // spans must be sorted by rising start.
                const int32_t sy = H - 2 * y - 3;
                uint32_t sum = 0;
                for (LandscapeSpanCursor& cursor : cursors) {
                    if (sy < cursor.pNode->GetStart()) {
                        if (cursor.remaining > 1) {
                            --cursor.pNode;
                            --cursor.remaining;
                        } else {
                            // Past the first span the counter is carried over, so the coverage
                            // still runs down step by step.
                            cursor = {&emptyNode, 0, cursor.counter};
                        }
                    }
                    if (sy < cursor.pNode->GetEnd() && cursor.pNode->GetKind() == kSpanKind_Indestructible)
                        cursor.counter = std::min(cursor.counter + 1, 7u);
                    else if (cursor.counter > 0)
                        --cursor.counter;
                    sum += cursor.counter;
                }
                // Seven columns of at most 7 sum to 49, which maps to 255; a sum of 25 gives 130.
                coverage = sum * 255 / 49;
            }

            const uint16_t* pCentre = pFront + y * sampleRow + 2 * static_cast<ptrdiff_t>(x);
            // The carved bit is masked off, or a carved centre would look 32768 steps away from
            // its neighbours.
            const int32_t h0 = *pCentre & kDepthMask;
            const TexelSums sums = bInsideColumn && y >= 3 && y + 3 < m_nResY
                                       ? SumInsideTexel(pCentre, sampleRow, h0, scale, std::make_integer_sequence<int, 49>())
                                       : SumEdgeTexel(pCentre, sampleRow, x, y, m_nResX, m_nResY, h0, scale);
            const float inverse = 1.0f / std::sqrt(sums.gx * sums.gx + sums.gy * sums.gy + sums.gz * sums.gz);
            uint8_t* pTexel = pTexels + (size_t(x) * size_t(m_nResY) + size_t(y)) * 4;
            // A unit normal's component from -1 to 1 is stored as 28 to 228 with 128 for zero; 0.5
            // becomes 178. The third component is not stored, but its sign is known to be
            // positive.
            pTexel[0] = static_cast<uint8_t>(QelTruncToInt32(sums.gx * inverse * 100.0f + 128.0f));
            pTexel[1] = static_cast<uint8_t>(QelTruncToInt32(sums.gy * inverse * 100.0f + 128.0f));
            if (pSpans) pTexel[2] = static_cast<uint8_t>(m_bFastShader ? FastShaderCoverage(coverage) : coverage);
            pTexel[3] = static_cast<uint8_t>(sums.mark);
        }
    }
}

// Sets the coverage byte of one map column to 0 or 255, without the ramp of UpdateTextureRegion.
// Here x counts map columns, so 6 and 7 both write texel column 3 and the later call wins. A
// column beyond the span array is cleared, while a null array leaves the texels alone.
void Landscape3D::MarkIndestructibleColumn(int32_t x, const SpanArray* pSpans)
{
    const int32_t W = MapW(), H = MapH();
    if (x < 0 || x >= W || !pSpans) return;
    uint8_t* pTexels = NormalTexels();
    if (!pTexels) return;
    const uint32_t uRowWidth = static_cast<uint32_t>(W / 2);
    const uint32_t uColumnHeight = static_cast<uint32_t>(H / 2);
    const std::span<const SpanNode> spans =
        x < pSpans->GetNumLines() ? pSpans->GetSpans(static_cast<uint32_t>(x)) : std::span<const SpanNode>();
    for (int32_t y = 0; y < H; ++y) {
        // Map rows run against texel rows: with H = 720, rows 0 and 1 share texel row 359 and row
        // 719 lands in 0. The column stride is H / 2, which must equal m_nResY for this index to
        // agree with GetTexel.
        const uint32_t index = static_cast<uint32_t>((H - 1 - y) / 2) + static_cast<uint32_t>(x / 2) * uColumnHeight;
        QELASSERT(index < (uRowWidth * uColumnHeight));
        if (index >= uRowWidth * uColumnHeight) continue;
        uint8_t value = 0;
        for (const SpanNode& node : spans) {
            // Reaches one row past the node's end: a span 10 .. 19 marks rows 10 to 20.
            if (node.GetKind() == kSpanKind_Indestructible && node.GetStart() <= y && y <= node.GetEnd() + 1) value = 255;
        }
        pTexels[size_t(index) * 4 + 2] = value;
    }
}

// ---- Fort images --------------------------------------------------------------------------------

namespace {

// Whether the copy's rectangle lies inside both images' data at the given unit size.
bool LandscapeCopyFits(const Landscape3D::CopyRect& copy, uint32_t unitBytes)
{
    uint32_t srcBytes = 0, destBytes = 0;
    copy.pImageSrc->GetData(&srcBytes);
    copy.pImageDest->GetData(&destBytes);
    if (copy.srcEndRow < copy.srcFirstRow || copy.srcEndColumn < copy.srcFirstColumn) return false;
    if (copy.srcEndColumn > copy.srcPitch) return false;
    const uint64_t columns = copy.srcEndColumn - copy.srcFirstColumn;
    if (copy.destFirstColumn + columns > copy.destPitch) return false;
    const uint64_t srcEnd = (uint64_t(copy.srcEndRow) * copy.srcPitch) * unitBytes;
    const uint64_t destEnd =
        (uint64_t(copy.destFirstRow + (copy.srcEndRow - copy.srcFirstRow)) * copy.destPitch) * unitBytes;
    return srcEnd <= srcBytes && destEnd <= destBytes;
}

// Copies row by row, as the two pitches may differ. Rows, columns and pitches count units of
// unitBytes, not bytes. The rows are moved with memcpy, so source and destination must not
// overlap.
void CopyLandscapeRect(const Landscape3D::CopyRect* pCopyData, uint32_t unitBytes)
{
    QELASSERT(pCopyData != 0);
    if (!pCopyData || !pCopyData->pImageSrc || !pCopyData->pImageDest) return;
    const bool bFits = LandscapeCopyFits(*pCopyData, unitBytes);
    QELASSERT(bFits && "The fort images are too small for the copy");
    if (!bFits) return;
    uint32_t bytes = 0;
    const uint8_t* pSrc = pCopyData->pImageSrc->GetWritableData();
    uint8_t* pDest = pCopyData->pImageDest->GetWritableData();
    pCopyData->pImageSrc->GetData(&bytes);
    const size_t rowBytes = size_t(pCopyData->srcEndColumn - pCopyData->srcFirstColumn) * unitBytes;
    for (uint32_t i = 0; i < pCopyData->srcEndRow - pCopyData->srcFirstRow; ++i) {
        const size_t from = (size_t(pCopyData->srcFirstRow + i) * pCopyData->srcPitch + pCopyData->srcFirstColumn) * unitBytes;
        const size_t to =
            (size_t(pCopyData->destFirstRow + i) * pCopyData->destPitch + pCopyData->destFirstColumn) * unitBytes;
        std::memcpy(pDest + to, pSrc + from, rowBytes);
    }
}

}  // namespace

void Landscape3D::CopyTexelRect(const CopyRect* pCopyData)
{
    CopyLandscapeRect(pCopyData, 4);
}

// One unit is a DXT5 block, 16 bytes for 4 by 4 texels, so the rectangle is given in blocks.
void Landscape3D::CopyBlockRect(const CopyRect* pCopyData)
{
    CopyLandscapeRect(pCopyData, 16);
}

// Copies the right images into the fort images, diffuse and normal. All four images are needed;
// with one missing, neither copy is made. After that the pairs are independent, and a wrong format
// skips just its own pair.
void Landscape3D::CopyFortHalves(XImage* pFortD, XImage* pFortN, XImage* pRightD, XImage* pRightN)
{
    if (!pFortD || !pFortN || !pRightD || !pRightN) return;
    // In blocks: 256 stands for 1024 texels.
    const CopyRect CopyDataD = {pRightD, pFortD, 768, 256, 0, 0, 256, 512, 0, 256};
    QELASSERT(CopyDataD.pImageDest->GetFormat() == CopyDataD.pImageSrc->GetFormat() &&
              "Fort diffuse textures are different formats");
    QELASSERT(CopyDataD.pImageDest->GetFormat() == kImageFormat_DXT5 && "Fort diffuse texture must be DXT5");
    // Tested apart from the asserts, since the unit size of the copy holds for this format alone.
    if (pFortD->GetFormat() == kImageFormat_DXT5 && pRightD->GetFormat() == kImageFormat_DXT5) CopyBlockRect(&CopyDataD);

    // In texels, as this format is not compressed.
    const CopyRect CopyDataN = {pRightN, pFortN, 3072, 1536, 0, 0, 1536, 3072, 0, 1536};
    QELASSERT(CopyDataN.pImageDest->GetFormat() == CopyDataN.pImageSrc->GetFormat() &&
              "Fort normal textures are different formats");
    QELASSERT(CopyDataN.pImageDest->GetFormat() == kImageFormat_A8R8G8B8 && "Fort normal texture must be A8_R8_G8_B8");
    if (pFortN->GetFormat() == kImageFormat_A8R8G8B8 && pRightN->GetFormat() == kImageFormat_A8R8G8B8)
        CopyTexelRect(&CopyDataN);
}
