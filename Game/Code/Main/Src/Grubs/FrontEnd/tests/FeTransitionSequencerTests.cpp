// The change sequencer: the recipes' steps and sounds, one step a frame, the waits in their
// order, the lobby jumps and their wait for the server login, and the end of a change.

#include "Grubs/FrontEnd/tests/FeTestSupport.h"

#include "Grubs/FrontEnd/FeTransitionSequencer.h"
#include "Grubs/Game/FadeMan.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/UserMan.h"

namespace FeTest {
namespace {

using FeSequencerTest = FrontEndTest;

// Each row rebuilds the stack, starts one change and lets FinishChange run it out. The number of
// frames it took stands for the length of the recipe, so a step added to or removed from a recipe
// shows up here as a different count.
TEST_F(FeSequencerTest, EachRecipePlaysItsCuesInOrderAndRunsOneStepAFrame)
{
    // Plain and Same are added with the default fields and so agree on their background, while
    // InScene and Elsewhere name two different ones. That comparison picks the recipe: a push from
    // Plain to Same takes 6 frames, one from InScene to Elsewhere takes 16.
    ScreenFields scene;
    scene.background = "Scene";
    ScreenFields other;
    other.background = "OtherScene";
    AddScreen(writer, "Plain");
    AddScreen(writer, "Same");
    AddScreen(writer, "InScene", scene);
    AddScreen(writer, "Elsewhere", other);
    AddScreen(writer, "Dialog", DialogFields());
    AddScreen(writer, "ScreenTitle");
    Start();
    const std::string kOut = "Fracas/Frontend/FE_ScreenOut", kIn = "Fracas/Frontend/FE_ScreenIn";
    const std::string kMenuIn = "Fracas/Frontend/FE_MenuIn", kMenuOut = "Fracas/Frontend/FE_MenuOut";
    struct Case
    {
        const char* pszChange;
        std::vector<std::string> before;
        const char* pszPushed;  // null: back to the entry below
        std::vector<std::string> sounds;
        int32_t nFrames;  // with no transition time
    } const cases[] = {
        {"push, same background", {"Plain"}, "Same", {kOut, kIn}, 6},
        {"push, fade", {}, "Plain", {kOut, kIn}, 8},
        // The smoke's animations keep their own 83.3 and 250 ms.
        {"push, new background", {"InScene"}, "Elsewhere", {kOut}, 16},
        {"return, new background", {"InScene", "Elsewhere"}, nullptr, {kOut, kIn}, 17},
        {"return, same background", {"Plain", "Same"}, nullptr, {kOut, kIn}, 6},
        {"return from the title", {"Plain", "ScreenTitle"}, nullptr, {kOut, kIn}, 8},
        {"dialog opens", {"Plain"}, "Dialog", {kMenuIn}, 3},
        {"dialog closes", {"Plain", "Dialog"}, nullptr, {kMenuOut}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszChange);
        // The stack is emptied first, so that what lies below the new screen is exactly the row's
        // own list and not the rest of the row before it.
        FeKillScreens(FeGetScreenDepth());
        PushScreens(c.before);
        // The time of 0 leaves the screens' own animations no length, so the count holds the steps
        // and waits, plus the smoke where the recipe has it.
        if (c.pszPushed) FeGoToScreenItem(MakeScreen(c.pszPushed), nullptr, 0.0f, 0);
        else FeGoBack(0.0f, 0);
        EXPECT_EQ(FinishChange(), c.nFrames);
        EXPECT_EQ(Sounds(), c.sounds);
    }
    EXPECT_TRUE(TakeConditions().empty());
}

// A step that logs, and one that sets every wait.
void LogSequencedStep(float fValue)
{
    LogCall("step " + std::to_string(static_cast<int32_t>(fValue)));
}
// Six flags set together give 0x3F. The stages below take them away bit by bit: 0x10 for the
// names, 0x20 for the login, 0x08 for the fade, then 0x04 and 0x01 in one frame, which leaves 0x02
// for the effect.
void WaitForEverything(float)
{
    FeAddWaitFlags(kWait_NameFilter | kWait_ServerLogin | kWait_Fade | kWait_Animation | kWait_None | kWait_Effect);
}

// These three stand at namespace scope because the hooks and the stages' releases are lambdas
// without captures, called through plain function pointers, and can reach no local of the test.
bool g_bNameChecks = true;
uint32_t g_uLoginState = 0;
FadeMan* g_pSequencerFades = nullptr;

TEST_F(FeSequencerTest, TheWaitsAreAskedInTheirOrderAndTheFirstThatHoldsStopsTheFrame)
{
    // The clock stands at 0, so the fade cannot run out by itself while the earlier stages pass;
    // it ends when its own stage calls StopFade. The old clock is kept because the setting
    // outlives this test and has to be put back.
    const FadeMan::Clock pfnOldClock = FadeMan::SetClock([] { return 0u; });
    const QelPtr<FadeMan> fades = new FadeMan();
    g_pSequencerFades = fades;
    const QelPlatform::Gamer gamer = QelPlatform::MakeTestGamer(77);
    InputSystem::Initialise();
    UserMan::Initialise();
    const int32_t nGuiUser = UserMan::MapUserToGui(UserMan::CreateGamerPeep(Sibling(gamer, 0)));
    // The index is cast to an unsigned user number below, where -1 would become a huge value, so
    // the test stops here if the mapping failed.
    ASSERT_GE(nGuiUser, 0);
    AddScreen(writer, "Plain");
    Start();
    g_bNameChecks = true;
    g_uLoginState = 0;
    GetGameHooks().pfnHasNameChecksPending = [] {
        LogCall("asked names");
        return g_bNameChecks;
    };
    GetGameHooks().pfnGetServerLoginState = [](uint64_t uGamer) {
        LogCall("asked login " + std::to_string(uGamer));
        return g_uLoginState;
    };
    // A constant 1 means the player's data is there at the first question, so the login stage
    // depends on the login state alone.
    GetGameHooks().pfnGetServerData = [](const char*, const char*) { return 1; };

    FeGoToScreenItem(MakeScreen("Plain"), nullptr, 0.0f, static_cast<uint32_t>(nGuiUser));
    // The push has already queued its own recipe. Clearing it leaves the change running with just
    // the two steps added next, so the waits seen are the ones this test sets.
    FeClearTransitionSteps();
    FeAddTransitionStep(&LogSequencedStep, 1.0f);
    // The step added last runs first: this one takes the first frame and sets the waits, and the
    // logging step stays queued behind them until all are gone.
    FeAddTransitionStep(&WaitForEverything, 0.0f);
    fades->StartColourFade({0, 0, 0, 1}, {0, 0, 0, 0}, 1000, "PostProcess:Fade");
    // Null screens still make a running animation, which is all the wait needs; no screen has to
    // be shown for it.
    FeTransitionInForward(nullptr, nullptr, 1000.0f, 0);
    FeHoldBackground(1000.0f);
    Update();  // sets the waits
    struct Stage
    {
        const char* pszReleased;
        void (*pfnRelease)();
        std::vector<std::string> asked;
        uint32_t uWaitsLeft;
    } const stages[] = {
        {"nothing yet", [] {}, {"asked names"}, 0x3F},
        {"the names", [] { g_bNameChecks = false; }, {"asked names", "asked login 77"}, 0x2F},
        {"the login", [] { g_uLoginState = 4; }, {"asked login 77"}, 0x0F},
        {"the fade", [] { g_pSequencerFades->StopFade(); }, {}, 0x07},
        // Its frame clears kWait_None too; the effect still holds.
        {"the animation", [] {
             // The hold is started again after the reset, so that the effect is still running when
             // its turn comes and 0x02 stays set.
             FeTransitionReset();
             FeHoldBackground(1000.0f);
         }, {}, 0x02},
    };
    for (const Stage& stage : stages) {
        SCOPED_TRACE(stage.pszReleased);
        CallLog().clear();
        stage.pfnRelease();
        Update();
        // A question is logged only if no earlier wait stopped the frame. Once the names are
        // released, the same frame goes on to ask for the login; a frame later the names are not
        // asked again, since their flag is gone.
        EXPECT_EQ(Logged("asked"), stage.asked);
        EXPECT_EQ(FeGetWaitFlags(), stage.uWaitsLeft);
        EXPECT_TRUE(Logged("step").empty());
    }
    CallLog().clear();
    // With the last wait released, a single frame both clears its flag and runs the queued step.
    FeClearEffect();
    Update();
    EXPECT_EQ(Logged("step"), std::vector<std::string>{"step 1"});
    // The change is run to its end before the users and the input system it was started with are
    // shut down.
    FinishChange();
    g_pSequencerFades = nullptr;
    UserMan::Shutdown();
    InputSystem::Shutdown();
    FadeMan::SetClock(pfnOldClock);
}

// The lobby jumps: the login's answers, as a test scripts them.
struct LoginScript
{
    std::vector<uint32_t> states;  // one a frame asked; the last stays
    std::vector<int32_t> data;
    // These keep counting past the end of their lists and the hooks clamp them. With states {0, 0,
    // 5, 0, 4} the fifth question gets 4, and so does each one after it.
    size_t uState = 0, uData = 0;
};
LoginScript g_Login;

class FeJumpTest : public FeSequencerTest
{
protected:
    void SetUp() override
    {
        FeSequencerTest::SetUp();
        InputSystem::Initialise();
        UserMan::Initialise();
        nGuiUser = UserMan::MapUserToGui(UserMan::CreateGamerPeep(Sibling(gamer, 0)));
        g_Login = LoginScript();
        GameHooks& hooks = GetGameHooks();
        hooks.pfnGetServerLoginState = [](uint64_t) {
            // The list must have an entry by the time this is asked: for an empty one size() - 1
            // wraps round and the clamp would no longer keep the index inside.
            const uint32_t uState = g_Login.states[std::min(g_Login.uState, g_Login.states.size() - 1)];
            ++g_Login.uState;
            return uState;
        };
        hooks.pfnStartServerLogin = [](uint64_t uGamer, const char* pszName) {
            LogCall("login " + std::to_string(uGamer) + " " + pszName);
        };
        hooks.pfnGetServerPlayerId = [](uint64_t) { return int64_t{4321}; };
        hooks.pfnGetServerData = [](const char* pszName, const char* pszKey) {
            LogCall(std::string("data ") + pszName + " " + pszKey);
            return g_Login.data[std::min(g_Login.uData++, g_Login.data.size() - 1)];
        };
        AddScreen(writer, "Main");
        AddScreen(writer, "Options");
        for (const char* pszName :
             {"ScreenXboxLive", "ScreenNetworkGameLobby", "ScreenBattlegroundMain", "ScreenBattlegroundSelectGameType"})
            AddScreen(writer, pszName);
        Start();
        // Main and Options are not in this list; the tests look at them through the stack and the
        // shown state instead.
        LogRows({"ScreenXboxLive", "ScreenNetworkGameLobby", "ScreenBattlegroundMain", "ScreenBattlegroundSelectGameType"});
        PushScreens({"Main", "Options"});
    }
    void TearDown() override
    {
        UserMan::Shutdown();
        InputSystem::Shutdown();
        FeSequencerTest::TearDown();
    }

