// The smoke effect's object graph over the real resource manager: the instances and shapes the
// four custom resources give, the passes' cameras and canvases, the blur offsets from the
// surfaces' sizes, the strips and the smoke-input area, the per-frame swap, and the final
// combination's shape, textures and fed values. Nothing is drawn.
#include "Grubs/Landscape/SmokeEffect.h"

#include "Grubs/Game/DofTweaks.h"
#include "Grubs/Landscape/Landscape3D.h"
#include "Grubs/tests/SceneEngine.h"
#include "Grubs/tests/SmokeTestSupport.h"

#include "XRm/XCustomInstance.h"

#include "XS/XCamera.h"
#include "XS/XIndexArray.h"
#include "XS/XPsGeoSet.h"
#include "XS/XPsShape.h"
#include "XS/XRenderAttributes.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Vec4 = std::array<float, 4>;

// A missing uniform reads as four NaNs, which Near never accepts. A caller can therefore pass the
// result of a failed cast or lookup straight in and gets a failed expectation, not a crash.
Vec4 UniformValueOf(const XUniformVector4f* pUniform)
{
    if (!pUniform) return {NAN, NAN, NAN, NAN};
    const XVector4f& v = pUniform->GetValue();
    return {v.x, v.y, v.z, v.w};
}

::testing::AssertionResult Near(const Vec4& actual, const Vec4& expected, float tolerance = 1e-5f)
{
    // The comparison is written as "not within tolerance" because each comparison with NaN is
    // false. Written as "difference > tolerance", a NaN would slip through as a match.
    for (size_t i = 0; i < 4; ++i)
        if (!(std::fabs(actual[i] - expected[i]) <= tolerance))
            return ::testing::AssertionFailure() << "(" << actual[0] << ", " << actual[1] << ", " << actual[2] << ", "
                                                 << actual[3] << ") is not (" << expected[0] << ", " << expected[1]
                                                 << ", " << expected[2] << ", " << expected[3] << ")";
    return ::testing::AssertionSuccess();
}

using GrubsTest::ProgramName;
using GrubsTest::ShaderOf;
using GrubsTest::ShapesOf;
using GrubsTest::StateOf;
using GrubsTest::Textures;

// Fixture that holds the world and the effect apart from SetUp, because the tests choose what the
// world contains. A test calls Make, or builds the two by hand, before it uses Script,
// SmokeCanvas, Feed or Final, since these follow the pointers without a check.
class SmokeEffectTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { GrubsTest::UseSceneEngine(); }

    void SetUp() override
    {
        // The tuning at its start values, whatever an effects manager of an earlier test left.
        m_Dof = g_DofTweaks;
        // The record is global and the effect writes to it as well as reading it, so each test
        // starts from a fresh one and TearDown puts the found one back.
        g_DofTweaks = DofTweaks();
        // The phases are static to SmokeEffect and outlive each instance, so they are zeroed on
        // both sides of a test.
        SmokeEffect::SetWavePhases(0.0f, 0.0f);
    }

    void TearDown() override
    {
        // The effect goes before the scope, since it was built over the scope's scene and
        // resources.
        smoke.reset();
        scope.reset();
        g_DofTweaks = m_Dof;
        SmokeEffect::SetWavePhases(0.0f, 0.0f);
    }

    // The effect's constructor takes no arguments, so the world it finds has to be in place first.
    // A second call replaces the scope while an old effect would still be alive, which is why the
    // tests that build several worlds reset both members between them.
    void Make(const GrubsTest::SmokeWorld& world = {})
    {
        scope = std::make_unique<GrubsTest::SmokeScope>(world);
        smoke = std::make_unique<SmokeEffect>();
    }

    SceneScript* Script() { return scope->setup.script; }
    std::string SmokeCanvas()
    {
        // The pass stores only an index into the script's canvases, so the name is looked up on
        // each call and follows the swap. A negative index, meaning no canvas, gives an empty
        // string.
        const int32_t i = Script()->FindPass("SmokeProcessing")->GetCanvasIndex();
        return i >= 0 ? Script()->GetCanvas(uint32_t(i))->name.CStr() : "";
    }
    std::string BoundBuffer(XPsShaderInstance* pShader, const char* pszSampler)
    {
        // A canvas is bound by buffer name through a proxy texture. A sampler that holds another
        // kind of texture gives an empty string, which matches none of the expected buffers.
        auto* pProxy = QelDynamicCast<XPsProxyTexture>(XPsShaderInstance::FindTexture(pShader, pszSampler));
        return pProxy ? pProxy->GetRenderCanvasBufferName().CStr() : "";
    }

    // The view camera at z (and x, y).
    void Feed(float z, float x = 0.0f, float y = 0.0f)
    {
        QelPtr<XCamera> pView = new XCamera;
        pView->SetPosition(x, y, z);
        smoke->UpdateUniforms(pView);
    }
    Vec4 Final(SmokeEffect::eFinalUniform e) { return UniformValueOf(smoke->GetFinalUniform(e)); }

    std::unique_ptr<GrubsTest::SmokeScope> scope;
    std::unique_ptr<SmokeEffect> smoke;
    // The tuning as SetUp found it, kept for TearDown.
    DofTweaks m_Dof;
};

