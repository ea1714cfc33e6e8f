// Glyph sources: the font a source makes, measured through the text resource that draws in it,
// and the sources a font cannot be made from, each refused with the rule it breaks.

#include "Content/ContentSourceFile.h"
#include "Content/FontContent.h"
#include "Content/GlyphPages.h"

#include "XRm/XTextDescriptor.h"

#include "XS/XGroup.h"
#include "XS/XImage.h"
#include "XS/XPsShape.h"
#include "XS/XPsTexFont.h"
#include "XS/XPsTextureReference.h"
#include "XS/XTextureMap.h"

#include "ContentEngineTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

class FontContentEngine : public ContentEngineTest
{
};

QelPtr<XTextDescriptor> TextIn(XPsMultiTexFont* pFont)
{
    QelPtr<XPsShape> pShape = new XPsShape;
    pShape->SetShader(pFont);
    QelPtr<XGroup> pGroup = new XGroup;
    pGroup->AppendChild(pShape);
    QelPtr<XTextDescriptor> pText = new XTextDescriptor;
    pText->SetGraph(pGroup, pShape, pFont);
    pText->Load();
    pText->BuildUnicodeMap();
    return pText;
}

// Cells of 3 x 4 pixels: the unit is 4 pixels. 'H' advances 4 (1 unit), '?' 3, and 'H' before
// '?' closes up by 1.
TEST_F(FontContentEngine, AFontMeasuresInCellHeights)
{
    const ContentSourceTree tree("Tiny { CellWidth = 3; CellHeight = 4; Ascent = 3; Descent = 1;\n"
                                 "Glyph { Code = 63; Advance = 3; Row = \"##.\"; Row = \"..#\"; Row = \".#.\"; "
                                 "Row = \"...\"; }\n"
                                 "Glyph { Code = 72; Advance = 4; Bearing = 1; }\n"
                                 "Kerning { First = 72; Second = 63; Amount = -1; } }",
                                 "Tiny.glyphs.txt");
    ASSERT_NE(tree.Get(), nullptr) << tree.GetError();
    std::string error;
    QelPtr<XPsMultiTexFont> pFont = BuildGlyphFont(*tree.Get(), error);
    ASSERT_NE(pFont, nullptr) << error;
    QelPtr<XTextDescriptor> pText = TextIn(pFont);

    EXPECT_EQ(pText->MapCodePoint(u'?'), 0x0000);
    EXPECT_EQ(pText->MapCodePoint(u'H'), 0x0001);
    EXPECT_EQ(pText->MapCodePoint(u'x'), 0x0000) << "a missing character shows '?'";
    EXPECT_FLOAT_EQ(pText->GetTextWidthUtf8("H?", nullptr), (4.0f - 1.0f + 3.0f) / 4.0f);
    EXPECT_FLOAT_EQ(pFont->GetAscent(), 0.75f);
    EXPECT_FLOAT_EQ(pFont->GetDescent(), -0.25f);
    // A glyph is a sprite around its cell's middle: 1.5 pixels right of its 1-pixel bearing, and
    // 2 up from the cell's bottom, which sits the descent (1) below the baseline.
    const XTextDescriptor::GlyphMetrics h = pText->GetGlyphMetrics(0x0001);
    EXPECT_FLOAT_EQ(h.bearing.x, 0.625f);
    EXPECT_FLOAT_EQ(h.bearing.y, 0.25f);
    const XVector2f scale = pFont->GetDesignScale();
    EXPECT_FLOAT_EQ(h.size.x * scale.x, 0.375f) << "half the cell's width";
    EXPECT_FLOAT_EQ(h.size.y * scale.y, 0.5f);

    // The '?' is drawn in the first cell of the page: its top row is "##.", opaque white ink on
    // transparent white, in the image's last row (images keep their rows bottom first). Each cell
    // has a clear texel right of it and below it.
    XPsMultiTexFontPage* pPage = pFont->GetPage(0);
    XImage* pImage = pPage->GetTexture(0)->GetTextureMap()->GetTexture();
    ASSERT_NE(pImage, nullptr);
    EXPECT_EQ(pImage->GetWidth(), 64u);
    EXPECT_EQ(pImage->GetHeight(), 5u);
    const uint8_t* pTopRow = pImage->GetWritableData() + 4 * 64 * 4;
    EXPECT_EQ(pTopRow[3], 0xFF);
    EXPECT_EQ(pTopRow[2 * 4 + 3], 0x00);
    EXPECT_EQ(pTopRow[2 * 4 + 0], 0xFF);
    XFontRect rect{};
    ASSERT_TRUE(pPage->GetGlyphRect(0, &rect));
    EXPECT_FLOAT_EQ(rect.v1, 1.0f) << "the first glyph's cell reaches the image's top";
}

