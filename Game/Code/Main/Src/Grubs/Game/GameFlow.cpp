/*
 * Runs the game flow's step machine and holds the helpers its steps share: bundle loading by bit,
 * waits for fades, the choice of the next phase, session time reports and the clearing of a phase.
 * LogicalUpdate calls one step per update, and a step steers by assigning m_Step or
 * m_OverrideStep, so its choice runs on the next update. While an override is set, m_Step is kept
 * but not called; clearing the override resumes it.
 */
#include "Grubs/Game/GameFlow.h"
#include "Grubs/Sound/SoundResourceMan.h"

#include "Grubs/Flow/BaseFlowEnder.h"
#include "Grubs/Flow/BaseFlowLogic.h"
#include "Grubs/Game/GameFlowLinks.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/GameState.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Online/Platform.h"
#include "Grubs/Users/UserMan.h"

#include "app/IXResourceManagers.h"
#include "app/QelTaskAppBase.h"

#include "XBase/QelAssert.h"
#include "XBase/Win32Timer.h"

namespace {

struct FlowBundle
{
    uint32_t uBit;
    const char* pszFile;
};

// A bundle bit needs a row here before it can be loaded: GetBundleFile searches this table and
// asserts when it finds none.
constexpr FlowBundle kFlowBundles[] = {
    {GameFlow::kBundle_SuperBundle, "bundles:/SuperBundle.bdl"},
    {GameFlow::kBundle_Startup, "bundles:/Startup.bdl"},
    {GameFlow::kBundle_Temp, "bundles:/Temp.bdl"},
    {GameFlow::kBundle_SuperBundleConsole, "bundles:/SuperBundleConsole.bdl"},
    {GameFlow::kBundle_Gui, "bundles:/Gui.bdl"},
    {GameFlow::kBundle_Editor, "bundles:/Editor.bdl"},
    {GameFlow::kBundle_GuiBackMain, "bundles:/GuiBackMain.bdl"},
    {GameFlow::kBundle_Weapons, "bundles:/Weapons.bdl"},
    {GameFlow::kBundle_InGame, "bundles:/In-Game.bdl"},
    {GameFlow::kBundle_WeaponParticles, "bundles:/WeaponParticles.bdl"},
    {GameFlow::kBundle_Splash, "bundles:/Splash.bdl"},
    {GameFlow::kBundle_BootGui, "bundles:/BootGui.bdl"},
    {GameFlow::kBundle_Font, "bundles:/font.bdl"},
    {GameFlow::kBundle_Core, "bundles:/core.bdl"},
};

QelPtr<IXGraphicalResourceManager> FindFlowResourceManager()
{
    return FindGameService<IXGraphicalResourceManager>(CLSID_XGraphicalResourceManager, IID_IXGraphicalResourceManager);
}

}  // namespace

GRUBS_IMPLEMENT_TASK_CLASS(GameFlow, BaseManager, XEntityClass, &CLSID_GameFlow);

uint32_t GameFlow::Now()
{
    return c_pfnClock ? c_pfnClock() : Win32Timer::GetElapsedMilliseconds();
}

GameFlow::GameFlow()
{
    QELASSERT(c_pTheInstance == 0);
    if (!c_pTheInstance) c_pTheInstance = this;
}

