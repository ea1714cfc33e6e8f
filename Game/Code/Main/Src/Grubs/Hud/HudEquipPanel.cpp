/*
 * Runs the equipment panel in two passes that meet in a few shared fields. Button presses and
 * hot-keys only set the pending selection or the close flag, or send through the game hooks;
 * LogicalUpdate later turns these into filter calls, purchases and the hiding of the panel.
 * GraphicalUpdate compares change counts of the list and the top filter with those of the last
 * redraw and calls Rebuild when they differ. Show and Hide bracket the life of the screen, and the
 * layout picked on opening decides which mapping table and which buttons the refresh methods use.
 * Initialise has to come first, as it registers the list the looks are worked out from.
 */
#include "Grubs/Hud/HudEquipPanel.h"

#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/ReplayMan.h"
#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/FrontEnd/GadgetButton.h"
#include "Grubs/Gadgets/EquipFilter.h"
#include "Grubs/Game/GameHooks.h"
#include "Grubs/Gui/GuiBaseItem.h"
#include "Grubs/Gui/GuiChatImpl.h"
#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Gui/GuiDataLibImpl.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/Hud/HudRender.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Payloads/EquipData.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Sound/SoundMan.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/LogicalGuiInput.h"
#include "Grubs/Users/UserMan.h"
#include "Grubs/World/GrubGroupMan.h"

#include "QelScript/Utils.h"

#include "app/IXOnlineManagers.h"
#include "app/QelTaskAppBase.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>

namespace {

// The items of the panel's screens, by name hash.
struct PanelItemIds
{
    uint32_t ArrowLeft = Gui::Hash::Of("ArrowLeft");
    uint32_t ArrowRight = Gui::Hash::Of("ArrowRight");
    uint32_t ToolTip = Gui::Hash::Of("ToolTip");
    uint32_t WeaponName = Gui::Hash::Of("WeaponName");
    uint32_t CoinCost = Gui::Hash::Of("CoinCost");
    uint32_t Ammo = Gui::Hash::Of("Ammo");
    uint32_t Purchase = Gui::Hash::Of("Purchase");
    uint32_t CoinAmount = Gui::Hash::Of("CoinAmount");
    uint32_t TextInventory = Gui::Hash::Of("TextInventory");
    uint32_t TextShop = Gui::Hash::Of("TextShop");
    uint32_t ShoulderL = Gui::Hash::Of("ShoulderL");
    uint32_t ShoulderR = Gui::Hash::Of("ShoulderR");
};

// Built on the first call and kept, so the names are not hashed again at each lookup.
const PanelItemIds& Ids()
{
    static const PanelItemIds ids;
    return ids;
}

// "WeaponButton00" ... "WeaponButton64".
uint32_t ButtonId(int32_t nSlot)
{
    // The table is filled once, on the first call. The two-digit format matters because the hash
    // covers the whole name: slot 7 is "WeaponButton07", not "WeaponButton7".
    static const auto ids = [] {
        std::array<uint32_t, HudEquipPanel::kButtonCount> out{};
        for (uint32_t s = 0; s < out.size(); ++s) {
            char name[24];
            std::snprintf(name, sizeof name, "WeaponButton%02u", s);
            out[s] = Gui::Hash::Of(name);
        }
        return out;
    }();
    // A slot outside 0..64 gives id 0 instead of reading past the table; FindButton then reports
    // it if no button answers to that id.
    return nSlot >= 0 && nSlot < static_cast<int32_t>(ids.size()) ? ids[static_cast<size_t>(nSlot)] : 0;
}

constexpr Gui::Colour kTabNormal = Gui::Colour::FromArgb(255, 255, 255, 255);
constexpr Gui::Colour kTabHighlight = Gui::Colour::FromArgb(255, 255, 214, 90);
constexpr uint32_t kToolTipLayout = 0;
// Where layout 0's tooltip stands from the focused button: left of it and above (GUI y is up).
constexpr Gui::Vector2 kToolTipOffset{-130.0f, 70.0f};

// The handler data is the panel's own address, given when the screen is created, so the panel has
// to outlive its screen. An event from a screen other than the one the panel holds now is left
// unhandled.
bool OnPanelScreenEvent(Gui::BaseItemImpl* pScreen, Gui::BaseEventImpl* pEvent)
{
    if (!pScreen || !pEvent) return false;
    auto* pPanel = reinterpret_cast<HudEquipPanel*>(pScreen->GetHandlerData());
    return pPanel && pPanel->GetScreen() == pScreen && pPanel->HandleScreenEvent(*pEvent);
}

}  // namespace

HudEquipPanel::HudEquipPanel()
{
    // Every entry delayed until the team logic writes the team's values.
    for (EquipPanelCell::Entry& entry : m_DefaultList.m_Entries) entry = {1, 0, 1, -1, 0};
}

// Reports a bad id and goes on, so a caller must test the result before using the id as an index
// into the list.
bool HudEquipPanel::CheckEquipId(int32_t EquipID)
{
    if (EquipID >= 0 && EquipID < static_cast<int32_t>(kEquip_Max)) return true;
    QelAssertFailed(__FILE__, __LINE__, "(0 <= EquipID) && (EquipID < kEquip_Max)");
    return false;
}

void HudEquipPanel::Initialise()
{
    m_nHeldEquip = 1;
    m_nTop = -1;
    std::fill(std::begin(m_apFilters), std::end(m_apFilters), nullptr);
    m_nPendingSelection = kNoSelection;
    m_bControllable = true;
    m_bOpen = false;
    m_bShopAvailable = false;
    m_bCloseRequested = false;
    m_nGridLayout = 2;
    m_bShopActive = false;
    m_bRebuildWanted = false;
    // One off the current count, so the first GraphicalUpdate with a filter on the stack finds a
    // difference and asks for a redraw.
    m_uListRevision = m_DefaultList.m_ChangeCount - 1;
    m_uFilterRevision = ~0u;
    m_pRevisedFilter = nullptr;
    m_uToolTipShowTime = 0;
    m_uToolTipHideTime = 0;
    Listen();
}

