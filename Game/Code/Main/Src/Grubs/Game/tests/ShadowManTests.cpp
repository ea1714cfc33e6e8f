// The shadow manager over a real render-pass script: the passes by shadow quality, the light
// locator's aim and the two view cameras, an application that draws nothing, and the fit of a
// shadow camera around the slice of a view between the bounds' faces.
#include "Grubs/Game/ShadowMan.h"

#include "Grubs/Cameras/CameraHelpers.h"
#include "Grubs/Game/GameApp.h"
#include "Grubs/tests/RenderSetupTestSupport.h"
#include "Grubs/tests/SceneEngine.h"

#include "XS/XCamera.h"
#include "XS/XGroup.h"
#include "XS/XTransform.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

// Layers are looked up as pass and layer name joined by a colon, so 'Main:Landscape' and
// 'MainBack:Background' in the tests depend on the names given here.
constexpr const char* kShadowScript =
    "Define Pass 'ForegroundShadow' Using Canvas None { 'Shadow' }\n"
    "Define Pass 'BackgroundShadow' Using Canvas None { 'Shadow' }\n"
    "Define Pass 'Main' Using Canvas None { 'Landscape' 'GuiBackground' }\n"
    "Define Pass 'MainBack' Using Canvas None { 'Background' }\n";

// The frustum's values run left, right, bottom, top, near, far, then true for an orthographic
// projection. Up is +y, so a camera that looks down -z has its x and y along the world's.
QelPtr<XCamera> Camera(const XVector3f& eye, const XVector3f& target, const XCameraFrustum& frustum)
{
    QelPtr<XCamera> pCamera = new XCamera;
    pCamera->SetPosition(eye.x, eye.y, eye.z);
    pCamera->SetTarget(target.x, target.y, target.z);
    pCamera->SetUpDirection(0.0f, 1.0f, 0.0f);
    pCamera->SetFrustum(frustum);
    return pCamera;
}

class ShadowManTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { GrubsTest::UseSceneEngine(); }

    void SetUp() override
    {
        // The last quality is static and outlives the manager. If it were kept, the frame on which
        // a test expects the missing passes to be reported would depend on the test that ran
        // before.
        ShadowMan::ForgetLastQuality();
        setup.emplace(kShadowScript);
        // The tests use the result of FindPass and FindLayer without a check, so a script that
        // does not parse has to stop the test here.
        ASSERT_EQ(setup->parsed, S_OK);
        app.SetupRenderPasses();
        shadows = new ShadowMan;
    }

    void TearDown() override
    {
        // The manager is released while the passes and cameras of the setup still exist; the setup
        // goes after it.
        shadows = nullptr;
        setup.reset();
        ShadowMan::ForgetLastQuality();
        // Setting up the passes hands the screen's view width to the cameras' margins.
        CameraHelpers::SetViewWidthFactor(CameraHelpers::kAuthoredViewWidthFactor);
    }

    ScenePass* Pass(const char* pszName) { return setup->script->FindPass(pszName); }

    // Optional, so that a test can put another script in its place and TearDown can end it before
    // the other members are destroyed.
    std::optional<GrubsTest::RenderSetupScope> setup;
    GameApp app;
    QelPtr<ShadowMan> shadows;
};

