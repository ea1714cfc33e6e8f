// The game application's own behaviour: the command-line rewrite, the language, the application
// messages and the quit signal, the render layer cameras' values and the platform's shutdown.
#include "Grubs/Game/GameApp.h"

#include "Grubs/Cameras/CameraHelpers.h"
#include "Grubs/Game/GameFlow.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Game/GameState.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Online/tests/PlatformLayerScope.h"
#include "Grubs/tests/SceneEngine.h"

#include "QelScript/Datum.h"

#include "app/IXOnlineManagers.h"
#include "app/Message.h"
#include "app/XCmdLine.h"
#include "port/steam/LocalBackend.h"
#include "port/steam/SteamApi.h"
#include "port/win32/QuitSignals.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XFileSystemStorage.h"
#include "XBase/tests/StorageTestSupport.h"
#include "XRm/SceneScript.h"
#include "XS/XCamera.h"
#include "xsogl/XOpenGLRenderManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// The application with a main camera of the test's own, as the base's initialisation would make it.
class TestGameApp : public GameApp
{
public:
    // Installed from outside so that a test can read and move the very camera the application
    // works with, without running the base's initialisation.
    void SetMainCamera(IXCamera* pCamera) { m_pCamera = pCamera; }
    void SetRenderManager(IXRenderManager* pRender) { m_pRenderManager = pRender; }
    using GameApp::CreateOnlineManagers;
};

// Game state and game options are reached through static calls, so one test's leavings would show
// in the next. Each test therefore starts with both renewed and gives them up afterwards, together
// with the platform client it replaced.
class GameAppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GameState::Get()->Reset();
        GameOptions::Create();
    }

    void TearDown() override
    {
        // The client is shut down while it is still the installed backend, and only then does the
        // previous one return. The fixture's members are destroyed after TearDown, so the client
        // still exists at this point.
        SteamAPI_Shutdown();
        port::steam::SetBackendForTests(m_pPreviousClient);
        GameOptions::Release();
        GameState::Get()->Reset();
    }

    // The platform's client, started as the bridge starts it, with the player's language and
    // country.
    void StartClient(const char* pszLanguage, const char* pszCountry)
    {
        client.SetGameLanguage(pszLanguage);
        client.SetCountry(pszCountry);
        // A failed ASSERT leaves only this helper, not the test that called it, so the calling
        // test goes on and fails again on its own checks.
        ASSERT_TRUE(SteamAPI_Init());
    }

    // Copies the words out as plain strings, so that a whole line compares in one expectation and
    // a failure prints the words.
    static std::vector<std::string> Words(const XCmdLine& words)
    {
        std::vector<std::string> out;
        for (uint32_t i = 0; i < words.GetArgCount(); ++i) out.emplace_back(words.GetArg(i).CStr());
        return out;
    }

    TestGameApp app;
    // Installed for every test, so that no other test's running client answers; started by StartClient.
    port::steam::LocalBackend client{port::steam::LocalIdentity{0x0110000100000042ull, "Sandy"}};
    // Must stay declared after the client: members are initialised in order of declaration, and
    // this initialiser installs the client's address. It also keeps the backend that was there
    // before, for TearDown.
    port::steam::Backend* m_pPreviousClient = port::steam::SetBackendForTests(&client);
};