// The team logic writes the current team's entries into the panel's list while it is registered.
void HudEquipPanel::Listen()
{
    // Called again in each logical update, because the team logic can be another object by then.
    // The remembered pointer keeps the list from being registered anew each time, and the earlier
    // object is not touched, as it may be gone.
    TeamLogic* pTeams = TeamLogic::GetInstance();
    if (pTeams == m_pListenedTeams) return;
    m_pListenedTeams = pTeams;
    if (pTeams) pTeams->SetEquipListener(&m_DefaultList);
}

void HudEquipPanel::Shutdown()
{
    // Unregisters only from the team logic this panel registered with; a different instance may
    // have another listener.
    if (TeamLogic* pTeams = TeamLogic::GetInstance(); pTeams && pTeams == m_pListenedTeams) pTeams->SetEquipListener(nullptr);
    m_pListenedTeams = nullptr;
    Hide(0);
}

void HudEquipPanel::LoadSettings(const QelScript::Datum& settings)
{
    m_Mapping.LoadCosts(settings);
    float fSeconds = 0.0f;
    // Seconds in the settings become milliseconds: 1.5 gives 1500. The upper bound keeps the
    // product under 4.0e9, which still fits 32 unsigned bits, so the cast is defined; zero,
    // negative, too large or NaN values fail the test and give 0. If the setting cannot be read,
    // the former delay stays.
    if (XSUCCEEDED(QelScript::ToNumber("EquipToolTipShowDelay", &settings, fSeconds)))
        m_uToolTipShowDelay = fSeconds > 0.0f && fSeconds < 4.0e6f ? static_cast<uint32_t>(fSeconds * 1000.0f) : 0;
    else
        QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(Result) && \"ToolTipShowDelay missing in HUD.txt\"");
    // Same conversion and bounds as the show delay. This delay counts from the moment the tooltip
    // appears, not from the focus change.
    if (XSUCCEEDED(QelScript::ToNumber("EquipToolTipHideDelay", &settings, fSeconds)))
        m_uToolTipHideDelay = fSeconds > 0.0f && fSeconds < 4.0e6f ? static_cast<uint32_t>(fSeconds * 1000.0f) : 0;
    else
        QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(Result) && \"ToolTipHideDelay missing in HUD.txt\"");
}

// The users of this machine are its peeps: in a network match a team without one is played on
// another machine, whose player the blank screen stands for here, and the panel cannot be steered.
// Offline every team is (a computer's team has no user).
void HudEquipPanel::Show(int32_t /*nPerFrame*/)
{
    if (m_bOpen) return;
    m_bOpen = true;
    const int32_t nTeam = HudRender::CurrentTeam();
    // Worked out before OpenScreen, which picks the blank screen from it. A negative team counts
    // as controllable.
    m_bControllable = nTeam < 0 || !MatchSpec::GetIsNetworkGame() || UserMan::TeamToPeepIndex(nTeam) != kInvalidPeep;
    OpenScreen();
}

void HudEquipPanel::Hide(int32_t /*nPerFrame*/)
{
    if (!m_bOpen) return;
    m_bOpen = false;
    // Availability of the shop lasts for one opening. EnableShop has to be called again before the
    // next Show, since OpenScreen reads the flag when it decides whether to show the right arrow.
    m_bShopAvailable = false;
    m_bControllable = true;
    CloseScreen();
}

// ---- The screen ---------------------------------------------------------------------------------

void HudEquipPanel::OpenScreen()
{
    // Without a GUI holding the front end's records (a program without a front end) the panel has
    // no screen.
    const Gui::Ref<Gui::GridItemImpl> root = FeGetGuiRootGrid();
    // An existing screen is kept, so a second call does not create another one over it.
    if (m_Screen || !root || !Gui::DataLibImpl::HasBody()) return;
    // A turn played back shows no panel to choose from: the replay repeats the recorded choice.
    m_nScreenLayout = m_bControllable && !ReplayMan::IsAnyPlayingBack() ? (GetLayout() == 1 ? 1 : 0) : 2;
    // Layout 2 from GetLayout still opens the Battlegrounds screen, because m_nScreenLayout maps
    // everything but 1 to 0. Here 2 means the blank screen, which is not the same as the team's
    // layout 2.
    const char* pszScreen = m_nScreenLayout == 1   ? "ScreenWeaponsPanelALT"
                            : m_nScreenLayout == 0 ? "ScreenWeaponsPanelBattlegrounds"
                                                   : "BlankScreen";
    Gui::BaseItem::Create(&OnPanelScreenEvent, m_Screen, Gui::Hash::Of(pszScreen), reinterpret_cast<uintptr_t>(this));
    if (!m_Screen) return;
    m_Screen.SetUserData(reinterpret_cast<uintptr_t>(this));
    root.AddChild(m_Screen);
    const int32_t nTeam = HudRender::CurrentTeam();
    const int32_t nUser = nTeam >= 0 ? UserMan::TeamToGuiUser(nTeam) : -1;
    m_bShopActive = false;
    // The user mask has one bit per GUI user, so user 2 gives 4. The bound of 8 also keeps a
    // negative index out of the shift.
    if (m_nScreenLayout != 2) {
        // A team without a GUI user of its own is steered by any user of this machine.
        if (nUser >= 0 && nUser < 8) m_Screen.SetUserMask(1u << nUser);
        Rebuild();
        // m_bShopActive was cleared above, so this plays no sound and leaves the arrows alone; it
        // colours the tabs and fills the buttons. It calls RefreshInventory itself, so the buttons
        // are filled even if Rebuild returned early because the screen was not shown yet.
        SwitchToInventory();
        if (nUser >= 0 && m_nHeldEquip != kNoSelection)
            if (GadgetButton* pHeld = FindEquipButton(m_nHeldEquip)) Gui::CoreImpl::SetFocus(nUser, pHeld);
    } else {
        // An empty mask: the blank screen belongs to no user.
        m_Screen.SetUserMask(0);
    }
    ShowItem(Ids().ArrowRight, m_bShopAvailable);
    ShowItem(Ids().ArrowLeft, false);
    ShowItem(Ids().ShoulderL, false);
    ShowItem(Ids().ShoulderR, false);
    ShowToolTip(false);
    // The screen is announced after it has its parent, mask and contents, and only then gets its
    // shown, active and focusable flags.
    Gui::ItemEventImpl created(kGuiEvent_ScreenCreated, m_Screen.Get());
    Gui::ChatImpl::Send(kFeScreenManagementTopic, &created);
    m_Screen.Get()->SetFlags(Gui::kBaseFlag_Shown | Gui::kBaseFlag_Active | Gui::kBaseFlag_Focusable, 0);
}

