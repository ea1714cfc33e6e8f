// The game flow: boot with its bundles, legal screen and videos; the front end's start, waits
// and way out; the match pair from the specification to its end; shutdown; session reports; the
// developer start.

#include "GameFlowTestSupport.h"

#include "Grubs/tests/AnalyticsDoubles.h"
#include "Grubs/tests/MatchSetupDoubles.h"
#include "Grubs/tests/PlatformRequestDouble.h"
#include "Grubs/tests/SoundTestSupport.h"
#include "Grubs/tests/UsersTestSupport.h"

#include "Grubs/Flow/BaseFlowEnder.h"
#include "Grubs/Flow/BaseFlowLogic.h"
#include "Grubs/Flow/BaseTurnEnder.h"
#include "Grubs/Flow/FlowObjects.h"
#include "Grubs/FrontEnd/FeNewsTicker.h"
#include "Grubs/FrontEnd/FeScreenManager.h"
#include "Grubs/FrontEnd/FeTransition.h"
#include "Grubs/FrontEnd/FeTransitionSequencer.h"
#include "Grubs/Game/Audit.h"
#include "Grubs/Game/BaseEntity.h"
#include "Grubs/Game/GameApp.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Online/PlatformState.h"
#include "Grubs/Online/PresenceHelper.h"
#include "Grubs/Online/tests/PlatformLayerScope.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/UserMan.h"
#include "Grubs/World/LandscapeLights.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelClassManager.h"
#include "XBase/XFileSystemStorage.h"
#include "XBase/XMultiStorage.h"
#include "app/IXMediaManagers.h"
#include "app/IXOnlineManagers.h"

#include <map>
#include <memory>

// The flow's child of the front end that is not in the program yet, made by its class name; it
// logs its kill. The landscape lights and the sound manager are the game's own.
namespace GameFlowTestClasses {

class LandscapeEditor : public BaseManager
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)
    void OnKill() override { GrubsTest::LogCall("killed LandscapeEditor"); }
};

inline constexpr GUID CLSID_TestEditor = QelMakeGuid("{B756E25C-BD8F-476E-83C3-4F9A86E99B11}");
GRUBS_IMPLEMENT_TASK_CLASS(LandscapeEditor, BaseManager, XEntityClass, &CLSID_TestEditor);

}  // namespace GameFlowTestClasses

namespace GameFlowTest {

// A match logic that signals Init the update after Prepare and Playing after Play; a test kills it.
class FlowTestMatchLogic : public BaseFlowLogic
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)
    uint32_t LogicalUpdate(uint32_t) override
    {
        // This is half of a handshake with the flow: the flow signals Prepare, an update here
        // answers Init, the flow answers that with Play, and the next update here answers Playing.
        // A test has to run this update itself, because the fixture's Update drives the flow
        // alone.
        if (IsSignalled(kSignal_Prepare)) SetSignal(kSignal_Init);
        if (IsSignalled(kSignal_Play)) SetSignal(kSignal_Playing);
        return 33;
    }
};
// Adds nothing to its base. It is the ender the flow makes by identifier, and in one test it is
// also named as the logic, where it is of the wrong kind.
class FlowTestMatchEnder : public BaseFlowEnder
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)
};
// The tests write these identifiers into the match specification, and the flow makes the pair from
// there. They are found once ProvideClass has registered the classes.
inline constexpr GUID CLSID_FlowTestMatchLogic = QelMakeGuid("{5AEB4370-0281-487A-AD02-4D8BA89E2490}");
inline constexpr GUID CLSID_FlowTestMatchEnder = QelMakeGuid("{935D0D99-842A-4EE1-9095-BA08609C22FE}");
GRUBS_IMPLEMENT_TASK_CLASS(FlowTestMatchLogic, BaseFlowLogic, XEntityClass, &CLSID_FlowTestMatchLogic);
GRUBS_IMPLEMENT_TASK_CLASS(FlowTestMatchEnder, BaseFlowEnder, XEntityClass, &CLSID_FlowTestMatchEnder);

// A movie that plays until a test stops it; whether it may be skipped is the test's.
class FlowTestMovies : public QelObject<IXMovieManager, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(FlowTestMovies)
        QEL_INTERFACE_ENTRY(IXMovieManager)
    QEL_END_INTERFACE_MAP()
    HRESULT Initialise(uint32_t) override { return S_OK; }
    HRESULT Initialise(IXUnknown*) override { return S_OK; }
    HRESULT Update(uint32_t) override { return S_OK; }
    void SetOptions(uint8_t, uint8_t) override {}
    HRESULT Play(const char*, uint32_t, uint32_t, float) override { return S_OK; }
    HRESULT PlayList(uint32_t, const char* const*, uint32_t, uint32_t, float) override { return S_OK; }
    void Stop() override {}
    bool IsPlaying() override { return bPlaying; }
    bool CanSkip() override { return bSkippable; }

    // Both switches are static because the movie object is made through its class identifier and
    // no test holds a pointer to it. They outlast a test, so the fixture's SetUp sets both to true
    // again.
    static inline bool bPlaying = true;
    static inline bool bSkippable = true;
};
// Registered under the movie manager's own identifier, so that a test which provides this class
// gets it from CreateMovieManager.
QEL_IMPLEMENT_CLASS(FlowTestMovies, FlowTestMovies, &CLSID_XMovieManager);

using GrubsTest::FakeAnalytics;

namespace {

// The application with a screen of the test's size.
class FlowTestApp : public GameApp
{
public:
    // Writes the inherited sizes directly, so a test can try a screen shape without opening a
    // window.
    void SetScreen(uint32_t uWidth, uint32_t uHeight)
    {
        m_uWidth = uWidth;
        m_uHeight = uHeight;
    }
};

struct NamedStep
{
    GameFlow::Step step;
    const char* pszName;
};

// Takes the name once and makes both halves from it: FLOW_STEP(StepBoot) becomes
// {&GameFlow::StepBoot, "StepBoot"}, so pointer and text cannot drift apart.
#define FLOW_STEP(Name) {&GameFlow::Name, #Name}
const NamedStep kNamedSteps[] = {
    FLOW_STEP(WaitFade), FLOW_STEP(WaitFadeThenHide), FLOW_STEP(WaitFadeThenShow), FLOW_STEP(StepBoot),
    FLOW_STEP(StepBootWait), FLOW_STEP(SetupGuiInput), FLOW_STEP(StepLoadFrontEndData), FLOW_STEP(StepWaitSignIn),
    FLOW_STEP(StepQueueBundles), FLOW_STEP(StepPause1), FLOW_STEP(StepPause2), FLOW_STEP(StepPause3),
    FLOW_STEP(StepLegalScreen), FLOW_STEP(StepLegalWait), FLOW_STEP(StepThemeSetup), FLOW_STEP(StepBootVideo),
    FLOW_STEP(StepBootVideoStart), FLOW_STEP(StepBootVideoWait), FLOW_STEP(StepBootVideosDone),
    FLOW_STEP(StepLoadWeapons), FLOW_STEP(StepEndBoot), FLOW_STEP(StepRenderOnce), FLOW_STEP(LoadScriptLibraries),
    FLOW_STEP(StepDebugText), FLOW_STEP(StepNotify), FLOW_STEP(StepRequestFrontEnd), FLOW_STEP(StepToFrontEnd),
    FLOW_STEP(StepFrontEndStart), FLOW_STEP(StepFrontEndEntered), FLOW_STEP(StepWaitPortal),
    FLOW_STEP(StepEnterFrontEnd), FLOW_STEP(StepFrontEndIdle), FLOW_STEP(StepPortalLost), FLOW_STEP(StepLeaveFrontEnd),
    FLOW_STEP(StepDispatch), FLOW_STEP(CreateFlowLogic), FLOW_STEP(StepInMatch), FLOW_STEP(StepMatchEnding),
    FLOW_STEP(StepMatchReturn), FLOW_STEP(StepShutdown), FLOW_STEP(StepShutdownWait), FLOW_STEP(StepShutdownFinal),
    FLOW_STEP(StepIdle),
};
#undef FLOW_STEP

// Turns a step into text by comparing member pointers down the table, so that tests can compare
// and print the route of a flow. A null step gives "none", and one that is not in kNamedSteps
// gives "?", so a new step needs an entry there before a test can name it.
std::string StepName(GameFlow::Step step)
{
    if (!step) return "none";
    for (const NamedStep& named : kNamedSteps)
        if (named.step == step) return named.pszName;
    return "?";
}

// Builds a task tree with a GameFlow at its root and drives it by hand on the test clock. Tests
// usually put the flow at a step with SetStep, advance it with Update or RunTo, and then compare
// the steps met and the call log. What a test registers through the Provide methods is taken back
// in TearDown.
class GameFlowTest : public ClockedTest
{
protected:
    void SetUp() override
    {
        // The base comes first: it sets the test clock to 100000 and empties the hooks and the log
        // before the flow is made. TearDown calls it last for the same reason.
        ClockedTest::SetUp();
        ResetFlowObjectReports();
        // These switches are static and keep what the previous test left in them.
        FakeAnalytics::bBusy = false;
        FlowTestMovies::bPlaying = true;
        FlowTestMovies::bSkippable = true;
        tasks = new TaskManager();
        tasks->Initialise();
        taskMan = new TaskMan();
        flow = new GameFlow();
        taskMan->SetRoot(flow);
    }

