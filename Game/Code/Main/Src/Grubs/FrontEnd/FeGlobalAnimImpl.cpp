/*
 * Moves a pop-up's screen item along a node of an animated rig and, separately, picks the
 * transition between two screens. Play hands over to Update at once, so the item is placed before
 * Play returns. m_AnimId ties the steps together: -1 means that nothing runs, and whichever step
 * sets it back to -1 after a clip also gives back the input lock.
 */
#include "Grubs/FrontEnd/FeGlobalAnimImpl.h"

#include "Grubs/FrontEnd/FeBaseScreen.h"
#include "Grubs/Game/GameState.h"
#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiRenderAccess.h"
#include "Grubs/Gui/GuiScreenImpl.h"

#include "XBase/QelAssert.h"

namespace {

constexpr const char* kPopupRigLayer = "PostProcess:Gui2";
constexpr uint32_t kClassifyTitle = Gui::Hash::Of("ScreenTitle");

FeBaseScreen* AsPopupScreen(const Gui::Ref<Gui::GridItemImpl>& Item)
{
    return Item && Item->IsKindOf(FeBaseScreen::g_TypeId) ? static_cast<FeBaseScreen*>(Item.Get()) : nullptr;
}

}  // namespace

FeGlobalAnimImpl::FeGlobalAnimImpl(const char* pszRig, const char* pszLocator) : m_pszRig(pszRig), m_pszLocator(pszLocator)
{
}

FeGlobalAnimImpl::~FeGlobalAnimImpl()
{
    Stop();
}

bool FeGlobalAnimImpl::Play(const char* pszName, const Gui::Ref<Gui::GridItemImpl>& ScreenItem)
{
    if (m_AnimId != -1) {
        QelAssertFailed(__FILE__, __LINE__, "m_AnimId == (~0)");
        Stop();
    }
    // The rig is made on first use and kept for later clips; a failed attempt is tried again at
    // the next Play.
    if (!m_AnimMesh &&
        Gui::RenderAccess::CreateInstanceIn(m_pszRig, kPopupRigLayer, IID_IXMeshInstance, m_AnimMesh) != Gui::RenderResult::kMade)
        return false;
    m_AnimId = m_AnimMesh->PlayAnim(pszName, 1.0f, 0.0f, 0.0f, false);
    // The lock must come before Update, which may unlock in this same call when the locator cannot
    // be read. With no clip there is no lock, and Update answers false at its first test.
    if (m_AnimId != -1) Gui::CoreImpl::LockAllInput(true);
    return Update(ScreenItem);
}

bool FeGlobalAnimImpl::Update(const Gui::Ref<Gui::GridItemImpl>& ScreenItem)
{
    if (m_AnimId == -1) return false;
    if (!ScreenItem) QelAssertFailed(__FILE__, __LINE__, "ScreenItem.IsValid()");
    FeBaseScreen* pScreen = AsPopupScreen(ScreenItem);
    if (ScreenItem && !pScreen) QelAssertFailed(__FILE__, __LINE__, "(Item == 0) || Item->IsKindOf(type::g_TypeId)");
    if (!m_AnimMesh->IsAnimDone(m_AnimId)) {
        ScreenItem.QueuePump();
        if (XSUCCEEDED(m_AnimMesh->GetNodeMatrix(m_pszLocator, m_Locator))) {
            if (pScreen) pScreen->SetPopupMatrix(&m_Locator);
            return true;
        }
    }
    m_AnimId = -1;
    if (pScreen) pScreen->SetPopupMatrix(nullptr);
    Gui::ScreenImpl::InvalidateLayout();
    Gui::CoreImpl::LockAllInput(false);
    return false;
}

void FeGlobalAnimImpl::Stop()
{
    if (!m_AnimMesh || m_AnimId == -1) return;
    m_AnimMesh->StopAnim(m_AnimId);
    m_AnimId = -1;
    Gui::CoreImpl::LockAllInput(false);
}

int32_t FeClassifyScreenChange(const Gui::BaseItemImpl* pOld, const Gui::BaseItemImpl* pNew)
{
    const GameState* pGameState = GameState::Get();
    if (pGameState && pGameState->IsState(GameState::kGameState_InMatch)) return 3;
    if (!pOld || !pNew) return 0;
    if (pOld->GetId() == kClassifyTitle) return 1;
    const auto NameOf = [](const Gui::BaseItemImpl* pItem) {
        return pItem->IsKindOf(FeBaseScreen::g_TypeId) ? static_cast<const FeBaseScreen*>(pItem)->GetBackgroundName()
                                                       : Gui::Text();
    };
    // An item that is no FeBaseScreen counts as having an empty background name, so two such items
    // compare equal and give 3.
    return NameOf(pOld) == NameOf(pNew) ? 3 : 2;
}