void HudEquipPanel::CloseScreen()
{
    // Cleared even without a screen, so no shop view or running tooltip timer carries over into
    // the next opening.
    m_bShopActive = false;
    m_uToolTipShowTime = 0;
    m_uToolTipHideTime = 0;
    if (!m_Screen) return;
    // The event carries the screen item, so it is sent while m_Screen still holds it. The item is
    // then hidden and taken from its parent before the reference is killed; after Kill there would
    // be nothing left to find the parent through.
    Gui::ItemEventImpl destroyed(kGuiEvent_ScreenDestroyed, m_Screen.Get());
    Gui::ChatImpl::Send(kFeScreenManagementTopic, &destroyed);
    m_Screen.Get()->SetFlags(0, Gui::kBaseFlag_Shown);
    if (const Gui::Ref<Gui::GridItemImpl> parent(m_Screen.GetParent().Get()); parent) parent.RemoveChild(m_Screen);
    m_Screen.Kill();
}

Gui::BaseItemImpl* HudEquipPanel::FindItem(uint32_t uId) const
{
    const Gui::Ref<Gui::GridItemImpl> screen(m_Screen.Get());
    return screen ? screen.GetChildById(uId).Get() : nullptr;
}

void HudEquipPanel::ShowItem(uint32_t uId, bool bShown) const
{
    if (Gui::BaseItemImpl* pItem = FindItem(uId)) {
        if (bShown) pItem->SetFlags(Gui::kBaseFlag_Shown | Gui::kBaseFlag_Active, 0);
        else pItem->SetFlags(0, Gui::kBaseFlag_Shown | Gui::kBaseFlag_Active);
    }
}

GadgetButton* HudEquipPanel::FindButton(int32_t nSlot) const
{
    // The blank screen has no weapon buttons, so asking for one there is normal and not reported.
    if (!m_Screen || m_nScreenLayout == 2) return nullptr;
    Gui::BaseItemImpl* pItem = FindItem(ButtonId(nSlot));
    // The kind is tested before the cast, because the GUI data could give the same name to an item
    // of another type.
    if (pItem && pItem->IsKindOf(GadgetButton::g_TypeId)) return static_cast<GadgetButton*>(pItem);
    QelAssertFailed(__FILE__, __LINE__, "false && \"couldn't find desired panel button - mismatch between code and gui data\"");
    return nullptr;
}

GadgetButton* HudEquipPanel::FindEquipButton(int32_t EquipID) const
{
    if (EquipID < 0 || EquipID >= static_cast<int32_t>(kEquip_Max)) return nullptr;
    // Uses the table of the screen that was made, not GetLayout, so the slot fits the buttons that
    // are there even if the team's layout has changed since.
    const int32_t nSlot = m_Mapping.GetEntry(m_nScreenLayout == 1 ? 1 : 0, EquipID).Slot;
    return nSlot >= 0 ? FindButton(nSlot) : nullptr;
}

void HudEquipPanel::GraphicalUpdate(uint32_t uClock)
{
    m_uToolTipClock = uClock;
    const EquipFilter* pTop = m_nTop >= 0 ? m_apFilters[m_nTop] : nullptr;
    // The filter's address is compared as well as its count, since two filters may have the same
    // count and a swap would otherwise go unnoticed. The comparisons are made only while a filter
    // is on the stack.
    if (pTop && (m_DefaultList.m_ChangeCount != m_uListRevision || pTop != m_pRevisedFilter ||
                 pTop->GetChangeCount() != m_uFilterRevision))
        m_bRebuildWanted = true;
    // Layout 0's timers are run by Rebuild, so a pending show or hide time asks for one in each
    // graphical update until it has run out.
    if (m_nScreenLayout == static_cast<int32_t>(kToolTipLayout) && (m_uToolTipShowTime != 0 || m_uToolTipHideTime != 0))
        m_bRebuildWanted = true;
    // Without a screen the request stays set and is met once one exists.
    if (m_bRebuildWanted && m_Screen) Rebuild();
}

void HudEquipPanel::Rebuild()
{
    m_bRebuildWanted = false;
    if (!m_Screen || m_nScreenLayout == 2) return;
    // A playback that begins while the panel is open swaps the weapon screen for the blank one.
    // OpenScreen then sets layout 2, which the test above turns away, so this does not repeat.
    if (ReplayMan::IsAnyPlayingBack()) {
        CloseScreen();
        OpenScreen();
        return;
    }
    // The counts are noted at the moment of drawing, and GraphicalUpdate compares against these
    // values.
    m_uListRevision = m_DefaultList.m_ChangeCount;
    m_pRevisedFilter = m_nTop >= 0 ? m_apFilters[m_nTop] : nullptr;
    m_uFilterRevision = m_pRevisedFilter ? m_pRevisedFilter->GetChangeCount() : ~0u;
    if (!m_Screen.IsShown()) return;
    if (m_bShopActive) RefreshShop();
    else RefreshInventory();
    RefreshCoins();
    RunToolTipTimer();
}

