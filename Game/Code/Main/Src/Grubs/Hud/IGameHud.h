#pragma once
// The equipment panel's part of the HUD, until the panel is in the game: what the creature and
// the turn procedures ask of it. Callers find it with FindGameService (Grubs/Game/GameServices.h)
// under CLSID_GameEquipPanel; without a panel the call is skipped, and while the AI simulates a
// shot it is never made. The match harness plays the panel behind it. Everything else of the HUD
// is the HUD manager's (HudMan.h).

#include "XBase/IXUnknown.h"
#include "XBase/QelGuid.h"

#include <cstdint>

class EquipFilter;

inline constexpr GUID CLSID_GameEquipPanel = QelMakeGuid("{61897009-A584-4576-9CDD-AFC71E5557D6}");
inline constexpr GUID IID_IGameHud = QelMakeGuid("{A4C62E1B-7F35-4D08-B1E9-6D2F0C8A5E37}");

class IGameHud : public IXUnknown
{
public:
    // The panel shows the creature (its creature index) as the one whose turn it is.
    virtual void ShowGrubEquipment(int32_t nGrubIndex) = 0;
    // The panel takes the creature's can-hold values (one per equipment row: 2 no restriction,
    // 0 may be held, 1 may not be held now) and redraws them.
    virtual void SetCanHoldTable(const int32_t* pValues, uint32_t uCount) = 0;
    virtual void CloseEquipPanel() = 0;
    // The panel drops the equipment filter of the creature (its creature index).
    virtual void RemoveFilter(int32_t nGrubIndex) = 0;
    // The panel opens for the active creature with the creature's filter as its base filter; a
    // choice is left pending in the filter that takes it.
    virtual void OpenEquipPanel(EquipFilter& filter) = 0;
    // The HUD's random commentary: a line chosen among the numbered texts of the comment id,
    // formatted with the named values, queued as commentary. Until the commentary is in the game
    // there is no line.
    virtual void QueueRandComment(uint32_t /*uCommentId*/, const char* const* /*ppszNames*/,
                                  const char* const* /*ppszValues*/, uint32_t /*uCount*/)
    {
    }
};
