/*
 * Resamples 8-bit image channels with weighted filters and rescales whole image levels by pixel
 * format. QelScaleImage first lets QelCheckScaleImage refuse unsupported formats and sizes, then
 * picks a scaler. The 8-bit-per-channel formats are split into Raster views, one per channel, and
 * go through ZoomRaster, which filters across the width into a temporary raster and then down the
 * height. The packed 16-bit formats and P8 take direct 2 x 2 paths that rely on the exact halving
 * already checked. Cut-out alpha is forced back to 0 or 255 after the filtering, since filtering
 * produces values in between.
 */
#include "XS/ImageRescaler.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The single-precision value of pi, as the filters have always used it.
constexpr double kRescalerPi = 3.1415927410125732;

// The value is sin(pi x) / (pi x). At 0 that would be 0 / 0, so its limit of 1 is returned
// instead.
double RescalerSinc(double x)
{
    x *= kRescalerPi;
    if (x != 0.0) return std::sin(x) / x;
    return 1.0;
}

// The interval is open at -0.5 and closed at 0.5, so a source sample lying exactly between two
// neighbours is not counted twice. Halving four samples with this filter, destination 1 has its
// centre at 2: sample 1 sits at 0.5 and weighs 1, sample 3 sits at -0.5 and weighs 0.
double BoxFilter(double x)
{
    return x > -0.5 && x <= 0.5 ? 1.0 : 0.0;
}

// Falls in a straight line from 1 at the centre to 0 at distance 1, which makes an enlargement a
// linear blend of the two nearest samples.
double TriangleFilter(double x)
{
    if (x < 0.0) x = -x;
    return x < 1.0 ? 1.0 - x : 0.0;
}

// Two parabola pieces that meet at distance 0.5, where both give 0.5. The outer piece reaches 0 at
// 1.5, the support listed in kRasterFilters.
double BellFilter(double x)
{
    if (x < 0.0) x = -x;
    if (x < 0.5) return 0.75 - x * x;
    if (x < 1.5) {
        x = x - 1.5;
        return 0.5 * (x * x);
    }
    return 0.0;
}

// The two cubic pieces join at distance 1 with the value 1/6. The centre weight is only 2/3, so
// even at an unchanged size a sample is mixed with its neighbours.
double BSplineFilter(double x)
{
    if (x < 0.0) x = -x;
    if (x < 1.0) {
        const double tt = x * x;
        return 0.5 * tt * x - tt + 2.0 / 3.0;
    }
    if (x < 2.0) {
        x = 2.0 - x;
        return (1.0 / 6.0) * (x * x * x);
    }
    return 0.0;
}

// Computes 2x^3 - 3x^2 + 1, which goes from 1 at the centre through 0.5 at distance 0.5 to 0 at
// distance 1. It has no negative part, so it does not overshoot at hard edges.
double CubicFilter(double x)
{
    if (x < 0.0) x = -x;
    return x < 1.0 ? (2.0 * x - 3.0) * x * x + 1.0 : 0.0;
}

// A sinc windowed by a sinc three times as wide. It turns negative between distances 1 and 2, so
// sums can leave 0-255 and depend on RasterClampSample.
double Lanczos3Filter(double x)
{
    if (x < 0.0) x = -x;
    return x < 3.0 ? RescalerSinc(x) * RescalerSinc(x / 3.0) : 0.0;
}

// With B and C both 1/3 the centre weight is 8/9, and the two pieces meet at distance 1 with 1/18.
// Beyond that the curve dips below 0 before ending at 2.
double MitchellFilter(double x)
{
    constexpr double B = 1.0 / 3.0;
    constexpr double C = 1.0 / 3.0;
    // Squaring drops the sign, so this may come before x is made positive.
    const double tt = x * x;
    if (x < 0.0) x = -x;
    if (x < 1.0) {
        x = (12.0 - 9.0 * B - 6.0 * C) * (x * tt) + (-18.0 + 12.0 * B + 6.0 * C) * tt + (6.0 - 2.0 * B);
        return x / 6.0;
    }
    if (x < 2.0) {
        x = (-1.0 * B - 6.0 * C) * (x * tt) + (6.0 * B + 30.0 * C) * tt + (-12.0 * B - 48.0 * C) * x +
            (8.0 * B + 24.0 * C);
        return x / 6.0;
    }
    return 0.0;
}