void HudEquipPanel::RefreshInventory()
{
    const int32_t nTable = m_nScreenLayout == 1 ? 1 : 0;
    for (int32_t e = 1; e < static_cast<int32_t>(kEquip_Max); ++e) {
        const int32_t nSlot = m_Mapping.GetEntry(nTable, e).Slot;
        if (nSlot < 0) continue;
        GadgetButton* pButton = FindButton(nSlot);
        if (!pButton) continue;
        const EquipPanelCell::Entry& entry = m_DefaultList.m_Entries[e];
        // A delay that is negative or too large for the button shows no number. The look is still
        // Delayed then, because GetEquipState tests only for a delay other than 0.
        const uint32_t uDelay = entry.m_Delay >= 0 && entry.m_Delay < static_cast<int32_t>(GadgetButton::kNoDelayText)
                                    ? static_cast<uint32_t>(entry.m_Delay)
                                    : GadgetButton::kNoDelayText;
        pButton->SetEquipment(false, static_cast<uint32_t>(e), static_cast<uint32_t>(std::max(entry.m_Ammo, 0)), uDelay);
    }
    // A second pass over the slots rather than the ids, so buttons that no equipment maps to are
    // set to Empty too. It reads back the equipment the first pass put on each button.
    for (int32_t s = 0; s < static_cast<int32_t>(kButtonCount); ++s) {
        GadgetButton* pButton = FindButton(s);
        if (!pButton) continue;
        const auto e = static_cast<int32_t>(pButton->GetEquipment());
        pButton->SetViewMode(e == kEquip_Nothing ? kView_Empty : GetEquipState(e), false);
    }
}

void HudEquipPanel::RefreshShop()
{
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    const int32_t nTeam = HudRender::CurrentTeam();
    const int32_t nCoins = pTeams && nTeam >= 0 ? pTeams->GetCoins(nTeam) : 0;
    const int32_t nTable = m_nScreenLayout == 1 ? 1 : 0;
    for (int32_t e = 1; e < static_cast<int32_t>(kEquip_Max); ++e) {
        const HudEquipMappingRow& row = m_Mapping.GetEntry(nTable, e);
        if (row.Slot < 0) continue;
        GadgetButton* pButton = FindButton(row.Slot);
        if (!pButton) continue;
        // The slot is emptied rather than skipped, or it would keep the inventory's picture and
        // could still be pressed. RefreshInventory puts the equipment back on the way out of the
        // shop.
        if (!IsForSale(e)) {
            pButton->SetEquipment(true, kEquip_Nothing, 0, GadgetButton::kNoDelayText);
            pButton->SetViewMode(kView_Empty, false);
            continue;
        }
        const EquipPanelCell::Entry& entry = m_DefaultList.m_Entries[e];
        pButton->SetEquipment(false, static_cast<uint32_t>(e), static_cast<uint32_t>(std::max(entry.m_Ammo, 0)),
                              GadgetButton::kNoDelayText);
        // Only the price decides the look here; filters, locks and delays are not asked. With 3
        // coins an item at 4 is Blocked and one at 3 is Usable.
        if (row.Cost > nCoins) {
            pButton->SetViewMode(kView_Blocked, false);
        } else {
            pButton->SetViewMode(kView_Usable, false);
            pButton->SetAmmoText(true);
        }
    }
}

void HudEquipPanel::RefreshCoins()
{
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    const int32_t nTeam = HudRender::CurrentTeam();
    if (!pTeams || nTeam < 0) return;
    const Gui::Ref<Gui::TextItemImpl> coins(FindItem(Ids().CoinAmount));
    if (coins) coins.SetTextF("%d", pTeams->GetCoins(nTeam));
}

void HudEquipPanel::RunToolTipTimer()
{
    if (m_nScreenLayout != static_cast<int32_t>(kToolTipLayout)) return;
    // At most one step is taken per call, so if both times have passed the tooltip is shown now
    // and hidden at the next call. A time of 0 means the timer is not running.
    if (m_uToolTipShowTime != 0 && m_uToolTipClock >= m_uToolTipShowTime) {
        m_uToolTipShowTime = 0;
        ShowToolTip(true);
    } else if (m_uToolTipHideTime != 0 && m_uToolTipClock >= m_uToolTipHideTime) {
        m_uToolTipHideTime = 0;
        ShowToolTip(false);
    }
}

// Layout 0's tooltip texts are on its box, so they show and hide with it (unlimited ammunition
// shows no number).
void HudEquipPanel::ShowToolTip(bool bShown)
{
    ShowItem(Ids().ToolTip, bShown);
    if (m_nScreenLayout != static_cast<int32_t>(kToolTipLayout)) return;
    ShowItem(Ids().WeaponName, bShown);
    ShowItem(Ids().CoinCost, bShown);
    ShowItem(Ids().Ammo, bShown && m_bToolTipAmmo);
}

