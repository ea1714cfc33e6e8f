// The HUD's overlay elements on the elements' world: the general arrow and the gadget icon beside
// the current creature, the world texts and their handles, the crate labels and their stacking,
// and the replay's help lines.

#include "Grubs/Hud/tests/HudElementTestSupport.h"

#include "Grubs/Hud/HudCrateCollect.h"
#include "Grubs/Hud/HudFuseTime.h"
#include "Grubs/Hud/HudGadgetIcon.h"
#include "Grubs/Hud/HudGeneralArrow.h"
#include "Grubs/Hud/HudReplay.h"
#include "Grubs/Hud/HudWorldTextItems.h"
#include "Grubs/Match/TeamColours.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using HudTest::HudElementTest;

// Adds to the common fixture the mesh resources and shader parameters that the overlay elements
// use.
class HudOverlayTest : public HudElementTest
{
protected:
    void SetUp() override
    {
        // The base must run first, because the lines below already use the resource manager. The
        // tests make their elements after SetUp, so the names are in place by then.
        HudElementTest::SetUp();
        grm->resources["HUD_MoleArrow"] = {};
        grm->resources["WeaponsPanelIcons"] = {};
        grm->meshUniforms.insert({"TeamColour3.TeamcolourNum", "FE_IconList.IconnumberNum",
                                  "FE_IconList.SecondaryiconnumberNum", "FE_IconList.GreyscaleNum"});
    }
};

TEST(HudOverlayRules, TheGadgetIconsCellsAndBothPlacesMirrorWithTheFacing)
{
    struct IconRow
    {
        int32_t nEquip;
        float fIcon;
    };
    // An icon number of -1 means no icon, which is also the answer for ids outside the table, such
    // as -1 and 1000. Only the first row names its type; that is enough for the compiler to deduce
    // the element type of the list.
    for (const IconRow& row : {IconRow{0, -1}, {1, 1}, {17, -1}, {18, -1}, {45, -1}, {46, -1}, {47, -1}, {48, 55},
                               {61, 65}, {70, 64}, {71, -1}, {-1, -1}, {1000, -1}})
        EXPECT_EQ(HudGadgetIcon::IconNumberOf(row.nEquip), row.fIcon) << row.nEquip;

    // The arrow goes to the offset's side for a creature facing left, the icon to the other.
    const XVector2f p = {100.0f, 50.0f};
    // HUD units per axis, different on purpose so that a mix-up of x and y shows. The arrow's
    // offset of 5 becomes 5 * 2 = 10, hence 110 or 90, and the icon's 6 becomes 12, hence 88 or
    // 112.
    const XVector2f u = {2.0f, 3.0f};
    struct PlaceRow
    {
        int32_t nFacing;
        float fArrowX, fIconX;
    };
    // A creature with no facing is placed as if it faced right.
    for (const PlaceRow& row : {PlaceRow{HudFuseTime::kFacing_Left, 110.0f, 88.0f},
                                {HudFuseTime::kFacing_Right, 90.0f, 112.0f}, {HudFuseTime::kFacing_None, 90.0f, 112.0f}}) {
        const XVector2f arrow = HudGeneralArrow::PlaceBeside(p, u, {5.0f, 4.0f}, row.nFacing);
        EXPECT_FLOAT_EQ(arrow.x, row.fArrowX) << row.nFacing;
        EXPECT_FLOAT_EQ(arrow.y, 50.0f + 4.0f * 3.0f);
        const XVector2f icon = HudGadgetIcon::PlaceBeside(p, u, {6.0f, 0.0f}, {8.0f, 7.0f}, row.nFacing);
        EXPECT_FLOAT_EQ(icon.x, row.fIconX) << row.nFacing;
        // The height does not depend on the facing: 15 units above the creature, plus the icon's
        // height of 7, plus 2, so 50 + 45 + 7 + 2 = 104.
        EXPECT_FLOAT_EQ(icon.y, 50.0f + 15.0f * 3.0f + 7.0f + 2.0f);
    }
    EXPECT_EQ(HudGeneralArrow::PlaceBeside(p, u, {0.0f, 0.0f}, HudFuseTime::kFacing_Left).x, p.x);
}