// Pairs a filter with the distance beyond which it is 0. The support sets how many source samples
// RasterContributions lists, so a value too small would cut the filter off and one too large would
// only add zero weights.
struct RasterFilterEntry
{
    RasterFilter pfnFilter;
    double dSupport;
};

// Indexed by RasterFilterNumber, so the rows must stay in the order of that enumeration.
constexpr RasterFilterEntry kRasterFilters[kRasterFilter_Count] = {
    {&BoxFilter, 0.5},    {&TriangleFilter, 1.0}, {&BellFilter, 1.5},     {&BSplineFilter, 2.0},
    {&CubicFilter, 1.0},  {&Lanczos3Filter, 3.0}, {&MitchellFilter, 2.0},
};

// The source index for j: reflected once at each edge, then brought into the row.
int RasterEdgeIndex(int j, int n)
{
    // At n = 4, index -1 becomes 1, 4 becomes 3 and 5 becomes 2: the low edge does not repeat
    // sample 0, while the high edge does repeat the last sample.
    if (j < 0) j = -j;
    else if (j >= n) j = 2 * n - j - 1;
    // Needed when the filter is wider than the row. With n = 2, index -5 reflects to 5, still
    // outside, and is brought to 1.
    return std::clamp(j, 0, n - 1);
}

// Adds in list order; changing the order could change the last bits of the double and, after
// truncation, the stored byte. The indices were already brought into the row by RasterEdgeIndex,
// so no range check is made here.
double RasterWeightedSum(const std::vector<RasterContribution>& list, const uint8_t* pSamples)
{
    double dSum = 0.0;
    for (const RasterContribution& c : list) dSum += pSamples[c.nIndex] * c.dWeight;
    return dSum;
}

// A view of one channel of a packed pixel buffer. The source is only read through it.
Raster ChannelRaster(const uint8_t* pPixels, uint32_t nWidth, uint32_t nHeight, uint32_t nStride, int nChannel,
                     int nStep)
{
    // The channel offset goes into the start pointer, and nStep then skips the other channels of
    // each pixel. Such a view owns nothing and must not be given to RasterFree.
    return Raster{static_cast<int>(nWidth), static_cast<int>(nHeight), const_cast<uint8_t*>(pPixels) + nChannel,
                  static_cast<int>(nStride), nStep};
}

// The threshold matches the averaging paths: two opaque samples of four give 510 / 4 = 127 and
// become 0, three give 191 and become 255.
uint8_t CutOut(uint8_t uAlpha)
{
    return uAlpha < 128 ? 0 : 255;
}

// Works in place on one channel of the finished destination, leaving the other bytes of each pixel
// alone.
void ThresholdRows(uint8_t* pDest, uint32_t nWidth, uint32_t nHeight, uint32_t nStride, uint32_t nStep,
                   uint32_t nChannel)
{
    for (uint32_t y = 0; y < nHeight; ++y) {
        uint8_t* pRow = pDest + uint64_t{y} * nStride + nChannel;
        for (uint32_t x = 0; x < nWidth; ++x) pRow[x * nStep] = CutOut(pRow[x * nStep]);
    }
}

// The channel count also serves as the byte step between pixels, so this fits only tightly packed
// pixels of one byte per channel. Each channel is filtered independently; colour is not weighted
// by alpha.
void ScaleChannels(int nChannels, const uint8_t* pSource, uint32_t nSourceStride, uint32_t nSourceWidth,
                   uint32_t nSourceHeight, uint8_t* pDest, uint32_t nDestWidth, uint32_t nDestHeight,
                   uint32_t nDestStride)
{
    for (int c = 0; c < nChannels; ++c) {
        const Raster source = ChannelRaster(pSource, nSourceWidth, nSourceHeight, nSourceStride, c, nChannels);
        Raster dest = ChannelRaster(pDest, nDestWidth, nDestHeight, nDestStride, c, nChannels);
        // The support must be the one that belongs to the filter: 3.0 is the Lanczos3 entry of
        // kRasterFilters.
        ZoomRaster(&dest, &source, &Lanczos3Filter, 3.0);
    }
}

