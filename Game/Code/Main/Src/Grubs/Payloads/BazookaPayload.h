#pragma once
// The bazooka's shell and the mega mortar's: plain projectiles, tuned by their payload data.

#include "Grubs/Payloads/ProjectilePayload.h"

class BazookaPayload : public ProjectilePayload
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)
};

class MegaMortarPayload : public ProjectilePayload
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)
};
