// Speech bubbles: the marked-up text's lines and colours, where a bubble goes beside its point,
// its states over the game clock, and what script values cannot do.

#include "HudTextTestSupport.h"

#include "Grubs/Hud/HudSpeechBubbles.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace HudTest {
namespace {

using Bubbles = HudSpeechBubbles;

// A line as text with each character's class: '.' normal, 'c' control, 'h' highlight.
std::pair<std::string, std::string> Show(const Bubbles::Line& line)
{
    // Each character's colour value, 0, 1 or 2, picks its letter from ".ch", so the class string
    // lines up with the text one to one.
    std::string classes;
    for (uint32_t i = 0; i < line.uLength; ++i) classes += ".ch"[line.auColour[i]];
    return {line.acText, classes};
}

std::array<int, 4> Bytes(const XColor4ub& c)
{
    return {c.r, c.g, c.b, c.a};
}

// Stops at uCount, because a layout is reused between calls and entries past the count are not
// part of the result.
std::vector<std::string> LinesOf(const Bubbles::Layout& layout)
{
    std::vector<std::string> lines;
    for (uint32_t i = 0; i < layout.uCount; ++i) lines.emplace_back(layout.lines[i].acText);
    return lines;
}

// One unit a character.
float CharWidth(const char* pszText)
{
    return static_cast<float>(std::strlen(pszText));
}

// Covers the text layout alone, without an element or a clock. The markers must take up no
// characters in the line, or the colours would slip against the letters.
TEST(HudSpeechBubbleText, MarkersColourTheirWordsAndAreNotShownAndWordsWrapAtTheWidth)
{
    Bubbles::Layout layout;
    Bubbles::LayOutText("Press <Fire> to {jump}", 100.0f, CharWidth, layout);
    ASSERT_EQ(layout.uCount, 1u);
    EXPECT_EQ(Show(layout.lines[0]), std::make_pair(std::string("Press Fire to jump"), std::string("......cccc....hhhh")));

    const struct
    {
        const char* pszText;
        float fWidth;
        std::vector<std::string> lines;
    } cases[] = {
        {"<Left Shift> to run", 6, {"Left Shift", "to run"}},  // spaces inside "<>" never break
        {"one two\\nthree", 100, {"one two", "three"}},
        {"\\n\\nlast", 100, {"", "", "last"}},
        {"tiny enormousword end", 5, {"tiny", "enormousword", "end"}},  // a word of its own, not a loop
        {"a> b} {c", 100, {"a b c"}},                                 // closers without openers are dropped
        {"  spaced\tout\nwords  ", 100, {"spaced out words"}},
        {"", 100, {}},
    };
    // At width 6 "Left Shift" is 10 wide but stays whole, and "to run" is exactly 6 and still
    // fits, so a line may be as wide as the limit. The double backslash in the source puts a
    // backslash and an "n" into the text, which break the line.
    for (const auto& c : cases) {
        Bubbles::LayOutText(c.pszText, c.fWidth, CharWidth, layout);
        EXPECT_EQ(LinesOf(layout), c.lines) << c.pszText;
    }

    // If the four closers took the depths below 0, the single opener before "x" would not bring
    // its depth above 0 again and "x" would lose its highlight.
    Bubbles::LayOutText("}}>> {x}", 100.0f, CharWidth, layout);
    EXPECT_EQ(Show(layout.lines[0]).second, "h") << "depths never go below 0";

    std::string many;
    // Makes 20 forced lines, "w0" to "w19". The layout keeps the first 15, so the last one is
    // "w14" and the rest is dropped.
    for (int i = 0; i < 20; ++i) many += "w" + std::to_string(i) + "\\n";
    Bubbles::LayOutText(many.c_str(), 100.0f, CharWidth, layout);
    EXPECT_EQ(layout.uCount, Bubbles::kMaxLines);
    EXPECT_EQ(LinesOf(layout).back(), "w14");
}

// Placement on a HUD of 480 x 270 (margins 48 and 27) of a bubble 100 x 40 with a stem of 20.
TEST(HudSpeechBubblePlace, TheSideFollowsThePointOnTheScreenAndTheClampNeverPushesABubbleOverIt)
{
    // Y grows upwards here. The margins leave x from 48 to 432 and y from 27 to 243, and the stem
    // adds its 20 to the bubble's size on the side facing the point.
    const Bubbles::Frame frame{{480, 270}, {20, 20}};
    const XVector2f size{100, 40};
    constexpr uint32_t kKeep = Bubbles::kFlag_KeepOnScreen;
    const struct
    {
        const char* pszWhat;
        XVector2f point;
        int32_t nSide;
        uint32_t uFlags;
        int32_t nPlacedSide;
        XVector2f corner;
        float fRotate;
    } cases[] = {
        {"above, in the middle", {240, 100}, Bubbles::kSide_Above, kKeep, Bubbles::kSide_Above, {190, 100}, 0},
        {"leftmost tenth: to the right", {30, 135}, Bubbles::kSide_Above, kKeep, Bubbles::kSide_Right, {48, 115}, 3},
        {"rightmost tenth: to the left", {460, 135}, Bubbles::kSide_Right, kKeep, Bubbles::kSide_Left, {312, 115}, 1},
        {"bottom tenth: above", {240, 10}, Bubbles::kSide_Below, kKeep, Bubbles::kSide_Above, {190, 27}, 0},
        // Above a point just below the top margin the clamp pushes the bubble down over the point:
        // it goes below it instead and is not clamped again.
        {"pushed over its point", {240, 230}, Bubbles::kSide_Above, kKeep, Bubbles::kSide_Below, {190, 170}, 2},
        {"left of a point near the left edge", {60, 135}, Bubbles::kSide_Left, kKeep, Bubbles::kSide_Right, {60, 115}, 3},
        {"without keeping on screen, never clamped", {-50, 300}, Bubbles::kSide_Above, 0, Bubbles::kSide_Above,
         {-100, 300}, 0},
    };
    // Pushed over its point: above 230 the bubble and stem would end at 230 + 40 + 20 = 290, so
    // the clamp moves the corner to 243 - 60 = 183. That covers 230, so it goes below, at 230 - 60
    // = 170. To the left of 460 the corner would be 340, and the clamp makes it 432 - 120 = 312.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        const Bubbles::Placement placed = Bubbles::Place(c.point, size, c.nSide, c.uFlags, frame);
        EXPECT_EQ(placed.nSide, c.nPlacedSide);
        EXPECT_FLOAT_EQ(placed.corner.x, c.corner.x);
        EXPECT_FLOAT_EQ(placed.corner.y, c.corner.y);
        // The arrow turns with the side finally chosen, not the one asked for: 0 above, 1 left, 2
        // below, 3 right.
        EXPECT_FLOAT_EQ(placed.fArrowRotate, c.fRotate);
    }

