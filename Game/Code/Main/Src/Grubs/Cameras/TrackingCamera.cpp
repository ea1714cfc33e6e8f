/*
 * Chooses an activity to follow and turns its position into a desired view, which is set before
 * the base class's graphical update runs. LogicalUpdate only marks a selection as due; the next
 * GraphicalUpdate with tracking enabled runs SelectActivity and, if something is followed,
 * ReadFollowedPosition. UpdateTargets runs in every graphical pass, selection or not. Forced
 * look-ats take the same path: LookAtPoint, LookAtFollowed and a new target found off screen set a
 * flag and a source, which the next UpdateTargets consumes.
 */
#include "Grubs/Cameras/TrackingCamera.h"

#include "Grubs/Cameras/CameraApp.h"
#include "Grubs/Cameras/CameraHelpers.h"
#include "Grubs/Cameras/PeekPoke.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Hud/HudMetrics.h"
#include "Grubs/Hud/HudToWorldTranslation.h"
#include "Grubs/World/ActivityMan.h"

#include "XBase/StandardWrappers.h"

#include <algorithm>

GRUBS_IMPLEMENT_TASK_CLASS(TrackingCamera, LocalCamera, XEntityClass, &CLSID_TrackingCamera);

namespace {

// The highest interest level; the candidate search runs down from it.
constexpr int32_t kTopInterest = kInterest_VeryHigh;

// For the keys directly under the camera section, without a zoom level or TrackCam in their path.
uint32_t ReadRootTime(const char* pszKey)
{
    uint32_t uValue = 0;
    CameraHelpers::ReadCameraUnsigned(uValue, pszKey);
    return uValue;
}

float ReadTrackFloat(const char* pszKey)
{
    float fValue = 0.0f;
    CameraHelpers::ReadCameraFloat(fValue, "TrackCam", pszKey);
    return fValue;
}

// Levels 4 and 5 (a creature aiming or firing) are never re-centred by the box and never time out.
bool IsAimingLevel(int32_t nLevel)
{
    return nLevel == kInterest_GrubAiming || nLevel == kInterest_GrubFiring;
}

// A count of 0 gives false even for a null list, since the range is then empty.
bool Contains(const TrackableHandle* pList, uint32_t uCount, TrackableHandle handle)
{
    return std::find(pList, pList + uCount, handle) != pList + uCount;
}

}  // namespace

void TrackingCamera::Start()
{
    LocalCamera::Start();
    m_nFollowedLevel = kUnfollowedLevel;
    m_Target = m_PreviousTarget = {0.0f, 0.0f, 0.0f};
    m_Followed = g_NullTrackable;
    m_uActivityTimeOutEnd = m_uForcedLookAtEnd = kNone;
    // Switch times of 0 have passed at any clock value, so the first selection can take a
    // candidate at once.
    m_uSwitchEqual = m_uSwitchMore = m_uSwitchInactive = 0;
    m_fPositionBlendSpeed = ReadTrackFloat("InitialPositionBlendSpeed");
    m_fLookAtBlendSpeed = ReadTrackFloat("InitialLookAtBlendSpeed");
    m_uLastUpdateTime = 0;
    m_fHotSeatDistance = CameraHelpers::GetZoomDistance(kRequestTypeZoom_Mid);
    m_bFollowTarget = false;
}

void TrackingCamera::OnPostRestore()
{
    LocalCamera::OnPostRestore();
    // Switch times saved against an earlier clock could block the selection, so they go back to 0
    // and the next selection starts afresh.
    m_uSwitchEqual = m_uSwitchMore = m_uSwitchInactive = 0;
    m_nFollowedLevel = kUnfollowedLevel;
    m_Followed = g_NullTrackable;
    m_uActivityTimeOutEnd = kNone;
}

uint32_t TrackingCamera::LogicalUpdate(uint32_t uGameClock)
{
    // A flag rather than a counter: several logical updates before one graphical pass still give a
    // single selection.
    SetFlag(kTrackingFlag_SelectDue, true);
    LocalCamera::LogicalUpdate(uGameClock);
    return kUpdateIntervalMs;
}

bool TrackingCamera::IsZoomOutAtHotSeat() const
{
    bool bZoomOut = false;
    CameraHelpers::ReadCameraBool(bZoomOut, "TrackCam", "ZoomOutAtHotseat");
    return bZoomOut;
}

