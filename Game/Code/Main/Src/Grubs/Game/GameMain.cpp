/*
 * Guards the game's run with start-up checks and a lock, then runs the application inside a
 * catch-all. A failed framebuffer check or lock ends the run before the crash and quit handlers
 * are installed. Nested scopes fix the order of destruction: the application goes first, the
 * Spurious singleton after it.
 */
#include "Grubs/Game/GameMain.h"

#include "Grubs/Game/GameApp.h"
#include "Grubs/Game/GameCrashHandler.h"
#include "Grubs/Game/Spurious.h"

#include "app/RunApplication.h"
#include "devservers/XEventLogPipeConnection.h"

#include "port/crash/CrashSignals.h"
#include "port/win32/QuitSignals.h"
#include "port/win32/SingleInstance.h"
#include "port/window/MessageBox.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr uint32_t kSingleInstanceTries = 5;
constexpr uint32_t kSingleInstancePauseMs = 1000;

void SleepMilliseconds(uint32_t uMilliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(uMilliseconds));
}

SingleInstanceSleep g_pfnSleep = &SleepMilliseconds;

// The program's start and end of the helpers' singleton, on every way out.
class SpuriousScope
{
public:
    SpuriousScope() { Spurious::Create(); }
    ~SpuriousScope() { Spurious::Destroy(); }
    SpuriousScope(const SpuriousScope&) = delete;
    SpuriousScope& operator=(const SpuriousScope&) = delete;
};

void RunGameApp()
{
    GameApp app;
    QelHelp::RunApplication(app);
}

}  // namespace

SingleInstanceSleep SetSingleInstanceSleep(SingleInstanceSleep pfnSleep)
{
    const SingleInstanceSleep pfnPrevious = g_pfnSleep;
    // Null restores the default, so g_pfnSleep can be called unchecked; the returned function lets
    // the caller put the earlier one back.
    g_pfnSleep = pfnSleep ? pfnSleep : &SleepMilliseconds;
    return pfnPrevious;
}

bool TakeSingleInstance()
{
    const std::string folder = XEventLogPipeConnection::GetRuntimeFolder();
    if (folder.empty()) {
        port::ShowErrorMessageBox("Error", "Salvo could not take its single-instance lock: no private runtime folder");
        return false;
    }
    const std::string lockPath = port::SingleInstanceLockPath("Salvo", folder, ".");
    for (uint32_t uTry = 1; uTry <= kSingleInstanceTries; ++uTry) {
        const port::SingleInstanceTry attempt = port::TryTakeSingleInstance(lockPath);
        if (attempt.result == port::SingleInstanceResult::kTaken) return true;
        if (attempt.result == port::SingleInstanceResult::kFailed) {
            port::ShowErrorMessageBox("Error", "Salvo could not take its single-instance lock: " + attempt.error);
            return false;
        }
        // The pause also follows the last try, so a lock that stays held delays the box by 5 x
        // 1000 ms = 5 s with the default sleep.
        g_pfnSleep(kSingleInstancePauseMs);
    }
    port::ShowErrorMessageBox("Error", "Salvo is already running.");
    return false;
}

void GameMain()
{
    if (XFAILED(CheckFramebufferObjects())) return;
    CheckShaderLimits();
    if (!TakeSingleInstance()) return;

    PrepareCrashReports();
    port::InstallCrashSignals(&GameCrashHandler);
    port::InstallQuitSignals();

    // Declared outside the try so that it outlives the app: GameApp's destructor has finished
    // before Spurious::Destroy runs.
    SpuriousScope spurious;
    // C++ need not unwind the stack for an uncaught exception; catching it here makes the
    // destructors of app and spurious run.
    try {
        RunGameApp();
    } catch (...) {
        // The application is gone with its frame; the game ends here.
    }
}
