// How the view side chooses its camera between requests: the player's camera input (free-view
// moves, centring, zoom taps and holds), the director of the shown camera (tracking, crop to fit,
// free view) and the replay view entered and left after restores.

#include "Grubs/Cameras/BadCameraMan.h"

#include "Grubs/Cameras/BaseCamera.h"
#include "Grubs/Cameras/CameraHelpers.h"
#include "Grubs/Cameras/CameraVector.h"
#include "Grubs/Cameras/CropToFitCamera.h"
#include "Grubs/Cameras/FreeViewCam.h"
#include "Grubs/Cameras/ReplayCamera.h"
#include "Grubs/Cameras/TrackingCamera.h"
#include "Grubs/Creatures/GrubTracker.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/ReplayMan.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/World/ActivityMan.h"

#include "QelScript/QelScript.h"
#include "QelScript/Runtime.h"

#include "XBase/StandardWrappers.h"

#include <algorithm>
#include <cmath>

namespace {

// A zoom key released within this many ms of its press is a tap; held longer it is a hold.
constexpr uint32_t kZoomTapMs = 250;
// Optical zoom above this counts as zoomed in.
constexpr float kOpticalZoomedIn = 1.0000001f;
// Axis size from which the stick counts as player input and may bring up the free view. It is
// smaller than kPadDeadZone, so an axis at 0.15 takes the view yet moves nothing.
constexpr float kAxisMoveThreshold = 0.01f;
// Each axis is cut separately: with the stick at (0.9, 0.1) the free view moves along x alone.
constexpr float kPadDeadZone = 0.2f;
constexpr float kPointerMoveThreshold = 0.00001f;
// The share of half the screen within which the free view still sees the followed object.
constexpr float kFreeViewSeesLimit = 0.99f;

// The values index m_auZoomPressTime.
enum eZoomDirection : uint32_t
{
    kZoomDirection_In = 0,
    kZoomDirection_Out = 1,
};

// Reads any unsigned camera setting, counts included (LandscapeSuitsReplay uses it for a number of
// events). The local starts at 0, so that is the answer if the reader leaves it untouched.
uint32_t ReadDirectorTime(const char* a1, const char* a2 = nullptr)
{
    uint32_t uValue = 0;
    CameraHelpers::ReadCameraUnsigned(uValue, a1, a2);
    return uValue;
}

float ReadDirectorFloat(const char* a1, const char* a2 = nullptr, const char* a3 = nullptr)
{
    float fValue = 0.0f;
    CameraHelpers::ReadCameraFloat(fValue, a1, a2, a3);
    return fValue;
}

// Turns a depth into the name of the nearest zoom level, which is the first key of the settings
// kept per level.
const char* LevelNameAt(float fDistance)
{
    return CameraHelpers::GetZoomLevelName(CameraHelpers::GetNearestZoomLevel(fDistance));
}

// The creature whose turn it is, when the round has one.
bool FindCurrentCreature(XVector2f& position)
{
    const GrubTracker* pTracker = GrubTracker::GetInstance();
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // An index at or past the tracker's count means no current creature, so the tracker is not
    // asked for a position it does not hold. The callers leave the view alone in that case.
    if (!pTracker || !pTurn || pTurn->GetCurrentGrub() >= pTracker->GetCount()) return false;
    pTracker->GetGrubPosition(static_cast<int32_t>(pTurn->GetCurrentGrub()), position);
    return true;
}

// The round's zoom level for the hot seat, 0-2.
bool FindTeamZoomLevel(uint32_t& uLevel)
{
    const int32_t nRound = MatchSpec::GetCurrentRoundIndex();
    if (nRound < 0 || static_cast<uint32_t>(nRound) >= MatchSpec::GetNumRounds()) return false;
    // The round's value is capped at Far, since ZoomToLevel refuses a level of 3 or more.
    uLevel = std::min<uint32_t>(MatchSpec::GetCurrentRoundRoundValue6(), kRequestTypeZoom_Far);
    return true;
}

void RaiseScriptEvent(const char* pszEvent)
{
    if (QelScript::IsInitialised()) QelScript::RunFibres(QelScript::HashName(pszEvent));
}

// The camera type a replay's recorded camera kind asks for; a kind the table does not have (the
// number comes from the replay file) is the tracking camera.
uint32_t ReplayTypeOfKind(uint32_t eKind)
{
    // Indexed by the recorded kind, so the order must follow the replay camera kinds: kind 0 gives
    // tracking, kind 1 the landscape camera (type 6), kind 5 the static one (type 10).
    static constexpr uint32_t kTypes[kReplayCamera_Num] = {kCameraType_Tracking,      kCameraType_ReplayLandscape,
                                                          kCameraType_ReplayZoomIn,  kCameraType_ReplayZoomOut,
                                                          kCameraType_ReplayVertigo, kCameraType_ReplayStaticPos};
    return eKind < kReplayCamera_Num ? kTypes[eKind] : kCameraType_Tracking;
}

}  // namespace

