/*
 * Compresses a one-level 32-bit image to DXT5, one 4 x 4 block at a time. CompressToDxt5 checks
 * the image, allocates the result and gathers each block's 16 texels; EncodeDxt5Block then writes
 * 8 bytes of alpha followed by 8 of colour. Both halves work alike: take the extremes of the block
 * as end points, build the steps a decoder would derive from them, and store for each texel the
 * index of the nearest step.
 */
#include "Content/Dxt5Image.h"

#include "XS/XImage.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

// Adding 127 before the division rounds to the nearest level: 128 in red gives (3968 + 127) / 255
// = 16, where plain truncation would give 15.
uint16_t To565(uint32_t r, uint32_t g, uint32_t b)
{
    return static_cast<uint16_t>(((r * 31 + 127) / 255) << 11 | ((g * 63 + 127) / 255) << 5 | ((b * 31 + 127) / 255));
}

// The 565 colour widened back to 8 bits a channel, as a decoder widens it.
void From565(uint16_t c, int32_t (&rgb)[3])
{
    // The top bits are repeated in the low ones so that the range stays full: 31 widens to 248 | 7
    // = 255 and 16 to 128 | 4 = 132.
    const uint32_t r = c >> 11, g = (c >> 5) & 63, b = c & 31;
    rgb[0] = static_cast<int32_t>(r << 3 | r >> 2);
    rgb[1] = static_cast<int32_t>(g << 2 | g >> 4);
    rgb[2] = static_cast<int32_t>(b << 3 | b >> 2);
}

// Alpha: a0 the greatest, a1 the least; with a0 > a1 the eight steps a0, a1 and six between.
void EncodeAlpha(const uint8_t (&texels)[16][4], uint8_t* pOut)
{
    uint32_t a0 = 0, a1 = 255;
    for (const auto& texel : texels) {
        a0 = std::max<uint32_t>(a0, texel[3]);
        a1 = std::min<uint32_t>(a1, texel[3]);
    }
    pOut[0] = static_cast<uint8_t>(a0);
    pOut[1] = static_cast<uint8_t>(a1);
    uint32_t steps[8] = {a0, a1};
    // Index 0 is a0 and 1 is a1, so the steps between start at index 2: for 255 and 0, steps[2] is
    // 1530 / 7 = 218.
    for (uint32_t i = 1; i < 7; ++i) steps[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    uint64_t bits = 0;
    for (uint32_t t = 0; t < 16; ++t) {
        uint32_t best = 0, bestError = 256;
        // With equal end points a decoder reads the indices by another table, but index 0 still
        // means a0, so only that one is tried.
        for (uint32_t k = 0; k < (a0 > a1 ? 8u : 1u); ++k) {
            const uint32_t error = texels[t][3] > steps[k] ? texels[t][3] - steps[k] : steps[k] - texels[t][3];
            if (error < bestError) {
                best = k;
                bestError = error;
            }
        }
        bits |= uint64_t(best) << (3 * t);
    }
    // Sixteen indices of 3 bits fill 48 bits, stored low byte first with texel 0 in the lowest
    // bits.
    for (uint32_t i = 0; i < 6; ++i) pOut[2 + i] = static_cast<uint8_t>(bits >> (8 * i));
}

// Colour: the box's corners as c0 (the greater) and c1, the steps c0, c1, 2/3 c0 + 1/3 c1 and
// 1/3 c0 + 2/3 c1 (a DXT5 colour block always has four steps).
void EncodeColour(const uint8_t (&texels)[16][4], uint8_t* pOut)
{
    uint32_t high[3] = {0, 0, 0}, low[3] = {255, 255, 255};
    for (const auto& texel : texels)
        for (uint32_t k = 0; k < 3; ++k) {
            high[k] = std::max<uint32_t>(high[k], texel[k]);
            low[k] = std::min<uint32_t>(low[k], texel[k]);
        }
    uint16_t c0 = To565(high[0], high[1], high[2]);
    uint16_t c1 = To565(low[0], low[1], low[2]);
    if (c0 < c1) std::swap(c0, c1);
    int32_t steps[4][3];
    // Distances are measured to the widened 565 colours, not to the box's exact corners, since
    // those are what a decoder will show.
    From565(c0, steps[0]);
    From565(c1, steps[1]);
    for (uint32_t k = 0; k < 3; ++k) {
        steps[2][k] = (2 * steps[0][k] + steps[1][k]) / 3;
        steps[3][k] = (steps[0][k] + 2 * steps[1][k]) / 3;
    }
    uint32_t bits = 0;
    for (uint32_t t = 0; t < 16; ++t) {
        uint32_t best = 0;
        int32_t bestError = INT32_MAX;
        for (uint32_t s = 0; s < 4; ++s) {
            int32_t error = 0;
            for (uint32_t k = 0; k < 3; ++k) {
                const int32_t d = static_cast<int32_t>(texels[t][k]) - steps[s][k];
                error += d * d;
            }
            // The strict comparison keeps the lowest index on a tie, so a block of one colour gets
            // index 0 throughout.
            if (error < bestError) {
                best = s;
                bestError = error;
            }
        }
        bits |= best << (2 * t);
    }
    pOut[0] = static_cast<uint8_t>(c0 & 0xFF);
    pOut[1] = static_cast<uint8_t>(c0 >> 8);
    pOut[2] = static_cast<uint8_t>(c1 & 0xFF);
    pOut[3] = static_cast<uint8_t>(c1 >> 8);
    for (uint32_t i = 0; i < 4; ++i) pOut[4 + i] = static_cast<uint8_t>(bits >> (8 * i));
}

}  // namespace

