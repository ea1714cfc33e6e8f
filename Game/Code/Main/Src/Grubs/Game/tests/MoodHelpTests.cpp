/*
 * Drives the mood and help-dialog queries of ResourceGroupMan over small script texts that the
 * tests load themselves. The mood tests walk a StartAction command by command through a cursor
 * that StartMood sets and NextMoodCommand advances, and they check weighted picks against the task
 * manager's logical random stream. The help tests read a dialog by name, hash or index into a page
 * list and follow its Seen flag through a test gamer's progress. Reports raised on the way are
 * compared through Checks(), so a quiet failure and a reported one count as different results.
 */
#include "Grubs/tests/ResourceGroupTestSupport.h"
#include "Grubs/tests/SaveTestSupport.h"
#include "Grubs/tests/UsersTestSupport.h"

#include "Grubs/Users/ProgressTracking.h"
#include "Grubs/Users/SaveGameHelper.h"
#include "Grubs/Users/UserMan.h"

#include "Grubs/Gui/GuiHash.h"

#include "QelScript/QelScript.h"
#include "QelScript/Utils.h"
#include "app/TaskManager.h"

#include <set>
#include <string>

namespace {

using namespace GrubsTest;
using QelScript::HashName;

// Cheerful has three actions that count, with the chances 1, 0 and 3, so a total of 4; its
// lower-case action block has to be passed over. Plain leaves the chances out, Still adds up to 0
// and Sulky has no action at all. The two spaces in the Spin command matter, because the second
// one must survive in the argument.
const char* const kMoods = R"(Moods {
    Cheerful { Type = Mood; Moods {
        StartAction { Do = "Wave hello there"; Do = Smile; }
        Action { PlayChance = 1; Do = "Jump 1"; }
        Action { PlayChance = 0; Do = "Never"; }
        action { Do = "NotAnAction"; }
        Action { PlayChance = 3; Do = "Spin  fast"; Do = Bow; }
    } }
    Plain { Type = Mood; Moods { Action { Do = One; } Action { Do = Two; } } }
    Still { Type = Mood; Moods { Action { PlayChance = 0; Do = Nothing; } } }
    Sulky { Type = Mood; Moods { } }
})";

// Gives each test the moods above and a fresh task manager with a fixed seed, so the sequence of
// picks is the same in every run.
class MoodTest : public ResourceGroupTest
{
protected:
    void SetUp() override
    {
        ResourceGroupTest::SetUp();
        ASSERT_EQ(Load(kMoods), S_OK);
        taskManager = new TaskManager();
        taskManager->SetUpdateType(kUpdateTypeLogical);
        taskManager->SeedLogicalRandom(777);
    }
    void TearDown() override
    {
        // Released before the base fixture is torn down, the reverse of the order in SetUp.
        taskManager = nullptr;
        ResourceGroupTest::TearDown();
    }

    QelPtr<TaskManager> taskManager;
};

TEST_F(MoodTest, StartingAMoodStepsThroughItsStartAction)
{
    uint32_t uCommand = 0;
    const char* pszArgument = nullptr;
    // The lower-case name finds Cheerful and the hash of WAVE equals that of Wave, so case does
    // not matter in either. The command text is split at its first space: the word before it comes
    // back as a hash, the rest as the argument.
    ASSERT_EQ(ResourceGroupMan::StartMood("cheerful", uCommand, pszArgument), S_OK);
    EXPECT_EQ(uCommand, HashName("WAVE"));
    EXPECT_STREQ(pszArgument, "hello there");
    // Smile has nothing after the command word, so the argument must go back to null and not keep
    // the text of the step before.
    ASSERT_EQ(ResourceGroupMan::NextMoodCommand(uCommand, pszArgument, "Do"), S_OK);
    EXPECT_EQ(uCommand, HashName("Smile"));
    EXPECT_EQ(pszArgument, nullptr);
    // Running out of commands is the normal end and raises no report. It also closes the action,
    // which is why the same call fails with a report the next time.
    EXPECT_EQ(ResourceGroupMan::NextMoodCommand(uCommand, pszArgument, "Do"), E_FAIL);
    EXPECT_TRUE(Checks().empty());

    // The action is finished: a further command is asked for without one.
    EXPECT_EQ(ResourceGroupMan::NextMoodCommand(uCommand, pszArgument, "Do"), E_FAIL);
    EXPECT_EQ(Checks(), std::vector<std::string>{
                            "g_pLastScriptDatum!=NULL && g_uLastActionIndex!=~0 && \"No Action has been set up\""});

    // Drops the report checked above, so that the next comparison sees just what the two StartMood
    // calls add.
    asserts.Clear();
    // Grumpy does not exist and Plain has no StartAction; both calls fail, yet the pair leaves a
    // single report.
    EXPECT_EQ(ResourceGroupMan::StartMood("Grumpy", uCommand, pszArgument), E_FAIL);
    EXPECT_EQ(ResourceGroupMan::StartMood("Plain", uCommand, pszArgument), E_FAIL);
    EXPECT_EQ(Checks(), std::vector<std::string>{"Could not find the group we were looking for"});
}