// ---- The player's input ---------------------------------------------------------------------------

bool BadCameraMan::IsInputHeld(uint32_t eInput) const
{
    return (m_live.m_Input.GetState(eInput, true) & CameraInput::kState_Held) != 0;
}

float BadCameraMan::GetInputValue(uint32_t eInput) const
{
    return m_live.m_Input.GetValue(eInput, true);
}

// Movement comes before centring, so when both happen in one pass the centred position is the one
// that stays. Zoom has its own flag and works while movement is off, for example while the target
// camera is shown.
void BadCameraMan::UserControl(uint32_t uNow, uint32_t uElapsedMs)
{
    if (TestEnabled(kEnabled_UserMove) && TestEnabled(kEnabled_UserInput)) {
        UserMovement(uNow, static_cast<float>(uElapsedMs) * 0.001f);
        if (IsInputHeld(kCameraInput_Centre)) UserCentre();
    }
    if (TestEnabled(kEnabled_UserZoom)) UserZoom(uNow, uElapsedMs);
}

void BadCameraMan::UserMovement(uint32_t uNow, float fElapsedSeconds)
{
    const float fAxisX = GetInputValue(kCameraInput_AxisX);
    const float fAxisY = GetInputValue(kCameraInput_AxisY);
    const bool bLeft = IsInputHeld(kCameraInput_Left);
    const bool bRight = IsInputHeld(kCameraInput_Right);
    const bool bUp = IsInputHeld(kCameraInput_Up);
    const bool bDown = IsInputHeld(kCameraInput_Down);
    // Y is negated here and for the stick below, to match the keys, where up is +1.
    const XVector3f pointer = {GetInputValue(kCameraInput_PointerDeltaX), -GetInputValue(kCameraInput_PointerDeltaY), 0.0f};
    const bool bMove = std::fabs(fAxisX) >= kAxisMoveThreshold || std::fabs(fAxisY) >= kAxisMoveThreshold || bLeft ||
                       bRight || bUp || bDown || CameraVector::Length(pointer) > kPointerMoveThreshold;

    // Decides only whether the input takes the view; the moves further down do not depend on it.
    // The intro, a replay and the ignore time after a turn start each keep the current camera.
    if (bMove && m_eCurrent != kCameraType_Intro && !ReplayMan::IsAnyPlayingBack() &&
        (m_uInputIgnoreUntil == kNone || uNow > m_uInputIgnoreUntil)) {
        // Refreshed on each accepted move, also when the free view is already shown, because
        // DirectFreeView counts FreeLookTimeout from it.
        m_uLastUserInputTime = uNow;
        if (m_eCurrent != kCameraType_FreeView) SwitchToCamera(kCameraType_FreeView);
    }
    if (!m_pFreeView) return;

    float fSpeed = 0.0f;
    CameraHelpers::ReadCameraFloat(fSpeed, "UserInputMoveSpeed");
    const float x = std::fabs(fAxisX) < kPadDeadZone ? 0.0f : fAxisX;
    const float y = std::fabs(fAxisY) < kPadDeadZone ? 0.0f : -fAxisY;
    // One source moves the camera per pass: the stick first, then the keys, then the pointer. The
    // returns keep their steps from adding up.
    if (x != 0.0f || y != 0.0f) {
        const float fScale = fSpeed * fElapsedSeconds;
        m_pFreeView->MoveByGamepad(x * fScale, y * fScale, 0.0f);
        return;
    }
    // Opposite keys held together cancel out, and the pointer then gets its chance if the other
    // axis is 0 too.
    const float kx = bLeft == bRight ? 0.0f : (bLeft ? -1.0f : 1.0f);
    const float ky = bUp == bDown ? 0.0f : (bUp ? 1.0f : -1.0f);
    if (kx != 0.0f || ky != 0.0f) {
        const float fScale = fSpeed * fElapsedSeconds;
        m_pFreeView->MoveByKeyboard(kx * fScale, ky * fScale, 0.0f);
        return;
    }
    if (pointer.x != 0.0f || pointer.y != 0.0f) {
        float fMouseSpeed = 0.0f;
        CameraHelpers::ReadCameraFloat(fMouseSpeed, "UserInputMouseMoveSpeed");
        const float fScale = fMouseSpeed * fElapsedSeconds;
        m_pFreeView->MoveByMouse(pointer.x * fScale, pointer.y * fScale, 0.0f);
    }
}

