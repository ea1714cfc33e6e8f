/*
 * Blends a camera's current eye, look-at and zoom toward their desired values and narrows its
 * projection by the zoom. State lies in the kinds behind virtual slots; this base holds only the
 * engine camera and a borrowed base projection. Start must run before an engine camera is there,
 * and the code below goes on without one. In each UpdateView the desired values are limited first,
 * then blended, and the current look-at is clamped last. The static helpers copy whole views, test
 * points against the screen and apply held zoom input, with ApplyZoom as the shared path from a
 * zoom to a projection.
 */
#include "Grubs/Cameras/BaseCamera.h"

#include "Grubs/Cameras/CameraApp.h"
#include "Grubs/Cameras/CameraHelpers.h"
#include "Grubs/Cameras/CameraVector.h"
#include "Grubs/Cameras/ScreenProjection.h"
#include "Grubs/Game/GameServices.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include <algorithm>
#include <cmath>

GRUBS_IMPLEMENT_TASK_CLASS(BaseCamera, BaseEntity, XEntityClass, &CLSID_BaseCamera);

namespace {

// How far below the water the look-at may go.
constexpr float kLookAtWaterMargin = 15.0f;
// Within this of the desired value a position or look-at counts as arrived.
constexpr float kCameraArrivalTolerance = 1.0f;

// The index is the eReplayCamera value, so the order must follow the enum. A kind added there
// without a name here would leave a null entry for ReplayCameraFromName to compare.
const char* const kReplayCameraNames[kReplayCamera_Num] = {
    "kReplayCamera_Tracking", "kReplayCamera_Landscape", "kReplayCamera_ZoomIn",
    "kReplayCamera_ZoomOut",  "kReplayCamera_Vertigo",   "kReplayCamera_StaticPos"};

float ReadRootCameraSetting(const char* pszKey)
{
    // The 0 set here is the answer when the setting cannot be read. The setting is read again on
    // each call, so nothing here has to be refreshed when it changes.
    float fValue = 0.0f;
    CameraHelpers::ReadCameraFloat(fValue, nullptr, nullptr, pszKey);
    return fValue;
}

// The engine camera takes the view: eye, target and projection.
void PlaceEngineCamera(XCamera& engineCamera, const XVector3f& eye, const XVector3f& lookAt,
                       const XCameraFrustum& projection)
{
    engineCamera.SetPosition(eye.x, eye.y, eye.z);
    engineCamera.SetTarget(lookAt.x, lookAt.y, lookAt.z);
    engineCamera.SetFrustum(projection);
}

}  // namespace

BaseCamera::BaseCamera() = default;

// The smart pointer lets go of the engine camera; the base projection is only borrowed, so whoever
// set it must keep it alive as long as this camera may zoom.
BaseCamera::~BaseCamera() = default;

void BaseCamera::Start()
{
    // Cleared before the creation, so a failed one leaves null and not the earlier camera. The
    // other methods test for that null.
    m_pXCamera = nullptr;
    const QelPtr<IXCamera> pCreated = CreateGameObject<IXCamera>(CLSID_XCamera, IID_IXCamera);
    m_pXCamera = QelDynamicCast<XCamera>(static_cast<IXCamera*>(pCreated));
}

bool BaseCamera::IsOfKind(const BaseCamera* pCamera, const QelClass& kind)
{
    // The cast is there only to call GetClass on a const camera; nothing is changed through it.
    QelClass* pClass = pCamera ? const_cast<BaseCamera*>(pCamera)->GetClass() : nullptr;
    return pClass && pClass->IsKindOf(&kind);
}

void BaseCamera::ReportPureSlot()
{
    // Only reports: the slots below carry on and return their neutral value.
    QelAssertFailed(__FILE__, __LINE__, "This virtual method should always be overridden!");
}

// ---- The slots every kind overrides ---------------------------------------------------------

void BaseCamera::SetProjection(const XCameraFrustum&)
{
    ReportPureSlot();
}

XCameraFrustum BaseCamera::GetProjection() const
{
    ReportPureSlot();
    return {};
}

XVector3f BaseCamera::GetPosition() const
{
    ReportPureSlot();
    return {0.0f, 0.0f, 0.0f};
}

XVector3f BaseCamera::GetDesiredPosition() const
{
    ReportPureSlot();
    return {0.0f, 0.0f, 0.0f};
}