    void TearDown() override
    {
        // A test may leave the tree locked, as a round in play does, so the lock is let go before
        // the root is cleared. The root goes before the references and the task manager, and the
        // objects and classes a test provided stay registered until the flow is gone.
        taskMan->SetLocked(false);
        taskMan->ClearRoot();
        flow = nullptr;
        taskMan = nullptr;
        tasks->Shutdown();
        tasks = nullptr;
        // A test that used GuiScreens has already ended the GUI in that object's destructor, while
        // one that called Gui::Init itself leaves it to this line.
        if (Gui::CoreImpl::IsInitialised()) Gui::Done();
        UserMan::Shutdown();
        InputSystem::Shutdown();
        for (const auto& [id, pObject] : m_provided) Qelmo::Get()->RevokeInstance(id, pObject);
        for (QelClass* pClass : m_classes) {
            // A provided class can be found by identifier and by name, through two registries, and
            // both have to forget it or the next test would still find it.
            Qelmo::Get()->UnregisterClass(pClass);
            QelClassManager::UnregisterClass(pClass);
        }
        // The video index and the audit's stop request are process-wide too; left as they are, the
        // next test's boot would begin in the middle of the list.
        GameFlow::SetBootVideoIndex(0);
        Audit::ClearStop();
        // A flow that left the front end holds the platform's UI lock, which the process keeps.
        if (Platform::IsUiLocked()) Platform::UnlockUi();
        ClockedTest::TearDown();
    }

    template <class T>
    T* Provide(const GUID& id, T* pObject)
    {
        Qelmo::Get()->RegisterInstance(id, pObject);
        m_provided.emplace_back(id, QelPtr<IXUnknown>(pObject));
        return pObject;
    }
    // Made by identifier and found by name until the test ends.
    void ProvideClass(QelClass* pClass)
    {
        QelClassManager::RegisterClass(pClass);
        QelClassManager::RegisterStaticClasses();
        m_classes.push_back(pClass);
    }
    // Registers the three classes the front end makes as its children. A test that leaves this out
    // gets a front end that goes on without them and says so through an assertion.
    void ProvideChildClasses()
    {
        ProvideClass(&LandscapeLights::c_class);
        ProvideClass(&SoundMan::c_class);
        ProvideClass(&GameFlowTestClasses::LandscapeEditor::c_class);
    }

    // One logical update, with a drawn frame before it when asked (the fades step with each
    // frame); the clock moves on by 100 ms.
    void Update(bool bFrame = true, uint32_t uGameClock = 0)
    {
        if (bFrame) {
            // The fade manager is there only if a test provided its class and the flow made it;
            // without it there are no fades to step.
            if (FadeMan* pFades = FadeMan::GetInstance()) pFades->GraphicalUpdate(0);
            flow->GraphicalUpdate(0);
        }
        flow->LogicalUpdate(uGameClock);
        // The clock moves after the logical update, so the step just run saw the time as it stood
        // before the call.
        TestNow() += 100;
    }

    // Updates (each with a frame) until the flow's main step is the one given, without overrides;
    // answers the main steps met on the way, each once in order.
    std::vector<std::string> RunTo(GameFlow::Step target, uint32_t uMaxUpdates = 400)
    {
        // The name is taken before each update, so the list begins with the step the flow is at
        // when RunTo is called and ends with the target. A step entered and left within one update
        // does not show. A step met again after another one is listed again, as StepBootVideo is
        // during boot.
        std::vector<std::string> met;
        for (uint32_t i = 0; i < uMaxUpdates; ++i) {
            const std::string name = StepName(flow->GetStep());
            if (met.empty() || met.back() != name) met.push_back(name);
            // While an override stands, the main step is already set but has not had its turn, so
            // reaching the target by name alone does not count.
            if (flow->GetStep() == target && !flow->GetOverrideStep()) return met;
            Update();
        }
        // 400 updates are 40 seconds on the test clock. ADD_FAILURE marks the test as failed and
        // goes on, so the caller still gets the list of steps and can print how far the flow came.
        ADD_FAILURE() << "the flow did not reach " << StepName(target) << "; it is at " << StepName(flow->GetStep());
        return met;
    }

    // Declared first and therefore destroyed after the flow and the task tree: messages raised
    // while those are made or released are captured too.
    QelAssertCapture asserts;
    QelPtr<TaskManager> tasks;
    QelPtr<TaskMan> taskMan;
    QelPtr<GameFlow> flow;

private:
    std::vector<std::pair<GUID, QelPtr<IXUnknown>>> m_provided;
    std::vector<QelClass*> m_classes;
};

TEST_F(GameFlowTest, BundlesLoadOnceByBitAndABitWithoutABundleNamesNoFile)
{
    EXPECT_STREQ(GameFlow::GetBundleFile(GameFlow::kBundle_InGame), "bundles:/In-Game.bdl");
    EXPECT_STREQ(GameFlow::GetBundleFile(GameFlow::kBundle_SuperBundleConsole), "bundles:/SuperBundleConsole.bdl");
    // 128 and 256 are single bits with no bundle behind them, and 3 has two bits set, so it names
    // no single bundle. The capture is cleared after each, or the first assertion would satisfy
    // the later checks.
    for (uint32_t uBit : {128u, 256u, 3u}) {
        EXPECT_STREQ(GameFlow::GetBundleFile(uBit), "") << uBit;
        EXPECT_TRUE(asserts.Saw("false")) << uBit;
        asserts.Clear();
    }
    // Five calls follow and three reach the resource manager: the second load of the GUI bundle
    // and the unload of a bundle that was never loaded leave no entry in the log.
    flow->LoadBundle(GameFlow::kBundle_Gui);
    flow->LoadBundle(GameFlow::kBundle_Gui);
    flow->UnloadBundle(GameFlow::kBundle_Weapons);
    // A failed load raises an assertion, yet the bundle's bit stays set: the weapons bit is what
    // GetLoadedBundles answers at the end.
    grm->failingBundles.insert("bundles:/Weapons.bdl");
    flow->LoadBundle(GameFlow::kBundle_Weapons);
    EXPECT_TRUE(asserts.Saw("((HRESULT)(hRes) >= 0)"));
    flow->UnloadBundle(GameFlow::kBundle_Gui);
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"load bundles:/Gui.bdl", "load bundles:/Weapons.bdl",
                                                   "unload bundles:/Gui.bdl"}));
    EXPECT_EQ(flow->GetLoadedBundles(), GameFlow::kBundle_Weapons);
}

