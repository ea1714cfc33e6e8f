#pragma once
// The developer-utilities library's part in engine start-up: its unit "XUtil" (behind the OpenGL
// scene library's, in front of the XML library's) and the registration of its class records
// (behind the containers' in the class order).

#include "XBase/QelGuid.h"
#include "XBase/XAutoInit.h"

inline constexpr GUID UNITID_XUtil = QelMakeGuid("{5FB64FA7-3C1C-4240-9399-1383BD8831B6}");

// Lists the unit; called once from the program's unit order.
void RegisterXUtilUnit();
XUnit* GetXUtilUnit();

// Hands the library's class records to the class registry in the library's fixed order: the
// event-log pipe, the web server, the telnet console.
void RegisterUtilClasses();
