// The round logic's introduction, play, round end and teardown (states 12 to 31).

#include "Grubs/Flow/BaseRoundLogic.h"

#include "Grubs/AI/AIMan.h"
#include "Grubs/Flow/BaseMatchStats.h"
#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/CheckpointStore.h"
#include "Grubs/Flow/Fanfare.h"
#include "Grubs/Flow/InGameHelper.h"
#include "Grubs/Flow/InGameMenu.h"
#include "Grubs/Flow/InGameTime.h"
#include "Grubs/Flow/ScoreKeeper.h"
#include "Grubs/Flow/TallyMan.h"
#include "Grubs/Flow/TallyReports.h"
#include "Grubs/Cameras/CameraMan.h"
#include "Grubs/Creatures/BaseGrubPlacerLogic.h"
#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/Game/FadeMan.h"
#include "Grubs/Game/GameFlowLinks.h"
#include "Grubs/Game/GameApp.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/GameUnit.h"
#include "Grubs/Game/LoadingScreen.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Game/ThemeMan.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/Landscape/LandGen.h"
#include "Grubs/Landscape/LandscapeMan.h"
#include "Grubs/Landscape/SmokeEffect.h"
#include "Grubs/Landscape/RandomLandscape.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/World/BackgroundMan.h"
#include "Grubs/World/LandscapeLights.h"
#include "Grubs/Online/IGamePlatform.h"
#include "Grubs/Payloads/PayloadMan.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Users/LogicalGuiInput.h"
#include "Grubs/Users/SaveGameMan.h"
#include "Grubs/Users/UserMan.h"
#include "Grubs/World/BackgroundMan.h"
#include "Grubs/World/BaseBackground.h"
#include "Grubs/World/DynamicWaterMan.h"
#include "Grubs/World/GrubGroupMan.h"

#include "Landscape/BaseLandscape.h"
#include "QelScript/Runtime.h"
#include "QelScript/StoryArchive.h"
#include "QelScript/StoryHelper.h"
#include "XBase/QelAssert.h"
#include "app/TaskManager.h"

#include <algorithm>
#include <vector>

namespace {

bool IsRoundSimulating()
{
    const PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    return pPhysics && pPhysics->IsSimulationRunning();
}

// An online match whose session has at most one gamer left: the rest have gone.
bool IsRoundSessionDeserted()
{
    const QelPtr<IGamePlatform> pPlatform = FindGameService<IGamePlatform>(CLSID_GamePlatform, IID_IGamePlatform);
    if (!pPlatform || !MatchSpec::GetIsNetworkGame() || !pPlatform->IsOnlineSession()) return false;
    std::vector<QelPlatform::Gamer> gamers;
    return pPlatform->CollectSessionGamers(gamers) && gamers.size() <= 1;
}

// A person on this machine plays one of the alliance's teams (every team of an offline match has
// a local peep, computer teams included).
bool RoundAllianceHasLocalPlayer(uint32_t uAlliance)
{
    for (uint32_t uSlot = 0; uSlot < MatchSpec::GetNumAllianceTeams(uAlliance); ++uSlot) {
        const uint32_t uTeam = MatchSpec::GetAllianceTeam(uAlliance, uSlot);
        if (!MatchSpec::GetIsAI(uTeam) && UserMan::TeamToPeepIndex(static_cast<int32_t>(uTeam)) < kMaxPeeps) return true;
    }
    return false;
}

// A won campaign mission counts for each gamer of the winning alliance once, in the alliance's
// team order, with the round's elapsed time.
void ReportMissionResults()
{
    if (MatchSpec::GetCampaignName().IsEmpty() || MatchSpec::GetMissionName().IsEmpty()) return;
    const BaseRoundStats* pRound = BaseRoundStats::GetInstance();
    const int32_t nWinner = pRound ? pRound->GetWinningAlliance() : -1;
    if (nWinner < 0 || static_cast<uint32_t>(nWinner) >= MatchSpec::GetNumAlliances()) return;
    const uint32_t uAlliance = static_cast<uint32_t>(nWinner);
    std::vector<QelPlatform::Gamer> gamers;
    for (uint32_t uSlot = 0; uSlot < MatchSpec::GetNumAllianceTeams(uAlliance); ++uSlot) {
        const QelPlatform::Gamer gamer = UserMan::GetGamerByInput(MatchSpec::GetAllianceTeam(uAlliance, uSlot));
        if (gamer && std::find(gamers.begin(), gamers.end(), gamer) == gamers.end()) gamers.push_back(gamer);
    }
    for (const QelPlatform::Gamer& gamer : gamers) TallyReports::ReportMissionCompleted(gamer, pRound->GetElapsedRoundTime());
}

}  // namespace

