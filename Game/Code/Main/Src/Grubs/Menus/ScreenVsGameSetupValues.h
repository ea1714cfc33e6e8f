#pragma once
// Values the versus set-up screen's three sources share.

#include "Grubs/Gui/GuiText.h"

#include <cstdint>

namespace VsSetup {

// Dialogs stand under the root grid for every user: whoever is at the pad may answer them.
inline constexpr uint32_t kAnyUser = 0xFF;
// PresenceHelper's modes and areas.
inline constexpr uint32_t kPresenceIdle = 0;
inline constexpr uint32_t kPresenceFrontEnd = 1;
inline constexpr uint32_t kPresenceLocalDeathmatch = 6;
inline constexpr uint32_t kPresenceLocalFortMatch = 7;
inline constexpr uint32_t kFrontEndGeneral = 0;
inline constexpr uint32_t kFrontEndVersusMenu = 5;
inline constexpr uint32_t kStatusDrawing = 1;
// Screen changes take this long.
inline constexpr float kChangeSeconds = 0.3f;

inline Gui::Text TextOf(const char* pszKey)
{
    Gui::Text text;
    if (pszKey) text.FromString(pszKey);
    return text;
}

}  // namespace VsSetup
