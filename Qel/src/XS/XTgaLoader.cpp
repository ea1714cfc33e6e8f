/*
 * Decodes a TGA stream into a plain TgaImage and turns that into an engine image. Read calls
 * ReadTga, which looks at footer and header, loads a colour map if the image is indexed and
 * fetches the pixels row by row through TgaReadRaw or TgaReadRle. ConvertImage then picks the
 * image format, reorders the channels and fills a palette for indexed images. A TgaReadState runs
 * through the reading side with the verbosity, the error text and the part of a run-length packet
 * that belongs to the next row. The stream has to be seekable, since the footer is read before the
 * header.
 */
#include "XS/XTgaLoader.h"

#include "XS/XImage.h"
#include "XS/XPalette.h"

#include "XBase/QelAssert.h"
#include "XBase/QelPtr.h"
#include "XBase/QelmoImpl.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

QEL_IMPLEMENT_CLASS(XTgaLoader, XTgaLoader, &CLSID_XTgaLoader);

namespace {

// The name every message gives the file.
constexpr const char* kTgaName = "TGA image";

constexpr size_t kTgaHeaderSize = 18;
constexpr size_t kTgaFooterSize = 26;

// Filled field by field, not by copying the file's bytes: colorMapFirst is at byte 3 of the file,
// while alignment puts it at an even offset here.
struct TgaHeader
{
    uint8_t idLength;
    uint8_t colorMapType;
    uint8_t imageType;
    uint16_t colorMapFirst;
    uint16_t colorMapLength;
    uint8_t colorMapEntrySize;
    uint16_t width;
    uint16_t height;
    uint8_t pixelDepth;
    uint8_t descriptor;
};

// Low byte first whatever the host's byte order: 0x80, 0x02 gives 640.
uint16_t TgaWord(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// p must point at 18 readable bytes. Bytes 8 to 11, the image origin, are passed over.
TgaHeader ParseTgaHeader(const uint8_t* p)
{
    return TgaHeader{p[0], p[1], p[2], TgaWord(p + 3), TgaWord(p + 5), p[7], TgaWord(p + 12), TgaWord(p + 14), p[16], p[17]};
}

void TgaLog(const TgaReadState& state, int nLevel, const char* pszFormat, ...)
{
    if (state.nVerbosity < nLevel) return;
    va_list args;
    va_start(args, pszFormat);
    std::vfprintf(stderr, pszFormat, args);
    va_end(args);
}

// Formats the error into the message buffer, prints it at verbosity 1, and answers null.
std::unique_ptr<TgaImage> TgaFail(TgaReadState& state, const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    // The text is stored at any verbosity; one too long for the buffer is cut and still
    // terminated.
    std::vsnprintf(state.szMessage, sizeof state.szMessage, pszFormat, args);
    va_end(args);
    if (state.nVerbosity >= 1) std::fprintf(stderr, "%s\n", state.szMessage);
    return nullptr;
}

// Reads exactly nBytes; false for a failure or a short read.
bool TgaReadExactly(IXStream* pStream, void* pDest, uint32_t nBytes)
{
    uint32_t nRead = 0;
    return XSUCCEEDED(pStream->Read(pDest, nBytes, &nRead)) && nRead == nBytes;
}

long TgaPosition(IXStream* pStream)
{
    uint32_t nPosition = 0;
    pStream->Seek(0, kSeekCurrent, &nPosition);
    return static_cast<long>(nPosition);
}

// The bytes between the stream's position and its end (0 when it cannot say).
uint64_t TgaBytesLeft(IXStream* pStream)
{
    uint32_t nPosition = 0, nEnd = 0;
    if (XFAILED(pStream->Seek(0, kSeekCurrent, &nPosition))) return 0;
    if (XFAILED(pStream->Seek(0, kSeekEnd, nullptr)) || XFAILED(pStream->Seek(static_cast<int32_t>(nPosition), kSeekSet, &nEnd)))
        return 0;
    return nEnd > nPosition ? nEnd - nPosition : 0;
}

void ReverseTgaRow(uint8_t* pRow, uint32_t nWidth, uint32_t nPixelBytes)
{
    // Whole pixels trade places from both ends inwards, so the bytes within a pixel keep their
    // order: of 5 pixels, 0 and 4 swap, then 1 and 3, and 2 stays. nWidth must not be 0, as nWidth
    // - 1 would wrap; ReadTga refuses such images earlier.
    for (uint32_t a = 0, b = nWidth - 1; a < b; ++a, --b)
        std::swap_ranges(pRow + size_t{a} * nPixelBytes, pRow + size_t{a + 1} * nPixelBytes, pRow + size_t{b} * nPixelBytes);
}

}  // namespace

// ---- Element readers -----------------------------------------------------------------------------

uint32_t TgaReadRaw(TgaReadState& state, uint8_t* pDest, uint32_t nSize, uint32_t nCount, IXStream* pStream)
{
    // The answer counts whole elements, so 10 bytes of 4-byte pixels give 2, and the caller finds
    // a short read by comparing with nCount. The 32-bit product holds the widest row, 65535 pixels
    // of 4 bytes.
    const uint32_t nBytes = nSize * nCount;
    uint32_t nRead = 0;
    if (XFAILED(pStream->Read(pDest, nBytes, &nRead))) return 0;
    if (state.nVerbosity > 1) {
        state.nTotalBytes += nBytes;
        std::fprintf(stderr, "TGA: std_fread %u (total %ld)\n", nBytes, state.nTotalBytes);
    }
    return nSize != 0 ? nRead / nSize : 0;
}

// Packets need not end with a row, so what a packet holds beyond the request stays in the state
// for the next call. Rows of 10 pixels, packets of 8 and 5: the first is decoded in place, the
// second aside; 2 of its pixels complete this row and 3 open the next. The calls for one image
// therefore need the same state and nSize, in file order. A result below nCount means the stream
// ended or failed.
uint32_t TgaReadRle(TgaReadState& state, uint8_t* pDest, uint32_t nSize, uint32_t nCount, IXStream* pStream)
{
    const size_t nWant = size_t{nSize} * nCount;
    size_t nGot = 0;
    const long nStartTotal = state.nTotalBytes;
    // 128 elements is the longest packet a 7-bit count can express, so a packet of any length
    // fits.
    if (state.leftover.size() < size_t{128} * nSize) state.leftover.resize(size_t{128} * nSize);
    while (nGot < nWant) {
        if (state.nLeftoverPosition < state.nLeftoverLength) {
            const size_t n = std::min(nWant - nGot, state.nLeftoverLength - state.nLeftoverPosition);
            std::memcpy(pDest + nGot, state.leftover.data() + state.nLeftoverPosition, n);
            nGot += n;
            state.nLeftoverPosition += n;
            if (state.nLeftoverPosition == state.nLeftoverLength) state.nLeftoverLength = state.nLeftoverPosition = 0;
            // Without this exit another packet would be read for a request already filled and
            // overwrite the leftover bytes still waiting. Past this point the leftover buffer is
            // empty and free for reuse.
            if (nGot == nWant) break;
        }
        uint8_t uCount = 0;
        if (!TgaReadExactly(pStream, &uCount, 1)) {
            TgaLog(state, 1, "TGA: hit EOF while looking for count\n");
            return static_cast<uint32_t>(nGot / nSize);
        }
        // The low seven bits hold the count less one and the top bit marks a run: 0x84 is a run of
        // 5 elements, 0x04 is 5 literal ones. n is in bytes.
        const size_t n = size_t{(uCount & 0x7Fu) + 1} * nSize;
        // A packet that crosses the end of the request is decoded aside and handed out from there.
        const bool bAside = nGot + n > nWant;
        uint8_t* pPacket = bAside ? state.leftover.data() : pDest + nGot;
        const bool bRun = (uCount & 0x80) != 0;
        if (bRun) {
            if (!TgaReadExactly(pStream, pPacket, nSize)) {
                TgaLog(state, 1, "TGA: EOF while reading %d/%d element RLE packet\n", static_cast<int>(n), static_cast<int>(nSize));
                return static_cast<uint32_t>(nGot / nSize);
            }
            if (nSize == 1) std::memset(pPacket + 1, pPacket[0], n - 1);
            else
                for (size_t k = nSize; k < n; k += nSize) std::memcpy(pPacket + k, pPacket, nSize);
        } else if (!TgaReadExactly(pStream, pPacket, static_cast<uint32_t>(n))) {
            TgaLog(state, 1, "TGA: EOF while reading %d/%d element raw packet\n", static_cast<int>(n), static_cast<int>(nSize));
            return static_cast<uint32_t>(nGot / nSize);
        }
        if (state.nVerbosity > 1) state.nTotalBytes += static_cast<long>(n);
        TgaLog(state, 3, "TGA: %s packet %d/%ld\n", bRun ? "RLE" : "raw", static_cast<int>(n), state.nTotalBytes);
        // nGot does not move for a packet decoded aside; the next pass of the loop hands out its
        // first part.
        if (bAside) {
            state.nLeftoverLength = n;
            state.nLeftoverPosition = 0;
        } else {
            nGot += n;
        }
    }
    TgaLog(state, 2, "TGA: rle_fread %d/%ld (total %ld)\n", static_cast<int>(nWant), state.nTotalBytes - nStartTotal,
           state.nTotalBytes);
    return nCount;
}

// ---- The file ------------------------------------------------------------------------------------

std::unique_ptr<TgaImage> ReadTga(IXStream* pStream, TgaReadState& state)
{
    // The footer decides nothing but a log line, yet a stream shorter than 26 bytes fails here.
    // The signature follows two 4-byte offsets, hence the 8.
    uint8_t footer[kTgaFooterSize];
    if (XFAILED(pStream->Seek(-static_cast<int32_t>(kTgaFooterSize), kSeekEnd, nullptr)) ||
        !TgaReadExactly(pStream, footer, kTgaFooterSize))
        return TgaFail(state, "TGA: Cannot read footer from \"%s\"", kTgaName);
    TgaLog(state, 1, std::memcmp(footer + 8, "TRUEVISION-XFILE", 16) == 0 ? "TGA: found New TGA\n"
                                                                            : "TGA: found Original TGA\n");

    uint8_t headerBytes[kTgaHeaderSize];
    if (XFAILED(pStream->Seek(0, kSeekSet, nullptr)) || !TgaReadExactly(pStream, headerBytes, kTgaHeaderSize))
        return TgaFail(state, "TGA: Cannot read header from \"%s\"", kTgaName);
    const TgaHeader header = ParseTgaHeader(headerBytes);

    // Read or skipped, the ID field has to be behind the stream position before the colour map or
    // pixels are read. idLength is at most 255, so the zeroed 256-byte buffer keeps a terminator.
    if (state.nVerbosity >= 1) {
        TgaLog(state, 1, "TGA: idLength=%d, colorMapType=%d\n", header.idLength, header.colorMapType);
        if (header.idLength != 0) {
            char id[256] = {};
            if (TgaReadExactly(pStream, id, header.idLength))
                TgaLog(state, 1, "TGA: ID field: \"%*s\"\n", header.idLength, id);
            else
                TgaLog(state, 1, "TGA: Cannot read ID field in \"%s\"", kTgaName);
        }
    } else if (header.idLength != 0 && XFAILED(pStream->Seek(header.idLength, kSeekCurrent, nullptr))) {
        return TgaFail(state, "TGA: Cannot skip ID field in \"%s\"", kTgaName);
    }

    TgaLog(state, 1, "TGA: width=%d, height=%d, bpp=%d\n", header.width, header.height, header.pixelDepth);
    if (header.width == 0 || header.height == 0 || header.pixelDepth == 0)
        return TgaFail(state, "TGA: width, height, or bpp is zero in \"%s\"", kTgaName);
    if (header.width > state.nMaxDimension || header.height > state.nMaxDimension)
        return TgaFail(state, "TGA: width or height above %u in \"%s\"", state.nMaxDimension, kTgaName);

    const bool bMirrored = (header.descriptor & 0x10) != 0;
    // A set bit means the top row comes first; a clear one means bottom row first, which is also
    // the row order of the decoded pixels.
    const bool bBottomUp = (header.descriptor & 0x20) == 0;
    if (bMirrored) TgaLog(state, 1, "TGA: horizontal reversed\n");
    if (bBottomUp) TgaLog(state, 1, "TGA: vertical reversed\n");

    auto pImage = std::make_unique<TgaImage>();
    pImage->width = header.width;
    pImage->height = header.height;
    uint32_t uType = header.imageType;
    // The run-length types are the plain ones plus 8: 10 becomes 2, a colour image, and shares its
    // case below.
    const bool bRle = uType == 9 || uType == 10 || uType == 11;
    if (bRle) {
        TgaLog(state, 1, "TGA: run-length encoded\n");
        uType -= 8;
    }
    switch (uType) {
    case 1:
        pImage->format = kTgaFormat_ColorIndex;
        pImage->components = 1;
        TgaLog(state, 1, "TGA: %d bit indexed image (%d bit palette)\n", header.pixelDepth, header.colorMapEntrySize);
        break;
    case 2:
        if (header.pixelDepth == 32) {
            pImage->format = kTgaFormat_Bgra;
            pImage->components = 4;
            TgaLog(state, 1, "TGA: %d bit color image with alpha channel\n", header.pixelDepth);
        } else {
            pImage->format = kTgaFormat_Bgr;
            pImage->components = 3;
            TgaLog(state, 1, "TGA: %d bit color image\n", header.pixelDepth);
            if (header.pixelDepth != 24)
                return TgaFail(state, "TGA: channel sizes other than 8 bits are unimplemented");
        }
        break;
    case 3:
        pImage->format = kTgaFormat_Luminance;
        pImage->components = 1;
        TgaLog(state, 1, "TGA: %d bit grayscale image\n", header.pixelDepth);
        break;
    default:
        return TgaFail(state, "TGA: unrecognized image type %d\n", header.imageType);
    }
    // Colour images were checked in their own case. From here on the depth is 8, 24 or 32, so the
    // division by 8 gives exact pixel sizes of 1, 3 or 4 bytes.
    if (uType != 2 && header.pixelDepth != 8)
        return TgaFail(state, "TGA: channel sizes other than 8 bits are unimplemented");
    if (uType == 1 && header.colorMapType != 1)
        return TgaFail(state, "TGA: indexed image has invalid color map type %d\n", header.colorMapType);
    // A colour map is read only for indexed images; in another type its bytes would stand before
    // the pixels and be taken for them.
    if (uType != 1 && header.colorMapType != 0)
        return TgaFail(state, "TGA: non-indexed image has invalid color map type %d\n", header.colorMapType);

    if (uType == 1) {
        TgaLog(state, 1, "TGA: reading color map (%d + %d) * (%d / 8)\n", header.colorMapFirst, header.colorMapLength,
               header.colorMapEntrySize);
        if (header.colorMapLength == 0) return TgaFail(state, "TGA: invalid color map length %d", header.colorMapLength);
        if (header.colorMapEntrySize != 24 && header.colorMapEntrySize != 32)
            return TgaFail(state, "TGA: channel sizes other than 8 bits are unimplemented");
        const uint32_t nEntryBytes = header.colorMapEntrySize / 8u;
        // The table also covers the entries below colorMapFirst, so a pixel value indexes it
        // directly; that gap stays zero. With first 16, length 240 and 24 bits it has 256 entries
        // in 768 bytes, and the file's data goes in from byte 48.
        pImage->cmapEntries = header.colorMapFirst + header.colorMapLength;
        pImage->cmapEntrySize = header.colorMapEntrySize;
        pImage->cmapFormat = kTgaFormat_Rgb;
        pImage->cmap.assign(size_t{static_cast<uint32_t>(pImage->cmapEntries)} * nEntryBytes, 0);
        uint8_t* pFirst = pImage->cmap.data() + size_t{header.colorMapFirst} * nEntryBytes;
        if (TgaReadRaw(state, pFirst, nEntryBytes, header.colorMapLength, pStream) != header.colorMapLength)
            return TgaFail(state, "TGA: error reading colormap (ftell == %ld)\n", TgaPosition(pStream));
        // Turns the file's blue-first entries into the red-first order that cmapFormat announces;
        // a fourth byte, alpha, stays in place.
        for (uint32_t n = 0; n < header.colorMapLength; ++n) std::swap(pFirst[n * nEntryBytes], pFirst[n * nEntryBytes + 2]);
    }

    // The pixels are sized from the header, so the header is held to what the stream has left.
    const uint32_t nPixelBytes = header.pixelDepth / 8u;
    // 64-bit, since 65535 rows of 65535 four-byte pixels make 17179344900 bytes, more than 32 bits
    // hold.
    const uint64_t nRowBytes = uint64_t{header.width} * nPixelBytes;
    const uint64_t nBlockBytes = nRowBytes * header.height;
    const uint64_t nLeft = TgaBytesLeft(pStream);
    // A run packet of 1 + pixel bytes gives at most 128 pixels.
    if (nBlockBytes > (bRle ? nLeft * 128 : nLeft))
        return TgaFail(state, "TGA: pixel data larger than the file in \"%s\"", kTgaName);
    pImage->pixels.assign(nBlockBytes, 0);

    // A read that failed midway can leave packet bytes in the state, and they would become the
    // first pixels of this image.
    state.leftover.clear();
    state.nLeftoverLength = state.nLeftoverPosition = 0;
    for (uint32_t nFileRow = 0; nFileRow < header.height; ++nFileRow) {
        // Row 0 of the buffer is the bottom row: in a top-down file of 4 rows, file row 0 goes to
        // row 3.
        const uint32_t nRow = bBottomUp ? nFileRow : header.height - 1 - nFileRow;
        uint8_t* pRow = pImage->pixels.data() + nRow * nRowBytes;
        const uint32_t nRead = bRle ? TgaReadRle(state, pRow, nPixelBytes, header.width, pStream)
                                    : TgaReadRaw(state, pRow, nPixelBytes, header.width, pStream);
        if (nRead != header.width)
            return TgaFail(state, "TGA: error reading (ftell == %ld, width=%d)", TgaPosition(pStream), header.width);
        if (bMirrored) ReverseTgaRow(pRow, header.width, nPixelBytes);
    }
    state.leftover.clear();
    state.leftover.shrink_to_fit();
    state.nLeftoverLength = state.nLeftoverPosition = 0;

    uint8_t uExtra = 0;
    // Data after the pixels is no error; a footer, for one, lies there. The probe moves the stream
    // one byte on.
    if (TgaReadExactly(pStream, &uExtra, 1)) TgaLog(state, 1, "TGA: too much input data, ignoring extra...\n");
    return pImage;
}

// ---- The loader ----------------------------------------------------------------------------------

HRESULT XTgaLoader::Read(IXStream* pStream, XContainer* pImage)
{
    // The class test is what makes the static_cast to XImage further down valid.
    if (!pStream || !pImage || !pImage->GetClass()->IsKindOf(&XImage::c_class)) {
        QelAssertFailed("XTgaLoaderImpl", __LINE__, "pStream != 0 && pImage != 0 && \"an XImage is read into\"");
        return E_INVALIDARG;
    }
    TgaReadState state;
    const std::unique_ptr<TgaImage> pImg = ReadTga(pStream, state);
    if (!pImg) {
        QelAssertFailed("XTgaLoaderImpl", __LINE__, "pImg != 0");
        return E_FAIL;
    }
    return ConvertImage(*pImg, static_cast<XImage*>(pImage));
}

HRESULT XTgaLoader::ReadAndRelease(IXStream** ppStream, XContainer* pImage)
{
    if (!ppStream) return Read(nullptr, pImage);
    const HRESULT hr = Read(*ppStream, pImage);
    // The stream is released after a failed read too and the caller's pointer is nulled, so the
    // caller must not release that reference again.
    if (*ppStream) (*ppStream)->Release();
    *ppStream = nullptr;
    return hr;
}

HRESULT XTgaLoader::ConvertImage(const TgaImage& record, XImage* pImage) const
{
    ImageFormat eFormat = kImageFormat_R8G8B8;
    uint32_t nSourceBytes = 1;
    uint32_t uClass = kAlphaClassBlended;
    switch (record.format) {
    case kTgaFormat_Luminance:
        eFormat = kImageFormat_A8;
        break;
    case kTgaFormat_ColorIndex:
        if (record.cmapFormat != kTgaFormat_Rgb) QelAssertFailed("XTgaLoaderImpl", __LINE__, "pImg->cmapFormat == 0x1907");
        eFormat = kImageFormat_P8;
        break;
    case kTgaFormat_Bgr:
        nSourceBytes = 3;
        break;
    case kTgaFormat_Bgra:
        nSourceBytes = 4;
        eFormat = kImageFormat_A8R8G8B8;
        // Only 32-bit images are classified; the others keep kAlphaClassBlended. An opaque one
        // loses its alpha channel: the source still steps 4 bytes a pixel, the destination format
        // has no alpha.
        if (m_bOpaqueDetection) {
            uClass = ClassifyAlpha32(static_cast<uint32_t>(record.height), static_cast<uint32_t>(record.width),
                                     record.pixels.data());
            if (uClass == kAlphaClassOpaque) eFormat = kImageFormat_R8G8B8;
        }
        break;
    default:
        return E_FAIL;
    }
    const uint64_t nRowBytes = uint64_t{static_cast<uint32_t>(record.width)} * nSourceBytes;
    // Has to precede the casts to uint16_t below, where a width of 65536 would become 0. The size
    // test lets the row loop read without checks of its own.
    if (record.width <= 0 || record.height <= 0 || record.width > 0xFFFF || record.height > 0xFFFF ||
        record.pixels.size() < nRowBytes * static_cast<uint32_t>(record.height))
        return E_FAIL;

    pImage->SetFormat(eFormat);
    pImage->SetWidth(static_cast<uint16_t>(record.width));
    pImage->SetHeight(static_cast<uint16_t>(record.height));
    pImage->SetMipLevels(1);
    // Doubling moves the class up one bit and leaves bit 0 of the flags clear.
    pImage->SetImageFlags(static_cast<uint16_t>(uClass * 2));
    // Allocate takes no arguments, so the format, sizes and level count have to be set before it.
    if (XFAILED(pImage->Allocate())) return E_FAIL;
    uint8_t* pData = pImage->GetWritableData();
    uint32_t nCount = 0;
    // Output rows step by the image's own stride, which may differ from the record's packed rows;
    // index 0 is the single level.
    const uint32_t nStride = pImage->GetStrides(&nCount)[0];
    const uint32_t nDestBytes = XImage::GetBitsPerPixel(eFormat) / 8;
    for (uint32_t y = 0; y < static_cast<uint32_t>(record.height); ++y) {
        const uint8_t* pIn = record.pixels.data() + y * nRowBytes;
        uint8_t* pOut = pData + uint64_t{y} * nStride;
        if (nSourceBytes == 1) {
            std::memcpy(pOut, pIn, nRowBytes);
            continue;
        }
        for (uint32_t x = 0; x < static_cast<uint32_t>(record.width); ++x, pIn += nSourceBytes, pOut += nDestBytes) {
            // Blue-first becomes red-first: 10, 20, 30, 255 turns into 30, 20, 10, 255, the last
            // byte only where the destination has 4 bytes a pixel.
            pOut[0] = pIn[2];
            pOut[1] = pIn[1];
            pOut[2] = pIn[0];
            if (nDestBytes == 4) pOut[3] = pIn[3];
        }
    }

    if (eFormat == kImageFormat_P8) {
        QelPtr<IXUnknown> pObject(Qelmo::Get()->CreateObject(CLSID_XPalette));
        auto* pPalette = pObject ? static_cast<XPalette*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pObject))) : nullptr;
        // The pixels are already written by now, so a failure here leaves the image changed.
        if (!pPalette) return E_FAIL;
        pImage->SetPalette(pPalette);
        pPalette->SetFormat(kPaletteFormat_R8G8B8A8);
        pPalette->SetIndexSize(8);
        // An 8-bit index can take 256 values, so the palette has that many entries however short
        // the colour map is.
        constexpr uint32_t uColorCount = 256;
        // Zeroed first: indices past the colour map are black and transparent.
        uint8_t* pEntries = pPalette->EditData(uColorCount * 4);
        std::memset(pEntries, 0, uColorCount * 4);
        // A longer map is reported but not refused; the min below drops entries from 256 on. The
        // max keeps a negative count from becoming a huge unsigned one.
        if (record.cmapEntries > static_cast<int>(uColorCount))
            QelAssertFailed("XTgaLoaderImpl", __LINE__,
                            "(uColorCount >= (uint)pImg->cmapEntries) && \"Image palette / Qel palette size mismatch: "
                            "imminent memory trousering\"");
        const uint32_t nEntries = std::min<uint32_t>(uColorCount, static_cast<uint32_t>(std::max(record.cmapEntries, 0)));
        const uint32_t nEntryBytes = static_cast<uint32_t>(record.cmapEntrySize) / 8;
        // Another entry size is reported and leaves the palette all zero, yet the method still
        // returns S_OK.
        if (nEntryBytes != 3 && nEntryBytes != 4) {
            QelAssertFailed("XTgaLoaderImpl", __LINE__, "false");
        } else {
            // The size test stops the copy when cmap holds fewer bytes than cmapEntries calls for.
            for (uint32_t n = 0; n < nEntries && (n + 1) * nEntryBytes <= record.cmap.size(); ++n) {
                const uint8_t* pIn = record.cmap.data() + n * nEntryBytes;
                pEntries[n * 4] = pIn[0];
                pEntries[n * 4 + 1] = pIn[1];
                pEntries[n * 4 + 2] = pIn[2];
                // 24-bit entries become opaque, the zero entries below colorMapFirst included;
                // 32-bit entries keep the file's alpha.
                pEntries[n * 4 + 3] = nEntryBytes == 4 ? pIn[3] : 255;
            }
        }
    }
    return S_OK;
}
