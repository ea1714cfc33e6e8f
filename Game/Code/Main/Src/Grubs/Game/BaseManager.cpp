/*
 * Defines the class record that managers share, based on TaskObject's.
 */
#include "Grubs/Game/BaseManager.h"

GRUBS_IMPLEMENT_TASK_CLASS(BaseManager, TaskObject, XEntityClass, &CLSID_BaseManager);
