// The creature names screen on the shipped records and texts: the stored names shown as they are,
// names typed on the keyboard and checked against the team's other creatures, the private copy
// committed only by Back, and leaving through the save manager.

#include "Grubs/Menus/tests/TeamScreenTestSupport.h"

#include "Grubs/FrontEnd/FeScreenManager.h"
#include "Grubs/Match/UserDataCache.h"
#include "Grubs/Menus/ScreenGrubNamesHandler.h"

#include <string>
#include <vector>

namespace FeTest {
// Named: the unity build joins this file with other screens' tests.
namespace GrubNamesTest {

using Names = std::vector<std::string>;

// Renames creatures through the keyboard and compares three places where a name can stand: the
// screen's private copy, the working team and the save. The fixture fills the working team before
// it opens the screen, so the copy starts with eight known names. A rename changes only what the
// buttons show. Back, pressed with no keyboard open and the save manager at rest, carries the copy
// on to the working team and the save.
class ScreenGrubNamesTest : public TeamScreenTest
{
protected:
    // The order matters: the teams have to exist before the working team can be copied, and the
    // changed copy has to be put back before the screen opens and takes its names from it.
    void SetUp() override
    {
        StartWithTeams({"Alpha"}, 0);
        // Eight creatures; the second's stored name is a text key.
        UserTeamData team = *UserDataCache::FindTeam(UserDataCache::MakePersonToken(peep));
        // The creatures that came with the team are dropped first, so the eight added below take
        // places 0 to 7 and match buttons 1 to 8.
        team.SetNumGrubs(0);
        const char* const names[] = {"Ann", "Gui.Common.Okay", "Cy", "Dot", "Eve", "Fay", "Gus", "Hal"};
        for (const char* pszName : names) {
            UserGrubEntry grub;
            grub.Name = pszName;
            grub.SetClass("Soldier");
            team.AddGrub(grub);
        }
        UserDataCache::SetWorkingTeam(team, UserDataCache::MakePersonToken(peep));
        screen = Open<ScreenGrubNamesHandler>("ScreenGrubTeamNames");
    }
    void TearDown() override
    {
        screen = nullptr;
        TeamScreenTest::TearDown();
    }

    Names Shown() const
    {
        Names names;
        for (int32_t n = 1; n <= 8; ++n)
            names.push_back(ShownText(screen->GetScreen(), ("GrubNameButton" + std::to_string(n) + ".TextDescriptive").c_str()));
        return names;
    }
    // A null team gives an empty list, so a comparison with the expected names fails plainly
    // instead of reading through the pointer.
    static Names WorkingNames(const UserTeamData* pTeam)
    {
        Names names;
        for (uint8_t i = 0; pTeam && i < 8; ++i) names.push_back(pTeam->GetGrub(i).Name.CStr());
        return names;
    }
    // On return the name has been taken or abandoned, or a refusal dialog is open and the caller
    // has to answer it. A failed assertion in here ends only this helper and not the test that
    // called it.
    void Rename(int32_t nButton, const std::string& text)
    {
        const size_t uOpened = KeyboardsOpened();
        ASSERT_TRUE(Activate(screen->GetScreen(), ("GrubNameButton" + std::to_string(nButton)).c_str()));
        ASSERT_TRUE(Until([&] { return KeyboardsOpened() > uOpened; }));
        Type(text, [&] { return !screen->IsStepPending() || screen->GetDialog().GetResult() == FeStandardDialog::kResult_Open; });
    }

