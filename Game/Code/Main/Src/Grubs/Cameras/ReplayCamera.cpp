/*
 * Runs a replay camera as a small state machine driven by three flags, advanced once per graphical
 * update. A start reads the settings, takes the shot's times from the recorded events and then
 * calls the kind's start; later updates choose the time scale and call the kind's update. A stop
 * puts the scale back and calls the kind's stop. The time scale belongs to the application, so
 * while running it is written by the active camera alone.
 */
#include "Grubs/Cameras/ReplayCamera.h"

#include "Grubs/Cameras/CameraApp.h"
#include "Grubs/Cameras/CameraHelpers.h"
#include "Grubs/Cameras/TrackingCamera.h"
#include "Grubs/Flow/ReplayMan.h"
#include "Grubs/Game/TaskMan.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include <algorithm>

GRUBS_IMPLEMENT_TASK_CLASS(ReplayCamera, LocalCamera, XEntityClass, &CLSID_ReplayCamera);

void ReplayCamera::Start()
{
    LocalCamera::Start();
    m_uLaunchTime = m_uImpactTime = m_uStartTime = 0;
    m_fTimeScale = 1.0f;
}

const char* ReplayCamera::GetReplayName() const
{
    ReportPureSlot();
    return "DefaultCam";
}

void ReplayCamera::OnReplayStart()
{
    ReportPureSlot();
}

void ReplayCamera::OnReplayUpdate()
{
    ReportPureSlot();
}

void ReplayCamera::OnReplayStop()
{
    ReportPureSlot();
}

void ReplayCamera::SetDuplicate(BaseCamera* pDuplicateCam)
{
    QELASSERT(pDuplicateCam);
    if (pDuplicateCam) m_pDuplicate = pDuplicateCam;
}

TrackingCamera* ReplayCamera::DuplicateAsTracking() const
{
    return BaseCamera::IsOfKind(m_pDuplicate, TrackingCamera::c_class) ? static_cast<TrackingCamera*>(m_pDuplicate)
                                                                       : nullptr;
}

float ReplayCamera::ReadReplayFloat(const char* pszKey, float fValue) const
{
    CameraHelpers::ReadCameraFloat(fValue, GetReplayName(), pszKey);
    return fValue;
}

uint32_t ReplayCamera::ReadReplayUnsigned(const char* pszKey, uint32_t uValue) const
{
    CameraHelpers::ReadCameraUnsigned(uValue, GetReplayName(), pszKey);
    return uValue;
}

// Asking outside a playback is reported by the replay manager, so it is not asked then.
const ReplayEvent* ReplayCamera::FindFirstEvent(uint32_t uKind)
{
    const ReplayMan* pReplay = ReplayMan::GetInstance();
    if (!pReplay || !pReplay->IsPlayingBack()) return nullptr;
    return pReplay->FindEvent(0, uKind);
}

bool ReplayCamera::HasFinitePosition(const ReplayEvent& event)
{
    return QelFinite(event.GetX()) && QelFinite(event.GetY());
}

void ReplayCamera::SetAppTimeScale(float fScale)
{
    if (QelHelp::Qel3dAppBase* pApp = CameraApp::Find()) pApp->SetTimeScale(fScale);
}

// In 64 bits: an impact earlier than the lead would wrap to a window covering almost the whole
// replay, and a long trail would wrap past the end.
bool ReplayCamera::IsInSlowMotion(uint32_t uNow) const
{
    const int64_t nImpact = m_uImpactTime;
    const int64_t nFrom = std::max<int64_t>(nImpact - m_uSloMoBeforeImpact, 0);
    const int64_t nTo = nImpact + m_uSloMoAfterImpact;
    // With an impact at 500, a lead of 1000 and a trail of 2000, the window runs from 0 to 2500,
    // both ends included.
    return nFrom <= uNow && uNow <= nTo;
}

void ReplayCamera::StartReplay(uint32_t uNow)
{
    // The present value goes in as the fallback, so a key that cannot be read keeps what the last
    // start left.
    m_uSloMoBeforeImpact = ReadReplayUnsigned("SloMoBeforeImpact", m_uSloMoBeforeImpact);
    m_uSloMoAfterImpact = ReadReplayUnsigned("SloMoAfterImpact", m_uSloMoAfterImpact);
    m_fSloMoRate = ReadReplayFloat("SloMoRate", m_fSloMoRate);
    // The current time stands in for events the replay lacks, so without any of them launch,
    // impact and start coincide.
    m_uStartTime = m_uImpactTime = m_uLaunchTime = uNow;
    if (const ReplayEvent* pImpact = FindFirstEvent(kReplayCameraEvent_Impact)) m_uImpactTime = pImpact->m_Clock;
    const ReplayEvent* pLaunch = FindFirstEvent(kReplayCameraEvent_Released);
    if (!pLaunch) pLaunch = FindFirstEvent(kReplayCameraEvent_Deployed);
    if (pLaunch) m_uLaunchTime = pLaunch->m_Clock;
    m_fTimeScale = 1.0f;
    // The kind's start comes after the settings and times because it may use them, as the zoom
    // camera does for its zoom end.
    OnReplayStart();
    SetFlag(kReplayFlag_Start, false);
    SetFlag(kReplayFlag_Running, true);
}

void ReplayCamera::StopReplay()
{
    // A stop requested for a camera that was not running skips the kind's stop, which would have
    // no start to match.
    if (TestFlag(kReplayFlag_Running)) {
        m_fTimeScale = 1.0f;
        SetAppTimeScale(1.0f);
        OnReplayStop();
    }
    if (TestFlag(kCameraFlag_Active)) SetAppTimeScale(1.0f);
    SetFlag(kReplayFlag_Running, false);
    SetFlag(kReplayFlag_Stop, false);
}

uint32_t ReplayCamera::GraphicalUpdate(uint32_t uGraphicalClock)
{
    const uint32_t uNow = GameClock();
    // Stop is tested first and leaves Start set, so when both are requested the camera stops now
    // and starts on the next update.
    if (TestFlag(kReplayFlag_Stop)) {
        StopReplay();
    } else if (TestFlag(kReplayFlag_Start)) {
        StartReplay(uNow);
    } else if (TestFlag(kReplayFlag_Running)) {
        // The scale is computed even while the camera is inactive, so GetTimeScale stays current
        // and the right scale is applied once it becomes active.
        m_fTimeScale = IsInSlowMotion(uNow) ? m_fSloMoRate : 1.0f;
        if (TestFlag(kCameraFlag_Active)) SetAppTimeScale(m_fTimeScale);
        OnReplayUpdate();
    }
    LocalCamera::GraphicalUpdate(uGraphicalClock);
    return kUpdateIntervalMs;
}
