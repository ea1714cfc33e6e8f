// Block compression of the fort bitmaps: what a decoder reads back from each block, and the
// images the compressor refuses.

#include "Content/Dxt5Image.h"

#include "XS/XImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// A texel of a block as a decoder reads it: R, G, B, A.
struct Decoded
{
    int32_t rgba[4];
};

// Texel t counts along the block's rows, so t = 5 is column 1 of row 1. The result is worked out
// from the format's rules alone, without calling the compressor, so the two can disagree.
Decoded DecodeTexel(const uint8_t (&block)[16], uint32_t t)
{
    const uint32_t a0 = block[0], a1 = block[1];
    uint64_t alphaBits = 0;
    // The sixteen 3-bit alpha indices run across byte borders (texel 5 takes bits 15 to 17, from
    // two bytes), so the six bytes are joined, lowest first, before any index is cut out.
    for (uint32_t i = 0; i < 6; ++i) alphaBits |= uint64_t(block[2 + i]) << (8 * i);
    const uint32_t ai = (alphaBits >> (3 * t)) & 7;
    uint32_t alpha = ai == 0 ? a0 : ai == 1 ? a1 : 0;
    // The order of the end points picks the scale. With a0 = 255 and a1 = 0, index 2 gives 6 * 255
    // / 7 = 218; when a0 is not the larger, only four steps lie between them and indices 6 and 7
    // mean 0 and 255.
    if (ai > 1) alpha = a0 > a1 ? ((8 - ai) * a0 + (ai - 1) * a1) / 7 : ai == 6 ? 0 : ai == 7 ? 255 : ((6 - ai) * a0 + (ai - 1) * a1) / 5;
    // Repeating a channel's top bits in its low ones makes the range reach both ends: 31 becomes
    // 248 + 7 = 255, and 0 stays 0.
    const auto widen = [](uint32_t c, int32_t (&out)[3]) {
        out[0] = int32_t(((c >> 11) << 3) | ((c >> 11) >> 2));
        out[1] = int32_t((((c >> 5) & 63) << 2) | (((c >> 5) & 63) >> 4));
        out[2] = int32_t(((c & 31) << 3) | ((c & 31) >> 2));
    };
    int32_t c0[3], c1[3];
    widen(uint32_t(block[8]) | uint32_t(block[9]) << 8, c0);
    widen(uint32_t(block[10]) | uint32_t(block[11]) << 8, c1);
    const uint32_t colourBits = uint32_t(block[12]) | uint32_t(block[13]) << 8 | uint32_t(block[14]) << 16 | uint32_t(block[15]) << 24;
    const uint32_t ci = (colourBits >> (2 * t)) & 3;
    Decoded out{};
    // The colour end points are not compared as the alpha ones are: a DXT5 block has four colours
    // in either order.
    for (uint32_t k = 0; k < 3; ++k)
        out.rgba[k] = ci == 0 ? c0[k] : ci == 1 ? c1[k] : ci == 2 ? (2 * c0[k] + c1[k]) / 3 : (c0[k] + 2 * c1[k]) / 3;
    out.rgba[3] = int32_t(alpha);
    return out;
}

TEST(Dxt5ImageTest, EachBlockDecodesNearItsTexels)
{
    struct Case
    {
        const char* pszWhat;
        uint8_t texels[16][4];
        int32_t colourError;  // the most a channel may be off
        int32_t alphaError;
    };
    // Black and white survive 5 and 6 bits exactly, hence no tolerance there. The ramp's limits
    // are 255 / 3 / 2 = 42.5, rounded up, and 255 / 7 / 2 = 18.2, rounded down.
    Case cases[] = {
        {"one opaque colour", {}, 4, 0},
        {"black and white, clear and opaque", {}, 0, 0},
        {"a ramp of grey and alpha", {}, 43, 18},  // half a step: four of colour, eight of alpha
    };
    for (uint32_t t = 0; t < 16; ++t) {
        const uint8_t one[4] = {200, 120, 40, 255};
        std::copy_n(one, 4, cases[0].texels[t]);
        const uint8_t v = t % 2 ? 255 : 0;
        // Alpha runs against the colour: black texels are opaque and white ones clear.
        const uint8_t two[4] = {v, v, v, static_cast<uint8_t>(255 - v)};
        std::copy_n(two, 4, cases[1].texels[t]);
        const uint8_t g = static_cast<uint8_t>(t * 17);
        const uint8_t ramp[4] = {g, g, g, g};
        std::copy_n(ramp, 4, cases[2].texels[t]);
    }
    for (const Case& c : cases) {
        uint8_t block[16];
        EncodeDxt5Block(c.texels, block);
        for (uint32_t t = 0; t < 16; ++t) {
            const Decoded d = DecodeTexel(block, t);
            for (uint32_t k = 0; k < 3; ++k) EXPECT_LE(std::abs(d.rgba[k] - c.texels[t][k]), c.colourError) << c.pszWhat << " " << t;
            EXPECT_LE(std::abs(d.rgba[3] - c.texels[t][3]), c.alphaError) << c.pszWhat << " " << t;
        }
    }
}

QelPtr<XImage> Argb(uint16_t uWidth, uint16_t uHeight, uint16_t uLevels = 1)
{
    QelPtr<XImage> pImage = new XImage;
    pImage->SetFormat(kImageFormat_A8R8G8B8);
    pImage->SetWidth(uWidth);
    pImage->SetHeight(uHeight);
    pImage->SetMipLevels(uLevels);
    EXPECT_EQ(pImage->Allocate(), S_OK);
    return pImage;
}

TEST(Dxt5ImageTest, AnImageBecomesItsBlocksInRowOrderOrIsRefused)
{
    // Two blocks side by side: the left one red, the right one blue.
    QelPtr<XImage> pImage = Argb(8, 4);
    uint8_t* pData = pImage->GetWritableData();
    for (uint32_t i = 0; i < 32; ++i) {
        const bool bRight = i % 8 >= 4;
        // Bytes lie in memory as R, G, B, A, whatever order the format's name suggests.
        const uint8_t texel[4] = {uint8_t(bRight ? 0 : 255), 0, uint8_t(bRight ? 255 : 0), 255};
        std::copy_n(texel, 4, pData + i * 4);
    }
    std::string error;
    const QelPtr<XImage> pBlocks = CompressToDxt5(*pImage, error);
    ASSERT_TRUE(pBlocks) << error;
    EXPECT_EQ(pBlocks->GetFormat(), kImageFormat_DXT5);
    uint32_t uBytes = 0;
    const uint8_t* pOut = pBlocks->GetData(&uBytes);
    // Two blocks of 16 bytes; the copies below read all 32, so a shorter result must stop the test
    // here.
    ASSERT_EQ(uBytes, 32u);
    uint8_t left[16], right[16];
    std::copy_n(pOut, 16, left);
    std::copy_n(pOut + 16, 16, right);
    EXPECT_EQ(DecodeTexel(left, 5).rgba[0], 255);
    EXPECT_EQ(DecodeTexel(right, 5).rgba[2], 255);
    EXPECT_EQ(DecodeTexel(right, 5).rgba[0], 0);

    // One image breaks the width, one the height; the third has good sides and is refused for its
    // second mip level.
    for (const QelPtr<XImage>& pBad : {Argb(6, 4), Argb(4, 6), Argb(8, 8, 2)}) {
        error.clear();
        EXPECT_FALSE(CompressToDxt5(*pBad, error));
        EXPECT_NE(error.find("4 x 4 blocks"), std::string::npos) << error;
    }
}

}  // namespace
