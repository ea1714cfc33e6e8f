// The screen stack: its changes from the first frame to the end, the locks they take and give
// back, the dialogs, the roads that start no change, the jumps into a lobby and the front end's
// life.

#include "Grubs/FrontEnd/tests/FeTestSupport.h"

#include "Grubs/FrontEnd/FeBackground.h"
#include "Grubs/FrontEnd/FeTransitionSequencer.h"
#include "Grubs/Game/FadeMan.h"
#include "Grubs/Match/MatchSpec.h"

#include <algorithm>
#include <string>
#include <vector>

namespace FeTest {
namespace {

// Drives the screen stack through whole changes, frame by frame, and compares the entries, the
// numbered calls each screen received, the sounds, the locks and the reported conditions. A
// typical test writes its screen records, calls Start, builds a stack, begins a change and then
// steps it with Update or runs it out with FinishChange. The stack is inspected both during the
// change and after it, because entries and locks are released only near its end. The call log is
// shared, so tests clear it where a new phase begins. This counter is the time the fade sees,
// moved by hand.
uint32_t g_FadeNow = 0;

// With this in place of the real clock a fade advances only when the test adds to the counter, so
// the number of frames it takes is exact.
uint32_t ScreenTestFadeClock()
{
    return g_FadeNow;
}

class FeScreenManagerTest : public FrontEndTest
{
protected:
    // The change gave back everything it took.
    void ExpectUnlocked(const char* pszWhere)
    {
        // The checks sit in a shared helper, so the trace is what tells which test step failed.
        SCOPED_TRACE(pszWhere);
        EXPECT_FALSE(FeIsTransitioning());
        EXPECT_FALSE(Platform::IsUiLocked());
        EXPECT_FALSE(AnyUserLocked());
        // This takes all pending reports and looks for just two of them, so a test that expects a
        // report of its own has to read it before calling this helper.
        const std::vector<std::string> reports = TakeConditions();
        EXPECT_EQ(std::count(reports.begin(), reports.end(), "g_UiLock"), 0) << "the lock was let go once";
        EXPECT_EQ(std::count(reports.begin(), reports.end(), "!g_UiLock"), 0) << "the lock was taken once";
    }
};

TEST_F(FeScreenManagerTest, APushFromTheTitleFadesInFromBlackAndTheNewScreenTakesTheBottomEntry)
{
    // The clock is swapped before the fade manager is made, and the old one is kept to be put back
    // at the end.
    const FadeMan::Clock pfnOldClock = FadeMan::SetClock(&ScreenTestFadeClock);
    const QelPtr<FadeMan> fades = new FadeMan();
    AddScreen(writer, "ScreenTitle");
    AddScreen(writer, "ScreenMain");
    LogRows({"ScreenTitle", "ScreenMain"});
    Start();
    ASSERT_EQ(Stack(), std::vector<std::string>{"ScreenTitle"});
    // Entries count from 1. Holding the item here keeps it alive after its entry is replaced, so
    // its kill flag can still be read at the end.
    const Gui::Ref<Gui::GridItemImpl> title = FeGetScreenEntry(1).m_Screen;
    EXPECT_TRUE(title.IsShown());

    EXPECT_TRUE(FeGoToScreen(Gui::Hash::Of("ScreenMain"), 0.3f, 0));
    EXPECT_TRUE(FeIsTransitioning());
    EXPECT_TRUE(Platform::IsUiLocked());
    EXPECT_TRUE(AnyUserLocked());
    EXPECT_EQ(Stack(), (std::vector<std::string>{"ScreenTitle", "ScreenMain"}));
    // The new screen is called first, then the old one is told of the change, and only then the
    // new one again; the log fixes that order.
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"ScreenMain 45", "ScreenTitle 33", "ScreenMain 32"}));

    CallLog().clear();
    Update();  // the background
    EXPECT_TRUE(CallLog().empty());
    Update();  // the in animation of no time, ended in its own frame
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"ScreenMain 39", "ScreenMain 40", "ScreenMain 44"}));
    Update();  // from black
    EXPECT_EQ(fades->GetDuration(), 150u);
    EXPECT_STREQ(fades->GetShapeLayers().CStr(), "PostProcess:Fade");
    int32_t nFrames = 0;
    // The depth is tested first, so the counter grows only for frames that really run. The bound
    // of 20 turns a fade that never ends into a wrong count instead of an endless loop.
    while (FeGetScreenDepth() == 2 && nFrames++ < 20) {
        // From 0 the time goes 33, 66, 99, 132, 165, so the fifth step is the first past 150 ms.
        g_FadeNow += 33;
        // The fade moves before the stack's update, so that the change sees the fade's state for
        // this same frame.
        fades->GraphicalUpdate(0);
        Update();
    }
    EXPECT_EQ(nFrames, 5) << "the fade's 150 ms, the fifth frame replacing the bottom entry";
    EXPECT_TRUE(FeIsTransitioning()) << "the end comes a frame later";
    Update();
    EXPECT_EQ(Stack(), std::vector<std::string>{"ScreenMain"});
    EXPECT_TRUE(title->AreAnyFlags(Gui::kBaseFlag_KillPending));
    EXPECT_TRUE(Sounds().empty());
    ExpectUnlocked("after the push");
    FadeMan::SetClock(pfnOldClock);
}

