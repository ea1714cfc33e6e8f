// BMP files and PNG exchange: the headers and rows BMP gets, the formats refused, a failing write,
// the PNG round trip with its row flip, and PNG bytes that must leave the image as it was.
#include "OglTestSupport.h"

#include "xsogl/WritePNG.h"

#include "XS/XImage.h"

#include "XBase/XMemStorage.h"

#include <gtest/gtest.h>
#include <lodepng.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Allocates after the format and size are set and fills the whole buffer with a fixed pattern,
// byte i being i * 7 + 1 modulo 256: 1, 8, 15 and so on. Since 7 is odd, a value comes back only
// after 256 bytes, so swapped channels or rows show up in a comparison.
QelPtr<XImage> NewImage(ImageFormat eFormat, uint16_t uWidth, uint16_t uHeight)
{
    QelPtr<XImage> pImage = new XImage;
    pImage->SetFormat(eFormat);
    pImage->SetWidth(uWidth);
    pImage->SetHeight(uHeight);
    pImage->Allocate();
    uint32_t nBytes = 0;
    pImage->GetData(&nBytes);
    uint8_t* pData = pImage->GetWritableData();
    for (uint32_t i = 0; i < nBytes; ++i) pData[i] = static_cast<uint8_t>(i * 7 + 1);
    return pImage;
}

// Copies the written bytes out, so the result outlives the stream. The length comes from Stat and
// the address from the mapping; a stream nothing was written to gives an empty vector.
std::vector<uint8_t> StreamBytes(XMemoryStream* pStream)
{
    XStreamStats stats{};
    XStreamMapping mapping{};
    pStream->Stat(&stats);
    pStream->GetMapping(&mapping);
    return std::vector<uint8_t>(mapping.pData, mapping.pData + stats.nSize);
}

// Reads four bytes with the lowest first, the order of BMP header fields: 78, 0, 0, 0 gives 78.
// The caller must make sure that at + 3 lies within the vector, as nothing is checked here.
uint32_t U32(const std::vector<uint8_t>& bytes, size_t at)
{
    return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
           uint32_t{bytes[at + 3]} << 24;
}

// Takes the first writes, then refuses every further one.
class FullDisk : public QelObject<IXSequentialStream, QEL::OnHeap>
{
public:
    QEL_BEGIN_INTERFACE_MAP(FullDisk)
        QEL_INTERFACE_ENTRY(IXSequentialStream)
    QEL_END_INTERFACE_MAP()
    QelClass* GetClass() override { return nullptr; }
    HRESULT Read(void*, uint32_t, uint32_t*) override { return E_FAIL; }
    // The counter also rises on a refused write, so it tells how often the writer tried: calls 1
    // and 2 succeed, call 3 is the first to fail.
    HRESULT Write(const void*, uint32_t, uint32_t*) override { return uWrites++ < 2 ? S_OK : kDiskFull; }
    // Differs from E_FAIL, so a test can tell the stream's own error from one the writer made up.
    static constexpr HRESULT kDiskFull = static_cast<HRESULT>(0x80070070);
    uint32_t uWrites = 0;
};