namespace {

BaseBackground* BackgroundOfRound()
{
    const BackgroundMan* pBackgrounds = BackgroundMan::GetInstance();
    return pBackgrounds ? pBackgrounds->GetBaseBackground() : nullptr;
}

}  // namespace

// ---- Introduction -----------------------------------------------------------------------------

void BaseRoundLogic::Update_WaitTurnLogic()
{
    // A missing turn logic counts as dead.
    if (!m_FlowLogic || m_FlowLogic->IsSignalled(kSignal_Dead)) {
        if (LoadingScreen* pScreen = LoadingScreen::GetInstance()) pScreen->Hide();
        SetSignal(kSignal_Leave);
        SetUpdate(kUpdate_WaitTurnDead);
    } else if (m_FlowLogic->IsSignalled(kSignal_Init)) {
        SetSignal(kSignal_Init);
        SetUpdate(kUpdate_WaitPlay);
    }
}

void BaseRoundLogic::Update_WaitPlay()
{
    if (IsSignalled(kSignal_Play)) SetUpdate(kUpdate_StartScene);
}

void BaseRoundLogic::Update_StartScene()
{
    if (BaseBackground* pBackground = BackgroundOfRound()) pBackground->PlayIntroTrack();
    if (MatchSpec::GetCurrentRoundRoundFlag33()) SetUpdate(kUpdate_IntroCamera, kUpdateSub_HideBegin);
    else SetUpdate(kUpdate_IntroScene);
}

void BaseRoundLogic::Update_IntroCamera()
{
    if (CameraMan* pCamera = CameraMan::GetInstance()) {
        if (m_live.m_tCamIntroReqId != -1) pCamera->EndRequest(m_live.m_tCamIntroReqId);
        m_live.m_tCamIntroReqId = pCamera->RequestZoom(1);
    }
    InGameHelper::SetMenuLock(true);
    SetUpdate(kUpdate_IntroScene);
}

void BaseRoundLogic::Update_IntroScene()
{
    const bool bIntroCamera = MatchSpec::GetCurrentRoundRoundFlag33();
    if (bIntroCamera && m_live.m_tCamIntroReqId != -1) {
        CameraMan* pCamera = CameraMan::GetInstance();
        if (pCamera && !pCamera->IsRequestFinished(m_live.m_tCamIntroReqId)) return;
        if (pCamera) pCamera->EndRequest(m_live.m_tCamIntroReqId);
        m_live.m_tCamIntroReqId = -1;
    }
    if (bIntroCamera) SetUpdate(kUpdate_Briefing);
    else SetUpdate(kUpdate_Briefing, kUpdateSub_HideBegin);
}

void BaseRoundLogic::Update_Briefing()
{
    if (TurnEnderSignal() == kSignal_Abort) {
        GiveUp(kUpdate_WaitTurnDead);
        return;
    }
    if (!MatchSpec::GetCurrentRoundRoundFlag33()) InGameHelper::SetMenuLock(true);
    m_BriefLogic = CreateBriefLogic(MatchSpec::GetCurrentRoundBriefLogicClass());
    if (m_BriefLogic) m_BriefLogic->Prepare(GetEnder());
    SetUpdate(kUpdate_TeleportIn);
}

void BaseRoundLogic::Update_TeleportIn()
{
    if (m_BriefLogic) {
        if (m_BriefLogic->IsSignalled(kSignal_Init)) m_BriefLogic->Play();
        if (!m_BriefLogic->IsSignalled(kSignal_Dead)) return;
        if (TaskMan* pTasks = TaskMan::GetInstance()) pTasks->Kill(m_BriefLogic);
        m_BriefLogic = nullptr;
    }
    // Teleport-in, when creatures are still to come in.
    if (BaseGrubPlacerLogic* pPlacer = GetPlacer()) pPlacer->StartTeleportIn();
    if (TallyMan* pTallies = TallyMan::GetInstance()) pTallies->SetPlayStartTime();
    SetUpdate(kUpdate_StartPlay);
}

