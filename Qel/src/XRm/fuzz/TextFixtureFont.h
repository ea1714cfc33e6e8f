#pragma once
// A small font made in code for the text tests, the text fuzz target and the benchmarks: glyphs
// spread over pages of at most uGlyphsPerPage, optional kerning triples, and a loaded text
// descriptor around it with its unicode map built. Glyph i of the list is glyph code
// ((i / per page) << 8) | (i % per page); glyph 0 of page 0 sets the unit height of fitting.

#include "XRm/XTextDescriptor.h"

#include "XS/XGroup.h"
#include "XS/XPsShape.h"
#include "XS/XPsTexFont.h"

#include "XBase/QelPtr.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace XRmTextFixture {

struct Glyph
{
    char16_t code;
    float advance;
    float width;
    float height;
    float bearingX;
    float bearingY;
};

struct FontSpec
{
    std::vector<Glyph> glyphs;
    uint32_t uGlyphsPerPage = 256;
    std::vector<std::array<uint16_t, 3>> kerning;  // first glyph code, second glyph code, 1/256 units
    float ascent = 0.8f;
    float descent = -0.2f;
};

inline uint16_t GlyphCode(const FontSpec& spec, uint32_t i)
{
    return static_cast<uint16_t>(((i / spec.uGlyphsPerPage) << 8) | (i % spec.uGlyphsPerPage));
}

inline QelPtr<XPsMultiTexFont> MakeFont(const FontSpec& spec)
{
    QelPtr<XPsMultiTexFont> pFont = new XPsMultiTexFont;
    const uint32_t n = static_cast<uint32_t>(spec.glyphs.size());
    const uint32_t uPages = (n + spec.uGlyphsPerPage - 1) / spec.uGlyphsPerPage;
    for (uint32_t p = 0; p < uPages; ++p) {
        QelPtr<XPsMultiTexFontPage> pPage = new XPsMultiTexFontPage;
        const uint32_t uFirst = p * spec.uGlyphsPerPage;
        const uint32_t uCount = std::min(spec.uGlyphsPerPage, n - uFirst);
        uint16_t* pCodes = pPage->EditCharacterMap(uCount);
        XVector2f* pSizes = pPage->EditGlyphSizes(uCount);
        XVector2f* pBearings = pPage->EditBearings(uCount);
        float* pAdvances = pPage->EditAdvances(uCount);
        XCoord2f* pCoords = pPage->EditGlyphCoords(uCount);
        for (uint32_t i = 0; i < uCount; ++i) {
            const Glyph& g = spec.glyphs[uFirst + i];
            pCodes[i] = g.code;
            pSizes[i] = {g.width, g.height};
            pBearings[i] = {g.bearingX, g.bearingY};
            pAdvances[i] = g.advance;
            pCoords[i] = {0.0f, 0.0f};
        }
        pFont->AppendPage(pPage);
    }
    uint16_t* pMap = pFont->EditCharacterMap(n + 1);
    pMap[0] = 0;
    for (uint32_t i = 0; i < n; ++i) pMap[i + 1] = GlyphCode(spec, i);
    uint16_t* pKerning = pFont->EditKerning(static_cast<uint32_t>(spec.kerning.size() * 3));
    for (size_t i = 0; i < spec.kerning.size(); ++i)
        for (size_t j = 0; j < 3; ++j) pKerning[i * 3 + j] = spec.kerning[i][j];
    pFont->SetDesignScale({1.0f, 1.0f});
    pFont->SetAscent(spec.ascent);
    pFont->SetDescent(spec.descent);
    return pFont;
}

// A loaded text descriptor drawing in the font, its map built.
inline QelPtr<XTextDescriptor> MakeText(const FontSpec& spec, const char* pszName = "Font", uint16_t uFlags = 0)
{
    QelPtr<XPsMultiTexFont> pFont = MakeFont(spec);
    QelPtr<XPsShape> pShape = new XPsShape;
    pShape->SetShader(pFont);
    QelPtr<XGroup> pGroup = new XGroup;
    pGroup->AppendChild(pShape);
    QelPtr<XTextDescriptor> pText = new XTextDescriptor;
    pText->SetResourceId(pszName);
    pText->SetGraph(pGroup, pShape, pFont);
    pText->SetFlags(uFlags);
    pText->Load();
    pText->BuildUnicodeMap();
    return pText;
}

// Space, '?', 'A', 'V' and 'x' on page 0 (unit height 1), 'W' on page 1; kerning (A, V) -1.0.
inline FontSpec SmallFont()
{
    FontSpec spec;
    spec.uGlyphsPerPage = 5;
    spec.glyphs = {
        {u' ', 0.5f, 0.5f, 1.0f, 0.0f, 0.0f},    {u'?', 0.6f, 0.5f, 1.0f, 0.05f, 0.0f},
        {u'A', 1.0f, 0.9f, 1.0f, 0.05f, 0.1f},   {u'V', 2.0f, 1.8f, 1.0f, 0.1f, 0.2f},
        {u'x', 0.75f, 0.7f, 0.6f, 0.0f, -0.1f},  {u'W', 1.5f, 1.4f, 1.0f, 0.05f, 0.0f},
    };
    spec.kerning = {{2, 3, static_cast<uint16_t>(-256)}};
    return spec;
}

}  // namespace XRmTextFixture
