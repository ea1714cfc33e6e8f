// The background manager: its light and shadow-map group, the rising water with its activity and
// effect, the splashes, the theme change and the toys.

#include "Grubs/World/BackgroundMan.h"

#include "Grubs/tests/CallLog.h"
#include "Grubs/tests/EffectsTestSupport.h"
#include "Grubs/tests/MatchSetupDoubles.h"
#include "Grubs/tests/MatchSpecTestSupport.h"
#include "Grubs/tests/RenderSetupTestSupport.h"
#include "Grubs/tests/ResourceGroupTestSupport.h"
#include "Grubs/tests/SceneEngine.h"
#include "Grubs/tests/ToyTestSupport.h"

#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/Property.h"
#include "Grubs/FrontEnd/ToyMan.h"
#include "Grubs/Game/GameHooks.h"
#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/World/ActivityMan.h"
#include "Grubs/World/BaseBackground.h"

#include "XS/XGroup.h"
#include "XS/XInteriorNode.h"
#include "XS/XLight.h"
#include "XS/XTransform.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XMemStorage.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using namespace GrubsTest;

// Fixture for the manager's tests. The manager's constructor takes no arguments, so it reaches the
// activity list and the turn stats by itself; the tests hold their own pointers to those two and
// read there what the manager did to them.
class BackgroundManTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { UseSceneEngine(); }

    // The call log is shared between tests and is cleared first, so entries left by an earlier
    // test can't enter a comparison. The activity list and the turn stats are made before the
    // manager, which works on both.
    void SetUp() override
    {
        CallLog().clear();
        activities = new ActivityMan();
        activities->Start();
        turn = new BaseTurnStats();
        background = new BackgroundMan();
    }
    // Runs against the order of SetUp: the toys go first, then the manager, then the stats and the
    // activity list it uses. Assigning a default GameHooks drops whatever hooks a test or its
    // helpers installed, so the next test starts without them.
    void TearDown() override
    {
        ToyMan::Kill();
        background = nullptr;
        turn = nullptr;
        activities = nullptr;
        GetGameHooks() = GameHooks();
    }

    // As a member this exists before SetUp runs, so a test that expects no entries also covers the
    // manager's construction.
    QelAssertCapture reports;
    QelPtr<ActivityMan> activities;
    QelPtr<BaseTurnStats> turn;
    QelPtr<BackgroundMan> background;
};

TEST_F(BackgroundManTest, ConstructionMakesTheSunAndTheShadowMapGroup)
{
    XDirectionalLight* pLight = background->GetLight();
    ASSERT_NE(pLight, nullptr);
    EXPECT_EQ(pLight->GetAmbientColor().r, 0.5f);
    EXPECT_EQ(pLight->GetAmbientColor().b, 0.5f);
    EXPECT_EQ(pLight->GetDiffuseColor().g, 1.0f);
    EXPECT_EQ(pLight->GetSpecularColor().r, 1.0f);

    XGroup* pGroup = background->GetShadowMapGroup();
    ASSERT_NE(pGroup, nullptr);
    EXPECT_STREQ(pGroup->GetName().CStr(), "shadowMapGrp");
    ASSERT_NE(pGroup->GetCore(), nullptr);
    // Has to be an ASSERT: it ends the test before the static_cast below could treat a core of
    // another class as a transform.
    ASSERT_TRUE(pGroup->GetCore()->GetClass()->IsKindOf(&XTransform::c_class));
    const XTransform* pTransform = static_cast<const XTransform*>(pGroup->GetCore());
    EXPECT_EQ(pTransform->GetTranslate().y, 4800.0f);
    EXPECT_EQ(pTransform->GetTranslate().z, 4800.0f);
    // About minus 45 degrees in radians, which fits the equal y and z offsets of 4800.
    EXPECT_EQ(pTransform->GetRotate().x, -0.785f);
    EXPECT_EQ(pTransform->GetRotateOrder(), kRotateOrderXYZ);
    EXPECT_TRUE(pTransform->IsChanged());
    EXPECT_EQ(background->GetDataSize(), 9u);
}

