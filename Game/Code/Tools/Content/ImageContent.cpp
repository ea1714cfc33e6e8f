/*
 * Turns the Image entry of a bitmap or sprite set into an XImage in two stages. The first fills a
 * RecipePixels, top row first with bytes R, G, B, A, either from hex rows read here or from the
 * recipe composer. The second copies those pixels into an allocated image, flips the rows and
 * builds the mip chain from the flipped level. Failures return null or false, and
 * MakeResourceImage leaves the reason in error.
 */
#include "Content/ImageContent.h"

#include "Content/ImageRecipe.h"

#include "XS/XImage.h"

#include "QelScript/Utils.h"

#include <cstdlib>
#include <cstring>

namespace {

using QelScript::Datum;

// Hex rows: Image { Width = w; Height = h; Row = "AARRGGBB ..."; ... }, one Row of w pixels per
// line, top row first.
bool ReadHexRows(const Datum& image, RecipePixels& rPixels, std::string& error)
{
    uint32_t uWidth = 0, uHeight = 0;
    // The upper bound also keeps both sides within the 16 bits that ImageOfPixels casts them to.
    if (XFAILED(QelScript::ToNumber("Width", &image, uWidth)) || XFAILED(QelScript::ToNumber("Height", &image, uHeight)) ||
        uWidth == 0 || uHeight == 0 || uWidth > ImageRecipeLimits::kMaxSide || uHeight > ImageRecipeLimits::kMaxSide) {
        error = "an image needs a Width and a Height from 1 to 4096";
        return false;
    }
    rPixels = RecipePixels();
    rPixels.uWidth = uWidth;
    rPixels.uHeight = uHeight;
    rPixels.rgba.assign(static_cast<size_t>(uWidth) * uHeight * 4, 0);
    uint32_t uRow = 0;
    // Returns false so that a caller can fail in one statement; uRow counts from 0 but is reported
    // from 1.
    const auto rowFault = [&] {
        error = "image row " + std::to_string(uRow + 1) + " is not " + std::to_string(uWidth) +
                " pixels of eight hex digits";
        return false;
    };
    for (uint32_t i = 0; i < image.GetCount(); ++i) {
        const Datum* pEntry = image.GetAt(i);
        if (std::strcmp(pEntry->GetName().CStr(), "Row") != 0) continue;
        const char* pszText = pEntry->GetValue().CStr();
        uint32_t uPixels = 0;
        for (;;) {
            while (*pszText == ' ') ++pszText;
            if (!*pszText) break;
            char* pEnd = nullptr;
            const unsigned long uPixel = std::strtoul(pszText, &pEnd, 16);
            // Tested before the write, so an extra row or pixel never reaches the buffer. Text
            // that is no number leaves pEnd at pszText, a length of 0, and fails here too.
            if (pEnd - pszText != 8 || uRow >= uHeight || uPixels >= uWidth) return rowFault();
            uint8_t* pPixel = &rPixels.rgba[(static_cast<size_t>(uRow) * uWidth + uPixels) * 4];
            // The digits run A, R, G, B but the bytes are stored R, G, B, A: 80FF4020 becomes FF
            // 40 20 80.
            pPixel[0] = static_cast<uint8_t>(uPixel >> 16);
            pPixel[1] = static_cast<uint8_t>(uPixel >> 8);
            pPixel[2] = static_cast<uint8_t>(uPixel);
            pPixel[3] = static_cast<uint8_t>(uPixel >> 24);
            ++uPixels;
            pszText = pEnd;
        }
        if (uPixels != uWidth) return rowFault();
        ++uRow;
    }
    // Only too few rows can arrive here, since a row too many has already failed in the loop.
    if (uRow != uHeight) {
        error = "the image has " + std::to_string(uRow) + " rows, not " + std::to_string(uHeight);
        return false;
    }
    return true;
}

bool HasEntry(const Datum& block, const char* pszName)
{
    for (uint32_t i = 0; i < block.GetCount(); ++i)
        if (std::strcmp(block.GetAt(i)->GetName().CStr(), pszName) == 0) return true;
    return false;
}

}  // namespace

