#pragma once
// The equipment panel (component kHudComponent_EquipPanel): where the player of the current team
// picks the equipment the current creature will hold and, when the match allows it, buys more
// with the team's coins. The turn logic and the gadgets steer it through a stack of up to four
// equipment filters (Grubs/Gadgets/EquipFilter.h): a filter's state for an item is 0 (no
// restriction), 1 (refused), 2 (no opinion: ask the one below) or 3 (this filter takes the choice).
// The panel never equips anything: a choice is left pending in the filter that takes it, and that
// filter's owner equips the creature.
//
// The list the buttons show is the panel's own (an EquipPanelCell the team logic keeps current for
// the team whose turn it is; every entry delayed until it has written one): filters carry no list
// of their own. A filter's enabled byte says whether the player may close the panel while it is on
// top.
//
// Choices and purchases change the match, so they take effect only in the logical pass, in a
// fixed order: a choice made from the GUI or a row hot-key waits as the pending selection, and
// the next LogicalUpdate hands it to the filters, then takes a choice and a purchase received from
// the network game (GameHooks; empty offline, and then a purchase is made at once). Received
// choices are taken only from the gamer playing the current team, purchases likewise (a buyer's
// own echo comes from that gamer too); an id outside the tables is dropped.
//
// The panel's GUI screen ("ScreenWeaponsPanelBattlegrounds" for layout 0, "ScreenWeaponsPanelALT"
// for layout 1; "BlankScreen" while another machine plays the team) is made under the GUI root
// when the panel opens and let go when it closes; without a running front end the panel keeps its
// state without a screen. The screen is drawing and input only: its button presses leave a choice
// pending like the row hot-keys, and nothing of it is part of the match's state.

#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Gui/GuiBaseItemImpl.h"
#include "Grubs/Hud/HudBase.h"
#include "Grubs/Hud/HudEquipMapping.h"
#include "Grubs/Match/EquipTable.h"

#include <cstdint>

class EquipFilter;
class GadgetButton;

class HudEquipPanel : public HudBase
{
public:
    static constexpr uint32_t kFilter_Max = 4;
    static constexpr uint32_t kMaxEquipToggleRows = 12;
    static constexpr uint32_t kMaxEquipToggleColumns = 9;
    static constexpr int32_t kNoSelection = kEquip_Max;
    static constexpr int32_t kState_TakesChoice = 3;
    static constexpr uint32_t kStepMs = 33;
    static constexpr const char* kCloseSound = "Fracas/HUD/WP_Close";
    static constexpr const char* kOpenSound = "Fracas/HUD/WP_Open";
    static constexpr uint32_t kButtonCount = 65;
    static constexpr const char* kPurchaseSound = "Fracas/Frontend/FE_Purchase";

    // The buttons' looks (GetEquipState).
    enum eViewMode : int32_t
    {
        kView_Empty = 0,
        kView_Delayed = 1,
        kView_Blocked = 2,
        kView_NotAllowed = 3,
        kView_Usable = 4,
    };

    HudEquipPanel();

    void Initialise() override;
    void Shutdown() override;
    void Show(int32_t nPerFrame) override;
    void Hide(int32_t nPerFrame) override;
    void LoadSettings(const QelScript::Datum& settings) override;
    void LogicalUpdate(uint32_t uGameTime) override;
    void GraphicalUpdate(uint32_t uClock) override;

    // ---- The filter stack. A filter already on it moves to the top; a fifth is reported and
    // refused.
    void PushFilter(EquipFilter& filter);
    // From the bottom; the ones above move down. A filter not on the stack changes nothing.
    void RemoveFilter(EquipFilter& filter);
    // The stack holds exactly this filter.
    void SetFilter(EquipFilter& filter);
    uint32_t GetFilterCount() const { return m_nTop + 1; }
    EquipFilter* GetFilter(uint32_t uIndex) const { return uIndex < GetFilterCount() ? m_apFilters[uIndex] : nullptr; }

    int32_t GetHeldEquip() const { return m_nHeldEquip; }
    // Reported and refused outside 0..70.
    void SetHeldEquip(int32_t EquipID);
    bool IsControllable() const { return m_bControllable; }
    bool IsOpen() const { return m_bOpen; }
    // The open panel's screen; null while closed or without a front end.
    Gui::BaseItemImpl* GetScreen() const { return m_Screen.Get(); }
    // The screen's button "WeaponButton%02d" of the slot; null without one (a missing one of a
    // panel screen is reported).
    GadgetButton* FindButton(int32_t nSlot) const;
    // The button of the equipment in the current layout; null when it has no slot.
    GadgetButton* FindEquipButton(int32_t EquipID) const;
    bool IsShopActive() const { return m_bShopActive; }
    void EnableShop() { m_bShopAvailable = true; }
    bool IsShopAvailable() const { return m_bShopAvailable; }

    // The button's look of the equipment; an id outside 0..70 is reported and empty.
    int32_t GetEquipState(int32_t EquipID) const;
    // The layout of the current team: 0, 1 or 2 (none chosen: layout 0's slots); 2 without team
    // logic or a current team; an unknown one (from a saved profile) is reported and taken as 0.
    // And the mapping row of the equipment in it.
    int32_t GetLayout() const;
    const HudEquipMappingRow& GetMapping(int32_t EquipID) const { return m_Mapping.GetEntry(GetLayout(), EquipID); }
    const HudEquipMapping& GetMappingTable() const { return m_Mapping; }

