// The game flow's shutdown: the last session report, the analytics' last send (waited for at most
// 10 s), the bundles unloaded and the application told to stop.
#include "Grubs/Game/GameFlow.h"

#include "Grubs/FrontEnd/FeScreenManager.h"
#include "Grubs/Game/GameFlowLinks.h"
#include "Grubs/Game/GameState.h"
#include "Grubs/Match/SchemeMan.h"
#include "Grubs/Match/UserDataCache.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/RawInputTranslator.h"
#include "Grubs/Users/ProgressTracking.h"
#include "Grubs/Users/SaveData.h"
#include "Grubs/Users/SaveGameMan.h"
#include "Grubs/Users/UserMan.h"

#include "app/QelTaskAppBase.h"
#include "app/TaskManager.h"

namespace {

// The bundles the flow still holds at the end, unloaded in this order.
constexpr uint32_t kFinalBundles[] = {GameFlow::kBundle_WeaponParticles, GameFlow::kBundle_InGame,
                                      GameFlow::kBundle_Weapons,         GameFlow::kBundle_SuperBundle,
                                      GameFlow::kBundle_Gui,             GameFlow::kBundle_Startup,
                                      GameFlow::kBundle_Core};

}  // namespace

void GameFlow::KillPhaseLeftAtExit()
{
    KillPhase();
    m_FlowLogic = nullptr;
    m_FlowEnder = nullptr;
}

void GameFlow::StepShutdown()
{
    UpdateSessionTime();
    if (IXAnalyticsManager* pAnalytics = QelHelp::QelTaskAppBase::GetAnalyticsManager()) pAnalytics->Send();
    m_uShutdownDeadline = Now() + kShutdownWaitMs;
    SchemeMan::Shutdown();
    UserDataCache::ReleaseAIStables();
    const GameState* pState = GameState::Get();
    if (pState && !pState->IsState(GameState::kGameState_Exit)) m_LoadingScreen.Hide();
    // A match left while its round held the loading screen up (the window closed between the
    // fades of a round's step) leaves shows that nobody hides now.
    m_LoadingScreen.HideAll();
    FeShutdown();
    m_Step = &GameFlow::StepShutdownWait;
}

void GameFlow::StepShutdownWait()
{
    IXAnalyticsManager* pAnalytics = QelHelp::QelTaskAppBase::GetAnalyticsManager();
    // Analytics that never finish must not hold the exit.
    if (pAnalytics && pAnalytics->IsBusy() && static_cast<int32_t>(Now() - m_uShutdownDeadline) < 0) return;
    if (GameState* pState = GameState::Get()) pState->Update();
    m_Step = &GameFlow::StepShutdownFinal;
}

void GameFlow::StepShutdownFinal()
{
    for (uint32_t uBit : kFinalBundles) UnloadBundle(uBit);
    UserDataCache::RemoveAllUsers();
    if (RawInputTranslator* pTranslator = RawInputTranslator::GetInstance(); pTranslator && TaskManager::GetInstance())
        TaskManager::GetInstance()->DestroyTask(pTranslator->GetTaskId());
    UserMan::Shutdown();
    // The gamers' trackers and data go before the stores they live in.
    if (SaveGameMan* pSaves = SaveGameMan::GetInstance()) pSaves->RemoveAllGamers();
    ProgressTracking::Shutdown();
    SaveData::Shutdown();
    InputSystem::Shutdown();
    if (QelHelp::QelTaskAppBase* pApp = QelHelp::QelTaskAppBase::GetTaskApp()) pApp->Quit();
    m_Step = &GameFlow::StepIdle;
}

void GameFlow::StepIdle() {}