// Past 256 glyphs a second page starts; every page has the first page's height, so that one
// design scale serves them all.
TEST_F(FontContentEngine, GlyphsBeyondAPageStartTheNext)
{
    std::string source = "Wide { CellWidth = 2; CellHeight = 2; Ascent = 2; Descent = 0;\n";
    for (int i = 1; i <= 258; ++i) source += "Glyph { Code = " + std::to_string(i + 31) + "; Advance = 2; }\n";
    const ContentSourceTree tree(source + "}", "Wide.glyphs.txt");
    ASSERT_NE(tree.Get(), nullptr) << tree.GetError();
    std::string error;
    QelPtr<XPsMultiTexFont> pFont = BuildGlyphFont(*tree.Get(), error);
    ASSERT_NE(pFont, nullptr) << error;
    ASSERT_EQ(pFont->GetPageCount(), 2u);
    EXPECT_EQ(pFont->GetPage(1)->GetCharacterMapCount(), 2u);
    EXPECT_EQ(pFont->GetPage(0)->GetGlyphSizes()[0].y, pFont->GetPage(1)->GetGlyphSizes()[0].y);
    QelPtr<XTextDescriptor> pText = TextIn(pFont);
    EXPECT_EQ(pText->MapCodePoint(static_cast<uint16_t>(256 + 32)), 0x0100);
}

// Blank glyphs: the page's layout without drawing any ink.
GlyphSheet BlankSheet(uint32_t uGlyphs, uint32_t uCellWidth, uint32_t uCellHeight)
{
    GlyphSheet sheet;
    sheet.uCellWidth = uCellWidth;
    sheet.uCellHeight = uCellHeight;
    for (uint32_t i = 0; i < uGlyphs; ++i) sheet.glyphs.push_back({static_cast<uint16_t>(i + 1), 1.0f, 0.0f, {}});
    return sheet;
}

// Each cell's edges are its whole-pixel edges over the image's size, whatever the number of rows
// (1/7 of the height, added up, went past the image's edge), and a clear texel stands between any
// two cells, across the page's edges too (a sampler may wrap): a glyph drawn with filtering
// blends its edge with the clear pixel, never with the rim of the glyph beside it, which drew a
// thin bar at the edge of every blank.
TEST(GlyphPages, EveryCellStandsInsideThePageWithAClearTexelBetweenItAndTheNext)
{
    constexpr uint32_t kInk = 0xFF102030, kClear = 0x00FFFFFF;
    for (uint32_t uRows = 1; uRows <= 16; ++uRows) {
        for (uint32_t uCellHeight : {1u, 3u, 10u, 23u}) {
            SCOPED_TRACE(testing::Message() << uRows << " rows of cells " << uCellHeight << " high");
            // Every cell inked to its edges, as a rimmed glyph's widest cells are.
            GlyphSheet sheet = BlankSheet(16 * (uRows - 1) + 1, 5, uCellHeight);
            for (GlyphCell& glyph : sheet.glyphs) glyph.pixels.assign(size_t{5} * uCellHeight, kInk);
            std::string error;
            QelPtr<XPsMultiTexFont> pFont = BuildGlyphPages(sheet, error);
            ASSERT_NE(pFont, nullptr) << error;
            XPsMultiTexFontPage* pPage = pFont->GetPage(0);
            XImage* pImage = pPage->GetTexture(0)->GetTextureMap()->GetTexture();
            ASSERT_NE(pImage, nullptr);
            const uint32_t uWidth = pImage->GetWidth(), uHeight = pImage->GetHeight();
            // Which cell covers each texel (-1: none), from the glyph rectangles (v up from the
            // image's bottom, as its rows are kept).
            std::vector<int32_t> owner(size_t{uWidth} * uHeight, -1);
            for (uint32_t g = 0; g < pPage->GetCharacterMapCount(); ++g) {
                XFontRect rect{};
                ASSERT_TRUE(pPage->GetGlyphRect(g, &rect));
                ASSERT_GE(rect.u0, 0.0f);
                ASSERT_LE(rect.u1, 1.0f);
                ASSERT_GE(rect.v0, 0.0f);
                ASSERT_LE(rect.v1, 1.0f);
                // The cell's size in texels (a difference of two edges, so not to the last bit).
                EXPECT_NEAR((rect.u1 - rect.u0) * static_cast<float>(uWidth), 5.0f, 1e-3f) << g;
                EXPECT_NEAR((rect.v1 - rect.v0) * static_cast<float>(uHeight), static_cast<float>(uCellHeight), 1e-3f) << g;
                // The texels whose centres the rectangle holds.
                const auto first = [](float f, uint32_t uSize) { return static_cast<uint32_t>(std::lround(f * static_cast<float>(uSize))); };
                for (uint32_t y = first(rect.v0, uHeight); y < first(rect.v1, uHeight); ++y)
                    for (uint32_t x = first(rect.u0, uWidth); x < first(rect.u1, uWidth); ++x) {
                        ASSERT_EQ(owner[size_t{y} * uWidth + x], -1) << "cells overlap at " << x << ", " << y;
                        owner[size_t{y} * uWidth + x] = static_cast<int32_t>(g);
                    }
            }
            const uint8_t* pBytes = pImage->GetWritableData();
            const auto argb = [&](uint32_t x, uint32_t y) {
                const uint8_t* p = pBytes + (size_t{y} * uWidth + x) * 4;
                return uint32_t{p[3]} << 24 | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
            };
            for (uint32_t y = 0; y < uHeight; ++y)
                for (uint32_t x = 0; x < uWidth; ++x) {
                    const int32_t nOwner = owner[size_t{y} * uWidth + x];
                    ASSERT_EQ(argb(x, y), nOwner >= 0 ? kInk : kClear) << "texel " << x << ", " << y;
                    if (nOwner < 0) continue;
                    // What filtering reads beside a cell's texel is its own cell or the clear pixel.
                    for (const auto& [dx, dy] : {std::pair{1u, 0u}, std::pair{uWidth - 1, 0u}, std::pair{0u, 1u}, std::pair{0u, uHeight - 1}}) {
                        const int32_t nNext = owner[size_t{(y + dy) % uHeight} * uWidth + (x + dx) % uWidth];
                        ASSERT_TRUE(nNext == nOwner || nNext < 0) << "cells " << nOwner << " and " << nNext << " meet at " << x << ", " << y;
                    }
                }
        }
    }
}

