#pragma once
// The napalm strike's bomblet: a fused projectile whose launch, when it is the strike's last,
// sounds the strike.

#include "Grubs/Payloads/TimeBombPayload.h"

class NapalmStrikePayload : public TimeBombPayload
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    bool Launch(const PayloadParams& record) override;
};

