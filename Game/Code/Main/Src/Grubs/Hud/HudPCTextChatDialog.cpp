/*
 * Fits the base text chat panel to a match. Setup starts the panel with its cursor off, and later
 * screen and focus changes switch the cursor through SetCursor. Screens the match knows are
 * resolved here and the others by the base class.
 */
#include "Grubs/Hud/HudPCTextChatDialog.h"

#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Hud/HudComponents.h"
#include "Grubs/Hud/HudEquipPanel.h"
#include "Grubs/Hud/HudMan.h"

namespace {

constexpr uint32_t kMatch = Gui::Hash::Of(HudPCTextChatDialog::kBaseScreen);

}  // namespace

bool HudPCTextChatDialog::IsKindOf(uint32_t TypeId) const
{
    return TypeId == g_TypeId || BasePCTextChatDialog::IsKindOf(TypeId);
}

void HudPCTextChatDialog::GetTypeId(uint32_t& TypeId) const
{
    TypeId = g_TypeId;
}

void HudPCTextChatDialog::Setup(uint32_t uUserMask, int32_t nUserIndex, const char* pszUnused, uint32_t uMaxLength,
                                const char* /*pszBaseScreen*/)
{
    ResetScreenStack(kMatch);
    if (CreatePanel()) {
        GetPanel()->SetCursorIndex(-1);
        GetPanel()->SetFlags(0, Gui::kBaseFlag_Focusable);
    }
    // The caller's base screen is ignored: the base class is given "Match" whatever was passed.
    BasePCTextChatDialog::Setup(uUserMask, nUserIndex, pszUnused, uMaxLength, kBaseScreen);
}

void HudPCTextChatDialog::SetCursor(int32_t nCursor) const
{
    Gui::BaseItemImpl* pPanel = GetPanel();
    if (!pPanel) return;
    pPanel->SetCursorIndex(nCursor);
    // The cast below is valid only for a list, so a panel of another kind gets the cursor itself
    // and has no children visited.
    if (!pPanel->IsKindOf(Gui::ListItemImpl::g_TypeId)) return;
    const auto* pList = static_cast<const Gui::ListItemImpl*>(pPanel);
    for (int32_t i = 0; i < pList->GetCount(); ++i)
        if (Gui::BaseItemImpl* pChild = pList->GetChild(i)) pChild->SetCursorIndex(nCursor);
}

void HudPCTextChatDialog::OnShownOverScreen(uint32_t uScreen)
{
    if (uScreen != kMatch) SetCursor(0);
    else if (!IsFocused()) SetCursor(-1);
}

void HudPCTextChatDialog::OnFocusChanged(bool bFocused, uint32_t uScreen)
{
    // Over other screens focus changes nothing, as OnShownOverScreen has already turned the cursor
    // on there.
    if (uScreen == kMatch) SetCursor(bFocused ? 0 : -1);
}

Gui::BaseItemImpl* HudPCTextChatDialog::FindScreenItem(uint32_t uScreen) const
{
    if (uScreen == Gui::Hash::Of("BlankScreen")) return nullptr;
    if (uScreen == Gui::Hash::Of("ScreenWeaponPanel")) {
        const HudMan* pHud = HudMan::GetInstance();
        const auto* pPanel = pHud ? static_cast<const HudEquipPanel*>(pHud->GetElement(kHudComponent_EquipPanel)) : nullptr;
        return pPanel ? pPanel->GetScreen() : nullptr;
    }
    if (uScreen == Gui::Hash::Of("ScreenPause")) {
        const Gui::Ref<Gui::GridItemImpl> root = FeGetGuiRootGrid();
        return root ? root->FindPath("BlankScreen.ScreenPause") : nullptr;
    }
    return BasePCTextChatDialog::FindScreenItem(uScreen);
}

XString HudPCTextChatDialog::GetOverlayScreenName(int32_t nIndex) const
{
    // The count must not exceed the length of kOverlayScreens, or this index would run past it. Of
    // 8 entries, 7 is the last; -1 and 8 go to the base class.
    if (nIndex >= 0 && nIndex < GetOverlayScreenCount()) return XString(kOverlayScreens[nIndex]);
    return BasePCTextChatDialog::GetOverlayScreenName(nIndex);
}
