// The landscape lights over a small light rig built in code: a resource manager of meshes in
// memory makes the rig's instance with the clips and graph a test gives, the real resource
// manager holds a render-pass script with the four lit layers. Loading, clearing, the lights'
// order on each layer, the day's animation and the one instance.
#include "Grubs/World/LandscapeLights.h"

#include "Grubs/tests/GrubsTestSupport.h"
#include "Grubs/tests/MatchSpecTestSupport.h"
#include "Grubs/tests/MeshDoubles.h"
#include "Grubs/tests/RenderSetupTestSupport.h"
#include "Grubs/tests/SceneEngine.h"

#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Game/SceneObjects.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Match/MatchSpec.h"

#include "XRm/SceneScript.h"

#include "XS/XGroup.h"
#include "XS/XLightScope.h"
#include "XS/XPsLight.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelmoImpl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using GrubsTest::FakeGraphicalResourceManager;
using GrubsTest::FakeMeshInstance;

constexpr const char* kLitScript = "Define Pass 'Main' Using Canvas None { 'Landscape' 'Grubs' 'FrontGrubs' }\n"
                                   "Define Pass 'MainBack' Using Canvas None { 'Background' }\n";

QelPtr<XPsLight> MakeLight(const char* pszName, bool bOn, float fIntensity)
{
    QelPtr<XPsLight> pLight = MakeSceneObject<XPsLight>();
    pLight->SetName(pszName);
    pLight->SetEnable(bOn);
    pLight->SetIntensity(fIntensity);
    return pLight;
}

class LandscapeLightsTest : public GrubsTest::TaskTreeTest
{
protected:
    static void SetUpTestSuite() { GrubsTest::UseSceneEngine(); }

    void SetUp() override
    {
        TaskTreeTest::SetUp();
        meshes = new FakeGraphicalResourceManager;
        Qelmo::Get()->RegisterInstance(CLSID_XGraphicalResourceManager, meshes);
        // Two sets: "LandscapeLights" with a 12-second clip and two lights under one group,
        // "PreviewLights" with no clip and one light.
        meshes->resources["LandscapeLights"] = {{"Idle", 1.0f}, {LandscapeLights::kClipName, 12.0f}};
        meshes->resources["PreviewLights"] = {};
        meshes->prepare = [this](const std::string& name, FakeMeshInstance& rig) {
            QelPtr<XGroup> pRoot = MakeSceneObject<XGroup>();
            QelPtr<XGroup> pGroup = MakeSceneObject<XGroup>();
            pRoot->AppendChild(pGroup);
            for (const QelPtr<XPsLight>& pLight : name == "PreviewLights" ? previewLights : landscapeLights)
                pGroup->AppendChild(pLight);
            rig.graphRoot = QelPtr<IXUnknown>(static_cast<IXUnknown*>(static_cast<IXSerializable*>(pRoot)));
        };
        MatchSpec::Swap(*outside);
        GrubsTest::BuildConsistentSpec(2, 1, 1);
        MatchSpec::OpenRound();
        root = MakeRoot();
    }

    void TearDown() override
    {
        lights = nullptr;
        stats = nullptr;
        Qelmo::Get()->RevokeInstance(CLSID_XGraphicalResourceManager, meshes);
        meshes = nullptr;
        MatchSpec::Swap(*outside);
        root = nullptr;
        TaskTreeTest::TearDown();
    }

    // The names of the lights on the layer's list, in order.
    std::vector<std::string> LightsOn(const char* pszLayer) const
    {
        std::vector<std::string> names;
        const XLightScope* pScope = setup.script->FindLayer(pszLayer)->GetLightScope();
        for (uint32_t i = 0; pScope && i < pScope->GetLightCount(); ++i) {
            XNode* pNode = QelDynamicCast<XNode>(pScope->GetLight(i));
            names.emplace_back(pNode ? pNode->GetName().CStr() : "?");
        }
        return names;
    }

    FakeMeshInstance* RigInstance() const { return lights ? static_cast<FakeMeshInstance*>(lights->GetRig()) : nullptr; }

    GrubsTest::RenderSetupScope setup{kLitScript};
    QelPtr<FakeGraphicalResourceManager> meshes;
    std::vector<QelPtr<XPsLight>> landscapeLights = {MakeLight("Sun", true, 0.4f), MakeLight("Fill", true, 0.1f)};
    std::vector<QelPtr<XPsLight>> previewLights = {MakeLight("Preview", true, 0.5f)};
    QelPtr<LandscapeLights> lights;
    QelPtr<BaseRoundStats> stats;
    QelPtr<GrubsTest::Recorder> root;
    std::unique_ptr<MatchSpecImage> outside = std::make_unique<MatchSpecImage>();
};

