// The scheme editor's weapon options ("ScreenSchemeWeaponOptions"): a gadget button per weapon on
// the equipment panel's places ("WeaponButton00".."WeaponButton64"), showing the weapon's starting
// ammunition and delay in the working scheme, each raised a step by its input and wrapping to 0,
// and a tooltip with the weapon's prompt over the highlighted button after a delay.
//
// A weapon's values are the scheme tree's child named as the weapon, with the numbers "ammo" and
// "delay". They change only in an editable working scheme: a shared list scheme would otherwise
// carry the change into every later match with it.

#include "Grubs/Menus/ScreenSchemeHandler.h"

#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/FrontEnd/FeScreenManager.h"
#include "Grubs/FrontEnd/GadgetButton.h"
#include "Grubs/Gui/GuiColour.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiFlowItemImpl.h"
#include "Grubs/Gui/GuiFormItemImpl.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiText.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Hud/HudEquipMapping.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Payloads/EquipData.h"

#include "QelScript/Datum.h"
#include "QelScript/Utils.h"

#include "XBase/QelAssert.h"
#include "XBase/Result.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

// Two digits with a leading zero, so position 3 is "WeaponButton03", unlike the option buttons'
// plain numbers.
constexpr const char* kWeaponPageButtonFormat = "WeaponButton%02d";
constexpr const char* kUnknownEquip = "[unknown equip]";
constexpr uint32_t kToolTipId = Gui::Hash::Of("ToolTip");
constexpr uint32_t kBackId = Gui::Hash::Of("Back");
constexpr uint32_t kTextAmmoId = Gui::Hash::Of("TextAmmo");
constexpr uint32_t kTextDelayId = Gui::Hash::Of("TextDelay");
// Stored as the ammunition value itself, so it must stay the largest uint8_t: StepWeapon relies on
// it wrapping to 0 when raised.
constexpr uint8_t kUnlimited = 255;
// The delay cycle runs from 0 to this value inclusive, ten settings in all.
constexpr uint8_t kMaxDelay = 9;

// The most rounds each equipment may start with: 10 (then unlimited) unless listed.
constexpr std::array<uint8_t, kEquip_Max> MakeAmmoLimits()
{
    // A limit of 10 is what opens the way to unlimited, since StepWeapon turns a count of 10 into
    // kUnlimited. A lower limit wraps before that: the girder's 4 gives 0, 1, 2, 3, 4, 0.
    std::array<uint8_t, kEquip_Max> limits{};
    for (uint8_t& limit : limits) limit = 10;
    limits[kEquip_Nothing] = 0;
    limits[kEquip_SentryGun] = 2;
    limits[kEquip_Electromagnet] = 2;
    limits[kEquip_Girder] = 4;
    limits[kEquip_PlugHole] = 2;
    limits[kEquip_GrubCharm] = 2;
    limits[kEquip_PobjectSpawner] = 1;
    return limits;
}
constexpr std::array<uint8_t, kEquip_Max> kAmmoLimits = MakeAmmoLimits();

const HudEquipMapping& Places()
{
    // Built on the first call and shared by later ones.
    static const HudEquipMapping s_Places;
    return s_Places;
}

const char* WeaponName(uint32_t uEquip)
{
    // Guards the name table against an index beyond its end; the placeholder is returned instead.
    return uEquip < kEquip_Max ? EquipTable::GetName(static_cast<int32_t>(uEquip)) : kUnknownEquip;
}

// A value of the weapon's child; 0 after a report when it does not read.
uint8_t ReadWeaponValue(const QelScript::Datum* pWeapon, const char* pszKey)
{
    uint8_t uValue = 0;
    // The key comes before the datum. On failure 0 is returned explicitly, whatever the call may
    // have left in uValue.
    if (XFAILED(QelScript::ToNumber(pszKey, pWeapon, uValue))) {
        QelAssertFailed(__FILE__, __LINE__, "((HRESULT)(Result) >= 0)");
        return 0;
    }
    return uValue;
}

