/*
 * Fixes the eye at the start from the recorded launch and impact, then steers the look-at on every
 * update.
 */
#include "Grubs/Cameras/ReplayStaticPosCam.h"

#include "Grubs/Cameras/TrackingCamera.h"
#include "Grubs/Flow/ReplaySeg.h"

GRUBS_IMPLEMENT_TASK_CLASS(ReplayStaticPosCam, ReplayCamera, XEntityClass, &CLSID_ReplayStaticPosCam);

void ReplayStaticPosCam::OnReplayStart()
{
    m_pTracking = DuplicateAsTracking();
    const ReplayEvent* pLaunch = FindFirstEvent(kReplayCameraEvent_Released);
    if (!pLaunch) pLaunch = FindFirstEvent(kReplayCameraEvent_Deployed);
    XVector3f sum{};
    uint32_t uFound = 0;
    // Events that are missing or not finite are left out of the mean: launch x 100 and impact x
    // 300 give 200, the impact alone gives 300.
    for (const ReplayEvent* pEvent : {FindFirstEvent(kReplayCameraEvent_Impact), pLaunch}) {
        if (!pEvent || !HasFinitePosition(*pEvent)) continue;
        sum.x += pEvent->GetX();
        sum.y += pEvent->GetY();
        ++uFound;
    }
    BaseCamera* pDuplicate = GetDuplicate();
    // The whole view is copied first, because the position set below must replace the copied one.
    if (pDuplicate) CopyViewFrom(*pDuplicate, *this);

    XVector3f centre{};
    if (uFound > 0)
        centre = {sum.x / static_cast<float>(uFound), sum.y / static_cast<float>(uFound), 0.0f};
    else if (pDuplicate)
        centre = pDuplicate->GetPosition();
    const float x = centre.x;
    const float y = centre.y + ReadReplayFloat("OffsetY");
    const float z = centre.z + ReadReplayFloat("Distance");
    SetPosition(x, y, z);
    // Current and desired position are set together, so the eye has no distance to travel.
    DoSetDesiredPosition(x, y, z);
}

void ReplayStaticPosCam::OnReplayUpdate()
{
    // A duplicate that is not a tracking camera follows nothing: the look-at is the duplicate's.
    const BaseCamera* pSource = m_pTracking ? static_cast<const BaseCamera*>(m_pTracking) : GetDuplicate();
    if (!pSource) return;
    XVector3f L = pSource->GetLookAt();
    if (m_pTracking && m_pTracking->IsFollowing()) L = m_pTracking->GetTargetPosition();
    DoSetDesiredLookAt(L.x, L.y, L.z);
    if (!TestFlag(kCameraFlag_LookAtClamped)) return;
    const XVector3f E = GetPosition();
    // With the look-at at 100, the eye at 60 and OverrunPct 0.5, the desired x is 100 + 40 * 0.5 =
    // 120, beyond the look-at on the far side from the eye.
    DoSetDesiredPositionX(L.x + (L.x - E.x) * ReadReplayFloat("OverrunPct"));
}
