/*
 * Moves a camera's eye and look-at either by the base class's blend toward desired values or,
 * while m_bMoving is set, along a cubic curve evaluated by time. PlaceAt, KeepInView and
 * FramePoints set the desired values, and LogicalUpdate then calls UpdateView, which carries the
 * current view toward them. StartMove seeds the curve's ends and its clock. The curve's end is
 * read from the desired position at every step, so changing that position during a move bends the
 * rest of the path.
 */
#include "Grubs/Cameras/TargetCam.h"

#include "Grubs/Cameras/CameraApp.h"
#include "Grubs/Cameras/CameraHelpers.h"
#include "Grubs/Cameras/CameraVector.h"

#include "XBase/StandardWrappers.h"

#include <algorithm>

GRUBS_IMPLEMENT_TASK_CLASS(TargetCam, LocalCamera, XEntityClass, &CLSID_TargetCam);

namespace {

// How far a framing of several points steps out per try.
constexpr float kFramingStep = 50.0f;
// The share of half the screen the framed points must lie within.
constexpr float kFramingLimit = 0.7f;
// Within this of the desired value the eye and the look-at count as arrived.
constexpr float kArrivalTolerance = 1.0f;

// A fraction held to [0, 1]; not a number is 0.
float ClampUnit(float f)
{
    // The negated test catches not a number as well, because every ordered comparison with it is
    // false.
    if (!(f > 0.0f)) return 0.0f;
    return f < 1.0f ? f : 1.0f;
}

// The pixels outside a dead zone of half extent fHalf: 0 inside.
float Excess(float d, float fHalf)
{
    // With a half extent of 100, an offset of 130 gives 30, -130 gives -30 and 50 gives 0, so the
    // sign keeps the direction.
    return d > 0.0f ? std::max(0.0f, d - fHalf) : std::min(0.0f, d + fHalf);
}

// The excess as a share of the room between the dead zone and the screen's edge, within [-1, 1];
// a dead zone of the whole screen leaves it in pixels.
float ShareOfRoom(float fExcess, float fHalfScreen, float fZone)
{
    // A zone of 1 leaves no room, and the division below would be by zero. With half a screen of
    // 400 and a zone of 0.25 the room is 300, so an excess of 150 gives 0.5.
    if (fZone >= 1.0f) return fExcess;
    return std::clamp(fExcess / (fHalfScreen * (1.0f - fZone)), -1.0f, 1.0f);
}

XVector3f Hermite(const XVector3f& p0, const XVector3f& m0, const XVector3f& p1, const XVector3f& m1, float h00,
                  float h10, float h01, float h11)
{
    return {h00 * p0.x + h10 * m0.x + h01 * p1.x + h11 * m1.x, h00 * p0.y + h10 * m0.y + h01 * p1.y + h11 * m1.y,
            h00 * p0.z + h10 * m0.z + h01 * p1.z + h11 * m1.z};
}

}  // namespace

void TargetCam::Start()
{
    LocalCamera::Start();
    // The path fields need no reset, since StartMove writes them before it sets m_bMoving.
    m_bMoving = false;
    m_eEase = kEase_None;
    m_KeptPoint = {0.0f, 0.0f, 0.0f};
}

uint32_t TargetCam::LogicalUpdate(uint32_t uGameClock)
{
    UpdateView(uGameClock, kUpdateIntervalMs);
    LocalCamera::LogicalUpdate(uGameClock);
    return kUpdateIntervalMs;
}

uint32_t TargetCam::GraphicalUpdate(uint32_t)
{
    ApplyQueue();
    return 0;
}

float TargetCam::Ease(int32_t eEase, float f)
{
    // The smooth curve and the straight line meet at f = 0.5, where both are 0.5, so the mixed
    // modes switch there without a jump in value. At f = 0.25 the curve gives 0.0625 * 2.5 =
    // 0.15625.
    const float g = f * f * (3.0f - 2.0f * f);
    switch (eEase) {
    case kEase_In: return f < 0.5f ? g : f;
    case kEase_Out: return f <= 0.5f ? f : g;
    case kEase_InOut: return g;
    default: return f;
    }
}

void TargetCam::PlaceAt(const XVector3f& position, const XVector2f& offset)
{
    if (!QelFinite(position) || !QelFinite(offset)) return;
    // Current and desired values are set alike, which leaves the blend no distance to cover and
    // makes this a jump.
    SetPosition(position.x, position.y, position.z);
    DoSetDesiredPosition(position.x, position.y, position.z);
    SetLookAt(position.x + offset.x, position.y + offset.y, 0.0f);
    DoSetDesiredLookAt(position.x + offset.x, position.y + offset.y, 0.0f);
    m_bMoving = false;
    m_eEase = kEase_None;
}

