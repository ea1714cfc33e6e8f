// How the view side chooses its camera between requests: the player's camera input (moves of the
// free view, centring, zoom taps and holds), the director of each shown camera at a turn's start
// and during it, and the replay view entered and left after restores.

#include "CameraTestSupport.h"

#include "Grubs/Creatures/tests/GrubTestSupport.h"

#include "Grubs/Flow/ReplaySeg.h"

#include <functional>
#include <optional>

namespace CameraTest {
namespace {

using Event = PlayedBackReplay::Event;

// A camera manager with its view side over a 1000 x 500 landscape, the scene camera at
// (500, 250, 300), an application of 800 x 600 holding it, and the creatures of the creature
// tests: creature 0 is the current one, at (300, 120).
class CameraDirectorTest : public GrubTest::GrubWorldTest
{
protected:
    static void SetUpTestSuite() { GrubsTest::UseSceneEngine(); }

    void SetUp() override
    {
        GrubWorldTest::SetUp();
        for (QelClass* pClass : kViewSideClasses) qelmo->RegisterClass(pClass);
        WriteCameraOptions();
        round = new BaseRoundStats();
        round->SetLandscapeSize({1000, 500});
        tracker = GrubTracker::Create();
        tracker->Start();
        Grub& grub = MakeGrub(0);
        grub.SetPosition(false, 300.0f, 120.0f);
        grub.SetInPlay(true, true);
        tracker->AddGrub(&grub);
        SetTurnGrub(0);
        scene = GrubsTest::MakeViewCamera({500, 250, 300}, {500, 250, 0}, kCameraTestFrustum);
        app.emplace(scene, 800, 600);
        QelPtr<IXUnknown> pObject = CameraMan::c_class.CreateInstance();
        man = static_cast<CameraMan*>(static_cast<IXSerializable*>(pObject.operator->()));
        view = man->GetViewSide();
        man->Start();
        man->SetSceneCamera(scene);
        view->GetInput().Apply(kInputMessage_Focus, 0, 0.0f);
        asserts.Clear();
    }
    void TearDown() override
    {
        view = nullptr;
        man = nullptr;
        app.reset();
        scene = nullptr;
        round = nullptr;
        GameOptions::Release();
        for (QelClass* pClass : kViewSideClasses) {
            qelmo->UnregisterClass(pClass);
            QelClassManager::UnregisterClass(pClass);
        }
        GrubWorldTest::TearDown();
    }

    void Step(uint32_t uNow)
    {
        taskMan->SetTime(uNow);
        man->LogicalUpdate(uNow);
        view->LogicalUpdate(uNow);
        man->GraphicalUpdate(uNow);
        view->GraphicalUpdate(uNow);
    }
    void Press(uint32_t eInput) { view->GetInput().Apply(15, eInput, 1.0f); }
    void Release(uint32_t eInput) { view->GetInput().Apply(14, eInput, 0.0f); }
    void SetValue(uint32_t eInput, float fValue) { view->GetInput().Apply(12, eInput, fValue); }
    void ClearInput()
    {
        view->GetInput().Reset();
        view->GetInput().Apply(kInputMessage_Focus, 0, 0.0f);
    }
    // The camera at once, whatever is shown.
    void Show(uint32_t eCamera, uint32_t uNow)
    {
        view->RequestSwap(eCamera, kSwapType_Cut, view->GetCurrentCameraType());
        Step(uNow);
        ASSERT_EQ(view->GetCurrentCameraType(), eCamera);
    }