TEST_F(FeScreenManagerTest, ChangesThatNeedNothingDoNothingAndAReturnKeepsItsEntriesToTheEnd)
{
    AddScreen(writer, "A");
    AddScreen(writer, "B");
    AddScreen(writer, "C");
    Start();
    PushScreens({"A"});
    FeGoBack(0.3f, 0);
    EXPECT_FALSE(FeIsTransitioning()) << "nothing below the only screen";
    EXPECT_EQ(FeGoToScreen(Gui::Hash::Of("A"), 0.3f, 0), nullptr);
    EXPECT_FALSE(FeIsTransitioning()) << "the screen on top is reached already";
    EXPECT_FALSE(Platform::IsUiLocked());

    PushScreens({"B", "C"});
    const Gui::Ref<Gui::GridItemImpl> b = FeGetScreenEntry(2).m_Screen;
    const Gui::Ref<Gui::GridItemImpl> c = FeGetScreenEntry(3).m_Screen;
    // A is already in the stack, so going to it by name is a return over two entries and not a
    // push. Only the top screen and the target are called at the start; B, which lies between
    // them, is not.
    FeGoToScreen(Gui::Hash::Of("A"), 0.3f, 0);
    EXPECT_TRUE(Platform::IsUiLocked());
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"C 33", "A 32"}));
    while (FeIsTransitioning()) {
        EXPECT_EQ(FeGetScreenDepth(), 3) << "the screens left stay until the end";
        Update();
    }
    EXPECT_EQ(Stack(), std::vector<std::string>{"A"});
    // Both screens above the target are killed, B included, although it took no part in the
    // animation.
    EXPECT_TRUE(b->AreAnyFlags(Gui::kBaseFlag_KillPending) && c->AreAnyFlags(Gui::kBaseFlag_KillPending));
    EXPECT_TRUE(Logged("C 36").empty() && !Logged("C 35").empty()) << "the screen left goes backward";
    ExpectUnlocked("after the return");
}

