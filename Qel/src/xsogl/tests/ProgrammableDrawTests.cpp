// Drawing through shader programs on llvmpipe, with the shipped program library: what reaches the
// pixels of a 16 x 16 corner of a render context's window, and which draw calls GL receives.
#include "GoldenImage.h"
#include "OglTestSupport.h"
#include "ProgrammableTestSupport.h"

#include "xsogl/IXOglCompileAction.h"
#include "xsogl/IXOpenGLRenderManager.h"
#include "xsogl/XSOglClassIds.h"

#include "port/cg/CgCallLog.h"

#include "XS/XCore.h"
#include "XS/XFullScreenQuad.h"
#include "XS/XLightRecord.h"
#include "XS/XPsLight.h"
#include "XS/XPsTexFont.h"
#include "XS/XRenderAttributes.h"
#include "XS/XSpriteSets.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace PsPixels {

using namespace PsTest;
using OglTest::RgbImage;

constexpr const char* kColourFrag =
    "#version 330 compatibility\nuniform vec4 colour0;\nvoid main(){ gl_FragColor = colour0; }\n";

// ---- Geometry ---------------------------------------------------------------------------------

// Counts and clamps of the draw calls: file data never makes GL read past what the sets hold.
TEST_F(PsPixelTest, GeometryDrawsWhatItsSetsHoldAndNoMore)
{
    struct Case
    {
        const char* pszName;
        XPsGeoSet::PsGeoSetEnum eType;
        uint32_t nPrimitives;
        std::vector<uint16_t> indices;  // empty: no index set
        int32_t nDimensions;
        std::vector<std::string> draws;
        const char* pszReport;
    };
    const Case cases[] = {
        {"quads without indices", XPsGeoSet::kPsGeoType_Quads, 2, {}, 4, {"glDrawArrays 0x7 0x0 0x8"}, nullptr},
        {"quads past the stream", XPsGeoSet::kPsGeoType_Quads, 5, {}, 4, {"glDrawArrays 0x7 0x0 0x8"}, nullptr},
        {"indexed strip", XPsGeoSet::kPsGeoType_IndexedTriangleStrip, 2, {0, 1, 3, 2}, 4, {"glDrawElements 0x5 0x4 0x1403"}, nullptr},
        {"triangles past the index set", XPsGeoSet::kPsGeoType_IndexedTriangles, 10, {0, 1, 2, 0, 2, 3, 4}, 4,
         {"glDrawElements 0x4 0x6 0x1403"}, nullptr},
        {"no primitives", XPsGeoSet::kPsGeoType_Quads, 0, {}, 4, {}, "uNumPrimitives > 0 && \"Bad primitive count!\""},
        {"an index past the streams", XPsGeoSet::kPsGeoType_IndexedTriangles, 1, {0, 1, 9}, 4, {}, ""},
        {"five components", XPsGeoSet::kPsGeoType_Quads, 2, {}, 5, {}, ""},
        {"no indices for triangles", XPsGeoSet::kPsGeoType_IndexedTriangles, 1, {}, 4, {}, nullptr},
    };
    QelPtr<XPsShaderInstance> instance = InstanceOf({Program<XPsVertProg>(kPassVert), Program<XPsFragProg>(kColourFrag)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        std::vector<float> values;
        for (int i = 0; i < 8; ++i)
            for (int k = 0; k < c.nDimensions; ++k) values.push_back(k == 3 ? 1.0f : 0.0f);
        QelPtr<XPsGeoSet> set = GeoSet(c.eType, c.nPrimitives, {Stream("INvert.position", c.nDimensions, values)});
        if (!c.indices.empty()) set->SetIndexSet(Indices(c.indices));
        Restart();
        DrawCounter counter;
        QelAssertCapture capture;
        EXPECT_EQ(Play(ShapeOf(instance, set)), S_OK);
        EXPECT_EQ(counter.draws, c.draws);
        if (c.pszReport) {
            EXPECT_EQ(capture.Count(), 1u);
            if (*c.pszReport) {
                EXPECT_TRUE(capture.Saw(c.pszReport));
            }
        } else {
            EXPECT_EQ(capture.Count(), 0u);
        }
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A shape's pass tag against the action's; the shape's own uniform over the instance's; the
// batches of a multi-shape, each in its own colour.
TEST_F(PsPixelTest, ShapesKeepToTheirPassAndTheirOwnValues)
{
    QelPtr<XPsShaderInstance> instance = InstanceOf({Program<XPsVertProg>(kPassVert), Program<XPsFragProg>(kColourFrag)});
    instance->AppendUniform(Vector4Uniform("colour0", {1, 0, 0, 1}));
    QelPtr<XPsShape> shape = ShapeOf(instance, PixelQuad(0, 0, 16, 16));
    shape->AppendUniform(Vector4Uniform("colour0", {0, 0, 1, 1}));
    shape->SetPassTag(Tag("ABCD"));
    const struct
    {
        const char* pszPass;
        bool bDrawn;
    } passes[] = {{nullptr, true}, {"ABCD", true}, {"WXYZ", false}};
    for (const auto& pass : passes) {
        SCOPED_TRACE(pass.pszPass ? pass.pszPass : "0");
        Clear();
        const uint32_t uTag = pass.pszPass ? Tag(pass.pszPass) : 0;
        action->SetPassTag(&uTag);
        Play(shape);
        EXPECT_EQ(At(ReadFrame(16, 16), 8, 8), (pass.bDrawn ? Rgb{0, 0, 255} : Rgb{0, 0, 0}));
    }
    const uint32_t uAnyPass = 0;
    action->SetPassTag(&uAnyPass);

    // Batches: the left half red, the right half green, under one shader.
    QelPtr<XPsMultiShape> multi = Make<XPsMultiShape>();
    multi->SetShader(instance);
    for (const auto& [x0, colour] : {std::pair{0, XVector4f{1, 0, 0, 1}}, std::pair{8, XVector4f{0, 1, 0, 1}}}) {
        QelPtr<XPsGeoBatch> batch = Make<XPsGeoBatch>();
        batch->SetGeometry(PixelQuad(x0, 0, x0 + 8, 16));
        batch->AppendUniform(Vector4Uniform("colour0", colour));
        multi->AppendBatch(batch);
    }
    Clear();
    Play(multi);
    const RgbImage frame = ReadFrame(16, 16);
    EXPECT_EQ(At(frame, 3, 8), (Rgb{255, 0, 0}));
    EXPECT_EQ(At(frame, 12, 8), (Rgb{0, 255, 0}));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// ---- Library content --------------------------------------------------------------------------

// The movie player's quad: the texture's four texels as quadrants in the middle, the clear colour
// around it.
TEST_F(PsPixelTest, TheMovieQuadShowsItsFrame)
{
    QelPtr<XPsShaderInstance> instance = InstanceOf({Reference("Root.Movie.Vert"), Reference("Root.Movie.Frag")});
    // The player's depth attributes are left out: the canvas has no depth test, and setting up
    // the depth classes here would change what the render-frame golden expects of later tests.
    instance->SetName("MoviePlayer:Shader");
    // Red, green (row 0), blue, white (row 1).
    instance->AppendTexture(TextureReference("VideoTexture0", RgbaTexture(2, 2, {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF})));
    instance->AppendUniform(UniformOf(Make<XUniformWorldViewProjectionMatrix>(), "ModelViewProj"));
    QelPtr<XPsGeoSet> quad = GeoSet(XPsGeoSet::kPsGeoType_Quads, 1,
                                    {Stream("INvert.position", 3, {-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0.5f, 0.5f, 0, -0.5f, 0.5f, 0}),
                                     Stream("INvert.texCoord", 2, {0, 0, 1, 0, 1, 1, 0, 1})});
    QelPtr<XPsShape> shape = ShapeOf(instance, quad);
    shape->SetName("MoviePlayer");
    Clear();
    Play(shape);
    const RgbImage frame = ReadFrame(16, 16);
    for (uint32_t y = 0; y < 16; ++y) {
        for (uint32_t x = 0; x < 16; ++x) {
            Rgb expected = {0, 0, 0};
            if (x >= 4 && x < 12 && y >= 4 && y < 12) {
                const bool bRight = x >= 8;
                const bool bTop = y >= 8;
                expected = bTop ? (bRight ? Rgb{255, 255, 255} : Rgb{0, 0, 255}) : (bRight ? Rgb{0, 255, 0} : Rgb{255, 0, 0});
            }
            ASSERT_TRUE(Near(At(frame, x, y), expected, 2)) << x << "," << y;
        }
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The fade's pass: its colour blended over the frame by the quad's own blend attribute; a plain
// shader afterwards draws without programs again.
TEST_F(PsPixelTest, TheFadePassBlendsItsColourOverTheFrame)
{
    QelPtr<IXOpenGLRenderManager> manager = QelCreateInstance<IXOpenGLRenderManager>(CLSID_XOpenGLRenderManager, IID_IXOpenGLRenderManager);
    ASSERT_TRUE(manager);
    QelPtr<XPsShape> fade;
    fade.Attach(manager->CreateFullScreenQuad("Root.SmokeFluid.TransformSmoke.Vert", "Root.Fade.Frag"));
    ASSERT_TRUE(fade);
    // The quad is the manager's only part used: the object manager lets go of it at once.
    manager = nullptr;
    Qelmo::Get()->RevokeInstance(CLSID_XOpenGLRenderManager, Qelmo::Get()->GetInstance(CLSID_XOpenGLRenderManager));
    auto* pInstance = static_cast<XPsShaderInstance*>(fade->GetShader());
    pInstance->AppendUniform(Vector4Uniform("FadeColour", {1, 0, 0, 0.5f}));
    glClearColor(0, 0, 1, 1);
    Clear();
    Play(fade);
    const RgbImage frame = ReadFrame(16, 16);
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 16; ++x) ASSERT_TRUE(Near(At(frame, x, y), {128, 0, 128}, 2)) << x << "," << y;

    // A simple shader leaves the programs: its quad shows the vertex colour.
    glDisable(GL_BLEND);
    glClearColor(0, 0, 0, 1);
    Clear();
    QelPtr<XSimpleShader> plain = Make<XSimpleShader>();
    Play(PlainShape(plain, -1, -1, 1, 1, {0, 255, 0, 255}));
    EXPECT_TRUE(Near(At(ReadFrame(16, 16), 8, 8), {0, 255, 0}, 2));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The anti-aliasing program compiles (the game's "supported" test) and leaves flat areas alone.
TEST_F(PsPixelTest, AntiAliasingCompilesAndKeepsFlatAreas)
{
    XPsProg* pFxaa = Library()->GetShaderProg("Root.FXAA.Frag");
    ASSERT_NE(pFxaa, nullptr);
    EXPECT_EQ(context->CompileProgram(pFxaa), S_OK);

    // Left half red, right half blue.
    std::vector<uint32_t> texels(16 * 16);
    for (uint32_t i = 0; i < texels.size(); ++i) texels[i] = (i % 16) < 8 ? 0xFF0000FF : 0xFFFF0000;
    QelPtr<XPsShaderInstance> instance = InstanceOf({Reference("Root.SmokeFluid.TransformSmoke.Vert"), Reference("Root.FXAA.Frag")});
    instance->AppendTexture(TextureReference("texture0", RgbaTexture(16, 16, texels)));
    QelPtr<XUniformVector2f> rcpFrame = Make<XUniformVector2f>();
    rcpFrame->SetValue({1.0f / 16, 1.0f / 16});
    instance->AppendUniform(UniformOf(rcpFrame, "rcpFrame"));
    Clear();
    Play(ShapeOf(instance, Make<XFullScreenQuad>()));
    const RgbImage frame = ReadFrame(16, 16);
    for (uint32_t y = 0; y < 16; ++y) {
        for (uint32_t x : {0u, 1u, 2u, 3u, 4u, 5u, 10u, 11u, 12u, 13u, 14u, 15u})
            ASSERT_TRUE(Near(At(frame, x, y), x < 8 ? Rgb{255, 0, 0} : Rgb{0, 0, 255}, 2)) << x << "," << y;
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A vertex weighted wholly to bone 3 follows that bone's translation: half the canvas is 8 pixels.
TEST_F(PsPixelTest, SkinnedVerticesFollowTheirBone)
{
    XPsProg* pSkinned = Library()->GetShaderProg("Root.Unlit.Skinned.24");
    ASSERT_NE(pSkinned, nullptr);
    QelPtr<XPsShaderInstance> instance = InstanceOf({pSkinned, Reference("Root.Unlit.Frag")});
    instance->AppendTexture(TextureReference("texture0", RgbaTexture(1, 1, {0xFFFFFFFF})));
    instance->AppendUniform(Vector4Uniform("colour0", {0, 1, 0, 1}));
    instance->AppendUniform(UniformOf(Make<XUniformWorldViewProjectionMatrix>(), "ModelViewProj"));
    QelPtr<XUniformMatrixArray> bones = Make<XUniformMatrixArray>();
    auto* pBones = reinterpret_cast<float*>(bones->EditData(24 * 48));
    for (uint32_t b = 0; b < 24; ++b) {
        const float identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, b == 3 ? 0.5f : 0.0f, 0, 0};
        std::copy(std::begin(identity), std::end(identity), pBones + b * 12);
    }
    instance->AppendUniform(UniformOf(bones, "skinMatrixs"));
    // One quad over pixels 6 to 9, every vertex on bone 3.
    const float x0 = -0.25f, x1 = 0.25f, y0 = -0.25f, y1 = 0.25f;
    QelPtr<XPsGeoSet> quad = GeoSet(XPsGeoSet::kPsGeoType_Quads, 1,
                                    {Stream("INvert.position", 3, {x0, y0, 0, x1, y0, 0, x1, y1, 0, x0, y1, 0}),
                                     Stream("INvert.texCoord", 2, {0, 0, 1, 0, 1, 1, 0, 1}),
                                     Stream("INvert.blendIndices", 4, {3, 0, 0, 0, 3, 0, 0, 0, 3, 0, 0, 0, 3, 0, 0, 0}),
                                     Stream("INvert.blendWeights", 4, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0})});
    Clear();
    Play(ShapeOf(instance, quad));
    const RgbImage frame = ReadFrame(16, 16);
    EXPECT_TRUE(Near(At(frame, 7, 8), {0, 0, 0}, 2));
    EXPECT_TRUE(Near(At(frame, 10, 8), {0, 255, 0}, 2));
    EXPECT_TRUE(Near(At(frame, 13, 8), {0, 255, 0}, 2));
    EXPECT_TRUE(Near(At(frame, 14, 8), {0, 0, 0}, 2));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// ---- Uniforms and lights ----------------------------------------------------------------------

// A uniform no program uses is looked up once, kept as absent and never set.
TEST_F(PsPixelTest, AnUnusedUniformIsLookedUpOnceAndNeverSet)
{
    QelPtr<XPsShaderInstance> instance = InstanceOf({Program<XPsVertProg>(kPassVert), Program<XPsFragProg>(kColourFrag)});
    QelPtr<XUniformInstance> unused = Vector4Uniform("notInAnyProgram", {1, 1, 1, 1});
    instance->AppendUniform(unused);
    QelPtr<XPsShape> shape = ShapeOf(instance, PixelQuad(0, 0, 16, 16));
    Play(shape);
    EXPECT_EQ(unused->GetParameterHandle(), 0xFFFFFFFFu);
    port::cg::CallLog::Reset();
    Play(shape);
    Play(shape);
    EXPECT_EQ(unused->GetParameterHandle(), 0xFFFFFFFFu);
    EXPECT_EQ(port::cg::CallLog::Count("glProgramUniform4fv"), 0u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Light members read back as colours: "which" picks position (xyz), its w, the half direction
// (each as 0.5 + v / 2) or the diffuse colour.
constexpr const char* kLightFrag = R"(#version 330 compatibility
struct Light { vec4 diffuseColour, specColour, position; vec3 spotDirection, halfDirection;
               float constantExponent, linearExponent, quadraticExponent, spotExponent,
               spotCosCutoff, doShadow; };
uniform Light light0;
uniform float which;
void main()
{
    vec3 c = light0.diffuseColour.rgb;
    if (which > 0.5) c = 0.5 + 0.5 * light0.position.xyz;
    if (which > 1.5) c = vec3(light0.position.w);
    if (which > 2.5) c = 0.5 + 0.5 * light0.halfDirection;
    gl_FragColor = vec4(c, 1.0);
}
)";

TEST_F(PsPixelTest, LightDataReachesTheProgram)
{
    QelPtr<XPsLight> directional = Make<XPsLight>();
    directional->SetName("KeyLight");
    directional->SetIsDirectional(true);
    directional->SetEnable(true);
    directional->SetInScope(true);
    directional->SetColour({1.0f, 0.5f, 0.25f});
    directional->SetIntensity(1.0f);
    QelPtr<XPsLight> disabled = Make<XPsLight>();
    disabled->SetName("Off");
    disabled->SetEnable(false);
    disabled->SetIsDirectional(false);
    disabled->SetInScope(true);
    disabled->SetColour({1, 1, 1});
    disabled->SetIntensity(1.0f);
    XLightRecordList lights(3);
    lights[0].pLight = disabled;
    lights[0].WorldMatrix.SetTranslation(0.2f, 0.4f, 0.6f);
    lights[1].pLight = directional;
    // The light's z axis, (0, 0, 1) x M, is (0.6, 0, 0.8).
    lights[1].WorldMatrix.Set(0.8f, 0, -0.6f, 0, 0, 1, 0, 0, 0.6f, 0, 0.8f, 0, 0, 0, 0, 1);
    // A directional light whose matrix gives no direction: zero vectors, never NaN.
    QelPtr<XPsLight> degenerate = Make<XPsLight>();
    degenerate->SetIsDirectional(true);
    degenerate->SetEnable(true);
    degenerate->SetInScope(true);
    lights[2].pLight = degenerate;

    struct Case
    {
        const char* pszName;
        const char* pszLightName;
        uint32_t uIndex;
        float fWhich;
        Rgb expected;
    };
    const Case cases[] = {
        {"directional colour, by name whatever the case", "KEYLIGHT", 0, 0, {255, 128, 64}},
        {"directional position", "keylight", 0, 1, {204, 128, 230}},
        {"directional w", "KeyLight", 0, 2, {0, 0, 0}},
        {"half direction", "KeyLight", 0, 3, {168, 128, 249}},
        {"disabled colour", "", 0, 0, {0, 0, 0}},
        {"disabled still places itself", "", 0, 1, {153, 179, 204}},
        {"an index past the lights", "", 3, 0, {0, 0, 0}},
        {"no direction, no position", "", 2, 1, {128, 128, 128}},
        {"no direction: the half direction is the view axis", "", 2, 3, {128, 128, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        for (XLightRecord& record : lights) record.ViewPosition = {};
        QelPtr<XPsShaderInstance> instance = InstanceOf({Program<XPsVertProg>(kPassVert), Program<XPsFragProg>(kLightFrag)});
        QelPtr<XUniformLightData> light = Make<XUniformLightData>();
        light->SetLightName(c.pszLightName);
        light->SetLightIndex(c.uIndex);
        instance->AppendUniform(UniformOf(light, "light0"));
        QelPtr<XUniformFloat> which = Make<XUniformFloat>();
        which->SetValue(c.fWhich);
        instance->AppendUniform(UniformOf(which, "which"));
        action->SetLightList(&lights);
        Clear();
        Play(ShapeOf(instance, PixelQuad(0, 0, 16, 16)));
        EXPECT_TRUE(Near(At(ReadFrame(16, 16), 8, 8), c.expected, 2));

        // Without lights nothing is set.
        action->SetLightList(nullptr);
        port::cg::CallLog::Reset();
        Play(ShapeOf(instance, PixelQuad(0, 0, 16, 16)));
        EXPECT_EQ(port::cg::CallLog::Count("glProgramUniform4fv"), 0u);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// ---- Debug colouring, resets, compiling, fonts ------------------------------------------------

// Each programmable shape takes the next entry of the flat-colour palette; off again, its own
// program colours it.
TEST_F(PsPixelTest, BatchColouringGivesEachShapeAPaletteColour)
{
    std::vector<QelPtr<XPsShape>> shapes;
    for (int i = 0; i < 34; ++i) {
        QelPtr<XPsShaderInstance> instance = InstanceOf({Program<XPsVertProg>(kPassVert), Program<XPsFragProg>(kColourFrag)});
        instance->AppendUniform(Vector4Uniform("colour0", {0.5f, 0.5f, 0.5f, 1}));
        shapes.push_back(ShapeOf(instance, PixelQuad(i % 16, i / 16, i % 16 + 1, i / 16 + 1)));
    }
    const auto draw = [&] {
        Clear();
        action->BeginApply(nullptr);
        for (XPsShape* pShape : shapes) Play(pShape);
        action->EndApply(nullptr);
        return ReadFrame(16, 16);
    };
    action->SetBatchColouring(true);
    const RgbImage coloured = draw();
    EXPECT_TRUE(Near(At(coloured, 0, 0), {0, 255, 0}, 1));
    EXPECT_TRUE(Near(At(coloured, 1, 0), {255, 0, 0}, 1));
    EXPECT_TRUE(Near(At(coloured, 5, 0), {255, 255, 255}, 1));
    EXPECT_TRUE(Near(At(coloured, 33 % 16, 33 / 16), {64, 64, 255}, 1));
    action->SetBatchColouring(false);
    const RgbImage normal = draw();
    for (int i = 0; i < 34; ++i) EXPECT_TRUE(Near(At(normal, i % 16, i / 16), {128, 128, 128}, 1)) << i;
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// After the programs are destroyed and compiled again (a device reset), every kept handle is
// looked up anew: the shape's and the instance's uniforms and the flat colour reach the new
// programs.
TEST_F(PsPixelTest, HandlesAreFoundAgainAfterAContextChange)
{
    QelPtr<XPsShaderInstance> instance = InstanceOf({Program<XPsVertProg>(kPassVert), Program<XPsFragProg>(kColourFrag)});
    instance->AppendUniform(Vector4Uniform("colour0", {1, 0, 0, 1}));
    QelPtr<XPsShape> shape = ShapeOf(instance, PixelQuad(0, 0, 8, 16));
    QelPtr<XPsShaderInstance> other = InstanceOf({Program<XPsVertProg>(kPassVert), Program<XPsFragProg>(kColourFrag)});
    QelPtr<XPsShape> own = ShapeOf(other, PixelQuad(8, 0, 16, 16));
    own->AppendUniform(Vector4Uniform("colour0", {0, 0, 1, 1}));
    const auto draw = [&] {
        Clear();
        Play(shape);
        Play(own);
        return ReadFrame(16, 16);
    };
    const RgbImage before = draw();
    EXPECT_EQ(At(before, 3, 8), (Rgb{255, 0, 0}));
    EXPECT_EQ(At(before, 12, 8), (Rgb{0, 0, 255}));
    action->SetBatchColouring(true);
    const RgbImage flat = draw();
    action->SetBatchColouring(false);

    ContextChange();
    const RgbImage after = draw();
    EXPECT_EQ(after.pixels, before.pixels);
    action->SetBatchColouring(true);
    EXPECT_EQ(draw().pixels, flat.pixels);
    action->SetBatchColouring(false);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A name the library lacks is reported once and its shape is not drawn with whatever program an
// earlier shape left bound.
TEST_F(PsPixelTest, AShapeWithAMissingLibraryProgramIsLeftOut)
{
    QelPtr<XPsShaderInstance> good = InstanceOf({Program<XPsVertProg>(kPassVert), Program<XPsFragProg>(kColourFrag)});
    good->AppendUniform(Vector4Uniform("colour0", {1, 0, 0, 1}));
    QelPtr<XPsShaderInstance> missing = InstanceOf({Program<XPsVertProg>(kPassVert), Reference("Root.NotThere.Frag")});
    Clear();
    Play(ShapeOf(good, PixelQuad(0, 0, 8, 16)));
    QelAssertCapture capture;
    Play(ShapeOf(missing, PixelQuad(8, 0, 16, 16)));
    Play(ShapeOf(missing, PixelQuad(8, 0, 16, 16)));
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_TRUE(capture.Saw("pProg && \"Can't find prog int library!\""));
    const RgbImage frame = ReadFrame(16, 16);
    EXPECT_EQ(At(frame, 3, 8), (Rgb{255, 0, 0}));
    EXPECT_EQ(At(frame, 12, 8), (Rgb{0, 0, 0}));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The compile action compiles a modified program it meets.
TEST_F(PsPixelTest, TheCompileActionCompilesModifiedPrograms)
{
    QelPtr<XPsFragProg> program = Program<XPsFragProg>(kColourFrag);
    QelPtr<XPsShaderInstance> instance = InstanceOf({Program<XPsVertProg>(kPassVert), program});
    QelPtr<IXOglCompileAction> compile = QelCreateInstance<IXOglCompileAction>(CLSID_XOglCompileAction, IID_IXOglCompileAction);
    ASSERT_TRUE(compile);
    ASSERT_EQ(compile->SetDrawAction(action), S_OK);
    EXPECT_TRUE(program->IsChanged());
    compile->Apply(program);
    EXPECT_NE(program->GetApiHandle(), 0u);
    EXPECT_FALSE(program->IsChanged());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A glyph set over a programmable two-page font: each page draws with its own instance (program
// and texture), and the font is left on page 0. A single-page font draws its sprites the same way.
TEST_F(PsPixelTest, ProgrammableFontsDrawThroughTheirInstances)
{
    constexpr const char* kGlyphVert = "#version 330 compatibility\n"
                                       "void main(){ gl_TexCoord[0] = gl_MultiTexCoord0; gl_Position = ftransform(); }\n";
    constexpr const char* kGlyphFrag = "#version 330 compatibility\nuniform sampler2D texture0;\n"
                                       "void main(){ gl_FragColor = vec4(texture(texture0, gl_TexCoord[0].xy).rgb, 1.0); }\n";
    QelPtr<XPsMultiTexFont> font = Make<XPsMultiTexFont>();
    for (uint32_t texel : {0xFF0000FFu, 0xFF00FF00u}) {
        QelPtr<XPsMultiTexFontPage> page = Make<XPsMultiTexFontPage>();
        QelPtr<XPsShaderPrototype> prototype = Make<XPsShaderPrototype>();
        prototype->AppendProgram(Program<XPsVertProg>(kGlyphVert));
        prototype->AppendProgram(Program<XPsFragProg>(kGlyphFrag));
        page->SetPrototype(prototype);
        page->AppendTexture(TextureReference("texture0", RgbaTexture(1, 1, {texel})));
        XCoord2f* pCoords = page->EditGlyphCoords(6);
        XVector2f* pSizes = page->EditGlyphSizes(6);
        for (uint32_t i = 0; i < 6; ++i) pCoords[i] = {0, 0}, pSizes[i] = {1, 1};
        font->AppendPage(page);
    }
    QelPtr<XMultiPageSpriteSet> glyphs = Make<XMultiPageSpriteSet>();
    glyphs->EditFrameNumbers(1)[0] = 0x105;  // glyph 5 of page 1
    glyphs->EditPositions(1)[0] = {0, 0, 0};
    glyphs->EditSizes(1)[0] = {0.5f, 0.5f};
    QelPtr<XShape> shape = Make<XShape>();
    shape->SetShader(font);
    shape->SetGeometry(glyphs);
    Clear();
    Play(shape);
    const RgbImage frame = ReadFrame(16, 16);
    EXPECT_TRUE(Near(At(frame, 8, 8), {0, 255, 0}, 2));
    EXPECT_TRUE(Near(At(frame, 1, 1), {0, 0, 0}, 2));
    EXPECT_EQ(action->GetCurrentPageIndex(), 0);

    // A single-page programmable font under a plain shape: its sampler is found without a
    // programmable shape to keep the handle in.
    QelPtr<XPsTexFont> single = Make<XPsTexFont>();
    QelPtr<XPsShaderPrototype> prototype = Make<XPsShaderPrototype>();
    prototype->AppendProgram(Program<XPsVertProg>(kGlyphVert));
    prototype->AppendProgram(Program<XPsFragProg>(kGlyphFrag));
    single->SetPrototype(prototype);
    single->AppendTexture(TextureReference("texture0", RgbaTexture(1, 1, {0xFFFF0000u})));
    *single->EditCharCoords(1) = {0, 0};
    *single->EditCharSizes(1) = {1, 1};
    QelPtr<XSpriteSet> sprites = Make<XSpriteSet>();
    sprites->EditFrameNumbers(1);
    sprites->EditPositions(1)[0] = {0, 0, 0};
    *sprites->EditSizes(1) = {0.5f, 0.5f};
    QelPtr<XShape> spriteShape = Make<XShape>();
    spriteShape->SetShader(single);
    spriteShape->SetGeometry(sprites);
    Clear();
    Play(spriteShape);
    EXPECT_TRUE(Near(At(ReadFrame(16, 16), 8, 8), {0, 0, 255}, 2));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace PsPixels