// Checks the graph as construction leaves it, before any step, screen reset or camera. The capture
// is made ahead of the effect so that assertions raised by the constructor are counted.
TEST_F(SmokeEffectTest, TheInstancesCarryTheSmokeBlurAndBlitShapes)
{
    QelAssertCapture asserts;
    Make();
    EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Entries()[0].condition : "");

    // The smoke pass.
    XPsShaderInstance* pSmoke = smoke->GetSmokeShader();
    ASSERT_NE(pSmoke, nullptr);
    EXPECT_EQ(ProgramName(pSmoke, 0), "Root.SmokeFluid.TransformSmoke.Vert");
    EXPECT_EQ(ProgramName(pSmoke, 1), "Root.SmokeFluid.RenderSmoke.Frag");
    // The list is compared in order, each entry as sampler and buffer. The smoke reads Smoke2Col
    // at the start because its pass first draws into Smoke1.
    EXPECT_EQ(Textures(pSmoke), (std::vector<std::string>{"PrevTxtr=Smoke2Col", "ParticleTxtr=SmokeInputCol",
                                                           "FluidTxtr=Velocity1Col"}));
    auto* pCanvasSize = QelDynamicCast<XUniformVector4f>(XPsShaderInstance::FindUniform(pSmoke, "CanvasSize")->GetContents());
    EXPECT_TRUE(Near(UniformValueOf(pCanvasSize), {1280, 720, 0, 0}));
    EXPECT_EQ(StateOf<XCullFace>(pSmoke)->GetCullMode(), kCullModeOff);
    EXPECT_EQ(StateOf<XDepthTest>(pSmoke)->GetCompareFunction(), kCompareFunctionAlways);
    // The depth test is on but passes each fragment, and depth writes are off, so the pass neither
    // depends on the depth buffer nor changes it.
    EXPECT_TRUE(StateOf<XDepthTest>(pSmoke)->GetEnable());
    EXPECT_FALSE(StateOf<XZBufferWriteEnable>(pSmoke)->GetEnable());
    EXPECT_FALSE(StateOf<XAlphaTest>(pSmoke)->GetEnable());
    // Factors of one and zero give source * 1 + target * 0: the pass overwrites its canvas. The
    // last image comes in through PrevTxtr and not through blending.
    EXPECT_EQ(StateOf<XBlendModeGL>(pSmoke)->GetSourceFactor(), kBlendFactorOne);
    EXPECT_EQ(StateOf<XBlendModeGL>(pSmoke)->GetDestFactor(), kBlendFactorZero);

    // Blits copy depth and colour, blurs read their source; blur shapes are numbered in order.
    struct Row
    {
        SmokeEffect::eBlitSlot slot;
        // Empty for the blurs, whose names carry a number worked out below.
        const char* shape;
        const char* fragment;
        std::vector<std::string> textures;
        bool depthWrite;
    };
    // The number the blurs start from is not assumed; it is read from the first one. If that is
    // "Blur_12", n is 12 and the other three have to be Blur_13, Blur_14 and Blur_15. The prefix
    // is asserted first because stoi throws when it finds no digits.
    const std::string first = ShapesOf(smoke->GetBlitInstance(SmokeEffect::kSlot_VerticalBlur))[0]->GetName().CStr();
    ASSERT_EQ(first.rfind("Blur_", 0), 0u);
    const int n = std::stoi(first.substr(5));
    const auto blur = [n](int i) { return "Blur_" + std::to_string(n + i); };
    const Row rows[] = {
        {SmokeEffect::kSlot_BlitBackground, "Blit", "Root.SmokeFluid.RenderBlitScreenWithDepth.Frag",
         {"DepthTexture=OSD", "ColourTexture=OSC"}, true},
        {SmokeEffect::kSlot_BlurDownSample, "Blit", "Root.SmokeFluid.RenderBlitScreenWithDepth.Frag",
         {"DepthTexture=OSD", "ColourTexture=OSC"}, true},
        {SmokeEffect::kSlot_VerticalBlur, "", "Root.SmokeFluid.RenderBlurScreen.Frag", {"ColourTexture=BlurCol1"}, false},
        {SmokeEffect::kSlot_HorizontalBlur, "", "Root.SmokeFluid.RenderBlurScreen.Frag", {"ColourTexture=BlurCol2"}, false},
        {SmokeEffect::kSlot_VerticalBlur2, "", "Root.SmokeFluid.RenderBlurScreen.Frag", {"ColourTexture=BlurCol1"}, false},
        {SmokeEffect::kSlot_HorizontalBlur2, "", "Root.SmokeFluid.RenderBlurScreen.Frag", {"ColourTexture=BlurCol2"}, false},
    };
    for (const Row& row : rows) {
        const std::vector<XPsShape*> shapes = ShapesOf(smoke->GetBlitInstance(row.slot));
        // Fatal on a wrong count, because shapes[0] is read straight after.
        ASSERT_EQ(shapes.size(), 1u) << row.slot;
        // The distance from the first blur slot is the offset from n: 0 for VerticalBlur, 3 for
        // HorizontalBlur2. This holds while the four blur slots are consecutive in the enum and
        // the shapes are made in that order.
        const std::string name = *row.shape ? row.shape : blur(int(row.slot) - int(SmokeEffect::kSlot_VerticalBlur));
        EXPECT_EQ(shapes[0]->GetName().CStr(), name);
        XPsShaderInstance* pShader = ShaderOf(shapes[0]);
        EXPECT_EQ(ProgramName(pShader, 1), row.fragment) << row.slot;
        EXPECT_EQ(Textures(pShader), row.textures) << row.slot;
        EXPECT_EQ(StateOf<XZBufferWriteEnable>(pShader)->GetEnable(), row.depthWrite) << row.slot;
        // The plain blits carry the uniform too; theirs holds the texel steps and no blur
        // direction.
        EXPECT_NE(XPsShaderInstance::FindUniform(pShader, "BlurOffset"), nullptr) << row.slot;
    }
}

