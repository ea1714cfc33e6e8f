#pragma once
// Rescaling of image pixels, in two layers.
//
// The raster library: 8-bit channel views over someone else's pixels (or owned by RasterCreate)
// and the general filtered rescaler, which resamples separably in two passes (columns into a
// temporary raster, then rows) from per-pixel lists of source samples and weights. All
// arithmetic is in double and keeps one evaluation order, so an image gives the same bytes on
// every run and thread; nothing here keeps state between calls, so any number of threads may
// rescale at once.
//
// QelScaleImage: one level of an image from a source buffer into a destination buffer, by pixel
// format: the 8-bit-per-channel formats channel by channel with Lanczos3 (A8 with the cubic
// filter, or a 2 x 2 average for an exact halving), the packed 16-bit formats and P8 by exact
// halving only. QelCanScaleImage tells beforehand whether a pair of sizes is supported for a
// format, so that callers can refuse before they change an image.

#include "XS/XImage.h"

#include "XBase/QEL.h"

#include <cstdint>
#include <vector>

// An 8-bit channel: sample (x, y) is at pSamples + y x nSpan + x x nStep.
struct Raster
{
    int nWidth;
    int nHeight;
    uint8_t* pSamples;
    int nSpan;
    int nStep;
};

// A raster owning nWidth x nHeight zeroed samples (span nWidth, step 1); null when memory runs
// out or a size is negative. RasterFree frees the samples and the raster (null allowed).
Raster* RasterCreate(int nWidth, int nHeight);
void RasterFree(Raster* pRaster);

// Copy row y's nWidth samples (column x's nHeight samples) into pBuffer; nothing for a row or
// column outside the raster.
void RasterGetRow(const Raster* pRaster, int y, uint8_t* pBuffer);
void RasterGetColumn(const Raster* pRaster, int x, uint8_t* pBuffer);
// Coordinates outside the raster are ignored (put) or read as 0 (get).
void RasterPutPixel(Raster* pRaster, int x, int y, uint8_t uValue);
uint8_t RasterGetPixel(const Raster* pRaster, int x, int y);

// A filter's value at x, the distance in source samples; 0 outside its support.
using RasterFilter = double (*)(double x);

// The filters by number: 0 box (support 0.5), 1 triangle (1), 2 bell (1.5), 3 B-spline (2),
// 4 cubic (1, the default), 5 Lanczos3 (3), 6 Mitchell with B = C = 1/3 (2).
enum RasterFilterNumber
{
    kRasterFilterBox,
    kRasterFilterTriangle,
    kRasterFilterBell,
    kRasterFilterBSpline,
    kRasterFilterCubic,
    kRasterFilterLanczos3,
    kRasterFilterMitchell,
    kRasterFilter_Count,
};
RasterFilter GetRasterFilter(int nFilter, double* pdSupport);

// One source sample of a destination sample and its weight.
struct RasterContribution
{
    int nIndex;
    double dWeight;
};

// Per destination sample (nDest of them), the source samples (of nSource) it sums and their
// weights. Indices reflect once at the edges (-j below 0, 2n - j - 1 at n and above) and are
// then clamped into the row, so a wide filter over a small source never reads outside it.
std::vector<std::vector<RasterContribution>> RasterContributions(int nDest, int nSource, RasterFilter pfnFilter,
                                                                 double dSupport);

// A weighted sum as a stored sample: clamped to 0-255 and truncated toward zero.
uint8_t RasterClampSample(double dSum);

// Rescales pSource into pDest (each at its own size) with the filter.
void ZoomRaster(Raster* pDest, const Raster* pSource, RasterFilter pfnFilter, double dSupport);
// The same with the filter by number; an unknown number writes " Assert failed: x" and a
// newline to stderr and uses the cubic filter.
void ZoomRasterByFilter(int nFilter, Raster* pDest, const Raster* pSource);

// Whether QelScaleImage rescales a level of the format from nSourceWidth x nSourceHeight to
// nDestWidth x nDestHeight: no size may be 0; R8G8B8, A8R8G8B8, X8R8G8B8 and A8 take any sizes;
// X1R5G5B5, A1R5G5B5, R5G6B5 and P8 only an exact halving in both directions. Every other
// format (the compressed and depth formats among them) is not rescaled. QelCanScaleImage only
// answers; QelCheckScaleImage reports a refusal (P8's report is "QelScaleImageP8 not implemented
// for this size texture and this size target") and answers E_NOTIMPL, else S_OK.
bool QelCanScaleImage(uint32_t eFormat, uint32_t nSourceWidth, uint32_t nSourceHeight, uint32_t nDestWidth,
                      uint32_t nDestHeight);
HRESULT QelCheckScaleImage(uint32_t eFormat, uint32_t nSourceWidth, uint32_t nSourceHeight, uint32_t nDestWidth,
                           uint32_t nDestHeight);

// Rescales one level into the allocated destination; eAlphaClass is the image's (a cut-out
// image's alpha stays 0 or 255). A pair QelCheckScaleImage refuses is reported and answers
// E_NOTIMPL with the destination not written; S_OK otherwise.
HRESULT QelScaleImage(uint32_t eFormat, const uint8_t* pSource, uint32_t nSourceStride, uint32_t nSourceWidth,
                      uint32_t nSourceHeight, uint8_t* pDest, uint32_t nDestWidth, uint32_t nDestHeight,
                      uint32_t nDestStride, uint32_t eAlphaClass);