// Glyph count and cell size are bounded apart; their product, the pages' pixels, is bounded too
// (the largest font either admits would make a gigabyte of images).
TEST(GlyphPages, PagesBeyondTheirPixelBoundAreRefused)
{
    const struct
    {
        uint32_t uGlyphs, uCellSize;
        bool bMade;
    } cases[] = {
        {256, 64, true},         // a full page of the largest cells
        {4096, 63, true},        // sixteen pages of cells that take 64 x 64 with their gutters: the bound itself
        {4096, 64, false},
        {4097, 63, false},       // a seventeenth page
        {65280, 64, false},      // the most glyphs in the largest cells
        {65280, 16, false},
        {65280, 15, true},       // the most glyphs, just within the bound
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.uGlyphs << " glyphs of " << c.uCellSize);
        std::string error;
        const QelPtr<XPsMultiTexFont> pFont = BuildGlyphPages(BlankSheet(c.uGlyphs, c.uCellSize, c.uCellSize), error);
        EXPECT_EQ(pFont != nullptr, c.bMade) << error;
        if (!c.bMade) {
            EXPECT_NE(error.find("pixels, more than 16777216"), std::string::npos) << error;
        }
    }
}

TEST(FontContent, SourcesThatBreakARuleAreRefusedSayingWhich)
{
    const std::string cell = "Font { CellWidth = 2; CellHeight = 2; Ascent = 1; Descent = 1;\n";
    const struct
    {
        std::string source;
        const char* says;
    } cases[] = {
        {"Font { CellWidth = 0; CellHeight = 2; Ascent = 1; Descent = 1; }", "CellWidth and a CellHeight from 1 to 64"},
        {"Font { CellWidth = 2; CellHeight = 65; Ascent = 1; Descent = 1; }", "CellWidth and a CellHeight from 1 to 64"},
        {"Font { CellWidth = 2; CellHeight = 2; Ascent = 2; Descent = 1; }", "together fit the cell"},
        {cell + "}", "at least one glyph"},
        {cell + "Glyph { Code = 0; Advance = 2; } }", "a Code from 1 to 65535"},
        {cell + "Glyph { Code = 72; Advance = 256; } }", "glyph 72: needs an Advance from 0 to 255"},
        {cell + "Glyph { Code = 72; Advance = 2; Row = \"#.\"; Row = \"###\"; } }",
         "glyph 72: row 2 is not 2 characters of '#' and '.'"},
        {cell + "Glyph { Code = 72; Advance = 2; Row = \"#x\"; Row = \"##\"; } }",
         "glyph 72: row 1 is not 2 characters"},
        {cell + "Glyph { Code = 72; Advance = 2; Row = \"#.\"; } }", "glyph 72: has 1 rows, not 2"},
        {cell + "Glyph { Code = 72; Advance = 2; }\nGlyph { Code = 63; Advance = 2; }\nGlyph { Code = 72; Advance = 1; } }",
         "the code point 72 has two glyphs"},
        {cell + "Glyph { Code = 72; Advance = 2; }\nKerning { First = 72; Second = 86; Amount = -1; } }",
         "kerning 72, 86 needs two glyphs of the font"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const ContentSourceTree tree(c.source, "Font.glyphs.txt");
        ASSERT_NE(tree.Get(), nullptr) << tree.GetError();
        std::string error;
        EXPECT_EQ(BuildGlyphFont(*tree.Get(), error), nullptr);
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

}  // namespace
