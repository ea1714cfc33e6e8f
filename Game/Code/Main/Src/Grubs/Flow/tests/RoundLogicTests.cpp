#include "FlowTestSupport.h"
#include "TallyTestAnalytics.h"

#include "Grubs/tests/CallLog.h"
#include "Grubs/tests/MeshDoubles.h"
#include "Grubs/tests/SoundTestSupport.h"

#include "Landscape/tests/LandscapeTestSupport.h"

#include "Grubs/AI/AIMan.h"
#include "Grubs/Cameras/CameraMan.h"
#include "Grubs/Creatures/BaseGrubPlacerLogic.h"
#include "Grubs/Flow/BaseMatchStats.h"
#include "Grubs/Flow/BaseRoundLogic.h"
#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/CheckpointStore.h"
#include "Grubs/Flow/Fanfare.h"
#include "Grubs/Flow/InGameHelper.h"
#include "Grubs/Flow/InGameMenu.h"
#include "Grubs/Flow/ScoreKeeper.h"
#include "Grubs/Game/BaseParticleEffect.h"
#include "Grubs/Game/FadeMan.h"
#include "Grubs/Game/GameApp.h"
#include "XS/XCamera.h"
#include "Grubs/Game/LoadingScreen.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Game/ThemeMan.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/Landscape/LandGenData.h"
#include "Grubs/Landscape/PreviewLandData.h"
#include "Grubs/Landscape/RandomLandscape.h"
#include "Grubs/Landscape/SmokeEffect.h"
#include "Grubs/Online/Platform.h"
#include "Grubs/Users/LogicalGuiInput.h"
#include "Grubs/World/DynamicWaterPC.h"

#include "QelScript/QelScript.h"
#include "QelScript/Runtime.h"
#include "XBase/QelAssertCapture.h"
#include "XBase/QelLoggingHooks.h"
#include "XBase/XMemStorage.h"
#include "app/QelTaskAppBase.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace RoundLogicTest {

using GrubsTest::CallLog;

inline constexpr GUID kTestTurnLogicId = QelMakeGuid("{7A3C1E52-0B4D-4F61-9E27-5D8A6C4B3F10}");
inline constexpr GUID kTestTurnEnderId = QelMakeGuid("{7A3C1E52-0B4D-4F61-9E27-5D8A6C4B3F11}");

// Ready the update after Prepare, in play the update after Play; once its ender has a verdict it
// leaves, then dies, one step an update. A flag makes it die before it is ready.
class RoundTestTurnLogic : public BaseTurnLogic
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    void Start() override {}
    uint32_t LogicalUpdate(uint32_t) override
    {
        if (s_bDieAtOnce && GetSignal() == kSignal_Prepare) SetSignal(kSignal_Dead);
        const bool bVerdict = GetEnder() && !GetEnder()->IsSignalled(kSignal_None);
        switch (GetSignal()) {
            case kSignal_Prepare: SetSignal(kSignal_Init); break;
            case kSignal_Play: SetSignal(kSignal_Playing); break;
            case kSignal_Playing:
                if (bVerdict) SetSignal(kSignal_Leave);
                break;
            case kSignal_Leave: SetSignal(kSignal_Dead); break;
            default: break;
        }
        return 33;
    }

    static inline bool s_bDieAtOnce = false;
};

class RoundTestTurnEnder : public BaseFlowEnder
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)
};

GRUBS_IMPLEMENT_TASK_CLASS(RoundTestTurnLogic, BaseTurnLogic, XEntityClass, &kTestTurnLogicId);
GRUBS_IMPLEMENT_TASK_CLASS(RoundTestTurnEnder, BaseFlowEnder, XEntityClass, &kTestTurnEnderId);

XMemoryStream* g_pRoundLogCapture = nullptr;
const QelLoggingHooks kRoundLogHooks = {
    [] { return S_OK; }, [] { return S_OK; }, [](bool, XLogOutput, const char*) -> IXSequentialStream* { return nullptr; },
    [](IXSequentialStream*) {},
    [](XLogOutput output) -> IXSequentialStream* { return output == kLogOutput_Information ? g_pRoundLogCapture : nullptr; },
};

// Just what a round's theme load needs: the three landscape bundles and the physics objects.
constexpr const char* kOrchardGroups = R"(Groups { Orchard { Type = Theme; Theme {
    BundleName = "bundles:/Orchard.bdl"; ExtrasBundleName = "bundles:/OrchardExtras.bdl";
    LandscapeBundleName = "bundles:/OrchardLandscape.bdl"; PreviewBundle = "bundles:/OrchardPreview.bdl";
    Physics { Objects { Barrel { } } }
    DynamicWaterColour { red = 1; green = 2; blue = 3; alpha = 4; }
} } })";

class RoundLogicTest : public ::FlowTest::FlowTest
{
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        ThemeMan::ResetState();
        CheckpointStore::Clear();
        InGameMenu::Destroy();
        g_InGameMenuLock = 0;
        RoundTestTurnLogic::s_bDieAtOnce = false;
        BaseRoundLogic::SetRoundVictory(false);
        ASSERT_EQ(QelScript::Initialise(), S_OK);
        log = XMemoryStream::Create();
        g_pRoundLogCapture = log;
        m_pOldLogHooks = QelSetLoggingHooks(&kRoundLogHooks);
        grm = Provide(CLSID_XGraphicalResourceManager, new GrubsTest::FakeGraphicalResourceManager);
        groups = new ResourceGroupMan();
        std::string text = kOrchardGroups;
        const QelPtr<XStaticStream> pStream = XStaticStream::Create(text.data(), static_cast<uint32_t>(text.size()));
        ASSERT_EQ(groups->LoadScriptLibrary(pStream, "scripts:/Scripts/Test.txt"), S_OK);

        MatchSpec::SetNumRounds(1);
        g_Ms.CurrentRound = 0;
        MatchSpec::SetNumTeams(2);
        MatchSpec::SetNumAlliances(2);
        for (uint32_t a = 0; a < 2; ++a) {
            MatchSpec::SetNumAllianceTeams(a, 1);
            MatchSpec::SetAllianceTeam(a, 0, a);
        }
        MatchSpec::SetThemeHash(0, QelScript::HashName("Orchard"));
        MatchSpec::SetTurnLogicClass(0, kTestTurnLogicId);
        MatchSpec::SetTurnEnderClass(0, kTestTurnEnderId);
        MatchSpec::SetBriefLogicClass(0, CLSID_BaseBriefLogic);
        MatchSpec::SetRoundEndScreenClass(0, CLSID_BaseBriefLogic);
        MatchSpec::SetRoundSeed(0, 77);

