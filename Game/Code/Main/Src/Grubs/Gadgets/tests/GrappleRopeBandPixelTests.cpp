// The rope's band on a real GL context (headless): the band's scene objects, made from the
// "GrappleRope" resource with the shipped rope programs and a two-texel fixture "RopeTexture",
// draw the textured band between two points and nothing beside it; an empty band is hidden.

#include "Grubs/Gadgets/GrappleRopeBand.h"

#include "Grubs/tests/PixelCanvasTestSupport.h"
#include "Grubs/tests/RenderSetupTestSupport.h"
#include "Grubs/tests/SceneEngine.h"

#include "XRm/XBitmapDescriptor.h"
#include "XRm/XBundleWriter.h"
#include "XRm/XCustomDescriptor.h"
#include "XRm/XCustomInstance.h"

#include "XS/XImage.h"
#include "XS/XPsGeoSet.h"
#include "XS/XPsProg.h"
#include "XS/XPsShape.h"
#include "XS/XShaderProgLibrary.h"
#include "XS/XTextureMap.h"

#include "xsogl/IXOglRenderContext.h"
#include "xsogl/IXOglRenderTarget.h"
#include "xsogl/XOglDrawAction.h"
#include "xsogl/XSOglClassIds.h"
#include "xsogl/Xgl.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XMemStorage.h"
#include "XCtr/XAction.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Rgb = GrubsTest::PixelRgb;

// The two texels across the band: u below one half (the band's right-hand edge, seen along the
// rope) and u above it (its left-hand edge). Bytes red, green, blue, alpha.
constexpr uint32_t kRightTexel = 0xFF20C020u;  // green
constexpr uint32_t kLeftTexel = 0xFF2020E0u;   // red
constexpr Rgb kRightColour = {0x20, 0xC0, 0x20};
constexpr Rgb kLeftColour = {0xE0, 0x20, 0x20};
constexpr Rgb kClear = {0, 0, 0};

constexpr int kSide = 16;

class GrappleRopeBandPixelTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { GrubsTest::UseSceneEngine(); }

    void SetUp() override
    {
        scope = std::make_unique<GrubsTest::RenderSetupScope>("Define Pass 'Main' Using Canvas None {'PhysicsLinks'}");
        ASSERT_EQ(scope->parsed, S_OK);
        XGraphicalResourceManager* pManager = scope->manager;
        // The band finds its resources through the registered manager, as in the game.
        Qelmo::Get()->RegisterInstance(CLSID_XGraphicalResourceManager, static_cast<IXGraphicalResourceManager*>(pManager));
        LoadRopePrograms(*pManager);
        if (HasFatalFailure()) return;
        LoadRopeBundle(*pManager);
        if (HasFatalFailure()) return;
        OpenContext();
    }

    void TearDown() override
    {
        band.reset();
        canvas.Close(scope.get());
        if (scope) {
            scope->manager->UnloadBundle("Rope");
            Qelmo::Get()->RevokeInstance(CLSID_XGraphicalResourceManager,
                                         static_cast<IXGraphicalResourceManager*>(scope->manager));
        }
        scope.reset();
    }

    static void LoadRopePrograms(XGraphicalResourceManager& manager)
    {
        QelPtr<XShaderProgLibraryFolder> pLibrary = new XShaderProgLibraryFolder;
        for (const char* pszName : {"Root.GrappleRope.Vert", "Root.GrappleRope.Frag"}) {
            const std::string text = GrubsTest::ReadShippedProgram(pszName);
            ASSERT_FALSE(text.empty()) << pszName;
            QelPtr<XPsProg> pProgram;
            if (std::string(pszName).ends_with(".Vert")) pProgram = new XPsVertProg;
            else pProgram = new XPsFragProg;
            pProgram->SetShaderProg(text.c_str());
            QelPtr<XShaderProgLibraryReference> pEntry = new XShaderProgLibraryReference;
            pEntry->SetName(pszName);
            pEntry->SetProg(pProgram);
            pLibrary->AppendEntry(pEntry);
        }
        uint32_t uSize = 0;
        QelPtr<XMemoryStream> pStream =
            GrubsTest::RewoundStream([&](XMemoryStream* p) { return XBundleWriter::WriteShaderProgLibrary(p, pLibrary); }, uSize);
        ASSERT_EQ(manager.LoadShaderProgLibrary("memory", pStream), S_OK);
    }

    // "GrappleRope" and "RopeTexture" as the game's core bundle holds them; the texture's map is
    // given the fixture's two texels, nearest and clamped, once the bundle is in.
    static void LoadRopeBundle(XGraphicalResourceManager& manager)
    {
        QelPtr<XCustomDescriptor> pRope = new XCustomDescriptor;
        pRope->SetResourceId("GrappleRope");
        QelPtr<XBitmapDescriptor> pTexture = GrubsTest::MakeTestBitmap("RopeTexture");
        pTexture->SetFrameGrid(1, 1, 4, 4, 1);
        std::vector<IXBaseResourceDescriptor*> descriptors = {pTexture, pRope};
        uint32_t uSize = 0;
        QelPtr<XMemoryStream> pBundle =
            GrubsTest::RewoundStream([&](XMemoryStream* p) { return XBundleWriter::WriteBundle(p, descriptors); }, uSize);
        ASSERT_EQ(manager.LoadBundleByName("Rope", pBundle, uSize), S_OK);

        auto* pLoaded = QelDynamicCast<XBitmapDescriptor>(manager.GetDescriptor("RopeTexture"));
        ASSERT_NE(pLoaded, nullptr);
        XOglTextureMap* pMap = pLoaded->GetTextureMap();
        ASSERT_NE(pMap, nullptr);
        QelPtr<XImage> pImage = new XImage;
        pImage->SetFormat(kImageFormat_A8R8G8B8);
        pImage->SetWidth(2);
        pImage->SetHeight(1);
        pImage->SetMipLevels(1);
        ASSERT_EQ(pImage->Allocate(), S_OK);
        const uint32_t texels[2] = {kRightTexel, kLeftTexel};
        std::memcpy(pImage->GetWritableData(), texels, sizeof texels);
        pMap->SetTexture(pImage);
        pMap->SetMagFilter(kFilterModeNearest);
        pMap->SetMinFilter(kFilterModeNearest);
        pMap->SetMipFilter(kFilterModeNone);
        pMap->SetAddressModeS(kAddressModeClamp);
        pMap->SetAddressModeT(kAddressModeClamp);
    }

    // A 16 x 16 corner of a window of its own, one world unit a pixel from its bottom left.
    void OpenContext() { canvas.Open("GrappleRopeBand", *scope); }

    // The band as the rope fills it for one gap between two points: each end's two vertices a
    // half width either side of the line, u 1 on the left-hand side and 0 on the right, v growing
    // along it.
    void FillBetween(const XVector2f& a, const XVector2f& b, float fHalfWidth)
    {
        const XVector2f d = {b.x - a.x, b.y - a.y};
        const float fLength = std::sqrt(d.x * d.x + d.y * d.y);
        const XVector2f side = {-d.y / fLength * fHalfWidth, d.x / fLength * fHalfWidth};
        const float fV = fLength * GrappleRopeBand::kTexturePerUnit;
        band->SetQuadCount(1);
        band->SetVertex(0, {a.x + side.x, a.y + side.y}, 1.0f, 0.0f);
        band->SetVertex(1, {a.x - side.x, a.y - side.y}, 0.0f, 0.0f);
        band->SetVertex(2, {b.x + side.x, b.y + side.y}, 1.0f, fV);
        band->SetVertex(3, {b.x - side.x, b.y - side.y}, 0.0f, fV);
    }

    // The canvas after drawing the band's shape, bottom row first.
    std::vector<Rgb> Draw()
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        EXPECT_EQ(canvas.action->BeginApply(nullptr), S_OK);
        canvas.action->RefreshMethods();
        Dispatch(static_cast<XActionBase*>(static_cast<XOglDrawAction*>(canvas.action)), band->GetRibbon().GetShape());
        return canvas.Read();
    }

    static Rgb At(const std::vector<Rgb>& pixels, int x, int y) { return pixels[static_cast<size_t>(y * kSide + x)]; }

    static bool Near(const Rgb& a, const Rgb& b)
    {
        for (size_t i = 0; i < 3; ++i)
            if (std::abs(a[i] - b[i]) > 8) return false;
        return true;
    }

    std::unique_ptr<GrubsTest::RenderSetupScope> scope;
    std::unique_ptr<GrappleRopeBand> band = std::make_unique<GrappleRopeBand>();
    GrubsTest::PixelCanvas canvas{kSide};
};