    // The row hot-key's choice: the next usable equipment of the toggle row after the held one,
    // made pending (and sent) unless a choice is pending already. The equipment, or -1 when the
    // row has none usable (or the row is outside 0..11, reported).
    int32_t SelectFromRow(int32_t nRow);
    // The toggle row of the current layout that holds the equipment (the grid rebuilt when the
    // layout changed); -1 when no row does.
    int32_t FindToggleRow(int32_t EquipID);
    // A button pressed in the inventory: a usable equipment becomes the pending choice unless
    // one is pending. False when refused.
    bool Choose(int32_t EquipID);
    // The "EquipPanel" input or the GUI's close: refused while not controllable or while the top
    // filter may not be closed; the close is done in the next logical update.
    bool RequestClose();
    bool IsCloseRequested() const { return m_bCloseRequested; }
    int32_t GetPendingSelection() const { return m_nPendingSelection; }
    // Whether the shop sells the equipment to the current team: a price above 0, allowed, not
    // unlimited or full, and a name the equipment data knows.
    bool IsForSale(int32_t EquipID) const;
    // A purchase asked for in the shop (or with "EquipPanelBuy"): sent to the peers in a network
    // match, made at once otherwise. False when refused (not for sale, not enough coins).
    bool Buy(int32_t EquipID);
    // The purchase for the current team: one more of the equipment for its price. Refused
    // (reported) at no price or above the coins; false then. A team a gamer plays reports the
    // purchase to the analytics manager (the equipment's name under "Shop").
    bool Purchase(int32_t EquipID);

    // The toggle grid of the layout (rows of 9 equipment ids, 0 empty).
    int32_t GetToggle(uint32_t uRow, uint32_t uColumn) const
    {
        return uRow < kMaxEquipToggleRows && uColumn < kMaxEquipToggleColumns ? m_GadgetToggleArray[uRow][uColumn] : 0;
    }
    EquipPanelCell& GetList() { return m_DefaultList; }
    uint32_t GetToolTipShowDelay() const { return m_uToolTipShowDelay; }
    uint32_t GetToolTipHideDelay() const { return m_uToolTipHideDelay; }

    // The screen's events: a weapon button pressed chooses (inventory) or buys (shop), the arrows
    // switch views, a focused button fills the tooltip, the GUI's back closes.
    bool HandleScreenEvent(Gui::BaseEventImpl& event);
    // Redraws the open screen's buttons and texts from the list and the filters.
    void Rebuild();

private:
    void BuildToggleGrid(int32_t nLayout);
    void OpenScreen();
    void CloseScreen();
    void RefreshInventory();
    void RefreshShop();
    void RefreshCoins();
    void RunToolTipTimer();
    void FillToolTip(const GadgetButton& button);
    void PlaceToolTip(const GadgetButton& button);
    void ShowToolTip(bool bShown);
    void SwitchToShop();
    void SwitchToInventory();
    void ShowItem(uint32_t uId, bool bShown) const;
    Gui::BaseItemImpl* FindItem(uint32_t uId) const;
    // The toggle grid is rebuilt when the current team's layout differs from the grid's.
    void FollowLayout();
    void HandOver(int32_t EquipID);
    void Listen();
    static bool CheckEquipId(int32_t EquipID);
    static bool IsFromCurrentTeam(uint64_t uSender);
    static void ReportPurchase(int32_t nTeam, int32_t EquipID);

    bool m_bControllable = true;
    bool m_bOpen = false;
    int32_t m_nHeldEquip = 1;
    EquipPanelCell m_DefaultList{};
    int32_t m_nTop = -1;
    EquipFilter* m_apFilters[kFilter_Max] = {};
    bool m_bShopAvailable = false;
    int32_t m_nPendingSelection = kNoSelection;
    bool m_bCloseRequested = false;
    int32_t m_nGridLayout = 2;
    int32_t m_GadgetToggleArray[kMaxEquipToggleRows][kMaxEquipToggleColumns] = {};
    uint32_t m_uToolTipShowDelay = 0;
    uint32_t m_uToolTipHideDelay = 0;
    uint32_t m_uToolTipClock = 0;
    uint32_t m_uToolTipShowTime = 0;
    uint32_t m_uToolTipHideTime = 0;
    bool m_bToolTipAmmo = false;
    bool m_bShopActive = false;
    bool m_bRebuildWanted = false;
    // The layout the screen was made for (2: none, the blank screen).
    int32_t m_nScreenLayout = 2;
    uint32_t m_uListRevision = 0;
    uint32_t m_uFilterRevision = 0;
    const EquipFilter* m_pRevisedFilter = nullptr;
    Gui::Ref<Gui::BaseItemImpl> m_Screen;
    HudEquipMapping m_Mapping;
    // The team logic the list is registered with (compared, never followed).
    const TeamLogic* m_pListenedTeams = nullptr;
};