void TargetCam::KeepInView(const XVector2f& point, float a, float b, float fSpeed)
{
    if (!QelFinite(point) || !QelFinite(fSpeed)) return;
    a = ClampUnit(a);
    b = ClampUnit(b);
    m_KeptPoint = {point.x, point.y, 0.0f};

    const XVector3f eye = GetPosition();
    float ex = 0.0f;
    float ey = 0.0f;
    // Without a screen there is nothing to keep the point in: the view stays where it is.
    const QelHelp::Qel3dAppBase* pApp = CameraApp::Find();
    if (pApp && pApp->GetWidth() > 0 && pApp->GetHeight() > 0) {
        const XVector3f screenEye = ProjectToScreen(*this, eye);
        const XVector3f screenPoint = ProjectToScreen(*this, m_KeptPoint);
        const float hw = static_cast<float>(pApp->GetWidth()) * 0.5f;
        const float hh = static_cast<float>(pApp->GetHeight()) * 0.5f;
        ex = ShareOfRoom(Excess(screenPoint.x - screenEye.x, a * hw), hw, a);
        ey = ShareOfRoom(Excess(screenPoint.y - screenEye.y, b * hh), hh, b);
    }
    // The desired view starts from the current eye, not from the old desired one, so a point
    // inside the dead zone drops whatever blend in x and y was left. A share of 0.5 at speed 20
    // moves it by 10 world units; the eye's desired height is not touched.
    const float x = eye.x + ex * fSpeed;
    const float y = eye.y + ey * fSpeed;
    SetDesiredPositionX(x);
    SetDesiredPositionY(y);
    SetDesiredLookAtX(x);
    SetDesiredLookAtY(y);
    SetDesiredLookAtZ(0.0f);
}

void TargetCam::StartMove(const XVector2f& first, const XVector2f& lookAt, float fSeconds, const XVector2f& offset)
{
    const XVector3f eye = GetPosition();
    // An idle camera has no valid path state, so it is taken from the real view with no velocity.
    // A running move keeps its path position, tangent and look offset, and the new one starts from
    // them.
    if (!m_bMoving) {
        m_PathPosition = eye;
        m_PathTangent = {0.0f, 0.0f, 0.0f};
        const XVector3f lookOffset = CameraVector::Sub(GetLookAt(), eye);
        m_LookOffset = {lookOffset.x, lookOffset.y, 0.0f};
    }
    DoSetDesiredPosition(first.x, first.y, eye.z);
    DoSetDesiredLookAt(lookAt.x, lookAt.y, 0.0f);
    // The clock starts at the last view update, because requests carry no time of their own.
    m_uMoveStart = m_uLastViewUpdate;
    // A move shorter than a millisecond would end where it starts and divide by nothing.
    const uint32_t uMilliseconds = std::max<uint32_t>(1, static_cast<uint32_t>(fSeconds * 1000.0f));
    m_uMoveEnd = m_uMoveStart + uMilliseconds;
    // A new move continues the velocity of a running one.
    m_StartTangent = m_PathTangent;
    // This is the straight-line distance over the duration in seconds, and it relies on the
    // desired position having been set above. Covering 300 units in 2 seconds gives a tangent of
    // length 150.
    m_EndTangent = CameraVector::Scale(CameraVector::Sub(GetDesiredPosition(), m_PathPosition),
                                       1.0f / (static_cast<float>(m_uMoveEnd - m_uMoveStart) * 0.001f));
    m_PathStart = m_PathPosition;
    m_StartLookOffset = m_LookOffset;
    m_EndLookOffset = {offset.x, offset.y, 0.0f};
    m_bMoving = true;
}

