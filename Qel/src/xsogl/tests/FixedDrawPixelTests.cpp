// The fixed-function drawing on llvmpipe: what reaches the pixels of a render context's window.
#include "GoldenImage.h"
#include "OglTestSupport.h"

#include "xsogl/IXOglRenderContext.h"
#include "xsogl/IXOglRenderTarget.h"
#include "xsogl/XOglDrawAction.h"
#include "xsogl/XSOglClassIds.h"
#include "xsogl/Xgl.h"

#include "port/cg/cgGL.h"

#include "XS/XFullScreenQuad.h"
#include "XS/XGeoSet.h"
#include "XS/XCore.h"
#include "XS/XGroup.h"
#include "XS/XImage.h"
#include "XS/XIndexArray.h"
#include "XS/XIndexedGeoSet.h"
#include "XS/XPsProg.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XRenderAttributes.h"
#include "XS/XShader.h"
#include "XS/XShape.h"
#include "XS/XSpriteSets.h"
#include "XS/XTexFont.h"
#include "XS/XTextureMap.h"
#include "XS/XVertexAttributeSets.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace FixedPixels {

using OglTest::RgbImage;

// Creates the object by the GUID of T's class and casts down from IXUnknown in steps. The casts
// are unchecked, so they rely on the GUID yielding a T; a class that cannot be created gives null.
template <class T>
QelPtr<T> Make()
{
    QelPtr<IXUnknown> pUnknown(Qelmo::Get()->CreateObject(*T::c_class.GetGuid()));
    if (!pUnknown) return nullptr;
    return static_cast<T*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pUnknown)));
}

// An R8G8B8 image of one level from rows given bottom first.
QelPtr<XImage> RgbImageOf(uint16_t uWidth, uint16_t uHeight, const std::vector<uint8_t>& bytes)
{
    // The bytes go in as they stand, three per pixel and without row padding, so a 2 x 2 image
    // takes 12. The copy is bounded by the vector alone, which must therefore not be longer than
    // the allocated level.
    QelPtr<XImage> image = Make<XImage>();
    image->SetFormat(kImageFormat_R8G8B8);
    image->SetWidth(uWidth);
    image->SetHeight(uHeight);
    image->SetMipLevels(1);
    EXPECT_EQ(image->Allocate(), S_OK);
    std::copy(bytes.begin(), bytes.end(), image->GetWritableData());
    return image;
}

QelPtr<XOglTextureMap> NearestMap(XImage* pImage, OglBlend eBlend)
{
    // Nearest filtering keeps a texel one flat colour up to its edge, which lets the tests compare
    // exact values. Mip filtering is off because the images have a single level.
    QelPtr<XOglTextureMap> map = Make<XOglTextureMap>();
    map->SetTexture(pImage);
    map->SetBlend(eBlend);
    map->SetMagFilter(kFilterModeNearest);
    map->SetMinFilter(kFilterModeNearest);
    map->SetMipFilter(kFilterModeNone);
    return map;
}

QelPtr<XSimpleShader> ShaderOf(XTextureStage* pStage)
{
    // A null stage gives a shader without any texture stage, for geometry that shows its vertex
    // colours.
    QelPtr<XSimpleShader> shader = Make<XSimpleShader>();
    if (pStage) shader->AppendTextureStage(pStage);
    return shader;
}

// A strip of two triangles over the rectangle (x0, y0) to (x1, y1) in clip space, with texture
// coordinates 0 to 1 and, when given, a colour per corner.
QelPtr<XTriangleStripSet> Rectangle(float x0, float y0, float x1, float y1, const std::vector<XColor4ub>& colours = {})
{
    QelPtr<XTriangleStripSet> strip = Make<XTriangleStripSet>();
    QelPtr<XCoord3fSet> coords = Make<XCoord3fSet>();
    XCoord3f* p = coords->EditData(4);
    // The corners run bottom left, bottom right, top left, top right, so the strip makes the
    // triangles 0-1-2 and 1-2-3. Texture coordinates and colours follow the same order.
    p[0] = {x0, y0, 0}, p[1] = {x1, y0, 0}, p[2] = {x0, y1, 0}, p[3] = {x1, y1, 0};
    QelPtr<XTexCoord2fSet> tex = Make<XTexCoord2fSet>();
    XCoord2f* t = tex->EditData(4);
    t[0] = {0, 0}, t[1] = {1, 0}, t[2] = {0, 1}, t[3] = {1, 1};
    strip->SetCoordSet(coords);
    strip->SetTexCoordSet(tex);
    if (!colours.empty()) {
        QelPtr<XColor4ubSet> set = Make<XColor4ubSet>();
        std::copy(colours.begin(), colours.end(), set->EditData(static_cast<uint32_t>(colours.size())));
        strip->SetColorSet(set);
    }
    *strip->EditStripLengths(1) = 4;
    // The count is in strips, not triangles: one strip, whose length of four was stored just
    // above.
    strip->SetPrimitiveCount(1);
    return strip;
}

