// The turn's readouts: the current creature's bouncing arrow (gravity growth and wrap, rest at
// the base, no creature), the wind panel (bars, flip and colour rows, taken only while hidden),
// the turn and round clocks (texts, the count-down's swell, red and tick, drawn or not, the
// round's flash, the slide-out's "0") and the fuse pop-up (its 60 frames, restart, facing, the
// edge of the HUD).

#include "HudElementTestSupport.h"

#include "Grubs/tests/SoundTestSupport.h"

#include "Grubs/Hud/HudFuseTime.h"
#include "Grubs/Hud/HudGrubArrow.h"
#include "Grubs/Hud/HudRender.h"
#include "Grubs/Hud/HudTimer.h"
#include "Grubs/Hud/HudWind.h"
#include "Grubs/Match/TeamColours.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using HudTest::HudElementTest;
using GrubsTest::FakeMeshInstance;
using GrubsTest::FakeTextInstance;

// GrubArrowBounce is left out on purpose: each test appends its own value, 5 for an arrow that
// jumps and 0 for one that rests. The y of GrubArrowShow, 12, is the base height that the position
// checks add the bounce to.
constexpr const char* kArrowSettings = "GrubArrowShow { x = 2; y = 12; } GrubArrowHide { x = 0; y = 60; } "
                                       "GrubArrowSlideFrames = 5; GrubArrowSize { x = 2; y = 3; } ";

TEST_F(HudElementTest, TheArrowsGravityGrowsEachFrameAndStartsAgainPastItsTop)
{
    AddGrub(0, 10.0f, 40.0f);
    auto pArrow = Make<HudGrubArrow>(std::string(kArrowSettings) + "GrubArrowBounce = 5;", positions);
    pArrow->Show(0);
    Frames(*pArrow, 1);
    // One frame adds 0.00075 to a gravity that starts at 0.5. The height is still 0 here because
    // the launch happens on reaching the base, so the first rise is seen one frame later.
    EXPECT_FLOAT_EQ(pArrow->GetGravity(), 0.5f + 0.00075f);
    EXPECT_FLOAT_EQ(pArrow->GetHeight(), 0.0f) << "it falls to its base and is thrown up";
    Frames(*pArrow, 1);
    // The launch speed of 5 is cut by the gravity of the second frame before it moves the arrow: 5
    // - 0.5015 = 4.4985.
    EXPECT_FLOAT_EQ(pArrow->GetHeight(), 5.0f - (0.5f + 2.0f * 0.00075f));
    FakeMeshInstance* pMesh = Fake(pArrow->GetArrow());
    ASSERT_TRUE(pMesh);
    // Only two frames have run, fewer than the five of the slide, yet the arrow is already at its
    // full show offset: Show(0) leaves no slide to wait for.
    EXPECT_NEAR(pMesh->position[0], positions.GetPosition(0).x + 2.0f, 1e-4f);
    EXPECT_NEAR(pMesh->position[1], 12.0f + pArrow->GetHeight(), 1e-4f) << "no name plates: the base is 0";
    EXPECT_FLOAT_EQ(pMesh->position[2], -6.0f);
    EXPECT_TRUE(pMesh->visible);
    EXPECT_FLOAT_EQ(Parameter(pMesh, "TeamColour.TeamcolourNum"), static_cast<float>(TeamColours::GetTeamNumber(3)));

    // Two frames have run already, so this ends on frame 1333 with a gravity of 1.49975, the last
    // value below the top of 1.5. The tolerance allows for the rounding that 1333 float additions
    // build up, and the exact check one frame later pins the wrap itself.
    Frames(*pArrow, 1331);
    EXPECT_NEAR(pArrow->GetGravity(), 0.5f + 1333.0f * 0.00075f, 1e-3f) << "the same team keeps its gravity";
    Frames(*pArrow, 1);
    // Frame 1334 would reach 1.5005, so the gravity goes back to exactly 0.5, without a step added
    // in that frame.
    EXPECT_FLOAT_EQ(pArrow->GetGravity(), 0.5f) << "past 1.5 on frame 1334";

    // Another team's turn starts it again in that team's colour.
    Frames(*pArrow, 10);
    // The ten frames before this move the gravity off its start value, otherwise a restart could
    // not be told from no change. Unlike the wrap, a change of team restarts and steps within one
    // frame, which gives 0.50075 and not 0.5.
    turn->SetCurrentTeam(1);
    Frames(*pArrow, 1);
    EXPECT_FLOAT_EQ(pArrow->GetGravity(), 0.5f + 0.00075f);
    EXPECT_FLOAT_EQ(Parameter(pMesh, "TeamColour.TeamcolourNum"), static_cast<float>(TeamColours::GetTeamNumber(1)));
}

