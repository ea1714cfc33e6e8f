/*
 * Frames a changing set of activities in two passes that meet in m_Active and m_bNewList. The
 * logical pass copies the current handles and raises the flag; the next graphical pass lowers it
 * and merges the handles into m_Tracked, whose records can outlast their activity. The graphical
 * pass then derives a centre and a distance from m_Tracked and the settings, writes them as
 * desired values and lets LocalCamera::GraphicalUpdate run on them last. Start and OnPostRestore
 * empty both lists, so framing resumes with the next list handed over.
 */
#include "Grubs/Cameras/CropToFitCamera.h"

#include "Grubs/Cameras/CameraHelpers.h"
#include "Grubs/Cameras/PeekPoke.h"
#include "Grubs/World/ActivityMan.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

GRUBS_IMPLEMENT_TASK_CLASS(CropToFitCamera, LocalCamera, XEntityClass, &CLSID_CropToFitCamera);

namespace {

template <class T>
T ReadCropSetting(const char* pszKey)
{
    // Starts at zero because the readers fill it by reference: what they leave untouched reads as
    // 0.
    T value{};
    if constexpr (std::is_same_v<T, float>) {
        CameraHelpers::ReadCameraFloat(value, "CropCam", pszKey);
    } else {
        CameraHelpers::ReadCameraUnsigned(value, "CropCam", pszKey);
    }
    return value;
}

}  // namespace

void CropToFitCamera::Start()
{
    m_uTrackedCount = 0;
    // With the hold end at 0 the first distance change passes the time test at once.
    m_uHoldEnd = 0;
    m_fMinDistance = CameraHelpers::GetZoomDistance(kRequestTypeZoom_Close);
    m_bNewList = false;
    m_uActiveCount = 0;
    LocalCamera::Start();
}

void CropToFitCamera::OnPostRestore()
{
    LocalCamera::OnPostRestore();
    // Emptied after the base class has restored its part; the minimum distance and the hold end
    // are left as they are.
    m_uTrackedCount = 0;
    m_uActiveCount = 0;
    m_bNewList = false;
}

void CropToFitCamera::SetMinDistance(float fDistance)
{
    m_fMinDistance = std::max(fDistance, CameraHelpers::GetZoomDistance(kRequestTypeZoom_Close));
}

uint32_t CropToFitCamera::LogicalUpdate(uint32_t uGameClock)
{
    const TrackableHandle* pList = nullptr;
    uint32_t uCount = 0;
    if (ActivityMan* pActivities = ActivityMan::GetInstance()) {
        uint32_t uMinLevel = 0;
        CameraHelpers::ReadCameraUnsigned(uMinLevel, "CropToFitMinInterestLevel");
        // Climbs from the lowest wanted level while a level yields nothing, so the first one with
        // activities supplies the whole list. A minimum above kInterest_VeryHigh skips the loop
        // and leaves the list empty.
        for (uint32_t uLevel = uMinLevel; uLevel <= kInterest_VeryHigh && uCount == 0; ++uLevel)
            pList = pActivities->CollectActivities(static_cast<int32_t>(uLevel), uCount);
    }
    // An empty list is handed over too: it starts the expiry of records whose activity has ended.
    TakeActivityList(pList, uCount);
    LocalCamera::LogicalUpdate(uGameClock);
    return kUpdateIntervalMs;
}

void CropToFitCamera::TakeActivityList(const TrackableHandle* pList, uint32_t uCount)
{
    if (uCount >= kActivityPosMax) {
        QelAssertFailed(__FILE__, __LINE__, "!\"kActivityPosMax too low, please increase appropriately\"");
        m_uActiveCount = 0;
        return;
    }
    m_bNewList = true;
    m_uActiveCount = uCount;
    // The handles are copied, so the caller's array need not outlive the call, and a null list is
    // harmless with a count of 0.
    for (uint32_t i = 0; i < uCount; ++i) m_Active[i] = pList[i];
}

bool CropToFitCamera::IsActive(TrackableHandle activity) const
{
    for (uint32_t i = 0; i < m_uActiveCount; ++i)
        if (m_Active[i] == activity) return true;
    return false;
}

