#pragma once
// The input library's part in engine start-up: its unit "QelInput" and the registration of its
// seven class records.

#include "XBase/QelGuid.h"
#include "XBase/XAutoInit.h"
#include "XBase/XUnitContext.h"

inline constexpr GUID UNITID_QelInput = QelMakeGuid("{6CC0CA99-1406-4986-9AA2-56DC5E79FA87}");
inline constexpr const char* kQelInputUnitName = "QelInput";

// Lists the unit; called once from the program's unit order.
void RegisterQelInputUnit();

XUnit* GetQelInputUnit();
XUnitContext& GetQelInputUnitContext();

// Hands the records of QelInputDeviceManagerDx, QelNullInputDeviceManager, QelNullInputDevice,
// XKeyboardDeviceDx, XMouseDeviceDx, XJoystickDeviceDx and XXInputDevice to the class registry,
// in that order; called once from the program's registration order, after the containers.
void RegisterQelInputClasses();
