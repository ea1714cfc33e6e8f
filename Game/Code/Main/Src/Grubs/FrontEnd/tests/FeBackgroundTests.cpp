// The front end's background: its scene and placement, its fades and the depth-of-field sets.

#include "Grubs/FrontEnd/tests/FeTestSupport.h"

#include "Grubs/tests/MeshDoubles.h"
#include "Grubs/tests/ToyTestSupport.h"

#include "Grubs/Flow/Property.h"
#include "Grubs/FrontEnd/FeBackground.h"
#include "Grubs/FrontEnd/ToyMan.h"
#include "Grubs/Game/DofTweaks.h"
#include "Grubs/Game/FadeMan.h"
#include "Grubs/Gui/GuiGeometry.h"

#include <cmath>
#include <memory>

namespace FeTest {
namespace {

// The time the fades see. It moves only when a test adds to it, and it is not reset between the
// two fades of the fade test.
uint32_t g_BackgroundNow = 0;

uint32_t BackgroundClock()
{
    return g_BackgroundNow;
}

// Gives each test a running front end, a fake mesh manager and an empty toy script. The background
// works on process-wide state (the property mode, the depth-of-field tweaks, the registered
// manager), so whatever SetUp changes TearDown has to put back.
class FeBackgroundTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        // Loading a depth-of-field set writes into this global, so the values are kept here and
        // restored in TearDown to keep one test's set out of the next.
        m_SavedTweaks = g_DofTweaks;
        Start();
        Qelmo::Get()->RegisterInstance(CLSID_XGraphicalResourceManager, static_cast<IXGraphicalResourceManager*>(grm));
        // The screens change in the logical pass, where toy group names enter the dictionary.
        Property::g_Mode = Property::kMode_Logical;
        toys = std::make_unique<GrubsTest::ToyScope>("Toys { }", GrubsTest::ToyScope::kFrontEnd);
    }
    void TearDown() override
    {
        // The toys go first, while the logical mode and the mesh manager they were created under
        // are still in place.
        toys.reset();
        Property::g_Mode = Property::kMode_Outside;
        Qelmo::Get()->RevokeInstance(CLSID_XGraphicalResourceManager, static_cast<IXGraphicalResourceManager*>(grm));
        g_DofTweaks = m_SavedTweaks;
        g_bFrontEndDofActive = false;
        FrontEndTest::TearDown();
    }

    static Gui::Text Name(const char* pszName)
    {
        Gui::Text name;
        name.FromString(pszName);
        return name;
    }

    QelPtr<GrubsTest::FakeGraphicalResourceManager> grm = new GrubsTest::FakeGraphicalResourceManager;
    // The group the toy manager plays; null when none was selected.
    const char* ToyGroup() const { return toys->Toys()->GetCurrentGroupName(); }

    std::unique_ptr<GrubsTest::ToyScope> toys;

private:
    DofTweaks m_SavedTweaks;
};