// The rewrite replaces the line only when it is empty or is nothing but the lobby pair. With
// 109775240917 the words become the one configuration word and the number is kept as the lobby;
// with 12x the words are replaced all the same, but the lobby stays 0. A third word, as in
// "+connect_lobby 42 /WIN", leaves every word in place and the lobby at 0 for the later parsing.
TEST_F(GameAppTest, AnEmptyLineOrALobbyAloneReadsTheDefaultConfiguration)
{
    const struct
    {
        const char* line;
        std::vector<std::string> words;
        uint64_t lobby;
    } cases[] = {
        {"", {"/CONFIG:root:/Default.cfg"}, 0},
        {"+CONNECT_LOBBY 109775240917", {"/CONFIG:root:/Default.cfg"}, 109775240917u},
        {"+connect_lobby 12x", {"/CONFIG:root:/Default.cfg"}, 0},
        {"/WIN", {"/WIN"}, 0},
        {"+connect_lobby 42 /WIN", {"+connect_lobby", "42", "/WIN"}, 0},
    };
    for (const auto& c : cases) {
        // Without fresh switches the lobby of the second case would still be there in the third,
        // which expects 0.
        app.Switches() = GameSwitches();
        XCmdLine words;
        words.Split(c.line);
        app.RewriteCommandLine(words);
        EXPECT_EQ(Words(words), c.words) << c.line;
        EXPECT_EQ(app.GetLobbyToJoin(), c.lobby) << c.line;
    }
}

TEST_F(GameAppTest, ThePlatformsLanguageNameChoosesTheLanguageAndItsTextTable)
{
    const struct
    {
        const char* name;
        int32_t language;
        const char* file;
    } cases[] = {
        {"German", 4, "data:/language/AllTextGer.bin"},
        {"SPANISH", 9, "data:/language/AllTextSpa.bin"},
        {"klingon", 9, "data:/language/AllTextSpa.bin"},  // unknown: the language stays
        {"english", 0, "data:/language/AllTextEng.bin"},
    };
    // The cases depend on their order, since the application is not reset between them. SPANISH
    // sets language 9 and klingon, being unknown, must leave that 9; placed first, it would have a
    // different language to keep. Names match whatever their case.
    for (const auto& c : cases) {
        StartClient(c.name, "DE");
        app.SelectLanguage();
        EXPECT_EQ(app.GetLanguage(), c.language) << c.name;
        EXPECT_STREQ(app.LanguageTextFile(app.GetLanguage()), c.file) << c.name;
        EXPECT_STREQ(app.GetCountryCode().CStr(), "DE") << c.name;
        // The client is stopped in each round so that the next StartClient initialises it again
        // with the next name.
        SteamAPI_Shutdown();
    }
    // The loop left the country at DE, so an empty answer here shows that the client's empty text
    // replaces the old code rather than being skipped.
    StartClient("english", "");
    app.SelectLanguage();
    EXPECT_STREQ(app.GetCountryCode().CStr(), "") << "a client that does not know the country gives none";
}

// Language 0 has no file of its own: the locale picks between the Eng and the Usa table. Language
// 1 names the Usa table whatever the locale here. The numbers 10 and -1 lie just past the two ends
// of what the table covers.
TEST_F(GameAppTest, LanguageZeroFollowsTheLocaleAndNumbersOutsideTheTableReadLanguageZerosFile)
{
    EXPECT_STREQ(app.LanguageTextFile(0), "data:/language/AllTextEng.bin");
    EXPECT_STREQ(app.LanguageTextFile(2), "data:/language/AllTextEng.bin");
    EXPECT_STREQ(app.LanguageTextFile(1), "data:/language/AllTextUsa.bin");
    EXPECT_STREQ(app.LanguageTextFile(10), "data:/language/AllTextEng.bin");
    EXPECT_STREQ(app.LanguageTextFile(-1), "data:/language/AllTextEng.bin");
    // Number 10 is asked again because it must change together with language 0: the fallback goes
    // through language 0's choice and not to a fixed file name.
    app.Switches().m_Locale = GameSwitches::kLocale_US;
    EXPECT_STREQ(app.LanguageTextFile(0), "data:/language/AllTextUsa.bin");
    EXPECT_STREQ(app.LanguageTextFile(10), "data:/language/AllTextUsa.bin");
}

