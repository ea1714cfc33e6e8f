// The view the view side composes into the scene camera: the blend after a swap, the shake of the
// camera-actions rig, the sound listener and the post-processing settings of the theme.

#include "CameraTestSupport.h"

#include "Grubs/tests/MeshDoubles.h"
#include "Grubs/tests/ResourceGroupTestSupport.h"

#include "Grubs/Cameras/CameraHelpers.h"
#include "Grubs/Game/DofTweaks.h"

#include "media/XAudioManager.h"
#include "media/XListener.h"

namespace CameraTest {
namespace {

class ViewCompositionTest : public CameraManFixture
{
protected:
    // The renderer's record is shared: other tests' front ends leave theirs in it.
    void SetUp() override
    {
        g_DofTweaks = DofTweaks();
        g_bFrontEndDofActive = false;
        CameraManFixture::SetUp();
    }
    void TearDown() override
    {
        g_DofTweaks = DofTweaks();
        g_bFrontEndDofActive = false;
        CameraManFixture::TearDown();
    }

    // The free view stands still at x, looking straight at the landscape.
    void PlaceFreeView(float x)
    {
        FreeViewCam& free = *view->GetFreeViewCam();
        free.SetPosition(x, 250, 300);
        free.DoSetDesiredPosition(x, 250, 300);
        free.SetLookAt(x, 250, 0);
        free.DoSetDesiredLookAt(x, 250, 0);
    }