void BaseRoundLogic::Update_StartPlay()
{
    if (const BaseGrubPlacerLogic* pPlacer = GetPlacer(); pPlacer && !pPlacer->IsTeleportInDone()) return;
    m_PlacerLogic = nullptr;

    // Play starts with no redraw pending and with the collision copy of the spans as the land is.
    if (BaseLandscape* pLandscape = BaseLandscape::GetInstance()) {
        if (pLandscape->m_bRedraw) {
            pLandscape->m_bRedraw = false;
            pLandscape->m_GougeCount = 0;
            pLandscape->m_bGougesConsumed = false;
        }
        // The water's step reads the copy: it is rewritten only between steps.
        if (const DynamicWaterMan* pWater = DynamicWaterMan::GetInstance()) pWater->WaitForStep();
        pLandscape->GetSpanArray().CopyTo(&pLandscape->GetWaterSpanArray());
    }

    if (m_BriefLogic) QelAssertFailed(__FILE__, __LINE__, "m_BriefLogic == 0");
    m_BriefLogic = CreateBriefLogic(MatchSpec::GetCurrentRoundRoundEndScreenClass());
    if (m_BriefLogic) m_BriefLogic->Disable();
    // The fireworks and the ambient sounds are made now: nothing may be made once play runs.
    Fanfare::Start(this);
    if (BaseBackground* pBackground = BackgroundOfRound()) pBackground->PlayAmbientTrack();

    // From here the tree keeps the shape of the start snapshot.
    TaskObject::SetCreationEnabled(false);
    if (TaskMan* pTasks = TaskMan::GetInstance()) pTasks->SetLocked(true);
    m_RoundStartSnapshot.QueueTake(DataSnapshot::kFlags_Round);

    if (TurnEnderSignal() == kSignal_Abort) {
        GiveUp(kUpdate_WaitTurnDead);
        return;
    }
    if (m_FlowLogic) m_FlowLogic->Play();
    SetUpdate(kUpdate_WaitPlaying);
}

// ---- Play -------------------------------------------------------------------------------------

void BaseRoundLogic::Update_WaitPlaying()
{
    if (m_FlowLogic && !m_FlowLogic->IsSignalled(kSignal_Playing)) return;
    if (m_RoundStartSnapshot.IsPending()) return;
    // A restart restores the start snapshot, so it is offered only once one was taken.
    g_bRestartAllowed = !m_RoundStartSnapshot.HasFailed();
    if (PayloadMan* pPayloads = PayloadMan::GetInstance()) pPayloads->NotifyRoundEventB();
    SetSignal(kSignal_Playing);
    SetUpdate(kUpdate_Playing);
}

void BaseRoundLogic::Update_Playing()
{
    if (TurnEnderSignal() == kSignal_Abort) SignalRoundEnder(kSignal_Abort);
    if (RoundEnderSignal() == kSignal_None) return;
    if (PayloadMan* pPayloads = PayloadMan::GetInstance()) pPayloads->NotifyRoundEventA();
    if (m_FlowEnder && m_FlowEnder->GetSignal() == kSignal_None) m_FlowEnder->Signal(kSignal_Abort);
    SetUpdate(kUpdate_AfterPlay);
}

void BaseRoundLogic::Update_AfterPlay()
{
    if (m_FlowLogic && !m_FlowLogic->IsSignalled(kSignal_Dead)) return;
    switch (RoundEnderSignal()) {
        case kSignal_Abort:
            ReleaseTree();
            ScoreKeeper::SetMatchOver();
            SetSignal(kSignal_Leave);
            SetUpdate(kUpdate_WaitTurnDead);
            break;
        case kSignal_Stop:
            // The restore puts the whole world back to the start of play, this object included;
            // one that is refused would leave the round waiting for ever.
            if (m_RoundStartSnapshot.GetSnapSize() == 0 || m_RoundStartSnapshot.HasFailed()) {
                QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(Result)");
                GiveUp(kUpdate_WaitTurnDead);
                break;
            }
            if (!m_RoundStartSnapshot.IsPending()) {
                // The screen stays as it is while the world goes back.
                if (FadeMan* pFades = FadeMan::GetInstance()) {
                    pFades->CopyFadeState();
                    pFades->StopFade();
                }
                m_RoundStartSnapshot.QueueRestore();
            }
            break;
        default:
            InGameHelper::CloseMenu();
            InGameHelper::SetMenuLock(false);
            SetSignal(kSignal_Leave);
            SetUpdate(kUpdate_RoundOver);
            break;
    }
}

// ---- The result -------------------------------------------------------------------------------

