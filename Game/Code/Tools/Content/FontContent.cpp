#include "Content/FontContent.h"

#include "XS/XImage.h"
#include "XS/XPsTexFont.h"
#include "XS/XPsTextureReference.h"
#include "XS/XTextureMap.h"

#include "QelScript/Datum.h"
#include "QelScript/Utils.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

namespace {

using QelScript::Datum;

constexpr uint32_t kGlyphsPerPage = 256;
constexpr uint32_t kCellsAcross = 16;
constexpr uint32_t kMaxCellSize = 64;
constexpr uint32_t kMaxGlyphs = 0xFF * kGlyphsPerPage;
constexpr uint32_t kInk = 0xFFFFFFFFu;
constexpr uint32_t kClear = 0x00FFFFFFu;

struct FontMetrics
{
    uint32_t uCellWidth = 0, uCellHeight = 0;
    int32_t nAscent = 0, nDescent = 0;
    // Rows of cells of every page: as many as the first page needs, so that a glyph's size in
    // texture space, and with it the font's design scale, is the same on every page.
    uint32_t uPageRows = 0;
};

struct SourceGlyph
{
    uint16_t uCode = 0;
    int32_t nAdvance = 0;
    int32_t nBearing = 0;
    std::vector<std::string> rows;
};

bool ReadMetrics(const Datum& source, FontMetrics& rMetrics, std::string& error)
{
    if (XFAILED(QelScript::ToNumber("CellWidth", &source, rMetrics.uCellWidth)) ||
        XFAILED(QelScript::ToNumber("CellHeight", &source, rMetrics.uCellHeight)) || rMetrics.uCellWidth == 0 ||
        rMetrics.uCellHeight == 0 || rMetrics.uCellWidth > kMaxCellSize || rMetrics.uCellHeight > kMaxCellSize) {
        error = "a font needs a CellWidth and a CellHeight from 1 to 64";
        return false;
    }
    const int32_t nHeight = static_cast<int32_t>(rMetrics.uCellHeight);
    if (XFAILED(QelScript::ToNumber("Ascent", &source, rMetrics.nAscent)) ||
        XFAILED(QelScript::ToNumber("Descent", &source, rMetrics.nDescent)) || rMetrics.nAscent < 0 ||
        rMetrics.nDescent < 0 || rMetrics.nAscent + rMetrics.nDescent > nHeight) {
        error = "a font needs an Ascent and a Descent of 0 or more that together fit the cell";
        return false;
    }
    return true;
}

bool ReadGlyph(const Datum& entry, const FontMetrics& metrics, SourceGlyph& rGlyph, std::string& error)
{
    uint32_t uCode = 0;
    if (XFAILED(QelScript::ToNumber("Code", &entry, uCode)) || uCode == 0 || uCode > 0xFFFF) {
        error = "a glyph needs a Code from 1 to 65535";
        return false;
    }
    rGlyph.uCode = static_cast<uint16_t>(uCode);
    const std::string name = "glyph " + std::to_string(uCode);
    if (XFAILED(QelScript::ToNumber("Advance", &entry, rGlyph.nAdvance)) || rGlyph.nAdvance < 0 ||
        rGlyph.nAdvance > 255) {
        error = name + ": needs an Advance from 0 to 255";
        return false;
    }
    QelScript::ToNumber("Bearing", &entry, rGlyph.nBearing);
    if (std::abs(rGlyph.nBearing) > static_cast<int32_t>(kMaxCellSize)) {
        error = name + ": the Bearing lies beyond the cell";
        return false;
    }
    for (uint32_t i = 0; i < entry.GetCount(); ++i) {
        const Datum* pRow = entry.GetAt(i);
        if (std::strcmp(pRow->GetName().CStr(), "Row") != 0) continue;
        const std::string row = pRow->GetValue().CStr();
        if (row.size() != metrics.uCellWidth || row.find_first_not_of("#.") != std::string::npos) {
            error = name + ": row " + std::to_string(rGlyph.rows.size() + 1) + " is not " +
                    std::to_string(metrics.uCellWidth) + " characters of '#' and '.'";
            return false;
        }
        rGlyph.rows.push_back(row);
    }
    if (!rGlyph.rows.empty() && rGlyph.rows.size() != metrics.uCellHeight) {
        error = name + ": has " + std::to_string(rGlyph.rows.size()) + " rows, not " +
                std::to_string(metrics.uCellHeight);
        return false;
    }
    return true;
}

// The glyphs in source order, each code point once.
bool ReadGlyphs(const Datum& source, const FontMetrics& metrics, std::vector<SourceGlyph>& rGlyphs, std::string& error)
{
    std::map<uint16_t, size_t> seen;
    for (uint32_t i = 0; i < source.GetCount(); ++i) {
        const Datum* pEntry = source.GetAt(i);
        if (std::strcmp(pEntry->GetName().CStr(), "Glyph") != 0) continue;
        SourceGlyph glyph;
        if (!ReadGlyph(*pEntry, metrics, glyph, error)) return false;
        if (!seen.emplace(glyph.uCode, rGlyphs.size()).second) {
            error = "the code point " + std::to_string(glyph.uCode) + " has two glyphs";
            return false;
        }
        rGlyphs.push_back(std::move(glyph));
        if (rGlyphs.size() > kMaxGlyphs) {
            error = "a font holds at most " + std::to_string(kMaxGlyphs) + " glyphs";
            return false;
        }
    }
    if (rGlyphs.empty()) error = "a font needs at least one glyph";
    return !rGlyphs.empty();
}

uint16_t GlyphCodeOf(size_t nGlyph)
{
    return static_cast<uint16_t>((nGlyph / kGlyphsPerPage) << 8 | (nGlyph % kGlyphsPerPage));
}

// The page's image: its glyphs' cells, 16 across, top row first.
QelPtr<XImage> DrawPage(const std::vector<SourceGlyph>& glyphs, size_t nFirst, uint32_t uCount,
                        const FontMetrics& metrics)
{
    const uint32_t uWidth = kCellsAcross * metrics.uCellWidth;
    const uint32_t uHeight = metrics.uPageRows * metrics.uCellHeight;
    QelPtr<XImage> pImage = new XImage;
    pImage->SetFormat(kImageFormat_A8R8G8B8);
    pImage->SetWidth(static_cast<uint16_t>(uWidth));
    pImage->SetHeight(static_cast<uint16_t>(uHeight));
    pImage->SetMipLevels(1);
    if (XFAILED(pImage->Allocate())) return nullptr;
    uint8_t* pBytes = pImage->GetWritableData();
    for (uint32_t p = 0; p < uWidth * uHeight; ++p)
        for (uint32_t b = 0; b < 4; ++b) pBytes[p * 4 + b] = static_cast<uint8_t>(kClear >> (b == 3 ? 24 : 8 * (2 - b)));
    for (uint32_t g = 0; g < uCount; ++g) {
        const SourceGlyph& glyph = glyphs[nFirst + g];
        const uint32_t x0 = g % kCellsAcross * metrics.uCellWidth, y0 = g / kCellsAcross * metrics.uCellHeight;
        for (size_t y = 0; y < glyph.rows.size(); ++y)
            for (uint32_t x = 0; x < metrics.uCellWidth; ++x) {
                if (glyph.rows[y][x] != '#') continue;
                uint8_t* pPixel = pBytes + ((y0 + y) * uWidth + x0 + x) * 4;
                std::fill(pPixel, pPixel + 4, static_cast<uint8_t>(kInk));
            }
    }
    return pImage;
}

// One page: its image on texture0 and per glyph the code point, cell, size, bearing and advance.
QelPtr<XPsMultiTexFontPage> MakePage(const std::vector<SourceGlyph>& glyphs, size_t nFirst, const FontMetrics& metrics)
{
    const uint32_t uCount = static_cast<uint32_t>(std::min<size_t>(kGlyphsPerPage, glyphs.size() - nFirst));
    QelPtr<XImage> pImage = DrawPage(glyphs, nFirst, uCount, metrics);
    if (!pImage) return nullptr;
    QelPtr<XOglTextureMap> pMap = new XOglTextureMap;
    pMap->SetTexture(pImage);
    QelPtr<XPsTextureReference> pReference = new XPsTextureReference;
    pReference->SetPsParameterName("texture0");
    pReference->SetTextureMap(pMap);
    QelPtr<XPsMultiTexFontPage> pPage = new XPsMultiTexFontPage;
    pPage->AppendTexture(pReference);

    const float fUnit = static_cast<float>(metrics.uCellHeight);
    const float fCellU = static_cast<float>(metrics.uCellWidth) / static_cast<float>(pImage->GetWidth());
    const float fCellV = fUnit / static_cast<float>(pImage->GetHeight());
    uint16_t* pCodes = pPage->EditCharacterMap(uCount);
    XCoord2f* pCoords = pPage->EditGlyphCoords(uCount);
    XVector2f* pSizes = pPage->EditGlyphSizes(uCount);
    XVector2f* pBearings = pPage->EditBearings(uCount);
    float* pAdvances = pPage->EditAdvances(uCount);
    for (uint32_t g = 0; g < uCount; ++g) {
        const SourceGlyph& glyph = glyphs[nFirst + g];
        pCodes[g] = glyph.uCode;
        pCoords[g] = {static_cast<float>(g % kCellsAcross) * fCellU, static_cast<float>(g / kCellsAcross) * fCellV};
        pSizes[g] = {fCellU, fCellV};
        pBearings[g] = {static_cast<float>(glyph.nBearing) / fUnit, -static_cast<float>(metrics.nDescent) / fUnit};
        pAdvances[g] = static_cast<float>(glyph.nAdvance) / fUnit;
    }
    return pPage;
}

// Kerning triples by glyph code, the amount in 1/256 units.
bool ReadKerning(const Datum& source, const std::vector<SourceGlyph>& glyphs, const FontMetrics& metrics,
                 std::vector<uint16_t>& rTriples, std::string& error)
{
    auto glyphOf = [&glyphs](uint32_t uCode) -> int64_t {
        for (size_t i = 0; i < glyphs.size(); ++i)
            if (glyphs[i].uCode == uCode) return static_cast<int64_t>(i);
        return -1;
    };
    for (uint32_t i = 0; i < source.GetCount(); ++i) {
        const Datum* pEntry = source.GetAt(i);
        if (std::strcmp(pEntry->GetName().CStr(), "Kerning") != 0) continue;
        uint32_t uFirst = 0, uSecond = 0;
        int32_t nAmount = 0;
        QelScript::ToNumber("First", pEntry, uFirst);
        QelScript::ToNumber("Second", pEntry, uSecond);
        const int64_t nFirst = glyphOf(uFirst), nSecond = glyphOf(uSecond);
        if (nFirst < 0 || nSecond < 0 || XFAILED(QelScript::ToNumber("Amount", pEntry, nAmount)) ||
            std::abs(nAmount) > static_cast<int32_t>(kMaxCellSize)) {
            error = "kerning " + std::to_string(uFirst) + ", " + std::to_string(uSecond) +
                    " needs two glyphs of the font and an Amount within the cell";
            return false;
        }
        const float fUnits = static_cast<float>(nAmount) * 256.0f / static_cast<float>(metrics.uCellHeight);
        rTriples.push_back(GlyphCodeOf(static_cast<size_t>(nFirst)));
        rTriples.push_back(GlyphCodeOf(static_cast<size_t>(nSecond)));
        rTriples.push_back(static_cast<uint16_t>(static_cast<int16_t>(std::lround(fUnits))));
    }
    return true;
}

}  // namespace

