/*
 * Checks how a bitmap descriptor is archived, copied and loaded, how its flags become render
 * states, and how its instances write into the sprite set they share. The descriptor tests build
 * their bitmaps with MakeBitmap and create no manager. The instance tests run on a fixture that
 * sets up a manager with two script layers, an instance pool and a loaded bitmap; Create then adds
 * sprites and Set reads back the arrays they wrote. Every instance has to be released before its
 * test ends, because TearDown expects an empty pool.
 */
#include "XRm/SceneScript.h"
#include "XRm/XBitmapDescriptor.h"
#include "XRm/XBitmapInstance.h"
#include "XRm/XGraphicalResourceManager.h"
#include "XRm/XResourceInstancePool.h"

#include "XS/XGroup.h"
#include "XS/XImage.h"
#include "XS/XPsTexFont.h"
#include "XS/XPsTextureReference.h"
#include "XS/XRenderAttributes.h"
#include "XS/XShape.h"
#include "XS/XSpriteSets.h"
#include "XS/XTextureMap.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/XBinaryObjectIn.h"
#include "XBase/XBinaryObjectOut.h"
#include "XBase/XMemStorage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A loaded 256 x 128 bitmap of 32 x 32 frames whose shader has a texture.
QelPtr<XBitmapDescriptor> MakeBitmap(uint16_t uFlags = 0)
{
    QelPtr<XPsTextureReference> pReference = new XPsTextureReference;
    pReference->SetTextureMap(QelPtr<XOglTextureMap>(new XOglTextureMap));
    QelPtr<XPsTexFont> pShader = new XPsTexFont;
    pShader->AppendTexture(pReference);
    QelPtr<XBitmapDescriptor> pBitmap = new XBitmapDescriptor;
    pBitmap->SetResourceId("Crate");
    pBitmap->SetShader(pShader);
    pBitmap->SetImageSize(256, 128);
    // 8 * 32 = 256 and 4 * 32 = 128, so the grid covers the image exactly.
    pBitmap->SetFrameGrid(8, 4, 32, 32, 32);
    pBitmap->SetFlags(uFlags);
    pBitmap->Load();
    return pBitmap;
}

// Basis rows u and v in the plane, translation (t, t + 1, t + 2).
XMatrix43f BitmapMatrix(float ux, float uy, float vx, float vy, float t)
{
    // Starting from the identity keeps the third basis row at (0, 0, 1). The three translation
    // parts differ (t = 5 gives 5, 6, 7), so a mixed-up component would show.
    XMatrix43f m = XMatrix43f::Identity;
    m.m[0][0] = ux;
    m.m[0][1] = uy;
    m.m[1][0] = vx;
    m.m[1][1] = vy;
    m.m[3][0] = t;
    m.m[3][1] = t + 1.0f;
    m.m[3][2] = t + 2.0f;
    return m;
}

// Looks an attribute up on the shader by its class and returns a borrowed pointer, or null when
// the shader has none. The index is signed because a negative value means not found, so it is
// tested before the cast to unsigned. The downcast relies on the search having matched A's own
// class.
template <class A>
A* BitmapAttribute(XBitmapDescriptor* pBitmap)
{
    const int32_t i = XShader::FindAttribute(pBitmap->GetShader(), &A::c_class);
    return i < 0 ? nullptr : static_cast<A*>(pBitmap->GetShader()->GetShaderAttribute(static_cast<uint32_t>(i)));
}

