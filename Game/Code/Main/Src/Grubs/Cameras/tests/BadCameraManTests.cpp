// The view side: its cameras, the mirrored requests and the winners acted on through the camera
// manager, switches and their guards, the camera input record and the saved state.

#include "CameraTestSupport.h"

#include "Grubs/Users/tests/InputTestSupport.h"
#include "Grubs/tests/MeshDoubles.h"

#include "Grubs/Gadgets/HelperSupport.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/LogicalGuiInput.h"

#include <cstring>
#include <limits>

namespace CameraTest {
namespace {

// Builds on the fixture's camera manager, view and task manager. Tests ask for something on the
// view or the manager, run a step at a given game time, and then look at the outcome.
class BadCameraManTest : public CameraManFixture
{
protected:
    // Shows the camera at once, as a Cut does.
    void Show(uint32_t eCamera)
    {
        // The switch is checked after a step, not after the request. The step is 33 ms past the
        // current game clock, so the helper can be called at any point of a test without turning
        // time back.
        view->RequestSwap(eCamera, kSwapType_Cut, view->GetCurrentCameraType());
        Step(taskMan->GetGameClock() + 33);
        // A failed ASSERT leaves this helper only; the calling test carries on with the wrong
        // camera shown.
        ASSERT_EQ(view->GetCurrentCameraType(), eCamera);
    }
};

// Every type gets its camera: the replay cameras duplicate the intro camera (landscape) or the
// tracking camera, the three zoom types are one class in three modes. A type whose class is not
// in the program is reported once and left out.
TEST_F(BadCameraManTest, StartMakesTheCamerasShowsTrackingAndReportsATypeThatIsNotInTheProgram)
{
    view->Start();
    EXPECT_EQ(asserts.Count(), 0u);
    const struct
    {
        const QelClass* kind;
        const char* name;
        // The two _Num values stand for "does not apply", so that one table can hold plain, replay
        // and zoom cameras.
        uint32_t eDuplicate;  // kCameraType_Num: none
        uint32_t eZoomType;   // ReplayZoomCam::kType_Num: not a zoom camera
    } expected[kCameraType_Num] = {
        {&LocalSpectatorCam::c_class, "Local Spectator", kCameraType_Num, ReplayZoomCam::kType_Num},
        {&FreeViewCam::c_class, "Free View", kCameraType_Num, ReplayZoomCam::kType_Num},
        {&TrackingCamera::c_class, "Tracking", kCameraType_Num, ReplayZoomCam::kType_Num},
        {&CropToFitCamera::c_class, "Crop To Fit", kCameraType_Num, ReplayZoomCam::kType_Num},
        {&TargetCam::c_class, "Target", kCameraType_Num, ReplayZoomCam::kType_Num},
        {&IntroCam::c_class, "Intro", kCameraType_Num, ReplayZoomCam::kType_Num},
        {&ReplayLandscapeCam::c_class, "Replay Landscape", kCameraType_Intro, ReplayZoomCam::kType_Num},
        {&ReplayZoomCam::c_class, "Replay Zoom In", kCameraType_Tracking, ReplayZoomCam::kType_ZoomIn},
        {&ReplayZoomCam::c_class, "Replay Zoom Out", kCameraType_Tracking, ReplayZoomCam::kType_ZoomOut},
        {&ReplayZoomCam::c_class, "Replay Vertigo", kCameraType_Tracking, ReplayZoomCam::kType_Vertigo},
        {&ReplayStaticPosCam::c_class, "Replay Static Pos", kCameraType_Tracking, ReplayZoomCam::kType_Num},
    };
    // The table is indexed by camera type, so its rows must stay in the order of the enum. A new
    // type needs a row at its own place.
    for (uint32_t eCamera = 0; eCamera < kCameraType_Num; ++eCamera) {
        SCOPED_TRACE(BadCameraMan::GetCameraTypeName(eCamera));
        BaseCamera* pCamera = view->GetCamera(eCamera);
        ASSERT_NE(pCamera, nullptr);
        EXPECT_EQ(pCamera->GetClass(), expected[eCamera].kind);
        EXPECT_STREQ(BadCameraMan::GetCameraTypeName(eCamera), expected[eCamera].name);
        ReplayCamera* pReplay = view->GetReplayCamera(eCamera);
        // The replay lookup must answer null for exactly those types that are not replay types;
        // the duplicate is compared only when there is a replay camera.
        EXPECT_EQ(pReplay != nullptr, BadCameraMan::IsReplayType(eCamera));
        if (pReplay) { EXPECT_EQ(pReplay->GetDuplicate(), view->GetCamera(expected[eCamera].eDuplicate)); }
        if (expected[eCamera].eZoomType != ReplayZoomCam::kType_Num) {
            // The cast is unchecked and rests on the table: a zoom type is given only in the rows
            // whose class is ReplayZoomCam.
            EXPECT_EQ(static_cast<ReplayZoomCam*>(pCamera)->GetType(), expected[eCamera].eZoomType);
        }
    }
    EXPECT_EQ(view->GetCurrentCameraType(), uint32_t{kCameraType_Tracking});
    EXPECT_EQ(view->GetShownCamera(), view->GetTrackingCamera());
    EXPECT_EQ(view->GetBlendFactor(), 1.0f);
    EXPECT_TRUE(view->GetHotSeatFlags() & kHotSeat_TeamZoomNext);
    for (uint32_t eFlag = 0; eFlag < kEnabled_Num; ++eFlag) EXPECT_TRUE(view->TestEnabled(eFlag));
    // The save buffers and the tree size in the later tests use this same 73, so a new saved field
    // has to change them together.
    EXPECT_EQ(view->GetDataSize(), 73u);
    EXPECT_EQ(view->GetCameraActions(), nullptr) << "headless: no rig, nothing reported";
    EXPECT_TRUE(Linker::IsRegistered(BadCameraMan::kInputName, 0));
    EXPECT_EQ(Linker::GetLinkCount(LogicalGuiInput::kNode_CameraMan), 1u);

    // The class is away only while the second Start makes its cameras. It is registered again at
    // once, before the results are looked at.
    qelmo->UnregisterClass(&ReplayStaticPosCam::c_class);
    view->Start();
    qelmo->RegisterClass(&ReplayStaticPosCam::c_class);
    EXPECT_EQ(view->GetCamera(kCameraType_ReplayStaticPos), nullptr);
    EXPECT_EQ(view->GetReplayCamera(kCameraType_ReplayStaticPos), nullptr);
    EXPECT_TRUE(asserts.Saw("A camera type has not been created! (Replay Static Pos)"));
    EXPECT_EQ(asserts.Count(), 1u) << "once a start";
    view->RequestSwap(kCameraType_ReplayStaticPos, kSwapType_Cut, kCameraType_Tracking);
    Step(33);
    EXPECT_EQ(view->GetCurrentCameraType(), uint32_t{kCameraType_Tracking}) << "no such camera: refused";
    // kCameraType_Num also serves as the answer "no replay camera is current", so a refused switch
    // must not leave the refused type here.
    EXPECT_EQ(view->GetCurrentReplayCamera(), uint32_t{kCameraType_Num});
}

TEST_F(BadCameraManTest, AZoomWhileCropToFitIsShownMovesTheTrackingCamera)
{
    // The two cameras get different depths, 150 and 450, and neither is the 300 of the middle zoom
    // level. Moving the wrong camera, or both, would therefore show.
    view->GetTrackingCamera()->SetDesiredPositionZ(150.0f);
    Show(kCameraType_CropToFit);
    view->GetCropToFitCamera()->SetDesiredPositionZ(450.0f);
    const int32_t nZoom = man->RequestZoom(kRequestTypeZoom_Mid);
    Step(1000);
    // Mirror looks up the view's copy of a request by the id that the manager gave out. The copy's
    // state is set by the view when it acts on the winner.
    EXPECT_EQ(Mirror(nZoom).m_eState, kRequestState_InProgress);
    EXPECT_EQ(view->GetTrackingCamera()->GetDesiredPosition().z, 300.0f);
    EXPECT_EQ(view->GetCropToFitCamera()->GetDesiredPosition().z, 450.0f);
    EXPECT_FALSE(view->TestEnabled(kEnabled_UserZoom)) << "a zoom request wins";
    man->EndRequest(nZoom);
    Step(1033);
    // User zoom comes back in the step after the request ends, not in the EndRequest call.
    EXPECT_TRUE(view->TestEnabled(kEnabled_UserZoom));
}

// A target request that wins while the target camera is shown swaps nothing (a blend into it
// runs on); when it ends the tracking camera takes over from the target camera's view.
TEST_F(BadCameraManTest, TheTargetCameraIsKeptWhileItsRequestWinsAndCopiedBackFromAfter)
{
    Step(467);
    // This switch is asked for directly on the view, before there is any target request. The
    // request that follows then finds its camera already shown, in the middle of a blend.
    view->RequestSwap(kCameraType_Target, kSwapType_Blend, view->GetCurrentCameraType());
    Step(500);
    EXPECT_FLOAT_EQ(view->GetBlendFactor(), 0.2f) << "a blend starts at BlendInitialSpeed and grows in the pass";
    const int32_t nTarget = man->RequestCamera(kRequestTypeCamera_Target);
    Step(533);
    EXPECT_EQ(view->GetCurrentCameraType(), uint32_t{kCameraType_Target});
    // The factor goes from 0.2 to 0.3 in one step of 33 ms. A second switch to the same camera
    // would have broken that run.
    EXPECT_FLOAT_EQ(view->GetBlendFactor(), 0.3f) << "no swap: the blend runs on";
    EXPECT_FALSE(view->TestEnabled(kEnabled_UserMove));

    // The target camera is put where the tracking camera is not, so that the values checked below
    // can only come from copying its view.
    view->GetTargetCam()->PlaceAt({123, 234, 345}, {0, -10});
    man->EndRequest(nTarget);
    Step(566);
    EXPECT_EQ(view->GetCurrentCameraType(), uint32_t{kCameraType_Tracking});
    EXPECT_EQ(view->GetBlendFactor(), 1.0f) << "Copy Current shows the camera at once";
    const XVector3f position = view->GetTrackingCamera()->GetPosition();
    EXPECT_EQ(position.x, 123.0f);
    EXPECT_EQ(position.z, 345.0f);
    // The second argument of PlaceAt is an offset from the eye: 234 - 10 gives a look-at height of
    // 224.
    EXPECT_EQ(view->GetTrackingCamera()->GetLookAt().y, 224.0f);
    // The active flag has to move with the switch, leaving one of the two cameras active.
    EXPECT_TRUE(view->GetTrackingCamera()->TestFlag(kCameraFlag_Active));
    EXPECT_FALSE(view->GetTargetCam()->TestFlag(kCameraFlag_Active));
    EXPECT_TRUE(view->TestEnabled(kEnabled_UserMove));
}

TEST_F(BadCameraManTest, OfTwoEqualTargetRequestsOneIsInProgressHere)
{
    const int32_t nFirst = man->RequestCamera(kRequestTypeCamera_Target);
    const int32_t nSecond = man->RequestCamera(kRequestTypeCamera_Target);
    const int32_t nZoom = man->RequestZoom(kRequestTypeZoom_Close);
    // Two steps are run to show that the choice is stable: the equal requests must not take turns
    // from frame to frame.
    for (uint32_t uTime : {33u, 66u}) {
        Step(uTime);
        EXPECT_EQ(Mirror(nFirst).m_eState, kRequestState_InProgress);
        // The loser stays New and waits. The zoom request is of another kind, so it does not
        // compete with the target requests and wins beside them.
        EXPECT_EQ(Mirror(nSecond).m_eState, kRequestState_New);
        EXPECT_EQ(Mirror(nZoom).m_eState, kRequestState_InProgress);
    }
    EXPECT_EQ(asserts.Count(), 0u);
}

// An intro request whose intro has finished is reported finished here, and the intro camera stays
// until the request ends.
TEST_F(BadCameraManTest, AFinishedIntroIsStateThreeAndKeepsTheIntroCamera)
{
    // The fake resources have to be in place before Start is called again, because that is where
    // the view makes its rigs. Without them there are no camera actions, as in the headless start.
    auto* manager = Provide(CLSID_XGraphicalResourceManager, new GrubsTest::FakeGraphicalResourceManager);
    manager->resources["Camera"] = {{"In", 4.0f}};
    manager->resources["CameraActions"] = {{"Shake", 0.5f}};
    // With finishedPlays at -1 the intro keeps running for as long as the test wants; setting it
    // to 0 later lets it end.
    manager->prepare = [](const std::string&, GrubsTest::FakeMeshInstance& rig) { rig.finishedPlays = -1; };
    view->Start();
    man->SetSceneCamera(scene);
    EXPECT_NE(view->GetCameraActions(), nullptr);
    asserts.Clear();

    const int32_t nIntro = man->RequestCamera(kRequestTypeCamera_Intro);
    Step(1000);
    EXPECT_EQ(view->GetCurrentCameraType(), uint32_t{kCameraType_Intro});
    EXPECT_TRUE(view->GetIntroCam()->TestFlag(kIntroFlag_Playing));
    EXPECT_EQ(Mirror(nIntro).m_eState, kRequestState_InProgress);
    // front() is the first mesh instance the fake handed out. The test relies on that one being
    // the rig the intro plays on.
    manager->made.front()->finishedPlays = 0;
    Step(1033);
    Step(1066);
    EXPECT_EQ(Mirror(nIntro).m_eState, kRequestState_Finished);
    EXPECT_EQ(view->GetCurrentCameraType(), uint32_t{kCameraType_Intro});
    // The view and the manager keep separate states: the view's copy is finished while the manager
    // still answers no. The intro camera is given up only after EndRequest.
    EXPECT_FALSE(man->IsRequestFinished(nIntro)) << "the logical table waits for its time-out";
    man->EndRequest(nIntro);
    Step(1099);
    EXPECT_EQ(view->GetCurrentCameraType(), uint32_t{kCameraType_Tracking});
}

// A full mirrored table answers -1; ids outside the table or of free records change nothing; bad
// types, levels and flags are refused.
TEST_F(BadCameraManTest, BadIdsTypesLevelsAndFlagsAreReportedAndChangeNothing)
{
    // Ids are record indices given out from 0 upwards, so filling the empty table yields 0 to 19
    // and the next request finds no room.
    for (uint32_t i = 0; i < kMaxRequests; ++i) EXPECT_EQ(view->AddShakeRequest(1.0f), static_cast<int32_t>(i));
    EXPECT_EQ(view->AddZoomRequest(kRequestTypeZoom_Far), kInvalidCameraRequestId);
    EXPECT_TRUE(asserts.Saw("i < kMaxRequests"));
    // Record 5 is freed here, so that the third case below can end an id that is in range but not
    // active.
    view->EndViewRequest(5);
    struct Case
    {
        const char* what;
        std::function<void()> call;
        const char* report;
    } const cases[] = {
        {"end -1", [&] { view->EndViewRequest(kInvalidCameraRequestId); }, "tId < kMaxRequests"},
        {"end 20", [&] { view->EndViewRequest(20); }, "tId < kMaxRequests"},
        {"end a free record", [&] { view->EndViewRequest(5); }, "m_Gd.m_Request[tId].IsActive()"},
        {"camera type 11", [&] { EXPECT_EQ(view->GetCamera(kCameraType_Num), nullptr); }, "eCamera < kCameraType_Num"},
        {"zoom level 3", [&] { view->ZoomToLevel(3, kCameraType_Tracking); }, "ZoomTypeEnum < kZoomType_Num"},
        {"flag 3", [&] { EXPECT_FALSE(view->TestEnabled(kEnabled_Num)); }, "eFlag < kEnabled_Num"},
    };
    // The depth is kept to show at the end that the refused zoom level did not move the tracking
    // camera.
    const float fDepth = view->GetTrackingCamera()->GetDesiredPosition().z;
    // Ids -1 and 20 are stopped by the same upper bound, which is why both cases expect the same
    // report. Each case must give exactly one report, so the earlier ones are cleared first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        asserts.Clear();
        c.call();
        EXPECT_EQ(asserts.Entries().size(), 1u);
        EXPECT_TRUE(asserts.Saw(c.report));
        // After each case the 19 other records must still be active and record 5 still free. This
        // catches a bad id that ends somebody else's request.
        for (int32_t i = 0; i < static_cast<int32_t>(kMaxRequests); ++i) EXPECT_EQ(view->GetViewRequest(i).IsActive(), i != 5);
    }
    EXPECT_EQ(view->GetTrackingCamera()->GetDesiredPosition().z, fDepth);
}

// A Copy Current switch to the intro camera is reported; a switch to the shown camera does nothing
// unless it is a Cut.
TEST_F(BadCameraManTest, SwitchesToTheShownCameraNeedACutAndCopyingIntoTheIntroIsReported)
{
    Step(0);
    view->RequestSwap(kCameraType_FreeView, kSwapType_Blend, kCameraType_Tracking);
    Step(33);
    EXPECT_FLOAT_EQ(view->GetBlendFactor(), 0.2f);
    view->RequestSwap(kCameraType_FreeView, kSwapType_Blend, kCameraType_FreeView);
    Step(66);
    // The step from 0.2 to 0.3 is the ordinary growth of the running blend, so the repeated Blend
    // request neither restarted nor finished it.
    EXPECT_FLOAT_EQ(view->GetBlendFactor(), 0.3f) << "nothing to do: the blend runs on";
    view->RequestSwap(kCameraType_FreeView, kSwapType_Cut, kCameraType_FreeView);
    Step(99);
    // A Cut is carried out even when source and target are the same camera, which makes it the way
    // to finish a blend early.
    EXPECT_EQ(view->GetBlendFactor(), 1.0f);
    EXPECT_EQ(asserts.Count(), 0u);
    // The report comes from the request itself, so no step is needed. The count of zero is checked
    // before it because this report is expected.
    view->RequestSwap(kCameraType_Intro, kSwapType_CopyCurrent, kCameraType_FreeView);
    EXPECT_TRUE(asserts.Saw("eToCamera != kCameraType_Intro"));
}

// The record takes the camera channels' events; other channels and values that are not finite are
// ignored; the hot seat clears latched presses and a save clears the whole record.
TEST_F(BadCameraManTest, TheCameraInputRecordTakesOnlyCameraChannelsAndIsResetBeforeASave)
{
    InputSystem::Initialise();
    // "Fire" is registered beside the camera channels so that a valid channel with no place in the
    // camera record can be sent.
    InputTest::RegisterChannels({"Fire", "CameraLeft", "CameraRight", "CameraUp", "CameraDown", "CameraZoomIn",
                                 "CameraZoomOut", "CameraAxisX", "CameraAxisY", "PointerDeltaX", "PointerDeltaY",
                                 "CameraCentre", "CameraMouseZoomIn", "CameraMouseZoomOut"});
    HelperChannels::ForgetAll();
    const auto channel = [](const char* pszName) { return static_cast<int32_t>(InputSystem::FindChannel(pszName)); };

    view->HandleInput(kInputMessage_Focus, 0, 0.0f);
    view->HandleInput(15, channel("CameraMouseZoomOut"), 1.0f);
    view->HandleInput(12, channel("CameraAxisX"), -0.5f);
    view->HandleInput(12, channel("Fire"), 1.0f);
    // NaN must be dropped before it is stored: it would pass through later arithmetic into the
    // camera's position. The slot therefore still reads 0.
    view->HandleInput(12, channel("CameraAxisY"), std::numeric_limits<float>::quiet_NaN());
    // This is a reference to the view's own record, not a copy, so the checks after the hot seat
    // see the changed state without fetching it again.
    const CameraInput& input = view->GetInput();
    EXPECT_TRUE(input.HasFocus());
    EXPECT_TRUE(input.GetState(kCameraInput_MouseZoomOut, true) & CameraInput::kState_Held) << "slot 12 is listened to";
    EXPECT_EQ(input.GetValue(kCameraInput_AxisX, true), -0.5f);
    EXPECT_EQ(input.GetValue(kCameraInput_AxisY, true), 0.0f);
    // Every slot but the two that were fed must still be 0, which also shows that the "Fire" event
    // did not land in a neighbouring slot.
    for (uint32_t uSlot = 0; uSlot < kCameraInput_Num; ++uSlot)
        if (uSlot != kCameraInput_MouseZoomOut && uSlot != kCameraInput_AxisX) { EXPECT_EQ(input.GetValue(uSlot), 0.0f) << uSlot; }

    man->OnEnterHotSeat();
    man->GraphicalUpdate(33);
    EXPECT_EQ(input.GetState(kCameraInput_MouseZoomOut), 0x01) << "the latches go, the level stays";

    uint8_t run[73];
    // This run is taken before OnPreSave and compared at the end. It proves that the record held
    // something to clear.
    ASSERT_EQ(view->SaveLiveData(run), 73u);
    view->OnPreSave();
    uint8_t saved[73];
    view->SaveLiveData(saved);
    const CameraInput fresh;
    // The comparison covers the first bytes of the run, so the input record has to stay at its
    // front and be written with the same layout as in memory.
    EXPECT_EQ(std::memcmp(saved, &fresh, sizeof fresh), 0) << "disabled, every value and state 0";
    EXPECT_NE(std::memcmp(run, saved, sizeof saved), 0);

    InputSystem::Shutdown();
    HelperChannels::ForgetAll();
}

// The view side is the camera manager's child in the tree: a whole tree saves and restores, and a
// restore leaves no blend and no followed object.
TEST_F(BadCameraManTest, TheViewSideSavesAndRestoresWithTheTree)
{
    QelPtr<TaskObject> root = new TaskObject();
    taskMan->SetRoot(root);
    // Only the manager is added by hand; the view comes in as its child and must not be added a
    // second time.
    taskMan->AddChild(root, man);
    EXPECT_EQ(man->GetFirstChild(), view);
    EXPECT_EQ(taskMan->GetStateSize(), 4u + 1u + 337u + 73u);

    ActivityWorld activities;
    // The tracking camera needs an activity to follow, otherwise there would be no followed object
    // for the restore to drop.
    activities.Add(520, 250, kInterest_High);
    view->GetTrackingCamera()->StartTracking();
    view->RequestSwap(kCameraType_FreeView, kSwapType_Blend, kCameraType_Tracking);
    taskMan->LogicalUpdate(0);
    taskMan->GraphicalUpdate(16);
    // These two checks make sure that the state really has a followed object and an unfinished
    // blend before it is saved. Without them the checks after the restore could pass for nothing.
    EXPECT_TRUE(view->GetTrackingCamera()->IsFollowing());
    EXPECT_LT(view->GetBlendFactor(), 1.0f);

    std::vector<uint8_t> state(taskMan->GetStateSize());
    taskMan->SaveState(state.data());
    // The tree is restored over itself, so the buffer must have exactly the size that the same
    // tree reported.
    EXPECT_TRUE(taskMan->RestoreState(state.data(), static_cast<uint32_t>(state.size())));
    EXPECT_EQ(view->GetBlendFactor(), 1.0f);
    EXPECT_FALSE(view->GetTrackingCamera()->IsFollowing());
    EXPECT_EQ(asserts.Count(), 0u);
    taskMan->ClearRoot();
}

}  // namespace
}  // namespace CameraTest
