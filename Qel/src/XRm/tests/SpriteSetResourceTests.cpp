/*
 * Builds sprite-set resources in memory and checks what becomes of them as descriptors, as pooled
 * instances and as geometry in a layer. MakeSpriteSet supplies the descriptors; the two plain
 * tests exercise CopyFrom on them directly. The fixture tests first need a manager with a parsed
 * scene script and a filled instance pool, from which Create takes instances whose arrays, flags
 * and layer place are then read back. The pool is static state shared between tests, so TearDown
 * must find it empty before sizing it to zero.
 */
#include "XRm/SceneScript.h"
#include "XRm/XGraphicalResourceManager.h"
#include "XRm/XResourceInstancePool.h"
#include "XRm/XSpriteSetDescriptor.h"
#include "XRm/XSpriteSetInstance.h"

#include "XS/XGroup.h"
#include "XS/XPsTexFont.h"
#include "XS/XPsTextureReference.h"
#include "XS/XRenderAttributes.h"
#include "XS/XShape.h"
#include "XS/XSpriteSets.h"
#include "XS/XTextureMap.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A loaded sprite-set resource drawing a geometry of class G with a two-frame sheet.
template <class G>
QelPtr<XSpriteSetDescriptor> MakeSpriteSet(uint16_t uFlags = 0)
{
    // The sheet is split into two side-by-side halves: frame 0 starts at u 0.0, frame 1 at u 0.5,
    // and both are 0.5 wide and 1.0 high. Graph, grid and flags are set before Load.
    QelPtr<XOglTextureMap> pMap = new XOglTextureMap;
    QelPtr<XPsTextureReference> pReference = new XPsTextureReference;
    pReference->SetTextureMap(pMap);
    QelPtr<XPsTexFont> pFont = new XPsTexFont;
    pFont->AppendTexture(pReference);
    XCoord2f* pCoords = pFont->EditCharCoords(2);
    XVector2f* pSizes = pFont->EditCharSizes(2);
    pCoords[0] = {0.0f, 0.0f};
    pCoords[1] = {0.5f, 0.0f};
    pSizes[0] = pSizes[1] = {0.5f, 1.0f};
    QelPtr<XShape> pShape = new XShape;
    pShape->SetShader(pFont);
    pShape->SetGeometry(QelPtr<G>(new G));
    QelPtr<XGroup> pGroup = new XGroup;
    pGroup->AppendChild(pShape);
    QelPtr<XSpriteSetDescriptor> pDesc = new XSpriteSetDescriptor;
    pDesc->SetResourceId("Icons");
    pDesc->SetGraph(pGroup, pShape);
    pDesc->SetFrameGrid(2, 1, 16, 16, 2);
    pDesc->SetFlags(uFlags);
    pDesc->Load();
    return pDesc;
}

XPsShaderInstance* SpriteShader(XSpriteSetDescriptor* pDesc)
{
    return QelDynamicCast<XPsShaderInstance>(static_cast<XContainer*>(pDesc->GetShape()->GetShader()));
}

// Counts by IsKindOf, so an attribute of a derived class counts as well.
uint32_t CountAttributes(XPsShaderInstance* pShader, const QelClass* pClass)
{
    uint32_t uCount = 0;
    for (uint32_t i = 0; i < pShader->GetShaderAttributeCount(); ++i)
        if (pShader->GetShaderAttribute(i)->GetClass()->IsKindOf(pClass)) ++uCount;
    return uCount;
}

// Gives null when the shader has no such attribute. The static_cast relies on FindAttribute having
// matched the class of A.
template <class A>
A* FindSpriteAttribute(XPsShaderInstance* pShader)
{
    const int32_t i = XShader::FindAttribute(pShader, &A::c_class);
    return i < 0 ? nullptr : static_cast<A*>(pShader->GetShaderAttribute(static_cast<uint32_t>(i)));
}

class SpriteSetResource : public ::testing::Test
{
protected:
    // The script is held by a reference of its own while it is parsed and handed over, then
    // released so that the manager's use of it decides its life. Four pool slots are enough, as
    // the largest test here creates three instances.
    void SetUp() override
    {
        SceneScript::SetDiagnosticSink([](const char*) {});
        m_pManager = new XGraphicalResourceManager;
        SceneScript* pScript = new SceneScript(1280, 720);
        pScript->AddRef();
        ASSERT_EQ(pScript->Parse("Define Pass 'Main' Using Canvas None {'Icons' 'Top'}"), S_OK);
        m_pManager->SetSceneScript(pScript);
        pScript->Release();
        XResourceInstancePool<XSpriteSetInstance>::InitialiseInstancePool(4);
    }

