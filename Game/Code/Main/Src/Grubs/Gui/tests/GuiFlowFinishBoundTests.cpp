#include "Grubs/Gui/tests/GuiFlowTestSupport.h"
#include "Grubs/Gui/tests/GuiRenderTestSupport.h"

#include "Grubs/Gui/GuiFlowFinishBound.h"

#include <gtest/gtest.h>

#include <limits>

namespace GuiTest {
namespace {

using Gui::FlowBook;
using Gui::FlowFinishBound;

class FlowFinishBoundTest : public RenderItemTest
{
protected:
    void SetUp() override
    {
        RenderItemTest::SetUp();
        ASSERT_TRUE(LoadFlowGuiFile());
    }

    FlowBook Measured(const char* pszText)
    {
        FlowBook Book;
        Book.Parse(pszText);
        Book.Measure();
        return Book;
    }
};

// The test font: 5 a letter and a space of 5, "Big" twice that letter. Atoms: 0 the leading space,
// 1 to 3 the page, paragraph and font, the text's from 4 on ("aa bb cc dd": 4 aa, 5 space, 6 bb,
// 7 space, 8 cc, 9 space, 10 dd).
TEST_F(FlowFinishBoundTest, CountsTheBreaksOfLinesFilledAsFarAsTheyGo)
{
    constexpr int32_t kNone = FlowFinishBound::kNoFinish;
    const struct
    {
        const char* pszText;
        float Width;
        int32_t Atom;
        float Used;
        int32_t Breaks;
    } kCases[] = {
        {"aa bb cc dd", 25.0f, 1, 0.0f, 1},      // aa bb / cc dd
        {"aa bb cc dd", 24.0f, 1, 0.0f, 3},      // a word a line
        {"aa bb cc dd", 25.0f, 6, 15.0f, 1},     // bb still fits beside aa
        {"aa bb cc dd", 25.0f, 7, 25.0f, 1},     // the line is full
        {"aa bb cc dd", 25.0f, 9, 10.0f, 0},     // dd fits beside cc
        {"aa bb cc dd", 25.0f, 5, 20.0f, 2},     // bb goes to the next line
        {"aa bb cc dd", 25.0f, 4, 20.0f, kNone}, // aa itself no longer fits
        {"aa bb{Para}cc dd", 25.0f, 1, 0.0f, 0}, // a paragraph starts its line anew
        {"aa{font Big}bb cc", 29.0f, 1, 0.0f, kNone},  // aa and bb touch: 30 together
        {"aa{font Big}bb cc", 30.0f, 1, 0.0f, 1},
        {"aaaaaaaaaa", 40.0f, 1, 0.0f, kNone},
        {"aa bb", 25.0f, -1, 0.0f, 0},           // the end
    };
    for (const auto& Case : kCases) {
        const FlowBook Book = Measured(Case.pszText);
        const FlowFinishBound Bound(Book.GetAtoms(), Case.Width, 100.0f);
        EXPECT_EQ(Bound.Breaks(Case.Atom, Case.Used), Case.Breaks) << Case.pszText << " " << Case.Width << " " << Case.Atom;
    }
}

// Lines of the test font are 10 high, so a flow 30 high takes three a page. Page breaks of page
// tags cost next to nothing and are not counted; the lines of each stretch between them are.
TEST_F(FlowFinishBoundTest, CountsThePageBreaksOfPagesFilledWithTheLeastLines)
{
    const struct
    {
        const char* pszText;
        float Width;
        float Height;
        int32_t Atom;
        float Used;
        float Top;
        int32_t Pages;
    } kCases[] = {
        {"aa bb cc dd", 24.0f, 30.0f, 1, 0.0f, 30.0f, 1},      // four lines, three a page
        {"aa bb cc dd", 24.0f, 40.0f, 1, 0.0f, 40.0f, 0},      // four lines fit
        {"aa bb cc dd", 25.0f, 10.0f, 1, 0.0f, 10.0f, 1},      // aa bb / cc dd, a line a page
        {"aa bb cc dd", 24.0f, 30.0f, 4, 0.0f, 10.0f, 1},      // one line left here, three below
        {"aa bb cc dd", 24.0f, 30.0f, 5, 10.0f, 20.0f, 1},     // aa's line and three more from 20
        {"aa bb cc dd", 24.0f, 30.0f, 9, 10.0f, 10.0f, 1},     // cc's line ends the page, dd needs one
        {"aa bb{Page}cc dd", 24.0f, 10.0f, 1, 0.0f, 10.0f, 2}, // bb and dd need pages, cc has its tag's
        {"aa{Para}bb", 100.0f, 10.0f, 1, 0.0f, 10.0f, 1},      // a paragraph starts a line
        {"{item Button} {item Button}", 20.0f, 10.0f, 1, 0.0f, 10.0f, 1},  // items count as words
        {"aa bb", 24.0f, 10.0f, -1, 0.0f, 10.0f, 0},           // the end
    };
    for (const auto& Case : kCases) {
        const FlowBook Book = Measured(Case.pszText);
        const FlowFinishBound Bound(Book.GetAtoms(), Case.Width, Case.Height);
        EXPECT_EQ(Bound.PageBreaks(Case.Atom, Case.Used, Case.Top), Case.Pages) << Case.pszText << " " << Case.Width << " " << Case.Atom;
    }
}

// Words of no height, or of a height that is no number, could share a page without end.
TEST_F(FlowFinishBoundTest, HeightsThatBoundNoLineCountNoPages)
{
    FlowBook Book = Measured("aa bb cc dd");
    EXPECT_EQ(FlowFinishBound(Book.GetAtoms(), 24.0f, 30.0f).PageBreaks(1, 0.0f, 30.0f), 1);
    for (float Height : {0.0f, 1.0e-9f, std::numeric_limits<float>::quiet_NaN()}) {
        Book.GetAtoms()[6].Height = Height;
        EXPECT_EQ(FlowFinishBound(Book.GetAtoms(), 24.0f, 30.0f).PageBreaks(1, 0.0f, 30.0f), 0) << Height;
    }
}

// The text's first words and those after a page tag start a page, on its top line: corners there
// can leave too little room for them.
TEST_F(FlowFinishBoundTest, ARunTooWideForThePageTopEndsEveryFinishBeforeIt)
{
    constexpr int32_t kNone = FlowFinishBound::kNoFinish;
    const struct
    {
        const char* pszText;
        float TopWidth;
        int32_t Atom;
        float Used;
        int32_t Breaks;
    } kCases[] = {
        {"aa bb{Page}cccccc dd", 25.0f, 1, 0.0f, kNone},   // cccccc (30) starts a page
        {"aa bb{Page}cccccc dd", 25.0f, 8, 0.0f, kNone},
        {"aa bb{Page}cccccc dd", 25.0f, 9, 30.0f, 0},      // once placed, what follows is free
        {"aa bb{Page}cccccc dd", 30.0f, 1, 0.0f, 0},
        {"cccccc dd", 25.0f, 1, 0.0f, kNone},              // the text's first words
        {"aa cccccc dd", 25.0f, 1, 0.0f, 0},               // cccccc can go below
    };
    for (const auto& Case : kCases) {
        const FlowBook Book = Measured(Case.pszText);
        const FlowFinishBound Bound(Book.GetAtoms(), 100.0f, 100.0f, Case.TopWidth);
        EXPECT_EQ(Bound.Breaks(Case.Atom, Case.Used), Case.Breaks) << Case.pszText << " " << Case.TopWidth << " " << Case.Atom;
    }
}

TEST_F(FlowFinishBoundTest, SizesThatAreNoNumbersBoundNothing)
{
    FlowBook Book = Measured("aa bb cc dd");
    EXPECT_EQ(FlowFinishBound(Book.GetAtoms(), std::numeric_limits<float>::quiet_NaN(), 100.0f).Breaks(1, 0.0f), 0);
    Book.GetAtoms()[6].Width = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(FlowFinishBound(Book.GetAtoms(), 24.0f, 100.0f).Breaks(1, 0.0f), 0);
    Book.GetAtoms()[6].Width = -10.0f;
    EXPECT_EQ(FlowFinishBound(Book.GetAtoms(), 24.0f, 100.0f).Breaks(1, 0.0f), 0);
}

// The badge is 40 high: no page of a flow 30 high takes it, nor anything before it; what follows
// it can still be laid out.
TEST_F(FlowFinishBoundTest, AnItemTallerThanTheFlowEndsEveryFinishBeforeIt)
{
    const FlowBook Book = Measured("aa {item Badge} bb");
    const FlowFinishBound Bound(Book.GetAtoms(), 100.0f, 30.0f);
    EXPECT_EQ(Bound.Breaks(1, 0.0f), FlowFinishBound::kNoFinish);
    EXPECT_EQ(Bound.Breaks(6, 0.0f), FlowFinishBound::kNoFinish);
    EXPECT_EQ(Bound.Breaks(7, 0.0f), 0);
    EXPECT_EQ(FlowFinishBound(Book.GetAtoms(), 100.0f, 40.0f).Breaks(1, 0.0f), 0);
}

}  // namespace
}  // namespace GuiTest
