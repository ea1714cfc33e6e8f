// What the HUD shows at a creature: the number of a health change (its text, colours, timing and
// the element's fade) and the selection arrow (hidden for no creature, its colour kept while it
// is up, its place frozen while it is not active).

#include "HudElementTestSupport.h"

#include "Grubs/tests/HudTestSupport.h"

#include "Grubs/Hud/HudGrubHealth.h"
#include "Grubs/Hud/HudGrubSelect.h"
#include "Grubs/Match/TeamColours.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using HudTest::HudElementTest;
using GrubsTest::FakeMeshInstance;
using GrubsTest::FakeTextInstance;
using GrubsTest::FakeUniform;

// A number takes 10 frames to appear and 20 to leave, 30 in all, while its height goes from 10 to
// 30 above the creature. The 5 slide frames belong to the element's own fade.
constexpr const char* kNumberSettings =
    "GrubDamageSlideFrames = 5; GrubDamageShowPos { x = 0; y = 10; } GrubDamageHidePos { x = 0; y = 30; } "
    "GrubDamageInitSize { x = 2; y = 2; } GrubDamageShowSize { x = 8; y = 8; } GrubDamageShowFrames = 10; "
    "GrubDamageHideFrames = 20;";
constexpr const char* kSelectSettings =
    "GrubSelectShow { x = 0; y = 20; } GrubSelectHide { x = 0; y = 50; } GrubSelectSlideFrames = 4; "
    "GrubSelectSize { x = 2; y = 3; } GrubSelectYOffset = 5;";

// A positive amount is damage, so the sign shown is the opposite of the sign passed in. INT_MIN is
// the hard case: its magnitude, 2147483648, does not fit in an int32_t, so a plain negation would
// overflow.
TEST(HudGrubHealthText, IsTheLossWithAMinusAndTheGainWithAPlus)
{
    const struct
    {
        int32_t amount;
        const char* text;
    } cases[] = {{30, "-30"}, {-15, "+15"}, {1, "-1"}, {INT_MIN, "+2147483648"}, {INT_MAX, "-2147483647"}};
    for (const auto& c : cases) {
        // The longest text, +2147483648, needs 11 characters and a terminator, so 16 are enough.
        char szText[16];
        HudGrubHealth::FormatAmount(c.amount, szText);
        EXPECT_STREQ(szText, c.text) << c.amount;
    }
}

TEST_F(HudElementTest, AHealthNumberGrowsInDriftsAwayAndEndsAfterItsFrames)
{
    for (int32_t n = 0; n < 4; ++n) AddGrub(n, 20.0f * static_cast<float>(n), 40.0f);
    auto pNumbers = Make<HudGrubHealth>(kNumberSettings, positions);
    pNumbers->Show(0);
    pNumbers->ShowDamage(2, 30, 7);
    // Comes while the 30 is still up: it is neither added to it nor put in its place.
    pNumbers->ShowDamage(2, 50, 0);
    pNumbers->ShowDamage(3, 0, 0);
    EXPECT_EQ(pNumbers->GetAmount(2), 30) << "a second change while the first is up is dropped";
    EXPECT_EQ(pNumbers->GetAmount(3), 0) << "no change starts nothing";

    Frames(*pNumbers, 1);
    // Each number is two texts, index 1 the coloured face and index 0 the dark copy behind it;
    // both carry the same alpha.
    FakeTextInstance* pFace = Fake(pNumbers->GetText(1, 2));
    FakeTextInstance* pDark = Fake(pNumbers->GetText(0, 2));
    EXPECT_EQ(pFace->text, "-30");
    EXPECT_EQ(pFace->colours[0].a, 2) << "(1 / 10)^2 of 255, truncated";
    const XColor4ub vivid = {64, 100, 255, 2};  // team 1 has colour 1
    // Compares all four bytes at once, so a swapped colour channel fails too.
    EXPECT_EQ(std::memcmp(&pFace->colours[0], &vivid, 4), 0);
    EXPECT_EQ(pDark->colours[0].r, 0);
    EXPECT_EQ(pDark->colours[0].a, 2);
    EXPECT_TRUE(pFace->placement.active);
    const XVector2f base = Hud(40.0f, 40.0f);
    EXPECT_NEAR(pDark->placement.matrix.m[3][1], base.y + 10.0f, 1e-3f);

    Frames(*pNumbers, 9);
    EXPECT_EQ(pFace->colours[0].a, 255) << "fully in after 10 frames";
    // Frame 19 of the 20 that hide it. The drift is quadratic: 20 * 0.95 * 0.95 is 18.05, added to
    // the starting height of 10.
    Frames(*pNumbers, 19);
    EXPECT_EQ(pNumbers->GetAmount(2), 30);
    EXPECT_NEAR(pDark->placement.matrix.m[3][1], base.y + 10.0f + 20.0f * (19.0f / 20.0f) * (19.0f / 20.0f), 1e-3f);
    Frames(*pNumbers, 1);
    EXPECT_EQ(pNumbers->GetAmount(2), 0) << "30 frames in all";
    EXPECT_FALSE(pFace->placement.active);
    // The finished number has freed the creature's place, so a new change is accepted, here a
    // gain.
    pNumbers->ShowDamage(2, -15, 0);
    Frames(*pNumbers, 1);
    EXPECT_EQ(pFace->text, "+15");
    EXPECT_EQ(asserts.Count(), 0u);
}