    QelPtr<BaseRoundStats> round;
    QelPtr<XCamera> scene;
    std::optional<GrubsTest::CameraViewApp> app;
    QelPtr<CameraMan> man;
    BadCameraMan* view = nullptr;
};

// Any movement hands the view to the free view (a pad deflection of 0.15 too, though it lies in the
// 0.2 dead zone and moves nothing); the pad wins over the keys and the keys over the pointer; the
// moves are UserInputMoveSpeed (the pointer's UserInputMouseMoveSpeed) a second.
TEST_F(CameraDirectorTest, MovementTakesTheViewForTheFreeViewAndMovesItByPadKeysOrPointer)
{
    const struct
    {
        const char* what;
        std::function<void()> input;
        XVector2f move;
    } cases[] = {
        {"pad in the dead zone", [&] { SetValue(kCameraInput_AxisX, 0.15f); }, {0, 0}},
        {"pad", [&] { SetValue(kCameraInput_AxisX, 0.5f); SetValue(kCameraInput_AxisY, 0.3f); }, {1.65f, -0.99f}},
        {"pad over keys", [&] { SetValue(kCameraInput_AxisY, -0.5f); Press(kCameraInput_Left); }, {0, 1.65f}},
        {"keys", [&] { Press(kCameraInput_Right); Press(kCameraInput_Up); }, {3.3f, 3.3f}},
        {"both sides", [&] { Press(kCameraInput_Left); Press(kCameraInput_Right); }, {0, 0}},
        {"pointer", [&] { SetValue(kCameraInput_PointerDeltaX, 2.0f); SetValue(kCameraInput_PointerDeltaY, 1.0f); },
         {3.3f, -1.65f}},
    };
    uint32_t uNow = 1000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClearInput();
        Show(kCameraType_Tracking, uNow += 33);
        Step(uNow += 33);
        // The switch copies the tracking camera's view, then the move applies.
        const XVector3f before = view->GetTrackingCamera()->GetPosition();
        c.input();
        Step(uNow += 33);
        EXPECT_EQ(view->GetCurrentCameraType(), uint32_t{kCameraType_FreeView});
        EXPECT_EQ(view->GetLastUserInputTime(), uNow);
        const XVector3f after = view->GetFreeViewCam()->GetDesiredPosition();
        EXPECT_NEAR(after.x - before.x, c.move.x, 1e-3f);
        EXPECT_NEAR(after.y - before.y, c.move.y, 1e-3f);
    }
    EXPECT_EQ(asserts.Count(), 0u);
}

// Movement in the first StartTurnInputIgnoreTime ms of a turn leaves the tracking camera; the
// centre command puts the free view over the current creature at the level's OffsetY.
TEST_F(CameraDirectorTest, MovementEarlyInATurnIsIgnoredAndCentringFindsTheCurrentCreature)
{
    Step(1000);
    man->OnEnterHotSeat();
    Step(1033);
    EXPECT_EQ(view->GetInputIgnoreUntil(), 1533u);
    Press(kCameraInput_Right);
    for (uint32_t uNow : {1066u, 1533u}) {
        Step(uNow);
        EXPECT_EQ(view->GetCurrentCameraType(), uint32_t{kCameraType_Tracking}) << uNow;
    }
    Step(1534);
    EXPECT_EQ(view->GetCurrentCameraType(), uint32_t{kCameraType_FreeView});

    ClearInput();
    view->GetFreeViewCam()->DoSetDesiredPosition(700, 300, 150);
    Press(kCameraInput_Centre);
    Step(1567);
    const XVector3f eye = view->GetFreeViewCam()->GetDesiredPosition();
    EXPECT_EQ(eye.x, 300.0f);
    EXPECT_EQ(eye.y, 135.0f) << "Close's OffsetY above the creature";
    EXPECT_EQ(eye.z, 150.0f) << "the depth stays";
    EXPECT_EQ(view->GetFreeViewCam()->GetDesiredLookAt().x, 300.0f);
    EXPECT_EQ(view->GetFreeViewCam()->GetDesiredLookAt().y, 120.0f);
}

// A zoom key released within 250 ms of its press is a tap: a level nearer or further, kept within
// the three; released later it was a hold, which dollies. At Close with optical zoom a tap out
// takes the optical zoom back and a tap in does nothing.
TEST_F(CameraDirectorTest, AZoomKeyReleasedWithin250MsIsATapAndLaterAHold)
{
    const struct
    {
        const char* what;
        uint32_t eKey;
        float fDepth;
        float fZoom;
        uint32_t uHeldMs;
        float fDepthAfter;
        float fZoomAfter;
    } cases[] = {
        {"tap in", kCameraInput_ZoomIn, 300, 1, 250, 150, 1},
        {"tap out with the wheel", kCameraInput_MouseZoomOut, 300, 1, 100, 600, 1},
        {"tap out at Far", kCameraInput_ZoomOut, 600, 1, 33, 600, 1},
        {"held 251 ms", kCameraInput_ZoomIn, 300, 1, 251, 300, 1},
        {"tap out, zoomed in", kCameraInput_ZoomOut, 150, 1.5f, 200, 150, 1},
        {"tap in, zoomed in", kCameraInput_ZoomIn, 150, 1.5f, 200, 150, 1.5f},
    };
    uint32_t uNow = 1000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TrackingCamera& tracking = *view->GetTrackingCamera();
        tracking.DoSetDesiredPosition(500, 250, c.fDepth);
        tracking.SetDesiredZoom(c.fZoom);
        Press(c.eKey);
        Step(uNow += 1000);
        Release(c.eKey);
        Step(uNow + c.uHeldMs);
        EXPECT_FLOAT_EQ(tracking.GetDesiredPosition().z, c.fDepthAfter);
        EXPECT_FLOAT_EQ(tracking.GetDesiredZoom(), c.fZoomAfter);
        uNow += c.uHeldMs;
    }
    EXPECT_EQ(asserts.Count(), 0u);
}

