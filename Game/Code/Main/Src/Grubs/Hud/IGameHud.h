#pragma once
// What game code asks of the HUD manager before the HUD is in the game: the HUD manager implements
// it and files itself with the object manager under CLSID_HudMan while it runs; callers find it
// with FindGameService (Grubs/Game/GameServices.h). Without a HUD the call is skipped, and while
// the AI simulates a shot it is never made. There is one such seam: later callers extend it.

#include "Grubs/Hud/HudClassIds.h"
#include "Grubs/Hud/HudComponents.h"

#include "XBase/IXUnknown.h"
#include "XMath/XVector2.h"
#include "XMath/XVector3.h"

#include <cstdint>

class EquipFilter;

inline constexpr GUID IID_IGameHud = QelMakeGuid("{A4C62E1B-7F35-4D08-B1E9-6D2F0C8A5E37}");

class IGameHud : public IXUnknown
{
public:
    // Switches the component's enabled bit on or off; with bApply the element shows or hides at
    // once, else at the HUD's next graphical pass.
    virtual void ShowComponent(kHudComponent eComponent, bool bOn, bool bApply) = 0;
    // The equipment panel shows the equipment as the one held.
    virtual void SetEquippedItem(int32_t nEquip) = 0;

    // ---- The creature's turn (Grubs/Creatures/Grub.h).

    // The equipment panel shows the creature (its creature index) as the one whose turn it is.
    virtual void ShowGrubEquipment(int32_t nGrubIndex) = 0;
    // The panel takes the creature's can-hold values (one per equipment row: 2 no restriction,
    // 0 may be held, 1 may not be held now) and redraws them.
    virtual void SetCanHoldTable(const int32_t* pValues, uint32_t uCount) = 0;
    virtual void CloseEquipPanel() = 0;
    // The panel drops the equipment filter of the creature (its creature index).
    virtual void RemoveFilter(int32_t nGrubIndex) = 0;
    // The panel opens for the active creature with the creature's filter as its base filter; a
    // choice is left pending in the filter that takes it. A HUD without the panel ignores it.
    virtual void OpenEquipPanel(EquipFilter& /*filter*/) {}

    // ---- Payloads (Grubs/Payloads/TimeBombPayload.h). A HUD without the element ignores these.

    // Bits of the manager's flag byte: 0x40 while a fused payload counts down.
    virtual void SetFlags(uint8_t /*uBits*/, bool /*bOn*/) {}
    // The equipment-numbers element shows the number over the world position.
    virtual void ShowEquipNumber(int32_t /*nNumber*/, float /*fX*/, float /*fY*/) {}

    // ---- World labels and exits (Grubs/World).

    // Shows a text at a world position for this frame; kind 2 is a scenery object's health.
    virtual void AddWorldLabel(const char* pszText, const XVector3f& position, int32_t nKind) = 0;
    // A creature crossed an exit line: the exit display shows.
    virtual void SetExitFlag() = 0;
    // The creature (its creature index) left the match through an exit: both creature displays
    // drop it.
    virtual void OnGrubExited(int32_t nGrubIndex) = 0;

    // ---- The aiming helpers (Grubs/Gadgets). A HUD without the element ignores these.
    // The fuse-time element shows the chosen fuse (whole seconds) afresh.
    virtual void ShowFuseTime(uint32_t /*uSeconds*/) {}
    // The creature-select element shows the candidate (its creature id, -1 none) and whether it
    // may be chosen.
    virtual void ShowGrubSelect(int32_t /*nGrubId*/, bool /*bSelectable*/) {}

    // ---- The angled gadgets (Grubs/Gadgets/AngledGadget.h). A HUD without the element ignores it.
    // The aim reticle: from the holder's body position, its launch offset and aim direction.
    virtual void ShowAim(const XVector2f& /*vHolder*/, const XVector2f& /*vOffset*/, const XVector2f& /*vDirection*/) {}

    // ---- The replay pop-up (Grubs/Flow/ReplayPopUp.h). A HUD without these ignores them.
    // The HUD parts the pop-up hides while it runs (false) and shows again when it ends (true).
    virtual void ShowForReplayPopUp(bool /*bShow*/) {}
    // The HUD's overlay items, hidden while the replay plays.
    virtual void ShowOverlayItems(bool /*bShow*/) {}
};
