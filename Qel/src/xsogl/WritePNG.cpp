/*
 * Converts images to BMP and PNG and reads PNG back. Both writers take their pixels through one
 * helper, which finds the first mip level and refuses an image whose data is too short for it.
 * Images here hold their bottom row first: BMP output keeps that order, while PNG encoding and
 * decoding each turn the rows over. Decoding checks the size announced in the PNG against a
 * configurable limit before it unpacks pixels, then refills the caller's image.
 */
#include "xsogl/WritePNG.h"

#include "XS/XImage.h"

#include "XBase/IXStream.h"
#include "XBase/StaticSettings.h"

#include <lodepng.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kBmpHeaderBytes = 54;
constexpr uint32_t kGreyTableBytes = 1024;
// About 72 pixels per inch.
constexpr int32_t kPixelsPerMetre = 2834;

// Low byte first whatever the host's byte order, as BMP requires: 0x1234 goes out as 34 12.
void PutU16(std::vector<uint8_t>& out, uint32_t uValue)
{
    out.push_back(static_cast<uint8_t>(uValue));
    out.push_back(static_cast<uint8_t>(uValue >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t uValue)
{
    PutU16(out, uValue & 0xFFFF);
    PutU16(out, uValue >> 16);
}

HRESULT WriteAll(IXSequentialStream* pStream, const void* pBytes, uint32_t uCount)
{
    return pStream->Write(pBytes, uCount, nullptr);
}

// Level 0's rows, uRowBytes each at the image's own stride, when Data holds all of them.
const uint8_t* Level0(const XImage* pImage, uint32_t uRowBytes, uint32_t* puStride)
{
    // The counts start at 0 and are tested before element 0 of either array is read.
    uint32_t nStrides = 0;
    uint32_t nOffsets = 0;
    uint32_t nBytes = 0;
    const uint32_t* pStrides = pImage->GetStrides(&nStrides);
    const uint32_t* pOffsets = pImage->GetOffsets(&nOffsets);
    const uint8_t* pData = pImage->GetData(&nBytes);
    if (nStrides == 0 || nOffsets == 0 || !pData || pStrides[0] < uRowBytes) return nullptr;
    const uint64_t nHeight = pImage->GetHeight();
    // The last row needs only its pixels, not a full stride: 3 rows of 10 bytes at stride 12 from
    // offset 0 end at 2 * 12 + 10 = 34. The 64-bit height keeps the product from wrapping.
    const uint64_t nEnd = nHeight == 0 ? pOffsets[0] : pOffsets[0] + (nHeight - 1) * pStrides[0] + uRowBytes;
    if (nEnd > nBytes) return nullptr;
    *puStride = pStrides[0];
    return pData + pOffsets[0];
}

}  // namespace

uint32_t GetMaxPngSide()
{
    int32_t nSide = 8192;
    GetStaticSetting("Render.MaxPngSide", &nSide);
    // A zero or negative setting gives 0, and DecodePngImage then refuses every image, since no
    // side passes the limit.
    return nSide > 0 ? static_cast<uint32_t>(nSide) : 0;
}

// Alpha is dropped from four-byte pixels. A failed write ends the call at once, with whatever went
// before it already in the stream.
HRESULT WriteBmpImage(XImage* pImage, IXSequentialStream* pStream)
{
    if (!pImage || !pStream) return E_INVALIDARG;
    uint32_t uBits = 0;
    switch (pImage->GetFormat()) {
    case kImageFormat_R8G8B8:
    case kImageFormat_A8R8G8B8:
        uBits = 24;
        break;
    case kImageFormat_A8:
        uBits = 8;
        break;
    default:
        return E_FAIL;
    }
    const uint32_t uWidth = pImage->GetWidth();
    const uint32_t uHeight = pImage->GetHeight();
    const uint32_t uSourcePixel = pImage->GetFormat() == kImageFormat_A8R8G8B8 ? 4 : uBits / 8;
    uint32_t uStride = 0;
    const uint8_t* pRows = Level0(pImage, uWidth * uSourcePixel, &uStride);
    // An image of height 0 may have no rows; it yields just the headers and, for grey, the table.
    if (!pRows && uHeight != 0) return E_FAIL;

    const uint32_t uRowBytes = uWidth * uBits / 8;
    const uint32_t uPixelBytes = uRowBytes * uHeight;
    const bool bGrey = uBits == 8;
    std::vector<uint8_t> header;
    header.push_back('B');
    header.push_back('M');
    // A 4 by 2 colour image gives 54 + 4 * 3 * 2 = 78 bytes.
    PutU32(header, kBmpHeaderBytes + uPixelBytes + (bGrey ? kGreyTableBytes : 0));
    PutU32(header, 0);
    // Where the pixels start: 54 for colour, 54 + 1024 = 1078 for grey, past the table.
    PutU32(header, kBmpHeaderBytes + (bGrey ? kGreyTableBytes : 0));
    PutU32(header, 40);
    PutU32(header, uWidth);
    // A positive height tells BMP readers that the bottom row comes first, so the rows below need
    // no flip.
    PutU32(header, uHeight);
    PutU16(header, 1);
    PutU16(header, uBits);
    PutU32(header, 0);
    PutU32(header, uPixelBytes);
    PutU32(header, static_cast<uint32_t>(kPixelsPerMetre));
    PutU32(header, static_cast<uint32_t>(kPixelsPerMetre));
    PutU32(header, bGrey ? 256 : 0);
    PutU32(header, bGrey ? 256 : 0);
    HRESULT hr = WriteAll(pStream, header.data(), static_cast<uint32_t>(header.size()));
    if (XFAILED(hr)) return hr;
    // An 8-bit BMP looks its colours up in a table, so entry i is the grey (i, i, i) and each
    // stored byte shows as its own value.
    for (uint32_t i = 0; bGrey && i < 256; ++i) {
        const uint8_t entry[4] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i), 0};
        hr = WriteAll(pStream, entry, sizeof(entry));
        if (XFAILED(hr)) return hr;
    }
    std::vector<uint8_t> row(uRowBytes);
    for (uint32_t y = 0; y < uHeight; ++y) {
        const uint8_t* pSource = pRows + uint64_t{y} * uStride;
        if (bGrey) {
            std::memcpy(row.data(), pSource, uRowBytes);
        } else {
            for (uint32_t x = 0; x < uWidth; ++x) {
                const uint8_t* pPixel = pSource + x * uSourcePixel;
                // BMP wants blue first: source bytes 10, 20, 30 are stored as 30, 20, 10.
                row[x * 3 + 0] = pPixel[2];
                row[x * 3 + 1] = pPixel[1];
                row[x * 3 + 2] = pPixel[0];
            }
        }
        hr = WriteAll(pStream, row.data(), uRowBytes);
        if (XFAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT EncodePngImage(XImage* pImage, uint8_t** ppBuffer, uint32_t* puSize)
{
    // A pointer that is already set is refused, so a block the caller still holds is never
    // overwritten.
    if (!ppBuffer || !puSize || *ppBuffer) return E_FAIL;
    *puSize = 0;
    if (!pImage) return E_FAIL;
    uint32_t uPixel = 0;
    if (pImage->GetFormat() == kImageFormat_R8G8B8)
        uPixel = 3;
    else if (pImage->GetFormat() == kImageFormat_A8R8G8B8)
        uPixel = 4;
    else
        return E_FAIL;
    const uint32_t uWidth = pImage->GetWidth();
    const uint32_t uHeight = pImage->GetHeight();
    if (uWidth == 0 || uHeight == 0) return E_FAIL;
    uint32_t uStride = 0;
    const uint8_t* pRows = Level0(pImage, uWidth * uPixel, &uStride);
    if (!pRows) return E_FAIL;

    std::vector<uint8_t> rgba(size_t{uWidth} * uHeight * 4);
    for (uint32_t i = 0; i < uHeight; ++i) {
        // PNG starts at the top: with 3 rows, output row 0 comes from source row 2.
        const uint8_t* pSource = pRows + uint64_t{uHeight - 1 - i} * uStride;
        uint8_t* pOut = rgba.data() + size_t{i} * uWidth * 4;
        for (uint32_t x = 0; x < uWidth; ++x) {
            const uint8_t* pPixel = pSource + x * uPixel;
            pOut[x * 4 + 0] = pPixel[0];
            pOut[x * 4 + 1] = pPixel[1];
            pOut[x * 4 + 2] = pPixel[2];
            // Three-byte pixels become fully opaque.
            pOut[x * 4 + 3] = uPixel == 4 ? pPixel[3] : 255;
        }
    }
    unsigned char* pEncoded = nullptr;
    size_t nEncoded = 0;
    const unsigned uError = lodepng_encode32(&pEncoded, &nEncoded, rgba.data(), uWidth, uHeight);
    if (uError || !pEncoded || nEncoded > UINT32_MAX) {
        std::free(pEncoded);
        return E_FAIL;
    }
    // The caller gets a malloc'ed copy of exactly the encoded size, to be released with free; the
    // encoder's own buffer goes on either outcome.
    auto* pBlock = static_cast<uint8_t*>(std::malloc(nEncoded));
    if (pBlock) std::memcpy(pBlock, pEncoded, nEncoded);
    std::free(pEncoded);
    if (!pBlock) return E_FAIL;
    *ppBuffer = pBlock;
    *puSize = static_cast<uint32_t>(nEncoded);
    return S_OK;
}

// A PNG that is refused or fails to decode leaves the image untouched; once its format is set
// below, a failure leaves it changed.
HRESULT DecodePngImage(XImage* pImage, const void* pData, uint32_t uSize)
{
    if (!pImage || !pData || uSize == 0) return E_FAIL;
    const auto* pBytes = static_cast<const unsigned char*>(pData);
    unsigned uWidth = 0;
    unsigned uHeight = 0;
    LodePNGState state;
    lodepng_state_init(&state);
    // Reads only the header, so an oversized picture is turned away before memory for its pixels
    // is allocated.
    const unsigned uInspect = lodepng_inspect(&uWidth, &uHeight, &state, pBytes, uSize);
    lodepng_state_cleanup(&state);
    const uint32_t uMaxSide = GetMaxPngSide();
    // The 0xFFFF bound holds even under a larger setting, because the image's sides are set as
    // 16-bit values: 65536 would turn into 0.
    if (uInspect || uWidth == 0 || uHeight == 0 || uWidth > uMaxSide || uHeight > uMaxSide || uWidth > 0xFFFF ||
        uHeight > 0xFFFF)
        return E_FAIL;

    unsigned char* pRgba = nullptr;
    const unsigned uError = lodepng_decode32(&pRgba, &uWidth, &uHeight, pBytes, uSize);
    // Decoding wrote the sides again, so they are tested once more before use.
    if (uError || !pRgba || uWidth == 0 || uHeight == 0 || uWidth > uMaxSide || uHeight > uMaxSide) {
        std::free(pRgba);
        return E_FAIL;
    }
    pImage->SetFormat(kImageFormat_A8R8G8B8);
    pImage->SetWidth(static_cast<uint16_t>(uWidth));
    pImage->SetHeight(static_cast<uint16_t>(uHeight));
    pImage->SetMipLevels(1);
    HRESULT hr = pImage->Allocate();
    if (!XFAILED(hr)) {
        uint8_t* pOut = pImage->GetWritableData();
        const size_t nRow = size_t{uWidth} * 4;
        // Flips back to bottom row first, with rows packed width * 4 bytes apart from the start of
        // the data; this relies on Allocate laying out the single level that way.
        for (uint32_t i = 0; pOut && i < uHeight; ++i)
            std::memcpy(pOut + size_t{uHeight - 1 - i} * nRow, pRgba + size_t{i} * nRow, nRow);
        if (!pOut) hr = E_FAIL;
    }
    std::free(pRgba);
    return hr;
}