// Held longer than 250 ms: at Close the optical zoom rises; elsewhere the camera dollies at
// UserInputMoveSpeed a second, in toward what it follows or out in depth.
TEST_F(CameraDirectorTest, AHeldZoomKeyZoomsOpticallyAtCloseAndDolliesElsewhere)
{
    TrackingCamera& tracking = *view->GetTrackingCamera();
    tracking.DoSetDesiredPosition(500, 250, 300);
    Press(kCameraInput_ZoomOut);
    Step(1000);
    Step(1251);
    EXPECT_FLOAT_EQ(tracking.GetDesiredPosition().z, 300.0f + 100.0f * 0.251f) << "out in depth";
    EXPECT_EQ(tracking.GetLookDelayEnd(), 1251u);
    Release(kCameraInput_ZoomOut);
    Step(1284);

    tracking.DoSetDesiredPosition(500, 250, 150);
    Press(kCameraInput_ZoomIn);
    Step(2000);
    Step(2300);
    EXPECT_GT(tracking.GetDesiredZoom(), 1.0f) << "optical zoom at Close";
    EXPECT_FLOAT_EQ(tracking.GetDesiredPosition().z, 150.0f);
}

// The tracking camera gives way to crop to fit once it frames CropCamSwitch.NumObjects objects,
// no sooner than CropCamSwitchTimeout after the last switch, and takes the view back when fewer
// remain.
TEST_F(CameraDirectorTest, TrackingWidensToCropToFitForEnoughObjectsAndTakesTheViewBack)
{
    ActivityWorld activities;
    activities.Add(520, 250, kInterest_High);
    const TrackableHandle a = activities.Add(300, 200, kInterest_High);
    const TrackableHandle b = activities.Add(700, 220, kInterest_High);
    view->GetTrackingCamera()->StartTracking();
    Step(900);
    Step(933);
    ASSERT_EQ(view->GetCropToFitCamera()->GetTrackedCount(), 3u);
    EXPECT_EQ(view->GetCurrentCameraType(), uint32_t{kCameraType_Tracking}) << "not before 1000 ms";
    Step(1001);
    EXPECT_EQ(view->GetCurrentCameraType(), uint32_t{kCameraType_CropToFit});
    EXPECT_EQ(view->GetLastCropSwitchTime(), 1001u);

    activities.Remove(a);
    activities.Remove(b);
    uint32_t uNow = 1001;
    while (view->GetCropToFitCamera()->GetTrackedCount() >= 3 && uNow < 3000) Step(uNow += 33);
    ASSERT_TRUE(view->GetTrackingCamera()->IsFollowing());
    EXPECT_EQ(view->GetCurrentCameraType(), uint32_t{kCameraType_CropToFit}) << "the switch time holds it";
    Step(2001);
    EXPECT_EQ(view->GetCurrentCameraType(), uint32_t{kCameraType_CropToFit});
    Step(2002);
    EXPECT_EQ(view->GetCurrentCameraType(), uint32_t{kCameraType_Tracking});
}

