#pragma once
// The local players' online presence: what a player is doing (the front end, a campaign mission, a
// local or an online match ...), as friends see it, and the named values the platform publishes
// with it (the front-end area, the single-player category, the multiplayer standing). Callers set
// the mode, then push it for their gamer. One process-wide mode, starting at kPresenceModeMax (none:
// nothing is sent until a mode is chosen). Game thread only.

#include "QelPlatform/Gamer.h"

#include <cstdint>

namespace PresenceHelper {

inline constexpr uint32_t kPresenceModeMax = 12;
inline constexpr uint32_t kFrontEndAreaMax = 9;
inline constexpr uint32_t kMultiplayerStatusMax = 3;

// A mode at or beyond the table is reported ("Mode < kPresenceModeMax") and stored all the same:
// SetPresence then sends nothing.
void SetPresenceMode(uint32_t uMode);
uint32_t GetPresenceMode();
// The mode's text ("Idle" ... "DLCMissionPuzzle"); null beyond the table.
const char* GetPresenceText(uint32_t uMode);

// Sends the stored mode's text as the gamer's presence ("PortalSetOnlinePresence"); nothing for a
// mode beyond the table. A gamer that is not valid is reported ("Gamer.IsValid()") and sends nothing.
void SetPresence(const QelPlatform::Gamer& gamer);
// "FrontEndArea" = "FrontEndGeneral" ... "FrontEndCredits". An area beyond the table is reported
// ("Area < kFrontEndAreaMax") and sends nothing.
void SetFrontEndArea(uint32_t uArea);
// "MultiplayerStatus" = "StatusWinning", "StatusDrawing" or "StatusLosing"; a status beyond them is
// reported ("Status < kMultiplayerStatusMax") and sends nothing.
void SetMultiplayerStatus(uint32_t uStatus);
// "SinglePlayerCategory" = "Category" followed by the name.
void SetSinglePlayerCategory(const char* pszCategory);

}  // namespace PresenceHelper