void TrackingCamera::StartTracking()
{
    SetFlag(kTrackingFlag_Enabled, true);
    if (!IsZoomOutAtHotSeat()) return;
    const XVector3f desired = GetDesiredPosition();
    DoSetDesiredPosition(desired.x, desired.y, CameraHelpers::GetZoomDistance(kRequestTypeZoom_Far));
}

void TrackingCamera::ZoomOutForHotSeat()
{
    if (!IsZoomOutAtHotSeat()) return;
    const XVector3f desired = GetDesiredPosition();
    DoSetDesiredPosition(desired.x, desired.y, m_fHotSeatDistance);
}

// The three times are absolute and start together. With uNow at 10000 and an Equal setting of
// 2000, a rival of the same level can take over from 12000 on.
void TrackingCamera::ResetSwitchTimes(uint32_t uNow)
{
    m_uSwitchEqual = uNow + ReadRootTime("TrackingMinLookTimeEqual");
    m_uSwitchMore = uNow + ReadRootTime("TrackingMinLookTimeMore");
    m_uSwitchInactive = uNow + ReadRootTime("TrackingMinLookTimeInactive");
}

void TrackingCamera::ResetLookTimers()
{
    ResetSwitchTimes(GameClock());
}

TrackingCamera::LevelSettings TrackingCamera::ReadLevelSettings() const
{
    // The desired distance picks the level, not the current one, so the settings change as soon as
    // a zoom is requested and not while it blends.
    const char* pszLevel = CameraHelpers::GetZoomLevelName(CameraHelpers::GetNearestZoomLevel(GetDesiredPosition().z));
    LevelSettings level;
    CameraHelpers::ReadCameraFloat(level.fOffsetY, pszLevel, "TrackCam", "OffsetY");
    CameraHelpers::ReadCameraFloat(level.fHori, pszLevel, "TrackCam", "Bounds", "Hori");
    CameraHelpers::ReadCameraFloat(level.fVert, pszLevel, "TrackCam", "Bounds", "Vert");
    return level;
}

void TrackingCamera::SnapTo(float x, float y)
{
    const float fOffsetY = ReadLevelSettings().fOffsetY;
    const float z = GetDesiredPosition().z;
    const float zl = GetDesiredLookAt().z;
    // Current and desired values are set in pairs; setting the desired ones alone would leave a
    // distance to blend over instead of a jump.
    SetPosition(x, y + fOffsetY, z);
    DoSetDesiredPosition(x, y + fOffsetY, z);
    SetLookAt(x, y + fOffsetY, zl);
    DoSetDesiredLookAt(x, y + fOffsetY, zl);
}

void TrackingCamera::LookAtPoint(float x, float y)
{
    // Nothing moves yet. UpdateTargets applies the request, and clearing m_bFollowTarget makes it
    // use the stored point rather than m_Target; a later request before that pass replaces this
    // one.
    SetFlag(kTrackingFlag_ForceLookAt, true);
    m_ForcedLookAt = {x, y};
    m_bFollowTarget = false;
}

void TrackingCamera::LookAtFollowed()
{
    if (!IsFollowing()) return;
    SetFlag(kTrackingFlag_ForceLookAt, true);
    m_bFollowTarget = true;
}

// ---- Selection ----------------------------------------------------------------------------------

void TrackingCamera::DropFollowed()
{
    m_nFollowedLevel = kUnfollowedLevel;
    m_Followed = g_NullTrackable;
}

