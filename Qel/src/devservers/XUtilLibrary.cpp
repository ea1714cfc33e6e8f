/*
 * Supplies the library's start-up entries: one static unit record for the auto-init list and a
 * table of class records for the class manager.
 */
#include "devservers/XUtilLibrary.h"

#include "devservers/XEventLogPipeConnection.h"
#include "devservers/XHttpServer.h"
#include "devservers/XTelnetConsole.h"

#include "XBase/QelAssert.h"
#include "XBase/QelClassManager.h"

namespace {

// No modules and no hook: the library logs through the engine channel.
XUnit g_utilUnit = {"XUtil", nullptr, nullptr, &UNITID_XUtil, 0, nullptr, 0, 1};

}  // namespace

void RegisterXUtilUnit()
{
    XAutoInit::RegisterUnit(&g_utilUnit);
}

XUnit* GetXUtilUnit()
{
    return &g_utilUnit;
}

void RegisterUtilClasses()
{
    // Registration follows the array, so moving an entry changes the class order.
    QelClass* const apClasses[] = {
        &XEventLogPipeConnection::c_class,
        &XHttpServer::c_class,
        &XTelnetConsole::c_class,
    };
    for (QelClass* pClass : apClasses) {
        // Each record's address is checked before the class manager receives it.
        QELASSERT(((pClass) != 0) && QelIsValidAddress((pClass), sizeof(QelClass), false));
        QelClassManager::RegisterClass(pClass);
    }
}