TEST_F(BackgroundManTest, TheSunAndTheShadowMapGroupAreInTheSceneWhileTheManagerLives)
{
    // SetUp's manager was made before the render setups below. It is dropped so that the children
    // counted in the loop come from the manager made there.
    background = nullptr;
    // Without the landscape layer the two join the lights only.
    for (const char* pszScript : {"Define Pass 'Main' Using Canvas None {'Landscape'}",
                                  "Define Pass 'Main' Using Canvas None {'Grubs'}"}) {
        RenderSetupScope setup(pszScript);
        ASSERT_EQ(setup.parsed, S_OK);
        XInteriorNode* pLights = setup.manager->GetLightRoot();
        // With the second script, which has no 'Landscape' layer, this is expected to be null; the
        // layer checks are then skipped and the light checks still run.
        XInteriorNode* pLayer = setup.manager->GetLayerRoot("Main:Landscape");
        // The layer may have children of its own, so later counts are compared with this one and
        // not with zero.
        const uint32_t uLayerBefore = pLayer ? pLayer->GetChildCount() : 0;
        ASSERT_EQ(pLights->GetChildCount(), 0u);

        background = new BackgroundMan();
        ASSERT_EQ(pLights->GetChildCount(), 2u) << pszScript;
        EXPECT_EQ(pLights->GetChild(0), background->GetLight());
        EXPECT_EQ(pLights->GetChild(1), background->GetShadowMapGroup());
        EXPECT_STREQ(pLights->GetChild(1)->GetName().CStr(), "shadowMapGrp");
        if (pLayer) {
            // One more child, not two: the light hangs under the light root alone, while the
            // shadow-map group hangs under both parents.
            ASSERT_EQ(pLayer->GetChildCount(), uLayerBefore + 1);
            EXPECT_EQ(pLayer->GetChild(pLayer->GetChildCount() - 1), background->GetShadowMapGroup());
        }

        // Released while the render setup is still alive, because the manager's end has to take
        // its nodes out of the scene roots checked next.
        background = nullptr;
        EXPECT_EQ(pLights->GetChildCount(), 0u) << "a later match is not lit twice";
        if (pLayer) { EXPECT_EQ(pLayer->GetChildCount(), uLayerBefore); }
    }
    // Covers the script without the landscape layer too: a missing layer is a normal case and is
    // not reported.
    EXPECT_TRUE(reports.Entries().empty());
}

TEST_F(BackgroundManTest, RisingWaterTakesAQuarterUnitAnUpdateAndEndsItsActivity)
{
    turn->SetWaterLevel(5.0f);
    turn->SetTargetWaterLevel(5.0f);
    background->RaiseWater(4.0f);
    // The rises add to the target, not to the current level: 5 + 4 + 6 = 15.
    background->RaiseWater(6.0f);  // a second rise keeps the one activity
    EXPECT_EQ(turn->GetTargetWaterLevel(), 15.0f);
    ASSERT_EQ(activities->GetActivityCount(), 1u);
    EXPECT_TRUE(activities->IsBusy());
    EXPECT_EQ(activities->GetActivity(0).m_Interest, kInterest_Low);

    uint32_t uUpdates = 0;
    // The cap ends the loop if the activity never finishes; the count would then be 100 and fail
    // the check below.
    while (activities->IsBusy() && uUpdates < 100) {
        background->LogicalUpdate(0);
        ++uUpdates;
    }
    // From 5 to 15 is 10 units, and 10 / 0.25 = 40 updates. Quarters are exact in a float, so the
    // level can be compared for equality without a tolerance.
    EXPECT_EQ(uUpdates, 40u);
    EXPECT_EQ(turn->GetWaterLevel(), 15.0f);
    EXPECT_EQ(activities->GetActivityCount(), 0u);
    EXPECT_EQ(background->GetRaiseWaterActivity(), kInvalidActivityHandle);

    // A rise of nothing ends at the next update instead of keeping the match busy.
    background->RaiseWater(0.0f);
    EXPECT_TRUE(activities->IsBusy());
    background->LogicalUpdate(0);
    EXPECT_FALSE(activities->IsBusy());
    EXPECT_TRUE(reports.Entries().empty());
}

