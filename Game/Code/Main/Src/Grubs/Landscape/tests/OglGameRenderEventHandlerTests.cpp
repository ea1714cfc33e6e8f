// The display-change handler over the real render context: what it keeps before the reset (only
// entries the context holds under the names asked for), what it rebuilds and hands back after it,
// and its interface answers.
#include "Grubs/Landscape/OglGameRenderEventHandler.h"

#include "Grubs/Cameras/CameraHelpers.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Game/EffectsHelper.h"
#include "Grubs/Game/GameApp.h"
#include "Grubs/Game/GameRenderAccess.h"
#include "Grubs/Game/ShadowMan.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/World/ActivityMan.h"
#include "Grubs/World/BackgroundMan.h"
#include "Grubs/World/BaseBackground.h"
#include "Grubs/tests/CameraViewApp.h"
#include "Grubs/tests/MatchSpecTestSupport.h"
#include "Grubs/tests/SceneEngine.h"
#include "Grubs/tests/SmokeTestSupport.h"

#include "XRm/SceneScript.h"

#include "XS/XCamera.h"
#include "XS/XPsTextureReference.h"
#include "XS/XUniform.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelmoImpl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// The application with the test's render manager and view.
class HandlerTestApp : public GameApp
{
public:
    // Writes the inherited members directly, so code that asks the application for its render
    // manager or its view gets the test's. SetUp calls it once the scope and the view exist, and
    // TearDown calls it with nulls before the scope goes.
    void Use(IXRenderManager* pRender, IXCamera* pView)
    {
        m_pRenderManager = pRender;
        m_pCamera = pView;
    }
};

// Each proxy carries a vector uniform of its own, so proxies made under different names share
// nothing and comparing pointers is enough to tell them apart.
QelPtr<XUniformProxy> MakeProxy(const char* pszName)
{
    QelPtr<XUniformProxy> pProxy = new XUniformProxy;
    pProxy->SetProxyName(pszName);
    pProxy->SetUniform(QelPtr<XUniformVector4f>(new XUniformVector4f));
    return pProxy;
}

class OglGameRenderEventHandlerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { GrubsTest::UseSceneEngine(); }

    void SetUp() override
    {
        // The scope comes first because the lines below take the render manager from it.
        scope.emplace();
        // The rebuild test looks for the eye's z of 300 and the target's x of 10 again after the
        // reset, so a view left at other values by the passes' set-up would show there.
        view = GrubsTest::MakeViewCamera({10, 20, 300}, {10, 20, 0}, {-1, 1, -1, 1, 30, 14000, false});
        app.Use(scope->setup.render, view);
        handler = new OglGameRenderEventHandler;
    }

    // The order matters: the handler is released first, then the application forgets its render
    // manager and view, and the scope that owns the render set-up goes after both. Dropping the
    // scope earlier would leave the application pointing at a render manager that is gone.
    void TearDown() override
    {
        handler = nullptr;
        app.Use(nullptr, nullptr);
        scope.reset();
        // The factor is static state that outlasts the fixture, so it is put back here to keep one
        // test's display change out of the next.
        CameraHelpers::SetViewWidthFactor(CameraHelpers::kAuthoredViewWidthFactor);
    }

    // Valid only between the scope's creation in SetUp and its reset in TearDown.
    XOglContext& Context() { return scope->setup.Context(); }

    // The theme's entries in the context, each named as the handler asks.
    void AddThemeEntries(std::initializer_list<const char*> surfaces, std::initializer_list<const char*> proxies)
    {
        for (const char* pszName : surfaces) scope->setup.AddSurface(pszName, 8, 8);
        for (const char* pszName : proxies) Context().AddUniformProxy(MakeProxy(pszName));
    }

    // Optional, so that TearDown can end the scope at a chosen point instead of leaving it to the
    // order in which members are destroyed.
    std::optional<GrubsTest::SmokeScope> scope;
    HandlerTestApp app;
    QelPtr<XCamera> view;
    QelPtr<OglGameRenderEventHandler> handler;
};