TEST_F(FeScreenManagerTest, ADialogReplacesTheDialogOnTopAndClosingOneUncoversItsScreenAtOnce)
{
    AddScreen(writer, "Menu");
    AddScreen(writer, "First", DialogFields());
    AddScreen(writer, "Second", DialogFields());
    Start();
    PushScreens({"Menu", "First"});
    EXPECT_TRUE(FeGetScreenEntry(1).m_Screen.IsShown()) << "a dialog keeps its screen visible";
    const Gui::Ref<Gui::GridItemImpl> first = FeGetScreenEntry(2).m_Screen;

    FeGoToScreenItem(MakeScreen("Second"), nullptr, 0.3f, 0);
    FinishChange();
    EXPECT_EQ(Stack(), (std::vector<std::string>{"Menu", "Second"})) << "the new dialog takes the old one's entry";
    EXPECT_TRUE(first->AreAnyFlags(Gui::kBaseFlag_KillPending));
    // The old dialog's sound comes before the new one's, so the replacement plays as a close
    // followed by an open.
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"Fracas/Frontend/FE_MenuOut", "Fracas/Frontend/FE_MenuIn"}));
    EXPECT_EQ(Logged("Menu"), std::vector<std::string>{"Menu 33"}) << "the screen under the dialogs does not animate";

    CallLog().clear();
    FeGoBack(0.3f, 0);
    Update();  // the menu-out sound
    Update();  // the screen comes back at once
    // The instant show (42) is the screen item's own: it reaches no handler.
    EXPECT_EQ(Logged("Menu"), (std::vector<std::string>{"Menu 32", "Menu 39"}));
    FinishChange();
    const std::vector<std::string> menu = Logged("Menu");
    EXPECT_EQ(menu.back(), "Menu 44");
    EXPECT_EQ(Logged("Second").back(), "Second 38") << "the menu's end follows the dialog's out animation";
    // Closing the dialog plays one sound only: the menu was visible underneath all along and does
    // not open again.
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Fracas/Frontend/FE_MenuOut"});
    EXPECT_EQ(Stack(), std::vector<std::string>{"Menu"});
    ExpectUnlocked("after the dialog");
}

// Two ways to lock input are covered. In the first match setup the acting user's bit is taken out
// of the screens' masks and the users' own locks are left alone; in match mode 1 every user is
// locked, whoever acts.
TEST_F(FeScreenManagerTest, WithPerUserInputOnlyTheActingUserIsMaskedOutAndEveryScreenGetsTheOneSavedMask)
{
    AddScreen(writer, "Low");
    AddScreen(writer, "High");
    AddScreen(writer, "Next");
    Start();
    PushScreens({"Low", "High"});
    // The two masks differ so that the test can tell which one is saved and given to every screen
    // at the end.
    FeGetScreenEntry(1).m_Screen->SetUserMask(0x0F);
    FeGetScreenEntry(2).m_Screen->SetUserMask(0x3C);

    // The surrounding match state is swapped out here and swapped back in as the last step, so the
    // settings below stay within this test.
    MatchSpecImage outside;
    MatchSpec::Swap(outside);
    MatchSpec::Begin();
    MatchSpec::OpenMatch();
    MatchSpec::SetByteListEntry(0, 1);
    FeGoToScreenItem(MakeScreen("Next"), nullptr, 0.3f, 2);
    EXPECT_FALSE(AnyUserLocked());
    // User 2 is bit 0x04, and 0xFF without it is 0xFB. The old masks are replaced and not
    // narrowed: narrowing would have left 0x0B on the first screen and 0x38 on the second.
    EXPECT_EQ(FeGetScreenEntry(1).m_Screen->GetUserMask(), 0xFB);
    EXPECT_EQ(FeGetScreenEntry(2).m_Screen->GetUserMask(), 0xFB);
    EXPECT_EQ(FeGetScreenEntry(3).m_Screen->GetUserMask(), 0xFF) << "the screen pushed after the lock";
    FinishChange();
    // The one mask saved is that of the screen on top when the change began, 0x3C. The bottom
    // screen therefore does not get its 0x0F back, and the new screen takes 0x3C in place of 0xFF.
    for (int32_t k = 1; k <= 3; ++k) EXPECT_EQ(FeGetScreenEntry(k).m_Screen->GetUserMask(), 0x3C) << k;

    // The match mode 1 locks every user, once.
    MatchSpec::SetMatchMode(1);
    // User 2 acts again, but this time the loop below finds all users locked.
    FeGoBack(0.0f, 2);
    for (int32_t u = 0; u < Gui::kMaxUsers; ++u) EXPECT_TRUE(Gui::CoreImpl::IsInputLocked(u)) << u;
    FinishChange();
    ExpectUnlocked("after the locked change");
    MatchSpec::Swap(outside);
}