void EncodeDxt5Block(const uint8_t (&texels)[16][4], uint8_t (&block)[16])
{
    EncodeAlpha(texels, block);
    EncodeColour(texels, block + 8);
}

QelPtr<XImage> CompressToDxt5(XImage& image, std::string& error)
{
    const uint32_t uWidth = image.GetWidth(), uHeight = image.GetHeight();
    if (image.GetFormat() != kImageFormat_A8R8G8B8 || image.GetMipLevels() != 1 || uWidth % 4 != 0 ||
        uHeight % 4 != 0 || uWidth == 0 || uHeight == 0) {
        error = "a DXT5 bitmap is one level of whole 4 x 4 blocks, without mip maps";
        return nullptr;
    }
    QelPtr<XImage> pOut = new XImage;
    pOut->SetFormat(kImageFormat_DXT5);
    pOut->SetWidth(static_cast<uint16_t>(uWidth));
    pOut->SetHeight(static_cast<uint16_t>(uHeight));
    pOut->SetMipLevels(1);
    uint32_t nOffsets = 0;
    const uint32_t* pOffsets = image.GetOffsets(&nOffsets);
    const uint8_t* pSource = image.GetWritableData();
    if (XFAILED(pOut->Allocate()) || !pSource || !pOffsets || nOffsets < 1 || !pOut->GetWritableData()) {
        error = "the DXT5 image cannot be made";
        return nullptr;
    }
    pSource += pOffsets[0];
    uint8_t* pBlocks = pOut->GetWritableData();
    for (uint32_t by = 0; by < uHeight / 4; ++by)
        for (uint32_t bx = 0; bx < uWidth / 4; ++bx) {
            uint8_t texels[16][4];
            // t / 4 is the row and t % 4 the column within the block. In an image 8 wide, texel 6
            // of block (1, 1) is row 5, column 6, at byte (5 * 8 + 6) * 4 = 184. The size_t casts
            // widen the products before they grow large.
            for (uint32_t t = 0; t < 16; ++t)
                std::copy_n(pSource + ((size_t(by) * 4 + t / 4) * uWidth + size_t(bx) * 4 + t % 4) * 4, 4, texels[t]);
            uint8_t block[16];
            EncodeDxt5Block(texels, block);
            std::copy_n(block, 16, pBlocks + (size_t(by) * (uWidth / 4) + bx) * 16);
        }
    return pOut;
}