    // The stem: centred over its point it sits at 2.0; pushed aside it follows the point as far
    // as the body reaches (half the width less the stem).
    Bubbles::Placement placed = Bubbles::Place({240, 100}, size, Bubbles::kSide_Above, kKeep, frame);
    EXPECT_FLOAT_EQ(placed.fArrowSidePosition, 2.0f);
    // The scale is a hundredth of the body's extent across the stem's axis: the height 40 gives
    // 0.4 here, and the width 100 gives 1.0 for a stem at the side.
    EXPECT_FLOAT_EQ(placed.fArrowScale, 0.4f);
    EXPECT_FLOAT_EQ(placed.centre.y, 100 + 20 + 20);
    placed = Bubbles::Place({420, 100}, size, Bubbles::kSide_Above, kKeep, frame);
    EXPECT_FLOAT_EQ(placed.corner.x, 332.0f) << "clamped left of the right margin";
    // The corner at 332 puts the centre at 382, which is 38 short of the point at 420. The stem
    // can follow for 50 - 20 = 30 only, so the position is 1.7 instead of the centred 2.0.
    EXPECT_FLOAT_EQ(placed.fArrowSidePosition, (-30.0f + 200.0f) * 0.01f);
    placed = Bubbles::Place({30, 200}, size, Bubbles::kSide_Above, kKeep, frame);
    EXPECT_FLOAT_EQ(placed.fArrowScale, 1.0f) << "a side stem scales with the width";
}

