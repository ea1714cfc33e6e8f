// The off-screen tracker arrows on the elements' world (a view of 800 x 400 pixels, a HUD of
// 480 x 240): where an arrow meets the border, which objects are tracked, how arrows fade in and
// out, and their slots.

#include "Grubs/Hud/tests/HudElementTestSupport.h"

#include "Grubs/Cameras/tests/PlacedEntity.h"
#include "Grubs/Hud/HudTrackerArrows.h"
#include "Grubs/Match/TeamColours.h"
#include "Grubs/World/ActivityMan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using HudTest::HudElementTest;
using GrubsTest::FakeMeshInstance;
using GrubsTest::FakeTextInstance;

// Checks the off-screen arrows in two layers: first the pure placement rule on a table of
// directions, then whole objects run through frames. In the second layer an activity's object gets
// a record when it lies outside the view to the left, right or above, its counter climbs to full
// before the arrow shows, and falls again before the record is freed. The fixture keeps the
// entities and the activity manager alive around the arrows, and the tests count frames exactly,
// so a changed step or limit of the counter shows at once.
TEST(HudTrackerArrowRules, ArrowsMeetTheBorderOnTheLineFromTheCentre)
{
    const float W = 480.0f, H = 240.0f;
    const XVector2f inset = {10.0f, 8.0f};
    struct Row
    {
        // dx and dy lead from the middle of the HUD to the object, a is the arrow's point and b
        // the point on the border. Half the HUD is 240 x 120, and the inset leaves 230 x 112 for
        // the arrow. For (480, 120) the arrow stands at y = 120 + 120 x 230 / 480 = 177.5 and the
        // border point at 120 + 120 x 240 / 480 = 180, both on the same line from the centre.
        float dx, dy;
        bool bShown;
        float ax, ay, bx, by, fTurn;
    };
    const float pi = 3.1415927f;
    const Row rows[] = {
        {480.0f, 0.0f, true, 470.0f, 120.0f, 480.0f, 120.0f, pi - std::atan2(480.0f, 0.0f)},  // level, right
        {-480.0f, 0.0f, true, 10.0f, 120.0f, 0.0f, 120.0f, pi - std::atan2(-480.0f, 0.0f)},  // level, left
        {0.0f, 300.0f, true, 240.0f, 232.0f, 240.0f, 240.0f, pi},                             // straight above
        {480.0f, 120.0f, true, 470.0f, 120.0f + 120.0f * 230.0f / 480.0f, 480.0f, 180.0f,
         pi - std::atan2(480.0f, 120.0f)},                                                    // right border
        {100.0f, 300.0f, true, 240.0f + 100.0f * 112.0f / 300.0f, 232.0f, 240.0f + 100.0f * 120.0f / 300.0f, 240.0f,
         pi - std::atan2(100.0f, 300.0f)},                                                    // top border
        {0.0f, 0.0f, false, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},                                    // the centre
        {0.0f, -50.0f, true, 240.0f, 232.0f, 240.0f, 240.0f, pi - std::atan2(0.0f, -50.0f)},  // below, on the line
    };
    for (const Row& row : rows) {
        const HudTrackerArrows::Placement place = HudTrackerArrows::Place(row.dx, row.dy, W, H, inset);
        EXPECT_EQ(place.bShown, row.bShown) << row.dx << "," << row.dy;
        if (!row.bShown) continue;
        // The level and the upright rows have a 0 in dx or dy, where a slope taken the wrong way
        // round would divide by zero.
        EXPECT_TRUE(std::isfinite(place.arrow.x) && std::isfinite(place.arrow.y) && std::isfinite(place.fTurn));
        EXPECT_NEAR(place.arrow.x, row.ax, 1e-3f) << row.dx << "," << row.dy;
        EXPECT_NEAR(place.arrow.y, row.ay, 1e-3f) << row.dx << "," << row.dy;
        EXPECT_NEAR(place.border.x, row.bx, 1e-3f) << row.dx << "," << row.dy;
        EXPECT_NEAR(place.border.y, row.by, 1e-3f) << row.dx << "," << row.dy;
        EXPECT_NEAR(place.fTurn, row.fTurn, 1e-5f) << row.dx << "," << row.dy;
    }
}

