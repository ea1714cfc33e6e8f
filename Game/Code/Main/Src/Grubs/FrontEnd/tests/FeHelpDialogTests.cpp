// A screen's help pages: opened once per player by the first page's criterion (again when
// forced), paged in the open dialog, left with "ButtonA" on the last page or the back event, and
// ended safely when the help groups are replaced while the pages are up.

#include "Grubs/FrontEnd/tests/FeDialogTestSupport.h"

#include "Grubs/FrontEnd/FeBaseScreenHandler.h"
#include "Grubs/FrontEnd/FeHelpDialog.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Online/PlatformState.h"
#include "Grubs/Users/ProgressTracking.h"
#include "Grubs/tests/SaveTestSupport.h"
#include "Grubs/tests/UsersTestSupport.h"

#include "QelPlatform/Impl/GopherImpl.h"
#include "QelPlatform/PlatformClock.h"

#include "XBase/XMemStorage.h"

#include <optional>

namespace FeTest {
namespace {

// The three pages appear in this order. The SeenID of the first decides whether the help opens at
// all, and the SeenID names have to match the objectives in kHelpLocks.
constexpr const char* kHelpGroups = R"(Help {
    ScreenOptions { Type = Help;
        HelpData { TitleText = T1; HelpText = H1; SeenID = SeenOptions; NarrationID = N1; NarrationBank = "Fracas/Narrator/MenuText"; }
        HelpData { TitleText = T2; HelpText = H2; SeenID = SeenOptionsMore; NarrationID = N2; }
        HelpData { TitleText = T3; HelpText = H3; SeenID = ""; NarrationID = N3; }
    }
})";
// Defines the progress criteria that the first two pages mark.
constexpr const char* kHelpLocks =
    R"(Locks { Seen { Type = ProgressLocks; Objective { Name = SeenOptions; } Objective { Name = SeenOptionsMore; } } })";

// Gives the dialog a signed-in player with a save, the help and lock groups, and a screen to open
// over.
class FeHelpDialogTest : public FePopupTest
{
protected:
    void SetUp() override
    {
        // The users come up before the base fixture and the saves after it; TearDown takes them
        // down in the opposite order.
        users.emplace();
        FePopupTest::SetUp();
        saves.emplace();
        saves->AddGamer(gamer);
        users->counter = 1;
        ASSERT_EQ(GrubsTest::LocalUsers::MakePeep(0, gamer), 0u);
        nGuiUser = UserMan::MapUserToGui(0);
        LoadGroups();
        AddScreen(writer, "ScreenOptions");
        StartWithDialogs({1});
    }
    void TearDown() override
    {
        // The dialog's item goes with the GUI's last pump.
        help.Close(true);
        FePopupTest::TearDown();
        groups = nullptr;
        saves.reset();
        users.reset();
    }

    void LoadGroups()
    {
        // The old groups are released before the new ones are constructed, so this member never
        // holds two sets at once.
        groups = nullptr;
        groups = new ResourceGroupMan();
        for (const auto& [pszText, pszName] : {std::pair{kHelpGroups, "scripts:/Scripts/Help.txt"},
                                               std::pair{kHelpLocks, "scripts:/Scripts/Locks.txt"}}) {
            // The stream reads from a writable local copy, which lives until the load in the same
            // pass is done.
            std::string block = pszText;
            const QelPtr<XStaticStream> pStream = XStaticStream::Create(block.data(), static_cast<uint32_t>(block.size()));
            ASSERT_EQ(groups->LoadScriptLibrary(pStream, pszName), S_OK);
        }
        // Comes after both scripts, since the player's progress is matched against the criteria
        // that the locks define.
        ProgressTracking::ReloadGamer(gamer);
    }
    bool Open(bool bForced = false)
    {
        return help.ShowNext(FeGetGuiRootGrid(), 0xFF, nGuiUser, H("ScreenOptions"), bForced);
    }
    bool Seen(const char* pszCriterion) const
    {
        return ProgressTracking::IsComplete(gamer, ProgressTracking::GetCriteriaIndex(pszCriterion));
    }
    void Press(const char* pszButton)
    {
        // Holds a reference to the dialog's item, because the press may close the dialog while the
        // event is still being handled.
        const Gui::Ref<Gui::GridItemImpl> item = help.GetScreen();
        Gui::UserEventImpl pressed(kGuiEvent_Activated, item->FindById(H(pszButton)), nGuiUser);
        item->HandleEvent(&pressed);
    }
    int32_t Plays(const char* pszClip) const
    {
        int32_t nPlays = 0;
        // Counts the log lines that begin with "play " and the clip's name, whatever speed or mode
        // follows.
        for (const std::string& line : Rig()->log) nPlays += line.rfind(std::string("play ") + pszClip, 0) == 0 ? 1 : 0;
        return nPlays;
    }