    // The instances go first, because the slots they hold would otherwise still count as allocated
    // in the check below. The pool is then sized to zero before the manager is dropped.
    void TearDown() override
    {
        m_instances.clear();
        EXPECT_EQ(XResourceInstancePool<XSpriteSetInstance>::GetNumAllocatedInstances(), 0u);
        XResourceInstancePool<XSpriteSetInstance>::InitialiseInstancePool(0);
        m_pManager = nullptr;
        SceneScript::SetDiagnosticSink(nullptr);
    }

    // Returns a plain pointer that stays valid because m_instances keeps a reference until
    // TearDown. The result is checked with EXPECT since ASSERT cannot be used in a function that
    // returns a value.
    XSpriteSetInstance* Create(XSpriteSetDescriptor* pDesc)
    {
        QelPtr<IXResourceInstance> pInstance;
        EXPECT_EQ(pDesc->CreateInstance(pInstance, "Main:Icons", false), S_OK);
        m_instances.push_back(pInstance);
        return static_cast<XSpriteSetInstance*>(static_cast<IXResourceInstance*>(pInstance));
    }

    QelPtr<XGraphicalResourceManager> m_pManager;
    std::vector<QelPtr<IXResourceInstance>> m_instances;
};

TEST(SpriteSetDescriptor, CopyFromAppliesTheRegisteredFlagsToItsOwnShader)
{
    QelPtr<XSpriteSetDescriptor> pRegistered = MakeSpriteSet<XSpriteSet>(0x0093);
    // Differs from pRead's grid in each number, so the checks after the copy show which descriptor
    // a value came from.
    pRegistered->SetFrameGrid(9, 9, 32, 24, 5);
    QelPtr<XSpriteSetDescriptor> pRead = MakeSpriteSet<XSpriteSet>();
    pRead->Unload();
    QelPtr<XSpriteSetDescriptor> pSource = MakeSpriteSet<XSpriteSet>();
    // The group comes without its shape, so CopyFrom has to find the shape inside it. Taking the
    // group from pSource keeps the shader under test apart from the registered one.
    pRead->SetGraph(pSource->GetSpriteSetGroup(), nullptr);
    pRead->SetFrameGrid(2, 1, 16, 16, 2);
    ASSERT_EQ(pRead->CopyFrom(pRegistered), S_OK);
    EXPECT_TRUE(pRead->IsLoaded());
    EXPECT_TRUE(pRead->GetDepthTest());
    EXPECT_TRUE(pRead->GetDepthWrite());
    EXPECT_TRUE(pRead->GetAdditiveBlend());
    EXPECT_EQ(pRead->GetFramesAcross(), 2);  // the grid stays the descriptor's own
    // Frame size and frame count do come from the registered descriptor: 32 and 5 replace 16 and
    // 2.
    EXPECT_EQ(pRead->GetFrameWidth(), 32);
    EXPECT_EQ(pRead->GetNumFrames(), 5);

    XPsShaderInstance* pShader = SpriteShader(pRead);
    ASSERT_TRUE(FindSpriteAttribute<XDepthTest>(pShader));
    EXPECT_EQ(FindSpriteAttribute<XDepthTest>(pShader)->GetCompareFunction(), kCompareFunctionLessEqual);
    EXPECT_TRUE(FindSpriteAttribute<XZBufferWriteEnable>(pShader)->GetEnable());
    EXPECT_EQ(FindSpriteAttribute<XBlendModeGL>(pShader)->GetDestFactor(), kBlendFactorOne);
    XTextureMap* pMap = static_cast<XPsTexFont*>(pShader)->GetTexture(0)->GetTextureMap();
    EXPECT_EQ(pMap->GetAddressModeS(), kAddressModeRepeat);
    EXPECT_EQ(pMap->GetAddressModeT(), kAddressModeRepeat);

    // Turning additive blending off must change the blend attribute the shader has, not add a
    // second one beside it; hence the count of 1 and the new destination factor.
    pRead->SetAdditiveBlend(false);
    EXPECT_EQ(CountAttributes(pShader, &XBlendModeGL::c_class), 1u);
    EXPECT_EQ(FindSpriteAttribute<XBlendModeGL>(pShader)->GetDestFactor(), kBlendFactorOneMinusSrcAlpha);
    EXPECT_FALSE(pRead->GetAdditiveBlend());
}

