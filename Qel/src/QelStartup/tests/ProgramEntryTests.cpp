#include "QelStartup/ProgramEntry.h"
#include "StartupTestSupport.h"

#include "XBase/QEL.h"
#include "XBase/QelClass.h"
#include "XBase/QelEngine.h"
#include "XBase/QelObject.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XAutoInit.h"
#include "XBase/XBaseUnit.h"
#include "XCtr/XCtrLibrary.h"
#include "XMath/XMathUnit.h"
#include "XRm/XDataResourceManager.h"
#include "XS/XCamera.h"
#include "input/QelInputDeviceManagerDx.h"
#include "app/InputService.h"
#include "app/QelTaskAppBase.h"
#include "app/RunApplication.h"
#include "app/QelHelpUnit.h"
#include "app/XAppUnit.h"
#include "app/WindowMessageCallback.h"
#include "app/XCmdLine.h"
#include "xsogl/IXOpenGLRenderManager.h"
#include "xsogl/IXOglRenderTarget.h"
#include "app/QelAppServices.h"
#include "port/window/VideoBackend.h"
#include "port/input/InputBackend.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Shared by the shortcuts, the application and the game main, so that one sequence shows how their
// calls interleave.
std::vector<std::string> g_log;
bool g_bSceneCamera = false;
bool g_bInputManager = false;
bool g_bRenderer = false;
bool g_bDataResources = false;

class RecordingShortcuts : public port::AccessibilityShortcuts
{
public:
    void Save() override { g_log.push_back("Save"); }
    void Disable() override { g_log.push_back("Disable"); }
    void Restore() override { g_log.push_back("Restore"); }
};

// The renderer's own manager, published, with its window made and the application's message
// callback on it.
bool IsRealRendererHookedUp()
{
    IXRenderManager* pManager = QelGetRenderManager();
    IXOpenGLRenderManager* pOgl = nullptr;
    if (!pManager || XFAILED(pManager->QueryInterface(IID_IXOpenGLRenderManager, reinterpret_cast<void**>(&pOgl))))
        return false;
    // QueryInterface returned a counted reference; attaching it lets each later return release it.
    QelPtr<IXOpenGLRenderManager> pHeld;
    pHeld.Attach(pOgl);
    IXOglWindow* pWindow = nullptr;
    if (!pOgl->GetWindow() || XFAILED(pOgl->GetWindow()->QueryInterface(IID_IXOglWindow, reinterpret_cast<void**>(&pWindow))))
        return false;
    QelPtr<IXOglWindow> pHeldWindow;
    pHeldWindow.Attach(pWindow);
    XWindowMessageCallback pfnCallback = nullptr;
    void* pData = nullptr;
    pWindow->GetMessageCallback(&pfnCallback, &pData);
    // The window must carry exactly the application's callback, and a render context must exist
    // too.
    return pfnCallback == &WindowMessageCallback && pOgl->GetOglRenderContext() != nullptr;
}

class EntryApp : public QelHelp::QelTaskAppBase
{
public:
    EntryApp() { g_log.push_back("construct"); }
    ~EntryApp() override { g_log.push_back("destroy"); }
    HRESULT Initialise(uint32_t uSplitUpdate) override
    {
        g_log.push_back("Initialise");
        return QelTaskAppBase::Initialise(uSplitUpdate);
    }
    // The start-up is complete here and the application still alive, so this is where its services
    // can be inspected.
    void OnBeforeRun() override
    {
        g_log.push_back("Run");
        g_bSceneCamera = QelDynamicCast<XCamera>(GetCamera()) != nullptr;
        g_bRenderer = IsRealRendererHookedUp();
        // The start-up made the data resource manager by class id and initialised it.
        XDataResourceManager* pData = XDataResourceManager::GetInstancePtr();
        // The cast brings both sides to the same interface pointer type, since a base part may lie
        // at a different address than the whole object.
        g_bDataResources = pData && pData->IsInitialised() &&
                           static_cast<IXDataResourceManager*>(pData) == GetDataResourceManager();
        InputService* pInput = InputService::GetInstance();
        g_bInputManager = pInput && QelDynamicCast<QelInputDeviceManagerDx>(pInput->GetInputManager()) != nullptr;
        // Ends the run at once, so RunApplication comes back without outside input.
        Quit();
    }
    HRESULT Shutdown() override
    {
        g_log.push_back("Shutdown");
        return QelTaskAppBase::Shutdown();
    }
};

