// The creatures' HUD positions the HUD elements place things at: the count read from the
// tracker at every refresh, the projection through the application's view, and the unit size.

#include "Grubs/Creatures/tests/GrubTestSupport.h"
#include "Grubs/tests/CameraViewApp.h"
#include "Grubs/tests/SceneEngine.h"

#include "Grubs/Cameras/ScreenProjection.h"
#include "Grubs/Hud/HudGrubPositions.h"

#include <gtest/gtest.h>

namespace {

using GrubsTest::CameraViewApp;

// Each test creates the tracker itself, because refreshing before there is one, and starting the
// block before any creature is added, are both part of what is tested.
class HudGrubPositionsTest : public GrubTest::GrubWorldTest
{
protected:
    static void SetUpTestSuite() { GrubsTest::UseSceneEngine(); }

    // Needs a tracker that has been created and started, as the creature is handed to it at the
    // end.
    void AddGrub(int32_t n, float x, float y)
    {
        Grub& grub = MakeGrub(n);
        grub.SetPosition(false, x, y);
        grub.SetInPlay(true, true);
        tracker->AddGrub(&grub);
    }

    // The projection's pixels in HUD units: 480 / 800 on the tests' screen.
    static XVector2f Screen(float x, float y)
    {
        XVector3f screen{};
        ScreenProjection::Project2D({x, y}, screen);
        return {screen.x * 0.6f, screen.y * 0.6f};
    }

    HudGrubPositions positions;
};

TEST_F(HudGrubPositionsTest, ReadsTheCountAtEveryRefreshAndProjectsEveryCreatureAndTheUnit)
{
    // A refresh without a tracker leaves the count at 0 and does not fail.
    positions.Refresh();
    EXPECT_EQ(positions.GetCount(), 0u) << "no tracker: nothing refreshed";
    tracker = GrubTracker::Create();
    tracker->Start();
    positions.Initialise();
    EXPECT_EQ(positions.GetCount(), 0u) << "the HUD may start before the creatures";

    // The view spans 200 by 100 units on 800 by 400 pixels, so one unit is 4 pixels on both axes,
    // and 4 x 0.6 = 2.4 HUD units.
    const QelPtr<XCamera> pView = GrubsTest::MakeViewCamera({100, 50, 300}, {100, 50, 0}, {-100, 100, -50, 50, 1, 1000, true});
    CameraViewApp app(pView, 800, 400);
    AddGrub(0, 10.0f, 50.0f);
    AddGrub(1, 150.0f, 20.0f);
    positions.Refresh();
    ASSERT_EQ(positions.GetCount(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        XVector2f world{};
        // The expected place is worked out from the position the tracker reports, not from the
        // numbers given to AddGrub, since the tracker is what the block reads.
        tracker->GetGrubPosition(static_cast<int32_t>(i), world);
        const XVector2f expected = Screen(world.x, world.y);
        EXPECT_FLOAT_EQ(positions.GetPosition(i).x, expected.x) << i;
        EXPECT_FLOAT_EQ(positions.GetPosition(i).y, expected.y) << i;
    }
    EXPECT_NEAR(positions.GetUnitSize().x, 2.4f, 1e-3f) << "800 pixels (480 HUD units) over 200 units";
    EXPECT_NEAR(positions.GetUnitSize().y, 2.4f, 1e-3f);

    // A creature that joins later is picked up by the next Refresh alone, without another
    // Initialise.
    AddGrub(2, 100.0f, 50.0f);
    positions.Refresh();
    EXPECT_EQ(positions.GetCount(), 3u);
    XVector2f third{};
    tracker->GetGrubPosition(2, third);
    EXPECT_FLOAT_EQ(positions.GetPosition(2).x, Screen(third.x, third.y).x);
    EXPECT_EQ(asserts.Count(), 0u);

    asserts.Clear();
    // An index past the table is reported and answers with zero.
    EXPECT_EQ(positions.GetPosition(16).x, 0.0f);
    EXPECT_TRUE(asserts.Saw("uIndex < kMaxGrubs"));
}

TEST_F(HudGrubPositionsTest, WithoutAnApplicationTheBlockKeepsItsValuesAndSaysSoOnce)
{
    tracker = GrubTracker::Create();
    tracker->Start();
    AddGrub(0, 10.0f, 50.0f);
    positions.Initialise();
    ASSERT_EQ(positions.GetCount(), 1u);
    // Initialise has already refreshed once, as the count of 1 shows, so with these two there are
    // three passes without an application and still a single report.
    positions.Refresh();
    positions.Refresh();
    EXPECT_EQ(Checks(), std::vector<std::string>{"pGameApp"});
    // The creature is counted although it could not be projected, so its position is still the
    // zero it started with.
    EXPECT_EQ(positions.GetPosition(0).x, 0.0f);
    EXPECT_EQ(positions.GetUnitSize().x, 0.0f);
}

}  // namespace