TEST_F(MoodTest, ActionsArePickedByWeightFromTheLogicalDraw)
{
    uint32_t uCommand = 0;
    const char* pszArgument = nullptr;
    std::set<uint32_t> draws;
    for (int i = 0; i < 40; ++i) {
        // Looks ahead at the number the pick will use. The look must not advance the stream, or
        // the pick below would draw a different number and the expected action would be wrong.
        const uint32_t uDraw = taskManager->GetLogicalRandomState().Next() % 4;
        draws.insert(uDraw);
        ASSERT_EQ(ResourceGroupMan::PickMoodAction("Cheerful", uCommand, pszArgument), S_OK);
        // The remainder is matched against the running sum of chances: 0 falls to Jump with chance
        // 1, while 1, 2 and 3 fall to Spin with chance 3. The action with chance 0 covers no
        // remainder and cannot come up.
        if (uDraw == 0) {
            EXPECT_EQ(uCommand, HashName("Jump"));
            EXPECT_STREQ(pszArgument, "1");
        } else {
            EXPECT_EQ(uCommand, HashName("Spin"));
            EXPECT_STREQ(pszArgument, " fast") << "only the first space separates";
        }
    }
    // Shows that the 40 rounds met each remainder, so both branches above have really run.
    EXPECT_EQ(draws, (std::set<uint32_t>{0, 1, 2, 3}));

    // The count and the total are kept in the tree and never worked out again.
    const QelScript::Datum* pMoods = ResourceGroupMan::FindGroup(kResourceType_Mood, HashName("Cheerful"))->GetChild("Moods");
    uint32_t uValue = 0;
    // An action with chance 0 still counts towards the number of actions, 3, but adds nothing to
    // the total, 1 + 0 + 3 = 4.
    EXPECT_EQ(QelScript::ToNumber("?NumActions", pMoods, uValue), S_OK);
    EXPECT_EQ(uValue, 3u);
    EXPECT_EQ(QelScript::ToNumber("?MaxChance", pMoods, uValue), S_OK);
    EXPECT_EQ(uValue, 4u);
    EXPECT_EQ(ResourceGroupMan::GetMoodActionCount(0), 3u);
    uint32_t uCount = 0;
    EXPECT_EQ(ResourceGroupMan::GetMoodActionCountByName("plain", uCount), S_OK);
    EXPECT_EQ(uCount, 2u);
    EXPECT_EQ(ResourceGroupMan::GetMoodActionCountByName("Grumpy", uCount), E_FAIL);
    EXPECT_TRUE(Checks().empty());
}

TEST_F(MoodTest, AnActionWithoutAChanceWeighsOneAndNothingToPickFails)
{
    uint32_t uCommand = 0;
    const char* pszArgument = nullptr;
    std::set<uint32_t> commands;
    for (int i = 0; i < 30; ++i) {
        ASSERT_EQ(ResourceGroupMan::PickMoodAction("Plain", uCommand, pszArgument), S_OK);
        commands.insert(uCommand);
    }
    // Two actions of weight one share a total of 2, so both have to turn up within the 30 picks.
    EXPECT_EQ(commands, (std::set<uint32_t>{HashName("One"), HashName("Two")}));

    // A failed pick must leave the logical random stream where it was, whether the total is 0, the
    // list is empty or the mood is unknown. Otherwise, later draws would shift.
    const uint32_t uBefore = taskManager->GetLogicalRandomState().Next();
    EXPECT_EQ(ResourceGroupMan::PickMoodAction("Still", uCommand, pszArgument), E_FAIL);
    EXPECT_EQ(ResourceGroupMan::PickMoodAction("Sulky", uCommand, pszArgument), E_FAIL);
    EXPECT_EQ(ResourceGroupMan::PickMoodAction("Grumpy", uCommand, pszArgument), E_FAIL);
    EXPECT_EQ(taskManager->GetLogicalRandomState().Next(), uBefore);
    EXPECT_TRUE(Checks().empty());
}

// A reload frees the trees the cursor points into: the cursor is dropped with them.
TEST_F(MoodTest, TheCursorDoesNotOutliveItsAction)
{
    uint32_t uCommand = 0;
    const char* pszArgument = nullptr;
    ASSERT_EQ(ResourceGroupMan::StartMood("Cheerful", uCommand, pszArgument), S_OK);
    // The Smile command of the old StartAction is still waiting at this point, so the failure
    // below comes from the reload and not from reaching the end.
    Load(R"(Newer { Header { Version = 2; } Cheerful { Type = Mood; Moods { StartAction { Do = Other; } } } })");
    EXPECT_EQ(ResourceGroupMan::NextMoodCommand(uCommand, pszArgument, "Do"), E_FAIL);
    EXPECT_EQ(Checks().size(), 1u);
}

