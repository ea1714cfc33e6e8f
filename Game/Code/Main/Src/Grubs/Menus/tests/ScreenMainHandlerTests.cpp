// The main menu: what opening it switches on and shows, its column's navigation with the online
// entries that wait for their screens, the quit prompt, the entries that change screens, and the
// platform requests (online access, the content packs) with the battleground's sign-in behind them,
// and the platform's own request to go back to the menu.

#include "Grubs/FrontEnd/tests/FeDialogTestSupport.h"
#include "Grubs/Menus/tests/NewsTickerTestSupport.h"

#include "Grubs/FrontEnd/FeNavigation.h"
#include "Grubs/Game/BuildInfo.h"
#include "Grubs/Game/GameState.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Menus/ScreenMainHandler.h"
#include "Grubs/Menus/tests/MenuTestSupport.h"
#include "Grubs/Users/UserMan.h"
#include "Grubs/tests/RenderSetupTestSupport.h"

#include "Grubs/Users/InputSystem.h"

#include "QelPlatform/Impl/MatronImpl.h"
#include "QelPlatform/Impl/SwitchImpl.h"

#include <optional>

namespace FeTest {
namespace {

using PlatformTest::PlatformLayerScope;

// AddMainMenu writes the entries in this order, and the child count in its record is taken from
// this array, so a new entry needs no other change there.
constexpr const char* kEntries[] = {"LocalPlayButton", "CustomisationButton", "OnlineMultiplayerButton",
                                    "BattlegroundButton", "HelpAndOptionsButton"};

// "ScreenMain" as the test's file holds it: the five entries (plain items, shown, active and
// selectable) and the text "Version".
void AddMainMenu(Gui::DataFileWriter& writer)
{
    Gui::DataFileWriter::Record& record = writer.AddItem(H("ScreenMain"), FeBaseScreen::g_TypeId);
    record.U32(H("ScreenMain")).U32(0x3 | Gui::kBaseFlag_FormShowAll).Byte(255).Byte(255);
    // The last number is the count of children that follow: five entries plus the "Version" text
    // make 6. It has to match the items written below.
    record.Float(1024.0f).Float(576.0f).U32(Gui::Hash::kSeed).U32(static_cast<uint32_t>(std::size(kEntries)) + 1);
    for (const char* pszEntry : kEntries) {
        record.U32(Gui::BaseItemImpl::g_TypeId).U32(Gui::Hash::kSeed);
        WriteItemBase(record, pszEntry);
    }
    WriteTextItem(record, "Version");
    record.U32(0).U32(0);
    WriteScreenFields(record, ScreenFields{});
}

// Registering this for a screen name is what gives that screen a handler. The menu's online
// entries depend on just that, so tests turn an entry on by registering it.
FeBaseScreenHandler* CreateTestScreen(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName, const FeScreenArgs&)
{
    return new LoggingHandler(Parent, uName);
}

// The game server's answers, in order (the last one repeats).
struct ServerScript
{
    // As the sign-in tests use them, 1 means still logging in, 4 logged in and 5 a failed login.
    std::vector<uint32_t> states = {4};
    // The player record's answers: 0 means not there yet, 1 ready and -1 a failure.
    std::vector<int32_t> data = {1};
    // The index counts reads and runs on past the end of the list, and the hooks clamp it. With
    // states {1, 4} the reads give 1, 4, 4, 4. A list must hold at least one value, since the
    // clamp uses size() - 1.
    size_t uState = 0;
    size_t uData = 0;
};
// Global because the hooks that read it are lambdas without captures, stored as plain function
// pointers.
ServerScript g_Server;

// Builds a front end with a real main menu over a plain "Bottom" screen, one signed-in user and
// logging handlers for the neighbouring screens. Tests open the menu with OpenMenu, or with
// OpenMenuOnline when platform requests matter, then send it events through Select, Back and
// Cancel and let Pumps run the updates in which it reacts.
class ScreenMainTest : public FePopupTest
{
protected:
    void SetUp() override
    {
        FePopupTest::SetUp();
        InputSystem::Initialise();
        // The channels are registered before the navigation actions are bound to them, and
        // Cancel() later asks for the bound channel by its action.
        for (const char* pszChannel : {"Select", "Cancel"}) InputSystem::RegisterChannel(pszChannel);
        FeBindNavigationActions();
        UserMan::Initialise();
        // The events sent to the menu carry this user index. It leads back to gamer 77, "Hub",
        // whose code and name the request and login tests look for.
        nGuiUser = UserMan::MapUserToGui(UserMan::CreateGamerPeep(Sibling(gamer, 0)));
        ResetBuildInfo();
        AddMainMenu(writer);
        for (const char* pszScreen : {"Bottom", "ScreenCustomise", "ScreenXboxLive", "ScreenBattlegroundMain"})
            AddScreen(writer, pszScreen);
        StartWithDialogs({0, 1, 2});
        Gui::TextTableWriter texts;
        // Each text is its own key in angle brackets, so "Gui.Common.Yes" shows as
        // "<Gui.Common.Yes>" and a test can tell which key a dialog used. A dialog text checked by
        // a test needs its key in this list.
        for (const char* pszKey : {"Gui.Common.Exit", "Gui.Exit.Prompt", "Gui.Common.Yes", "Gui.Common.No",
                                   "Gui.Common.Cancel", "Gui.Common.Continue", "Gui.Common.PleaseWait",
                                   "Gui.Battleground.AccessingServer", "Gui.Server.Error.Title",
                                   "Gui.Server.LoginError.Body", "Gui.Server.AccessError.Body"})
            texts.Add(pszKey, (std::string("<") + pszKey + ">").c_str());
        const std::string table = texts.Write();
        ASSERT_TRUE(Gui::TextLibImpl::ParseMain(0, reinterpret_cast<const uint8_t*>(table.data()), table.size()));
        // Screens are known by hash; these names let Stack() report them readably.
        for (const char* pszScreen : {"Bottom", "ScreenCustomise", "ScreenXboxLive", "ScreenBattlegroundMain"})
            ItemNames()[H(pszScreen)] = pszScreen;
        ItemNames()[H("ScreenMain")] = "ScreenMain";
        // The two online screens get no creator here, which is the state where their entries are
        // skipped. Tests that go there register one themselves.
        for (const char* pszScreen : {"Bottom", "ScreenCustomise"}) FeScreenFactory::SetCreator(H(pszScreen), &CreateTestScreen);
        // The script outlives a test, so its lists and read positions start afresh each time.
        g_Server = ServerScript();
    }
    void TearDown() override
    {
        // The front end goes first, then the platform layer, then the users and the input system,
        // so that each part ends before those started ahead of it. Resetting the layer does
        // nothing in a test that never started one.
        FePopupTest::TearDown();
        layer.reset();
        UserMan::Shutdown();
        InputSystem::Shutdown();
        // Binds again now that the input system is down, so the actions do not keep the channels
        // this test registered.
        FeBindNavigationActions();
    }