// StartClient is not called, so the platform has no language to give. Reading the language before
// SelectLanguage is reported as an assertion but still answers 0, and SelectLanguage then leaves
// both the 0 and the country GB standing.
TEST_F(GameAppTest, WithoutAPlatformTheLanguageIsNamedByItsNumberAndTheCountryStays)
{
    // Has to exist before the first GetLanguage call, whose assertion is expected.
    QelAssertCapture capture;
    EXPECT_EQ(app.GetLanguage(), 0);
    EXPECT_TRUE(capture.Saw("m_bLanguageIsSet"));
    app.SelectLanguage();
    EXPECT_EQ(app.GetLanguage(), 0);
    EXPECT_STREQ(app.GetCountryCode().CStr(), "GB");
}

// Three ways lead to the exit state: two message kinds handled at once, and a quit request that
// waits until a frame picks it up.
TEST_F(GameAppTest, CloseQuitAndTheQuitSignalSetTheGameStateToExit)
{
    for (const uint16_t uKind : {uint16_t(256), uint16_t(512)}) {
        // The first kind leaves the state at Exit, so without this reset the second would pass
        // even if its message did nothing.
        GameState::Get()->Reset();
        Message message(uKind);
        app.HandleMessage(&message);
        EXPECT_TRUE(GameState::Get()->IsState(GameState::kGameState_Exit)) << uKind;
    }
    GameState::Get()->Reset();
    // The request is only noted here; UpdateFrame is what turns it into the exit state. A request
    // left untaken would end the first frame of a later test in the same process.
    port::RequestQuit();
    app.UpdateFrame(0);
    EXPECT_TRUE(GameState::Get()->IsState(GameState::kGameState_Exit));
    EXPECT_FALSE(app.IsRunning());
    EXPECT_FALSE(port::TakeQuitRequest()) << "the frame took the request";
}

// Message 259 marks a restore as pending and 257 clears it. The mark is made only when the
// application is full screen and not on its way out, so the same message is sent in three
// situations: windowed, full screen and exiting.
TEST_F(GameAppTest, AMinimisedFullScreenWindowIsRestoredOnceOnActivation)
{
    const auto Send = [this](uint16_t uKind) {
        Message message(uKind);
        app.HandleMessage(&message);
    };
    Send(259);
    EXPECT_FALSE(app.IsRestorePending()) << "windowed";

    app.HandleOption("/FS", "");
    Send(259);
    EXPECT_TRUE(app.IsRestorePending());
    EXPECT_NE(app.GetDisplayFlags() & (1 << 3), 0);
    Send(257);
    EXPECT_FALSE(app.IsRestorePending());

    // The application is still full screen here, so the exit state alone must be what keeps the
    // restore from being marked.
    GameState::Get()->Set(GameState::kGameState_Exit);
    Send(259);
    EXPECT_FALSE(app.IsRestorePending()) << "exiting";
}