// Moves the free view over the current creature and keeps its depth, so centring does not zoom.
// The offset for the nearest zoom level raises or lowers the eye but not the look-at point, so the
// viewing angle depends on it.
void BadCameraMan::UserCentre()
{
    XVector2f creature{};
    if (!m_pFreeView || !FindCurrentCreature(creature)) return;
    const float z = m_pFreeView->GetDesiredPosition().z;
    float fOffsetY = 0.0f;
    CameraHelpers::ReadCameraFloat(fOffsetY, LevelNameAt(z), "TrackCam", "OffsetY");
    m_pFreeView->DoSetDesiredPosition(creature.x, creature.y + fOffsetY, z);
    const XVector3f lookAt = m_pFreeView->GetDesiredLookAt();
    m_pFreeView->DoSetDesiredLookAt(creature.x, creature.y, lookAt.z);
}

// Has to run in every pass for both directions, as it learns of a release only by seeing bPressed
// go false. Pressed at 1000 and seen released at 1200 it answers a tap (200 ms); still pressed at
// 1300 it sets bHeld, and the later release is no tap.
bool BadCameraMan::TrackZoomPress(uint32_t uDirection, bool bPressed, uint32_t uNow, bool& bHeld)
{
    uint32_t& uPressTime = m_auZoomPressTime[uDirection];
    bHeld = false;
    if (bPressed) {
        if (uPressTime == kNone) uPressTime = uNow;
        // The unsigned difference stays right when the clock wraps between press and now.
        bHeld = uNow - uPressTime > kZoomTapMs;
        return false;
    }
    const bool bTapped = uPressTime != kNone && uNow - uPressTime <= kZoomTapMs;
    // Forgetting the press makes a tap count once; without it the next pass would report it again.
    uPressTime = kNone;
    return bTapped;
}

// Moves the camera's desired position by speed times elapsed seconds, for a zoom key that is held.
// Zooming out changes the depth alone, while zooming in can also shift x and y toward a followed
// object.
void BadCameraMan::DollyZoomCamera(BaseCamera& camera, bool bIn, uint32_t uNow, float fElapsedSeconds)
{
    float fSpeed = 0.0f;
    CameraHelpers::ReadCameraFloat(fSpeed, "UserInputMoveSpeed");
    const float fStep = fSpeed * fElapsedSeconds;
    const XVector3f eye = camera.GetDesiredPosition();
    if (!bIn) {
        camera.SetDesiredPositionZ(eye.z + fStep);
        camera.SetLookDelayEnd(uNow);
        return;
    }
    // Toward the followed object along the line from it to the eye, else straight in.
    if (&camera == m_pTracking && m_pTracking->IsFollowing()) {
        const XVector3f toEye = CameraVector::Sub(eye, m_pTracking->GetTargetPosition());
        const float fLength = CameraVector::Length(toEye);
        // An eye exactly on the target gives no direction and would divide by 0, so it takes the
        // straight move below.
        if (fLength > 0.0f) {
            // The vector is scaled so that its length becomes fStep: with the eye 30 from the
            // target and a step of 3 the factor is 0.1, and the eye covers a tenth of the way.
            camera.SetDesiredPosition(CameraVector::Sub(eye, CameraVector::Scale(toEye, fStep / fLength)));
            return;
        }
    }
    camera.SetDesiredPositionZ(eye.z - fStep);
}