    // A rig whose "Shake" clip plays until told otherwise and moves "Shaker" by (2, 1, 0).
    GrubsTest::FakeMeshInstance& UseShakeRig()
    {
        auto* manager = Provide(CLSID_XGraphicalResourceManager, new GrubsTest::FakeGraphicalResourceManager);
        manager->resources["Camera"] = {{"In", 4.0f}};
        manager->resources["CameraActions"] = {{"Shake", 0.5f}};
        manager->prepare = [](const std::string& name, GrubsTest::FakeMeshInstance& rig) {
            rig.finishedPlays = -1;
            if (name != "CameraActions") return;
            XMatrix43f shaker = XMatrix43f::Identity;
            shaker.m[3][0] = 2.0f;
            shaker.m[3][1] = 1.0f;
            rig.nodes["Shaker"] = shaker;
        };
        view->Start();
        man->SetSceneCamera(scene);
        asserts.Clear();
        return *manager->made.back();
    }
};

// With BlendInitialSpeed 0.1 and BlendSpeedIncrement 0.1, each 33 ms pass closes the share 0.1,
// 0.2, 0.3 ... of the gap left between the scene's view and the shown camera's; from a share of 1
// the scene shows the camera's view as it is.
TEST_F(ViewCompositionTest, ABlendClosesAGrowingShareOfTheGapEachPassThenShowsTheCamera)
{
    Step(0);
    PlaceFreeView(700);
    view->RequestSwap(kCameraType_FreeView, kSwapType_Blend, kCameraType_Tracking);
    float fLast = scene->GetPosition().x;
    for (int32_t nPass = 1; nPass <= 10; ++nPass) {
        SCOPED_TRACE(nPass);
        Step(static_cast<uint32_t>(33 * nPass));
        const float x = scene->GetPosition().x;
        EXPECT_NEAR((x - fLast) / (700.0f - fLast), 0.1f * static_cast<float>(nPass), 1e-4f);
        EXPECT_FLOAT_EQ(scene->GetTarget().x, x) << "the look-at blends alike";
        fLast = x;
    }
    EXPECT_EQ(view->GetBlendFactor(), 1.0f);
    PlaceFreeView(650);
    Step(363);
    EXPECT_EQ(scene->GetPosition().x, 650.0f);
    EXPECT_EQ(scene->GetTarget().x, 650.0f);

    // A Cut shows the new camera in its first pass.
    PlaceFreeView(600);
    view->RequestSwap(kCameraType_Tracking, kSwapType_Cut, kCameraType_FreeView);
    Step(396);
    EXPECT_EQ(scene->GetPosition().x, view->GetTrackingCamera()->GetPosition().x);
    EXPECT_EQ(asserts.Count(), 0u);
}

// The shake moves only the look-at, by the Shaker node's offset times the amount and the level's
// ShakeFactor (2 at Mid); a second shake restarts the clip with its own amount; when the clip ends
// the shake does. Without a rig a shake goes at once.
TEST_F(ViewCompositionTest, AShakeMovesTheLookAtWhileItsClipPlaysAndASecondOneRestartsIt)
{
    Step(0);
    Step(33);
    const XVector3f eye = scene->GetPosition();
    const XVector3f lookAt = scene->GetTarget();
    view->SetArbitrationResults(kNoRequestResult, kNoRequestResult, 3.0f);
    Step(66);
    EXPECT_EQ(view->GetShakeAmount(), 0.0f) << "headless: no clip";
    EXPECT_EQ(scene->GetTarget().x, lookAt.x);

    GrubsTest::FakeMeshInstance& rig = UseShakeRig();
    Step(99);
    EXPECT_EQ(scene->GetTarget().x, lookAt.x) << "amount 0";
    view->SetArbitrationResults(kNoRequestResult, kNoRequestResult, 3.0f);
    Step(132);
    EXPECT_EQ(rig.log, (std::vector<std::string>{"play 0 1.000000"}));
    EXPECT_FLOAT_EQ(scene->GetTarget().x, lookAt.x - 12.0f);
    EXPECT_FLOAT_EQ(scene->GetTarget().y, lookAt.y - 6.0f);
    EXPECT_EQ(scene->GetPosition().x, eye.x) << "the eye stays";

    view->SetArbitrationResults(kNoRequestResult, kNoRequestResult, 1.0f);
    Step(165);
    EXPECT_EQ(rig.log, (std::vector<std::string>{"play 0 1.000000", "stop 0", "play 0 1.000000"}));
    EXPECT_FLOAT_EQ(scene->GetTarget().x, lookAt.x - 4.0f);

    rig.finishedPlays = 0;
    Step(198);
    EXPECT_EQ(view->GetShakeAmount(), 0.0f);
    EXPECT_EQ(scene->GetTarget().x, lookAt.x);
    EXPECT_EQ(asserts.Count(), 0u);
}

// The listener stands at the view's x and y, always 100 in front of the landscape, facing along
// the view; the program's audio manager is only used, never made.
TEST_F(ViewCompositionTest, TheListenerFollowsTheViewAtAHeightOf100)
{
    Step(33);
    EXPECT_EQ(Qelmo::Get()->FindInstance(CLSID_XAudioManager), nullptr) << "no audio manager: none made";
    qelmo->RegisterClass(&XListener::c_class);
    QelPtr<XAudioManager> audio = new XAudioManager();
    audio->Initialise();
    Provide(CLSID_XAudioManager, static_cast<IXAudioManager*>(audio));
    for (const float fDistance : {200.0f, 550.0f}) {
        view->GetTrackingCamera()->SetPosition(420, 260, fDistance);
        view->GetTrackingCamera()->DoSetDesiredPosition(420, 260, fDistance);
        Step(66);
        XVector3f position{}, forward{}, up{};
        audio->GetListener()->GetPosition(&position);
        audio->GetListener()->GetOrientation(&forward, &up);
        EXPECT_EQ(position.x, scene->GetPosition().x);
        EXPECT_EQ(position.y, scene->GetPosition().y);
        EXPECT_EQ(position.z, 100.0f) << fDistance;
        EXPECT_LT(forward.z, 0.0f) << "toward the landscape";
    }
    audio = nullptr;
    qelmo->UnregisterClass(&XListener::c_class);
}

// The twelve depth-of-field and saturation settings are the theme's for the view's distance, read
// between the levels around it, written over the first twelve floats of the renderer's record (the
// rest is the effects manager's); without themes, or while the front end's settings are in force,
// the record keeps its values.
TEST_F(ViewCompositionTest, TheDepthOfFieldSettingsFollowTheThemesValuesForTheViewsDistance)
{
    Step(33);
    EXPECT_EQ(g_DofTweaks.ToArray(), DofTweaks().ToArray()) << "no theme";
    EXPECT_EQ(asserts.Count(), 0u);

    GrubsTest::ThemeScope theme("");
    const char* const levels[3] = {"Close", "Mid", "Far"};
    for (int level = 0; level < 3; ++level)
        for (uint32_t i = 0; i < CameraHelpers::kDofTweakKeyCount; ++i)
            GameOptions::SetFloat((std::string("Camera.") + levels[level] + ".Orchard." + CameraHelpers::kDofTweakKeys[i]).c_str(),
                                  static_cast<float>(i * 100 + (1 << level)));
    g_DofTweaks.BloomMult[1] = 7.0f;
    const struct
    {
        float fDistance;
        float fLevel;  // the level part of each value: 1 at Close, 2 at Mid, 4 at Far
    } cases[] = {{150, 1}, {225, 1.5f}, {300, 2}, {450, 3}, {800, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fDistance);
        view->GetTrackingCamera()->SetPosition(500, 250, c.fDistance);
        view->GetTrackingCamera()->DoSetDesiredPosition(500, 250, c.fDistance);
        view->GraphicalUpdate(66);
        const float z = scene->GetPosition().z;
        const std::array<float, DofTweaks::kFloatCount> values = g_DofTweaks.ToArray();
        for (uint32_t i = 0; i < CameraHelpers::kDofTweakKeyCount; ++i)
            EXPECT_FLOAT_EQ(values[i], CameraHelpers::GetCameraSettingForDistance(z, "Orchard", CameraHelpers::kDofTweakKeys[i]))
                << CameraHelpers::kDofTweakKeys[i];
        if (c.fDistance <= 600) { EXPECT_FLOAT_EQ(g_DofTweaks.DofVal - 200.0f, c.fLevel); }
        EXPECT_EQ(g_DofTweaks.BloomMult[1], 7.0f) << "not a camera setting";
    }
    EXPECT_EQ(asserts.Count(), 0u);

    g_bFrontEndDofActive = true;
    g_DofTweaks.DofVal = 5.0f;
    view->GraphicalUpdate(99);
    EXPECT_EQ(g_DofTweaks.DofVal, 5.0f) << "the front end's settings are in force";
}

}  // namespace
}  // namespace CameraTest