TEST_F(GameFlowTest, BootRunsItsStepsInOrderAndLoadsTheBundlesOfEachPhase)
{
    // With this class provided the flow has a fade manager, so the boot also passes through its
    // fades as overrides of the main step.
    ProvideClass(&FadeMan::c_class);
    // Holds 0 until the legal screen starts to wait, then the time at which it did, and ~0u once
    // the wait has been measured. The last value is not 0, so the measurement cannot start again;
    // a further look at StepThemeSetup subtracts ~0u, which wraps to the current time plus 1 and
    // passes.
    uint32_t uLegalFrom = 0;
    std::vector<std::string> met;
    // Written out instead of calling RunTo because the legal screen is timed between updates. The
    // loop ends when LoadScriptLibraries is due but has not run, which is why that name is missing
    // from the expected list.
    for (uint32_t i = 0; i < 400 && (flow->GetStep() != &GameFlow::LoadScriptLibraries || flow->GetOverrideStep()); ++i) {
        const std::string name = StepName(flow->GetStep());
        if (met.empty() || met.back() != name) met.push_back(name);
        Update();
        if (flow->GetStep() == &GameFlow::StepLegalWait && !uLegalFrom) uLegalFrom = TestNow();
        if (uLegalFrom && flow->GetStep() == &GameFlow::StepThemeSetup) {
            EXPECT_GE(TestNow() - uLegalFrom, GameFlow::kLegalScreenMs);
            uLegalFrom = ~0u;
        }
    }
    // StepBootVideo is met three times: twice it starts a video, and the third time it finds the
    // list at its end and moves on to StepBootVideosDone.
    EXPECT_EQ(met, (std::vector<std::string>{
                       "StepBoot", "StepBootWait", "SetupGuiInput", "StepLoadFrontEndData", "StepWaitSignIn",
                       "StepQueueBundles", "StepPause1", "StepPause2", "StepPause3", "StepLegalScreen", "StepLegalWait",
                       "StepThemeSetup", "StepBootVideo", "StepBootVideoStart", "StepBootVideoWait", "StepBootVideo",
                       "StepBootVideoStart", "StepBootVideoWait", "StepBootVideo", "StepBootVideosDone",
                       "StepLoadWeapons", "StepEndBoot", "StepRenderOnce"}));
    EXPECT_EQ(Logged("load"), (std::vector<std::string>{
                                  "load bundles:/Startup.bdl", "load bundles:/core.bdl", "load bundles:/font.bdl",
                                  "load bundles:/BootGui.bdl", "load bundles:/SuperBundle.bdl",
                                  "load bundles:/WeaponParticles.bdl", "load bundles:/In-Game.bdl",
                                  "load bundles:/Gui.bdl", "load bundles:/Weapons.bdl"}));
    // The boot's own GUI bundle is the one thing given up on the way; the others stay loaded for
    // the front end.
    EXPECT_EQ(Logged("unload"), (std::vector<std::string>{"unload bundles:/BootGui.bdl"}));
    EXPECT_EQ(GameFlow::GetBootVideoIndex(), 0u) << "the list starts again";
    EXPECT_NE(FadeMan::GetInstance(), nullptr);
    EXPECT_TRUE(flow->GetLoadingScreen().IsShown()) << "the end of boot shows the loading screen";
}

TEST_F(GameFlowTest, QueuedBundlesWaitForTwoFramesEachAndHoldTheLegalScreenPastItsTime)
{
    // Starts at the step that fills the queue, so the earlier bundles of the boot are not in play.
    // The log is cleared once the legal screen waits, and from there on each entry comes from the
    // queue.
    flow->SetStep(&GameFlow::StepQueueBundles);
    RunTo(&GameFlow::StepLegalWait);
    CallLog().clear();

    // No frame, no load, however long the screen has stood.
    TestNow() += 20000;
    for (int i = 0; i < 5; ++i) Update(false);
    EXPECT_TRUE(CallLog().empty());
    EXPECT_EQ(flow->GetBundleQueue().size(), 4u);

    const char* const kOrder[] = {"load bundles:/SuperBundle.bdl", "load bundles:/WeaponParticles.bdl",
                                  "load bundles:/In-Game.bdl", "load bundles:/Gui.bdl"};
    // i is the number of bundles loaded so far. With i = 1 the log holds one entry, still holds
    // one after a first frame and its update, and holds two after the second frame. The step must
    // not change meanwhile, although the screen's time ran out long before.
    for (size_t i = 0; i < std::size(kOrder); ++i) {
        flow->GraphicalUpdate(0);
        Update(false);
        EXPECT_EQ(CallLog().size(), i) << "one frame is not enough";
        flow->GraphicalUpdate(0);
        Update(false);
        ASSERT_EQ(CallLog().size(), i + 1);
        EXPECT_EQ(CallLog().back(), kOrder[i]);
        EXPECT_EQ(flow->GetStep(), &GameFlow::StepLegalWait);
    }
    Update();
    Update();
    EXPECT_EQ(flow->GetStep(), &GameFlow::StepThemeSetup) << "the time is long past once the queue is empty";
}

TEST_F(GameFlowTest, SignInWaitsForThePlatformsStartUpBeforeTheInputServiceIsMade)
{
    FlowTestApp app;
    EXPECT_FALSE(app.IsCreatingInput()) << "the application's start makes no input service";
    PlatformTest::PlatformLayerScope layer;
    // Leaves the platform's start-up at a question nobody has answered yet. The sign-in step has
    // to hold there through three updates, and a single update after the answer both moves the
    // flow on and lets the application make its input service.
    layer.StartUntilBridgeAsked();
    flow->SetStep(&GameFlow::StepWaitSignIn);
    for (int i = 0; i < 3; ++i) Update();
    EXPECT_EQ(flow->GetStep(), &GameFlow::StepWaitSignIn);
    EXPECT_FALSE(app.IsCreatingInput());
    layer.AnswerBridge();
    Update();
    EXPECT_EQ(flow->GetStep(), &GameFlow::StepQueueBundles);
    EXPECT_TRUE(app.IsCreatingInput());
}

