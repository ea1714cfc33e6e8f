#include "XS/ImageFormatConverter.h"

#include "XBase/QelAssert.h"
#include "XBase/QelPtr.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Converts one level; adds the bytes it wrote to *pnWritten. Converters do not fail.
using LevelConverter = HRESULT (*)(const uint8_t* pSource, uint32_t eSource, uint32_t nSourceStride, uint32_t nWidth,
                                   uint32_t nHeight, uint8_t* pDest, uint32_t eDest, uint32_t nDestStride,
                                   uint32_t* pnWritten);

struct Rgba
{
    uint8_t r, g, b, a;
};

uint32_t ConverterPixelBytes(uint32_t eFormat)
{
    switch (eFormat) {
    case kImageFormat_A8R8G8B8:
        return 4;
    case kImageFormat_R8G8B8:
        return 3;
    case kImageFormat_A1R5G5B5:
    case kImageFormat_R5G6B5:
        return 2;
    default:
        return 1;
    }
}

uint32_t ReadConverterWord(const uint8_t* p)
{
    return p[0] | (uint32_t{p[1]} << 8);
}

Rgba DecodePixel(uint32_t eFormat, const uint8_t* p)
{
    switch (eFormat) {
    case kImageFormat_A8R8G8B8:
        return {p[0], p[1], p[2], p[3]};
    case kImageFormat_R8G8B8:
        return {p[0], p[1], p[2], 255};
    default: {
        const uint32_t v = ReadConverterWord(p);
        return {static_cast<uint8_t>((v & 31) << 3), static_cast<uint8_t>(((v >> 5) & 31) << 3),
                static_cast<uint8_t>(((v >> 10) & 31) << 3), static_cast<uint8_t>((v & 0x8000) ? 255 : 0)};
    }
    }
}

void EncodePixel(uint32_t eFormat, const Rgba& c, uint8_t* p)
{
    switch (eFormat) {
    case kImageFormat_A8R8G8B8:
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
        break;
    case kImageFormat_R8G8B8:
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        break;
    default: {
        const uint32_t v = ((c.a >> 7) << 15) | ((c.b >> 3) << 10) | ((c.g >> 3) << 5) | (c.r >> 3);
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
        break;
    }
    }
}

HRESULT ConvertPerPixel(const uint8_t* pSource, uint32_t eSource, uint32_t nSourceStride, uint32_t nWidth,
                        uint32_t nHeight, uint8_t* pDest, uint32_t eDest, uint32_t nDestStride, uint32_t* pnWritten)
{
    const uint32_t nFrom = ConverterPixelBytes(eSource), nTo = ConverterPixelBytes(eDest);
    for (uint32_t y = 0; y < nHeight; ++y) {
        const uint8_t* pIn = pSource + uint64_t{y} * nSourceStride;
        uint8_t* pOut = pDest + uint64_t{y} * nDestStride;
        for (uint32_t x = 0; x < nWidth; ++x, pIn += nFrom, pOut += nTo) EncodePixel(eDest, DecodePixel(eSource, pIn), pOut);
    }
    *pnWritten += nDestStride * nHeight;
    return S_OK;
}

// Walks the level's tiles of nTileWidth x nTileHeight pixels, nTileBytes each, calling
// write(tile, pixel index in the tile, x, y) for the pixels that exist; every tile, partial or
// not, advances the destination by its full size.
template <class WritePixel>
void ForEachTile(uint32_t nWidth, uint32_t nHeight, uint32_t nTileWidth, uint32_t nTileHeight, uint32_t nTileBytes,
                 uint8_t* pDest, uint32_t* pnWritten, WritePixel write)
{
    uint8_t* pTile = pDest;
    for (uint32_t ty = 0; ty < nHeight; ty += nTileHeight) {
        for (uint32_t tx = 0; tx < nWidth; tx += nTileWidth) {
            for (uint32_t r = 0; r < nTileHeight && ty + r < nHeight; ++r)
                for (uint32_t c = 0; c < nTileWidth && tx + c < nWidth; ++c) write(pTile, r * nTileWidth + c, tx + c, ty + r);
            pTile += nTileBytes;
            *pnWritten += nTileBytes;
        }
    }
}

void PutHighFirst(uint8_t* pTile, uint32_t nPixel, uint32_t v)
{
    pTile[nPixel * 2] = static_cast<uint8_t>(v >> 8);
    pTile[nPixel * 2 + 1] = static_cast<uint8_t>(v);
}

