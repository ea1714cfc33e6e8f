/*
 * Fills the weapon buttons once and then follows the focus to describe the highlighted weapon.
 * Initialise finds each equipment's button through a HudEquipMapping and stores the equipment
 * number in it; ShowHighlighted reads that number back from the focused button, so no second table
 * links buttons to weapons. Both apply the same IsEquipEnabled test, so a weapon drawn as an empty
 * place also shows no name or explanation. Back leaves at once, as the page has nothing to store.
 */
#include "Grubs/Menus/ScreenHTPWeaponPanelHandler.h"

#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/FrontEnd/FeScreenManager.h"
#include "Grubs/FrontEnd/GadgetButton.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiFlowItemImpl.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiText.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Gui/GuiTextLibImpl.h"
#include "Grubs/Hud/HudEquipMapping.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Payloads/EquipData.h"
#include "Grubs/Users/PCControlTextHelper.h"

#include <cstring>
#include <string>

namespace {

constexpr const char* kWeaponButtonFormat = "WeaponButton%02d";
constexpr const char* kPromptSuffix = ".Prompt";
// The panel's first layout places the buttons.
constexpr int32_t kHelpLayout = 0;

// The mapping is built on the first call and then kept for the rest of the run.
const HudEquipMapping& HelpPanelPlaces()
{
    static const HudEquipMapping s_Places;
    return s_Places;
}

void ShowHelpItem(Gui::BaseItemImpl* pItem, bool bShow)
{
    // Callers pass the result of FindById straight in, so a child the layout lacks is simply
    // skipped.
    if (!pItem) return;
    // SetFlags takes the bits to set first and the bits to clear second.
    if (bShow) pItem->SetFlags(Gui::kBaseFlag_Shown, 0);
    else pItem->SetFlags(0, Gui::kBaseFlag_Shown);
}

}  // namespace

ScreenHTPWeaponPanelHandler::ScreenHTPWeaponPanelHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName)
    : FeBaseScreenHandler(Parent, uName)
{
    if (m_Screen) m_Screen->SetHandler(&EventFunction);
}

FeBaseScreenHandler* ScreenHTPWeaponPanelHandler::Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName,
                                                         const FeScreenArgs&)
{
    return new ScreenHTPWeaponPanelHandler(Parent, uName);
}

void ScreenHTPWeaponPanelHandler::Initialise()
{
    if (!m_Screen) return;
    for (int32_t nEquip = 0; nEquip < static_cast<int32_t>(kEquip_Max); ++nEquip) {
        const int32_t nSlot = HelpPanelPlaces().GetEntry(kHelpLayout, nEquip).Slot;
        // Equipment whose slot lies outside 0 to kButtons - 1 has no place in this layout and is
        // left out.
        if (nSlot < 0 || nSlot >= static_cast<int32_t>(HudEquipMapping::kButtons)) continue;
        const Gui::Ref<Gui::BaseItemImpl> item = m_Screen.FindPathF(kWeaponButtonFormat, nSlot);
        // The cast below is only valid for a GadgetButton, so an item of another type under the
        // button's name is passed over.
        if (!item || !item->IsKindOf(GadgetButton::g_TypeId)) continue;
        auto* pButton = static_cast<GadgetButton*>(item.Get());
        const auto uEquip = static_cast<uint32_t>(nEquip);
        if (EquipData::IsEquipEnabled(EquipTable::GetName(nEquip))) {
            // The weapon with no numbers: this page shows what each one is, not what a scheme gives.
            pButton->SetEquipment(true, uEquip, GadgetButton::kUnlimitedAmmo, 0);
            pButton->SetViewMode(GadgetButton::kView_Usable, false);
            ShowHelpItem(pButton->FindById(Gui::Hash::Of("BoxItem")), true);
            ShowHelpItem(pButton->FindById(Gui::Hash::Of("TextAmmo")), false);
            ShowHelpItem(pButton->FindById(Gui::Hash::Of("TextDelay")), false);
            pButton->SetAmmoText(true);
        } else {
            // The number is stored even for a disabled weapon; the empty view hides it here, and
            // ShowHighlighted tests it again on focus.
            pButton->SetEquipment(true, uEquip, 0, 0);
            pButton->SetViewMode(GadgetButton::kView_Empty, false);
        }
    }
}