        for (QelClass* pClass : {&BaseRoundLogic::c_class, &RoundTestTurnLogic::c_class, &RoundTestTurnEnder::c_class,
                                 &BaseRoundStats::c_class, &BaseMatchStats::c_class, &BaseBriefLogic::c_class})
            ProvideClass(pClass);
        asserts.Clear();
    }

    // The round and its match statistics go with the root's children, as a flow's end takes them.
    void DropRound()
    {
        taskMan->KillChildren(root);
        round = nullptr;
        matchStats = nullptr;
    }

    void TearDown() override
    {
        round = nullptr;
        ender = nullptr;
        matchStats = nullptr;
        InGameMenu::Destroy();
        Linker::Clear();
        g_InGameMenuLock = 0;
        // A round that ended took the UI lock back for the flow; no flow follows it here.
        if (Platform::IsUiLocked()) Platform::UnlockUi();
        taskMan->SetLocked(false);
        TaskObject::SetCreationEnabled(true);
        QelSetLoggingHooks(m_pOldLogHooks);
        g_pRoundLogCapture = nullptr;
        groups = nullptr;
        ThemeMan::ResetState();
        QelScript::Shutdown();
        FlowTest::TearDown();
    }

    // A round logic under the root, given its ender as the match logic gives it.
    void MakeRound()
    {
        matchStats = CreateFlowObject<TaskObject>(root, CLSID_BaseMatchStats, "stats");
        // In the tree, so that a restore sets its verdict back too.
        ender = new ::FlowTest::TestRoundEnder();
        taskMan->AddChild(root, ender);
        round = CreateFlowObject<BaseRoundLogic>(root, CLSID_BaseRoundLogic, ::FlowTest::kLogicKind);
        ASSERT_TRUE(round);
        round->Prepare(ender);
    }

    // Updates until the round reaches the state (at most a limit of passes); the passes taken.
    uint32_t RunTo(int32_t nState, uint32_t uLimit = 400)
    {
        uint32_t uPasses = 0;
        while (round->GetUpdate() != nState && uPasses < uLimit) {
            Run(1);
            ++uPasses;
        }
        EXPECT_EQ(round->GetUpdate(), nState);
        return uPasses;
    }

    // Plays the round up to its result: the match logic's go-ahead, then the round ender's verdict.
    void PlayToVerdict(int32_t nVerdict)
    {
        RunTo(BaseRoundLogic::kUpdate_WaitPlay);
        round->Play();
        RunTo(BaseRoundLogic::kUpdate_Playing);
        ender->Signal(nVerdict);
    }

    std::string TakeLog()
    {
        uint32_t uEnd = 0;
        log->Seek(0, kSeekCurrent, &uEnd);
        XStreamMapping mapping{};
        log->GetMapping(&mapping);
        std::string text(reinterpret_cast<const char*>(mapping.pData), uEnd);
        log->SetSize(0);
        log->Seek(0, kSeekSet, nullptr);
        return text;
    }

    QelPtr<BaseRoundLogic> round;
    QelPtr<::FlowTest::TestRoundEnder> ender;
    QelPtr<TaskObject> matchStats;
    QelPtr<ResourceGroupMan> groups;
    GrubsTest::FakeGraphicalResourceManager* grm = nullptr;
    QelPtr<XMemoryStream> log;

private:
    const QelLoggingHooks* m_pOldLogHooks = nullptr;
};

TEST_F(RoundLogicTest, RunsARoundFromSetUpToTeardownWithItsSignals)
{
    MakeRound();
    RunTo(BaseRoundLogic::kUpdate_WaitTurnLogic);
    EXPECT_TRUE(round->IsThemeLoaded());
    EXPECT_EQ(g_InGameMenuLock, 1);
    EXPECT_FALSE(g_bRestartAllowed);
    ASSERT_TRUE(round->GetTurnLogic());
    EXPECT_EQ(round->GetSignal(), kSignal_Prepare);

    RunTo(BaseRoundLogic::kUpdate_WaitPlay);
    EXPECT_EQ(round->GetSignal(), kSignal_Init);
    Run(5);
    EXPECT_EQ(round->GetUpdate(), BaseRoundLogic::kUpdate_WaitPlay) << "waits for the go-ahead";

    round->Play();
    RunTo(BaseRoundLogic::kUpdate_WaitPlaying);
    EXPECT_FALSE(TaskObject::IsCreationEnabled());
    EXPECT_TRUE(taskMan->IsLocked());
    RunTo(BaseRoundLogic::kUpdate_Playing);
    EXPECT_EQ(round->GetSignal(), kSignal_Playing);
    EXPECT_EQ(round->GetRoundStartSnapshot().GetFlags(), DataSnapshot::kFlags_Round);
    EXPECT_TRUE(g_bRestartAllowed);
    EXPECT_EQ(g_InGameMenuLock, 0) << "released once the briefing starts";

    ender->Signal(kSignal_Done);
    RunTo(BaseRoundLogic::kUpdate_RoundOver);
    EXPECT_EQ(round->GetTurnEnder()->GetSignal(), kSignal_Abort) << "an undecided turn ender is told to stop";
    EXPECT_EQ(round->GetSignal(), kSignal_Leave);
    TakeLog();
    RunTo(BaseRoundLogic::kUpdate_Dead);
    EXPECT_EQ(round->GetSignal(), kSignal_Dead);
    EXPECT_TRUE(TaskObject::IsCreationEnabled());
    EXPECT_FALSE(taskMan->IsLocked());
    const std::string trace = TakeLog();
    const size_t uStart = trace.find("BaseRoundLogic::Update_WaitDead3() start\n");
    ASSERT_NE(uStart, std::string::npos) << trace;
    for (const char* pszStep : {"calls ThemeMan::UnloadResources() start", "calls ThemeMan::UnloadResources() end",
                                "Update_WaitDead3() - 1", "Update_WaitDead3() - 2", "Update_WaitDead3() - 3",
                                "BaseRoundLogic::Update_WaitDead3() end\n"}) {
        const size_t uAt = trace.find(pszStep, uStart);
        EXPECT_NE(uAt, std::string::npos) << pszStep;
    }
    EXPECT_EQ(trace.substr(trace.size() - std::strlen("BaseRoundLogic::Update_WaitDead3() end\n")),
              "BaseRoundLogic::Update_WaitDead3() end\n");
    EXPECT_FALSE(round->IsThemeLoaded());
}