TEST_F(HudElementTest, AnArrowWithoutBounceRestsAtItsBaseAndNoCreatureHidesIt)
{
    AddGrub(0, 10.0f, 40.0f);
    auto pArrow = Make<HudGrubArrow>(std::string(kArrowSettings) + "GrubArrowBounce = 0;", positions);
    pArrow->Show(0);
    // With no launch speed the arrow has nothing to rise with, so twenty frames of growing gravity
    // must leave it at height 0 and not pull it below its base.
    Frames(*pArrow, 20);
    FakeMeshInstance* pMesh = Fake(pArrow->GetArrow());
    EXPECT_FLOAT_EQ(pArrow->GetHeight(), 0.0f);
    EXPECT_FLOAT_EQ(pMesh->position[1], 12.0f);
    EXPECT_TRUE(pMesh->visible);

    QelAssertCapture asserts;
    turn->SetCurrentGrub(~0u);
    Frames(*pArrow, 1);
    EXPECT_FALSE(pMesh->visible);
    // The creature coming back is enough to bring the arrow back on the next frame; no second Show
    // is called. Losing the creature therefore hides the mesh without ending the shown state.
    SetTurnGrub(0);
    Frames(*pArrow, 1);
    EXPECT_TRUE(pMesh->visible);
    // Five frames match GrubArrowSlideFrames: the mesh is hidden once the slide out is complete.
    Frames(*pArrow, 5, false);
    EXPECT_FALSE(pMesh->visible) << "slid out";
}

constexpr const char* kWindSettings =
    "WindShowOffset { x = 40; y = 20; } WindHideOffset { x = 40; y = -40; } WindSlideFrames = 4; WindTiltTop = 90; "
    "WindTiltBottom = 0; WindTextAlpha = 200; WindIndicatorAlpha = 100;";

TEST_F(HudElementTest, TheWindPanelShowsBarsDirectionAndColourRowOfTheWindItTookWhileHidden)
{
    auto pWind = Make<HudWind>(kWindSettings);
    FakeMeshInstance* pPanel = Fake(pWind->GetPanel());
    ASSERT_TRUE(pPanel);
    // The settings give the tilt in degrees and the mesh takes radians, so WindTiltTop = 90
    // arrives as half of pi.
    EXPECT_NEAR(pPanel->rotation[2], 3.1415927f / 2.0f, 1e-6f);
    EXPECT_FLOAT_EQ(pPanel->scale[0], 0.16f);
    EXPECT_FLOAT_EQ(pWind->GetAppliedWind(), HudWind::kNoWind);
    const float fTeam = static_cast<float>(TeamColours::GetTeamNumber(3));
    const struct
    {
        float wind;
        // Bars are the wind's strength times four, cut to a whole number: 0.6 gives 2.4 and so 2.
        // The flip is 1 only for wind to the left. The colour row starts at the team's number,
        // plus 4 for wind to the right and plus 8 for none; 0.24 shows no bars but still counts as
        // wind to the right.
        float bars, flip, colour;
    } cases[] = {
        {-0.6f, 2.0f, 1.0f, fTeam},         // to the left
        {0.24f, 0.0f, 0.0f, fTeam + 4.0f},  // 0.96 bars: none
        {0.0f, 0.0f, 0.0f, fTeam + 8.0f},
        {1.0f, 4.0f, 0.0f, fTeam + 4.0f},
    };
    for (const auto& c : cases) {
        turn->SetWind(c.wind);
        // The frame is run hidden because that is when the panel takes a new wind; the parameters
        // are set although the mesh stays invisible.
        Frames(*pWind, 1, false);
        EXPECT_FLOAT_EQ(pWind->GetAppliedWind(), c.wind);
        EXPECT_FLOAT_EQ(Parameter(pPanel, "WindDirection.WindstrengthNum"), c.bars) << c.wind;
        EXPECT_FLOAT_EQ(Parameter(pPanel, "WindDirection.ArrowflipNum"), c.flip) << c.wind;
        EXPECT_FLOAT_EQ(Parameter(pPanel, "WindDirection.TeamcolourNum"), c.colour) << c.wind;
        EXPECT_FALSE(pPanel->visible);
    }
    round->SetTimeOfDay(0.5f);
    Frames(*pWind, 1, false);
    EXPECT_FLOAT_EQ(Parameter(pPanel, "WindDirection.DaytimeNum"), 0.75f);

    // Shown and sliding out, a new wind changes nothing; it shows after a full hide.
    Frames(*pWind, 4);
    EXPECT_TRUE(pPanel->visible);
    EXPECT_NEAR(pPanel->position[1], 20.0f, 1e-4f);
    // The panel still carries the wind of 1.0 from the last case, which is why four bars are
    // expected until the hide is complete.
    turn->SetWind(-0.5f);
    Frames(*pWind, 2);
    // Three of the four slide frames: the panel is still partly in view and must keep its old
    // bars. The fourth, below, hides it and takes the new wind in the same frame, 0.5 x 4 = 2
    // bars, flipped to the left.
    Frames(*pWind, 3, false);
    EXPECT_TRUE(pPanel->visible);
    EXPECT_FLOAT_EQ(Parameter(pPanel, "WindDirection.WindstrengthNum"), 4.0f);
    Frames(*pWind, 1, false);
    EXPECT_FALSE(pPanel->visible);
    EXPECT_FLOAT_EQ(Parameter(pPanel, "WindDirection.WindstrengthNum"), 2.0f);
    EXPECT_FLOAT_EQ(Parameter(pPanel, "WindDirection.ArrowflipNum"), 1.0f);
}