// The frame count runs whether or not the element is shown; otherwise old numbers would appear
// late once the HUD came back.
TEST_F(HudElementTest, HiddenNumbersRunOnUnseenAndACreatureThatLeftShowsNone)
{
    for (int32_t n = 0; n < 2; ++n) AddGrub(n, 20.0f * static_cast<float>(n), 40.0f);
    auto pNumbers = Make<HudGrubHealth>(kNumberSettings, positions);
    pNumbers->ShowDamage(0, 10, 0);
    pNumbers->ShowDamage(1, 10, 0);
    pNumbers->MarkReachedExitPoint(1);
    // 30 hidden frames are the whole life of a number, 10 in and 20 out.
    for (int32_t i = 0; i < 30; ++i) {
        Frames(*pNumbers, 1, false);
        EXPECT_FALSE(Fake(pNumbers->GetText(1, 0))->placement.active) << i;
    }
    EXPECT_EQ(pNumbers->GetAmount(0), 0) << "ended on time while hidden";

    pNumbers->ShowDamage(0, 10, 0);
    pNumbers->ShowDamage(1, 10, 0);
    pNumbers->Show(0);
    // Five frames complete the element's slide, so a text still inactive after them is held back
    // by the exit mark and not by the fade.
    Frames(*pNumbers, 5);
    EXPECT_TRUE(Fake(pNumbers->GetText(1, 0))->placement.active);
    EXPECT_FALSE(Fake(pNumbers->GetText(1, 1))->placement.active) << "the creature reached the exit";

    // Both ends of the range are tried: -1 is caught by the same upper-bound check as 16.
    for (const int32_t n : {16, -1}) {
        // Cleared in each round so that the second value cannot pass on the first one's report.
        asserts.Clear();
        pNumbers->ShowDamage(n, 10, 0);
        EXPECT_TRUE(asserts.Saw("uGrubIndex < kMaxGrubsPerRound")) << n;
    }
    asserts.Clear();
    // The limit here is the number of bits in the exit flags, not the number of creatures in a
    // round.
    pNumbers->MarkReachedExitPoint(32);
    EXPECT_TRUE(asserts.Saw("uGrubIndex < 8 * sizeof(m_HasReachedExitPoint)"));
}