// A tap moves one zoom level, a hold zooms continuously. Both work on the camera from ZoomCamera,
// which need not be the shown one: under crop to fit it is the tracking camera.
void BadCameraMan::UserZoom(uint32_t uNow, uint32_t uElapsedMs)
{
    const uint32_t eZoomCamera = ZoomCamera();
    BaseCamera* pCamera = GetCamera(eZoomCamera);
    bool bHeldIn = false;
    bool bHeldOut = false;
    // Both directions are tracked before the camera is checked, so press times stay correct in
    // passes without a camera.
    const bool bTapIn = TrackZoomPress(kZoomDirection_In,
                                       IsInputHeld(kCameraInput_ZoomIn) || IsInputHeld(kCameraInput_MouseZoomIn), uNow, bHeldIn);
    const bool bTapOut = TrackZoomPress(
        kZoomDirection_Out, IsInputHeld(kCameraInput_ZoomOut) || IsInputHeld(kCameraInput_MouseZoomOut), uNow, bHeldOut);
    if (!pCamera) return;
    const float z = pCamera->GetDesiredZoom();
    const uint32_t uLevel = CameraHelpers::GetNearestZoomLevel(pCamera->GetDesiredPosition().z);
    // Optical zoom counts only at Close. There it takes over where moving nearer ends, and it has
    // to be undone before a zoom out moves the camera back.
    const bool bOptical = uLevel == kRequestTypeZoom_Close && z > kOpticalZoomedIn;

    // Equal means no tap, or a tap in both directions, which cancel. Only then are holds looked
    // at, so a tap in one direction wins over a hold in the other.
    if (bTapIn == bTapOut) {
        if (bHeldIn == bHeldOut) return;
        if (uLevel == kRequestTypeZoom_Close && bHeldIn) {
            BaseCamera::OpticalZoomIn(*pCamera, uElapsedMs);
        } else if (bOptical && bHeldOut) {
            BaseCamera::OpticalZoomOut(*pCamera, uElapsedMs);
        } else {
            // Exactly one direction is held here, so bHeldIn being false means out.
            DollyZoomCamera(*pCamera, bHeldIn, uNow, static_cast<float>(uElapsedMs) * 0.001f);
        }
        return;
    }

    // Raised for the tap itself, even when the level cannot change, as with a tap in at Close.
    RaiseScriptEvent(bTapIn ? "OnZoomIn" : "OnZoomOut");
    if (bTapOut) pCamera->SetLookDelayEnd(uNow);
    if (bOptical) {
        // Zoomed in optically at Close: a tap out takes the optical zoom back, a tap in does nothing.
        if (bTapOut) pCamera->SetDesiredZoom(1.0f);
        return;
    }
    // Stops at both ends: from level 1 a tap in gives 0 and a tap out gives 2, while 0 and 2 stay
    // put when tapped further. The test for 0 keeps the unsigned subtraction from wrapping.
    const uint32_t uTarget = bTapIn ? (uLevel == 0 ? 0 : uLevel - 1) : std::min<uint32_t>(uLevel + 1, kRequestTypeZoom_Far);
    ZoomToLevel(uTarget, eZoomCamera);
}

// ---- The director of the shown camera -------------------------------------------------------------