    // "Bottom", then the menu over it, for the test's user; the start's reports are dropped.
    ScreenMainHandler& OpenMenu()
    {
        FeGoToScreen(H("Bottom"), 0.0f, static_cast<uint32_t>(nGuiUser));
        Settle();
        // The cast relies on "ScreenMain" keeping its real handler: the fixture registers the
        // logging one for other screens only.
        auto* pMenu = static_cast<ScreenMainHandler*>(FeGoToScreen(H("ScreenMain"), 0.0f, static_cast<uint32_t>(nGuiUser)));
        EXPECT_NE(pMenu, nullptr);
        Settle();
        // Gives the menu the updates in which its screen-ready work is done, before the log is
        // emptied.
        Pumps(2);
        CallLog().clear();
        sound->TakeOneShots();
        return *pMenu;
    }
    // The platform layer runs over the recording target, so requests are really sent.
    void StartPlatform()
    {
        // Call this before OpenMenu when the content pack request is wanted, as the menu sends it
        // at its first screen-ready.
        layer.emplace();
        layer->StartRunning();
    }

    // Takes the top of the screen stack, so it is the menu only while no other screen lies over
    // it. An open dialog does not count: the stack still ends in "ScreenMain" behind one.
    static Gui::Ref<Gui::GridItemImpl> Menu() { return FeGetScreenEntry(FeGetScreenDepth()).m_Screen; }
    // Sends the entry's activation straight to the menu, whether or not the entry is active. The
    // menu must report the event as handled, which it also does when it swallows it during a
    // pending request. Entries the menu passes on need their own event instead.
    void Select(const char* pszEntry)
    {
        const Gui::Ref<Gui::GridItemImpl> menu = Menu();
        Gui::UserEventImpl event(kGuiEvent_Activated, menu->FindById(H(pszEntry)), nGuiUser);
        EXPECT_TRUE(menu->HandleEvent(&event)) << pszEntry;
    }
    void Back()
    {
        const Gui::Ref<Gui::GridItemImpl> menu = Menu();
        Gui::UserEventImpl event(kGuiEvent_BackActivated, menu.Get(), nGuiUser);
        EXPECT_TRUE(menu->HandleEvent(&event));
    }
    // The other way to the quit prompt: the release of the cancel channel as raw input, where
    // Back() sends the finished back event.
    void Cancel()
    {
        const Gui::Ref<Gui::GridItemImpl> menu = Menu();
        Gui::InputEventImpl event(Gui::kEvent_InputPressReleased, menu.Get(), nGuiUser, FeGetNavigationChannel(kFeChannel_Cancel), 0, 0.0f);
        EXPECT_TRUE(menu->HandleEvent(&event));
    }
    // The open dialog's button is pressed (after its fly-in).
    void Answer(ScreenMainHandler& menu, const char* pszButton)
    {
        const Gui::Ref<Gui::GridItemImpl> dialog = menu.GetDialog().GetScreen();
        ASSERT_TRUE(dialog);
        Gui::UserEventImpl pressed(kGuiEvent_Activated, dialog->FindById(H(pszButton)), nGuiUser);
        // The dialog only takes note of the button here; the menu acts on the answer in a later
        // update, so callers pump afterwards.
        dialog->HandleEvent(&pressed);
    }
    // Returns the hash of the item the link leads to, to be compared with H(name).
    static uint32_t Link(const char* pszItem, Gui::NavLink eLink)
    {
        return Gui::Ref<Gui::FormItemImpl>(Menu()).GetLink(eLink, H(pszItem));
    }
    // The menu's first screen-ready sent the content packs' enumeration: it is answered.
    ScreenMainHandler& OpenMenuOnline()
    {
        StartPlatform();
        ScreenMainHandler& menu = OpenMenu();
        EXPECT_TRUE(PlatformLayerScope::WaitForDelivery(ScreenMainHandler::kContentPackRequest));
        AnswerRequest(ScreenMainHandler::kContentPackRequest, kResult_Success);
        EXPECT_TRUE(PumpUntil([&] { return !menu.IsRequestPending(); }));
        // Emptied a second time, since waiting for the answer ran more updates after OpenMenu had
        // cleared the log.
        CallLog().clear();
        return menu;
    }
    static void ScriptServer()
    {
        GameHooks& hooks = GetGameHooks();
        hooks.pfnGetServerLoginState = [](uint64_t) {
            return g_Server.states[std::min(g_Server.uState++, g_Server.states.size() - 1)];
        };
        // Starting a login is only logged and does not move the script on; what the menu sees next
        // is the next scripted state.
        hooks.pfnStartServerLogin = [](uint64_t uGamer, const char* pszName) {
            LogCall("login " + std::to_string(uGamer) + " " + pszName);
        };
        // The player id under which the record is asked for, seen in the log as "data PlayerInfo
        // 4321".
        hooks.pfnGetServerPlayerId = [](uint64_t) { return int64_t{4321}; };
        hooks.pfnGetServerData = [](const char* pszName, const char* pszKey) {
            LogCall(std::string("data ") + pszName + " " + pszKey);
            return g_Server.data[std::min(g_Server.uData++, g_Server.data.size() - 1)];
        };
    }
    // The access request of the battleground is granted; the please-wait comes up.
    void EnterBattleground(ScreenMainHandler& menu)
    {
        // Registered after the menu has opened and set up its column, so the entry itself stays
        // inactive. Select still works because it addresses the menu directly.
        FeScreenFactory::SetCreator(H("ScreenBattlegroundMain"), &CreateTestScreen);
        Select("BattlegroundButton");
        ASSERT_TRUE(PlatformLayerScope::WaitForDelivery(ScreenMainHandler::kAccessRequest));
        AnswerRequest(ScreenMainHandler::kAccessRequest, kResult_Success);
        ASSERT_TRUE(PumpUntil([&] { return !menu.IsRequestPending(); }));
        // Ends the please-wait's fly-in, so that it can be read and answered at once.
        EndClips();
    }
    // Runs a sign-in that keeps failing through to its error dialog. Set the server script first;
    // pszBody tells a login failure from a record failure.
    void ExpectSignInError(ScreenMainHandler& menu, const char* pszBody)
    {
        EnterBattleground(menu);
        EXPECT_EQ(ShownText(menu.GetDialog().GetScreen(), "Title"), "<Gui.Battleground.AccessingServer>");
        // Ten updates are enough for the first try and all restarts, and far fewer than the
        // please-wait's 40: an error does not wait for that time to pass.
        Pumps(10);
        // Only restarts are logged as logins. The first try just reads the state, so four failures
        // give three "login 77 Hub" lines.
        EXPECT_EQ(Logged("login"), std::vector<std::string>(ScreenMainHandler::kRetries, "login 77 Hub"));
        const Gui::Ref<Gui::GridItemImpl> error = menu.GetDialog().GetScreen();
        ASSERT_TRUE(error);
        EXPECT_EQ(ShownText(error, "Title"), "<Gui.Server.Error.Title>");
        EXPECT_EQ(ShownText(error, "Body"), pszBody);
        EXPECT_EQ(ShownText(error, "ButtonA.TextDescriptive"), "<Gui.Common.Continue>");
        EXPECT_FALSE(menu.IsStepPending());
        EXPECT_EQ(Stack(), (std::vector<std::string>{"Bottom", "ScreenMain"}));
    }

