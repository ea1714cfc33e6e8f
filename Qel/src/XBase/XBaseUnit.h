#pragma once
// The engine base's own unit, "XBase", with its modules. Its context gives the engine base's log
// streams, prefixed "XBase      | ".

#include "XBase/QelGuid.h"
#include "XBase/XAutoInit.h"
#include "XBase/XUnitContext.h"

inline constexpr GUID UNITID_XBase = QelMakeGuid("{8BF56F2A-99C3-4C44-9654-8E23615B2415}");

// Lists the unit and its modules, which then start in this order: "XStringAlloc" (120),
// "Storage" and "ComponentRegistry" (10), "QelClass", "BaseTypeConverters", "CPU_id" and
// "ValueType" (0), "Qelmo" (-100).
void RegisterXBaseUnit();

XUnit* GetXBaseUnit();
XUnitContext& GetXBaseUnitContext();