TEST_F(GameFlowTest, TheIntroVideoTakesTheLanguagesSuffix)
{
    // Languages 1 and 6 have no movie of their own here and fall back to the English one. A name
    // that takes no suffix comes back as it is: "Corvid" stays "Corvid" with language 4, which
    // turns the intro into "IntroMovie_GER".
    const struct
    {
        int32_t nLanguage;
        const char* pszName;
    } cases[] = {{0, "IntroMovie_ENG"}, {2, "IntroMovie_CZE"}, {3, "IntroMovie_FRA"}, {4, "IntroMovie_GER"},
                 {5, "IntroMovie_ITA"}, {6, "IntroMovie_ENG"}, {9, "IntroMovie_SPA"}, {1, "IntroMovie_ENG"}};
    for (const auto& c : cases) EXPECT_STREQ(GameFlow::GetBootVideoName("IntroMovie_", c.nLanguage).CStr(), c.pszName);
    EXPECT_STREQ(GameFlow::GetBootVideoName("Corvid", 4).CStr(), "Corvid");
}

TEST_F(GameFlowTest, TheBootVideoShowsTheItemOfTheScreensShapeAndMoviesOffEndTheVideos)
{
    GuiScreens gui;
    gui.AddScreen("BootVideo", {{"bootVideo43", Gui::VideoItemImpl::g_TypeId}, {"bootVideo", Gui::VideoItemImpl::g_TypeId}});
    ASSERT_TRUE(gui.Load());
    FlowTestApp app;
    app.SelectLanguage();
    // 1280 by 800 is a ratio of 1.6 and already counts as wide, while 1024 by 768 is 1.33 and
    // takes the 4:3 item. The third screen is wide again, which shows that the choice is made anew
    // for each start and not kept from the one before.
    const struct
    {
        uint32_t uWidth, uHeight;
        bool bWide;
    } screens[] = {{1280, 800, true}, {1024, 768, false}, {1920, 1080, true}};
    for (const auto& screen : screens) {
        app.SetScreen(screen.uWidth, screen.uHeight);
        // The step moves on through the list of videos, so the index goes back to 0 to show the
        // first one on each screen shape.
        GameFlow::SetBootVideoIndex(0);
        flow->SetStep(&GameFlow::StepBootVideo);
        RunTo(&GameFlow::StepBootVideoStart);
        const Gui::Ref<Gui::ListItemImpl> shown(flow->GetCurrentScreen());
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown.FindPath("bootVideo")->AreAnyFlags(Gui::kBaseFlag_Shown), screen.bWide) << screen.uWidth;
        EXPECT_EQ(shown.FindPath("bootVideo43")->AreAnyFlags(Gui::kBaseFlag_Shown), !screen.bWide) << screen.uWidth;
    }

    // With the movies off the first video gives up the rest: on to loading, no second screen.
    GameOptions::DisableMovies();
    GameFlow::SetBootVideoIndex(0);
    flow->SetStep(&GameFlow::StepBootVideo);
    EXPECT_EQ(RunTo(&GameFlow::StepLoadWeapons),
              (std::vector<std::string>{"StepBootVideo", "StepBootVideoStart", "StepBootVideosDone", "StepLoadWeapons"}));
    // The index has counted the first video and stays at 1, since the list was left early; after a
    // boot that runs through the whole list it is 0 again.
    EXPECT_EQ(GameFlow::GetBootVideoIndex(), 1u);
}

TEST_F(GameFlowTest, AVideoIsSkippedOnlyByAKeyPressedAfterAllKeysWereLetGo)
{
    FlowTestApp app;
    // Has to come before CreateMovieManager, which looks the class up by its identifier.
    ProvideClass(&FlowTestMovies::c_class);
    app.CreateMovieManager(0u);
    InputSystem::Initialise();
    const QelPtr<InputSource> keyboard = new InputSource("Keyboard", InputSystem::FindDevice("Keyboard"));
    InputSystem::AddSource(keyboard);
    // ASSERT_EQ returns from the function it stands in, here the lambda. That is why the lambda
    // returns nothing, and why a key name that is not found marks the test as failed without
    // ending it.
    const auto press = [&](const char* pszKey, float fValue) {
        uint32_t uIndex = 0;
        ASSERT_EQ(keyboard->FindActionByName(pszKey, uIndex), S_OK);
        keyboard->SetValue(uIndex, fValue);
    };

    // One update without a frame runs the start step and leaves the flow in StepBootVideoWait with
    // nothing drawn yet. The cases below begin from this point.
    const auto start = [&] {
        flow->SetStep(&GameFlow::StepBootVideoStart);
        Update(false);
    };
    start();
    press("Space", 1.0f);
    Update(false);
    EXPECT_EQ(flow->GetStep(), &GameFlow::StepBootVideoWait) << "nothing before a frame is drawn";
    for (int i = 0; i < 3; ++i) Update();
    EXPECT_EQ(flow->GetStep(), &GameFlow::StepBootVideoWait) << "a key held from before skips nothing";
    // The release needs an update of its own. That update sees no key down and lets the next press
    // count, which is why Return then ends the video at once although Space, held for longer, did
    // not.
    press("Space", 0.0f);
    Update();
    EXPECT_EQ(flow->GetStep(), &GameFlow::StepBootVideoWait);
    press("Return", 1.0f);
    Update();
    EXPECT_EQ(flow->GetStep(), &GameFlow::StepBootVideo);

    // A movie that may not be skipped plays to its end; the game's exit ends it too.
    press("Return", 0.0f);
    FlowTestMovies::bSkippable = false;
    start();
    Update();
    press("Escape", 1.0f);
    Update();
    EXPECT_EQ(flow->GetStep(), &GameFlow::StepBootVideoWait);
    FlowTestMovies::bPlaying = false;
    Update();
    EXPECT_EQ(flow->GetStep(), &GameFlow::StepBootVideo);
    // The movie plays again and still may not be skipped, so the exit state alone can end the wait
    // here.
    FlowTestMovies::bPlaying = true;
    start();
    Update();
    GameState::Get()->Set(GameState::kGameState_Exit);
    Update();
    EXPECT_EQ(flow->GetStep(), &GameFlow::StepBootVideo);
    // The manager is released inside the test, while its class is still registered; TearDown
    // unregisters the class.
    app.DestroyMovieManager();
}

// The front end's screens run their change: the sequencer, the animation and the effect slot,
// with or without the front end's start.
void FinishScreenChange()
{
    // Moves the three parts on by one front end frame per round. The limit of 100 rounds keeps a
    // change that never finishes from hanging the test; the caller's next check fails instead.
    for (int32_t i = 0; i < 100 && FeIsTransitioning(); ++i) {
        FeSequencerUpdate(kFeFrameMilliseconds);
        FeTransitionUpdate(kFeFrameMilliseconds);
        FeEffectUpdate(kFeFrameMilliseconds);
    }
}