class BitmapResource : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The sink is static, so TearDown has to set it back or later tests would lose their
        // diagnostics too.
        SceneScript::SetDiagnosticSink([](const char*) {});
        m_pManager = new XGraphicalResourceManager;
        SceneScript* pScript = new SceneScript(1280, 720);
        // The script is held by a raw pointer, so this reference keeps it alive through parsing
        // and the hand-over to the manager; the Release below gives it up.
        pScript->AddRef();
        // Layers are addressed as pass, colon, layer: this script yields "Main:Sprites" and
        // "Main:Other", and any other name is unknown to the tests.
        ASSERT_EQ(pScript->Parse("Define Pass 'Main' Using Canvas None {'Sprites' 'Other'}"), S_OK);
        m_pManager->SetSceneScript(pScript);
        pScript->Release();
        XResourceInstancePool<XBitmapInstance>::InitialiseInstancePool(4);
        m_pBitmap = MakeBitmap();
    }

    void TearDown() override
    {
        // The count must be read before the pool is set up again with size 0, or a leaked instance
        // would go unnoticed.
        EXPECT_EQ(XResourceInstancePool<XBitmapInstance>::GetNumAllocatedInstances(), 0u);
        XResourceInstancePool<XBitmapInstance>::InitialiseInstancePool(0);
        // The bitmap goes first, while the manager whose layer roots hold its nodes still exists.
        m_pBitmap = nullptr;
        m_pManager = nullptr;
        SceneScript::SetDiagnosticSink(nullptr);
    }

    // Returns an instance the caller owns: Detach hands over the reference, so each Create needs
    // one Release. The instance is passed back even when creation fails, which lets a test look at
    // one that got no entry.
    XBitmapInstance* Create(const char* pszLayer = "Main:Sprites", HRESULT hrExpected = S_OK)
    {
        QelPtr<IXResourceInstance> pInstance;
        EXPECT_EQ(m_pBitmap->CreateInstance(pInstance, pszLayer, false), hrExpected);
        return static_cast<XBitmapInstance*>(static_cast<IXResourceInstance*>(pInstance.Detach()));
    }

    // Null until the bitmap has a first layer. The pointer is borrowed and fetched anew on each
    // call, so no test holds on to a stale one.
    XSpriteSet* Set() { return m_pBitmap->GetLayer(0) ? static_cast<XSpriteSet*>(m_pBitmap->GetLayer(0)->pSpriteShape->GetGeometry()) : nullptr; }

    QelPtr<XGraphicalResourceManager> m_pManager;
    QelPtr<XBitmapDescriptor> m_pBitmap;
};

// A bundle producer makes its objects with new, so their classes may never have come from the
// object manager when the archive is written: the fields must be written all the same.
TEST(BitmapDescriptor, ABitmapMadeInCodeSurvivesABinaryArchive)
{
    QelPtr<XImage> pImage = new XImage;
    pImage->SetWidth(8);
    pImage->SetHeight(4);
    QelPtr<XOglTextureMap> pMap = new XOglTextureMap;
    pMap->SetTexture(pImage);
    QelPtr<XPsTextureReference> pReference = new XPsTextureReference;
    pReference->SetTextureMap(pMap);
    QelPtr<XPsTexFont> pShader = new XPsTexFont;
    pShader->AppendTexture(pReference);
    // Only the second of two coordinates is set, so reading 0.5 back at index 1 also proves the
    // element order.
    pShader->EditCharCoords(2)[1] = {0.5f, 0.0f};
    QelPtr<XBitmapDescriptor> pBitmap = new XBitmapDescriptor;
    pBitmap->SetShader(pShader);
    pBitmap->SetImageSize(8, 4);

    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    QelPtr<XBinaryObjectOut> pWriter = new XBinaryObjectOut;
    pWriter->SetStream(pStream);
    ASSERT_EQ(pWriter->WriteObject(pBitmap.operator->(), "root"), S_OK);
    // Writing leaves the stream at its end; without the seek the reader would start there.
    pStream->Seek(0, kSeekSet, nullptr);
    QelPtr<XBinaryObjectIn> pReader = new XBinaryObjectIn;
    pReader->SetStream(pStream);
    IXSerializable* pRaw = nullptr;
    ASSERT_EQ(pReader->ReadObject(&pRaw, "root", 0), S_OK);
    QelPtr<IXSerializable> pRead;
    // Attach takes over the reference that ReadObject handed out, so none is added and the object
    // is released once.
    pRead.Attach(pRaw);
    auto* pCopy = QelDynamicCast<XBitmapDescriptor>(static_cast<IXSerializable*>(pRead));
    ASSERT_TRUE(pCopy && pCopy->GetShader() && pCopy->GetShader()->GetTextureCount() == 1);
    EXPECT_FLOAT_EQ(pCopy->GetShader()->GetCharCoords()[1].x, 0.5f);
    XTextureMap* pCopiedMap = pCopy->GetShader()->GetTexture(0)->GetTextureMap();
    ASSERT_TRUE(pCopiedMap && pCopiedMap->GetTexture());
    EXPECT_EQ(pCopiedMap->GetTexture()->GetWidth(), 8);
}

