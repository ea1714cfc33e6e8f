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
        hooks.pfnStopTime = [] { g_netTimeCalls.push_back("stop"); };
        hooks.pfnResumeTime = [] { g_netTimeCalls.push_back("resume"); };
        hooks.pfnArmDots = [] { g_netTimeCalls.push_back("arm"); };
        hooks.pfnSetDotsShowTime = [](uint32_t uTime) { g_netTimeCalls.push_back("dots " + std::to_string(uTime)); };
    }
    void TearDown() override
    {
        GetGameHooks() = GameHooks();
        NetTime::SetTimeScale(1.0f);
    }
};

TEST_F(NetTimeTest, OnlyTransitionsStopAndResumeAndTheLoopNeverGetsZero)
{
    ScaleRecordingApp app;
    for (float fScale : {1.0f, 0.0f, 0.0f, 0.9f, 1.1f}) NetTime::SetTimeScale(fScale);
    EXPECT_EQ(g_netTimeCalls, (std::vector<std::string>{"app 1.0", "stop", "arm", "app 1.0", "app 1.0", "resume",
                                                        "dots 4294967295", "app 0.9", "app 1.1"}));
    EXPECT_EQ(app.GetTimeScale(), 1.1f);
}

TEST_F(NetTimeTest, WithoutAnApplicationOrHooksOnlyTheScaleIsKept)
{
    GetGameHooks() = GameHooks();
    NetTime::SetTimeScale(0.0f);
    NetTime::SetTimeScale(0.5f);
    EXPECT_TRUE(g_netTimeCalls.empty());
}

}  // namespace
