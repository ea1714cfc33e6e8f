/*
 * Drives the in-game menu by calling its functions and by sending events straight to the handlers
 * of its screens. The fixture writes a small GUI file and text table, sets up the GUI's lists, and
 * makes a turn ender and a round ender whose signals show what the menu decided. Tests call Init,
 * open the menu, press a button and then deliver the pause screen's pump by hand, because closing
 * and acting on a dialog's answer wait for that pump. The screens must be loaded before Init, and
 * the menu must be destroyed before the GUI's lists go. Much of the state is static, so it is
 * reset around each test.
 */
#include "FlowTestSupport.h"
#include "Grubs/tests/EffectsTestSupport.h"
#include "Grubs/tests/HudTestSupport.h"
#include "Grubs/tests/ResourceGroupTestSupport.h"
#include "Grubs/tests/SaveTestSupport.h"
#include "Grubs/Gui/tests/GuiCoreTestSupport.h"

#include "Grubs/Flow/BaseRoundEnder.h"
#include "Grubs/Flow/BaseRoundLogic.h"
#include "Grubs/Flow/BaseTurnEnder.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/CheckpointStore.h"
#include "Grubs/Flow/InGameHelper.h"
#include "Grubs/Flow/InGameMenu.h"
#include "Grubs/Flow/InGameTime.h"
#include "Grubs/Flow/TurnLogic.h"
#include "Grubs/FrontEnd/FeScreenManager.h"
#include "Grubs/FrontEnd/FeStandardDialog.h"
#include "Grubs/FrontEnd/tests/FeDialogTestSupport.h"
#include "Grubs/Game/FadeMan.h"
#include "Grubs/Gui/GuiChatImpl.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiFormItemImpl.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Gui/GuiKillImpl.h"
#include "Grubs/Gui/GuiPumpImpl.h"
#include "Grubs/Online/tests/PlatformLayerScope.h"
#include "Grubs/Users/UserMan.h"

#include "XBase/QelObject.h"

#include <string>
#include <vector>

namespace InGameMenuTest {

using Gui::Hash;

// The menu's records: the blank screen, the three pause screens with the six buttons, and the
// standard dialog's layout of two buttons (unless a test leaves it out).
void LoadMenuScreens(bool bDialogLayout = true)
{
    // Written in the machine's own byte order, since the same process reads it back.
    Gui::DataFileWriter writer(std::endian::native);
    GuiTest::WriteBase(writer.AddItem(Hash::Of("BlankScreen"), Gui::GridItemImpl::g_TypeId), Hash::Of("BlankScreen"), 0x43)
        .U32(0)
        .U32(0);
    for (const char* pszScreen : {"ScreenPause", "ScreenPauseOnline", "ScreenPauseOfflineMultiplayer"}) {
        Gui::DataFileWriter::Record& record = writer.AddItem(Hash::Of(pszScreen), Gui::FormItemImpl::g_TypeId);
        // The 6 is the number of buttons that follow. It has to change together with the list
        // below, or the reader loses its place in the record.
        GuiTest::WriteBase(record, Hash::Of(pszScreen), 0x43 | Gui::kBaseFlag_FormShowAll).U32(6);
        // All three screens carry all six buttons, so a button missing from a ring was left out by
        // the menu and not by the file.
        for (const char* pszButton :
             {"ResumeGame", "Checkpoint", "MutePlayer", "RestartGame", "HelpAndOptionsButton", "ExitGame"})
            GuiTest::WriteLeafChild(record, Hash::Of(pszButton), Gui::kBaseFlag_Active);
        record.U32(0).U32(0);
    }
    if (bDialogLayout) FeTest::AddDialogLayout(writer, 2);
    // A failed assertion leaves only this function; the calling SetUp or test carries on.
    ASSERT_TRUE(GuiTest::LoadGuiFile(writer));
}

// The confirmations' texts, each shown as "<key>".
void LoadMenuTexts()
{
    Gui::TextLibImpl::Init();
    Gui::TextTableWriter texts;
    for (const char* pszKey : {"Gui.GameMenu.ExitGame", "Gui.GameMenu.ExitGame.Text", "Gui.GameMenu.ExitGameButton",
                               "Gui.GameMenu.Restart", "Gui.GameMenu.Restart.Text", "Gui.GameMenu.CheckPoint",
                               "Gui.GameMenu.CheckPoint.Text", "Gui.Common.Continue", "Gui.Common.Cancel"})
        texts.Add(pszKey, (std::string("<") + pszKey + ">").c_str());
    // A shown text names its own key, so a test can tell from the title which question was asked.
    const std::string table = texts.Write();
    ASSERT_TRUE(Gui::TextLibImpl::ParseMain(0, reinterpret_cast<const uint8_t*>(table.data()), table.size()));
}

// The classes the dialog's layout is built of.
void RegisterDialogFactories()
{
    // The GUI builds items by type identifier, so a type used in the dialog's layout needs its
    // factory here before the dialog is made.
    Gui::TypeLibImpl::Add(FeBaseScreen::g_TypeId, &FeBaseScreen::Factory);
    Gui::TypeLibImpl::Add(Gui::TextItemImpl::g_TypeId, &Gui::TextItemImpl::Factory);
    Gui::TypeLibImpl::Add(Gui::FlowItemImpl::g_TypeId, &Gui::FlowItemImpl::Factory);
    Gui::TypeLibImpl::Add(Gui::MeshItemImpl::g_TypeId, &Gui::MeshItemImpl::Factory);
}

// Adds the GUI and the two enders to the flow fixture. The base needs its full name because the
// namespace and the class are both called FlowTest.
class InGameMenuTest : public ::FlowTest::FlowTest
{
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        Gui::ChatImpl::Init();
        // The data library has to stand before the screens are loaded into it, and the factories
        // are registered ahead of the file that names their types.
        Gui::DataLibImpl::Init();
        GuiTest::RegisterListFactories();
        RegisterDialogFactories();
        LoadMenuScreens();
        LoadMenuTexts();
        Gui::KillImpl::Init();
        Gui::PumpImpl::Init();
        // Time, checkpoints and the menu lock are static and would carry over from an earlier
        // test, so they start from known values here.
        InGameTime::Reset();
        CheckpointStore::Clear();
        g_InGameMenuLock = 0;
        MatchSpec::SetNumRounds(1);
        g_Ms.CurrentRound = 0;
        // The menu gets no pointer to the enders; they are singletons that it finds by itself, so
        // these have to exist before a button is confirmed.
        turnEnder = new BaseTurnEnder();
        roundEnder = new BaseRoundEnder();
    }

