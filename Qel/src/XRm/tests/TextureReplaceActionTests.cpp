/*
 * Tests the action that swaps the picture behind a named shader texture parameter. Each test
 * builds a reference to a texture map, calls Apply on it and checks the result code together with
 * the map the reference holds afterwards. A successful swap gives the reference a new map with the
 * replacement image and leaves the old map as it was. The fixture supplies the action and a
 * one-level replacement, and a test sets the texture name before it applies.
 */
#include "XRm/XTextureReplaceAction.h"

#include "XS/XImage.h"
#include "XS/XPsTextureReference.h"
#include "XS/XTextureMap.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelmoImpl.h"

#include <gtest/gtest.h>

namespace {

// Size, format and level count are set before Allocate, which takes no arguments and so has only
// these fields to go by.
QelPtr<XImage> NewReplaceImage(uint16_t uLevels)
{
    QelPtr<XImage> pImage = new XImage;
    pImage->SetWidth(4);
    pImage->SetHeight(4);
    pImage->SetFormat(kImageFormat_A8R8G8B8);
    pImage->SetMipLevels(uLevels);
    pImage->Allocate();
    return pImage;
}

QelPtr<XPsTextureReference> NewReference(const char* pszParameter, XTextureMap* pMap)
{
    QelPtr<XPsTextureReference> pReference = new XPsTextureReference;
    pReference->SetPsParameterName(pszParameter);
    pReference->SetTextureMap(pMap);
    return pReference;
}

// The settings are distinctive so that a test can tell which of them a copy carries over:
// anisotropy, coordinate index and blend should arrive, while the handle 17 should not. A null
// image is allowed and gives a map with no picture.
QelPtr<XOglTextureMap> NewOglMap(XImage* pImage)
{
    QelPtr<XOglTextureMap> pMap = new XOglTextureMap;
    pMap->SetTexture(pImage);
    pMap->SetApiHandle(17);
    pMap->SetMaxAnisotropy(4.0f);
    pMap->SetTexCoordIndex(2);
    pMap->SetBlend(kOglBlendAdd);
    return pMap;
}

class TextureReplace : public ::testing::Test
{
protected:
    void SetUp() override
    {
        action = QelCreateInstance<IXTextureReplaceAction>(CLSID_XTextureReplaceAction, IID_IXTextureReplaceAction);
        // A fatal failure here keeps the test body from running, so no test calls through a null
        // action.
        ASSERT_TRUE(action);
        replacement = NewReplaceImage(1);
        action->SetReplacementImage(replacement);
    }

