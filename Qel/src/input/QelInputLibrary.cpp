/*
 * Ties the input library into engine start-up in two separate steps: one lists a static unit
 * record with XAutoInit, the other hands the class records to QelClassManager. The unit record
 * points at the same context that GetQelInputUnitContext returns, so both accessors lead to one
 * shared state.
 */
#include "input/QelInputLibrary.h"

#include "input/QelInputDeviceManagerDx.h"
#include "input/QelNullInputDevice.h"
#include "input/QelNullInputDeviceManager.h"
#include "input/XJoystickDeviceDx.h"
#include "input/XKeyboardDeviceDx.h"
#include "input/XMouseDeviceDx.h"
#include "input/XXInputDevice.h"

#include "XBase/QelClassManager.h"

namespace {

XUnitContext g_inputContext;

// Needs static storage, because RegisterQelInputUnit and GetQelInputUnit hand out its address.
XUnit g_inputUnit = {kQelInputUnitName, nullptr, nullptr, &UNITID_QelInput, 0, &g_inputContext, 0, 1};

}  // namespace

void RegisterQelInputUnit()
{
    XAutoInit::RegisterUnit(&g_inputUnit);
}

XUnit* GetQelInputUnit()
{
    return &g_inputUnit;
}

XUnitContext& GetQelInputUnitContext()
{
    return g_inputContext;
}

void RegisterQelInputClasses()
{
    QelClassManager::RegisterClass(&QelInputDeviceManagerDx::c_class);
    QelClassManager::RegisterClass(&QelNullInputDeviceManager::c_class);
    QelClassManager::RegisterClass(&QelNullInputDevice::c_class);
    QelClassManager::RegisterClass(&XKeyboardDeviceDx::c_class);
    QelClassManager::RegisterClass(&XMouseDeviceDx::c_class);
    QelClassManager::RegisterClass(&XJoystickDeviceDx::c_class);
    QelClassManager::RegisterClass(&XXInputDevice::c_class);
}