TEST_F(ShadowManTest, QualityOffDisablesBothPassesWhileTheShadowSurfaceLivesAndOnReenablesThem)
{
    struct Frame
    {
        int32_t quality;
        uint32_t handle;  // the "Shadow" surface's GL handle
        bool enabled;     // both passes after the frame
    };
    // The frames run in order on one manager, so each starts from the passes as the frame before
    // left them. Handle 0 stands for a surface that is not live: quality 0 disables the passes
    // only with a handle such as 7, while a quality of 1 or more enables them.
    const Frame frames[] = {
        {0, 0, true},   // no live surface: left as they are
        {0, 7, false},  // disabled
        {0, 7, false},  // every frame, also after something enabled them
        {2, 7, true},   // back on the next frame
        {3, 0, true},
        {0, 7, false},
        {1, 7, true},
    };
    XTextureMap* pSurface = setup->AddSurface("Shadow", 1024, 1024);
    for (size_t i = 0; i < std::size(frames); ++i) {
        app.Switches().m_ShadowQuality = frames[i].quality;
        pSurface->SetApiHandle(frames[i].handle);
        // One pass is switched on by hand while the quality stays 0. It must be off again after
        // the update, which would fail if the manager acted only when the quality changes.
        if (i == 2) Pass("BackgroundShadow")->SetEnabled(true);
        shadows->GraphicalUpdate(0);
        EXPECT_EQ(Pass("ForegroundShadow")->IsEnabled(), frames[i].enabled) << i;
        EXPECT_EQ(Pass("BackgroundShadow")->IsEnabled(), frames[i].enabled) << i;
    }
}

TEST_F(ShadowManTest, MissingPassesAreReportedWhenTheQualityChangesOnly)
{
    // Replaces the fixture's script with one that has neither shadow pass, so both lookups come
    // back empty.
    setup.emplace("Define Pass 'Main' Using Canvas None { 'Landscape' }\n");
    struct Frame
    {
        int32_t quality;
        bool reported;
    };
    // The remembered quality starts undefined, so a first frame at 4 checks nothing.
    const Frame frames[] = {{4, false}, {2, true}, {2, false}, {0, true}, {0, false}, {4, true}};
    for (const Frame& frame : frames) {
        // A new capture for each frame, so that Saw answers for this frame alone. The changes from
        // 4 to 2, from 2 to 0 and from 0 to 4 are reported and the repeats are not; the last frame
        // shows that 4 is checked too once another quality has been remembered.
        QelAssertCapture asserts;
        app.Switches().m_ShadowQuality = frame.quality;
        shadows->GraphicalUpdate(0);
        EXPECT_EQ(asserts.Saw("Foreground shadow pass missing!"), frame.reported) << frame.quality;
        EXPECT_EQ(asserts.Saw("Background shadow pass missing!"), frame.reported) << frame.quality;
    }
}

TEST_F(ShadowManTest, TheLightLocatorAimsBothShadowCamerasAlongItsYAxisThroughItsPosition)
{
    // The two view cameras stand at different distances and are separate objects, so a mix-up of
    // foreground and background would show in the pointer comparisons below.
    QelPtr<XCamera> pMain = Camera({0, 0, 600}, {0, 0, 0}, {-1, 1, -1, 1, 30, 14000, false});
    QelPtr<XCamera> pBack = Camera({0, 0, 900}, {0, 0, 0}, {-1, 1, -1, 1, 30, 14000, false});
    setup->script->FindLayer("Main:Landscape")->SetCamera(pMain);
    setup->script->FindLayer("MainBack:Background")->SetCamera(pBack);

    // No locator: the aim stays, the view cameras are taken all the same.
    const XVector3f before = app.GetForegroundShadowCamera()->GetPosition();
    shadows->FindLightLocator("Main:Landscape", "MainBack:Background");
    EXPECT_EQ(app.GetForegroundShadowCamera()->GetPosition().x, before.x);
    EXPECT_EQ(shadows->GetForegroundView(), static_cast<IXCamera*>(pMain));
    EXPECT_EQ(shadows->GetBackgroundView(), static_cast<IXCamera*>(pBack));

    // A locator in the background layer is found when the foreground layer has none.
    QelPtr<XGroup> pLocator = new XGroup;
    pLocator->SetName("LightLocator");
    QelPtr<XTransform> pTransform = new XTransform;
    pTransform->SetTranslate({200.0f, 50.0f, -30.0f});
    pTransform->SetRotate({0.0f, 0.0f, 0.6f});
    pLocator->SetCore(pTransform);
    setup->script->FindLayer("MainBack:Background")->GetGroup()->AppendChild(pLocator);
    // The locator is looked up during the call, so one added afterwards takes effect only with
    // another call.
    shadows->FindLightLocator("Main:Landscape", "MainBack:Background");

    // The expected direction is the y axis turned by the locator's rotation alone. The translation
    // is left out because a direction has no place, and the engine's own matrix settles which way
    // a positive angle turns.
    XMatrix4f rotation;
    rotation.SetIdentity();
    rotation.RotateZ(0.6f);
    XVector3f d;
    rotation.TransformPoint({0.0f, 1.0f, 0.0f}, d);
    EXPECT_NEAR(shadows->GetLightDirection().x, d.x, 1e-6f);
    EXPECT_NEAR(shadows->GetLightDirection().y, d.y, 1e-6f);
    // The locator lies midway between eye and target, 1000 units from each. With an angle of 0.6
    // the direction's y is cos 0.6, about 0.825, so the eye's y is near 50 - 825 = -775 and the
    // target's near 875. A turn about z leaves z at the locator's -30.
    for (XCamera* pShadow : {app.GetForegroundShadowCamera(), app.GetBackgroundShadowCamera()}) {
        EXPECT_NEAR(pShadow->GetPosition().x, 200.0f - 1000.0f * d.x, 1e-3f);
        EXPECT_NEAR(pShadow->GetPosition().y, 50.0f - 1000.0f * d.y, 1e-3f);
        EXPECT_NEAR(pShadow->GetTarget().x, 200.0f + 1000.0f * d.x, 1e-3f);
        EXPECT_NEAR(pShadow->GetTarget().y, 50.0f + 1000.0f * d.y, 1e-3f);
        EXPECT_EQ(pShadow->GetTarget().z, -30.0f);
        EXPECT_EQ(pShadow->GetUp().y, 1.0f);
    }
}