    void TearDown() override
    {
        // Comes first, while the GUI's lists still exist: the screens it gives up are left pending
        // kill and are released by the loop below.
        InGameMenu::Destroy();
        turnEnder = nullptr;
        roundEnder = nullptr;
        // Does by hand what a running GUI would do with its pending kills: clear the flag, then
        // release the reference the list holds. An entry may be empty, hence the test for null.
        for (int32_t i = Gui::KillImpl::GetCount(); i-- > 0;) {
            if (Gui::BaseItemImpl* pItem = Gui::KillImpl::Get(i)) {
                pItem->SetFlags(0, Gui::kBaseFlag_KillPending);
                Gui::ObjectImpl::Release(pItem);
            }
        }
        // The references are already released, so this only drops the entries. Without it the list
        // would keep pointers to items that may be gone.
        Gui::KillImpl::RemoveFirst(Gui::KillImpl::GetCount());
        // The pump list holds references in the same way and is emptied by the same steps.
        for (int32_t i = Gui::PumpImpl::GetCount(); i-- > 0;) {
            Gui::BaseItemImpl* pItem = Gui::PumpImpl::Get(i);
            pItem->SetFlags(0, Gui::kBaseFlag_PumpPending);
            Gui::ObjectImpl::Release(pItem);
        }
        Gui::PumpImpl::RemoveFirst(Gui::PumpImpl::GetCount());
        // The screen stack is taken down while the item lists are still there, and the libraries
        // that the items came from go after both.
        FeScreenManagerDone();
        Gui::PumpImpl::Done();
        Gui::KillImpl::Done();
        Gui::TypeLibImpl::Clear();
        Gui::DataLibImpl::Done();
        Gui::TextLibImpl::Done();
        Gui::ChatImpl::Done();
        InGameTime::Reset();
        g_InGameMenuLock = 0;
        FlowTest::TearDown();
    }

    // The pause screen's next pump, as the GUI delivers it.
    static void PumpPauseScreen()
    {
        // Calls the handler directly, so one call is exactly one pump and a test can look at the
        // menu between two of them. The menu must have been initialised.
        Gui::BaseItemImpl* pScreen = InGameMenu::GetPauseScreen();
        ASSERT_TRUE(pScreen);
        Gui::BaseEventImpl pump(0);
        pScreen->GetHandler()(pScreen, &pump);
    }

    // Sends the press to the pause screen's handler and returns the handler's answer. It does not
    // look at whether the button is active or in the ring, so a test must press only what the menu
    // offers.
    static bool Press(const char* pszButton)
    {
        Gui::BaseItemImpl* pScreen = InGameMenu::GetPauseScreen();
        Gui::BaseItemImpl* pButton =
            Gui::FormItemImpl::FindDescendantById(static_cast<Gui::ListItemImpl*>(pScreen), Hash::Of(pszButton));
        Gui::ItemEventImpl press(InGameMenu::kEvent_ButtonPressed, pButton);
        return pScreen->GetHandler()(pScreen, &press);
    }

