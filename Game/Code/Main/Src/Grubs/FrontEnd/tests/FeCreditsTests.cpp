/*
 * Builds credits items from records written in memory and checks how their text becomes lines, how
 * the lines scroll through the item and which text instances are drawn. MakeCredits feeds a record
 * to the factory, and LinesOf reduces the parsed lines to values that can be compared. The drawing
 * tests set the scroll first and then call DrawItem, since the visible count and the instances are
 * read as that draw left them. Asserts raised on the way are counted by the fixture, so a test
 * with several cases clears them between cases.
 */
#include "Grubs/Gui/tests/GuiRenderTestSupport.h"
#include "Grubs/tests/GuiTextTestSupport.h"

#include "Grubs/FrontEnd/FeCredits.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace GuiTest {
namespace {

// Credits 300 x 100 of heading size 30, body size 20 and blank height 50.
Gui::Ref<FeCredits> MakeCredits(const std::string& Key, uint32_t Flags = Gui::kBaseFlag_Shown)
{
    Gui::DataFileWriter Writer(std::endian::native);
    Gui::DataFileWriter::Record& Record = WriteBase(Writer.AddRecord(1), Gui::Hash::Of("Credits"), Flags, 300.0f, 100.0f);
    // The order is the format: heading size, body size, blank height, then the key as a length and
    // its bytes without a terminator.
    Record.Float(30.0f).Float(20.0f).Float(50.0f).U32(static_cast<uint32_t>(Key.size())).Bytes(Key.data(), Key.size());
    const std::string& Bytes = Record.GetContent();
    // The cursor only points into the record's bytes, so the writer has to outlive the factory
    // call.
    Gui::DataCursor Cursor{reinterpret_cast<const uint8_t*>(Bytes.data()), static_cast<uint32_t>(Bytes.size()), false};
    Gui::Ref<FeCredits> Made(FeCredits::Factory(Cursor));
    // Nothing may be left over; a remainder would mean that the factory and this writer disagree
    // about the fields.
    EXPECT_EQ(Cursor.m_Size, 0u);
    return Made;
}

struct ParsedLine
{
    std::string text;
    bool heading;
    float centre;
    // Lets EXPECT_EQ compare whole vectors; the centres must match exactly.
    bool operator==(const ParsedLine&) const = default;
};

// A line counts as a heading when its style has size 30, the heading size MakeCredits writes.
std::vector<ParsedLine> LinesOf(const FeCredits& Credits)
{
    std::vector<ParsedLine> lines;
    for (const FeCredits::Line& Line : Credits.GetLines())
        lines.push_back({Line.Text.GetChars(), Line.pStyle->Size == 30.0f, Line.Position});
    return lines;
}

using FeCreditsTest = RenderItemTest;

TEST_F(FeCreditsTest, TheTextParsesIntoCentredLines)
{
    // A line takes 1.1 times its size. In the first case H1 fills 0 to 33 (centre 16.5), B1 33 to
    // 55 (44), the blank 55 to 105, H2 105 to 138 (121.5) and B2 138 to 160 (149). Trailing spaces
    // are cut and a line of spaces alone takes no room. A slash at the very end is reported, but
    // the lines before it stay.
    const struct
    {
        const char* text;
        std::vector<ParsedLine> lines;
        float total;
        const char* report;  // "" for none
    } cases[] = {
        {"/#H1/B1/^/#H2/B2", {{"H1", true, 16.5f}, {"B1", false, 44.0f}, {"H2", true, 121.5f}, {"B2", false, 149.0f}}, 160.0f, ""},
        {"First   /   /Second", {{"First", false, 11.0f}, {"Second", false, 33.0f}}, 44.0f, ""},
        {"/#Cast/", {{"Cast", true, 16.5f}}, 33.0f, "false && \"/<eof> is invalid code\""},
        {"", {}, 0.0f, ""},
    };
    for (const auto& c : cases) {
        m_asserts.Clear();
        Gui::Ref<FeCredits> Credits = MakeCredits(c.text);
        EXPECT_EQ(LinesOf(*Credits.Get()), c.lines) << c.text;
        EXPECT_FLOAT_EQ(Credits->GetTotalHeight(), c.total) << c.text;
        EXPECT_EQ(m_asserts.Count(), *c.report ? 1u : 0u) << c.text;
        EXPECT_EQ(m_asserts.Saw(c.report), *c.report != 0);
    }
}

TEST_F(FeCreditsTest, ALocalisedTextIsUsedWhenTheKeyHasOne)
{
    // The other tests rely on the opposite case: a key without an entry is itself parsed as the
    // text.
    GrubsTest::ScopedTextTable Texts({{"Gui.Credits", "/#Made by/Us"}});
    Gui::Ref<FeCredits> Credits = MakeCredits("Gui.Credits");
    EXPECT_EQ(LinesOf(*Credits.Get()), (std::vector<ParsedLine>{{"Made by", true, 16.5f}, {"Us", false, 44.0f}}));
}

TEST_F(FeCreditsTest, ALineLongerThanTheBufferIsCutAndReported)
{
    const std::string text = "Short/" + std::string(2000, 'x') + "/After";
    Gui::Ref<FeCredits> Credits = MakeCredits(text);
    // Three lines mean that the cut part is dropped and doesn't run on into a line of its own.
    ASSERT_EQ(Credits->GetLines().size(), 3u);
    EXPECT_EQ(std::strlen(Credits->GetLines()[1].Text.GetChars()), FeCredits::kMaxLineChars);
    EXPECT_STREQ(Credits->GetLines()[2].Text.GetChars(), "After");
    EXPECT_EQ(m_asserts.Count(), 1u);
}

TEST_F(FeCreditsTest, OnlyTheLinesInsideTheItemAreDrawnClippedToIt)
{
    Gui::Ref<FeCredits> Credits = MakeCredits("/#H1/B1/^/#H2/B2");
    // The scroll starts at minus the item's height, which puts the start of the text at the bottom
    // edge.
    EXPECT_FLOAT_EQ(Credits->GetScroll(), -100.0f);
    EXPECT_EQ(DrawItem(Credits.Get()), 0);  // the text waits below the item
    EXPECT_EQ(Credits->GetVisibleCount(), 0u);

    // At scroll s the item shows s to s + 100 of the text. H1 is 30 high around 16.5, so it spans
    // 1.5 to 31.5 and first touches at -98.5. At -90 the item ends at 10: 8.5 of H1 shows, its
    // middle 95.75 below the top, or -45.75 from the item's centre. At 32 B1 is whole, its centre
    // 12 below the top, hence 38.
    const struct
    {
        float scroll;
        bool passed;
        std::vector<std::string> shown;
        float firstHeight, firstY;  // the first shown line's placed height and offset
    } steps[] = {
        {-99.0f, false, {}, 0.0f, 0.0f},
        {-98.5f, false, {"H1"}, 0.0f, 0.0f},         // the first line's top edge reaches the bottom
        {-90.0f, false, {"H1"}, 8.5f, -45.75f},      // the top of it shows
        {32.0f, false, {"B1", "H2"}, 20.0f, 38.0f},  // H1 has left over the top; H2 enters
        {160.0f, false, {}, 0.0f, 0.0f},
        {160.5f, true, {}, 0.0f, 0.0f},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.scroll);
        // SetScroll returns true only once the scroll is beyond the total height: 160 is not yet
        // past, 160.5 is.
        EXPECT_EQ(Credits->SetScroll(s.scroll), s.passed);
        EXPECT_EQ(DrawItem(Credits.Get()), static_cast<int32_t>(s.shown.size()));
        ASSERT_EQ(Credits->GetVisibleCount(), s.shown.size());
        for (size_t i = 0; i < s.shown.size(); ++i) {
            const auto* pText = static_cast<GrubsTest::FakeTextInstance*>(Credits->GetInstance(static_cast<uint32_t>(i)));
            ASSERT_NE(pText, nullptr);
            EXPECT_EQ(pText->text, s.shown[i]);
            // The order counts the shown lines, not the parsed ones: B1 gets 0 once H1 has left.
            EXPECT_EQ(pText->placement.order, static_cast<int32_t>(i));
        }
        // A height of 0 in the table means that the placement isn't checked.
        if (!s.shown.empty() && s.firstHeight > 0.0f) {
            const XMatrix43f& Matrix =
                static_cast<GrubsTest::FakeTextInstance*>(Credits->GetInstance(0))->placement.matrix;
            EXPECT_FLOAT_EQ(Matrix.m[1][1], s.firstHeight);
            EXPECT_FLOAT_EQ(Matrix.m[3][1], s.firstY);
        }
    }
}