TEST_F(FeBackgroundTest, TheSceneStandsInItsLayersTurnedAboutXThenZThenYAndIsMadeAnewEachTime)
{
    grm->resources["MenuScene"] = {};
    // A quarter turn about x and another about y. With both in play the result depends on the
    // order of the turns, which the matrix checks below pin down.
    const XVector3f rotation{Gui::kPi / 2.0f, Gui::kPi / 2.0f, 0.0f};
    FeBackground::Set(Name("MenuScene"), {10.0f, 20.0f, 30.0f}, rotation, 0);
    ASSERT_EQ(grm->made.size(), 1u);
    const GrubsTest::FakeMeshInstance& scene = *grm->made.back();
    EXPECT_EQ(scene.layers, "Main:GuiBackground,ForegroundShadow:Shadow");
    EXPECT_TRUE(scene.placement.active);
    EXPECT_EQ(scene.colour, (std::vector<float>{1.0f, 1.0f, 1.0f, 1.0f}));
    // Row vectors: the x axis turned about x stays x, then about y (z no turn) goes to -z.
    const XMatrix43f& m = scene.placement.matrix;
    EXPECT_NEAR(m.m[0][0], 0.0f, 1e-6f);
    EXPECT_NEAR(m.m[0][2], -1.0f, 1e-6f);
    // The y axis goes to z about x, then to x about y.
    EXPECT_NEAR(m.m[1][0], 1.0f, 1e-6f);
    EXPECT_EQ((std::array<float, 3>{m.m[3][0], m.m[3][1], m.m[3][2]}), (std::array<float, 3>{10.0f, 20.0f, 30.0f}));
    EXPECT_EQ(Components(FeBackground::GetPlacement().TargetPosition), (Vector3{10.0f, 20.0f, 30.0f}));
    EXPECT_STREQ(ToyGroup(), "MenuScene");

    // Asking for the current name again is not short-circuited: a second instance is requested and
    // replaces the first.
    FeBackground::Set(Name("MenuScene"), {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0);
    EXPECT_EQ(grm->requests["MenuScene"], 2) << "the same name is made again";
    EXPECT_EQ(static_cast<IXMeshInstance*>(FeGetBackgroundInstance()), static_cast<IXMeshInstance*>(grm->made.back()));
}

// The menus' scene holds only the toys' places: it has no colour of its own, and a tint asked of
// it would be refused by the mesh.
TEST_F(FeBackgroundTest, ASceneOfPlacesOnlyIsPlacedButNotTinted)
{
    grm->resources["Menu"] = {};
    // The hook leaves the fake without a colour. Set has to notice that and skip the tint, which
    // would otherwise show up as a recorded colour or a reported condition.
    grm->prepare = [](const std::string&, GrubsTest::FakeMeshInstance& mesh) { mesh.bColourSet = false; };
    FeBackground::Set(Name("Menu"), {10.0f, 20.0f, 30.0f}, {0.0f, 0.0f, 0.0f}, 0);
    ASSERT_EQ(grm->made.size(), 1u);
    const GrubsTest::FakeMeshInstance& scene = *grm->made.back();
    EXPECT_TRUE(scene.colour.empty());
    EXPECT_EQ(scene.placement.matrix.m[3][0], 10.0f);
    EXPECT_TRUE(TakeConditions().empty());
}

TEST_F(FeBackgroundTest, OnlyTheFirstBackgroundMayComeWithoutAGuiUserAndAMatchKeepsOnlyTheName)
{
    // Accepted because no name is current yet, which satisfies the first half of the condition
    // quoted below.
    FeBackground::Set(Name("First"), {1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f}, FeBackground::kNoGuiUser);
    EXPECT_TRUE(TakeConditions().empty());
    // Now a name is current and there is still no GUI user, so both halves fail. The condition is
    // reported, yet the change goes ahead and "Second" becomes the current name.
    FeBackground::Set(Name("Second"), {2.0f, 2.0f, 2.0f}, {0.0f, 0.0f, 0.0f}, FeBackground::kNoGuiUser);
    EXPECT_EQ(TakeConditions(), std::vector<std::string>{"(QelStrlen(g_CurrentBackground) == 0) || (GuiToken != ~0u)"});
    EXPECT_STREQ(FeBackground::GetCurrentName(), "Second");
    EXPECT_EQ(ToyGroup(), nullptr) << "no GUI user selects no toys";

    grm->resources["Second"] = {};
    FeBackground::Set(Name("Second"), {2.0f, 2.0f, 2.0f}, {0.0f, 0.0f, 0.0f}, 0);
    const QelPtr<IXMeshInstance> pScene = FeGetBackgroundInstance();
    // Starts an effect before the match, so that the check further down can tell whether the
    // in-match change disturbed it.
    FeHoldBackground(100.0f);
    GameState::Get()->Set(GameState::kGameState_InMatch);
    // During a match the name and the displayed position follow the call, while the target
    // position, the scene instance, the running effect and the toy group keep what "Second" gave
    // them.
    FeBackground::Set(Name("InMatch"), {5.0f, 5.0f, 5.0f}, {0.0f, 0.0f, 0.0f}, 0);
    EXPECT_STREQ(FeBackground::GetCurrentName(), "InMatch");
    EXPECT_EQ(Components(FeBackground::GetPlacement().DisplayedPosition), (Vector3{5.0f, 5.0f, 5.0f}));
    EXPECT_EQ(Components(FeBackground::GetPlacement().TargetPosition), (Vector3{2.0f, 2.0f, 2.0f}));
    EXPECT_EQ(static_cast<IXMeshInstance*>(FeGetBackgroundInstance()), static_cast<IXMeshInstance*>(pScene));
    EXPECT_TRUE(FeIsEffectRunning()) << "a match leaves the running effect alone";
    EXPECT_STREQ(ToyGroup(), "Second") << "a match selects no toys";

    // The name is kept in at most 127 characters, so 200 are cut down to 127 and not refused.
    const std::string longName(200, 'b');
    FeBackground::Set(Name(longName.c_str()), {}, {}, 0);
    EXPECT_EQ(std::string(FeBackground::GetCurrentName()), std::string(127, 'b'));
}

TEST_F(FeBackgroundTest, TheFirstBackgroundMakesTheFrontEndsToysAndEachOneLeavesTheGroupBeforeSelecting)
{
    // The fixture's own toys are dropped so that it falls to the first Set call to create the toy
    // manager.
    toys.reset();
    const GrubsTest::ToyClassScope classes;
    FeBackground::Set(Name("Title"), {}, {}, FeBackground::kNoGuiUser);
    ToyMan* pToys = ToyMan::GetInstance();
    ASSERT_NE(pToys, nullptr);
    EXPECT_FALSE(pToys->IsInGame());
    EXPECT_EQ(pToys->GetCurrentGroupName(), nullptr);
    FeBackground::Set(Name("Menu"), {}, {}, 0);
    EXPECT_STREQ(pToys->GetCurrentGroupName(), "Menu");
    pToys->LogicalUpdate(0);
    FeBackground::Set(Name("Options"), {}, {}, 0);
    EXPECT_EQ(pToys->GetLive().m_bPendingUniformChange, 0) << "the same peep refreshes nothing";
    EXPECT_EQ(ToyMan::GetInstance(), pToys) << "made once";
    // Shutting down the background leaves the toy group but not the manager, which is still read
    // on the next line and has to be killed separately.
    FeBackground::Shutdown();
    EXPECT_EQ(pToys->GetCurrentGroupName(), nullptr) << "the shut-down leaves the group";
    ToyMan::Kill();
}

TEST_F(FeBackgroundTest, TheFadesRunTheirColourOnTheBackFadeLayerAndCountDownInFrames)
{
    // The colour fade follows this replaceable clock, whereas the effect step is counted down by
    // FeEffectUpdate, so the two can be advanced independently.
    const FadeMan::Clock pfnOld = FadeMan::SetClock(&BackgroundClock);
    const QelPtr<FadeMan> fades = new FadeMan();
    struct Case
    {
        void (*pfnFade)(float);
        float fAlphaStart, fAlphaEnd;
    } const cases[] = {{&FeBackground::FadeOut, 1.0f, 0.0f}, {&FeBackground::FadeIn, 0.0f, 1.0f}};
    for (const Case& c : cases) {
        c.pfnFade(150.0f);
        fades->GraphicalUpdate(0);
        EXPECT_EQ(fades->GetDuration(), 150u);
        EXPECT_STREQ(fades->GetShapeLayers().CStr(), "PostProcess:GuiBackFade");
        EXPECT_EQ(fades->GetCurrentColour().a, c.fAlphaStart);
        // Each update takes 33 ms off: 150, 117, 84, 51, 18, -15. The step is still running at
        // -15, because it is only on the following update that an expired step is found and
        // removed.
        std::vector<float> left{FeGetEffectTimeLeft()};
        for (int32_t i = 0; i < 5; ++i) {
            FeEffectUpdate(kFeFrameMilliseconds);
            left.push_back(FeGetEffectTimeLeft());
        }
        EXPECT_EQ(left, (std::vector<float>{150.0f, 117.0f, 84.0f, 51.0f, 18.0f, -15.0f}));
        EXPECT_TRUE(FeIsEffectRunning());
        FeEffectUpdate(kFeFrameMilliseconds);
        EXPECT_FALSE(FeIsEffectRunning()) << "the sixth frame removes the step";
        // A jump of 200 ms passes the fade's 150 ms, so the colour must rest at its end value and
        // not run beyond it.
        g_BackgroundNow += 200;
        fades->GraphicalUpdate(0);
        EXPECT_EQ(fades->GetCurrentColour().a, c.fAlphaEnd);
    }
    FadeMan::SetClock(pfnOld);
}

TEST_F(FeBackgroundTest, TheMenuSetIsAppliedKeyByKeyAndAMissingKeyKeepsItsValue)
{
    // "Menu" gives all eleven keys and "Title" only SharpOffset, so loading the title set reports
    // the ten others as missing.
    scripts.Write("Scripts/FrontendDof.txt",
                "FrontendDof {\n"
                "  Title { SharpOffset = 9; }\n"
                "  Menu { SharpOffset = 0.5; DivScale = 2; DofVal = 3; CamOff = 4;\n"
                "    RearSaturation { x = 1; y = 2; z = 3; w = 4; } FrontSaturation { x = 5; y = 6; z = 7; w = 8; }\n"
                "    FBCRBC { x = 0; y = 0; z = 0; w = 0; } WaterColA { x = 1; y = 1; z = 1; w = 1; }\n"
                "    WaterColB { x = 2; y = 2; z = 2; w = 2; } BloomThreshold { x = 3; y = 3; z = 3; w = 3; }\n"
                "    BloomMult { x = 4; y = 4; z = 4; w = 4; } }\n"
                "}\n");
    FeBackground::Init();
    // Raised beforehand so that the check below can see the load clear it.
    g_bFrontEndDofActive = true;
    FeBackground::LoadDepthOfField();
    EXPECT_EQ(g_DofTweaks.SharpOffset, 0.5f);
    EXPECT_EQ(g_DofTweaks.CamOff, 4.0f);
    EXPECT_EQ((std::array<float, 4>{g_DofTweaks.FrontSaturation[0], g_DofTweaks.FrontSaturation[1],
                                    g_DofTweaks.FrontSaturation[2], g_DofTweaks.FrontSaturation[3]}),
              (std::array<float, 4>{5.0f, 6.0f, 7.0f, 8.0f}));
    EXPECT_EQ(g_DofTweaks.WaterColB[2], 2.0f);
    EXPECT_EQ(g_DofTweaks.WaterColB[3], 1.0f) << "w is always 1";
    EXPECT_EQ(g_DofTweaks.BloomMult[0], 4.0f);
    EXPECT_FALSE(g_bFrontEndDofActive) << "the next match applies its theme's own set";
    EXPECT_TRUE(TakeConditions().empty());

    // Loaded after the menu set on purpose: the values that survive, such as DivScale at 2, are
    // the ones the menu set left behind.
    FeBackground::LoadTitleDepthOfField();
    EXPECT_EQ(g_DofTweaks.SharpOffset, 9.0f);
    EXPECT_EQ(g_DofTweaks.DivScale, 2.0f) << "a missing key keeps the value it had";
    const std::vector<std::string> reports = TakeConditions();
    EXPECT_EQ(reports.size(), 10u);
    // Reports come in the order the keys are looked up, so the first and the last of them mark the
    // ends of that sequence.
    EXPECT_EQ(reports.front(), "DivScale not found in DOF tweaks");
    EXPECT_EQ(reports.back(), "BloomMult not found in DOF tweaks");
}

}  // namespace
}  // namespace FeTest
