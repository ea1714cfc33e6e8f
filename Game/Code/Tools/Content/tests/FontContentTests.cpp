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

#include <string>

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
    // transparent white, in the image's last row (images keep their rows bottom first).
    XPsMultiTexFontPage* pPage = pFont->GetPage(0);
    XImage* pImage = pPage->GetTexture(0)->GetTextureMap()->GetTexture();
    ASSERT_NE(pImage, nullptr);
    EXPECT_EQ(pImage->GetWidth(), 48u);
    EXPECT_EQ(pImage->GetHeight(), 4u);
    const uint8_t* pTopRow = pImage->GetWritableData() + 3 * 48 * 4;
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

// Each cell's edges are its whole-pixel edges over the image's size, so neighbouring cells meet
// exactly and the last row ends on the image's edge, whatever the number of rows (1/7 of the
// height, added up, went past it).
TEST(GlyphPages, CellsMeetExactlyAndStayInsideThePageForEveryRowCount)
{
    for (uint32_t uRows = 1; uRows <= 16; ++uRows) {
        for (uint32_t uCellHeight : {1u, 3u, 10u, 23u}) {
            SCOPED_TRACE(testing::Message() << uRows << " rows of cells " << uCellHeight << " high");
            std::string error;
            QelPtr<XPsMultiTexFont> pFont = BuildGlyphPages(BlankSheet(16 * (uRows - 1) + 1, 5, uCellHeight), error);
            ASSERT_NE(pFont, nullptr) << error;
            XPsMultiTexFontPage* pPage = pFont->GetPage(0);
            const float fHeight = static_cast<float>(uRows * uCellHeight);
            for (uint32_t g = 0; g < pPage->GetCharacterMapCount(); ++g) {
                XFontRect rect{};
                ASSERT_TRUE(pPage->GetGlyphRect(g, &rect));
                const uint32_t uRow = g / 16, uColumn = g % 16;
                EXPECT_EQ(rect.v1, 1.0f - static_cast<float>(uRow * uCellHeight) / fHeight) << g;
                EXPECT_EQ(rect.v0, 1.0f - static_cast<float>((uRow + 1) * uCellHeight) / fHeight) << g;
                EXPECT_EQ(rect.u0, static_cast<float>(uColumn) / 16.0f) << g;
                EXPECT_EQ(rect.u1, static_cast<float>(uColumn + 1) / 16.0f) << g;
            }
            XFontRect last{};
            ASSERT_TRUE(pPage->GetGlyphRect(pPage->GetCharacterMapCount() - 1, &last));
            EXPECT_EQ(last.v0, 0.0f) << "the last row ends on the image's bottom";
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
        {4096, 64, true},        // sixteen of them: the bound itself
        {4097, 64, false},       // a seventeenth page
        {65280, 64, false},      // the most glyphs in the largest cells
        {65280, 17, false},
        {65280, 16, true},       // the most glyphs, just within the bound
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
