#pragma once
// Class identifiers of the HUD's task objects that other subsystems create by class: the HUD
// manager, which the round logic makes for each round, and `HudProxy`, the HUD's bridge in the
// task tree: the in-game time makes one for each round (Grubs/Flow/InGameTime.h) and keeps it
// running while the match is paused, so the HUD is still updated then.

#include "XBase/QelGuid.h"

inline constexpr GUID CLSID_HudMan = QelMakeGuid("{3BCF187E-C032-423A-809E-E66B42E922A9}");
inline constexpr GUID CLSID_HudProxy = QelMakeGuid("{F255EB3C-8F5B-4990-8247-A12CC457B63B}");