void QelScaleImageRGB8(const uint8_t* pSource, uint32_t nSourceStride, uint32_t nSourceWidth, uint32_t nSourceHeight,
                       uint8_t* pDest, uint32_t nDestWidth, uint32_t nDestHeight, uint32_t nDestStride)
{
    ScaleChannels(3, pSource, nSourceStride, nSourceWidth, nSourceHeight, pDest, nDestWidth, nDestHeight, nDestStride);
}

void QelScaleImageRGBA8(const uint8_t* pSource, uint32_t nSourceStride, uint32_t nSourceWidth, uint32_t nSourceHeight,
                        uint8_t* pDest, uint32_t nDestWidth, uint32_t nDestHeight, uint32_t nDestStride,
                        uint32_t eAlphaClass)
{
    ScaleChannels(4, pSource, nSourceStride, nSourceWidth, nSourceHeight, pDest, nDestWidth, nDestHeight, nDestStride);
    // Alpha is the fourth byte of each four-byte pixel. It is thresholded only after scaling,
    // because Lanczos3 turns a hard 0 to 255 edge into intermediate values.
    if (eAlphaClass == kAlphaClassCutOut) ThresholdRows(pDest, nDestWidth, nDestHeight, nDestStride, 4, 3);
}

void QelScaleImageA8(const uint8_t* pSource, uint32_t nSourceStride, uint32_t nSourceWidth, uint32_t nSourceHeight,
                     uint8_t* pDest, uint32_t nDestWidth, uint32_t nDestHeight, uint32_t nDestStride,
                     uint32_t eAlphaClass)
{
    const bool bCutOut = eAlphaClass == kAlphaClassCutOut;
    // An exact halving skips the filter and averages each 2 x 2 block. Every source index used, up
    // to 2x + 1 and 2y + 1, then lies inside the source.
    if (nSourceWidth == 2 * nDestWidth && nSourceHeight == 2 * nDestHeight) {
        for (uint32_t y = 0; y < nDestHeight; ++y) {
            const uint8_t* pRow0 = pSource + uint64_t{2 * y} * nSourceStride;
            const uint8_t* pRow1 = pRow0 + nSourceStride;
            uint8_t* pOut = pDest + uint64_t{y} * nDestStride;
            for (uint32_t x = 0; x < nDestWidth; ++x) {
                // The sum is at most 4 x 255 = 1020, so it is kept in 32 bits, and the division
                // below rounds down.
                const uint32_t nSum = pRow0[2 * x] + pRow0[2 * x + 1] + pRow1[2 * x] + pRow1[2 * x + 1];
                const uint8_t uAverage = static_cast<uint8_t>(nSum / 4);
                pOut[x] = bCutOut ? CutOut(uAverage) : uAverage;
            }
        }
        return;
    }
    const Raster source = ChannelRaster(pSource, nSourceWidth, nSourceHeight, nSourceStride, 0, 1);
    Raster dest = ChannelRaster(pDest, nDestWidth, nDestHeight, nDestStride, 0, 1);
    ZoomRaster(&dest, &source, &CubicFilter, 1.0);
    if (bCutOut) ThresholdRows(pDest, nDestWidth, nDestHeight, nDestStride, 1, 0);
}