void HudEquipPanel::FillToolTip(const GadgetButton& button)
{
    const auto e = static_cast<int32_t>(button.GetEquipment());
    // An empty button leaves the texts and the timers of the last tooltip as they were.
    if (e <= static_cast<int32_t>(kEquip_Nothing) || e >= static_cast<int32_t>(kEquip_Max)) return;
    const int32_t nAmmo = m_DefaultList.m_Entries[e].m_Ammo;
    const char* pszName = GadgetButton::EquipmentName(static_cast<uint32_t>(e));
    if (const Gui::Ref<Gui::TextItemImpl> name(FindItem(Ids().WeaponName)); name) {
        // Only layout 0 has its own way of showing ammunition, so the other layout adds the count
        // to the name, as in "Name(3)"; a count of 0 is left out.
        if (m_nScreenLayout != static_cast<int32_t>(kToolTipLayout) && nAmmo != 0) name.SetTextF("%s(%d)", pszName, nAmmo);
        else name.SetTextString(pszName);
    }
    if (const Gui::Ref<Gui::TextItemImpl> cost(FindItem(Ids().CoinCost)); cost) cost.SetTextF("%d", m_Mapping.GetEntry(m_nScreenLayout == 1 ? 1 : 0, e).Cost);
    if (const Gui::Ref<Gui::TextItemImpl> ammo(FindItem(Ids().Ammo)); ammo) {
        ammo.SetTextF("%d", nAmmo);
        // Kept in a member because ShowToolTip runs later, from the timer, and needs to know then
        // whether the number may appear.
        m_bToolTipAmmo = nAmmo != static_cast<int32_t>(kAmmoUnlimited);
        ShowItem(Ids().Ammo, m_bToolTipAmmo);
    }
    if (const Gui::Ref<Gui::TextItemImpl> purchase(FindItem(Ids().Purchase)); purchase)
        purchase.SetTextId(Gui::Hash::Of("Gui.WeaponsPanel.Purchase"));
    if (m_nScreenLayout == static_cast<int32_t>(kToolTipLayout)) {
        PlaceToolTip(button);
        // Moving the focus hides the box again, so it comes back only once the new button has kept
        // the focus for the show delay.
        ShowToolTip(false);
    }
    // With the clock at 10000, a show delay of 500 and a hide delay of 3000, the box appears at
    // 10500 and goes at 13500. Each focus change sets both times anew.
    m_uToolTipShowTime = m_uToolTipClock + m_uToolTipShowDelay;
    m_uToolTipHideTime = m_uToolTipShowTime + m_uToolTipHideDelay;
}

// Layout 0's tooltip stands beside the focused button; its texts (name, cost, ammunition and the
// purchase hint) keep their places on it. The coins are the team's and stay where they are.
void HudEquipPanel::PlaceToolTip(const GadgetButton& button)
{
    const Gui::Ref<Gui::GridItemImpl> screen(m_Screen.Get());
    const Gui::Ref<Gui::BaseItemImpl> tip = screen.GetChildById(Ids().ToolTip);
    const Gui::Ref<Gui::BaseItemImpl> at(const_cast<GadgetButton*>(&button));
    // The button must be a direct child of the screen, since its layout is read through the screen
    // and used as a position on it.
    if (!tip || screen->IndexOf(at.Get()) < 0) return;
    // Read before the box is moved: the texts are shifted by the difference between the old and
    // new place, which would be zero afterwards.
    const Gui::Vector2 from = screen.GetChildLayout(tip);
    const Gui::Vector2 place = screen.GetChildLayout(at);
    // A button at (400, 200) puts the box at (270, 270). If the box stood at (100, 50), each text
    // moves by (170, 220), so one at (110, 60) ends at (280, 280).
    const Gui::Vector2 to{place.x + kToolTipOffset.x, place.y + kToolTipOffset.y};
    screen.SetChildPosition(tip, to);
    for (const uint32_t uText : {Ids().WeaponName, Ids().CoinCost, Ids().Ammo, Ids().Purchase})
        if (const Gui::Ref<Gui::BaseItemImpl> text = screen.GetChildById(uText); text) {
            const Gui::Vector2 offset = screen.GetChildLayout(text);
            screen.SetChildPosition(text, {offset.x + to.x - from.x, offset.y + to.y - from.y});
        }
}

void HudEquipPanel::SwitchToShop()
{
    if (m_bShopActive || !m_bShopAvailable) return;
    SoundMan::PlayAtTurnPosition(kOpenSound);
    if (const Gui::Ref<Gui::TextItemImpl> tab(FindItem(Ids().TextInventory)); tab) tab.SetColour(kTabNormal);
    if (const Gui::Ref<Gui::TextItemImpl> tab(FindItem(Ids().TextShop)); tab) tab.SetColour(kTabHighlight);
    ShowItem(Ids().ArrowLeft, true);
    ShowItem(Ids().ArrowRight, false);
    // Set before the refresh, and from here on Rebuild redraws the shop view and button presses
    // buy instead of choose.
    m_bShopActive = true;
    RefreshShop();
}

void HudEquipPanel::SwitchToInventory()
{
    // The sound and the arrows belong to leaving the shop; OpenScreen also calls this for a fresh
    // screen and sets the arrows itself.
    if (m_bShopActive) {
        SoundMan::PlayAtTurnPosition(kOpenSound);
        ShowItem(Ids().ArrowLeft, false);
        ShowItem(Ids().ArrowRight, m_bShopAvailable);
    }
    if (const Gui::Ref<Gui::TextItemImpl> tab(FindItem(Ids().TextInventory)); tab) tab.SetColour(kTabHighlight);
    if (const Gui::Ref<Gui::TextItemImpl> tab(FindItem(Ids().TextShop)); tab) tab.SetColour(kTabNormal);
    m_bShopActive = false;
    RefreshInventory();
}

namespace {

// The channels the open panel keeps from the match, so that the camera stays where it is.
bool IsPanelChannel(int32_t nChannel)
{
    // Looked up each time: the channels are registered when the input starts, after the panel.
    constexpr const char* kNames[] = {"CameraLeft",    "CameraRight",   "CameraUp",     "CameraDown",
                                      "CameraZoomIn",  "CameraZoomOut", "CameraAxisX",  "CameraAxisY",
                                      "PointerDeltaX", "PointerDeltaY", "CameraCentre", "ToggleHealth"};
    // Negative channels are turned away before the cast, which would make them large unsigned
    // numbers.
    return nChannel >= 0 && std::any_of(std::begin(kNames), std::end(kNames), [nChannel](const char* pszName) {
               return InputSystem::FindChannel(pszName) == static_cast<uint32_t>(nChannel);
           });
}

// An input the panel's screen does not take reaches the match's input chain (the item the user's
// focus would be on without the panel), so the creature and its gadget go on hearing their keys.
bool PassOnToTheMatch(Gui::BaseEventImpl& event)
{
    const int32_t nUser = FeUserOf(&event, -1);
    const Gui::Ref<Gui::BaseItemImpl> chain = Linker::GetNodeItem(LogicalGuiInput::kNode_Game);
    if (nUser < 0 || !chain) return false;
    Gui::BaseItemImpl* pTarget = Gui::CoreImpl::FindFocusable(nUser, chain.Get());
    // If nothing in the chain can take the user's focus, the chain's own root gets the event.
    return (pTarget ? pTarget : chain.Get())->HandleEvent(&event);
}

}  // namespace

