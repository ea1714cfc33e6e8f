// The effects helper's frame: the fluid's obstruction map (unpaused, with a 3-D landscape) before
// the smoke's step, the final values from the application's view, the fluid gone with it, and
// no frame in an application that draws nothing.
#include "Grubs/Game/EffectsHelper.h"

#include "Grubs/Flow/InGameTime.h"
#include "Grubs/Game/DofTweaks.h"
#include "Grubs/Game/GameAppObjects.h"
#include "Grubs/tests/CameraViewApp.h"
#include "Grubs/tests/SceneEngine.h"
#include "Grubs/tests/SmokeTestSupport.h"

#include "Landscape/tests/LandscapeTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

class EffectsHelperTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { GrubsTest::UseSceneEngine(); }

    void SetUp() override
    {
        // The tuning at its start values, whatever an effects manager of an earlier test left.
        m_Dof = g_DofTweaks;
        g_DofTweaks = DofTweaks();
        scope.emplace();
        scope->AddScreenSurfaces();
    }

    void TearDown() override
    {
        g_DofTweaks = m_Dof;
        helper = nullptr;
        scope.reset();
        InGameTime::Reset();
        delete g_pLodLand;
        g_pLodLand = nullptr;
    }

    DofTweaks m_Dof;
    std::optional<GrubsTest::SmokeScope> scope;
    QelPtr<EffectsHelper> helper;
};

TEST_F(EffectsHelperTest, TheFluidStepsOnlyUnpausedWithALandscapeAndGoesWithTheHelper)
{
    QelPtr<XCamera> pView = GrubsTest::MakeViewCamera({0, 0, 100}, {0, 0, 0}, {-1, 1, -1, 1, 30, 14000, false});
    GrubsTest::CameraViewApp app(pView, 1280, 720);
    helper = new EffectsHelper;
    EXPECT_EQ(Fluid::GetInstance(), &helper->GetFluid());
    EXPECT_EQ(helper->GetUpdateFlags(), BaseTask::kUpdateFlagGraphical);

    // A step of the obstruction map takes the landscape-changed flag (there is no landscape to
    // scan, so the map stays as it is).
    const struct
    {
        bool landscape;
        bool paused;
        bool stepped;
    } frames[] = {
        {false, false, false},
        {true, true, false},
        {true, false, true},
    };
    for (const auto& f : frames) {
        if (f.landscape && !g_pLodLand) g_pLodLand = LandscapeTest::FakeLandscape3D::Make();
        InGameTime::SetPaused(f.paused);
        g_bLandscapeChanged = true;
        const uint32_t uPingPong = helper->GetSmoke().GetPingPong();
        EXPECT_EQ(helper->GraphicalUpdate(0), BaseTask::kUpdateNextFrame);
        EXPECT_EQ(g_bLandscapeChanged, !f.stepped);
        EXPECT_EQ(helper->GetSmoke().GetPingPong() != uPingPong, !f.paused) << "the smoke steps unpaused";
        InGameTime::SetPaused(false);
    }
    g_bLandscapeChanged = false;
    // The final values come from the application's view.
    EXPECT_FLOAT_EQ(helper->GetSmoke().GetFocusScale(), 40.0f);

    helper = nullptr;
    EXPECT_EQ(Fluid::GetInstance(), nullptr);
    EXPECT_EQ(SmokeEffect::GetInstance(), nullptr);
}

TEST_F(EffectsHelperTest, AnApplicationThatDrawsNoFramesStepsNeitherTheFluidNorTheSmoke)
{
    QelPtr<XCamera> pView = GrubsTest::MakeViewCamera({0, 0, 100}, {0, 0, 0}, {-1, 1, -1, 1, 30, 14000, false});
    GrubsTest::CameraViewApp app(pView, 1280, 720);
    app.DisableRendering();
    helper = new EffectsHelper;
    g_pLodLand = LandscapeTest::FakeLandscape3D::Make();
    g_bLandscapeChanged = true;
    const uint32_t uPingPong = helper->GetSmoke().GetPingPong();
    EXPECT_EQ(helper->GraphicalUpdate(0), BaseTask::kUpdateNextFrame);
    EXPECT_TRUE(g_bLandscapeChanged) << "the obstruction map waits";
    EXPECT_EQ(helper->GetSmoke().GetPingPong(), uPingPong);
    g_bLandscapeChanged = false;
}

}  // namespace
