// The camera base: blending, the look delay, the limits of the look-at, optical zoom, the slots
// every kind overrides and the class records; the local and logical cameras that give it a body.

#include "CameraTestSupport.h"

#include "Grubs/Cameras/BaseCamera.h"
#include "Grubs/Cameras/LocalCamera.h"
#include "Grubs/Cameras/LocalSpectatorCam.h"
#include "Grubs/Cameras/LogicalCamera.h"
#include "Grubs/Cameras/TargetCam.h"
#include "Grubs/Cameras/TrackingCamera.h"

#include <cstring>
#include <functional>

namespace CameraTest {
namespace {

// A started local camera at (500, 300, 300) looking at (500, 300, 0) over a 1000 x 500 landscape,
// with a base projection.
class CameraBlendTest : public CameraFixture
{
protected:
    // The landscape is installed before the camera starts, and the camera is placed last so that
    // the tests begin from the stated view.
    void SetUp() override
    {
        CameraFixture::SetUp();
        world.Install(1000, 500, 0);
        camera = new LocalCamera();
        camera->Start();
        camera->SetBaseProjection(&base);
        Place(*camera, {500, 300, 300}, {500, 300, 0});
    }
    // The camera is released before the fixture takes down the world and services that it was
    // started in.
    void TearDown() override
    {
        camera = nullptr;
        CameraFixture::TearDown();
    }

    // Current and desired values are set alike, so there is no gap to close and no movement until
    // a test asks for one.
    static void Place(BaseCamera& target, const XVector3f& eye, const XVector3f& lookAt)
    {
        target.SetPosition(eye.x, eye.y, eye.z);
        target.SetDesiredPosition(eye);
        target.SetLookAt(lookAt.x, lookAt.y, lookAt.z);
        target.SetDesiredLookAt(lookAt);
    }