// 4 x 4 tiles of 64 bytes: the (A, R) pairs of the tile's pixels, then their (G, B) pairs.
HRESULT ConvertTiledRGBA8(const uint8_t* pSource, uint32_t eSource, uint32_t nSourceStride, uint32_t nWidth,
                          uint32_t nHeight, uint8_t* pDest, uint32_t, uint32_t, uint32_t* pnWritten)
{
    const uint32_t nFrom = ConverterPixelBytes(eSource);
    ForEachTile(nWidth, nHeight, 4, 4, 64, pDest, pnWritten, [&](uint8_t* pTile, uint32_t p, uint32_t x, uint32_t y) {
        const Rgba c = DecodePixel(eSource, pSource + uint64_t{y} * nSourceStride + x * nFrom);
        pTile[p * 2] = c.a;
        pTile[p * 2 + 1] = c.r;
        pTile[32 + p * 2] = c.g;
        pTile[32 + p * 2 + 1] = c.b;
    });
    return S_OK;
}

// 4 x 4 tiles of 32 bytes. Nearly opaque pixels (A >= 224) keep five bits a colour and set bit
// 15; the others keep three bits of alpha and four a colour.
HRESULT ConvertTiledRGB5A3(const uint8_t* pSource, uint32_t eSource, uint32_t nSourceStride, uint32_t nWidth,
                           uint32_t nHeight, uint8_t* pDest, uint32_t, uint32_t, uint32_t* pnWritten)
{
    const uint32_t nFrom = ConverterPixelBytes(eSource);
    ForEachTile(nWidth, nHeight, 4, 4, 32, pDest, pnWritten, [&](uint8_t* pTile, uint32_t p, uint32_t x, uint32_t y) {
        const uint8_t* pIn = pSource + uint64_t{y} * nSourceStride + x * nFrom;
        uint32_t v = 0;
        if (eSource == kImageFormat_A1R5G5B5) {
            // The pixel's own five-bit channels; a transparent one keeps the top four of each.
            const uint32_t w = ReadConverterWord(pIn);
            const uint32_t r = w & 31, g = (w >> 5) & 31, b = (w >> 10) & 31;
            v = (w & 0x8000) ? 0x8000 | (r << 10) | (g << 5) | b : ((r >> 1) << 8) | ((g >> 1) << 4) | (b >> 1);
        } else {
            const Rgba c = DecodePixel(eSource, pIn);
            v = c.a >= 224 ? 0x8000 | ((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3)
                           : ((c.a >> 5) << 12) | ((c.r >> 4) << 8) | ((c.g >> 4) << 4) | (c.b >> 4);
        }
        PutHighFirst(pTile, p, v);
    });
    return S_OK;
}

HRESULT ConvertTiledR5G6B5(const uint8_t* pSource, uint32_t eSource, uint32_t nSourceStride, uint32_t nWidth,
                           uint32_t nHeight, uint8_t* pDest, uint32_t, uint32_t, uint32_t* pnWritten)
{
    const uint32_t nFrom = ConverterPixelBytes(eSource);
    ForEachTile(nWidth, nHeight, 4, 4, 32, pDest, pnWritten, [&](uint8_t* pTile, uint32_t p, uint32_t x, uint32_t y) {
        const Rgba c = DecodePixel(eSource, pSource + uint64_t{y} * nSourceStride + x * nFrom);
        pTile[p * 2] = static_cast<uint8_t>((c.r & 0xF8) | (c.g >> 5));
        pTile[p * 2 + 1] = static_cast<uint8_t>((((c.g >> 2) << 5) & 0xE0) | (c.b >> 3));
    });
    return S_OK;
}

// R5G6B5 rearranged into 4 x 4 tiles as the content pipeline has always written it: green is
// taken from bits 5 to 9 only (its top bit is dropped), so the result is not an exact R5G6B5.
HRESULT ConvertTiled565Rearranged(const uint8_t* pSource, uint32_t, uint32_t nSourceStride, uint32_t nWidth,
                                  uint32_t nHeight, uint8_t* pDest, uint32_t, uint32_t, uint32_t* pnWritten)
{
    ForEachTile(nWidth, nHeight, 4, 4, 32, pDest, pnWritten, [&](uint8_t* pTile, uint32_t p, uint32_t x, uint32_t y) {
        const uint32_t v = ReadConverterWord(pSource + uint64_t{y} * nSourceStride + x * 2);
        pTile[p * 2] = static_cast<uint8_t>(((v & 31) << 3) | (((v >> 5) & 31) >> 2));
        pTile[p * 2 + 1] = static_cast<uint8_t>((((v >> 5) & 3) << 6) | ((v >> 11) & 31));
    });
    return S_OK;
}

// 8 x 4 tiles of the index bytes, 8 a tile row.
HRESULT ConvertTiledBytes8x4(const uint8_t* pSource, uint32_t, uint32_t nSourceStride, uint32_t nWidth,
                             uint32_t nHeight, uint8_t* pDest, uint32_t, uint32_t, uint32_t* pnWritten)
{
    ForEachTile(nWidth, nHeight, 8, 4, 32, pDest, pnWritten, [&](uint8_t* pTile, uint32_t p, uint32_t x, uint32_t y) {
        pTile[p] = pSource[uint64_t{y} * nSourceStride + x];
    });
    return S_OK;
}

uint8_t OffsetOf(int nDifference)
{
    // An arithmetic shift of the signed difference, then modulo 256.
    return static_cast<uint8_t>((nDifference >> 2) + 128);
}

// The indices as heights: per pixel the slopes to the right (s) and upwards (t) as offsets
// around 128, written as 4 x 4 tiles of (s, t) pairs. The last column takes s against the
// row's first pixel, the last row writes s = 0x7F and takes t against row 0, and the last pixel
// writes s = 0x80 and t against the row below it (itself in a one-row level), as the pipeline
// has always done.
HRESULT ConvertOffsetMap(const uint8_t* pSource, uint32_t, uint32_t nSourceStride, uint32_t nWidth, uint32_t nHeight,
                         uint8_t* pDest, uint32_t, uint32_t, uint32_t* pnWritten)
{
    const auto h = [&](uint32_t x, uint32_t y) { return int{pSource[uint64_t{y} * nSourceStride + x]}; };
    std::vector<uint8_t> entries(size_t{nWidth} * nHeight * 2);
    for (uint32_t y = 0; y < nHeight; ++y) {
        for (uint32_t x = 0; x < nWidth; ++x) {
            const bool bLastColumn = x + 1 == nWidth, bLastRow = y + 1 == nHeight;
            uint8_t s = 0, t = 0;
            if (bLastColumn && bLastRow) {
                s = 0x80;
                t = OffsetOf(h(x, y) - h(x, y > 0 ? y - 1 : y));
            } else if (bLastRow) {
                s = 0x7F;
                t = OffsetOf(h(x, y) - h(x, 0));
            } else {
                s = OffsetOf(h(x, y) - h(bLastColumn ? 0 : x + 1, y));
                t = OffsetOf(h(x, y) - h(x, y + 1));
            }
            entries[(size_t{y} * nWidth + x) * 2] = s;
            entries[(size_t{y} * nWidth + x) * 2 + 1] = t;
        }
    }
    ForEachTile(nWidth, nHeight, 4, 4, 32, pDest, pnWritten, [&](uint8_t* pTile, uint32_t p, uint32_t x, uint32_t y) {
        pTile[p * 2] = entries[(size_t{y} * nWidth + x) * 2];
        pTile[p * 2 + 1] = entries[(size_t{y} * nWidth + x) * 2 + 1];
    });
    return S_OK;
}

// The console's block and column orders.
constexpr uint8_t kSwizzleBlockT32[32] = {0,  1,  4,  5,  16, 17, 20, 21, 2,  3,  6,  7,  18, 19, 22, 23,
                                          8,  9,  12, 13, 24, 25, 28, 29, 10, 11, 14, 15, 26, 27, 30, 31};
constexpr const uint8_t* kSwizzleBlockT8 = kSwizzleBlockT32;
constexpr uint8_t kSwizzleWordT32[16] = {0, 1, 4, 5, 8, 9, 12, 13, 2, 3, 6, 7, 10, 11, 14, 15};

#define SWIZZLE_E 0, 1, 4, 5, 8, 9, 12, 13
#define SWIZZLE_O 2, 3, 6, 7, 10, 11, 14, 15
#define SWIZZLE_E2 8, 9, 12, 13, 0, 1, 4, 5
#define SWIZZLE_O2 10, 11, 14, 15, 2, 3, 6, 7
constexpr uint8_t kSwizzleWordT8[128] = {
    SWIZZLE_E,  SWIZZLE_E,  SWIZZLE_O,  SWIZZLE_O,  SWIZZLE_E2, SWIZZLE_E2, SWIZZLE_O2, SWIZZLE_O2,
    SWIZZLE_E2, SWIZZLE_E2, SWIZZLE_O2, SWIZZLE_O2, SWIZZLE_E,  SWIZZLE_E,  SWIZZLE_O,  SWIZZLE_O,
};
#undef SWIZZLE_E
#undef SWIZZLE_O
#undef SWIZZLE_E2
#undef SWIZZLE_O2

constexpr uint8_t kSwizzleByteT8[64] = {0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2, 2, 2, 2, 2, 0, 0, 0, 0, 0, 0,
                                        0, 0, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 3, 3, 3, 3,
                                        3, 3, 3, 3, 1, 1, 1, 1, 1, 1, 1, 1, 3, 3, 3, 3, 3, 3, 3, 3};

uint64_t SwizzleWriteAddress(uint32_t x, uint32_t y, uint32_t nBufferWidth)
{
    const uint64_t nPage = uint64_t{y / 64} * (nBufferWidth / 2) + x / 128;
    const uint32_t nBlock = kSwizzleBlockT8[((y % 64) / 16) * 8 + (x % 128) / 16];
    const uint32_t r = y % 16, nColumn = r / 4;
    const uint32_t nWord = kSwizzleWordT8[(nColumn % 2) * 64 + (r % 4) * 16 + x % 16];
    return ((nPage * 32 + nBlock) * 4 + nColumn) * 16 + nWord;
}

uint64_t SwizzleReadAddress(uint32_t x, uint32_t y, uint32_t nBufferWidth)
{
    const uint64_t nPage = uint64_t{y / 32} * nBufferWidth + x / 64;
    const uint32_t nBlock = kSwizzleBlockT32[((y % 32) / 8) * 8 + (x % 64) / 8];
    const uint32_t r = y % 8;
    return ((nPage * 32 + nBlock) * 4 + r / 2) * 16 + kSwizzleWordT32[(r % 2) * 8 + x % 8];
}

// 8-bit indices written in the console's 8-bit arrangement, read back as 32-bit words in its
// 32-bit one: (width / 2) x (height / 2) words. The scratch memory is sized to the highest word
// either arrangement addresses (at least max(8192, width x height) words): a wide, low level's
// pages lie beyond width x height words.
HRESULT ConvertSwizzleP2P8(const uint8_t* pSource, uint32_t, uint32_t nSourceStride, uint32_t nWidth,
                           uint32_t nHeight, uint8_t* pDest, uint32_t, uint32_t, uint32_t* pnWritten)
{
    const uint32_t nBufferWidth = (nWidth + 63) / 64;
    const uint32_t nReadWidth = nWidth / 2, nReadHeight = nHeight / 2;
    const uint32_t nReadBufferWidth = (nReadWidth + 63) / 64;
    uint64_t nWords = std::max<uint64_t>(8192, uint64_t{nWidth} * nHeight);
    const uint64_t nLastWritePage = uint64_t{(nHeight - 1) / 64} * (nBufferWidth / 2) + (nWidth - 1) / 128;
    nWords = std::max(nWords, (nLastWritePage + 1) * 2048);
    if (nReadWidth != 0 && nReadHeight != 0) {
        const uint64_t nLastReadPage = uint64_t{(nReadHeight - 1) / 32} * nReadBufferWidth + (nReadWidth - 1) / 64;
        nWords = std::max(nWords, (nLastReadPage + 1) * 2048);
    }
    std::vector<uint8_t> scratch(nWords * 4);
    for (uint32_t y = 0; y < nHeight; ++y) {
        for (uint32_t x = 0; x < nWidth; ++x) {
            const uint32_t nByte = kSwizzleByteT8[(y % 16 % 4) * 16 + x % 16];
            scratch[SwizzleWriteAddress(x, y, nBufferWidth) * 4 + nByte] = pSource[uint64_t{y} * nSourceStride + x];
        }
    }
    uint8_t* pOut = pDest;
    for (uint32_t y = 0; y < nReadHeight; ++y) {
        for (uint32_t x = 0; x < nReadWidth; ++x, pOut += 4)
            std::memcpy(pOut, scratch.data() + SwizzleReadAddress(x, y, nReadBufferWidth) * 4, 4);
    }
    *pnWritten += 4 * nReadWidth * nReadHeight;
    return S_OK;
}

struct ConversionRow
{
    uint32_t eFrom;
    uint32_t eTo;
    LevelConverter pfnConvert;
};

// Searched in order; a row without a converter is a pair that is not converted.
constexpr ConversionRow kConversionTable[] = {
    {kImageFormat_A8R8G8B8, kImageFormat_R8G8B8, &ConvertPerPixel},
    {kImageFormat_R8G8B8, kImageFormat_A8R8G8B8, &ConvertPerPixel},
    {kImageFormat_A8R8G8B8, kImageFormat_A1R5G5B5, &ConvertPerPixel},
    {kImageFormat_A1R5G5B5, kImageFormat_A8R8G8B8, &ConvertPerPixel},
    {kImageFormat_R8G8B8, kImageFormat_A1R5G5B5, &ConvertPerPixel},
    {kImageFormat_A1R5G5B5, kImageFormat_R8G8B8, &ConvertPerPixel},
    {kImageFormat_R8G8B8, kImageFormat_NgcRGBA8, &ConvertTiledRGBA8},
    {kImageFormat_A8R8G8B8, kImageFormat_NgcRGBA8, &ConvertTiledRGBA8},
    {kImageFormat_A8R8G8B8, kImageFormat_NgcRGB5A3, &ConvertTiledRGB5A3},
    {kImageFormat_A1R5G5B5, kImageFormat_NgcRGB5A3, &ConvertTiledRGB5A3},
    {kImageFormat_R5G6B5, kImageFormat_NgcR5G6B5, &ConvertTiled565Rearranged},
    {kImageFormat_A8R8G8B8, kImageFormat_NgcR5G6B5, &ConvertTiledR5G6B5},
    {kImageFormat_R8G8B8, kImageFormat_NgcR5G6B5, &ConvertTiledR5G6B5},
    // The block format's own layout is not written: rearranging its words as R5G6B5 would write
    // past a level that has no size.
    {kImageFormat_DXT1, kImageFormat_NgcCMPR, nullptr},
    {kImageFormat_P8, kImageFormat_NgcCI12A4, nullptr},
    {kImageFormat_P8, kImageFormat_NgcCI8, &ConvertTiledBytes8x4},
    {kImageFormat_P8, kImageFormat_NgcIndirect, &ConvertOffsetMap},
    {kImageFormat_P4, kImageFormat_NgcCI12A4, nullptr},
    {kImageFormat_P4, kImageFormat_NgcCI8, nullptr},
    // Likewise: the 4-bit tiles are not laid out by the image.
    {kImageFormat_P4, kImageFormat_NgcCI4, nullptr},
    {kImageFormat_P8, kImageFormat_P2P8, &ConvertSwizzleP2P8},
};
static_assert(std::size(kConversionTable) == 21);

LevelConverter FindConverter(uint32_t eFrom, uint32_t eTo)
{
    for (const ConversionRow& row : kConversionTable)
        if (row.eFrom == eFrom && row.eTo == eTo) return row.pfnConvert;
    return nullptr;
}

}  // namespace

