// The anti-aliasing pass over the real resource manager and render-pass script: the modes it
// offers before and after its filter program is accepted, the passes each mode sets up, the
// filter's pixel size, the one quad every instance shares; and, on a real GL context, the quad
// softening a hard diagonal edge.
#include "Grubs/World/AntiAliasing.h"

#include "Grubs/tests/SceneEngine.h"
#include "Grubs/tests/SmokeTestSupport.h"

#include "XRm/SceneScript.h"

#include "XS/XCamera.h"
#include "XS/XFullScreenQuad.h"
#include "XS/XImage.h"
#include "XS/XRenderAttributes.h"
#include "XS/XTextureMap.h"

#include "xsogl/IXOglRenderContext.h"
#include "xsogl/IXOglRenderTarget.h"
#include "xsogl/XOglDrawAction.h"
#include "xsogl/XSOglClassIds.h"
#include "xsogl/Xgl.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelmoImpl.h"
#include "XCtr/XAction.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using GrubsTest::ShaderOf;
using GrubsTest::ShapesOf;
using GrubsTest::StateOf;
using GrubsTest::Textures;

class AntiAliasingTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { GrubsTest::UseSceneEngine(); }

    void SetUp() override { scope = std::make_unique<GrubsTest::SmokeScope>(); }
    void TearDown() override
    {
        antiAliasing.reset();
        scope.reset();
    }

    SceneScript* Script() { return scope->setup.script; }
    ScenePass* Pass(const char* pszName) { return Script()->FindPass(pszName); }

    // An instance of "AntiAlias" on the layer, as the resource code makes one.
    QelPtr<IXResourceInstance> MakeInstance(const char* pszLayer)
    {
        QelPtr<IXResourceInstance> pInstance;
        EXPECT_EQ(scope->setup.manager->CreateInstance("AntiAlias", pInstance, XString(pszLayer), false), S_OK);
        return pInstance;
    }

    std::unique_ptr<GrubsTest::SmokeScope> scope;
    std::unique_ptr<AntiAliasing> antiAliasing;
};

TEST_F(AntiAliasingTest, WithoutAnAcceptedFilterOnlyModeZeroIsOfferedAndOtherModesNeverAre)
{
    antiAliasing = std::make_unique<AntiAliasing>();
    EXPECT_EQ(AntiAliasing::GetInstance(), antiAliasing.get());
    // The context here compiles nothing: the layer is set up, but the filter is not accepted.
    for (int32_t nMode : {1, 2, 8, 31, 32, 255, -1, -2147483647 - 1}) {
        EXPECT_EQ(antiAliasing->SetMode(nMode), 1) << nMode;
        EXPECT_FALSE(antiAliasing->IsModeSupported(nMode)) << nMode;
    }
    EXPECT_EQ(antiAliasing->GetMode(), AntiAliasing::kMode_Off);
    EXPECT_FALSE(Pass("AAPass")->IsEnabled());
    EXPECT_EQ(Pass("PostProcess")->GetCanvasIndex(), -1);
    EXPECT_TRUE(antiAliasing->IsModeSupported(0));

    // Mode 0 sends "PostProcess" back to the screen from wherever it drew.
    Pass("PostProcess")->SetCanvasIndex(Script()->FindCanvasIndex("AACanvas"));
    Pass("AAPass")->SetEnabled(true);
    EXPECT_EQ(antiAliasing->SetMode(0), 0);
    EXPECT_FALSE(Pass("AAPass")->IsEnabled());
    EXPECT_EQ(Pass("PostProcess")->GetCanvasIndex(), -1);

    // The layer set up by the first call took the GUI layer's camera.
    EXPECT_EQ(Script()->FindLayer("AAPass:AALayer")->GetCamera(), Script()->FindLayer("PostProcess:Gui1")->GetCamera());
}