QelPtr<XShape> ShapeOf(XShader* pShader, XGeometry* pGeometry)
{
    QelPtr<XShape> shape = Make<XShape>();
    shape->SetShader(pShader);
    shape->SetGeometry(pGeometry);
    return shape;
}

// A render context on a 64 x 48 window of its own, current, with a draw action on it; identity
// matrices and no depth test, culling or lighting.
class FixedPixelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OglTest::OpenDrawRig("Pixels", window, context, action);
        // A fatal failure inside the helper returns from the helper alone. Without this check the
        // set-up would go on with a null action.
        if (HasFatalFailure()) return;
        // The rig's GL state lasts only until the first shape: from then on the state manager
        // holds every attribute class set up so far at its default, and the defaults of depth test
        // and culling are on. The draw action's own defaults keep both off.
        QelPtr<XDepthTest> depth = Make<XDepthTest>();
        depth->SetEnable(false);
        action->AddAttribute(depth);
        QelPtr<XCullFace> cull = Make<XCullFace>();
        cull->SetCullMode(kCullModeOff);
        action->AddAttribute(cull);
        glViewport(0, 0, 64, 48);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ASSERT_EQ(action->BeginApply(nullptr), S_OK);
    }

    // Releases in the reverse order of use: the action draws on the context, and the context
    // belongs to the window. The global state pointer is cleared as well, so that nothing later
    // reads through what this rig left in it.
    void TearDown() override
    {
        action = nullptr;
        context = nullptr;
        window = nullptr;
        g_pApiState = nullptr;
    }

    // A new traversal, once the classes a test makes are set up.
    void Restart() { ASSERT_EQ(action->BeginApply(nullptr), S_OK); }

    // Dispatches one element by itself, outside Apply, so a test must have begun a traversal
    // before it. The action's methods are refreshed on each call, ahead of the dispatch.
    HRESULT Play(XContainer* pElement)
    {
        action->RefreshMethods();
        return Dispatch(static_cast<XActionBase*>(static_cast<XOglDrawAction*>(action)), pElement);
    }

    // GL returns the bottom row first, while the image is kept top row first, so the rows are
    // swapped: at height 48, GL's row 0 lands in row 47. Pack alignment 1 keeps the rows tight for
    // widths whose triple is not a multiple of four.
    static RgbImage ReadFrame(uint32_t uWidth, uint32_t uHeight)
    {
        RgbImage image{uWidth, uHeight, std::vector<uint8_t>(size_t{uWidth} * uHeight * 3)};
        std::vector<uint8_t> rows(image.pixels.size());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, static_cast<GLsizei>(uWidth), static_cast<GLsizei>(uHeight), GL_RGB, GL_UNSIGNED_BYTE, rows.data());
        for (uint32_t y = 0; y < uHeight; ++y)
            std::copy_n(rows.begin() + size_t{y} * uWidth * 3, uWidth * 3,
                        image.pixels.begin() + size_t{uHeight - 1 - y} * uWidth * 3);
        return image;
    }

    // Here y counts from the top. Pixel (10, 24) of a 64 wide frame starts at byte (24 x 64 + 10)
    // x 3 = 4638. Nothing checks the range, so x and y must lie inside the image.
    static std::array<uint8_t, 3> Pixel(const RgbImage& image, uint32_t x, uint32_t y)
    {
        const size_t i = (size_t{y} * image.uWidth + x) * 3;
        return {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]};
    }

    // Declared first and so destroyed last, after the pointers below.
    OglTest::ProbeStateGuard probeState;
    QelPtr<IXOglWindow> window;
    QelPtr<IXOglRenderContext> context;
    QelPtr<XOglDrawAction> action;
};