TEST_F(BackgroundManTest, SplashNamesFollowTheSizeClass)
{
    // Sizes 0 and 1 share the small splash, but the background variant needs size 0 and a z above
    // zero: z = 0.5 gives it for size 0 and not for size 1, and z = 0 or -1 doesn't give it. Size
    // 3 follows another pattern, with the barrier's name before "FX".
    const struct
    {
        uint32_t size;
        float z;
        const char* name;
    } cases[] = {
        {0, 0.0f, "SplashFXWaterSmall"},  {0, -1.0f, "SplashFXWaterSmall"}, {0, 0.5f, "SplashFXWaterSmallBackground"},
        {1, 0.5f, "SplashFXWaterSmall"},  {2, 0.0f, "SplashFXWaterLarge"},  {3, 0.0f, "BulletHitsWaterFX"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(BackgroundMan::SplashEffectName(c.size, c.z, "Water").CStr(), c.name) << c.size << " " << c.z;
    // A size past the last class gives an empty name as well as a report, so a caller has to be
    // ready for a name without an effect.
    EXPECT_STREQ(BackgroundMan::SplashEffectName(4, 0.0f, "Water").CStr(), "");
    EXPECT_TRUE(reports.Saw("unknown splash size!"));
}

TEST_F(BackgroundManTest, SplashesPlayOnTheWaterLineAndARiseShowsTheThemesDrowningEffect)
{
    // The barrier type supplies the middle part of the splash names, hence "Lava" in the effects
    // expected below; the drowning effect is named outright by the theme.
    ThemeScope theme("BarrierType = Lava; LandscapeDrownParticle = \"Drown_Orchard\";");
    EffectsScope fx({"SplashFXLavaLarge", "BulletHitsLavaFX", "Drown_Orchard"});
    turn->SetWaterLevel(5.0f);
    turn->SetTargetWaterLevel(5.0f);
    background->SpawnSplash(BackgroundMan::kSplash_Large, {10.0f, 40.0f, 0.0f});
    background->SpawnSplash(BackgroundMan::kSplash_BulletHits, {10.0f, 40.0f, 0.0f});
    EXPECT_EQ(fx.Made("SplashFXLavaLarge"), 1);
    EXPECT_EQ(fx.Made("BulletHitsLavaFX"), 1);

    // One unit takes four updates: 5.25, 5.5, 5.75 and 6. The first makes the effect, the second
    // is checked at 5.5, and the fourth reaches the target and ends it.
    background->RaiseWater(1.0f);
    background->LogicalUpdate(0);
    const int32_t nEffect = background->GetRisingWaterEffect();
    ASSERT_NE(nEffect, -1);
    BaseParticleEffect* pEffect = fx.Effects().GetParticleEffect(nEffect);
    EXPECT_EQ(fx.Made("Drown_Orchard"), 1);
    // Pi radians in the third component is half a turn about z.
    EXPECT_FLOAT_EQ(pEffect->GetLive().m_Orientation[2], 3.14159265f) << "upside down";
    background->LogicalUpdate(0);
    EXPECT_EQ(pEffect->GetLive().m_Position[1], 5.5f) << "moved with the water";
    EXPECT_EQ(fx.Made("Drown_Orchard"), 1) << "made once";
    background->LogicalUpdate(0);
    background->LogicalUpdate(0);
    // The manager's handle goes back to -1 on arrival, so a later rise doesn't find the old
    // effect's id.
    EXPECT_EQ(background->GetRisingWaterEffect(), -1);
    EXPECT_FALSE(pEffect->IsFlagSet(BaseParticleEffect::kFlag_Initialised)) << "destroyed when the water arrived";
}

// A theme's toys on small data: one of its group, one each for explosions and sudden death, and
// one of another theme; the moody toys log their activations.
const char* const kThemeToys = R"(Toys {
    Sway { Type = GameToy; Toy { ToyType = Mood; Background = 77; Tag = Tree;
           ToyPosition { AttachTo = NOTHING; Locator = Trunk; Position { x = 0; y = 0; z = 0; }
                         Scale { x = 1; y = 1; z = 1; } Movable = false; }
           MoodInfo { DefaultMoodGID = Idle; } } }
    Cheer { Type = GameToy; Toy { ToyType = Mood; Background = ALLGAME; Tag = Explosion;
            ToyPosition { AttachTo = NOTHING; Locator = Trunk; Position { x = 0; y = 0; z = 0; }
                          Scale { x = 1; y = 1; z = 1; } Movable = false; }
            MoodInfo { DefaultMoodGID = Idle; } } }
    Gloom { Type = GameToy; Toy { ToyType = Mood; Background = ALLGAME; Tag = SuddenDeath;
            ToyPosition { AttachTo = NOTHING; Locator = Trunk; Position { x = 0; y = 0; z = 0; }
                          Scale { x = 1; y = 1; z = 1; } Movable = false; }
            MoodInfo { DefaultMoodGID = Idle; } } }
    Elsewhere { Type = GameToy; Toy { ToyType = Mood; Background = 78; Tag = Tree;
                ToyPosition { AttachTo = NOTHING; Locator = Trunk; Position { x = 0; y = 0; z = 0; }
                              Scale { x = 1; y = 1; z = 1; } Movable = false; }
                MoodInfo { DefaultMoodGID = Idle; } } }
})";