TEST_F(FeScreenManagerTest, AChangeThatStartsNoRecipeGivesBackItsLocksAndAFullStackTakesNothing)
{
    AddScreen(writer, "Dialog", DialogFields());
    AddScreen(writer, "Screen");
    for (int32_t i = 0; i < kMaxScreenDepth; ++i) AddScreen(writer, "Filler" + std::to_string(i));
    Start();
    // Each case gives a stack to build, a change that fails to start on it, and the single report
    // expected. The lambdas capture nothing, so they convert to plain function pointers.
    struct Case
    {
        const char* pszRoad;
        std::vector<std::string> stack;
        void (*pfnChange)();
        std::string report;
    } const cases[] = {
        {"unknown name", {"Screen"}, [] { FeGoToScreen(Gui::Hash::Of("NoSuchScreen"), 0.3f, 0); },
         "false && \"attempt to create a screen that does't exist in the gui data file\""},
        {"dialog without a screen", {"Dialog", "Screen"}, [] { FeGoBack(0.3f, 0); },
         "(g_nScreenDepth - g_nScreensToKill - 2 >= 0) && \"trying to return to a non-existent screen\""},
    };
    // In the second case the way back from Screen leads to a dialog, which needs a screen beneath
    // it to show, and there is none.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszRoad);
        FeKillScreens(FeGetScreenDepth());
        PushScreens(c.stack);
        c.pfnChange();
        // Read before the unlock check, which would otherwise swallow the report.
        EXPECT_EQ(TakeConditions(), std::vector<std::string>{c.report});
        ExpectUnlocked(c.pszRoad);
        CallLog().clear();
    }

    FeKillScreens(FeGetScreenDepth());
    std::vector<std::string> fillers;
    for (int32_t i = 0; i < kMaxScreenDepth; ++i) fillers.push_back("Filler" + std::to_string(i));
    for (const std::string& name : fillers) {
        // The push is given just a parent and a name, so the item has to exist under the root
        // first. Pushing directly fills the stack without running a change for each filler.
        MakeScreen(name);
        FePushScreenItem(FeGetGuiRootGrid(), Gui::Hash::Of(name.c_str()), nullptr);
    }
    ASSERT_EQ(FeGetScreenDepth(), kMaxScreenDepth);
    const Gui::Ref<Gui::GridItemImpl> extra = MakeScreen("Screen");
    // Three ways onto a full stack: an item already made, a name, and the bare push. The first two
    // are refused with the same report before any lock is taken; the bare push has its own.
    FeGoToScreenItem(extra, nullptr, 0.3f, 0);
    FeGoToScreen(Gui::Hash::Of("Dialog"), 0.3f, 0);
    FePushScreenItem(FeGetGuiRootGrid(), Gui::Hash::Of("Screen"), nullptr);
    EXPECT_EQ(TakeConditions(),
              (std::vector<std::string>{
                  "(g_nScreenDepth < kMaxScreenDepth) && \"Screen stack is full - cannot add any more screens\"",
                  "(g_nScreenDepth < kMaxScreenDepth) && \"Screen stack is full - cannot add any more screens\"",
                  "(g_nScreenDepth < kMaxScreenDepth) && \"out of space in the screen stack\""}));
    EXPECT_EQ(FeGetScreenDepth(), kMaxScreenDepth);
    // One reference is the local variable and the other the root's. A third would mean that the
    // refused change still held the item.
    EXPECT_EQ(extra->GetRefs(), 2) << "the refused item is the caller's and its parent's alone";
    ExpectUnlocked("on a full stack");

    FeKillScreens(FeGetScreenDepth());
    // Popping an empty stack reports and leaves the depth at 0 instead of letting it go negative.
    FePopTopScreen(Gui::Hash::Of("Screen"));
    EXPECT_EQ(TakeConditions(), std::vector<std::string>{"(g_nScreenDepth > 0) && \"Something bad has happened\""});
    EXPECT_EQ(FeGetScreenDepth(), 0);
}