    QelPtr<IXTextureReplaceAction> action;
    QelPtr<XImage> replacement;
};

TEST_F(TextureReplace, OnlyAnExactNameMatchGetsTheNewImage)
{
    // The match respects case and takes the whole name: "Diffuse" selects neither "diffuse" nor
    // "Diffuse2". A null name acts as the empty one, which matches only an empty parameter and is
    // no wildcard.
    const struct
    {
        const char* pszName;
        const char* pszParameter;
        bool bReplaced;
    } cases[] = {
        {"Diffuse", "Diffuse", true}, {"Diffuse", "diffuse", false}, {"Diffuse", "Diffuse2", false},
        {nullptr, "", true},          {"", "", true},                {nullptr, "Diffuse", false},
        {"", "Diffuse", false},
    };
    for (const auto& c : cases) {
        const QelPtr<XImage> pOld = NewReplaceImage(1);
        const QelPtr<XOglTextureMap> pMap = NewOglMap(pOld);
        const QelPtr<XPsTextureReference> pReference = NewReference(c.pszParameter, pMap);
        action->SetTextureName(c.pszName);
        // A name that does not match is still S_OK; the reference merely keeps its map.
        EXPECT_EQ(action->Apply(pReference), S_OK) << c.pszName << " / " << c.pszParameter;
        EXPECT_EQ(pReference->GetTextureMap() != static_cast<XTextureMap*>(pMap), c.bReplaced)
            << c.pszName << " / " << c.pszParameter;
        EXPECT_EQ(pReference->GetTextureMap()->GetTexture(), c.bReplaced ? replacement : pOld);
    }
    XString name;
    action->SetTextureName(nullptr);
    action->GetTextureName(name);
    EXPECT_STREQ(name.CStr(), "");
}

TEST_F(TextureReplace, SharedMapsAreCopiedPerReferenceAndNeverChanged)
{
    const QelPtr<XImage> pOld = NewReplaceImage(1);
    const QelPtr<XOglTextureMap> pShared = NewOglMap(pOld);
    const QelPtr<XPsTextureReference> pFirst = NewReference("Diffuse", pShared);
    const QelPtr<XPsTextureReference> pSecond = NewReference("Diffuse", pShared);
    action->SetTextureName("Diffuse");
    ASSERT_EQ(action->Apply(pFirst), S_OK);
    ASSERT_EQ(action->Apply(pSecond), S_OK);

    XTextureMap* pFirstMap = pFirst->GetTextureMap();
    XTextureMap* pSecondMap = pSecond->GetTextureMap();
    // Two references that shared one map end up with separate copies, even though the old map and
    // the replacement are the same for both.
    EXPECT_NE(pFirstMap, pSecondMap);
    for (XTextureMap* pMap : {pFirstMap, pSecondMap}) {
        auto* pOgl = QelDynamicCast<XOglTextureMap>(pMap);
        ASSERT_NE(pOgl, nullptr);
        EXPECT_NE(pOgl, static_cast<XOglTextureMap*>(pShared));
        // The copy starts with handle 0, not the 17 of the map it came from.
        EXPECT_EQ(pOgl->GetApiHandle(), 0u);
        EXPECT_EQ(pOgl->GetTexture(), replacement);
        EXPECT_EQ(pOgl->GetMaxAnisotropy(), 4.0f);
        EXPECT_EQ(pOgl->GetTexCoordIndex(), 2u);
        EXPECT_EQ(pOgl->GetBlend(), kOglBlendAdd);
    }
    // The third holder of the old map still sees the old picture.
    EXPECT_EQ(pShared->GetTexture(), pOld);
    EXPECT_EQ(pShared->GetApiHandle(), 17u);
}

TEST_F(TextureReplace, AMatchThatCannotBeReplacedFailsAndChangesNothing)
{
    const QelPtr<XImage> pOld = NewReplaceImage(1);
    // Each map has one obstacle only: this one holds a picture but is not an XOglTextureMap, while
    // pEmpty has the right class but no picture.
    QelPtr<XTextureMap> pPlain = new XTextureMap;
    pPlain->SetTexture(pOld);
    const QelPtr<XOglTextureMap> pEmpty = NewOglMap(nullptr);
    const QelPtr<XOglTextureMap> pGood = NewOglMap(pOld);
    action->SetTextureName("Diffuse");
    // The name has to match here, since a mismatch would answer S_OK before the missing map
    // mattered.
    QelPtr<XPsTextureReference> pReference = NewReference("Diffuse", nullptr);
    EXPECT_EQ(action->Apply(pReference), E_FAIL) << "no map";
    for (XTextureMap* pMap : {static_cast<XTextureMap*>(pPlain), static_cast<XTextureMap*>(pEmpty)}) {
        pReference = NewReference("Diffuse", pMap);
        EXPECT_EQ(action->Apply(pReference), E_FAIL);
        EXPECT_EQ(pReference->GetTextureMap(), pMap);
    }
    // Without a replacement image the new map would bind no picture.
    action->SetReplacementImage(nullptr);
    EXPECT_EQ(action->GetReplacementImage(), nullptr);
    pReference = NewReference("Diffuse", pGood);
    EXPECT_EQ(action->Apply(pReference), E_FAIL);
    EXPECT_EQ(pReference->GetTextureMap(), static_cast<XTextureMap*>(pGood));
}

TEST_F(TextureReplace, AMapOfADerivedClassGivesTheFieldsTheyShare)
{
    const QelPtr<XImage> pOld = NewReplaceImage(1);
    QelPtr<XSlTextureMap> pSl = new XSlTextureMap;
    pSl->SetTexture(pOld);
    pSl->SetMaxAnisotropy(8.0f);
    pSl->SetSlName("sampler");
    const QelPtr<XPsTextureReference> pReference = NewReference("Diffuse", pSl);
    action->SetTextureName("Diffuse");
    // Opened before Apply so that it counts any assertion raised while copying from a class with a
    // field, the Sl name, that the new map lacks.
    QelAssertCapture capture;
    ASSERT_EQ(action->Apply(pReference), S_OK);
    EXPECT_EQ(capture.Count(), 0u);
    XTextureMap* pNew = pReference->GetTextureMap();
    // Compares the class itself, so a copy that stayed an XSlTextureMap would fail.
    EXPECT_EQ(pNew->GetClass(), &XOglTextureMap::c_class);
    EXPECT_EQ(pNew->GetMaxAnisotropy(), 8.0f);
    EXPECT_EQ(pNew->GetTexture(), replacement);
}

TEST_F(TextureReplace, AnOldMipChainHasTheNewMapsLevelsWorkedOutAgain)
{
    action->SetTextureName("Diffuse");
    for (const uint16_t uOldLevels : {uint16_t{1}, uint16_t{3}}) {
        // A fresh image for each pass, because Apply can change the level count of the replacement
        // itself.
        replacement = NewReplaceImage(1);
        action->SetReplacementImage(replacement);
        const QelPtr<XImage> pOld = NewReplaceImage(uOldLevels);
        const QelPtr<XOglTextureMap> pMap = NewOglMap(pOld);
        // Both passes use the same mip filter, so only the old picture's level count differs: 1
        // leaves the replacement at one level, 3 raises it to three.
        pMap->SetMipFilter(kFilterModeLinear);
        const QelPtr<XPsTextureReference> pReference = NewReference("Diffuse", pMap);
        ASSERT_EQ(action->Apply(pReference), S_OK);
        uint32_t nLevels = 0;
        replacement->GetOffsets(&nLevels);
        // A 4 x 4 picture has three levels: 4, 2 and 1 pixels a side.
        EXPECT_EQ(nLevels, uOldLevels > 1 ? 3u : 1u) << uOldLevels;
    }
}

}  // namespace