TEST_F(AntiAliasingTest, TheQuadIsBuiltOnceWithItsOwnStatesAndHungUnderEveryInstance)
{
    QelAssertCapture asserts;
    antiAliasing = std::make_unique<AntiAliasing>();
    const QelPtr<IXResourceInstance> pFirst = MakeInstance("AAPass:AALayer");
    const QelPtr<IXResourceInstance> pSecond = MakeInstance("PostProcess:Gui1");
    const std::vector<XPsShape*> first = ShapesOf(pFirst);
    const std::vector<XPsShape*> second = ShapesOf(pSecond);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(first[0], second[0]);
    EXPECT_EQ(first[0], antiAliasing->GetShape());
    EXPECT_STREQ(first[0]->GetName().CStr(), "AntiAliasing");
    EXPECT_NE(QelDynamicCast<XFullScreenQuad>(first[0]->GetGeometry()), nullptr);

    XPsShaderInstance* pShader = ShaderOf(first[0]);
    ASSERT_NE(pShader, nullptr);
    EXPECT_EQ(GrubsTest::ProgramName(pShader, 0), AntiAliasing::kFilterProgram);
    // The vertex program is the quad's own text.
    auto* pVertex = QelDynamicCast<XPsVertProg>(static_cast<XContainer*>(pShader->GetPrototype()->GetProgram(1)));
    ASSERT_NE(pVertex, nullptr);
    EXPECT_NE(std::strstr(pVertex->GetShaderProg().CStr(), "gl_Position = gl_Vertex"), nullptr);
    EXPECT_EQ(Textures(pShader), (std::vector<std::string>{"texture0=AASurfaceCol"}));
    EXPECT_NE(XPsShaderInstance::FindUniform(pShader, "rcpFrame"), nullptr);

    EXPECT_EQ(StateOf<XCullFace>(pShader)->GetCullMode(), kCullModeOff);
    EXPECT_EQ(StateOf<XDepthTest>(pShader)->GetCompareFunction(), kCompareFunctionAlways);
    EXPECT_TRUE(StateOf<XDepthTest>(pShader)->GetEnable());
    EXPECT_FALSE(StateOf<XZBufferWriteEnable>(pShader)->GetEnable());
    EXPECT_FALSE(StateOf<XAlphaTest>(pShader)->GetEnable());
    EXPECT_EQ(StateOf<XBlendModeGL>(pShader)->GetSourceFactor(), kBlendFactorOne);
    EXPECT_EQ(StateOf<XBlendModeGL>(pShader)->GetDestFactor(), kBlendFactorZero);
    // Its own states, not the shared defaults of the fluid's passes.
    EXPECT_FALSE(StateOf<XCullFace>(pShader)->IsDefault());
    EXPECT_FALSE(StateOf<XDepthTest>(pShader)->IsDefault());
    EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Entries()[0].condition : "");
}

TEST_F(AntiAliasingTest, UpdateTakesThePixelSizeOfTheScreenAndTheGuiCameraAgain)
{
    antiAliasing = std::make_unique<AntiAliasing>();
    antiAliasing->SetMode(0);
    ASSERT_NE(antiAliasing->GetFrameSize(), nullptr);
    scope->setup.render->screenWidth = 1280;
    scope->setup.render->screenHeight = 720;
    QelPtr<XCamera> pCamera = new XCamera;
    Script()->FindLayer("PostProcess:Gui1")->SetCamera(pCamera);
    Pass("AAPass")->SetEnabled(true);

    antiAliasing->Update();
    const XVector2f& size = antiAliasing->GetFrameSize()->GetValue();
    EXPECT_EQ(size.x, 1.0f / 1280.0f);
    EXPECT_EQ(size.y, 1.0f / 720.0f);
    EXPECT_EQ(Script()->FindLayer("AAPass:AALayer")->GetCamera(), pCamera);
    // The mode's passes again, for a script the render manager rebuilt.
    EXPECT_FALSE(Pass("AAPass")->IsEnabled());

    // Without a screen size the pixel size stays.
    scope->setup.render->screenWidth = 0;
    antiAliasing->Update();
    EXPECT_EQ(antiAliasing->GetFrameSize()->GetValue().x, 1.0f / 1280.0f);
}

// ---- On a real GL context ---------------------------------------------------------------------

using Rgb = std::array<int, 3>;