TEST_F(OglGameRenderEventHandlerTest, OnlyEntriesTheContextHoldsUnderTheirNamesAreKeptAndHandedBack)
{
    // Of the five surfaces and two proxies checked below, two surfaces and one proxy are left out
    // on purpose, which gives both outcomes for both kinds.
    AddThemeEntries({"ThemeSkylight", "ThemeLightmap", "ColourAdjustGrid"}, {"Themeshadowcolour"});
    // For the names it lacks the context answers its fallbacks: never kept.
    Context().SetFallbackSurface(scope->setup.AddSurface("Fallback", 4, 4));
    Context().SetFallbackUniform(QelPtr<XUniformVector4f>(new XUniformVector4f));

    ASSERT_EQ(handler->OnPreReset(nullptr), 0);
    const struct
    {
        const char* name;
        bool kept;
    } surfaces[] = {{"ThemeSkylight", true},   {"ThemeLightmap", true},     {"WaterRefection", false},
                    {"ThemeRipplesColour", false}, {"ColourAdjustGrid", true}};
    // Holds a null for a name that was not kept. The loop after the reset compares by index, so
    // such a name must still be absent then, while a kept one must come back as the very same
    // object.
    std::vector<XTextureMap*> kept;
    for (const auto& s : surfaces) {
        XTextureMap* pKept = handler->GetKeptSurface(s.name);
        EXPECT_EQ(pKept != nullptr, s.kept) << s.name;
        if (pKept) { EXPECT_EQ(pKept, Context().FindSurface(s.name)) << s.name; }
        kept.push_back(pKept);
    }
    // The test holds no reference of its own to this proxy. Once the context's table is cleared,
    // the handler's hold is what keeps it alive for the comparison further down.
    XUniformProxy* pShadowColour = handler->GetKeptProxy("Themeshadowcolour");
    EXPECT_NE(pShadowColour, nullptr);
    EXPECT_EQ(handler->GetKeptProxy("ThemeWaterColour"), nullptr);

    // The reset empties the context's tables; afterwards the kept entries are back, nothing else.
    Context().ClearSurfacesAndCanvases();
    // With both tables empty, an entry found after the reset can only have been put there by the
    // handler.
    Context().ClearUniformProxies();
    QelPtr<XPsProxyTexture> pProxyTexture = new XPsProxyTexture;
    // The flag is cleared first, so finding it set at the end shows that the post-reset call
    // raised it.
    pProxyTexture->ClearChanged();
    XDisplayMode mode{};
    mode.nWidth = 800;
    mode.nHeight = 600;
    ASSERT_EQ(handler->OnPostReset(&mode), 0);
    for (size_t i = 0; i < std::size(surfaces); ++i) {
        EXPECT_EQ(Context().FindSurface(surfaces[i].name), kept[i]) << surfaces[i].name;
        EXPECT_EQ(handler->GetKeptSurface(surfaces[i].name), nullptr) << "handed back and let go";
    }
    EXPECT_EQ(Context().FindUniformProxy("Themeshadowcolour"), pShadowColour);
    EXPECT_EQ(Context().FindUniformProxy("ThemeWaterColour"), nullptr);
    EXPECT_TRUE(pProxyTexture->IsChanged()) << "every proxy texture looks its surface up again";
}

TEST_F(OglGameRenderEventHandlerTest, TwoChangesInARowHandBackOnlyWhatIsHeldThen)
{
    // One surface and one proxy are enough here, since the test is about what a second pre-reset
    // call does to what the first one kept.
    AddThemeEntries({"ThemeLightmap"}, {"ThemeWaterColour"});
    handler->OnPreReset(nullptr);
    XTextureMap* pFirst = handler->GetKeptSurface("ThemeLightmap");
    // The theme replaces its lightmap before the second change.
    Context().ClearSurfacesAndCanvases();
    XTextureMap* pSecond = scope->setup.AddSurface("ThemeLightmap", 16, 16);
    // If both were the same object, the check after the second call could not tell a refreshed
    // hold from a stale one.
    ASSERT_NE(pFirst, pSecond);
    // No post-reset call came between the two, so this one has to replace the first lightmap with
    // the one the context holds now.
    handler->OnPreReset(nullptr);
    EXPECT_EQ(handler->GetKeptSurface("ThemeLightmap"), pSecond);

    Context().ClearSurfacesAndCanvases();
    Context().ClearUniformProxies();
    XDisplayMode mode{};
    // The mode is all zeros, which shows that handing entries back does not depend on a display
    // size.
    handler->OnPostReset(&mode);
    EXPECT_EQ(Context().FindSurface("ThemeLightmap"), pSecond);
    // A change with nothing held hands nothing back.
    Context().ClearSurfacesAndCanvases();
    Context().ClearUniformProxies();
    // The call before handed the entries over and let them go. Were they still held, the old
    // lightmap would reappear here in the emptied context.
    handler->OnPostReset(&mode);
    EXPECT_EQ(Context().FindSurface("ThemeLightmap"), nullptr);
    EXPECT_EQ(Context().FindUniformProxy("ThemeWaterColour"), nullptr);
}