// The water's depth pass gets a blit that copies depth only, stepping by the texels of the surface
// it names; a surface without a size steps by nothing.
TEST_F(SmokeEffectTest, ADepthBlitCopiesOnlyDepthByTheSurfacesTexels)
{
    QelAssertCapture asserts;
    Make();
    // The surface has to be known before MakeDepthBlit runs, since the offset is checked straight
    // after the call with no step between.
    scope->setup.AddSurface("AASurfaceDepth", 640, 360);
    const struct
    {
        const char* surface;
        Vec4 offset;
    } rows[] = {{"AASurfaceDepth", {0.0f, 0.0f, 1.0f / 640.0f, 1.0f / 360.0f}}, {"NoSuchSurface", {0.0f, 0.0f, 0.0f, 0.0f}}};
    // For 640 by 360 the steps are 1/640 = 0.0015625 and 1/360 = 0.00278, held in z and w, with x
    // and y at zero. The unknown surface has to give four zeros and not the infinity of a division
    // by zero.
    for (const auto& row : rows) {
        const QelPtr<IXResourceInstance> pBlit = smoke->MakeDepthBlit("DepthForWaterPass:BlitWaterDepth", row.surface);
        const std::vector<XPsShape*> shapes = ShapesOf(pBlit);
        ASSERT_EQ(shapes.size(), 1u) << row.surface;
        EXPECT_EQ(std::string(shapes[0]->GetName().CStr()), "Blit");
        XPsShaderInstance* pShader = ShaderOf(shapes[0]);
        EXPECT_EQ(ProgramName(pShader, 1), "Root.SmokeFluid.RenderBlitDepthOnly.Frag") << row.surface;
        EXPECT_EQ(Textures(pShader), std::vector<std::string>{"DepthTexture=OSD"}) << row.surface;
        EXPECT_TRUE(StateOf<XZBufferWriteEnable>(pShader)->GetEnable()) << row.surface;
        auto* pOffset = QelDynamicCast<XUniformVector4f>(XPsShaderInstance::FindUniform(pShader, "BlurOffset")->GetContents());
        EXPECT_TRUE(Near(UniformValueOf(pOffset), row.offset)) << row.surface;
    }
    // The unknown surface name must not raise an assertion either.
    EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Entries()[0].condition : "");
}

// Cameras are compared by pointer, so the layers have to share the very same camera object and not
// an equal copy. The second half follows the two smoke canvases through six frames, with a pause
// and a screen reset among them.
TEST_F(SmokeEffectTest, ThePassesTakeTheirCamerasAndAScreenResetStartsTheSmokeInTheFirstCanvas)
{
    Make();
    IXCamera* pGui = Script()->FindLayer("PostProcess:Gui1")->GetCamera();
    for (const char* pszLayer : {"SmokeProcessing:SmokeProcessing", "BlurDownSample:Blit", "MainBack:BlitBackground",
                                 "VerticalBlur:Blur", "HorizontalBlur:Blur", "VerticalBlur2:Blur", "HorizontalBlur2:Blur"})
        EXPECT_EQ(Script()->FindLayer(pszLayer)->GetCamera(), pGui) << pszLayer;
    EXPECT_EQ(Script()->FindLayer("PostProcess:CombineLayers")->GetCamera(),
              Script()->FindLayer("Main:Landscape")->GetCamera());

    scope->AddScreenSurfaces();
    struct Frame
    {
        bool paused;
        bool reset;            // OnScreenReset before the frame
        const char* canvas;    // the smoke pass draws into ...
        const char* previous;  // ... reading ...
        const char* shown;     // ... while the final pass shows the canvas just written
    };
    // In each row the smoke reads the canvas it does not write, since sampling a texture while
    // drawing into it is undefined in OpenGL. An unpaused step swaps the pair, a paused one leaves
    // all three bindings alone. Row 4 would draw into Smoke2 by the plain swap, but the reset
    // before it brings back Smoke1.
    const Frame frames[] = {
        {false, false, "Smoke1", "Smoke2Col", "Smoke1Col"},
        {false, false, "Smoke2", "Smoke1Col", "Smoke2Col"},
        {true, false, "Smoke2", "Smoke1Col", "Smoke2Col"},  // paused: the last image stays
        {false, false, "Smoke1", "Smoke2Col", "Smoke1Col"},
        {false, true, "Smoke1", "Smoke2Col", "Smoke1Col"},
        {false, false, "Smoke2", "Smoke1Col", "Smoke2Col"},
    };
    // The first step keeps this canvas and the second one is the first to swap: Smoke1, then
    // Smoke2.
    EXPECT_EQ(SmokeCanvas(), "Smoke1");
    for (size_t i = 0; i < std::size(frames); ++i) {
        const Frame& f = frames[i];
        if (f.reset) {
            // The clear pass is turned off and the canvas moved to Smoke2 on purpose, so that the
            // checks below can pass only through what OnScreenReset does.
            Script()->FindPass("InitialSmokeClear")->SetEnabled(false);
            Script()->FindPass("SmokeProcessing")->SetCanvasIndex(Script()->FindCanvasIndex("Smoke2"));
            smoke->OnScreenReset(1280, 720);
            EXPECT_TRUE(Script()->FindPass("InitialSmokeClear")->IsEnabled());
            EXPECT_EQ(SmokeCanvas(), "Smoke1");
        }
        smoke->Step(f.paused);
        EXPECT_EQ(SmokeCanvas(), f.canvas) << i;
        EXPECT_EQ(BoundBuffer(smoke->GetSmokeShader(), "PrevTxtr"), f.previous) << i;
        EXPECT_EQ(BoundBuffer(smoke->GetFinalShader(), "Txtr"), f.shown) << i;
    }
}

