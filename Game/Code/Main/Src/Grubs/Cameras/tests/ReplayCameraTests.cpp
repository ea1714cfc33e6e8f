// The replay cameras: the slow motion around the recorded impact and who may write it, the zoom
// cameras' blend between launch and impact, the static camera's fixed eye, and what they do with
// a duplicate or events they cannot use.

#include "CameraTestSupport.h"

#include "Grubs/Cameras/ReplayCamera.h"
#include "Grubs/Flow/ReplaySeg.h"

#include <limits>

namespace CameraTest {
namespace {

using Event = PlayedBackReplay::Event;

constexpr uint32_t kImpact = ReplaySeg::kType_GrubDamage;
constexpr uint32_t kReleased = ReplaySeg::kType_GadgetReleased;
constexpr uint32_t kDeployed = ReplaySeg::kType_Deployed;

class ReplayCameraTest : public CameraViewFixture
{
protected:
    void SetUp() override
    {
        CameraViewFixture::SetUp();
        tracking = MakeCamera<TrackingCamera>();
        asserts.Clear();
    }
    void TearDown() override
    {
        tracking = nullptr;
        CameraViewFixture::TearDown();
    }

    template <class T>
    QelPtr<T> MakeReplayCamera(BaseCamera* pDuplicate)
    {
        QelPtr<T> pCamera = MakeCamera<T>();
        pCamera->SetDuplicate(pDuplicate);
        return pCamera;
    }
    // One graphical pass at the game time.
    void Frame(ReplayCamera& camera, uint32_t uNow)
    {
        taskMan->SetTime(uNow);
        camera.GraphicalUpdate(uNow);
    }
    void StartAt(ReplayCamera& camera, uint32_t uNow)
    {
        camera.SetFlag(kReplayFlag_Start, true);
        Frame(camera, uNow);
        ASSERT_TRUE(camera.TestFlag(kReplayFlag_Running));
    }

    QelPtr<TrackingCamera> tracking;
};

// The rate holds from SloMoBeforeImpact before the impact to SloMoAfterImpact after it, both
// ends included; an inactive camera computes it but only the active one hands it to the
// application, and a stop puts the application back to 1.0.
TEST_F(ReplayCameraTest, TheSlowMotionRateHoldsAroundTheImpactAndOnlyTheActiveCameraWritesIt)
{
    TimeScaleApp app(scene, 800, 600);
    PlayedBackReplay played({{kReleased, 9000, 0, 400, 100}, {kImpact, 10000, 0, 600, 200}});
    QelPtr<ReplayLandscapeCam> camera = MakeReplayCamera<ReplayLandscapeCam>(tracking);
    StartAt(*camera, 8000);
    EXPECT_EQ(camera->GetStartTime(), 8000u);
    EXPECT_EQ(camera->GetLaunchTime(), 9000u);
    EXPECT_EQ(camera->GetImpactTime(), 10000u);
    EXPECT_EQ(camera->GetPosition().x, 500.0f) << "the landscape camera takes its duplicate's view";

    const struct
    {
        uint32_t uNow;
        float fScale;
    } cases[] = {{9499, 1.0f}, {9500, 0.25f}, {10000, 0.25f}, {11000, 0.25f}, {11001, 1.0f}};
    for (const bool bActive : {false, true}) {
        camera->SetActive(bActive);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.uNow) + (bActive ? " active" : " inactive"));
            app.scales.clear();
            Frame(*camera, c.uNow);
            EXPECT_EQ(camera->GetTimeScale(), c.fScale);
            EXPECT_EQ(app.scales, bActive ? std::vector<float>{c.fScale} : std::vector<float>{});
        }
    }
    app.scales.clear();
    camera->SetFlag(kReplayFlag_Stop, true);
    Frame(*camera, 10100);
    EXPECT_EQ(app.scales, (std::vector<float>{1.0f, 1.0f})) << "stopped while running, and while active";
    EXPECT_FALSE(camera->TestFlag(kReplayFlag_Running));
    EXPECT_FALSE(camera->TestFlag(kReplayFlag_Stop));
    EXPECT_EQ(camera->GetTimeScale(), 1.0f);
    EXPECT_EQ(asserts.Count(), 0u);
}