TEST(BmpFileTest, HeadersAndRowsFollowTheImage)
{
    QelPtr<XImage> pColour = NewImage(kImageFormat_R8G8B8, 4, 2);
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    ASSERT_EQ(WriteBmpImage(pColour, pStream), S_OK);
    const std::vector<uint8_t> bmp = StreamBytes(pStream);
    // 54 header bytes plus two rows of 4 * 3 = 12 bytes, which need no padding to a multiple of
    // four: 54 + 24 = 78.
    ASSERT_EQ(bmp.size(), 78u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    // Offsets 2, 10 and 34 hold the file size, the start of the pixels and the size of the pixel
    // data.
    EXPECT_EQ(U32(bmp, 2), 78u);
    EXPECT_EQ(U32(bmp, 10), 54u);
    EXPECT_EQ(U32(bmp, 34), 24u);
    uint32_t nBytes = 0;
    const uint8_t* pSource = pColour->GetData(&nBytes);
    // Row 0 first, each pixel's red and blue exchanged.
    EXPECT_EQ(bmp[54], pSource[2]);
    EXPECT_EQ(bmp[55], pSource[1]);
    EXPECT_EQ(bmp[56], pSource[0]);

    QelPtr<XImage> pAlpha = NewImage(kImageFormat_A8, 4, 1);
    QelPtr<XMemoryStream> pGrey = XMemoryStream::Create();
    ASSERT_EQ(WriteBmpImage(pAlpha, pGrey), S_OK);
    const std::vector<uint8_t> grey = StreamBytes(pGrey);
    // An 8-bit image carries a palette of 256 four-byte entries between headers and pixels: 54 +
    // 1024 = 1078, then one row of 4 bytes makes 1082.
    ASSERT_EQ(grey.size(), 1082u);
    EXPECT_EQ(U32(grey, 10), 1078u);
    EXPECT_EQ(U32(grey, 46), 256u);
    // Palette entry 200 starts at 54 + 800 = 854. Entry i has to be the grey (i, i, i, 0) for an
    // alpha byte to show as its own brightness.
    EXPECT_EQ(std::vector<uint8_t>(grey.begin() + 54 + 4 * 200, grey.begin() + 54 + 4 * 201),
              (std::vector<uint8_t>{200, 200, 200, 0}));
}

TEST(BmpFileTest, FormatsWithoutARowLayoutAndFailingWritesAreRefused)
{
    for (ImageFormat eFormat : {kImageFormat_X8R8G8B8, kImageFormat_R5G6B5, kImageFormat_A1R5G5B5}) {
        QelPtr<XImage> pImage = NewImage(eFormat, 4, 2);
        QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
        EXPECT_EQ(WriteBmpImage(pImage, pStream), E_FAIL) << eFormat;
        // An empty stream shows that the format is refused before any header goes out.
        EXPECT_TRUE(StreamBytes(pStream).empty());
        uint8_t* pBuffer = nullptr;
        uint32_t uSize = 7;
        EXPECT_EQ(EncodePngImage(pImage, &pBuffer, &uSize), E_FAIL) << eFormat;
        EXPECT_EQ(pBuffer, nullptr);
    }
    QelPtr<FullDisk> pDisk = new FullDisk;
    // The third write fails, and the writer has to hand on that very code. The count of 3 shows
    // that it stops there; going on after the refusal would raise it further.
    EXPECT_EQ(WriteBmpImage(NewImage(kImageFormat_R8G8B8, 4, 4), pDisk), FullDisk::kDiskFull);
    EXPECT_EQ(pDisk->uWrites, 3u);
}

TEST(PngFileTest, ARoundTripGivesOpaqueA8R8G8B8WithTheSameRows)
{
    // Width 7 leaves the R8G8B8 rows unpadded: they are read at the image's own stride.
    QelPtr<XImage> pSource = NewImage(kImageFormat_R8G8B8, 7, 2);
    uint8_t* pBuffer = nullptr;
    uint32_t uSize = 0;
    ASSERT_EQ(EncodePngImage(pSource, &pBuffer, &uSize), S_OK);
    ASSERT_NE(pBuffer, nullptr);
    // A buffer pointer that is not null on entry is refused and the size stays as it was. The call
    // gets a copy of the pointer, so pBuffer still holds the block that is freed below.
    uint8_t* pKept = pBuffer;
    uint32_t uKept = 99;
    EXPECT_EQ(EncodePngImage(pSource, &pKept, &uKept), E_FAIL);
    EXPECT_EQ(uKept, 99u);

    QelPtr<XImage> pDecoded = new XImage;
    ASSERT_EQ(DecodePngImage(pDecoded, pBuffer, uSize), S_OK);
    // Freed before the pixels are compared, so the decoded image must not depend on the PNG bytes.
    std::free(pBuffer);
    EXPECT_EQ(pDecoded->GetFormat(), kImageFormat_A8R8G8B8);
    EXPECT_EQ(pDecoded->GetWidth(), 7u);
    EXPECT_EQ(pDecoded->GetHeight(), 2u);
    uint32_t nStrides = 0;
    EXPECT_EQ(pDecoded->GetStrides(&nStrides)[0], 28u);
    uint32_t nBytes = 0;
    const uint8_t* pIn = pSource->GetData(&nBytes);
    const uint8_t* pOut = pDecoded->GetData(&nBytes);
    // Source rows are 7 * 3 = 21 bytes apart, decoded rows 7 * 4 = 28. The three colour bytes keep
    // their order, and the fourth, absent in the source, must be 255.
    for (uint32_t y = 0; y < 2; ++y)
        for (uint32_t x = 0; x < 7; ++x)
            for (uint32_t c = 0; c < 4; ++c)
                ASSERT_EQ(pOut[y * 28 + x * 4 + c], c == 3 ? 255 : pIn[y * 21 + x * 3 + c]) << x << "," << y;
}

TEST(PngFileTest, ThePngTopRowIsTheImagesLastRow)
{
    std::vector<uint8_t> rgba(2 * 3 * 4, 0);
    // Colours the PNG's top row opaque red; the two rows below stay zero, so the row's place after
    // decoding is unmistakable.
    for (uint32_t x = 0; x < 2; ++x) {
        rgba[x * 4 + 0] = 255;
        rgba[x * 4 + 3] = 255;
    }
    unsigned char* pPng = nullptr;
    size_t nPng = 0;
    ASSERT_EQ(lodepng_encode32(&pPng, &nPng, rgba.data(), 2, 3), 0u);
    QelPtr<XImage> pImage = new XImage;
    ASSERT_EQ(DecodePngImage(pImage, pPng, static_cast<uint32_t>(nPng)), S_OK);
    std::free(pPng);
    uint32_t nBytes = 0;
    const uint8_t* pData = pImage->GetData(&nBytes);
    // Two pixels of four bytes make a row of 8, so the last of the three rows starts at byte 16.
    EXPECT_EQ(pData[2 * 8 + 0], 255);  // row Height - 1
    EXPECT_EQ(pData[0], 0);
}

TEST(PngFileTest, BytesThatDoNotMakeAnImageLeaveItUnchanged)
{
    QelPtr<XImage> pImage = NewImage(kImageFormat_R8G8B8, 4, 2);
    uint8_t* pBuffer = nullptr;
    uint32_t uSize = 0;
    ASSERT_EQ(EncodePngImage(pImage, &pBuffer, &uSize), S_OK);
    std::vector<uint8_t> png(pBuffer, pBuffer + uSize);
    std::free(pBuffer);
    // The header's width (bytes 16..19, big-endian) asks for 100000 pixels, then 0.
    std::vector<uint8_t> huge = png;
    // 100000 is 0x000186A0, more than a 16-bit width can hold. Byte 16 is already 0, as the
    // encoded width is 4.
    huge[17] = 0x01, huge[18] = 0x86, huge[19] = 0xA0;
    std::vector<uint8_t> empty = png;
    empty[16] = empty[17] = empty[18] = empty[19] = 0;
    // The signature takes 8 bytes and the header chunk's length, type and data 21 more, so a cut
    // at 30 ends inside that chunk's checksum.
    std::vector<uint8_t> cut(png.begin(), png.begin() + 30);
    std::vector<uint8_t> noise = {1, 2, 3, 4, 5};
    // The same image goes through all four failures. Its R8G8B8 format differs from the A8R8G8B8 a
    // successful decode sets, so a half-done decode would be noticed.
    for (const std::vector<uint8_t>* pBytes : {&huge, &empty, &cut, &noise}) {
        EXPECT_EQ(DecodePngImage(pImage, pBytes->data(), static_cast<uint32_t>(pBytes->size())), E_FAIL);
        EXPECT_EQ(pImage->GetFormat(), kImageFormat_R8G8B8);
        EXPECT_EQ(pImage->GetWidth(), 4u);
    }
}

}  // namespace