// Adds the surfaces one at a time and steps after each. NeedsSetUp has to stay true until the last
// one has a usable size, and both paused and unpaused steps have to retry.
TEST_F(SmokeEffectTest, BlurOffsetsFollowTheSurfacesAndAreRetriedUntilEverySurfaceHasASize)
{
    Make();
    smoke->OnScreenReset(1280, 720);
    struct Step
    {
        const char* add;  // the surface added before the frame (and its size)
        uint32_t w, h;
        bool paused;
        bool pending;  // set-up still pending after the frame
    };
    // The rows build on each other, as a surface once added stays. After the fifth row all four
    // names exist, and only the zero width of BlurCol3 keeps the set-up pending; the sixth row
    // shows that stepping again does not change that.
    const Step steps[] = {
        {nullptr, 0, 0, false, true},
        {"OSC", 1280, 720, true, true},
        {"BlurCol1", 320, 180, false, true},
        {"BlurCol2", 320, 180, true, true},
        {"BlurCol3", 0, 90, false, true},  // no width: as good as missing
        {nullptr, 0, 0, true, true},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        if (steps[i].add) scope->setup.AddSurface(steps[i].add, steps[i].w, steps[i].h);
        smoke->Step(steps[i].paused);
        EXPECT_EQ(smoke->NeedsSetUp(), steps[i].pending) << i;
    }
    // A fallback surface answered for the missing name does not count either.
    XTextureMap* pFallback = scope->setup.AddSurface("Elsewhere", 64, 64);
    scope->setup.Context().SetFallbackSurface(pFallback);
    smoke->Step(true);
    EXPECT_TRUE(smoke->NeedsSetUp());

    // Given a size, every offset is written in the paused frame too.
    scope->setup.Context().FindSurface("BlurCol3")->GetTexture()->SetWidth(160);
    // BlurCol3 is now 160 by 90, so this one step has to finish the set-up.
    smoke->Step(true);
    EXPECT_FALSE(smoke->NeedsSetUp());
    // The two blits hold texel steps in z and w. A blur holds its step in x or y, along its own
    // direction, and a surface size in z and w. The second pair steps two texels: 2/180 = 0.0111
    // down and 2/320 = 0.00625 across. HorizontalBlur2 mixes two surfaces, a step from the 320
    // wide one and the size 160 by 90 of BlurCol3.
    const struct
    {
        SmokeEffect::eBlitSlot slot;
        Vec4 value;
    } offsets[] = {
        {SmokeEffect::kSlot_BlitBackground, {0, 0, 1 / 1280.0f, 1 / 720.0f}},
        {SmokeEffect::kSlot_BlurDownSample, {0, 0, 1 / 320.0f, 1 / 180.0f}},
        {SmokeEffect::kSlot_VerticalBlur, {0, 1 / 180.0f, 320, 180}},
        {SmokeEffect::kSlot_HorizontalBlur, {1 / 320.0f, 0, 320, 180}},
        {SmokeEffect::kSlot_VerticalBlur2, {0, 2 / 180.0f, 320, 180}},
        {SmokeEffect::kSlot_HorizontalBlur2, {2 / 320.0f, 0, 160, 90}},
    };
    for (const auto& o : offsets) EXPECT_TRUE(Near(UniformValueOf(smoke->GetBlurOffset(o.slot)), o.value)) << o.slot;
    EXPECT_TRUE(Near(Final(SmokeEffect::kFinal_screenres), {1280, 720, 0.65f, 2.0f}));
}

