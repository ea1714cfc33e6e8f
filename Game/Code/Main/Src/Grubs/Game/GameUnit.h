#pragma once
// The game's unit, "Game". It has no modules; its context gives the game its own four log streams,
// prefixed "Game       | " and written into the unit channel, while the unit is started (the engine
// channel's streams otherwise).

#include "XBase/QelGuid.h"
#include "XBase/XAutoInit.h"
#include "XBase/XUnitContext.h"

inline constexpr GUID UNITID_Game = QelMakeGuid("{FDBB87B6-4815-4BD1-B7EB-9C1093B8139D}");

// Lists the unit; listing it again changes nothing.
void RegisterGameUnit();

XUnit* GetGameUnit();
XUnitContext& GetGameUnitContext();
// A line of the game's traces into its information stream (nowhere while no log runs).
void LogGameInfo(const char* pszLine);
