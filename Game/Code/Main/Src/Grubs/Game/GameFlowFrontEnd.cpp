// The game flow's front end: its start, the first entry's wait for the portal, the idle wait
// for a requested state, the lost portal, and leaving it; the developer start.
#include "Grubs/Game/GameFlow.h"
#include "Grubs/Sound/SoundResourceMan.h"

#include "Grubs/FrontEnd/FeNewsTicker.h"
#include "Grubs/FrontEnd/FeScreenManager.h"
#include "Grubs/FrontEnd/ToyMan.h"
#include "Grubs/Game/GameAppObjects.h"
#include "Grubs/Game/GameFlowLinks.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Game/GameState.h"
#include "Grubs/Game/Trackable.h"
#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Match/MatchChoices.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Online/Platform.h"
#include "Grubs/Online/PlatformRequests.h"
#include "Grubs/Online/PresenceHelper.h"
#include "Grubs/Users/UserMan.h"

#include "QelScript/Datum.h"
#include "XS/XCamera.h"
#include "app/QelTaskAppBase.h"

#include "XBase/IXStorage.h"
#include "XBase/QelAssert.h"
#include "XBase/XFileSystemStorage.h"

#include <string>

namespace {

GameState* FrontEndState()
{
    return GameState::Get();
}

bool IsFrontEndExiting()
{
    const GameState* pState = FrontEndState();
    return !pState || pState->IsState(GameState::kGameState_Exit);
}

// The host folder of a resolved file: the path up to and with its last separator.
XString HostFolderOf(const XString& path)
{
    const std::string text(path.CStr());
    const size_t uCut = text.find_last_of("/\\");
    return uCut == std::string::npos ? XString() : XString(text.substr(0, uCut + 1).c_str());
}

// The host path of a drive path; empty (reported) when it does not resolve.
XString ResolveDrivePath(IXStorage* pStorage, const char* pszName)
{
    XString path;
    const HRESULT Result = pStorage->ResolvePath(pszName, &path, nullptr);
    QELASSERT(XSUCCEEDED(Result));
    return XSUCCEEDED(Result) ? path : XString();
}

// A level that names its teams is made as the versus set-up makes its choices; one that names
// none is loaded into the specification, which its tree leaves as it was. False (reported) when
// the level's choices make no match.
bool LoadDeveloperLevel(const char* pszLevel)
{
    std::string error;
    bool bBuilt = true;
    QelScript::Datum::AddPoolRef();
    {
        const QelPtr<QelScript::Datum> pLevel = QelScript::Datum::Load(pszLevel);
        if (pLevel && pLevel->FindPath("Teams")) {
            MatchChoices choices;
            bBuilt = MatchChoices::Read(*pLevel, choices, error) && choices.Build(error);
        } else {
            MatchSpec::LoadText(pszLevel);
        }
    }
    QelScript::Datum::ReleasePoolRef();
    if (!bBuilt) {
        const std::string text = std::string("GameFlow: the level \"") + pszLevel + "\" makes no match: " + error;
        QelAssertFailed(__FILE__, __LINE__, text.c_str());
    }
    return bBuilt;
}

// The audio listener where the GUI camera looks from, facing its target.
void PlaceListenerAtGuiCamera()
{
    const GameApp* pApp = GameApp::Get();
    IXAudioManager* pAudio = pApp ? pApp->GetAudioManager() : nullptr;
    const XCamera* pCamera = pApp ? pApp->GetGuiCamera() : nullptr;
    if (!pAudio || !pCamera) return;
    const XVector3f& position = pCamera->GetPosition();
    const XVector3f& target = pCamera->GetTarget();
    XVector3f forward{target.x - position.x, target.y - position.y, target.z - position.z};
    pAudio->SetListener(position, forward.NormalizeSafe(), pCamera->GetUp());
}

}  // namespace

void GameFlow::StepFrontEndStart()
{
    GameFlowLinks::SetCullSortValue(1.0f);
    LoadBundle(kBundle_GuiBackMain);
    // The screens hidden while a match or the boot ran come back.
    FeShowScreensUnder(FeGetGuiRootGrid());
    PrintAppOnce(FeGetScreenDepth() > 0 ? "Salvo: the front end is running; close the window or press Ctrl+C to quit."
                                        : "Salvo: the front end has no screen to show; close the window or press Ctrl+C to quit.");
    for (const char* pszName : {"LandscapeLights", "SoundMan", "LandscapeEditor"}) GameFlowLinks::CreateChild(*this, pszName);
    const GameState* pState = FrontEndState();
    if (!pState || !pState->HasFiringRangeObserver()) {
        if (SoundResourceMan* pSounds = SoundResourceMan::GetInstance()) pSounds->PlayFrontEndMusic();
    }
    m_OverrideStep = &GameFlow::WaitFadeThenHide;
    m_Step = &GameFlow::StepFrontEndEntered;
}