// Builds the value from bytes, low byte first, so the result depends neither on the host's byte
// order nor on the pointer's alignment.
uint16_t ReadWord16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// The counterpart of ReadWord16; bits above the sixteenth are dropped.
void WriteWord16(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// A 16-bit pixel's channels as bytes: (bits, shift) of red, green, blue and, for 1555, alpha.
struct PackedLayout
{
    uint32_t uBits[3];
    uint32_t uShift[3];
    bool bAlpha;
};

// Also used for X1R5G5B5, whose top bit is therefore averaged in the same way as alpha. The order
// of the three colour entries has no effect on the result, since each channel is written back at
// the shift it was read from.
constexpr PackedLayout kLayout1555 = {{5, 5, 5}, {0, 5, 10}, true};
// Here bit 15 is part of the channel at shift 11, so bAlpha must be false or the alpha step could
// set that channel's top bit.
constexpr PackedLayout kLayout565 = {{5, 6, 5}, {0, 5, 11}, false};

// Each 2 x 2 block becomes one pixel, every channel averaged (rounded down) at 8 bits; the alpha
// bit survives when at least three of the four have it (the average of 0 and 255 reaches 128).
void HalvePacked16(const PackedLayout& layout, const uint8_t* pSource, uint32_t nSourceStride, uint8_t* pDest,
                   uint32_t nDestWidth, uint32_t nDestHeight, uint32_t nDestStride)
{
    for (uint32_t y = 0; y < nDestHeight; ++y) {
        const uint8_t* pRows[2] = {pSource + uint64_t{2 * y} * nSourceStride,
                                   pSource + uint64_t{2 * y + 1} * nSourceStride};
        uint8_t* pOut = pDest + uint64_t{y} * nDestStride;
        for (uint32_t x = 0; x < nDestWidth; ++x) {
            uint32_t uSums[4] = {};
            for (const uint8_t* pRow : pRows) {
                for (uint32_t k = 0; k < 2; ++k) {
                    const uint32_t v = ReadWord16(pRow + (2 * x + k) * 2);
                    for (int c = 0; c < 3; ++c) {
                        const uint32_t uMask = (1u << layout.uBits[c]) - 1;
                        // Shifting up to 8 bits leaves the low bits 0 instead of repeating the
                        // high ones. The shift is undone after averaging: 6-bit values 63, 63, 0
                        // and 0 add up to 504, average to 126 and are stored as 31.
                        uSums[c] += ((v >> layout.uShift[c]) & uMask) << (8 - layout.uBits[c]);
                    }
                    // Summed for every layout, but used only where bAlpha is set.
                    uSums[3] += (v & 0x8000) ? 255 : 0;
                }
            }
            uint32_t uOut = 0;
            for (int c = 0; c < 3; ++c) uOut |= ((uSums[c] / 4) >> (8 - layout.uBits[c])) << layout.uShift[c];
            if (layout.bAlpha && uSums[3] / 4 >= 128) uOut |= 0x8000;
            WriteWord16(pOut + x * 2, uOut);
        }
    }
}

// Takes the top left index of each 2 x 2 block. Indices name palette entries, so averaging 10 and
// 20 to 15 could pick an unrelated colour.
void QelScaleImageP8(const uint8_t* pSource, uint32_t nSourceStride, uint8_t* pDest, uint32_t nDestWidth,
                     uint32_t nDestHeight, uint32_t nDestStride)
{
    for (uint32_t y = 0; y < nDestHeight; ++y) {
        const uint8_t* pRow = pSource + uint64_t{2 * y} * nSourceStride;
        uint8_t* pOut = pDest + uint64_t{y} * nDestStride;
        for (uint32_t x = 0; x < nDestWidth; ++x) pOut[x] = pRow[2 * x];
    }
}

// Doubles in 64 bits, so a large destination size cannot wrap round and match by accident. Both
// directions must halve: 8 x 1 to 4 x 1 is refused because 1 is not twice 1.
bool IsExactHalving(uint32_t nSourceWidth, uint32_t nSourceHeight, uint32_t nDestWidth, uint32_t nDestHeight)
{
    return uint64_t{nSourceWidth} == 2ull * nDestWidth && uint64_t{nSourceHeight} == 2ull * nDestHeight;
}

}  // namespace

// ---- Rasters -------------------------------------------------------------------------------------

Raster* RasterCreate(int nWidth, int nHeight)
{
    if (nWidth < 0 || nHeight < 0) return nullptr;
    const size_t nBytes = static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight);
    // At least one byte is requested because calloc may return null for a size of 0, which would
    // look like a failed allocation.
    auto* pSamples = static_cast<uint8_t*>(std::calloc(nBytes != 0 ? nBytes : 1, 1));
    if (!pSamples) return nullptr;
    return new Raster{nWidth, nHeight, pSamples, nWidth, 1};
}

void RasterFree(Raster* pRaster)
{
    if (!pRaster) return;
    // The samples came from calloc and the struct from new, so each is released by its own
    // counterpart. This suits only rasters from RasterCreate.
    std::free(pRaster->pSamples);
    delete pRaster;
}