HRESULT ConvertImageFormat(XImage* pImage, ImageFormat eTarget)
{
    if (!pImage) {
        QelAssertFailed("ImageFormatConverter", __LINE__, "pSrc != 0");
        return E_POINTER;
    }
    const uint32_t eSource = pImage->GetFormat();
    if (eSource == eTarget) return S_OK;
    const LevelConverter pfnConvert = FindConverter(eSource, eTarget);
    // A target the layout cannot size would keep a destination too small for what is written.
    if (!pfnConvert || XImage::GetBitsPerPixel(eTarget) == 0) return E_NOTIMPL;
    if (!pImage->HoldsLevels(pImage->GetMipLevels())) return E_FAIL;

    // The copy shares the image's arrays until it lays out its own: it is the destination.
    QelPtr<XContainer> pCopyContainer(pImage->Clone());
    auto* pCopy = static_cast<XImage*>(static_cast<XContainer*>(pCopyContainer));
    pCopy->SetFormat(eTarget);
    if (XFAILED(pCopy->Allocate())) return E_NOTIMPL;
    uint32_t nDestBytes = 0;
    pCopy->GetData(&nDestBytes);
    uint8_t* pDest = pCopy->GetWritableData();
    std::memset(pDest, 0, nDestBytes);

    uint32_t nCount = 0, nSourceBytes = 0;
    const uint8_t* pSource = pImage->GetData(&nSourceBytes);
    const uint32_t* pSourceOffsets = pImage->GetOffsets(&nCount);
    const uint32_t* pSourceStrides = pImage->GetStrides(&nCount);
    const uint32_t* pDestStrides = pCopy->GetStrides(&nCount);
    uint32_t w = pImage->GetWidth(), h = pImage->GetHeight();
    uint32_t nWritten = 0;
    HRESULT hr = S_OK;
    for (uint32_t i = 0; i < pImage->GetMipLevels(); ++i) {
        hr = pfnConvert(pSource + pSourceOffsets[i], eSource, pSourceStrides[i], w, h, pDest + nWritten, eTarget,
                        pDestStrides[i], &nWritten);
        if (w >= 2) w /= 2;
        if (h >= 2) h /= 2;
    }
    pImage->CopyFrom(pCopy);
    return hr;
}
