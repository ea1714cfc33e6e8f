#pragma once
// What the HUD does not yet offer its callers itself: the random commentary, a line chosen among
// the numbered texts of a comment id with named values. Callers find it with FindGameService
// (Grubs/Game/GameServices.h) under CLSID_GameEquipPanel; without it the call is skipped.
// Everything else of the HUD, the equipment panel included, is the HUD manager's (HudMan.h).

#include "XBase/IXUnknown.h"
#include "XBase/QelGuid.h"

#include <cstdint>

inline constexpr GUID CLSID_GameEquipPanel = QelMakeGuid("{61897009-A584-4576-9CDD-AFC71E5557D6}");
inline constexpr GUID IID_IGameHud = QelMakeGuid("{A4C62E1B-7F35-4D08-B1E9-6D2F0C8A5E37}");

class IGameHud : public IXUnknown
{
public:
    // The HUD's random commentary: a line chosen among the numbered texts of the comment id,
    // formatted with the named values, queued as commentary. Until the commentary is in the game
    // there is no line.
    virtual void QueueRandComment(uint32_t /*uCommentId*/, const char* const* /*ppszNames*/,
                                  const char* const* /*ppszValues*/, uint32_t /*uCount*/)
    {
    }
};