void FlashText(Gui::BaseItemImpl* pText, uint32_t uColour, uint32_t uMilliseconds)
{
    // Null and items of another kind are ignored, so callers can pass the result of a lookup
    // straight in.
    if (pText && pText->IsKindOf(Gui::TextItemImpl::g_TypeId))
        static_cast<Gui::TextItemImpl*>(pText)->StartFade(Gui::Colour::FromValue(uColour), uMilliseconds);
}

}  // namespace

// ---- Opening and showing ------------------------------------------------------------------------

void ScreenSchemeHandler::OpenWeaponPage()
{
    if (!CreatePage(kWeaponPage, &WeaponPageEventFunction)) return;
    // Starts the chain of pump events that drives the tooltip: each one handled queues the next.
    // Without this first one the tooltip would never appear.
    m_SubMenu.QueuePump();
    // The second argument names the flags to clear, so this hides the tooltip until a button has
    // been highlighted long enough.
    if (Gui::BaseItemImpl* tip = m_SubMenu->FindById(kToolTipId)) tip->SetFlags(0, Gui::kBaseFlag_Shown);
    FeGoToScreenItem(m_SubMenu, nullptr, kChangeSeconds, m_GuiUser);
    // ShowAllWeapons sets only the positions that some weapon maps to. Clearing all of them first
    // leaves the others at 0, so they ignore input rather than keep a state from an earlier
    // opening.
    for (uint8_t& bEnabled : m_WeaponEnabled) bEnabled = 0;
    ShowAllWeapons();
}

void ScreenSchemeHandler::ShowAllWeapons()
{
    for (uint32_t uEquip = 0; uEquip < kEquip_Max; ++uEquip) {
        // The loop goes by weapon, not by button: the equipment panel's mapping gives each weapon
        // its position, and one whose slot lies outside the page's buttons is not shown.
        const int32_t nSlot = Places().GetEntry(0, static_cast<int32_t>(uEquip)).Slot;
        if (nSlot >= 0 && nSlot < static_cast<int32_t>(kWeaponButtons)) ShowWeapon(static_cast<uint32_t>(nSlot), uEquip);
    }
}

GadgetButton* ScreenSchemeHandler::FindWeaponButton(uint32_t uPosition) const
{
    const Gui::Ref<Gui::BaseItemImpl> item = m_SubMenu.FindPathF(kWeaponPageButtonFormat, uPosition);
    // Null covers both a missing item and one that is not a gadget button. The caller gets a plain
    // pointer without a reference of its own, so it should not be kept beyond the page's life.
    return item && item->IsKindOf(GadgetButton::g_TypeId) ? static_cast<GadgetButton*>(item.Get()) : nullptr;
}

uint8_t ScreenSchemeHandler::GetAmmoLimit(uint32_t uEquip)
{
    return uEquip < kEquip_Max ? kAmmoLimits[uEquip] : 0;
}

bool ScreenSchemeHandler::ReadWeapon(const Scheme& scheme, uint32_t uEquip, uint8_t& uAmmo, uint8_t& uDelay)
{
    // Cleared before anything can fail, because ShowWeapon ignores the result and shows whatever
    // is here.
    uAmmo = 0;
    uDelay = 0;
    const QelScript::Datum* pWeapon = scheme.FindDatum(WeaponName(uEquip));
    if (!pWeapon) {
        QelAssertFailed(__FILE__, __LINE__, "pWeapon");
        return false;
    }
    uAmmo = ReadWeaponValue(pWeapon, "ammo");
    uDelay = ReadWeaponValue(pWeapon, "delay");
    return true;
}