// The smoke and the fluid's clear are first put into the opposite of the state expected
// afterwards, so the checks cannot pass on values that were there from the start.
TEST_F(OglGameRenderEventHandlerTest, TheRebuildKeepsTheViewResetsTheSmokeAndTheFluidSetsTheGuiCamerasAndFindsTheLightLocator)
{
    scope->AddScreenSurfaces();
    QelPtr<EffectsHelper> pEffects = new EffectsHelper;
    QelPtr<ShadowMan> pShadows = new ShadowMan;
    app.Switches().m_ShaderDefines = {"-DSHADOW_QUALITY=3"};
    SmokeEffect& smoke = pEffects->GetSmoke();
    // One step completes the smoke's set-up, and the assertion below confirms it. A later need for
    // set-up can then only come from the rebuild.
    smoke.Step(false);
    ASSERT_FALSE(smoke.NeedsSetUp());
    GameRender::GetSceneScript()->FindPass("InitialFluidClear")->SetEnabled(false);
    // A plain camera used for its identity: it goes on the front end's layer, and the shadow
    // manager should hold this same pointer at the end.
    QelPtr<XCamera> pGui = new XCamera;
    scope->setup.script->FindLayer("Main:GuiBackground")->SetCamera(pGui);

    // The front end must be up before the post-reset call, because the rebuilt GUI cameras take
    // their values from these settings.
    Gui::Init(Gui::CoreSettings{{512.0f, 288.0f}, {1024.0f, 576.0f}});

    XDisplayMode mode{};
    mode.nWidth = 800;
    mode.nHeight = 600;
    ASSERT_EQ(handler->OnPostReset(&mode), 0);

    // The rebuild made the GUI cameras anew; the front end's camera set them up.
    for (XCamera* pCamera : {app.GetGuiCamera(), app.GetSecondGuiCamera()}) {
        ASSERT_NE(pCamera, nullptr);
        // Half of the 576 units of height over 750, the target's z checked below: 288 / 750 =
        // 0.384.
        EXPECT_FLOAT_EQ(pCamera->GetFrustum().fTop, 288.0f / 750.0f);
        EXPECT_EQ(pCamera->GetPosition().x, 512.0f);
        EXPECT_EQ(pCamera->GetTarget().z, 750.0f);
    }
    Gui::Done();
    EXPECT_EQ(view->GetPosition().z, 300.0f) << "the passes' set-up resets the view; the handler puts it back";
    EXPECT_EQ(view->GetTarget().x, 10.0f);
    EXPECT_TRUE(smoke.NeedsSetUp());
    // The rebuild only asks for the set-up; this step carries it out, so the screen size is read
    // after it.
    smoke.Step(true);
    const XVector4f& screen = smoke.GetFinalUniform(SmokeEffect::kFinal_screenres)->GetValue();
    EXPECT_EQ(screen.x, 800.0f);
    EXPECT_EQ(screen.y, 600.0f);
    EXPECT_TRUE(GameRender::GetSceneScript()->FindPass("InitialFluidClear")->IsEnabled()) << "the fluid's clear runs again";
    EXPECT_EQ(GameRender::GetSceneScript()->FindLayer("Fluid7:NOP")->GetCamera(),
              static_cast<IXCamera*>(pEffects->GetFluid().GetCamera()));
    EXPECT_EQ(pShadows->GetForegroundView(), static_cast<IXCamera*>(pGui)) << "no background: the front end's light locator";
    // The options are an array ended by a null pointer. Others may stand beside the one from the
    // application's switches, so the loop searches for it instead of expecting a position.
    const char* const* ppOptions = Context().GetCompileOptions();
    ASSERT_NE(ppOptions, nullptr);
    bool bHanded = false;
    for (; *ppOptions; ++ppOptions) bHanded = bHanded || std::strcmp(*ppOptions, "-DSHADOW_QUALITY=3") == 0;
    EXPECT_TRUE(bHanded);
    pShadows = nullptr;
    pEffects = nullptr;
}

