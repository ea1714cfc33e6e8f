// The name plates: names and plate widths in the team's colours, the fades by the camera's
// height, a dead creature's fade and its health number's count-down, the display behaviours and
// the player's switch, the arrow's base height, the texts of slots without a creature, and an
// application that draws nothing.

#include "HudElementTestSupport.h"

#include "Grubs/Hud/HudGrubName.h"
#include "Grubs/Match/TeamColours.h"

#include <gtest/gtest.h>

namespace {

using HudTest::HudElementTest;
using GrubsTest::FakeMeshInstance;
using GrubsTest::FakeTextInstance;

// The expected numbers in the tests come from these settings: 4, 8 and 1.5 give the size of a name
// plate, 2 the width of a health panel, and 9 the height at which a shown plate stands over its
// creature. A change here has to be carried into the tests.
constexpr const char* kNameSettings =
    "GrubNameShowPos { x = 0; y = 9; } GrubNameHidePos { x = 0; y = 30; } GrubNameSlideFrames = 10; "
    "GrubStatusTextSize { x = 5; y = 5; } GrubStatusShowPos { x = 0; y = 0; } GrubStatusHidePos { x = 0; y = -12; } "
    "GrubPanelNameWidthBase = 4; GrubPanelNameWidthScale = 8; GrubPanelNameHeight = 1.5; GrubPanelHealthWidth = 2; "
    "GrubPanelHealthHeight = 3; GrubHealthTextOffsetX = 1; MaxPanelAlpha = 0.5; GrubClassOffsetX = -11; "
    "GrubClassOffsetY = -10;";

class HudGrubNameTest : public HudElementTest
{
protected:
    // Creature n stands at (20n, 40) with health 100 + n, so creature 2 is at x 40 and shows
    // "102". With no creatures the element is still made, which the test of the empty slots relies
    // on.
    std::unique_ptr<HudGrubName> MakeNames(int32_t nGrubs = 4)
    {
        for (int32_t n = 0; n < nGrubs; ++n) AddGrub(n, 20.0f * static_cast<float>(n), 40.0f, 100 + n);
        // The count is read from the tracker at a refresh, so this comes after the creatures are
        // added and before the element that places things by them.
        positions.Refresh();
        auto pNames = Make<HudGrubName>(kNameSettings, positions);
        pNames->Show(0);
        return pNames;
    }
    // The plate's "AlphaNum", its last value.
    static float PlateAlpha(IXMeshInstance* pPlate) { return Parameter(pPlate, "HUD_GrubNamePlate.AlphaNum"); }
};

TEST_F(HudGrubNameTest, PlatesCarryTheNamesInTheTeamsColoursAndWidenWithThem)
{
    auto pNames = MakeNames();
    // The first argument picks the layer, 1 for the coloured face and 0 for the black one under
    // it, and the second picks the creature.
    FakeTextInstance* pFace = Fake(pNames->GetNameText(1, 2));
    ASSERT_NE(pFace, nullptr);
    EXPECT_EQ(pFace->text, "Grub2");
    // Team 1 has colour 1: the strong colour on top, the light one below.
    EXPECT_EQ(pFace->colours[0].r, 67);
    EXPECT_EQ(pFace->colours[1].g, 246);
    EXPECT_EQ(Fake(pNames->GetNameText(0, 2))->colours[0].r, 0) << "the under-layer is black";
    FakeMeshInstance* pPlate = Fake(pNames->GetPlate(2));
    // 5 bytes are 2.5 wide at height 1, drawn at 10: 25 x 8 / 400 + 4.
    EXPECT_FLOAT_EQ(pPlate->pose[0].first, 25.0f * 8.0f / 400.0f + 4.0f);
    EXPECT_FLOAT_EQ(pPlate->pose[1].first, 1.5f);
    EXPECT_FLOAT_EQ(Fake(pNames->GetHealthPanel(2))->pose[0].first, 2.0f);

    Frames(*pNames, 1);
    const XVector2f grub = Hud(40.0f, 40.0f);
    // One frame after Show(0) the offset is already the full 9 of GrubNameShowPos and not a step
    // of the 10-frame slide. Six world units, scaled to the HUD, and a fixed 5 are added to it.
    EXPECT_NEAR(pPlate->position[1], grub.y + 9.0f + positions.GetUnitSize().y * 6.0f + 5.0f, 1e-3f);
    EXPECT_TRUE(pPlate->visible);
    EXPECT_TRUE(pFace->placement.active);
    EXPECT_EQ(Fake(pNames->GetHealthText(1, 2))->text, "102");
    EXPECT_FLOAT_EQ(pNames->GetArrowBaseHeight(), Fake(pNames->GetPlate(0))->position[1]) << "over creature 0's plate";
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(HudGrubNameTest, TheCameraHeightFadesTheNamesAndThenTheHealthPanels)
{
    // The two fades have different thresholds: at 800 the names are gone while the health panels
    // are still full, and by 1200 both are gone. A position of 15 is fully shown and 0 fully
    // faded.
    const struct
    {
        float z;
        uint8_t names, health;
    } cases[] = {{300.0f, 15, 15}, {600.0f, 15, 15}, {800.0f, 0, 15}, {1200.0f, 0, 0}};
    for (const auto& c : cases) {
        auto pNames = MakeNames(2);
        SetCameraHeight(c.z);
        // A fade has 15 steps, so 15 frames take it from one end to the other.
        Frames(*pNames, 15);
        EXPECT_EQ(pNames->GetNameFade().m_Position, c.names) << c.z;
        EXPECT_EQ(pNames->GetHealthFade().m_Position, c.health) << c.z;
        // The next case adds creatures 0 and 1 again, so the test's own list and the tracker are
        // both emptied first.
        grubs.clear();
        tracker->Reset();
    }
}

TEST_F(HudGrubNameTest, ADeadCreaturesPlateFadesIn26FramesAndItsNumberCountsDown)
{
    auto pNames = MakeNames(2);
    Frames(*pNames, 1);
    // The count-down starts from the number on display, so one frame has to show 101 before the
    // health drops to 0.
    ASSERT_EQ(pNames->GetDisplayedHealth(1), 101);
    SetHealth(1, 0);
    std::vector<int32_t> shown;
    for (int32_t i = 0; i < 26; ++i) {
        Frames(*pNames, 1);
        if (i < 3) shown.push_back(pNames->GetDisplayedHealth(1));
        // The alpha loses 10 a frame: after 25 frames it is 255 - 250 = 5, and the 26th step stops
        // at 0 instead of going below it.
        EXPECT_EQ(pNames->GetGrubAlpha(1), i < 25 ? 255 - 10 * (i + 1) : 0) << i;
    }
    // 101 - (101 / 100 + 1), then 99 - (99 / 100 + 1) ...
    EXPECT_EQ(shown, (std::vector<int32_t>{99, 98, 97}));
    EXPECT_FALSE(Fake(pNames->GetPlate(1))->visible);
    EXPECT_TRUE(Fake(pNames->GetPlate(0))->visible);

    // A creature at the exit keeps its health, and its plate fades all the same.
    pNames->MarkReachedExitPoint(0);
    Frames(*pNames, 26);
    EXPECT_EQ(pNames->GetGrubAlpha(0), 0);
    EXPECT_EQ(pNames->GetDisplayedHealth(0), 100);
    // The exit flags are the bits of one field, and index 32 lies beyond them, so it is reported.
    pNames->MarkReachedExitPoint(32);
    EXPECT_TRUE(asserts.Saw("uGrubIndex < 8 * sizeof(m_HasReachedExitPoint)"));
}

TEST_F(HudGrubNameTest, AHealthTextIsSetAgainOnlyWhenItsNumberOrItsColoursChange)
{
    auto pNames = MakeNames(2);
    Frames(*pNames, 30);
    FakeTextInstance* pText = Fake(pNames->GetHealthText(1, 1));
    ASSERT_NE(pText, nullptr);
    EXPECT_EQ(pText->text, "101");
    // The fake counts how often its text is set, which tells a repeated set of the same string
    // from none at all.
    int32_t nSet = pText->textsSet;
    Frames(*pNames, 5);
    EXPECT_EQ(pText->textsSet, nSet) << "the same number in the same colours";

    // 101 - (50 / 100 + 1), and one less each frame down to the health.
    SetHealth(1, 51);
    Frames(*pNames, 1);
    EXPECT_EQ(pText->text, "100");
    EXPECT_EQ(pText->textsSet, nSet + 1);
    // From 100 down to 51 takes 49 steps of one, so 60 frames leave some to spare and also show
    // that the count stops at the health.
    Frames(*pNames, 60);
    EXPECT_EQ(pText->text, "51");
    nSet = pText->textsSet;
    Frames(*pNames, 5);
    EXPECT_EQ(pText->textsSet, nSet);

    // Sliding away fades the colours: the same number is set again with them.
    Frames(*pNames, 1, false);
    EXPECT_LT(pText->colours[0].a, 255);
    EXPECT_EQ(pText->text, "51");
    EXPECT_EQ(pText->textsSet, nSet + 1);
}

TEST_F(HudGrubNameTest, AnApplicationThatDrawsNoFramesLeavesThePlatesAlone)
{
    app->DisableRendering();
    auto pNames = MakeNames(2);
    Frames(*pNames, 30);
    // Nothing is placed or laid out.
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(Fake(pNames->GetPlate(i))->position.empty()) << i;
        EXPECT_TRUE(Fake(pNames->GetHealthPanel(i))->position.empty()) << i;
        // Row 3 of the matrix is the translation, so a y of 0 here means that the text was never
        // moved to its creature at y 40.
        EXPECT_EQ(Fake(pNames->GetNameText(1, i))->placement.matrix.m[3][1], 0.0f) << i;
        EXPECT_EQ(Fake(pNames->GetHealthText(1, i))->textsSet, 0) << i;
    }
}

TEST_F(HudGrubNameTest, ThePlayersSwitchSkipsTheNamelessBehaviourWhenTheNamesHaveFaded)
{
    // Behaviour 0 shows names and health, 1 the health only and 2 neither. Once the names have
    // faded, 0 and 1 look alike, so from 800 the switch goes from 0 straight to 2 and the player
    // sees a change at each press.
    const struct
    {
        float z;
        uint32_t from, to;
    } cases[] = {
        {300.0f, 0, 1}, {300.0f, 1, 2}, {300.0f, 2, 0}, {800.0f, 0, 2}, {800.0f, 1, 2},
    };
    for (const auto& c : cases) {
        auto pNames = MakeNames(2);
        SetCameraHeight(c.z);
        // The switch looks at the names' fade, so the fade has to reach its end before
        // ToggleDisplay is called.
        Frames(*pNames, 15);
        while (pNames->GetBehaviour() != c.from) pNames->CycleDisplayBehaviour();
        pNames->ToggleDisplay();
        EXPECT_EQ(pNames->GetBehaviour(), c.to) << c.z << " " << c.from;
        Frames(*pNames, 1);
        EXPECT_EQ(Fake(pNames->GetNameText(1, 0))->placement.active, c.to == 0 && c.z < 600.0f);
        EXPECT_EQ(Fake(pNames->GetHealthPanel(0))->visible, c.to != 2);
        // The arrow hovers over what is left: the health panel, or the creature itself.
        if (c.to == 1) { EXPECT_FLOAT_EQ(pNames->GetArrowBaseHeight(), Fake(pNames->GetHealthPanel(0))->position[1]); }
        if (c.to == 2) {
            // With no plate or panel left, the base is the creature's own position raised by 8
            // world units in HUD scale.
            EXPECT_FLOAT_EQ(pNames->GetArrowBaseHeight(),
                            positions.GetPosition(0).y + 8.0f * positions.GetUnitSize().y);
        }
        grubs.clear();
        tracker->Reset();
    }
}

TEST_F(HudGrubNameTest, SlotsWithoutACreatureLoseTheirTexts)
{
    // Four teams of three make 12 creatures in the match, which leaves slots 12 to 15 of the 16
    // empty.
    MatchSpec::SetNumTeams(4);
    MatchSpec::SetNumRounds(1);
    for (uint32_t t = 0; t < 4; ++t) {
        MatchSpec::SetNumGrubs(t, 3);
        MatchSpec::SetNumRoundTeamGrubs(0, t, 3);
    }
    // No creature is added to the tracker, so it is the match's numbers that decide which slots
    // keep their texts.
    auto pNames = MakeNames(0);
    for (uint32_t i = 0; i < 16; ++i) {
        const bool bCreature = i < 12;
        EXPECT_EQ(pNames->GetNameText(0, i) != nullptr, bCreature) << i;
        EXPECT_EQ(pNames->GetHealthText(1, i) != nullptr, bCreature) << i;
        // Plates are made for all 16 slots, and only the texts depend on there being a creature.
        EXPECT_NE(pNames->GetPlate(i), nullptr) << i;
    }
    pNames->Rebuild();
    EXPECT_EQ(pNames->GetNameText(1, 12), nullptr) << "a rebuild makes none again";
}

}  // namespace