    // Optional members let SetUp and TearDown choose when these start and end, where plain members
    // would live as long as the fixture.
    std::optional<GrubsTest::LocalUsers> users;
    std::optional<GrubsTest::TestSaves> saves;
    QelPtr<ResourceGroupMan> groups;
    const QelPlatform::Gamer gamer = QelPlatform::MakeTestGamer(31);
    int32_t nGuiUser = -1;
    FeHelpDialog help;
};

TEST_F(FeHelpDialogTest, TheFirstPageOpensOncePerPlayerUnlessForcedAndEachLaterPageMarksItsCriterion)
{
    ASSERT_TRUE(Open());
    EXPECT_EQ(ShownText(help.GetScreen(), "Title"), "<T1>");
    EXPECT_EQ(ShownText(help.GetScreen(), "ButtonA.TextDescriptive"), "<Gui.Common.Okay>");
    EXPECT_TRUE(Seen("SeenOptions")) << "marked for the gamer of the GUI user";
    EXPECT_TRUE(help.Close(true));
    // The groups and the player's progress are loaded afresh, so the refusal below rests on the
    // saved criterion and not on something the dialog remembers.
    LoadGroups();
    EXPECT_FALSE(Open()) << "seen: nothing opens";
    EXPECT_FALSE(help.GetScreen());

    ASSERT_TRUE(Open(true));
    // Ends the opening clip and pumps once, so that the dialog has come in before a button is
    // pressed.
    EndClips();
    Pumps(1);
    Press("ButtonA");
    EXPECT_EQ(ShownText(help.GetScreen(), "Title"), "<T2>");
    EXPECT_EQ(ShownText(help.GetScreen(), "Body"), "<H2>");
    // One play for the first opening and one for the forced one; turning the page adds none.
    EXPECT_EQ(Plays("In"), 2) << "paging keeps the open dialog";
    EXPECT_TRUE(Seen("SeenOptionsMore")) << "a later page marks its criterion, forced or not";
    Press("ButtonA");
    EXPECT_EQ(ShownText(help.GetScreen(), "Title"), "<T3>");
    EXPECT_EQ(help.GetResult(), FeStandardDialog::kResult_Open);
    Press("ButtonA");
    EXPECT_EQ(help.GetResult(), FeStandardDialog::kResult_ButtonA);
    EXPECT_EQ(help.GetUser(), nGuiUser);
    EXPECT_EQ(help.GetPageCount(), 0u);
    // Just the press on the last page plays the closing clip. The earlier Close(true) ended the
    // dialog without it.
    EXPECT_EQ(Plays("Out"), 1);
}