// With the free view shown and the followed object off its screen, nothing happens until
// FreeLookTimeout has passed since the last input; then the tracking camera takes the view back.
TEST_F(CameraDirectorTest, TheFreeViewIsTakenBackOnlyAfterFreeLookTimeout)
{
    ActivityWorld activities;
    activities.Add(900, 150, kInterest_High);
    view->GetTrackingCamera()->StartTracking();
    Step(900);
    ASSERT_TRUE(view->GetTrackingCamera()->IsFollowing());
    Press(kCameraInput_Left);
    Step(1000);
    Release(kCameraInput_Left);
    ASSERT_EQ(view->GetCurrentCameraType(), uint32_t{kCameraType_FreeView});
    // The player has moved it far from what the tracking camera follows.
    FreeViewCam& free = *view->GetFreeViewCam();
    free.SetPosition(200, 250, 300);
    free.DoSetDesiredPosition(200, 250, 300);
    free.SetLookAt(200, 250, 0);
    free.DoSetDesiredLookAt(200, 250, 0);
    for (uint32_t uNow : {1500u, 3000u}) {
        Step(uNow);
        EXPECT_EQ(view->GetCurrentCameraType(), uint32_t{kCameraType_FreeView}) << uNow;
    }
    Step(3001);
    EXPECT_EQ(view->GetCurrentCameraType(), uint32_t{kCameraType_Tracking});
}

// A turn's start: the round's zoom level at the first hot seat only, the tracking camera turns to
// the current creature (from any of the three cameras), and the end of a turn turns it there too.
TEST_F(CameraDirectorTest, ATurnStartZoomsToTheRoundsLevelOnceAndTurnsToTheCurrentCreature)
{
    MatchSpec::SetRoundValue6(0, 7);
    for (const uint32_t eCamera : {kCameraType_Tracking, kCameraType_CropToFit, kCameraType_FreeView}) {
        SCOPED_TRACE(BadCameraMan::GetCameraTypeName(eCamera));
        const uint32_t uStart = taskMan->GetGameClock() + 1000;
        Show(eCamera, uStart);
        view->GetTrackingCamera()->DoSetDesiredPosition(500, 250, 300);
        const bool bFirst = eCamera == kCameraType_Tracking;
        man->OnEnterHotSeat();
        Step(uStart + 33);
        EXPECT_EQ(view->GetCurrentCameraType(), uint32_t{kCameraType_Tracking});
        EXPECT_EQ(view->GetInputIgnoreUntil(), uStart + 533);
        EXPECT_EQ(view->GetTrackingCamera()->GetDesiredPosition().z, bFirst ? 600.0f : 300.0f)
            << "the round's level, held to Far, at the first hot seat";
        Step(uStart + 66);
        EXPECT_EQ(view->GetTrackingCamera()->GetDesiredLookAt().x, 300.0f);
        EXPECT_TRUE(view->GetTrackingCamera()->TestFlag(kTrackingFlag_Enabled));
        EXPECT_EQ(view->GetHotSeatFlags() & (kHotSeat_Entered | kHotSeat_TeamZoomNow), 0u);
    }
    tracker->GetGrub(0)->SetPosition(false, 640.0f, 100.0f);
    man->OnLeaveHotSeat();
    Step(taskMan->GetGameClock() + 33);
    Step(taskMan->GetGameClock() + 33);
    EXPECT_EQ(view->GetTrackingCamera()->GetDesiredLookAt().x, 640.0f);
    EXPECT_EQ(view->GetHotSeatFlags() & kHotSeat_Left, 0u);
}