TEST(BitmapDescriptor, CopyFromDerivesTheGridOrTheFrameSize)
{
    // Flag 0x0020 decides which half is derived from the 256 x 128 image. With it the grid is
    // kept: 4 across and 2 up give frames of 256 / 4 = 64 by 128 / 2 = 64. Without it the frame
    // size is kept: 32 x 32 gives a grid of 8 by 4. A single zero divisor fails the copy and
    // zeroes both derived values, not just the one it affects.
    struct Case
    {
        uint16_t uFlags;
        uint16_t aGrid[4];  // across, up, width, height of the registered descriptor
        uint16_t aWant[4];
        HRESULT hr;
    } const cases[] = {
        {0x0020, {4, 2, 1, 1}, {4, 2, 64, 64}, S_OK},
        {0x0000, {1, 1, 32, 32}, {8, 4, 32, 32}, S_OK},
        {0x0020, {0, 2, 9, 9}, {0, 2, 0, 0}, E_FAIL},
        {0x0000, {3, 3, 32, 0}, {0, 0, 32, 0}, E_FAIL},
    };
    for (const Case& c : cases) {
        QelPtr<XBitmapDescriptor> pRegistered = MakeBitmap(c.uFlags);
        pRegistered->SetFrameGrid(c.aGrid[0], c.aGrid[1], c.aGrid[2], c.aGrid[3], 8);
        QelPtr<XBitmapDescriptor> pRead = MakeBitmap();
        pRead->Unload();
        pRead->SetShader(MakeBitmap()->GetShader());
        // The capture is scoped to one case, so asserts raised by a failing copy do not carry over
        // into the next.
        QelAssertCapture capture;
        EXPECT_EQ(pRead->CopyFrom(pRegistered), c.hr);
        const uint16_t aGot[4] = {pRead->GetFramesAcross(), pRead->GetFramesUp(), pRead->GetFrameWidth(), pRead->GetFrameHeight()};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(aGot[i], c.aWant[i]) << c.uFlags << " " << i;
    }
}

TEST(BitmapDescriptor, FlagsSelectTheDepthAndBlendStates)
{
    // Three bits are set at once (0x0010, 0x0002 and 0x0001), so this shows their joint effect and
    // not which bit drives which state. A destination factor of one keeps the background at full
    // strength, as in additive blending.
    QelPtr<XBitmapDescriptor> pOn = MakeBitmap(0x0013);
    EXPECT_EQ(BitmapAttribute<XDepthTest>(pOn)->GetCompareFunction(), kCompareFunctionLessEqual);
    EXPECT_TRUE(BitmapAttribute<XZBufferWriteEnable>(pOn)->GetEnable());
    EXPECT_EQ(BitmapAttribute<XBlendModeGL>(pOn)->GetDestFactor(), kBlendFactorOne);
    QelPtr<XBitmapDescriptor> pOff = MakeBitmap(0);
    EXPECT_EQ(BitmapAttribute<XDepthTest>(pOff)->GetCompareFunction(), kCompareFunctionAlways);
    EXPECT_FALSE(BitmapAttribute<XZBufferWriteEnable>(pOff)->GetEnable());
    EXPECT_EQ(BitmapAttribute<XBlendModeGL>(pOff)->GetDestFactor(), kBlendFactorOneMinusSrcAlpha);
}

