/*
 * Stops and restarts the match by counting pauses. Only the step from 0 to 1 stops anything and
 * only the step back to 0 restarts it, so nested pauses need equally many resumes. A pause
 * disables the task root's children and remembers which ones it disabled; sounds, the HUD proxy
 * and the particles follow under conditions of their own. The mode decides whether the proxy and
 * the particles take part in the pause.
 */
#include "Grubs/Flow/InGameTime.h"

#include "Grubs/Flow/FlowObjects.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/GameState.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Hud/HudClassIds.h"
#include "Grubs/Match/MatchSpec.h"

#include "XBase/QelAssert.h"
#include "app/IXMediaManagers.h"
#include "app/QelTaskAppBase.h"

#include <algorithm>
#include <vector>

namespace {

struct InGameTimeState
{
    int32_t m_Refs = 0;
    InGameTime::eMode m_Mode = InGameTime::kMode_Full;
    QelPtr<TaskObject> m_pHudProxy;
    // The root's children the first pause disabled, in child order.
    std::vector<QelPtr<TaskObject>> m_Stopped;
};

// Never destroyed: a proxy still held at exit is not released after the class records it needs.
InGameTimeState& InGameTimeData()
{
    static InGameTimeState& s_state = *new InGameTimeState;
    return s_state;
}

TaskObject* InGameTimeRoot()
{
    TaskMan* pTaskMan = TaskMan::GetInstance();
    return pTaskMan ? pTaskMan->GetRoot() : nullptr;
}

IXAudioManager* InGameTimeAudio()
{
    QelHelp::QelTaskAppBase* pApp = QelHelp::QelTaskAppBase::GetTaskApp();
    return pApp ? pApp->GetAudioManager() : nullptr;
}

QelPtr<IXParticleEffects> InGameTimeParticles()
{
    return FindGameService<IXParticleEffects>(CLSID_XParticleEffects, IID_IXParticleEffects);
}

void StopRootChildren(InGameTimeState& state)
{
    state.m_Stopped.clear();
    TaskObject* pRoot = InGameTimeRoot();
    for (TaskObject* pChild = pRoot ? pRoot->GetFirstChild() : nullptr; pChild; pChild = pChild->GetNextSibling()) {
        // A child that was already disabled is not recorded, so the resume does not enable what
        // something else had switched off.
        if (pChild->IsDisabled()) continue;
        pChild->Disable();
        // The held reference keeps a killed child's address from being reused, which the pointer
        // comparison in RestartRootChildren relies on.
        state.m_Stopped.emplace_back(pChild);
    }
}

// Children killed during the pause are no longer under the root and stay as they are.
void RestartRootChildren(InGameTimeState& state)
{
    TaskObject* pRoot = InGameTimeRoot();
    for (TaskObject* pChild = pRoot ? pRoot->GetFirstChild() : nullptr; pChild; pChild = pChild->GetNextSibling()) {
        const auto it = std::find(state.m_Stopped.begin(), state.m_Stopped.end(), pChild);
        if (it != state.m_Stopped.end()) pChild->Enable();
    }
    state.m_Stopped.clear();
}

bool IsOnlineMatchInPlay()
{
    const GameState* pState = GameState::Get();
    return pState && pState->GetState() == GameState::kGameState_InMatch && MatchSpec::GetIsNetworkGame();
}

}  // namespace

void InGameTime::SetMode(eMode Mode)
{
    InGameTimeState& state = InGameTimeData();
    if (Mode == state.m_Mode) return;
    // Resume lowers the particles' pause counts only in full mode, so a switch to network mode
    // during a pause would leave them raised.
    if (Mode == kMode_Network && state.m_Refs != 0) {
        QelAssertFailed(__FILE__, __LINE__, "(Mode == kMode_Full) || (g_Refs == 0)");
        return;
    }
    state.m_Mode = Mode;
}

InGameTime::eMode InGameTime::GetMode()
{
    return InGameTimeData().m_Mode;
}

