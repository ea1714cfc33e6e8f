// The commentary box: the queue of four, interrupting texts, the wrap into three lines of 375
// units, the box's size, the slide over the graphical clock and the named values of a text.

#include "HudTextTestSupport.h"

#include "Grubs/tests/GuiTextTestSupport.h"

#include "Grubs/Hud/HudCommentary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace HudTest {
namespace {

// Six units a character, as the test font at the commentary's scale.
std::vector<std::string> Lines(const HudCommentary::Layout& layout)
{
    // Lines that were not filled come back as empty strings, so the expected lists always have
    // three entries.
    return {layout.lines[0].CStr(), layout.lines[1].CStr(), layout.lines[2].CStr()};
}

HudCommentary::Layout Lay(const std::string& text)
{
    // The width function is passed in, so the layout runs without a font. At six units a character
    // 62 characters (372 units) fit a line and 63 (378) do not.
    return HudCommentary::LayOut(text.c_str(), [](const char* p) { return 6.0f * static_cast<float>(std::strlen(p)); });
}

TEST(HudCommentaryLayout, PiecesFillThreeLinesOf375UnitsAndBothLineBreaksEndALine)
{
    const std::string kLong(70, 'w');  // 420 units: fits no line
    // "\\n" is a backslash followed by an n, two characters in the text, while "\n" is the real
    // line break; both end a line and neither is kept. A fourth line is dropped. In the wrapped
    // case 31 + 40 characters need 426 units, so the second word moves down and the space stays
    // behind on the first line. A piece too wide for any line ends the layout, and what follows it
    // is lost as well.
    struct Case
    {
        std::string text;
        std::vector<std::string> lines;
        uint32_t uLinesUsed;
    } cases[] = {
        {"short text", {"short text", "", ""}, 1},
        {"one\\ntwo three", {"one", "two three", ""}, 2},
        {"one\ntwo\nthree\nfour", {"one", "two", "three"}, 3},
        {std::string(30, 'a') + " " + std::string(40, 'b') + " c", {std::string(30, 'a') + " ", std::string(40, 'b') + " c", ""}, 2},
        {kLong + " after", {"", "", ""}, 0},
        {"before " + kLong, {"before ", "", ""}, 1},
    };
    for (const Case& c : cases) {
        const HudCommentary::Layout layout = Lay(c.text);
        EXPECT_EQ(Lines(layout), c.lines) << c.text;
        EXPECT_EQ(layout.uLinesUsed, c.uLinesUsed) << c.text;
    }
    // The widest line is "two three": 9 * 6 = 54 units.
    EXPECT_FLOAT_EQ(Lay("one\\ntwo three").fWidest, 54.0f);
}

class HudCommentaryTest : public HudTextTest
{
protected:
    HudCommentaryTest()
    {
        commentary = std::make_unique<HudCommentary>();
        commentary->Initialise();
        const QelPtr<QelScript::Datum> pSettings = Settings(
            "CommentaryShowOffset { x = 240; y = 200; }\nCommentaryHideOffset { x = 240; y = 300; }\n"
            "CommentarySlideFrames = 10;\nCommentaryDisplayTimeMilliseconds = 2000;\n"
            "CommentaryColour { red = 250; green = 240; blue = 200; alpha = 255; }");
        commentary->LoadSettings(*pSettings);
        // Drops whatever the set-up raised, so that a test expecting no assertions sees only its
        // own.
        asserts.Clear();
    }

    // The graphical pass at the clock, as the manager runs it.
    void At(uint32_t uClock)
    {
        commentary->Show(1);
        commentary->GraphicalUpdate(uClock);
    }

    std::string Shown() const { return commentary->GetLayout().lines[0].CStr(); }