TEST(BitmapDescriptor, AnUnloadedOrTexturelessDescriptorHasNoTextureMap)
{
    QelPtr<XBitmapDescriptor> pBitmap = MakeBitmap();
    EXPECT_TRUE(pBitmap->GetTextureMap());
    pBitmap->Unload();
    QelAssertCapture capture;
    EXPECT_EQ(pBitmap->GetTextureMap(), nullptr);
    // Being unloaded is an ordinary state and gives null without an assert. A loaded bitmap whose
    // shader has no texture also gives null, but asserts.
    EXPECT_TRUE(capture.Entries().empty());
    pBitmap->SetShader(QelPtr<XPsTexFont>(new XPsTexFont));
    pBitmap->Load();
    EXPECT_EQ(pBitmap->GetTextureMap(), nullptr);
    EXPECT_FALSE(capture.Entries().empty());
}

TEST_F(BitmapResource, AnEntryTakesHalfTheFrameAndTheMatrixGivesItsAngleAndSizes)
{
    XBitmapInstance* pInstance = Create();
    ASSERT_TRUE(Set());
    EXPECT_FLOAT_EQ(Set()->GetSizes()[0].x, 16.0f);
    EXPECT_FLOAT_EQ(pInstance->GetScale()->y, 16.0f);

    // The expected angle is minus the angle of row u: u = (0, 1) gives -pi/2 and u = (-2, 0) gives
    // -pi. The y size is the length of row v, negative when the two rows are mirrored: for u = (2,
    // 0), v = (0, -3) the determinant is -6, so the size is -3, while u = (-2, 0) makes it +6 and
    // the size 3.
    struct Case
    {
        XMatrix43f matrix;
        float fAngle;
        float fSizeY;
    } const cases[] = {
        {BitmapMatrix(-2, 0, 0, -3, 5), -3.14159274f, 3.0f},
        {BitmapMatrix(2, 0, 0, -3, 5), 0.0f, -3.0f},
        {BitmapMatrix(0, 1, -1, 0, 5), -1.5707964f, 1.0f},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(pInstance->ApplyMatrix(c.matrix), S_OK);
        EXPECT_FLOAT_EQ(Set()->GetRotations()[0], c.fAngle);
        EXPECT_FLOAT_EQ(Set()->GetSizes()[0].y, c.fSizeY);
        EXPECT_FLOAT_EQ(Set()->GetPositions()[0].x, 5.0f);
    }
    // Zero basis rows collapse the sprite and leave the rest.
    EXPECT_EQ(pInstance->ApplyMatrix(BitmapMatrix(0, 0, 0, 0, 9)), S_OK);
    // The call succeeds, yet x stays at the 5 of the last case and does not become 9.
    EXPECT_FLOAT_EQ(Set()->GetSizes()[0].x, 0.0f);
    EXPECT_FLOAT_EQ(Set()->GetPositions()[0].x, 5.0f);
    pInstance->Release();
}