// Ties three things together: the strip's fixed world corners, the camera that draws the smoke
// input, and the texture coordinates that place the smoke on the strip. If the camera and the
// coordinates used different areas, the smoke would show in the wrong place.
TEST_F(SmokeEffectTest, TheStripCoversTheWorldAndTheSmokeAreaMapsItIntoTheInputCamera)
{
    Make();
    uint32_t nBytes = 0;
    const auto* pPositions = reinterpret_cast<const float*>(smoke->GetFinalPositions()->GetData(&nBytes));
    // Four corners of three floats. It is fatal because the next lines read twelve floats whatever
    // the buffer holds.
    ASSERT_EQ(nBytes, 12 * sizeof(float));
    EXPECT_EQ(std::vector<float>(pPositions, pPositions + 12),
              (std::vector<float>{-1024, -1024, 0, -1024, 1024, 0, 2048, -1024, 0, 2048, 1024, 0}));
    // The corners run bottom left, top left, bottom right, top right, so the strip 0, 1, 2, 3
    // gives the triangles 0-1-2 and 1-2-3, which fill the rectangle. Going round the outline would
    // leave part of it uncovered.
    const uint16_t* pIndices = smoke->GetStripIndices()->GetData();
    EXPECT_EQ(std::vector<uint16_t>(pIndices, pIndices + smoke->GetStripIndices()->GetCount()),
              (std::vector<uint16_t>{0, 1, 2, 3}));
    auto* pGeometry = QelDynamicCast<XPsGeoSet>(smoke->GetFinalShape()->GetGeometry());
    EXPECT_EQ(pGeometry->GetType(), XPsGeoSet::kPsGeoType_IndexedTriangleStrip);
    EXPECT_EQ(pGeometry->GetPrimitiveCount(), 2u);

    XCamera* pInput = QelDynamicCast<XCamera>(Script()->FindLayer("RenderSmokeInput:ForegroundParticles")->GetCamera());
    // Reads the buffer afresh on each call, since the calls under test rewrite it. The size comes
    // back in bytes, so 32 bytes are eight floats, a u and a v for each corner.
    const auto uv = [this] {
        uint32_t n = 0;
        const auto* p = reinterpret_cast<const float*>(smoke->GetStripTexCoords()->GetData(&n));
        return std::vector<float>(p, p + n / sizeof(float));
    };
    struct Case
    {
        const char* name;
        // An empty optional means the setter is not called and the state of the case before stays.
        // The cases therefore depend on their order.
        std::optional<bool> scene;  // SetSmokeScene(small)
        std::optional<float> scroll;
        bool reset;
        XCameraFrustum camera;
        std::vector<float> uv;
    };
    // The small area, 584 wide and 256 high. A coordinate is the corner's distance from the area's
    // left or bottom edge over its width or height: u runs from -924/584 = -1.582 to 2148/584 =
    // 3.678, v from -4 to 4.
    const float l = -100, r = 484, t = 256;
    // The large area, 1792 wide and 896 high: u runs from -640/1792 = -0.357 to 2432/1792 = 1.357,
    // v from -1.143 to 1.143.
    const float L = -384, R = 1408, T = 896;
    // A scroll of 100 moves the area from 0..896 to -100..796 and keeps its height, so after the
    // reset v runs from (-1024 + 100)/896 = -1.031 to (1024 + 100)/896 = 1.254 while u stays as it
    // was.
    const Case cases[] = {
        {"small scene", true, {}, false, SmokeEffect::kSmallProjection,
         {(-1024 - l) / (r - l), -1024 / t, (-1024 - l) / (r - l), 1024 / t, (2048 - l) / (r - l), -1024 / t,
          (2048 - l) / (r - l), 1024 / t}},
        {"large scene", false, {}, false, SmokeEffect::kLargeProjection,
         {(-1024 - L) / (R - L), -1024 / T, (-1024 - L) / (R - L), 1024 / T, (2048 - L) / (R - L), -1024 / T,
          (2048 - L) / (R - L), 1024 / T}},
        // A scroll changes only the stored area...
        {"scrolled", {}, 100.0f, false, SmokeEffect::kLargeProjection,
         {(-1024 - L) / (R - L), -1024 / T, (-1024 - L) / (R - L), 1024 / T, (2048 - L) / (R - L), -1024 / T,
          (2048 - L) / (R - L), 1024 / T}},
        // ... until a screen reset applies it: the input camera's own view of the world heights.
        {"reset while scrolled", {}, {}, true, {L, R, -100, 796, -500, 500, true},
         {(-1024 - L) / (R - L), (-1024 + 100) / T, (-1024 - L) / (R - L), (1024 + 100) / T, (2048 - L) / (R - L),
          (-1024 + 100) / T, (2048 - L) / (R - L), (1024 + 100) / T}},
    };
    for (const Case& c : cases) {
        // No step runs in this test, so the canvas has to stay the same through each case; neither
        // a change of area nor the reset may move it.
        const std::string canvas = SmokeCanvas();
        if (c.scene) smoke->SetSmokeScene(*c.scene);
        if (c.scroll) smoke->SetSmokeScroll(*c.scroll);
        if (c.reset) smoke->OnScreenReset(1280, 720);
        const XCameraFrustum& f = pInput->GetFrustum();
        EXPECT_EQ(f.fLeft, c.camera.fLeft) << c.name;
        EXPECT_EQ(f.fBottom, c.camera.fBottom) << c.name;
        EXPECT_EQ(f.fTop, c.camera.fTop) << c.name;
        const std::vector<float> got = uv();
        ASSERT_EQ(got.size(), 8u) << c.name;
        for (size_t i = 0; i < 8; ++i) EXPECT_NEAR(got[i], c.uv[i], 1e-6f) << c.name << " " << i;
        EXPECT_EQ(SmokeCanvas(), canvas) << c.name;
    }
    // The stored area still holds the scroll after the reset has applied it.
    EXPECT_EQ(smoke->GetSmokeProjection().fBottom, -100.0f);
}