bool HudEquipPanel::HandleScreenEvent(Gui::BaseEventImpl& event)
{
    if (event.IsKindOf(Gui::InputEventImpl::g_TypeId)) {
        // Returning true consumes the event. While the panel is not controllable nothing is held
        // back, so a watching player can still move the camera.
        if (m_bControllable && IsPanelChannel(static_cast<Gui::InputEventImpl&>(event).GetChannel())) return true;
        return PassOnToTheMatch(event);
    }
    if (!m_bControllable || !event.IsKindOf(Gui::ItemEventImpl::g_TypeId)) return false;
    Gui::BaseItemImpl* pItem = static_cast<Gui::ItemEventImpl&>(event).GetItem();
    const bool bButton = pItem && pItem->IsKindOf(GadgetButton::g_TypeId);
    switch (event.GetKind()) {
    case kGuiEvent_Activated:
        if (bButton) {
            const auto e = static_cast<int32_t>(static_cast<GadgetButton*>(pItem)->GetEquipment());
            if (m_bShopActive) {
                // With a purchase hook set, true means only that the request went out; ammunition
                // and coins change later, in LogicalUpdate.
                if (Buy(e)) RefreshShop();
                RefreshCoins();
            } else {
                Choose(e);
            }
            return true;
        }
        if (pItem && pItem->GetId() == Ids().ArrowRight) {
            SwitchToShop();
            return true;
        }
        if (pItem && pItem->GetId() == Ids().ArrowLeft) {
            SwitchToInventory();
            return true;
        }
        return false;
    case Gui::kEvent_FocusGained:
        if (bButton) FillToolTip(*static_cast<GadgetButton*>(pItem));
        // The focus event is only observed, so it is reported as unhandled and others can still
        // act on it.
        return false;
    case kGuiEvent_BackActivated: RequestClose(); return true;
    default: return false;
    }
}

// ---- Filters ------------------------------------------------------------------------------------

void HudEquipPanel::PushFilter(EquipFilter& filter)
{
    // Taken off first, so a filter already on a full stack can move to the top without being
    // refused. The stack keeps only the address, so a filter has to be removed before it is
    // destroyed.
    RemoveFilter(filter);
    if (m_nTop + 1 == static_cast<int32_t>(kFilter_Max)) {
        QelAssertFailed(__FILE__, __LINE__, "m_Stack + 1 != kFilter_Max");
        return;
    }
    m_apFilters[++m_nTop] = &filter;
}

void HudEquipPanel::RemoveFilter(EquipFilter& filter)
{
    for (int32_t i = 0; i <= m_nTop; ++i) {
        if (m_apFilters[i] != &filter) continue;
        // Closes the gap so the order is kept: removing A from A, B, C gives B, C, C, and clearing
        // the last place leaves B, C with m_nTop at 1.
        std::copy(m_apFilters + i + 1, m_apFilters + m_nTop + 1, m_apFilters + i);
        m_apFilters[m_nTop--] = nullptr;
        return;
    }
}

void HudEquipPanel::SetFilter(EquipFilter& filter)
{
    std::fill(std::begin(m_apFilters), std::end(m_apFilters), nullptr);
    m_apFilters[0] = &filter;
    m_nTop = 0;
}

void HudEquipPanel::SetHeldEquip(int32_t EquipID)
{
    if (CheckEquipId(EquipID)) m_nHeldEquip = EquipID;
}

// ---- Looks --------------------------------------------------------------------------------------

int32_t HudEquipPanel::GetEquipState(int32_t EquipID) const
{
    if (!CheckEquipId(EquipID)) return kView_Empty;
    const EquipPanelCell::Entry& entry = m_DefaultList.m_Entries[EquipID];
    // The order of the tests decides which look wins. Equipment with no ammunition is Empty even
    // if it is also locked or not allowed, and one that a filter refuses is Blocked even if it is
    // also delayed.
    if (entry.m_Ammo == 0) return kView_Empty;
    if (entry.m_Allowed == 0) return kView_NotAllowed;
    if (entry.m_Locked != 0) return kView_Blocked;
    // Asked from the top down until a filter has an opinion. With no opinion on top and a refusal
    // below, the item is Blocked; with no restriction on top, the refusal below is not reached.
    for (int32_t i = m_nTop; i >= 0; --i) {
        const int32_t nState = m_apFilters[i]->Get(EquipID);
        if (nState == EquipFilter::kState_NoOpinion) continue;
        if (nState == EquipFilter::kState_Refused) return kView_Blocked;
        break;
    }
    return entry.m_Delay != 0 ? kView_Delayed : kView_Usable;
}

int32_t HudEquipPanel::GetLayout() const
{
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    const int32_t nTeam = HudRender::CurrentTeam();
    if (!pTeams || nTeam < 0) return 2;
    const int32_t nLayout = pTeams->GetEquipPanelType(nTeam);
    if (nLayout >= 0 && nLayout <= 2) return nLayout;
    QelAssertFailed(__FILE__, __LINE__, "0");
    return 0;
}

// ---- Choices ------------------------------------------------------------------------------------