XVector3f BaseCamera::GetLookAt() const
{
    ReportPureSlot();
    return {0.0f, 0.0f, 0.0f};
}

XVector3f BaseCamera::GetDesiredLookAt() const
{
    ReportPureSlot();
    return {0.0f, 0.0f, 0.0f};
}

void BaseCamera::SetDesiredZoom(float)
{
    ReportPureSlot();
}

float BaseCamera::GetZoom() const
{
    ReportPureSlot();
    // 1.0 is neutral for a divisor: a zoom of 0 would have no meaning in ApplyZoom.
    return 1.0f;
}

float BaseCamera::GetDesiredZoom() const
{
    ReportPureSlot();
    return 1.0f;
}

void BaseCamera::SetLookDelayEnd(uint32_t)
{
    ReportPureSlot();
}

uint32_t BaseCamera::GetLookDelayEnd() const
{
    ReportPureSlot();
    return 0;
}

// The flag is a bit number as in eCameraFlag, not a mask: kCameraFlag_LookAtClamped is 2 and means
// bit 2.
void BaseCamera::SetFlag(uint32_t, bool)
{
    ReportPureSlot();
}

bool BaseCamera::TestFlag(uint32_t) const
{
    ReportPureSlot();
    return false;
}

void BaseCamera::SetZoom(float)
{
    ReportPureSlot();
}

void BaseCamera::SetPosition(float, float, float)
{
    ReportPureSlot();
}

// SetDesiredPosition forwards here, but MoveBy and CopyViewFrom call this slot directly. A kind
// that overrides only the outer method does not see their writes.
void BaseCamera::DoSetDesiredPosition(float, float, float)
{
    ReportPureSlot();
}

void BaseCamera::DoSetDesiredPositionX(float)
{
    ReportPureSlot();
}

void BaseCamera::DoSetDesiredPositionY(float)
{
    ReportPureSlot();
}

void BaseCamera::DoSetDesiredPositionZ(float)
{
    ReportPureSlot();
}

void BaseCamera::SetLookAt(float, float, float)
{
    ReportPureSlot();
}

void BaseCamera::DoSetDesiredLookAt(float, float, float)
{
    ReportPureSlot();
}

void BaseCamera::DoSetDesiredLookAtX(float)
{
    ReportPureSlot();
}

void BaseCamera::DoSetDesiredLookAtY(float)
{
    ReportPureSlot();
}

void BaseCamera::DoSetDesiredLookAtZ(float)
{
    ReportPureSlot();
}

// ---- Blending -------------------------------------------------------------------------------

void BaseCamera::MoveBy(const XVector3f& delta)
{
    // Eye and look-at take the same delta, so the viewing direction and the distance between them
    // stay as they were.
    const XVector3f position = CameraVector::Add(GetDesiredPosition(), delta);
    DoSetDesiredPosition(position.x, position.y, position.z);
    const XVector3f lookAt = CameraVector::Add(GetDesiredLookAt(), delta);
    DoSetDesiredLookAt(lookAt.x, lookAt.y, lookAt.z);
}

float BaseCamera::ReadNamedSetting(const char* pszKey) const
{
    // GetName is virtual, so each kind reads its own section. An unreadable blend speed stays 0,
    // which makes the blend factor 0 and leaves the value where it is.
    float fValue = 0.0f;
    CameraHelpers::ReadCameraFloat(fValue, GetName(), nullptr, pszKey);
    return fValue;
}

uint32_t BaseCamera::ReadLookDelay(float fDistance) const
{
    // The distance picks the zoom level's section, so the same camera can wait longer at one level
    // than at another. Unreadable means 0, no wait beyond the pass that sets the end time.
    uint32_t uLookDelay = 0;
    CameraHelpers::ReadCameraUnsigned(uLookDelay, CameraHelpers::GetZoomLevelName(CameraHelpers::GetNearestZoomLevel(fDistance)),
                                      GetName(), "LookDelay");
    return uLookDelay;
}

float BaseCamera::GetPositionBlendSpeed() const
{
    return ReadNamedSetting("PositionBlendSpeed");
}

float BaseCamera::GetLookAtBlendSpeed() const
{
    return ReadNamedSetting("LookAtBlendSpeed");
}