bool CropToFitCamera::IsTracked(TrackableHandle activity) const
{
    for (uint32_t i = 0; i < m_uTrackedCount; ++i)
        if (m_Tracked[i].activity == activity) return true;
    return false;
}

// Records inside their expiry delay stay, so new activities could fill more than the array: the
// list stops at its size, reported once.
void CropToFitCamera::Append(TrackableHandle activity, float x, float y)
{
    if (m_uTrackedCount >= kActivityPosMax) {
        if (!m_bFullReported) {
            m_bFullReported = true;
            QelAssertFailed(__FILE__, __LINE__, "m_uTrackedCount < kActivityPosMax");
        }
        return;
    }
    m_Tracked[m_uTrackedCount++] = {x, y, activity, kCurrent};
}

// The clamp distance is the desired distance, the one the camera limits use.
void CropToFitCamera::ClampToLandscape(TrackedActivity& record) const
{
    const float r = GetDesiredPosition().z;
    const float fWidth = CameraHelpers::GetLandscapeOffsetForDistance(r, CameraHelpers::kLandscapeOffset_Width);
    const float fTop = CameraHelpers::GetLandscapeOffsetForDistance(r, CameraHelpers::kLandscapeOffset_Top);
    const float fBottom = CameraHelpers::GetLandscapeOffsetForDistance(r, CameraHelpers::kLandscapeOffset_Bottom);
    const CameraHelpers::WorldExtent world = CameraHelpers::GetWorldExtent();
    // The lower bound is applied last and wins when the bounds cross: with a landscape 100 wide
    // and a margin of 60, min gives at most 40 and max then lifts it to 60.
    record.x = std::max(std::min(record.x, world.fLandscapeWidth - fWidth), fWidth);
    record.y = std::max(std::min(record.y, world.fLandscapeHeight + fTop), world.fWaterLevel + fBottom);
}

// Runs once per list handed over, not on every graphical update. Known records are refreshed
// first, then new handles are appended, then old records leave, so an activity that returns within
// its delay keeps its record.
void CropToFitCamera::UpdateTracked(uint32_t uTime)
{
    const uint32_t uDelay = ReadCropSetting<uint32_t>("ActivityExpiryDelay");
    for (uint32_t i = 0; i < m_uTrackedCount; ++i) {
        TrackedActivity& record = m_Tracked[i];
        if (IsActive(record.activity)) {
            record.uExpiry = kCurrent;
            XVector2f position{};
            // A failed peek keeps the last known position, so the framing does not jump.
            if (PeekPoke::TryPeekPosition2(record.activity, position)) {
                record.x = position.x;
                record.y = position.y;
            }
        } else if (record.uExpiry == kCurrent) {
            // Stamped just once, when the absence is first seen; stamping it on later passes would
            // put the expiry off for good.
            record.uExpiry = uTime;
        }
    }
    for (uint32_t i = 0; i < m_uActiveCount; ++i) {
        const TrackableHandle activity = m_Active[i];
        XVector2f position{};
        // IsTracked also sees records appended earlier in this loop, so a handle listed twice gets
        // one record.
        if (!IsTracked(activity) && PeekPoke::TryPeekPosition2(activity, position)) Append(activity, position.x, position.y);
    }
    // The last record takes an expired one's place and is examined next.
    for (uint32_t i = 0; i < m_uTrackedCount;) {
        const TrackedActivity& record = m_Tracked[i];
        // With a stamp of 1000 and a delay of 500 the record stays at 1500 and leaves at 1501.
        if (record.uExpiry != kCurrent && uTime > record.uExpiry + uDelay) {
            m_Tracked[i] = m_Tracked[--m_uTrackedCount];
        } else {
            ++i;
        }
    }
    // Clamping comes last because the refresh above overwrites clamped values with raw positions.
    for (uint32_t i = 0; i < m_uTrackedCount; ++i) ClampToLandscape(m_Tracked[i]);
}

