// The tracking camera: which activity it follows and when it switches, how it drops what goes,
// the screen box it pans by, forced look-ats and its distance and blend limits.

#include "CameraTestSupport.h"

#include "Grubs/Hud/HudToWorldTranslation.h"

#include <cmath>
#include <limits>
#include <optional>

namespace CameraTest {
namespace {

using GrubsTest::CameraViewApp;

// A started tracking camera with the scene's view, selecting, over an activity list.
class TrackingCameraTest : public CameraViewFixture
{
protected:
    void SetUp() override
    {
        CameraViewFixture::SetUp();
        Restart();
    }
    void TearDown() override
    {
        camera = nullptr;
        activities.reset();
        CameraViewFixture::TearDown();
    }

    // A new camera over a new, empty activity list.
    void Restart()
    {
        camera = nullptr;
        activities.reset();
        activities.emplace();
        camera = MakeCamera<TrackingCamera>();
        camera->StartTracking();
    }

    // A logical step, then the graphical pass, at the game time.
    void Frame(uint32_t uNow)
    {
        taskMan->SetTime(uNow);
        camera->LogicalUpdate(uNow);
        camera->GraphicalUpdate(uNow);
    }

    std::optional<ActivityWorld> activities;
    QelPtr<TrackingCamera> camera;
};

TEST_F(TrackingCameraTest, TheCandidateIsTheLastActivityOfTheHighestLevelFromTheMinimumOn)
{
    struct Case
    {
        const char* what;
        std::vector<int32_t> levels;
        int32_t nMinLevel;
        int32_t nExpected;  // index into the levels, -1 for nothing followed
    } const cases[] = {
        {"levels 6 and 3 from 2: the last of 6", {6, 3, 6, 3}, 2, 2},
        {"only levels below the minimum", {1, 1}, 2, -1},
        {"a minimum of 0 without activities ends the search", {}, 0, -1},
        {"a minimum of 0 takes level 0", {0, 1, 0}, 0, 1},
        {"a minimum above every level", {7}, 9, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        GameOptions::SetInt("Camera.TrackingMinInterestLevel", c.nMinLevel);
        std::vector<TrackableHandle> handles;
        for (const int32_t nLevel : c.levels) handles.push_back(activities->Add(500, 250, nLevel));
        Frame(1000);
        if (c.nExpected < 0) {
            EXPECT_FALSE(camera->IsFollowing());
            EXPECT_EQ(camera->GetFollowedLevel(), 0) << "the stored level is 1, but nothing is followed";
        } else {
            EXPECT_EQ(camera->GetFollowed(), handles[c.nExpected]);
            EXPECT_EQ(camera->GetFollowedLevel(), c.levels[c.nExpected]);
        }
    }
}

// Switch times from a switch at 1000: an equal level after 1000 ms, a higher one after 500.
TEST_F(TrackingCameraTest, MinimumLookTimesHoldEachSwitchAndAimingLevelsNeverTimeOut)
{
    const TrackableHandle first = activities->Add(500, 250, 3);
    Frame(1000);
    ASSERT_EQ(camera->GetFollowed(), first);
    EXPECT_EQ(camera->GetActivityTimeOutEnd(), 4000u) << "level 3 times out after ActivityTimeout";

    const TrackableHandle same = activities->Add(510, 250, 3);
    Frame(1999);
    EXPECT_EQ(camera->GetFollowed(), first) << "an equal level waits TrackingMinLookTimeEqual";
    Frame(2000);
    EXPECT_EQ(camera->GetFollowed(), same);
    EXPECT_TRUE(camera->TestFlag(kTrackingFlag_TargetChanged));

    const TrackableHandle aiming = activities->Add(520, 250, kInterest_GrubFiring);
    Frame(2499);
    EXPECT_EQ(camera->GetFollowed(), same) << "a higher level waits TrackingMinLookTimeMore";
    Frame(2500);
    EXPECT_EQ(camera->GetFollowed(), aiming);
    EXPECT_EQ(camera->GetActivityTimeOutEnd(), TrackingCamera::kNone) << "levels 4 and 5 never time out";

    const TrackableHandle high = activities->Add(530, 250, kInterest_High);
    Frame(3000);
    EXPECT_EQ(camera->GetFollowed(), high);
    EXPECT_EQ(camera->GetActivityTimeOutEnd(), 6000u);
    // The same object and level again: nothing is restarted.
    Frame(4100);
    EXPECT_EQ(camera->GetActivityTimeOutEnd(), 6000u);
    EXPECT_FALSE(camera->TestFlag(kTrackingFlag_TargetChanged));
}

// A followed object is dropped when its activity ends or its position no longer answers (no
// answer, no entity, or a position that is not finite); nothing is reported.
TEST_F(TrackingCameraTest, WhatLeavesTheListOrStopsAnsweringIsDroppedSilently)
{
    struct Case
    {
        const char* what;
        std::function<void(ActivityWorld&, TrackableHandle)> spoil;
    } const cases[] = {
        {"the activity ends", [](ActivityWorld& w, TrackableHandle h) { w.Remove(h); }},
        {"no comment", [](ActivityWorld& w, TrackableHandle h) { w.Owner(h).answers = false; }},
        {"not a number", [](ActivityWorld& w, TrackableHandle h) {
             w.Owner(h).position = {std::numeric_limits<float>::quiet_NaN(), 250.0f};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        const TrackableHandle followed = activities->Add(520, 260, 3);
        Frame(1000);
        ASSERT_EQ(camera->GetFollowed(), followed);
        EXPECT_EQ(camera->GetTargetPosition().x, 520.0f);
        asserts.Clear();
        c.spoil(*activities, followed);
        Frame(1033);
        EXPECT_FALSE(camera->IsFollowing());
        EXPECT_EQ(camera->GetFollowedLevel(), 0);
        EXPECT_EQ(camera->GetTargetPosition().x, 520.0f) << "the last answer stays";
        EXPECT_TRUE(std::isfinite(camera->GetDesiredPosition().x));
        EXPECT_EQ(asserts.Count(), 0u);
    }
}

// On an 800 x 600 screen showing the camera's own view, the box is half the screen either way.
TEST_F(TrackingCameraTest, ATargetOutsideTheBoxPansTheViewJustOntoItsEdge)
{
    CameraViewApp app(scene, 800, 600);
    // The box's right edge at mid height: 600 x 300 pixels, in HUD units of the 480 x 360 HUD.
    float edge[2] = {360.0f, 180.0f};
    HudToWorldTranslation::HudToWorld(edge, 1);
    const float fRightEdge = edge[0];
    ASSERT_GT(fRightEdge, 600.0f);

    struct Case
    {
        const char* what;
        float x;
        int32_t nLevel;
        float fExpectedX;
    } const cases[] = {
        {"10 units right of the edge", fRightEdge + 10.0f, 3, 510.0f},
        {"inside the box", 560.0f, 3, 500.0f},
        {"an aiming creature is never re-centred", fRightEdge + 10.0f, kInterest_GrubAiming, 500.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        activities->Add(c.x, 250, c.nLevel);
        Frame(1000);
        EXPECT_FLOAT_EQ(camera->GetDesiredPosition().x, c.fExpectedX);
        EXPECT_FLOAT_EQ(camera->GetDesiredLookAt().x, c.fExpectedX);
        EXPECT_FALSE(camera->TestFlag(kTrackingFlag_ForceLookAt)) << "the new target was on screen";
    }
}

// A forced look-at holds the view on its point for ForceLookAtTimeout ms; the followed object may
// leave the screen meanwhile. A snap puts the eye OffsetY above the point at once.
TEST_F(TrackingCameraTest, AForcedLookAtHoldsItsPointAndASnapJumpsAboveThePoint)
{
    CameraViewApp app(scene, 800, 600);
    activities->Add(520, 250, 3);
    Frame(1000);
    camera->LookAtPoint(300, 200);
    Frame(1033);
    EXPECT_EQ(camera->GetForcedLookAtEnd(), 2533u);
    EXPECT_EQ(camera->GetDesiredLookAt().x, 300.0f);
    EXPECT_EQ(camera->GetDesiredPosition().y, 200.0f) << "Mid's OffsetY is 0";
    activities->Owner(camera->GetFollowed()).position = {900, 250};
    Frame(2533);
    EXPECT_EQ(camera->GetDesiredLookAt().x, 300.0f) << "not past the end yet";
    Frame(2566);
    EXPECT_GT(camera->GetDesiredLookAt().x, 300.0f) << "the followed object is tracked again";
    EXPECT_EQ(camera->GetForcedLookAtEnd(), TrackingCamera::kNone);

    camera->SetDesiredPositionZ(150.0f);
    camera->SnapTo(200, 100);
    EXPECT_EQ(camera->GetPosition().x, 200.0f);
    EXPECT_EQ(camera->GetPosition().y, 115.0f) << "Close's OffsetY";
    EXPECT_EQ(camera->GetDesiredLookAt().y, 115.0f);
    EXPECT_EQ(camera->GetPosition().z, 150.0f);
}

// The look-at speed grows by LookAtBlendSpeedInc a 33 ms step up to LookAtBlendSpeedMax while
// something is followed, and the desired distance never drops below Close.
TEST_F(TrackingCameraTest, TheLookAtSpeedsUpToItsMaximumAndTheDistanceStaysAtLeastClose)
{
    activities->Add(520, 250, 3);
    const float expected[] = {0.15f, 0.2f, 0.25f, 0.3f, 0.3f};
    uint32_t uNow = 0;
    for (const float fSpeed : expected) {
        uNow += 33;
        Frame(uNow);
        EXPECT_FLOAT_EQ(camera->GetLookAtBlendSpeed(), fSpeed) << uNow;
    }
    EXPECT_FLOAT_EQ(camera->GetPositionBlendSpeed(), 0.2f);

    camera->SetDesiredPositionZ(40.0f);
    Frame(uNow + 33);
    EXPECT_EQ(camera->GetDesiredPosition().z, 150.0f);
}

}  // namespace
}  // namespace CameraTest
