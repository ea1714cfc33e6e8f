// The theme's backdrop on a real GL context (headless): a started background makes its
// "ThemeBackground" and "ThemeForeground" meshes on the layers "MainBack:Background" and
// "MainBack2:Foreground", scaled to the landscape, and the two layers drawn in their passes' order
// show each mesh's own texture where it lies, the foreground over the background where they meet,
// and nothing where neither lies. The meshes are one textured quad each, drawn with the shipped
// ribbon programs; the textures are one texel each.

#include "Grubs/World/BaseBackground.h"

#include "Grubs/tests/EquipDataTestSupport.h"
#include "Grubs/tests/PixelCanvasTestSupport.h"
#include "Grubs/tests/RenderSetupTestSupport.h"
#include "Grubs/tests/ResourceGroupTestSupport.h"
#include "Grubs/tests/SceneEngine.h"

#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Physics/RibbonGraphics.h"
#include "Grubs/World/BackgroundMan.h"

#include "Landscape/tests/LandscapeTestSupport.h"

#include "XRm/XBitmapDescriptor.h"
#include "XRm/XBundleWriter.h"
#include "XRm/XMeshDescriptor.h"
#include "XRm/tests/BundleTestSupport.h"

#include "XS/XGraphSet.h"
#include "XS/XGroup.h"
#include "XS/XImage.h"
#include "XS/XTransform.h"
#include "XS/XPsProg.h"
#include "XS/XShaderProgLibrary.h"
#include "XS/XTextureMap.h"

#include "xsogl/IXOglRenderContext.h"
#include "xsogl/IXOglRenderTarget.h"
#include "xsogl/XOglDrawAction.h"
#include "xsogl/XSOglClassIds.h"
#include "xsogl/Xgl.h"

#include "app/TaskManager.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XMemStorage.h"
#include "XCtr/XAction.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// A named namespace: the test files compile in batches, where anonymous ones would meet.
namespace BackdropPixels {

using namespace GrubsTest;
using Rgb = GrubsTest::PixelRgb;

// Bytes red, green, blue, alpha.
constexpr uint32_t kBackTexel = 0xFF2020E0u;  // red
constexpr uint32_t kForeTexel = 0xFF20C020u;  // green
constexpr Rgb kBackColour = {0xE0, 0x20, 0x20};
constexpr Rgb kForeColour = {0x20, 0xC0, 0x20};
constexpr Rgb kClear = {0, 0, 0};

constexpr int kSide = 16;

class BaseBackgroundPixelTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { UseSceneEngine(); }

    void SetUp() override
    {
        Qelmo::Get()->RegisterClass(&BaseMesh::c_class);
        XGraphicalResourceManager::RegisterDescriptorPool(kRDT_Mesh, XMeshDescriptor::GetPoolOperations());
        scripts.Write("Scripts/Background.txt", "Background { ScaleBackground = true; }");
        tasks->SetUpdateType(kUpdateTypeLogical);
        tasks->SeedLogicalRandom(4321);
        // Twice the theme's native size: the backdrop is drawn at scale 2.
        land.landscape->CreateLandscape(0, 2048, 1024, false, false, false);
        theme.emplace("NativeWidth = 1024; NativeHeight = 512;");
        setup.emplace("Define Pass 'MainBack' Using Canvas None {'Background'} "
                      "Define Pass 'MainBack2' Using Canvas None {'Foreground'}");
        ASSERT_EQ(setup->parsed, S_OK);
        Qelmo::Get()->RegisterInstance(CLSID_XGraphicalResourceManager,
                                       static_cast<IXGraphicalResourceManager*>(setup->manager));
        LoadPrograms();
        if (HasFatalFailure()) return;
        LoadBackdrop();
        if (HasFatalFailure()) return;
        OpenContext();
    }

    void TearDown() override
    {
        background = nullptr;
        manager = nullptr;
        canvas.Close(setup ? &*setup : nullptr);
        backQuad.Release();
        foreQuad.Release();
        if (setup) {
            setup->manager->UnloadBundle("Backdrop");
            Qelmo::Get()->RevokeInstance(CLSID_XGraphicalResourceManager,
                                         static_cast<IXGraphicalResourceManager*>(setup->manager));
        }
        theme.reset();
        setup.reset();
        XGraphicalResourceManager::RegisterDescriptorPool(kRDT_Mesh, nullptr);
        Qelmo::Get()->UnregisterClass(&BaseMesh::c_class);
    }