QelPtr<XPsMultiTexFont> BuildGlyphFont(const Datum& source, std::string& error)
{
    FontMetrics metrics;
    std::vector<SourceGlyph> glyphs;
    std::vector<uint16_t> kerning;
    if (!ReadMetrics(source, metrics, error) || !ReadGlyphs(source, metrics, glyphs, error) ||
        !ReadKerning(source, glyphs, metrics, kerning, error))
        return nullptr;
    metrics.uPageRows = static_cast<uint32_t>((std::min<size_t>(glyphs.size(), kGlyphsPerPage) + kCellsAcross - 1) /
                                              kCellsAcross);
    QelPtr<XPsMultiTexFont> pFont = new XPsMultiTexFont;
    for (size_t nFirst = 0; nFirst < glyphs.size(); nFirst += kGlyphsPerPage) {
        QelPtr<XPsMultiTexFontPage> pPage = MakePage(glyphs, nFirst, metrics);
        if (!pPage) {
            error = "a page image cannot be laid out";
            return nullptr;
        }
        pFont->AppendPage(pPage);
    }
    uint16_t* pMap = pFont->EditCharacterMap(static_cast<uint32_t>(glyphs.size() + 1));
    pMap[0] = 0;
    for (size_t i = 0; i < glyphs.size(); ++i) pMap[i + 1] = GlyphCodeOf(i);
    std::copy(kerning.begin(), kerning.end(), pFont->EditKerning(static_cast<uint32_t>(kerning.size())));

    const float fUnit = static_cast<float>(metrics.uCellHeight);
    const XPsMultiTexFontPage* pFirst = pFont->GetPage(0);
    const XVector2f cell = pFirst->GetGlyphSizes()[0];
    pFont->SetDesignScale({static_cast<float>(metrics.uCellWidth) / fUnit / cell.x, 1.0f / cell.y});
    pFont->SetAscent(static_cast<float>(metrics.nAscent) / fUnit);
    pFont->SetDescent(-static_cast<float>(metrics.nDescent) / fUnit);
    return pFont;
}