// Drives the element over a settable clock and looks at the fake meshes and texts it fills. Times
// are absolute game times, so within a test the passes have to follow in order.
class HudSpeechBubblesTest : public HudTextTest
{
protected:
    HudSpeechBubblesTest() { Fresh(); }

    // A new element, initialised, set up and shown.
    void Fresh()
    {
        // Replaces the element with an empty one, which also frees all bubble slots in the middle
        // of a test. The settings leave out a highlight colour on purpose, as a later test checks
        // what is used then.
        bubbles = std::make_unique<Bubbles>();
        bubbles->Initialise();
        const QelPtr<QelScript::Datum> pSettings = Settings(
            "SpeechBubbleNormalColour { r = 1; g = 2; b = 3; }\n"
            "SpeechBubbleControlColour { r = 200; g = 0; b = 0; }\n"
            "SpeechBubbleTextSize = 10;\nSpeechBubbleBorderWidth = 8;\nSpeechBubbleBorderHeight = 4;\n"
            "SpeechBubbleStemScale = 0.5;");
        bubbles->LoadSettings(*pSettings);
        bubbles->Show(0);
        // Cleared last, so that a test counts only the asserts from its own calls.
        asserts.Clear();
    }

    // By default a bubble has neither a stem nor the keep on screen flag, so it stays where it was
    // asked for and the clamp plays no part.
    int32_t Open(float x = 240.0f, float y = 100.0f, uint32_t uFlags = Bubbles::kFlag_ScreenCoords)
    {
        return bubbles->Open("Press <Fire> to {jump}", x, y, Bubbles::kSide_Above, uFlags, 250.0f);
    }
    GrubsTest::FakeMeshInstance& Mesh(uint32_t uId)
    {
        // The cast relies on the element having been given the fake instances; it is not checked
        // at run time.
        return *static_cast<GrubsTest::FakeMeshInstance*>(static_cast<IXMeshInstance*>(bubbles->GetBubble(uId).pMesh));
    }
    GrubsTest::FakeTextInstance& Text(uint32_t uId, uint32_t uLine)
    {
        return *static_cast<GrubsTest::FakeTextInstance*>(
            static_cast<IXTextInstance*>(bubbles->GetBubble(uId).apLines[uLine]));
    }
    uint32_t State(uint32_t uId) const { return bubbles->GetBubble(uId).uState; }
    // A graphical pass at the game time.
    void At(uint32_t uTime)
    {
        // The clock is set before the pass, so that the game clock and the time handed to
        // GraphicalUpdate agree.
        SetClock(uTime);
        bubbles->Show(1);
        bubbles->GraphicalUpdate(uTime);
    }

    std::unique_ptr<Bubbles> bubbles;
};

TEST_F(HudSpeechBubblesTest, ABubbleOpensWithItsTextInItsColoursAndTheLastOpenedIsInFront)
{
    SetClock(1000);
    const int32_t nId = Open();
    ASSERT_EQ(nId, 0);
    EXPECT_EQ(State(0), Bubbles::kState_Opening);
    // Opening takes 250 ms: opened at 1000, the bubble is due to change state at 1250.
    EXPECT_EQ(bubbles->GetBubble(0).uStateTime, 1250u);
    GrubsTest::FakeTextInstance& line = Text(0, 0);
    std::vector<std::string> runs;
    for (const GrubsTest::FakeGlyphRun& run : line.runs) runs.push_back(run.text);
    // Each change of colour starts a new run, and a space belongs to the normal text around the
    // marked word.
    EXPECT_EQ(runs, (std::vector<std::string>{"Press ", "Fire", " to ", "jump"}));
    EXPECT_EQ(Bytes(line.runs[0].colour), (std::array<int, 4>{1, 2, 3, 255}));
    EXPECT_EQ(Bytes(line.runs[1].colour), (std::array<int, 4>{200, 0, 0, 255}));
    EXPECT_EQ(Bytes(line.runs[3].colour), (std::array<int, 4>{255, 255, 255, 255})) << "no highlight group: white";
    EXPECT_TRUE(line.placement.active);
    EXPECT_FALSE(Text(0, 1).placement.active);
    EXPECT_TRUE(Mesh(0).visible);
    EXPECT_EQ(Mesh(0).pose.at(Bubbles::kClip_ArrowOnOff).first, 0.0f) << "no stem asked for";
    EXPECT_EQ(Mesh(0).log.back(), "play 6 1.000000") << "On, once";

    // The screen layout is 272 high: y scales to the HUD's 270.
    EXPECT_FLOAT_EQ(bubbles->GetBubble(0).placement.corner.y, 100.0f * 270.0f / 272.0f);

    const struct
    {
        int32_t nId;
        int32_t anDepths[3];
    } opened[] = {{1, {0, 6, 2}}, {2, {0, 1, 6}}};
    // The newest bubble takes depth 6 and the one that held it moves back: when bubble 2 opens,
    // bubble 1 goes from 6 to 1. No two of the three ever share a depth.
    for (const auto& o : opened) {
        EXPECT_EQ(Open(), o.nId);
        for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(bubbles->GetBubble(i).nDepth, o.anDepths[i]) << o.nId << " " << i;
        EXPECT_EQ(Mesh(o.nId).position[2], 6.0f);
    }
    EXPECT_EQ(asserts.Count(), 0u);
}