// Only the instance that holds the slot clears it, so destroying a second one leaves GetInstance
// intact.
GameFlow::~GameFlow()
{
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

uint32_t GameFlow::LogicalUpdate(uint32_t uGameClock)
{
    // The interval counts game time, so a paused game reports nothing.
    if (m_uShutdownDeadline == 0 && uGameClock > m_uNextSessionReport) {
        // Counted from this update, not from the missed mark: a report at game time 30,500 allows
        // the next one after 60,500. As the mark starts at 0, the first update with a clock above
        // 0 already reports. A shutdown deadline stops the reports.
        m_uNextSessionReport = uGameClock + kSessionReportIntervalMs;
        UpdateSessionTime();
    }
    (this->*(m_OverrideStep ? m_OverrideStep : m_Step))();
    return TaskMan::kLogicalStepMs;
}

uint32_t GameFlow::GraphicalUpdate(uint32_t)
{
    ++m_uFramesSinceQueueChange;
    m_bFrameDrawn = 1;
    return 0;
}

const char* GameFlow::GetBundleFile(uint32_t uBit)
{
    for (const FlowBundle& bundle : kFlowBundles)
        if (bundle.uBit == uBit) return bundle.pszFile;
    QELASSERT(false);
    return "";
}

void GameFlow::LoadBundle(uint32_t uBit)
{
    if (m_uLoadedBundles & uBit) return;
    // Marked before the load and kept if the load fails, so a broken bundle is tried and reported
    // once instead of at every call, until UnloadBundle clears the bit.
    m_uLoadedBundles |= uBit;
    const QelPtr<IXGraphicalResourceManager> pGrm = FindFlowResourceManager();
    const HRESULT hRes = pGrm ? pGrm->LoadBundleByName(GetBundleFile(uBit)) : E_FAIL;
    QELASSERT(((HRESULT)(hRes) >= 0));
}

void GameFlow::UnloadBundle(uint32_t uBit)
{
    if (!(m_uLoadedBundles & uBit)) return;
    m_uLoadedBundles &= ~uBit;
    if (const QelPtr<IXGraphicalResourceManager> pGrm = FindFlowResourceManager())
        pGrm->UnloadBundleByName(GetBundleFile(uBit));
}

bool GameFlow::IsIdleInFrontEnd() const
{
    return m_Step == &GameFlow::StepFrontEndIdle && !m_OverrideStep;
}

void GameFlow::WaitFade()
{
    if (!GameFlowLinks::IsFading()) m_OverrideStep = nullptr;
}

// The screen is swapped only once the running fade has ended; then the fade back in starts, and
// WaitFade holds the main step until that one ends too.
void GameFlow::WaitFadeThenHide()
{
    if (GameFlowLinks::IsFading()) return;
    m_LoadingScreen.Hide();
    LoadingScreen::FadeIn();
    m_OverrideStep = &GameFlow::WaitFade;
}

void GameFlow::WaitFadeThenShow()
{
    if (GameFlowLinks::IsFading()) return;
    m_LoadingScreen.Show(false, false);
    LoadingScreen::FadeIn();
    m_OverrideStep = &GameFlow::WaitFade;
}

void GameFlow::StepDispatch()
{
    // Without a GameState the flow takes the exit branch and shuts down. An unknown state asserts
    // and leaves m_Step as it was.
    switch (GameState::Get() ? GameState::Get()->GetState() : GameState::kGameState_Exit) {
        case GameState::kGameState_FrontEnd: m_Step = &GameFlow::StepFrontEndStart; break;
        case GameState::kGameState_InMatch: m_Step = &GameFlow::CreateFlowLogic; break;
        case GameState::kGameState_Exit: m_Step = &GameFlow::StepShutdown; break;
        default: QELASSERT(false); break;
    }
}

void GameFlow::UpdateSessionTime()
{
    const uint32_t uPeep = UserMan::GetPrincipal();
    if (uPeep == kInvalidPeep) {
        Platform::ResetPendingPrimaryUser();
        return;
    }
    // The range test comes first, so that IsPeepActive and GetPeep are not given an index past the
    // last peep.
    if (uPeep >= kMaxPeeps || !UserMan::IsPeepActive(uPeep)) return;
    const QelPlatform::Gamer pGamer = UserMan::GetPeep(uPeep).GetGamer();
    GameApp* pApp = GameApp::Get();
    if (!pGamer || !pApp) return;
    IXAnalyticsManager* pAnalytics = QelHelp::QelTaskAppBase::GetAnalyticsManager();
    // Returning before the report time moves on keeps the unsent seconds: they go out with the
    // next report that finds a manager.
    if (!pAnalytics) return;
    // Read once, so both metrics and the carried rest use the same moment. The unsigned
    // differences also stay right across a wrap of the 32-bit clock.
    const uint32_t uNow = Now();
    // Whole seconds go out; the rest stays for the next report, so no time is lost.
    const uint32_t uSeconds = (uNow - pApp->GetLastSessionReportTime()) / 1000;
    pAnalytics->Metric(pGamer.GetGamerCode(), "TotalSessionTimeSeconds", "Session", uSeconds, 0);
    pAnalytics->Metric(pGamer.GetGamerCode(), "MaxSessionTimeSeconds", "Session", (uNow - pApp->GetSessionStartTime()) / 1000, 1);
    // Moves on by the seconds sent, not to uNow: with the last report at 10,000 and now 42,700, 32
    // seconds go out, the mark becomes 42,000 and 700 ms carry over.
    pApp->SetLastSessionReportTime(pApp->GetLastSessionReportTime() + uSeconds * 1000);
}

void GameFlow::CloseCurrentScreen()
{
    // The handler stays: a screen's handler deletes itself when its item is killed.
    m_CurrentScreen.QueueKill();
    // Released after the kill is queued, because QueueKill is reached through this reference.
    m_CurrentScreen.Release();
}

void GameFlow::KillPhase()
{
    // A round cut short (the game leaving during play or on its results) still holds the tree in
    // the shape of its snapshots; the phase goes whole, so the shape no longer matters.
    TaskObject::SetCreationEnabled(true);
    // Creation is enabled again before this test, so it is restored even when there is no task
    // manager.
    TaskMan* pTaskMan = TaskMan::GetInstance();
    if (!pTaskMan) return;
    // The lock is lifted before the children are killed. They are killed as children of this flow,
    // so the flow itself stays.
    pTaskMan->SetLocked(false);
    pTaskMan->KillChildren(this);
}

void GameFlow::StopMusicTracks()
{
    SoundResourceMan* pSounds = SoundResourceMan::GetInstance();
    for (uint32_t uTrack = 0; pSounds && uTrack < SoundResourceMan::kNumMusicTracks; ++uTrack) pSounds->FadeOutTrack(uTrack);
}