QelPtr<XImage> ImageOfPixels(const RecipePixels& pixels)
{
    // Counts levels down to 1 x 1, a side staying at 1 once it gets there: 8 x 2 gives 8 x 2, 4 x
    // 1, 2 x 1 and 1 x 1, so 4.
    uint16_t uLevels = 1;
    if (pixels.bMipMaps)
        for (uint32_t w = pixels.uWidth, h = pixels.uHeight; w > 1 || h > 1; w = std::max(w / 2, 1u), h = std::max(h / 2, 1u))
            ++uLevels;
    QelPtr<XImage> pImage = new XImage;
    pImage->SetFormat(kImageFormat_A8R8G8B8);
    pImage->SetWidth(static_cast<uint16_t>(pixels.uWidth));
    pImage->SetHeight(static_cast<uint16_t>(pixels.uHeight));
    pImage->SetMipLevels(uLevels);
    if (XFAILED(pImage->Allocate())) return nullptr;
    uint8_t* pData = pImage->GetWritableData();
    uint32_t nOffsets = 0;
    const uint32_t* pOffsets = pImage->GetOffsets(&nOffsets);
    // The loops below index pOffsets by level, so there must be one offset for each.
    if (!pData || nOffsets < uLevels) return nullptr;
    // The image keeps its rows bottom first, as the graphics library does: the source's first
    // (top) row becomes the last.
    const size_t nRow = static_cast<size_t>(pixels.uWidth) * 4;
    for (uint32_t y = 0; y < pixels.uHeight; ++y)
        std::copy_n(pixels.rgba.begin() + static_cast<std::ptrdiff_t>(y * nRow), nRow,
                    pData + pOffsets[0] + (pixels.uHeight - 1 - y) * nRow);
    // Each level the rounded mean of the 2 x 2 texels above it (the last row or column repeats
    // where a side is odd or 1).
    uint32_t w = pixels.uWidth, h = pixels.uHeight;
    for (uint16_t l = 1; l < uLevels; ++l) {
        const uint32_t w2 = std::max(w / 2, 1u), h2 = std::max(h / 2, 1u);
        const uint8_t* pAbove = pData + pOffsets[l - 1];
        uint8_t* pLevel = pData + pOffsets[l];
        for (uint32_t y = 0; y < h2; ++y)
            for (uint32_t x = 0; x < w2; ++x)
                for (uint32_t k = 0; k < 4; ++k) {
                    // Where a side is 1 both samples clamp to texel 0, which is then counted
                    // twice, so the divisor stays 4.
                    const uint32_t x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
                    const uint32_t y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
                    const uint32_t uSum = pAbove[(y0 * w + x0) * 4 + k] + pAbove[(y0 * w + x1) * 4 + k] +
                                          pAbove[(y1 * w + x0) * 4 + k] + pAbove[(y1 * w + x1) * 4 + k];
                    // Adding 2 rounds halves up: a sum of 2 gives 1, and the largest, 1020, gives
                    // 255, which still fits the byte.
                    pLevel[(y * w2 + x) * 4 + k] = static_cast<uint8_t>((uSum + 2) / 4);
                }
        w = w2;
        h = h2;
    }
    return pImage;
}

QelPtr<XImage> MakeResourceImage(const Datum& resource, const std::filesystem::path& folder,
                                 std::vector<std::string>& inputs, std::string& error)
{
    uint32_t uCursor = 0;
    const Datum* pImage = resource.FindNext("Image", &uCursor);
    if (!pImage) {
        error = "a bitmap or sprite set needs an Image";
        return nullptr;
    }
    RecipePixels pixels;
    const ImageRecipeContext context{folder, &inputs, 0};
    // An Image without children is taken as a recipe file's name; a block holding a Row is read as
    // hex rows, any other as an inline recipe.
    const bool bMade = pImage->GetCount() == 0 ? ComposeImageRecipeFile(pImage->GetValue().CStr(), context, pixels, error)
                       : HasEntry(*pImage, "Row") ? ReadHexRows(*pImage, pixels, error)
                                                  : ComposeImageRecipe(*pImage, context, pixels, error);
    if (!bMade) return nullptr;
    QelPtr<XImage> pResult = ImageOfPixels(pixels);
    if (!pResult) error = "the image cannot be laid out";
    return pResult;
}
