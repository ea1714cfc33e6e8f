#include "ImageActionTestSupport.h"

#include "XS/ImageFormatConverter.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace XSTest;

uint16_t HighFirstWord(const std::vector<uint8_t>& bytes, size_t n)
{
    return static_cast<uint16_t>((bytes[n * 2] << 8) | bytes[n * 2 + 1]);
}

TEST(ImageFormatConversion, SameFormatAndMissingPairsLeaveTheImageAlone)
{
    QelPtr<XImage> image = NewFilledImage(kImageFormat_A8R8G8B8, 4, 4, ByteRamp(64));
    uint32_t nBytes = 0;
    const uint8_t* pBefore = image->GetData(&nBytes);
    EXPECT_EQ(ConvertImageFormat(image, kImageFormat_A8R8G8B8), S_OK);
    EXPECT_EQ(image->GetData(&nBytes), pBefore) << "the arrays are not touched";

    // No row, a row without a converter, and targets the layout cannot size.
    const struct
    {
        ImageFormat eFrom, eTo;
    } cases[] = {
        {kImageFormat_R5G6B5, kImageFormat_A8R8G8B8}, {kImageFormat_P8, kImageFormat_NgcCI12A4},
        {kImageFormat_P4, kImageFormat_NgcCI8},       {kImageFormat_DXT1, kImageFormat_NgcCMPR},
        {kImageFormat_P4, kImageFormat_NgcCI4},       {kImageFormat_A8, kImageFormat_P2P8},
    };
    for (const auto& c : cases) {
        QelPtr<XImage> from = NewFilledImage(c.eFrom, 8, 8, ByteRamp(128), 2);
        const std::vector<uint8_t> before = ImageBytes(from);
        const std::vector<uint32_t> strides = ImageStrides(from);
        EXPECT_EQ(ConvertImageFormat(from, c.eTo), E_NOTIMPL) << c.eFrom << " to " << c.eTo;
        EXPECT_EQ(from->GetFormat(), c.eFrom);
        EXPECT_EQ(ImageBytes(from), before);
        EXPECT_EQ(ImageStrides(from), strides);
    }

    QelAssertCapture capture;
    EXPECT_EQ(ConvertImageFormat(nullptr, kImageFormat_R8G8B8), E_POINTER);
    EXPECT_TRUE(capture.Saw("pSrc != 0"));
}

TEST(ImageFormatConversion, LevelsThatDataDoesNotHoldAreRefused)
{
    QelPtr<XImage> image = NewFilledImage(kImageFormat_A8R8G8B8, 4, 4, ByteRamp(64), 3);
    // A loaded image claiming a third level its data does not reach.
    uint32_t nCount = 0;
    const_cast<uint32_t*>(image->GetOffsets(&nCount))[2] = 1000;
    QelAssertCapture capture;
    EXPECT_EQ(ConvertImageFormat(image, kImageFormat_R8G8B8), E_FAIL);
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_EQ(image->GetFormat(), kImageFormat_A8R8G8B8);
}

TEST(ImageFormatConversion, PerPixelConvertersKeepTheChannels)
{
    // A1R5G5B5 words 0xFFFF and 0x001F (little-endian) to A8R8G8B8.
    QelPtr<XImage> packed = NewFilledImage(kImageFormat_A1R5G5B5, 2, 1, {0xFF, 0xFF, 0x1F, 0x00});
    EXPECT_EQ(ConvertImageFormat(packed, kImageFormat_A8R8G8B8), S_OK);
    EXPECT_EQ(packed->GetFormat(), kImageFormat_A8R8G8B8);
    EXPECT_EQ(ImageBytes(packed), (std::vector<uint8_t>{248, 248, 248, 255, 248, 0, 0, 0}));
    // And back.
    EXPECT_EQ(ConvertImageFormat(packed, kImageFormat_A1R5G5B5), S_OK);
    EXPECT_EQ(ImageBytes(packed), (std::vector<uint8_t>{0xFF, 0xFF, 0x1F, 0x00}));

    // Three levels of A8R8G8B8 (4 x 2, 2 x 1, 1 x 1) to R8G8B8: each level at the next level's
    // offset, alpha dropped.
    std::vector<uint8_t> pixels = ByteRamp(4 * 2 * 4 + 2 * 4 + 4, 1);
    QelPtr<XImage> image = NewFilledImage(kImageFormat_A8R8G8B8, 4, 2, pixels, 3);
    ASSERT_EQ(ConvertImageFormat(image, kImageFormat_R8G8B8), S_OK);
    EXPECT_EQ(image->GetMipLevels(), 3);
    EXPECT_EQ(ImageOffsets(image), (std::vector<uint32_t>{0, 24, 30}));
    EXPECT_EQ(ImageStrides(image), (std::vector<uint32_t>{12, 6, 3}));
    std::vector<uint8_t> expected;
    for (size_t n = 0; n < pixels.size() / 4; ++n)
        expected.insert(expected.end(), {pixels[n * 4], pixels[n * 4 + 1], pixels[n * 4 + 2]});
    EXPECT_EQ(ImageBytes(image), expected);
}