TEST_F(HudOverlayTest, TheGeneralArrowStandsAtItsCreatureInTheTeamsColourAndTurnsAsTold)
{
    Grub& grub = AddGrub(0, 40.0f, 10.0f);
    // Facing left keeps the sign of the offset, so the arrow is expected at plus 10 units. Facing
    // right would mirror it.
    grub.SetFacing(0);  // the creature's left
    auto pArrow = Make<HudGeneralArrow>("", positions);
    ASSERT_TRUE(pArrow->GetArrow() && pArrow->GetPlate());
    EXPECT_FALSE(Fake(pArrow->GetArrow())->visible);
    pArrow->SetOffset(10.0f, 5.0f);
    pArrow->SetAngle(1.5f);
    // The offset and the angle are only stored facts until a frame runs: the mesh starts
    // invisible, and this frame shows it and puts it in place.
    Frames(*pArrow, 1);
    const XVector2f at = Hud(40.0f, 10.0f);
    const XVector2f unit = positions.GetUnitSize();
    FakeMeshInstance* pMesh = Fake(pArrow->GetArrow());
    EXPECT_TRUE(pMesh->visible);
    EXPECT_NEAR(pMesh->position[0], at.x + 10.0f * unit.x, 1e-3f);
    EXPECT_NEAR(pMesh->position[1], at.y + 5.0f * unit.y, 1e-3f);
    EXPECT_FLOAT_EQ(pMesh->scale[0], HudGeneralArrow::kArrowScale);
    EXPECT_FLOAT_EQ(pMesh->rotation[2], 1.5f);
    // The plate has to stay exactly behind the arrow, so the whole position is compared, depth
    // included.
    EXPECT_EQ(Fake(pArrow->GetPlate())->position, pMesh->position);
    EXPECT_EQ(Parameter(pMesh, "TeamColour3.TeamcolourNum"), static_cast<float>(TeamColours::GetTeamNumber(3)));

    // The last good angle stays in force, so a NaN never reaches the mesh's rotation.
    pArrow->SetAngle(std::nanf(""));
    EXPECT_FLOAT_EQ(pMesh->rotation[2], 1.5f) << "an angle that is no number turns nothing";
    Frames(*pArrow, 1, false);
    EXPECT_FALSE(pMesh->visible);
}

TEST_F(HudOverlayTest, TheGadgetIconShowsTheHeldEquipmentAndItsSecondaryCell)
{
    AddGrub(0, 0.0f, 0.0f);
    // WeaponIconShow is the offset from the creature and WeaponIconSize the size of the icon. The
    // size of 8 by 7 returns below as the mesh's scale, with the width used again for the depth.
    auto pIcon = Make<HudGadgetIcon>("WeaponIconShow { x = 6; y = 0; }\nWeaponIconSize { x = 8; y = 7; }", positions);
    ASSERT_TRUE(pIcon->GetIcon());
    FakeMeshInstance* pMesh = Fake(pIcon->GetIcon());
    EXPECT_EQ(Parameter(pMesh, "FE_IconList.GreyscaleNum"), 0.0f);
    EXPECT_EQ(Parameter(pMesh, "FE_IconList.IconnumberNum"), -1.0f) << "nothing held";
    EXPECT_EQ(pMesh->scale, (std::vector<float>{8.0f, 7.0f, 8.0f}));
    // The plate's pose follows the icon's width: 8 * 0.009 * 0.75 = 0.054.
    EXPECT_FLOAT_EQ(Fake(pIcon->GetPlate())->pose[0].first, 8.0f * 0.009f * 0.75f);

    pIcon->SetEquip(2);
    // The secondary cell has to be set after the equipment, since a change of equipment puts it
    // back to 0.
    pIcon->SetSecondaryIcon(9);
    EXPECT_EQ(Parameter(pMesh, "FE_IconList.IconnumberNum"), 4.0f);
    EXPECT_EQ(Parameter(pMesh, "FE_IconList.SecondaryiconnumberNum"), 9.0f);
    pIcon->SetEquip(3);
    EXPECT_EQ(Parameter(pMesh, "FE_IconList.SecondaryiconnumberNum"), 0.0f) << "a new equipment clears the second cell";

    Frames(*pIcon, 1);
    EXPECT_TRUE(pMesh->visible);
    const XVector2f unit = positions.GetUnitSize();
    EXPECT_NEAR(pMesh->position[1], Hud(0.0f, 0.0f).y + 15.0f * unit.y + 7.0f + 2.0f, 1e-3f);
}