void BadCameraMan::DirectActiveCamera(uint32_t uNow)
{
    uint32_t uTeamLevel = 0;
    if (m_uHotSeatFlags & kHotSeat_TeamZoomNow) {
        // Cleared before the round is looked up, so the request is spent even if there is no valid
        // round.
        m_uHotSeatFlags &= ~kHotSeat_TeamZoomNow;
        if (FindTeamZoomLevel(uTeamLevel)) ZoomToLevel(uTeamLevel, m_eCurrent);
    }
    // Done in each pass, whichever camera is shown, so the minimum is current when crop to fit
    // takes over.
    if (m_pCropToFit && m_pTracking) m_pCropToFit->SetMinDistance(m_pTracking->GetPosition().z);

    const bool bTurnStarts = (m_uHotSeatFlags & kHotSeat_Entered) != 0;
    // The three directors use these cameras without checking them, so all three must exist before
    // any of them runs.
    if (m_pTracking && m_pCropToFit && m_pFreeView) {
        switch (m_eCurrent) {
        case kCameraType_Tracking: DirectTracking(uNow, bTurnStarts); break;
        case kCameraType_CropToFit: DirectCropToFit(uNow, bTurnStarts); break;
        case kCameraType_FreeView: DirectFreeView(uNow, bTurnStarts); break;
        default: break;
        }
    }
    // Runs after the director, so when a turn ends the look at the creature and the zoom out are
    // the last word on the tracking camera in this pass.
    if (m_uHotSeatFlags & kHotSeat_Left) {
        XVector2f creature{};
        if (m_pTracking && FindCurrentCreature(creature)) {
            m_pTracking->LookAtPoint(creature.x, creature.y);
            m_pTracking->ZoomOutForHotSeat();
        }
        m_uHotSeatFlags &= ~kHotSeat_Left;
    }
    // A turn start lasts one pass. It is spent even when the shown camera has no director, such as
    // a replay camera.
    m_uHotSeatFlags &= ~kHotSeat_Entered;
}

void BadCameraMan::HandToTrackingAtTurnStart(const XVector2f& creature, bool bRestoreDepth)
{
    // Read before the switch, because Copy Current starts the tracking camera from the old
    // camera's view and its own depth would be gone.
    const float fKeptDepth = m_pTracking->GetDesiredPosition().z;
    m_pTracking->LookAtPoint(creature.x, creature.y);
    SwitchToCamera(kCameraType_Tracking);
    if (bRestoreDepth) m_pTracking->SetDesiredPositionZ(fKeptDepth);
    m_pTracking->StartTracking();
}

// Follows the turn's creature at a turn start; otherwise widens to crop to fit once enough objects
// are tracked. The number needed depends on the tracking camera's nearest zoom level.
void BadCameraMan::DirectTracking(uint32_t uNow, bool bTurnStarts)
{
    if (bTurnStarts) {
        // Set even when no creature is found. With a setting of 1500 and a start at 10000, player
        // moves take the view only after 11500.
        m_uInputIgnoreUntil = uNow + ReadDirectorTime("StartTurnInputIgnoreTime");
        XVector2f creature{};
        if (FindCurrentCreature(creature)) {
            m_pTracking->StartTracking();
            m_pTracking->LookAtPoint(creature.x, creature.y);
        }
        return;
    }
    uint32_t uNumObjects = 0;
    CameraHelpers::ReadCameraUnsigned(uNumObjects, LevelNameAt(m_pTracking->GetDesiredPosition().z), "CropCamSwitch",
                                      "NumObjects");
    // A setting of 0 turns the switch off for this zoom level. With 3, the third tracked object
    // triggers it.
    if (uNumObjects == 0 || m_pCropToFit->GetTrackedCount() < uNumObjects) return;
    // Both directions of the switch share this time stamp. The object count alone would let the
    // view flip back and forth while it hovers around the limit.
    if (!(uNow > m_uLastCropSwitchTime + ReadDirectorTime("CropCam", "CropCamSwitchTimeout"))) return;
    m_uLastCropSwitchTime = uNow;
    SwitchToCamera(kCameraType_CropToFit);
}