// The round asks its placer to place every creature and waits for it before the scripts run;
// teleport-in starts after the briefing, and play waits for it. The application counts the round.
TEST_F(RoundLogicTest, WaitsForThePlacerAndTeleportInAndCountsTheRound)
{
    GameApp app;
    ProvideClass(&BaseGrubPlacerLogic::c_class);
    MatchSpec::SetPlacerLogicClass(0, CLSID_BaseGrubPlacerLogic);
    MakeRound();
    RunTo(BaseRoundLogic::kUpdate_WaitPlacement);
    const QelPtr<BaseGrubPlacerLogic> pPlacer = round->GetPlacer();
    ASSERT_TRUE(pPlacer);
    EXPECT_TRUE(pPlacer->IsPlaced()) << "asked to place every creature, it did in its first update";
    pPlacer->SetIdle();
    Run(5);
    EXPECT_EQ(round->GetUpdate(), BaseRoundLogic::kUpdate_WaitPlacement);
    pPlacer->SetPlaced();
    RunTo(BaseRoundLogic::kUpdate_WaitPlay);

    round->Play();
    RunTo(BaseRoundLogic::kUpdate_StartPlay);
    EXPECT_EQ(pPlacer->GetLive().m_PlacerState, 4u) << "teleport-in";
    EXPECT_TRUE(pPlacer->IsTeleportInDone()) << "nobody is left to come in";
    pPlacer->SetTeleportInState(0);
    Run(5);
    EXPECT_EQ(round->GetUpdate(), BaseRoundLogic::kUpdate_StartPlay);
    pPlacer->SetTeleportInState(9);
    RunTo(BaseRoundLogic::kUpdate_Playing);
    EXPECT_EQ(round->GetPlacer(), nullptr) << "released when play starts";

    EXPECT_EQ(app.GetRoundsPlayed(), 0u);
    ender->Signal(kSignal_Done);
    RunTo(BaseRoundLogic::kUpdate_Dead);
    EXPECT_EQ(app.GetRoundsPlayed(), 1u);
    DropRound();
}

TEST_F(RoundLogicTest, TheMatchHasTheLargeSmokeSceneAndTheFrontEndGetsItsSmallOneBack)
{
    auto smoke = std::make_unique<SmokeEffect>();  // no resources here: it is reported and builds nothing
    smoke->SetSmokeScene(true);
    asserts.Clear();
    MakeRound();
    RunTo(BaseRoundLogic::kUpdate_WaitLand5);
    EXPECT_EQ(smoke->GetSmokeProjection().fRight, SmokeEffect::kLargeProjection.fRight);
    PlayToVerdict(kSignal_Done);
    RunTo(BaseRoundLogic::kUpdate_Dead);
    EXPECT_EQ(smoke->GetSmokeProjection().fRight, SmokeEffect::kSmallProjection.fRight);
}

TEST_F(RoundLogicTest, HoldsTheClocksWhileLoadingAndFadesOverNinetyPasses)
{
    MatchSpec::SetRoundFlag3(0, true);  // the loading screen comes back after the generator's
    MakeRound();
    RunTo(BaseRoundLogic::kUpdate_LoadTheme);
    EXPECT_EQ(round->GetUpdateSub(), BaseRoundLogic::kUpdateSub_ShowBegin);
    // Three fade steps of 30 passes each, then the theme loads; the clock stands throughout (the
    // generator screen's land is built over such a fade).
    uint32_t uPasses = 0;
    uint32_t uLatestClock = 0;
    while (round->GetUpdate() != BaseRoundLogic::kUpdate_WaitLand5 && uPasses < 200) {
        Run(1);
        ++uPasses;
        uLatestClock = std::max(uLatestClock, taskMan->GetGameClock());
    }
    EXPECT_EQ(uPasses, 91u);
    EXPECT_EQ(uLatestClock, 0u);
    RunTo(BaseRoundLogic::kUpdate_WaitInit1);
    EXPECT_EQ(taskMan->GetGameClock(), 0u);
    Run(2);
    EXPECT_GT(taskMan->GetGameClock(), 0u) << "the world runs from the set-up on";
}

// Where no screen can be shown (or the program shows none), a round made on the generator screen
// plays the land the screen shows for its specification: the screen's land data, filled from the
// round (its stored mask variant among it, which the match's own land data would draw again),
// then handed to the match as the screen's close hands it. No screen, no report for it.
TEST_F(RoundLogicTest, ARoundMadeOnTheGeneratorScreenPlaysTheScreensLandWithoutTheScreen)
{
    for (const bool bShows : {false, true}) {
        SCOPED_TRACE(bShows);
        TakeLog();
        BaseRoundLogic::SetShowsGeneratorScreen(bShows);
        MatchSpec::SetRoundFlag3(0, true);
        MatchSpec::SetLandSeed(0, 4321);
        MatchSpec::SetLandKind(0, 2);
        MatchSpec::SetLandMask(0, 3);
        g_PreviewLandData.SetFromMatchSpec();
        g_PreviewLandData.m_Seed = 1;
        g_PreviewLandData.m_MaskVariant = 0;
        MakeRound();
        RunTo(BaseRoundLogic::kUpdate_MakeLand);
        EXPECT_EQ(g_PreviewLandData.m_Seed, 4321u);
        EXPECT_EQ(g_PreviewLandData.m_LandType, 2u);
        EXPECT_EQ(g_PreviewLandData.m_MaskVariant, 3u);
        RunTo(BaseRoundLogic::kUpdate_LoadTheme);
        EXPECT_EQ(g_LandData, &g_LandGenData) << "the match's own land data from the hand-over on";
        EXPECT_EQ(MatchSpec::GetLandSeed(), 4321u);
        EXPECT_EQ(MatchSpec::GetLandMask(), 3u);
        if (!bShows) {
            EXPECT_EQ(TakeLog().find("generator screen cannot be opened"), std::string::npos) << "none was to be shown";
        }
        taskMan->SetLocked(false);
        DropRound();
        TaskObject::SetCreationEnabled(true);
    }
    BaseRoundLogic::SetShowsGeneratorScreen(true);
    MatchSpec::SetRoundFlag3(0, false);
    g_LandData = nullptr;
}

uint32_t g_uRoundFadeNow = 0;
uint32_t RoundFadeClock()
{
    return g_uRoundFadeNow;
}

// The fade manager and the loading screen of the game flow, on a clock that stands still.
struct RoundScreens
{
    RoundScreens() : pfnOldClock(FadeMan::SetClock(&RoundFadeClock)), fades(new FadeMan()) {}
    ~RoundScreens()
    {
        fades = nullptr;
        FadeMan::SetClock(pfnOldClock);
    }
    // The alpha the running fade starts from; -1 when no fade runs.
    float FadeStart()
    {
        if (fades->IsFadeFinished()) return -1.0f;
        fades->GraphicalUpdate(0);
        return fades->GetCurrentColour().a;
    }

    FadeMan::Clock pfnOldClock;
    QelPtr<FadeMan> fades;
    LoadingScreen screen;
};