// HowToPlay yields two pages, as its lower-case helpdata block is passed over. Nothing is a known
// dialog that has no page.
const char* const kHelp = R"(Help {
    HowToPlay { Type = Help;
        HelpData { TitleText = T1; HelpText = H1; SeenID = SeenHowTo; NarrationID = N1; NarrationBank = Voices; }
        helpdata { TitleText = Skipped; HelpText = X; SeenID = ""; NarrationID = X; }
        HelpData { TitleText = T2; HelpText = H2; SeenID = ""; NarrationID = N2; }
    }
    Welcome { Type = Help; HelpData { TitleText = W; HelpText = W; SeenID = ""; NarrationID = W; } }
    Nothing { Type = Help; Other { } }
})";

// The criterion of the help dialog's first page, as progress-lock data.
const char* const kHelpLocks = R"(Locks { Seen { Type = ProgressLocks; Objective { Name = SeenHowTo; } } })";

using HelpTest = ResourceGroupTest;

TEST_F(HelpTest, PagesAreTheHelpDataChildrenAndOnlyTheFirstCarriesSeen)
{
    ASSERT_EQ(Load(kHelp), S_OK);
    ASSERT_EQ(Load(kHelpLocks, "scripts:/Scripts/Locks.txt"), S_OK);
    LocalUsers users;
    TestSaves saves;
    const QelPlatform::Gamer gamer = QelPlatform::MakeTestGamer(21);
    saves.AddGamer(gamer);
    users.counter = 1;  // the choice of GUI user starts after 1
    ASSERT_EQ(LocalUsers::MakePeep(0, gamer), 0u);
    const uint32_t uGuiUser = static_cast<uint32_t>(UserMan::MapUserToGui(0));
    ProgressTracking::Initialise();

    std::vector<HelpPage> pages;
    ASSERT_EQ(ResourceGroupMan::ReadHelpDialogByName("howtoplay", pages, uGuiUser), S_OK);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_STREQ(pages[0].GroupName, "HowToPlay");
    EXPECT_STREQ(pages[0].NarrationBank, "Voices");
    EXPECT_STREQ(pages[1].TitleText, "T2");
    EXPECT_EQ(pages[1].NarrationBank, nullptr);
    EXPECT_FALSE(pages[0].Seen) << "the gamer has not completed SeenHowTo";
    EXPECT_FALSE(pages[1].Seen);

    ProgressTracking::CompleteObjective(gamer, ProgressTracking::GetCriteriaIndex("SeenHowTo"));
    ASSERT_EQ(ResourceGroupMan::ReadHelpDialogByHash(Gui::Hash::Of("HowToPlay"), pages, uGuiUser), S_OK);
    EXPECT_TRUE(pages[0].Seen) << "the gamer's save holds the criterion";
    SaveGameHelper::WriteProgressState(gamer, "SeenHowTo", 1);
    ProgressTracking::ReloadGamer(gamer);
    // Any GUI user other than the gamer's will do here; the remainder keeps the index within 0 to
    // 4, so that 4 is followed by 0.
    ASSERT_EQ(ResourceGroupMan::ReadHelpDialogByHash(Gui::Hash::Of("HowToPlay"), pages, (uGuiUser + 1) % 5), S_OK);
    EXPECT_TRUE(pages[0].Seen) << "without a gamer the dialog counts as seen";

    ASSERT_EQ(ResourceGroupMan::ReadHelpDialog(1, pages, uGuiUser), S_OK);
    EXPECT_TRUE(pages[0].Seen) << "an empty SeenID is seen";
    EXPECT_TRUE(Checks().empty());
    ProgressTracking::Shutdown();
}

TEST_F(HelpTest, UnknownDialogsAndDialogsWithoutPagesFailWithAnEmptyList)
{
    ASSERT_EQ(Load(kHelp), S_OK);
    // The list starts out filled, so finding it empty afterwards proves that the failing read
    // cleared it.
    std::vector<HelpPage> pages(3);
    EXPECT_EQ(ResourceGroupMan::ReadHelpDialogByName("Nothing", pages, 0), E_FAIL);
    EXPECT_TRUE(pages.empty());
    pages.resize(1);
    // A hash is compared as it is, so the lower-case spelling misses HowToPlay, although a read by
    // name accepts it.
    EXPECT_EQ(ResourceGroupMan::ReadHelpDialogByHash(Gui::Hash::Of("howtoplay"), pages, 0), E_FAIL);
    EXPECT_TRUE(pages.empty());
    EXPECT_EQ(ResourceGroupMan::ReadHelpDialogByName("Missing", pages, 0), E_FAIL);
    EXPECT_TRUE(Checks().empty());
    // Three dialogs are loaded, which makes 2 the last index. An index past the end is reported,
    // while the unknown name and hash above failed quietly.
    EXPECT_EQ(ResourceGroupMan::ReadHelpDialog(3, pages, 0), E_FAIL);
    EXPECT_EQ(Checks(), std::vector<std::string>{"Help Dialog index it too high"});
    EXPECT_EQ(ResourceGroupMan::GetHelpCount(), 3u);
}

}  // namespace