TEST_F(HudOverlayTest, WorldTextHandlesFindTheirItemsThroughRemovalsAndAreNeverReused)
{
    auto pTexts = Make<HudWorldTextItems>("");
    pTexts->Add({0.0f, 0.0f}, "A", 0xFF0000FFu);
    // The handle is kept apart from the slot: the slot can change when another item is removed,
    // but the handle stays with its item for life.
    const int32_t b = pTexts->Add({10.0f, 0.0f}, "B", 0xFF00FF00u);
    const int32_t c = pTexts->Add({20.0f, 0.0f}, "Three", 0xFFFF0000u);
    ASSERT_EQ(pTexts->GetCount(), 3u);

    // Removing the middle moves the third into its slot, where its handle still finds it.
    pTexts->Remove(b);
    EXPECT_EQ(pTexts->GetCount(), 2u);
    // The third item was in slot 2. Slots stay packed from 0, so the last item fills the gap, and
    // the box it leaves behind must be hidden.
    EXPECT_EQ(pTexts->FindSlot(c), 1);
    EXPECT_EQ(pTexts->GetText(1), "Three");
    EXPECT_EQ(pTexts->GetItemPosition(1).x, 20.0f);
    EXPECT_EQ(Fake(pTexts->GetTextInstance(1))->text, "Three");
    EXPECT_FALSE(Fake(pTexts->GetBox(2))->visible);
    EXPECT_EQ(pTexts->FindSlot(b), -1);

    // Add, remove, add: two handles.
    const int32_t d = pTexts->Add({0.0f, 0.0f}, "D", 0xFFFFFFFFu);
    pTexts->Remove(d);
    // A null text is accepted and stored as an empty string. The handles here run 0, 1, 2 for the
    // first three items, 3 for the removed one and 4 for this one.
    const int32_t e = pTexts->Add({0.0f, 0.0f}, nullptr, 0xFFFFFFFFu);
    EXPECT_NE(d, e);
    EXPECT_GT(e, c);
    EXPECT_EQ(pTexts->GetText(static_cast<uint32_t>(pTexts->FindSlot(e))), "");

    // A missing handle is reported and changes nothing.
    asserts.Clear();
    // The stale handle b is 1, and slot 1 is in use again by the third item. The lookup goes by
    // handle and not by index, so that item must not be touched.
    pTexts->SetColour(b, 0x12345678u);
    pTexts->Update(b, "x", {1.0f, 1.0f});
    pTexts->SetPosition(-1, {1.0f, 1.0f});
    EXPECT_EQ(asserts.Count(), 3u);
    EXPECT_TRUE(asserts.Saw("pTextItem != NULL"));
    EXPECT_EQ(pTexts->GetColour(0), 0xFF0000FFu);
    // Unlike the setters above, only the unchanged count is checked here.
    pTexts->Remove(b);
    EXPECT_EQ(pTexts->GetCount(), 3u) << "removing a stale handle removes nothing";
}

TEST_F(HudOverlayTest, TheTwentyFirstWorldTextIsRefusedAndItemsShowWhereTheirPointsAre)
{
    auto pTexts = Make<HudWorldTextItems>("");
    // In a new element the handles count up from 0, so the first twenty equal their slots.
    for (int32_t i = 0; i < 20; ++i) EXPECT_EQ(pTexts->Add({static_cast<float>(i), 0.0f}, "n", 0xFFFFFFFFu), i);
    asserts.Clear();
    // A full list hands out no handle: -1 is returned, and FindSlot also uses -1 for an item that
    // isn't there.
    EXPECT_EQ(pTexts->Add({0.0f, 0.0f}, "one too many", 0xFFFFFFFFu), -1);
    EXPECT_TRUE(asserts.Saw("m_uNumTextItems < kMaxTextItems"));
    EXPECT_FALSE(Fake(pTexts->GetTextInstance(0))->placement.active) << "off until the component shows";

    // SetPosition takes a handle, so the slot is turned into one first. The new point reaches the
    // text and its box in the next frame.
    pTexts->SetPosition(pTexts->GetHandle(3), {30.0f, 20.0f});
    Frames(*pTexts, 1);
    FakeTextInstance* pText = Fake(pTexts->GetTextInstance(3));
    EXPECT_TRUE(pText->placement.active);
    EXPECT_NEAR(pText->placement.matrix.m[3][0], Hud(30.0f, 20.0f).x, 1e-3f);
    EXPECT_NEAR(Fake(pTexts->GetBox(3))->position[1], Hud(30.0f, 20.0f).y, 1e-3f);
    Frames(*pTexts, 1, false);
    EXPECT_FALSE(pText->placement.active);
    Frames(*pTexts, 1);
    EXPECT_TRUE(pText->placement.active) << "the items come back with the component";
}

