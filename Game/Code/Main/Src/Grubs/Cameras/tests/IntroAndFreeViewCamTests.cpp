// The intro camera over a rig of the resource manager's, and the free-view camera's devices.

#include "CameraTestSupport.h"

#include "Grubs/tests/MeshDoubles.h"

namespace CameraTest {
namespace {

using GrubsTest::FakeGraphicalResourceManager;
using GrubsTest::FakeMeshInstance;

// Row 3 holds the translation and the rest stays identity, so a node made here has a place but no
// rotation.
XMatrix43f At(float x, float y, float z)
{
    XMatrix43f matrix = XMatrix43f::Identity;
    matrix.m[3][0] = x;
    matrix.m[3][1] = y;
    matrix.m[3][2] = z;
    return matrix;
}

// A resource manager whose "Camera" rig has the clip "In" and the nodes "Cam" and "Aim"; the rig's
// play ends when the test says so.
class IntroCamTest : public CameraFixture
{
protected:
    void SetUp() override
    {
        CameraFixture::SetUp();
        world.Install(1000, 500, 0);
        // The manager has to be in place before Start, since Start is what asks it for the rig.
        manager = Provide(CLSID_XGraphicalResourceManager, new FakeGraphicalResourceManager);
        // "In" comes second so that its clip index is 1: a camera that simply took the first clip
        // would fail the checks for clip 1.
        manager->resources["Camera"] = {{"Out", 1.0f}, {"In", 6.0f}};
        // The camera takes its eye from "Cam" and its look-at point from "Aim"; the two differ on
        // each axis, so mixing them up shows.
        manager->prepare = [](const std::string&, FakeMeshInstance& rig) {
            rig.finishedPlays = -1;
            rig.nodes["Cam"] = At(100, 200, 300);
            rig.nodes["Aim"] = At(110, 190, 0);
        };
        camera = new IntroCam();
        camera->Start();
        // With no rig made, back() on the empty list would be undefined; the fatal failure leaves
        // SetUp and gtest then skips the test body.
        ASSERT_EQ(manager->made.size(), 1u);
        rig = manager->made.back();
    }
    void TearDown() override
    {
        rig = nullptr;
        camera = nullptr;
        manager = nullptr;
        CameraFixture::TearDown();
    }