// Back is sent from the second page while a third is still to come. The sequence is dropped and
// the page index returns to 0.
TEST_F(FeHelpDialogTest, BackOnAnyPageClosesWithBackAndDropsTheRest)
{
    ASSERT_TRUE(Open());
    EndClips();
    Pumps(1);
    Press("ButtonA");
    const Gui::Ref<Gui::GridItemImpl> item = help.GetScreen();
    Gui::UserEventImpl back(kGuiEvent_BackActivated, item.Get(), nGuiUser);
    EXPECT_TRUE(item->HandleEvent(&back));
    EXPECT_EQ(help.GetResult(), FeStandardDialog::kResult_Back);
    EXPECT_EQ(help.GetPageCount(), 0u);
    EXPECT_EQ(help.GetCurrentPage(), 0);
}

TEST_F(FeHelpDialogTest, HelpGroupsReplacedWhileThePagesAreUpEndTheSequence)
{
    ASSERT_TRUE(Open());
    EndClips();
    Pumps(1);
    // The replacement happens with two pages still to come. The press below must then end the
    // dialog with ButtonA and not turn to a page of the released groups.
    LoadGroups();  // the pages' texts were the old groups'
    Press("ButtonA");
    EXPECT_EQ(help.GetResult(), FeStandardDialog::kResult_ButtonA);
    EXPECT_EQ(help.GetPageCount(), 0u);
    EXPECT_FALSE(help.ShowNext(FeGetGuiRootGrid(), 0xFF, nGuiUser, H("ScreenNone"), false)) << "a screen without help";
}

// A screen's handler opens the screen's help as the screen has come in, unless the player has
// followed an invitation whose check succeeded: the player is on the way to a lobby.
TEST_F(FeHelpDialogTest, AScreenOpensItsHelpAsItComesInUnlessAnInvitationWasFollowed)
{
    // Looks for the dialog among the children of the GUI's root, as the handler owns its help and
    // the test has no direct hold on it.
    const auto helpShown = [] {
        const Gui::Ref<Gui::GridItemImpl> root = FeGetGuiRootGrid();
        for (int32_t i = 0; i < root->GetCount(); ++i)
            if (root->GetChild(i)->GetId() == H("StandardDialog1")) return true;
        return false;
    };
    // A reference to the shared platform state: assigning to it is how a case tells the handler
    // about an invitation, and the loop resets it afterwards.
    QelPlatform::Gopher& check = Platform::Detail::State().inviteCheck;
    const struct
    {
        QelResult eCheck;  // kResult_Pending: no check was sent
        bool bHelp;
    } cases[] = {{kResult_Pending, true}, {kResult_Failure, true}, {kResult_Success, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.eCheck);
        if (c.eCheck != kResult_Pending) {
            // The check is completed before the screen opens, so the handler finds its result
            // ready.
            QelPlatform::Handle<QelPlatform::GopherImpl> impl = QelPlatform::GopherImpl::Create(1, QelPlatform::kNever);
            impl->Complete(c.eCheck, {});
            check = QelPlatform::Gopher(impl);
        }
        auto* pHandler = new FeBaseScreenHandler(FeGetGuiRootGrid(), H("ScreenOptions"));
        const Gui::Ref<Gui::GridItemImpl> screen = pHandler->GetScreen();
        // The order matters: the screen is opened first, and its help is due when the opening clip
        // has ended.
        for (int32_t nKind : {kGuiEvent_ScreenOpened, kGuiEvent_InEnd}) {
            Gui::UserEventImpl event(nKind, screen.Get(), nGuiUser);
            screen->HandleEvent(&event);
        }
        EXPECT_EQ(helpShown(), c.bHelp);
        screen.QueueKill();  // the handler closes its help with it
        // The kill is only queued, so the screen and its help go while the GUI is pumped.
        Gui::CoreImpl::Pump();
        Gui::CoreImpl::Pump();
        EXPECT_FALSE(helpShown());
        check = QelPlatform::Gopher();
        // The first case marks SeenOptions. Without new saves and the reload below, the second
        // case would show no help for that reason alone.
        saves.emplace();  // the pages are new to the player again
        saves->AddGamer(gamer);
        ProgressTracking::ReloadGamer(gamer);
    }
}

}  // namespace
}  // namespace FeTest