TEST_F(HudOverlayTest, CrateLabelsStackWhereTheyMeetAndTheSeventeenthIsDropped)
{
    auto pLabels = Make<HudCrateCollect>("CrateContentsOffset { x = 0; y = 5; }\nCrateContentsSize = 8;");
    ASSERT_EQ(pLabels->GetSize(), 8.0f);
    ASSERT_TRUE(pLabels->AddLabel({10.0f, 10.0f}, "Bazooka", 100));
    // Same point as the first label, so the two would cover each other. The second is lifted by
    // 1.1 times the label size, 8 * 1.1 = 8.8, with x unchanged.
    ASSERT_TRUE(pLabels->AddLabel({10.0f, 10.0f}, "Grenade x2", 100));
    // The offset is added in the world: 10 + 5 = 15. Stacking is done in HUD space, and so it
    // shows in the HUD point and not in this position.
    EXPECT_EQ(pLabels->GetLabelPosition(0).y, 15.0f) << "the offset";
    EXPECT_FLOAT_EQ(pLabels->GetHudPoint(1).y - pLabels->GetHudPoint(0).y, 8.0f * 1.1f);
    EXPECT_FLOAT_EQ(pLabels->GetHudPoint(1).x, pLabels->GetHudPoint(0).x);

    // A label far to the side overlaps neither and stays level.
    ASSERT_TRUE(pLabels->AddLabel({90.0f, 10.0f}, "Mine", 100));
    EXPECT_EQ(pLabels->GetLift(2), 0.0f);

    // Sixteen busy slots: a seventeenth is not shown.
    uint32_t uShown = 3;
    // Thirteen more labels, 12 apart from x = -80 to 64, bring the three above to 16. AddLabel
    // returns false when no slot is free, so the sum counts the labels that were accepted.
    for (int32_t i = 0; i < 13; ++i)
        uShown += pLabels->AddLabel({-80.0f + 12.0f * static_cast<float>(i), -40.0f}, "x", 50) ? 1u : 0u;
    EXPECT_EQ(uShown, 16u);
    EXPECT_FALSE(pLabels->AddLabel({0.0f, 0.0f}, "late", 100));

    Frames(*pLabels, 1);
    FakeTextInstance* pText = Fake(pLabels->GetText(1));
    EXPECT_TRUE(pText->placement.active);
    EXPECT_NEAR(pText->placement.matrix.m[3][1], pLabels->GetHudPoint(1).y, 1e-3f);
    // One frame has been taken off the 100.
    EXPECT_EQ(pLabels->GetFrames(1), 99u);
}

TEST_F(HudOverlayTest, CrateLabelsRunDownWhileHiddenAndALabelOfOneFrameIsNeverDrawn)
{
    auto pLabels = Make<HudCrateCollect>("CrateContentsOffset { x = 0; y = 0; }\nCrateContentsSize = 8;");
    ASSERT_TRUE(pLabels->AddLabel({0.0f, 0.0f}, "Once", 1));
    ASSERT_TRUE(pLabels->AddLabel({50.0f, 0.0f}, "Longer", 3));
    // The count goes down before the label is drawn: 1 becomes 0 and the label stays off, while 3
    // becomes 2 and is shown.
    Frames(*pLabels, 1);
    EXPECT_EQ(pLabels->GetFrames(0), 0u);
    EXPECT_FALSE(Fake(pLabels->GetText(0))->placement.active);
    EXPECT_TRUE(Fake(pLabels->GetText(1))->placement.active);
    // The frame is counted although nothing is shown, so the longer label goes from 2 to 1 and
    // runs out in the next frame.
    Frames(*pLabels, 1, false);
    EXPECT_EQ(pLabels->GetFrames(1), 1u);
    EXPECT_FALSE(Fake(pLabels->GetText(1))->placement.active);
    Frames(*pLabels, 1);
    EXPECT_EQ(pLabels->GetFrames(1), 0u);
    EXPECT_FALSE(Fake(pLabels->GetBox(1))->visible);
    // The freed slots are taken again, from the first.
    ASSERT_TRUE(pLabels->AddLabel({0.0f, 0.0f}, "Again", 5));
    EXPECT_EQ(pLabels->GetFrames(0), 5u);
}