// Checks the combination as built, then which pair of bitmaps is bound as the front end and a
// match take turns.
TEST_F(SmokeEffectTest, TheFinalPassHasItsShapeTexturesAndUniforms)
{
    QelAssertCapture asserts;
    Make();
    XPsShape* pShape = smoke->GetFinalShape();
    ASSERT_NE(pShape, nullptr);
    EXPECT_STREQ(pShape->GetName().CStr(), "Full-screen combination");
    XPsShaderInstance* pFinal = smoke->GetFinalShader();
    EXPECT_STREQ(pFinal->GetName().CStr(), "RenderFinalPass");
    // Ordinary alpha blending, source * alpha + target * (1 - alpha), unlike the smoke pass, which
    // overwrites its target.
    EXPECT_EQ(StateOf<XBlendModeGL>(pFinal)->GetSourceFactor(), kBlendFactorSrcAlpha);
    EXPECT_EQ(StateOf<XBlendModeGL>(pFinal)->GetDestFactor(), kBlendFactorOneMinusSrcAlpha);
    EXPECT_FALSE(StateOf<XZBufferWriteEnable>(pFinal)->GetEnable());
    // No alpha test state is attached at all here, where the smoke shader has one that is switched
    // off.
    EXPECT_EQ(StateOf<XAlphaTest>(pFinal), nullptr);
    EXPECT_EQ(Textures(pFinal),
              (std::vector<std::string>{"Txtr=Smoke1Col", "Water=Water3Col", "wavemap=map", "refmap=map", "Screen=OSC",
                                        "ScreenBlur1=BlurCol1", "ScreenBlur2=BlurCol3", "ScreenDepth=OSD",
                                        "IlluminationMap=ILC", "BlurDepth=BlurDepth"}));
    auto* pWater = QelDynamicCast<XPsProxyTexture>(XPsShaderInstance::FindTexture(pFinal, "Water"));
    // With clamping in both directions a coordinate past the edge takes the edge texel and does
    // not wrap round to the opposite side.
    EXPECT_EQ(pWater->GetSamplingSettings()->GetAddressModeS(), kAddressModeClamp);
    EXPECT_EQ(pWater->GetSamplingSettings()->GetAddressModeT(), kAddressModeClamp);
    for (const char* pszName : {"ModelViewProj", "World", "LightDir", "ShadowSize", "ShadowMatrix"})
        EXPECT_NE(XPsShaderInstance::FindUniform(pFinal, pszName), nullptr) << pszName;
    // A uniform the program does not declare comes back null, so this loop proves that the program
    // of the test world has each value the effect feeds. kFinalUniformNames is indexed by the same
    // enum and has to keep its order.
    for (uint32_t i = 0; i < SmokeEffect::kFinalUniformCount; ++i)
        EXPECT_NE(smoke->GetFinalUniform(SmokeEffect::eFinalUniform(i)), nullptr) << SmokeEffect::kFinalUniformNames[i];

    // The front end's texture pair is bound; a second "Combine" adds the same shape and binds it
    // again after a match bound the theme's.
    XPsTextureReference* pWave = XPsShaderInstance::FindTexture(pFinal, "wavemap");
    // Both references are fetched once and read again after each change, so a new bitmap has to be
    // put into the same reference object.
    XPsTextureReference* pRefMap = XPsShaderInstance::FindTexture(pFinal, "refmap");
    // The cast is unchecked, so the name has to be one of the world's bitmaps.
    const auto bitmap = [this](const char* pszName) {
        return static_cast<XBitmapDescriptor*>(scope->setup.manager->GetDescriptor(pszName))->GetTextureMap();
    };
    EXPECT_EQ(pWave->GetTextureMap(), bitmap("Guiwave"));
    // With false the theme's pair, wave and RefMap, replaces the front end's.
    smoke->LoadTextures(false);
    EXPECT_EQ(pWave->GetTextureMap(), bitmap("wave"));
    EXPECT_EQ(pRefMap->GetTextureMap(), bitmap("RefMap"));
    QelPtr<IXResourceInstance> pSecond;
    scope->setup.manager->CreateInstance("Combine", pSecond, XString("PostProcess:CombineLayers"), false);
    // Compared by pointer: the new instance has to hold the existing shape, not a copy, and the
    // shader is likewise the same object as before.
    EXPECT_EQ(ShapesOf(pSecond), (std::vector<XPsShape*>{pShape}));
    EXPECT_EQ(smoke->GetFinalShader(), pFinal);
    EXPECT_EQ(pWave->GetTextureMap(), bitmap("Guiwave"));
    EXPECT_EQ(pRefMap->GetTextureMap(), bitmap("GuiRefMap"));
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(SmokeEffectTest, MissingThemeBitmapsFallBackOrAreReportedWithTheirCause)
{
    // The reports are matched word for word and in order. With the dummy at hand there are two;
    // without it there are four, and the capital in "Wave" tells the first from the third.
    const struct
    {
        std::vector<const char*> bitmaps;
        std::vector<std::string> reports;
        bool dummy;  // "wavemap" shows "DummyTexture"
    } cases[] = {
        {{"Guiwave", "GuiRefMap", "DummyTexture"}, {}, true},
        {{"DummyTexture"},
         {"pBitmapDesc && \"wave texture file not loaded - Has the theme land bundle been loaded?\"",
          "pBitmapDesc && \"RefMap texture file not loaded - Has the theme land bundle been loaded?\""},
         true},
        {{},
         {"pBitmapDesc && \"Wave texture file not loaded - Has the theme land bundle been loaded?\"",
          "pBitmapDesc && \"RefMap texture file not loaded - Has the theme land bundle been loaded?\"",
          "pBitmapDesc && \"wave texture file not loaded - Has the theme land bundle been loaded?\"",
          "pBitmapDesc && \"RefMap texture file not loaded - Has the theme land bundle been loaded?\""},
         false},
    };
    for (const auto& c : cases) {
        // Declared inside the loop, so each case counts only its own reports.
        QelAssertCapture asserts;
        GrubsTest::SmokeWorld world;
        world.bitmaps = c.bitmaps;
        smoke.reset();
        Make(world);
        std::vector<std::string> reports;
        for (const auto& entry : asserts.Entries()) reports.push_back(entry.condition);
        EXPECT_EQ(reports, c.reports);
        XPsTextureReference* pWave = XPsShaderInstance::FindTexture(smoke->GetFinalShader(), "wavemap");
        auto* pDummy = QelDynamicCast<XBitmapDescriptor>(scope->setup.manager->GetDescriptor("DummyTexture"));
        // Only the row whose sole bitmap is the dummy compares the binding with it.
        if (c.dummy && c.bitmaps.size() == 1) {
            EXPECT_EQ(pWave->GetTextureMap(), pDummy->GetTextureMap());
        }
        if (!c.dummy) {
            EXPECT_EQ(pWave->GetTextureMap(), nullptr);
        }
        // Both are torn down before the next turn, the effect first, so that no effect meets a
        // world other than its own.
        smoke.reset();
        scope.reset();
    }
}

// Takes away one thing at a time: the custom resources, then the final program's library, then two
// uniforms of that program. Each time the rest of the effect has to go on working.
TEST_F(SmokeEffectTest, AbsentResourcesLibrariesAndUniformsAreSkippedAndReportedOnce)
{
    {
        QelAssertCapture asserts;
        GrubsTest::SmokeWorld world;
        world.customResources = false;
        Make(world);
        EXPECT_TRUE(asserts.Saw("m_pSmokeInst"));
        for (int i = 0; i < 3; ++i) smoke->Step(false);
        // Three steps still give three reports in all: one from construction and one for each
        // skipped pass. A report per frame would make it seven.
        EXPECT_EQ(asserts.Count(), 3u) << "the smoke instance and, once each, the two skipped passes";
        // Nothing is checked after this call; feeding a camera without the resources only has to
        // get through.
        Feed(300.0f);
        smoke.reset();
        scope.reset();
    }
    {
        QelAssertCapture asserts;
        GrubsTest::SmokeWorld world;
        world.finalLibrary = false;
        Make(world);
        EXPECT_TRUE(asserts.Saw("XSUCCEEDED(hRes)"));
        EXPECT_EQ(smoke->GetFinalShape(), nullptr);
        // The loss of the final library must not take the smoke pass with it.
        EXPECT_NE(smoke->GetSmokeShader(), nullptr);
        smoke.reset();
        scope.reset();
    }
    QelAssertCapture asserts;
    // Built by hand and not by Make, because the library file has to be exchanged after the
    // storage exists and before the effect loads it.
    scope = std::make_unique<GrubsTest::SmokeScope>();
    scope->storage->files[SmokeEffect::kPostProcessLibrary] = GrubsTest::FinalProgramLibrary({"waveanim", "campos"});
    smoke = std::make_unique<SmokeEffect>();
    EXPECT_TRUE(asserts.Saw("SmokeEffect: the final program declares no four-float uniform waveanim; it is not fed"));
    EXPECT_TRUE(asserts.Saw("SmokeEffect: the final program declares no four-float uniform campos; it is not fed"));
    EXPECT_EQ(smoke->GetFinalUniform(SmokeEffect::kFinal_waveanim), nullptr);
    // Step feeds waveanim and Feed feeds campos, so each of the two has to skip a null uniform.
    smoke->Step(false);
    Feed(300.0f);
    // The values after the missing ones are still fed. An eye at 300 lies 60 of the 220 units
    // between 240 and 460, so the front weight is 0.65 + 0.15 * 60/220 = 0.691 and the rear weight
    // the remaining 0.309.
    EXPECT_TRUE(Near(Final(SmokeEffect::kFinal_FrontRearDepth), {0.65f + 0.15f * 60 / 220, 1 - (0.65f + 0.15f * 60 / 220), 0, 0}));
}

// The feeds share one effect and one tuning record, so the order matters: kept values come from
// the feed before, and tuning set early is still there when the override is tried.
TEST_F(SmokeEffectTest, TheFinalValuesFollowTheEyeAndTheTuning)
{
    Make();
    // Depth weights by the eye's height.
    const struct
    {
        float z;
        Vec4 frontRear;
    } depths[] = {{240, {0.65f, 0.35f, 0, 0}}, {460, {0.8f, 0.2f, 0, 0}}, {860, {0.9f, 0.1f, 0, 0}}, {1260, {1.0f, 0.0f, 0, 0}}};
    // The heights are the points where the slope of the front weight changes or ends. The rear
    // weight is always one minus the front.
    for (const auto& d : depths) {
        Feed(d.z);
        EXPECT_TRUE(Near(Final(SmokeEffect::kFinal_FrontRearDepth), d.frontRear)) << d.z;
    }

    // Sharpness and focus with the start values; a divisor of 0 keeps the last values.
    g_LandscapeLightDir[0] = 0.1f, g_LandscapeLightDir[1] = 0.2f, g_LandscapeLightDir[2] = 0.3f;
    // The focus scale travels in the w of campos and the sharpness in the w of LightDir.
    Feed(100.0f, 5.0f, 6.0f);
    EXPECT_FLOAT_EQ(smoke->GetSharpness(), 0.8f);
    EXPECT_FLOAT_EQ(smoke->GetFocusScale(), 40.0f);
    EXPECT_TRUE(Near(Final(SmokeEffect::kFinal_campos), {5, 6, 100, 40}));
    auto* pLight = QelDynamicCast<XUniformVector4f>(XPsShaderInstance::FindUniform(smoke->GetFinalShader(), "LightDir")->GetContents());
    EXPECT_TRUE(Near(UniformValueOf(pLight), {0.1f, 0.2f, 0.3f, 0.8f}));
    // The two values stop at different heights. At 0 the sharpness keeps its 0.8 while the focus
    // scale moves to 80; at -100 the focus scale keeps its 80 while the sharpness moves to 1.2.
    Feed(0.0f);
    EXPECT_FLOAT_EQ(smoke->GetSharpness(), 0.8f);
    EXPECT_FLOAT_EQ(smoke->GetFocusScale(), 80.0f);
    Feed(-100.0f);
    EXPECT_FLOAT_EQ(smoke->GetSharpness(), 1.2f);
    EXPECT_FLOAT_EQ(smoke->GetFocusScale(), 80.0f);
    // An unchecked division would have sent infinity or NaN to the program.
    EXPECT_TRUE(std::isfinite(UniformValueOf(pLight)[3]));

    // The tuning record's colours pass through; the bloom's derived value is stored back.
    g_DofTweaks.BloomThreshold[0] = 0.5f, g_DofTweaks.BloomThreshold[1] = 9.0f, g_DofTweaks.BloomThreshold[2] = 0.5f;
    g_DofTweaks.RearSaturation[0] = 0.25f;
    g_DofTweaks.WaterColA[2] = 0.75f;
    // The tuning is read at each feed, so values changed after construction take effect here.
    Feed(300.0f);
    EXPECT_TRUE(Near(Final(SmokeEffect::kFinal_BloomThreshold), {0.5f, 2.0f, 0.5f, 0}));
    // The 9 set above is overwritten: for a first element of 0.5 the derived one is 2, which
    // equals 1 / (1 - 0.5).
    EXPECT_EQ(g_DofTweaks.BloomThreshold[1], 2.0f);
    EXPECT_TRUE(Near(Final(SmokeEffect::kFinal_RearSatAndCol), {0.25f, 1, 1, 1}));
    EXPECT_TRUE(Near(Final(SmokeEffect::kFinal_FB_FC_RB_RC), {0.5f, 1, 0.5f, 1}));
    EXPECT_TRUE(Near(Final(SmokeEffect::kFinal_WaterColA), {0, 0, 0.75f, 0}));
    EXPECT_TRUE(Near(Final(SmokeEffect::kFinal_Transition), {0.5f, 0.5f, 2.0f, 0}));
    EXPECT_TRUE(Near(Final(SmokeEffect::kFinal_TransitionColour), {0.2f, 0.15f, 0.1f, 1}));
    // At 1 that quotient has no finite value, and 1000 is expected instead. The wider tolerance
    // allows for float rounding at that size.
    g_DofTweaks.BloomThreshold[0] = 1.0f;
    Feed(300.0f);
    EXPECT_TRUE(Near(Final(SmokeEffect::kFinal_BloomThreshold), {1.0f, 1000.0f, 0.5f, 0}, 0.1f));

    // The water override wins over the tuning for good.
    smoke->SetOverrideColour(255, 128, 0, 255);
    // The colour's bytes arrive divided by 255, so 128 becomes 0.50196. The tuning still asks for
    // 0.75 blue from above, so the blue of 0 below shows that the override won.
    smoke->SetOverrideFlag();
    Feed(300.0f);
    EXPECT_TRUE(Near(Final(SmokeEffect::kFinal_WaterColA), {1.0f, 0.50196f, 0.0f, 1.0f}));
    EXPECT_TRUE(Near(Final(SmokeEffect::kFinal_WaterColB), {1, 1, 1, 1}));
    // The value set here has to survive the next feed, which gave 0.5, 0.5, 2, 0 before.
    smoke->SetTransition({1, 2, 3, 4});
    Feed(300.0f);
    EXPECT_TRUE(Near(Final(SmokeEffect::kFinal_Transition), {1, 2, 3, 4}));
}

TEST_F(SmokeEffectTest, TheWavePhasesAdvanceOnUnpausedStepsAndWrapAtOneHundred)
{
    Make();
    scope->AddScreenSurfaces();
    smoke->OnScreenReset(1280, 720);
    // Finishing the set-up first keeps it out of the steps measured below.
    smoke->Step(true);  // the set-up, done while paused
    ASSERT_FALSE(smoke->NeedsSetUp());
    const struct
    {
        float a, b;  // before the step
        bool paused;
        float aAfter, bAfter;
    } steps[] = {
        {0, 0, false, 0.025f, 0.03f},
        {10, 20, true, 10, 20},
        {100.0f - 0.025f, 100.0f - 0.03f, false, 100.0f, 100.0f},
        {100.0f, 100.0f, false, 0.025f, 0.03f},
    };
    // The phases are set anew for each row, so the rows do not depend on each other. Reaching 100
    // does not wrap yet; the step after it gives 0.025 and 0.03, so the wrap does not lose the
    // advance.
    for (const auto& s : steps) {
        SmokeEffect::SetWavePhases(s.a, s.b);
        smoke->Step(s.paused);
        float a = 0, b = 0;
        SmokeEffect::GetWavePhases(a, b);
        EXPECT_NEAR(a, s.aAfter, 1e-4f) << s.a;
        EXPECT_NEAR(b, s.bAfter, 1e-4f) << s.b;
        // Only an unpaused step is expected to bring the uniform up to the new phases.
        if (!s.paused) { EXPECT_TRUE(Near(Final(SmokeEffect::kFinal_waveanim), {a, b, 0.009765625f, 0.01953125f})); }
    }
    // The two switches of the program are set every frame, its other values left alone.
    EXPECT_TRUE(Near(Final(SmokeEffect::kFinal_OnoffNum), {1, 7, 7, 7}));
    // Only x is written in both uniforms; the 7s were there before, so writing the whole vector
    // would show.
    EXPECT_TRUE(Near(Final(SmokeEffect::kFinal_DOFFrontDepth), {2, 7, 7, 7}));
}

}  // namespace