TEST_F(FeCreditsTest, StylesColourTheirLinesAndScrollingReusesTheInstances)
{
    Gui::Ref<FeCredits> Credits = MakeCredits("/#Heading/Body");
    Credits->SetScroll(0.0f);
    DrawItem(Credits.Get());
    ASSERT_EQ(grm->texts.size(), 2u);
    const XColor4ub heading{0x34, 0x3F, 0x5B, 0xFF};
    const XColor4ub body{0xDE, 0xF4, 0xFF, 0xFF};
    EXPECT_EQ(std::memcmp(&grm->texts[0]->colours[0], &heading, sizeof heading), 0);
    EXPECT_EQ(std::memcmp(&grm->texts[1]->colours[0], &body, sizeof body), 0);
    EXPECT_FLOAT_EQ(grm->texts[0]->placement.matrix.m[0][0], 30.0f);

    const float before = Credits->GetScroll();
    for (int i = 0; i < 5; ++i) Credits->ScrollSlow();
    Credits->ScrollFast();
    // Five slow steps and a fast one add up to 10. H1's span still reaches to 31.5, so both lines
    // stay in view and no new instance is needed.
    EXPECT_FLOAT_EQ(Credits->GetScroll(), before + 10.0f);
    DrawItem(Credits.Get());
    EXPECT_EQ(grm->texts.size(), 2u);

    // Drawing while hidden lets the instances go. The fake manager's list keeps the old pair, so
    // the new pair is at 2 and 3.
    Credits->SetFlags(0, Gui::kBaseFlag_Shown);
    EXPECT_EQ(DrawItem(Credits.Get()), 0);
    EXPECT_EQ(Credits->GetInstance(0), nullptr);
    Credits->SetFlags(Gui::kBaseFlag_Shown, 0);
    EXPECT_EQ(DrawItem(Credits.Get()), 2);  // shown again, made again
    EXPECT_EQ(grm->texts.size(), 4u);
    EXPECT_EQ(grm->texts[2]->text, "Heading");
}

class HeadlessFeCreditsTest : public RenderItemTest
{
protected:
    void SetUp() override
    {
        // Set before the base SetUp runs, so that the set-up already finds it.
        bHeadless = true;
        RenderItemTest::SetUp();
    }
};

TEST_F(HeadlessFeCreditsTest, TheLinesAndTheScrollRunWithoutInstances)
{
    Gui::Ref<FeCredits> Credits = MakeCredits("/#H1/B1");
    Credits->SetScroll(0.0f);
    EXPECT_EQ(DrawItem(Credits.Get()), 0);
    // The visible count comes from the scroll and not from instances, so it is 2 although nothing
    // was drawn.
    EXPECT_EQ(Credits->GetVisibleCount(), 2u);
    // The two lines are 33 + 22 = 55 high, so 56 is past the end.
    EXPECT_TRUE(Credits->SetScroll(56.0f));
    EXPECT_EQ(m_asserts.Count(), 0u);
}

}  // namespace
}  // namespace GuiTest
