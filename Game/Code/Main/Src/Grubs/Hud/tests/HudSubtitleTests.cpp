// Subtitles: the queue of waiting lines, the wrap into three lines, the slide in and out over the
// graphical clock and where the lines stand.

#include "HudTextTestSupport.h"

#include "Grubs/Hud/HudSubtitle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace HudTest {
namespace {

std::vector<std::string> Wrap(const char* pszText, float fWidth)
{
    XString lines[HudSubtitle::kLines];
    HudSubtitle::WrapLines(pszText, fWidth, [](const char* p) { return static_cast<float>(std::strlen(p)); }, lines);
    return {lines[0].CStr(), lines[1].CStr(), lines[2].CStr()};
}

TEST(HudSubtitleWrap, PiecesFillThreeLinesGreedilyAndABackslashNBreaks)
{
    const struct
    {
        const char* pszText;
        float fWidth;
        std::vector<std::string> lines;
    } cases[] = {
        {"one two three", 100, {"one two three", "", ""}},
        {"one two three", 8, {"one two ", "three", ""}},
        {"one\\ntwo", 100, {"one", "two", ""}},  // whatever the width
        {"a verylongword b", 4, {"a ", "verylongword ", "b"}},  // a word of its own, not a loop
        {"a b c d e f", 2, {"a ", "b ", "c "}},  // the rest is not shown
        {"", 10, {"", "", ""}},
    };
    for (const auto& c : cases) EXPECT_EQ(Wrap(c.pszText, c.fWidth), c.lines) << c.pszText;
}

class HudSubtitleTest : public HudTextTest
{
protected:
    HudSubtitleTest()
    {
        subtitle = std::make_unique<HudSubtitle>();
        subtitle->Initialise();
        const QelPtr<QelScript::Datum> pSettings = Settings(
            "SubtitleShowOffset { x = 240; y = 20; }\nSubtitleHideOffset { x = 240; y = -40; }\n"
            "SubtitleSlideFrames = 10;\nSubtitleDefaultTimeOnScreenMs = 2500;");
        subtitle->LoadSettings(*pSettings);
        asserts.Clear();
    }

    // The graphical pass at the clock, as the manager runs it.
    void At(uint32_t uClock)
    {
        subtitle->Show(1);
        subtitle->GraphicalUpdate(uClock);
    }
    GrubsTest::FakeTextInstance& Line(uint32_t uLine)
    {
        return *static_cast<GrubsTest::FakeTextInstance*>(subtitle->GetLineInstance(uLine));
    }

