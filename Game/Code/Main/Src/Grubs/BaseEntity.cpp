/*
 * Registers BaseEntity as a task class derived from TaskObject, under CLSID_BaseEntity.
 */
#include "Grubs/BaseEntity.h"

GRUBS_IMPLEMENT_TASK_CLASS(BaseEntity, TaskObject, XEntityClass, &CLSID_BaseEntity);
