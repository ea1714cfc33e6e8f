// The team health panels: the names' cut, a loss's drop, bounce and hold, the order by strictly
// smaller totals, a dead team sliding out and the stack closing up, the least segment, a gain
// without a drop, the current team's glow, a restore's layout, and the grouped display's check.

#include "HudElementTestSupport.h"

#include "Grubs/Gui/GuiClock.h"
#include "Grubs/Hud/HudTeamHealth.h"
#include "Grubs/Hud/PCTextChat.h"
#include "Grubs/Hud/tests/ChatMatchDouble.h"
#include "Grubs/Online/IGamePlatform.h"
#include "Grubs/Online/VoiceChatState.h"
#include "Grubs/tests/MatchSetupDoubles.h"
#include "Grubs/tests/UsersTestSupport.h"

#include "QelPlatform/DataPage.h"
#include "QelPlatform/tests/PlatformTestSupport.h"

#include "XBase/QelmoImpl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using HudTest::HudElementTest;
using GrubsTest::FakeMeshInstance;
using GrubsTest::FakeTextInstance;
using PanelState = HudTeamHealth::eState;

// Drives the team health stack frame by frame against hand-worked numbers, with doubles in place
// of meshes, texts, creatures and the online platform. MakePanels builds two teams on the round
// settings below, RunToHold records the states the panels' machine passes through until it rests
// in the hold, and LeaveHold moves the game clock on so that the next cycle starts. A test
// therefore usually settles the panels first, then changes a creature's health, and only then
// reads states and positions. Most expected values are derived from these settings, so changing
// one here shifts results in several tests.
constexpr const char* kTeamSettings =
    "TeamHealthSlideFrames = 10; TeamHealthShowPos { x = 240; y = 50; } TeamHealthHidePos { x = 240; y = -40; } "
    "TeamHealthPanelSize { x = 120; y = 10; } TeamHealthHbarSize { x = 25; y = 3; } "
    "TeamHealthNamePos { x = -1; y = 4; } TeamHealthNameSize { x = 3; y = 3; } TeamHealthGainPerFrame = 10; "
    "TeamHealthDropFrames = 4; TeamHealthBounceFrames = 2; TeamHealthBounceHeightFraction = 0.1; "
    "TeamHealthBounceHeightOffset = 1; BackingPanelScale { x = 100; y = 100; } PerTeamYOffset = 1; "
    "BackingPanelOffset { x = 0; y = 0; } TeamHealthPanelRot1 = 0; TeamHealthPanelRot2 = 90; "
    "TeamHealthPanelRot3 = 0; TeamHealthPanelRot4 = 0; FrontPanelHeight = 1; DropShadowAlpha = 128;";

// Two teams of two creatures, 100 health each, the stack shown.
class HudTeamHealthTest : public HudElementTest
{
protected:
    // Creatures 0 and 1 make up team 0, creatures 2 and 3 team 1. They are added before the panels
    // are made, so the segments exist from the start. A test that calls this twice must clear the
    // creatures in between.
    std::unique_ptr<HudTeamHealth> MakePanels(const std::string& settings = kTeamSettings)
    {
        for (int32_t n = 0; n < 4; ++n) AddGrub(n, 20.0f * static_cast<float>(n), 40.0f);
        taskMan->SetTime(1000);
        auto pTeams = Make<HudTeamHealth>(settings);
        pTeams->Show(0);
        return pTeams;
    }
    // The states of the next frames, one a frame, until the machine waits in the hold (or after
    // nLimit frames).
    static std::vector<PanelState> RunToHold(HudTeamHealth& teams, int32_t nLimit = 200)
    {
        // Each state is noted before its frame runs, so the list tells which state every frame
        // worked in. The loop ends once a frame both begins and ends in the hold, which leaves
        // exactly one Hold at the end of the list. A machine that never gets there stops at
        // nLimit, and the comparison of the lists then shows where it stuck.
        std::vector<PanelState> states;
        for (int32_t i = 0; i < nLimit; ++i) {
            states.push_back(teams.GetState());
            teams.Show(1);
            teams.GraphicalUpdate(0);
            if (teams.GetState() == HudTeamHealth::kState_Hold && states.back() == HudTeamHealth::kState_Hold) break;
        }
        return states;
    }
    // Out of the hold: past its 1000 ms of game clock, one frame.
    void LeaveHold(HudTeamHealth& teams)
    {
        // The hold still stands at exactly 1000 ms and ends only beyond that, hence 1001. No other
        // helper here moves the clock, so without this step further frames would leave the machine
        // in the hold.
        taskMan->SetTime(GameClock() + 1001);
        teams.GraphicalUpdate(0);
    }
};