    void LoadPrograms()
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
        QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
        ASSERT_EQ(XBundleWriter::WriteShaderProgLibrary(pStream, pLibrary), S_OK);
        pStream->Seek(0, kSeekSet, nullptr);
        ASSERT_EQ(setup->manager->LoadShaderProgLibrary("memory", pStream), S_OK);
    }

    static QelPtr<XMeshDescriptor> DescribeMesh(const char* pszName)
    {
        QelPtr<XGroup> pRoot = XRmTest::MakeSceneNode<XGroup>();
        pRoot->SetName(pszName);
        QelPtr<IXUnknown> pSetObject(Qelmo::Get()->CreateObject(CLSID_XGraphSet));
        QelPtr<XGraphSet> pSet = static_cast<XGraphSet*>(static_cast<IXUnknown*>(pSetObject));
        pSet->AddItem(GUID_PrimaryGraph, static_cast<XContainer*>(pRoot.operator->()), "graph");
        QelPtr<XMeshDescriptor> pDescriptor = new XMeshDescriptor;
        pDescriptor->SetResourceId(pszName);
        pDescriptor->SetGraphSet(pSet);
        pDescriptor->SetGraphRootNode(QelPtr<XNode>(pRoot.operator->()));
        return pDescriptor;
    }

    // One texel, nearest and clamped, on the loaded bitmap of that name.
    void GiveTexel(const char* pszBitmap, uint32_t uTexel)
    {
        auto* pLoaded = QelDynamicCast<XBitmapDescriptor>(setup->manager->GetDescriptor(pszBitmap));
        ASSERT_NE(pLoaded, nullptr);
        XOglTextureMap* pMap = pLoaded->GetTextureMap();
        ASSERT_NE(pMap, nullptr);
        QelPtr<XImage> pImage = new XImage;
        pImage->SetFormat(kImageFormat_A8R8G8B8);
        pImage->SetWidth(1);
        pImage->SetHeight(1);
        pImage->SetMipLevels(1);
        ASSERT_EQ(pImage->Allocate(), S_OK);
        std::memcpy(pImage->GetWritableData(), &uTexel, sizeof uTexel);
        pMap->SetTexture(pImage);
        pMap->SetMagFilter(kFilterModeNearest);
        pMap->SetMinFilter(kFilterModeNearest);
        pMap->SetMipFilter(kFilterModeNone);
        pMap->SetAddressModeS(kAddressModeClamp);
        pMap->SetAddressModeT(kAddressModeClamp);
    }

    // A quad from (x0, y0) to (x1, y1) at depth 0, textured by the bitmap, hung under the loaded
    // mesh's graph root (so that every instance of the mesh shares it).
    void HangQuad(RibbonGraphics& quad, const char* pszMesh, const char* pszBitmap, float x0, float y0, float x1,
                  float y1)
    {
        const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
        ASSERT_TRUE(quad.Build(pszMesh, 4, indices, 6, 2));
        ASSERT_TRUE(quad.BindTexture(pszBitmap));
        const float positions[12] = {x0, y0, 0.0f, x1, y0, 0.0f, x0, y1, 0.0f, x1, y1, 0.0f};
        const float uvs[8] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
        std::memcpy(quad.EditPositions(4), positions, sizeof positions);
        std::memcpy(quad.EditTexCoords(4), uvs, sizeof uvs);
        quad.MarkChanged();
        auto* pMesh = QelDynamicCast<XMeshDescriptor>(setup->manager->GetDescriptor(pszMesh));
        ASSERT_NE(pMesh, nullptr);
        auto* pRoot = QelDynamicCast<XInteriorNode>(static_cast<XContainer*>(pMesh->GetGraphRootNode()));
        ASSERT_NE(pRoot, nullptr);
        pRoot->AppendChild(quad.GetShape());
    }

    void LoadBackdrop()
    {
        QelPtr<XBitmapDescriptor> pBack = MakeTestBitmap("BackTexture");
        QelPtr<XBitmapDescriptor> pFore = MakeTestBitmap("ForeTexture");
        QelPtr<XMeshDescriptor> pBackMesh = DescribeMesh("ThemeBackground");
        QelPtr<XMeshDescriptor> pForeMesh = DescribeMesh("ThemeForeground");
        ASSERT_EQ(XRmTest::LoadBundleOf(setup->manager, "Backdrop", {pBack, pFore, pBackMesh, pForeMesh}), S_OK);
        GiveTexel("BackTexture", kBackTexel);
        GiveTexel("ForeTexture", kForeTexel);
        if (HasFatalFailure()) return;
        // At scale 2 the backdrop covers x 2 to 10 and the foreground x 6 to 14, both y 4 to 12.
        HangQuad(backQuad, "ThemeBackground", "BackTexture", 1.0f, 2.0f, 5.0f, 6.0f);
        HangQuad(foreQuad, "ThemeForeground", "ForeTexture", 3.0f, 2.0f, 7.0f, 6.0f);
    }

    // A 16 x 16 corner of a window of its own, one world unit a pixel from its bottom left.
    void OpenContext() { canvas.Open("BaseBackground", *setup); }

    // Each instance under the layer's root at its own placement, as the renderer's culling walk
    // hands them to the draw: a hidden one (flag 4 of its group) is left out, a changed transform
    // is rebuilt first.
    void DrawInstances(XInteriorNode& root)
    {
        constexpr uint8_t kHidden = 0x04;
        XMatrix4f identity;
        identity.SetIdentity();
        for (uint32_t i = 0; i < root.GetChildCount(); ++i) {
            XNode* pChild = root.GetChild(i);
            auto* pGroup = pChild ? QelDynamicCast<XGroup>(static_cast<XContainer*>(pChild)) : nullptr;
            if (!pGroup || (pGroup->GetFlags() & kHidden)) continue;
            XMatrix4f world = identity;
            if (auto* pPlacement = QelDynamicCast<XTransform>(static_cast<XContainer*>(pGroup->GetCore()))) {
                if (pPlacement->IsChanged()) {
                    pPlacement->ClearChanged();
                    pPlacement->RebuildMatrix();
                }
                XMatrix4f::MultiplyAffine(pPlacement->GetMatrix(), identity, world);
            }
            canvas.action->SetWorldMatrix(world);
            Dispatch(static_cast<XActionBase*>(static_cast<XOglDrawAction*>(canvas.action)), pChild);
        }
        canvas.action->SetWorldMatrix(identity);
    }

    // The canvas after drawing the layers in turn, bottom row first.
    std::vector<Rgb> Draw(const std::vector<const char*>& layers)
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        EXPECT_EQ(canvas.action->BeginApply(nullptr), S_OK);
        canvas.action->RefreshMethods();
        for (const char* pszLayer : layers) {
            XInteriorNode* pRoot = setup->manager->GetLayerRoot(pszLayer);
            EXPECT_NE(pRoot, nullptr) << pszLayer;
            if (pRoot) DrawInstances(*pRoot);
        }
        return canvas.Read();
    }

    static Rgb At(const std::vector<Rgb>& pixels, int x, int y) { return pixels[static_cast<size_t>(y * kSide + x)]; }

    static bool Near(const Rgb& a, const Rgb& b)
    {
        for (size_t i = 0; i < 3; ++i)
            if (std::abs(a[i] - b[i]) > 8) return false;
        return true;
    }

    QelAssertCapture reports;
    ScriptsDriveScope scripts;
    QelPtr<TaskManager> tasks = new TaskManager();
    LandscapeTest::LandscapeScope land;
    std::optional<ThemeScope> theme;
    std::optional<RenderSetupScope> setup;
    QelPtr<BaseTurnStats> turn = new BaseTurnStats();
    RibbonGraphics backQuad;
    RibbonGraphics foreQuad;
    GrubsTest::PixelCanvas canvas{kSide};
    QelPtr<BackgroundMan> manager;
    QelPtr<BaseBackground> background;
};

