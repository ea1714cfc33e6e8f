/*
 * Shakes the camera sideways and up and down for a counted number of logical updates, with a swing
 * that shrinks as the count falls, then returns it to its base. The ShakeCamera command starts it
 * and LogicalUpdate steps it; a nonzero m_ShakeSteps means a shake is running. An intro camera
 * moves the title screen's offset around zero, any other camera blends the background placement
 * around the position displayed at the start.
 */
#include "Grubs/FrontEnd/ToyCamera.h"

#include "Grubs/FrontEnd/FeBackground.h"
#include "Grubs/FrontEnd/FeTransition.h"
#include "Grubs/Game/ResourceGroupRecords.h"
#include "Grubs/Menus/ScreenTitleHandler.h"

#include "app/TaskManager.h"

#include "XBase/QelAssert.h"

#include <cstdlib>
#include <cstring>

GRUBS_IMPLEMENT_TASK_CLASS(ToyCamera, ToyMoody, XEntityClass, &CLSID_ToyCamera);

namespace {

// The title screen's handler carries an intro camera's offset; without a title screen on show an
// intro camera never shakes.
bool HasTitleScreen()
{
    return ScreenTitleHandler::c_pTheInstance != nullptr;
}

void SetTitleCameraOffset(const float (&position)[3])
{
    if (ScreenTitleHandler* pTitle = ScreenTitleHandler::c_pTheInstance) pTitle->SetShake({position[0], position[1], position[2]});
}

bool SameVector(const float (&a)[3], const XVector3f& b)
{
    return a[0] == b.x && a[1] == b.y && a[2] == b.z;
}

float LogicalFraction()
{
    TaskManager* pTasks = TaskManager::GetInstance();
    return pTasks ? pTasks->LogicalRandomFloat() : 0.0f;
}

}  // namespace

uint32_t ToyCamera::LogicalUpdate(uint32_t uGameClock)
{
    if (m_live.m_ShakeSteps != 0) StepShake();
    return ToyMoody::LogicalUpdate(uGameClock);
}

void ToyCamera::Deactivate(bool bReleaseSound)
{
    ToyMoody::Deactivate(bReleaseSound);
    m_live.m_ShakeSteps = 0;
    // Only the title offset is put back to zero; a background camera stays where the last step
    // sent it.
    if (m_bIntroCamera && HasTitleScreen()) SetTitleCameraOffset({0.0f, 0.0f, 0.0f});
}

void ToyCamera::ReadDefinition(const ToyInfo& info)
{
    m_bIntroCamera = info.IntroCamera;
    ToyMoody::ReadDefinition(info);
}

HRESULT ToyCamera::CustomCommand(const char* pszCommand, const char* pszParam)
{
    if (!pszCommand || std::strcmp(pszCommand, "ShakeCamera") != 0) return E_FAIL;
    if (!pszParam || !pszParam[0]) {
        QelAssertFailed(__FILE__, __LINE__, "pszParam!=0 && pszParam[0]!=0 && \"Must have a param\"");
        return E_FAIL;
    }
    // Text without a leading number parses as 0, which StartShake ignores, yet the command still
    // answers S_OK.
    StartShake(static_cast<uint32_t>(std::strtol(pszParam, nullptr, 10)));
    return S_OK;
}

void ToyCamera::StartShake(uint32_t uSteps)
{
    // A second start during a shake is dropped; otherwise an already displaced position could
    // become the new base.
    if (m_live.m_ShakeSteps != 0) return;
    const FeBackground::Placement& placement = FeBackground::GetPlacement();
    if (m_bIntroCamera ? !HasTitleScreen() : placement.bMovePending) return;
    if (uSteps == 0) return;
    const XVector3f base = m_bIntroCamera ? XVector3f{0.0f, 0.0f, 0.0f} : placement.DisplayedPosition;
    m_live.m_ShakeBase[0] = base.x;
    m_live.m_ShakeBase[1] = base.y;
    m_live.m_ShakeBase[2] = base.z;
    // Set before ApplyShake, which takes its amplitude from the count.
    m_live.m_ShakeSteps = uSteps;
    ApplyShake();
}

void ToyCamera::ApplyShake()
{
    const float fAmplitude = static_cast<float>(m_live.m_ShakeSteps) * 0.5f;
    const float r1 = LogicalFraction();
    const float r2 = LogicalFraction();
    const float(&base)[3] = m_live.m_ShakeBase;
    // Maps a fraction of 0..1 to base plus or minus the amplitude. With 3 steps left the amplitude
    // is 1.5, so base 10 and r1 0.25 give 10 - 1.5 + 0.75 = 9.25.
    m_live.m_LastApplied[0] = base[0] - fAmplitude + r1 * 2.0f * fAmplitude;
    m_live.m_LastApplied[1] = base[1] - fAmplitude + r2 * 2.0f * fAmplitude;
    m_live.m_LastApplied[2] = base[2];
    MoveTo(m_live.m_LastApplied);
}

void ToyCamera::StepShake()
{
    const FeBackground::Placement& placement = FeBackground::GetPlacement();
    // A lost title screen, or a blend that is not the shake's, ends the shake where it is.
    if (m_bIntroCamera ? !HasTitleScreen() : !SameVector(m_live.m_LastApplied, placement.TargetPosition)) {
        m_live.m_ShakeSteps = 0;
        return;
    }
    // Waiting for the blend uses up no step, so a slow blend lengthens the shake.
    if (!m_bIntroCamera && placement.bMovePending) return;
    // The last step restores the base exactly. A shake of 3 applies amplitude 1.5 at the start,
    // then 1.5 and 1.0, then the base.
    if (m_live.m_ShakeSteps == 1) {
        MoveTo(m_live.m_ShakeBase);
    } else {
        ApplyShake();
    }
    --m_live.m_ShakeSteps;
}

void ToyCamera::MoveTo(const float (&position)[3])
{
    if (m_bIntroCamera) {
        SetTitleCameraOffset(position);
        return;
    }
    const FeBackground::Placement& placement = FeBackground::GetPlacement();
    // Passing on the target rotation means the shake changes the position only.
    FeBlendBackground(placement.TargetRotation, {position[0], position[1], position[2]}, kShakeMoveTime);
}
