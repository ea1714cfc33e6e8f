// The game's rendering over the engine's objects: the theme manager repoints a bitmap's texture
// and keeps its colour uniforms in the engine's render context, found through the current render
// manager, and in the bitmap descriptors of the graphical resource manager.
#include "Grubs/Game/GameRendering.h"

#include "Grubs/Game/ThemeMan.h"
#include "Grubs/tests/MatchSetupDoubles.h"
#include "Grubs/tests/RenderDoubles.h"
#include "Grubs/tests/SceneEngine.h"

#include "XRm/XBitmapDescriptor.h"
#include "xsogl/IXOglRenderContext.h"
#include "xsogl/XSOglClassIds.h"

#include "XS/XImage.h"
#include "XS/XPsTexFont.h"
#include "XS/XPsTextureReference.h"
#include "XS/XTextureMap.h"
#include "XS/XUniform.h"

#include "app/QelAppServices.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

namespace {

using GrubsTest::FakeGraphicalResourceManager;
using GrubsTest::FakeRenderManager;

// A loaded bitmap whose texture holds an image of that name.
QelPtr<XBitmapDescriptor> MakeRenderingBitmap(const char* pszImage)
{
    QelPtr<XImage> pImage = new XImage;
    pImage->SetImageName(pszImage);
    QelPtr<XOglTextureMap> pMap = new XOglTextureMap;
    pMap->SetTexture(pImage);
    QelPtr<XPsTextureReference> pReference = new XPsTextureReference;
    pReference->SetTextureMap(pMap);
    QelPtr<XPsTexFont> pShader = new XPsTexFont;
    pShader->AppendTexture(pReference);
    QelPtr<XBitmapDescriptor> pBitmap = new XBitmapDescriptor;
    pBitmap->SetShader(pShader);
    pBitmap->Load();
    return pBitmap;
}

class GameRenderingTest : public GrubsTest::MatchSetupTest
{
protected:
    static void SetUpTestSuite() { GrubsTest::UseSceneEngine(); }

    void SetUp() override
    {
        IXOglRenderContext* pContext = nullptr;
        Qelmo::Get()->CreateInstance(CLSID_XOglContext, IID_IXOglRenderContext, reinterpret_cast<void**>(&pContext));
        context.Attach(pContext);
        ASSERT_NE(context, nullptr);
        render->context = QelPtr<IXUnknown>(context);
        m_pPrevious = QelSetRenderManager(render);
        grm = Provide(CLSID_XGraphicalResourceManager, new FakeGraphicalResourceManager);
    }

    void TearDown() override
    {
        QelSetRenderManager(m_pPrevious);
        GrubsTest::MatchSetupTest::TearDown();
    }

    QelPtr<IXOglRenderContext> context;
    QelPtr<FakeRenderManager> render = new FakeRenderManager;
    FakeGraphicalResourceManager* grm = nullptr;

private:
    IXRenderManager* m_pPrevious = nullptr;
};

TEST_F(GameRenderingTest, ARepointedTextureReplacesTheSurfaceOfItsNewImageAndRefreshesTheProxyTextures)
{
    ASSERT_EQ(context->CreateSurface("Skylight_RandomLandscape", 4, 4, kImageFormat_A8R8G8B8), S_OK);
    const QelPtr<XBitmapDescriptor> pSky = MakeRenderingBitmap("BeachSky");
    grm->descriptors["ThemeSkylight"] = QelPtr<IXUnknown>(static_cast<IXBaseResourceDescriptor*>(pSky));
    QelPtr<XPsProxyTexture> pProxy = new XPsProxyTexture;
    pProxy->ClearChanged();

    ThemeMan::LoadTexture("ThemeSkylight", "Skylight_RandomLandscape");
    XTextureMap* pMap = pSky->GetTextureMap();
    EXPECT_STREQ(pMap->GetTexture()->GetImageName().CStr(), "Skylight_RandomLandscape");
    EXPECT_EQ(context->FindSurface("Skylight_RandomLandscape"), pMap) << "replaced, not added behind the old one";
    EXPECT_TRUE(pProxy->IsChanged());

    // A bitmap without its texture (unloaded) repoints nothing.
    pSky->Unload();
    ThemeMan::LoadTexture("ThemeSkylight", "Elsewhere");
    EXPECT_TRUE(asserts.Saw("pTexture"));
    EXPECT_STREQ(pMap->GetTexture()->GetImageName().CStr(), "Skylight_RandomLandscape");
    EXPECT_EQ(FindGameResourceDescriptor("Nowhere"), nullptr);
}

TEST_F(GameRenderingTest, ColourUniformsAreTheContextsProxiesAndAnUnknownNameFindsNone)
{
    ThemeMan::CreateWaterColourUniform(0.1f, 0.2f, 0.3f, 0.4f);
    XUniformProxy* pProxy = context->FindUniformProxy("ThemeWaterColour");
    ASSERT_NE(pProxy, nullptr);
    EXPECT_STREQ(pProxy->GetName().CStr(), "NoName");
    EXPECT_NE(pProxy->GetFlags() & 2, 0);
    auto* pValue = QelDynamicCast<XUniformVector4f>(static_cast<XContainer*>(pProxy->GetUniform()));
    ASSERT_NE(pValue, nullptr);
    EXPECT_EQ(pValue->GetValue().z, 0.3f);
    ThemeMan::SetWaterColourUniform(1.0f, 0.5f, 0.25f, 0.0f);
    EXPECT_EQ(pValue->GetValue().y, 0.5f);

    // The context answers its fallback proxy for a name it does not hold; that value stays.
    QelPtr<XUniformVector4f> pFallback = new XUniformVector4f;
    context->SetFallbackUniform(pFallback);
    ThemeMan::SetShadowColourUniform(1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(pFallback->GetValue().x, 0.0f);
    EXPECT_EQ(FindGameRenderContext()->FindGlobalUniformVector4f("Themeshadowcolour"), nullptr);

    // A context that is not the engine's OpenGL one is no game render context.
    render->context = QelPtr<IXUnknown>(new GrubsTest::FakeRenderContext);
    EXPECT_EQ(FindGameRenderContext(), nullptr);
}

}  // namespace