    // The external change has to be begun for the user before the jump queues its steps. The log
    // is cleared last, so the tests see what the frames do and not what the start did.
    void BeginJump(void (*pfnJump)())
    {
        FeBeginExternalChange(static_cast<uint32_t>(nGuiUser));
        pfnJump();
        CallLog().clear();
    }
    // The space before the number matters: the entry "data PlayerInfo 4321" contains 32, but not
    // after a space, and so is not taken for an event.
    static std::vector<std::string> Activated()
    {
        std::vector<std::string> out;
        for (const std::string& entry : CallLog())
            if (entry.find(" 32") != std::string::npos || entry.find(" 40") != std::string::npos) out.push_back(entry);
        return out;
    }

    QelPlatform::Gamer gamer = QelPlatform::MakeTestGamer(77, "Jumper");
    int32_t nGuiUser = -1;
};

TEST_F(FeJumpTest, ThePlatformScreenJumpKeepsTheBottomEntryAndOnlyTheLobbyComesIn)
{
    BeginJump(&FeJumpToLobbyViaPlatformScreen);
    EXPECT_TRUE(FeIsTransitioning());
    FinishChange();
    EXPECT_EQ(Stack(), (std::vector<std::string>{"Main", "ScreenXboxLive", "ScreenNetworkGameLobby"}));
    EXPECT_EQ(Activated(), (std::vector<std::string>{"ScreenNetworkGameLobby 32", "ScreenNetworkGameLobby 40"}));
    // Entries count from 1 at the bottom, so 3 is the lobby and 2 the platform screen, which was
    // put on the stack without being shown.
    EXPECT_TRUE(FeGetScreenEntry(3).m_Screen.IsShown());
    EXPECT_FALSE(FeGetScreenEntry(2).m_Screen.IsShown());
    EXPECT_TRUE(Logged("data").empty()) << "no login is waited for";
    EXPECT_FALSE(Platform::IsUiLocked());
    EXPECT_FALSE(AnyUserLocked());
}

TEST_F(FeJumpTest, TheBattlegroundJumpWaitsForTheLoginAndThePlayersData)
{
    // State 5 is a failed login and starts another; state 4 lets the wait go on to the player's
    // data, which is asked again until it answers 1.
    g_Login.states = {0, 0, 5, 0, 4};
    g_Login.data = {0, -1, 1};
    BeginJump(&FeJumpToLobbyViaBattleground);
    for (int32_t i = 0; i < 6; ++i) Update();
    EXPECT_EQ(Stack(), (std::vector<std::string>{"Main", "Options"})) << "the stack waits with the login";
    FinishChange();
    // One of these logins follows the 5 in the states; the other comes while the data has not yet
    // answered 1.
    EXPECT_EQ(Logged("login"), (std::vector<std::string>{"login 77 Jumper", "login 77 Jumper"}));
    EXPECT_EQ(Logged("data"), (std::vector<std::string>{"data PlayerInfo 4321", "data PlayerInfo 4321",
                                                        "data PlayerInfo 4321"}));
    // Options has gone and Main has stayed: the jump replaces everything above the bottom entry.
    EXPECT_EQ(Stack(), (std::vector<std::string>{"Main", "ScreenBattlegroundMain", "ScreenBattlegroundSelectGameType",
                                                 "ScreenNetworkGameLobby"}));
    EXPECT_EQ(Activated(), (std::vector<std::string>{"ScreenNetworkGameLobby 32", "ScreenNetworkGameLobby 40"}));
    EXPECT_FALSE(FeIsTransitioning());
}

TEST_F(FeJumpTest, ALoginThatNeverComesOrFailsAFourthTimeEndsTheJumpOnTheBottomScreen)
{
    struct Case
    {
        const char* pszWhy;
        std::vector<uint32_t> states;
        // A state that stays 0 starts no new login and ends by time. A state that stays 5 gets
        // three new logins, and the fourth failure ends the jump.
        size_t uLogins;
    } const cases[] = {{"a time-out", {0}, 0}, {"failed logins", {5}, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhy);
        FeKillScreens(FeGetScreenDepth());
        PushScreens({"Main", "Options"});
        g_Login = LoginScript();
        g_Login.states = c.states;
        g_Login.data = {0};
        BeginJump(&FeJumpToLobbyViaBattleground);
        // The limit lies beyond the login's own time-out, with room for the steps that follow, so
        // the jump has to end by itself.
        FinishChange(kServerLoginTimeout + 50);
        EXPECT_FALSE(FeIsTransitioning());
        EXPECT_EQ(Logged("login").size(), c.uLogins);
        // Options is gone although the lobby was not reached, so a failed jump does not put the
        // old stack back.
        EXPECT_EQ(Stack(), std::vector<std::string>{"Main"});
        EXPECT_TRUE(FeGetScreenEntry(1).m_Screen.IsShown()) << "the bottom screen comes back";
        EXPECT_FALSE(Platform::IsUiLocked());
        EXPECT_FALSE(AnyUserLocked());
    }
}

}  // namespace
}  // namespace FeTest
