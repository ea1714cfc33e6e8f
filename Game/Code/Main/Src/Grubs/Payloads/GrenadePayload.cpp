/*
 * Registers both grenade classes as tasks and gives them the same water entry, the base's handling
 * first and the slow sinking after it.
 */
#include "Grubs/Payloads/GrenadePayload.h"

#include "Grubs/Payloads/PayloadClassIds.h"

GRUBS_IMPLEMENT_TASK_CLASS(GrenadePayload, TimeBombPayload, XEntityClass, &CLSID_GrenadePayload);
GRUBS_IMPLEMENT_TASK_CLASS(EmpPayload, TimeBombPayload, XEntityClass, &CLSID_EmpPayload);

void GrenadePayload::OnEnterWater()
{
    TimeBombPayload::OnEnterWater();
    SinkSlowly();
}

void EmpPayload::OnEnterWater()
{
    TimeBombPayload::OnEnterWater();
    SinkSlowly();
}
