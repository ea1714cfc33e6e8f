/*
 * Launches both shells through the shared projectile launch and refreshes the trail only once that
 * has succeeded, so a refused launch returns false before the trail is touched here.
 */
#include "Grubs/Payloads/BazookaPayload.h"

#include "Grubs/Payloads/PayloadClassIds.h"

GRUBS_IMPLEMENT_TASK_CLASS(BazookaPayload, ProjectilePayload, XEntityClass, &CLSID_BazookaPayload);
GRUBS_IMPLEMENT_TASK_CLASS(MegaMortarPayload, ProjectilePayload, XEntityClass, &CLSID_MegaMortarPayload);

bool BazookaPayload::Launch(const PayloadParams& record)
{
    if (!ProjectilePayload::Launch(record)) return false;
    UpdateTrailEffect();
    return true;
}

bool MegaMortarPayload::Launch(const PayloadParams& record)
{
    if (!ProjectilePayload::Launch(record)) return false;
    UpdateTrailEffect();
    return true;
}