void HudEquipPanel::BuildToggleGrid(int32_t nLayout)
{
    for (auto& row : m_GadgetToggleArray) std::fill(std::begin(row), std::end(row), 0);
    m_nGridLayout = nLayout;
    for (int32_t e = 0; e < static_cast<int32_t>(kEquip_Max); ++e) {
        const int32_t s = m_Mapping.GetEntry(nLayout, e).Slot;
        if (s < 0) continue;
        int32_t y, x;
        // Layout 0 numbers its slots down the columns, eight to a column: slot 19 is row 3, column
        // 2. Slots 56 to 64 form a row of their own, row 8, columns 0 to 8.
        if (nLayout == 0) {
            y = s < 56 ? s % 8 : 8;
            x = s < 56 ? s / 8 : s - 56;
        } else {
            // Five slots to a row, the first row left out of the grid: slot 17 is row 2, column 2,
            // while slots 0 to 4 give row -1 and are skipped.
            y = s / 5 - 1;
            x = s % 5;
            if (y < 0) continue;
        }
        if (y >= static_cast<int32_t>(kMaxEquipToggleRows) || x >= static_cast<int32_t>(kMaxEquipToggleColumns)) {
            QelAssertFailed(__FILE__, __LINE__, "y >= 0 && y < kMaxEquipToggleRows");
            continue;
        }
        // Two ids on one cell are reported and the first, which is the lower id, keeps it.
        if (m_GadgetToggleArray[y][x] != kEquip_Nothing) {
            QelAssertFailed(__FILE__, __LINE__, "m_GadgetToggleArray[y][x] == kEquip_Nothing");
            continue;
        }
        m_GadgetToggleArray[y][x] = e;
    }
}

void HudEquipPanel::FollowLayout()
{
    const int32_t nLayout = GetLayout();
    if (nLayout != m_nGridLayout) BuildToggleGrid(nLayout);
}

int32_t HudEquipPanel::FindToggleRow(int32_t EquipID)
{
    FollowLayout();
    // Empty cells hold 0, so looking for kEquip_Nothing would match the first free cell.
    if (EquipID == kEquip_Nothing) return -1;
    for (uint32_t uRow = 0; uRow < kMaxEquipToggleRows; ++uRow) {
        const int32_t* pRow = m_GadgetToggleArray[uRow];
        if (std::find(pRow, pRow + kMaxEquipToggleColumns, EquipID) != pRow + kMaxEquipToggleColumns)
            return static_cast<int32_t>(uRow);
    }
    return -1;
}

int32_t HudEquipPanel::SelectFromRow(int32_t nRow)
{
    FollowLayout();
    if (nRow < 0 || nRow >= static_cast<int32_t>(kMaxEquipToggleRows)) {
        QelAssertFailed(__FILE__, __LINE__, "uGadgetRow >= 0 && uGadgetRow < kMaxEquipToggleRows");
        return -1;
    }
    const int32_t* pRow = m_GadgetToggleArray[nRow];
    const int32_t* pHeld = std::find(pRow, pRow + kMaxEquipToggleColumns, m_nHeldEquip);
    // The search starts after the held equipment and wraps round. Held in column 3, it tries 4 to
    // 8, then 0 to 3, so the held one comes after the others; if it is not in this row, the search
    // starts at column 0.
    const int32_t nStart = pHeld != pRow + kMaxEquipToggleColumns ? static_cast<int32_t>(pHeld - pRow) + 1 : 0;
    for (int32_t k = 0; k < 10; ++k) {
        const int32_t e = pRow[(nStart + k) % static_cast<int32_t>(kMaxEquipToggleColumns)];
        if (e == kEquip_Nothing || GetEquipState(e) != kView_Usable) continue;
        // With a choice already pending, the equipment found is still returned but nothing is
        // stored or sent, so the return value does not prove that the choice was taken.
        if (m_nPendingSelection == kNoSelection) {
            m_nPendingSelection = e;
            if (GetGameHooks().pfnSendEquip) GetGameHooks().pfnSendEquip(static_cast<uint32_t>(e), false);
        }
        return e;
    }
    return -1;
}

bool HudEquipPanel::Choose(int32_t EquipID)
{
    if (!m_bControllable || !CheckEquipId(EquipID) || GetEquipState(EquipID) != kView_Usable) return false;
    // One choice at a time: the first stays until LogicalUpdate hands it over, and later ones are
    // refused rather than replacing it.
    if (m_nPendingSelection != kNoSelection) return false;
    m_nPendingSelection = EquipID;
    if (GetGameHooks().pfnSendEquip) GetGameHooks().pfnSendEquip(static_cast<uint32_t>(EquipID), true);
    return true;
}

bool HudEquipPanel::RequestClose()
{
    if (!m_bControllable) return false;
    if (m_nTop >= 0 && !m_apFilters[m_nTop]->IsEnabled()) return false;
    // The flag keeps the message to one per close. kNoSelection is one past the last id, so the
    // receiver can tell a close from a choice.
    if (!m_bCloseRequested && GetGameHooks().pfnSendEquip) GetGameHooks().pfnSendEquip(kNoSelection, true);
    m_bCloseRequested = true;
    SoundMan::PlayAtTurnPosition(kCloseSound);
    return true;
}

// The lowest filter that takes the choice, else the top one; with no filter at all the choice has
// nowhere to go and is dropped.
void HudEquipPanel::HandOver(int32_t EquipID)
{
    if (m_nTop < 0) {
        QelAssertFailed(__FILE__, __LINE__, "m_Stack >= 0 && \"a choice with no filter to take it\"");
        return;
    }
    EquipFilter* pTaker = m_apFilters[m_nTop];
    // Searched from the bottom, unlike GetEquipState. If the second and third of three filters
    // both take choices, the second gets it.
    for (int32_t i = 0; i <= m_nTop; ++i)
        if (m_apFilters[i]->Get(EquipID) == kState_TakesChoice) {
            pTaker = m_apFilters[i];
            break;
        }
    // The group is not told while simulating, but the filter below still gets the choice in either
    // case.
    if (GrubGroupMan* pGroup = GrubGroupMan::GetInstance(); pGroup && !IsSimulating()) pGroup->OnWeaponSwap();
    pTaker->SetPending(EquipID);
}