// Shutdown waits for the platform layer's work to drain, but only up to a limit. The first half
// makes the wait run out and expects the report; the second lets the drain finish and expects no
// report. Each half has its own layer scope, so work left pending by the first does not reach the
// second.
TEST_F(GameAppTest, ShutdownTakesThePlatformLayerDownAndOneThatNeverFinishesHoldsTheExitOnlyForItsTime)
{
    {
        PlatformTest::PlatformLayerScope layer;
        layer.StartRunning();
        // Outside an exit the layer waits to restart: it never finishes.
        GameState::Get()->Set(GameState::kGameState_FrontEnd);
        // The limit is static, so it outlives this application. It is shortened to keep the test
        // quick and put back right after the shutdown, before the second half, which needs the
        // longer time to drain.
        GameApp::SetPlatformDrainLimit(20);
        QelAssertCapture capture;
        app.Shutdown();
        GameApp::SetPlatformDrainLimit(10000);
        EXPECT_TRUE(capture.Saw("GameApp: the platform layer still has work after its time; going on"));
        EXPECT_TRUE(Platform::HasPendingWork());
    }
    {
        PlatformTest::PlatformLayerScope layer;
        layer.StartRunning();
        GameState::Get()->Set(GameState::kGameState_Exit);
        // The platform's clock runs while the application drains, so its requests expire. The
        // handle keeps the worker's switch for the clock's thread until the drain is over.
        const QelPlatform::Handle<QelPlatform::SwitchImpl> worker = Platform::GetMatron().GetImpl()->GetSwitch();
        // Atomic because this thread writes it while the clock's thread reads it.
        std::atomic<bool> bDrained{false};
        // Shutdown blocks the calling thread until the drain ends, so the clock has to be stepped
        // from another one. The millisecond's sleep keeps the loop from spinning.
        std::thread clock([&] {
            while (!bDrained) {
                PlatformTest::StepClockWhileStopping(worker.Get());
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        QelAssertCapture capture;
        app.Shutdown();
        // Must come before the join: the clock's loop ends on this flag alone, and the join would
        // otherwise wait forever.
        bDrained = true;
        clock.join();
        EXPECT_FALSE(capture.Saw("GameApp: the platform layer still has work after its time; going on"));
        EXPECT_FALSE(Platform::HasPendingWork());
        EXPECT_FALSE(Platform::GetMatron()) << "the matron stopped and went";
    }
}

namespace {

// A match's object under the flow, counting its kills.
class GameAppMatchObject : public TaskObject
{
public:
    // Counts rather than sets a flag, so that a second kill during the same shutdown shows up as
    // 2.
    void OnKill() override { ++kills; }
    int kills = 0;
};

}  // namespace

// A program that stops the application in the middle of a match, without the flow's steps (a
// harness ending its run early), leaves the match under the flow, its tree locked as a round in
// play holds it: the shutdown kills it first, once and without a report, so that its objects let
// go of what they hold while the managers stand.
TEST_F(GameAppTest, AShutdownWithoutTheFlowsStepsKillsTheMatchTheFlowStillHolds)
{
    const QelPtr<TaskMan> tasks = new TaskMan();
    const QelPtr<GameFlow> flow = new GameFlow();
    tasks->SetRoot(flow);
    const QelPtr<GameAppMatchObject> match = new GameAppMatchObject();
    tasks->AddChild(flow, match);
    // Locked before the shutdown, which must still be able to take the match out of the tree, and
    // without an assertion: the capture below expects none.
    tasks->SetLocked(true);
    QelAssertCapture capture;
    app.Shutdown();
    EXPECT_EQ(match->kills, 1);
    // The match is gone from the tree, yet its kill count could still be read above because the
    // test's own pointer keeps the object alive.
    EXPECT_EQ(flow->GetFirstChild(), nullptr);
    EXPECT_EQ(capture.Count(), 0u);
    tasks->ClearRoot();
}

// Online managers in the shipped classes' place, keeping the configuration tree they are given.
class GameAppAnalyticsRecorder : public QelObject<IXAnalyticsManager, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()
    QEL_BEGIN_INTERFACE_MAP(GameAppAnalyticsRecorder)
        QEL_INTERFACE_ENTRY(IXAnalyticsManager)
    QEL_END_INTERFACE_MAP()

public:
    // Static because the application creates the manager itself, and the test has no pointer to
    // that instance. The counted pointer keeps the tree alive after the application has let go of
    // it, until the test moves it out.
    static inline QelPtr<const QelScript::Datum> s_pSettings;
    // The one method with an effect. The others answer success and do nothing, so that the
    // application can call them without a service behind it.
    HRESULT Initialise(const QelScript::Datum* pSettings) override
    {
        s_pSettings = pSettings;
        return S_OK;
    }
    HRESULT Shutdown() override { return S_OK; }
    HRESULT Update(uint32_t) override { return S_OK; }
    HRESULT Count(uint64_t, const char*, const char*) override { return S_OK; }
    HRESULT Value(uint64_t, const char*, const char*, int32_t, uint32_t) override { return S_OK; }
    HRESULT WeaponValue(uint64_t, const char*, const char*, const char*, int32_t, uint32_t) override { return S_OK; }
    HRESULT MissionValue(uint64_t, const char*, const char*, const char*, int32_t, uint32_t) override { return S_OK; }
    HRESULT GroupText(const char*, const char*, uint32_t) override { return S_OK; }
    HRESULT GameStarted() override { return S_OK; }
    HRESULT MatchEnded() override { return S_OK; }
    HRESULT Send() override { return S_OK; }
    bool IsBusy() override { return false; }
    HRESULT Metric(uint64_t, const char*, const char*, uint32_t, uint32_t) override { return S_OK; }
};
// Registered under the analytics manager's own class id, so creating that class yields the
// recorder and the application's code runs unchanged.
QEL_IMPLEMENT_CLASS(GameAppAnalyticsRecorder, GameAppAnalyticsRecorder, &CLSID_XCorvidAnalyticsManager);

// Does for the HTTP manager what the recorder above does for analytics; its tree arrives through
// Init.
class GameAppHttpRecorder : public QelObject<IXHttpManager, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()
    QEL_BEGIN_INTERFACE_MAP(GameAppHttpRecorder)
        QEL_INTERFACE_ENTRY(IXHttpManager)
    QEL_END_INTERFACE_MAP()

public:
    static inline QelPtr<const QelScript::Datum> s_pSettings;
    HRESULT Init(const QelScript::Datum* pSettings) override
    {
        s_pSettings = pSettings;
        return S_OK;
    }
    HRESULT Shutdown() override { return S_OK; }
    HRESULT Update(uint32_t) override { return S_OK; }
};
QEL_IMPLEMENT_CLASS(GameAppHttpRecorder, GameAppHttpRecorder, &CLSID_XHttpManager);

// Both configuration texts come from a storage held in memory, and the recorders stand in for the
// managers. What is checked is that each manager gets its own tree, with the block named inside
// its script, and that the application keeps no reference to it.
TEST_F(GameAppTest, TheOnlineManagersStartWithTheirConfigurationTrees)
{
    QelPtr<QelTest::MemoryStorage> storage = new QelTest::MemoryStorage;
    storage->files["scripts:/AnalyticsConfig.txt"] = "AnalyticsConfig { Corvid { SendWait = 5; } }";
    storage->files["scripts:/HttpConfig.txt"] = "HttpConfig { Servers { Main = \"127.0.0.1\"; } }";
    // Held by a counted pointer so that the old storage survives while another is the default, and
    // can be put back.
    const QelPtr<IXStorage> previous(GetDefaultFileSystemStorage());
    SetDefaultStorage(storage);
    Qelmo::Get()->RegisterClass(&GameAppAnalyticsRecorder::c_class);
    Qelmo::Get()->RegisterClass(&GameAppHttpRecorder::c_class);

    app.CreateOnlineManagers();
    // The classes and the storage are shared by the whole process, so they are put back before the
    // first ASSERT; a failure there leaves the test at once and would skip any clean-up after it.
    Qelmo::Get()->UnregisterClass(&GameAppHttpRecorder::c_class);
    Qelmo::Get()->UnregisterClass(&GameAppAnalyticsRecorder::c_class);
    SetDefaultStorage(previous);
    // Moved out rather than copied. A copy would leave the static member holding a second
    // reference, and the count of 1 expected at the end could not be met.
    const QelPtr<const QelScript::Datum> analytics = std::move(GameAppAnalyticsRecorder::s_pSettings);
    const QelPtr<const QelScript::Datum> http = std::move(GameAppHttpRecorder::s_pSettings);
    ASSERT_NE(analytics, nullptr);
    ASSERT_NE(http, nullptr);
    EXPECT_NE(analytics->FindNext("Corvid"), nullptr);
    EXPECT_NE(http->FindNext("Servers"), nullptr);
    EXPECT_EQ(analytics->GetRefCount(), 1u) << "the application let go of the tree it loaded";
}

class GameAppCameraTest : public GameAppTest
{
protected:
    // Runs once before the suite's first test, so the tests here share one scene engine.
    static void SetUpTestSuite() { GrubsTest::UseSceneEngine(); }
    // Setting up the passes hands the screen's view width to the cameras' margins, a process value.
    void TearDown() override
    {
        CameraHelpers::SetViewWidthFactor(CameraHelpers::kAuthoredViewWidthFactor);
        GameAppTest::TearDown();
    }

    // The application with its own main camera, as the base makes it.
    void UseScreen(uint32_t uWidth, uint32_t uHeight)
    {
        // The size goes in through the same options a command line would use, so it is stored as
        // the application normally stores it.
        app.HandleOption("/W", std::to_string(uWidth).c_str());
        app.HandleOption("/H", std::to_string(uHeight).c_str());
        main = new XCamera();
        app.SetMainCamera(main);
    }

    // Lets a test read and move the camera after the set-up. Each UseScreen call replaces it with
    // a new one.
    QelPtr<XCamera> main;
};

// The half height is the same for each screen and the half width is that times width over height:
// about 0.2623 * 1024 / 768 = 0.3497. The HUD space is 480 wide and as high as the screen's shape
// makes it: 480 * 1080 / 1920 = 270. A width of 0 is reported and gives the values of 1024 x 768,
// even with a height of 768 given.
TEST_F(GameAppCameraTest, TheScreenSizeGivesTheHudSpaceAndTheMainFrustum)
{
    const struct
    {
        uint32_t width, height;
        float hudHeight, halfWidth;
    } cases[] = {
        {1024, 768, 360.0f, 0.3497307f},
        {1920, 1080, 270.0f, 0.4663077f},
        {0, 768, 360.0f, 0.3497307f},  // no size: reported, 1024 x 768
    };
    // Written as its bit pattern so that the comparison below can be exact; it is about 0.2623.
    const float t = std::bit_cast<float>(0x3E864BEFu);
    for (const auto& c : cases) {
        // A new capture for each case, since the last line expects the report only where the width
        // is 0.
        QelAssertCapture capture;
        UseScreen(c.width, c.height);
        app.SetupRenderPasses();
        const GameViewValues& view = app.GetViewValues();
        EXPECT_EQ(view.m_FrustumHalfHeight, t);
        EXPECT_NEAR(view.m_FrustumHalfWidth, c.halfWidth, 1e-6f) << c.width;
        EXPECT_EQ(view.m_HudExtent[0], 480.0f);
        EXPECT_NEAR(view.m_HudExtent[1], c.hudHeight, 1e-4f) << c.width;
        // Four corner points follow the two extents, as x and y pairs: (0, height), (480, height),
        // (0, 0) and (480, 0). The order is part of what is checked.
        const std::array<float, 8> rectangles{0.0f, view.m_HudExtent[1], 480.0f, view.m_HudExtent[1], 0.0f, 0.0f, 480.0f, 0.0f};
        EXPECT_TRUE(std::equal(rectangles.begin(), rectangles.end(), view.m_HudExtent.begin() + 2));
        const XCameraFrustum& frustum = main->GetFrustum();
        EXPECT_EQ(frustum.fRight, view.m_FrustumHalfWidth);
        EXPECT_EQ(frustum.fNear, 30.0f);
        EXPECT_EQ(frustum.fFar, 14000.0f);
        EXPECT_EQ(main->GetPosition().z, 600.0f);
        EXPECT_EQ(capture.Saw("GameApp: the screen has no size; the cameras use 1024 x 768"), c.width == 0);
    }
}

TEST_F(GameAppCameraTest, TheCamerasTakeTheirProjectionsAndTheBackgroundFollowsTheMainCamera)
{
    QelAssertCapture capture;
    UseScreen(1024, 768);
    app.SetupRenderPasses();

    // Bottom is the positive bound and top the negative one, so this projection is upside down
    // compared with the main camera's; swapping them would flip the view.
    const XCameraFrustum& shadow = app.GetBackgroundShadowCamera()->GetFrustum();
    EXPECT_EQ(shadow.fBottom, 1000.0f);
    EXPECT_EQ(shadow.fTop, -1000.0f);
    EXPECT_TRUE(shadow.bProjectionOption);
    EXPECT_EQ(app.GetForegroundShadowCamera()->GetPosition().x, -1000.0f);
    EXPECT_EQ(app.GetLightView(0), app.GetForegroundShadowCamera());
    EXPECT_EQ(app.GetLightView(1), app.GetBackgroundShadowCamera());
    const XCameraFrustum& overlay = app.GetOverlayCamera()->GetFrustum();
    EXPECT_EQ(overlay.fRight, 384.0f);
    EXPECT_EQ(overlay.fTop, 288.0f);
    // The HUD camera looks at the middle of the HUD space, which is 480 x 360 on this screen,
    // hence 240 and 180.
    EXPECT_EQ(app.GetHudCamera()->GetPosition().x, 240.0f);
    EXPECT_EQ(app.GetHudCamera()->GetTarget().y, 180.0f);
    EXPECT_EQ(app.GetSmokeCamera()->GetFrustum().fRight, 1408.0f);

    // The main camera is changed only after the set-up, because the set-up places it itself. The
    // background camera takes up the change in the next frame, not at once.
    main->SetPosition(10.0f, 20.0f, 500.0f);
    main->SetTarget(10.0f, 20.0f, 0.0f);
    main->SetFrustum({-1.0f, 1.0f, -0.5f, 0.5f, 30.0f, 14000.0f, false});
    // Each axis is multiplied by the scale and then moved by the offset: x is 10 * 0.5 + 1 = 6, y
    // is 20 * 1 - 2 = 18 and z is 500 * 2 + 0 = 1000. The target goes through the same sum, while
    // the frustum is taken over unscaled.
    app.SetBackgroundCameraScale(0.5f, 1.0f, 2.0f);
    app.SetBackgroundCameraOffset(1.0f, -2.0f, 0.0f);
    app.UpdateFrame(0);
    XCamera* pBack = app.GetBackgroundCamera();
    EXPECT_EQ(pBack->GetPosition().x, 6.0f);
    EXPECT_EQ(pBack->GetPosition().y, 18.0f);
    EXPECT_EQ(pBack->GetPosition().z, 1000.0f);
    EXPECT_EQ(pBack->GetTarget().x, 6.0f);
    EXPECT_EQ(pBack->GetTarget().z, 0.0f);
    EXPECT_EQ(pBack->GetFrustum().fRight, 1.0f);
}

// Every layer the set-up names, in a render-pass script of the engine's render manager, ends with
// the camera of its last assignment; the loading camera is its one layer's own.
TEST_F(GameAppCameraTest, EveryLayerEndsWithTheCameraOfItsLastAssignment)
{
    using Camera = IXCamera* (*)(const GameApp&);
    const struct
    {
        // A function rather than a pointer, because the table already names the layers before the
        // set-up has made the cameras. The lambdas state IXCamera* as their return type where the
        // getter gives a derived pointer; without it they would not convert to this type.
        Camera camera;
        std::vector<const char*> layers;
    } table[] = {
        {[](const GameApp& a) { return a.GetCamera(); },
         {"MainBackWater:WaterBack", "BackgroundShadow:Shadow", "Main:Landscape", "Main:FullScreenQuad", "Main:3D",
          "Main:Grubs", "Main:Sorted", "Main:FrontGrubs", "Main:PhysicsLinks", "MainBack2:Weapons", "Main:3DAlpha",
          "PostProcess:Refraction", "PostProcess:WaterBubbles", "PostProcess:WindEffects", "PostProcess:Marshy",
          "PostProcess:3DCursors", "PostProcess:PostSmokeParticles", "MainBack:Accessories"}},
        {[](const GameApp& a) -> IXCamera* { return a.GetHudCamera(); },
         {"PostProcess:Hud", "PostProcess:ReplayHUD", "PostProcess:Blur", "PostProcess:Popup1", "PostProcess:Popup2",
          "Main:Wind", "PostProcess:DebugText", "PostProcess:Hud2"}},
        {[](const GameApp& a) -> IXCamera* { return a.GetBackgroundCamera(); },
         {"MainBack:Background", "MainBack:BackgroundSnow", "RenderWater:WaterFront", "MainBack2:Foreground",
          "Main:GuiBackground", "ForegroundShadow:Shadow"}},
        {[](const GameApp& a) -> IXCamera* { return a.GetGuiCamera(); },
         {"PostProcess:GuiBackFade", "PostProcess:Gui1", "PostProcess:GuiForeground", "PostProcess:GuiForeground2",
          "DepthForWaterPass:BlitWaterDepth"}},
        {[](const GameApp& a) -> IXCamera* { return a.GetSecondGuiCamera(); }, {"PostProcess:Gui2"}},
        {[](const GameApp& a) -> IXCamera* { return a.GetOverlayCamera(); }, {"PostProcess:Gui3", "PostProcess:Fade"}},
        {[](const GameApp& a) -> IXCamera* { return a.GetSmokeCamera(); },
         {"RenderSmokeInput:ForegroundParticles", "RenderVelocityInput:SmokeVelocity", "RenderPressureInput:SmokePressure",
          "GlobalLighting:GlobalLighting"}},
        {nullptr, {"PostProcess:Loading"}},
    };
    QelPtr<SceneScript> script = new SceneScript(1024, 768);
    for (const auto& row : table)
        for (const char* pszLayer : row.layers) {
            auto* pLayer = new SceneLayer;
            pLayer->SetName(pszLayer);
            // The count before adding, so the layers are numbered 0, 1, 2 and on in the order of
            // the table.
            pLayer->SetIndex(static_cast<int32_t>(script->GetLayerCount()));
            script->AddLayer(pLayer);
        }
    const QelPtr<XOpenGLRenderManager> render = new XOpenGLRenderManager;
    render->SetSceneScript(script);
    // The manager must be in place, with its script, before SetupRenderPasses, which assigns the
    // cameras to the layers by name.
    app.SetRenderManager(render);

    QelAssertCapture capture;
    UseScreen(1024, 768);
    app.SetupRenderPasses();
    // A layer that the set-up names but the table lacks would be reported, so this keeps the table
    // complete. A layer added to the set-up has to be added to the table too.
    EXPECT_TRUE(capture.Entries().empty()) << "every named layer exists";
    std::set<IXCamera*> cameras;
    for (const auto& row : table) {
        // The loading row has no getter; its layer is checked separately below.
        if (!row.camera) continue;
        cameras.insert(row.camera(app));
        for (const char* pszLayer : row.layers) EXPECT_EQ(render->GetLayerCamera(pszLayer), row.camera(app)) << pszLayer;
    }
    auto* pLoading = QelDynamicCast<XCamera>(render->GetLayerCamera("PostProcess:Loading"));
    ASSERT_NE(pLoading, nullptr);
    EXPECT_EQ(cameras.count(pLoading), 0u);
    // The table has seven rows with a getter, so seven different pointers mean that no two of them
    // share a camera.
    EXPECT_EQ(cameras.size(), 7u);
    EXPECT_EQ(pLoading->GetFrustum().fRight, main->GetFrustum().fRight);
    // Taken out while the manager still exists, so that the application does not keep it beyond
    // the end of the test.
    app.SetRenderManager(nullptr);
}

}  // namespace
