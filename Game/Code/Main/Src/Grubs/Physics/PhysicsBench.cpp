/*
 * Registers the bench's task class, derived from BaseEntity, under its GUID.
 */
#include "Grubs/Physics/PhysicsBench.h"

GRUBS_IMPLEMENT_TASK_CLASS(PhysicsBench, BaseEntity, XEntityClass, &CLSID_PhysicsBench);