// Adds a toy library to the base fixture. The toy classes and the resource groups are members and
// exist before SetUp loads the script into them.
class BackgroundToysTest : public BackgroundManTest
{
protected:
    void SetUp() override
    {
        BackgroundManTest::SetUp();
        // Set before the library is loaded and put back in TearDown, since the mode is a global
        // that would carry over into other tests.
        Property::g_Mode = Property::kMode_Logical;
        std::string text = kThemeToys;
        const QelPtr<XStaticStream> pStream = XStaticStream::Create(text.data(), static_cast<uint32_t>(text.size()));
        groups->LoadScriptLibrary(pStream, "scripts:/Scripts/Test.txt");
    }
    void TearDown() override
    {
        // The toys are killed before the groups they were made from are released; the Kill in the
        // base TearDown then finds none left.
        ToyMan::Kill();
        groups = nullptr;
        Property::g_Mode = Property::kMode_Outside;
        BackgroundManTest::TearDown();
    }

    ToyClassScope classes{true};
    QelPtr<ResourceGroupMan> groups = new ResourceGroupMan();
};

TEST_F(BackgroundToysTest, ANewThemeMakesTheToysOfItsGroupAndEventsSetThemOff)
{
    // Swap exchanges the global match spec with this image, and the second Swap at the end of the
    // test gives the former one back.
    auto pOutside = std::make_unique<MatchSpecImage>();
    MatchSpec::Swap(*pOutside);
    BuildConsistentSpec(2, 1, 1);
    // 77 is the Background value of Sway. Cheer and Gloom join through ALLGAME, while Elsewhere
    // asks for 78 and stays out, which makes three toys.
    MatchSpec::SetThemeHash(0, 77);
    MatchSpec::OpenRound();

    background->Start();
    ToyMan* pToys = ToyMan::GetInstance();
    ASSERT_NE(pToys, nullptr);
    EXPECT_TRUE(pToys->IsInGame());
    EXPECT_STREQ(pToys->GetCurrentGroupName(), "77");
    EXPECT_EQ(pToys->GetToyCount(), 3u) << "the theme's own toys and those of every theme";
    background->OnEvent(4);
    background->OnEvent(3);
    background->OnEvent(5);
    background->OnSuddenDeath();
    background->Start();  // the same theme: nothing happens
    // The same pointer shows that the second Start kept the toy manager instead of building a new
    // one.
    EXPECT_EQ(ToyMan::GetInstance(), pToys);
    background->OnKill();
    EXPECT_EQ(ToyMan::GetInstance(), nullptr);
    // After OnKill the toys are made again from the theme the manager still remembers, without
    // another Start.
    background->ShowBackground();
    ASSERT_NE(ToyMan::GetInstance(), nullptr);
    EXPECT_STREQ(ToyMan::GetInstance()->GetCurrentGroupName(), "77");
    // One log covers the whole sequence, so the order counts as well as the number, and the
    // repeated Start must add nothing to it.
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"Activate Sway", "Activate Cheer", "Activate Gloom", "Activate Gloom",
                                                   "Activate Sway"}));
    EXPECT_EQ(background->GetCurrentTheme(), 77u);
    // The background class isn't registered in this test, so no background object is made; the
    // toys work without one.
    EXPECT_EQ(background->GetBackground(), nullptr);
    MatchSpec::Swap(*pOutside);
}