    ScreenGrubNamesHandler* screen = nullptr;
};

TEST_F(ScreenGrubNamesTest, NamesAreCheckedAgainstTheOtherCreaturesOfTheCopy)
{
    const Names stored = {"Ann", "Gui.Common.Okay", "Cy", "Dot", "Eve", "Fay", "Gus", "Hal"};
    EXPECT_EQ(Shown(), stored) << "as they are stored";
    ASSERT_TRUE(Activate(screen->GetScreen(), "GrubNameButton2"));
    ASSERT_TRUE(Until([] { return KeyboardsOpened() == 1; }));
    EXPECT_EQ(KeyboardText("Default"), Localised("Gui.Common.Okay")) << "only the keyboard's text is looked up";
    EXPECT_EQ(KeyboardText("Title"), Localised("Gui.MyTeams.RenameGrub"));
    Type("", [&] { return !screen->IsStepPending(); });

    struct Case
    {
        int32_t nButton;
        std::string typed;
        const char* pszRefusal;  // null: accepted
    };
    // Accepted names stay in the copy for the cases after them. Once button 3 holds "ann", button
    // 1 may still take "Ann", since that is its own name and the other differs in case. Sixteen
    // characters pass and seventeen don't. "Tab\t" is short enough and is refused for its control
    // character.
    const Case cases[] = {
        {3, "Ann", "Gui.MyTeams.DuplicateGrubName"},
        {3, "ann", nullptr},  // case counts
        {1, "Ann", nullptr},  // its own name
        {4, "Sixteen chars ok", nullptr},
        {5, "Seventeen chars x", "Gui.MyTeams.InvalidGrubName"},
        {5, "Tab\t", "Gui.MyTeams.InvalidGrubName"},
        {6, "", nullptr},
    };
    Names expected = stored;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Rename(c.nButton, c.typed);
        if (c.pszRefusal) {
            EXPECT_EQ(DialogBody(screen->GetDialog()), Localised(c.pszRefusal));
            // Counted before the dialog is answered, so that the opening which follows the answer
            // can be told from the earlier one.
            const size_t uOpened = KeyboardsOpened();
            Answer(screen->GetDialog(), "ButtonA");
            ASSERT_TRUE(Until([&] { return KeyboardsOpened() > uOpened; })) << "the keyboard opens again";
            Type("", [&] { return !screen->IsStepPending(); });
        } else if (!c.typed.empty()) {
            // Buttons count from 1 and the list from 0. Refused and empty names skip this, so the
            // old name is expected to stay on show.
            expected[static_cast<size_t>(c.nButton - 1)] = c.typed;
        }
        EXPECT_FALSE(screen->IsStepPending());
        EXPECT_EQ(Shown(), expected);
    }
    EXPECT_EQ(WorkingNames(UserDataCache::FindTeam(UserDataCache::MakePersonToken(peep))), stored) << "nothing committed yet";
}

TEST_F(ScreenGrubNamesTest, BackCommitsTheCopyAndLeavesOnceTheSaveIsDone)
{
    Rename(1, "Zed");
    // Back is swallowed while a keyboard is open or the save manager is busy.
    ASSERT_TRUE(Activate(screen->GetScreen(), "GrubNameButton2"));
    // Back returns true because the event was taken, not because the screen goes. Only IsLeaving
    // tells the two apart.
    EXPECT_TRUE(Back(screen->GetScreen()));
    EXPECT_FALSE(screen->IsLeaving());
    Type("", [&] { return !screen->IsStepPending(); });
    SaveGameHelper::WriteStatistic(saveMan->gamer, "Busy", 1);
    SaveGameMan::GetInstance()->SyncGamerList();
    ASSERT_TRUE(saveMan->IsBusy());
    EXPECT_TRUE(Back(screen->GetScreen()));
    EXPECT_FALSE(screen->IsLeaving());
    // With the manager's work done, the same Back that was swallowed above is now accepted.
    saveMan->Settle();

    EXPECT_TRUE(Back(screen->GetScreen()));
    EXPECT_TRUE(screen->IsLeaving());
    const Names committed = {"Zed", "Gui.Common.Okay", "Cy", "Dot", "Eve", "Fay", "Gus", "Hal"};
    // The working team is changed by Back itself, before the screen has gone.
    EXPECT_EQ(WorkingNames(UserDataCache::FindTeam(UserDataCache::MakePersonToken(peep))), committed);
    UserTeamData saved;
    ASSERT_EQ(SaveGameHelper::ReadTeamData(&saved, SaveGameHelper::GetDefaultSibling(gamer)), S_OK);
    // The test's save holds two creatures (the save's list never grows).
    const Names savedNames = WorkingNames(&saved);
    // Only the first two names are compared, as the save has room for no more. Zed among them
    // shows that the rename reached the save too.
    EXPECT_EQ(Names(savedNames.begin(), savedNames.begin() + 2), (Names{"Zed", "Gui.Common.Okay"}));
    ASSERT_TRUE(Until([] { return FeGetTopScreenId() == H("BlankScreen"); }));
}

TEST_F(ScreenGrubNamesTest, AScreenLeftAnotherWayCommitsNothing)
{
    Rename(8, "Zed");
    EXPECT_EQ(Shown()[7], "Zed");
    // The screen is removed from the stack without a Back event, so the step that commits the copy
    // is not run.
    FeKillScreensAbove(H("BlankScreen"));
    Until([] { return FeGetTopScreenId() == H("BlankScreen"); });
    screen = nullptr;
    // The eighth name is still Hal in the working team, although the button showed Zed.
    EXPECT_EQ(WorkingNames(UserDataCache::FindTeam(UserDataCache::MakePersonToken(peep)))[7], "Hal");
}

}  // namespace GrubNamesTest
}  // namespace FeTest
