#pragma once
// The grenade and the pulse grenade: fused projectiles that stop and sink slowly in water, where
// their fuse then ends without an explosion. No pool makes the pulse grenade; its class is
// registered for the gadgets and saves that name it.

#include "Grubs/Payloads/TimeBombPayload.h"

class GrenadePayload : public TimeBombPayload
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    // The base water entry, then velocity 0 and half gravity.
    void OnEnterWater() override;
};

class EmpPayload : public TimeBombPayload
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    void OnEnterWater() override;
};
