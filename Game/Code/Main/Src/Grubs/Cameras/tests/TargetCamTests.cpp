// The target camera: easing, timed moves along the path and their durations, the dead zone that
// keeps a point in view, the framing of two points and the limits it keeps to.

#include "CameraTestSupport.h"

#include "Grubs/Hud/HudToWorldTranslation.h"

#include <cmath>
#include <functional>
#include <limits>

namespace CameraTest {
namespace {

using GrubsTest::CameraViewApp;

// A started target camera with the scene's view.
class TargetCamTest : public CameraViewFixture
{
protected:
    void SetUp() override
    {
        CameraViewFixture::SetUp();
        camera = MakeCamera<TargetCam>();
    }
    void TearDown() override
    {
        camera = nullptr;
        CameraViewFixture::TearDown();
    }

    QelPtr<TargetCam> camera;
};

TEST(TargetCamEase, TheEaseModesShapeThePathParameter)
{
    struct Case
    {
        int32_t eEase;
        float f;
        float fExpected;
    } const cases[] = {{kEase_In, 0.25f, 0.15625f}, {kEase_In, 0.75f, 0.75f},   {kEase_Out, 0.25f, 0.25f},
                       {kEase_Out, 0.75f, 0.84375f}, {kEase_InOut, 0.75f, 0.84375f}, {kEase_InOut, 0.5f, 0.5f},
                       {kEase_None, 0.3f, 0.3f},    {7, 0.3f, 0.3f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(TargetCam::Ease(c.eEase, c.f), c.fExpected) << c.eEase << " " << c.f;
}

// Durations come from scripts and the director: a move lasts at least 1 ms and at most an hour,
// and one of no length (or not a number) stops the camera.
TEST_F(TargetCamTest, AMoveLastsItsDurationHeldToAMillisecondAndAnHour)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    struct Case
    {
        float fSeconds;
        bool bMoving;
        uint32_t uLength;
    } const cases[] = {{1.5f, true, 1500},     {0.0015f, true, 1},         {0.0001f, true, 1},
                       {1e9f, true, 3600000},  {kInfinity, true, 3600000}, {0.0f, false, 0},
                       {-2.0f, false, 0},      {kNaN, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fSeconds);
        camera->PlaceAt({500, 250, 300}, {0, 0});
        camera->LogicalUpdate(1000);
        const XVector2f point = {600, 260};
        camera->FramePoints(&point, 1, c.fSeconds, kEase_InOut, {0, 0});
        EXPECT_EQ(camera->IsMoving(), c.bMoving);
        if (!c.bMoving) continue;
        EXPECT_EQ(camera->GetMoveStart(), 1000u) << "the time of the last view update";
        EXPECT_EQ(camera->GetMoveEnd() - camera->GetMoveStart(), c.uLength);
        // The shortest moves end on the point at the next update, with a finite path.
        if (c.uLength == 1) {
            camera->LogicalUpdate(1033);
            EXPECT_FALSE(camera->IsMoving());
            EXPECT_EQ(camera->GetPosition().x, 600.0f);
            EXPECT_EQ(camera->GetPosition().y, 260.0f);
        }
    }
}

// Along a move the eye follows the path; the look-at waits one update, then follows the path with
// the look offset blended toward the move's offset; at the end the eye is on the desired place.
TEST_F(TargetCamTest, AMoveFollowsThePathAndTheLookAtWaitsOneUpdate)
{
    camera->LogicalUpdate(1000);
    const XVector2f point = {620, 280};
    camera->FramePoints(&point, 1, 1.0f, kEase_None, {10, -5});
    EXPECT_EQ(camera->GetDesiredLookAt().x, 630.0f);

    camera->LogicalUpdate(1500);
    const float fHalfway = camera->GetPosition().x;
    EXPECT_GT(fHalfway, 500.0f);
    EXPECT_LT(fHalfway, 620.0f);
    EXPECT_EQ(camera->GetLookAt().x, 500.0f) << "the look delay is set first";
    EXPECT_EQ(camera->GetLookDelayEnd(), 1600u);

    camera->LogicalUpdate(1533);
    EXPECT_FLOAT_EQ(camera->GetLookAt().x, camera->GetPathPosition().x + 10.0f * 0.533f);
    camera->LogicalUpdate(2000);
    EXPECT_FALSE(camera->IsMoving());
    EXPECT_EQ(camera->GetPosition().x, 620.0f);
    EXPECT_EQ(camera->GetPosition().y, 280.0f);
    EXPECT_FLOAT_EQ(camera->GetLookAt().x, 630.0f);
    EXPECT_FLOAT_EQ(camera->GetLookAt().y, 275.0f);
    EXPECT_EQ(camera->GetLookAt().z, 0.0f);

    // The graphical pass only applies the queue: the view stays.
    camera->GraphicalUpdate(2016);
    EXPECT_EQ(camera->GetPosition().x, 620.0f);
}

// On a 1280 x 720 screen: a dead zone of half the screen is 320 pixels either side; a point 480
// pixels right of the eye is 160 pixels (half the room to the edge) outside it.
TEST_F(TargetCamTest, KeepInViewMovesTowardAPointOutsideTheDeadZoneOnly)
{
    CameraViewApp app(scene, 1280, 720);
    // The world point shown 480 pixels right of the centre: HUD (1120, 360) x 480 / 1280.
    float right[2] = {420.0f, 135.0f};
    HudToWorldTranslation::HudToWorld(right, 1);
    const float fRight = right[0];
    struct Case
    {
        const char* what;
        XVector2f point;
        float a;
        float fExpectedX;
    } const cases[] = {
        {"480 pixels right, a = 0.5", {fRight, 250}, 0.5f, 500.0f + 0.5f * 40.0f},
        {"inside the dead zone: no drift", {520, 250}, 0.5f, 500.0f},
        {"a above 1 is the whole screen", {fRight, 250}, 7.0f, 500.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        camera->KeepInView(c.point, c.a, 0.5f, 40.0f);
        // Within half a pixel of the excess: the HUD point is found through the scene's view.
        EXPECT_NEAR(camera->GetDesiredPosition().x, c.fExpectedX, 0.05f);
        EXPECT_NEAR(camera->GetDesiredLookAt().x, c.fExpectedX, 0.05f);
        EXPECT_EQ(camera->GetDesiredPosition().y, 250.0f);
        EXPECT_EQ(camera->GetKeptPoint().x, c.point.x);
    }
}

// The requests' values come from gadgets, scripts and the director: one that is not finite changes
// nothing.
TEST_F(TargetCamTest, RequestsWithValuesThatAreNotFiniteChangeNothing)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    const XVector2f points[2] = {{600, 250}, {kInfinity, 250}};
    struct Case
    {
        const char* what;
        std::function<void()> call;
    } const cases[] = {
        {"a kept point", [&] { camera->KeepInView({kNaN, 0}, 0.5f, 0.5f, 40.0f); }},
        {"a kept point's speed", [&] { camera->KeepInView({600, 250}, 0.5f, 0.5f, kInfinity); }},
        {"a framed point", [&] { camera->FramePoints(points, 2, 1.0f, kEase_None, {0, 0}); }},
        {"a framing's offset", [&] { camera->FramePoints(points, 1, 1.0f, kEase_None, {kNaN, 0}); }},
        {"a snap's eye", [&] { camera->PlaceAt({10, kNaN, 300}, {0, 0}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.call();
        EXPECT_EQ(camera->GetDesiredPosition().x, 500.0f);
        EXPECT_EQ(camera->GetPosition().y, 250.0f);
        EXPECT_EQ(camera->GetDesiredLookAt().x, 500.0f);
        EXPECT_FALSE(camera->IsMoving());
    }
}

TEST_F(TargetCamTest, TwoPointsAreFramedAtTheNearestDistanceTheyFitWithinTheLimits)
{
    CameraViewApp app(scene, 800, 600);
    struct Case
    {
        const char* what;
        XVector2f points[2];
        float fDistance;
    } const cases[] = {
        {"close together: Close", {{480, 250}, {520, 250}}, 150.0f},
        {"across the landscape: at most Far", {{0, 250}, {1000, 250}}, 600.0f},
        {"in between: the first step out that fits", {{300, 250}, {700, 250}}, 300.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        camera->FramePoints(c.points, 2, 0.0f, kEase_None, {0, 0});
        EXPECT_EQ(camera->GetDesiredPosition().x, 500.0f);
        EXPECT_EQ(camera->GetDesiredPosition().z, c.fDistance);
        EXPECT_EQ(camera->GetDesiredLookAt().x, c.points[0].x) << "the look-at stays on the first point";
    }
}

// No near limit: a desired distance below Close stays; above Far it is held to Far.
TEST_F(TargetCamTest, TheCameraKeepsEveryLimitButTheNearOne)
{
    EXPECT_EQ(camera->GetClampEdges(), 11u);
    camera->SetDesiredPositionZ(100.0f);
    camera->LogicalUpdate(33);
    EXPECT_EQ(camera->GetDesiredPosition().z, 100.0f);
    camera->SetDesiredPositionZ(900.0f);
    camera->LogicalUpdate(66);
    EXPECT_EQ(camera->GetDesiredPosition().z, 600.0f);
}

}  // namespace
}  // namespace CameraTest