void RasterGetRow(const Raster* pRaster, int y, uint8_t* pBuffer)
{
    if (y < 0 || y >= pRaster->nHeight) return;
    // The offset is multiplied as ptrdiff_t rather than int, so a large raster does not overflow
    // int where pointers are wider.
    const uint8_t* p = pRaster->pSamples + static_cast<ptrdiff_t>(y) * pRaster->nSpan;
    for (int x = 0; x < pRaster->nWidth; ++x, p += pRaster->nStep) pBuffer[x] = *p;
}

// Steps by nSpan from sample to sample, so pBuffer needs room for nHeight bytes, not nWidth.
void RasterGetColumn(const Raster* pRaster, int x, uint8_t* pBuffer)
{
    if (x < 0 || x >= pRaster->nWidth) return;
    const uint8_t* p = pRaster->pSamples + static_cast<ptrdiff_t>(x) * pRaster->nStep;
    for (int y = 0; y < pRaster->nHeight; ++y, p += pRaster->nSpan) pBuffer[y] = *p;
}

void RasterPutPixel(Raster* pRaster, int x, int y, uint8_t uValue)
{
    if (x < 0 || x >= pRaster->nWidth || y < 0 || y >= pRaster->nHeight) return;
    pRaster->pSamples[static_cast<ptrdiff_t>(y) * pRaster->nSpan + static_cast<ptrdiff_t>(x) * pRaster->nStep] = uValue;
}

uint8_t RasterGetPixel(const Raster* pRaster, int x, int y)
{
    if (x < 0 || x >= pRaster->nWidth || y < 0 || y >= pRaster->nHeight) return 0;
    return pRaster->pSamples[static_cast<ptrdiff_t>(y) * pRaster->nSpan + static_cast<ptrdiff_t>(x) * pRaster->nStep];
}

RasterFilter GetRasterFilter(int nFilter, double* pdSupport)
{
    // A refused number leaves *pdSupport unwritten, so callers must look at the returned pointer
    // before using the support.
    if (nFilter < 0 || nFilter >= kRasterFilter_Count) return nullptr;
    *pdSupport = kRasterFilters[nFilter].dSupport;
    return kRasterFilters[nFilter].pfnFilter;
}

// ---- The filtered rescaler -----------------------------------------------------------------------

std::vector<std::vector<RasterContribution>> RasterContributions(int nDest, int nSource, RasterFilter pfnFilter,
                                                                 double dSupport)
{
    std::vector<std::vector<RasterContribution>> lists(static_cast<size_t>(std::max(nDest, 0)));
    // Avoids dividing by 0 and still returns one empty list per destination sample, each of which
    // sums to 0.
    if (nSource <= 0) return lists;
    const double dScale = static_cast<double>(nDest) / static_cast<double>(nSource);
    for (int i = 0; i < nDest; ++i) {
        std::vector<RasterContribution>& list = lists[static_cast<size_t>(i)];
        // Destination i is placed at i / dScale in the source: when 8 samples become 4,
        // destination 3 is centred on source 6.
        const double dCenter = static_cast<double>(i) / dScale;
        if (dScale < 1.0) {
            // Shrinking: the filter is widened by the scale and its weights lowered to match.
            const double dWidth = dSupport / dScale;
            // Distances are divided by this so that the widened range maps back onto the filter's
            // own support. The weights are divided by it so that their total stays near 1 although
            // more samples are added.
            const double dFScale = 1.0 / dScale;
            list.reserve(static_cast<size_t>(static_cast<int>(dWidth * 2 + 1)));
            const int nLeft = static_cast<int>(std::ceil(dCenter - dWidth));
            const int nRight = static_cast<int>(std::floor(dCenter + dWidth));
            for (int j = nLeft; j <= nRight; ++j) {
                // Halving four samples with the cubic filter, destination 1 is centred on 2 and
                // covers j = 0 to 4. The filter gives 0, 0.5, 1, 0.5, 0, and dividing by 2 gives
                // the weights 0, 0.25, 0.5, 0.25, 0.
                const double dWeight = pfnFilter((dCenter - static_cast<double>(j)) / dFScale) / dFScale;
                list.push_back({RasterEdgeIndex(j, nSource), dWeight});
            }
        } else {
            list.reserve(static_cast<size_t>(static_cast<int>(dSupport * 2 + 1)));
            // Enlarging 2 samples to 4 with the triangle filter, destination 3 is centred on 1.5
            // and covers j = 1 and 2, each with weight 0.5. Index 2 reflects to 1, so sample 1
            // supplies the whole value and appears twice in the list.
            const int nLeft = static_cast<int>(std::ceil(dCenter - dSupport));
            const int nRight = static_cast<int>(std::floor(dCenter + dSupport));
            for (int j = nLeft; j <= nRight; ++j) {
                const double dWeight = pfnFilter(dCenter - static_cast<double>(j));
                list.push_back({RasterEdgeIndex(j, nSource), dWeight});
            }
        }
    }
    return lists;
}

