#pragma once
// The application base's unit, "QelHelp". It has no modules; its context gives the application
// base its own log streams, prefixed "QelHelp    | ", while the unit is started (the engine
// channel's streams otherwise).

#include "XBase/QelGuid.h"
#include "XBase/XAutoInit.h"
#include "XBase/XUnitContext.h"

inline constexpr GUID UNITID_QelHelp = QelMakeGuid("{F0AB50A7-9163-4025-B5B6-84FF8B815A89}");

// Lists the unit; listing it again changes nothing.
void RegisterQelHelpUnit();

XUnit* GetQelHelpUnit();
XUnitContext& GetQelHelpUnitContext();
