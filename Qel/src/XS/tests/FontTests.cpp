// Texture fonts, their programmable-shader twins and string tables.
#include "SceneTestSupport.h"

#include "XS/XPsTexFont.h"
#include "XS/XRenderAttributes.h"
#include "XS/XStringTable.h"
#include "XS/XTexFont.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/tests/RecordingObjectStreams.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace XSTest;

// Cells are (u, v) to (u + w, v + h); glyphs run v from 1 - (y + h) to 1 - y. Either is answered
// only for an index both tables hold.
TEST(SceneFonts, CellsAndGlyphsAreRectanglesOfTheirTables)
{
    QelPtr<XTexFont> font = New<XTexFont>();
    EXPECT_EQ(font->GetCellCount(), 0u);
    EXPECT_EQ(font->GetAttributeCount() + font->GetTextureStageCount(), 0u);
    // The Edit calls size a table to the given count and return its storage to fill. With two
    // entries in both tables index 1 is valid, and its cell runs in u from 0.25 to 0.25 + 0.125 =
    // 0.375 and in v from 0.5 to 0.5 + 0.25 = 0.75.
    font->EditCharCoords(2)[1] = {0.25f, 0.5f};
    font->EditCharSizes(2)[1] = {0.125f, 0.25f};
    XFontRect rect{};
    ASSERT_TRUE(font->GetCellRect(1, &rect));
    EXPECT_EQ(rect, (XFontRect{0.25f, 0.5f, 0.375f, 0.75f}));

    QelPtr<XMultiTexFontPage> page = New<XMultiTexFontPage>();
    // Only v is flipped for a glyph: y 0.25 with height 0.5 gives v from 1 - 0.75 = 0.25 to 1 -
    // 0.25 = 0.75, while u runs plainly from 0.5 to 0.75.
    page->EditGlyphCoords(1)[0] = {0.5f, 0.25f};
    page->EditGlyphSizes(1)[0] = {0.25f, 0.5f};
    ASSERT_TRUE(page->GetGlyphRect(0, &rect));
    EXPECT_EQ(rect, (XFontRect{0.5f, 0.25f, 0.75f, 0.75f}));

    QelPtr<XPsMultiTexFontPage> psPage = New<XPsMultiTexFontPage>();
    psPage->EditGlyphCoords(1)[0] = {0.0f, 0.0f};
    psPage->EditGlyphSizes(1)[0] = {0.5f, 0.125f};
    ASSERT_TRUE(psPage->GetGlyphRect(0, &rect));
    EXPECT_EQ(rect, (XFontRect{0.0f, 0.875f, 0.5f, 1.0f}));

    QelAssertCapture capture;
    // Shrinking the sizes alone leaves two coordinates but one size, so index 1 is now refused.
    // Each of the three refusals reports once: this cell, a glyph index past the page's single
    // entry, and cell 0 of a font whose tables are empty.
    font->EditCharSizes(1);
    EXPECT_FALSE(font->GetCellRect(1, &rect)) << "a cell the sizes do not reach";
    EXPECT_FALSE(page->GetGlyphRect(1, &rect));
    EXPECT_FALSE(New<XPsTexFont>()->GetCellRect(0, &rect));
    EXPECT_EQ(capture.Count(), 3u);
    EXPECT_TRUE(capture.Saw("nFrameNum < nCharCount"));
}

TEST(SceneFonts, StringsAreAnsweredOnlyWhenTheTableHoldsThemWhole)
{
    QelPtr<XStringTable> table = New<XStringTable>();
    EXPECT_EQ(table->GetStringCount(), 0u);
    const std::u16string text = u"HelloGrub";
    std::copy(text.begin(), text.end(), table->EditStringData(static_cast<uint32_t>(text.size())));
    uint32_t* pOffsets = table->EditStringOffsets(3);
    uint16_t* pLengths = table->EditStringLengths(3);
    // The data holds nine units. String 1 ends exactly at 5 + 4 = 9 and is answered; string 2
    // would end at 7 + 3 = 10, one unit too far, and is refused instead of being cut short.
    pOffsets[0] = 0, pLengths[0] = 5;
    pOffsets[1] = 5, pLengths[1] = 4;
    pOffsets[2] = 7, pLengths[2] = 3;

    const uint16_t* pUnits = nullptr;
    uint32_t nLength = 0;
    ASSERT_TRUE(table->GetString(1, &pUnits, &nLength));
    EXPECT_EQ(std::u16string(pUnits, pUnits + nLength), u"Grub");
    QelAssertCapture capture;
    EXPECT_FALSE(table->GetString(2, &pUnits, &nLength)) << "past the data";
    EXPECT_FALSE(table->GetString(3, &pUnits, &nLength)) << "past the table";
    table->EditStringLengths(1);
    EXPECT_EQ(table->GetStringCount(), 1u) << "the shorter index array counts";
    EXPECT_EQ(capture.Count(), 2u);
}

