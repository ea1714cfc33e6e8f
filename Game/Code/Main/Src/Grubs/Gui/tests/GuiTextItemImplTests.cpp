/*
 * Draws text items against fake graphics resources and checks what reaches the fake text instance:
 * placement, colours, text and the flags that ask for more work. MakeTextItem writes a record's
 * bytes and has the item's own factory read them back, so the tests start from the loading path.
 * An instance exists only once DrawItem has run with a usable font, which is why the tests draw
 * before they look at LastText. Later changes either wait for the next draw or go straight to that
 * instance, and the tests tell the two apart. Time moves only where a test sets g_RenderTestNow
 * and sends a pump event.
 */
#include "Grubs/Gui/tests/GuiRenderTestSupport.h"

#include "Grubs/Gui/GuiColour.h"
#include "Grubs/Gui/GuiTextItemImpl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

namespace GuiTest {
namespace {

using Gui::Colour;
using Gui::TextItemImpl;

// As a tuple of ints the four channels compare in one EXPECT_EQ, and a failure prints them as
// numbers.
std::tuple<int, int, int, int> Rgba(const XColor4ub& c)
{
    return {c.r, c.g, c.b, c.a};
}

// A text item from a record: font "Font", no text, size 10, colours white, alignment as given.
Gui::Ref<TextItemImpl> MakeTextItem(uint32_t Alignment, float Width = 100.0f, uint32_t Flags = kShownActive)
{
    Gui::DataFileWriter writer(std::endian::native);
    Gui::DataFileWriter::Record& record = WriteBase(writer.AddRecord(1), Gui::Hash::Of("Label"), Flags, Width, 20.0f);
    // The name's length goes before its characters and must match them, or the fields behind it
    // would be read from the wrong bytes.
    record.U32(4).Bytes("Font", 4).U32(Gui::Hash::kSeed).Byte(10);
    record.Colour(255, 255, 255, 255).Colour(255, 255, 255, 255).Colour(255, 0, 0, 0).U32(Alignment);
    const std::string& bytes = record.GetContent();
    Gui::DataCursor cursor{reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()), false};
    Gui::Ref<TextItemImpl> item(TextItemImpl::Factory(cursor));
    // Nothing may be left over: a remainder would mean that the factory and the record disagree
    // about the layout.
    EXPECT_EQ(cursor.m_Size, 0u);
    return item;
}

TEST(GuiColourTest, ConvertsBetweenTheFileTheValueAndTheInstances)
{
    // From the high byte down a value holds green, blue, red and alpha: 0xf4 is green 244, 0xde is
    // blue 222, and red and alpha are both 0xff.
    EXPECT_EQ(Rgba(Colour::FromValue(0xf4deffff).ToRgba()), std::make_tuple(255, 244, 222, 255));
    // The file's bytes a, r, g, b.
    const uint8_t file[4] = {255, 91, 63, 52};
    Gui::DataCursor cursor{file, 4, false};
    const Colour read = Colour::Read(cursor);
    // The same channels in the value's order: green 63 is 0x3f, blue 52 is 0x34, red 91 is 0x5b,
    // alpha is 0xff.
    EXPECT_EQ(read.GetValue(), 0x3f345bffu);
    EXPECT_EQ(Rgba(read.ToRgba()), std::make_tuple(91, 63, 52, 255));
}

using TextItemTest = RenderItemTest;

TEST_F(TextItemTest, TheRecordsAlignmentPlacesTheGlyphs)
{
    struct Case
    {
        uint32_t alignment;
        uint32_t code;
        float x;
    };
    // The item is 100 wide and its origin lies in the middle, so its left edge is at -50 and its
    // right edge at 50. An alignment id of 0 is placed like the centre.
    const Case cases[] = {
        {0x7C83F1BE, 4, -50.0f},           // "Left"
        {0x0DBB7905, 8, 50.0f},            // "Right"
        {Gui::Hash::Of("Centre"), 0, 0.0f},
        {0, 0, 0.0f},
    };
    for (const Case& c : cases) {
        Gui::Ref<TextItemImpl> item = MakeTextItem(c.alignment);
        EXPECT_EQ(DrawItem(item.Get()), 1);
        GrubsTest::FakeTextInstance* pInstance = LastText();
        ASSERT_NE(pInstance, nullptr);
        EXPECT_EQ(pInstance->alignment, c.code) << c.alignment;
        EXPECT_FLOAT_EQ(pInstance->placement.matrix.m[3][0], c.x) << c.alignment;
        EXPECT_EQ(pInstance->placement.order, 0);
        EXPECT_TRUE(pInstance->placement.active);
        // The glyphs are size units high.
        EXPECT_FLOAT_EQ(pInstance->placement.matrix.m[1][1], 10.0f);
    }
}

TEST_F(TextItemTest, OnlyANewTextRebuilds)
{
    Gui::Ref<TextItemImpl> item = MakeTextItem(0);
    item->SetText(MakeText("Hello"));
    // The flag marks work for the next draw, and that draw clears it.
    EXPECT_TRUE(item->AreAnyFlags(Gui::kBaseFlag_Changed));
    DrawItem(item.Get());
    EXPECT_FALSE(item->AreAnyFlags(Gui::kBaseFlag_Changed));
    // Equal characters count as no change, so the flag stays clear and the next draw keeps the one
    // instance it has.
    item->SetText(MakeText("Hello"));
    EXPECT_FALSE(item->AreAnyFlags(Gui::kBaseFlag_Changed));
    DrawItem(item.Get());
    EXPECT_EQ(grm->texts.size(), 1u);
    EXPECT_EQ(LastText()->text, "Hello");
}

// Three outcomes by width: a text that fits keeps factor 1, one slightly too wide is scaled down
// to fit, and one far too wide keeps its full size and scrolls.
TEST_F(TextItemTest, ShrinksATextALittleTooWideAndScrollsAWiderOne)
{
    // Width 0.5 per byte, size 10: n bytes are 5n wide, 5.25n with the margin, in an item 100 wide.
    struct Case
    {
        const char* text;
        float fit;
        bool scrolls;
    };
    // These are 24 characters: 24 times 5.25 is 126, so the factor that brings them back to 100 is
    // 1 / 1.26, about 0.79.
    const std::string twelve(24, 'x');  // 126 with the margin: 1.26
    // These are 30 characters. The cases below point into both strings, so the strings must
    // outlive the loop.
    const std::string fifteen = std::string(28, 'x') + "xx";
    const Case cases[] = {
        {"short", 1.0f, false},
        {twelve.c_str(), 1.0f / 1.26f, false},
        {fifteen.c_str(), 1.0f, true},  // 157.5: 1.575
    };
    for (const Case& c : cases) {
        Gui::Ref<TextItemImpl> item = MakeTextItem(0);
        item->SetText(MakeText(c.text));
        DrawItem(item.Get());
        EXPECT_NEAR(item->GetFitFactor(), c.fit, 1e-6f) << c.text;
        // An offset of -1 means that the text does not scroll. A scrolling text also keeps
        // PumpPending set, because it moves on with pump events.
        EXPECT_EQ(item->GetScrollOffset() != -1.0f, c.scrolls) << c.text;
        EXPECT_EQ(item->AreAnyFlags(Gui::kBaseFlag_PumpPending), c.scrolls) << c.text;
        FlushItemLists();
    }
}

TEST_F(TextItemTest, AFadeTruncatesItsChannelsAndEndsOnTheItemsColour)
{
    Gui::Ref<TextItemImpl> item = MakeTextItem(0);
    item->SetColour(Colour::FromArgb(255, 200, 100, 50));
    DrawItem(item.Get());
    GrubsTest::FakeTextInstance* pInstance = LastText();
    // The colour passed in is where the fade starts; it ends on the item's own colour. The start
    // colour reaches the instance at once, before any pump.
    item->StartFade(Colour::FromArgb(0, 0, 0, 0), 1000);
    EXPECT_EQ(Rgba(pInstance->colours[0]), std::make_tuple(0, 0, 0, 0));
    EXPECT_TRUE(item->AreAnyFlags(Gui::kBaseFlag_PumpPending));

    Gui::BaseEventImpl pump(Gui::kEvent_Pump);
    struct Step
    {
        uint32_t elapsed;
        std::tuple<int, int, int, int> rgba;
    };
    // At half time alpha is 255 * 0.5 = 127.5, which is cut to 127, not rounded up. The steps
    // share one item, so their times must rise.
    const Step steps[] = {
        {500, {100, 50, 25, 127}},
        {1000, {200, 100, 50, 255}},  // not yet over: the last step's own values
        {1001, {200, 100, 50, 255}},
    };
    for (const Step& s : steps) {
        g_RenderTestNow = 1000 + s.elapsed;
        EXPECT_TRUE(item->HandleEvent(&pump));
        EXPECT_EQ(Rgba(pInstance->colours[0]), s.rgba) << s.elapsed;
    }
    // Wiping the instance's colour makes a late write visible: if the ended fade still passed its
    // colour, the zeros would be gone.
    pInstance->colours[0] = {};
    g_RenderTestNow = 5000;
    item->HandleEvent(&pump);  // ended: nothing more is passed
    EXPECT_EQ(Rgba(pInstance->colours[0]), std::make_tuple(0, 0, 0, 0));
}

TEST_F(TextItemTest, AFadeWithoutAnInstanceStopsAndSetColourLeavesTwoColourMode)
{
    Gui::Ref<TextItemImpl> item = MakeTextItem(0);
    // The item has not been drawn, so there is no instance to fade, and no pump may stay requested
    // for it.
    item->StartFade(Colour::FromArgb(0, 0, 0, 0), 1000);
    EXPECT_FALSE(item->AreAnyFlags(Gui::kBaseFlag_PumpPending));

    item->SetColours(Colour::FromArgb(255, 1, 2, 3), Colour::FromArgb(255, 4, 5, 6));
    DrawItem(item.Get());
    EXPECT_TRUE(LastText()->twoColour);
    EXPECT_EQ(Rgba(LastText()->colours[1]), std::make_tuple(4, 5, 6, 255));
    // No draw follows, so SetColour itself has to switch the existing instance back to one colour.
    item->SetColour(Colour::FromArgb(255, 7, 8, 9));
    EXPECT_FALSE(item->AreAnyFlags(Gui::kTextFlag_TwoColour));
    EXPECT_FALSE(LastText()->twoColour);
}

TEST_F(TextItemTest, AFontThatMakesNoTextInstanceIsReportedOnceUntilTheFontChanges)
{
    Gui::Ref<TextItemImpl> item = MakeTextItem(0);
    item->SetFont(MakeText("Missing"));
    // The failed font is remembered: three draws make a single request, where otherwise the
    // resource would be asked for on every frame.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(DrawItem(item.Get()), 0);
    EXPECT_EQ(grm->requests["Missing"], 1);
    EXPECT_TRUE(m_asserts.Saw("XSUCCEEDED(Result)"));

    // This resource can be found but is not a text, so the failure comes from the type check and
    // not from the request.
    grm->resources["Mesh"] = {};
    item->SetFont(MakeText("Mesh"));
    m_asserts.Clear();
    DrawItem(item.Get());
    DrawItem(item.Get());
    EXPECT_EQ(grm->requests["Mesh"], 1);
    EXPECT_EQ(m_asserts.Count(), 1u);
    EXPECT_TRUE(m_asserts.Saw("RequiredInterface::GetStaticResourceType() == pOriginalInstance->GetResourceType()"));

    // Setting another font clears the remembered failure, and the item draws again.
    item->SetFont(MakeText("Font"));
    EXPECT_EQ(DrawItem(item.Get()), 1);
}

TEST_F(TextItemTest, HiddenItemsReleaseTheirInstance)
{
    Gui::Ref<TextItemImpl> item = MakeTextItem(0);
    DrawItem(item.Get());
    EXPECT_TRUE(item->IsLoaded());
    // The first argument holds the flags to set, the second those to clear.
    item->SetFlags(0, Gui::kBaseFlag_Shown);
    EXPECT_EQ(DrawItem(item.Get()), 0);
    EXPECT_FALSE(item->IsLoaded());
}

class HeadlessTextItemTest : public RenderItemTest
{
protected:
    void SetUp() override
    {
        // Set before the base SetUp runs, so that the flag is already in place while the fixture
        // is prepared.
        bHeadless = true;
        RenderItemTest::SetUp();
    }
};

TEST_F(HeadlessTextItemTest, DrawsNothingAndKeepsItsText)
{
    Gui::Ref<TextItemImpl> item = MakeTextItem(0);
    // With an instance, 40 characters would be 40 * 5.25 = 210 wide and would scroll. Here nothing
    // is measured, so factor and offset keep their starting values.
    item->SetText(MakeText(std::string(40, 'x').c_str()));
    EXPECT_EQ(DrawItem(item.Get()), 0);
    item->StartFade(Colour::FromArgb(0, 0, 0, 0), 1000);
    EXPECT_EQ(std::string(item->GetText().GetChars()), std::string(40, 'x'));
    EXPECT_EQ(item->GetFitFactor(), 1.0f);
    EXPECT_EQ(item->GetScrollOffset(), -1.0f);
    EXPECT_FALSE(item->AreAnyFlags(Gui::kBaseFlag_PumpPending));
    EXPECT_EQ(m_asserts.Count(), 0u);
}

}  // namespace
}  // namespace GuiTest
