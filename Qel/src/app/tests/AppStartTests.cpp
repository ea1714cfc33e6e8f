/*
 * Checks bringing the application up and taking it down, with fakes in place of the engine's
 * managers. Start names the application, puts a multi-storage search path in front of the host
 * storage and makes the managers in a fixed order; Exit undoes this, and RunApplication wraps both
 * around the loop. Much of the state is global, such as the default storage, the debug text
 * writer, the class and instance registrations and the call log, so tests that change a
 * registration put it back.
 */
#include "app/tests/AppTestSupport.h"

#include "app/RunApplication.h"
#include "app/WindowMessageCallback.h"

#include "XBase/DebugTextWriter.h"
#include "XBase/QelAssertCapture.h"
#include "XBase/XFileSystemStorage.h"

#include <algorithm>
#include <filesystem>
#include <cstring>

namespace QelTest {
namespace {

using Log = std::vector<std::string>;

TEST_F(AppTest, StartNamesTheAppInstallsTheSearchPathAndInitialisesInOrder)
{
    app = std::make_unique<TestApp>();
    // Taken before Start, which replaces the default storage with the search path; afterwards this
    // pointer is what shows that the old storage became the path's first entry.
    IXStorage* pHostStorage = GetDefaultFileSystemStorage();
    ASSERT_EQ(app->Start(), S_OK);

    XString name;
    qelmo->GetAppName(name);
    EXPECT_STREQ(name.CStr(), "Salvo");
    EXPECT_STREQ(app->GetName().CStr(), "Salvo");

    IXMultiStorage* pSearchPath = app->GetSearchPath();
    ASSERT_NE(pSearchPath, nullptr);
    EXPECT_EQ(GetDefaultFileSystemStorage(), static_cast<IXStorage*>(pSearchPath));
    ASSERT_EQ(pSearchPath->GetStorageCount(), 1u);
    EXPECT_EQ(pSearchPath->GetStorage(0), pHostStorage);
    EXPECT_EQ(app->GetStorage(), pHostStorage);

    // The order carries dependencies: the render manager has its display mode and its graphical
    // resource manager is fetched before it is initialised, and the window callback is set only
    // after that. The first four frustum numbers span 1.28 by 0.96, the same 4:3 shape as 800x600.
    EXPECT_EQ(AppLog(), (Log{
                            "ResourceManager made",
                            "DataResourceManager made",
                            "RenderManager made",
                            "RenderManager.SetDisplayMode 800x600",
                            "Camera made",
                            "Camera.SetPosition 7 10 4",
                            "Camera.SetTarget 0 0 0",
                            "Camera.SetUpDirection 0 1 0",
                            "Camera.SetFrustum -0.64 0.64 -0.48 0.48 1 1000 0",
                            "RenderManager.GetGraphicalResourceManager",
                            "RenderManager.Initialise",
                            "DataResourceManager.Initialise",
                            "Window.SetMessageCallback",
                            "RenderManager.AddEventHandler",
                            "AudioManager made",
                            "AudioManager.Initialise",
                        }));

    // The task manager runs split updates with the timer and input services as its tasks.
    TaskManager* pTaskManager = app->GetTaskManager();
    ASSERT_NE(pTaskManager, nullptr);
    EXPECT_EQ(TaskManager::GetInstance(), pTaskManager);
    EXPECT_TRUE(pTaskManager->IsSplitUpdate());
    std::vector<std::string> tasks;
    // Walks the root's children as a sibling chain, which may end in 0 or in kTaskIdInvalid.
    for (uint32_t uId = pTaskManager->GetFirstChild(kRootTaskId); uId != 0 && uId != kTaskIdInvalid;
         uId = pTaskManager->GetNextSibling(uId))
        tasks.push_back(pTaskManager->GetTask(uId)->GetClass()->GetName());
    // Sorted because the order in which the services were attached is not part of the check.
    std::sort(tasks.begin(), tasks.end());
    EXPECT_EQ(tasks, (std::vector<std::string>{"InputService", "TimerService"}));
    ASSERT_NE(app->GetInputService(), nullptr);
    EXPECT_NE(app->GetInputService()->GetInputManager(), nullptr);

    const FakeRenderManager* pRenderManager = FakeRenderManager::Current();
    EXPECT_EQ(app->GetRendererResourceManager(), pRenderManager->resourceManager);
    EXPECT_EQ(pRenderManager->window->callback, &WindowMessageCallback);
    // The window passes itself as the callback's context, so the callback can tell which window a
    // message belongs to.
    EXPECT_EQ(pRenderManager->window->context, static_cast<FakeRenderWindow*>(pRenderManager->window));
    EXPECT_EQ(pRenderManager->handlers.size(), 1u);
}

TEST_F(AppTest, SearchPathsGoInFrontAndZipArchivesOpenThroughTheZipManager)
{
    std::filesystem::create_directory("Mods");
    StartApp();
    IXMultiStorage* pSearchPath = app->GetSearchPath();
    IXStorage* pHost = pSearchPath->GetStorage(0);
    EXPECT_EQ(app->AddSearchPath("Mods"), S_OK);
    EXPECT_EQ(app->AddSearchPath("Extra.ZIP"), S_OK);
    // Only the archive goes through the zip manager, and its extension is recognised in capitals;
    // the folder leaves no call in the log.
    EXPECT_EQ(AppLog(), Log{"ZipManager.OpenArchive Extra.ZIP"});
    ASSERT_EQ(pSearchPath->GetStorageCount(), 3u);
    // New paths are placed ahead of the host storage, which moves from index 0 to 2 and so is
    // searched last.
    EXPECT_EQ(pSearchPath->GetStorage(2), pHost);

    QelAssertCapture capture;
    // A storage already in the path is not added twice. The refusal shows up as an assertion,
    // while the call still answers S_OK.
    EXPECT_EQ(app->AddStorageToSearchPath(pHost, true), S_OK);
    EXPECT_TRUE(capture.Saw("((HRESULT)(hRes) >= 0)"));
    EXPECT_EQ(pSearchPath->GetStorageCount(), 3u);
}

TEST_F(AppTest, AWindowMadeAgainGetsTheCallbackAgain)
{
    StartApp();
    FakeRenderManager* pRenderManager = FakeRenderManager::Current();
    // Stands for a newly made window, which has no callback yet. The event handler registered by
    // Start must install it again after the reset.
    pRenderManager->window->callback = nullptr;
    ASSERT_EQ(pRenderManager->handlers.size(), 1u);
    pRenderManager->handlers[0]->OnPostReset(&pRenderManager->mode);
    EXPECT_EQ(pRenderManager->window->callback, &WindowMessageCallback);
}

TEST_F(AppTest, TheRenderersTextOutputBecomesTheDebugTextWriterWhileTheRendererLives)
{
    StartApp();
    XTextStream* pOwn = GetDebugTextWriter();
    ASSERT_NE(pOwn, nullptr);
    app->UseRendererTextOutput("DebugFont");
    FakeRenderManager* pRenderManager = FakeRenderManager::Current();
    EXPECT_EQ(GetDebugTextWriter(), pRenderManager->textOutput.get());
    // The text output belongs to the renderer, so the ownership flag is cleared and Exit must not
    // treat it as the application's own writer.
    EXPECT_FALSE(app->GetStateFlags() & QelHelp::Qel3dAppBase::kStateOwnsTextWriter);
    app->Exit();
    // Exit also takes the writer out of the global slot, so nothing prints through an output whose
    // renderer has gone.
    EXPECT_EQ(GetDebugTextWriter(), nullptr);
}

TEST_F(AppTest, TheDisplayRecordCarriesTheEngineDefaults)
{
    StartApp();
    const XDisplayMode& mode = FakeRenderManager::Current()->mode;
    // Reading raw bytes checks the layout as well as the values: seven 32-bit fields fill bytes 0
    // to 27, so the full-screen byte is at 7 * 4 = 28. Reordering or resizing a field of
    // XDisplayMode fails here.
    uint8_t bytes[sizeof(XDisplayMode)];
    std::memcpy(bytes, &mode, sizeof(bytes));
    const int32_t expected[] = {800, 600, 60, 60, 24, 32, 1};
    for (size_t i = 0; i < std::size(expected); ++i) {
        int32_t nValue = 0;
        std::memcpy(&nValue, bytes + 4 * i, 4);
        EXPECT_EQ(nValue, expected[i]) << "field " << i;
    }
    EXPECT_EQ(bytes[28], 0);  // windowed
    EXPECT_EQ(app->GetDisplayFlags(), QelHelp::Qel3dAppBase::kDisplayRenderingEnabled);
}

TEST_F(AppTest, TheLightViewSlotsStartEmptyAndHoldWhatTheGameGivesThem)
{
    StartApp();
    QelPtr<FakeCamera> shadow = new FakeCamera;
    EXPECT_EQ(app->GetLightView(0), nullptr);
    EXPECT_EQ(app->GetLightView(1), nullptr);
    app->SetLightView(0, shadow);
    EXPECT_EQ(app->GetLightView(0), shadow.operator->());
    EXPECT_EQ(app->GetLightView(1), nullptr);

    QelAssertCapture capture;
    // There are two slots, 0 and 1. An index of 2 asserts and stores nothing, and reading it gives
    // null.
    app->SetLightView(2, shadow);
    EXPECT_TRUE(capture.Saw("uIndex < kLightViewCount"));
    EXPECT_EQ(app->GetLightView(2), nullptr);
    // Null is a valid value and empties the slot.
    app->SetLightView(0, nullptr);
    EXPECT_EQ(app->GetLightView(0), nullptr);
}

TEST_F(AppTest, SetDisplayModeAppliesOneBitCountAndOneRefreshToBoth)
{
    StartApp();
    // The request is only marked pending; the render manager sees it in the next Tick, first as a
    // display mode and then as a full-screen call.
    app->SetDisplayMode(true, 16, 1024, 768, 75, 0);
    EXPECT_TRUE(app->GetDisplayFlags() & QelHelp::Qel3dAppBase::kDisplayModePending);
    app->Tick(10);
    // A reference to the fake's own record, so it shows what the render manager was last given.
    const XDisplayMode& mode = FakeRenderManager::Current()->mode;
    EXPECT_EQ(mode.nWidth, 1024);
    EXPECT_EQ(mode.nHeight, 768);
    EXPECT_EQ(mode.nFirstBitCount, 16);
    EXPECT_EQ(mode.nSecondBitCount, 16);
    EXPECT_EQ(mode.nRefreshRate, 75);
    EXPECT_EQ(mode.nSecondRefreshRate, 75);
    EXPECT_EQ(mode.nVerticalSync, 0);
    EXPECT_EQ(mode.bFullScreen, 1);
    EXPECT_FALSE(app->GetDisplayFlags() & QelHelp::Qel3dAppBase::kDisplayModePending);
    EXPECT_EQ(Logged("RenderManager.Set"), (Log{"RenderManager.SetDisplayMode 1024x768", "RenderManager.SetFullScreen 1"}));
}

TEST_F(AppTest, ExitShutsDownAndForgetsTheGraphicalResourceManager)
{
    StartApp();
    app->CreateAnalyticsManager(CLSID_XAnalyticsManager, nullptr);
    app->CreateHttpManager(nullptr);
    IXUnknown* pGrm = app->GetRendererResourceManager();
    // Proves that the instance is registered while the application runs, which gives the failed
    // revoke after Exit its meaning.
    ASSERT_EQ(qelmo->GetInstance(CLSID_XGraphicalResourceManager), pGrm);
    AppLog().clear();

    app->Exit();
    // The event handler is removed before the render manager shuts down, so no reset can call back
    // into an application that is closing.
    EXPECT_EQ(AppLog(), (Log{"RenderManager.RemoveEventHandler", "RenderManager.Shutdown", "AnalyticsManager.Shutdown",
                             "HttpManager.Shutdown"}));
    EXPECT_EQ(app->GetRenderManager(), nullptr);
    // E_FAIL means there was nothing left to revoke: Exit had already done it.
    EXPECT_EQ(qelmo->RevokeInstance(CLSID_XGraphicalResourceManager, pGrm), E_FAIL);
    // The name starts as other text, and the task count below as 1, so the expected empty values
    // must have been written by the calls.
    XString name("unchanged");
    qelmo->GetAppName(name);
    EXPECT_STREQ(name.CStr(), "");
    uint32_t uTasks = 1;
    app->GetTaskManager()->CountChildren(kRootTaskId, &uTasks);
    EXPECT_EQ(uTasks, 0u);
}

TEST_F(AppTest, ManagersMadeOnDemandAreMadeOnceAndUpdatedEachFrame)
{
    StartApp();
    app->CreateMovieManager(7);
    app->CreateHttpManager(nullptr);
    // No call has made an analytics manager yet, so the getter makes one. That is why
    // CreateAnalyticsManager asserts below.
    EXPECT_NE(QelHelp::QelTaskAppBase::GetAnalyticsManager(), nullptr);
    {
        QelAssertCapture capture;
        app->CreateMovieManager(7);
        app->CreateHttpManager(nullptr);
        app->CreateAnalyticsManager(CLSID_XAnalyticsManager, nullptr);
        EXPECT_TRUE(capture.Saw("!m_MovieManager"));
        EXPECT_TRUE(capture.Saw("m_HttpMan == NULL"));
        EXPECT_TRUE(capture.Saw("!m_AnalyticsManager"));
    }
    AppLog().clear();
    app->UpdateFrame(33);
    // The update order is fixed and does not follow the order of creation: the HTTP manager was
    // made before the analytics manager but is updated after it.
    EXPECT_EQ(AppLog(), (Log{"UpdateFrame 33", "AudioManager.Update 33", "MovieManager.Update 33", "AnalyticsManager.Update 33",
                             "HttpManager.Update 33"}));

    app->DestroyMovieManager();
    EXPECT_EQ(app->GetMovieManager(), nullptr);
    QelAssertCapture capture;
    app->DestroyMovieManager();
    EXPECT_TRUE(capture.Saw("m_MovieManager"));

    // The form for a movie shown in a render instance hands the instance on.
    AppLog().clear();
    // The cast picks the overload that takes a render instance, not the one given 7 above. The
    // earlier movie manager has to be destroyed by now, since making a second one asserts.
    app->CreateMovieManager(static_cast<IXUnknown*>(nullptr));
    EXPECT_EQ(AppLog(), (Log{"MovieManager.Initialise none"}));
    app->DestroyMovieManager();
}

TEST_F(AppTest, GraphicsLossAndRestoreReachTheOpenGlResourceManager)
{
    StartApp();
    QelPtr<IXUnknown> pApi = new FakeOglApiResourceManager;
    // The application finds this object through the registry, so it must be registered before the
    // loss is announced.
    qelmo->RegisterInstance(CLSID_XOglApiResourceManager, pApi);
    app->OnGraphicsLost();
    // The input manager is dropped with the graphics and made again on restore, so a pointer to it
    // must not be kept across a loss.
    EXPECT_EQ(app->GetInputService()->GetInputManager(), nullptr);
    app->OnGraphicsRestored();
    EXPECT_NE(app->GetInputService()->GetInputManager(), nullptr);
    EXPECT_EQ(AppLog(), (Log{"OglApiResourceManager.OnContextChange lost", "OglApiResourceManager.OnContextChange restored"}));
    // The registry outlives the test, so the fake is taken out again.
    qelmo->RevokeInstance(CLSID_XOglApiResourceManager, pApi);
}

// Without a render manager the start fails and the loop never runs: it would have nothing to
// render with.
TEST_F(AppTest, AFailedStartSkipsTheLoopAndNothingRendersWithoutARenderManager)
{
    // Without this class Start cannot make a render manager, which is how the failure is forced.
    qelmo->UnregisterClass(&FakeRenderManager::c_class);
    app = std::make_unique<TestApp>();
    bool bRan = false;
    app->onBeforeRun = [&bRan] { bRan = true; };
    EXPECT_EQ(QelHelp::RunApplication(*app), E_FAIL);
    EXPECT_FALSE(bRan);

    // Calling Tick directly shows that a pass copes with having no render manager.
    app->Tick(10);
    EXPECT_TRUE(Logged("RenderManager").empty());
    // Class registrations are shared with the other tests, whose starts need this one back.
    qelmo->RegisterClass(&FakeRenderManager::c_class);
}

TEST_F(AppTest, RunApplicationStartsRunsAndExits)
{
    app = std::make_unique<TestApp>();
    app->onBeforeRun = [this] {
        // Leaves a marker in the shared log, so the hook's place relative to the shutdown can be
        // compared by position.
        LogCall("OnBeforeRun");
        app->Quit();
    };
    EXPECT_EQ(QelHelp::RunApplication(*app), S_OK);
    const Log& log = AppLog();
    const auto before = std::find(log.begin(), log.end(), "OnBeforeRun");
    const auto shutdown = std::find(log.begin(), log.end(), "RenderManager.Shutdown");
    // Both entries must be found first; comparing positions means nothing if one of them is the
    // end of the log.
    ASSERT_NE(before, log.end());
    ASSERT_NE(shutdown, log.end());
    EXPECT_LT(before, shutdown);
    EXPECT_TRUE(Logged("UpdateFrame").empty());  // a pass of a stopped application does nothing
}

}  // namespace
}  // namespace QelTest