class HudTrackerArrowsTest : public HudElementTest
{
protected:
    void SetUp() override
    {
        // The base class makes the resource manager, so it has to run before the arrow mesh and
        // its colour parameter are entered there. Both must be known before Make builds the
        // arrows.
        HudElementTest::SetUp();
        grm->resources["GrubsOffScreenArrow"] = {};
        grm->meshUniforms.insert("TeamColour3.TeamcolourNum");
        activities = new ActivityMan();
        activities->Start();
        pArrows = Make<HudTrackerArrows>(
            "TrackerArrowSize { x = 10; y = 8; }\nTrackerTextSize = 6;\nTrackerTextOffset { x = 0; y = -12; }");
    }
    void TearDown() override
    {
        // Taken down in the reverse of the order of use: the arrows first, then the entities they
        // hold handles of, then the activity manager, and the world of the base class last.
        pArrows.reset();
        owners.clear();
        activities = nullptr;
        HudElementTest::TearDown();
    }

    // An object of interest at the world point; its activity's id.
    int32_t AddObject(float x, float y, int32_t nInterest = kInterest_High)
    {
        // The entity is kept in owners, so its handle stays good and HandleOf finds it by the
        // order of adding. Objects that are never tracked count in that order too.
        owners.push_back(new CameraTest::PlacedEntity({x, y}));
        const int32_t nId = activities->AddActivity(owners.back()->GetHandle());
        activities->SetActivityType(nId, nInterest);
        return nId;
    }
    TrackableHandle HandleOf(size_t n) const { return owners[n]->GetHandle(); }
    // The view spans x -100..100, y -50..50 at the world's plane.
    static constexpr float kRight = 150.0f, kLeft = -150.0f, kAbove = 80.0f;

    QelPtr<ActivityMan> activities;
    std::vector<QelPtr<CameraTest::PlacedEntity>> owners;
    std::unique_ptr<HudTrackerArrows> pArrows;
};

TEST_F(HudTrackerArrowsTest, OnlyInterestingObjectsLeftRightOrAboveAreTrackedAndANinthWaits)
{
    AddObject(kRight, 0.0f);
    AddObject(0.0f, -80.0f);                  // below: never
    AddObject(0.0f, 0.0f);                    // in view
    AddObject(kLeft, 0.0f, kInterest_GrubFiring);  // not interesting enough
    AddObject(0.0f, kAbove);
    Frames(*pArrows, 1);
    ASSERT_EQ(pArrows->GetTrackedCount(), 2u);
    std::vector<TrackableHandle> tracked = {pArrows->GetRecord(0).handle, pArrows->GetRecord(1).handle};
    // The activities are walked from the newest to the oldest, so object 4 takes the first record
    // and object 0 the second. Objects 1, 2 and 3 fail one condition each.
    EXPECT_EQ(tracked, (std::vector<TrackableHandle>{HandleOf(4), HandleOf(0)})) << "from the last activity";

    // These are objects 5 to 11. Two records are taken and six are free, and the walk from the
    // newest fills them with 11 down to 6, which leaves object 5 without one.
    for (int32_t i = 0; i < 7; ++i) AddObject(kLeft, -40.0f + 10.0f * static_cast<float>(i));
    Frames(*pArrows, 1);
    EXPECT_EQ(pArrows->GetTrackedCount(), 8u);
    for (uint32_t i = 0; i < 8; ++i) EXPECT_NE(pArrows->GetRecord(i).handle, HandleOf(5)) << "the ninth waits";

    // The tracked objects stay listed while all eight slots are busy.
    Frames(*pArrows, 20);
    EXPECT_EQ(pArrows->GetTrackedCount(), 8u);
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(pArrows->GetRecord(i).nCounter, HudTrackerArrows::kFull) << i;

    // One coming back into view loses its arrow at once; its slot fades out for 9 frames and
    // then takes the ninth.
    owners[0]->position = {0.0f, 0.0f};
    Frames(*pArrows, 1);
    for (uint32_t i = 0; i < 8; ++i) {
        if (pArrows->GetRecord(i).handle == HandleOf(0)) {
            EXPECT_FALSE(Fake(pArrows->GetRecord(i).pArrow)->visible);
        }
    }
    // The fade lowers the counter by 30 a frame from 255, so the ninth frame takes it below 0 and
    // frees the record. The waiting object gets its place only in the frame after that, and stands
    // last in the list.
    Frames(*pArrows, 8);
    EXPECT_EQ(pArrows->GetTrackedCount(), 7u);
    Frames(*pArrows, 1);
    ASSERT_EQ(pArrows->GetTrackedCount(), 8u);
    EXPECT_EQ(pArrows->GetRecord(7).handle, HandleOf(5));
}