TEST(SpriteSetDescriptor, CopyFromAGroupWithoutItsShapeFailsAndStaysUnloaded)
{
    QelPtr<XSpriteSetDescriptor> pRegistered = MakeSpriteSet<XSpriteSet>(0x0093);
    QelPtr<XSpriteSetDescriptor> pRead = new XSpriteSetDescriptor;
    pRead->SetGraph(QelPtr<XGroup>(new XGroup), nullptr);
    QelAssertCapture capture;
    EXPECT_EQ(pRead->CopyFrom(pRegistered), E_FAIL);
    EXPECT_FALSE(pRead->IsLoaded());
    // A failed copy takes nothing over: the flags stay 0 although the registered descriptor has
    // 0x0093.
    EXPECT_EQ(pRead->GetFlags(), 0);
}

TEST_F(SpriteSetResource, SpriteCountsResetTheSpritesOnlyWhenTheyChange)
{
    QelPtr<XSpriteSetDescriptor> pDesc = MakeSpriteSet<XSpriteSet>();
    XSpriteSetInstance* pInstance = Create(pDesc);
    EXPECT_EQ(pInstance->GetSpriteCount(), 0u);
    pInstance->SetSpriteCount(3);
    // Values that differ from the defaults, so a reset by the repeated count of 3 would show.
    pInstance->GetPositions()[1] = {4.0f, 5.0f, 6.0f};
    pInstance->GetFrameNumbers()[2] = 1;
    pInstance->SetSpriteCount(3);
    EXPECT_FLOAT_EQ(pInstance->ReadPositions()[1].y, 5.0f);
    EXPECT_EQ(pInstance->ReadFrameNumbers()[2], 1);

    pInstance->SetSpriteCount(0);
    // At zero sprites bit 4 of the geometry's flags is set and the colour arrays are null; going
    // back to one sprite clears the bit and starts from defaults: position 0, frame 0, enabled.
    EXPECT_TRUE(pInstance->GetSpriteSet()->GetFlags() & 4);
    EXPECT_EQ(pInstance->GetColours(), nullptr);
    EXPECT_EQ(pInstance->ReadColours(), nullptr);
    pInstance->SetSpriteCount(1);
    EXPECT_FALSE(pInstance->GetSpriteSet()->GetFlags() & 4);
    EXPECT_FLOAT_EQ(pInstance->ReadPositions()[0].x, 0.0f);
    EXPECT_EQ(pInstance->ReadFrameNumbers()[0], 0);
    EXPECT_EQ(pInstance->ReadEnables()[0], 1);
}

TEST_F(SpriteSetResource, OptionalArraysAreSizedUnfilledOrFilledWithDefaults)
{
    QelPtr<XSpriteSetDescriptor> pDesc = MakeSpriteSet<XSpriteSet>();
    XSpriteSetInstance* pInstance = Create(pDesc);
    pInstance->SetSpriteCount(4);
    EXPECT_EQ(pInstance->GetSpriteSet()->GetColorCount(), 0u);
    // Asking for the writable array creates it at the current sprite count, taking the colour
    // count from 0 to 4.
    ASSERT_TRUE(pInstance->GetColours());
    EXPECT_EQ(pInstance->GetSpriteSet()->GetColorCount(), 4u);

    // The new count resets the arrays, so ReadColours has to supply one filled with defaults.
    // Those are bytes of 1, unlike the 255 that SetSpriteColour leaves in sprites it was not asked
    // to colour.
    pInstance->SetSpriteCount(2);
    const XColor4ub* pColours = pInstance->ReadColours();
    ASSERT_TRUE(pColours);
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(pColours[i].r, 1);
        EXPECT_EQ(pColours[i].a, 1);
    }
    EXPECT_FLOAT_EQ(pInstance->ReadSizes()[1].y, 1.0f);
    EXPECT_FLOAT_EQ(pInstance->ReadRotations()[1], 0.0f);
}

TEST_F(SpriteSetResource, EachInstanceEditsAFrameTableOfItsOwn)
{
    QelPtr<XSpriteSetDescriptor> pDesc = MakeSpriteSet<XSpriteSet>();
    XSpriteSetInstance* pFirst = Create(pDesc);
    XSpriteSetInstance* pSecond = Create(pDesc);
    ASSERT_EQ(pFirst->GetFrameCount(), 2u);
    // Frame 1 starts at 0.5 in the sheet. Moving it to 0.75 in one instance must leave 0.5 in the
    // other instance and in the descriptor's shared font.
    pFirst->GetFrameOffsets()[1] = {0.75f, 0.25f};
    EXPECT_FLOAT_EQ(pSecond->ReadFrameOffsets()[1].x, 0.5f);
    auto* pShared = static_cast<XPsTexFont*>(SpriteShader(pDesc));
    EXPECT_FLOAT_EQ(pShared->GetCharCoords()[1].x, 0.5f);
    pSecond->SetFrameCount(0);
    EXPECT_EQ(pSecond->GetFrameCount(), 0u);
    EXPECT_EQ(pFirst->GetFrameCount(), 2u);
}