TEST_F(BaseBackgroundPixelTest, TheBackdropsLayersDrawTheirTexturesWhereTheyLieForegroundOverBackground)
{
    const std::vector<const char*> passes = {"MainBack:Background", "MainBack2:Foreground"};

    // Before the background starts its layers are empty.
    const std::vector<Rgb> empty = Draw(passes);
    for (const Rgb& pixel : empty) ASSERT_EQ(pixel, kClear);

    manager = new BackgroundMan();
    background = new BaseBackground();
    background->Start();
    ASSERT_NE(background->GetBackgroundMesh(), nullptr);
    ASSERT_NE(background->GetForegroundMesh(), nullptr);
    EXPECT_EQ(background->GetCavernMesh(), nullptr);
    EXPECT_EQ(background->GetScale(), 2.0f);

    const std::vector<Rgb> pixels = Draw(passes);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    for (int y = 5; y <= 10; ++y) {
        for (int x = 3; x <= 5; ++x) EXPECT_TRUE(Near(At(pixels, x, y), kBackColour)) << "backdrop at " << x << "," << y;
        for (int x = 6; x <= 9; ++x)
            EXPECT_TRUE(Near(At(pixels, x, y), kForeColour)) << "foreground over the backdrop at " << x << "," << y;
        for (int x = 10; x <= 12; ++x)
            EXPECT_TRUE(Near(At(pixels, x, y), kForeColour)) << "foreground alone at " << x << "," << y;
        for (int x : {0, 1, 15}) EXPECT_EQ(At(pixels, x, y), kClear) << "beside both at " << x << "," << y;
    }
    for (int x = 0; x < kSide; ++x) {
        for (int y : {0, 2, 13, 15}) EXPECT_EQ(At(pixels, x, y), kClear) << "above or below both at " << x << "," << y;
    }

    // Each layer holds its own mesh: the backdrop's layer alone shows no foreground.
    const std::vector<Rgb> backOnly = Draw({"MainBack:Background"});
    for (int y = 5; y <= 10; ++y) {
        EXPECT_TRUE(Near(At(backOnly, 7, y), kBackColour)) << y;
        EXPECT_EQ(At(backOnly, 12, y), kClear) << y;
    }

    // A hidden backdrop leaves only the foreground.
    background->SetBackgroundVisible(false);
    EXPECT_FALSE(background->IsBackgroundVisible());
    const std::vector<Rgb> hidden = Draw(passes);
    for (int y = 5; y <= 10; ++y) {
        EXPECT_EQ(At(hidden, 4, y), kClear) << y;
        EXPECT_TRUE(Near(At(hidden, 7, y), kForeColour)) << y;
    }
}

}  // namespace BackdropPixels