TEST_F(HudTrackerArrowsTest, AnArrowShowsFromItsThirteenthFrameAndFadesForNineAfterItsActivityEnds)
{
    const int32_t nId = AddObject(kRight, 20.0f);
    // The counter climbs by 20 a frame: 240 after twelve frames, then 260, which is cut to 255.
    // The arrow shows only at the full value, so it appears in one step at the thirteenth frame.
    for (int32_t n = 1; n <= 12; ++n) {
        Frames(*pArrows, 1);
        EXPECT_FALSE(Fake(pArrows->GetRecord(0).pArrow)->visible) << n;
        EXPECT_EQ(pArrows->GetRecord(0).nCounter, 20 * n);
    }
    Frames(*pArrows, 1);
    const HudTrackerArrows::Record& record = pArrows->GetRecord(0);
    EXPECT_EQ(record.nCounter, 255);
    FakeMeshInstance* pArrow = Fake(record.pArrow);
    FakeTextInstance* pText = Fake(record.pText);
    EXPECT_TRUE(pArrow->visible && pText->placement.active && Fake(record.pPlate)->visible);
    EXPECT_NEAR(pArrow->position[0], 480.0f - 10.0f, 1e-3f) << "inset from the right border";
    EXPECT_NEAR(pText->placement.matrix.m[3][1], pArrow->position[1] - 12.0f, 1e-3f) << "the text offset";
    // In the current team's colours (team 0's colour index 3).
    EXPECT_EQ(Parameter(record.pArrow, "TeamColour3.TeamcolourNum"), static_cast<float>(TeamColours::GetTeamNumber(3)));
    // The distance from the border point, in HUD units.
    const XVector2f at = Hud(kRight, 20.0f);
    const HudTrackerArrows::Placement place =
        HudTrackerArrows::Place(at.x - 240.0f, at.y - 120.0f, 480.0f, 240.0f, {10.0f, 8.0f});
    // The object lies at about (600, 168) in HUD units, 360 right of the middle and 48 above it.
    // The line meets the border at (480, 152), so the distance is the root of 120² + 16², about
    // 121. It is measured from the border and not from the inset arrow, and the fraction is cut
    // off.
    const float d = std::hypot(at.x - place.border.x, at.y - place.border.y);
    EXPECT_EQ(pText->text, std::to_string(static_cast<int32_t>(d)));

    activities->RemoveActivity(nId);
    for (int32_t n = 1; n <= 8; ++n) {
        Frames(*pArrows, 1);
        // An assertion, because the record read below would no longer be in use if the slot were
        // freed too early. The counter runs from 225 down to 15 over these eight frames.
        ASSERT_EQ(pArrows->GetTrackedCount(), 1u) << n;
        EXPECT_EQ(pArrows->GetRecord(0).nCounter, 255 - 30 * n);
        EXPECT_FALSE(Fake(pArrows->GetRecord(0).pArrow)->visible);
    }
    Frames(*pArrows, 1);
    EXPECT_EQ(pArrows->GetTrackedCount(), 0u) << "the ninth frame frees the slot";
}

TEST_F(HudTrackerArrowsTest, HidingHidesEveryArrowAndSettingsEmptyTheSlots)
{
    AddObject(0.0f, kAbove);
    Frames(*pArrows, 13);
    ASSERT_TRUE(Fake(pArrows->GetRecord(0).pArrow)->visible);
    EXPECT_NEAR(Fake(pArrows->GetRecord(0).pArrow)->rotation[2], 3.1415927f, 1e-5f) << "straight above: pointing up";
    // A hidden frame turns the arrow off but leaves the record and its counter alone, whereas
    // OnRestore below empties the slots and resets their handles.
    Frames(*pArrows, 1, false);
    EXPECT_FALSE(Fake(pArrows->GetRecord(0).pArrow)->visible);
    EXPECT_EQ(pArrows->GetTrackedCount(), 1u) << "nothing runs while hidden";
    pArrows->OnRestore();
    EXPECT_EQ(pArrows->GetTrackedCount(), 0u);
    EXPECT_EQ(pArrows->GetRecord(0).handle, HudTrackerArrows::kNoHandle);
    // With the text size of 6 from the settings this is (6 + 1) x 0.009 = 0.063, so the plate's
    // width follows TrackerTextSize.
    EXPECT_FLOAT_EQ(Fake(pArrows->GetRecord(0).pPlate)->pose[0].first, (6.0f * 0.5f * 2.0f + 1.0f) * 0.009f);
}

}  // namespace