XString ScreenHTPWeaponPanelHandler::ExplanationKeyOf(const char* pszPromptKey)
{
    if (!pszPromptKey) return XString();
    std::string key(pszPromptKey);
    const size_t uSuffix = std::strlen(kPromptSuffix);
    // The suffix is cut only where the key is long enough to hold it.
    if (key.size() >= uSuffix && key.compare(key.size() - uSuffix, uSuffix, kPromptSuffix) == 0) key.resize(key.size() - uSuffix);
    // For "Gui.WeaponPanel.Bazooka.Prompt" the cut leaves "Gui.WeaponPanel.Bazooka", whose last
    // dot is at index 15, so the part from index 16, "Bazooka", is taken.
    const size_t uDot = key.rfind('.');
    // Refuses a key with no dot, with its only dot in front, or with nothing behind the last one.
    // "Gui.Prompt" shrinks to "Gui" and so gives an empty key.
    if (uDot == std::string::npos || uDot == 0 || uDot + 1 >= key.size()) return XString();
    return XString((std::string(kExplanationPrefix) + key.substr(uDot + 1)).c_str());
}

void ScreenHTPWeaponPanelHandler::ShowHighlighted(const Gui::BaseItemImpl* pHighlighted)
{
    Gui::BaseItemImpl* pName = m_Screen ? m_Screen->FindById(Gui::Hash::Of("WeaponName")) : nullptr;
    Gui::BaseItemImpl* pExplanation = m_Screen ? m_Screen->FindById(Gui::Hash::Of("WeaponExplanation")) : nullptr;
    const GadgetButton* pButton =
        pHighlighted && pHighlighted->IsKindOf(GadgetButton::g_TypeId) ? static_cast<const GadgetButton*>(pHighlighted) : nullptr;
    const int32_t nEquip = pButton ? static_cast<int32_t>(pButton->GetEquipment()) : -1;
    // The range test stands before GetName, so the table is not asked for -1, the value used when
    // no weapon button is highlighted.
    const bool bKnown = nEquip >= 0 && nEquip < static_cast<int32_t>(kEquip_Max) && EquipData::IsEquipEnabled(EquipTable::GetName(nEquip));
    if (!bKnown) {
        ShowHelpItem(pName, false);
        ShowHelpItem(pExplanation, false);
        return;
    }
    const char* pszPrompt = EquipTable::GetPromptKey(nEquip);
    if (pName && pName->IsKindOf(Gui::TextItemImpl::g_TypeId)) {
        Gui::Text name;
        // The name can be set by its id, while the explanation below needs its characters in hand
        // first, because the control tokens are replaced inside the string.
        name.SetFromId(Gui::Hash::Of(pszPrompt));
        static_cast<Gui::TextItemImpl*>(pName)->SetText(name);
        ShowHelpItem(pName, true);
    }
    if (pExplanation && pExplanation->IsKindOf(Gui::FlowItemImpl::g_TypeId)) {
        const XString key = ExplanationKeyOf(pszPrompt);
        // A key the text library does not know is shown as the key itself; an empty key gives an
        // empty explanation.
        const char* pszText = key.IsEmpty() ? nullptr : Gui::TextLibImpl::Lookup(key.CStr());
        // Our own text with the bound keys put in; it is shown as it is, never used as a format.
        XString explanation(pszText ? pszText : key.CStr());
        // The replacement runs again on each highlight and works on the local copy, so the
        // library's text keeps its tokens for the next time.
        PCControlTextHelper::ReplaceControlTokens(explanation, true);
        Gui::Text text;
        text.FromString(explanation.CStr());
        static_cast<Gui::FlowItemImpl*>(pExplanation)->SetText(text);
        ShowHelpItem(pExplanation, true);
    }
}

// ---- Events -------------------------------------------------------------------------------------

bool ScreenHTPWeaponPanelHandler::EventFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    return FeBaseScreenHandler::EventFunctionOf<ScreenHTPWeaponPanelHandler>(pItem, pEvent);
}

bool ScreenHTPWeaponPanelHandler::OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    const int32_t nKind = pEvent->GetKind();
    // There is no return here, so the base still receives the focus event. A focus event that
    // carries no item passes null, which hides both texts.
    if (nKind == Gui::kEvent_FocusGained)
        ShowHighlighted(pEvent->IsKindOf(Gui::ItemEventImpl::g_TypeId) ? static_cast<const Gui::ItemEventImpl*>(pEvent)->GetItem() : nullptr);
    if (nKind == kGuiEvent_BackActivated) {
        FeGoBack(kChangeSeconds, static_cast<uint32_t>(FeUserOf(pEvent, static_cast<int32_t>(m_GuiUser))));
        return true;
    }
    return FeBaseScreenHandler::OnGuiEvent(this, pItem, pEvent);
}
