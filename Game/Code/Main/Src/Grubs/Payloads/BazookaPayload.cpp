#include "Grubs/Payloads/BazookaPayload.h"

#include "Grubs/Payloads/PayloadClassIds.h"

GRUBS_IMPLEMENT_TASK_CLASS(BazookaPayload, ProjectilePayload, XEntityClass, &CLSID_BazookaPayload);
GRUBS_IMPLEMENT_TASK_CLASS(MegaMortarPayload, ProjectilePayload, XEntityClass, &CLSID_MegaMortarPayload);