// Returns true only when a new value was stored; IncreaseValue flashes and marks the change on
// that alone.
bool ScreenSchemeHandler::StepWeapon(Scheme& scheme, uint32_t uEquip, bool bAmmo)
{
    // Passing the turn and surrendering have no values to step. The upper bound also protects the
    // kAmmoLimits index below.
    if (uEquip == kEquip_PassTurn || uEquip == kEquip_Surrender || uEquip >= kEquip_Max) return false;
    if (!scheme.IsEditable()) return false;
    QelScript::Datum* pWeapon = scheme.FindDatum(WeaponName(uEquip));
    if (!pWeapon) {
        QelAssertFailed(__FILE__, __LINE__, "pWeapon");
        return false;
    }
    const char* pszKey = bAmmo ? "ammo" : "delay";
    const uint8_t uOld = ReadWeaponValue(pWeapon, pszKey);
    uint8_t uNew = 0;
    if (bAmmo) {
        // The cast matters for unlimited: 255 + 1 becomes 0 in eight bits, which starts the cycle
        // again.
        uNew = static_cast<uint8_t>(uOld + 1);
        // The limit is tested before the 10. With limit 10, 8 gives 9, 9 gives 10 and so 255, and
        // 255 gives 0; with limit 2, 2 gives 3 and so 0. A stored 40 gives 41, which is over the
        // limit, and also returns to 0.
        if (uNew > kAmmoLimits[uEquip]) uNew = 0;
        else if (uNew == 10) uNew = kUnlimited;
    } else {
        // A hand-edited delay above the cycle goes back to 0 rather than on to 255.
        uNew = uOld >= kMaxDelay ? 0 : static_cast<uint8_t>(uOld + 1);
    }
    return XSUCCEEDED(QelScript::SetNumber(pszKey, pWeapon, uint32_t{uNew}));
}

void ScreenSchemeHandler::ShowWeapon(uint32_t uPosition, uint32_t uEquip)
{
    if (uPosition >= kWeaponButtons) return;
    const char* pszName = WeaponName(uEquip);
    uint8_t uAmmo = 0;
    uint8_t uDelay = 0;
    // A weapon the scheme lacks shows 0 and 0.
    ReadWeapon(WorkingScheme(), uEquip, uAmmo, uDelay);
    // Recorded before the button is looked up, so the flag is right even when the page lacks that
    // button. The input handling relies on it.
    m_WeaponEnabled[uPosition] = EquipData::IsEquipEnabled(pszName) ? 1 : 0;
    GadgetButton* pButton = FindWeaponButton(uPosition);
    if (!pButton) return;
    // The button remembers its weapon from here, and IncreaseValue and the tooltip later ask it
    // back with GetEquipment.
    pButton->SetEquipment(false, uEquip, uAmmo, uDelay);
    pButton->SetViewMode(m_WeaponEnabled[uPosition] ? GadgetButton::kView_Editable : GadgetButton::kView_Empty, false);
}

// ---- Raising the values -------------------------------------------------------------------------

void ScreenSchemeHandler::IncreaseAmmo(uint32_t uPosition)
{
    IncreaseValue(uPosition, true);
}

void ScreenSchemeHandler::IncreaseDelay(uint32_t uPosition)
{
    IncreaseValue(uPosition, false);
}

void ScreenSchemeHandler::IncreaseValue(uint32_t uPosition, bool bAmmo)
{
    // The range check comes first: a position beyond the page gives a null button, and the next
    // test then stops before it indexes m_WeaponEnabled.
    GadgetButton* pButton = uPosition < kWeaponButtons ? FindWeaponButton(uPosition) : nullptr;
    if (!pButton || !m_WeaponEnabled[uPosition]) return;
    const uint32_t uEquip = pButton->GetEquipment();
    if (!StepWeapon(WorkingScheme(), uEquip, bAmmo)) return;
    // Reads the values back from the scheme, so the button shows what was stored, not what was
    // asked for.
    ShowWeapon(uPosition, uEquip);
    const uint32_t uTextId = bAmmo ? kTextAmmoId : kTextDelayId;
    // The same text id is looked up from the page and then from the button, so each flashes with
    // its own colour and duration.
    FlashText(m_SubMenu ? m_SubMenu->FindById(uTextId) : nullptr, kPageFlashColour, kPageFlashMilliseconds);
    FlashText(pButton->FindById(uTextId), kButtonFlashColour, kButtonFlashMilliseconds);
    MarkChanged();
}