    std::unique_ptr<HudSubtitle> subtitle;
};

TEST_F(HudSubtitleTest, AFifthWaitingSubtitleDropsTheOldestAndAPlayerWhoSwitchedThemOffGetsNone)
{
    EXPECT_EQ(subtitle->GetDefaultTimeMs(), 2500u);
    for (const char* pszKey : {"s1", "s2", "s3", "s4", "s5"}) subtitle->Queue(pszKey, 1000, false);
    ASSERT_EQ(subtitle->GetQueueCount(), 4u);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_STREQ(subtitle->GetQueued(i).key.CStr(), ("s" + std::to_string(i + 2)).c_str());
    EXPECT_STREQ(subtitle->Pop().key.CStr(), "s2");

    subtitle->Clear(0);
    SaveGameHelper::SetSubtitlesOn(Sibling(gamer, 0), false);
    subtitle->Queue("s6", 1000, false);
    EXPECT_EQ(subtitle->GetQueueCount(), 0u) << "the turn's player has them off";
    turn->SetCurrentTeam(1);
    subtitle->Queue("s7", 1000, false);
    EXPECT_EQ(subtitle->GetQueueCount(), 1u) << "a team no player of which switched them off";

    subtitle->Pop();
    subtitle->Pop();
    EXPECT_TRUE(asserts.Saw("m_uCommQueueSize>0 && \"Nothing to pop\""));
}

// With slides of 10 frames a subtitle of 3000 ms slides in, stays until the first pass whose clock
// is past its hide-at time, slides out over 10 passes, and the next one comes in.
TEST_F(HudSubtitleTest, ASubtitleStaysItsTimeThenSlidesOutAndTheNextSlidesIn)
{
    subtitle->Queue("first", 3000, false);
    subtitle->Queue("second", 500, false);
    At(1000);
    EXPECT_EQ(subtitle->GetHideAt(), 4000u);
    EXPECT_STREQ(subtitle->GetLine(0).CStr(), "first");
    for (uint32_t i = 1; i <= 10; ++i) At(1000 + 33 * i);
    EXPECT_EQ(subtitle->GetSlide().m_Position, 10);
    At(4000);
    EXPECT_EQ(subtitle->GetSlide().m_Target, 10) << "not past hide-at yet";
    At(4001);
    EXPECT_EQ(subtitle->GetSlide().m_Target, 0);
    for (uint32_t i = 0; i < 10; ++i) At(4002 + i);
    EXPECT_EQ(subtitle->GetSlide().m_Position, 0);
    EXPECT_STREQ(subtitle->GetLine(0).CStr(), "second");
    EXPECT_EQ(subtitle->GetHideAt(), 4011u + 500u);
}

TEST_F(HudSubtitleTest, ClearingAtOnceHidesAndEmptiesTheQueueAndTheNextSlidesInFromHidden)
{
    subtitle->Queue("first", 3000, false);
    subtitle->Queue("waiting", 3000, false);
    for (uint32_t i = 0; i < 12; ++i) At(100 + i);
    ASSERT_EQ(subtitle->GetSlide().m_Position, 10);
    subtitle->Clear(0);
    EXPECT_EQ(subtitle->GetSlide().m_Position, 0);
    EXPECT_EQ(subtitle->GetQueueCount(), 0u);
    EXPECT_EQ(subtitle->GetHideAt(), 0u);
    subtitle->GraphicalUpdate(200);
    EXPECT_FLOAT_EQ(Line(0).placement.matrix.m[3][1], 270.0f + 40.0f * 270.0f / 272.0f) << "at the hidden place";

    subtitle->ShowText("next", 1000, false, false, false);
    At(300);
    EXPECT_EQ(subtitle->GetSlide().m_Position, 0) << "taken at the hidden place";
    At(301);
    EXPECT_EQ(subtitle->GetSlide().m_Position, 1) << "slides in";
    subtitle->ShowText("now", 1000, false, true, true);
    At(302);
    EXPECT_EQ(subtitle->GetSlide().m_Position, 10) << "interrupting at once snaps in";
    EXPECT_STREQ(subtitle->GetLine(0).CStr(), "now");
}

// The lines stand as on a screen 272 high, scaled to the HUD's 270, 11 such units apart from the
// top; a flipped subtitle counts from the bottom.
TEST_F(HudSubtitleTest, LinesStandElevenUnitsApartFromTheTopOrFromTheBottomWhenFlipped)
{
    const float e = 270.0f / 272.0f;
    for (const bool bFlip : {false, true}) {
        SCOPED_TRACE(bFlip);
        subtitle->Clear(0);
        subtitle->ShowText("one\\ntwo\\nthree", 1000, bFlip, true, true);
        At(1000);
        for (uint32_t i = 0; i < 3; ++i) {
            const XMatrix43f& m = Line(i).placement.matrix;
            const float y = (20.0f + 11.0f * static_cast<float>(i)) * e;
            EXPECT_FLOAT_EQ(m.m[3][0], 240.0f);
            EXPECT_FLOAT_EQ(m.m[3][1], bFlip ? y : 270.0f - y) << i;
            EXPECT_FLOAT_EQ(m.m[0][0], 13.0f);
            EXPECT_TRUE(Line(i).placement.active);
        }
    }
}

}  // namespace
}  // namespace HudTest