    // In the menu's questions kButtonA confirms and kButtonB cancels. kBack leaves the dialog
    // without pressing either.
    enum class Answer
    {
        kButtonA,
        kButtonB,
        kBack,
    };

    // Press, then the player answers the dialog.
    void Confirm(const char* pszButton, Answer answer)
    {
        Press(pszButton);
        AnswerDialog(answer);
    }
    // The player answers the dialog as the GUI delivers it to the dialog's item.
    void AnswerDialog(Answer answer)
    {
        PumpPauseScreen();  // still shown: waits
        FeStandardDialog* pDialog = InGameMenu::GetDialog();
        ASSERT_TRUE(pDialog && pDialog->IsActive());
        Gui::GridItemImpl* pItem = pDialog->GetScreen().Get();
        if (answer == Answer::kBack) {
            // Going back is an event about the dialog's own item, while a press below names the
            // button as its source.
            Gui::UserEventImpl back(kGuiEvent_BackActivated, pItem, 0);
            pItem->GetHandler()(pItem, &back);
        } else {
            Gui::UserEventImpl pressed(kGuiEvent_Activated,
                                       pItem->FindById(Hash::Of(answer == Answer::kButtonA ? "ButtonA" : "ButtonB")), 0);
            pItem->GetHandler()(pItem, &pressed);
        }
        // The handler has only recorded the answer so far; the menu reads it and acts on it in
        // this pump.
        PumpPauseScreen();
    }

    // The dialog's title as shown, "-" without an open dialog.
    static std::string DialogTitle()
    {
        const FeStandardDialog* pDialog = InGameMenu::GetDialog();
        const Gui::Ref<Gui::BaseItemImpl> title = pDialog ? pDialog->GetScreen().FindPath("Title") : Gui::Ref<Gui::BaseItemImpl>();
        return title ? static_cast<Gui::TextItemImpl*>(title.Get())->GetText().GetChars() : "-";
    }
    // The dialog's button that has the focus of GUI user 0, "-" without one.
    static std::string DialogFocus()
    {
        const FeStandardDialog* pDialog = InGameMenu::GetDialog();
        Gui::GridItemImpl* pItem = pDialog ? pDialog->GetScreen().Get() : nullptr;
        // The index of the child that has this user's focus. It is negative when there is no
        // dialog or no focus, and both are shown as "-".
        const int32_t nIndex = pItem ? pItem->GetUserIndex(0) : -1;
        if (nIndex < 0) return "-";
        const uint32_t uId = pItem->GetChild(nIndex)->GetId();
        // A "?" means that the focus is on something other than the two buttons, which makes a
        // failed comparison easy to read.
        return uId == Hash::Of("ButtonA") ? "ButtonA" : uId == Hash::Of("ButtonB") ? "ButtonB" : "?";
    }

    // Kept so that tests can read the signals the menu gave. Set one to null before making
    // another, since each class has a single instance.
    QelPtr<BaseTurnEnder> turnEnder;
    QelPtr<BaseRoundEnder> roundEnder;
};