// Ids and coordinates come from scripts, so everything out of range has to be turned away before
// it indexes a bubble or reaches the layout.
TEST_F(HudSpeechBubblesTest, FiveAreOpenAtMostAndIdsOrValuesFromScriptsCannotReachPastThem)
{
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(Open(), i);
    EXPECT_EQ(Open(), -1) << "a sixth";
    // A closing bubble keeps its slot until its clip has ended, so closing one does not make room
    // at once.
    bubbles->Close(4);
    At(200);
    EXPECT_EQ(Open(), -1) << "still closing";

    const float fNan = std::nanf("");
    // 5 is the first id past the end. -1 is caught by the same upper bound, which depends on the
    // id being compared as an unsigned number. Two reports mean one from each of the two calls.
    for (const int32_t nId : {5, -1, 1000}) {
        asserts.Clear();
        bubbles->SetPosition(nId, 10.0f, 10.0f);
        bubbles->Close(nId);
        EXPECT_EQ(asserts.Count(), 2u) << nId;
        EXPECT_TRUE(asserts.Saw("uID < kMaxNumBubbles && \"Invalid speech bubble ID\"")) << nId;
    }
    const XVector2f before = bubbles->GetBubble(0).point;
    bubbles->SetPosition(0, fNan, 5.0f);
    // NaN never equals anything, itself included, so this comparison would fail if the bad value
    // had been stored.
    EXPECT_EQ(bubbles->GetBubble(0).point.x, before.x) << "a point that is not finite is refused";

    Fresh();
    EXPECT_EQ(bubbles->Open("x", fNan, 0.0f, 0, 0, 250.0f), -1);
    EXPECT_EQ(bubbles->Open("x", 0.0f, INFINITY, 0, 0, 250.0f), -1);
    // A bad point refuses the bubble, but a bad side or width does not: it opens in slot 0 with a
    // replacement.
    EXPECT_EQ(bubbles->Open("x", 240.0f, 100.0f, 17, Bubbles::kFlag_ScreenCoords, fNan), 0);
    EXPECT_EQ(bubbles->GetBubble(0).nSide, Bubbles::kSide_Above) << "an unknown side is above";
    // Words 10 units wide: a line as wide as a line can hold would be 800.
    Text(1, 0).scaleX = 10.0f;
    std::string wide;
    for (int i = 0; i < 120; ++i) wide += "ab ";
    EXPECT_EQ(bubbles->Open(wide.c_str(), 240.0f, 100.0f, 0, Bubbles::kFlag_ScreenCoords, 1e9f), 1);
    // A word is 10 wide and a space 5, so 32 words make 320 + 31 * 5 = 475, and one more would
    // pass the HUD's 480. The 120 words therefore need 4 lines, and the bubble's width adds the
    // border of 8.
    EXPECT_EQ(bubbles->GetBubble(1).uLineCount, 4u);
    EXPECT_EQ(bubbles->GetBubble(1).fWidth, 475.0f + 8.0f) << "no wider than the HUD";

    // The setting is looked up for the player whose turn it is. The refused tutorial bubble takes
    // no slot, so the next one to open gets id 2.
    SaveGameHelper::SetTutorialBoxesOn(Sibling(gamer, 0), false);
    EXPECT_EQ(bubbles->Open("x", 240.0f, 100.0f, 0, Bubbles::kFlag_Tutorial, 250.0f), -1);
    EXPECT_EQ(bubbles->Open("x", 240.0f, 100.0f, 0, 0, 250.0f), 2) << "only tutorial bubbles are switched off";
    turn->SetCurrentTeam(1);
    EXPECT_EQ(bubbles->Open("x", 240.0f, 100.0f, 0, Bubbles::kFlag_Tutorial, 250.0f), 3) << "another team's player";
}

