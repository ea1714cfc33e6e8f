#include "Content/GlyphPages.h"

#include "Content/SpritePrograms.h"

#include "XS/XImage.h"
#include "XS/XPsTexFont.h"
#include "XS/XPsTextureReference.h"
#include "XS/XTextureMap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace {

using GlyphPageLimits::kCellsAcross;
using GlyphPageLimits::kGlyphsPerPage;

uint16_t GlyphCodeOf(size_t nGlyph)
{
    return static_cast<uint16_t>((nGlyph / kGlyphsPerPage) << 8 | (nGlyph % kGlyphsPerPage));
}

void PutPixel(uint8_t* pPixel, uint32_t uArgb)
{
    pPixel[0] = static_cast<uint8_t>(uArgb >> 16);
    pPixel[1] = static_cast<uint8_t>(uArgb >> 8);
    pPixel[2] = static_cast<uint8_t>(uArgb);
    pPixel[3] = static_cast<uint8_t>(uArgb >> 24);
}

// A cell's place on its page: the cell and, right of it and below it, a clear gutter texel, so
// that a glyph drawn with filtering blends its edge with the clear pixel and never with the rim
// of the glyph beside it (a blank drew a thin bar of its neighbour's rim). The page's first row
// and column border the gutters of its last ones, so a wrapping sampler finds the clear pixel
// there too.
uint32_t SlotWidth(const GlyphSheet& sheet)
{
    return sheet.uCellWidth + 1;
}

uint32_t SlotHeight(const GlyphSheet& sheet)
{
    return sheet.uCellHeight + 1;
}

// The page's image: its glyphs' cells, 16 across from the top left.
QelPtr<XImage> DrawPage(const GlyphSheet& sheet, size_t nFirst, uint32_t uCount, uint32_t uPageRows)
{
    const uint32_t uWidth = kCellsAcross * SlotWidth(sheet);
    const uint32_t uHeight = uPageRows * SlotHeight(sheet);
    QelPtr<XImage> pImage = new XImage;
    pImage->SetFormat(kImageFormat_A8R8G8B8);
    pImage->SetWidth(static_cast<uint16_t>(uWidth));
    pImage->SetHeight(static_cast<uint16_t>(uHeight));
    pImage->SetMipLevels(1);
    if (uWidth > 0xFFFF || uHeight > 0xFFFF || XFAILED(pImage->Allocate())) return nullptr;
    uint8_t* pBytes = pImage->GetWritableData();
    // The clear pixel once, then the filled part copied onto the rest, doubling each time.
    const size_t nBytes = size_t{uWidth} * uHeight * 4;
    PutPixel(pBytes, sheet.uClearPixel);
    for (size_t nDone = 4; nDone < nBytes; nDone *= 2) std::memcpy(pBytes + nDone, pBytes, std::min(nDone, nBytes - nDone));
    for (uint32_t g = 0; g < uCount; ++g) {
        const GlyphCell& glyph = sheet.glyphs[nFirst + g];
        if (glyph.pixels.empty()) continue;
        // Rows are kept bottom first: the page's top row of cells, and each cell's top row, last.
        const uint32_t x0 = g % kCellsAcross * SlotWidth(sheet), y0 = g / kCellsAcross * SlotHeight(sheet);
        for (uint32_t y = 0; y < sheet.uCellHeight; ++y)
            for (uint32_t x = 0; x < sheet.uCellWidth; ++x)
                PutPixel(pBytes + ((uHeight - 1 - (y0 + y)) * uWidth + x0 + x) * 4, glyph.pixels[y * sheet.uCellWidth + x]);
    }
    return pImage;
}

