/*
 * Makes, places and removes the two mesh instances behind the landscape preview. Both come from
 * Make, which activates them, and stay until Release. The load and show methods may be repeated:
 * an existing instance is reused, and one that could not be made is tried again.
 */
#include "Grubs/Menus/RandomLandPreviewScene.h"

#include "Grubs/Gui/GuiGeometry.h"
#include "Grubs/Gui/GuiRenderAccess.h"

#include "XBase/QelAssert.h"

RandomLandPreviewScene::~RandomLandPreviewScene()
{
    Release();
}

void RandomLandPreviewScene::LoadCavernWater()
{
    if (!m_pCavernWater) m_pCavernWater = Make(kCavernWater, m_bWaterReported);
    if (!m_pCavernWater) return;
    // 1024 / 768 is about 1.33, used on all three axes so the model keeps its proportions.
    const float fScale = kScreenWidth / kModelWidth;
    Gui::Transform3D transform = Gui::Transform3D::Scale(fScale, fScale, fScale);
    transform.SetTranslation(XVector3f{kScreenWidth * 0.5f, 0.0f, 0.0f});
    m_pCavernWater->SetMatrix(Gui::RenderAccess::ToMatrix(transform));
}

void RandomLandPreviewScene::ShowBackground(bool bCavern)
{
    // Kept before anything can fail, so IsCavern answers correctly even without a backdrop.
    m_bCavern = bCavern;
    if (!m_pBackground) m_pBackground = Make(kBackground, m_bBackgroundReported);
    if (!m_pBackground) return;
    Gui::Transform3D transform;
    // Centred at x 512, at a height of 1.2 * 576 / 2 = 345.6.
    transform.SetTranslation(XVector3f{kScreenWidth * 0.5f, kBackgroundHeight * kScreenHeight * 0.5f, kBackgroundDepth});
    m_pBackground->SetMatrix(Gui::RenderAccess::ToMatrix(transform));
    const float* pTint = bCavern ? kCavernTint : kSkyTint;
    m_pBackground->SetColour(pTint[0], pTint[1], pTint[2], pTint[3]);
}

void RandomLandPreviewScene::Release()
{
    for (QelPtr<IXMeshInstance>* ppInstance : {&m_pCavernWater, &m_pBackground}) {
        // Deactivated before the reference is dropped. Empty pointers are skipped, so the
        // destructor may follow an explicit Release.
        if (*ppInstance) (*ppInstance)->SetActive(false);
        *ppInstance = nullptr;
    }
}

QelPtr<IXMeshInstance> RandomLandPreviewScene::Make(const char* pszName, bool& bReported)
{
    QelPtr<IXMeshInstance> pInstance;
    const Gui::RenderResult result = Gui::RenderAccess::CreateInstanceIn(pszName, kLayers, IID_IXMeshInstance, pInstance);
    if (result != Gui::RenderResult::kMade || !pInstance) {
        // Headless is no fault, and a wrong kind was reported where it was found.
        if (result == Gui::RenderResult::kNotMade && !bReported) QelAssertFailed(__FILE__, __LINE__, "((HRESULT)(Result) >= 0)");
        // Once set the flag stays set, through Release too, so repeated tries do not report again.
        bReported = bReported || result == Gui::RenderResult::kNotMade;
        return nullptr;
    }
    pInstance->SetActive(true);
    return pInstance;
}