TEST_F(BitmapResource, ColourAndFrameAreWrittenOnlyWhenTheyChange)
{
    XBitmapInstance* pFirst = Create();
    XBitmapInstance* pSecond = Create();
    // The set starts without a colour array, which stands for white. Setting white therefore
    // creates nothing; the first other colour creates the array for both sprites and fills the
    // untouched one with 255.
    EXPECT_EQ(Set()->GetColorCount(), 0u);
    pSecond->SetColour({255, 255, 255, 255});
    EXPECT_EQ(Set()->GetColorCount(), 0u);
    pSecond->SetColour({10, 20, 30, 40});
    ASSERT_EQ(Set()->GetColorCount(), 2u);
    EXPECT_EQ(Set()->GetColors()[pFirst->GetSpriteIndex()].r, 255);
    EXPECT_EQ(Set()->GetColors()[pSecond->GetSpriteIndex()].g, 20);

    // Cleared by hand, so that the checks below see only what the following calls mark. A new
    // sprite is already at frame 0, so SetFrame(0) counts as no change.
    Set()->SetGeometryChanged(false);
    pSecond->SetColour({10, 20, 30, 40});
    pSecond->SetFrame(0);
    EXPECT_FALSE(Set()->IsGeometryChanged());
    pSecond->SetFrame(3);
    EXPECT_TRUE(Set()->IsGeometryChanged());
    EXPECT_EQ(Set()->GetFrameNumbers()[pSecond->GetSpriteIndex()], 3);
    pFirst->Release();
    pSecond->Release();
}

TEST_F(BitmapResource, TheLastReleaseHidesTheLayerAndTheNextReusesTheEntry)
{
    XBitmapInstance* pFirst = Create();
    XBitmapInstance* pSecond = Create();
    XGroup* pNode = m_pBitmap->GetLayer(0)->pNode;
    // Copied now, because the instance must not be used after its Release.
    const uint16_t uFreed = pFirst->GetSpriteIndex();
    pFirst->Release();
    // A freed entry is only disabled and stays in the arrays. The layer node and the sprite set
    // get flag bit 4 only once no live instance is left.
    EXPECT_EQ(Set()->GetEnables()[uFreed], 0);
    EXPECT_FALSE(pNode->GetFlags() & 4);
    pSecond->Release();
    EXPECT_TRUE(pNode->GetFlags() & 4);
    EXPECT_TRUE(Set()->GetFlags() & 4);

    XBitmapInstance* pThird = Create();
    EXPECT_FALSE(pNode->GetFlags() & 4);
    EXPECT_FALSE(Set()->GetFlags() & 4);
    // Both entries are free here, and the one released first is taken. The sprite count stays at 2
    // because nothing is appended.
    EXPECT_EQ(pThird->GetSpriteIndex(), uFreed);
    EXPECT_EQ(Set()->GetSpriteCount(), 2u);
    pThird->Release();
}

TEST_F(BitmapResource, AnUnknownLayerLeavesTheInstanceWithoutAnEntry)
{
    XBitmapInstance* pLive = Create();
    XBitmapInstance* pLost = Create("Main:Nowhere", E_FAIL);
    ASSERT_TRUE(pLost);
    EXPECT_EQ(pLost->GetSpriteIndex(), XBitmapInstance::kNoEntry);
    EXPECT_EQ(pLost->GetLayerIndex(), -1);
    // Without an entry there is nothing to write to, so moving and releasing this instance must
    // not touch the entry of the live one, which is checked next.
    pLost->SetPosition({1.0f, 2.0f, 3.0f}, true);
    pLost->Release();
    EXPECT_EQ(Set()->GetEnables()[pLive->GetSpriteIndex()], 1);
    EXPECT_EQ(m_pBitmap->SetLayerMatrix(XMatrix43f::Identity, "Main:Nowhere"), E_FAIL);
    XMatrix43f moved = XMatrix43f::Identity;
    moved.m[3][0] = 4.0f;
    EXPECT_EQ(m_pBitmap->SetLayerMatrix(moved, "Main:Sprites"), S_OK);
    pLive->Release();
}

TEST_F(BitmapResource, UnloadTakesTheNodesOutOfTheirLayers)
{
    XBitmapInstance* pInstance = Create("Main:Other");
    XInteriorNode* pRoot = m_pManager->GetLayerRoot("Main:Other");
    // Counted while the instance exists, so the bitmap's node is already under the layer root.
    const uint32_t uChildren = pRoot->GetChildCount();
    pInstance->Release();
    m_pBitmap->Unload();
    EXPECT_EQ(pRoot->GetChildCount(), uChildren - 1);
}

}  // namespace