TEST_F(FeScreenManagerTest, TheStartLoadsTheGroupsAndOpensTheTitleAndTheShutdownEmptiesEveryEntry)
{
    AddScreen(writer, "ScreenTitle");
    const std::string file = writer.Write();
    // The data is parsed by hand here because the startup itself is under test and must find the
    // title's record already loaded.
    ASSERT_TRUE(Gui::DataLibImpl::Parse(reinterpret_cast<const uint8_t*>(file.data()), file.size()));
    FeStartup();
    const char* const groups[] = {"Fracas/Frontend", "Fracas/Narrator/MenuText", "Fracas/Narrator/Barrage/Briefs"};
    for (const char* pszGroup : groups) EXPECT_TRUE(sound->Resources().IsGroupLoaded(pszGroup)) << pszGroup;
    EXPECT_EQ(FeGetTopScreenId(), Gui::Hash::Of("ScreenTitle"));
    EXPECT_EQ(FeGetScreenDepth(), 1);
    EXPECT_TRUE(FeGetScreenEntry(1).m_Screen.IsShown());
    EXPECT_TRUE(FeGetScreenEntry(1).m_Handler);
    EXPECT_TRUE(FeIsFrontEndRunning());
    // Kept so that the kill flag can be read once the shutdown has emptied the entry.
    const Gui::Ref<Gui::GridItemImpl> title = FeGetScreenEntry(1).m_Screen;

    CallLog().clear();
    FeShutdown();
    for (const char* pszGroup : groups) EXPECT_FALSE(sound->Resources().IsGroupLoaded(pszGroup)) << pszGroup;
    EXPECT_FALSE(FeIsFrontEndRunning());
    EXPECT_EQ(FeGetScreenDepth(), 0);
    // All slots are checked, not just the one that was used, so no stale screen or handler is left
    // for the next start.
    for (int32_t k = 1; k <= kMaxScreenDepth; ++k) EXPECT_TRUE(!FeGetScreenEntry(k).m_Screen && !FeGetScreenEntry(k).m_Handler);
    EXPECT_TRUE(title->AreAnyFlags(Gui::kBaseFlag_KillPending));
    EXPECT_EQ(FeScreenFactory::GetScreenCount(), 0u);
    // Cleared between the two shutdowns, so that an unload in the log could only come from the
    // second.
    CallLog().clear();
    FeShutdown();
    EXPECT_TRUE(Logged("unload").empty()) << "a stopped front end stops once";
}

TEST_F(FeScreenManagerTest, HidingTheScreensUnderTheRootAndShowingThemAgainBringsBackOnlyTheVisibleOnes)
{
    ScreenFields scene;
    scene.background = "Scene";
    AddScreen(writer, "Bottom", scene);
    AddScreen(writer, "Covered", scene);
    AddScreen(writer, "Top", DialogFields());
    Start();
    PushScreens({"Bottom", "Covered", "Top"});
    // Covered is a full screen and hides Bottom, while Top is a dialog and leaves Covered in view.
    const bool shown[] = {false, true, true};  // a dialog keeps the screen under it visible
    for (int32_t k = 1; k <= 3; ++k) ASSERT_EQ(FeGetScreenEntry(k).m_Screen.IsShown(), shown[k - 1]) << k;
    FeHideScreensUnder(FeGetGuiRootGrid());
    for (int32_t k = 1; k <= 3; ++k) EXPECT_FALSE(FeGetScreenEntry(k).m_Screen.IsShown()) << k;
    EXPECT_STREQ(FeBackground::GetCurrentName(), "") << "the bottom screen takes the scene with it";

    FeShowScreensUnder(FeGetGuiRootGrid());
    for (int32_t k = 1; k <= 3; ++k) EXPECT_EQ(FeGetScreenEntry(k).m_Screen.IsShown(), shown[k - 1]) << k;
    // Bottom was hidden already when the hide came, so it is not among the screens called back;
    // showing it would put it on view behind Covered.
    EXPECT_EQ(Logged(""), (std::vector<std::string>{"Covered 51", "Top 51"}));
    EXPECT_STREQ(FeBackground::GetCurrentName(), "Scene") << "from the screen shown again";
}