    XCameraFrustum base = {-1.0f, 1.0f, -0.5f, 0.5f, 1.0f, 300.0f, false};
    QelPtr<LocalCamera> camera;
};

TEST_F(CameraBlendTest, PositionAndZoomCloseTheBlendSpeedsShareOfTheGapPerStep)
{
    camera->SetDesiredPosition({540, 320, 300});
    camera->SetDesiredZoom(2.0f);
    // With a share of 0.25 the 40 units in x give 10, and the zoom goes from 1 to 1.25. The right
    // edge of the base projection is divided by the zoom: 1 / 1.25 = 0.8.
    camera->UpdateView(33, 33);
    EXPECT_FLOAT_EQ(camera->GetPosition().x, 510.0f) << "a quarter of the gap";
    EXPECT_FLOAT_EQ(camera->GetZoom(), 1.25f) << "the zoom takes the position's factor";
    EXPECT_FLOAT_EQ(camera->GetProjection().fRight, 0.8f);
    EXPECT_TRUE(camera->TestFlag(kCameraFlag_Moving));

    // The option is changed while the camera runs and takes effect in the next update, without
    // another Start. A share of 1 closes the whole gap, so the moving flag drops.
    GameOptions::SetFloat("Camera.DefaultCam.PositionBlendSpeed", 1.0f);
    camera->UpdateView(66, 33);
    EXPECT_EQ(camera->GetPosition().x, 540.0f);
    EXPECT_EQ(camera->GetPosition().y, 320.0f);
    EXPECT_EQ(camera->GetZoom(), 2.0f);
    EXPECT_FALSE(camera->TestFlag(kCameraFlag_Moving));
    EXPECT_EQ(asserts.Count(), 0u);
}

// Mid's look delay is 600 ms; the look-at then closes half its gap per step.
TEST_F(CameraBlendTest, ANewLookAtWaitsForTheDelayUnlessTheLimitsHoldThePositionBack)
{
    camera->SetDesiredLookAt({510, 300, 0});
    // The first update that sees the gap sets the end of the delay: 1000 + 600 = 1600. At 1599 the
    // look-at still stands; at 1600 it moves half of the 10 units, to 505.
    camera->UpdateView(1000, 33);
    EXPECT_EQ(camera->GetLookDelayEnd(), 1600u);
    EXPECT_EQ(camera->GetLookAt().x, 500.0f);
    camera->UpdateView(1599, 33);
    EXPECT_EQ(camera->GetLookAt().x, 500.0f);
    camera->UpdateView(1600, 33);
    EXPECT_FLOAT_EQ(camera->GetLookAt().x, 505.0f);
    // Making the desired look-at equal to the current one closes the gap, so the pending delay is
    // dropped and a later change starts a new one.
    camera->SetDesiredLookAt(camera->GetLookAt());
    camera->UpdateView(1633, 33);
    EXPECT_EQ(camera->GetLookDelayEnd(), 0u) << "arrived: no delay pending";

    // A desired position outside the side margin (20 at 300) is held back, the desired look-at
    // moves with it, and the look-at turns in the same frame.
    Place(*camera, {500, 300, 300}, {500, 300, 0});
    camera->SetDesiredPosition({5, 300, 300});
    camera->SetDesiredLookAt({215, 300, 0});
    // The limit moves the desired x from 5 to 20, and the same 15 units take the desired look-at
    // from 215 to 230. The look-at then closes half of its gap of 270 at once: 500 - 135 = 365.
    camera->UpdateView(2000, 33);
    EXPECT_TRUE(camera->TestFlag(kCameraFlag_PositionClamped));
    EXPECT_EQ(camera->GetDesiredPosition().x, 20.0f);
    EXPECT_EQ(camera->GetDesiredLookAt().x, 230.0f);
    EXPECT_FLOAT_EQ(camera->GetLookAt().x, 365.0f);
    EXPECT_EQ(camera->GetLookDelayEnd(), 0u);
}

TEST_F(CameraBlendTest, TheDesiredLookAtStaysAboveTheLowestHeightAndNearTheWater)
{
    // LookAtBottom is -14 at 300.
    struct Case
    {
        float water;
        float y;
        // The results fit a floor that is the higher of -14 and 15 below the water. Water at 100
        // lifts 50 to 85 and leaves 90 alone; water at 0 would allow -15, so -20 stops at -14.
        float expected;
    } const cases[] = {{100, 50, 85}, {100, 90, 90}, {0, -10, -10}, {-5, -10, -10}, {0, -20, -14}};
    for (const Case& c : cases) {
        // The landscape is replaced under the running camera, so the water height has to be read
        // in the update and not kept from Start.
        world.Install(1000, 500, c.water);
        Place(*camera, {500, 300, 300}, {500, c.y, 0});
        camera->UpdateView(33, 33);
        EXPECT_FLOAT_EQ(camera->GetDesiredLookAt().y, c.expected) << c.water << " " << c.y;
    }
}

TEST_F(CameraBlendTest, OpticalZoomStopsAtItsMaximumAndAtOne)
{
    // 330 ms are ten times 33 ms, so the zoom grows by 1.0. The desired zoom is moved along with
    // it, otherwise the next update would blend the zoom back.
    BaseCamera::OpticalZoomIn(*camera, 330);
    EXPECT_FLOAT_EQ(camera->GetZoom(), 2.0f) << "0.1 per 33 ms";
    EXPECT_FLOAT_EQ(camera->GetDesiredZoom(), 2.0f);
    EXPECT_FLOAT_EQ(camera->GetProjection().fLeft, -0.5f);
    // 3300 ms would add 10, so this shows the upper stop at 3. Zooming out by 33 ms then starts
    // from 3 and not from the overshoot.
    BaseCamera::OpticalZoomIn(*camera, 3300);
    EXPECT_EQ(camera->GetZoom(), 3.0f);
    BaseCamera::OpticalZoomOut(*camera, 33);
    EXPECT_FLOAT_EQ(camera->GetZoom(), 2.9f);
    BaseCamera::OpticalZoomOut(*camera, 33000);
    EXPECT_EQ(camera->GetZoom(), 1.0f);
    EXPECT_EQ(camera->GetDesiredZoom(), 1.0f);

    // Without a base projection only the zoom is kept.
    camera->SetBaseProjection(nullptr);
    // ApplyZoom itself does not stop at the maximum of 3. The left edge keeps -1, the value from
    // the last zoom of 1, because there is no base to divide.
    BaseCamera::ApplyZoom(*camera, 4.0f);
    EXPECT_EQ(camera->GetZoom(), 4.0f);
    EXPECT_EQ(camera->GetProjection().fLeft, -1.0f);
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(CameraBlendTest, TheBaseReportsEverySlotAKindMustOverride)
{
    QelPtr<IXUnknown> pObject = BaseCamera::c_class.CreateInstance();
    // The local name hides the fixture's projection of the same name. The cast goes through
    // IXSerializable and is unchecked, which is sound here because the class record that made the
    // object is known.
    BaseCamera& base = *static_cast<BaseCamera*>(static_cast<IXSerializable*>(pObject.operator->()));
    // The getters here still have to return something usable after the report: zeros, a zoom of 1
    // or false, so a caller does not divide by a zero zoom.
    const std::function<void()> slots[] = {
        [&] { base.SetProjection({}); },
        [&] { EXPECT_EQ(base.GetProjection().fLeft, 0.0f); },
        [&] { EXPECT_EQ(base.GetPosition().x, 0.0f); },
        [&] { EXPECT_EQ(base.GetDesiredLookAt().z, 0.0f); },
        [&] { EXPECT_EQ(base.GetZoom(), 1.0f); },
        [&] { EXPECT_EQ(base.GetDesiredZoom(), 1.0f); },
        [&] { EXPECT_FALSE(base.TestFlag(kCameraFlag_Active)); },
        [&] { base.SetActive(true); },
        [&] { EXPECT_EQ(base.GetLookDelayEnd(), 0u); },
        [&] { base.SetDesiredPositionX(1.0f); },
        [&] { base.SetLookAt(1, 2, 3); },
    };
    for (const auto& slot : slots) {
        asserts.Clear();
        slot();
        // Exactly one report per call also shows that a base slot does not reach its answer
        // through another slot that reports.
        EXPECT_EQ(asserts.Entries().size(), 1u);
        EXPECT_TRUE(asserts.Saw("This virtual method should always be overridden!"));
    }
    EXPECT_EQ(base.GetPendingPosition().x, 0.0f);
    EXPECT_STREQ(base.GetName(), "DefaultCam");
    EXPECT_EQ(base.GetClampEdges(), 15u);

    EXPECT_EQ(BaseCamera::ReplayCameraFromName("KREPLAYCAMERA_VERTIGO"), uint32_t{kReplayCamera_Vertigo});
    // The lookup ignores case but needs the whole enumerator name, so "Vertigo" alone fails. The
    // failure answer is 6, and the reverse lookup turns 6 into the invalid text.
    EXPECT_EQ(BaseCamera::ReplayCameraFromName("Vertigo"), 6u);
    EXPECT_STREQ(BaseCamera::ReplayCameraName(kReplayCamera_StaticPos), "kReplayCamera_StaticPos");
    EXPECT_STREQ(BaseCamera::ReplayCameraName(6), "[Invalid CameraEnums]");
}

// Each camera class is made by its identifier, is a camera, and leaves its live list as it found it.
TEST_F(CameraBlendTest, CameraClassesAreMadeByIdentifierAndLeaveTheirLiveLists)
{
    struct Case
    {
        QelClass* record;
        GUID clsid;
        QelClass* parent;
    } const cases[] = {{&BaseCamera::c_class, CLSID_BaseCamera, &BaseEntity::c_class},
                       {&LocalCamera::c_class, CLSID_LocalCamera, &BaseCamera::c_class},
                       {&LogicalCamera::c_class, CLSID_LogicalCamera, &BaseCamera::c_class},
                       {&LocalSpectatorCam::c_class, CLSID_LocalSpectatorCam, &LocalCamera::c_class},
                       {&FreeViewCam::c_class, CLSID_FreeViewCam, &LocalCamera::c_class},
                       {&TrackingCamera::c_class, CLSID_TrackingCamera, &LocalCamera::c_class},
                       {&CropToFitCamera::c_class, CLSID_CropToFitCamera, &LocalCamera::c_class},
                       {&TargetCam::c_class, CLSID_TargetCam, &LocalCamera::c_class},
                       {&IntroCam::c_class, CLSID_IntroCam, &LocalCamera::c_class},
                       {&ReplayCamera::c_class, CLSID_ReplayCamera, &LocalCamera::c_class},
                       {&ReplayLandscapeCam::c_class, CLSID_ReplayLandscapeCam, &ReplayCamera::c_class},
                       {&ReplayStaticPosCam::c_class, CLSID_ReplayStaticPosCam, &ReplayCamera::c_class},
                       {&ReplayZoomCam::c_class, CLSID_ReplayZoomCam, &ReplayCamera::c_class}};
    for (const Case& c : cases) {
        // CreateObject finds a class by its identifier only while the record is registered, so
        // each case registers its own record first and removes it at the end.
        qelmo->RegisterClass(c.record);
        // The count is taken relative to this value because other objects may be alive: the
        // fixture's own camera is already a live LocalCamera.
        const uint32_t uLive = c.record->GetLiveCount();
        QelPtr<IXUnknown> pObject = qelmo->CreateObject(c.clsid);
        ASSERT_NE(pObject, nullptr);
        TaskObject* pCamera = static_cast<TaskObject*>(static_cast<IXSerializable*>(pObject.operator->()));
        EXPECT_EQ(pCamera->GetClass(), c.record);
        EXPECT_TRUE(pCamera->GetClass()->IsKindOf(&BaseCamera::c_class));
        EXPECT_EQ(c.record->GetBaseClass(), c.parent);
        EXPECT_EQ(c.record->GetLiveCount(), uLive + 1);
        // The replay cameras' test: only the tracking camera's class reaches TrackingCamera.
        EXPECT_EQ(pCamera->GetClass()->IsKindOf(&TrackingCamera::c_class), c.record == &TrackingCamera::c_class);
        // Comparing with the parent column is enough because the replay kinds in the table sit
        // directly below ReplayCamera. A deeper kind would need another test.
        EXPECT_EQ(pCamera->GetClass()->IsKindOf(&ReplayCamera::c_class),
                  c.record == &ReplayCamera::c_class || c.parent == &ReplayCamera::c_class);
        // This drops the last reference and destroys the object, so pCamera must not be used from
        // here on.
        pObject = nullptr;
        EXPECT_EQ(c.record->GetLiveCount(), uLive);
        qelmo->UnregisterClass(c.record);
        QelClassManager::UnregisterClass(c.record);
    }

    // Three target cameras made and released leave the class's live list as it was.
    const uint32_t uTargets = TargetCam::c_class.GetLiveCount();
    std::vector<QelPtr<IXUnknown>> made;
    for (int i = 0; i < 3; ++i) made.emplace_back(TargetCam::c_class.CreateInstance());
    EXPECT_EQ(TargetCam::c_class.GetLiveCount(), uTargets + 3);
    made.clear();
    EXPECT_EQ(TargetCam::c_class.GetLiveCount(), uTargets);
}

// ---- Local cameras --------------------------------------------------------------------------------

TEST_F(CameraBlendTest, AQueuedComponentIsAppliedOnceByTheGraphicalPassAfterTheNextLogicalOne)
{
    GameOptions::SetFloat("Camera.DefaultCam.PositionBlendSpeed", 1.0f);
    camera->GraphicalUpdate(1000);
    // A single component is marked in the logical bits first. A logical update hands the bits to
    // the graphical side, and the next graphical update writes the value: queued after 1000, still
    // 500 at 1016, and 520 at 1033.
    camera->QueueDesiredPositionX(520.0f);
    camera->QueueDesiredLookAtY(310.0f);
    EXPECT_EQ(camera->GetLogicalQueueBits(), LocalCamera::kQueue_PositionX | LocalCamera::kQueue_LookAtY);
    camera->GraphicalUpdate(1016);
    EXPECT_EQ(camera->GetDesiredPosition().x, 500.0f) << "not before a logical update";
    EXPECT_EQ(camera->LogicalUpdate(1033), 33u);
    EXPECT_EQ(camera->GetLogicalQueueBits(), 0u);
    camera->GraphicalUpdate(1033);
    EXPECT_EQ(camera->GetDesiredPosition().x, 520.0f);
    EXPECT_EQ(camera->GetDesiredLookAt().y, 310.0f);
    EXPECT_EQ(camera->GetGraphicalQueueBits(), 0u);
    // The queued 520 stays stored after it was applied, but its bit is gone. A desired position
    // set directly is therefore not overwritten by the next pass.
    camera->SetDesiredPosition({510, 300, 300});
    camera->GraphicalUpdate(1050);
    EXPECT_EQ(camera->GetDesiredPosition().x, 510.0f) << "applied once";
    EXPECT_EQ(camera->GetPendingPosition().x, 520.0f);

    // A whole vector goes straight to the graphical bits.
    camera->QueueDesiredPosition(480.0f, 290.0f, 310.0f);
    // No logical bit is involved here, so the vector arrives with the next graphical update even
    // though no logical update lies between.
    EXPECT_EQ(camera->GetGraphicalQueueBits(), LocalCamera::kQueue_Position);
    camera->GraphicalUpdate(1066);
    EXPECT_EQ(camera->GetDesiredPosition().x, 480.0f);
    EXPECT_EQ(camera->GetDesiredPosition().z, 310.0f);
    camera->QueueDesiredLookAt(1.0f, 2.0f, 0.0f);
    // Only the look-at bits are left, because the update at 1066 has used up the position bits.
    EXPECT_EQ(camera->GetGraphicalQueueBits(), LocalCamera::kQueue_LookAt);
}

TEST_F(CameraBlendTest, AfterAResetTheFirstGraphicalUpdateBlendsAllTheWay)
{
    // This gives the camera a last update time of 5000. If the reset did not clear it, the update
    // at 6000 would measure 1 second instead of 6.
    camera->GraphicalUpdate(5000);
    camera->SetDesiredPosition({540, 300, 300});
    camera->SetDesiredZoom(2.0f);
    // The reset puts both zooms back to 1 and so discards the 2 asked for above, but it keeps the
    // desired position, which the next update reaches in one go.
    camera->OnPostRestore();
    EXPECT_EQ(camera->GetZoom(), 1.0f);
    EXPECT_EQ(camera->GetDesiredZoom(), 1.0f);
    camera->GraphicalUpdate(6000);
    EXPECT_FLOAT_EQ(camera->GetElapsedSeconds(), 6.0f) << "the whole time since 0";
    EXPECT_EQ(camera->GetPosition().x, 540.0f) << "the blend factor clamps to 1";
}

TEST_F(CameraBlendTest, ALocalCamerasStateIsItsQueue)
{
    EXPECT_EQ(camera->GetDataSize(), 29u);
    camera->QueueDesiredPositionY(12.5f);
    camera->QueueDesiredLookAtZ(-3.0f);
    uint8_t saved[29];
    EXPECT_EQ(camera->SaveLiveData(saved), 29u);
    // The six queued components take the first 24 bytes as floats, and the byte after them holds
    // the bits that say which of them are waiting.
    EXPECT_EQ(saved[24], LocalCamera::kQueue_PositionY | LocalCamera::kQueue_LookAtZ);
    // The bytes behind the queue bits must be written as zeros; stray memory there would make two
    // saves of the same state differ.
    EXPECT_EQ(saved[25] | saved[26] | saved[27], 0);
    // The logical update takes the bits away and the next line overwrites the value, so the
    // restore has to bring back both.
    camera->LogicalUpdate(33);
    camera->QueueDesiredPositionY(99.0f);
    EXPECT_EQ(camera->RestoreLiveData(saved), 29u);
    uint8_t again[29];
    camera->SaveLiveData(again);
    EXPECT_EQ(std::memcmp(saved, again, sizeof saved), 0);
    EXPECT_EQ(camera->GetPendingPosition().y, 12.5f);
}

// ---- Logical cameras -------------------------------------------------------------------------------

TEST_F(CameraBlendTest, ALogicalCameraBlendsOneStepPerLogicalUpdateAtAnyFrameRate)
{
    // Two cameras get the same view and goal. One receives only logical updates, the other five
    // graphical updates before each of them.
    QelPtr<LogicalCamera> steady = new LogicalCamera();
    QelPtr<LogicalCamera> busy = new LogicalCamera();
    for (LogicalCamera* pCamera : {steady.operator->(), busy.operator->()}) {
        pCamera->Start();
        pCamera->SetBaseProjection(&base);
        Place(*pCamera, {500, 300, 300}, {500, 300, 0});
        pCamera->SetDesiredPosition({580, 340, 400});
    }
    EXPECT_EQ(steady->GetDataSize(), 93u);
    for (uint32_t uStep = 1; uStep <= 4; ++uStep) {
        steady->LogicalUpdate(uStep * 33);
        for (uint32_t uFrame = 0; uFrame < 5; ++uFrame) busy->GraphicalUpdate(uStep * 33 + uFrame * 7);
        busy->LogicalUpdate(uStep * 33);
        uint8_t a[93], b[93];
        steady->SaveLiveData(a);
        busy->SaveLiveData(b);
        // The whole saved runs are compared, not just the positions, so anything saved that a
        // graphical update touched would show at the step where it happened.
        EXPECT_EQ(std::memcmp(a, b, sizeof a), 0) << uStep;
    }
    // Guards against two cameras that agree because neither moves: after four steps more than half
    // of the 80 units must be covered.
    EXPECT_GT(steady->GetPosition().x, 540.0f);

    // The run is the whole view: a restore brings it back exactly.
    uint8_t saved[93];
    steady->SaveLiveData(saved);
    EXPECT_EQ(saved[77] | saved[78] | saved[79], 0) << "the bytes after the projection's flag";
    // One more step moves the view away from the saved one, so the equal runs below prove that the
    // restore wrote the values back.
    steady->LogicalUpdate(200);
    EXPECT_EQ(steady->RestoreLiveData(saved), 93u);
    uint8_t again[93];
    steady->SaveLiveData(again);
    EXPECT_EQ(std::memcmp(saved, again, sizeof saved), 0);
    EXPECT_EQ(steady->GetProjection().fTop, 0.5f);

    asserts.Clear();
    // 32 is the first index past the flag word. Two reports are expected, one from the camera's
    // own limit and one from the bit storage below it.
    steady->SetFlag(32, true);
    EXPECT_TRUE(asserts.Saw("uFlag < kLogicalCameraFlag_Max"));
    EXPECT_TRUE(asserts.Saw("uIndex < sizeof(m_Flags) * 8"));
    camera->SetFlag(40, true);
    EXPECT_TRUE(asserts.Saw("uFlag < 32"));
    // Bit 8 is checked because 40 wraps to 8 in a 32-bit word; a refused flag must not set that
    // bit instead.
    EXPECT_FALSE(camera->TestFlag(8));
}

}  // namespace
}  // namespace CameraTest
