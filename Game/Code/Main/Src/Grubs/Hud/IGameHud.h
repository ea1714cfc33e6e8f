#pragma once
// What game code asks of the HUD manager before the HUD is in the game: the HUD manager
// implements it and is found with FindGameService under CLSID_HudMan. Without it nothing is
// switched or shown, and callers go on.

#include "XBase/IXUnknown.h"

#include <cstdint>

inline constexpr GUID CLSID_HudMan = QelMakeGuid("{3BCF187E-C032-423A-809E-E66B42E922A9}");
inline constexpr GUID IID_IGameHud = QelMakeGuid("{A4C62E1B-7F35-4D08-B1E9-6D2F0C8A5E37}");

// HUD components (the bit of each in the manager's enabled flags).
inline constexpr uint32_t kHudComponent_EfmvBars = 19;  // the cinematic bars of in-engine scenes

class IGameHud : public IXUnknown
{
public:
    // Switches the component's enabled bit on or off; with bApply the element shows or hides at
    // once, else at the HUD's next graphical pass.
    virtual void ShowComponent(uint32_t uComponent, bool bOn, bool bApply) = 0;
};