void GameFlow::StepFrontEndEntered()
{
    GameFlowLinks::ReleaseUiLock();
    // Every signed-in player shows as being in the front end.
    PresenceHelper::SetPresenceMode(1);
    for (int32_t nGuiUser = 0; nGuiUser < static_cast<int32_t>(UserMan::kMaxGuiUsers); ++nGuiUser) {
        const uint32_t uPeep = UserMan::GuiUserToPeepIndex(nGuiUser);
        if (uPeep >= kMaxPeeps || !UserMan::IsPeepActive(uPeep)) continue;
        const QelPlatform::Gamer pGamer = UserMan::GetPeep(uPeep).GetGamer();
        if (!pGamer) continue;
        PresenceHelper::SetPresence(pGamer);
        Platform::SendGamerStatusRequest(pGamer, 3);
    }
    if (GameState* pState = FrontEndState()) pState->Update();
    if (m_bFirstFrontEndEntry) {
        m_bFirstFrontEndEntry = 0;
        m_Step = &GameFlow::StepWaitPortal;
    } else {
        m_Step = &GameFlow::StepEnterFrontEnd;
    }
}

void GameFlow::StepWaitPortal()
{
    if (IsFrontEndExiting()) {
        LoadingScreen::FadeOut();
        m_OverrideStep = &GameFlow::WaitFade;
        m_Step = &GameFlow::StepLeaveFrontEnd;
        return;
    }
    if (!Platform::IsPortalLost()) m_Step = &GameFlow::StepEnterFrontEnd;
}

void GameFlow::StepEnterFrontEnd()
{
    // Retracted until a screen shows it. The front end comes back here after a lost portal while
    // its ticker still lives: one ticker is enough.
    if (!FeNewsTicker::GetInstance()) GameFlowLinks::CreateChild(*this, "FeNewsTicker");
    bool bAutoExec = false;
    if (XSUCCEEDED(GameOptions::GetBool("?AutoExec", bAutoExec)) && bAutoExec) DeveloperStart();
    PlaceListenerAtGuiCamera();
    m_Step = &GameFlow::StepFrontEndIdle;
}

void GameFlow::StepFrontEndIdle()
{
    const GameState* pState = FrontEndState();
    if (!pState || pState->IsChanged()) {
        StopMusicTracks();
        GameFlowLinks::TakeUiLock();
        m_OverrideStep = &GameFlow::WaitFade;
        m_Step = &GameFlow::StepLeaveFrontEnd;
    } else if (Platform::IsPortalLost()) {
        GameFlowLinks::TakeUiLock();
        m_Step = &GameFlow::StepPortalLost;
    }
}

void GameFlow::StepPortalLost()
{
    if (FeIsTransitioning()) return;
    FeResetToTitle();
    GameFlowLinks::ReleaseUiLock();
    m_Step = &GameFlow::StepWaitPortal;
}

void GameFlow::StepLeaveFrontEnd()
{
    if (!IsFrontEndExiting()) m_LoadingScreen.Show(true, false);
    KillPhase();
    // The front end's toys hang under the tree's root, outside the phase: they go before the
    // registry their entities hold entries of is emptied.
    ToyMan::Kill();
    Trackable::ClearRegistry();
    FeHideScreensUnder(FeGetGuiRootGrid());
    if (Gui::CoreImpl::IsInitialised()) Gui::CoreImpl::Pump();
    UnloadBundle(kBundle_GuiBackMain);
    StopMusicTracks();
    LoadingScreen::FadeIn();
    m_OverrideStep = &GameFlow::WaitFade;
    m_Step = &GameFlow::StepDispatch;
}

void GameFlow::DeveloperStart()
{
    XString level;
    if (XSUCCEEDED(GameOptions::GetText("?Level", level))) {
        IXStorage* pStorage = GetDefaultFileSystemStorage();
        const XString folder = pStorage ? HostFolderOf(ResolveDrivePath(pStorage, level.CStr())) : XString();
        // An options file names the level: only a file the game's own drives reach is mounted and
        // loaded, never a folder elsewhere on the machine.
        if (folder.IsEmpty() || !GameApp::IsAllowedHostFolder(folder.CStr())) {
            const std::string text = std::string("GameFlow: the level \"") + level.CStr() +
                                     "\" is not loaded: only files inside the run folder or QEL_DEV_ROOT are";
            QelAssertFailed(__FILE__, __LINE__, text.c_str());
        } else {
            const XString scripts = ResolveDrivePath(pStorage, "common:/Scripts");
            pStorage->MountDrive("mission_scripts", scripts.CStr(), nullptr);
            pStorage->MountDrive("level", folder.CStr(), nullptr);
            if (!LoadDeveloperLevel(level.CStr())) return;
        }
    }
    ReportAppOnce("GameFlow: the content packs are not part of this build; none is mounted");
    if (GameState* pState = FrontEndState()) pState->Set(GameState::kGameState_InMatch);
}