void BaseRoundLogic::ApplyDrawAction()
{
    TaskManager* pTasks = TaskManager::GetInstance();
    switch (MatchSpec::GetCurrentRoundRoundValue1()) {
        case 0:
            if (BaseMatchStats* pMatch = BaseMatchStats::GetInstance()) pMatch->SetNobodyWon(true);
            break;
        case 1: SignalRoundEnder(kSignal_Redo); break;
        case 2:
            if (pTasks) {
                const uint32_t uRound = static_cast<uint32_t>(MatchSpec::GetCurrentRoundIndex());
                const uint32_t uRoundSeed = pTasks->LogicalRandom();
                const uint32_t uLandSeed = pTasks->LogicalRandom();
                const uint32_t uLandKind = pTasks->LogicalRandomBelow(4);
                MatchSpec::SetRoundSeed(uRound, uRoundSeed);
                MatchSpec::SetLandSeed(uRound, uLandSeed);
                MatchSpec::SetLandKind(uRound, uLandKind);
            }
            SignalRoundEnder(kSignal_Redo);
            break;
        default: break;
    }
}

void BaseRoundLogic::AwardRoundWin(int32_t nAlliance)
{
    const uint32_t uAlliance = static_cast<uint32_t>(nAlliance);
    if (RoundAllianceHasLocalPlayer(uAlliance) || MatchSpec::GetMatchMode() == kMatchMode_PersonWins) Fanfare::Enable(true);
    if (GrubGroupMan* pGroups = GrubGroupMan::GetInstance()) pGroups->OnVictory(uAlliance);
    BaseMatchStats* pMatch = BaseMatchStats::GetInstance();
    TallyMan* pTallies = TallyMan::GetInstance();
    const bool bTally = pTallies && !pTallies->IsSuspended() && !IsRoundSimulating();
    if (pMatch) pMatch->AddAllianceRoundWin(uAlliance);
    if (bTally) pTallies->SetRoundWinner(nAlliance);
    if (!IsRoundSessionDeserted()) return;
    // Everybody else has left: the alliance takes the rounds it still needs at once.
    if (!pMatch) {
        QelAssertFailed(__FILE__, __LINE__, "pBMS");
        return;
    }
    const uint32_t uRoundsToWin = MatchSpec::GetRoundsToWin();
    while (pMatch->GetAllianceRoundWins(uAlliance) < uRoundsToWin) {
        pMatch->AddAllianceRoundWin(uAlliance);
        if (bTally) pTallies->SetRoundWinner(nAlliance);
    }
}

void BaseRoundLogic::Update_RoundOver()
{
    if (GameApp* pApp = GameApp::Get()) pApp->AddRoundPlayed();
    // The round's results are shown over the world: its name plates, health and clock go.
    if (HudMan* pHud = HudMan::GetInstance()) pHud->SetVisible(false);
    const BaseRoundStats* pRound = BaseRoundStats::GetInstance();
    const int32_t nWinner = pRound ? pRound->GetWinningAlliance() : -1;
    const bool bWinner = nWinner >= 0 && static_cast<uint32_t>(nWinner) < MatchSpec::GetNumAlliances();

    if (!MatchSpec::GetCampaignName().IsEmpty() && !MatchSpec::GetMissionName().IsEmpty())
        SetRoundVictory(nWinner == 0);

    if (!bWinner) ApplyDrawAction();
    else AwardRoundWin(nWinner);

    CameraMan* pCamera = CameraMan::GetInstance();
    const GrubMan* pGrubs = GrubMan::GetInstance();
    XVector2f position;
    if (pCamera && pGrubs && pGrubs->FindLeaderPosition(position)) {
        if (m_live.m_tCamZoomReqId != -1 || m_live.m_tCamTypeReqId != -1)
            QelAssertFailed(__FILE__, __LINE__, "m_tCamZoomReqId == -1 && m_tCamTypeReqId == -1");
        m_live.m_tCamZoomReqId = pCamera->RequestTarget(2);
        m_live.m_tCamTypeReqId = pCamera->RequestZoom(0);
    }
    SetUpdate(kUpdate_FocusCamera);
}

void BaseRoundLogic::Update_FocusCamera()
{
    CameraMan* pCamera = CameraMan::GetInstance();
    const GrubMan* pGrubs = GrubMan::GetInstance();
    XVector2f position;
    if (pCamera && pGrubs && m_live.m_tCamZoomReqId != -1 && pGrubs->FindLeaderPosition(position))
        pCamera->RequestLookAtPosition(m_live.m_tCamZoomReqId, position, 0.0f);
    SetUpdate(kUpdate_Progress);
}