// After a restore during a playback the replay view starts every replay camera: the landscape
// camera when the replay's impacts, blasts and deaths are enough and spread wide enough, else the
// camera the deployment recorded (a kind the table lacks is the tracking camera). After any other
// restore the view is left: the tracking camera, every replay camera stopped.
TEST_F(CameraDirectorTest, TheReplayViewPicksItsCameraFromTheRecordedEventsAndIsLeftAfter)
{
    const struct
    {
        const char* what;
        std::vector<Event> events;
        uint32_t eCamera;
    } cases[] = {
        {"spread across",
         {{ReplaySeg::kType_GrubDamage, 100, 0, 100, 100}, {ReplaySeg::kType_GrubBlasted, 200, 0, 300, 120},
          {ReplaySeg::kType_GrubKilled, 300, 0, 500, 150}, {ReplaySeg::kType_Deployed, 50, kReplayCamera_ZoomIn, 250, 80}},
         kCameraType_ReplayLandscape},
        {"spread up",
         {{ReplaySeg::kType_GrubDamage, 100, 0, 100, 100}, {ReplaySeg::kType_GrubDamage, 200, 0, 120, 300},
          {ReplaySeg::kType_GrubKilled, 300, 0, 110, 250}},
         kCameraType_ReplayLandscape},
        {"too few",
         {{ReplaySeg::kType_GrubDamage, 100, 0, 100, 100}, {ReplaySeg::kType_GrubKilled, 300, 0, 900, 150},
          {ReplaySeg::kType_Deployed, 50, kReplayCamera_StaticPos, 250, 80}},
         kCameraType_ReplayStaticPos},
        {"close together",
         {{ReplaySeg::kType_GrubDamage, 100, 0, 100, 100}, {ReplaySeg::kType_GrubDamage, 200, 0, 300, 120},
          {ReplaySeg::kType_GrubDamage, 300, 0, 200, 150}, {ReplaySeg::kType_Deployed, 50, kReplayCamera_ZoomIn, 250, 80}},
         kCameraType_ReplayZoomIn},
        {"an unknown kind", {{ReplaySeg::kType_Deployed, 50, 6, 250, 80}}, kCameraType_Tracking},
        {"no deployment", {{ReplaySeg::kType_GadgetReleased, 50, 0, 250, 80}}, kCameraType_Tracking},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            PlayedBackReplay played(c.events);
            view->OnPostRestore();
            EXPECT_TRUE(view->IsReplayViewActive());
            EXPECT_EQ(view->GetCurrentCameraType(), c.eCamera);
            EXPECT_EQ(view->GetCurrentReplayCamera(), BadCameraMan::IsReplayType(c.eCamera) ? c.eCamera : kCameraType_Num);
            for (uint32_t eCamera = kCameraType_ReplayLandscape; eCamera < kCameraType_Num; ++eCamera)
                EXPECT_TRUE(view->GetReplayCamera(eCamera)->TestFlag(kReplayFlag_Start)) << eCamera;
            if (c.events.back().uKind == ReplaySeg::kType_Deployed && c.eCamera != kCameraType_ReplayLandscape) {
                EXPECT_EQ(view->GetTrackingCamera()->GetPosition().x, 250.0f) << "snapped to the deployment";
            }
            Step(taskMan->GetGameClock() + 33);
        }
        view->OnPostRestore();
        EXPECT_FALSE(view->IsReplayViewActive());
        EXPECT_EQ(view->GetCurrentCameraType(), uint32_t{kCameraType_Tracking});
        for (uint32_t eCamera = kCameraType_ReplayLandscape; eCamera < kCameraType_Num; ++eCamera)
            EXPECT_TRUE(view->GetReplayCamera(eCamera)->TestFlag(kReplayFlag_Stop)) << eCamera;
        Step(taskMan->GetGameClock() + 33);
    }
    EXPECT_EQ(asserts.Count(), 0u);
}

}  // namespace
}  // namespace CameraTest