TEST_F(FeScreenManagerTest, KillingTheStackWhileAScreenAnimatesInSendsItNothingMore)
{
    AddScreen(writer, "Menu");
    AddScreen(writer, "Next");
    Start();
    PushScreens({"Menu"});
    FeGoToScreenItem(MakeScreen("Next"), nullptr, 0.3f, 0);
    while (Logged("Next 43").empty()) Update();
    // The change is still running here and its screens are gone, so the frames that follow must
    // not call into either of them.
    FeKillScreens(FeGetScreenDepth());
    CallLog().clear();
    Update(12);
    EXPECT_TRUE(Logged("Next").empty());
    EXPECT_TRUE(Logged("Menu").empty());
    // Killing the screens does not leave the change stuck: it still runs to its end and the
    // transition is over.
    FinishChange();
    EXPECT_FALSE(FeIsTransitioning());
}

TEST_F(FeScreenManagerTest, TheTitleReplacementAtAnotherDepthMovesEveryEntryDownAndAStaleDialogFlagGoes)
{
    AddScreen(writer, "Under");
    AddScreen(writer, "ScreenTitle");
    AddScreen(writer, "Over");
    AddScreen(writer, "Dialog1", DialogFields());
    AddScreen(writer, "Dialog2", DialogFields());
    AddScreen(writer, "After");
    Start();  // the file's title opens on the empty stack
    ItemNames()[Gui::Hash::Of("ScreenTitle")] = "ScreenTitle";
    // Empties the stack again so that the title can be put second, above another screen.
    FeKillScreens(FeGetScreenDepth());
    PushScreens({"Under", "ScreenTitle"});
    const Gui::Ref<Gui::GridItemImpl> under = FeGetScreenEntry(1).m_Screen;
    FeGoToScreenItem(MakeScreen("Over"), nullptr, 0.0f, 0);
    FinishChange();
    // The replacement expects just the title and the new screen. Here the depth is 3, so it
    // reports, but it goes on: the bottom entry, Under, is dropped and the title and Over move
    // down to entries 1 and 2.
    EXPECT_EQ(TakeConditions(), std::vector<std::string>{"g_nScreenDepth == 2"});
    EXPECT_EQ(Stack(), (std::vector<std::string>{"ScreenTitle", "Over"}));
    EXPECT_TRUE(under->AreAnyFlags(Gui::kBaseFlag_KillPending));

    // A return started while a dialog replaces a dialog finds the flag set at its end.
    PushScreens({"Dialog1"});
    FeGoToScreenItem(MakeScreen("Dialog2"), nullptr, 0.3f, 0);
    // Started on purpose before the replacement has finished, so the two changes overlap.
    FeGoBack(0.3f, 0);
    FinishChange();
    const std::vector<std::string> reports = TakeConditions();
    // Just the last report is compared, because it is the one raised when the return ends.
    EXPECT_EQ(reports.back(), "!g_DialogToDialog");
    EXPECT_EQ(Stack(), (std::vector<std::string>{"ScreenTitle", "Over", "Dialog1"}));
    // Were the dialog flag still set, After would take Dialog1's entry. The stack grows to four
    // instead, which shows that the flag was cleared as well as reported.
    FeGoToScreenItem(MakeScreen("After"), nullptr, 0.0f, 0);
    FinishChange();
    EXPECT_EQ(Stack(), (std::vector<std::string>{"ScreenTitle", "Over", "Dialog1", "After"}))
        << "a screen pushed later replaces nothing";
}

}  // namespace
}  // namespace FeTest