void BaseCamera::UpdateView(uint32_t uNow, uint32_t uElapsed)
{
    // Must come first: it may move the desired values read below, and it sets the clamped flag
    // that decides about the look delay.
    ApplyLimits();
    const float fSteps = static_cast<float>(uElapsed) / 33.0f;
    // With a speed of 0.1 and 66 ms elapsed there are 2 steps, so t is 0.2 and a fifth of the gap
    // closes. The cap at 1.0 keeps a long frame from overshooting the desired value.
    const float t = std::min(GetPositionBlendSpeed() * fSteps, 1.0f);
    const float fDesiredDistance = GetDesiredPosition().z;
    const bool bNoDelay = TestFlag(kCameraFlag_PositionClamped);

    const XVector3f desiredPosition = GetDesiredPosition();
    const XVector3f position = CameraVector::Blend(desiredPosition, GetPosition(), t);
    SetPosition(position.x, position.y, position.z);
    // Judged on the position just blended, so the flag drops in the same pass that brings the eye
    // within the tolerance.
    SetFlag(kCameraFlag_Moving, !CameraVector::IsNear(desiredPosition, position, kCameraArrivalTolerance));

    // The look-at waits LookDelay before it follows a new desired look-at, unless the limits hold
    // the position back: then it turns at once.
    const XVector3f desiredLookAt = GetDesiredLookAt();
    const XVector3f lookAt = GetLookAt();
    if (CameraVector::IsNear(desiredLookAt, lookAt, kCameraArrivalTolerance)) {
        // Arrival clears the end time, which arms the delay again for the next new look-at. The
        // look-at rests here, up to the tolerance short of the desired one.
        SetLookDelayEnd(0);
    } else if (GetLookDelayEnd() == 0 && !bNoDelay) {
        // The first pass that sees a gap only starts the wait: at 10000 with a LookDelay of 500
        // the end is 10500, and the look-at turns from the first pass at or after that. The end
        // time stays set while it turns, so the wait does not start over.
        SetLookDelayEnd(uNow + ReadLookDelay(fDesiredDistance));
    } else if (uNow >= GetLookDelayEnd()) {
        // Reached with an end time of 0 only when the position is clamped; uNow >= 0 then holds
        // and the turn begins in this pass.
        const float t2 = std::min(GetLookAtBlendSpeed() * fSteps, 1.0f);
        const XVector3f blended = CameraVector::Blend(desiredLookAt, lookAt, t2);
        SetLookAt(blended.x, blended.y, blended.z);
    }

    // The zoom follows with the position's factor.
    ApplyZoom(*this, GetZoom() * (1.0f - t) + GetDesiredZoom() * t);
    // Comes after the position, look-at and zoom are stored, because it clamps against all three
    // current values. Limits on the desired values alone do not cover the points passed on the
    // way.
    ClampCurrentLookAt();
}

void BaseCamera::ApplyLimits()
{
    XVector3f position = GetDesiredPosition();
    const bool bClamped = CameraHelpers::ClampCameraPosition(position, GetDesiredZoom(), GetClampEdges());
    SetFlag(kCameraFlag_PositionClamped, bClamped);
    // The look-at shifts with the eye: if x is cut from 120 to 100, a look-at at 130 goes to 110.
    // The position written is the clamped one, as the delta is taken from the unclamped one.
    if (TestFlag(kCameraFlag_PositionClamped)) MoveBy(CameraVector::Sub(position, GetDesiredPosition()));

    XVector3f lookAt = GetDesiredLookAt();
    // Uses the desired position after the move above, so the position has to be settled first.
    const bool bMoved = CameraHelpers::ClampCameraLookAt(lookAt, GetDesiredPosition(), GetDesiredZoom());
    SetFlag(kCameraFlag_LookAtClamped, bMoved);
    if (TestFlag(kCameraFlag_LookAtClamped)) DoSetDesiredLookAt(lookAt.x, lookAt.y, lookAt.z);

    const float fMinY =
        CameraHelpers::GetLandscapeOffsetForDistance(GetDesiredPosition().z, CameraHelpers::kLandscapeOffset_LookAtBottom);
    // This floor and the water's only ever raise the look-at, so the higher of the two wins.
    // Neither sets kCameraFlag_LookAtClamped.
    if (fMinY > GetDesiredLookAt().y) SetDesiredLookAtY(fMinY);

    const float fWaterLevel = CameraHelpers::GetWorldExtent().fWaterLevel;
    // A water level of 50 keeps the look-at at 35 or above; a level of 0 or less sets no such
    // floor.
    if (fWaterLevel > 0.0f && GetDesiredLookAt().y < fWaterLevel - kLookAtWaterMargin)
        SetDesiredLookAtY(fWaterLevel - kLookAtWaterMargin);
}