// The loading screen the game flow put up stays over the whole set-up of a round made without the
// generator screen; a round that had the generator screen fades it back in over the theme's load.
// Either way it is gone, with no hold left, once play begins, and the round fades in from black.
TEST_F(RoundLogicTest, TheLoadingScreenCoversTheSetUpUntilThePlayBegins)
{
    for (const bool bGenerator : {false, true}) {
        SCOPED_TRACE(bGenerator);
        RoundScreens screens;
        screens.screen.Show(false, false);  // as the game flow leaves the front end
        MatchSpec::SetRoundFlag3(0, bGenerator);
        MakeRound();
        RunTo(BaseRoundLogic::kUpdate_LoadTheme);
        EXPECT_EQ(screens.screen.IsShown(), !bGenerator) << "hidden for the generator screen";
        if (bGenerator) {
            EXPECT_FLOAT_EQ(screens.FadeStart(), 1.0f) << "from opaque black to clear";
            Run(60);
            EXPECT_TRUE(screens.screen.IsShown());
            EXPECT_FLOAT_EQ(screens.FadeStart(), 0.0f) << "from clear to opaque black, over the loading screen";
            screens.fades->StopFade();
        } else {
            EXPECT_EQ(round->GetUpdateSub(), BaseRoundLogic::kUpdateSub_None);
        }

        RunTo(BaseRoundLogic::kUpdate_WaitPlay);
        EXPECT_TRUE(screens.screen.IsShown()) << "up while the round is made";
        round->Play();
        RunTo(BaseRoundLogic::kUpdate_Playing);
        EXPECT_FALSE(screens.screen.IsShown());
        EXPECT_EQ(screens.screen.GetRefCount(), 0);
        g_uRoundFadeNow = 1000;  // every fade started so far has run its course
        screens.fades->GraphicalUpdate(0);
        EXPECT_FLOAT_EQ(screens.fades->GetCurrentColour().a, 0.0f) << "the round is seen, not left under black";
        g_uRoundFadeNow = 0;
        taskMan->SetLocked(false);
        DropRound();
        TaskObject::SetCreationEnabled(true);
    }
    MatchSpec::SetRoundFlag3(0, false);
}

TEST_F(RoundLogicTest, ATurnLogicThatDiesBeforeItIsReadyTakesTheLoadingScreenDown)
{
    RoundScreens screens;
    screens.screen.Show(false, false);  // as the game flow leaves the front end
    RoundTestTurnLogic::s_bDieAtOnce = true;
    MakeRound();
    RunTo(BaseRoundLogic::kUpdate_WaitTurnLogic);
    EXPECT_TRUE(screens.screen.IsShown());
    RunTo(BaseRoundLogic::kUpdate_WaitTurnDead);
    EXPECT_FALSE(screens.screen.IsShown());
    // The teardown shows it again; the game flow takes it down in the front end.
    RunTo(BaseRoundLogic::kUpdate_Dead);
    EXPECT_EQ(screens.screen.GetRefCount(), 1);
    EXPECT_FALSE(asserts.Saw("m_RefCount >= 0"));
}

TEST_F(RoundLogicTest, ARestartFreezesTheRunningFadeWhereItStands)
{
    RoundScreens screens;
    MakeRound();
    PlayToVerdict(kSignal_Stop);
    screens.fades->StartColourFade({0, 0, 0, 0}, {0, 0, 0, 1}, 1000, "PostProcess:Fade");
    g_uRoundFadeNow = 500;
    screens.fades->GraphicalUpdate(0);
    for (int i = 0; i < 50 && !screens.fades->IsFadeFinished(); ++i) Run(1);
    EXPECT_TRUE(screens.fades->IsFadeFinished()) << "the restart ends the fade";
    g_uRoundFadeNow = 900;
    screens.fades->GraphicalUpdate(0);
    EXPECT_FLOAT_EQ(screens.fades->GetCurrentColour().a, 0.5f);
    RunTo(BaseRoundLogic::kUpdate_Playing);
    g_uRoundFadeNow = 0;
}

TEST_F(RoundLogicTest, GivesTheRoundUpWhenTheThemeDoesNotLoad)
{
    MatchSpec::SetThemeHash(0, QelScript::HashName("Nowhere"));
    MakeRound();
    RunTo(BaseRoundLogic::kUpdate_Dead);
    EXPECT_EQ(ender->GetSignal(), kSignal_Abort);
    EXPECT_EQ(round->GetSignal(), kSignal_Dead);
    EXPECT_FALSE(round->GetTurnLogic());
    const std::string trace = TakeLog();
    EXPECT_NE(trace.find("BaseRoundLogic : the theme's resources did not load; the round is abandoned\n"), std::string::npos);
    EXPECT_EQ(trace.find("calls ThemeMan::UnloadResources()"), std::string::npos);
}

TEST_F(RoundLogicTest, ATurnLogicThatDiesBeforeItIsReadyEndsTheRound)
{
    RoundTestTurnLogic::s_bDieAtOnce = true;
    MakeRound();
    RunTo(BaseRoundLogic::kUpdate_WaitTurnLogic);
    Run(2);
    EXPECT_EQ(round->GetSignal(), kSignal_Leave);
    RunTo(BaseRoundLogic::kUpdate_Dead);
}

TEST_F(RoundLogicTest, TheDayCycleWrapsEveryDayLengthFromTheFirstUpdate)
{
    struct Case
    {
        float fSeconds;
        uint32_t uPasses;  // after the first update with statistics
    } const cases[] = {
        {0.0f, 50}, {0.9f, 50},  // below a whole second: no cycle
        {10.0f, 0},              // the cycle starts at the first update's game time
        {10.0f, 100}, {2.0f, 100},  // the last wraps
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fSeconds);
        MatchSpec::SetTimeOfDay(0, 0.25f);
        MatchSpec::SetDayNightDuration(0, c.fSeconds);
        MakeRound();
        RunTo(BaseRoundLogic::kUpdate_WaitPlacement);
        Run(c.uPasses);
        const BaseRoundStats* pStats = BaseRoundStats::GetInstance();
        ASSERT_TRUE(pStats);
        // The first of the passes starts the cycle at its own game time.
        const uint32_t uElapsed = c.uPasses ? (c.uPasses - 1) * 33u : 0u;
        const float fFraction =
            c.fSeconds >= 1.0f ? static_cast<float>(uElapsed % (static_cast<uint32_t>(c.fSeconds) * 1000u)) /
                                     static_cast<float>(static_cast<uint32_t>(c.fSeconds) * 1000u)
                               : 0.0f;
        EXPECT_NEAR(pStats->GetTimeOfDay(), std::fmod(0.25f + fFraction, 1.0f), 1e-6f);
        DropRound();
    }
}