TEST_F(LandscapeLightsTest, ALightSetPutsEachOfItsLightsInOrderOnTheFourLayersAndClearingEmptiesThem)
{
    QelAssertCapture asserts;
    const uint32_t uTreeBytes = taskMan->GetStateSize();
    lights = new LandscapeLights;
    taskMan->AddChild(root, lights);
    lights->LoadLightSet("LandscapeLights");
    ASSERT_NE(RigInstance(), nullptr);
    EXPECT_EQ(RigInstance()->layers, "Main:Landscape");
    EXPECT_EQ(meshes->requests["LandscapeLights"], 1);
    for (const char* pszLayer : LandscapeLights::kLitLayers)
        EXPECT_EQ(LightsOn(pszLayer), (std::vector<std::string>{"Sun", "Fill"})) << pszLayer;
    // The rig is the manager's mesh instance, no entity of the tree, and the manager saves
    // nothing: the tree's snapshots are those of a round without lights.
    EXPECT_EQ(taskMan->GetStateSize(), uTreeBytes);
    EXPECT_EQ(taskMan->GetRoot()->GetFirstChild(), lights.operator->());
    EXPECT_EQ(lights->GetFirstChild(), nullptr);

    // Another set replaces the first, lights and all.
    lights->LoadLightSet("PreviewLights");
    for (const char* pszLayer : LandscapeLights::kLitLayers)
        EXPECT_EQ(LightsOn(pszLayer), (std::vector<std::string>{"Preview"})) << pszLayer;
    EXPECT_EQ(meshes->made.size(), 2u);

    // Clearing also takes away lights others put there.
    setup.script->FindLayer("Main:Grubs")->AddLight(MakeLight("Torch", true, 1.0f));
    lights->ClearLights();
    EXPECT_EQ(lights->GetRig(), nullptr);
    EXPECT_FALSE(lights->IsClipPlaying());
    for (const char* pszLayer : LandscapeLights::kLitLayers) EXPECT_TRUE(LightsOn(pszLayer).empty()) << pszLayer;
    EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Entries()[0].condition : "");
    // A set the resources lack leaves a rig without an instance and no lights.
    lights->LoadLightSet("NoSuchLights");
    EXPECT_EQ(RigInstance(), nullptr);
    EXPECT_TRUE(LightsOn("Main:Landscape").empty());
}

TEST_F(LandscapeLightsTest, TheClipRunsOnceOverTheDayFromTheRoundsTimeOfDay)
{
    const struct
    {
        const char* what;
        float fDayLength;
        bool bStats;
        float fTimeOfDay;
        float fSpeed;
        float fStart;
    } cases[] = {
        {"a day of 24 s halves the clip's speed", 24.0f, false, 0.0f, 0.5f, 0.0f},
        {"a day as long as the clip", 12.0f, false, 0.0f, 1.0f, 0.0f},
        {"half way through the day", 600.0f, true, 0.5f, 0.02f, 6.0f},
        {"half way, another day length", 3.0f, true, 0.5f, 4.0f, 6.0f},
        {"no day: frozen at the time of day", 0.0f, true, 0.25f, 0.0f, 3.0f},
        {"no day, no statistics: frozen at the start", 0.0f, false, 0.0f, 0.0f, 0.0f},
    };
    lights = new LandscapeLights;
    for (const auto& c : cases) {
        MatchSpec::SetDayNightDuration(0, c.fDayLength);
        if (c.bStats) {
            stats = stats ? stats : QelPtr<BaseRoundStats>(new BaseRoundStats);
            stats->SetTimeOfDay(c.fTimeOfDay);
        } else {
            stats = nullptr;
        }
        taskMan->SetTime(0);
        lights->LoadLightSet("LandscapeLights");
        FakeMeshInstance* pRig = RigInstance();
        ASSERT_NE(pRig, nullptr);
        EXPECT_TRUE(lights->IsClipPlaying()) << c.what;
        EXPECT_FLOAT_EQ(lights->GetClipSpeed(), c.fSpeed) << c.what;
        EXPECT_FLOAT_EQ(lights->GetClipTime(), c.fStart) << c.what;
        // The clip (index 1) is posed at its time with full weight.
        EXPECT_FLOAT_EQ(pRig->pose[1].first, c.fStart) << c.what;
        EXPECT_EQ(pRig->pose[1].second, 1.0f) << c.what;
        // One second of game time later the clip has moved on by the speed; over its end it loops.
        taskMan->SetTime(1000);
        lights->GraphicalUpdate(0);
        EXPECT_NEAR(lights->GetClipTime(), c.fStart + c.fSpeed, 1e-4f) << c.what;
        EXPECT_NEAR(pRig->pose[1].first, c.fStart + c.fSpeed, 1e-4f) << c.what;
        taskMan->SetTime(4000);
        lights->GraphicalUpdate(0);
        EXPECT_NEAR(lights->GetClipTime(), std::fmod(c.fStart + 4.0f * c.fSpeed, 12.0f), 1e-3f) << c.what;
    }

    // Without the clip nothing plays.
    lights->LoadLightSet("PreviewLights");
    ASSERT_NE(RigInstance(), nullptr);
    EXPECT_FALSE(lights->IsClipPlaying());
    EXPECT_TRUE(RigInstance()->pose.empty());
    EXPECT_EQ(RigInstance()->log, (std::vector<std::string>{"stop -1"})) << "every play stopped first";
}

TEST_F(LandscapeLightsTest, ASecondManagerIsReportedAndDestroyingItLeavesTheFirstTheInstance)
{
    QelAssertCapture asserts;
    lights = new LandscapeLights;
    EXPECT_EQ(LandscapeLights::GetInstance(), lights.operator->());
    {
        QelPtr<LandscapeLights> pSecond = new LandscapeLights;
        EXPECT_TRUE(asserts.Saw("c_pTheInstance == 0"));
    }
    EXPECT_EQ(LandscapeLights::GetInstance(), lights.operator->());
    lights = nullptr;
    EXPECT_EQ(LandscapeLights::GetInstance(), nullptr);
    EXPECT_STREQ(LandscapeLights::c_class.GetName(), "LandscapeLights");
}

}  // namespace