TEST_F(GameFlowTest, TheFrontEndStartsItsChildrenAndMusicAndOnlyTheFirstEntryWaitsForThePortal)
{
    ProvideChildClasses();
    ProvideClass(&FeNewsTicker::c_class);
    PlatformTest::PlatformLayerScope layer;
    layer.StartUntilBridgeAsked();
    layer.AnswerBridge();  // the portal is asked for and not yet running
    GrubsTest::SoundTestScope::Options options;
    // The sound scope makes no sound manager and registers no class for one: the flow has to make
    // it as a child from the class ProvideChildClasses registered, and the test checks that it
    // did.
    options.bSoundMan = false;
    options.bRegisterSoundClass = false;
    GrubsTest::SoundTestScope sound({{"Fracas/Music/Frontend", 0, true}}, options);
    // A screen the boot hid under the GUI's root grid.
    Gui::Init(Gui::CoreSettings{{512.0f, 288.0f}, {1024.0f, 576.0f}});
    Gui::Ref<Gui::GridItemImpl> screen(new Gui::GridItemImpl);
    screen->SetId(Gui::Hash::Of("BootScreen"));
    screen->SetFlags(Gui::kBaseFlag_Shown, 0);
    FeGetGuiRootGrid().AddChild(screen);
    FePushScreenItem(FeGetGuiRootGrid(), screen.GetId(), nullptr);
    FeHideScreensUnder(FeGetGuiRootGrid());

    ::testing::internal::CaptureStdout();
    // The start step runs in a single update. The checks down to the child count look at what that
    // update alone did, before the flow moves on to StepFrontEndEntered.
    flow->SetStep(&GameFlow::StepFrontEndStart);
    Update();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Salvo: the front end is running; close the window or press Ctrl+C to quit.\n");
    EXPECT_TRUE(screen.IsShown()) << "the front end's start shows the screens again";
    EXPECT_EQ(Logged("load"), (std::vector<std::string>{"load bundles:/GuiBackMain.bdl"}));
    const SoundResourceMan::MusicTrack& music = sound.Resources().GetTrack(0);
    EXPECT_STREQ(music.group.CStr(), "Fracas/Music");
    EXPECT_STREQ(music.event.CStr(), "Fracas/Music/Frontend");
    EXPECT_EQ(sound.Playing(), std::vector<std::string>{"Fracas/Music/Frontend"}) << "track 0 plays";
    EXPECT_TRUE(sound.Resources().IsTrackStopped(1));
    EXPECT_NE(SoundMan::GetInstance(), nullptr);
    // The three children are the landscape lights, the sound manager and the landscape editor.
    uint32_t uChildren = 0;
    for (TaskObject* pChild = flow->GetFirstChild(); pChild; pChild = pChild->GetNextSibling()) ++uChildren;
    EXPECT_EQ(uChildren, 3u);

    EXPECT_EQ(RunTo(&GameFlow::StepWaitPortal), (std::vector<std::string>{"StepFrontEndEntered", "StepWaitPortal"}));
    EXPECT_EQ(PresenceHelper::GetPresenceMode(), 1u) << "the players show as being in the front end";
    for (int i = 0; i < 5; ++i) Update();
    EXPECT_EQ(flow->GetStep(), &GameFlow::StepWaitPortal) << "the first entry waits for the portal";
    // The answer from the portal is what releases the wait; five updates before it changed
    // nothing.
    layer.AnswerPortalAndStorage();
    RunTo(&GameFlow::StepFrontEndIdle);
    EXPECT_TRUE(flow->IsIdleInFrontEnd());
    ASSERT_NE(FeNewsTicker::GetInstance(), nullptr) << "the front end has its news ticker";
    EXPECT_EQ(FeNewsTicker::GetInstance()->GetSlideTarget(), 0) << "retracted until a screen shows it";

    // A match request leaves and hides the screens; the way back in waits for nothing even with
    // the portal gone.
    GameState::Get()->Set(GameState::kGameState_InMatch);
    RunTo(&GameFlow::StepDispatch);
    // One entry in the log stands for the editor, which is the child that logs its kill. The
    // others are checked below through their instance pointers.
    EXPECT_EQ(Logged("killed").size(), 1u) << "leaving kills the front end's children";
    EXPECT_EQ(SoundMan::GetInstance(), nullptr) << "the sound manager among them";
    EXPECT_EQ(LandscapeLights::GetInstance(), nullptr) << "and the landscape lights";
    EXPECT_EQ(FeNewsTicker::GetInstance(), nullptr) << "and the news ticker";
    EXPECT_FALSE(screen.IsShown());
    GameState::Get()->Set(GameState::kGameState_FrontEnd);
    layer.LosePortal();
    // Goes straight back to the start step without a match in between. The portal is lost at this
    // point, so a flow that waited again would stop at StepWaitPortal and the expected list would
    // not come out.
    flow->SetStep(&GameFlow::StepFrontEndStart);
    EXPECT_EQ(RunTo(&GameFlow::StepEnterFrontEnd),
              (std::vector<std::string>{"StepFrontEndStart", "StepFrontEndEntered", "StepEnterFrontEnd"}));
    EXPECT_FALSE(Platform::IsUiLocked()) << "each entry lets the UI lock go";

    // The lost portal waits for a running change, then empties the stack for the title.
    Gui::Ref<Gui::GridItemImpl> dialog(new Gui::GridItemImpl);
    // Starts a change of 0.3 seconds. The fixture's Update does not move the screen manager on, so
    // the change stays under way until FinishScreenChange runs it.
    FeGoToScreenItem(dialog, nullptr, 0.3f, 0);
    ASSERT_TRUE(FeIsTransitioning());
    RunTo(&GameFlow::StepPortalLost);
    for (int i = 0; i < 3; ++i) Update();
    EXPECT_EQ(flow->GetStep(), &GameFlow::StepPortalLost) << "the lost portal waits for the transition";
    FinishScreenChange();
    RunTo(&GameFlow::StepWaitPortal);
    EXPECT_EQ(FeGetScreenDepth(), 0) << "no title record: the reset leaves the stack empty";
    // The screen is marked for removal and not yet gone, so the reference held here can still be
    // asked for its flags.
    EXPECT_TRUE(screen->AreAnyFlags(Gui::kBaseFlag_KillPending));
    // Ends the screen manager inside the test, before TearDown shuts down the GUI its screens
    // belong to.
    FeScreenManagerDone();
}

TEST_F(GameFlowTest, EnteringTheFrontEndSendsEachPlayerWithAGamerOneStatusRequestOfKind3)
{
    GrubsTest::LocalUsers users;
    GrubsTest::RequestDouble requests;
    // Three players are made and the middle one has no gamer. The result must be exactly two
    // requests, for codes 11 and 12 in player order, so a request without a gamer code would show
    // up as an extra pair.
    ASSERT_NE(GrubsTest::LocalUsers::MakePeep(0, QelPlatform::MakeTestGamer(11)), kInvalidPeep);
    ASSERT_NE(GrubsTest::LocalUsers::MakePeep(1, QelPlatform::Gamer()), kInvalidPeep) << "a player without a gamer";
    ASSERT_NE(GrubsTest::LocalUsers::MakePeep(2, QelPlatform::MakeTestGamer(12)), kInvalidPeep);
    Platform::LockUi();  // as leaving the front end's previous screen left it

    flow->SetStep(&GameFlow::StepFrontEndEntered);
    Update();
    std::vector<std::pair<uint64_t, uint32_t>> status;
    for (const GrubsTest::RequestDouble::Sent& sent : requests.sent) {
        ASSERT_TRUE(sent.page.IsKind("PortalGamerStatusReq"));
        // Both start at 0, so a field the request does not carry fails the comparison below and
        // does not leave a stray value.
        uint64_t uGamerCode = 0;
        uint32_t uKind = 0;
        sent.page.Get("GamerCode", uGamerCode);
        sent.page.Get("Kind", uKind);
        status.emplace_back(uGamerCode, uKind);
    }
    EXPECT_EQ(status, (std::vector<std::pair<uint64_t, uint32_t>>{{11, 3}, {12, 3}}));
}

