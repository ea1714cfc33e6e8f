// World points to screen pixels and HUD points back to world points, through the application's
// view or a camera's own.

#include "CameraTestSupport.h"

#include "Grubs/tests/SceneEngine.h"

#include "Grubs/Cameras/BaseCamera.h"
#include "Grubs/Cameras/LocalCamera.h"
#include "Grubs/Cameras/ScreenProjection.h"
#include "Grubs/Hud/HudToWorldTranslation.h"

namespace CameraTest {
namespace {

using GrubsTest::CameraViewApp;
using GrubsTest::MakeViewCamera;

// An orthographic view 20 x 10 units round its axis.
constexpr XCameraFrustum kOrthographic = {-10, 10, -5, 5, 1, 300, true};

class ProjectionTest : public CameraFixture
{
protected:
    // gtest runs this once, ahead of the suite's first test, so the scene engine is in use before
    // a test makes an engine camera.
    static void SetUpTestSuite() { GrubsTest::UseSceneEngine(); }
};

TEST_F(ProjectionTest, TheViewsCentreLandsMidScreenAndYIsNotFlipped)
{
    const QelPtr<XCamera> pView = MakeViewCamera({30, 40, 100}, {30, 40, 0}, kOrthographic);
    // While this object lives, a null camera passed to Project means its view.
    CameraViewApp app(pView, 800, 600);
    // The view is 20 x 10 units on 800 x 600 pixels, so a unit is 40 pixels across and 60 down.
    // {40, 45} is 10 and 5 units off the axis: 400 + 400 = 800 and 300 + 300 = 600, a larger world
    // y giving a larger screen y. The last row's depth of -50 changes nothing in an orthographic
    // view.
    struct Case
    {
        XVector3f world;
        float x, y;
    } const cases[] = {{{30, 40, 0}, 400, 300}, {{40, 45, 0}, 800, 600}, {{30, 35, 0}, 400, 0}, {{25, 40, -50}, 200, 300}};
    for (const Case& c : cases) {
        // Starts at -1 so that the 0 expected in z must have been written by the call.
        XVector3f screen = {-1, -1, -1};
        ScreenProjection::Project(nullptr, c.world, screen);
        EXPECT_FLOAT_EQ(screen.x, c.x) << c.world.x << "," << c.world.y;
        EXPECT_FLOAT_EQ(screen.y, c.y) << c.world.x << "," << c.world.y;
        EXPECT_EQ(screen.z, 0.0f);
    }

    // A camera passed in is used in place of the application's; a perspective view keeps its axis
    // at the centre however far along it the point is moved.
    const QelPtr<XCamera> pOther = MakeViewCamera({0, 0, 100}, {0, 0, 0}, {-1, 1, -0.75f, 0.75f, 1, 1000, false});
    // Through the application's view the origin would land at x 400 - 30 * 40 = -800, so a result
    // at mid-screen can only come from pOther.
    XVector3f screen{};
    ScreenProjection::Project(pOther, {0, 0, 0}, screen);
    EXPECT_FLOAT_EQ(screen.x, 400.0f);
    EXPECT_FLOAT_EQ(screen.y, 300.0f);
    ScreenProjection::Project2D({40, 45}, screen);
    EXPECT_FLOAT_EQ(screen.x, 800.0f);
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(ProjectionTest, ProjectingManyRewritesEveryPointAndNoneForACountOfZero)
{
    const QelPtr<XCamera> pView = MakeViewCamera({0, 0, 100}, {0, 0, 0}, kOrthographic);
    CameraViewApp app(pView, 800, 600);
    XVector2f points[3] = {{0, 0}, {10, 5}, {-10, -5}};
    // Zero and negative counts both return with the array untouched, so the points are still world
    // units for the real call below.
    ScreenProjection::ProjectMany2D(0, points);
    ScreenProjection::ProjectMany2D(-1, points);
    EXPECT_EQ(points[1].x, 10.0f);
    // The pixels overwrite the world points in place; projecting the same array a second time
    // would take pixels for world units.
    ScreenProjection::ProjectMany2D(3, points);
    const XVector2f expected[3] = {{400, 300}, {800, 600}, {0, 0}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(points[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(points[i].y, expected[i].y) << i;
    }
}

// On a 480 x 360 screen HUD points are screen pixels: translating to the world and projecting back
// gives the point again.
TEST_F(ProjectionTest, HudPointsTranslatedToTheWorldProjectBackToThemselves)
{
    const QelPtr<XCamera> pView = MakeViewCamera({50, 20, 100}, {50, 20, 0}, kOrthographic);
    CameraViewApp app(pView, 480, 360);
    float points[8] = {0, 0, 240, 180, 480, 360, 100, 300};
    // A second copy of the HUD points, because HudToWorld overwrites the first with world
    // coordinates.
    const float hud[8] = {0, 0, 240, 180, 480, 360, 100, 300};
    // The count is in points, not floats: 4 points are 8 floats, stored as x, y pairs.
    HudToWorldTranslation::HudToWorld(points, 4);
    EXPECT_FLOAT_EQ(points[2], 50.0f) << "the centre is on the view's axis";
    EXPECT_FLOAT_EQ(points[3], 20.0f);
    // 480 pixels span 20 units, so the right edge is 240 / 24 = 10 units from the axis at x 50.
    EXPECT_FLOAT_EQ(points[4], 60.0f);
    for (int i = 0; i < 4; ++i) {
        XVector3f screen{};
        ScreenProjection::Project2D({points[2 * i], points[2 * i + 1]}, screen);
        // The round trip goes through float arithmetic twice, so the comparison allows a small
        // rounding error.
        EXPECT_NEAR(screen.x, hud[2 * i], 0.001f) << i;
        EXPECT_NEAR(screen.y, hud[2 * i + 1], 0.001f) << i;
    }
    float world[3] = {0, 0, 0};
    HudToWorldTranslation::PointToWorld(240, 180, world);
    EXPECT_FLOAT_EQ(world[0], 50.0f);
    EXPECT_FLOAT_EQ(world[1], 20.0f);
}

TEST_F(ProjectionTest, WithoutAnApplicationOrASceneCameraNothingChanges)
{
    XVector3f screen = {7, 8, 9};
    ScreenProjection::Project(nullptr, {0, 0, 0}, screen);
    float points[2] = {1, 2};
    HudToWorldTranslation::HudToWorld(points, 1);
    XVector2f many[1] = {{3, 4}};
    ScreenProjection::ProjectMany2D(1, many);
    EXPECT_EQ(screen.x, 7.0f);
    EXPECT_EQ(points[0], 1.0f);
    EXPECT_EQ(many[0].x, 3.0f);
    // One report for each of the three calls, and each left its output as it was.
    EXPECT_EQ(asserts.Entries().size(), 3u);
    EXPECT_TRUE(asserts.Saw("pGameApp"));

    // A held camera of another class projects nothing.
    CameraViewApp app(nullptr, 800, 600);
    ScreenProjection::Project(nullptr, {0, 0, 0}, screen);
    HudToWorldTranslation::HudToWorld(points, 1);
    EXPECT_EQ(screen.x, 7.0f);
    EXPECT_EQ(points[0], 1.0f);
}

// A started camera places its own engine camera at its eye (or the one given) for the projection.
TEST_F(ProjectionTest, ACameraProjectsThroughItsOwnEngineCamera)
{
    const QelPtr<XCamera> pScene = MakeViewCamera({0, 0, 100}, {0, 0, 0}, kOrthographic);
    // The application's view is put far away at 999, so a projection that used it in place of the
    // camera's own would miss the expected pixels by thousands.
    CameraViewApp app(MakeViewCamera({999, 999, 1}, {999, 999, 0}, kOrthographic), 800, 600);
    QelPtr<LocalCamera> camera = new LocalCamera();
    camera->Start();
    ASSERT_NE(camera->GetXCamera(), nullptr) << "made by the scene graph's class identifier";
    BaseCamera::CopyViewFromXCamera(*camera, *pScene);
    EXPECT_EQ(camera->GetDesiredPosition().z, 100.0f);
    EXPECT_EQ(camera->GetZoom(), 1.0f);
    EXPECT_EQ(camera->GetProjection().fRight, 10.0f);

    // 5 units right of the axis at 40 pixels a unit: 400 + 200 = 600.
    const XVector3f screen = BaseCamera::ProjectToScreen(*camera, {5, 0, 0});
    EXPECT_FLOAT_EQ(screen.x, 600.0f);
    EXPECT_TRUE(BaseCamera::IsOnScreen(*camera, XVector2f{5, 0}, 1.0f, 1.0f));
    EXPECT_FALSE(BaseCamera::IsOnScreen(*camera, XVector3f{15, 0, 0}, 1.0f, 1.0f));
    // The two factors widen the tested area: x 15 is outside the half width of 10, but 10 * 1.5 =
    // 15 reaches it, and a point right on the edge counts as on screen.
    EXPECT_TRUE(BaseCamera::IsOnScreen(*camera, XVector3f{15, 0, 0}, 1.5f, 1.0f));
    const XVector3f eye = {10, 0, 100};
    const XVector3f lookAt = {10, 0, 0};
    // With the eye moved to x 10 the point is only 5 units off the axis, so it passes without
    // widening.
    EXPECT_TRUE(BaseCamera::IsOnScreen(*camera, XVector3f{15, 0, 0}, 1.0f, 1.0f, &eye, &lookAt));

    // Another camera copies the view whole.
    QelPtr<LocalCamera> copy = new LocalCamera();
    copy->Start();
    // Only the desired zoom changes, so finding 2 on the copy shows that pending targets are
    // copied along with the current view.
    camera->SetDesiredZoom(2.0f);
    BaseCamera::CopyViewFrom(*camera, *copy);
    EXPECT_EQ(copy->GetPosition().x, camera->GetPosition().x);
    EXPECT_EQ(copy->GetDesiredLookAt().z, camera->GetLookAt().z);
    EXPECT_EQ(copy->GetDesiredZoom(), 2.0f);
    // The top of 5 has come from pScene's frustum through the first camera and into the copy's own
    // engine camera.
    EXPECT_EQ(copy->GetXCamera()->GetFrustum().fTop, 5.0f);
    EXPECT_EQ(asserts.Count(), 0u);
}

}  // namespace
}  // namespace CameraTest