    QelPlatform::Gamer gamer = QelPlatform::MakeTestGamer(77, "Hub");
    int32_t nGuiUser = -1;
    // Empty until StartPlatform, so tests that need no requests run without a platform layer.
    std::optional<PlatformLayerScope> layer;
};

TEST_F(ScreenMainTest, OpeningSwitchesOnTheClearPassesThereAreAndShowsTheBuildNumber)
{
    // Only some of the clear passes exist here, to show that the menu copes with gaps.
    // "FluidClear9" is there to show that it leaves a pass outside its range alone.
    GrubsTest::RenderSetupScope render("Define Pass 'InitialFluidClear' Using Canvas None { 'Gui' }\n"
                                       "Define Pass 'FluidClear3' Using Canvas None { 'Gui' }\n"
                                       "Define Pass 'FluidClear5' Using Canvas None { 'Gui' }\n"
                                       "Define Pass 'FluidClear9' Using Canvas None { 'Gui' }\n");
    ASSERT_EQ(render.parsed, S_OK);
    asserts.Clear();  // the scene's layer classes are not registered here
    // Switched off first, so that an enabled pass can only be the menu's doing.
    for (const char* pszPass : {"InitialFluidClear", "FluidClear3", "FluidClear5", "FluidClear9"})
        render.script->FindPass(pszPass)->SetEnabled(false);
    OpenMenu();
    for (const auto& [pszPass, bEnabled] :
         {std::pair{"InitialFluidClear", true}, {"FluidClear3", true}, {"FluidClear5", true}, {"FluidClear9", false}})
        EXPECT_EQ(render.script->FindPass(pszPass)->IsEnabled(), bEnabled) << pszPass;
    EXPECT_EQ(ShownText(Menu(), "Version"), "Ver#0000");
    EXPECT_EQ(TakeConditions(), std::vector<std::string>{}) << "a missing pass is skipped quietly";

    // Four digits are a minimum width, not a limit: 7 is padded to 0007, while 12345 keeps all
    // five digits.
    for (const auto& [nBuild, pszText] : {std::pair{37, "Ver#0037"}, {7, "Ver#0007"}, {12345, "Ver#12345"}})
        EXPECT_STREQ(ScreenMainHandler::FormatVersion(nBuild).CStr(), pszText);
}

// Every screen-ready of the menu shows the ticker with the menu's news zones: opening it, and
// coming back from the customise hub, which hid it.
TEST_F(ScreenMainTest, EveryScreenReadyShowsTheTickerTheMenusNews)
{
    ShownNewsTicker ticker(scripts);
    // Hidden beforehand, so that the ticker being shown afterwards proves the menu did it.
    ticker->Hide();
    OpenMenu();
    EXPECT_EQ(ticker->GetZoneMask(), ScreenMainHandler::kMenuNewsZones);
    EXPECT_TRUE(ticker.IsShown());

    FeGoToScreen(H("ScreenCustomise"), 0.0f, static_cast<uint32_t>(nGuiUser));
    FinishChange();
    // The customise screen has only a logging handler here, so the test hides the ticker in its
    // place.
    ticker->Hide();
    FeGoBack(0.0f, static_cast<uint32_t>(nGuiUser));
    FinishChange();
    Pumps(2);
    EXPECT_TRUE(ticker.IsShown());
}

TEST_F(ScreenMainTest, TheColumnWrapsAndSkipsTheOnlineEntriesWhoseScreensHaveNoHandler)
{
    // The case without a handler must come first, because a creator registered by one case stays
    // for the next.
    const struct
    {
        const char* pszHandled;  // the online screen given a handler, or none
        std::vector<std::pair<const char*, const char*>> down;
    } cases[] = {
        {nullptr, {{"LocalPlayButton", "CustomisationButton"}, {"CustomisationButton", "HelpAndOptionsButton"},
                   {"HelpAndOptionsButton", "LocalPlayButton"}}},
        {"ScreenXboxLive", {{"CustomisationButton", "OnlineMultiplayerButton"}, {"OnlineMultiplayerButton", "HelpAndOptionsButton"},
                            {"HelpAndOptionsButton", "LocalPlayButton"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszHandled ? c.pszHandled : "none");
        // Registered before the menu opens, since the links and the active flags are set up as it
        // becomes ready.
        if (c.pszHandled) FeScreenFactory::SetCreator(H(c.pszHandled), &CreateTestScreen);
        OpenMenu();
        for (const auto& [pszFrom, pszTo] : c.down) {
            EXPECT_EQ(Link(pszFrom, Gui::kNavLink_Down), H(pszTo)) << pszFrom;
            // Each pair is checked both ways: if Down leads from A to B, Up must lead from B to A.
            // The last pair of a case is the wrap from the bottom to the top.
            EXPECT_EQ(Link(pszTo, Gui::kNavLink_Up), H(pszFrom)) << pszTo;
        }
        const Gui::Ref<Gui::BaseItemImpl> online = Menu().FindPath("OnlineMultiplayerButton");
        const Gui::Ref<Gui::BaseItemImpl> battleground = Menu().FindPath("BattlegroundButton");
        EXPECT_EQ(online->AreAllFlags(Gui::kBaseFlag_Active | Gui::kBaseFlag_Focusable), c.pszHandled != nullptr);
        EXPECT_TRUE(online->AreAllFlags(Gui::kBaseFlag_Shown)) << "shown disabled";
        // Neither case gives the battleground's screen a handler, so its entry stays inactive in
        // both.
        EXPECT_FALSE(battleground->AreAnyFlags(Gui::kBaseFlag_Active));
        FeGoBack(0.0f, 0);
        Settle();
        Pumps(2);  // the menu's item goes
    }
}

// One way through the quit prompt: how it is opened, how it is answered, and whether the game
// ends.
struct QuitCase
{
    const char* pszName;
    bool bCancelInput;      // "Cancel" on the menu, else its back event
    const char* pszAnswer;  // a button, or null for the dialog's own back
    bool bTransition;       // a screen change starts as the answer comes
    bool bExit;
    // The sounds expected after the answer, not counting the one played when the prompt opened.
    std::vector<std::string> sounds;
};

class ScreenMainQuitTest : public ScreenMainTest, public ::testing::WithParamInterface<QuitCase>
{
};

TEST_P(ScreenMainQuitTest, TheQuitPromptAsksAndOnlyYesOutsideAChangeEndsTheGame)
{
    const QuitCase& c = GetParam();
    ScreenMainHandler& menu = OpenMenu();
    if (c.bCancelInput) Cancel();
    else Back();
    const Gui::Ref<Gui::GridItemImpl> dialog = menu.GetDialog().GetScreen();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->GetId(), H("StandardDialog2"));
    EXPECT_EQ(ShownText(dialog, "Title"), "<Gui.Common.Exit>");
    EXPECT_EQ(ShownText(dialog, "Body"), "<Gui.Exit.Prompt>");
    EXPECT_EQ(ShownText(dialog, "ButtonA.TextDescriptive"), "<Gui.Common.Yes>");
    EXPECT_EQ(ShownText(dialog, "ButtonB.TextDescriptive"), "<Gui.Common.No>");
    // The user's focus starts on "No", so a hasty second press does not end the game.
    EXPECT_EQ(dialog->GetChild(dialog->GetUserIndex(nGuiUser))->GetId(), H("ButtonB"));
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Fracas/Frontend/FE_ScreenIn"});

    EndClips();
    Pumps(1);
    if (c.pszAnswer) {
        Answer(menu, c.pszAnswer);
    } else {
        Gui::UserEventImpl back(kGuiEvent_BackActivated, dialog.Get(), nGuiUser);
        dialog->HandleEvent(&back);
    }
    // The change starts after the answer but before the update in which the menu acts on it, so
    // the menu finds a change running and must not exit.
    if (c.bTransition) FeGoToScreen(H("ScreenCustomise"), 0.3f, static_cast<uint32_t>(nGuiUser));
    Pumps(1);
    EXPECT_FALSE(menu.IsStepPending());
    EXPECT_EQ(GameState::Get()->GetState() == GameState::kGameState_Exit, c.bExit);
    // The check above already took the opening sound. "Yes" adds none, while "No" and closing the
    // prompt play the screen-out sound.
    EXPECT_EQ(Sounds(), c.sounds);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ScreenMainQuitTest,
    ::testing::Values(QuitCase{"Yes", true, "ButtonA", false, true, {}},
                      QuitCase{"No", false, "ButtonB", false, false, {"Fracas/Frontend/FE_ScreenOut"}},
                      QuitCase{"Closed", true, nullptr, false, false, {"Fracas/Frontend/FE_ScreenOut"}},
                      QuitCase{"YesInAChange", false, "ButtonA", true, false, {}}),
    [](const ::testing::TestParamInfo<QuitCase>& info) { return std::string(info.param.pszName); });

TEST_F(ScreenMainTest, CustomisationOpensItsHubAndTheOtherEntriesGoOnToTheirTargets)
{
    OpenMenu();
    Select("CustomisationButton");
    EXPECT_TRUE(FeIsTransitioning());
    FinishChange();
    EXPECT_EQ(Stack(), (std::vector<std::string>{"Bottom", "ScreenMain", "ScreenCustomise"}));

    FeGoBack(0.0f, 0);
    FinishChange();
    // Not the menu's own: the event goes on (its button's target then takes it).
    for (const char* pszEntry : {"LocalPlayButton", "HelpAndOptionsButton"}) {
        const Gui::Ref<Gui::GridItemImpl> menu = Menu();
        // Built by hand because Select expects the menu to handle the event, and here it must not.
        Gui::UserEventImpl event(kGuiEvent_Activated, menu->FindById(H(pszEntry)), nGuiUser);
        EXPECT_FALSE(menu->HandleEvent(&event)) << pszEntry;
    }
    EXPECT_FALSE(FeIsTransitioning());
}

TEST_F(ScreenMainTest, TheContentPacksAreAskedForOnceAndTheirRequestHoldsTheMenu)
{
    StartPlatform();
    ScreenMainHandler& menu = OpenMenu();
    ASSERT_TRUE(PlatformLayerScope::WaitForDelivery(ScreenMainHandler::kContentPackRequest));
    EXPECT_TRUE(menu.IsRequestPending());

    // While it is outstanding the entries and the quit prompt are swallowed.
    Select("CustomisationButton");
    // Select, Back and Cancel each check that the menu takes the event, so these calls prove it is
    // swallowed and not passed on to something else.
    Back();
    Cancel();
    EXPECT_FALSE(FeIsTransitioning());
    EXPECT_FALSE(menu.GetDialog().GetScreen());

    AnswerRequest(ScreenMainHandler::kContentPackRequest, kResult_Success);
    ASSERT_TRUE(PumpUntil([&] { return !menu.IsRequestPending(); }));
    EXPECT_FALSE(menu.IsStepPending());

    // Coming back in repeats the links and sends nothing.
    FeGoToScreen(H("ScreenCustomise"), 0.0f, static_cast<uint32_t>(nGuiUser));
    FinishChange();
    // Breaks the wrap link on purpose. Finding it restored after the return shows that the menu
    // set its links again.
    Gui::Ref<Gui::FormItemImpl>(Menu()).SetLink(Gui::kNavLink_Down, H("HelpAndOptionsButton"), 0);
    FeGoBack(0.0f, static_cast<uint32_t>(nGuiUser));
    FinishChange();
    Pumps(2);
    EXPECT_EQ(Link("HelpAndOptionsButton", Gui::kNavLink_Down), H("LocalPlayButton"));
    // Still the one delivery from the first opening, although the menu has become ready twice.
    EXPECT_EQ(PlatformLayerScope::DeliveriesOf(ScreenMainHandler::kContentPackRequest), 1u);
    EXPECT_FALSE(menu.IsRequestPending());
}

// An error code or an expired request ends the wait: the menu is never held for good.
TEST_F(ScreenMainTest, AnyFinalCodeOtherThanSuccessEndsTheWaitAsAFailure)
{
    StartPlatform();
    ScreenMainHandler& menu = OpenMenu();
    ASSERT_TRUE(PlatformLayerScope::WaitForDelivery(ScreenMainHandler::kContentPackRequest));
    AnswerRequest(ScreenMainHandler::kContentPackRequest, kResult_Expired);
    ASSERT_TRUE(PumpUntil([&] { return !menu.IsRequestPending(); }));

    FeScreenFactory::SetCreator(H("ScreenXboxLive"), &CreateTestScreen);
    Select("OnlineMultiplayerButton");
    ASSERT_TRUE(PlatformLayerScope::WaitForDelivery(ScreenMainHandler::kAccessRequest));
    // The second request fails in a different way from the first, which expired, and must end its
    // wait just the same.
    AnswerRequest(ScreenMainHandler::kAccessRequest, kResult_GamerLoggedOut);
    ASSERT_TRUE(PumpUntil([&] { return !menu.IsRequestPending(); }));
    EXPECT_FALSE(menu.IsStepPending());
    EXPECT_FALSE(FeIsTransitioning()) << "refused: no screen change";
    Back();
    EXPECT_TRUE(menu.GetDialog().GetScreen()) << "the menu answers again";
}

TEST_F(ScreenMainTest, OnlineAccessIsAskedOnceForThePressingUsersGamerAndOpensTheOnlineScreen)
{
    ScreenMainHandler& menu = OpenMenuOnline();
    FeScreenFactory::SetCreator(H("ScreenXboxLive"), &CreateTestScreen);
    Select("OnlineMultiplayerButton");
    ASSERT_TRUE(PlatformLayerScope::WaitForDelivery(ScreenMainHandler::kAccessRequest));
    EXPECT_EQ(LastGamerCode(ScreenMainHandler::kAccessRequest), 77u);
    Select("OnlineMultiplayerButton");
    Select("BattlegroundButton");
    Back();
    // Several rounds of both pumps, so that a second request, had one been sent, would have been
    // delivered before the count is checked.
    for (int i = 0; i < 3; ++i) {
        Platform::Pump();
        Pumps(1);
    }
    EXPECT_EQ(PlatformLayerScope::DeliveriesOf(ScreenMainHandler::kAccessRequest), 1u);
    EXPECT_FALSE(menu.GetDialog().GetScreen());

    AnswerRequest(ScreenMainHandler::kAccessRequest, kResult_Success);
    ASSERT_TRUE(PumpUntil([&] { return FeIsTransitioning(); }));
    FinishChange();
    EXPECT_EQ(Stack(), (std::vector<std::string>{"Bottom", "ScreenMain", "ScreenXboxLive"}));

    // A user without a gamer asks with code 0.
    FeGoBack(0.0f, 0);
    FinishChange();
    // Restarting the user manager drops the link from the GUI user to its gamer, while nGuiUser
    // keeps its value.
    UserMan::Shutdown();
    UserMan::Initialise();
    Select("OnlineMultiplayerButton");
    // The extra argument allows for the access request already delivered earlier in this test.
    ASSERT_TRUE(PlatformLayerScope::WaitForDelivery(ScreenMainHandler::kAccessRequest, 1));
    EXPECT_EQ(LastGamerCode(ScreenMainHandler::kAccessRequest), 0u);
}

// Each of the login and the player record allows three restarts of the login; the error dialog
// comes at the fourth failure of the same kind, and the player stays on the menu.
TEST_F(ScreenMainTest, AFailingLoginIsRestartedThreeTimesBeforeItsError)
{
    ScriptServer();
    // Every read of the login state gives 5, so the record is never reached and its data value
    // plays no part.
    g_Server = ServerScript{{5}, {1}};
    ExpectSignInError(OpenMenuOnline(), "<Gui.Server.LoginError.Body>");
}

TEST_F(ScreenMainTest, AFailingPlayerRecordRestartsTheLoginThreeTimesBeforeItsError)
{
    ScriptServer();
    // The login succeeds each time and the record fails each time, so the failures counted are the
    // record's.
    g_Server = ServerScript{{4}, {-1}};
    ExpectSignInError(OpenMenuOnline(), "<Gui.Server.AccessError.Body>");
    // Four reads: the first try and one after each of the three restarts.
    EXPECT_EQ(Logged("data"), std::vector<std::string>(4, "data PlayerInfo 4321"));
}

TEST_F(ScreenMainTest, TheBattlegroundOpensOnceTheRecordIsReadyAndThePleaseWaitHasStoodItsTime)
{
    ScriptServer();
    // The login is pending once and then done; the record is not ready once and then ready.
    // Neither wait counts as a failure, so no login is restarted.
    g_Server = ServerScript{{1, 4}, {0, 1}};
    ScreenMainHandler& menu = OpenMenuOnline();
    EnterBattleground(menu);
    Pumps(5);
    EXPECT_FALSE(Logged("data").empty());
    EXPECT_TRUE(Logged("login").empty());
    EXPECT_FALSE(FeIsTransitioning()) << "the please-wait stands its 40 updates";
    // Takes the please-wait past its minimum time; the record has long been ready, so the change
    // starts now.
    Pumps(FeStandardDialog::kPumpGuard);
    EXPECT_TRUE(FeIsTransitioning());
    EXPECT_FALSE(menu.GetDialog().IsActive());
    FinishChange();
    EXPECT_EQ(Stack(), (std::vector<std::string>{"Bottom", "ScreenMain", "ScreenBattlegroundMain"}));
}

TEST_F(ScreenMainTest, CancellingThePleaseWaitStopsTheBattlegroundEvenWhenTheLoginLaterSucceeds)
{
    ScriptServer();
    g_Server = ServerScript{{1}, {1}};
    ScreenMainHandler& menu = OpenMenuOnline();
    EnterBattleground(menu);
    Pumps(2);
    // On the please-wait, ButtonA is the cancel button.
    Answer(menu, "ButtonA");
    // Only the list is replaced. The read position is already past the end, so the clamp makes any
    // further read return 4, a login that succeeded.
    g_Server.states = {4};
    Pumps(FeStandardDialog::kPumpGuard + 5);
    EXPECT_FALSE(menu.IsStepPending());
    EXPECT_FALSE(FeIsTransitioning());
    // No record was asked for, so the menu did not follow up the login after the cancel.
    EXPECT_TRUE(Logged("data").empty());
}

// Without the game server's login the battleground says so once and shows its login error,
// instead of waiting behind the please-wait for ever.
TEST_F(ScreenMainTest, WithoutAServerLoginTheBattlegroundShowsTheLoginError)
{
    ScreenMainHandler& menu = OpenMenuOnline();
    // Opened after the menu is up, so it holds only what entering the battleground reports.
    QelAssertCapture reports;
    EnterBattleground(menu);
    Pumps(2);
    ASSERT_TRUE(menu.GetDialog().GetScreen());
    EXPECT_EQ(ShownText(menu.GetDialog().GetScreen(), "Body"), "<Gui.Server.LoginError.Body>");
    EXPECT_FALSE(menu.IsStepPending());
    std::vector<std::string> conditions;
    // Other code may report conditions too; only the menu's own are kept, and the comparison below
    // then demands exactly one.
    for (const QelAssertCapture::Entry& entry : reports.Entries())
        if (entry.condition.starts_with("ScreenMainHandler")) conditions.push_back(entry.condition);
    EXPECT_EQ(conditions, std::vector<std::string>{"ScreenMainHandler: the game server login is not part of this build"});
}

}  // namespace
}  // namespace FeTest

namespace FeTest {
namespace {

// The platform's "MainMenuReq" (a connection-lost notice's answer): in the front end it returns to
// the main menu as no change runs; in a network match it asks for the front end first and returns
// once there; in a local match the in-game menu stands in for it and the match goes on.
TEST_F(ScreenMainTest, ThePlatformsMainMenuRequestReturnsToTheMenuOnceInTheFrontEnd)
{
    StartPlatform();
    OpenMenu();
    // Posts the message to the game side by way of the platform's switch; it is acted on only when
    // the platform is pumped.
    const auto askForMainMenu = [] {
        QelPlatform::Handle<QelPlatform::DataPageImpl> page = Platform::GetMatron().GetImpl()->CreatePage("MainMenuReq");
        ASSERT_TRUE(page);
        Platform::GetMatron().GetImpl()->GetSwitch()->PostToGame(page);
    };
    // Puts a screen over the menu, so that going back to the menu shows as a screen change.
    const auto openCustomise = [&] {
        FeGoToScreen(H("ScreenCustomise"), 0.0f, static_cast<uint32_t>(nGuiUser));
        FinishChange();
        ASSERT_EQ(Stack(), (std::vector<std::string>{"Bottom", "ScreenMain", "ScreenCustomise"}));
    };
    GameState& game = *GameState::Get();

    openCustomise();
    askForMainMenu();
    ASSERT_TRUE(PumpUntil([] { return FeIsTransitioning(); }));
    FinishChange();
    EXPECT_EQ(Stack(), (std::vector<std::string>{"Bottom", "ScreenMain"}));

    openCustomise();
    MatchSpec::SetIsNetworkGame(true);
    game.Set(GameState::kGameState_InMatch);
    game.Update();
    askForMainMenu();
    ASSERT_TRUE(PumpUntil([&] { return game.IsState(GameState::kGameState_FrontEnd); }));
    // The front end has been asked for, but the game's own update has yet to complete the switch,
    // and until then no screen change may start.
    EXPECT_FALSE(FeIsTransitioning()) << "the menu waits for the front end";
    game.Update();
    ASSERT_TRUE(PumpUntil([] { return FeIsTransitioning(); }));
    FinishChange();
    EXPECT_EQ(Stack(), (std::vector<std::string>{"Bottom", "ScreenMain"}));
    // Back to a local match for the last part, which differs from the one above in this flag
    // alone.
    MatchSpec::SetIsNetworkGame(false);

    openCustomise();
    game.Set(GameState::kGameState_InMatch);
    game.Update();
    askForMainMenu();
    // Leaves the request ample time to arrive, so that the unchanged state below means it was
    // dealt with and not merely late.
    for (int32_t i = 0; i < 5; ++i) {
        Platform::Pump();
        Pumps(1);
    }
    EXPECT_TRUE(game.IsState(GameState::kGameState_InMatch));
    EXPECT_FALSE(FeIsTransitioning());
    // Carried out: back in the front end a later request is taken at once.
    game.Set(GameState::kGameState_FrontEnd);
    game.Update();
    // The customise screen is still on top, as the request during the local match changed nothing,
    // so this return is visible as a change.
    askForMainMenu();
    ASSERT_TRUE(PumpUntil([] { return FeIsTransitioning(); }));
    FinishChange();
    EXPECT_EQ(Stack(), (std::vector<std::string>{"Bottom", "ScreenMain"}));
}

}  // namespace
}  // namespace FeTest