uint8_t RasterClampSample(double dSum)
{
    // Clamping comes before the cast, so the conversion to a byte cannot wrap: a sum of -3.2 is
    // stored as 0 and 260.0 as 255, while 254.9 is truncated to 254.
    if (dSum < 0.0) return 0;
    if (dSum > 255.0) return 255;
    return static_cast<uint8_t>(static_cast<int>(dSum));
}

void ZoomRaster(Raster* pDest, const Raster* pSource, RasterFilter pfnFilter, double dSupport)
{
    if (pDest->nWidth <= 0 || pDest->nHeight <= 0 || pSource->nWidth <= 0 || pSource->nHeight <= 0) return;
    // Holds the result of the first pass: for a source of 8 x 4 and a destination of 4 x 2 it is 4
    // x 4. Values are clamped and truncated to bytes here already, so swapping the two passes
    // could change the output.
    Raster* pTemp = RasterCreate(pDest->nWidth, pSource->nHeight);
    if (!pTemp) return;

    // Columns: each row of the source into the temporary raster at the destination's width.
    {
        // The contributions depend only on the two widths, so one set of lists serves every row.
        const auto lists = RasterContributions(pDest->nWidth, pSource->nWidth, pfnFilter, dSupport);
        std::vector<uint8_t> row(static_cast<size_t>(pSource->nWidth));
        for (int k = 0; k < pTemp->nHeight; ++k) {
            RasterGetRow(pSource, k, row.data());
            for (int i = 0; i < pTemp->nWidth; ++i)
                RasterPutPixel(pTemp, i, k, RasterClampSample(RasterWeightedSum(lists[static_cast<size_t>(i)], row.data())));
        }
    }
    // Rows: each column of the temporary raster into the destination at its height.
    {
        // This pass reads only the temporary raster, whose height is still the source's, so the
        // lists map that height to the destination's.
        const auto lists = RasterContributions(pDest->nHeight, pTemp->nHeight, pfnFilter, dSupport);
        std::vector<uint8_t> column(static_cast<size_t>(pTemp->nHeight));
        for (int k = 0; k < pDest->nWidth; ++k) {
            RasterGetColumn(pTemp, k, column.data());
            for (int i = 0; i < pDest->nHeight; ++i)
                RasterPutPixel(pDest, k, i,
                               RasterClampSample(RasterWeightedSum(lists[static_cast<size_t>(i)], column.data())));
        }
    }
    RasterFree(pTemp);
}

void ZoomRasterByFilter(int nFilter, Raster* pDest, const Raster* pSource)
{
    double dSupport = 0.0;
    RasterFilter pfnFilter = GetRasterFilter(nFilter, &dSupport);
    // The failed lookup left dSupport at 0; the second call sets it together with the cubic
    // filter, so the two always match.
    if (!pfnFilter) {
        std::fputs(" Assert failed: x\n", stderr);
        pfnFilter = GetRasterFilter(kRasterFilterCubic, &dSupport);
    }
    ZoomRaster(pDest, pSource, pfnFilter, dSupport);
}

// ---- Image levels --------------------------------------------------------------------------------

