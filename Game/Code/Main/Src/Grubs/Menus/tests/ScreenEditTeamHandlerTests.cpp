// The team profiles screen on the shipped records and texts: the list with the default team first,
// the create and copy limits, the options menu, names typed on the keyboard and checked, deleting,
// and leaving through the save manager.

#include "Grubs/Menus/tests/TeamScreenTestSupport.h"

#include "Grubs/FrontEnd/FeScreenManager.h"
#include "Grubs/Gui/GuiFormItemImpl.h"
#include "Grubs/Menus/ScreenEditTeamHandler.h"

#include <algorithm>
#include <string>
#include <vector>

namespace FeTest {
// Named: the unity build joins this file with other screens' tests.
namespace EditTeamTest {

using Names = std::vector<std::string>;

// Drives the team list, its options menu and the name keyboard as a player would, and compares the
// rows, the dialogs and the saved teams after each action. Each test starts from a list of team
// names and a default index, then presses items by name. Presses only set steps going, so a test
// settles or waits on a condition before it reads a result. Two tests repeat start and teardown
// inside one body, once for each case. Front end handles have to be released before that teardown.
class ScreenEditTeamTest : public TeamScreenTest
{
protected:
    // The index counts into the given names as they are stored. The row a team lands on differs,
    // because the default team is moved to the top: {"T0", "T1", "T2"} with default 2 shows T2,
    // T0, T1.
    void Start(const Names& teams, int32_t nDefault = 0)
    {
        StartWithTeams(teams, nDefault);
        screen = Open<ScreenEditTeamHandler>("ScreenEditTeams");
    }
    // Some tests call this at the end of each case and the framework calls it once more after the
    // body, so it has to stand being run twice in a row.
    void TearDown() override
    {
        screen = nullptr;
        TeamScreenTest::TearDown();
    }

    // The texts of the rows on show, top first.
    Names Rows() const
    {
        Names rows;
        // A short list has fewer rows than the screen has buttons. The smaller count keeps unused
        // buttons out of the result, so one team gives one name.
        for (int32_t i = 0; i < std::min(ScreenEditTeamHandler::kVisibleRows, screen->GetRowCount()); ++i)
            rows.push_back(ShownText(screen->GetScreen(), ("TeamNameButton" + std::to_string(i + 1) + ".TextDescriptive").c_str()));
        return rows;
    }
    // Both flags are required, so an item that is visible but inactive counts as not shown. A name
    // that isn't found also gives false, which means a misspelt item would pass a check for
    // hidden.
    bool Shown(const Gui::Ref<Gui::GridItemImpl>& root, const char* pszItem) const
    {
        const Gui::BaseItemImpl* pItem = root->FindById(H(pszItem));
        return pItem && pItem->AreAllFlags(Gui::kBaseFlag_Shown | Gui::kBaseFlag_Active);
    }
    // The options of the row's team; the menu is on top once the change ends.
    Gui::Ref<Gui::GridItemImpl> Options(int32_t nRow)
    {
        // Rows count from 0 here while the button names count from 1, so row 0 presses
        // TeamNameButton1.
        EXPECT_TRUE(Activate(screen->GetScreen(), ("TeamNameButton" + std::to_string(nRow + 1)).c_str()));
        Settle();
        EXPECT_EQ(FeGetTopScreenId(), H(ScreenEditTeamHandler::kOptionsMenu));
        // The expectations above don't stop the helper, so a menu that failed to open comes back
        // as whatever the screen holds. A caller that uses the result further should check it
        // first.
        return screen->GetSubMenu();
    }
    // The keyboard's next opening takes the text; the screen's steps run until they rest.
    void TypeName(const std::string& text)
    {
        // Two endings are possible. An accepted or abandoned name leaves no step pending, while a
        // refused one stops at an open dialog with its step still waiting for the answer. Waiting
        // for the steps alone would not end on a refusal.
        Type(text, [&] { return !screen->IsStepPending() || screen->GetDialog().GetResult() == FeStandardDialog::kResult_Open; });
        Until([&] { return !screen->IsStepPending() || screen->GetDialog().GetResult() == FeStandardDialog::kResult_Open; });
        Settle();
    }