TEST_F(HudOverlayTest, TheReplayLinesStandInTheCornerAndTheSaveLineComesBackOnTheNextShowing)
{
    auto pReplay = Make<HudReplay>(
        "ReplayBtnSize = 12;\nReplayLButton { x = 1; y = 2; }\nReplayRButton { x = 3; y = 4; }\nReplayDotSize { x = 5; y = 6; }\nReplayDotGaps = 7;");
    // A settings key that failed to read would have raised an assertion while the element was
    // made.
    EXPECT_EQ(asserts.Count(), 0u) << "every key is read";
    EXPECT_EQ(pReplay->GetState(), HudReplay::kState_New);
    for (uint32_t i = 0; i < HudReplay::kNumLines; ++i) {
        FakeTextInstance* pLine = Fake(pReplay->GetLine(i));
        ASSERT_TRUE(pLine);
        EXPECT_EQ(pLine->alignment, 4u);
        EXPECT_FALSE(pLine->placement.active);
        EXPECT_FLOAT_EQ(pLine->placement.matrix.m[3][0], 16.0f);
        // The lines are 20 apart going down from 60, so the second is at 40. Position and scale
        // are fixed values: the scale is 15 although ReplayBtnSize is 12.
        EXPECT_FLOAT_EQ(pLine->placement.matrix.m[3][1], 60.0f - 20.0f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(pLine->placement.matrix.m[0][0], 15.0f);
    }
    EXPECT_EQ(Fake(pReplay->GetLine(HudReplay::kLine_Save))->text, "Text.ReplaySave") << "a key without a text shows the key";

    pReplay->Show(1);
    // Taken after the first showing, so a layout done by the second call would raise the count.
    const uint32_t uLayouts = pReplay->GetLayouts();
    // Hides the save line only. The Show that follows finds the lines already shown and must not
    // bring it back; that takes a Hide and a new Show.
    pReplay->HideSave();
    pReplay->Show(1);
    EXPECT_EQ(pReplay->GetLayouts(), uLayouts) << "a second showing lays nothing out";
    EXPECT_TRUE(Fake(pReplay->GetLine(HudReplay::kLine_Skip))->placement.active);
    EXPECT_FALSE(Fake(pReplay->GetLine(HudReplay::kLine_Save))->placement.active);

    pReplay->Hide(1);
    EXPECT_FALSE(Fake(pReplay->GetLine(HudReplay::kLine_Skip))->placement.active);
    pReplay->Show(1);
    EXPECT_TRUE(Fake(pReplay->GetLine(HudReplay::kLine_Save))->placement.active) << "back after hide and show";

    // The pop-up holds the lines hidden until both its holds are let go.
    pReplay->SetHold(HudReplay::kHold_PopUp, true);
    pReplay->SetHold(HudReplay::kHold_Overlay, true);
    // A Show made under a hold has no visible effect. The two holds are separate flags, so
    // releasing one is not enough, and releasing the last brings the lines back without another
    // Show.
    pReplay->Show(1);
    EXPECT_FALSE(Fake(pReplay->GetLine(HudReplay::kLine_Skip))->placement.active);
    pReplay->SetHold(HudReplay::kHold_Overlay, false);
    EXPECT_FALSE(Fake(pReplay->GetLine(HudReplay::kLine_Skip))->placement.active);
    pReplay->SetHold(HudReplay::kHold_PopUp, false);
    EXPECT_TRUE(Fake(pReplay->GetLine(HudReplay::kLine_Skip))->placement.active);
}

}  // namespace