bool QelCanScaleImage(uint32_t eFormat, uint32_t nSourceWidth, uint32_t nSourceHeight, uint32_t nDestWidth,
                      uint32_t nDestHeight)
{
    // Sizes of 0 are refused before the format is considered, so not even the formats that take
    // any size accept them.
    if (nSourceWidth == 0 || nSourceHeight == 0 || nDestWidth == 0 || nDestHeight == 0) return false;
    switch (eFormat) {
    case kImageFormat_R8G8B8:
    case kImageFormat_A8R8G8B8:
    case kImageFormat_X8R8G8B8:
    case kImageFormat_A8:
        return true;
    case kImageFormat_X1R5G5B5:
    case kImageFormat_A1R5G5B5:
    case kImageFormat_R5G6B5:
    case kImageFormat_P8:
        return IsExactHalving(nSourceWidth, nSourceHeight, nDestWidth, nDestHeight);
    default:
        return false;
    }
}

HRESULT QelCheckScaleImage(uint32_t eFormat, uint32_t nSourceWidth, uint32_t nSourceHeight, uint32_t nDestWidth,
                           uint32_t nDestHeight)
{
    if (QelCanScaleImage(eFormat, nSourceWidth, nSourceHeight, nDestWidth, nDestHeight)) return S_OK;
    // The same order of tests as in QelCanScaleImage: a P8 level with a size of 0 gets the report
    // about 0 pixels, not the one about P8.
    if (nSourceWidth == 0 || nSourceHeight == 0 || nDestWidth == 0 || nDestHeight == 0)
        QelAssertFailed(__FILE__, __LINE__, "false && \"QelScaleImage does not scale an image of 0 pixels\"");
    else if (eFormat == kImageFormat_P8)
        QelAssertFailed("XImageImpl", __LINE__,
                        "QelScaleImageP8 not implemented for this size texture and this size target");
    else if (eFormat == kImageFormat_X1R5G5B5 || eFormat == kImageFormat_A1R5G5B5 || eFormat == kImageFormat_R5G6B5)
        QelAssertFailed(__FILE__, __LINE__, "false && \"QelScaleImage halves 16-bit formats exactly, nothing else\"");
    else
        QelAssertFailed(__FILE__, __LINE__, "false && \"QelScaleImage does not scale this format\"");
    return E_NOTIMPL;
}

HRESULT QelScaleImage(uint32_t eFormat, const uint8_t* pSource, uint32_t nSourceStride, uint32_t nSourceWidth,
                      uint32_t nSourceHeight, uint8_t* pDest, uint32_t nDestWidth, uint32_t nDestHeight,
                      uint32_t nDestStride, uint32_t eAlphaClass)
{
    // Must come before any write. The halving scalers take no source size or do not check one, and
    // would read outside a source smaller than twice the destination.
    const HRESULT hr = QelCheckScaleImage(eFormat, nSourceWidth, nSourceHeight, nDestWidth, nDestHeight);
    if (XFAILED(hr)) return hr;
    switch (eFormat) {
    case kImageFormat_R8G8B8:
        QelScaleImageRGB8(pSource, nSourceStride, nSourceWidth, nSourceHeight, pDest, nDestWidth, nDestHeight,
                          nDestStride);
        break;
    case kImageFormat_A8R8G8B8:
    case kImageFormat_X8R8G8B8:
        QelScaleImageRGBA8(pSource, nSourceStride, nSourceWidth, nSourceHeight, pDest, nDestWidth, nDestHeight,
                           nDestStride, eAlphaClass);
        break;
    case kImageFormat_X1R5G5B5:
    case kImageFormat_A1R5G5B5:
        HalvePacked16(kLayout1555, pSource, nSourceStride, pDest, nDestWidth, nDestHeight, nDestStride);
        break;
    case kImageFormat_R5G6B5:
        HalvePacked16(kLayout565, pSource, nSourceStride, pDest, nDestWidth, nDestHeight, nDestStride);
        break;
    case kImageFormat_A8:
        QelScaleImageA8(pSource, nSourceStride, nSourceWidth, nSourceHeight, pDest, nDestWidth, nDestHeight,
                        nDestStride, eAlphaClass);
        break;
    case kImageFormat_P8:
        QelScaleImageP8(pSource, nSourceStride, pDest, nDestWidth, nDestHeight, nDestStride);
        break;
    default:
        break;
    }
    return S_OK;
}
