// The game flow's match: the match pair made from the match specification, watched until it
// dies, and the way back (to the front end, the next match, or the exit).
#include "Grubs/Game/GameFlow.h"

#include "Grubs/Flow/BaseFlowEnder.h"
#include "Grubs/Flow/BaseFlowLogic.h"
#include "Grubs/Flow/BaseTurnEnder.h"
#include "Grubs/Flow/FlowObjects.h"
#include "Grubs/Game/Audit.h"
#include "Grubs/Game/GameAppObjects.h"
#include "Grubs/Game/GameFlowLinks.h"
#include "Grubs/Game/GameHooks.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Game/GameState.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Online/Platform.h"

#include "app/QelTaskAppBase.h"

#include "XBase/IXStorage.h"
#include "XBase/QelAssert.h"
#include "XBase/XFileSystemStorage.h"

namespace {

// The drives a match or the developer start mounts, all let go when the match has gone.
constexpr const char* kMatchDrives[] = {"mission", "mission_scripts", "level"};

bool IsLogicDead(const BaseFlowLogic* pLogic)
{
    // A match without a logic (its class missing) is over: nothing would ever end it.
    return !pLogic || pLogic->IsSignalled(kSignal_Dead);
}

// The game is leaving (the window closed, the quit message, a quit signal, the crash audit): the
// match ends now. Its logic would end only through play or its results, which wait for a player.
bool IsGameLeavingMatch()
{
    const GameState* pState = GameState::Get();
    return !pState || pState->IsState(GameState::kGameState_Exit);
}

// The match is over for the flow: its logic has died, or the game is leaving.
bool IsMatchOver(const BaseFlowLogic* pLogic)
{
    return IsLogicDead(pLogic) || IsGameLeavingMatch();
}

// Whether the platform says the match must end now: its portal stopped, or an online match's
// session check failed. Never without the platform layer.
bool IsMatchCutOff()
{
    if (Platform::IsPortalLost()) return true;
    const QelPtr<IGamePlatform> pSession = GameFlowLinks::FindPlatform();
    return pSession && pSession->IsOnlineSession() && !pSession->PassesSessionCheck();
}

}  // namespace

void GameFlow::CreateFlowLogic()
{
    if (GameHook::Ask(GetGameHooks().pfnIsWaitingForMatchSpec)) return;
    GameHook::Call(GetGameHooks().pfnSendMatchSpec);
    GameFlowLinks::SetCullSortValue(0.0f);
    if (TaskMan* pTaskMan = TaskMan::GetInstance()) pTaskMan->SetTime(0);
    m_FlowEnder = CreateFlowObject<BaseFlowEnder>(this, MatchSpec::GetFlowEnderClass(),
                                                  "m_FlowEnder->GetClass()->IsKindOf(XRUNTIME_CLASS(BaseFlowEnder))");
    m_FlowLogic = CreateFlowObject<BaseFlowLogic>(this, MatchSpec::GetFlowLogicClass(),
                                                  "m_FlowLogic->GetClass()->IsKindOf(XRUNTIME_CLASS(BaseFlowLogic))");
    if (m_FlowLogic) m_FlowLogic->Prepare(m_FlowEnder);
    for (const char* pszName : {"LandscapeLights", "SoundMan"}) GameFlowLinks::CreateChild(*this, pszName);
    m_Step = &GameFlow::StepInMatch;
}

void GameFlow::StepInMatch()
{
    if (IsMatchOver(m_FlowLogic)) {
        m_Step = &GameFlow::StepMatchReturn;
        return;
    }
    if (!m_FlowLogic->IsSignalled(kSignal_Init)) return;
    PrintAppOnce("Salvo: a match is being played; close the window or press Ctrl+C to quit.");
    m_FlowLogic->Play();
    if (GameState* pState = GameState::Get()) pState->Update();
    Platform::AddInviteCoda();
    if (IXAnalyticsManager* pAnalytics = QelHelp::QelTaskAppBase::GetAnalyticsManager()) pAnalytics->MatchEnded();
    m_Step = &GameFlow::StepMatchEnding;
}

void GameFlow::StepMatchEnding()
{
    GameState* pState = GameState::Get();
    if (Audit::IsStopRequested() && pState) pState->Set(GameState::kGameState_Exit);
    if (BaseTurnEnder* pTurnEnder = BaseTurnEnder::GetInstance(); pTurnEnder && IsMatchCutOff())
        pTurnEnder->Signal(kSignal_Abort);
    if (!IsMatchOver(m_FlowLogic)) return;
    Platform::EndInviteCoda();
    m_Step = &GameFlow::StepMatchReturn;
}

void GameFlow::StepMatchReturn()
{
    if (!IsMatchOver(m_FlowLogic)) return;
    // The campaign's next mission, which would ask for the match again, comes with the campaign
    // screens; until then every match leads back to the front end (or on to the exit).
    GameState* pState = GameState::Get();
    if (pState) pState->Set(GameState::kGameState_FrontEnd);
    KillPhase();
    m_FlowLogic = nullptr;
    m_FlowEnder = nullptr;
    if (IXStorage* pStorage = GetDefaultFileSystemStorage())
        for (const char* pszDrive : kMatchDrives) pStorage->UnmountDrive(pszDrive);

    switch (pState ? pState->GetState() : GameState::kGameState_Exit) {
        case GameState::kGameState_FrontEnd: {
            bool bAutoExec = false;
            if (XSUCCEEDED(GameOptions::GetBool("?AutoExec", bAutoExec)) && bAutoExec) {
                pState->Set(GameState::kGameState_Exit);
                m_Step = &GameFlow::StepShutdown;
            } else {
                m_Step = &GameFlow::StepFrontEndStart;
            }
            break;
        }
        case GameState::kGameState_Exit: m_Step = &GameFlow::StepShutdown; break;
        default: QELASSERT(false); break;
    }
}
