// A whole frame through the render manager: a two-pass script whose first pass draws a textured
// quad and a blended sprite set under an orthographic camera into the canvas "Offscreen", and
// whose second pass draws into the window a quad textured with that canvas's colour surface, with
// the debug text over it. Read back from the window and compared with its golden, twice.
#include "GoldenImage.h"
#include "OglTestSupport.h"

#include "xsogl/XOpenGLRenderManager.h"
#include "xsogl/XSOglClassIds.h"

#include "XRm/SceneScript.h"

#include "XS/IXResourceManager.h"
#include "XS/XCamera.h"
#include "XS/XGeoSet.h"
#include "XS/XGroup.h"
#include "XS/XImage.h"
#include "XS/XRenderAttributes.h"
#include "XS/XShader.h"
#include "XS/XShape.h"
#include "XS/XSpriteSets.h"
#include "XS/XTexFont.h"
#include "XS/XTextureMap.h"
#include "XS/XVertexAttributeSets.h"

#include "app/IXResourceManagers.h"

#include "XBase/XTextStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace RenderFrame {


// Creates the object from T's own class GUID, then walks down from IXUnknown through
// IXSerializable to T. The static casts check nothing at run time; they hold because the GUID
// passed in belongs to T. Gives null when creation fails.
template <class T>
QelPtr<T> Make()
{
    QelPtr<IXUnknown> pUnknown(Qelmo::Get()->CreateObject(*T::c_class.GetGuid()));
    if (!pUnknown) return nullptr;
    return static_cast<T*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pUnknown)));
}

// Fills the whole allocation as one run of bytes, repeating the pattern when it is shorter; an
// empty pattern fills with 255. The run takes no account of row stride, so a pattern must be laid
// out as the image stores its rows.
QelPtr<XImage> ImageOf(ImageFormat eFormat, uint16_t uWidth, uint16_t uHeight, const std::vector<uint8_t>& bytes)
{
    QelPtr<XImage> image = Make<XImage>();
    image->SetFormat(eFormat);
    image->SetWidth(uWidth);
    image->SetHeight(uHeight);
    image->SetMipLevels(1);
    EXPECT_EQ(image->Allocate(), S_OK);
    uint32_t nBytes = 0;
    image->GetData(&nBytes);
    uint8_t* pData = image->GetWritableData();
    for (uint32_t i = 0; i < nBytes; ++i) pData[i] = bytes.empty() ? 255 : bytes[i % bytes.size()];
    return image;
}

// Nearest sampling without mip levels takes texels unmixed, so the colours reaching the golden
// don't depend on filter arithmetic.
void NearestFilters(XTextureStage* pStage)
{
    pStage->SetMagFilter(kFilterModeNearest);
    pStage->SetMinFilter(kFilterModeNearest);
    pStage->SetMipFilter(kFilterModeNone);
}

QelPtr<XOglTextureMap> NearestMap(XImage* pImage, OglBlend eBlend)
{
    QelPtr<XOglTextureMap> map = Make<XOglTextureMap>();
    map->SetTexture(pImage);
    map->SetBlend(eBlend);
    NearestFilters(map);
    return map;
}