// A post-process pass: the quad keeps the fragment program of the shape's instance.
TEST_F(FixedPixelTest, TheFullScreenQuadDrawsThroughTheInstancesFragmentProgram)
{
    glViewport(0, 0, 16, 16);
    QelPtr<XPsFragProg> program = Make<XPsFragProg>();
    // The program ignores its inputs and writes plain green, so a green pixel proves that this
    // program ran.
    program->SetShaderProg("#version 330 compatibility\nvoid main(){ gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }\n");
    ASSERT_EQ(context->CompileProgram(program), S_OK);
    QelPtr<XPsShaderPrototype> prototype = Make<XPsShaderPrototype>();
    prototype->AppendProgram(program);
    QelPtr<XPsShaderInstance> instance = Make<XPsShaderInstance>();
    instance->SetPrototype(prototype);
    // The handle is read after CompileProgram has succeeded. No shape is played here: the instance
    // is handed to the action directly, and the quad has to pick it up from there.
    cgGLBindProgram(program->GetApiHandle());
    ASSERT_EQ(context->EnableFragmentProfile(), S_OK);
    action->SetCurrentPsInstance(instance);

    EXPECT_EQ(Play(Make<XFullScreenQuad>()), S_OK);
    const RgbImage frame = ReadFrame(16, 16);
    // Checking the whole 16 x 16 area catches a quad that misses an edge or its diagonal. ASSERT
    // stops at the first wrong pixel instead of reporting up to 256.
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 16; ++x) ASSERT_EQ(Pixel(frame, x, y), (std::array<uint8_t, 3>{0, 255, 0})) << x << "," << y;
    // The programmable state is reset before the error check, so an error raised by the reset is
    // caught too.
    action->ResetProgrammableState();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Without a program only a replacing texture shows: the quad copies it unchanged.