bool HudEquipPanel::IsFromCurrentTeam(uint64_t uSender)
{
    const int32_t nTeam = HudRender::CurrentTeam();
    // The test for a team comes first, or a negative lookup result could equal the missing team
    // and let the message through.
    return nTeam >= 0 && UserMan::GetTeamIndexOfGamer(uSender) == nTeam;
}

void HudEquipPanel::LogicalUpdate(uint32_t /*uGameTime*/)
{
    Listen();
    if (m_nPendingSelection != kNoSelection) {
        const int32_t e = m_nPendingSelection;
        // Cleared before the hand-over, so a new choice can be made from here on. A local choice
        // also closes the panel in the same update.
        m_nPendingSelection = kNoSelection;
        HandOver(e);
        m_bCloseRequested = true;
    }
    const GameHooks& hooks = GetGameHooks();
    uint32_t uEquip = 0;
    uint64_t uSender = 0;
    if (hooks.pfnRecvEquip && hooks.pfnRecvEquip(&uEquip, &uSender) && IsFromCurrentTeam(uSender)) {
        // The cases are told apart by value: kNoSelection closes, a smaller id is a choice and a
        // larger one is dropped. Unlike a local choice, a received one does not itself ask for a
        // close.
        if (uEquip == static_cast<uint32_t>(kNoSelection)) m_bCloseRequested = true;
        else if (uEquip < kEquip_Max) HandOver(static_cast<int32_t>(uEquip));
    }
    // The receive hook is called before the sender is checked, so a purchase from another gamer is
    // fetched and dropped. Id 0 is refused here, as it stands for no equipment.
    if (hooks.pfnRecvShopPurchase && hooks.pfnRecvShopPurchase(&uEquip, &uSender) && IsFromCurrentTeam(uSender) &&
        uEquip >= 1 && uEquip < kEquip_Max)
        Purchase(static_cast<int32_t>(uEquip));
    if (!m_bCloseRequested) return;
    // Cleared before the simulation test, so a close asked for while simulating is used up without
    // touching the HUD.
    m_bCloseRequested = false;
    if (IsSimulating()) return;
    if (HudMan* pHud = HudMan::GetInstance()) pHud->ShowComponent(kHudComponent_EquipPanel, false, true);
    else Hide(0);
}

// ---- The shop -----------------------------------------------------------------------------------

bool HudEquipPanel::IsForSale(int32_t EquipID) const
{
    if (EquipID < 1 || EquipID >= static_cast<int32_t>(kEquip_Max)) return false;
    const EquipPanelCell::Entry& entry = m_DefaultList.m_Entries[EquipID];
    const int32_t nAmmo = entry.m_Ammo;
    // The last test turns the id into a name and back, so an entry whose name is unknown or leads
    // to another id is not sold.
    return GetMapping(EquipID).Cost > 0 && entry.m_Allowed != 0 && nAmmo != static_cast<int32_t>(kAmmoUnlimited) &&
           nAmmo != static_cast<int32_t>(kMaxAmmo) && EquipIdFromName(EquipTable::GetName(EquipID)) == EquipID;
}

bool HudEquipPanel::Buy(int32_t EquipID)
{
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    const int32_t nTeam = HudRender::CurrentTeam();
    if (!m_bControllable || !pTeams || nTeam < 0 || !IsForSale(EquipID)) return false;
    if (pTeams->GetCoins(nTeam) < GetMapping(EquipID).Cost) return false;
    // Nothing is taken from the team yet. The purchase comes back through the receive hook, and
    // Purchase then makes the change in the logical pass.
    if (GetGameHooks().pfnSendShopPurchase) {
        GetGameHooks().pfnSendShopPurchase(static_cast<uint32_t>(EquipID));
        return true;
    }
    return Purchase(EquipID);
}

bool HudEquipPanel::Purchase(int32_t EquipID)
{
    TeamLogic* pTeams = TeamLogic::GetInstance();
    const int32_t nTeam = HudRender::CurrentTeam();
    if (!CheckEquipId(EquipID) || !pTeams || nTeam < 0) return false;
    const int32_t nCost = GetMapping(EquipID).Cost;
    if (nCost <= 0) {
        QelAssertFailed(__FILE__, __LINE__, "GetEquipMapping(EquipID).Cost > 0");
        return false;
    }
    // Checked again although Buy did so, because requests can overlap. With 5 coins and a price of
    // 3, two quick presses may both pass Buy; the first purchase leaves 2 coins and the second is
    // refused here.
    const int32_t nCoins = pTeams->GetCoins(nTeam);
    if (nCost > nCoins) {
        QelAssertFailed(__FILE__, __LINE__, "GetEquipMapping(EquipID).Cost <= Coins");
        return false;
    }
    // Refused without a report, since the ammunition may have become full between the request and
    // its arrival.
    if (!IsForSale(EquipID)) return false;
    pTeams->AddAmmo(nTeam, static_cast<uint32_t>(EquipID), 1);
    pTeams->SetCoins(nTeam, nCoins - nCost);
    SoundMan::PlayAtTurnPosition(kPurchaseSound);
    ReportPurchase(nTeam, EquipID);
    return true;
}

// Outside the match's state: every peer buys, and each reports only what it knows of the buyer.
void HudEquipPanel::ReportPurchase(int32_t nTeam, int32_t EquipID)
{
    const QelPlatform::Gamer gamer = UserMan::FindGamerByInput(static_cast<uint32_t>(nTeam));
    if (!gamer) return;
    if (IXAnalyticsManager* pAnalytics = QelHelp::QelTaskAppBase::GetAnalyticsManager())
        pAnalytics->Count(gamer.GetGamerCode(), EquipTable::GetName(EquipID), "Shop");
}
