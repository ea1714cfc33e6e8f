// The pop-up animation layer and the standard dialog over it: the layouts by button count, the
// answers and the back event, the guard against early closing, the input lock of the fly-in and
// fly-out, and the screen-change classification.

#include "Grubs/FrontEnd/tests/FeDialogTestSupport.h"

#include "Grubs/FrontEnd/FeGlobalAnimImpl.h"
#include "Grubs/Match/BattlegroundSection.h"

#include <memory>

namespace FeTest {
namespace {

using FeGlobalAnimTest = FePopupTest;

// Counts the users whose input is locked, not how many locks each one has. A lock taken twice
// therefore shows only later, when a single unlock leaves the users locked.
int32_t UserLocks()
{
    int32_t nLocked = 0;
    for (int32_t u = 0; u < Gui::kMaxUsers; ++u) nLocked += Gui::CoreImpl::IsInputLocked(u) ? 1 : 0;
    return nLocked;
}

// Follows the lock through each way a clip can finish: its natural end seen by Update, a second
// Play, Stop, and a Play that never starts. Each must leave no user locked.
TEST_F(FeGlobalAnimTest, EveryStartedClipLocksTheInputOnceAndItsEndOrStopUnlocksIt)
{
    AddScreen(writer, "Popup", DialogFields());
    Start();
    const Gui::Ref<Gui::GridItemImpl> item = MakeScreen("Popup");
    auto* pScreen = static_cast<FeBaseScreen*>(item.Get());
    // The first name picks the rig and the second the locator in it; the next test gives an
    // unknown rig name to have none.
    FeGlobalAnimImpl anim("PopupLocator", "PopupLocator");

    EXPECT_TRUE(anim.Play("In", item));
    EXPECT_EQ(UserLocks(), Gui::kMaxUsers);
    EXPECT_TRUE(pScreen->IsPopupActive()) << "placed by the locator";
    EXPECT_TRUE(item->AreAnyFlags(Gui::kBaseFlag_PumpPending));
    EXPECT_TRUE(anim.Update(item));
    EndClips();
    // Update is what tells the owner that the clip is over: true while it runs, false once it has
    // ended and on every idle call after that.
    EXPECT_FALSE(anim.Update(item));
    EXPECT_EQ(UserLocks(), 0);
    EXPECT_FALSE(pScreen->IsPopupActive());
    EXPECT_FALSE(anim.Update(item)) << "idle";

    // A second Play while one runs: reported, the first is stopped with its lock.
    EXPECT_TRUE(anim.Play("In", item));
    EXPECT_TRUE(anim.Play("Out", item));
    EXPECT_EQ(TakeConditions(), std::vector<std::string>{"m_AnimId == (~0)"});
    EXPECT_EQ(Rig()->log.back(), "play Out 1.000000 once");
    EndClips();
    anim.Update(item);
    // If the second Play had kept the first clip's lock and added its own, the one unlock at the
    // end would leave every user locked here.
    for (int32_t u = 0; u < Gui::kMaxUsers; ++u) EXPECT_FALSE(Gui::CoreImpl::IsInputLocked(u)) << u;

    EXPECT_TRUE(anim.Play("In", item));
    anim.Stop();
    EXPECT_EQ(UserLocks(), 0);
    EXPECT_FALSE(anim.Play("Sideways", item)) << "no such clip: nothing runs";
    // A failed Play must not take the lock, since no clip would ever end to give it back.
    EXPECT_EQ(UserLocks(), 0);
}

// Play answers false when the popup cannot be placed. The popup is then not marked active and no
// lock is taken, so a missing animation cannot shut the user out.
TEST_F(FeGlobalAnimTest, AnUnreadableLocatorOrNoRigShowsThePopupAtItsPlainPlace)
{
    AddScreen(writer, "Popup", DialogFields());
    Start();
    const Gui::Ref<Gui::GridItemImpl> item = MakeScreen("Popup");
    bLocator = false;
    {
        FeGlobalAnimImpl anim("PopupLocator", "PopupLocator");
        EXPECT_FALSE(anim.Play("In", item));
        EXPECT_FALSE(anim.IsAnimating());
        EXPECT_EQ(UserLocks(), 0);
    }
    FeGlobalAnimImpl headless("NoSuchRig", "PopupLocator");
    EXPECT_FALSE(headless.Play("In", item));
    EXPECT_FALSE(static_cast<FeBaseScreen*>(item.Get())->IsPopupActive());
    EXPECT_EQ(UserLocks(), 0);

    // Torn down while animating, the layer gives its lock back.
    bLocator = true;
    // Held by pointer so that it can be destroyed in mid-clip, with no Update or Stop before it.
    // The destructor alone has to release the lock.
    auto pAnim = std::make_unique<FeGlobalAnimImpl>("PopupLocator", "PopupLocator");
    pAnim->Play("In", item);
    pAnim.reset();
    EXPECT_EQ(UserLocks(), 0);
}

// The order of the checks shows in the results. A missing screen gives 0. Leaving the title gives
// 1 although both backgrounds are "Hills", so the title counts before the background. Otherwise
// the same background gives 3 and another gives 2. In a match the answer is 3 even for a missing
// old screen or a different background.
TEST_F(FeGlobalAnimTest, AScreenChangeIsClassifiedByMatchTitleAndBackground)
{
    ScreenFields hills, sea;
    hills.background = "Hills";
    sea.background = "Sea";
    AddScreen(writer, "ScreenTitle", hills);
    AddScreen(writer, "A", hills);
    AddScreen(writer, "B", hills);
    AddScreen(writer, "C", sea);
    Start();
    const Gui::Ref<Gui::GridItemImpl> title = MakeScreen("ScreenTitle"), a = MakeScreen("A"), b = MakeScreen("B"),
                                      c = MakeScreen("C");
    const struct
    {
        const Gui::GridItemImpl* pOld;
        const Gui::GridItemImpl* pNew;
        int32_t nExpected;
    } cases[] = {{a.Get(), nullptr, 0}, {nullptr, a.Get(), 0}, {title.Get(), a.Get(), 1},
                 {a.Get(), b.Get(), 3}, {a.Get(), c.Get(), 2}};
    for (const auto& k : cases) EXPECT_EQ(FeClassifyScreenChange(k.pOld, k.pNew), k.nExpected);
    GameState::Get()->Set(GameState::kGameState_InMatch);
    // Set is followed by Update before the next classification, so that the match state is in
    // force when it is asked.
    GameState::Get()->Update();
    EXPECT_EQ(FeClassifyScreenChange(nullptr, c.Get()), 3);
    EXPECT_EQ(FeClassifyScreenChange(a.Get(), c.Get()), 3);
}

using FeStandardDialogTest = FePopupTest;

TEST_F(FeStandardDialogTest, TheButtonTextsChooseTheLayoutAndTheTextsAreShown)
{
    StartWithDialogs();
    const struct
    {
        std::vector<const char*> buttons;
        // The highlight counts from 1: 1 is ButtonA, 2 is ButtonB and 3 is ButtonC.
        int32_t nHighlight;
        const char* pszLayout;
        const char* pszSelected;
    } cases[] = {
        {{"", "No", ""}, 0, "StandardDialog0", nullptr},
        {{"Yes", "", ""}, 1, "StandardDialog1", "ButtonA"},
        {{"Yes", "No", ""}, 2, "StandardDialog2", "ButtonB"},
        {{"Yes", "No", "Maybe"}, 3, "StandardDialog3", "ButtonC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszLayout);
        // Made anew for each row, so the dialog of the row before is destroyed, with its item and
        // lock, before the next one opens.
        FeStandardDialog dialog;
        dialog.Show(FeGetGuiRootGrid(), 0xFF, T("Title"), T("Body"), T(c.buttons[0]), T(c.buttons[1]), T(c.buttons[2]),
                    false, c.nHighlight);
        ASSERT_EQ(dialog.GetResult(), FeStandardDialog::kResult_Open);
        const Gui::Ref<Gui::GridItemImpl>& item = dialog.GetScreen();
        EXPECT_EQ(item->GetId(), H(c.pszLayout));
        EXPECT_EQ(ShownText(item, "Title"), "<Title>");
        EXPECT_EQ(ShownText(item, "Body"), "<Body>");
        if (c.pszSelected) {
            EXPECT_EQ(ShownText(item, "ButtonA.TextDescriptive"), "<Yes>");
            // Reads the selection of user 3, one of those in the 0xFF mask, and turns the index
            // into the child to compare its id.
            EXPECT_EQ(item->GetChild(item->GetUserIndex(3))->GetId(), H(c.pszSelected));
        }
        // The test's file has no flow styles: the body measures without a font.
        std::vector<std::string> conditions = TakeConditions();
        std::erase(conditions, "pDesc && \"Font has not been found\"");
        EXPECT_EQ(conditions, std::vector<std::string>{});
    }
}

TEST_F(FeStandardDialogTest, TheAnswerIsReadableAtOnceAndTheItemGoesWhenTheOutEnds)
{
    StartWithDialogs();
    FeStandardDialog dialog;
    dialog.Show(FeGetGuiRootGrid(), 0xFF, T("Title"), T("Body"), T("Yes"), T("No"), Gui::Text(), false, 0);
    // A reference of the test's own, not one into the dialog: it keeps the item alive after the
    // dialog has let go of it.
    const Gui::Ref<Gui::GridItemImpl> item = dialog.GetScreen();
    EXPECT_EQ(UserLocks(), Gui::kMaxUsers) << "locked while it flies in";

    // Back is not allowed: consumed, nothing changes.
    Gui::UserEventImpl back(kGuiEvent_BackActivated, item.Get(), 2);
    EXPECT_TRUE(item->HandleEvent(&back));
    EXPECT_EQ(dialog.GetResult(), FeStandardDialog::kResult_Open);

    EndClips();
    // One pump after the end of the clip lets the dialog notice it and release the lock; only then
    // is the button pressed.
    Pumps(1);
    EXPECT_EQ(UserLocks(), 0);
    Gui::UserEventImpl pressed(kGuiEvent_Activated, item->FindById(H("ButtonB")), 3);
    // The result and the user are set while the event is handled, but the item is still needed for
    // the "Out" clip. Callers can act on the answer at once and must not take IsActive for an open
    // question.
    EXPECT_TRUE(item->HandleEvent(&pressed));
    EXPECT_EQ(dialog.GetResult(), FeStandardDialog::kResult_ButtonB);
    EXPECT_EQ(dialog.GetUser(), 3);
    EXPECT_EQ(Rig()->log.back(), "play Out 1.000000 once");
    EXPECT_TRUE(dialog.IsActive()) << "the item stays while \"Out\" plays";
    Pumps(1);
    EXPECT_TRUE(dialog.IsActive());
    EndClips();
    Pumps(2);
    EXPECT_FALSE(dialog.GetScreen());
    // Both outcomes are accepted, as the two pumps may have marked the item for removal or already
    // taken it out of its parent.
    EXPECT_TRUE(item->AreAnyFlags(Gui::kBaseFlag_KillPending) || !item->GetParent());
    EXPECT_EQ(UserLocks(), 0);

    // A defensive close afterwards keeps the answer.
    EXPECT_TRUE(dialog.Close(true));
    EXPECT_EQ(dialog.GetResult(), FeStandardDialog::kResult_ButtonB);
    EXPECT_EQ(dialog.GetUser(), 3);
}

TEST_F(FeStandardDialogTest, OnlyAForcedCloseWorksBeforeFortyPumpsAndShowReplacesAnOpenDialog)
{
    StartWithDialogs();
    FeStandardDialog dialog;
    dialog.Show(FeGetGuiRootGrid(), 1u << 2, T("Title"), T("Body"), T("Yes"), Gui::Text(), Gui::Text(), true, 0);
    EXPECT_EQ(dialog.GetScreen()->GetUserMask(), 1u << 2);
    // Ending the fly-in first shows that the refusal comes from the number of pumps and not from a
    // running clip: at 39 an unforced close fails, at 40 it works.
    EndClips();
    Pumps(39);
    EXPECT_FALSE(dialog.Close(false));
    Pumps(1);
    EXPECT_TRUE(dialog.Close(false));
    EXPECT_EQ(dialog.GetResult(), FeStandardDialog::kResult_Back);
    EXPECT_FALSE(dialog.GetScreen());

    dialog.Show(FeGetGuiRootGrid(), 0xFF, T("Title"), T("Body"), T("Yes"), Gui::Text(), Gui::Text(), true, 0);
    const Gui::Ref<Gui::GridItemImpl> first = dialog.GetScreen();
    // Emptied here so that the log holds only what replacing the open dialog does.
    Rig()->log.clear();
    dialog.Show(FeGetGuiRootGrid(), 0xFF, T("Title"), T("Body"), T("Yes"), T("No"), Gui::Text(), true, 0);
    EXPECT_TRUE(first->AreAnyFlags(Gui::kBaseFlag_KillPending)) << "the first goes at once";
    EXPECT_EQ(Rig()->log, (std::vector<std::string>{"stop 2", "play In 1.000000 once"})) << "without its \"Out\"";
    EXPECT_EQ(UserLocks(), Gui::kMaxUsers) << "one lock: the new fly-in's";
    EXPECT_TRUE(dialog.Close(true)) << "forced, at once";
    EXPECT_EQ(dialog.GetResult(), FeStandardDialog::kResult_Back);
    // This completes the check on the lock: had the replaced dialog left its own behind, one close
    // would not bring the count to 0.
    EXPECT_EQ(UserLocks(), 0);
}

TEST_F(FeStandardDialogTest, AMissingLayoutShowsNothingAndTheBattlegroundTakesItsPanel)
{
    // Only the layouts for 0 and 1 buttons are loaded, so the two button texts below ask for one
    // that does not exist. Show must then leave no item and no lock.
    StartWithDialogs({0, 1});
    FeStandardDialog dialog;
    dialog.Show(FeGetGuiRootGrid(), 0xFF, T("Title"), T("Body"), T("Yes"), T("No"), Gui::Text(), false, 0);
    EXPECT_EQ(dialog.GetResult(), FeStandardDialog::kResult_Invalid);
    EXPECT_FALSE(dialog.IsActive());
    EXPECT_EQ(UserLocks(), 0);

    // The section is active only around Show, so the panel mesh has to be chosen during that call.
    BattlegroundSection::SetActive(true);
    dialog.Show(FeGetGuiRootGrid(), 0xFF, T("Title"), T("Body"), T("Yes"), Gui::Text(), Gui::Text(), false, 0);
    BattlegroundSection::SetActive(false);
    const Gui::Ref<Gui::MeshItemImpl> panel(dialog.GetScreen().FindPath("BoxBackground"));
    EXPECT_EQ(std::string(panel.GetMeshName().GetChars()), "FE_BackingPanel_Crew_004");
    dialog.ShowBackground();
    EXPECT_TRUE(panel->AreAllFlags(Gui::kBaseFlag_Active | Gui::kBaseFlag_Focusable));
}

TEST_F(FeStandardDialogTest, ADialogDestroyedWhileItFliesInTakesItsItemAndLockWithIt)
{
    StartWithDialogs();
    auto pDialog = std::make_unique<FeStandardDialog>();
    pDialog->Show(FeGetGuiRootGrid(), 0xFF, T("Title"), T("Body"), T("Yes"), Gui::Text(), Gui::Text(), false, 0,
                  "Line1", "Fracas/Narrator/MenuText");
    const Gui::Ref<Gui::GridItemImpl> item = pDialog->GetScreen();
    ASSERT_EQ(UserLocks(), Gui::kMaxUsers);
    pDialog.reset();
    EXPECT_EQ(UserLocks(), 0);
    EXPECT_TRUE(item->AreAnyFlags(Gui::kBaseFlag_KillPending));
    // The item outlives the dialog until it is removed, so the handler must be cleared; an event
    // would otherwise call into a destroyed object. The pumps that follow run with the dialog
    // already gone.
    EXPECT_EQ(item->GetHandler(), nullptr) << "no event reaches the destroyed dialog";
    Pumps(2);
}

}  // namespace
}  // namespace FeTest