TEST(SceneFonts, MultiPageFontsStartWithoutMetricsAndOldDataDropsItsAsciiMap)
{
    QelPtr<XMultiTexFont> font = New<XMultiTexFont>();
    EXPECT_EQ(font->GetDesignScale().x, 0.0f);
    EXPECT_EQ(font->GetAscent(), 0.0f);
    EXPECT_EQ(font->GetPageCount(), 0u);

    // Attributes, FontPages, AsciiMap (two codes), CharacterMap, DesignScale, Ascent, Descent,
    // Kerning, then the shader's Flags and Name.
    QelTest::ScriptedInputStream in;
    // Version 1 selects the layout that still carries the ASCII map, whose count 2 and codes 65
    // and 66 must be read and dropped. Left in the stream, they would shift the later fields, and
    // the scale, ascent and name checked below would come out wrong.
    in.versions[&XMultiTexFont::c_class] = 1;
    in.values = {"CTNR", "0", "0", "0", "0", "0", "2", "65", "66", "0", "2", "3", "10", "4", "0", "0", "Speech"};
    ASSERT_EQ(font->Read(&in), S_OK);
    // An empty script shows that the reader took exactly as many values as the old layout has.
    EXPECT_TRUE(in.values.empty());
    EXPECT_EQ(font->GetDesignScale().y, 3.0f);
    EXPECT_EQ(font->GetAscent(), 10.0f);
    EXPECT_STREQ(font->GetName().CStr(), "Speech");

    QelPtr<XPsMultiTexFont> psFont = New<XPsMultiTexFont>();
    QelTest::ScriptedInputStream psIn;
    psIn.versions[&XPsMultiTexFont::c_class] = 1;
    psIn.values = {"CTNR", "0", "0", "0", "0", "1", "65", "0", "1", "1", "7", "2", "0", "0", "Hud"};
    ASSERT_EQ(psFont->Read(&psIn), S_OK);
    EXPECT_TRUE(psIn.values.empty());
    EXPECT_EQ(psFont->GetAscent(), 7.0f);
    EXPECT_EQ(psFont->GetDescent(), 2.0f);
}

TEST(SceneFonts, APageAttributeGoesIntoEveryPage)
{
    QelPtr<XPsMultiTexFont> font = New<XPsMultiTexFont>();
    QelPtr<XPsMultiTexFontPage> pages[] = {New<XPsMultiTexFontPage>(), New<XPsMultiTexFontPage>()};
    QelPtr<XBlendModeGL> old = New<XBlendModeGL>();
    QelPtr<XDepthTest> depth = New<XDepthTest>();
    // Page 0 starts with a blend mode and then a depth test, page 1 with nothing, so a single call
    // below has to both replace and append.
    XShader::SetAttribute(pages[0], old);
    XShader::SetAttribute(pages[0], depth);
    for (XPsMultiTexFontPage* pPage : pages) font->AppendPage(pPage);

    QelPtr<XBlendModeGL> blend = New<XBlendModeGL>();
    font->SetPageAttribute(blend);
    EXPECT_EQ(pages[0]->GetShaderAttributeCount(), 2u);
    EXPECT_EQ(pages[0]->GetShaderAttribute(0), blend) << "the page's own of the kind is replaced";
    EXPECT_EQ(pages[0]->GetShaderAttribute(1), depth);
    ASSERT_EQ(pages[1]->GetShaderAttributeCount(), 1u);
    EXPECT_EQ(pages[1]->GetShaderAttribute(0), blend) << "and appended where there is none";
    // The three references are the test's own pointer and one per page, so the font keeps none for
    // itself. The replaced blend mode is back to the test's single reference.
    EXPECT_EQ(RefCount(blend), 3u);
    EXPECT_EQ(RefCount(old), 1u);
}

}  // namespace