TEST(ImageFormatConversion, TiledFormatsWriteWholeTilesHighByteFirst)
{
    // RGB5A3: alpha 223 keeps three bits of it, 224 counts as opaque.
    QelPtr<XImage> image = NewFilledImage(kImageFormat_A8R8G8B8, 2, 1, {255, 0, 0, 223, 255, 0, 0, 224});
    ASSERT_EQ(ConvertImageFormat(image, kImageFormat_NgcRGB5A3), S_OK);
    std::vector<uint8_t> tile = ImageBytes(image);
    ASSERT_EQ(tile.size(), 32u) << "one 4 x 4 tile";
    EXPECT_EQ(HighFirstWord(tile, 0), 0x6F00);
    EXPECT_EQ(HighFirstWord(tile, 1), 0xFC00);
    EXPECT_EQ(HighFirstWord(tile, 2), 0) << "pixels past the edge stay 0";

    // A 6 x 6 image takes four tiles of 64 bytes; pixel (5, 5) is in the last tile at (1, 1).
    std::vector<uint8_t> pixels(6 * 6 * 3);
    for (size_t n = 0; n < 36; ++n) pixels[n * 3] = static_cast<uint8_t>(n), pixels[n * 3 + 1] = 100;
    QelPtr<XImage> rgb = NewFilledImage(kImageFormat_R8G8B8, 6, 6, pixels);
    ASSERT_EQ(ConvertImageFormat(rgb, kImageFormat_NgcRGBA8), S_OK);
    const std::vector<uint8_t> tiles = ImageBytes(rgb);
    ASSERT_EQ(tiles.size(), 4u * 64);
    EXPECT_EQ(tiles[192 + 5 * 2], 255) << "A of pixel 5 of tile 3";
    EXPECT_EQ(tiles[192 + 5 * 2 + 1], 35) << "R";
    EXPECT_EQ(tiles[192 + 32 + 5 * 2], 100) << "G";
    EXPECT_EQ(tiles[64 + 1 * 2 + 1], 5) << "tile 1 starts at column 4: its pixel 1 is (5, 0)";

    // P8 to CI8: 8 x 4 tiles of bytes.
    QelPtr<XImage> indices = NewFilledImage(kImageFormat_P8, 10, 2, ByteRamp(20));
    ASSERT_EQ(ConvertImageFormat(indices, kImageFormat_NgcCI8), S_OK);
    const std::vector<uint8_t> ci8 = ImageBytes(indices);
    ASSERT_EQ(ci8.size(), 64u);
    EXPECT_EQ(std::vector<uint8_t>(ci8.begin(), ci8.begin() + 16),
              (std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15, 16, 17}));
    EXPECT_EQ(std::vector<uint8_t>(ci8.begin() + 32, ci8.begin() + 42),
              (std::vector<uint8_t>{8, 9, 0, 0, 0, 0, 0, 0, 18, 19}));
}

TEST(ImageFormatConversion, R5G6B5RearrangementAndOffsetMapKeepTheirOldValues)
{
    // Red 31, green 63, blue 0: green's top bit is dropped by the rearrangement.
    QelPtr<XImage> image = NewFilledImage(kImageFormat_R5G6B5, 1, 1, {0xFF, 0x07});
    ASSERT_EQ(ConvertImageFormat(image, kImageFormat_NgcR5G6B5), S_OK);
    const std::vector<uint8_t> tile = ImageBytes(image);
    EXPECT_EQ(tile[0], 0xFF);
    EXPECT_EQ(tile[1], 0xC0);

    // Heights 2 x 2: 100 120 / 40 0 (bottom row first).
    QelPtr<XImage> heights = NewFilledImage(kImageFormat_P8, 2, 2, {100, 120, 40, 0});
    ASSERT_EQ(ConvertImageFormat(heights, kImageFormat_NgcIndirect), S_OK);
    const std::vector<uint8_t> map = ImageBytes(heights);
    ASSERT_EQ(map.size(), 32u);
    const std::vector<uint8_t> first(map.begin(), map.begin() + 4);
    // (0, 0): s = (100 - 120) >> 2 = -5, t = 60 >> 2 = 15; (1, 0) wraps to column 0: 20 >> 2, 120 >> 2.
    EXPECT_EQ(first, (std::vector<uint8_t>{123, 143, 133, 158}));
    const std::vector<uint8_t> top(map.begin() + 8, map.begin() + 12);
    // (0, 1): s = 0x7F, t against row 0: (40 - 100) >> 2 = -15; (1, 1): 0x80, (0 - 120) >> 2 = -30.
    EXPECT_EQ(top, (std::vector<uint8_t>{0x7F, 113, 0x80, 98}));
}

// Hand-derived from the console's tables for a 16 x 4 ramp (pixel (x, y) = 16 y + x): destination
// word (k, 0) holds pixels (k, 0), (m, 2), (8 + k, 0), (8 + m, 2) with m = (k + 4) mod 8, and word
// (k, 1) the same of rows 1 and 3.
TEST(ImageFormatConversion, ConsoleSwizzleOfARampMatchesTheTables)
{
    QelPtr<XImage> image = NewFilledImage(kImageFormat_P8, 16, 4, ByteRamp(64));
    ASSERT_EQ(ConvertImageFormat(image, kImageFormat_P2P8), S_OK);
    const std::vector<uint8_t> golden = {
        0,  36, 8,  44, 1,  37, 9,  45, 2,  38, 10, 46, 3,  39, 11, 47, 4,  32, 12, 40, 5,  33,
        13, 41, 6,  34, 14, 42, 7,  35, 15, 43, 16, 52, 24, 60, 17, 53, 25, 61, 18, 54, 26, 62,
        19, 55, 27, 63, 20, 48, 28, 56, 21, 49, 29, 57, 22, 50, 30, 58, 23, 51, 31, 59,
    };
    EXPECT_EQ(ImageBytes(image), golden);

    // A wide, low level addresses pages far past width x height words.
    QelPtr<XImage> wide = NewFilledImage(kImageFormat_P8, 4096, 2, ByteRamp(8192, 0, 3));
    EXPECT_EQ(ConvertImageFormat(wide, kImageFormat_P2P8), S_OK);
}

}  // namespace
