#pragma once
// The resource library's part in engine start-up: its unit "Xrm" (behind "XS" in the unit order)
// and the registration of its thirty-two class records in the library's fixed order, with the
// method lists of the collect and texture replace actions.

#include "XBase/QelGuid.h"
#include "XBase/XAutoInit.h"
#include "XBase/XUnitContext.h"

inline constexpr GUID UNITID_Xrm = QelMakeGuid("{D0521620-6563-4ADE-A9E3-24B7E2495184}");
inline constexpr const char* kXrmUnitName = "Xrm";

// Lists the unit; called once from the program's unit order.
void RegisterXrmUnit();
XUnit* GetXrmUnit();

// Hands the library's class records to the class registry; called once from the program's
// registration order.
void RegisterXrmClasses();
