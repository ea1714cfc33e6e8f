#pragma once
// The cipher library's part in engine start-up: its unit "XCrypt" and the registration of its
// five class records.

#include "XBase/QelGuid.h"
#include "XBase/XAutoInit.h"
#include "XBase/XUnitContext.h"

inline constexpr GUID UNITID_XCrypt = QelMakeGuid("{12DEC324-7BD5-4EC7-854E-B65510D28A00}");
inline constexpr const char* kXCryptUnitName = "XCrypt";

// Lists the unit; called once from the program's unit order.
void RegisterXCryptUnit();

XUnit* GetXCryptUnit();
XUnitContext& GetXCryptUnitContext();

// Hands the records of XCryptHasher, XCryptRandom, XCryptPubKey, XCryptPriKey and XCryptSymKey
// to the class registry, in that order; called once from the program's registration order.
void XCryptRegisterClasses();
