#include "XCtr/XCtrLibrary.h"

#include "XCtr/QelArray.h"
#include "XCtr/XAction.h"
#include "XCtr/XActionDispatchTable.h"
#include "XCtr/XContainer.h"

#include "XBase/QelClassManager.h"

namespace {

XUnitContext g_context;

XUnit g_unit = {kXCtrUnitName, nullptr, nullptr, &UNITID_XCtr, 0, &g_context, 0, 1};

// The containers need nothing at start: their class records are set up as the class registry
// initialises them.
XModule g_containers("XContainer", nullptr, &XContainerClass::ShutdownAll, 0, &g_unit);
// Action classes are set up as the class registry initialises them; the stop frees their index table.
XModule g_actions("XAction", nullptr, &XActionClass::Shutdown, 10, &g_unit);
XModule g_arrays("MFImpl", &QelArrayManager::StartModule, &QelArrayManager::StopModule, 90, &g_unit);

}  // namespace

void RegisterXCtrUnit()
{
    XAutoInit::RegisterUnit(&g_unit);
    XAutoInit::RegisterModule(&g_containers);
    XAutoInit::RegisterModule(&g_actions);
    XAutoInit::RegisterModule(&g_arrays);
}

XUnit* GetXCtrUnit()
{
    return &g_unit;
}

XUnitContext& GetXCtrUnitContext()
{
    return g_context;
}

void RegisterXCtrClasses()
{
    QelClassManager::RegisterClass(&XContainer::c_class);
    QelClassManager::RegisterClass(&XActionDispatchTable::c_class);
    QelClassManager::RegisterClass(&XAction::c_class);
    QelClassManager::RegisterClass(&XContainerClass::c_class);
}