TEST_F(GameFlowTest, TheSessionReportForgetsThePlatformsPendingPrimaryUserOnlyWithoutAPrimaryUser)
{
    GrubsTest::LocalUsers users;
    const QelPlatform::Gamer pending = QelPlatform::MakeTestGamer(5);
    flow->SetStep(&GameFlow::StepIdle);
    Platform::Detail::State().pendingPrimaryUser = pending;
    // A game clock one past the next report makes the report due in this very update. The second
    // call reads the time again, because the first report has moved it on.
    flow->LogicalUpdate(flow->GetNextSessionReport() + 1);
    EXPECT_FALSE(Platform::GetPendingPrimaryUser()) << "no local user is the primary one";

    UserMan::SetPrincipal(GrubsTest::LocalUsers::MakePeep(0, QelPlatform::MakeTestGamer(77)));
    Platform::Detail::State().pendingPrimaryUser = pending;
    flow->LogicalUpdate(flow->GetNextSessionReport() + 1);
    EXPECT_TRUE(Platform::GetPendingPrimaryUser() == pending) << "a primary user leaves it alone";
    // The pending user is kept by the platform layer and not by the fixture, so the test clears
    // what it put there.
    Platform::ResetPendingPrimaryUser();
}

TEST_F(GameFlowTest, WithoutAPlatformOrScreensNothingWaitsAndTheEmptyFrontEndIsSaidOnce)
{
    // An observer is registered but no firing range callback is set, so the front end has to play
    // its music in the first part of the test.
    GameState::Get()->AddObserver([](void*) {}, nullptr);
    GameState::SetFiringRangeCallback(nullptr);
    GrubsTest::SoundTestScope::Options options;
    options.bSoundMan = false;
    options.bRegisterSoundClass = false;
    GrubsTest::SoundTestScope sound({{"Fracas/Music/Frontend", 0, true}}, options);
    ::testing::internal::CaptureStdout();
    flow->SetStep(&GameFlow::StepFrontEndStart);
    RunTo(&GameFlow::StepFrontEndIdle);
    // The front end is entered a second time within the same capture, and the expected output
    // holds the message once.
    flow->SetStep(&GameFlow::StepFrontEndStart);
    RunTo(&GameFlow::StepFrontEndIdle);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Salvo: the front end has no screen to show; close the window or press Ctrl+C to quit.\n");
    // No child classes were provided here, so the flow names the missing class and still reaches
    // its idle step.
    EXPECT_TRUE(asserts.Saw("GameFlow: no class is registered for LandscapeLights; going on without it"));

    // With the landscape editor's firing range registered the front end plays no music.
    EXPECT_FALSE(sound.Resources().IsTrackStopped(0));
    // Stops the track that the earlier entries started. Should the flow start music again, the
    // check after the update would find track 0 no longer stopped.
    sound.Resources().StopMusicTrack(0);
    // The same function pointer goes to the observer list and to the firing range setting, which
    // is how the editor's range counts as registered. A lambda that captures nothing converts to
    // such a pointer.
    const GameState::ObserverCallback pfnFiringRange = [](void*) {};
    GameState::Get()->AddObserver(pfnFiringRange, nullptr);
    GameState::SetFiringRangeCallback(pfnFiringRange);
    flow->SetStep(&GameFlow::StepFrontEndStart);
    Update();
    EXPECT_TRUE(sound.Resources().IsTrackStopped(0));
    EXPECT_TRUE(sound.Playing().empty());
    GameState::SetFiringRangeCallback(nullptr);
}

TEST_F(GameFlowTest, ClosingTheWindowInTheFrontEndLeadsThroughTheDispatchToShutdown)
{
    FlowTestApp app;
    flow->SetStep(&GameFlow::StepFrontEndStart);
    RunTo(&GameFlow::StepFrontEndIdle);
    // An extra child of the flow, which the shutdown has to remove. The reference keeps the object
    // itself alive beyond that.
    const QelPtr<BaseEntity> pEntity = new BaseEntity();
    taskMan->AddChild(flow, pEntity);
    app.RequestExit();
    // The request changes the game's state and leaves the loop running; the loop stops on the way
    // through the shutdown steps, so that they still get their updates.
    EXPECT_TRUE(app.IsRunning()) << "the flow ends the loop itself";
    EXPECT_EQ(RunTo(&GameFlow::StepIdle),
              (std::vector<std::string>{"StepFrontEndIdle", "StepLeaveFrontEnd", "StepDispatch", "StepShutdown",
                                        "StepShutdownWait", "StepShutdownFinal", "StepIdle"}));
    EXPECT_FALSE(app.IsRunning());
    EXPECT_FALSE(flow->GetLoadingScreen().IsShown()) << "nothing is loaded on the way out";
    EXPECT_EQ(flow->GetFirstChild(), nullptr);
    // The low 24 bits of a new handle are 0 again although pEntity is still held, so the numbering
    // was started afresh and did not simply run on.
    const QelPtr<BaseEntity> pNext = new BaseEntity();
    EXPECT_EQ(pNext->GetHandle() & 0xFFFFFF, 0u) << "the trackable registry starts again";
}

TEST_F(GameFlowTest, ShutdownWaitsForTheAnalyticsAtMostTenSecondsAndUnloadsInOrder)
{
    FlowTestApp app;
    ProvideClass(&FakeAnalytics::c_class);
    // The analytics stay busy for the whole test, so nothing but the time limit can end the wait.
    FakeAnalytics::bBusy = true;
    // Tries the bits one by one up to the core bundle and loads those that have a file. Asking for
    // a bit without a bundle raises an assertion, so the capture is cleared after the loop.
    for (uint32_t uBit = 1; uBit <= GameFlow::kBundle_Core; uBit <<= 1)
        if (*GameFlow::GetBundleFile(uBit)) flow->LoadBundle(uBit);
    asserts.Clear();
    CallLog().clear();
    GameState::Get()->Set(GameState::kGameState_Exit);
    flow->SetStep(&GameFlow::StepShutdown);
    const uint32_t uStart = TestNow();
    Update();
    EXPECT_EQ(Logged("analytics"), (std::vector<std::string>{"analytics Send"}));
    while (flow->GetStep() == &GameFlow::StepShutdownWait && TestNow() - uStart < 20000) Update();
    // The wait must last the full limit and end at most 200 ms after it, which is two updates of
    // 100 ms. The loop above gives up at 20000 ms, so a flow that never stops waiting fails here
    // instead of hanging.
    EXPECT_GE(TestNow() - uStart, GameFlow::kShutdownWaitMs);
    EXPECT_LE(TestNow() - uStart, GameFlow::kShutdownWaitMs + 200);
    RunTo(&GameFlow::StepIdle);
    // The order is the shutdown's own: the GUI and Startup bundles go late and the core bundle
    // last.
    EXPECT_EQ(Logged("unload"), (std::vector<std::string>{
                                    "unload bundles:/WeaponParticles.bdl", "unload bundles:/In-Game.bdl",
                                    "unload bundles:/Weapons.bdl", "unload bundles:/SuperBundle.bdl",
                                    "unload bundles:/Gui.bdl", "unload bundles:/Startup.bdl", "unload bundles:/core.bdl"}));
    EXPECT_FALSE(app.IsRunning());
}