// A step of 0 or less would never reach the Far distance: it is taken as one step from the start
// to Far, reported once.
float CropToFitCamera::ReadZoomStep()
{
    const float fStep = ReadCropSetting<float>("ZoomChangeDelta");
    if (fStep > 0.0f) return fStep;
    if (!m_bStepReported) {
        m_bStepReported = true;
        QelAssertFailed(__FILE__, __LINE__, "fZoomChangeDelta > 0.0f");
    }
    return CameraHelpers::GetZoomDistance(kRequestTypeZoom_Far) - m_fMinDistance;
}

float CropToFitCamera::FitDistance(float cx, float cy, float fOffsetY, float fHori, float fVert)
{
    const float fFar = CameraHelpers::GetZoomDistance(kRequestTypeZoom_Far);
    const float fStep = ReadZoomStep();
    const XVector3f lookAt = GetLookAt();
    float d = m_fMinDistance;
    // With a minimum of 100, a step of 50 and Far at 220 the distances are 100, 150, 200 and 220.
    // Far is returned without a test, as is a minimum at or beyond it.
    while (d < fFar) {
        const XVector3f eye = {cx, cy + fOffsetY, d};
        bool bAllFit = true;
        for (uint32_t i = 0; i < m_uTrackedCount && bAllFit; ++i) {
            const XVector3f position = {m_Tracked[i].x, m_Tracked[i].y, 0.0f};
            bAllFit = IsOnScreen(*this, position, fHori, fVert, &eye, &lookAt);
        }
        if (bAllFit) break;
        d = std::min(d + fStep, fFar);
    }
    return d;
}

uint32_t CropToFitCamera::GraphicalUpdate(uint32_t uGraphicalClock)
{
    const uint32_t t = uGraphicalClock;
    if (m_bNewList) {
        m_bNewList = false;
        UpdateTracked(t);
    }
    if (m_uTrackedCount > 0) {
        float fMinX = m_Tracked[0].x, fMaxX = m_Tracked[0].x, fMinY = m_Tracked[0].y, fMaxY = m_Tracked[0].y;
        for (uint32_t i = 1; i < m_uTrackedCount; ++i) {
            fMinX = std::min(fMinX, m_Tracked[i].x);
            fMaxX = std::max(fMaxX, m_Tracked[i].x);
            fMinY = std::min(fMinY, m_Tracked[i].y);
            fMaxY = std::max(fMaxY, m_Tracked[i].y);
        }
        const float cx = (fMinX + fMaxX) * 0.5f;
        const float cy = (fMinY + fMaxY) * 0.5f;

        // The level follows the desired distance from before this update, so offset and bounds
        // change one update after the distance does.
        const char* pszLevel = CameraHelpers::GetZoomLevelName(CameraHelpers::GetNearestZoomLevel(GetDesiredPosition().z));
        float fOffsetY = 0.0f, fHori = 0.0f, fVert = 0.0f;
        CameraHelpers::ReadCameraFloat(fOffsetY, pszLevel, "CropCam", "OffsetY");
        CameraHelpers::ReadCameraFloat(fHori, pszLevel, "CropCam", "Bounds", "Hori");
        CameraHelpers::ReadCameraFloat(fVert, pszLevel, "CropCam", "Bounds", "Vert");
        const float d = FitDistance(cx, cy, fOffsetY, fHori, fVert);

        SetDesiredPositionX(cx);
        SetDesiredPositionY(cy + fOffsetY);
        // Only the distance is held; the centre follows on every update. A change at 5000 with a
        // ZoomChangeTime of 1000 blocks the next one until 6000.
        if (t >= m_uHoldEnd && std::fabs(d - GetDesiredPosition().z) > ReadCropSetting<float>("MinZoomChange")) {
            m_uHoldEnd = t + ReadCropSetting<uint32_t>("ZoomChangeTime");
            SetDesiredPositionZ(d);
        }
        SetDesiredLookAt({cx, cy, 0.0f});
    }
    const float fClose = CameraHelpers::GetZoomDistance(kRequestTypeZoom_Close);
    // Applies with no records as well, and must precede the base update, which works from the
    // desired position.
    if (GetDesiredPosition().z < fClose) SetDesiredPositionZ(fClose);
    LocalCamera::GraphicalUpdate(t);
    return kUpdateIntervalMs;
}