constexpr const char* kTimerSettings =
    "TimerShowOffset { x = -30; y = 20; } TimerHideOffset { x = -30; y = -40; } TimerSlideFrames = 3; "
    "TimerTiltTop = 0; TimerTiltBottom = 0; TimerTurnPos { x = 0; y = 5; } TimerTurnSize { x = 10; y = 12; } "
    "TimerRoundPos { x = 0; y = -10; } TimerRoundSize { x = 6; y = 6; } TimerRoundTextAlpha = 200; "
    "TimerTurnTextAlpha = 250; DropShadowAlpha = 90; "
    "TurnTimerColourT { red = 1; green = 2; blue = 3; alpha = 4; } TurnTimerColourB { red = 1; green = 2; blue = 3; alpha = 4; } "
    "RoundTimerColourT { red = 10; green = 20; blue = 30; alpha = 255; } "
    "RoundTimerColourB { red = 40; green = 50; blue = 60; alpha = 255; }";

TEST_F(HudElementTest, TheTurnClockShowsWholeSecondsAndSwellsAndReddensInItsLastFive)
{
    auto pTimer = Make<HudTimer>(kTimerSettings);
    round->SetRoundTimeLeft(600000);
    pTimer->Show(0);
    FakeTextInstance* pTurnText = Fake(pTimer->GetTurnText());
    ASSERT_TRUE(pTurnText);
    // The clock's text is expected in the dark colour of the team, not in TurnTimerColourT from
    // the settings, and its alpha comes from TimerTurnTextAlpha.
    XColor4ub strong = HudRender::ColourBytes(TeamColours::GetDarkColour(3));
    strong.a = 250;
    const struct
    {
        int32_t ms;
        const char* text;
        float f;  // the part of the second still to run; 0: no count-down
    } cases[] = {{45000, "45", 0.0f}, {125000, "2:05", 0.0f}, {99000, "99", 0.0f}, {5000, "5", 1.0f},  // the count-down starts at its fullest
                 {4300, "5", 0.3f},   {200, "1", 0.2f}};
    for (const auto& c : cases) {
        turn->SetTurnTime(c.ms);
        Frames(*pTimer, 1);
        EXPECT_EQ(pTurnText->text, c.text) << c.ms;
        // The swell falls with the square of f: a factor of 1.45 at 5000 ms, but only 1.0405 at
        // 4300 ms, which makes the width 10.405.
        const float fScale = c.f * c.f * 0.45f + 1.0f;
        EXPECT_NEAR(pTurnText->placement.matrix.m[0][0], 10.0f * fScale, 1e-4f) << c.ms;
        EXPECT_NEAR(pTurnText->placement.matrix.m[1][1], 12.0f * fScale, 1e-4f) << c.ms;
        const auto red = static_cast<uint8_t>(static_cast<float>(strong.r) + (255.0f - static_cast<float>(strong.r)) * c.f);
        // Red climbs towards 255 as green falls towards 0. The small addition keeps a product just
        // under a whole number from losing one in the cast.
        const auto green = static_cast<uint8_t>(static_cast<float>(strong.g) * (1.0f - c.f) + 1e-4f);
        EXPECT_EQ(pTurnText->colours[0].r, red) << c.ms;
        EXPECT_NEAR(pTurnText->colours[0].g, green, 1) << c.ms;
        EXPECT_EQ(pTurnText->colours[0].a, 250) << c.ms;
    }
    EXPECT_TRUE(pTurnText->placement.active);
    // The x offset of -30 counts from the right edge of a HUD 480 wide.
    EXPECT_NEAR(pTurnText->placement.matrix.m[3][0], 480.0f - 30.0f, 1e-4f);
    EXPECT_NEAR(pTurnText->placement.matrix.m[3][1], 20.0f + 5.0f + 3.5f, 1e-4f);
    EXPECT_EQ(pTurnText->shadowColour.a, 90);
    EXPECT_EQ(Fake(pTimer->GetRoundText())->text, "10:00");

    // Sliding out: "0" when the turn ran out, nothing with time left.
    turn->SetTurnTime(500);
    // Shown, 500 ms would round up to "1"; while sliding out, less than a second left reads "0".
    // These three hidden frames together use up TimerSlideFrames, so the text goes inactive on the
    // last one.
    Frames(*pTimer, 1, false);
    EXPECT_EQ(pTurnText->text, "0");
    turn->SetTurnTime(3000);
    Frames(*pTimer, 1, false);
    EXPECT_EQ(pTurnText->text, "");
    Frames(*pTimer, 1, false);
    EXPECT_FALSE(pTurnText->placement.active);
}