void BaseCamera::ClampCurrentLookAt()
{
    XVector3f lookAt = GetLookAt();
    if (CameraHelpers::ClampCameraLookAt(lookAt, GetPosition(), GetZoom())) SetLookAt(lookAt.x, lookAt.y, lookAt.z);
}

// ---- Engine camera and projection -----------------------------------------------------------

void BaseCamera::ApplyZoom(BaseCamera& camera, float fZoom)
{
    camera.SetZoom(fZoom);
    if (!camera.m_pBaseProjection) return;
    const float fDivisor = CameraHelpers::UsableOpticalZoom(fZoom);
    // A copy of the base projection is divided, never the current projection, so repeated calls do
    // not compound. With a divisor of 2 an extent of 4 becomes 2, whatever the zoom was before.
    XCameraFrustum projection = *camera.m_pBaseProjection;
    projection.fLeft /= fDivisor;
    projection.fRight /= fDivisor;
    projection.fBottom /= fDivisor;
    projection.fTop /= fDivisor;
    camera.SetProjection(projection);
    if (camera.m_pXCamera) camera.m_pXCamera->SetFrustum(projection);
}

void BaseCamera::CopyViewFrom(BaseCamera& source, BaseCamera& destination)
{
    const XVector3f position = source.GetPosition();
    const XVector3f lookAt = source.GetLookAt();
    const XCameraFrustum projection = source.GetProjection();
    destination.SetPosition(position.x, position.y, position.z);
    // The desired eye and look-at take the current values, so the next UpdateView has no gap to
    // close. The zoom keeps its own desired value, and a zoom under way in the source goes on in
    // the destination.
    destination.DoSetDesiredPosition(position.x, position.y, position.z);
    destination.SetLookAt(lookAt.x, lookAt.y, lookAt.z);
    destination.DoSetDesiredLookAt(lookAt.x, lookAt.y, lookAt.z);
    // Taken as it stands and not through ApplyZoom, because the source's projection already has
    // its zoom in it.
    destination.SetProjection(projection);
    destination.SetZoom(source.GetZoom());
    destination.SetDesiredZoom(source.GetDesiredZoom());
    if (!destination.m_pXCamera) return;
    PlaceEngineCamera(*destination.m_pXCamera, position, lookAt, projection);
    // Without a source engine camera the destination's keeps its own up direction and view matrix.
    if (XCamera* pSource = source.m_pXCamera) {
        const XVector3f& up = pSource->GetUp();
        destination.m_pXCamera->SetUpDirection(up.x, up.y, up.z);
        destination.m_pXCamera->SetViewMatrix(pSource->GetViewMatrix());
    }
}

void BaseCamera::CopyViewFromXCamera(BaseCamera& camera, XCamera& engineCamera)
{
    const XVector3f position = engineCamera.GetPosition();
    const XVector3f target = engineCamera.GetTarget();
    camera.SetPosition(position.x, position.y, position.z);
    camera.DoSetDesiredPosition(position.x, position.y, position.z);
    camera.SetLookAt(target.x, target.y, target.z);
    camera.DoSetDesiredLookAt(target.x, target.y, target.z);
    camera.SetProjection(engineCamera.GetFrustum());
    camera.SetZoom(1.0f);
    // A camera handed its own engine camera has nothing left to copy.
    if (!camera.m_pXCamera || camera.m_pXCamera == &engineCamera) return;
    PlaceEngineCamera(*camera.m_pXCamera, position, target, engineCamera.GetFrustum());
    const XVector3f& up = engineCamera.GetUp();
    camera.m_pXCamera->SetUpDirection(up.x, up.y, up.z);
    camera.m_pXCamera->SetViewMatrix(engineCamera.GetViewMatrix());
}