TEST_F(GameFlowTest, TheMatchPairComesFromTheSpecificationAndTheFlowWaitsForItsEnd)
{
    // The match specification is one for the whole process. The first swap gives the test an empty
    // one and keeps the earlier contents in outside; the swap at the end puts them back.
    const auto outside = std::make_unique<MatchSpecImage>();
    MatchSpec::Swap(*outside);
    ProvideClass(&FlowTestMatchLogic::c_class);
    ProvideClass(&FlowTestMatchEnder::c_class);
    ProvideClass(&FakeAnalytics::c_class);
    FlowTestApp app;
    PlatformTest::PlatformLayerScope layer;
    layer.StartRunning();
    MatchSpec::SetFlowLogicClass(CLSID_FlowTestMatchLogic);
    MatchSpec::SetFlowEnderClass(CLSID_FlowTestMatchEnder);
    // Static because the hook is a plain function pointer, which a lambda with captures cannot
    // become. The value is assigned on a line of its own, so that it is set again when the test is
    // repeated in the same process.
    static bool s_bWaiting;
    s_bWaiting = true;
    GetGameHooks().pfnIsWaitingForMatchSpec = [] { return s_bWaiting; };
    GetGameHooks().pfnSendMatchSpec = [] { LogCall("send match spec"); };
    // Any value other than 0 will do: the check below has to see that making the match puts both
    // clocks back to 0.
    taskMan->SetTime(5000);

    flow->SetStep(&GameFlow::CreateFlowLogic);
    Update();
    // While the hook says the specification is still on its way, the step stays where it is; the
    // update after that makes the pair and sends the specification once.
    EXPECT_EQ(flow->GetStep(), &GameFlow::CreateFlowLogic) << "waiting for the host's specification";
    s_bWaiting = false;
    Update();
    EXPECT_EQ(taskMan->GetGameClock(), 0u);
    EXPECT_EQ(taskMan->GetGraphicalClock(), 0u);
    EXPECT_EQ(Logged("send"), (std::vector<std::string>{"send match spec"}));
    BaseFlowLogic* pLogic = flow->GetFlowLogic();
    ASSERT_NE(pLogic, nullptr);
    // The logic must be tied to its ender and signalled to prepare by the time the flow enters
    // StepInMatch, since the match begins from that signal.
    EXPECT_EQ(pLogic->GetEnder(), flow->GetFlowEnder());
    EXPECT_EQ(pLogic->GetSignal(), kSignal_Prepare);
    EXPECT_EQ(flow->GetStep(), &GameFlow::StepInMatch);

    // The logic is run by hand and goes from Prepare to Init. The flow's next update sees Init,
    // answers with Play and moves on to StepMatchEnding.
    pLogic->LogicalUpdate(0);
    Update();
    EXPECT_EQ(pLogic->GetSignal(), kSignal_Play);
    EXPECT_EQ(flow->GetStep(), &GameFlow::StepMatchEnding);
    EXPECT_EQ(Logged("analytics"), (std::vector<std::string>{"analytics MatchEnded"}));
    EXPECT_EQ(Platform::GetInviteCodaCount(), 1u);

    // The portal going down ends the turn now; the crash audit asks for the exit.
    const QelPtr<BaseTurnEnder> pTurnEnder = new BaseTurnEnder();
    layer.LosePortal();
    Update();
    EXPECT_EQ(pTurnEnder->GetSignal(), kSignal_Abort);
    Audit::RequestStop();
    Update();
    EXPECT_TRUE(GameState::Get()->IsState(GameState::kGameState_Exit));

    pLogic->SetSignal(kSignal_Dead);
    // The list starts with StepMatchReturn, so the flow is already there when RunTo is called: the
    // update that asked for the exit has ended the match.
    EXPECT_EQ(RunTo(&GameFlow::StepShutdown), (std::vector<std::string>{"StepMatchReturn", "StepShutdown"}));
    EXPECT_EQ(Platform::GetInviteCodaCount(), 0u);
    EXPECT_EQ(flow->GetFlowLogic(), nullptr);
    EXPECT_EQ(flow->GetFirstChild(), nullptr);
    MatchSpec::Swap(*outside);
}

// The window's close during a match, or on its results (which wait for a player), ends the match
// there: the flow does not wait for its logic to die and goes on to its shutdown. A round in play
// or on its results holds the tree locked; the match goes without a report of it. A round between
// the fades of a step holds the loading screen up: the shutdown ends its shows.
TEST_F(GameFlowTest, LeavingTheGameEndsAMatchWhoseLogicLivesOn)
{
    for (const bool bPlaying : {false, true}) {
        SCOPED_TRACE(bPlaying ? "playing" : "preparing");
        // Each pass needs a fresh flow and fixture, and the test framework calls SetUp once per
        // test. The first pass therefore takes down what the framework has just set up.
        TearDown();
        SetUp();
        const auto outside = std::make_unique<MatchSpecImage>();
        MatchSpec::Swap(*outside);
        ProvideClass(&FlowTestMatchLogic::c_class);
        ProvideClass(&FlowTestMatchEnder::c_class);
        FlowTestApp app;
        PlatformTest::PlatformLayerScope layer;
        layer.StartRunning();
        MatchSpec::SetFlowLogicClass(CLSID_FlowTestMatchLogic);
        MatchSpec::SetFlowEnderClass(CLSID_FlowTestMatchEnder);
        flow->SetStep(&GameFlow::CreateFlowLogic);
        GameState::Get()->Set(GameState::kGameState_InMatch);
        Update();
        ASSERT_NE(flow->GetFlowLogic(), nullptr);
        // Without this block the logic stays at Prepare and the flow in StepInMatch. With it the
        // flow stands in StepMatchEnding, with the tree locked and the creation of task objects
        // turned off, as they are during a round. The way out has to undo both.
        if (bPlaying) {
            flow->GetFlowLogic()->LogicalUpdate(0);
            Update();
            ASSERT_EQ(flow->GetStep(), &GameFlow::StepMatchEnding);
            TaskObject::SetCreationEnabled(false);
            taskMan->SetLocked(true);
        }
        flow->GetLoadingScreen().Show(false, false);
        // Made here so that it sees the way out alone. The assertion looked for below would mean
        // that the flow changed the tree while it was still locked.
        QelAssertCapture capture;
        app.RequestExit();
        const std::vector<std::string> steps = RunTo(&GameFlow::StepIdle);
        EXPECT_FALSE(capture.Saw("!m_bLocked"));
        EXPECT_FALSE(flow->GetLoadingScreen().IsShown());
        EXPECT_FALSE(taskMan->IsLocked());
        EXPECT_TRUE(TaskObject::IsCreationEnabled());
        // The match must be cleared away through its return step; a jump straight to the shutdown
        // would pass the other checks on the final step but not this one.
        EXPECT_NE(std::find(steps.begin(), steps.end(), "StepMatchReturn"), steps.end());
        EXPECT_EQ(flow->GetFlowLogic(), nullptr);
        EXPECT_EQ(flow->GetFirstChild(), nullptr);
        EXPECT_EQ(Platform::GetInviteCodaCount(), 0u);
        EXPECT_FALSE(app.IsRunning());
        MatchSpec::Swap(*outside);
    }
}