// Drawn, and in an application that draws no frames, where neither clock's text is laid out,
// placed or shown but the count-down is heard the same.
TEST_F(HudElementTest, TheCountdownTicksOncePerWholeSecondOnlyWithTheSoundOnDrawnOrNot)
{
    GrubsTest::SoundTestScope sounds({{HudTimer::kCountdownSound}});
    // Each call counts only the sounds played since the one before, so every step below is judged
    // alone.
    const auto ticks = [&sounds] {
        uint32_t n = 0;
        for (const std::string& line : sounds.TakeOneShots()) n += line.find(HudTimer::kCountdownSound) != std::string::npos;
        return n;
    };
    // The drawn pass comes first because rendering, once disabled here, is not enabled again.
    for (const bool bDrawn : {true, false}) {
        if (!bDrawn) app->DisableRendering();
        auto pTimer = Make<HudTimer>(kTimerSettings);
        pTimer->Show(0);
        pTimer->SetOptionB(1);
        FakeTextInstance* pTurnText = Fake(pTimer->GetTurnText());
        FakeTextInstance* pRoundText = Fake(pTimer->GetRoundText());
        ASSERT_TRUE(pTurnText && pRoundText);
        // The counts are read after the timer is made, so that texts set while making it do not
        // pass for drawing.
        const int32_t nTurnTexts = pTurnText->textsSet;
        const int32_t nRoundTexts = pRoundText->textsSet;
        const struct
        {
            int32_t ms;
            uint32_t ticks;
        } steps[] = {{6000, 0}, {4900, 1}, {4300, 0}, {4000, 1}, {3999, 0}, {1000, 1}};
        for (const auto& step : steps) {
            turn->SetTurnTime(step.ms);
            Frames(*pTimer, 1);
            EXPECT_EQ(ticks(), step.ticks) << step.ms << " drawn " << bDrawn;
        }
        pTimer->SetOptionB(0);
        turn->SetTurnTime(100);
        Frames(*pTimer, 1);
        EXPECT_EQ(ticks(), 0u) << "sound off, drawn " << bDrawn;
        EXPECT_EQ(pTurnText->textsSet > nTurnTexts, bDrawn);
        EXPECT_EQ(pRoundText->textsSet > nRoundTexts, bDrawn);
        EXPECT_EQ(pTurnText->placement.active, bDrawn);
        EXPECT_EQ(pRoundText->placement.active, bDrawn);
    }
}

