/*
 * Blends distance and zoom along one fraction of the time between the launch and the zoom's end.
 * The start reads the settings, places the camera and fixes that end; each update then picks a
 * look-at and applies the blend. Updates do nothing until a start has succeeded, since the
 * settings and the tracking camera are filled in there.
 */
#include "Grubs/Cameras/ReplayZoomCam.h"

#include "Grubs/Cameras/CameraHelpers.h"
#include "Grubs/Cameras/TrackingCamera.h"
#include "Grubs/Flow/ReplaySeg.h"
#include "Grubs/Game/TaskMan.h"

#include "XBase/QelAssert.h"

GRUBS_IMPLEMENT_TASK_CLASS(ReplayZoomCam, ReplayCamera, XEntityClass, &CLSID_ReplayZoomCam);

namespace {

// Indexed by zoom type, so the order must follow eZoomType; the extra last entry serves kType_Num.
const char* const kReplayZoomSections[ReplayZoomCam::kType_Num + 1] = {"ReplayZoomInCam", "ReplayZoomOutCam",
                                                                       "ReplayVertigoCam", "ReplayZoomCam"};

}  // namespace

const char* ReplayZoomCam::GetReplayName() const
{
    return kReplayZoomSections[m_eType < kType_Num ? m_eType : kType_Num];
}

void ReplayZoomCam::SetType(uint32_t eZoomType)
{
    const uint32_t ZoomTypeEnum = eZoomType;
    QELASSERT(ZoomTypeEnum < kType_Num);
    if (ZoomTypeEnum < kType_Num) m_eType = ZoomTypeEnum;
}

void ReplayZoomCam::OnReplayStart()
{
    // Cleared before the type check, so a start that fails also disables the updates left over
    // from an earlier successful one.
    m_bStarted = false;
    if (m_eType >= kType_Num) {
        QelAssertFailed(__FILE__, __LINE__, "m_Gd.m_eType < kType_Num");
        return;
    }
    m_fInitialDist = ReadReplayFloat("InitialDist", m_fInitialDist);
    m_fFinalDist = ReadReplayFloat("FinalDist", m_fFinalDist);
    m_fInitialZoom = ReadReplayFloat("InitialZoom", m_fInitialZoom);
    m_fFinalZoom = ReadReplayFloat("FinalZoom", m_fFinalZoom);
    m_uMinZoomTime = ReadReplayUnsigned("MinZoomTime", m_uMinZoomTime);
    m_pTracking = DuplicateAsTracking();
    m_bStarted = true;

    const float fDistance = m_fInitialDist;
    if (BaseCamera* pDuplicate = GetDuplicate()) {
        CopyViewFrom(*pDuplicate, *this);
        const XVector3f P = pDuplicate->GetPosition();
        // Only x and y come from the duplicate; InitialDist replaces its z.
        SetPosition(P.x, P.y, fDistance);
        DoSetDesiredPosition(P.x, P.y, fDistance);
    }
    SetZoom(m_fInitialZoom);
    SetDesiredZoom(m_fInitialZoom);

    const ReplayEvent* pImpact = FindFirstEvent(kReplayCameraEvent_Impact);
    // Runs after the duplicate's view is copied and overrides it. An impact that is absent or not
    // finite leaves the duplicate's view in place.
    if (m_eType == kType_Vertigo && pImpact && HasFinitePosition(*pImpact)) {
        const float x = pImpact->GetX();
        const float y = pImpact->GetY();
        SetLookAt(x, y, 0.0f);
        DoSetDesiredLookAt(x, y, 0.0f);
        SetPosition(x, y, fDistance);
        DoSetDesiredPosition(x, y, fDistance);
    }

    m_uZoomEnd = GetImpactTime();
    // With a launch at 1000, an impact at 1500 and MinZoomTime 2000, the zoom ends at 3000 rather
    // than 1500.
    if (GetImpactTime() - GetLaunchTime() < m_uMinZoomTime) m_uZoomEnd = GetLaunchTime() + m_uMinZoomTime;
}

float ReplayZoomCam::ZoomFraction(uint32_t uNow) const
{
    const uint32_t uLaunch = GetLaunchTime();
    // Testing this first keeps the unsigned subtraction below from wrapping. With a launch at 1000
    // and an end at 3000, time 1500 gives 500 / 2000 = 0.25.
    if (uNow < uLaunch) return 0.0f;
    // now < zoom end and now >= launch: the span is not empty.
    if (uNow < m_uZoomEnd) return static_cast<float>(uNow - uLaunch) / static_cast<float>(m_uZoomEnd - uLaunch);
    return 1.0f;
}

void ReplayZoomCam::OnReplayUpdate()
{
    if (!m_bStarted) return;
    const uint32_t uNow = GameClock();
    const float f = ZoomFraction(uNow);
    // The camera's own desired x and y are kept unless the source's replace them below; z serves
    // here only to pick the zoom level, as the blend sets it anew.
    XVector3f B = GetDesiredPosition();
    if (!(m_eType == kType_Vertigo && uNow <= m_uZoomEnd)) {
        // A duplicate that is not a tracking camera follows nothing.
        const BaseCamera* pSource = m_pTracking ? static_cast<const BaseCamera*>(m_pTracking) : GetDuplicate();
        if (!m_pTracking || !m_pTracking->IsFollowing()) {
            if (pSource) {
                B = pSource->GetDesiredPosition();
                const XVector3f L = pSource->GetLookAt();
                DoSetDesiredLookAt(L.x, L.y, L.z);
            }
        } else if (m_pTracking->GetFollowedLevel() >= 2) {
            const char* pszLevel = CameraHelpers::GetZoomLevelName(CameraHelpers::GetNearestZoomLevel(B.z));
            float fHori = 0.0f;
            float fVert = 0.0f;
            CameraHelpers::ReadCameraFloat(fHori, pszLevel, "TrackCam", "Bounds", "Hori");
            CameraHelpers::ReadCameraFloat(fVert, pszLevel, "TrackCam", "Bounds", "Vert");
            const XVector3f& target = m_pTracking->GetTargetPosition();
            // Until the zoom ends the look-at follows the target on every update; afterwards it
            // moves only when the target leaves the box.
            if (!(uNow >= m_uZoomEnd && IsOnScreen(*this, target, fHori, fVert)))
                DoSetDesiredLookAt(target.x, target.y, target.z);
        }
    }
    // From 400 to 200 at a fraction of 0.25 the distance is 0.75 * 400 + 0.25 * 200 = 350.
    DoSetDesiredPosition(B.x, B.y, (1.0f - f) * m_fInitialDist + f * m_fFinalDist);
    const float fZoom = (1.0f - f) * m_fInitialZoom + f * m_fFinalZoom;
    // Both zooms are set, so the blend alone decides the pace and no further easing towards the
    // desired zoom is left.
    SetZoom(fZoom);
    SetDesiredZoom(fZoom);
}
