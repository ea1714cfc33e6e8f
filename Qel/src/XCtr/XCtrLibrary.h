#pragma once
// The container library's part in engine start-up and shut-down: its unit "XCtr" and the unit's
// modules, run by the engine's start-up in this order and stopped in reverse:
//   "MFImpl"     (order 90): QelArrayManager::StartModule / QelArrayManager::StopModule
//   "XAction"    (order 10): start does nothing; stop is XActionClass::Shutdown
//   "XContainer" (order 0):  start does nothing; stop is XContainerClass::ShutdownAll
// The unit's context gives the library's log streams, prefixed "XCtr       | ".

#include "XBase/QelGuid.h"
#include "XBase/XAutoInit.h"
#include "XBase/XUnitContext.h"

inline constexpr GUID UNITID_XCtr = QelMakeGuid("{EA63281A-FBDB-4E98-8619-D00E5452711D}");
inline constexpr const char* kXCtrUnitName = "XCtr";

// Lists the unit and its modules; called once from the program's unit order.
void RegisterXCtrUnit();

XUnit* GetXCtrUnit();
XUnitContext& GetXCtrUnitContext();

// Hands the library's class records (XContainer, XActionDispatchTable, XAction and the container
// meta-class, each pushed at the head of the pending list) to the class registry; called once
// from the program's registration order.
void RegisterXCtrClasses();