void InGameTime::Pause()
{
    InGameTimeState& state = InGameTimeData();
    ++state.m_Refs;
    QELASSERT(state.m_Refs > 0);
    // Pause, Pause, Resume, Resume counts 1, 2, 1, 0: only the first and the last call go on past
    // their test.
    if (state.m_Refs != 1) return;

    StopRootChildren(state);
    if (!IsOnlineMatchInPlay()) {
        if (IXAudioManager* pAudio = InGameTimeAudio()) {
            pAudio->PauseCategory(kAudioCategory_SFX);
            pAudio->PauseCategory(kAudioCategory_Speech);
        }
    }
    // In network mode the pause ends here, without the HUD proxy and the particles.
    if (state.m_Mode != kMode_Full) return;
    // The proxy runs the other way round, on during a pause and off otherwise. It is enabled after
    // StopRootChildren, which would otherwise disable it with the rest.
    if (state.m_pHudProxy) state.m_pHudProxy->Enable();
    if (const QelPtr<IXParticleEffects> pEffects = InGameTimeParticles()) pEffects->RaisePauseCounts();
}

void InGameTime::Resume()
{
    InGameTimeState& state = InGameTimeData();
    // A resume too many is refused here, so the count does not go below 0.
    if (state.m_Refs <= 0) {
        QelAssertFailed(__FILE__, __LINE__, "g_Refs > 0");
        return;
    }
    if (--state.m_Refs != 0) return;

    RestartRootChildren(state);
    // Resumed even where the pause left them playing: the online test is made only on pause.
    if (IXAudioManager* pAudio = InGameTimeAudio()) {
        pAudio->ResumeCategory(kAudioCategory_SFX);
        pAudio->ResumeCategory(kAudioCategory_Speech);
    }
    // Stands before the mode test, so the proxy goes off whatever the mode.
    if (state.m_pHudProxy) state.m_pHudProxy->Disable();
    if (state.m_Mode != kMode_Full) return;
    if (const QelPtr<IXParticleEffects> pEffects = InGameTimeParticles()) pEffects->LowerPauseCounts();
}

void InGameTime::SetPaused(bool bPaused)
{
    if (bPaused)
        Pause();
    else
        Resume();
}

bool InGameTime::IsPaused()
{
    return InGameTimeData().m_Refs != 0;
}

bool InGameTime::IsNetworkPaused()
{
    const InGameTimeState& state = InGameTimeData();
    return state.m_Refs != 0 && state.m_Mode == kMode_Network;
}

void InGameTime::CreateHudProxy()
{
    InGameTimeState& state = InGameTimeData();
    if (state.m_pHudProxy) {
        QelAssertFailed(__FILE__, __LINE__, "g_pHudProxy == 0");
        return;
    }
    TaskObject* pRoot = InGameTimeRoot();
    // Without a task root no proxy is made, and Pause and Resume do without one.
    if (!pRoot) return;
    state.m_pHudProxy = CreateFlowObject<TaskObject>(pRoot, CLSID_HudProxy,
                                                     "g_pHudProxy->GetClass()->IsKindOf(XRUNTIME_CLASS(TaskObject))");
    // Off from the start, so that the first pause does not record it among the children it
    // stopped.
    if (state.m_pHudProxy) state.m_pHudProxy->Disable();
}

void InGameTime::KillHudProxy()
{
    InGameTimeState& state = InGameTimeData();
    if (!state.m_pHudProxy) return;
    // Taken out of the task tree first; the reference held here keeps it alive until the next
    // line.
    if (TaskMan* pTaskMan = TaskMan::GetInstance()) pTaskMan->Kill(state.m_pHudProxy);
    state.m_pHudProxy = nullptr;
}

TaskObject* InGameTime::GetHudProxy()
{
    return InGameTimeData().m_pHudProxy;
}

// Forgets a pause without undoing it: no child is enabled, no sound resumed and the proxy is
// released but not killed.
void InGameTime::Reset()
{
    InGameTimeState& state = InGameTimeData();
    state.m_Refs = 0;
    state.m_Mode = kMode_Full;
    state.m_pHudProxy = nullptr;
    state.m_Stopped.clear();
}
