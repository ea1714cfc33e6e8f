#include "Grubs/Game/GameApp.h"

#include "Grubs/FrontEnd/FeScreenFactory.h"
#include "Grubs/FrontEnd/FeScreenManager.h"
#include "Grubs/Game/GameAppObjects.h"
#include "Grubs/Game/GameFlow.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Online/Platform.h"

#include "QelScript/Runtime.h"

#include "XBase/QelAssert.h"
#include "XBase/Win32Timer.h"

#include <cstdio>

HRESULT GameApp::Shutdown()
{
    // A run that quits without the flow's steps (a harness ending its match early) still holds
    // the match: it goes first, as the flow's return from a match comes before its shutdown.
    if (GameFlow* pFlow = GameFlow::GetInstance()) pFlow->KillPhaseLeftAtExit();
    PumpPlatformUntilIdle();
    GameOptions::Release();
    // A run that quits without the flow's shutdown (a harness ending its match early) still closes
    // its screens while the sound groups and the GUI stand (after the flow's, this does nothing),
    // and the GUI finishes the kills no pump will serve now, so each screen's handler goes too.
    FeShutdown();
    if (Gui::CoreImpl::IsInitialised()) Gui::CoreImpl::KillQueued();

    const HRESULT hrBase = QelTaskAppBase::Shutdown();

    FeScreenFactory::UnregisterItemTypes();
    // The stack lets go of its screens while the GUI still stands.
    FeScreenManagerDone();
    Gui::Done();
    if (QelScript::IsInitialised()) QelScript::Shutdown();
    QelScript::SetGameScriptRegistration(nullptr);
    std::fputs("Salvo: shut down\n", stdout);
    std::fflush(stdout);
    return hrBase;
}

void GameApp::PumpPlatformUntilIdle()
{
    if (!UsesPlatform()) return;
    Platform::Shutdown();
    // A platform that never finishes must not hold the exit.
    const uint32_t uStart = Win32Timer::GetElapsedMilliseconds();
    while (Platform::HasPendingWork()) {
        if (Win32Timer::GetElapsedMilliseconds() - uStart >= s_uPlatformDrainLimitMs) {
            QelAssertFailed(__FILE__, __LINE__, "GameApp: the platform layer still has work after its time; going on");
            return;
        }
        Platform::Pump();
    }
}