// Checks that the followed object is still listed at its level, then searches down from the top
// level and takes the last entry of the first list that isn't empty. The switch times decide
// whether that candidate replaces the followed object.
void TrackingCamera::SelectActivity(uint32_t uNow)
{
    ActivityMan* pActivities = ActivityMan::GetInstance();
    if (!pActivities) return;
    SetFlag(kTrackingFlag_TargetChanged, false);

    uint32_t uCount = 0;
    if (IsFollowing()) {
        // Only the list of the stored level is searched, so an object that has moved to another
        // level counts as lost here and must be selected again.
        const TrackableHandle* pList = pActivities->CollectActivities(m_nFollowedLevel, uCount);
        if (!Contains(pList, uCount, m_Followed)) {
            SetFlag(kTrackingFlag_TargetLost, true);
            DropFollowed();
            m_uActivityTimeOutEnd = kNone;
        }
    } else {
        m_uActivityTimeOutEnd = kNone;
    }

    // Signed: with a minimum level of 0 the search must still end below it.
    uint32_t uMinLevel = 0;
    CameraHelpers::ReadCameraUnsigned(uMinLevel, "TrackingMinInterestLevel");
    // Clamping before the cast keeps a huge setting from turning negative. Anything above the top
    // level becomes top + 1, so the loop doesn't run and the check after it returns without a
    // candidate.
    const int32_t nMinLevel = static_cast<int32_t>(std::min<uint32_t>(uMinLevel, kTopInterest + 1));
    TrackableHandle candidate = g_NullTrackable;
    int32_t nLevel = kTopInterest;
    for (; nLevel >= nMinLevel; --nLevel) {
        const TrackableHandle* pList = pActivities->CollectActivities(nLevel, uCount);
        if (uCount == 0) continue;
        candidate = pList[uCount - 1];
        break;
    }
    if (nLevel < nMinLevel) return;

    // Read after the loss check, so a lost object compares as kUnfollowedLevel. Following level 3
    // with a level 5 candidate, the switch waits only for m_uSwitchMore; with nothing followed,
    // m_uSwitchInactive can allow it too.
    const int32_t nCurrent = m_nFollowedLevel;
    const bool bSwitch = (nLevel > nCurrent && uNow >= m_uSwitchMore) ||
                         (nLevel == nCurrent && uNow >= m_uSwitchEqual) ||
                         (!IsFollowing() && uNow >= m_uSwitchInactive);
    if (bSwitch) Follow(candidate, nLevel, uNow);
}

// The comparisons need the old object and level, so both fields are written last. Following the
// same object at the same level changes nothing, and its timers run on; a new level alone restarts
// them without marking the target as changed.
void TrackingCamera::Follow(TrackableHandle candidate, int32_t nLevel, uint32_t uNow)
{
    const bool bNewObject = candidate != m_Followed;
    if (bNewObject) SetFlag(kTrackingFlag_TargetChanged, true);
    if (bNewObject || nLevel != m_nFollowedLevel) {
        m_uActivityTimeOutEnd = IsAimingLevel(nLevel) ? kNone : uNow + ReadRootTime("ActivityTimeout");
        ResetSwitchTimes(uNow);
    }
    m_nFollowedLevel = nLevel;
    m_Followed = candidate;
}

void TrackingCamera::ReadFollowedPosition()
{
    XVector2f position{};
    // A listed object may still give no position. It is dropped before m_Target is touched, so the
    // last known position stays.
    if (!PeekPoke::TryPeekPosition2(m_Followed, position)) {
        DropFollowed();
        return;
    }
    m_PreviousTarget = m_Target;
    m_Target = {position.x, position.y, 0.0f};
    // Fractions of 1 test against the whole screen instead of the level's box. A new object
    // outside it gets a forced look-at, while one already in view is left to the box.
    if (TestFlag(kTrackingFlag_TargetChanged) && !IsOnScreen(*this, position, 1.0f, 1.0f)) {
        SetFlag(kTrackingFlag_ForceLookAt, true);
        m_bFollowTarget = true;
    }
}

// ---- The desired view ---------------------------------------------------------------------------

void TrackingCamera::PanToBox(const LevelSettings& level)
{
    const QelHelp::Qel3dAppBase* pApp = CameraApp::Find();
    // The width is a divisor below, so a screen without size must end here.
    if (!pApp || pApp->GetWidth() == 0 || pApp->GetHeight() == 0) return;
    const float W = static_cast<float>(pApp->GetWidth());
    const float H = static_cast<float>(pApp->GetHeight());
    // The box's corners in pixels, then in HUD units (480 wide, as tall as the screen's aspect).
    const float fToHud = kHudWidth / W;
    // Upper left corner first, then lower right, with y growing upwards. At 1280 x 720 with both
    // bounds 0.5 the pixels 320, 540, 960, 180 become 120, 202.5, 360, 67.5 in HUD units.
    float corners[4] = {(W * 0.5f - level.fHori * W * 0.5f) * fToHud, (H * 0.5f + level.fVert * H * 0.5f) * fToHud,
                        (W * 0.5f + level.fHori * W * 0.5f) * fToHud, (H * 0.5f - level.fVert * H * 0.5f) * fToHud};
    HudToWorldTranslation::HudToWorld(corners, 2);
    // A corner that isn't finite would carry into the desired view, so the pan is given up for
    // this pass.
    for (const float f : corners)
        if (!QelFinite(f)) return;
    const XVector2f P1 = {corners[0], corners[1]};
    const XVector2f P2 = {corners[2], corners[3]};
    const XVector3f A = GetPosition();
    const XVector3f& T = m_Target;

    if (P1.x > T.x || P2.x < T.x) {
        // The camera moves by the target's overshoot past the nearer edge. With the right edge at
        // 700, the target at 720 and the camera at 600, the new x is 620.
        const float x = A.x + (T.x - (P1.x > T.x ? P1.x : P2.x));
        SetDesiredPositionX(x);
        SetDesiredLookAtX(x);
    }
    if (P1.y < T.y || P2.y > T.y) {
        const float y = A.y + (T.y - (P1.y < T.y ? P1.y : P2.y));
        SetDesiredPositionY(y);
        SetDesiredLookAtY(y);
    }
}

