/*
 * Defines Entity's class record, an XEntityClass with BaseTask as parent.
 */
#include "app/Entity.h"

QEL_IMPLEMENT_TASK_CLASS(Entity, BaseTask, XEntityClass, &CLSID_Entity);