void BadCameraMan::DirectCropToFit(uint32_t uNow, bool bTurnStarts)
{
    bool bZoomOutAtHotseat = false;
    CameraHelpers::ReadCameraBool(bZoomOutAtHotseat, "TrackCam", "ZoomOutAtHotseat");
    if (bTurnStarts) {
        m_uInputIgnoreUntil = uNow + ReadDirectorTime("StartTurnInputIgnoreTime");
        XVector2f creature{};
        if (FindCurrentCreature(creature)) {
            m_uLastCropSwitchTime = uNow;
            HandToTrackingAtTurnStart(creature, !bZoomOutAtHotseat);
            return;
        }
    }
    uint32_t uNumObjects = 0;
    CameraHelpers::ReadCameraUnsigned(uNumObjects, LevelNameAt(m_pTracking->GetDesiredPosition().z), "CropCamSwitch",
                                      "NumObjects");
    // Going back needs something for the tracking camera to follow; without it the wide view stays
    // however few objects remain.
    if (m_pCropToFit->GetTrackedCount() >= uNumObjects || !m_pTracking->IsFollowing()) return;
    if (!(uNow > m_uLastCropSwitchTime + ReadDirectorTime("CropCam", "CropCamSwitchTimeout"))) return;
    m_pTracking->ResetLookTimers();
    m_pTracking->LookAtFollowed();
    m_uLastCropSwitchTime = uNow;
    // Taken after LookAtFollowed and before the switch, so it holds the depth the tracking camera
    // wants for itself and not the one copied from crop to fit.
    const float fKeptDepth = m_pTracking->GetDesiredPosition().z;
    SwitchToCamera(kCameraType_Tracking);
    m_pTracking->SetDesiredPositionZ(fKeptDepth);
}

// Gives the view back to tracking in three cases: a turn starts, the followed object is off screen
// after the player has been idle for FreeLookTimeout, or the tracking camera's activity time has
// run out.
void BadCameraMan::DirectFreeView(uint32_t uNow, bool bTurnStarts)
{
    if (bTurnStarts) {
        m_uInputIgnoreUntil = uNow + ReadDirectorTime("StartTurnInputIgnoreTime");
        XVector2f creature{};
        if (FindCurrentCreature(creature)) {
            bool bZoomOutAtHotseat = false;
            CameraHelpers::ReadCameraBool(bZoomOutAtHotseat, "TrackCam", "ZoomOutAtHotseat");
            HandToTrackingAtTurnStart(creature, bZoomOutAtHotseat);
            return;
        }
    }
    // Moving the free view pushes a running activity deadline further away; kNone means none is
    // running, and none is started here.
    const uint32_t uDeadline = m_pTracking->GetActivityTimeOutEnd();
    if (m_pFreeView->HasMoved() && uDeadline != TrackingCamera::kNone)
        m_pTracking->SetActivityTimeOutEnd(uNow + ReadDirectorTime("ActivityTimeout"));

    const float fLookAway = ReadDirectorFloat("FreeCam", "LookAwayInterestLevel");
    const int32_t nLevel = m_pTracking->GetFollowedLevel();
    // Unsigned, as every time here: a sum past the clock's end wraps.
    if (uNow > m_uLastUserInputTime + ReadDirectorTime("FreeLookTimeout") && m_pTracking->IsFollowing() &&
        !BaseCamera::IsOnScreen(*m_pFreeView, m_pTracking->GetTargetPosition(), kFreeViewSeesLimit, kFreeViewSeesLimit)) {
        // Leaving here loses nothing, since the test at the end asks for the same interest level.
        if (static_cast<float>(nLevel) < fLookAway) return;
        m_pTracking->LookAtFollowed();
        SwitchToCamera(kCameraType_Tracking);
        return;
    }
    // Read again because a move in this pass may just have changed it; a deadline renewed from
    // uNow cannot have passed yet.
    const uint32_t uEnd = m_pTracking->GetActivityTimeOutEnd();
    // An aiming or firing creature does not pull the view back when the time runs out, though the
    // off-screen case above makes no such exception.
    if (uEnd != TrackingCamera::kNone && uNow > uEnd && m_pTracking->IsFollowing() &&
        nLevel != kInterest_GrubAiming && nLevel != kInterest_GrubFiring && static_cast<float>(nLevel) >= fLookAway)
        SwitchToCamera(kCameraType_Tracking);
}