// ---- The tooltip ----------------------------------------------------------------------------------

namespace {

// The place moved as little as keeps the whole item on the page: beside a button of the page's
// outer columns the tooltip's offset would put part of it past the window's edge.
Gui::Vector2 InsidePage(const Gui::BaseItemImpl& page, const Gui::BaseItemImpl& item, Gui::Vector2 place)
{
    // Positions are measured between centres, so the item may move by half the difference in size.
    // A page 800 wide and an item 200 wide give a reach of 300, and an x of 350 becomes 300. An
    // item larger than the page gets a reach of 0 and is centred; the max also keeps std::clamp's
    // lower bound from exceeding its upper one.
    const float fReachX = std::max(0.0f, (page.GetWidth() - item.GetWidth()) * 0.5f);
    const float fReachY = std::max(0.0f, (page.GetHeight() - item.GetHeight()) * 0.5f);
    return {std::clamp(place.x, -fReachX, fReachX), std::clamp(place.y, -fReachY, fReachY)};
}

}  // namespace

void ScreenSchemeHandler::OnWeaponHighlighted(Gui::BaseItemImpl* pItem)
{
    if (!pItem || !m_SubMenu) return;
    // Points Back's upward link at the item just highlighted, so going up from Back returns there.
    // Back itself is excluded, or the link would lead to itself. This runs before the gadget
    // button check, so it holds for other items too.
    if (pItem->GetId() != kBackId && m_SubMenu->IsKindOf(Gui::FormItemImpl::g_TypeId))
        Gui::Ref<Gui::FormItemImpl>(m_SubMenu).SetLink(Gui::kNavLink_Up, kBackId, pItem->GetId());
    if (!pItem->IsKindOf(GadgetButton::g_TypeId)) return;
    const Gui::Ref<Gui::GridItemImpl> tip(m_SubMenu->FindById(kToolTipId));
    if (!tip) return;
    // Hidden at once, so the new text and place are never seen before the delay has run again.
    tip->SetFlags(0, Gui::kBaseFlag_Shown);
    const uint32_t uEquip = static_cast<GadgetButton*>(pItem)->GetEquipment();
    Gui::Text prompt;
    // An index beyond the table leaves the prompt as constructed, and the tooltip then loses the
    // previous weapon's text.
    if (uEquip < kEquip_Max) prompt.SetFromId(Gui::Hash::Of(EquipTable::GetPromptKey(static_cast<int32_t>(uEquip))));
    if (const Gui::Ref<Gui::BaseItemImpl> name = tip.FindPath("ItemName"); name && name->IsKindOf(Gui::FlowItemImpl::g_TypeId))
        static_cast<Gui::FlowItemImpl*>(name.Get())->SetText(prompt);
    const Gui::Vector2 place = m_SubMenu.GetChildLayout(Gui::Ref<Gui::BaseItemImpl>(pItem));
    m_SubMenu.SetChildPosition(Gui::Ref<Gui::BaseItemImpl>(tip.Get()),
                               InsidePage(*m_SubMenu.Get(), *tip.Get(), {place.x + kToolTipOffsetX, place.y + kToolTipOffsetY}));
    // Each highlight restarts both times, and the hide time counts from the showing. With a clock
    // of 1000 and delays of 500 and 3000, it shows after 1500 and hides after 4500.
    m_ToolTipShowAt = Now() + m_ToolTipShowDelay;
    m_ToolTipHideAt = m_ToolTipShowAt + m_ToolTipHideDelay;
}