std::vector<std::string> g_words;
uint32_t g_uWidth = 0;

void RecordCommandLine()
{
    g_words.clear();
    const XCmdLine* pCmdLine = GetCurrentCmdLine();
    // A fatal assertion only leaves this function; the calling game main carries on.
    ASSERT_NE(pCmdLine, nullptr);
    for (uint32_t i = 0; i < pCmdLine->GetArgCount(); ++i) g_words.push_back(pCmdLine->GetArg(i).CStr());
}

// The game's main function as far as the application: make it, parse the command line, drive it.
void DrivingGameMain()
{
    RecordCommandLine();
    EXPECT_TRUE(QelEngineIsStarted());
    // Both choices must be made before the application starts up and uses them.
    port::SelectVideoBackend(port::VideoBackendKind::kHeadless);
    port::input::UseVirtualInput(true);
    {
        // The inner scope destroys the application before the last log entry, which puts "destroy"
        // ahead of "GameMain returns".
        auto pApp = std::make_unique<EntryApp>();
        pApp->ParseCommandLine(*GetCurrentCmdLine());
        g_uWidth = pApp->GetWidth();
        EXPECT_EQ(QelHelp::RunApplication(*pApp), S_OK);
    }
    g_log.push_back("GameMain returns");
}

void ThrowingGameMain()
{
    RecordCommandLine();
    throw std::runtime_error("the game gave up");
}

class ProgramEntryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Globals outlive the fixture object, so results of an earlier test are cleared here.
        g_log.clear();
        g_words.clear();
        g_bSceneCamera = false;
        g_bInputManager = false;
        g_bRenderer = false;
        g_bDataResources = false;
    }

    void TearDown() override
    {
        StopEngineAndUnregisterAllUnits();
    }

    RecordingShortcuts shortcuts;
};

TEST_F(ProgramEntryTest, TheEntryBracketsTheGameAndDrivesTheApplication)
{
    // Four arguments become three words, because the program name is left out. The space and the
    // quotation marks inside the arguments must come through unchanged.
    const char* const argv[] = {"Salvo", "/W:1024", "/CONFIG:root:/My Files/a.cfg", "\"/LOG:WARN\""};
    EXPECT_EQ(QelProgramEntry(4, argv, &DrivingGameMain, shortcuts), 0);

    EXPECT_EQ(g_words, (std::vector<std::string>{"/W:1024", "/CONFIG:root:/My Files/a.cfg", "\"/LOG:WARN\""}));
    // The width comes from /W:1024, read after parsing and before the run.
    EXPECT_EQ(g_uWidth, 1024u);
    EXPECT_TRUE(g_bSceneCamera);
    EXPECT_TRUE(g_bInputManager);
    EXPECT_TRUE(g_bRenderer);
    EXPECT_TRUE(g_bDataResources);
    EXPECT_EQ(g_log, (std::vector<std::string>{"Save", "Disable", "construct", "Initialise", "Run", "Shutdown",
                                               "destroy", "GameMain returns", "Restore"}));
    EXPECT_EQ(GetCurrentCmdLine(), nullptr);
    EXPECT_TRUE(QelEngineIsStopped());
}

TEST_F(ProgramEntryTest, AnExceptionEndsTheRunQuietlyAndStillRestoresTheSettings)
{
    const char* const argv[] = {"Salvo"};
    // The exception does not leave the entry, and the result is still 0.
    EXPECT_EQ(QelProgramEntry(1, argv, &ThrowingGameMain, shortcuts), 0);
    EXPECT_TRUE(g_words.empty());
    // No application is made before the throw, so only the shortcut calls are logged, with the
    // restore still last.
    EXPECT_EQ(g_log, (std::vector<std::string>{"Save", "Disable", "Restore"}));
    EXPECT_EQ(GetCurrentCmdLine(), nullptr);
    // The engine is still running at this point, so TearDown has to stop it before it unregisters
    // the units.
    EXPECT_TRUE(QelEngineIsStarted());  // the stop is skipped
}

}  // namespace