TEST_F(RoundLogicTest, TheResultFollowsTheDrawActionOrTheWinner)
{
    struct Case
    {
        uint32_t uDrawAction;
        int32_t nWinner;
        bool bCampaign;
        int32_t nEnder;       // the round ender afterwards
        bool bDrawn;          // the round-drawn flag
        uint32_t uWins0;      // alliance 0's round wins
        bool bVictory;
    } const cases[] = {
        {0, -1, false, kSignal_Done, true, 0, false},
        {1, -1, false, kSignal_Redo, false, 0, false},
        {2, -1, true, kSignal_Redo, false, 0, false},
        {0, 0, true, kSignal_Done, false, 1, true},
        {0, 1, true, kSignal_Done, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uDrawAction * 10 + c.nWinner);
        MatchSpec::SetRoundValue1(0, c.uDrawAction);
        MatchSpec::SetCampaignName(c.bCampaign ? "Campaign" : "");
        MatchSpec::SetMissionName(c.bCampaign ? "Mission" : "");
        MatchSpec::SetRoundSeed(0, 77);
        BaseRoundLogic::SetRoundVictory(!c.bVictory);
        MakeRound();
        PlayToVerdict(kSignal_Done);
        BaseRoundStats::GetInstance()->SetWinningAlliance(c.nWinner);
        // What the logical generator draws next, in order: seed, land seed, kind below 4.
        RandomGenerator expected = tasks->GetLogicalRandomState();
        RunTo(BaseRoundLogic::kUpdate_FocusCamera);
        EXPECT_EQ(ender->GetSignal(), c.nEnder);
        const auto* pMatch = BaseMatchStats::GetInstance();
        EXPECT_EQ(pMatch->GetNobodyWon(), c.bDrawn);
        EXPECT_EQ(pMatch->GetAllianceRoundWins(0), c.uWins0);
        if (c.bCampaign) {
            EXPECT_EQ(BaseRoundLogic::GetRoundVictory(), c.bVictory);
        }
        if (c.uDrawAction == 2 && c.nWinner < 0) {
            TaskManager drawer;
            drawer.SetLogicalRandomState(expected);
            EXPECT_EQ(MatchSpec::GetRoundSeed(0), drawer.LogicalRandom());
            EXPECT_EQ(MatchSpec::GetLandSeed(0), drawer.LogicalRandom());
            EXPECT_EQ(MatchSpec::GetLandKind(0), drawer.LogicalRandomBelow(4));
        }
        taskMan->SetLocked(false);
        DropRound();
        TaskObject::SetCreationEnabled(true);
    }
}

// The score keeper starts with the round, is pumped by it and hears that the match is over when
// the round-end screen starts or the round is given up; a won mission counts for the winner's
// gamer with the round's time.
TEST_F(RoundLogicTest, DrivesTheScoreKeeperAndCountsAWonMission)
{
    QelHelp::QelTaskAppBase app;
    ProvideClass(&::FlowTest::TallyTestAnalytics::c_class);
    GrubsTest::LocalUsers users;
    GrubsTest::LocalUsers::MakePeep(0, QelPlatform::MakeTestGamer(10), 0, 0);
    MatchSpec::SetCampaignName("Campaign");
    MatchSpec::SetMissionName("Mission");
    for (const int32_t nVerdict : {kSignal_Done, kSignal_Abort}) {
        SCOPED_TRACE(nVerdict);
        ScoreKeeper::Reset();
        ScoreKeeper::SetGameMode(kMatchKind_Campaign);
        CallLog().clear();
        MakeRound();
        EXPECT_EQ(ScoreKeeper::GetPump(), &ScoreKeeper::Pump_EnterPlay);
        Run(2);
        EXPECT_EQ(ScoreKeeper::GetPump(), &ScoreKeeper::Pump_Finish);
        PlayToVerdict(nVerdict);
        BaseRoundStats::GetInstance()->SetWinningAlliance(0);
        BaseRoundStats::GetInstance()->SetElapsedRoundTime(61234);
        EXPECT_FALSE(ScoreKeeper::IsMatchOver());
        RunTo(BaseRoundLogic::kUpdate_Dead);
        EXPECT_TRUE(ScoreKeeper::IsMatchOver());
        EXPECT_EQ(ScoreKeeper::GetPump(), nullptr);
        const bool bCounted = std::find(CallLog().begin(), CallLog().end(), "mission 10 Mission Completed Campaign/SinglePlayer 1 0") != CallLog().end();
        EXPECT_EQ(bCounted, nVerdict == kSignal_Done) << ::testing::PrintToString(CallLog());
        DropRound();
    }
    ScoreKeeper::Reset();
}

TEST_F(RoundLogicTest, ARestartPutsTheRoundBackToTheStartOfPlay)
{
    MakeRound();
    PlayToVerdict(kSignal_Stop);
    RunTo(BaseRoundLogic::kUpdate_AfterPlay);
    RunTo(BaseRoundLogic::kUpdate_Playing);
    EXPECT_EQ(ender->GetSignal(), kSignal_None) << "the verdict went with the restore";
    EXPECT_EQ(round->GetSignal(), kSignal_Playing);
    EXPECT_TRUE(taskMan->IsLocked());
    EXPECT_FALSE(TaskObject::IsCreationEnabled());
}

TEST_F(RoundLogicTest, ARestartWithoutAStartSnapshotGivesTheRoundUp)
{
    QelScript::Shutdown();  // the take of the script section fails
    MakeRound();
    PlayToVerdict(kSignal_Stop);
    EXPECT_FALSE(g_bRestartAllowed);
    asserts.Clear();
    RunTo(BaseRoundLogic::kUpdate_Dead);
    EXPECT_EQ(ender->GetSignal(), kSignal_Abort);
    QelScript::Initialise();
}

TEST_F(RoundLogicTest, ARestoredBlockThatMakesNoSenseIsTornDownOrResumedSafely)
{
    MakeRound();
    RunTo(BaseRoundLogic::kUpdate_WaitPlacement);
    std::string block = Block(*round);
    ASSERT_EQ(block.size(), 41u);

    // A main state beyond the table: reported, then given up.
    const int32_t nBad = 40;
    std::memcpy(block.data(), &nBad, 4);
    Restore(*round, block);
    asserts.Clear();
    Run(1);
    EXPECT_EQ(TakeConditions(), std::vector<std::string>{"false"});
    EXPECT_EQ(round->GetUpdate(), BaseRoundLogic::kUpdate_WaitTurnDead);
    EXPECT_EQ(ender->GetSignal(), kSignal_Abort);

    // A fade half-way with an oversized timer: the fade runs first, its timer at most 30 passes.
    const int32_t words[3] = {BaseRoundLogic::kUpdate_WaitPlacement, BaseRoundLogic::kUpdateSub_Settle, 0};
    std::memcpy(block.data(), &words[0], 8);
    const int32_t nTimer = 5000;
    std::memcpy(block.data() + 20, &nTimer, 4);
    Restore(*round, block);
    Run(30);
    EXPECT_EQ(round->GetUpdateSub(), BaseRoundLogic::kUpdateSub_None);
    EXPECT_EQ(round->GetUpdate(), BaseRoundLogic::kUpdate_WaitPlacement);
}