TEST_F(InGameMenuTest, OffersItsButtonsInARingByMatchAndRound)
{
    struct Case
    {
        // The match settings, then the screen and the buttons that must follow from them, in order
        // from the top. A network game gets the online screen; offline the play mode chooses
        // between the other two. In the third case a checkpoint exists but restarting is
        // forbidden, and the ring then lacks both Checkpoint and RestartGame.
        bool bOnline;
        uint32_t uPlayMode;
        bool bRestartAllowed;
        bool bCheckpoint;
        const char* pszScreen;
        std::vector<const char*> ring;
    } const cases[] = {
        {false, 2, true, false, "ScreenPause", {"ResumeGame", "RestartGame", "HelpAndOptionsButton", "ExitGame"}},
        {false, 2, true, true, "ScreenPause",
         {"ResumeGame", "Checkpoint", "RestartGame", "HelpAndOptionsButton", "ExitGame"}},
        {false, 2, false, true, "ScreenPause", {"ResumeGame", "HelpAndOptionsButton", "ExitGame"}},
        {true, 0, true, false, "ScreenPauseOnline", {"ResumeGame", "MutePlayer", "HelpAndOptionsButton", "ExitGame"}},
        {false, 0, true, false, "ScreenPauseOfflineMultiplayer",
         {"ResumeGame", "RestartGame", "HelpAndOptionsButton", "ExitGame"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszScreen);
        MatchSpec::SetIsNetworkGame(c.bOnline);
        MatchSpec::SetPlayMode(0, c.uPlayMode);
        CheckpointStore::Clear();
        // Advancing the store gives it a checkpoint; without one the Checkpoint button stays out
        // of the ring.
        if (c.bCheckpoint) CheckpointStore::Advance();
        InGameMenu::Init();
        // Set after Init and before Open, so the ring checked below shows the value that held when
        // the menu was opened.
        g_bRestartAllowed = c.bRestartAllowed;
        EXPECT_EQ(InGameMenu::GetPauseScreen()->GetId(), Hash::Of(c.pszScreen));
        InGameMenu::Open(0);
        ASSERT_TRUE(InGameMenu::IsOpen());
        std::vector<uint32_t> expected;
        for (const char* pszButton : c.ring) expected.push_back(Hash::Of(pszButton));
        EXPECT_EQ(InGameMenu::GetButtonRing(), expected);
        auto* pForm = static_cast<Gui::FormItemImpl*>(InGameMenu::GetPauseScreen());
        for (size_t i = 0; i < expected.size(); ++i) {
            // The remainder closes the ring. With four buttons, i = 3 leads to (3 + 1) % 4 = 0, so
            // Down from ExitGame reaches ResumeGame, and Up from ResumeGame reaches ExitGame.
            const uint32_t uNext = expected[(i + 1) % expected.size()];
            EXPECT_EQ(pForm->GetNavMap().GetLink(Gui::kNavLink_Down, expected[i]), uNext);
            EXPECT_EQ(pForm->GetNavMap().GetLink(Gui::kNavLink_Up, uNext), expected[i]);
        }
        const Gui::BaseItemImpl* pRestart = Gui::FormItemImpl::FindDescendantById(pForm, Hash::Of("RestartGame"));
        if (!c.bOnline) {
            EXPECT_EQ(pRestart->AreAnyFlags(Gui::kBaseFlag_Active), c.bRestartAllowed);
        }
        InGameMenu::Destroy();
        DataSnapshot::ProcessToDos();
        asserts.Clear();
    }
    MatchSpec::SetIsNetworkGame(false);
}

TEST_F(InGameMenuTest, TheOpenMenuStandsOnTheScreenStackAndLeavesItWithWhatStandsAbove)
{
    InGameMenu::Init();
    InGameMenu::Open(0);
    // Entries are counted from 1, so the entry at the current depth is the one on top.
    ASSERT_EQ(FeGetScreenDepth(), 1);
    EXPECT_EQ(FeGetScreenEntry(1).m_Screen.Get(), InGameMenu::GetPauseScreen());
    // A screen its options opened over it.
    const Gui::Ref<Gui::GridItemImpl> blank(InGameMenu::GetBlankScreen());
    // A plain grid stands in for the options screen. It hangs under the blank screen and is pushed
    // by its identifier, which puts it above the pause screen on the stack.
    const Gui::Ref<Gui::GridItemImpl> options(new Gui::GridItemImpl);
    options->SetId(Hash::Of("ScreenOptions"));
    blank.AddChild(options);
    FePushScreenItem(blank, Hash::Of("ScreenOptions"), nullptr);

    // Closing takes the pause screen off the stack together with whatever stands above it. The
    // options screen is given up for good, while the pause screen is kept.
    InGameMenu::Close();
    EXPECT_EQ(FeGetScreenDepth(), 0);
    EXPECT_TRUE(options->AreAnyFlags(Gui::kBaseFlag_KillPending));
    EXPECT_FALSE(InGameMenu::GetPauseScreen()->AreAnyFlags(Gui::kBaseFlag_KillPending)) << "kept for the next opening";

    // Close takes full effect only with this pump, so it is needed before the menu can be opened
    // again.
    PumpPauseScreen();
    InGameMenu::Open(0);
    EXPECT_EQ(FeGetScreenDepth(), 1);
    // Destroyed without a Close, so Destroy itself has to remove the stack entry.
    InGameMenu::Destroy();
    EXPECT_EQ(FeGetScreenDepth(), 0) << "a menu destroyed while open leaves the stack";
}

// The game leaving during play (the window closed, Ctrl+C) kills the round before its teardown,
// open menu or not: the menu's screens hang under the GUI's root, outside the task tree, and go
// with the round, its stack entry too, so that no button keeps its mesh past the game's end.
TEST_F(InGameMenuTest, ARoundKilledBeforeItsTeardownTakesTheMenuWithIt)
{
    ProvideClass(&BaseRoundLogic::c_class);
    // Once with the menu only initialised and once with it open, since only the open one has an
    // entry on the screen stack.
    for (const bool bOpen : {false, true}) {
        SCOPED_TRACE(bOpen ? "open" : "shut");
        const QelPtr<BaseRoundLogic> round = CreateFlowObject<BaseRoundLogic>(root, CLSID_BaseRoundLogic, ::FlowTest::kLogicKind);
        ASSERT_TRUE(round);
        TakeConditions();  // the classes a round makes that this fixture leaves out
        InGameMenu::Init();
        if (bOpen) InGameMenu::Open(0);
        ASSERT_TRUE(InGameMenu::GetPauseScreen());
        // This reference keeps the screen alive after the menu has let it go, so its flags can
        // still be read below.
        const Gui::Ref<Gui::BaseItemImpl> pause(InGameMenu::GetPauseScreen());

        // Nothing here calls Destroy, so whatever is gone afterwards went because the round was
        // killed.
        taskMan->Kill(round);
        EXPECT_EQ(InGameMenu::GetPauseScreen(), nullptr);
        EXPECT_EQ(InGameMenu::GetBlankScreen(), nullptr);
        EXPECT_EQ(InGameMenu::GetDialog(), nullptr);
        EXPECT_FALSE(InGameMenu::IsOpen());
        EXPECT_EQ(FeGetScreenDepth(), 0);
        EXPECT_TRUE(pause->AreAnyFlags(Gui::kBaseFlag_KillPending));
        EXPECT_EQ(TakeConditions(), std::vector<std::string>{});
    }
}

// Only what hangs under the GUI's root is drawn: the pause screen and the confirmations stand on
// the blank screen, which must be there.
TEST_F(InGameMenuTest, TheBlankScreenHangsUnderTheGuiRootSoThatTheMenuAndItsDialogAreDrawn)
{
    // Brings up the whole GUI with its root, which the fixture's separate lists do not have. The
    // factories, screens and texts are then loaded again for it.
    Gui::Init(Gui::CoreSettings{{512.0f, 288.0f}, {1024.0f, 576.0f}});
    GuiTest::RegisterListFactories();
    RegisterDialogFactories();
    LoadMenuScreens();
    LoadMenuTexts();
    // Hides the fixture's member of the same name: this is the root of the GUI and not of the task
    // tree.
    const Gui::Ref<Gui::GridItemImpl> root = FeGetGuiRootGrid();
    ASSERT_TRUE(root);
    InGameMenu::Init();
    ASSERT_TRUE(InGameMenu::GetBlankScreen());
    const Gui::TreeItemImpl* pRoot = root.Get();
    EXPECT_EQ(InGameMenu::GetBlankScreen()->GetParent(), pRoot);
    InGameMenu::Open(0);
    Press("ExitGame");
    ASSERT_TRUE(InGameMenu::GetDialog() && InGameMenu::GetDialog()->IsActive());
    // Climbs from the dialog towards the top. A dialog that hangs elsewhere ends at null, and the
    // comparison then fails.
    const Gui::TreeItemImpl* pItem = InGameMenu::GetDialog()->GetScreen().Get();
    while (pItem && pItem != pRoot) pItem = pItem->GetParent();
    EXPECT_EQ(pItem, pRoot) << "the exit question is drawn";
    InGameMenu::Destroy();
    // Gives the GUI one pump between Destroy and Done for the items left pending kill.
    Gui::CoreImpl::Pump();
    Gui::Done();
}

TEST_F(InGameMenuTest, TheLockKeepsItClosedAndOfflineItPausesTheMatch)
{
    const QelPtr<FadeMan> fades = new FadeMan();
    GrubsTest::ThemeScope theme(GrubsTest::kDofTheme);
    GrubsTest::EffectsScope fx({});
    // Reads the top byte of the second layer's state, which is 1 while the menu holds the pop-up
    // effect and 0 otherwise.
    const auto popups = [&] { return fx.Effects().GetLive().m_LayerStates[1] >> 24; };
    InGameMenu::Init();
    // With the lock set, the opening that goes through a peep is refused without a report.
    g_InGameMenuLock = 1;
    InGameHelper::OpenForPeep(0);
    EXPECT_FALSE(InGameMenu::IsOpen());
    InGameHelper::SetMenuLock(true);
    InGameMenu::Open(0);
    // Puts the time into a mode that pauses before asking for the pause, so that the later check
    // shows closing the menu has lifted it.
    InGameTime::SetMode(InGameTime::kMode_Full);
    InGameTime::Pause();
    ASSERT_TRUE(InGameMenu::IsOpen());
    EXPECT_EQ(InGameMenu::GetBlankScreen()->GetUserMask(), 1);
    EXPECT_FALSE(fades->IsOverlayEnabled()) << "the menu hides the fade overlay";
    EXPECT_EQ(popups(), 1u) << "and holds the pop-up effect";

    // The press itself brings back the overlay, the effect and the running time. Only the menu's
    // being open lasts until the next pump.
    EXPECT_TRUE(Press("ResumeGame"));
    EXPECT_TRUE(fades->IsOverlayEnabled());
    EXPECT_EQ(popups(), 0u);
    EXPECT_TRUE(InGameMenu::IsOpen()) << "until the pause screen's next pump";
    EXPECT_FALSE(InGameTime::IsPaused()) << "closing resumes the match";
    PumpPauseScreen();
    EXPECT_FALSE(InGameMenu::IsOpen());
}

TEST_F(InGameMenuTest, OfflineTheMenuHidesTheHudAndClosingBringsBackWhatWasShownAndTheHotSeatCard)
{
    const QelPtr<FadeMan> fades = new FadeMan();
    const QelPtr<BaseTurnStats> turn = new BaseTurnStats();
    GrubsTest::LocalUsers users;
    const uint32_t uPeep = GrubsTest::LocalUsers::MakePeep(1, nullptr, 0, 0);
    ASSERT_NE(uPeep, kInvalidPeep);
    // One bit for each HUD component, to be compared with the mask of enabled components.
    constexpr uint32_t kTimer = 1u << kHudComponent_Timer;
    constexpr uint32_t kWind = 1u << kHudComponent_Wind;
    constexpr uint32_t kHotSeat = 1u << kHudComponent_HotSeat;
    constexpr uint32_t kTexts = 1u << kHudComponent_Commentary | 1u << kHudComponent_Subtitle;
    struct Case
    {
        const char* what;
        bool bOnline;
        bool bInHotSeat;
        // The components expected while the menu is open and after it has closed. Offline
        // everything goes and comes back, but the hot seat card returns only if the turn is still
        // in the hot seat. Online only the card goes, and it stays away.
        uint32_t uWhileOpen;
        uint32_t uAfter;
    } const cases[] = {
        {"offline in the turn", false, false, 0, kTexts | kTimer | kWind},
        {"offline in the hot seat", false, true, 0, kTexts | kTimer | kWind | kHotSeat},
        {"online: the HUD stays but for the card", true, false, kTexts | kTimer | kWind, kTexts | kTimer | kWind},
    };
    for (const Case& c : cases) {
        // A new HUD for each case, so nothing hidden by the case before carries over. The two text
        // components are not shown by the loop below, yet they appear in the expected masks
        // because they are enabled already.
        GrubsTest::HudScope hud;
        for (int32_t nComponent : {kHudComponent_Timer, kHudComponent_Wind, kHudComponent_HotSeat})
            hud->ShowComponent(nComponent, true, false);
        MatchSpec::SetIsNetworkGame(c.bOnline);
        turn->SetInHotSeat(c.bInHotSeat ? 1 : 0);
        InGameMenu::Init();
        InGameHelper::OpenForPeep(uPeep);
        ASSERT_TRUE(InGameMenu::IsOpen()) << c.what;
        EXPECT_EQ(hud->GetEnabledComponents(), c.uWhileOpen) << c.what;
        EXPECT_TRUE(Press("ResumeGame")) << c.what;
        EXPECT_EQ(hud->GetEnabledComponents(), c.uAfter) << c.what;
        // Nothing may stay marked as hidden, or a component shown later in the match would not
        // appear.
        EXPECT_EQ(hud->GetHiddenComponents(), 0u) << c.what;
        PumpPauseScreen();
        // The menu has to go before the HUD of this case does at the end of the pass.
        InGameMenu::Destroy();
    }
    MatchSpec::SetIsNetworkGame(false);
}

// The platform's menu requests in a match of this machine open the menu for the principal
// player, as the player's own opening does; the in-game menu request does nothing outside a
// match.
TEST_F(InGameMenuTest, ThePlatformsMenuRequestsOpenItForThePrincipalInALocalMatch)
{
    // The process's state is the instance again at the end, however the test ends.
    struct ProcessStateBack
    {
        GameState* pState;
        ~ProcessStateBack() { pState->Reset(); }
    } const back{GameState::Get()};
    // Declared after the guard, so it is destroyed before the guard makes the process's state
    // current again.
    GameState game;
    game.Reset();
    GrubsTest::LocalUsers users;
    const uint32_t uPeep = GrubsTest::LocalUsers::MakePeep(1, nullptr, 0, 0);
    ASSERT_NE(uPeep, kInvalidPeep);
    UserMan::SetPrincipal(uPeep);
    PlatformTest::PlatformLayerScope layer;
    layer.StartRunning();
    // Posts a request as the platform would. It reaches the game in a later Platform::Pump, not in
    // this call. A failed assertion leaves only the lambda.
    const auto ask = [](const char* pszKind) {
        QelPlatform::Handle<QelPlatform::DataPageImpl> page = Platform::GetMatron().GetImpl()->CreatePage(pszKind);
        ASSERT_TRUE(page) << pszKind;
        Platform::GetMatron().GetImpl()->GetSwitch()->PostToGame(page);
    };
    const auto enter = [&](int32_t nState) {
        game.Set(nState);
        game.Update();
    };

    enter(GameState::kGameState_FrontEnd);
    InGameMenu::Init();
    ask("InGameMenuReq");
    // That nothing happens cannot be waited for, so the request gets a few pumps in which it could
    // have arrived.
    for (int i = 0; i < 3; ++i) Platform::Pump();
    EXPECT_FALSE(InGameMenu::IsOpen()) << "not in the front end";

    enter(GameState::kGameState_InMatch);
    for (const char* pszKind : {"MainMenuReq", "InGameMenuReq"}) {
        SCOPED_TRACE(pszKind);
        // Clears the time state left by the previous request, so the pause checked below comes
        // from this opening.
        InGameTime::Reset();
        ask(pszKind);
        // The pump that delivers the request is not known beforehand, so this pumps until the menu
        // is open or the wait gives up.
        ASSERT_TRUE(PlatformTest::WaitUntil([] {
            Platform::Pump();
            return InGameMenu::IsOpen();
        }));
        EXPECT_EQ(InGameMenu::GetBlankScreen()->GetUserMask(), 1 << UserMan::MapUserToGui(uPeep));
        EXPECT_TRUE(InGameTime::IsPaused()) << "a local match pauses";
        EXPECT_TRUE(Press("ResumeGame"));
        PumpPauseScreen();
        ASSERT_FALSE(InGameMenu::IsOpen());
    }
}

TEST_F(InGameMenuTest, AGuiUserOutsideTheMaskIsRefused)
{
    InGameMenu::Init();
    // The user becomes one bit of a mask below 256, so 0 to 7 are valid. User 8 would need 1 << 8
    // = 256 and is the first one too high; -1 is refused with the same report.
    for (int32_t nUser : {-1, 8}) {
        InGameMenu::Open(nUser);
        EXPECT_FALSE(InGameMenu::IsOpen());
        EXPECT_EQ(TakeConditions(), std::vector<std::string>{"UserMask < 256"});
    }
}

TEST_F(InGameMenuTest, AConfirmedRestartStopsBothEndersUnlessOneAborts)
{
    struct Case
    {
        // The turn ender's signal before the restart, then both enders' signals after it. A turn
        // that is already aborted keeps its Abort, while the round still gets its Stop.
        int32_t nTurnBefore;
        int32_t nTurnAfter;
        int32_t nRoundAfter;
        bool bOverlayAfter;  // a restart leaves the overlay off for the restore
    } const cases[] = {{kSignal_None, kSignal_Stop, kSignal_Stop, false}, {kSignal_Abort, kSignal_Abort, kSignal_Stop, true}};
    const QelPtr<FadeMan> fades = new FadeMan();
    for (const Case& c : cases) {
        // Both old enders go before the new ones are made, so that no two of a kind exist at once.
        turnEnder = nullptr;
        roundEnder = nullptr;
        turnEnder = new BaseTurnEnder();
        roundEnder = new BaseRoundEnder();
        turnEnder->Signal(c.nTurnBefore);
        InGameMenu::Init();
        // Gives the restart a checkpoint to throw away; the check below expects none to be left.
        CheckpointStore::Advance();
        InGameMenu::Open(0);
        Press("RestartGame");
        EXPECT_EQ(DialogTitle(), "<Gui.GameMenu.Restart>");
        // Its second pump carries out the restart, so the enders can be read straight after it.
        AnswerDialog(Answer::kButtonA);
        EXPECT_EQ(turnEnder->GetSignal(), c.nTurnAfter);
        EXPECT_EQ(roundEnder->GetSignal(), c.nRoundAfter);
        EXPECT_FALSE(CheckpointStore::AnyValid());
        EXPECT_EQ(fades->IsOverlayEnabled(), c.bOverlayAfter);
        // Switches the overlay back on, since the first case leaves it off and the second expects
        // to find it on.
        fades->SetOverlayEnabled(true);
        PumpPauseScreen();
        EXPECT_FALSE(InGameMenu::IsOpen());
        InGameMenu::Destroy();
        DataSnapshot::ProcessToDos();
        asserts.Clear();
    }
}

TEST_F(InGameMenuTest, AConfirmedExitWaitsForTheSaveManager)
{
    GrubsTest::TestSaves saves;
    GrubsTest::TestSaveManager saveMan;
    InGameMenu::Init();
    InGameMenu::Open(0);
    Press("ExitGame");
    EXPECT_EQ(DialogFocus(), "ButtonB") << "leaving is not the first choice";
    // The first pump after the answer only starts the saving and hides the menu. Leaving takes two
    // more steps: one pump after the saving has ended aborts the turn, and the next one closes the
    // menu.
    AnswerDialog(Answer::kButtonA);
    EXPECT_TRUE(saveMan.IsBusy()) << "the gamers are saved";
    EXPECT_FALSE(InGameMenu::GetBlankScreen()->AreAnyFlags(Gui::kBaseFlag_Shown));
    // Pumped while the saving is still going on, this must neither signal the turn ender nor close
    // the menu.
    PumpPauseScreen();
    EXPECT_TRUE(InGameMenu::IsOpen()) << "the save manager is busy";
    EXPECT_EQ(turnEnder->GetSignal(), kSignal_None);
    // Lets the saving finish, which frees the next pump to go on.
    saveMan.Settle();
    PumpPauseScreen();
    EXPECT_EQ(turnEnder->GetSignal(), kSignal_Abort);
    PumpPauseScreen();
    EXPECT_FALSE(InGameMenu::IsOpen());
}

TEST_F(InGameMenuTest, ACancelledOrUnknownAnswerLeavesTheMenuOpen)
{
    InGameMenu::Init();
    InGameMenu::Open(0);
    // Both answers are given within one opening, which also shows that the question can be asked
    // again after it was cancelled.
    for (const Answer answer : {Answer::kButtonB, Answer::kBack}) {
        Confirm("ExitGame", answer);
        EXPECT_TRUE(InGameMenu::IsOpen());
        EXPECT_EQ(InGameMenu::GetPendingButton(), Hash::Of(""));
        EXPECT_EQ(DialogTitle(), "-") << "the dialog has gone";
    }
    EXPECT_EQ(turnEnder->GetSignal(), kSignal_None);
    // The menu's screens come from the GUI file that is dropped next, so the menu goes first and
    // is made again from the new file.
    InGameMenu::Destroy();

    // A dialog whose layout the GUI file lacks is never shown: its answer is no answer.
    Gui::DataLibImpl::Done();
    Gui::DataLibImpl::Init();
    LoadMenuScreens(false);
    InGameMenu::Init();
    InGameMenu::Open(0);
    // The press reports the unknown item, since there is no layout to build. The pump after it
    // finds a result that is neither button, reports that too, and leaves the menu as it was.
    Press("ExitGame");
    PumpPauseScreen();
    EXPECT_EQ(TakeConditions(),
              (std::vector<std::string>{"false && \"Invalid gui Item identifier\"", "false && \"unhandled dialog result\""}));
    EXPECT_TRUE(InGameMenu::IsOpen());
    EXPECT_EQ(turnEnder->GetSignal(), kSignal_None);
}

}  // namespace InGameMenuTest