TEST_F(GameFlowTest, AMatchWithoutItsLogicClassEndsAtOnceAndTheMatchDrivesAreLetGo)
{
    const auto outside = std::make_unique<MatchSpecImage>();
    MatchSpec::Swap(*outside);
    ProvideClass(&FlowTestMatchEnder::c_class);
    ProvideClass(&LandscapeLights::c_class);
    MatchSpec::SetFlowLogicClass(CLSID_FlowTestMatchEnder);  // a class of the wrong kind
    MatchSpec::SetFlowEnderClass(CLSID_FlowTestMatchEnder);

    const QelPtr<IXStorage> previous = GetDefaultFileSystemStorage();
    const QelPtr<XMultiStorage> search = new XMultiStorage;
    search->AddStorage(previous);
    search->SetPrimaryStorage(previous);
    SetDefaultStorage(search);
    // The first three drives belong to a match and must be gone after it. The data drive points to
    // the same folder and must stay, which shows that drives are let go by name.
    for (const char* pszDrive : {"mission", "mission_scripts", "level", "data"}) search->MountDrive(pszDrive, "DataPC/", nullptr);

    flow->SetStep(&GameFlow::CreateFlowLogic);
    GameState::Get()->Set(GameState::kGameState_InMatch);
    // The flow still passes through StepInMatch and finds no logic there, so it goes on to the
    // return step and from there to the front end.
    EXPECT_EQ(RunTo(&GameFlow::StepFrontEndStart),
              (std::vector<std::string>{"CreateFlowLogic", "StepInMatch", "StepMatchReturn", "StepFrontEndStart"}));
    EXPECT_TRUE(asserts.Saw("m_FlowLogic->GetClass()->IsKindOf(XRUNTIME_CLASS(BaseFlowLogic))"));
    EXPECT_TRUE(GameState::Get()->IsState(GameState::kGameState_FrontEnd));
    XString path;
    for (const char* pszDrive : {"mission:/x", "mission_scripts:/x", "level:/x"})
        EXPECT_TRUE(XFAILED(search->ResolvePath(pszDrive, &path, nullptr))) << pszDrive;
    EXPECT_EQ(search->ResolvePath("data:/x", &path, nullptr), S_OK);

    // The match's landscape lights went with the match; the front end's are the one manager.
    Update();
    EXPECT_FALSE(asserts.Saw("c_pTheInstance == 0"));
    uint32_t uLights = 0;
    for (TaskObject* pChild = flow->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
        if (QelDynamicCast<LandscapeLights>(pChild)) ++uLights;
    EXPECT_EQ(uLights, 1u);
    EXPECT_NE(LandscapeLights::GetInstance(), nullptr);
    SetDefaultStorage(previous);
    MatchSpec::Swap(*outside);
}

TEST_F(GameFlowTest, SessionTimeGoesOutEveryThirtySecondsOfGameTimeWithNoSecondLost)
{
    GrubsTest::LocalUsers users;
    ProvideClass(&FakeAnalytics::c_class);
    FlowTestApp app;
    const QelPlatform::Gamer gamer = QelPlatform::MakeTestGamer(77);
    const uint32_t uPeep = GrubsTest::LocalUsers::MakePeep(0, gamer);
    ASSERT_NE(uPeep, kInvalidPeep);
    UserMan::SetPrincipal(uPeep);
    app.StartSession(10000);
    flow->SetStep(&GameFlow::StepIdle);

    // The session starts at 10000. At 12500 it is 2.5 s old: 2 s go out and 12000 is kept as the
    // time reported up to. At 14200 another 2.2 s have passed since then, so 2 s go out and 14000
    // is kept. The total, 2 + 2, matches the longest session time of 4. The game clock decides
    // when: after the report at 33 the next is not sent at 30033 but at 30066.
    const struct
    {
        uint32_t uNow, uGameClock;
        std::vector<std::string> metrics;
    } updates[] = {
        {12500, 33, {"metric 77 TotalSessionTimeSeconds Session 2 0", "metric 77 MaxSessionTimeSeconds Session 2 1"}},
        {13000, 30033, {}},
        // 2.2 s since the last report's whole seconds, not 1.7 s since it was made.
        {14200, 30066, {"metric 77 TotalSessionTimeSeconds Session 2 0", "metric 77 MaxSessionTimeSeconds Session 4 1"}},
    };
    for (const auto& update : updates) {
        CallLog().clear();
        // The clock is set outright and the flow's logical update called directly, because the
        // fixture's Update would add 100 ms of its own.
        TestNow() = update.uNow;
        flow->LogicalUpdate(update.uGameClock);
        EXPECT_EQ(Logged("metric"), update.metrics) << update.uNow;
    }
    EXPECT_EQ(app.GetLastSessionReportTime(), 14000u);

    // A match start puts the game clock back to 0 and leaves the next report where it was.
    const uint32_t uNext = flow->GetNextSessionReport();
    // Called as an ordinary method, without setting it as the step, because its effect on the game
    // clock is what matters here.
    flow->CreateFlowLogic();
    EXPECT_EQ(flow->GetNextSessionReport(), uNext);
    CallLog().clear();
    // The game clock is now 33 and the next report lies at more than 30000, so nothing is due.
    flow->LogicalUpdate(taskMan->GetGameClock() + 33);
    EXPECT_TRUE(Logged("metric").empty());
}

TEST_F(GameFlowTest, TheDeveloperStartLoadsOnlyALevelTheGamesDrivesReach)
{
    const auto outside = std::make_unique<MatchSpecImage>();
    MatchSpec::Swap(*outside);
    const QelPtr<IXStorage> previous = GetDefaultFileSystemStorage();
    const QelPtr<XMultiStorage> search = new XMultiStorage;
    search->AddStorage(previous);
    search->SetPrimaryStorage(previous);
    SetDefaultStorage(search);
    search->MountDrive("data", "DataPC/", nullptr);
    search->MountDrive("common", "commondata/", nullptr);
    // A drive that is mounted but leads outside the game's folders. Its level must be refused just
    // like the absolute path, so being reachable through some drive is not enough.
    search->MountDrive("elsewhere", "/etc/", nullptr);
    // Turns on the developer start, which StepEnterFrontEnd then carries out with the level named
    // in the options.
    GameOptions::SetTrue("AutoExec");

    const struct
    {
        const char* pszLevel;
        bool bMounted;
    } cases[] = {{"data:/Levels/Orchard.txt", true}, {"elsewhere:/passwd", false}, {"/etc/passwd", false}};
    for (const auto& c : cases) {
        asserts.Clear();
        // The first case mounts the level drive; left in place, it would make the refused levels
        // look as if they had been loaded.
        search->UnmountDrive("level");
        GameState::Get()->Reset();
        GameOptions::GetTree()->MakePath("Level")->SetValue(c.pszLevel);
        flow->SetStep(&GameFlow::StepEnterFrontEnd);
        Update();
        XString path;
        EXPECT_EQ(XSUCCEEDED(search->ResolvePath("level:/x", &path, nullptr)), c.bMounted) << c.pszLevel;
        if (c.bMounted) {
            // The level drive is the folder of the level file: "data:/Levels/Orchard.txt" makes it
            // "DataPC/Levels/", and "level:/x" resolves below that.
            EXPECT_STREQ(path.CStr(), "DataPC/Levels/x");
        }
        const std::string refusal =
            std::string("GameFlow: the level \"") + c.pszLevel + "\" is not loaded: only files inside the run folder or QEL_DEV_ROOT are";
        EXPECT_EQ(asserts.Saw(refusal.c_str()), !c.bMounted) << c.pszLevel;
        // The match is asked for in all three cases; a refused level leaves the level drive
        // unmounted but does not stop the start.
        EXPECT_TRUE(GameState::Get()->IsState(GameState::kGameState_InMatch)) << c.pszLevel;
    }
    SetDefaultStorage(previous);
    MatchSpec::Swap(*outside);
}

}  // namespace
}  // namespace GameFlowTest