    std::unique_ptr<HudCommentary> commentary;
};

TEST_F(HudCommentaryTest, AFifthWaitingTextDropsTheOldest)
{
    for (const char* pszKey : {"a", "b", "c", "d", "e"}) commentary->Queue(pszKey, false, false);
    ASSERT_EQ(commentary->GetQueueCount(), 4u);
    EXPECT_STREQ(commentary->GetQueued(0).key.CStr(), "b");
    EXPECT_STREQ(commentary->GetQueued(3).key.CStr(), "e");
    // Queue takes the display time from the settings, while QueueEx is given its own.
    EXPECT_EQ(commentary->GetQueued(3).uDisplayTimeMs, 2000u);
    // The oldest text makes room without the queue's check for popping from an empty queue being
    // raised.
    EXPECT_FALSE(asserts.Saw("m_uCommQueueSize>0 && \"Nothing to pop\""));
}

TEST_F(HudCommentaryTest, ATextStaysItsTimeSlidesOutAndTheNextSlidesIn)
{
    const GrubsTest::ScopedTextTable table({{"Com.Key", "From the table"}});
    commentary->QueueEx("Com.Key", 500, false, false);
    commentary->QueueEx("no such key", 500, false, false);
    At(1000);
    EXPECT_EQ(Shown(), "From the table");
    // The end time is set when the text is taken from the queue, not when it is queued: 1000 +
    // 500.
    EXPECT_EQ(commentary->GetEndTime(), 1500u);
    // The frame that takes a text does not move the slide, so ten more frames are needed for its
    // ten steps.
    for (uint32_t i = 1; i <= 10; ++i) At(1000 + i);
    EXPECT_EQ(commentary->GetSlide().m_Position, 10);
    EXPECT_FLOAT_EQ(commentary->GetLinePosition(0).y, 200.0f);
    EXPECT_FLOAT_EQ(commentary->GetLinePosition(1).y, 188.0f);
    At(1499);
    EXPECT_EQ(commentary->GetSlide().m_Target, 10);
    // The end is inclusive: the text still stays at 1499 and turns to slide out at exactly 1500.
    At(1500);
    EXPECT_EQ(commentary->GetSlide().m_Target, 0);
    // Ten steps bring the slide back to 0, and the frame that reaches 0 also takes the next text.
    for (uint32_t i = 1; i <= 10; ++i) At(1500 + i);
    // Out: the key without an entry comes next, as it stands.
    EXPECT_EQ(Shown(), "no such key");
    EXPECT_EQ(commentary->GetQueueCount(), 0u);
}

TEST_F(HudCommentaryTest, AnInterruptingTextAtOnceReplacesTheShownOneInTheSameFrameElseAfterItsSlide)
{
    commentary->Queue("first", false, false);
    // Frame 0 takes the text and frames 1 to 10 slide it in, so it stands fully shown before the
    // interruption.
    for (uint32_t i = 0; i < 12; ++i) At(i);
    ASSERT_EQ(Shown(), "first");
    commentary->Queue("waiting", false, false);
    commentary->QueueEx("now", 4000, true, true);
    // The interrupting text threw out "waiting", so the one entry left is "now" itself.
    EXPECT_EQ(commentary->GetQueueCount(), 1u);
    At(20);
    EXPECT_EQ(Shown(), "now");
    // The box stays fully in: only the text changes, without a slide out and in again.
    EXPECT_EQ(commentary->GetSlide().m_Position, 10);

    // Without "at once" the queue empties and the shown text slides out first.
    commentary->Queue("later", true, false);
    EXPECT_EQ(commentary->GetQueueCount(), 1u);
    // "now" would stay until 4020, so it is the interrupting text and not the clock that turns the
    // slide here.
    At(30);
    EXPECT_EQ(commentary->GetSlide().m_Target, 0);
    // Nine of the ten steps out: the old text must stay until the slide reaches 0 at frame 40.
    for (uint32_t i = 31; i < 40; ++i) At(i);
    EXPECT_EQ(Shown(), "now");
    At(40);
    EXPECT_EQ(Shown(), "later");
    EXPECT_EQ(commentary->GetSlide().m_Position, 0);
    EXPECT_EQ(commentary->GetSlide().m_Target, 10);
}

TEST_F(HudCommentaryTest, TheBoxTakesTheWidestLineAndTheLineCount)
{
    commentary->Queue("abcd\\nabcdefgh", false, false);
    At(0);
    // Eight characters at the test font's six units.
    EXPECT_FLOAT_EQ(commentary->GetLayout().fWidest, 48.0f);
    // Box sizes are the text's units plus a margin, times 0.01: a width of (48 + 8) * 0.01 = 0.56
    // and, for two lines of 12, a height of (24 + 5) * 0.01 = 0.29.
    EXPECT_FLOAT_EQ(commentary->GetBoxWidth(), (48.0f + 8.0f) * 0.01f);
    EXPECT_FLOAT_EQ(commentary->GetBoxHeight(), (2.0f * 12.0f + 5.0f) * 0.01f);
    commentary->Clear(0);
    EXPECT_EQ(commentary->GetQueueCount(), 0u);
    EXPECT_EQ(commentary->GetSlide().m_Position, 0);
    EXPECT_EQ(commentary->GetEndTime(), 0u);
}

TEST_F(HudCommentaryTest, NamedValuesFillTheTokensOfTheTextShown)
{
    const GrubsTest::ScopedTextTable table({{"Com.Theft", "#Thief# robs %Victim%"}});
    const HudCommentaryValue values[] = {
        {XString("Thief"), XString("Ann")}, {XString("Victim"), XString("Bob")}, {XString("Third"), XString("x")}};
    // Both #Name# and %Name% are tokens. Only the first uValues entries count, and a token without
    // a value stays in the text as written. Tokens are also filled in a key that has no table
    // entry and is shown as it stands.
    const struct
    {
        const char* key;
        uint32_t uValues;
        const char* shown;
    } cases[] = {
        {"Com.Theft", 2, "Ann robs Bob"},
        {"Com.Theft", 1, "Ann robs %Victim%"},
        {"Com.Theft", 0, "#Thief# robs %Victim%"},
        {"no key #Victim# here", 2, "no key Bob here"},
    };
    uint32_t uClock = 0;
    for (const auto& c : cases) {
        // Clearing first lets the next frame take the new text at once, with no earlier text to
        // slide out.
        commentary->Clear(0);
        commentary->Queue(c.key, false, false, values, c.uValues);
        At(uClock += 10);
        EXPECT_EQ(Shown(), c.shown) << c.key << " with " << c.uValues;
    }
    // Has to be checked before the three values are queued below, since they raise an assertion.
    EXPECT_TRUE(asserts.Entries().empty());

    // A third value is reported and left out.
    commentary->Clear(0);
    commentary->Queue("Com.Theft", false, false, values, 3);
    EXPECT_TRUE(asserts.Saw("uNumValues <= kMaxValues"));
    ASSERT_EQ(commentary->GetQueueCount(), 1u);
    // The text is still queued, with its first two values.
    EXPECT_EQ(commentary->GetQueued(0).uNumValues, 2u);
}

}  // namespace
}  // namespace HudTest