    FakeGraphicalResourceManager* manager = nullptr;
    QelPtr<IntroCam> camera;
    // Holds the first rig made, so the tests can still use it when a later Start leaves the camera
    // with none.
    QelPtr<FakeMeshInstance> rig;
};

TEST_F(IntroCamTest, WhilePlayingTheViewIsTheRigsNodesAndTheEndFinishesOnce)
{
    EXPECT_EQ(rig->layers, "MainBack:Background,BackgroundShadow:Shadow");
    EXPECT_EQ(rig->position, (std::vector<float>{500, 0, 0})) << "the middle of the landscape";
    camera->GraphicalUpdate(33);
    EXPECT_EQ(camera->GetPosition().x, 0.0f) << "idle: the rig does not drive the view";

    camera->StartIntro();
    EXPECT_EQ(rig->log, (std::vector<std::string>{"play 1 1.000000"}));
    // The first pass reads the node where SetUp placed it, the second after it moved to 140, so a
    // view copied just once at the start would fail.
    for (const float x : {100.0f, 140.0f}) {
        rig->nodes["Cam"] = At(x, 200, 300);
        camera->GraphicalUpdate(66);
        EXPECT_EQ(camera->GetPosition().x, x);
        EXPECT_EQ(camera->GetPosition().z, 300.0f);
        EXPECT_EQ(camera->GetLookAt().x, 110.0f);
        EXPECT_EQ(camera->GetLookAt().y, 190.0f);
        EXPECT_TRUE(camera->TestFlag(kIntroFlag_Playing));
        EXPECT_FALSE(camera->TestFlag(kIntroFlag_Finished));
    }

    rig->finishedPlays = 1;
    camera->GraphicalUpdate(99);
    EXPECT_TRUE(camera->TestFlag(kIntroFlag_Finished));
    EXPECT_FALSE(camera->TestFlag(kIntroFlag_Playing));
    // The node moves on to 900 after the end; a view still at 140 shows that a finished intro no
    // longer follows the rig.
    rig->nodes["Cam"] = At(900, 200, 300);
    camera->GraphicalUpdate(132);
    EXPECT_EQ(camera->GetPosition().x, 140.0f) << "the last copied view stays";
    camera->Start();
    EXPECT_TRUE(camera->TestFlag(kIntroFlag_Finished)) << "for the camera's life";
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(IntroCamTest, APosedRigIsFollowedButNeverFinishes)
{
    camera->PoseAtIntroStart();
    EXPECT_EQ(rig->pose.at(1), (std::pair<float, float>{0.0f, 1.0f}));
    EXPECT_TRUE(rig->log.empty()) << "posed, not played";
    // This count would finish a playing intro at its next update; here six updates, at 33 to 198,
    // pass without that while the Hold flag is set.
    rig->finishedPlays = 5;
    for (uint32_t uTime = 33; uTime < 200; uTime += 33) camera->GraphicalUpdate(uTime);
    EXPECT_EQ(camera->GetPosition().x, 100.0f);
    EXPECT_FALSE(camera->TestFlag(kIntroFlag_Finished));
    EXPECT_TRUE(camera->TestFlag(kIntroFlag_Hold));
    // Starting the intro lifts the hold, and finishedPlays is still 5, so the very next update
    // finishes it.
    camera->StartIntro();
    EXPECT_FALSE(camera->TestFlag(kIntroFlag_Hold));
    camera->GraphicalUpdate(231);
    EXPECT_TRUE(camera->TestFlag(kIntroFlag_Finished));
}

// With a manager, a rig that does not load is reported with each start; headless nothing is.
TEST_F(IntroCamTest, ARigThatDoesNotLoadIsReportedOnlyWhereThereIsAManager)
{
    manager->resources.clear();
    camera->Start();
    EXPECT_EQ(asserts.Entries().size(), 1u);
    EXPECT_TRUE(asserts.Saw("XSUCCEEDED(hRes) && \"Failed to create camera intro mesh\""));
    EXPECT_EQ(camera->GetRig(), nullptr);
    camera->StartIntro();
    camera->GraphicalUpdate(33);
    EXPECT_FALSE(camera->TestFlag(kIntroFlag_Finished)) << "without a rig it never finishes";

    asserts.Clear();
    qelmo->RevokeInstance(CLSID_XGraphicalResourceManager, static_cast<IXGraphicalResourceManager*>(manager));
    QelPtr<IntroCam> headless = new IntroCam();
    headless->Start();
    EXPECT_EQ(asserts.Count(), 0u);
    qelmo->RegisterInstance(CLSID_XGraphicalResourceManager, static_cast<IXGraphicalResourceManager*>(manager));
}

// Free view: FreeCam.<Device> speeds, else FreeCam's own keys.
class FreeViewCamTest : public CameraFixture
{
protected:
    void SetUp() override
    {
        CameraFixture::SetUp();
        world.Install(1000, 500, 0);
        camera = new FreeViewCam();
        camera->Start();
        // Current and desired values start out equal, so no blend is pending and whatever the view
        // does later comes from the test's own moves.
        camera->SetPosition(500, 250, 300);
        camera->SetDesiredPosition({500, 250, 300});
        camera->SetLookAt(500, 250, 0);
        camera->SetDesiredLookAt({500, 250, 0});
    }
    void TearDown() override
    {
        camera = nullptr;
        CameraFixture::TearDown();
    }

    QelPtr<FreeViewCam> camera;
};

TEST_F(FreeViewCamTest, EachDeviceBlendsWithItsOwnSpeedsAndTheLastMoveOfAFrameDecides)
{
    struct Case
    {
        const char* what;
        // The loop fetches the raw pointer with operator->() because the built-in ->* needs a
        // plain pointer on its left.
        void (FreeViewCam::*pfnMove)(float, float, float);
        const char* device;
        // 0.3 and 0.35 are FreeCam's own speeds. The mouse row mixes 0.3 with its own 0.9, which
        // shows that each key falls back by itself.
        float fPosition, fLookAt;
    } const cases[] = {
        {"keyboard", &FreeViewCam::MoveByKeyboard, "Keyboard", 0.6f, 0.65f},
        {"mouse: its own look-at speed, FreeCam's position speed", &FreeViewCam::MoveByMouse, "Mouse", 0.3f, 0.9f},
        {"gamepad: no keys of its own", &FreeViewCam::MoveByGamepad, "Gamepad", 0.3f, 0.35f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        (camera.operator->()->*c.pfnMove)(10, -20, 0);
        EXPECT_STREQ(camera->GetDeviceName(), c.device);
        EXPECT_FLOAT_EQ(camera->GetPositionBlendSpeed(), c.fPosition);
        EXPECT_FLOAT_EQ(camera->GetLookAtBlendSpeed(), c.fLookAt);
        EXPECT_TRUE(camera->HasMoved());
    }
    EXPECT_EQ(asserts.Count(), 0u);

    // A keyboard and then a mouse move in one frame: the frame blends with the mouse's speeds.
    camera->GraphicalUpdate(0);
    // Still x 500: the loop's three moves of 10 changed the desired x to 530, and the update at
    // time 0 blended none of it. The next two moves make it 630, hence the difference of 130.
    const XVector3f before = camera->GetPosition();
    camera->MoveByKeyboard(40, 0, 0);
    camera->MoveByMouse(60, 0, 0);
    EXPECT_EQ(camera->GetDesiredPosition().x - before.x, 130.0f) << "moves change the desired values";
    camera->GraphicalUpdate(33);
    // The mouse moved last, so x goes 130 * 0.3 = 39 units to 539; the keyboard's 0.6 would have
    // taken it to 578.
    EXPECT_FLOAT_EQ(camera->GetPosition().x, before.x + 130.0f * 0.3f);
    EXPECT_FALSE(camera->HasMoved());

    // Set long after Start, yet the next move blends with it, so the speeds are not fixed at
    // Start. A 0 also counts as a value: treated as a missing key, it would fall back to 0.3.
    GameOptions::SetFloat("Camera.FreeCam.Keyboard.PositionBlendSpeed", 0.0f);
    camera->MoveByKeyboard(0, 50, 0);
    const float fY = camera->GetPosition().y;
    camera->GraphicalUpdate(66);
    EXPECT_EQ(camera->GetPosition().y, fY) << "a speed of 0 leaves the view where it is";
}

}  // namespace
}  // namespace CameraTest
