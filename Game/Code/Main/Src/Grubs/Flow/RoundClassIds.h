#pragma once
// Identifiers of the round-level services that the round logic makes by class and that later
// subsystems register: until a class is registered under its identifier the round is played
// without it (reported once). The HUD's own identifiers are in Grubs/Hud.

#include "XBase/QelGuid.h"

inline constexpr GUID CLSID_DirectorService = QelMakeGuid("{0E495C9F-B331-4AE8-9897-7C3C4BEE361C}");
inline constexpr GUID CLSID_AIMan = QelMakeGuid("{E380D5A0-53DE-47DA-B825-FF9259AA442A}");
inline constexpr GUID CLSID_AIInfluenceMap = QelMakeGuid("{85872E5D-97B3-4B37-9EC6-AEAE2CC25D1D}");
inline constexpr GUID CLSID_ScriptTriggerMan = QelMakeGuid("{770BC750-5F65-4B6D-97A8-759BFD1C3A40}");