// With a theme's background the rebuild makes its water-depth blit again on the reloaded passes,
// stepping by the depth surface's new size, and the light is the background's, not the front end's.
TEST_F(OglGameRenderEventHandlerTest, AThemesBackgroundMakesItsWaterDepthBlitAgainForTheNewSize)
{
    scope->AddScreenSurfaces();
    // The blit's step comes from this surface: at a width of 1280 it is 1 / 1280, or 0.00078125.
    XTextureMap* pDepth = scope->setup.AddSurface("AASurfaceDepth", 1280, 720);
    QelPtr<EffectsHelper> pEffects = new EffectsHelper;
    QelPtr<ShadowMan> pShadows = new ShadowMan;
    QelPtr<XCamera> pGui = new XCamera;
    scope->setup.script->FindLayer("Main:GuiBackground")->SetCamera(pGui);
    // Both classes are registered before the theme is set and unregistered after the background's
    // objects have gone, in reverse order.
    Qelmo::Get()->RegisterClass(&BaseMesh::c_class);
    Qelmo::Get()->RegisterClass(&BaseBackground::c_class);
    // The match spec is shared static state. What was there is swapped out into this image and
    // swapped back at the end, so the spec built here does not reach other tests.
    auto pOutside = std::make_unique<MatchSpecImage>();
    MatchSpec::Swap(*pOutside);
    GrubsTest::BuildConsistentSpec(2, 1, 1);
    MatchSpec::SetThemeHash(0, 78);
    MatchSpec::OpenRound();
    QelPtr<ActivityMan> pActivities = new ActivityMan;
    pActivities->Start();
    QelPtr<BaseTurnStats> pTurn = new BaseTurnStats;
    QelPtr<BackgroundMan> pBackgrounds = new BackgroundMan;
    pBackgrounds->SetTheme();
    BaseBackground* pBackground = pBackgrounds->GetBaseBackground();
    ASSERT_NE(pBackground, nullptr);
    ASSERT_NE(pBackground->GetWaterDepthBlit(), nullptr) << "the background's set-up makes the blit";

    // Answers the blit's BlurOffset, or a zero vector when the blit has not exactly one shape or
    // lacks the shader, the uniform or a vector value. Zero matches none of the expected steps, so
    // a broken link fails the check instead of crashing.
    const auto offset = [](IXResourceInstance* pBlit) {
        const std::vector<XPsShape*> shapes = GrubsTest::ShapesOf(pBlit);
        XPsShaderInstance* pShader = shapes.size() == 1 ? GrubsTest::ShaderOf(shapes[0]) : nullptr;
        XUniformInstance* pUniform = pShader ? XPsShaderInstance::FindUniform(pShader, "BlurOffset") : nullptr;
        auto* pValue = pUniform ? QelDynamicCast<XUniformVector4f>(pUniform->GetContents()) : nullptr;
        return pValue ? pValue->GetValue() : XVector4f{};
    };
    EXPECT_FLOAT_EQ(offset(pBackground->GetWaterDepthBlit()).z, 1.0f / 1280.0f);
    // The surface stays the same object and just its texture's size changes, so the new step
    // appears only if the blit is made again: 1 / 800 = 0.00125 across and 1 / 600, about 0.00167,
    // down.
    pDepth->GetTexture()->SetWidth(800);
    pDepth->GetTexture()->SetHeight(600);
    XDisplayMode mode{};
    mode.nWidth = 800;
    mode.nHeight = 600;
    Gui::Init(Gui::CoreSettings{{512.0f, 288.0f}, {1024.0f, 576.0f}});
    ASSERT_EQ(handler->OnPostReset(&mode), 0);
    Gui::Done();
    // Asked for anew, because the rebuild replaces the blit and a pointer taken before it could be
    // stale.
    IXResourceInstance* pAgain = pBackground->GetWaterDepthBlit();
    ASSERT_NE(pAgain, nullptr);
    const XVector4f again = offset(pAgain);
    EXPECT_FLOAT_EQ(again.z, 1.0f / 800.0f);
    EXPECT_FLOAT_EQ(again.w, 1.0f / 600.0f);
    EXPECT_NE(pShadows->GetForegroundView(), static_cast<IXCamera*>(pGui)) << "the front end's light locator is not looked for";

    // The background manager's child tasks are killed while it still exists; then the managers are
    // released in the reverse of the order they were made.
    if (TaskMan* pTasks = TaskMan::GetInstance()) pTasks->KillChildren(pBackgrounds);
    pBackgrounds = nullptr;
    pTurn = nullptr;
    pActivities = nullptr;
    MatchSpec::Swap(*pOutside);
    Qelmo::Get()->UnregisterClass(&BaseBackground::c_class);
    Qelmo::Get()->UnregisterClass(&BaseMesh::c_class);
    pShadows = nullptr;
    pEffects = nullptr;
}

// Even the handler's own interface is refused: 0x80004001 is the standard E_NOTIMPL result. The
// out pointer starts as a non-null value, so the null found afterwards must have been written by
// the call.
TEST_F(OglGameRenderEventHandlerTest, EveryInterfaceQueryAnswersNotImplemented)
{
    for (const GUID& iid : {IID_IXUnknown, IID_IXRenderEventHandler, IID_IXRenderManager}) {
        void* pInterface = this;
        EXPECT_EQ(handler->QueryInterface(iid, &pInterface), HRESULT(0x80004001));
        EXPECT_EQ(pInterface, nullptr);
    }
    EXPECT_EQ(handler->OnDevicesReleased(), 0);
}

}  // namespace