// Two triangles over (x0, y0) to (x1, y1) at depth 0, texture coordinates 0 to 1.
QelPtr<XTriangleStripSet> Rectangle(float x0, float y0, float x1, float y1)
{
    QelPtr<XTriangleStripSet> strip = Make<XTriangleStripSet>();
    QelPtr<XCoord3fSet> coords = Make<XCoord3fSet>();
    XCoord3f* p = coords->EditData(4);
    // Strip order: the triangles are 0-1-2 and 1-2-3, sharing the diagonal from (x1, y0) to (x0,
    // y1). Going round the rectangle instead would fold the strip over itself.
    p[0] = {x0, y0, 0}, p[1] = {x1, y0, 0}, p[2] = {x0, y1, 0}, p[3] = {x1, y1, 0};
    QelPtr<XTexCoord2fSet> tex = Make<XTexCoord2fSet>();
    XCoord2f* t = tex->EditData(4);
    t[0] = {0, 0}, t[1] = {1, 0}, t[2] = {0, 1}, t[3] = {1, 1};
    strip->SetCoordSet(coords);
    strip->SetTexCoordSet(tex);
    *strip->EditStripLengths(1) = 4;
    // One strip, matching the single entry of 4 vertices in the strip lengths.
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

QelPtr<XSimpleShader> ShaderOf(XTextureStage* pStage)
{
    QelPtr<XSimpleShader> shader = Make<XSimpleShader>();
    shader->AppendTextureStage(pStage);
    // The rectangles carry no normals, so lighting is switched off explicitly and the texture
    // stage decides the colour.
    QelPtr<XLightingEnable> unlit = Make<XLightingEnable>();
    unlit->SetEnable(false);
    shader->AppendAttribute(unlit);
    return shader;
}

// Looks down -z at the square -1..1 of the z = 0 plane.
QelPtr<XCamera> OrthographicCamera()
{
    QelPtr<IXCamera> pCamera = QelCreateInstance<IXCamera>(CLSID_XCamera, IID_IXCamera);
    pCamera->SetPosition(0, 0, 5);
    pCamera->SetTarget(0, 0, 0);
    pCamera->SetUpDirection(0, 1, 0);
    // With the camera at z = 5, the plane z = 0 lies 5 away and the sprites at z = 0.5 lie 4.5
    // away, both between the near and far distances 1 and 10. In a 64 by 48 viewport one unit
    // spans 32 pixels across but 24 up, so squares come out wide.
    pCamera->SetFrustum({-1, 1, -1, 1, 1, 10, true});
    return QelPtr<XCamera>(QelDynamicCast<XCamera>(static_cast<IXCamera*>(pCamera)));
}

// The font's single character covers its whole white texel. Modulating white by the sprite colour
// leaves that colour unchanged, so each sprite is a flat block at alpha 128, about half blended
// with what lies behind it.
QelPtr<XShape> BlendedSprites()
{
    QelPtr<XTexFont> font = Make<XTexFont>();
    *font->EditCharCoords(1) = {0.0f, 0.0f};
    *font->EditCharSizes(1) = {1.0f, 1.0f};
    font->AppendTextureStage(NearestMap(ImageOf(kImageFormat_R8G8B8, 1, 1, {}), kOglBlendModulate));
    QelPtr<XBlendModeGL> blend = Make<XBlendModeGL>();
    blend->SetSourceFactor(kBlendFactorSrcAlpha);
    blend->SetDestFactor(kBlendFactorOneMinusSrcAlpha);
    font->AppendAttribute(blend);
    QelPtr<XSpriteSet> sprites = Make<XSpriteSet>();
    const uint32_t n = 3;
    sprites->EditFrameNumbers(n);
    XCoord3f* p = sprites->EditPositions(n);
    XColor4ub* c = sprites->EditColors(n);
    for (uint32_t i = 0; i < n; ++i) {
        // Gives x = -0.6, 0 and 0.6 for red, green and blue. Red falls on the checkered quad,
        // green near its right edge at 0.1, and blue over the cleared background. Depth 0.5 puts
        // them in front of the quad at 0.
        p[i] = {-0.6f + 0.6f * static_cast<float>(i), 0.2f, 0.5f};
        c[i] = {static_cast<uint8_t>(i == 0 ? 255 : 0), static_cast<uint8_t>(i == 1 ? 255 : 0),
                static_cast<uint8_t>(i == 2 ? 255 : 0), 128};
    }
    *sprites->EditSizes(1) = {0.25f, 0.3f};
    return ShapeOf(font, sprites);
}

OglTest::RgbImage WindowFrame(IXOpenGLRenderManager& manager)
{
    XImage* pCaptured = nullptr;
    EXPECT_EQ(manager.CaptureScreen(&pCaptured), S_OK);
    QelPtr<XImage> image;
    // Attach takes over the reference handed out by CaptureScreen, so it is released with the
    // smart pointer.
    image.Attach(pCaptured);
    OglTest::RgbImage frame{64, 48, std::vector<uint8_t>(64 * 48 * 3)};
    // A failed capture yields an all-black frame of the right size, so the caller can still run
    // its comparison.
    if (!image) return frame;
    uint32_t nStrides = 0;
    uint32_t nBytes = 0;
    // Rows may be padded, so the source advances by the stride while the frame keeps 64 * 3 = 192
    // bytes per row. The copy also turns the image over: frame row 0 comes from captured row 47.
    const uint32_t uStride = image->GetStrides(&nStrides)[0];
    const uint8_t* pRows = image->GetData(&nBytes);
    for (uint32_t y = 0; y < 48; ++y)
        std::copy_n(pRows + size_t{47 - y} * uStride, 64 * 3, frame.pixels.begin() + size_t{y} * 64 * 3);
    return frame;
}

TEST(RenderFrameTest, TheFirstFramesOfASmallTwoPassSceneMatchTheirGolden)
{
    // Declared first, so it is destroyed last, after the smart pointers below.
    OglTest::ProbeStateGuard probeState;
    QelPtr<IXOpenGLRenderManager> manager =
        QelCreateInstance<IXOpenGLRenderManager>(CLSID_XOpenGLRenderManager, IID_IXOpenGLRenderManager);
    XDisplayMode mode{};
    mode.nWidth = 64;
    mode.nHeight = 48;
    manager->SetDisplayMode(mode);
    ASSERT_EQ(manager->Initialise(), S_OK);

    QelPtr<SceneScript> script = new SceneScript(64, 48);
    auto* pSurface = new SceneSurfaceDef;
    pSurface->name = "OSC";
    pSurface->format = kImageFormat_A8R8G8B8;
    pSurface->width = 64;
    pSurface->height = 48;
    // The second pass shrinks this surface from 64 to 48 pixels across; nearest filtering picks
    // single texels there instead of mixing neighbours.
    pSurface->minFilter = pSurface->magFilter = kFilterModeNearest;
    script->AddSurface(pSurface);
    auto* pCanvas = new SceneCanvasDef;
    pCanvas->name = "Offscreen";
    // Index of the surface just added, the script's first.
    pCanvas->colourSurface = 0;
    script->AddCanvas(pCanvas);
    QelPtr<XCamera> camera = OrthographicCamera();
    for (const char* pszName : {"Scene", "Screen"}) {
        auto* pLayer = new SceneLayer;
        pLayer->SetName(pszName);
        // The count before adding, so "Scene" gets 0 and "Screen" gets 1, the numbers the passes
        // use below. Both layers share one camera.
        pLayer->SetIndex(static_cast<int32_t>(script->GetLayerCount()));
        pLayer->SetCamera(camera);
        script->AddLayer(pLayer);
    }
    const float afViewport[4] = {0, 0, 64, 48};
    const float afBlue[4] = {0.0f, 0.0f, 0.25f, 1.0f};
    const float afBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    auto* pOffscreen = new ScenePass;
    // Canvas 0 is "Offscreen"; the second pass uses -1 for the window. The offscreen pass is added
    // first because the second samples what it draws.
    pOffscreen->Configure(0, true, true, afBlue, afViewport);
    pOffscreen->AddLayer(0);
    script->AddPass(pOffscreen);
    auto* pScreen = new ScenePass;
    pScreen->Configure(-1, true, true, afBlack, afViewport);
    pScreen->AddLayer(1);
    script->AddPass(pScreen);
    manager->SetSceneScript(script);
    // Only the offscreen pass has a canvas to create, and this is done before its colour surface
    // is looked up and put on a quad.
    ASSERT_EQ(manager->CreatePassCanvas(pOffscreen), S_OK);

    // The triples 255, 255, 0 and 0, 0, 128 swap places between rows, giving a checkerboard.
    QelPtr<XImage> checker =
        ImageOf(kImageFormat_R8G8B8, 2, 2, {255, 255, 0, 0, 0, 128, 0, 0, 128, 255, 255, 0});
    XGroup* pScene = script->GetLayer(0)->GetGroup();
    pScene->AppendChild(ShapeOf(ShaderOf(NearestMap(checker, kOglBlendReplace)), Rectangle(-0.9f, -0.8f, 0.1f, 0.8f)));
    pScene->AppendChild(BlendedSprites());
    // The surface's own texture map serves as the quad's texture stage, so the window shows the
    // canvas without a copy. The quad spans 0.75 either way from the centre: 48 by 36 pixels, with
    // borders of 8 and 6 left black.
    XTextureMap* pCanvasColour = manager->GetOglRenderContext()->FindSurface("OSC");
    ASSERT_NE(pCanvasColour, nullptr);
    // The window shows the canvas shrunk into its middle.
    script->GetLayer(1)->GetGroup()->AppendChild(ShapeOf(ShaderOf(pCanvasColour), Rectangle(-0.75f, -0.75f, 0.75f, 0.75f)));

    IXResourceManager* pCache = nullptr;
    Qelmo::Get()->GetInstance(CLSID_XResourceManager)->QueryInterface(IID_IXResourceManager, reinterpret_cast<void**>(&pCache));
    QelPtr<IXResourceManager> cache;
    cache.Attach(pCache);
    // Registered before CreateTextOutput asks for the same name. Every byte is 255, so characters
    // draw as solid blocks whichever part of the image they use.
    cache->AddImage("FrameTestFont", ImageOf(kImageFormat_A8, 256, 256, {}));
    XTextStream* pWriter = manager->CreateTextOutput("FrameTestFont");
    ASSERT_NE(pWriter, nullptr);

    // Both frames must match the same golden, so text or render state carried over from the first
    // shows up in the second. EXPECT rather than ASSERT lets the loop finish and the teardown run.
    for (const char* pszFrame : {"first", "second"}) {
        pWriter->WriteString("XX");
        EXPECT_EQ(manager->Render(16), S_OK);
        const std::string mismatch = OglTest::CompareWithGolden("render-frame", WindowFrame(*manager));
        EXPECT_TRUE(mismatch.empty()) << pszFrame << ": " << mismatch;
    }

    // The script is detached while the manager is still initialised; then the manager is shut
    // down, the local reference dropped and the registered instance revoked.
    manager->SetSceneScript(nullptr);
    manager->Shutdown();
    manager = nullptr;
    Qelmo::Get()->RevokeInstance(CLSID_XOpenGLRenderManager, Qelmo::Get()->GetInstance(CLSID_XOpenGLRenderManager));
}

}  // namespace RenderFrame