namespace InGameMenuTest {

// The turn logic's "UserMenu" answer reaches the menu through the peep of the GUI user.
TEST_F(InGameMenuTest, TheTurnLogicOpensTheMenuForThePeepOfItsGuiUser)
{
    GrubsTest::LocalUsers users;
    const uint32_t uPeep = GrubsTest::LocalUsers::MakePeep(1, nullptr, 0, 0);
    ASSERT_NE(uPeep, kInvalidPeep);
    const int32_t nGuiUser = UserMan::MapUserToGui(uPeep);
    InGameMenu::Init();
    // The next GUI user belongs to no peep, as only one has been made, so the request is dropped.
    TurnLogic::OpenMenuForGuiUser(nGuiUser + 1);
    EXPECT_FALSE(InGameMenu::IsOpen()) << "no peep holds that GUI user";
    TurnLogic::OpenMenuForGuiUser(nGuiUser);
    ASSERT_TRUE(InGameMenu::IsOpen());
    // The mask holds just the user who asked, so the menu belongs to that player alone.
    EXPECT_EQ(InGameMenu::GetBlankScreen()->GetUserMask(), 1 << nGuiUser);
    EXPECT_TRUE(InGameTime::IsPaused()) << "offline the match pauses";
    // Time runs again as soon as the menu is told to close, without waiting for a pump.
    InGameHelper::CloseMenu();
    EXPECT_FALSE(InGameTime::IsPaused());
    InGameMenu::Destroy();
}

}  // namespace InGameMenuTest