TEST_F(ShadowManTest, AnApplicationThatDrawsNoFramesLeavesThePassesAndTheCamerasAlone)
{
    // With a live surface quality 0 would disable both passes, and with the view camera set below
    // quality 2 would fit the foreground shadow camera. Both would be seen here if the manager did
    // not first ask whether the application draws.
    setup->AddSurface("Shadow", 1024, 1024)->SetApiHandle(7);
    QelPtr<XCamera> pMain = Camera({0, 0, 600}, {0, 0, 0}, {-1, 1, -1, 1, 30, 14000, false});
    setup->script->FindLayer("Main:Landscape")->SetCamera(pMain);
    shadows->FindLightLocator("Main:Landscape", "MainBack:Background");
    const XCameraFrustum before = app.GetForegroundShadowCamera()->GetFrustum();
    app.DisableRendering();
    for (const int32_t nQuality : {0, 2}) {
        app.Switches().m_ShadowQuality = nQuality;
        shadows->GraphicalUpdate(0);
        EXPECT_TRUE(Pass("ForegroundShadow")->IsEnabled()) << nQuality;
        EXPECT_TRUE(Pass("BackgroundShadow")->IsEnabled()) << nQuality;
        EXPECT_EQ(app.GetForegroundShadowCamera()->GetFrustum().fLeft, before.fLeft) << nQuality;
    }
}

// FindLightLocator takes the view cameras from the layers. Where a layer has none there is no view
// to fit to, and the update must pass over that shadow camera and not use an empty pointer.
TEST_F(ShadowManTest, AnEmptyViewCameraLeavesItsShadowCameraAlone)
{
    app.Switches().m_ShadowQuality = 2;
    const XCameraFrustum before = app.GetBackgroundShadowCamera()->GetFrustum();
    shadows->FindLightLocator("Main:Landscape", "MainBack:Background");  // the layers have no cameras
    shadows->GraphicalUpdate(0);
    const XCameraFrustum& after = app.GetBackgroundShadowCamera()->GetFrustum();
    EXPECT_EQ(after.fLeft, before.fLeft);
    EXPECT_EQ(after.fNear, before.fNear);
}

// The view and the bounds go in, and the expected frustum is given in the shadow camera's own
// space. The bounds are a minimum and a maximum corner.
struct FitCase
{
    const char* name;
    XCameraFrustum view;
    ShadowBounds bounds;
    XCameraFrustum expected;
};