TEST_F(FixedPixelTest, TheFullScreenQuadCopiesAReplacingTexture)
{
    glViewport(0, 0, 16, 16);
    // Bottom row red, green; top row blue, white.
    QelPtr<XImage> image = RgbImageOf(2, 2, {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255});
    QelPtr<XSimpleShader> shader = ShaderOf(NearestMap(image, kOglBlendReplace));
    Restart();
    EXPECT_EQ(Play(shader), S_OK);
    EXPECT_EQ(Play(Make<XFullScreenQuad>()), S_OK);
    const RgbImage frame = ReadFrame(16, 16);
    // Each texel covers 8 x 8 pixels, and 2 and 13 lie well away from the seam at 8. Since y
    // counts from the top, (2, 13) is the bottom left texel, the first one in the byte list.
    EXPECT_EQ(Pixel(frame, 2, 13), (std::array<uint8_t, 3>{255, 0, 0}));
    EXPECT_EQ(Pixel(frame, 13, 13), (std::array<uint8_t, 3>{0, 255, 0}));
    EXPECT_EQ(Pixel(frame, 2, 2), (std::array<uint8_t, 3>{0, 0, 255}));
    EXPECT_EQ(Pixel(frame, 13, 2), (std::array<uint8_t, 3>{255, 255, 255}));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The colourings give each shader (material) or each batch its own flat colour; off again, the
// scene looks as before.
TEST_F(FixedPixelTest, DebugColouringsTellShadersAndBatchesApart)
{
    // A white texture that modulates passes the incoming colour through unchanged, so a debug
    // colour shows in the pixels as it is.
    QelPtr<XImage> white = RgbImageOf(1, 1, {255, 255, 255});
    // The two rectangles meet at x = 0, which is column 32 of 64, so columns 10 and 50 sample one
    // shape each.
    QelPtr<XShape> left = ShapeOf(ShaderOf(NearestMap(white, kOglBlendModulate)), Rectangle(-1, -1, 0, 1));
    QelPtr<XShape> right = ShapeOf(ShaderOf(NearestMap(white, kOglBlendModulate)), Rectangle(0, -1, 1, 1));
    // Draws both shapes in a complete traversal of their own and ends it before reading back, so
    // successive frames differ only by the action's settings.
    const auto draw = [&] {
        glClear(GL_COLOR_BUFFER_BIT);
        action->BeginApply(nullptr);
        Play(left);
        Play(right);
        action->EndApply(nullptr);
        return ReadFrame(64, 48);
    };
    Restart();
    const RgbImage normal = draw();
    EXPECT_EQ(Pixel(normal, 10, 24), (std::array<uint8_t, 3>{255, 255, 255}));
    EXPECT_EQ(Pixel(normal, 50, 24), (std::array<uint8_t, 3>{255, 255, 255}));

    action->SetMaterialColouring(true);
    // Switching on twice must still be undone by switching off once; the last frame below depends
    // on it.
    action->SetMaterialColouring(true);
    const RgbImage coloured = draw();
    EXPECT_NE(Pixel(coloured, 10, 24), Pixel(coloured, 50, 24));
    EXPECT_NE(Pixel(coloured, 10, 24), Pixel(normal, 10, 24));
    action->SetMaterialColouring(false);
    // The next frame is compared pixel for pixel with the unlit first one, so lighting must not be
    // left on.
    glDisable(GL_LIGHTING);
    EXPECT_EQ(draw().pixels, normal.pixels);

    // One geometry under two groups with different cores: two batches, two colours.
    QelPtr<XIndexedTriangleSet> quad = Make<XIndexedTriangleSet>();
    {
        QelPtr<XCoord3fSet> coords = Make<XCoord3fSet>();
        XCoord3f* p = coords->EditData(4);
        p[0] = {-1, -1, 0}, p[1] = {1, -1, 0}, p[2] = {1, 1, 0}, p[3] = {-1, 1, 0};
        QelPtr<XIndexSet> indices = Make<XIndexSet>();
        const uint16_t values[] = {0, 1, 2, 0, 2, 3};
        std::copy(std::begin(values), std::end(values), indices->EditData(6));
        quad->SetCoordSet(coords);
        quad->SetIndexSet(indices);
        quad->SetPrimitiveCount(2);
    }
    std::vector<std::array<uint8_t, 3>> seen;
    action->SetBatchColouring(true);
    // Both rounds share the geometry, while group, core, shape and shader are new. One quad fills
    // the window in each round, so the centre pixel shows the colour its batch was given.
    for (int i = 0; i < 2; ++i) {
        QelPtr<XGroup> group = Make<XGroup>();
        QelPtr<XCore> core = Make<XCore>();
        group->SetCore(core);
        group->AppendChild(ShapeOf(ShaderOf(nullptr), quad));
        glClear(GL_COLOR_BUFFER_BIT);
        action->BeginApply(nullptr);
        Play(group);
        action->EndApply(nullptr);
        seen.push_back(Pixel(ReadFrame(64, 48), 32, 24));
        group->SetCore(nullptr);
    }
    action->SetBatchColouring(false);
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A textured quad, a strip coloured per vertex and blended sprites.
TEST_F(FixedPixelTest, ASmallSceneMatchesItsGolden)
{
    // Yellow and dark blue on the bottom row, swapped on the top row, so a flipped or mirrored
    // texture changes the picture.
    QelPtr<XImage> checker = RgbImageOf(2, 2, {255, 255, 0, 0, 0, 128, 0, 0, 128, 255, 255, 0});
    QelPtr<XShape> textured = ShapeOf(ShaderOf(NearestMap(checker, kOglBlendReplace)), Rectangle(-0.9f, -0.8f, -0.1f, 0.8f));
    // The gap between the two rectangles, from x = -0.1 to 0.1, leaves some of the black
    // background in view.
    QelPtr<XShape> strip = ShapeOf(ShaderOf(nullptr), Rectangle(0.1f, -0.8f, 0.9f, 0.8f, {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}}));

    // The font has one cell that spans the whole texture, so 0 is the one frame number inside it.
    QelPtr<XTexFont> font = Make<XTexFont>();
    *font->EditCharCoords(1) = {0.0f, 0.0f};
    *font->EditCharSizes(1) = {1.0f, 1.0f};
    font->AppendTextureStage(NearestMap(RgbImageOf(1, 1, {255, 255, 255}), kOglBlendModulate));
    QelPtr<XBlendModeGL> blend = Make<XBlendModeGL>();
    blend->SetSourceFactor(kBlendFactorSrcAlpha);
    blend->SetDestFactor(kBlendFactorOneMinusSrcAlpha);
    // The blend mode travels with the font, which serves as the shader of the sprite shape, so it
    // is set when that shape is played.
    font->AppendAttribute(blend);
    QelPtr<XSpriteSet> sprites = Make<XSpriteSet>();
    const uint32_t n = 3;
    sprites->EditFrameNumbers(n);
    XCoord3f* p = sprites->EditPositions(n);
    XColor4ub* c = sprites->EditColors(n);
    // Red, green and blue sprites at x = -0.6, 0 and 0.6 with alpha 128, about one half. The outer
    // two lie on the rectangles, and the middle one spans the gap.
    for (uint32_t i = 0; i < n; ++i) {
        p[i] = {-0.6f + 0.6f * static_cast<float>(i), 0.0f, 0.0f};
        c[i] = {static_cast<uint8_t>(i == 0 ? 255 : 0), static_cast<uint8_t>(i == 1 ? 255 : 0),
                static_cast<uint8_t>(i == 2 ? 255 : 0), 128};
    }
    *sprites->EditSizes(1) = {0.25f, 0.3f};
    QelPtr<XShape> sprite = ShapeOf(font, sprites);

    Restart();
    // The sprites come last because blending mixes them with what is already in the frame. Played
    // first, they would be covered.
    for (XShape* pShape : {static_cast<XShape*>(textured), static_cast<XShape*>(strip), static_cast<XShape*>(sprite)})
        EXPECT_EQ(Play(pShape), S_OK);
    // The comparison answers with a description of the difference, empty when the frame matches.
    const std::string mismatch = OglTest::CompareWithGolden("small-scene", ReadFrame(64, 48));
    EXPECT_TRUE(mismatch.empty()) << mismatch;
    // The sprites' blending is switched off by hand once the frame has been read.
    glDisable(GL_BLEND);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace FixedPixels