// The window is computed without wrapping: an impact earlier than the lead starts it at 0, a
// trail past the clock's end does not bring it round to the start; without an impact the
// impact is the start time.
TEST_F(ReplayCameraTest, TheSlowMotionWindowNeverWrapsAndWithoutAnImpactStartsAtTheStart)
{
    const struct
    {
        const char* what;
        std::vector<Event> events;
        uint32_t uStart;
        std::vector<std::pair<uint32_t, bool>> checks;
    } cases[] = {
        {"impact before the lead", {{kImpact, 200, 0, 0, 0}}, 0, {{0, true}, {1200, true}, {1201, false}}},
        {"trail past the end", {{kImpact, 0xFFFFFF00u, 0, 0, 0}}, 0, {{0xFFFFFFFFu, true}, {500, false}, {0xFFFFFD0Bu, false}}},
        {"no impact", {{kReleased, 100, 0, 0, 0}}, 3000, {{3000, true}, {4000, true}, {4001, false}, {2400, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlayedBackReplay played(c.events);
        QelPtr<ReplayLandscapeCam> camera = MakeReplayCamera<ReplayLandscapeCam>(tracking);
        StartAt(*camera, c.uStart);
        for (const auto& [uNow, bSlow] : c.checks) EXPECT_EQ(camera->IsInSlowMotion(uNow), bSlow) << uNow;
    }
}

// A zoom camera blends its distance and zoom from the launch to the impact, held to at least
// MinZoomTime; the vertigo camera keeps looking at the impact until the zoom ends, then turns to
// what the tracking camera follows.
TEST_F(ReplayCameraTest, ZoomCamerasBlendFromLaunchToAtLeastMinZoomTimeAndVertigoHoldsTheImpact)
{
    GrubsTest::CameraViewApp app(scene, 800, 600);
    PlayedBackReplay played({{kReleased, 1000, 0, 400, 100}, {kImpact, 1200, 0, 600, 200}});
    QelPtr<ReplayZoomCam> zoomIn = MakeReplayCamera<ReplayZoomCam>(tracking);
    zoomIn->SetType(ReplayZoomCam::kType_ZoomIn);
    StartAt(*zoomIn, 900);
    EXPECT_EQ(zoomIn->GetZoomEndTime(), 2500u) << "impact 200 ms after launch, at least 1500";
    EXPECT_EQ(zoomIn->GetPosition().z, 400.0f);
    EXPECT_EQ(zoomIn->GetPosition().x, 500.0f) << "the duplicate's eye";
    const struct
    {
        uint32_t uNow;
        float fDistance;
        float fZoom;
    } steps[] = {{950, 400, 1}, {1750, 275, 1.5f}, {2500, 150, 2}, {3000, 150, 2}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.uNow);
        Frame(*zoomIn, step.uNow);
        EXPECT_FLOAT_EQ(zoomIn->GetDesiredPosition().z, step.fDistance);
        EXPECT_FLOAT_EQ(zoomIn->GetZoom(), step.fZoom);
    }

    ActivityWorld activities;
    activities.Add(900, 100, kInterest_High);
    tracking->StartTracking();
    tracking->LogicalUpdate(900);
    tracking->GraphicalUpdate(900);
    ASSERT_TRUE(tracking->IsFollowing());
    QelPtr<ReplayZoomCam> vertigo = MakeReplayCamera<ReplayZoomCam>(tracking);
    vertigo->SetType(ReplayZoomCam::kType_Vertigo);
    StartAt(*vertigo, 900);
    EXPECT_EQ(vertigo->GetLookAt().x, 600.0f);
    EXPECT_EQ(vertigo->GetPosition().x, 600.0f) << "centred on the impact";
    for (uint32_t uNow : {1500u, 2500u}) {
        Frame(*vertigo, uNow);
        EXPECT_EQ(vertigo->GetDesiredLookAt().x, 600.0f) << uNow;
        EXPECT_EQ(vertigo->GetDesiredLookAt().y, 200.0f) << uNow;
    }
    Frame(*vertigo, 2533);
    EXPECT_EQ(vertigo->GetDesiredLookAt().x, 900.0f) << "after the zoom: the followed object, off screen";
    EXPECT_EQ(asserts.Count(), 0u);
}

// The static camera stands over the middle of the launch and the impact (the duplicate's eye
// without either), OffsetY higher and Distance back; it turns to the followed object.
TEST_F(ReplayCameraTest, TheStaticCameraStandsOverTheShotOrTheDuplicatesEye)
{
    const struct
    {
        const char* what;
        std::vector<Event> events;
        XVector3f eye;
    } cases[] = {
        {"no events", {}, {500, 270, 550}},
        {"launch and impact", {{kDeployed, 100, 0, 400, 100}, {kImpact, 200, 0, 600, 200}}, {500, 170, 250}},
        {"an impact at no place", {{kDeployed, 100, 0, 400, 100}, {kImpact, 200, 0, std::numeric_limits<float>::infinity(), 0}},
         {400, 120, 250}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlayedBackReplay played(c.events);
        QelPtr<ReplayStaticPosCam> camera = MakeReplayCamera<ReplayStaticPosCam>(tracking);
        StartAt(*camera, 0);
        EXPECT_EQ(camera->GetPosition().x, c.eye.x);
        EXPECT_EQ(camera->GetPosition().y, c.eye.y);
        EXPECT_EQ(camera->GetPosition().z, c.eye.z);
        EXPECT_EQ(camera->GetTrackingCamera(), tracking);
        Frame(*camera, 33);
        EXPECT_EQ(camera->GetDesiredLookAt().x, tracking->GetLookAt().x) << "following nothing: the tracking look-at";
    }
}

// A duplicate that is not a tracking camera leaves the cameras following nothing: they look where
// the duplicate looks. Missing duplicates and types, and the base's slots, are reported.
TEST_F(ReplayCameraTest, ADuplicateThatTracksNothingAndMissingDuplicatesOrTypesAreHandled)
{
    PlayedBackReplay played({{kImpact, 500, 0, 600, 200}});
    QelPtr<LocalSpectatorCam> spectator = MakeCamera<LocalSpectatorCam>();
    spectator->SetLookAt(520, 240, 0);
    for (uint32_t eType : {ReplayZoomCam::kType_ZoomOut, ReplayZoomCam::kType_Vertigo}) {
        QelPtr<ReplayZoomCam> zoom = MakeReplayCamera<ReplayZoomCam>(spectator);
        zoom->SetType(eType);
        StartAt(*zoom, 0);
        EXPECT_EQ(zoom->GetTrackingCamera(), nullptr);
        Frame(*zoom, 3000);
        EXPECT_EQ(zoom->GetDesiredLookAt().x, 520.0f) << eType;
    }
    QelPtr<ReplayStaticPosCam> fixed = MakeReplayCamera<ReplayStaticPosCam>(spectator);
    StartAt(*fixed, 0);
    Frame(*fixed, 33);
    EXPECT_EQ(fixed->GetDesiredLookAt().x, 520.0f);
    EXPECT_EQ(asserts.Count(), 0u);

    const struct
    {
        const char* what;
        std::function<void()> call;
        const char* report;
    } cases[] = {
        {"no duplicate", [&] { fixed->SetDuplicate(nullptr); }, "pDuplicateCam"},
        {"type 3", [&] { QelPtr<ReplayZoomCam>(new ReplayZoomCam())->SetType(ReplayZoomCam::kType_Num); },
         "ZoomTypeEnum < kType_Num"},
        {"start without a type",
         [&] {
             QelPtr<ReplayZoomCam> untyped = MakeReplayCamera<ReplayZoomCam>(spectator);
             untyped->SetFlag(kReplayFlag_Start, true);
             Frame(*untyped, 0);
             Frame(*untyped, 33);
             EXPECT_EQ(untyped->GetDesiredPosition().z, 300.0f) << "nothing started: the scene's distance";
             EXPECT_EQ(untyped->GetZoomEndTime(), 0u);
         },
         "m_Gd.m_eType < kType_Num"},
        {"the base's start", [&] { QelPtr<ReplayCamera>(new ReplayCamera())->OnReplayStart(); },
         "This virtual method should always be overridden!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        asserts.Clear();
        c.call();
        EXPECT_TRUE(asserts.Saw(c.report));
    }
    EXPECT_EQ(fixed->GetDuplicate(), spectator) << "a null duplicate is kept out";
}

}  // namespace
}  // namespace CameraTest
