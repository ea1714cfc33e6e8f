/*
 * Checks how NetTime::SetTimeScale passes a scale on to the match's pause state, the dot hooks and
 * the application. Hooks and application write into one shared call list, so the tests can compare
 * the order of the calls as well as their number.
 */
#include "Grubs/Flow/InGameTime.h"
#include "Grubs/Game/GameHooks.h"
#include "Grubs/Game/NetTime.h"

#include "app/QelTaskAppBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_netTimeCalls;

class ScaleRecordingApp : public QelHelp::QelTaskAppBase
{
public:
    float SetTimeScale(float fScale) override
    {
        // Three characters are enough to tell the scales apart, as 0.9 is printed as 0.900000 and
        // cut to 0.9.
        g_netTimeCalls.push_back("app " + std::to_string(fScale).substr(0, 3));
        return QelTaskAppBase::SetTimeScale(fScale);
    }
};

class NetTimeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_netTimeCalls.clear();
        GameHooks& hooks = GetGameHooks();
        hooks = GameHooks();
        hooks.pfnArmDots = [] { g_netTimeCalls.push_back("arm"); };
        hooks.pfnSetDotsShowTime = [](uint32_t uTime) { g_netTimeCalls.push_back("dots " + std::to_string(uTime)); };
    }
    void TearDown() override
    {
        // The hooks go first, so that returning to scale 1 after a paused test does not record
        // through them. Scale and pause state outlive a test and must be put back.
        GetGameHooks() = GameHooks();
        NetTime::SetTimeScale(1.0f);
        InGameTime::Reset();
    }
};

TEST_F(NetTimeTest, OnlyTransitionsPauseAndResumeTheMatchAndTheLoopNeverGetsZero)
{
    ScaleRecordingApp app;
    // The first 0 arms the dots and pauses, while the second repeats neither. The application gets
    // 1.0 in place of both zeros. At 0.9 the dots' time is set before the match runs again, and
    // 1.1 is no transition.
    for (float fScale : {1.0f, 0.0f, 0.0f, 0.9f, 1.1f}) {
        NetTime::SetTimeScale(fScale);
        g_netTimeCalls.push_back(InGameTime::IsPaused() ? "paused" : "running");
    }
    EXPECT_EQ(g_netTimeCalls,
              (std::vector<std::string>{"app 1.0", "running", "arm", "app 1.0", "paused", "app 1.0", "paused",
                                        "dots 4294967295", "app 0.9", "running", "app 1.1", "running"}));
    EXPECT_EQ(app.GetTimeScale(), 1.1f);
}

TEST_F(NetTimeTest, WithoutAnApplicationOrHooksTheMatchStillPausesAndResumes)
{
    GetGameHooks() = GameHooks();
    NetTime::SetTimeScale(0.0f);
    EXPECT_TRUE(InGameTime::IsPaused());
    NetTime::SetTimeScale(0.5f);
    EXPECT_FALSE(InGameTime::IsPaused());
    EXPECT_TRUE(g_netTimeCalls.empty());
}

}  // namespace