TEST_F(RoundLogicTest, ARetryFromTheCheckpointResumesOnlyFromAValidSlot)
{
    struct Case
    {
        bool bCheckpoint;
        bool bDamaged;  // a checkpoint whose restore is refused
        bool bResumes;
    } const cases[] = {{false, false, false}, {true, false, true}, {true, true, false}};
    MatchSpec::SetIsNetworkGame(true);  // the snapshots leave the GUI users out
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bCheckpoint * 10 + c.bDamaged);
        MakeRound();
        PlayToVerdict(kSignal_Done);
        if (c.bCheckpoint) {
            CheckpointStore::Advance();
            Run(1);
        }
        if (c.bDamaged) {
            const uint8_t bytes[4] = {1, 0, 0, 0};
            CheckpointStore::GetSnapshot(0).SetData(bytes, 4, 100);
        }
        static_cast<BaseMatchStats*>(matchStats.operator->())->SetScreenFlagB(1);
        RunTo(BaseRoundLogic::kUpdate_EndScreen);
        const auto* pMatch = BaseMatchStats::GetInstance();
        if (c.bResumes) {
            for (uint32_t i = 0; i < 20 && round->GetUpdate() == BaseRoundLogic::kUpdate_EndScreen; ++i) Run(1);
            // The checkpoint was taken while play ended: the restore puts the round back there.
            EXPECT_LT(round->GetUpdate(), BaseRoundLogic::kUpdate_RoundOver);
            RunTo(BaseRoundLogic::kUpdate_Dead);
            EXPECT_EQ(pMatch->GetScreenFlagA(), 0);
        } else {
            RunTo(BaseRoundLogic::kUpdate_Dead);
            EXPECT_EQ(pMatch->GetScreenFlagA(), 1) << "the retry-round flag";
        }
        CheckpointStore::Clear();
        taskMan->SetLocked(false);
        DropRound();
        TaskObject::SetCreationEnabled(true);
        asserts.Clear();
    }
    MatchSpec::SetIsNetworkGame(false);
}

TEST_F(RoundLogicTest, MakesTheAIServicesOnlyForAComputerTeamAndReportsEachMissingClassOnce)
{
    ProvideClass(&AIMan::c_class);
    const std::string influenceMap = "{85872E5D-97B3-4B37-9EC6-AEAE2CC25D1D}";
    for (const bool bAI : {false, true}) {
        SCOPED_TRACE(bAI);
        ResetFlowObjectReports();
        MatchSpec::SetAIName(1, bAI ? "Cpu" : "");
        MakeRound();
        RunTo(BaseRoundLogic::kUpdate_WaitPlacement);
        EXPECT_EQ(AIMan::GetInstance() != nullptr, bAI);
        size_t uAIReports = 0;
        for (const std::string& condition : TakeConditions())
            if (condition.find(influenceMap) != std::string::npos) ++uAIReports;
        EXPECT_EQ(uAIReports, bAI ? 1u : 0u);
        DropRound();
        EXPECT_EQ(AIMan::GetInstance(), nullptr) << "the service goes with the round";
    }
}

// The round's results are shown over the world it leaves on the screen: from the round's end the
// HUD (the creatures' name plates and health, the clock) shows nothing through them.
TEST_F(RoundLogicTest, TheHudGoesWhenTheRoundIsOver)
{
    ProvideClass(&HudMan::c_class);
    MakeRound();
    PlayToVerdict(kSignal_Done);
    const HudMan* pHud = HudMan::GetInstance();
    ASSERT_TRUE(pHud);
    EXPECT_TRUE(pHud->IsVisible()) << "the HUD is up while the round plays";
    RunTo(BaseRoundLogic::kUpdate_EndScreen);
    EXPECT_FALSE(pHud->IsVisible());
}

// The teams' speech banks are loaded with the round's world and unloaded when the round is killed.
TEST_F(RoundLogicTest, TheRoundLoadsItsTeamsSpeechBanksAndTheKillUnloadsThem)
{
    GrubsTest::SoundTestScope::Options options;
    options.bSoundMan = false;
    options.speechBanks = {"Classic", "Pirate"};
    options.unloadedGroups = {"Speech/Classic", "Speech/Pirate"};
    GrubsTest::SoundTestScope sound({{"Speech/Classic/Hello"}, {"Speech/Pirate/Hello"}}, options);
    MatchSpec::SetSpeechBank(0, "Pirate");
    MatchSpec::SetSpeechBank(1, "");
    MakeRound();
    RunTo(BaseRoundLogic::kUpdate_WaitPlay);
    EXPECT_TRUE(sound.Resources().IsSpeechBankLoaded("Pirate"));
    EXPECT_FALSE(sound.Resources().IsGroupLoaded("Speech/Classic")) << "a team without a bank loads none";
    taskMan->KillChildren(root);
    EXPECT_FALSE(sound.Resources().IsSpeechBankLoaded("Pirate"));
    round = nullptr;
    matchStats = nullptr;
    MatchSpec::SetSpeechBank(0, "");
}

// The fireworks are made before play locks the tree and go with the teardown; they are asked for
// when a person here plays the winning side (or the match counts every win as a person's), play
// only on the round-end screen and are stopped once the turn logic is gone.
TEST_F(RoundLogicTest, TheFanfarePlaysForALocalPersonsWinOnTheRoundEndScreen)
{
    GrubsTest::LocalUsers users;
    ASSERT_EQ(GrubsTest::LocalUsers::MakePeep(0, nullptr, 0, 0), 0u);
    ASSERT_EQ(GrubsTest::LocalUsers::MakePeep(1, nullptr, 0, 1), 1u);
    ProvideClass(&BaseParticleEffect::c_class);
    const GrubsTest::SoundTestScope sound({{"Fracas/Weapons/Fireworks", 0, true}});
    struct Case
    {
        int32_t nWinner;
        const char* pszTeam1Ai;  // the computer player of team 1; team 0 is a person
        bool bTeam1Local;        // whether a peep here plays team 1
        uint32_t uMatchMode;
        bool bFanfare;
    } const cases[] = {
        {0, "", true, 0, true},       // a person here won
        {1, "Cpu", true, 0, false},   // the computer's win
        {1, "", false, 0, false},     // a person elsewhere won
        {1, "Cpu", true, 1, true},    // every win counts as a person's
        {-1, "", true, 0, false},     // a draw
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nWinner * 100 + c.bTeam1Local * 10 + c.uMatchMode);
        MatchSpec::SetAIName(1, c.pszTeam1Ai);
        UserMan::SetTeam(1, c.bTeam1Local ? 1 : -1);
        MatchSpec::SetMatchMode(c.uMatchMode);
        MakeRound();
        RunTo(BaseRoundLogic::kUpdate_WaitPlay);
        round->Play();
        RunTo(BaseRoundLogic::kUpdate_StartPlay);
        EXPECT_FALSE(Fanfare::IsActive());
        RunTo(BaseRoundLogic::kUpdate_WaitPlaying);
        ASSERT_TRUE(Fanfare::IsActive());
        for (uint32_t i = 0; i < Fanfare::kEffectCount; ++i)
            EXPECT_EQ(taskMan->FindParent(Fanfare::GetEffect(i)), static_cast<TaskObject*>(round)) << i;
        RunTo(BaseRoundLogic::kUpdate_Playing);
        ender->Signal(kSignal_Done);
        BaseRoundStats::GetInstance()->SetWinningAlliance(c.nWinner);
        RunTo(BaseRoundLogic::kUpdate_FocusCamera);
        EXPECT_EQ(Fanfare::IsEnabled(), c.bFanfare);
        bool bPlayed = false;
        for (uint32_t uPass = 0; round->GetUpdate() != BaseRoundLogic::kUpdate_ReleaseUi && uPass < 400; ++uPass) {
            Run(1);
            bPlayed |= Fanfare::GetSound() && Fanfare::GetSound()->IsPlaying();
        }
        EXPECT_EQ(bPlayed, c.bFanfare);
        EXPECT_FALSE(Fanfare::IsEnabled()) << "stopped";
        RunTo(BaseRoundLogic::kUpdate_Dead);
        EXPECT_FALSE(Fanfare::IsActive());
        EXPECT_EQ(Fanfare::GetEffect(0), nullptr);
        DropRound();
    }
    MatchSpec::SetMatchMode(0);
    MatchSpec::SetAIName(1, "");
}