XVector3f BaseCamera::ProjectToScreen(BaseCamera& camera, const XVector3f& point, const XVector3f* pEye,
                                      const XVector3f* pLookAt)
{
    XVector3f screen = {0.0f, 0.0f, 0.0f};
    XCamera* pEngineCamera = camera.m_pXCamera;
    if (!pEngineCamera) return screen;
    const XVector3f eye = pEye ? *pEye : camera.GetPosition();
    const XVector3f lookAt = pLookAt ? *pLookAt : camera.GetLookAt();
    // UpdateView gives the engine camera only a frustum, so eye and target are placed here before
    // projecting. They stay in place after the call.
    pEngineCamera->SetPosition(eye.x, eye.y, eye.z);
    pEngineCamera->SetTarget(lookAt.x, lookAt.y, lookAt.z);
    ScreenProjection::Project(pEngineCamera, point, screen);
    return screen;
}

bool BaseCamera::IsOnScreen(BaseCamera& camera, const XVector3f& point, float fHalfWidthLimit, float fHalfHeightLimit,
                            const XVector3f* pEye, const XVector3f* pLookAt)
{
    const QelHelp::Qel3dAppBase* pApp = CameraApp::Find();
    // A zero width or height would be divided by below.
    if (!pApp || pApp->GetWidth() == 0 || pApp->GetHeight() == 0) return false;
    const XVector3f screen = ProjectToScreen(camera, point, pEye, pLookAt);
    const float fHalfWidth = static_cast<float>(pApp->GetWidth()) * 0.5f;
    const float fHalfHeight = static_cast<float>(pApp->GetHeight()) * 0.5f;
    // Pixels become units of half the screen: on a width of 1280, x = 960 gives (960 - 640) / 640
    // = 0.5, inside a limit of 0.5 but outside 0.4.
    const float x = (screen.x - fHalfWidth) / fHalfWidth;
    const float y = (screen.y - fHalfHeight) / fHalfHeight;
    return std::fabs(x) <= fHalfWidthLimit && std::fabs(y) <= fHalfHeightLimit;
}

bool BaseCamera::IsOnScreen(BaseCamera& camera, const XVector2f& point, float fHalfWidthLimit, float fHalfHeightLimit,
                            const XVector3f* pEye, const XVector3f* pLookAt)
{
    // A flat point lies on the landscape plane, z = 0.
    return IsOnScreen(camera, XVector3f{point.x, point.y, 0.0f}, fHalfWidthLimit, fHalfHeightLimit, pEye, pLookAt);
}

void BaseCamera::OpticalZoomIn(BaseCamera& camera, uint32_t uElapsed)
{
    const float fIncrement = GetOpticalZoomIncrement();
    const float fMax = GetOpticalZoomMax();
    float fZoom = camera.GetZoom() + fIncrement * static_cast<float>(uElapsed) / 33.0f;
    if (fZoom > fMax) fZoom = fMax;
    // The desired zoom is set along with the current one; otherwise the next UpdateView would
    // blend the zoom back to the old desired value.
    camera.SetDesiredZoom(fZoom);
    ApplyZoom(camera, fZoom);
}

void BaseCamera::OpticalZoomOut(BaseCamera& camera, uint32_t uElapsed)
{
    const float fIncrement = GetOpticalZoomIncrement();
    float fZoom = camera.GetZoom() - fIncrement * static_cast<float>(uElapsed) / 33.0f;
    // At 1.02 a step of 0.05 would give 0.97, so it stops at 1.0: the view never gets wider than
    // unzoomed.
    if (fZoom < 1.0f) fZoom = 1.0f;
    camera.SetDesiredZoom(fZoom);
    ApplyZoom(camera, fZoom);
}

float BaseCamera::GetOpticalZoomIncrement()
{
    return ReadRootCameraSetting("UserInputOpticalZoomInc");
}

float BaseCamera::GetOpticalZoomMax()
{
    return ReadRootCameraSetting("UserInputOpticalZoomMax");
}

uint32_t BaseCamera::ReplayCameraFromName(const char* pszName)
{
    if (!pszName) return kReplayCamera_Num;
    for (uint32_t i = 0; i < kReplayCamera_Num; ++i)
        if (QelStricmp(pszName, kReplayCameraNames[i]) == 0) return i;
    // The count doubles as "no such kind", for null as well, so callers must test for it before
    // using the result as a kind.
    return kReplayCamera_Num;
}

const char* BaseCamera::ReplayCameraName(uint32_t eKind)
{
    return eKind < kReplayCamera_Num ? kReplayCameraNames[eKind] : "[Invalid CameraEnums]";
}
