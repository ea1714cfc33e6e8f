/*
 * Runs the engine base's start and stop sequences and holds process-wide values behind plain
 * accessors. Start brings up logging, classes, the user name, the component registry and the units
 * in that order; stop takes down units, then classes, then logging. A flag set at the end of the
 * start makes a stop without one return early.
 */
#include "XBase/QelEngine.h"

#include "XBase/ComponentRegistry.h"
#include "XBase/QelAssert.h"
#include "XBase/QelClassManager.h"
#include "XBase/QelLoggingHooks.h"
#include "XBase/QelmoImpl.h"
#include "XBase/ShutdownGuard.h"
#include "XBase/XAutoInit.h"
#include "port/win32/UserName.h"

bool g_bUnattended = false;
uint8_t g_bSuspendUpdates = 0;
std::atomic<int32_t> g_nRenderBusy{0};

namespace {

bool g_bStarted = false;
bool g_bStopped = false;
bool g_bLogStarted = false;

void* g_pMainWindow = nullptr;
bool g_bReleaseCursor = false;
QelEngineHandler g_pfnHandler = nullptr;

// The logon name, or empty when the system cannot tell it.
void StoreUserName()
{
    constexpr uint32_t kUserNameSize = 64;
    char szName[kUserNameSize];
    uint32_t nSize = kUserNameSize;
    XString name;
    // The size comes back counting the NUL, so "Ann" gives 4 and 3 characters are kept; the test
    // for 0 keeps the subtraction from wrapping.
    if (port::GetUserNameA(szName, &nSize) && nSize > 0) name = XString(szName, nSize - 1);
    Qelmo::Get()->SetUserName(name);
}

}  // namespace

void QelEngineStart()
{
    // Tracked apart from g_bStarted: a start that fails at class registration leaves logging
    // running, and the next attempt must not start it again.
    if (!g_bLogStarted) {
        g_bLogStarted = true;
        QelStartLogging();
    }
    if (XFAILED(QelClassManager::RegisterStaticClasses())) return;
    ShutdownGuard::Reset();
    StoreUserName();
    ComponentRegistry::Finish();

    // The engine runs on without the units that failed to start, so the failure must at least be
    // seen.
    const HRESULT hr = XAutoInit::InitialiseUnits();
    if (XFAILED(hr)) QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(XAutoInit::InitialiseUnits())");
    g_bStarted = true;
}

int QelEngineStop()
{
    if (!g_bStarted) return 1;
    ShutdownGuard::BeginShutdown();
    if (Qelmo::Exists()) Qelmo::Get()->ReleaseInstances();
    XAutoInit::ShutdownUnits();
    QelClassManager::Shutdown();
    QelStopLogging();
    g_bLogStarted = false;
    g_bStarted = false;
    // Nothing here clears this, so after a restart both state queries answer true.
    g_bStopped = true;
    return 0;
}

bool QelEngineIsStarted()
{
    return g_bStarted;
}

bool QelEngineIsStopped()
{
    return g_bStopped;
}

void* QelGetMainWindow()
{
    return g_pMainWindow;
}

void QelSetMainWindow(void* pWindow)
{
    g_pMainWindow = pWindow;
}

bool QelGetReleaseCursor()
{
    return g_bReleaseCursor;
}

void QelSetReleaseCursor(bool bRelease)
{
    g_bReleaseCursor = bRelease;
}

QelEngineHandler QelGetEngineHandler()
{
    return g_pfnHandler;
}

void QelSetEngineHandler(QelEngineHandler pfnHandler)
{
    g_pfnHandler = pfnHandler;
}