std::string ReadShippedFilter()
{
    std::ifstream file(QEL_CONTENT_DIR "/bundles/ShaderProgLibrary/Root.FXAA.Frag.glsl", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The resource manager and script of the smoke's world over a render context on a 64 x 48 window
// of its own, drawing into its bottom-left 16 x 16 pixels; the library's filter is the shipped
// program.
class AntiAliasingPixelTest : public AntiAliasingTest
{
protected:
    void SetUp() override
    {
        AntiAliasingTest::SetUp();
        XPsProg* pFilter = scope->setup.manager->GetShaderProg(AntiAliasing::kFilterProgram);
        ASSERT_NE(pFilter, nullptr);
        const std::string text = ReadShippedFilter();
        ASSERT_FALSE(text.empty());
        pFilter->SetShaderProg(text.c_str());

        window = QelCreateInstance<IXOglWindow>(CLSID_XOglWindow, IID_IXOglWindow);
        ASSERT_TRUE(window);
        ASSERT_EQ(window->Create(nullptr, "AntiAliasing", 0, 0, 64, 48, nullptr, false, 0, 0), S_OK);
        context = QelCreateInstance<IXOglRenderContext>(CLSID_XOglContext, IID_IXOglRenderContext);
        ASSERT_TRUE(context);
        ASSERT_EQ(context->Initialize(window), S_OK);
        ASSERT_EQ(context->MakeCurrent(), S_OK);
        scope->setup.render->context = QelPtr<IXUnknown>(static_cast<IXUnknown*>(context));
        scope->setup.render->screenWidth = 16;
        scope->setup.render->screenHeight = 16;

        IXOglDrawAction* pAction = nullptr;
        Qelmo::Get()->CreateInstance(CLSID_XOglDrawAction, IID_IXOglDrawAction, reinterpret_cast<void**>(&pAction));
        ASSERT_NE(pAction, nullptr);
        action = static_cast<XOglDrawAction*>(pAction);
        pAction->Release();
        ASSERT_EQ(action->SetRenderContext(context), S_OK);
        XMatrix4f identity;
        identity.SetIdentity();
        action->SetViewMatrix(identity);
        action->SetWorldMatrix(identity);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_LIGHTING);
        glDisable(GL_BLEND);
        glViewport(0, 0, 16, 16);
        glClearColor(0, 0, 0, 1);
    }

    void TearDown() override
    {
        antiAliasing.reset();
        action = nullptr;
        if (scope) scope->setup.render->context = nullptr;
        context = nullptr;
        window = nullptr;
        AntiAliasingTest::TearDown();
    }

    // The frame "PostProcess" drew: white above the diagonal, black below, as the screen's canvas
    // surface holds it.
    void DrawEdgeIntoTheCanvas()
    {
        QelPtr<XImage> pImage = new XImage;
        pImage->SetImageName("AASurfaceCol");
        pImage->SetFormat(kImageFormat_A8R8G8B8);
        pImage->SetWidth(16);
        pImage->SetHeight(16);
        pImage->SetMipLevels(1);
        ASSERT_EQ(pImage->Allocate(), S_OK);
        auto* pTexels = reinterpret_cast<uint32_t*>(pImage->GetWritableData());
        for (uint32_t y = 0; y < 16; ++y)
            for (uint32_t x = 0; x < 16; ++x) pTexels[y * 16 + x] = y > x ? 0xFFFFFFFFu : 0xFF000000u;
        QelPtr<XOglTextureMap> pMap = new XOglTextureMap;
        pMap->SetTexture(pImage);
        pMap->SetMagFilter(kFilterModeLinear);
        pMap->SetMinFilter(kFilterModeLinear);
        pMap->SetMipFilter(kFilterModeNone);
        pMap->SetAddressModeS(kAddressModeClamp);
        pMap->SetAddressModeT(kAddressModeClamp);
        ASSERT_EQ(context->AddSurface(pMap), S_OK);
        edge = pTexels ? std::vector<uint32_t>(pTexels, pTexels + 256) : std::vector<uint32_t>{};
    }

    // What "AAPass" leaves on the screen: its layer's quad when the pass is on, else the frame as
    // "PostProcess" drew it.
    std::vector<Rgb> Screen()
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (Pass("AAPass")->IsEnabled()) {
            EXPECT_EQ(action->BeginApply(nullptr), S_OK);
            action->RefreshMethods();
            Dispatch(static_cast<XActionBase*>(static_cast<XOglDrawAction*>(action)), antiAliasing->GetShape());
            std::vector<uint8_t> rows(16 * 16 * 3);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, 16, 16, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
            std::vector<Rgb> pixels(256);
            for (size_t i = 0; i < 256; ++i) pixels[i] = {rows[i * 3], rows[i * 3 + 1], rows[i * 3 + 2]};
            return pixels;
        }
        std::vector<Rgb> pixels(256);
        for (size_t i = 0; i < 256; ++i) {
            const int v = (edge[i] & 0xFF) != 0 ? 255 : 0;
            pixels[i] = {v, v, v};
        }
        return pixels;
    }

    // The pixels next to the diagonal that lie strictly between black and white.
    static uint32_t SoftenedAlongTheEdge(const std::vector<Rgb>& pixels)
    {
        uint32_t uSoftened = 0;
        for (int y = 2; y < 14; ++y)
            for (int x = y - 1; x <= y + 1; ++x) {
                const int v = pixels[static_cast<size_t>(y * 16 + x)][0];
                if (v > 8 && v < 247) ++uSoftened;
            }
        return uSoftened;
    }

    QelPtr<IXOglWindow> window;
    QelPtr<IXOglRenderContext> context;
    QelPtr<XOglDrawAction> action;
    std::vector<uint32_t> edge;
};

TEST_F(AntiAliasingPixelTest, ModeOneSoftensAHardDiagonalEdgeAndModeZeroLeavesItHard)
{
    antiAliasing = std::make_unique<AntiAliasing>();
    // The first call sets the layer up, whose creator has the context prepare the filter.
    ASSERT_EQ(antiAliasing->SetMode(1), 0);
    EXPECT_TRUE(antiAliasing->IsModeSupported(1));
    EXPECT_TRUE(Pass("AAPass")->IsEnabled());
    EXPECT_EQ(Pass("PostProcess")->GetCanvasIndex(), Script()->FindCanvasIndex("AACanvas"));
    antiAliasing->Update();
    EXPECT_EQ(antiAliasing->GetFrameSize()->GetValue().x, 1.0f / 16.0f);
    DrawEdgeIntoTheCanvas();
    ASSERT_FALSE(edge.empty());

    const std::vector<Rgb> filtered = Screen();
    EXPECT_GE(SoftenedAlongTheEdge(filtered), 8u);
    // Far from the edge the frame is unchanged.
    EXPECT_GE(filtered[15 * 16 + 0][0], 247);
    EXPECT_LE(filtered[0 * 16 + 15][0], 8);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    EXPECT_EQ(antiAliasing->SetMode(0), 0);
    EXPECT_FALSE(Pass("AAPass")->IsEnabled());
    EXPECT_EQ(Pass("PostProcess")->GetCanvasIndex(), -1);
    EXPECT_EQ(SoftenedAlongTheEdge(Screen()), 0u);
}

}  // namespace
