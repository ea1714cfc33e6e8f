#include "Grubs/Game/GameApp.h"

#include "Grubs/Game/GameFlow.h"
#include "Grubs/Game/GameState.h"

#include "app/FileEventHandler.h"

#include "XBase/IXStream.h"
#include "XBase/QelAssert.h"
#include "XBase/XMemStorage.h"
#include "XRm/XGraphicalResourceManager.h"
#include "XS/XCamera.h"

#include "port/win32/QuitSignals.h"

#include <cstdio>

namespace {

const GameSwitches& DefaultSwitches()
{
    static const GameSwitches s_defaults;
    return s_defaults;
}

}  // namespace

GameApp::GameApp() : m_CountryCode("GB")
{
    QELASSERT(s_pTheGameApp == nullptr);
    s_pTheGameApp = this;
    // The game flow makes the input service once the users may sign in.
    SetCreateInput(false);
}

GameApp::~GameApp()
{
    // The references go in the reverse order of the fields; the base destructor runs last.
    m_pFileEventHandler = nullptr;
    m_pGameRenderEventHandler = nullptr;
    m_pScriptPackageStream = nullptr;
    m_pScriptZip = nullptr;
    m_pScriptPackageFile = nullptr;
    m_pDataZip = nullptr;
    m_pDataZipFile = nullptr;
    m_pForegroundShadowCamera = nullptr;
    m_pBackgroundShadowCamera = nullptr;
    m_pSmokeCamera = nullptr;
    m_pOverlayCamera = nullptr;
    m_pSecondGuiCamera = nullptr;
    m_pGuiCamera = nullptr;
    m_pBackgroundCamera = nullptr;
    m_pHudCamera = nullptr;
    if (s_pTheGameApp == this) s_pTheGameApp = nullptr;
}

void GameApp::RequestExit()
{
    if (GameState* pState = GameState::Get(); pState && !pState->IsState(GameState::kGameState_Exit))
        pState->Set(GameState::kGameState_Exit);
    // The game flow leads through its shutdown steps and ends the loop itself.
    if (!GameFlow::GetInstance()) Quit();
}

const GameSwitches& GameApp::GetSwitches()
{
    return s_pTheGameApp ? s_pTheGameApp->m_Switches : DefaultSwitches();
}

void GameApp::OnBeforeRun()
{
    std::fputs("Salvo: running\n", stdout);
    std::fflush(stdout);
}

void GameApp::UpdateFrame(uint32_t uStepMs)
{
    // A quit signal acts as the window's close message, between frames on the main thread.
    if (port::TakeQuitRequest()) RequestExit();
    QelTaskAppBase::UpdateFrame(uStepMs);
    UpdateBackgroundCamera();
    // Drawing steps the resource instances' animations; without it (/NORENDER) they must still
    // run, or every pop-up that waits for its rig's fly-in (the pick lists, the dialogs) keeps
    // the players' input locked for ever.
    if (!(GetDisplayFlags() & kDisplayRenderingEnabled))
        if (XGraphicalResourceManager* pGrm = XGraphicalResourceManager::GetInstancePtr())
            pGrm->Update(static_cast<float>(uStepMs) / 1000.0f);
}

const char* GameApp::GetShadowQualityName(int32_t nQuality)
{
    static const char* const kNames[] = {"Off", "Low", "Medium", "High", "Undefined"};
    if (nQuality >= 0 && nQuality < 5) return kNames[nQuality];
    QELASSERT(false && "Unrecognised shadow quality setting");
    return "Unrecognised";
}

const char* GameApp::GetWaterComplexityName(int32_t nComplexity)
{
    static const char* const kNames[] = {"Low", "High", "Undefined"};
    if (nComplexity >= 0 && nComplexity < 3) return kNames[nComplexity];
    QELASSERT(false && "Unrecognised water complexity setting");
    return "Unrecognised";
}