// Follows one slot from opening through open and closing to free, checking the passes on both
// sides of each change, and then reuses it for the restore.
TEST_F(HudSpeechBubblesTest, ABubbleOpensClosesOnceAndIsFreeAfterItsClipsAndARestoreClosesItLater)
{
    SetClock(1000);
    Open();
    const struct
    {
        uint32_t uTime;
        uint32_t uState;
    } opening[] = {{1100, Bubbles::kState_Opening}, {1250, Bubbles::kState_Open}};
    for (const auto& s : opening) {
        At(s.uTime);
        EXPECT_EQ(State(0), s.uState) << s.uTime;
    }
    EXPECT_EQ(Mesh(0).log.back(), "play 8 1.000000 loop") << "Idle";

    // The clock still stands at 1250, so closing ends at 1500. Had the second close at 1400
    // started over, the end would move to 1650 and a script closing repeatedly would keep the
    // bubble alive.
    bubbles->Close(0);
    EXPECT_EQ(State(0), Bubbles::kState_Closing);
    At(1400);
    bubbles->Close(0);
    EXPECT_EQ(bubbles->GetBubble(0).uStateTime, 1500u) << "a second close changes nothing";
    At(1499);
    EXPECT_EQ(State(0), Bubbles::kState_Closing);
    At(1500);
    EXPECT_EQ(State(0), Bubbles::kState_Free);
    EXPECT_FALSE(Mesh(0).visible);

    // Takes the slot that was just freed, and the pass at 2000 is late enough for the bubble to be
    // fully open before the restore.
    Open();
    At(2000);
    SetClock(5000);
    bubbles->OnRestore();
    // A restore at 5000 gives an open bubble 10000 ms more. It closes on the first pass after
    // 15000, not on it, whereas a state's time already counts when it is reached.
    EXPECT_EQ(bubbles->GetBubble(0).uAutoCloseTime, 15000u);
    At(15000);
    EXPECT_EQ(State(0), Bubbles::kState_Open);
    At(15001);
    EXPECT_EQ(State(0), Bubbles::kState_Closing);
}

// A bubble opened while the element is hidden skips its opening clip, so showing the HUD again
// does not play openings that are long past.
TEST_F(HudSpeechBubblesTest, BubblesOpenedWhileHiddenAreOpenAtOnceWhenShown)
{
    bubbles->Hide(0);
    SetClock(100);
    ASSERT_EQ(Open(), 0);
    EXPECT_FALSE(Mesh(0).visible);
    bubbles->Show(1);
    // No graphical pass has run since Show, so Show itself must settle the state and make the mesh
    // and the text visible.
    EXPECT_EQ(State(0), Bubbles::kState_Open);
    EXPECT_EQ(bubbles->GetBubble(0).uStateTime, 0u);
    EXPECT_TRUE(Mesh(0).visible);
    EXPECT_TRUE(Text(0, 0).placement.active);

    // Hiding changes what is drawn, not the bubble's state, so it is still there when the element
    // is shown again.
    bubbles->Hide(1);
    EXPECT_FALSE(Mesh(0).visible);
    EXPECT_EQ(State(0), Bubbles::kState_Open) << "hiding keeps the states";
}

}  // namespace
}  // namespace HudTest