// Works in two stages, with 0 meaning that nothing is pending: while a show time is set the hide
// time is not looked at, so the tooltip cannot be hidden before it was shown.
void ScreenSchemeHandler::UpdateToolTip()
{
    const uint32_t uNow = Now();
    Gui::BaseItemImpl* tip = m_SubMenu ? m_SubMenu->FindById(kToolTipId) : nullptr;
    // Compared wrap-safe: the clock is 32-bit milliseconds.
    if (m_ToolTipShowAt != 0) {
        // The signed difference stays right across the wrap: a show time of 0xFFFFFFF0 and a clock
        // of 5 differ by 21, so the time has passed, though 5 is the smaller number.
        if (static_cast<int32_t>(uNow - m_ToolTipShowAt) <= 0) return;
        // Cleared even if the page has no tooltip item, so the countdown still moves on to the
        // hide stage.
        m_ToolTipShowAt = 0;
        if (tip) tip->SetFlags(Gui::kBaseFlag_Shown, 0);
        return;
    }
    if (m_ToolTipHideAt != 0 && static_cast<int32_t>(uNow - m_ToolTipHideAt) > 0) {
        m_ToolTipHideAt = 0;
        if (tip) tip->SetFlags(0, Gui::kBaseFlag_Shown);
    }
}

// ---- Events ---------------------------------------------------------------------------------------

bool ScreenSchemeHandler::WeaponPageEventFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    auto* pEditor = pItem ? reinterpret_cast<ScreenSchemeHandler*>(pItem->GetHandlerData()) : nullptr;
    if (!pEditor) return FeBaseScreenHandler::OnGuiEvent(nullptr, pItem, pEvent);
    return pEditor->OnWeaponPageEvent(pItem, pEvent);
}

bool ScreenSchemeHandler::OnWeaponPageEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    const int32_t nKind = pEvent->GetKind();
    // The kind is checked before the cast; for events that concern no item this stays null, and
    // the branches below have to allow for that.
    Gui::BaseItemImpl* pAbout =
        pEvent->IsKindOf(Gui::ItemEventImpl::g_TypeId) ? static_cast<Gui::ItemEventImpl*>(pEvent)->GetItem() : nullptr;
    // Handled before the pump branch so that a dying page queues nothing more. Releasing the
    // handle allows the next page to be opened.
    if (nKind == Gui::kEvent_KillFinal && pItem == m_SubMenu.Get()) {
        m_SubMenu.Release();
        return FeBaseScreenHandler::OnGuiEvent(nullptr, pItem, pEvent);
    }
    if (nKind == Gui::kEvent_Pump && pItem == m_SubMenu.Get()) {
        UpdateToolTip();
        // Queues the next pump, which keeps the tooltip clock running as long as the page lives.
        m_SubMenu.QueuePump();
    } else if (nKind == Gui::kEvent_FocusGained) {
        OnWeaponHighlighted(pAbout);
    } else if (nKind == Gui::kEvent_InputPressReleased && pEvent->IsKindOf(Gui::InputEventImpl::g_TypeId)) {
        const auto uChannel = static_cast<uint32_t>(static_cast<const Gui::InputEventImpl*>(pEvent)->GetChannel());
        if (uChannel == m_IncreaseAmmoChannel || uChannel == m_IncreaseDelayChannel) {
            for (uint32_t uPosition = 0; uPosition < kWeaponButtons; ++uPosition) {
                // The null test on pAbout is needed: a position without a button also yields null,
                // and the two would compare equal. Positions that are not enabled are passed over,
                // so a press there goes on to the base behaviour.
                if (!m_WeaponEnabled[uPosition] || !pAbout || FindWeaponButton(uPosition) != pAbout) continue;
                IncreaseValue(uPosition, uChannel == m_IncreaseAmmoChannel);
                // The press counts as handled even if the value stayed the same, as with a scheme
                // that is not editable.
                return true;
            }
        }
    }
    return FeBaseScreenHandler::OnGuiEvent(nullptr, pItem, pEvent);
}