// ---- The replay view ------------------------------------------------------------------------------

// One walk over the recorded events: asking the replay manager for the n-th event of a kind for
// every n would take a time that grows with the square of a replay file's events.
bool BadCameraMan::LandscapeSuitsReplay() const
{
    const ReplayMan* pReplay = ReplayMan::GetInstance();
    const ReplaySeg* pSegment = pReplay && pReplay->IsPlayingBack() ? pReplay->GetActive() : nullptr;
    if (!pSegment) return false;
    // Zero only as a start: the first counted event replaces all four limits. Otherwise the origin
    // would be part of the spread, and events at x 40 and 55 would span 55 instead of 15.
    uint32_t uCount = 0;
    float fMinX = 0.0f, fMaxX = 0.0f, fMinY = 0.0f, fMaxY = 0.0f;
    for (uint32_t i = 0; i < pSegment->GetEventStop(); ++i) {
        const ReplayEvent& event = pSegment->GetEvent(i);
        if (event.m_Kind != ReplaySeg::kType_GrubDamage && event.m_Kind != ReplaySeg::kType_GrubBlasted &&
            event.m_Kind != ReplaySeg::kType_GrubKilled)
            continue;
        // Such an event is not counted either; one infinite or NaN coordinate would spoil the
        // spread.
        if (!ReplayCamera::HasFinitePosition(event)) continue;
        const float x = event.GetX();
        const float y = event.GetY();
        fMinX = uCount == 0 ? x : std::min(fMinX, x);
        fMaxX = uCount == 0 ? x : std::max(fMaxX, x);
        fMinY = uCount == 0 ? y : std::min(fMinY, y);
        fMaxY = uCount == 0 ? y : std::max(fMaxY, y);
        ++uCount;
    }
    // The count is required, but a wide enough spread on one axis will do.
    if (uCount < ReadDirectorTime("UseLandCamNumEvents")) return false;
    return fMaxX - fMinX >= ReadDirectorFloat("UseLandCamSpreadX") || fMaxY - fMinY >= ReadDirectorFloat("UseLandCamSpreadY");
}

// Flags the replay cameras first and then picks one to show, so whichever is chosen has been asked
// to start. Without a recorded deployment the current camera stays, though the replay view counts
// as active.
void BadCameraMan::EnterReplayView()
{
    m_bReplayView = true;
    for (uint32_t eCamera = kCameraType_ReplayLandscape; eCamera <= kCameraType_ReplayStaticPos; ++eCamera)
        if (ReplayCamera* pReplay = GetReplayCamera(eCamera)) pReplay->SetFlag(kReplayFlag_Start, true);
    if (LandscapeSuitsReplay()) {
        RequestSwap(kCameraType_ReplayLandscape, kSwapType_Cut, m_eCurrent);
        return;
    }
    const ReplayEvent* pDeployed = ReplayCamera::FindFirstEvent(kReplayCameraEvent_Deployed);
    if (!pDeployed) return;
    // A recorded kind of 3 cuts to the zoom-out replay camera (type 8).
    RequestSwap(ReplayTypeOfKind(pDeployed->m_Value), kSwapType_Cut, m_eCurrent);
    if (m_pTracking && ReplayCamera::HasFinitePosition(*pDeployed)) m_pTracking->SnapTo(pDeployed->GetX(), pDeployed->GetY());
}

void BadCameraMan::LeaveReplayView()
{
    m_bReplayView = false;
    // A Cut goes through even when tracking is already the current camera, where the other swap
    // types would do nothing.
    RequestSwap(kCameraType_Tracking, kSwapType_Cut, m_eCurrent);
    for (uint32_t eCamera = kCameraType_ReplayLandscape; eCamera <= kCameraType_ReplayStaticPos; ++eCamera)
        if (ReplayCamera* pReplay = GetReplayCamera(eCamera)) pReplay->SetFlag(kReplayFlag_Stop, true);
}