    ScreenEditTeamHandler* screen = nullptr;
};

TEST_F(ScreenEditTeamTest, TheDefaultTeamIsListedFirstAndTheLimitsHideCreateCopyAndDelete)
{
    struct Case
    {
        uint32_t uTeams;
        int32_t nDefault;
        bool bCreateAndCopy;
        bool bDelete;
    };
    // Ten teams is the limit, so 10 hides create and copy while 9 still offers them. A single team
    // can't be deleted. The default index is away from 0 where possible, so that moving it to the
    // top is visible.
    const Case cases[] = {{10, 7, false, true}, {9, 8, true, true}, {1, 0, true, false}, {3, 2, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uTeams);
        Names teams;
        for (uint32_t i = 0; i < c.uTeams; ++i) teams.push_back("T" + std::to_string(i));
        Start(teams, c.nDefault);
        Names expected = {teams[static_cast<size_t>(c.nDefault)]};
        // The default team is skipped where it stands in the stored order, and five rows is the
        // most on show. Ten teams with default 7 expect T7, T0, T1, T2, T3.
        for (const std::string& team : teams)
            if (team != expected[0] && expected.size() < 5) expected.push_back(team);
        EXPECT_EQ(Rows(), expected);
        EXPECT_EQ(Shown(screen->GetScreen(), "CreateNewTeam"), c.bCreateAndCopy);

        {
            // The menu's handles go before the front end does.
            const Gui::Ref<Gui::GridItemImpl> options = Options(0);
            ASSERT_TRUE(options);
            EXPECT_EQ(ShownText(options, "Title"), expected[0]);
            EXPECT_EQ(Shown(options, "CopyProfile"), c.bCreateAndCopy);
            EXPECT_EQ(Shown(options, "DeleteProfile"), c.bDelete);
            // The options run round, over the ones shown.
            const Gui::Ref<Gui::FormItemImpl> form(options);
            // The last option on show decides where the wrap goes. With one team delete is hidden,
            // so Up from SelectProfile must land on CopyProfile and Down from there must return.
            const char* const last = c.bDelete ? "DeleteProfile" : c.bCreateAndCopy ? "CopyProfile" : "RenameProfile";
            EXPECT_EQ(form.GetLink(Gui::kNavLink_Up, H("SelectProfile")), H(last));
            EXPECT_EQ(form.GetLink(Gui::kNavLink_Down, H(last)), H("SelectProfile"));
        }
        // The next case starts a new front end with other teams, so this one is taken down first.
        // The options handle has already gone with its block.
        TearDown();
    }
}

TEST_F(ScreenEditTeamTest, ANewTeamIsNamedOnTheKeyboardAndBecomesTheTeamInUse)
{
    Start({"Alpha", "Beta"});
    ASSERT_TRUE(Activate(screen->GetScreen(), "CreateNewTeam"));
    ASSERT_TRUE(Until([] { return KeyboardsOpened() == 1; }));
    EXPECT_EQ(KeyboardText("Title"), Localised("Gui.Stables.CreateStable"));
    // A new team has no earlier name to offer. Renaming and copying, by contrast, open with the
    // current name.
    EXPECT_EQ(KeyboardText("Default"), "");
    TypeName("Gamma");
    EXPECT_EQ(TeamNames(), (Names{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(DefaultTeam(), "Gamma");
    // Gamma is stored last but shown first, because creating it also made it the default team.
    EXPECT_EQ(Rows(), (Names{"Gamma", "Alpha", "Beta"}));
    EXPECT_FALSE(screen->IsStepPending());
}

TEST_F(ScreenEditTeamTest, RefusedNamesShowTheirDialogAndOpenTheKeyboardAgain)
{
    Start({"Alpha", "Beta"});
    struct Case
    {
        const char* pszOption;
        std::string typed;
        const char* pszRefusal;  // null: accepted
        Names after;
    };
    // Sixteen characters of two bytes each, 32 bytes in all. This text is accepted and the same
    // text with one more character is refused, so the limit counts characters and not bytes.
    const std::string accented16 = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
                                   "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";
    // The cases share one save and run in order. The accepted copy comes last because it adds a
    // team and changes the default, which would upset the lists the other cases expect. Copying
    // under "Alpha" is a duplicate since the original keeps that name, while renaming Alpha to
    // "Alpha" is not.
    const Case cases[] = {
        {"CopyProfile", "Alpha", "Gui.Stables.DuplicateStableName", {"Alpha", "Beta"}},
        {"RenameProfile", "Beta", "Gui.Stables.DuplicateStableName", {"Alpha", "Beta"}},
        {"RenameProfile", accented16 + "x", "Gui.Stables.InvalidStableName", {"Alpha", "Beta"}},
        {"RenameProfile", "Alpha", nullptr, {"Alpha", "Beta"}},  // its own name
        {"RenameProfile", "", nullptr, {"Alpha", "Beta"}},       // abandoned, no dialog
        {"CopyProfile", accented16, nullptr, {"Alpha", "Beta", accented16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The count runs on across the cases, so each one compares against its own starting value:
        // one more for the first opening, two more for the opening after a refusal.
        const size_t uOpened = KeyboardsOpened();
        const Names rows = Rows();
        const Gui::Ref<Gui::GridItemImpl> options = Options(static_cast<int32_t>(std::find(rows.begin(), rows.end(), "Alpha") - rows.begin()));
        ASSERT_TRUE(Activate(options, c.pszOption));
        ASSERT_TRUE(Until([&] { return KeyboardsOpened() > uOpened; }));
        EXPECT_EQ(KeyboardText("Default"), "Alpha");
        TypeName(c.typed);
        if (c.pszRefusal) {
            EXPECT_EQ(DialogBody(screen->GetDialog()), Localised(c.pszRefusal));
            Answer(screen->GetDialog(), "ButtonA");
            ASSERT_TRUE(Until([&] { return KeyboardsOpened() > uOpened + 1; })) << "the keyboard opens again";
            EXPECT_EQ(KeyboardText("Default"), "Alpha");
            // An empty name abandons the retry. That leaves the options menu on top, so it has to
            // be closed with Back before the common checks below, which expect the team list.
            TypeName("");
            EXPECT_EQ(FeGetTopScreenId(), H(ScreenEditTeamHandler::kOptionsMenu)) << "the menu stays";
            ASSERT_TRUE(Back(options));
            Settle();
        } else if (c.typed.empty()) {
            // "-" stands for no dialog text: an empty name ends the step without being reported as
            // invalid.
            EXPECT_EQ(DialogBody(screen->GetDialog()), "-");
            ASSERT_TRUE(Back(options));
            Settle();
        }
        EXPECT_EQ(FeGetTopScreenId(), H("ScreenEditTeams"));
        EXPECT_FALSE(screen->IsStepPending());
        EXPECT_EQ(TeamNames(), c.after);
    }
    // The copy became the team in use.
    EXPECT_EQ(DefaultTeam(), accented16);
}

TEST_F(ScreenEditTeamTest, DeletingTheTeamInUseHandsOverToTheFirstOtherAndCreateShowsAgain)
{
    Names teams;
    for (uint32_t i = 0; i < 10; ++i) teams.push_back("T" + std::to_string(i));
    Start(teams, 0);
    ASSERT_FALSE(Shown(screen->GetScreen(), "CreateNewTeam"));
    Gui::Ref<Gui::GridItemImpl> options = Options(0);
    ASSERT_TRUE(Activate(options, "DeleteProfile"));
    EXPECT_EQ(DialogBody(screen->GetDialog()), Localised("Gui.Stable.ConfirmDelete"));
    // Cancelling keeps both the team and the menu, so the same options handle can be used for the
    // second attempt.
    Answer(screen->GetDialog(), "ButtonB");
    EXPECT_EQ(TeamNames().size(), 10u) << "cancelled";
    EXPECT_EQ(FeGetTopScreenId(), H(ScreenEditTeamHandler::kOptionsMenu));

    ASSERT_TRUE(Activate(options, "DeleteProfile"));
    Answer(screen->GetDialog(), "ButtonA");
    Settle();
    EXPECT_EQ(TeamNames(), (Names{"T1", "T2", "T3", "T4", "T5", "T6", "T7", "T8", "T9"}));
    // T0 was in use and has gone, so the first team left in stored order takes over.
    EXPECT_EQ(DefaultTeam(), "T1");
    EXPECT_EQ(FeGetTopScreenId(), H("ScreenEditTeams"));
    EXPECT_TRUE(Shown(screen->GetScreen(), "CreateNewTeam")) << "under ten again";
    // The screen's guards stay quiet (the user's controls, bound again for the new team, report
    // the devices this test lacks).
    for (const std::string& condition : Reported())
        for (const char* pszGuard : {"NumSiblings", "Index <", "m_SubMenu", "m_Dialog", "m_Retry", "m_Osk", "m_Name"})
            EXPECT_EQ(condition.find(pszGuard), std::string::npos) << condition;
}

TEST_F(ScreenEditTeamTest, LeavingWaitsForTheSaveManagerAndSelectingLeavesWithTheTeamInUse)
{
    for (bool bSelect : {false, true}) {
        SCOPED_TRACE(bSelect);
        Start({"Alpha", "Beta"});
        // Work the manager has yet to do keeps it busy until its next updates.
        SaveGameHelper::WriteStatistic(saveMan->gamer, "Busy", 1);
        SaveGameMan::GetInstance()->SyncGamerList();
        ASSERT_TRUE(saveMan->IsBusy());
        // Alpha is the default and fills row 0, so row 1 is Beta. Both ways out must mark the
        // screen as leaving at once, even though it can't go yet.
        if (bSelect) ASSERT_TRUE(Activate(Options(1), "SelectProfile"));
        else ASSERT_TRUE(Back(screen->GetScreen()));
        EXPECT_TRUE(screen->IsLeaving());
        // The change gets ten rounds in which it could happen. The screen must still be there
        // afterwards, which shows that it waits for the save work and not just for its own
        // animation.
        for (int32_t i = 0; i < 10; ++i) {
            EndClips();
            Update();
            Pumps(1);
        }
        EXPECT_EQ(FeGetTopScreenId(), H("ScreenEditTeams")) << "the manager is busy";
        // A leaving screen reports the press as handled but must not act on it. The keyboard count
        // of 0 further down proves that nothing was opened.
        EXPECT_TRUE(Activate(screen->GetScreen(), "CreateNewTeam")) << "swallowed";
        ASSERT_TRUE(Until([] { return FeGetTopScreenId() == H("BlankScreen"); }));
        EXPECT_EQ(KeyboardsOpened(), 0u);
        // Selecting Beta changed the default before leaving, while Back leaves Alpha in use.
        EXPECT_EQ(DefaultTeam(), bSelect ? "Beta" : "Alpha");
        TearDown();
    }
}

}  // namespace EditTeamTest
}  // namespace FeTest
