// The crop-to-fit camera: the activities it collects and frames, its distance search and damping,
// expiry of ended activities, the landscape clamp and its limits.

#include "CameraTestSupport.h"

#include <optional>

namespace CameraTest {
namespace {

using GrubsTest::CameraViewApp;

// A started crop-to-fit camera with the scene's view, on an 800 x 600 screen showing that view,
// with an activity list.
class CropToFitCameraTest : public CameraViewFixture
{
protected:
    void SetUp() override
    {
        CameraViewFixture::SetUp();
        app.emplace(scene, 800, 600);
        activities.emplace();
        camera = MakeCamera<CropToFitCamera>();
    }
    void TearDown() override
    {
        camera = nullptr;
        activities.reset();
        app.reset();
        CameraViewFixture::TearDown();
    }

    void Frame(uint32_t uNow)
    {
        camera->LogicalUpdate(uNow);
        camera->GraphicalUpdate(uNow);
    }

    std::optional<CameraViewApp> app;
    std::optional<ActivityWorld> activities;
    QelPtr<CropToFitCamera> camera;
};

// One activity fits at once: the eye goes over it at the Close distance (the OffsetY of the level
// of the distance the camera had), looking at it on the landscape plane. Levels below the minimum
// are not framed.
TEST_F(CropToFitCameraTest, OneActivityIsFramedFromAboveAtTheCloseDistance)
{
    activities->Add(300, 200, 1);
    activities->Add(520, 260, kInterest_Medium);
    Frame(1000);
    ASSERT_EQ(camera->GetTrackedCount(), 1u);
    EXPECT_EQ(camera->GetDesiredPosition().x, 520.0f);
    EXPECT_EQ(camera->GetDesiredPosition().y, 270.0f) << "Mid's OffsetY, the level the camera was at";
    EXPECT_EQ(camera->GetDesiredPosition().z, 150.0f);
    EXPECT_EQ(camera->GetDesiredLookAt().x, 520.0f);
    EXPECT_EQ(camera->GetDesiredLookAt().y, 260.0f);
    EXPECT_EQ(camera->GetDesiredLookAt().z, 0.0f);
    EXPECT_EQ(asserts.Count(), 0u);
}

// The distance grows in ZoomChangeDelta steps from the minimum until everything fits (never past
// Far); a change of MinZoomChange or less is ignored, and after a change the distance holds for
// ZoomChangeTime ms.
TEST_F(CropToFitCameraTest, TheDistanceStepsOutUntilAllFitsAndIsDamped)
{
    const TrackableHandle left = activities->Add(400, 250, kInterest_Medium);
    const TrackableHandle right = activities->Add(600, 250, kInterest_Medium);
    Frame(1000);
    EXPECT_EQ(camera->GetDesiredPosition().z, 150.0f) << "100 units either side fit 0.8 from 123 units on";
    struct Case
    {
        const char* what;
        float fLeft, fRight;
        float fLeastChange;
        uint32_t uTime;
        float fExpected;
    } const cases[] = {
        {"wider, but within the hold", 300, 700, 5, 1500, 150.0f},
        {"wider after the hold: four 25-unit steps", 300, 700, 5, 2000, 250.0f},
        {"a step of MinZoomChange or less is ignored", 280, 720, 30, 3100, 250.0f},
        {"across the landscape: at most Far", 0, 1000, 30, 3200, 600.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameOptions::SetFloat("Camera.CropCam.MinZoomChange", c.fLeastChange);
        activities->Owner(left).position = {c.fLeft, 250};
        activities->Owner(right).position = {c.fRight, 250};
        Frame(c.uTime);
        EXPECT_EQ(camera->GetDesiredPosition().z, c.fExpected);
        EXPECT_EQ(camera->GetDesiredPosition().x, 500.0f);
    }
}

// An activity that ends stays framed until ActivityExpiryDelay ms after the first refresh that no
// longer lists it; one that comes back before then is current again.
TEST_F(CropToFitCameraTest, AnEndedActivityStaysFramedForTheExpiryDelay)
{
    const TrackableHandle first = activities->Add(400, 250, kInterest_Medium);
    activities->Add(600, 250, kInterest_Medium);
    Frame(1000);
    ASSERT_EQ(camera->GetTrackedCount(), 2u);
    activities->Remove(first);
    Frame(1100);
    EXPECT_EQ(camera->GetTracked(0).uExpiry, 1100u);
    Frame(1600);
    EXPECT_EQ(camera->GetTrackedCount(), 2u) << "not past 1100 + 500";
    Frame(1601);
    ASSERT_EQ(camera->GetTrackedCount(), 1u);
    EXPECT_EQ(camera->GetTracked(0).x, 600.0f) << "the last record took the expired one's place";

    const TrackableHandle back = activities->Add(650, 250, kInterest_Medium);
    Frame(1700);
    activities->Remove(back);
    Frame(1800);
    activities->man->SetActivityType(activities->man->AddActivity(back), kInterest_Medium);
    Frame(2000);
    EXPECT_EQ(camera->GetTracked(1).uExpiry, CropToFitCamera::kCurrent) << "current again: no expiry";
    Frame(2500);
    EXPECT_EQ(camera->GetTrackedCount(), 2u);
}

// Positions outside the landscape are pulled to its sides, top and water line (with the offsets
// of the desired distance) before they are framed.
TEST_F(CropToFitCameraTest, TrackedPositionsAreHeldInsideTheLandscape)
{
    world.Install(1000, 500, 60);
    const TrackableHandle outside = activities->Add(-50, 900, kInterest_Medium);
    Frame(1000);
    // At 300 (Mid): Width 20, Top 200.
    EXPECT_EQ(camera->GetTracked(0).x, 20.0f);
    EXPECT_EQ(camera->GetTracked(0).y, 700.0f);
    activities->Owner(outside).position = {1100, -20};
    camera->SetDesiredPositionZ(150.0f);
    Frame(1033);
    // At 150 (Close): Width 10, Bottom 5 above the water.
    EXPECT_EQ(camera->GetTracked(0).x, 990.0f);
    EXPECT_EQ(camera->GetTracked(0).y, 65.0f);
}

// More current activities than the list holds are reported and leave the lists as they were;
// records inside their expiry delay and new activities together stop at the list's size, reported
// once; a distance step of 0 or less takes one step to Far, reported once.
TEST_F(CropToFitCameraTest, TheListsNeverOverflowAndABadStepEndsTheSearch)
{
    std::vector<QelPtr<PlacedEntity>> entities;
    std::vector<TrackableHandle> handles;
    for (int i = 0; i < 60; ++i) {
        entities.push_back(new PlacedEntity({100.0f + 10.0f * static_cast<float>(i), 250.0f}));
        handles.push_back(entities.back()->GetHandle());
    }
    camera->TakeActivityList(handles.data(), 30);
    camera->GraphicalUpdate(1000);
    ASSERT_EQ(camera->GetTrackedCount(), 30u);
    camera->TakeActivityList(handles.data(), 50);
    EXPECT_TRUE(asserts.Saw("!\"kActivityPosMax too low, please increase appropriately\""));
    camera->GraphicalUpdate(1016);
    EXPECT_EQ(camera->GetTrackedCount(), 30u) << "the list stays as it was";

    // The 30 ended ones stay inside their delay while 30 new ones arrive: 20 fit.
    asserts.Clear();
    for (const uint32_t uTime : {1033u, 1050u}) {
        camera->TakeActivityList(handles.data() + 30, 30);
        camera->GraphicalUpdate(uTime);
        EXPECT_EQ(camera->GetTrackedCount(), 50u);
    }
    EXPECT_EQ(asserts.Entries().size(), 1u);
    EXPECT_TRUE(asserts.Saw("m_uTrackedCount < kActivityPosMax"));

    asserts.Clear();
    GameOptions::SetFloat("Camera.CropCam.ZoomChangeDelta", 0.0f);
    camera->GraphicalUpdate(3000);
    camera->GraphicalUpdate(3033);
    EXPECT_EQ(camera->GetDesiredPosition().z, 600.0f);
    EXPECT_EQ(asserts.Entries().size(), 1u);
    EXPECT_TRUE(asserts.Saw("fZoomChangeDelta > 0.0f"));
}

// With nothing tracked the camera only keeps its desired distance at Close or more, and the
// minimum framing distance is never below Close.
TEST_F(CropToFitCameraTest, WithNothingTrackedOnlyTheCloseLimitHolds)
{
    camera->SetDesiredPositionZ(60.0f);
    camera->SetDesiredPositionX(333.0f);
    Frame(1000);
    EXPECT_EQ(camera->GetDesiredPosition().z, 150.0f);
    EXPECT_EQ(camera->GetDesiredPosition().x, 333.0f);
    camera->SetMinDistance(20.0f);
    EXPECT_EQ(camera->GetMinDistance(), 150.0f);
    camera->SetMinDistance(420.0f);
    EXPECT_EQ(camera->GetMinDistance(), 420.0f);
}

}  // namespace
}  // namespace CameraTest
