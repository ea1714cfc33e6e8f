/*
 * Builds the engine base's unit from static records and links it into the lists that XAutoInit
 * walks. The stop callbacks drop process-wide state such as the default storage, the component
 * registry and the class observers. RegisterXBaseUnit has to run before the units are started.
 */
#include "XBase/XBaseUnit.h"

#include "XBase/ComponentRegistry.h"
#include "XBase/QelClassManager.h"
#include "XBase/QelCpuFeatures.h"
#include "XBase/XFileSystemStorage.h"
#include "XBase/XTypeConverter.h"

namespace {

XUnitContext g_context;

XUnit g_unit = {"XBase", nullptr, nullptr, &UNITID_XBase, 0, &g_context, 0, 1};

HRESULT Succeed()
{
    return S_OK;
}

HRESULT StopStorage()
{
    SetDefaultStorage(nullptr);
    return S_OK;
}

HRESULT StopComponentRegistry()
{
    ComponentRegistry::Clear();
    return S_OK;
}

HRESULT StopQelClass()
{
    QelClassManager::ClearObservers();
    return S_OK;
}

// Rows of equal priority keep this order, and stopping reverses it: ComponentRegistry is cleared
// before Storage lets go of the default storage.
XModule g_modules[] = {
    {"XStringAlloc", &Succeed, &Succeed, 120, &g_unit},
    {"Storage", nullptr, &StopStorage, 10, &g_unit},
    {"ComponentRegistry", nullptr, &StopComponentRegistry, 10, &g_unit},
    {"QelClass", nullptr, &StopQelClass, 0, &g_unit},
    {"BaseTypeConverters", &QelBaseTypeConvertersStart, &QelBaseTypeConvertersStop, 0, &g_unit},
    {"CPU_id", &QelCpuIdStart, nullptr, 0, &g_unit},
    {"ValueType", &QelValueTypeStart, &QelValueTypeStop, 0, &g_unit},
    {"Qelmo", nullptr, &Succeed, -100, &g_unit},
};

}  // namespace

void RegisterXBaseUnit()
{
    XAutoInit::RegisterUnit(&g_unit);
    for (XModule& module : g_modules) XAutoInit::RegisterModule(&module);
}

XUnit* GetXBaseUnit()
{
    return &g_unit;
}

XUnitContext& GetXBaseUnitContext()
{
    return g_context;
}
