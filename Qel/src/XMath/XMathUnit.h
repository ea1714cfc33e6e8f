#pragma once
// The math library's unit, "XMath", and its "InvSqrt" module (priority 32), which holds the
// inverse-square-root table while the engine runs. The unit's context gives the math library's own
// log streams, prefixed "XMath      | ", while the unit is started.

#include "XBase/QelGuid.h"
#include "XBase/XAutoInit.h"
#include "XBase/XUnitContext.h"

inline constexpr GUID UNITID_XMath = QelMakeGuid("{30EFC2E6-7073-4983-B495-A60B65EE4824}");

// Lists the unit and its module; answers false.
bool XMathUnit();

XUnit* GetXMathUnit();
XUnitContext& GetXMathUnitContext();