// With the background class in the program the theme's background is made; the manager hands
// it its events and sudden death, and forwards to its meshes, reporting what is missing.
TEST_F(BackgroundManTest, TheThemesBackgroundTakesTheEventsAndTheForwardersReportWhatIsMissing)
{
    // Registered before SetTheme, which can make the theme's background only from a class the
    // program knows.
    Qelmo::Get()->RegisterClass(&BaseMesh::c_class);
    Qelmo::Get()->RegisterClass(&BaseBackground::c_class);
    auto pOutside = std::make_unique<MatchSpecImage>();
    MatchSpec::Swap(*pOutside);
    BuildConsistentSpec(2, 1, 1);
    MatchSpec::SetThemeHash(0, 78);
    MatchSpec::OpenRound();

    background->SetTheme();
    BaseBackground* pBackground = background->GetBaseBackground();
    ASSERT_NE(pBackground, nullptr);
    EXPECT_FALSE(reports.Saw("Background class is not in the program"));
    background->OnEvent(3);
    EXPECT_EQ(pBackground->GetLive().m_SuddenDeath, 1);

    // Headless the meshes have no instances: the background is not visible.
    EXPECT_FALSE(background->IsBackgroundVisible());
    // A row with a null report checks just the value its call returns; the others must also raise
    // the named report.
    const struct
    {
        const char* what;
        std::function<void()> call;
        const char* report;
    } calls[] = {
        {"effect", [&] { background->AttachEffect(nullptr, "Node", false); }, "No mesh supplied"},
        {"mesh", [&] { background->AttachMesh(nullptr, "Node", false); }, "No mesh supplied"},
        {"cavern clip", [&] { EXPECT_EQ(background->PlayAnim("Idle", true), -1); }, "No background"},
        {"clip", [&] { EXPECT_EQ(background->GetAnimIndex("Idle", false), -1); }, nullptr},
        {"relative", [&] { EXPECT_EQ(background->AttachMeshRelative(nullptr, "Node", false), 0); }, nullptr},
        {"matrix", [&] {
             XMatrix43f m;
             EXPECT_LT(background->GetNodeWorldMatrix("LightLocator", m), 0);
         }, nullptr},
    };
    for (const auto& c : calls) {
        // A fresh capture for each row, so that "No mesh supplied" from the first row can't
        // satisfy the second.
        QelAssertCapture capture;
        c.call();
        if (c.report) { EXPECT_TRUE(capture.Saw(c.report)) << c.what; }
    }
    MatchSpec::Swap(*pOutside);
    // The manager's child tasks and then the manager itself go before the classes are
    // unregistered, so no object outlives the registration of its class. Left registered, the
    // classes would let later tests make a background where they expect none.
    if (TaskMan* pTasks = TaskMan::GetInstance()) pTasks->KillChildren(background);
    background = nullptr;
    Qelmo::Get()->UnregisterClass(&BaseBackground::c_class);
    Qelmo::Get()->UnregisterClass(&BaseMesh::c_class);
}

}  // namespace