void BaseRoundLogic::EndRoundInGame()
{
    Fanfare::Stop();
    InGameHelper::Shutdown();
    CheckpointStore::Clear();
    ReleaseTree();
}

void BaseRoundLogic::Update_Progress()
{
    TallyMan* pTallies = TallyMan::GetInstance();
    if (pTallies) pTallies->EndRound();
    if (MatchSpec::GetCurrentRoundPlayMode() == kPlayMode_Quick) {
        EndRoundInGame();
        SetUpdate(kUpdate_WaitTurnDead);
        return;
    }
    bool bAutoExec = false;
    bool bScriptEditor = false;
    const bool bTools = (XSUCCEEDED(GameOptions::GetBool("?AutoExec", bAutoExec)) && bAutoExec) ||
                        (XSUCCEEDED(GameOptions::GetBool("?ScriptEditor", bScriptEditor)) && bScriptEditor);
    if (!bTools) ReportMissionResults();
    if (!bTools && pTallies) TallyReports::ReportRetry(*pTallies);
    if (SaveGameMan* pSaves = SaveGameMan::GetInstance()) pSaves->SyncGamerList();
    SetUpdate(kUpdate_StartEndScreen);
}

void BaseRoundLogic::Update_StartEndScreen()
{
    ScoreKeeper::SetMatchOver();
    if (m_BriefLogic) {
        m_BriefLogic->Enable();
        m_BriefLogic->Prepare(GetEnder());
    }
    SetUpdate(kUpdate_EndScreen);
}

void BaseRoundLogic::Update_EndScreen()
{
    Fanfare::Update();
    if (m_BriefLogic) {
        if (m_BriefLogic->IsSignalled(kSignal_Init)) m_BriefLogic->Play();
        if (!m_BriefLogic->IsSignalled(kSignal_Dead)) return;
    }
    BaseMatchStats* pMatch = BaseMatchStats::GetInstance();
    // A restore that was carried out set this object back to the checkpoint; one still here with
    // nothing pending was refused, and the round ends as if there were no checkpoint.
    const bool bRestoreRefused = m_bCheckpointRestoreQueued;
    m_bCheckpointRestoreQueued = false;
    if (bRestoreRefused) {
        QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(Result)");
        if (pMatch) pMatch->SetScreenFlagA(1);
    } else if (pMatch && pMatch->GetScreenFlagB()) {
        if (CheckpointStore::RestoreCurrent()) {
            m_bCheckpointRestoreQueued = true;
            // The restore puts the world back to the checkpoint, this object included.
            InGameHelper::SetMenuLock(true);
            if (CameraMan* pCamera = CameraMan::GetInstance()) {
                if (m_live.m_tCamZoomReqId != -1) pCamera->EndRequest(m_live.m_tCamZoomReqId);
                if (m_live.m_tCamTypeReqId != -1) pCamera->EndRequest(m_live.m_tCamTypeReqId);
            }
            m_live.m_tCamZoomReqId = -1;
            m_live.m_tCamTypeReqId = -1;
            if (HudMan* pHud = HudMan::GetInstance()) pHud->SetVisible(true);
            return;
        }
        pMatch->SetScreenFlagA(1);
    }
    EndRoundInGame();
    // Without a save manager there is nothing to wait for.
    if (const SaveGameMan* pSaves = SaveGameMan::GetInstance(); pSaves && !pSaves->IsIdle()) return;
    if (m_BriefLogic) {
        if (TaskMan* pTasks = TaskMan::GetInstance()) pTasks->Kill(m_BriefLogic);
        m_BriefLogic = nullptr;
    }
    SetUpdate(kUpdate_WaitTurnDead);
}

// ---- Teardown ---------------------------------------------------------------------------------

void BaseRoundLogic::Update_WaitTurnDead()
{
    if (m_FlowLogic && !m_FlowLogic->IsSignalled(kSignal_Dead)) return;
    // A turn logic that died or never came leaves no computer plan behind.
    if (AIMan* pAI = AIMan::GetInstance()) pAI->GetProcessor().AbortTurn();
    Fanfare::Stop();
    SetUpdate(kUpdate_ReleaseUi, kUpdateSub_ShowBegin);
}