TEST_F(GrappleRopeBandPixelTest, TheBandDrawsItsTextureBetweenTwoPointsAndNothingBesideIt)
{
    QelAssertCapture capture;
    band->Create();
    ASSERT_TRUE(band->GetRibbon().IsBuilt());
    ASSERT_NE(band->GetNode(), nullptr);

    // Nothing to draw: the instance is hidden, so the renderer never reaches its empty shape.
    band->SetQuadCount(0);
    band->Upload();
    EXPECT_FALSE(band->GetNode()->GetVisible());
    EXPECT_EQ(band->GetRibbon().GetGeometry()->GetPrimitiveCount(), 0u);

    // A rope from (2, 8) to (14, 8), 4 units wide: its left-hand half (y 8 to 10) shows u above one
    // half, its right-hand half (y 6 to 8) u below it.
    FillBetween({2.0f, 8.0f}, {14.0f, 8.0f}, 2.0f);
    band->Upload();
    EXPECT_TRUE(band->GetNode()->GetVisible());
    const std::vector<Rgb> pixels = Draw();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    for (int x = 3; x <= 12; ++x) {
        EXPECT_TRUE(Near(At(pixels, x, 9), kLeftColour)) << "left-hand half at " << x;
        EXPECT_TRUE(Near(At(pixels, x, 6), kRightColour)) << "right-hand half at " << x;
    }
    for (int x = 0; x < kSide; ++x) {
        EXPECT_EQ(At(pixels, x, 4), kClear) << "below the band at " << x;
        EXPECT_EQ(At(pixels, x, 11), kClear) << "above the band at " << x;
    }
    for (int y = 6; y <= 9; ++y) {
        EXPECT_EQ(At(pixels, 0, y), kClear) << "before the rope's start, row " << y;
        EXPECT_EQ(At(pixels, 15, y), kClear) << "after its end, row " << y;
    }

    // Turned a quarter (the rope hanging from (8, 14) down to (8, 2)): the band follows it.
    FillBetween({8.0f, 14.0f}, {8.0f, 2.0f}, 2.0f);
    band->Upload();
    const std::vector<Rgb> hanging = Draw();
    for (int y = 3; y <= 12; ++y) {
        EXPECT_TRUE(Near(At(hanging, 9, y), kLeftColour)) << "left-hand half (east, looking down) at " << y;
        EXPECT_TRUE(Near(At(hanging, 6, y), kRightColour)) << "right-hand half at " << y;
        EXPECT_EQ(At(hanging, 3, y), kClear) << y;
        EXPECT_EQ(At(hanging, 12, y), kClear) << y;
    }
    EXPECT_EQ(capture.Count(), 0u);
}

}  // namespace
