#pragma once
// The container library's part in engine start-up and shut-down.
//
// Its modules, run by the engine's start-up in this order and stopped in reverse:
//   "XContainer" (order 0):  start does nothing; stop is XContainerClass::ShutdownAll
//   "MFImpl"     (order 90): QelArrayManager::StartModule / QelArrayManager::StopModule

#include "XBase/QelGuid.h"

inline constexpr GUID UNITID_XCtr = QelMakeGuid("{EA63281A-FBDB-4E98-8619-D00E5452711D}");
inline constexpr const char* kXCtrUnitName = "XCtr";

// Hands the library's class records (XContainer and the container meta-class) to the class
// registry; called once from the program's registration order.
void RegisterXCtrClasses();
