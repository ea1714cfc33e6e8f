// The effects helper's frame: the fluid solver's step (unpaused, with a 3-D landscape) before the
// smoke's, the final values from the application's view, and the solver gone before the smoke.
#include "Grubs/Game/EffectsHelper.h"

#include "Grubs/Flow/InGameTime.h"
#include "Grubs/Game/GameAppObjects.h"
#include "Grubs/Landscape/IFluidSolver.h"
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

std::vector<std::string> g_FluidLog;

// Writes down each step with the smoke's canvas index at the time, and whether the smoke still
// existed when it went.
class RecordingFluid : public QelObject<IFluidSolver, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(RecordingFluid)
        QEL_INTERFACE_ENTRY(IFluidSolver)
    QEL_END_INTERFACE_MAP()

    ~RecordingFluid() override { g_FluidLog.push_back(SmokeEffect::GetInstance() ? "gone before the smoke" : "gone after"); }
    void Step() override { g_FluidLog.push_back("step at " + std::to_string(SmokeEffect::GetInstance()->GetPingPong())); }
    void RebuildPasses() override { g_FluidLog.push_back("passes"); }
};

const XBase::TypeDescription RecordingFluid::c_info =
    XBase::MakeClassDescription("RecordingFluid", sizeof(RecordingFluid), &CLSID_Fluid);
QelClass RecordingFluid::c_class(RecordingFluid::c_info, nullptr, &QelFactory<RecordingFluid>, 0, nullptr);

class EffectsHelperTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { GrubsTest::UseSceneEngine(); }

    void SetUp() override
    {
        g_FluidLog.clear();
        Qelmo::Get()->RegisterClass(&RecordingFluid::c_class);
        scope.emplace();
        scope->AddScreenSurfaces();
    }

    void TearDown() override
    {
        helper = nullptr;
        scope.reset();
        Qelmo::Get()->UnregisterClass(&RecordingFluid::c_class);
        InGameTime::Reset();
        delete g_pLodLand;
        g_pLodLand = nullptr;
    }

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
        g_FluidLog.clear();
        EXPECT_EQ(helper->GraphicalUpdate(0), BaseTask::kUpdateNextFrame);
        EXPECT_EQ(g_FluidLog, f.log);
        InGameTime::SetPaused(false);
    }
    // The final values come from the application's view.
    EXPECT_FLOAT_EQ(helper->GetSmoke().GetFocusScale(), 40.0f);

    g_FluidLog.clear();
    helper = nullptr;
    EXPECT_EQ(g_FluidLog, std::vector<std::string>{"gone before the smoke"});
    EXPECT_EQ(SmokeEffect::GetInstance(), nullptr);
}

TEST_F(EffectsHelperTest, ABuildWithoutTheFluidSolverIsReportedAndTheSmokeStillRuns)
{
    Qelmo::Get()->UnregisterClass(&RecordingFluid::c_class);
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