TEST_F(SpriteSetResource, TheGeometryFollowsTheResourcesKindAndOnlyPlaneSetsTakeAxes)
{
    QelPtr<XSpriteSetDescriptor> pPlain = MakeSpriteSet<XSpriteSet>();
    QelPtr<XSpriteSetDescriptor> pBillboard = MakeSpriteSet<XBillboardSpriteSet>();
    QelPtr<XSpriteSetDescriptor> pPlane = MakeSpriteSet<XPlaneAlignedSpriteSet>();
    XSpriteSetInstance* pPlainInstance = Create(pPlain);
    EXPECT_EQ(pPlainInstance->GetSpriteSet()->GetClass(), &XSpriteSet::c_class);
    EXPECT_EQ(Create(pBillboard)->GetSpriteSet()->GetClass(), &XBillboardSpriteSet::c_class);
    XSpriteSetInstance* pPlaneInstance = Create(pPlane);
    // An ASSERT, because the cast to XPlaneAlignedSpriteSet further down is valid just for this
    // class.
    ASSERT_EQ(pPlaneInstance->GetSpriteSet()->GetClass(), &XPlaneAlignedSpriteSet::c_class);
    // The class matches the resource's geometry but the object does not: the axes set below land
    // in the instance's own geometry.
    EXPECT_NE(pPlaneInstance->GetSpriteSet(), pPlane->GetShape()->GetGeometry());

    EXPECT_EQ(pPlaneInstance->SetPlaneAxes({0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}), S_OK);
    EXPECT_FLOAT_EQ(static_cast<XPlaneAlignedSpriteSet*>(pPlaneInstance->GetSpriteSet())->GetPlaneYAxis().z, 1.0f);
    QelAssertCapture capture;
    EXPECT_EQ(pPlainInstance->SetPlaneXAxis({1.0f, 0.0f, 0.0f}), E_FAIL);
    EXPECT_FALSE(capture.Entries().empty());
    EXPECT_TRUE(pPlainInstance->GetTextureMap());
}

}  // namespace

namespace {

TEST_F(SpriteSetResource, TheGameFillsSpritesThroughTheFaceWithinTheCounts)
{
    QelPtr<XSpriteSetDescriptor> pDesc = MakeSpriteSet<XSpriteSet>();
    XSpriteSetInstance* pInstance = Create(pDesc);
    IXSpriteSetInstance* pFace = nullptr;
    // QueryInterface hands over a reference, which the Release at the end gives back; without it
    // the slot would still be taken in TearDown.
    ASSERT_EQ(pInstance->QueryInterface(IID_IXSpriteSetInstance, reinterpret_cast<void**>(&pFace)), S_OK);
    pFace->SetSpriteCount(2);
    pFace->SetSpriteColour(1, {1, 2, 3, 4});
    // Sprite 2 lies past the count of 2, so the colour array must stay at two entries. Sprite 0,
    // not coloured by the test, reads 255.
    pFace->SetSpriteColour(2, {9, 9, 9, 9});
    pFace->SetSpriteFrame(0, 1);
    pFace->SetSpriteFrame(1, 2);  // beyond the two frames
    pFace->SetFrameSize(5, 1.0f, 1.0f);
    const XSpriteSet* pSet = pInstance->GetSpriteSet();
    ASSERT_EQ(pSet->GetColorCount(), 2u);
    EXPECT_EQ(pSet->GetColors()[0].r, 255);
    EXPECT_EQ(pSet->GetColors()[1].b, 3);
    EXPECT_EQ(pSet->GetFrameNumbers()[0], 1);
    EXPECT_EQ(pSet->GetFrameNumbers()[1], 0);

    // Moving to another layer takes the graph out of the old one: it ends as the last child of
    // Main:Top, and Main:Icons is left with one child.
    pFace->SetLayer("Main:Top", 3);
    EXPECT_STREQ(pInstance->GetLayers().CStr(), "Main:Top");
    XInteriorNode* pTop = m_pManager->GetLayerRoot("Main:Top");
    EXPECT_EQ(pTop->GetChild(pTop->GetChildCount() - 1), static_cast<XNode*>(pInstance->GetGraph()));
    EXPECT_EQ(m_pManager->GetLayerRoot("Main:Icons")->GetChildCount(), 1u);  // the layer's own group
    pFace->Release();
}

}  // namespace