void TrackingCamera::UpdateTargets(uint32_t uNow)
{
    const LevelSettings level = ReadLevelSettings();
    if (TestFlag(kTrackingFlag_ForceLookAt)) {
        SetFlag(kTrackingFlag_ForceLookAt, false);
        // Each applied request restarts the timeout, and tracking resumes only once the clock is
        // past this time.
        m_uForcedLookAtEnd = uNow + ReadRootTime("ForceLookAtTimeout");
        const XVector2f point = m_bFollowTarget ? XVector2f{m_Target.x, m_Target.y} : m_ForcedLookAt;
        SetDesiredPositionX(point.x);
        SetDesiredPositionY(point.y);
        SetDesiredLookAtX(point.x);
        SetDesiredLookAtY(point.y);
    } else if (IsFollowing() && (m_uForcedLookAtEnd == kNone || uNow > m_uForcedLookAtEnd)) {
        // While a forced look-at runs, the followed object is not tracked.
        m_uForcedLookAtEnd = kNone;
        if (!IsAimingLevel(m_nFollowedLevel) && !IsOnScreen(*this, m_Target, level.fHori, level.fVert)) PanToBox(level);
    }

    SetFlag(kTrackingFlag_TargetLost, false);
    if (!IsFollowing() && !TestFlag(kCameraFlag_Moving)) return;
    // The eye stays OffsetY above its look-at.
    SetDesiredLookAtZ(0.0f);
    // Both branches above can change the look-at's y, so the eye is derived from it last: a
    // look-at at 240 with OffsetY 30 puts the eye at 270.
    if (GetDesiredPosition().y - GetDesiredLookAt().y != level.fOffsetY)
        SetDesiredPositionY(GetDesiredLookAt().y + level.fOffsetY);
}

uint32_t TrackingCamera::GraphicalUpdate(uint32_t)
{
    const uint32_t uNow = GameClock();
    // While tracking is off, SelectDue stays set, so the first pass after StartTracking can select
    // without waiting for another logical update.
    if (TestFlag(kTrackingFlag_Enabled) && TestFlag(kTrackingFlag_SelectDue)) {
        SetFlag(kTrackingFlag_SelectDue, false);
        SelectActivity(uNow);
        if (!IsFollowing()) {
            // Going back to the initial speeds while nothing is followed makes the next follow
            // start from them.
            m_fPositionBlendSpeed = ReadTrackFloat("InitialPositionBlendSpeed");
            m_fLookAtBlendSpeed = ReadTrackFloat("InitialLookAtBlendSpeed");
        } else {
            ReadFollowedPosition();
        }
    }

    // After a reset to the initial speed the look-at speeds up with game time.
    const float fFrames = static_cast<float>(uNow - m_uLastUpdateTime) / 33.0f;
    // The gain is scaled to steps of 33 ms, so it doesn't depend on the frame rate: 66 ms at an
    // increment of 0.01 adds 0.02, up to the maximum.
    m_fLookAtBlendSpeed =
        std::min(m_fLookAtBlendSpeed + ReadTrackFloat("LookAtBlendSpeedInc") * fFrames, ReadTrackFloat("LookAtBlendSpeedMax"));

    UpdateTargets(uNow);
    const float fClose = CameraHelpers::GetZoomDistance(kRequestTypeZoom_Close);
    // Must come before the base update, which would otherwise work with a distance below Close.
    if (fClose > GetDesiredPosition().z) SetDesiredPositionZ(fClose);
    LocalCamera::GraphicalUpdate(uNow);
    m_uLastUpdateTime = uNow;
    return 0;
}