// ---- The checkpoint ring ---------------------------------------------------------------------

// The 3-D landscape is textured and shown while the world is built, play starts with no redraw
// pending and the collision copy of the spans up to date, and teardown leaves the generator idle.
TEST_F(RoundLogicTest, ShowsTheLandscapeAndHandsItOverToPlayAndToTheNextRound)
{
    LandscapeTest::LandscapeScope scope;
    scope.landscape->CreateLandscape(0, 64, 32, false, false, false);
    LandscapeTest::BuildPixels(scope.landscape->GetSpanArray(), 64, 32, [](int, int row) { return row >= 24; });
    // The solid pixels of column 1.
    const auto solidRows = [](const SpanArray& spans) {
        uint32_t uCount = 0;
        for (uint32_t y = 0; y < 32; ++y) uCount += spans.IsPixelSolid(1, y) ? 1u : 0u;
        return uCount;
    };
    LandscapeTest::FakeLandscape3D& renderer = *LandscapeTest::FakeLandscape3D::Last();
    renderer.calls.clear();
    QelPtr<RandomLandscape> generator = new RandomLandscape();
    MakeRound();

    RunTo(BaseRoundLogic::kUpdate_WaitLand5);
    EXPECT_EQ(renderer.Names(), std::vector<std::string>{"LoadLandTextures"});
    renderer.SetVisible(false);
    RunTo(BaseRoundLogic::kUpdate_Pause7);
    EXPECT_TRUE(renderer.visible);
    EXPECT_EQ(renderer.Names().back(), "UpdateWholeTexture");
    renderer.SetVisible(false);
    RunTo(BaseRoundLogic::kUpdate_WaitPlacement);
    EXPECT_TRUE(renderer.visible) << "shown again once the world is built";

    scope.landscape->m_bRedraw = true;
    scope.landscape->m_GougeCount = 3;
    EXPECT_EQ(solidRows(scope.landscape->GetWaterSpanArray()), 0u);
    PlayToVerdict(kSignal_Done);
    EXPECT_FALSE(scope.landscape->m_bRedraw);
    EXPECT_EQ(scope.landscape->m_GougeCount, 0u);
    EXPECT_EQ(solidRows(scope.landscape->GetWaterSpanArray()), 8u);

    generator->SetStage(RandomLandscape::Finished);
    RunTo(BaseRoundLogic::kUpdate_Dead);
    EXPECT_EQ(generator->GetStage(), RandomLandscape::Invalid);
    taskMan->KillChildren(root);
    round = nullptr;
    generator = nullptr;
}

// The UI lock the flow took when it left the front end is released once the creatures are
// placed and the scripts ran: from then on the players' input reaches the round. The round
// takes it back when it ends.
TEST_F(RoundLogicTest, HoldsTheUiLockOpenWhileTheRoundPlays)
{
    Platform::LockUi();  // as the flow leaves the front end
    MakeRound();
    RunTo(BaseRoundLogic::kUpdate_WaitPlacement);
    EXPECT_TRUE(Platform::IsUiLocked());
    RunTo(BaseRoundLogic::kUpdate_WaitTurnLogic);
    EXPECT_FALSE(Platform::IsUiLocked());
    PlayToVerdict(kSignal_Done);
    RunTo(BaseRoundLogic::kUpdate_Dead);
    EXPECT_TRUE(Platform::IsUiLocked()) << "the flow's again at the round's end";
    Platform::UnlockUi();
}

// The dynamic water leaves the round logic's children when the world is built and runs on under
// the root, alive and enabled, until the round is torn down.
TEST_F(RoundLogicTest, TheDynamicWaterRunsOnUnderTheRootOnceTheWorldIsBuilt)
{
    ProvideClass(&DynamicWaterPC::c_class);
    MakeRound();
    RunTo(BaseRoundLogic::kUpdate_WaitPlacement);
    DynamicWaterMan* pWater = DynamicWaterMan::GetInstance();
    ASSERT_NE(pWater, nullptr);
    EXPECT_EQ(taskMan->FindParent(pWater), static_cast<TaskObject*>(root));
    EXPECT_FALSE(pWater->IsDisabled());
    taskMan->KillChildren(root);
    round = nullptr;
    EXPECT_EQ(DynamicWaterMan::GetInstance(), nullptr);
}

// An entity of the round under the root (as gadgets, payloads and sounds hang there), counting
// its kills.
class RootEntity : public TaskObject
{
public:
    void OnKill() override { ++kills; }
    int kills = 0;
};

// The round's teardown kills what the round hung under the root (its water and entities), each
// once, and leaves the flow's objects that were there before it; the next round then makes its
// world anew without a report of a leftover, and the teardowns report nothing either.
TEST_F(RoundLogicTest, TheTeardownKillsTheRoundsEntitiesUnderTheRootSoTheNextRoundStartsClean)
{
    ProvideClass(&DynamicWaterPC::c_class);
    const QelPtr<RootEntity> flowObject = new RootEntity();
    taskMan->AddChild(root, flowObject);
    for (int nRound = 0; nRound < 2; ++nRound) {
        SCOPED_TRACE(nRound);
        MakeRound();
        RunTo(BaseRoundLogic::kUpdate_WaitPlacement);
        const QelPtr<RootEntity> entity = new RootEntity();
        taskMan->AddChild(root, entity);
        const QelPtr<DynamicWaterMan> pWater = DynamicWaterMan::GetInstance();
        ASSERT_TRUE(pWater);
        PlayToVerdict(kSignal_Done);
        RunTo(BaseRoundLogic::kUpdate_Dead);
        EXPECT_EQ(entity->kills, 1);
        EXPECT_EQ(taskMan->FindParent(entity), nullptr);
        EXPECT_EQ(taskMan->FindParent(pWater), nullptr);
        EXPECT_EQ(taskMan->FindParent(flowObject), static_cast<TaskObject*>(root));
        EXPECT_EQ(taskMan->FindParent(round), static_cast<TaskObject*>(root)) << "the match logic kills the round";
        const std::vector<std::string> reports = TakeConditions();
        for (const char* pszLeftOver : {"c_pTheInstance == 0", "!m_bLocked"})
            EXPECT_EQ(std::count(reports.begin(), reports.end(), pszLeftOver), 0) << pszLeftOver;
        // As the match logic ends a round.
        taskMan->Kill(round, root);
        taskMan->Kill(ender, root);
        taskMan->Kill(matchStats, root);
        round = nullptr;
        ender = nullptr;
        matchStats = nullptr;
    }
    EXPECT_EQ(flowObject->kills, 0);
    EXPECT_EQ(DynamicWaterMan::GetInstance(), nullptr);
}