void TargetCam::FramePoints(const XVector2f* pPoints, uint32_t uCount, float fSeconds, int32_t eEase,
                            const XVector2f& offset)
{
    if (!pPoints || uCount == 0 || !QelFinite(offset)) return;
    // All points are checked before any state changes, so one bad point leaves a running move as
    // it was.
    for (uint32_t i = 0; i < uCount; ++i)
        if (!QelFinite(pPoints[i])) return;
    // Durations come from scripts and the director: not a number is no move, and a move lasts at
    // most an hour.
    if (!(fSeconds > 0.0f)) {
        fSeconds = 0.0f;
    } else if (fSeconds > kMaxMoveSeconds) {
        fSeconds = kMaxMoveSeconds;
    }
    const XVector2f lookAt = {pPoints[0].x + offset.x, pPoints[0].y + offset.y};
    if (fSeconds <= 0.0f) {
        // Without a duration the desired values set below are reached by the base class's blend
        // instead of a path.
        m_bMoving = false;
        m_eEase = kEase_None;
    } else {
        StartMove(pPoints[0], lookAt, fSeconds, offset);
        m_eEase = eEase;
    }

    // A single point needs no zoom search, so the desired height stays as it is: the eye's height
    // if a move was started, otherwise the earlier desired one.
    if (uCount == 1) {
        SetDesiredPositionX(pPoints[0].x);
        SetDesiredPositionY(pPoints[0].y);
        SetDesiredLookAtX(lookAt.x);
        SetDesiredLookAtY(lookAt.y);
        SetDesiredLookAtZ(0.0f);
        return;
    }

    XVector2f centre = {0.0f, 0.0f};
    for (uint32_t i = 0; i < uCount; ++i) {
        centre.x += pPoints[i].x;
        centre.y += pPoints[i].y;
    }
    centre = {centre.x / static_cast<float>(uCount), centre.y / static_cast<float>(uCount)};
    const float fFar = CameraHelpers::GetZoomDistance(kRequestTypeZoom_Far);
    float d = CameraHelpers::GetZoomDistance(kRequestTypeZoom_Close);
    const XVector3f currentLookAt = GetLookAt();
    // Tries eye heights above the centre, from close to far, and keeps the first one at which all
    // points fit. The far distance is accepted untested: with close 300 and far 420, the tries are
    // 300, 350 and 400, and then 420 is taken.
    while (d < fFar) {
        const XVector3f eye = {centre.x, centre.y, d};
        bool bAllFit = true;
        for (uint32_t i = 0; i < uCount && bAllFit; ++i)
            bAllFit = IsOnScreen(*this, pPoints[i], kFramingLimit, kFramingLimit, &eye, &currentLookAt);
        if (bAllFit) break;
        d = std::min(d + kFramingStep, fFar);
    }
    // This replaces the first point, which StartMove had set as the path's end, with the centre at
    // the height found.
    SetDesiredPosition({centre.x, centre.y, d});
    SetDesiredLookAt({lookAt.x, lookAt.y, 0.0f});
}

void TargetCam::EvaluatePath(float u)
{
    u = std::clamp(u, 0.0f, 1.0f);
    const float u2 = u * u;
    const float u3 = u2 * u;
    const XVector3f p1 = GetDesiredPosition();
    // The weights give the start position at u = 0 and the desired position at u = 1. At u = 0.5
    // they are 0.5, 0.125, 0.5 and -0.125.
    m_PathPosition = Hermite(m_PathStart, m_StartTangent, p1, m_EndTangent, 2.0f * u3 - 3.0f * u2 + 1.0f,
                             u3 - 2.0f * u2 + u, -2.0f * u3 + 3.0f * u2, u3 - u2);
    // These are the derivatives of the weights above, so the tangent equals the start tangent at u
    // = 0 and the end tangent at u = 1. StartMove reads it when a new move interrupts this one.
    m_PathTangent = Hermite(m_PathStart, m_StartTangent, p1, m_EndTangent, 6.0f * u2 - 6.0f * u,
                            3.0f * u2 - 4.0f * u + 1.0f, -6.0f * u2 + 6.0f * u, 3.0f * u2 - 2.0f * u);
}

void TargetCam::UpdateView(uint32_t uNow, uint32_t uElapsed)
{
    // Recorded even when no move runs, because StartMove takes its start time from here.
    m_uLastViewUpdate = uNow;
    if (!m_bMoving) {
        BaseCamera::UpdateView(uNow, uElapsed);
        return;
    }
    SetFlag(kCameraFlag_Moving, !CameraVector::IsNear(GetPosition(), GetDesiredPosition(), kArrivalTolerance));
    if (uNow >= m_uMoveStart) {
        float f = 1.0f;
        // For a move from 1000 to 3000, a time of 1500 gives f = 0.25. At or past the end f stays
        // 1, so the last step lands on the path's end even though m_bMoving is already cleared.
        if (uNow < m_uMoveEnd) {
            f = static_cast<float>(uNow - m_uMoveStart) / static_cast<float>(m_uMoveEnd - m_uMoveStart);
        } else {
            m_bMoving = false;
        }
        const float fEased = Ease(m_eEase, f);
        EvaluatePath(fEased);
        ApplyLimits();
        SetPosition(m_PathPosition.x, m_PathPosition.y, m_PathPosition.z);
        // Only whether the delay end is zero matters here: the first step sets it, and later steps
        // take the other branch.
        if (GetLookDelayEnd() == 0 && !TestFlag(kCameraFlag_PositionClamped)) {
            // The look-at waits one update, then follows the path.
            SetLookDelayEnd(uNow + ReadLookDelay(m_PathPosition.z));
        } else {
            m_LookOffset = CameraVector::Add(m_StartLookOffset,
                                             CameraVector::Scale(CameraVector::Sub(m_EndLookOffset, m_StartLookOffset), fEased));
            // The offset is relative to the eye in x and y, but its z is used as an absolute
            // height, which is 0 at both ends of the move.
            SetLookAt(m_PathPosition.x + m_LookOffset.x, m_PathPosition.y + m_LookOffset.y, m_LookOffset.z);
            ClampCurrentLookAt();
        }
    }
    // Arrival clears the delay, so the next move waits again before its look-at follows.
    if (CameraVector::IsNear(GetDesiredLookAt(), GetLookAt(), kArrivalTolerance)) SetLookDelayEnd(0);
}
