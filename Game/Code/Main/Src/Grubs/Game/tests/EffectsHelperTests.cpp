// The effects helper's frame: the fluid solver's step (unpaused, with a 3-D landscape) before the
// smoke's, the final values from the application's view, and the solver gone before the smoke.
#include "Grubs/Game/EffectsHelper.h"

#include "Grubs/Flow/InGameTime.h"
#include "Grubs/Game/DofTweaks.h"
#include "Grubs/Game/GameAppObjects.h"
#include "Grubs/tests/CameraViewApp.h"
#include "Grubs/tests/SceneEngine.h"
#include "Grubs/tests/SmokeTestSupport.h"

#include "Landscape/tests/LandscapeTestSupport.h"

#include "XBase/QelAssertCapture.h"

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
        fluid.emplace();
        scope.emplace();
        scope->AddScreenSurfaces();
    }

    void TearDown() override
    {
        g_DofTweaks = m_Dof;
        helper = nullptr;
        scope.reset();
        fluid.reset();
        InGameTime::Reset();
        delete g_pLodLand;
        g_pLodLand = nullptr;
    }

    DofTweaks m_Dof;
    std::optional<GrubsTest::FluidSolverScope> fluid;
    std::optional<GrubsTest::SmokeScope> scope;
    QelPtr<EffectsHelper> helper;
};

TEST_F(EffectsHelperTest, TheFluidStepsFirstOnlyUnpausedWithALandscapeAndGoesFirst)
{
    QelPtr<XCamera> pView = GrubsTest::MakeViewCamera({0, 0, 100}, {0, 0, 0}, {-1, 1, -1, 1, 30, 14000, false});
    GrubsTest::CameraViewApp app(pView, 1280, 720);
    helper = new EffectsHelper;
    ASSERT_NE(helper->GetFluid(), nullptr);
    EXPECT_EQ(helper->GetUpdateFlags(), BaseTask::kUpdateFlagGraphical);

    const struct
    {
        bool landscape;
        bool paused;
        std::vector<std::string> log;
    } frames[] = {
        {false, false, {}},
        {true, false, {"step at 1"}},  // before the smoke's swap of this frame
        {true, true, {}},
        {true, false, {"step at 0"}},
    };
    for (const auto& f : frames) {
        if (f.landscape && !g_pLodLand) g_pLodLand = LandscapeTest::FakeLandscape3D::Make();
        InGameTime::SetPaused(f.paused);
        GrubsTest::RecordingFluid::Log().clear();
        EXPECT_EQ(helper->GraphicalUpdate(0), BaseTask::kUpdateNextFrame);
        EXPECT_EQ(GrubsTest::RecordingFluid::Log(), f.log);
        InGameTime::SetPaused(false);
    }
    // The final values come from the application's view.
    EXPECT_FLOAT_EQ(helper->GetSmoke().GetFocusScale(), 40.0f);

    GrubsTest::RecordingFluid::Log().clear();
    helper = nullptr;
    EXPECT_EQ(GrubsTest::RecordingFluid::Log(), std::vector<std::string>{"gone before the smoke"});
    EXPECT_EQ(SmokeEffect::GetInstance(), nullptr);
}

TEST_F(EffectsHelperTest, ABuildWithoutTheFluidSolverIsReportedAndTheSmokeStillRuns)
{
    fluid.reset();
    ResetAppReports();
    QelAssertCapture asserts;
    helper = new EffectsHelper;
    EXPECT_EQ(helper->GetFluid(), nullptr);
    EXPECT_TRUE(asserts.Saw("EffectsHelper: the smoke fluid solver is not part of this build; the smoke has no velocities"));
    g_pLodLand = LandscapeTest::FakeLandscape3D::Make();
    helper->GraphicalUpdate(0);
    EXPECT_EQ(helper->GetSmoke().GetPingPong(), 1u);
    ResetAppReports();
}

}  // namespace