// One page: its image on texture0 and per glyph the code point, cell, size, bearing and advance.
QelPtr<XPsMultiTexFontPage> MakePage(const GlyphSheet& sheet, size_t nFirst, uint32_t uPageRows)
{
    const uint32_t uCount = static_cast<uint32_t>(std::min<size_t>(kGlyphsPerPage, sheet.glyphs.size() - nFirst));
    QelPtr<XImage> pImage = DrawPage(sheet, nFirst, uCount, uPageRows);
    if (!pImage) return nullptr;
    QelPtr<XOglTextureMap> pMap = new XOglTextureMap;
    pMap->SetTexture(pImage);
    QelPtr<XPsTextureReference> pReference = new XPsTextureReference;
    pReference->SetPsParameterName("texture0");
    pReference->SetTextureMap(pMap);
    QelPtr<XPsMultiTexFontPage> pPage = new XPsMultiTexFontPage;
    SetSpritePrograms(pPage);
    pPage->AppendTexture(pReference);

    const float fUnit = static_cast<float>(sheet.uCellHeight);
    // A cell's edges from whole pixels: a fraction added row by row drifts, and with 7, 13 or 15
    // rows the last row's edge passed the image's.
    const auto edge = [](uint32_t uPixel, uint32_t uImageSize) {
        return static_cast<float>(uPixel) / static_cast<float>(uImageSize);
    };
    uint16_t* pCodes = pPage->EditCharacterMap(uCount);
    XCoord2f* pCoords = pPage->EditGlyphCoords(uCount);
    XVector2f* pSizes = pPage->EditGlyphSizes(uCount);
    XVector2f* pBearings = pPage->EditBearings(uCount);
    float* pAdvances = pPage->EditAdvances(uCount);
    for (uint32_t g = 0; g < uCount; ++g) {
        const GlyphCell& glyph = sheet.glyphs[nFirst + g];
        pCodes[g] = glyph.uCode;
        // Glyph rectangles are measured from the page's top (XFontGlyphRect turns them over).
        const uint32_t uColumn = g % kCellsAcross, uRow = g / kCellsAcross;
        const uint32_t uLeft = uColumn * SlotWidth(sheet), uTop = uRow * SlotHeight(sheet);
        const float fLeft = edge(uLeft, pImage->GetWidth());
        const float fTop = edge(uTop, pImage->GetHeight());
        pCoords[g] = {fLeft, fTop};
        pSizes[g] = {edge(uLeft + sheet.uCellWidth, pImage->GetWidth()) - fLeft,
                     edge(uTop + sheet.uCellHeight, pImage->GetHeight()) - fTop};
        // Sprites are drawn around their position, out to their size either way: the bearing is
        // the cell's middle from the pen on the baseline.
        pBearings[g] = {(glyph.fBearing + 0.5f * static_cast<float>(sheet.uCellWidth)) / fUnit,
                        (0.5f * fUnit - sheet.fDescent) / fUnit};
        pAdvances[g] = glyph.fAdvance / fUnit;
    }
    return pPage;
}

}  // namespace

QelPtr<XPsMultiTexFont> BuildGlyphPages(const GlyphSheet& sheet, std::string& error)
{
    if (sheet.glyphs.empty() || sheet.glyphs.size() > GlyphPageLimits::kMaxGlyphs || sheet.uCellWidth == 0 || sheet.uCellHeight == 0) {
        error = "a font needs 1 to " + std::to_string(GlyphPageLimits::kMaxGlyphs) + " glyphs in cells of at least a pixel";
        return nullptr;
    }
    // Every page has as many rows of cells as the first needs, so that a glyph's size in texture
    // space, and with it the font's design scale, is the same on every page.
    const uint32_t uPageRows =
        static_cast<uint32_t>((std::min<size_t>(sheet.glyphs.size(), kGlyphsPerPage) + kCellsAcross - 1) / kCellsAcross);
    const uint64_t nPages = (sheet.glyphs.size() + kGlyphsPerPage - 1) / kGlyphsPerPage;
    const uint64_t nPixels = nPages * kCellsAcross * SlotWidth(sheet) * uPageRows * SlotHeight(sheet);
    if (nPixels > GlyphPageLimits::kMaxPagePixels) {
        error = "the font's pages would hold " + std::to_string(nPixels) + " pixels, more than " +
                std::to_string(GlyphPageLimits::kMaxPagePixels) + ": fewer glyphs or smaller cells";
        return nullptr;
    }
    QelPtr<XPsMultiTexFont> pFont = new XPsMultiTexFont;
    for (size_t nFirst = 0; nFirst < sheet.glyphs.size(); nFirst += kGlyphsPerPage) {
        QelPtr<XPsMultiTexFontPage> pPage = MakePage(sheet, nFirst, uPageRows);
        if (!pPage) {
            error = "a page image cannot be laid out";
            return nullptr;
        }
        pFont->AppendPage(pPage);
    }
    std::map<uint16_t, size_t> glyphOf;
    uint16_t* pMap = pFont->EditCharacterMap(static_cast<uint32_t>(sheet.glyphs.size() + 1));
    pMap[0] = 0;
    for (size_t i = 0; i < sheet.glyphs.size(); ++i) {
        pMap[i + 1] = GlyphCodeOf(i);
        glyphOf.emplace(sheet.glyphs[i].uCode, i);
    }

    // Kerning triples by glyph code, the amount in 1/256 of the unit.
    const float fUnit = static_cast<float>(sheet.uCellHeight);
    std::vector<uint16_t> triples;
    for (const GlyphKerning& pair : sheet.kerning) {
        const auto first = glyphOf.find(pair.uFirst), second = glyphOf.find(pair.uSecond);
        if (first == glyphOf.end() || second == glyphOf.end()) continue;
        triples.push_back(GlyphCodeOf(first->second));
        triples.push_back(GlyphCodeOf(second->second));
        triples.push_back(static_cast<uint16_t>(static_cast<int16_t>(std::lround(pair.fAmount * 256.0f / fUnit))));
    }
    std::copy(triples.begin(), triples.end(), pFont->EditKerning(static_cast<uint32_t>(triples.size())));

    const XVector2f cell = pFont->GetPage(0)->GetGlyphSizes()[0];
    // A glyph's size at the design scale is half the cell, the sprite's reach from its middle.
    pFont->SetDesignScale({0.5f * static_cast<float>(sheet.uCellWidth) / fUnit / cell.x, 0.5f / cell.y});
    pFont->SetAscent(sheet.fAscent / fUnit);
    pFont->SetDescent(-sheet.fDescent / fUnit);
    return pFont;
}
