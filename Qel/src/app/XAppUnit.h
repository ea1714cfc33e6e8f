#pragma once
// The tasks and services library's unit, "XApp", and its three modules "XEntityClass",
// "XServiceClass" and "XLogicEntityClass" (each priority 0, so they start in that order and stop
// in the reverse one). The modules have nothing to set up or tear down: their callbacks answer
// S_OK. The unit has no hook of its own, so it keeps no log streams; the library logs through the
// engine channel.

#include "XBase/QelGuid.h"
#include "XBase/XAutoInit.h"

inline constexpr GUID UNITID_XApp = QelMakeGuid("{FE15725B-8F22-48D4-BE0E-86AB2578537D}");

// Lists the unit and its modules; listing them again changes nothing.
void RegisterXAppUnit();

XUnit* GetXAppUnit();