// Left comes out greater than right and bottom greater than top, so the fitted frustum is mirrored
// in both directions. Near and far are the distances from z = 500 to the faces at 20 and -20,
// hence 480 and 520. The perspective view is widest at the far face, 120 units from its eye: 120 *
// 0.5 = 60 and 120 * 0.25 = 30. The flat box has both faces at z = 0, so near and far are both
// 500.
TEST(ShadowManFit, TheShadowProjectionCoversTheViewsSliceBetweenTheFaces)
{
    GrubsTest::UseSceneEngine();
    // The view looks down -z from z = 100, the shadow camera down -z from z = 500: their x and y
    // agree with the world's.
    const FitCase cases[] = {
        {"orthographic view", {-10, 10, -5, 5, 1, 1000, true}, {{-100, -100, -20}, {100, 100, 20}},
         {10, -10, 5, -5, 480, 520, true}},
        {"perspective view", {-0.5f, 0.5f, -0.25f, 0.25f, 1, 1000, false}, {{-100, -100, -20}, {100, 100, 20}},
         {60, -60, 30, -30, 480, 520, true}},
        {"flat box", {-10, 10, -5, 5, 1, 1000, true}, {{-100, -100, 0}, {100, 100, 0}}, {10, -10, 5, -5, 500, 500, true}},
    };
    for (const FitCase& c : cases) {
        QelPtr<XCamera> pView = Camera({0, 0, 100}, {0, 0, 0}, c.view);
        // The starting frustum differs from each expected one in its six distances, so a value
        // that the fit left alone would be noticed.
        QelPtr<XCamera> pShadow = Camera({0, 0, 500}, {0, 0, 0}, {-1, 1, -1, 1, 1, 2, true});
        ShadowMan::FitShadowCamera(*pView, *pShadow, c.bounds);
        const XCameraFrustum& f = pShadow->GetFrustum();
        EXPECT_NEAR(f.fLeft, c.expected.fLeft, 1e-3f) << c.name;
        EXPECT_NEAR(f.fRight, c.expected.fRight, 1e-3f) << c.name;
        EXPECT_NEAR(f.fBottom, c.expected.fBottom, 1e-3f) << c.name;
        EXPECT_NEAR(f.fTop, c.expected.fTop, 1e-3f) << c.name;
        EXPECT_NEAR(f.fNear, c.expected.fNear, 1e-3f) << c.name;
        EXPECT_NEAR(f.fFar, c.expected.fFar, 1e-3f) << c.name;
        // The projection stays orthographic also when the view is a perspective one.
        EXPECT_TRUE(f.bProjectionOption) << c.name;
    }
}

TEST(ShadowManFit, ARayAlongTheFacesLeavesTheShadowCameraAsItWas)
{
    // These tests have no fixture, so each asks for the scene engine itself.
    GrubsTest::UseSceneEngine();
    // An orthographic view along x: its rays run within the box's z faces.
    QelPtr<XCamera> pView = Camera({600, 0, 0}, {0, 0, 0}, {-10, 10, -5, 5, 1, 1000, true});
    // Left and bottom differ, -1 and -2, so that the checks below can tell the two apart.
    QelPtr<XCamera> pShadow = Camera({0, 0, 500}, {0, 0, 0}, {-1, 1, -2, 2, 1, 2, true});
    QelAssertCapture asserts;
    ShadowMan::FitShadowCamera(*pView, *pShadow, {{-100, -100, -20}, {100, 100, 20}});
    const XCameraFrustum& f = pShadow->GetFrustum();
    EXPECT_EQ(f.fLeft, -1.0f);
    EXPECT_EQ(f.fBottom, -2.0f);
    EXPECT_EQ(f.fFar, 2.0f);
    // A ray parallel to the faces has no crossing point. Dividing by its zero z component would
    // put an infinity or a NaN into the extents and from there into the projection matrix.
    EXPECT_TRUE(std::isfinite(pShadow->GetProjectionMatrix().m[0][0]));
}

}  // namespace