// The round's end puts the application's main camera back on its default view: the menus after a
// match draw their background and creatures through it.
TEST_F(RoundLogicTest, TheTeardownGivesTheMainCameraItsDefaultViewBack)
{
    struct CameraApp : GameApp
    {
        void SetMainCamera(IXCamera* pCamera) { m_pCamera = pCamera; }
    } app;
    app.HandleOption("/W", "1280");
    app.HandleOption("/H", "720");
    const QelPtr<XCamera> main(new XCamera());
    app.SetMainCamera(main);
    main->SetPosition(512.0f, 420.0f, 1900.0f);
    main->SetTarget(512.0f, 120.0f, 0.0f);
    MakeRound();
    RunTo(BaseRoundLogic::kUpdate_WaitPlay);
    round->Play();
    RunTo(BaseRoundLogic::kUpdate_Playing);
    ender->Signal(kSignal_Done);
    RunTo(BaseRoundLogic::kUpdate_RoundOver);
    EXPECT_EQ(main->GetPosition().z, 1900.0f) << "the round's end still shows the round";
    RunTo(BaseRoundLogic::kUpdate_Dead);
    EXPECT_EQ(main->GetPosition().x, 0.0f);
    EXPECT_EQ(main->GetPosition().y, 0.0f);
    EXPECT_EQ(main->GetPosition().z, 600.0f);
    EXPECT_EQ(main->GetTarget().x, 0.0f);
    EXPECT_EQ(main->GetTarget().y, 0.0f);
    EXPECT_EQ(main->GetFrustum().fNear, 30.0f);
    DropRound();
}

// A round made on the landscape screen holds the preview bundles from its set-up to its teardown,
// the screen's own hold in between loading nothing more, so each round of a match loads them once
// (the resource manager refuses a bundle loaded twice: every round after the first was refused).
TEST_F(RoundLogicTest, ARoundOnTheGeneratorScreenHoldsThePreviewBundlesUntilItsTeardown)
{
    const auto previewCalls = [] {
        std::vector<std::string> calls;
        for (const std::string& call : CallLog())
            if (call.find("Preview.bdl") != std::string::npos) calls.push_back(call);
        CallLog().clear();
        return calls;
    };
    BaseRoundLogic::SetShowsGeneratorScreen(false);
    MatchSpec::SetRoundFlag3(0, true);
    for (uint32_t uRound = 0; uRound < 2; ++uRound) {
        SCOPED_TRACE(uRound);
        CallLog().clear();
        MakeRound();
        RunTo(BaseRoundLogic::kUpdate_LoadTheme);
        EXPECT_EQ(previewCalls(), (std::vector<std::string>{"load bundles:/OrchardPreview.bdl", "load bundles:/CommonPreview.bdl"}));
        ASSERT_EQ(ThemeMan::LoadPreviewBundles(), S_OK);  // the screen's hold
        ThemeMan::UnloadPreviewBundles();
        EXPECT_TRUE(previewCalls().empty());
        PlayToVerdict(kSignal_Done);
        RunTo(BaseRoundLogic::kUpdate_Dead);
        EXPECT_EQ(previewCalls(), (std::vector<std::string>{"unload bundles:/OrchardPreview.bdl", "unload bundles:/CommonPreview.bdl"}));
        DropRound();
        TaskObject::SetCreationEnabled(true);
    }
    BaseRoundLogic::SetShowsGeneratorScreen(true);
    MatchSpec::SetRoundFlag3(0, false);
}

// The camera manager gets the introduction's far zoom only in a round with the introduction camera.
TEST_F(RoundLogicTest, TakesTheIntroductionZoomOnlyWithTheIntroductionCamera)
{
    ProvideClass(&CameraMan::c_class);
    for (const bool bIntro : {false, true}) {
        SCOPED_TRACE(bIntro);
        MatchSpec::SetRoundFlag33(0, bIntro);
        MakeRound();
        RunTo(BaseRoundLogic::kUpdate_WaitPlacement);
        ASSERT_NE(CameraMan::GetInstance(), nullptr);
        const int32_t nIntro = round->GetCamIntroReqId();
        EXPECT_EQ(nIntro != -1, bIntro);
        if (bIntro) {
            const CameraRequest request = CameraMan::GetInstance()->GetRequest(nIntro);
            EXPECT_EQ(request.m_eType, kRequestType_Zoom);
            EXPECT_EQ(request.m_uValue, static_cast<uint32_t>(kRequestTypeZoom_Far));
        }
        DropRound();
        TaskObject::SetCreationEnabled(true);
    }
}

TEST(CheckpointStore, AdvancesRoundTheRingAndRestoresOnlyAValidSlot)
{
    QelAssertCapture asserts;  // the queued takes fail without a task tree
    CheckpointStore::Clear();
    EXPECT_EQ(CheckpointStore::GetCurrent(), 2u);
    EXPECT_FALSE(CheckpointStore::AnyValid());
    EXPECT_FALSE(CheckpointStore::RestoreCurrent());

    CheckpointStore::Advance();
    EXPECT_EQ(CheckpointStore::GetCurrent(), 0u);
    EXPECT_TRUE(CheckpointStore::IsValid(0));
    EXPECT_TRUE(CheckpointStore::GetSnapshot(0).IsPending()) << "a take is queued";
    for (uint32_t uSlot : {1u, 2u, 0u}) {
        DataSnapshot::ProcessToDos();
        CheckpointStore::Advance();
        EXPECT_EQ(CheckpointStore::GetCurrent(), uSlot);
    }
    EXPECT_TRUE(CheckpointStore::AnyValid());
    DataSnapshot::ProcessToDos();
    EXPECT_FALSE(CheckpointStore::RestoreCurrent()) << "its take failed: there is no task tree";
    CheckpointStore::Clear();
    EXPECT_FALSE(CheckpointStore::AnyValid());
    EXPECT_FALSE(CheckpointStore::RestoreCurrent());
}

}  // namespace RoundLogicTest