TEST_F(HudElementTest, TheSelectionArrowFollowsItsCreatureAndKeepsItsColourWhileItIsUp)
{
    for (int32_t n = 0; n < 4; ++n) AddGrub(n, 20.0f * static_cast<float>(n), 40.0f);
    auto pSelect = Make<HudGrubSelect>(kSelectSettings, positions);
    FakeMeshInstance* pArrow = Fake(pSelect->GetArrow());
    ASSERT_NE(pArrow, nullptr);
    // The size setting fills x and y; the depth stays 1.
    EXPECT_EQ(pArrow->scale, (std::vector<float>{2.0f, 3.0f, 1.0f}));
    EXPECT_EQ(pArrow->log, (std::vector<std::string>{"play 0 1.000000 loop"}));

    // Four frames finish the slide in, so the arrow is hidden for want of a creature, not because
    // it is still sliding. Its colour is set all the same, as colour index plus one.
    Frames(*pSelect, 4);
    EXPECT_FALSE(pArrow->visible) << "no creature chosen: hidden even while shown";
    EXPECT_EQ(Parameter(pArrow, "TeamColour1.TeamcolourNum"), 4.0f) << "team 0 has colour 3, number 4";

    pSelect->SetSelectedGrub(2);
    Frames(*pSelect, 1);
    const XVector2f grub = Hud(40.0f, 40.0f);
    // The height is the creature's own plus 20 from the show position and 5 from the separate
    // offset.
    EXPECT_NEAR(pArrow->position[1], grub.y + 20.0f + 5.0f, 1e-3f);
    EXPECT_TRUE(pArrow->visible);

    // The same team keeps its colour while the arrow is up; a slide out to 0 sets it again, and
    // another team's turn sets it at once.
    FakeUniform* pColour = pArrow->floatUniforms["TeamColour1.TeamcolourNum"];
    Frames(*pSelect, 3);
    EXPECT_EQ(pColour->values.size(), 1u);
    // Four hidden frames bring the slide right back to 0, which lets the next frame write the
    // colour again, even with the same value.
    Frames(*pSelect, 4, false);
    EXPECT_FALSE(pArrow->visible);
    Frames(*pSelect, 1);
    EXPECT_EQ(pColour->values.size(), 2u);
    // A new team does not wait for the slide to end: the third write comes in the very next frame.
    turn->SetCurrentTeam(1);
    Frames(*pSelect, 1);
    EXPECT_EQ(pColour->values, (std::vector<float>{4.0f, 4.0f, 2.0f})) << "team 1 has colour 1, number 2";

    // While not active the arrow stays where it was.
    Frames(*pSelect, 4);
    // Copied before the arrow is made inactive, because the selection changes afterwards and the
    // old place must be kept.
    const std::vector<float> position = pArrow->position;
    pSelect->SetActive(false);
    pSelect->SetSelectedGrub(0);
    Frames(*pSelect, 4, false);
    EXPECT_EQ(pArrow->position, position);
    // The slide is frozen as well: four hidden frames would otherwise have taken the arrow off the
    // screen.
    EXPECT_TRUE(pArrow->visible);

    pSelect->SetSelectedGrub(16);
    EXPECT_TRUE(asserts.Saw("GrubIndex < kMaxGrubsPerRound"));
    // The refused index leaves the earlier selection in place, which is creature 0 and not -1.
    EXPECT_EQ(pSelect->GetSelectedGrub(), 0);
}

// The selection helper's call reaches the real arrow through the manager.
TEST_F(HudElementTest, TheManagersSelectionReachesTheArrow)
{
    GrubsTest::HudScope hud(1u << kHudComponent_GrubSelect);
    auto* pSelect = dynamic_cast<HudGrubSelect*>(hud->GetElement(kHudComponent_GrubSelect));
    ASSERT_NE(pSelect, nullptr);
    hud->ShowGrubSelect(3, false);
    EXPECT_EQ(pSelect->GetSelectedGrub(), 3);
    // Here -1 is a proper value meaning no creature, and it must arrive unchanged.
    hud->ShowGrubSelect(-1, true);
    EXPECT_EQ(pSelect->GetSelectedGrub(), -1);
}

}  // namespace