TEST_F(HudElementTest, TheRoundClockFlashesInItsLastFiveSeconds)
{
    auto pTimer = Make<HudTimer>(kTimerSettings);
    pTimer->Show(0);
    FakeTextInstance* pRoundText = Fake(pTimer->GetRoundText());
    // Thirty seconds keep the turn clock out of its own count-down while the round clock is
    // tested.
    turn->SetTurnTime(30000);
    round->SetRoundTimeLeft(65000);
    Frames(*pTimer, 1);
    EXPECT_EQ(pRoundText->text, "1:05");
    EXPECT_EQ(pRoundText->colours[0].r, 10);
    EXPECT_EQ(pRoundText->colours[1].r, 40);
    // This clock rounds down, unlike the turn's, so 5500 ms reads "0:05" and already flashes. Half
    // a second is left over, so the swell is 0.25 x 0.45 + 1 = 1.1125; the flash replaces the
    // settings' colours and takes its alpha from TimerRoundTextAlpha.
    round->SetRoundTimeLeft(5500);
    Frames(*pTimer, 1);
    EXPECT_EQ(pRoundText->text, "0:05");
    const XColor4ub flash = {255, 128, 128, 200};
    EXPECT_EQ(std::memcmp(&pRoundText->colours[0], &flash, 4), 0);
    EXPECT_NEAR(pRoundText->placement.matrix.m[0][0], 6.0f * (0.25f * 0.45f + 1.0f), 1e-4f);
}

TEST(HudTimerTeamTime, IsMinutesSecondsAndHundredths)
{
    const struct
    {
        float ms;
        // Hundredths are cut, not rounded, so 59999 ms never reads as sixty seconds. Negative and
        // NaN times give zero, and minutes run on past 59 without turning into hours.
        const char* text;
    } cases[] = {{125250.0f, "2:05.25"}, {0.0f, "0:00.00"}, {59999.0f, "0:59.99"}, {-5.0f, "0:00.00"},
                 {std::nanf(""), "0:00.00"}, {6000000.0f, "100:00.00"}};
    for (const auto& c : cases) {
        char szText[32];
        HudTimer::FormatTeamTime(c.ms, szText);
        EXPECT_STREQ(szText, c.text) << c.ms;
    }
}

constexpr const char* kFuseSettings = "FuseTimeOffset { x = 10; y = 5; } FuseTimeSize = 8; FuseTimerPulseSize = 4; "
                                      "FuseTimerPulseLength = 4; FuseTimerAnimDistance = 6;";

