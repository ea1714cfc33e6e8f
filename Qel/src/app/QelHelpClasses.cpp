/*
 * Registers the application base records one at a time, after asserting that the pointer is set
 * and passes the address check for a whole record.
 */
#include "app/QelHelpClasses.h"

#include "app/QelTaskAppBase.h"

#include "XBase/QelAssert.h"
#include "XBase/QelClassManager.h"

void RegisterQelHelpClasses()
{
    QelClass* const apClasses[] = {
        &QelHelp::QelTaskAppBase::c_class,
        &QelHelp::QelAppBase::c_class,
        &QelHelp::Qel3dAppBase::c_class,
    };
    for (QelClass* pClass : apClasses) {
        QELASSERT(((pClass) != 0) && QelIsValidAddress((pClass), sizeof(QelClass), false));
        QelClassManager::RegisterClass(pClass);
    }
}
