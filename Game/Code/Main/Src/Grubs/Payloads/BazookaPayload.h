#pragma once
// The bazooka's shell and the mega mortar's: plain projectiles, tuned by their payload data, that
// show their trail from the launch on.

#include "Grubs/Payloads/ProjectilePayload.h"

class BazookaPayload : public ProjectilePayload
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    // The projectile's launch, with the trail from the launch on.
    bool Launch(const PayloadParams& record) override;
};

class MegaMortarPayload : public ProjectilePayload
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    bool Launch(const PayloadParams& record) override;
};
