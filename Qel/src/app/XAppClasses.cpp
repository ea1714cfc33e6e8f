/*
 * Hands the address of each class record to the class manager, in table order. The records are
 * static members of their classes, so only the pointer table is local and it may go away on
 * return.
 */
#include "app/XAppClasses.h"

#include "app/Entity.h"
#include "app/InputService.h"
#include "app/LogicEntity.h"
#include "app/MessageRegistrationService.h"
#include "app/Service.h"
#include "app/TaskManager.h"
#include "app/TelnetService.h"
#include "app/TimerService.h"
#include "app/XMessageRelayService.h"

#include "XBase/QelAssert.h"
#include "XBase/QelClassManager.h"

void RegisterXAppClasses()
{
    // The order here is the registration order: TelnetService, linked last, ends up first in the
    // pending list. Moving an entry changes its place there, and a new class needs its own entry.
    QelClass* const apClasses[] = {
        &TaskManager::c_class,
        &BaseTask::c_class,
        &XServiceClass::c_class,
        &XLogicEntityClass::c_class,
        &XEntityClass::c_class,
        &TimerService::c_class,
        &Service::c_class,
        &MessageRegistrationService::c_class,
        &InputService::c_class,
        &LogicEntity::c_class,
        &Entity::c_class,
        &XMessageRelayService::c_class,
        &TelnetService::c_class,
    };
    for (QelClass* pClass : apClasses) {
        QELASSERT(((pClass) != 0) && QelIsValidAddress((pClass), sizeof(QelClass), false));
        QelClassManager::RegisterClass(pClass);
    }
}
