// Font sources: a face of the Debian fonts rasterised into the glyph sheet of a text resource, its
// rim and shadow baked in, and the sources refused with the rule they break.

#include "Content/ContentSourceFile.h"
#include "Content/FontRaster.h"
#include "Content/GlyphPages.h"

#include "XS/XPsTexFont.h"

#include "ContentEngineTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>

namespace {

// Turns font source text into a GlyphSheet and checks its cells, rim, shadow and borrowed glyphs,
// then the messages of refused sources. Rasterise takes the text through parsing, reading and
// drawing, and CellOf and CountPixels look into the sheet it filled. The first test goes on to
// build glyph pages from its sheet and runs on the engine fixture; the others need no fixture. The
// helpers share no state: sheets, fonts and errors are locals of each test.
class FontRasterEngine : public ContentEngineTest
{
};

// Parses, reads and draws in turn and stops at the first step that fails, whose message ends up in
// error.
bool Rasterise(const std::string& text, GlyphSheet& sheet, std::string& error)
{
    const ContentSourceTree tree(text, "Test.font.txt");
    FontSource font;
    // Without a tree the later steps never run, so the message has to be fetched from the tree
    // itself.
    if (!tree.Get()) {
        error = tree.GetError();
        return false;
    }
    // The && keeps RasteriseFont from seeing a font that ReadFontSource refused.
    return ReadFontSource(*tree.Get(), font, error) && RasteriseFont(font, sheet, error);
}

// The pointer leads into sheet.glyphs, so it holds only while the sheet lives and its vector is
// unchanged. Null means that the sheet has no cell for the code.
const GlyphCell* CellOf(const GlyphSheet& sheet, uint32_t uCode)
{
    const auto found = std::find_if(sheet.glyphs.begin(), sheet.glyphs.end(), [&](const GlyphCell& g) { return g.uCode == uCode; });
    return found != sheet.glyphs.end() ? &*found : nullptr;
}

// Matches all 32 bits exactly, so a pixel blended at an edge is not counted.
uint32_t CountPixels(const GlyphCell& cell, uint32_t uArgb)
{
    return static_cast<uint32_t>(std::count(cell.pixels.begin(), cell.pixels.end(), uArgb));
}

// '?' first, then the range in order; the cell holds the face's extent, the ink is the colour.
TEST_F(FontRasterEngine, AFaceFillsASheetOfCells)
{
    GlyphSheet sheet;
    std::string error;
    ASSERT_TRUE(Rasterise("Font { Face = \"DejaVuSans\"; Size = 16; Ranges = \"48-57 63 65-70\"; Colour = \"FFFFFFFF\"; }", sheet, error))
        << error;
    // 48-57 gives ten digits, 63 the '?' and 65-70 six letters: 10 + 1 + 6 = 17.
    ASSERT_EQ(sheet.glyphs.size(), 17u);
    EXPECT_EQ(sheet.glyphs[0].uCode, '?');
    EXPECT_EQ(sheet.glyphs[1].uCode, '0');
    EXPECT_EQ(sheet.glyphs.back().uCode, 'F');
    EXPECT_GE(sheet.fAscent, 14.0f);
    EXPECT_GE(sheet.fDescent, 3.0f);
    // The cast drops any fraction: an ascent of 14.8 and a descent of 3.9 would call for 18 rows.
    EXPECT_EQ(sheet.uCellHeight, static_cast<uint32_t>(sheet.fAscent + sheet.fDescent));
    const GlyphCell* pEight = CellOf(sheet, '8');
    ASSERT_NE(pEight, nullptr);
    EXPECT_NEAR(pEight->fAdvance, 10.0f, 1.5f);
    EXPECT_EQ(pEight->pixels.size(), size_t{sheet.uCellWidth} * sheet.uCellHeight);
    // Alpha is the top byte, so this counts the pixels that are at least about half opaque and
    // leaves out the faint edges.
    EXPECT_GT(std::count_if(pEight->pixels.begin(), pEight->pixels.end(), [](uint32_t p) { return (p >> 24) >= 0x80; }), 25)
        << "the ink of an eight";

    // Pages: 17 glyphs on one, two rows of 16 cells; the first glyph shows a missing character.
    QelPtr<XPsMultiTexFont> pFont = BuildGlyphPages(sheet, error);
    ASSERT_NE(pFont, nullptr) << error;
    ASSERT_EQ(pFont->GetPageCount(), 1u);
    EXPECT_EQ(pFont->GetPage(0)->GetCharacterMapCount(), 17u);
    EXPECT_EQ(pFont->GetCharacterMap()[1], 0x0000) << "'?' is glyph 0";
}

// A rim of the outline colour around the ink, and a shadow offset below and right of both.
TEST(FontRaster, RimAndShadowAreBakedAroundTheInk)
{
    GlyphSheet plain, rimmed;
    std::string error;
    // 72 is 'H'. No Colour is given, and the counts below take the ink to be opaque white.
    const std::string face = "Face = \"DejaVuSans-Bold\"; Size = 20; Ranges = \"72\"; ";
    ASSERT_TRUE(Rasterise("Font { " + face + "}", plain, error)) << error;
    ASSERT_TRUE(Rasterise("Font { " + face + "Outline = 2; OutlineColour = \"FF0000FF\"; Shadow = \"3 3\"; "
                          "ShadowColour = \"FF00FF00\"; }",
                          rimmed, error))
        << error;
    const GlyphCell* pPlain = CellOf(plain, 'H');
    const GlyphCell* pRimmed = CellOf(rimmed, 'H');
    ASSERT_TRUE(pPlain && pRimmed);
    // The rim takes 2 pixels on both sides and the shadow 3 more on one side only: 2 * 2 + 3 = 7.
    EXPECT_EQ(rimmed.uCellWidth, plain.uCellWidth + 2 * 2 + 3);
    EXPECT_EQ(rimmed.uCellHeight, plain.uCellHeight + 2 * 2 + 3);
    EXPECT_EQ(CountPixels(*pPlain, 0xFF0000FF), 0u);
    EXPECT_GT(CountPixels(*pRimmed, 0xFF0000FF), 20u) << "the rim";
    EXPECT_GT(CountPixels(*pRimmed, 0xFF00FF00), 10u) << "the shadow";
    // Rim and shadow lie beneath the ink; painted over it, they would lower this count.
    EXPECT_EQ(CountPixels(*pRimmed, 0xFFFFFFFF), CountPixels(*pPlain, 0xFFFFFFFF)) << "the same ink";
}

// A code point no face holds (the private range's unlimited sign) gets the cell of the face's glyph
// it borrows, in its place in the sheet's order, and a text with it draws that glyph.
TEST(FontRaster, ABorrowingCodePointIsDrawnWithTheFacesGlyph)
{
    GlyphSheet plain, borrowing;
    std::string error;
    const std::string face = "Face = \"DejaVuSans-Bold\"; Size = 16; Ranges = \"48-57 8734\"; ";
    ASSERT_TRUE(Rasterise("Font { " + face + "}", plain, error)) << error;
    ASSERT_TRUE(Rasterise("Font { " + face + "Borrow = \"61484=8734\"; }", borrowing, error)) << error;
    ASSERT_EQ(borrowing.glyphs.size(), plain.glyphs.size() + 1);
    // 61484 is 0xF02C and lies above 8734, so the borrowing cell comes last.
    EXPECT_EQ(borrowing.glyphs.back().uCode, 0xF02Cu) << "in rising order";
    const GlyphCell* pInfinity = CellOf(borrowing, 8734);
    const GlyphCell* pSign = CellOf(borrowing, 0xF02C);
    ASSERT_TRUE(pInfinity && pSign);
    EXPECT_EQ(pSign->pixels, pInfinity->pixels);
    EXPECT_EQ(pSign->fAdvance, pInfinity->fAdvance);

    // DrawFontText works from a FontSource and not from a sheet, so the source is read once more
    // here.
    FontSource font;
    const ContentSourceTree tree("Font { " + face + "Borrow = \"61484=8734\"; }", "Test.font.txt");
    ASSERT_TRUE(tree.Get() && ReadFontSource(*tree.Get(), font, error)) << error;
    CoverageBox sign, infinity;
    // EF 80 AC is U+F02C in UTF-8, and E2 88 9E in the next call is U+221E, decimal 8734. The
    // other inputs are the same, so box and coverage can be compared directly.
    ASSERT_TRUE(DrawFontText(font, "\xEF\x80\xAC", {2.0f, 14.0f, TextAlign::Left}, 24, 20, sign, error)) << error;
    ASSERT_TRUE(DrawFontText(font, "\xE2\x88\x9E", {2.0f, 14.0f, TextAlign::Left}, 24, 20, infinity, error)) << error;
    EXPECT_EQ(std::tie(sign.x0, sign.y0, sign.x1, sign.y1), std::tie(infinity.x0, infinity.y0, infinity.x1, infinity.y1));
    EXPECT_EQ(sign.values, infinity.values);
    // Two empty boxes would be equal as well; this makes sure that something was drawn.
    EXPECT_GT(std::count_if(sign.values.begin(), sign.values.end(), [](float f) { return f > 0.5f; }), 10);
}

TEST(FontRaster, SourcesThatBreakARuleAreRefusedSayingWhich)
{
    // A row passes when its source is refused and pszSays occurs anywhere in the message, so the
    // wording around it is free. Some rows sit just past a limit: 1-5000 asks for 5000 codes where
    // 4096 are allowed, and 65=8734 borrows from a code that the source's ranges do not hold.
    const struct
    {
        std::string source;
        const char* pszSays;
    } cases[] = {
        {"Font { Size = 12; }", "needs Face"},
        {"Font { Face = \"Arial\"; Size = 12; }", "Face must be a face of fonts-dejavu-core"},
        {"Font { Face = \"../../etc/DejaVuSans\"; Size = 12; }", "Face must be a face of fonts-dejavu-core"},
        {"Font { Face = \"DejaVuSans\"; Size = 200; }", "Size must be a whole number from 4 to 128"},
        {"Font { Face = \"DejaVuSans\"; Size = 12; Ranges = \"90-65\"; }", "Ranges must be"},
        {"Font { Face = \"DejaVuSans\"; Size = 12; Ranges = \"1-5000\"; }", "together at most 4096"},
        {"Font { Face = \"DejaVuSans\"; Size = 12; Outline = 9; }", "Outline must be a whole number from 0 to 8"},
        {"Font { Face = \"DejaVuSans\"; Size = 12; Style = \"Bold\"; }", "no entry is named Style"},
        {"Font { Face = \"DejaVuSans\"; Size = 12; Ranges = \"57344-57350\"; }", "has no glyph in the ranges"},
        {"Font { Face = \"DejaVuSans\"; Size = 12; Borrow = \"61484\"; }", "Borrow must be"},
        {"Font { Face = \"DejaVuSans\"; Size = 12; Borrow = \"61484=0\"; }", "Borrow must be"},
        {"Font { Face = \"DejaVuSans\"; Size = 12; Borrow = \"65=8734\"; }", "outside the Ranges"},
        {"Font { Face = \"DejaVuSans\"; Size = 12; Borrow = \"61484=8734 61484=66\"; }", "each code once"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        // Fresh for each row, so a message left by an earlier one cannot satisfy the search.
        GlyphSheet sheet;
        std::string error;
        EXPECT_FALSE(Rasterise(c.source, sheet, error));
        EXPECT_NE(error.find(c.pszSays), std::string::npos) << error;
    }
}

}  // namespace