void BaseRoundLogic::Update_ReleaseUi()
{
    // The lock the round released once its creatures were placed is the flow's again.
    GameFlowLinks::TakeUiLock();
    if (BackgroundMan::GetInstance())
        if (LandscapeLights* pLights = LandscapeLights::GetInstance()) pLights->ClearLights();
    SetUpdate(kUpdate_WaitDead3);
}

void BaseRoundLogic::Update_WaitDead3()
{
    LogGameInfo("BaseRoundLogic::Update_WaitDead3() start\n");
    // Back to the front end's smoke and maps.
    if (SmokeEffect* pSmoke = SmokeEffect::GetInstance()) {
        pSmoke->SetSmokeScene(true);
        pSmoke->LoadTextures(true);
    }
    if (GameApp* pApp = GameApp::Get()) pApp->OnRoundEnded();

    if (QelScript::IsInitialised()) {
        const auto& scripts = MatchSpec::GetCurrentRoundRoundStringList();
        for (uint32_t i = 0; i < scripts.GetCount(); ++i)
            if (!scripts.Get(i).IsEmpty()) QelScript::Free(scripts.Get(i).CStr());
    }

    if (BaseRoundStats* pRound = BaseRoundStats::GetInstance()) {
        StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive();
        if (pArchive && pRound->GetRoundStory() >= 0) pArchive->Release(static_cast<uint32_t>(pRound->GetRoundStory()));
        pRound->SetRoundStory(-1);
    }

    InGameHelper::Shutdown();
    InGameTime::KillHudProxy();

    TaskMan* pTasks = TaskMan::GetInstance();
    if (pTasks && pTasks->IsLocked()) QelAssertFailed(__FILE__, __LINE__, "!m_bLocked");
    if (pTasks) pTasks->KillChildren(this);
    // The managers went first, as at a match's end; the entities they hung under the root follow.
    KillRoundEntitiesAtRoot();
    // The fireworks went with the subtree.
    Fanfare::Release();
    // The input chain's items stand under the GUI root: left there, the front end's default
    // focus would fall on them and the menus after the match would take no key.
    Linker::RemoveNodes();

    if (m_bThemeLoaded == 1) {
        LogGameInfo("BaseRoundLogic::Update_WaitDead3() calls ThemeMan::UnloadResources() start\n");
        ThemeMan::UnloadResources(LandGen::GetThemeHash(), kThemeMask);
        m_bThemeLoaded = 0;
        LogGameInfo("BaseRoundLogic::Update_WaitDead3() calls ThemeMan::UnloadResources() end\n");
    }
    // Held since the set-up: the next round's set-up loads them again.
    if (m_bPreviewBundlesHeld) ThemeMan::UnloadPreviewBundles();
    m_bPreviewBundlesHeld = false;

    m_FlowLogic = nullptr;
    if (m_live.m_tCamZoomReqId != -1) {
        if (CameraMan* pCamera = CameraMan::GetInstance()) pCamera->EndRequest(m_live.m_tCamZoomReqId);
        m_live.m_tCamZoomReqId = -1;
    }
    // The round's cameras drove the application's main camera, which the front end's background
    // and its creatures are drawn through: left at the round's last view, they stood small in the
    // middle of the menus after a match.
    if (GameApp* pApp = GameApp::Get()) pApp->ResetMainCamera();

    LogGameInfo("BaseRoundLogic::Update_WaitDead3() - 1\n");
    if (RandomLandscape* pGenerator = RandomLandscape::GetInstance()) pGenerator->SetStage(RandomLandscape::Invalid);
    LogGameInfo("BaseRoundLogic::Update_WaitDead3() - 2\n");
    if (LandscapeMan* pLand = LandscapeMan::GetInstance()) pLand->End();
    LogGameInfo("BaseRoundLogic::Update_WaitDead3() - 3\n");
    SetSignal(kSignal_Dead);
    SetUpdate(kUpdate_Dead);
    LogGameInfo("BaseRoundLogic::Update_WaitDead3() end\n");
}

void BaseRoundLogic::OnKill()
{
    UnloadSpeechBanks();
    m_PlacerLogic = nullptr;
    m_RootChildrenBefore.clear();
    // A round killed before its teardown (the game leaving during play) leaves no fireworks
    // behind, nor its pause menu: the menu's screens hang under the GUI's root, outside the tree,
    // and would hold their buttons' meshes past the resource manager's end.
    Fanfare::Release();
    InGameMenu::Destroy();
}