TEST(HudTeamHealthNames, LongNamesAreCutTo24CharactersAndAnEllipsisAnd26To23)
{
    // Up to 25 characters a name stays whole. 26 is a case of its own: 23 characters and three
    // dots give 26 again, while 27 and 30 both keep 24 and come out at 27.
    const struct
    {
        size_t length, kept;
    } cases[] = {{10, 10}, {25, 25}, {26, 23}, {27, 24}, {30, 24}};
    for (const auto& c : cases) {
        const std::string name(c.length, 'n');
        const XString cut = HudTeamHealth::CutName(XString(name.c_str()));
        const std::string expected = c.kept == c.length ? name : std::string(c.kept, 'n') + "...";
        EXPECT_EQ(std::string(cut.CStr()), expected) << c.length;
    }
}

TEST_F(HudTeamHealthTest, ALossDropsBouncesSettlesSortsAndHoldsForASecondOfGameClock)
{
    auto pTeams = MakePanels();
    using H = HudTeamHealth;
    // The machine starts in Idle and passes through every state that has nothing to do in a single
    // frame, so this list is the shortest cycle. The lists of the other tests are this one with
    // the drop, the growth or the reordering put in between.
    EXPECT_EQ(RunToHold(*pTeams), (std::vector<PanelState>{H::kState_Idle, H::kState_CheckHealth, H::kState_Sort,
                                                      H::kState_SlideTeams, H::kState_HoldStart, H::kState_Hold}))
        << "nothing changed: straight to the hold";
    EXPECT_FLOAT_EQ(pTeams->GetSegmentRestX(0, 1), 0.0f) << "each creature half of 200: 50 units a segment from -50";
    LeaveHold(*pTeams);
    EXPECT_EQ(pTeams->GetState(), H::kState_Idle);

    // Creature 0 falls from 100 to 40, so team 0 totals 140 against 200. The four Drop and two
    // Bounce entries below are the settings' frame counts. The seven Reorder entries come from 10
    // / 1.5 = 6.67, rounded up to whole frames. Sort then runs a second time and finds nothing
    // more to swap.
    SetHealth(0, 40);
    const std::vector<PanelState> states = RunToHold(*pTeams);
    // Team 0 now holds less than team 1: the panels change places, 10 units at 1.5 a frame.
    EXPECT_EQ(states, (std::vector<PanelState>{H::kState_Idle, H::kState_CheckHealth, H::kState_DropStart, H::kState_Drop,
                                          H::kState_Drop, H::kState_Drop, H::kState_Drop, H::kState_Bounce,
                                          H::kState_Bounce, H::kState_Settle, H::kState_Sort, H::kState_Reorder,
                                          H::kState_Reorder, H::kState_Reorder, H::kState_Reorder, H::kState_Reorder,
                                          H::kState_Reorder, H::kState_Reorder, H::kState_Sort, H::kState_SlideTeams,
                                          H::kState_HoldStart, H::kState_Hold}));
    // The index is the place in the stack and the value is the team, so team 1 now stands first.
    // The calls below still take 0 for team 0: displayed health and segments do not follow the new
    // order.
    EXPECT_EQ(pTeams->GetDisplayOrder(0), 1u);
    EXPECT_FLOAT_EQ(pTeams->GetDisplayedHealth(0, 0), 40.0f);
    EXPECT_FLOAT_EQ(pTeams->GetSegmentRestX(0, 1), -30.0f) << "-50 + 2 x (40 / 200 x 50)";
    EXPECT_FLOAT_EQ(pTeams->GetSegmentX(0, 1), -30.0f) << "dropped and bounced back to rest";

    // The hold lasts 1000 ms of the game clock, however many frames pass.
    const uint32_t uStart = GameClock();
    // Fifty frames at a standing clock must not end the hold, which would show up here if it
    // counted frames instead of time.
    for (int32_t i = 0; i < 50; ++i) pTeams->GraphicalUpdate(0);
    taskMan->SetTime(uStart + 1000);
    pTeams->GraphicalUpdate(0);
    EXPECT_EQ(pTeams->GetState(), H::kState_Hold);
    taskMan->SetTime(uStart + 1001);
    pTeams->GraphicalUpdate(0);
    EXPECT_EQ(pTeams->GetState(), H::kState_Idle);
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(HudTeamHealthTest, TheBounceFollowsItsParabolaFromTheDropsDistance)
{
    auto pTeams = MakePanels();
    RunToHold(*pTeams);
    LeaveHold(*pTeams);
    SetHealth(0, 40);
    std::vector<float> x;
    // Nine frames from Idle are just enough: the state reads CheckHealth after the first,
    // DropStart after the second, Drop after the next four, Bounce after the seventh and eighth
    // and Settle after the ninth. The last three give the samples at t = 0, 1 and 2.
    for (int32_t i = 0; i < 9; ++i) {
        pTeams->GraphicalUpdate(0);
        if (pTeams->GetState() == HudTeamHealth::kState_Bounce || pTeams->GetState() == HudTeamHealth::kState_Settle)
            x.push_back(pTeams->GetSegmentX(0, 1));
    }
    // A drop of 30 gives h = 30 x 0.1 + 1 = 4: x = -30 + 8 t - 4 t^2 over 2 frames.
    ASSERT_GE(x.size(), 3u);
    // With t = 0, 1, 2 the formula gives -30, then -30 + 8 - 4 = -26, then -30 + 16 - 16 = -30.
    // The segment rises by the full height of 4 in the middle and lands exactly on its rest
    // position.
    EXPECT_FLOAT_EQ(x[0], -30.0f);
    EXPECT_FLOAT_EQ(x[1], -26.0f);
    EXPECT_FLOAT_EQ(x[2], -30.0f);
}

TEST_F(HudTeamHealthTest, OnlyAStrictlySmallerTotalAboveALargerOneSwaps)
{
    // The numbers are the health of one creature in each team; the other keeps its 100. The totals
    // compared are thus 200 and 200, 200 and 199, and 199 and 200. Equal teams must keep their
    // places, or they would change over again at each sort.
    const struct
    {
        int32_t teamZero, teamOne;
        bool swaps;
    } cases[] = {{100, 100, false}, {100, 99, false}, {99, 100, true}};
    for (const auto& c : cases) {
        auto pTeams = MakePanels();
        SetHealth(0, c.teamZero);
        SetHealth(2, c.teamOne);
        const std::vector<PanelState> states = RunToHold(*pTeams);
        const bool bReordered = std::find(states.begin(), states.end(), HudTeamHealth::kState_Reorder) != states.end();
        EXPECT_EQ(bReordered, c.swaps) << c.teamZero << " " << c.teamOne;
        EXPECT_EQ(pTeams->GetDisplayOrder(0), c.swaps ? 1u : 0u);
        // The next round calls MakePanels again, which adds creatures 0 to 3 anew, so the old four
        // and what the tracker holds have to go first.
        grubs.clear();
        tracker->Reset();
    }
}

TEST_F(HudTeamHealthTest, ADeadTeamSlidesOutAndTheStackClosesTwoUnitsAFrame)
{
    auto pTeams = MakePanels();
    RunToHold(*pTeams);
    LeaveHold(*pTeams);
    // Both creatures of team 1 have to be at 0, as one survivor would keep the team's panel in the
    // stack.
    SetHealth(2, 0);
    SetHealth(3, 0);
    RunToHold(*pTeams);
    EXPECT_EQ(pTeams->GetTeamSlide(1).m_Position, 0) << "the team slid away";
    // The least width that a weak creature keeps does not apply at 0: the second segment's rest
    // position stays at the bar's left end, -50, instead of moving on by 3.
    EXPECT_EQ(pTeams->GetSegmentRestX(1, 1), -50.0f) << "no health takes no room";
    // Read during the hold, when the dead team has slid away but its row is still kept. The stack
    // closes up only in the next cycle, so this is the height before the move.
    const float fStart = pTeams->GetPanelY(0);
    LeaveHold(*pTeams);
    // LeaveHold ended in Idle. This frame drops the dead team from the count and turns to Restack
    // in place of the usual CheckHealth, but does not move the panel yet.
    pTeams->GraphicalUpdate(0);
    EXPECT_EQ(pTeams->GetShownTeamCount(), 1u);
    EXPECT_EQ(pTeams->GetState(), HudTeamHealth::kState_Restack);
    std::vector<float> steps;
    // The limit of 20 keeps a stack that never settles from looping for ever; the comparison below
    // would then fail on the number of steps. Each step is old height minus new, so a positive one
    // means that the panel moves down.
    while (pTeams->GetState() == HudTeamHealth::kState_Restack && steps.size() < 20) {
        const float y = pTeams->GetPanelY(0);
        pTeams->GraphicalUpdate(0);
        steps.push_back(y - pTeams->GetPanelY(0));
    }
    // One row (10 units) in steps of 2 towards the stack's anchored last row.
    EXPECT_EQ(steps, (std::vector<float>{2.0f, 2.0f, 2.0f, 2.0f, 2.0f}));
    EXPECT_FLOAT_EQ(fStart - pTeams->GetPanelY(0), 10.0f);
}

TEST_F(HudTeamHealthTest, EachTeamsNameStandsInsideItsOwnPanelsRowCentredOnIt)
{
    // The panels stand 10 units apart; a name's line (one unit of text, centred on its y) that
    // reaches past half of that is covered by the neighbouring panel.
    auto pTeams = MakePanels();
    for (uint32_t uSlot = 0; uSlot < 2; ++uSlot) {
        const FakeTextInstance* pName = Fake(pTeams->GetName(uSlot));
        const XMatrix43f& m = pName->placement.matrix;
        const float fPanelY = pTeams->GetPanelY(uSlot);
        // The matrix holds the scale on its diagonal and the position in its fourth row. One line
        // of text is one unit high before scaling, so half of m[1][1] is how far the name reaches
        // above and below its y.
        const float fHalfLine = 0.5f * m.m[1][1];
        EXPECT_GT(fHalfLine, 0.0f) << "slot " << uSlot;
        EXPECT_LE(m.m[3][1] + fHalfLine, fPanelY + 5.0f) << "slot " << uSlot << ": the name's top";
        EXPECT_GE(m.m[3][1] - fHalfLine, fPanelY - 5.0f) << "slot " << uSlot << ": the name's foot";
        const float fWidth = GrubsTest::FakeFontWidth(pName->text.data(), pName->text.data() + pName->text.size()) * m.m[0][0];
        // The name is placed by its left edge, so half of its scaled width has to be added to
        // reach the middle. 240 is the x of TeamHealthShowPos, where the panels stand when shown.
        EXPECT_FLOAT_EQ(m.m[3][0] + fWidth / 2.0f, 240.0f) << "slot " << uSlot << ": centred on its panel";
    }
}

// The shipped settings: at 720 lines a HUD unit is 2.67 pixels, and a name under 5 units (13
// pixels) cannot be read. Each name stands in its own row above its bar (6 of the panel's half
// units tall, on the panel at the backing offset's drop below its middle), and the name column is
// the widest name and a gap.
TEST_F(HudTeamHealthTest, TheShippedPanelsShowEachNameReadableInItsRowAboveItsBar)
{
    std::ifstream in(std::string(QEL_CONTENT_DIR) + "/scripts/Scripts/HUD.txt");
    std::stringstream file;
    file << in.rdbuf();
    const std::string text = file.str();
    // A file that cannot be opened gives an empty text, which ends the test here instead of making
    // panels from an empty body.
    ASSERT_NE(text.find('{'), std::string::npos);
    // Make takes the body of the entry without its braces, so the text is cut from just behind the
    // first opening brace to just before the last closing one. Braces of nested settings in
    // between stay in.
    auto pTeams = MakePanels(text.substr(text.find('{') + 1, text.rfind('}') - text.find('{') - 1));
    // Slot 0 stands above slot 1 and y grows upwards, so the difference is the height of a row. It
    // is measured rather than written down because the shipped settings may change.
    const float fRow = pTeams->GetPanelY(0) - pTeams->GetPanelY(1);
    ASSERT_GT(fRow, 0.0f);
    float fWidest = 0.0f;
    for (uint32_t uSlot = 0; uSlot < 2; ++uSlot) {
        const FakeTextInstance* pName = Fake(pTeams->GetName(uSlot));
        const XMatrix43f& m = pName->placement.matrix;
        const float fPanelY = pTeams->GetPanelY(uSlot);
        const float fLine = m.m[1][1];
        EXPECT_GE(fLine, 5.0f) << "slot " << uSlot << ": the name's height";
        EXPECT_LE(m.m[3][1] + fLine / 2.0f, fPanelY + fRow / 2.0f) << "slot " << uSlot << ": the name's top";
        const FakeMeshInstance* pBar = Fake(pTeams->GetSegment(uSlot, 0));
        ASSERT_EQ(pBar->position.size(), 3u);
        // The bar's position is relative to the panel and in half units. Its middle plus 3, half
        // of its height of 6, gives the top edge, and the factor 0.5 turns that into HUD units to
        // compare with the name.
        const float fBarTop = fPanelY + 0.5f * (pBar->position[1] + 3.0f);
        EXPECT_LT(pBar->position[1], 0.0f) << "slot " << uSlot << ": the bar stands below the panel's middle";
        EXPECT_GE(m.m[3][1] - fLine / 2.0f, fBarTop) << "slot " << uSlot << ": the name's foot above its bar";
        EXPECT_GE(fPanelY + 0.5f * (pBar->position[1] - 3.0f), fPanelY - fRow / 2.0f) << "slot " << uSlot << ": the bar's foot in the row";
        // The scaled width is in HUD units while the name column is measured in the panel's half
        // units, hence the factor 2. The gap of 5 added below is in half units too.
        fWidest = std::max(fWidest, 2.0f * GrubsTest::FakeFontWidth(pName->text.data(), pName->text.data() + pName->text.size()) * m.m[0][0]);
    }
    EXPECT_FLOAT_EQ(pTeams->GetNameColumnWidth(), fWidest + 5.0f);
}

TEST_F(HudTeamHealthTest, ACreatureWithLittleHealthKeepsHalfAWidthOf1Point5)
{
    // MakePanels is not used because the low health has to be in place before the panels are made;
    // afterwards it would be a loss with its drop. The share is 1 / 200 x 50 = 0.25, and the least
    // half width of 1.5 takes its place, so the second segment rests at -50 + 2 x 1.5 = -47.
    for (int32_t n = 0; n < 4; ++n) AddGrub(n, 20.0f * static_cast<float>(n), 40.0f);
    SetHealth(0, 1);
    round->SetReserved(0, 200);
    auto pTeams = Make<HudTeamHealth>(kTeamSettings);
    EXPECT_FLOAT_EQ(pTeams->GetSegmentRestX(0, 1), -50.0f + 3.0f) << "1 of 200 would be 0.25";
    FakeMeshInstance* pSegment = Fake(pTeams->GetSegment(0, 0));
    EXPECT_FLOAT_EQ(pSegment->pose[0].first, (2.0f * 1.5f - 2.0f) * 0.01f);
    // A segment is placed by its middle: the left end of the bar plus the half width, -48.5. Its
    // right edge at -47 is where the next segment starts.
    EXPECT_FLOAT_EQ(pSegment->position[0], -50.0f + 1.5f);
}

TEST_F(HudTeamHealthTest, AGainLengthensTheBarThenGrowsTheSegmentsWithoutADrop)
{
    auto pTeams = MakePanels();
    RunToHold(*pTeams);
    LeaveHold(*pTeams);
    SetHealth(1, 150);  // team 0's full total becomes 250
    std::vector<float> maxima;
    std::vector<float> displayed;
    std::vector<PanelState> states;
    // The loop ends at Sort, which follows the growth, or after 40 frames if the growth never
    // finishes. The values are read after the frame, so each pair shows what that frame of Grow
    // has done.
    for (int32_t i = 0; i < 40 && pTeams->GetState() != HudTeamHealth::kState_Sort; ++i) {
        states.push_back(pTeams->GetState());
        pTeams->GraphicalUpdate(0);
        if (states.back() == HudTeamHealth::kState_Grow) {
            maxima.push_back(pTeams->GetMaxTeamTotal());
            displayed.push_back(pTeams->GetDisplayedHealth(0, 1));
        }
    }
    EXPECT_EQ(std::count(states.begin(), states.end(), HudTeamHealth::kState_DropStart), 0);
    EXPECT_EQ(std::count(states.begin(), states.end(), HudTeamHealth::kState_Bounce), 0);
    // Both lists run over the same eleven frames. The first five raise the full total by 10 each,
    // from 200 to 250, while creature 1 still shows 100. The next five raise its health by 10 each
    // to 150, and the eleventh changes nothing and ends the state. Growing the segment first would
    // push it past the end of the bar.
    EXPECT_EQ(maxima, (std::vector<float>{210, 220, 230, 240, 250, 250, 250, 250, 250, 250, 250}));
    EXPECT_EQ(displayed, (std::vector<float>{100, 100, 100, 100, 100, 110, 120, 130, 140, 150, 150}));
}

TEST_F(HudTeamHealthTest, TheCurrentTeamsPanelGlowsAndPlaysItsIdle)
{
    auto pTeams = MakePanels();
    turn->SetCurrentTeam(1);
    // Called directly, without a frame, so the log holds just the one play that the highlight
    // itself starts.
    pTeams->HighlightCurrentTeam();
    EXPECT_EQ(Parameter(pTeams->GetPanel(0), "FE_TeamHealthBarPanel.Normal_highlightNum"), 0.0f);
    EXPECT_EQ(Parameter(pTeams->GetPanel(1), "FE_TeamHealthBarPanel.Normal_highlightNum"), 1.0f);
    EXPECT_EQ(Fake(pTeams->GetPanel(1))->log, (std::vector<std::string>{"play 2 1.000000"}));
    EXPECT_TRUE(Fake(pTeams->GetPanel(0))->log.empty());
    // Of the four rotations in the settings only the second is not 0, so this angle can come from
    // that one alone. The settings give degrees and the mesh takes radians.
    EXPECT_FLOAT_EQ(Fake(pTeams->GetPanel(1))->rotation[2], 90.0f * 3.14159265f / 180.0f);
    EXPECT_EQ(Parameter(pTeams->GetSegment(1, 0), "TeamHealthBar.TeamcolourNum"), 2.0f) << "colour index 1, plus 1";
    EXPECT_EQ(Fake(pTeams->GetName(1))->text, "Team1");
    EXPECT_EQ(Fake(pTeams->GetName(1))->shadowColour.a, 128);
}

TEST_F(HudTeamHealthTest, ARestoreLaysTheStackOutAtRestAndHidden)
{
    auto pTeams = MakePanels();
    SetHealth(0, 40);
    SetHealth(2, 0);
    SetHealth(3, 0);
    pTeams->OnRestore();
    // The two kinds of slide count in opposite directions. The whole stack is hidden when its
    // position equals its frame count and on screen at 0, while a single team's panel is away at 0
    // and fully in at 30.
    EXPECT_EQ(pTeams->GetSlide().m_Position, pTeams->GetSlide().Frames());
    EXPECT_EQ(pTeams->GetTeamSlide(0).m_Position, 30);
    EXPECT_EQ(pTeams->GetTeamSlide(1).m_Position, 0) << "no health: away at once";
    EXPECT_FLOAT_EQ(pTeams->GetSegmentX(0, 1), pTeams->GetSegmentRestX(0, 1)) << "no animation";
    // The new health is taken over at once. In normal play the same loss would go through
    // DropStart, Drop and Bounce first.
    EXPECT_FLOAT_EQ(pTeams->GetDisplayedHealth(0, 0), 40.0f);
    EXPECT_FALSE(Fake(pTeams->GetPanel(0))->visible);
    EXPECT_FALSE(Fake(pTeams->GetSegment(0, 0))->visible);
    EXPECT_FALSE(pTeams->IsShown());
}

TEST_F(HudTeamHealthTest, SettingsBelowOneFrameAreReportedAndARivalMatchWithoutGamersShowsEveryTeam)
{
    MatchSpec::SetIsRivalMatch(true);
    std::string settings = kTeamSettings;
    // The counts 25 and 27 are the lengths of the two texts replaced, semicolon included, so they
    // must change with the texts.
    settings.replace(settings.find("TeamHealthDropFrames = 4;"), 25, "TeamHealthDropFrames = 0;");
    settings.replace(settings.find("TeamHealthBounceFrames = 2;"), 27, "TeamHealthBounceFrames = -2;");
    auto pTeams = MakePanels(settings);
    EXPECT_TRUE(asserts.Saw("TeamHealthDropFrames >= 1"));
    EXPECT_TRUE(asserts.Saw("TeamHealthBounceFrames >= 1"));
    // A rival match looks for the two rivals of a session, and there is none here. The panels
    // report that and fall back to the ungrouped display with both teams.
    EXPECT_TRUE(asserts.Saw("rival1.IsValid() && \"not a network game\""));
    EXPECT_FALSE(pTeams->IsGrouped());
    EXPECT_EQ(pTeams->GetDisplayedTeamCount(), 2u);
    RunToHold(*pTeams);
    LeaveHold(*pTeams);
    SetHealth(0, 40);
    const std::vector<PanelState> states = RunToHold(*pTeams);
    // A drop time of 0 is reported and then treated as a single frame, so the machine still passes
    // through Drop once and the segment reaches its new place.
    EXPECT_EQ(std::count(states.begin(), states.end(), HudTeamHealth::kState_Drop), 1) << "one frame of drop";
}

// The HUD starts before the round's creatures exist: the segments are handed out to the panels
// again when the stack is laid out, each slot's hanging on its own panel.
TEST_F(HudTeamHealthTest, SegmentsHangOnTheirTeamsPanelsWhenTheCreaturesCameAfterTheStart)
{
    // There are no creatures yet, so the panels have no segments to hand out at this point.
    // OnRestore, after the creatures are added, has to do it.
    auto pTeams = Make<HudTeamHealth>(kTeamSettings);
    for (int32_t n = 0; n < 4; ++n) AddGrub(n, 20.0f * static_cast<float>(n), 40.0f);
    pTeams->OnRestore();
    for (uint32_t d = 0; d < 2; ++d) {
        ASSERT_EQ(pTeams->GetSegmentCount(d), 2u) << d;
        for (uint32_t k = 0; k < 2; ++k) {
            IXMeshInstance* pSegment = pTeams->GetSegment(d, k);
            for (uint32_t p = 0; p < 2; ++p) {
                const auto& children = Fake(pTeams->GetPanel(p))->children;
                const bool bOn = std::any_of(children.begin(), children.end(),
                                             [&](const auto& child) { return child.first == pSegment; });
                // Checked in both directions: a segment must be a child of its own slot's panel
                // and must not be left hanging on the other one, where it would be drawn with the
                // wrong team.
                EXPECT_EQ(bOn, p == d) << "slot " << d << " segment " << k << " on panel " << p;
            }
        }
    }
}

// A member of the online session as the voice marks see it: its code and whether it talks.
class TalkingMember : public QelObject<IVoiceRival, QEL::OnHeap>
{
public:
    QEL_BEGIN_INTERFACE_MAP(TalkingMember)
        QEL_INTERFACE_ENTRY(IVoiceRival)
    QEL_END_INTERFACE_MAP()
    QelClass* GetClass() override { return nullptr; }

    explicit TalkingMember(uint64_t uCode) : code(uCode) {}
    uint64_t GetGamerCode() override { return code; }
    bool IsLocal() override { return false; }
    uint32_t GetVoiceStatus() override { return 0; }
    void GetVoiceSettings(float& fThreshold, uint32_t& uHold) override
    {
        fThreshold = 0.0f;
        uHold = 0;
    }
    void SetVoiceSettings(float, uint32_t) override {}
    QelPlatform::Gamer GetLocalGamer() override { return {}; }
    bool HasVoiceObject() override { return true; }
    bool IsTalking() override { return talking; }
    void EnableVoice(uint32_t) override {}
    void SetMicMode(uint32_t) override {}
    void UseSpeakers(bool) override {}
    void UseHeadset(uint64_t, bool) override {}

    // Ties the member to a player: 52 is the code of the test gamer who plays for team 1, so the
    // marks of this member belong on that team's panel.
    uint64_t code;
    bool talking = false;
};

// Offline nobody talks. Online the talking player's team gets its voice mark (not while muted
// here), and the stack stays on screen while the HUD hides it, until the talking stops.
TEST_F(HudTeamHealthTest, ATalkingPlayersTeamIsMarkedAndKeepsTheStackOnScreen)
{
    GrubsTest::LocalUsers users;
    // Gamer 51 plays for team 0 and gamer 52 for team 1. Without these seats a talking member's
    // code would lead to no team.
    for (uint32_t t = 0; t < 2; ++t)
        ASSERT_NE(GrubsTest::LocalUsers::MakePeep(t, QelPlatform::MakeTestGamer(51 + t), 0, static_cast<int32_t>(t)),
                  kInvalidPeep);
    auto pTeams = MakePanels();
    // Two characters for each slot, first the voice mark, then the chat bubble. "--V-" thus means
    // nothing on slot 0 and only the voice mark on slot 1, so each comparison also checks that the
    // other three marks are off.
    const auto Marks = [&] {
        std::string marks;
        for (uint32_t d = 0; d < 2; ++d)
            marks += std::string(Fake(pTeams->GetVoiceIcon(d))->visible ? "V" : "-") +
                     (Fake(pTeams->GetChatBubble(d))->visible ? "C" : "-");
        return marks;
    };
    const QelPtr<TalkingMember> member = new TalkingMember(52);
    member->talking = true;
    // The last argument false runs the frames with the HUD hidden. The stack can then be on screen
    // for no other reason than the talking.
    Frames(*pTeams, 2, false);
    EXPECT_EQ(Marks(), "----") << "no session";
    EXPECT_FALSE(pTeams->IsShown());

    QelPtr<GrubsTest::FakeGamePlatform> platform = new GrubsTest::FakeGamePlatform;
    platform->hasSession = platform->onlineTransport = true;
    platform->voiceRivals = {QelPtr<IVoiceRival>(static_cast<IVoiceRival*>(member))};
    Qelmo::Get()->RegisterInstance(CLSID_GamePlatform, platform);
    Frames(*pTeams, 3, false);
    EXPECT_EQ(Marks(), "--V-") << "team 1's player talks";
    // On the name's line, past the end of its bar and the mark's offset (100 and 25 of the
    // panel's half units), carried to the screen as the name is.
    const XMatrix43f& name = Fake(pTeams->GetName(1))->placement.matrix;
    const std::vector<float>& mark = Fake(pTeams->GetVoiceIcon(1))->position;
    // An ASSERT would leave the test at this point and skip the revoke at its end, so the fake
    // platform would stay registered for the tests that follow.
    EXPECT_EQ(mark.size(), 3u);
    if (mark.size() == 3) {
        EXPECT_FLOAT_EQ(mark[0] - name.m[3][0], 0.5f * (4.0f * 25.0f + 25.0f));
        EXPECT_FLOAT_EQ(mark[1], name.m[3][1]);
    }
    EXPECT_TRUE(pTeams->IsTalking());
    EXPECT_TRUE(pTeams->IsShown()) << "slid in while the HUD hides it";
    EXPECT_EQ(pTeams->GetSlide().m_Target, 0);

    // The member is added to the voice state before it is muted there. It goes on talking
    // throughout, so the mark disappears through the muting alone and comes back once Reset has
    // cleared it.
    VoiceChatState::AddRival(QelPtr<IVoiceRival>(static_cast<IVoiceRival*>(member)));
    VoiceChatState::SetRivalMuted(QelPtr<IVoiceRival>(static_cast<IVoiceRival*>(member)), true);
    Frames(*pTeams, 1, false);
    EXPECT_EQ(Marks(), "----") << "muted here";
    VoiceChatState::Reset();
    Frames(*pTeams, 1, false);
    EXPECT_EQ(Marks(), "--V-");

    member->talking = false;
    Frames(*pTeams, 2, false);
    EXPECT_EQ(Marks(), "----");
    EXPECT_FALSE(pTeams->IsShown()) << "gone once the talking stopped";
    EXPECT_EQ(pTeams->GetSlide().m_Target, pTeams->GetSlide().m_Frames);
    Qelmo::Get()->RevokeInstance(CLSID_GamePlatform, platform);
}

// The chat's time comes from the engine clock, not from the game clock that SetClock-style helpers
// move, so this test steers its own. ChatClock is a plain function because SetEngineClock takes a
// function's address.
uint32_t g_uChatNow = 1000;
uint32_t ChatClock()
{
    return g_uChatNow;
}

// While nobody talks, a team whose player's chat line is still on show gets the chat bubble, and
// the stack stays on screen until the line's time is over.
TEST_F(HudTeamHealthTest, ATeamWhosePlayerJustWroteGetsTheChatBubble)
{
    const Gui::EngineClock previousClock = Gui::SetEngineClock(&ChatClock);
    GrubsTest::LocalUsers users;
    for (uint32_t t = 0; t < 2; ++t)
        ASSERT_NE(GrubsTest::LocalUsers::MakePeep(t, QelPlatform::MakeTestGamer(51 + t), 0, static_cast<int32_t>(t)),
                  kInvalidPeep);
    auto pTeams = MakePanels();
    QelPtr<GrubsTest::FakeGamePlatform> platform = new GrubsTest::FakeGamePlatform;
    platform->hasSession = platform->onlineTransport = true;
    // The member is in the session but stays silent, since a voice mark would take the place of
    // the bubble.
    const QelPtr<TalkingMember> member = new TalkingMember(52);
    platform->voiceRivals = {QelPtr<IVoiceRival>(static_cast<IVoiceRival*>(member))};
    Qelmo::Get()->RegisterInstance(CLSID_GamePlatform, platform);
    auto* pMatch = new ChatMatchDouble(PlatformTest::DictOf(PCTextChat::kPageForms));
    pMatch->players = {{51, "Ann", 0}, {52, "Bob", 1}};
    Qelmo::Get()->RegisterInstance(CLSID_NetworkMatch, pMatch);
    {
        QelPtr<PCTextChat> chat = new PCTextChat();
        QelPlatform::DataPage page(pMatch->dict->CreatePage(PCTextChat::kPageKind));
        // The sender's code is what links the line to a team: 52 is the silent member above, the
        // second player of the match and the gamer seated in team 1.
        page.Set("RivalSender", uint64_t{52});
        page.Set("RivalTarget", uint64_t{0});
        page.Set("ChatType", uint32_t{PCTextChat::kChatGeneral});
        page.Set("ChatTeam", 1u);
        page.Set("ChatSender", "Bob");
        page.Set("ChatString", "hello");
        pMatch->inbox.emplace_back(page, uint64_t{52});
        // The step takes the page from the match's inbox. The check after it makes sure that the
        // line has arrived, so a missing bubble further down is the fault of the panels and not of
        // the chat.
        chat->Step();
        ASSERT_TRUE(chat->IsSpeaking(52));

        Frames(*pTeams, 2, false);
        EXPECT_FALSE(Fake(pTeams->GetVoiceIcon(1))->visible);
        EXPECT_TRUE(Fake(pTeams->GetChatBubble(1))->visible) << "team 1's player wrote";
        EXPECT_FALSE(Fake(pTeams->GetChatBubble(0))->visible);
        EXPECT_TRUE(pTeams->IsShown());

        // One millisecond past the line's time on show. The test does not step the chat again, so
        // the bubble has to go by the clock alone.
        g_uChatNow += PCTextChat::kSpeakingMs + 1;
        Frames(*pTeams, 2, false);
        EXPECT_FALSE(Fake(pTeams->GetChatBubble(1))->visible) << "the line's time is over";
        EXPECT_FALSE(pTeams->IsShown());
    }
    // The chat has been released at the end of the block above, while the match was still
    // registered. Everything registered or replaced by this test is taken back here, the clock
    // last.
    Qelmo::Get()->RemoveInstance(CLSID_NetworkMatch);
    Qelmo::Get()->RevokeInstance(CLSID_GamePlatform, platform);
    Gui::SetEngineClock(previousClock);
}

}  // namespace