TEST_F(HudElementTest, TheFusePopUpStaysSixtyFramesFadesAndARestartCountsAgain)
{
    Grub& grub = AddGrub(0, 10.0f, 0.0f);  // well inside the HUD
    grub.SetFacing(1);  // the creature's right
    auto pFuse = Make<HudFuseTime>(kFuseSettings, positions);
    FakeTextInstance* pText = Fake(pFuse->GetText());
    FakeMeshInstance* pPlate = Fake(pFuse->GetPlate());
    ASSERT_TRUE(pText && pPlate);
    EXPECT_FLOAT_EQ(pPlate->pose[0].first, 0.05f);
    EXPECT_FLOAT_EQ(pPlate->pose[1].first, 0.07f);

    Frames(*pFuse, 2);
    EXPECT_FALSE(pFuse->IsActive()) << "shown without a start: nothing to show";
    // The fuse rounds down, so 3500 ms reads "3".
    pFuse->Start(3500);
    EXPECT_EQ(pText->text, "3");
    Frames(*pFuse, 4);
    EXPECT_TRUE(pText->placement.active);
    EXPECT_TRUE(pPlate->visible);
    EXPECT_EQ(pFuse->GetFacing(), HudFuseTime::kFacing_Right);
    const XVector2f c = positions.GetPosition(0);
    const XVector2f u = positions.GetUnitSize();
    EXPECT_NEAR(pText->placement.matrix.m[3][0], c.x + 10.0f * u.x, 1e-3f);
    EXPECT_NEAR(pText->placement.matrix.m[3][1], c.y + 5.0f * u.y, 1e-3f) << "fully in: no drop";
    EXPECT_EQ(pText->colours[0].a, 255);

    Frames(*pFuse, 30);
    // The counter runs from the first frame after the start, fade-in included: 60 - 4 - 30 = 26.
    EXPECT_EQ(pFuse->GetDisplayCounter(), 26);
    pFuse->Start(2000);
    EXPECT_EQ(pFuse->GetDisplayCounter(), 60);
    // Sixty frames bring the counter to 0 but do not end the pop-up; a fade of four frames
    // follows, as long as FuseTimerPulseLength.
    Frames(*pFuse, 60);
    EXPECT_TRUE(pFuse->IsActive());
    // The fade: the creature turning now does not move the pop-up across.
    grub.SetFacing(0);
    Frames(*pFuse, 2);
    EXPECT_EQ(pFuse->GetFacing(), HudFuseTime::kFacing_Right);
    // Halfway through the fade the alpha is 127 and the text is displaced by half of
    // FuseTimerAnimDistance, 3 units.
    EXPECT_EQ(pText->colours[0].a, static_cast<uint8_t>(0.5f * 255.0f));
    EXPECT_NEAR(pText->placement.matrix.m[3][1], c.y + 5.0f * u.y + 0.5f * 6.0f, 1e-3f);
    Frames(*pFuse, 2);
    EXPECT_FALSE(pFuse->IsActive());
    EXPECT_FALSE(pText->placement.active);
    EXPECT_FALSE(pPlate->visible);
}

TEST_F(HudElementTest, AFusePopUpWithoutAFacingHidesWithoutEnding)
{
    Grub& grub = AddGrub(0, 10.0f, 0.0f);
    grub.SetFacing(0);  // the creature's left
    auto pFuse = Make<HudFuseTime>(kFuseSettings, positions);
    pFuse->Start(5000);
    Frames(*pFuse, 4);
    FakeTextInstance* pText = Fake(pFuse->GetText());
    // Facing left mirrors the x offset to the other side of the creature.
    EXPECT_NEAR(pText->placement.matrix.m[3][0], positions.GetPosition(0).x - 10.0f * positions.GetUnitSize().x, 1e-3f);
    // No creature 1 was added, so there is no side to place the pop-up on. It is hidden but keeps
    // running, and returns within a frame once creature 0 has the turn again.
    SetTurnGrub(1);  // not in play: no facing
    Frames(*pFuse, 1);
    EXPECT_TRUE(pFuse->IsActive());
    EXPECT_FALSE(pText->placement.active);
    SetTurnGrub(0);
    Frames(*pFuse, 1);
    EXPECT_TRUE(pText->placement.active);
}

TEST(HudFuseTimeEdge, PullsAPointTwentyFiveUnitsInsideAlongTheLineToTheCentre)
{
    const struct
    {
        XVector2f point, expected;
    } cases[] = {
        {{470.0f, 135.0f}, {455.0f, 135.0f}},             // the right edge
        {{470.0f, 260.0f}, {240.0f + 230.0f * 0.88f, 245.0f}},  // the top edge is crossed first
        {{10.0f, 135.0f}, {25.0f, 135.0f}},
        {{200.0f, 100.0f}, {200.0f, 100.0f}},             // inside: as it was
    };
    for (const auto& c : cases) {
        const XVector2f at = HudFuseTime::KeepInside(c.point, 480.0f, 270.0f);
        EXPECT_NEAR(at.x, c.expected.x, 1e-3f) << c.point.x << " " << c.point.y;
        EXPECT_NEAR(at.y, c.expected.y, 1e-3f) << c.point.x << " " << c.point.y;
    }
    // Values other than 0 and 1 give no facing, which is the state that hides the pop-up.
    const struct
    {
        int32_t grub, hud;
    } facings[] = {{0, HudFuseTime::kFacing_Left}, {1, HudFuseTime::kFacing_Right}, {2, HudFuseTime::kFacing_None},
                   {-1, HudFuseTime::kFacing_None}};
    for (const auto& f : facings) EXPECT_EQ(HudFuseTime::FacingOf(f.grub), f.hud) << f.grub;
}

}  // namespace
