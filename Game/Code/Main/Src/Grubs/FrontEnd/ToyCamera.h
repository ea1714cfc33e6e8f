#pragma once
// A moody toy whose script shakes a camera: the front-end camera, which is the front-end
// background's placement blend (its displayed position, the targets of its last blend, the blend
// pending flag and FeBlendBackground), or, for an intro camera, the title screen's camera offset.
//
// A shake of N steps applies offsets of amplitude N/2 at its start and N/2, (N-1)/2, ..., 1 at the
// next N-1 steps, one step per logical update, and goes back to where it began at the N-th. A
// front-end step waits until the previous blend has ended; a blend that is not the shake's own
// (its target moved elsewhere) ends the shake without going back. The offsets come from the
// logical generator, so the script's draws stay in the logical pass.
//
// Live run (28 bytes, then the moody toy's block): the steps left, the last position applied and
// the position the shake goes back to. Whether it is an intro camera is definition data, not in
// the run.

#include "Grubs/FrontEnd/ToyMoody.h"

inline constexpr GUID CLSID_ToyCamera = QelMakeGuid("{59BFC550-2BC3-4626-A746-0F97231FE48F}");

struct ToyCameraLive
{
    uint32_t m_ShakeSteps;
    float m_LastApplied[3];
    float m_ShakeBase[3];
};

static_assert(sizeof(ToyCameraLive) == 28, "the camera toy's run is 28 bytes");

class ToyCamera : public QelLiveLevel<ToyMoody, ToyCameraLive, 28>
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    // The blend of one shake step.
    static constexpr float kShakeMoveTime = 10.0f;

    ToyCamera() { AddKind(kFeToyType_Camera); }

    // A running shake steps first; then the mood script.
    uint32_t LogicalUpdate(uint32_t uGameClock) override;
    // The shake ends where it is; an intro camera's offset goes back to zero.
    void Deactivate(bool bReleaseSound) override;
    void ReadDefinition(const ToyInfo& info) override;
    // "ShakeCamera" (exactly) with the step count: S_OK also when no shake starts; an empty count
    // is reported and E_FAIL. Anything else E_FAIL.
    HRESULT CustomCommand(const char* pszCommand, const char* pszParam) override;
    // Not while shaking.
    bool IsReadyForScript() override { return m_live.m_ShakeSteps == 0; }

    void StartShake(uint32_t uSteps);
    bool IsIntroCamera() const { return m_bIntroCamera; }
    const ToyCameraLive& GetCameraLive() const { return m_live; }

private:
    void ApplyShake();
    void StepShake();
    void MoveTo(const float (&position)[3]);

    bool m_bIntroCamera = false;
};
