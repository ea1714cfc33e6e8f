// Choosing a saved team: the front end's pick list under the gamer's name, driven through its
// buttons, and the switch of the person to the chosen team.

#include "Grubs/FrontEnd/tests/FePickListTestSupport.h"
#include "Grubs/tests/SaveTestSupport.h"
#include "Grubs/tests/ToyTestSupport.h"
#include "Grubs/tests/UsersTestSupport.h"

#include "Grubs/Flow/Property.h"
#include "Grubs/Match/TeamReferences.h"
#include "Grubs/Match/UserDataCache.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/RawInputTranslator.h"

#include <memory>
#include <string>

namespace FeTest {
namespace {

using namespace UserDataCache;

using Log = std::vector<std::string>;

// What a caller of ChooseSibling was told. The count separates no answer, one answer and a
// repeated one, which the last result alone could not show.
struct Outcome
{
    int calls = 0;
    Sibling result;
    void* context = nullptr;
};

// The context has to point to an Outcome that lives until the choice ends, since the callback may
// run long after ChooseSibling has returned. The pointer is stored as well, so a test can check
// that it came back unchanged.
void RecordOutcome(const Sibling& Result, void* pContext)
{
    Outcome* pOutcome = static_cast<Outcome*>(pContext);
    ++pOutcome->calls;
    pOutcome->result = Result;
    pOutcome->context = pContext;
}

// A gamer with three saved teams plays the second ("Green") as peep 0, mapped to GUI user 2; the
// front end runs with the pick list's pop-up in its GUI file.
class TeamReferencesTest : public FePopupTest
{
protected:
    void SetUp() override
    {
        FePopupTest::SetUp();
        // The users are off until the user manager gives them out.
        for (int32_t u = 0; u < Gui::kMaxUsers; ++u) Gui::CoreImpl::Enable(u, false);
        InputSystem::Initialise();
        GrubsTest::LocalUsers::LoadDefaultControls();
        translator = new RawInputTranslator();
        UserMan::SetCounterSource([] { return int64_t{1}; });  // the choice of GUI user starts after 1
        UserMan::Initialise();
        gamer = QelPlatform::MakeTestGamer(50, "Player One");
        // The last argument is the sibling in use, counted from 0, so 1 is "Green". MakePeep below
        // has to name the same index, or the peep and the save would disagree.
        saves.AddGamer(gamer, {"Red", "Green", "Blue"}, 1);
        ASSERT_EQ(GrubsTest::LocalUsers::MakePeep(0, gamer, 1), 0u);
        // The tests pass 2 as the GUI user throughout, which holds only because of this mapping.
        // ASSERT leaves SetUp at once when it fails.
        ASSERT_EQ(UserMan::MapUserToGui(0), 2);
        UserTeamData working;
        working.SetName("Green");
        // The team in play is looked up by the token of peep 0, so it has to be in the cache
        // before a test asks for it or switches it.
        AddUser(working, MakePersonToken(0));
        if (bPickListScreen) AddPickListScreen(writer);
        StartWithDialogs({});
        MakeToys();
    }
    void TearDown() override
    {
        toys.reset();
        // The cache of teams is global; a team left in it would still be there for the next test.
        RemoveAllUsers();
        FePopupTest::TearDown();
        UserMan::Shutdown();
        // The counter source is global too, so the fixed one is taken out again.
        UserMan::SetCounterSource(nullptr);
        // The translator was created after InputSystem was initialised, so it is released before
        // the system shuts down.
        translator = nullptr;
        InputSystem::Shutdown();
    }

    // Two front-end toys that change with the team's look, shown by a first group selection.
    void MakeToys()
    {
        const char* const pszToys = R"(Toys {
            Uniform { Type = FeToy; Toy { ToyType = Mood; Background = ALL; Tag = ChangeUniformToy;
                      ToyPosition { AttachTo = NOTHING; Locator = Stage; Position { x = 0; y = 0; z = 0; }
                                    Scale { x = 1; y = 1; z = 1; } Movable = false; }
                      MoodInfo { DefaultMoodGID = Idle; } } }
            Dance { Type = FeToy; Toy { ToyType = Mood; Background = ALL; Tag = CustomScreenDanceChangeToy;
                    ToyPosition { AttachTo = NOTHING; Locator = Stage; Position { x = 0; y = 0; z = 0; }
                                  Scale { x = 1; y = 1; z = 1; } Movable = false; }
                    MoodInfo { DefaultMoodGID = Idle; } } }
        })";
        toys = std::make_unique<GrubsTest::ToyScope>(pszToys, GrubsTest::ToyScope::kFrontEnd, nullptr, true);
        Property::g_Mode = Property::kMode_Logical;
        toys->Toys()->SelectToyGroup("Menu");
        // The mode is a global. It is logical only while the group is selected, and the test
        // bodies run with kMode_Outside.
        Property::g_Mode = Property::kMode_Outside;
        // Drops the calls made by the group selection, so the log a test reads holds only what the
        // team switch caused.
        CallLog().clear();
    }

    static std::string WorkingTeam()
    {
        const UserTeamData* pTeam = FindTeam(MakePersonToken(0));
        return pTeam ? pTeam->GetName().CStr() : "(none)";
    }
    // The open list's pop-up (the stack's top).
    static Gui::Ref<Gui::GridItemImpl> Popup()
    {
        // With no screen open this is a null reference, so testing Popup() also tells whether the
        // list has closed.
        return FeGetScreenDepth() > 0 ? FeGetScreenEntry(FeGetScreenDepth()).m_Screen : Gui::Ref<Gui::GridItemImpl>();
    }
    // Gives "-" for a missing or hidden button and "?" for one without a text item. Row 0 carries
    // the gamer's name and the saved teams start at row 1, so row n stands for sibling n - 1.
    static std::string Row(int32_t nRow)
    {
        const Gui::Ref<Gui::BaseItemImpl> button = Popup().GetChildById(H(("Button" + std::to_string(nRow)).c_str()));
        if (!button || !button.IsShown()) return "-";
        const Gui::Ref<Gui::TextItemImpl> text(Popup().FindPath(("Button" + std::to_string(nRow) + ".TextDescriptive").c_str()));
        return text ? text->GetText().GetChars() : "?";
    }
    // Opening and closing the list takes several rounds of clips and messages, where one round can
    // start what the next one finishes. The number of rounds is fixed, so a list that never
    // settles fails the checks that follow instead of looping here forever.
    void SettleList() const
    {
        for (int i = 0; i < 40; ++i) {
            EndClips();
            Gui::CoreImpl::Pump();
        }
    }
    // The person clicks the row's button (or backs out with row -1), and the list goes.
    void Pick(int32_t nRow) const
    {
        const Gui::Ref<Gui::GridItemImpl> popup = Popup();
        // ASSERT only leaves Pick, not the calling test, which goes on with its own checks.
        ASSERT_TRUE(popup);
        if (nRow < 0) {
            Gui::UserEventImpl back(kGuiEvent_BackActivated, popup.Get(), 2);
            popup->HandleEvent(&back);
        } else {
            const Gui::Ref<FeButtonItemImpl> button(popup.GetChildById(H(("Button" + std::to_string(nRow)).c_str())));
            ASSERT_TRUE(button);
            button->Activate(2);
        }
        SettleList();
    }
    void Choose(Outcome& out) const
    {
        ChooseSibling(2, &RecordOutcome, &out);
        SettleList();
        // Clears what opening the list logged, so that later checks see the effects of the pick
        // alone.
        CallLog().clear();
    }

    // Read during SetUp, so a derived fixture has to change it before it calls this class's SetUp.
    bool bPickListScreen = true;
    QelPlatform::Gamer gamer;
    GrubsTest::TestSaves saves;
    QelPtr<RawInputTranslator> translator;
    std::unique_ptr<GrubsTest::ToyScope> toys;
    Outcome outcome;
};

TEST_F(TeamReferencesTest, TheListShowsTheSavedTeamsUnderTheGamersNameWithTheOneInUseSelected)
{
    Choose(outcome);
    ASSERT_TRUE(Popup());
    EXPECT_EQ(Popup().GetUserMask(), 1u << 2) << "for the person's GUI user";
    const Log rows{Row(0), Row(1), Row(2), Row(3)};
    EXPECT_EQ(rows, (Log{"Player One", "Red", "Green", "Blue"}));
    // "Green" is sibling 1, which is row 2.
    EXPECT_EQ(Popup()->GetChild(Popup()->GetUserIndex(2))->GetId(), H("Button2")) << "the team in use";
    EXPECT_EQ(outcome.calls, 0);
    EXPECT_TRUE(TakeConditions().empty());
    // The open choice is kept in globals, so it is ended before the test is.
    Pick(-1);
}

TEST_F(TeamReferencesTest, PickingATeamEndsTheChoice)
{
    // The cases build on each other: "Blue" is expected after backing out because the case before
    // picked it. Row 3 gives sibling 2. Picking the team already in use counts as no choice.
    const struct
    {
        const char* pszName;
        int32_t nRow;
        int32_t nIndex;  // the sibling chosen; -1 for none
        const char* pszTeam;
        Log toys;
    } cases[] = {
        {"the team in use", 2, -1, "Green", {}},
        {"another team", 3, 2, "Blue", {"UpdateLook Uniform", "UpdateLook Dance"}},
        {"backing out", -1, -1, "Blue", {}},
    };
    int calls = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        Choose(outcome);
        Pick(c.nRow);
        EXPECT_EQ(outcome.calls, ++calls);
        EXPECT_EQ(outcome.context, &outcome);
        // The caller gets an invalid sibling both for backing out and for the team in use, so it
        // can't tell the two apart.
        EXPECT_EQ(outcome.result.IsValid(), c.nIndex >= 0);
        if (c.nIndex >= 0) {
            EXPECT_EQ(outcome.result, Sibling(gamer, c.nIndex));
            // A real switch has to reach three places, and they must agree: the cached team, the
            // peep's index and the default sibling in the save.
            EXPECT_EQ(FindTeam(MakePersonToken(0))->GetSibling(), Sibling(gamer, c.nIndex));
            EXPECT_EQ(UserMan::GetPeep(0).GetIndex(), c.nIndex);
            EXPECT_EQ(SaveGameHelper::GetDefaultSibling(gamer), Sibling(gamer, c.nIndex));
        }
        EXPECT_EQ(WorkingTeam(), c.pszTeam);
        // The toys are refreshed only when the team really changes.
        EXPECT_EQ(Logged("UpdateLook"), c.toys);
        EXPECT_FALSE(Popup()) << "the list went";
        EXPECT_TRUE(TakeConditions().empty());
    }
}

TEST_F(TeamReferencesTest, OneChoiceAtATime)
{
    Choose(outcome);
    Outcome second;
    ChooseSibling(2, &RecordOutcome, &second);
    // These globals belong to the open choice. The second call finds them in use, is reported and
    // then dropped, and its callback never runs.
    EXPECT_EQ(TakeConditions(), (Log{"g_pPickList == 0", "g_CallbackFunc == 0", "g_CallbackContext == 0",
                                     "!g_CurrentSibling.IsValid()"}));
    EXPECT_EQ(FeGetScreenDepth(), 1) << "one list";

    // The first choice still answers its own caller.
    Pick(1);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.result, Sibling(gamer, 0));
    EXPECT_EQ(second.calls, 0);
    EXPECT_EQ(WorkingTeam(), "Red");
}

// The choice is still open while its callback runs.
void ChooseAgain(const Sibling&, void* pContext)
{
    ++static_cast<Outcome*>(pContext)->calls;
    // Passes the same context, so a second list that did open and answer would push the count past
    // 1.
    ChooseSibling(2, &RecordOutcome, pContext);
}

TEST_F(TeamReferencesTest, ACallbackCannotOpenAnotherList)
{
    ChooseSibling(2, &ChooseAgain, &outcome);
    SettleList();
    Pick(-1);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_TRUE(asserts.Saw("g_pPickList == 0"));
    EXPECT_FALSE(Popup()) << "no second list";

    // Afterwards a new choice opens normally.
    asserts.Clear();
    Choose(outcome);
    Pick(-1);
    // One call from ChooseAgain and one from this choice: the globals were released once the first
    // callback had returned.
    EXPECT_EQ(outcome.calls, 2);
    EXPECT_TRUE(TakeConditions().empty());
}

class TeamReferencesWithoutListTest : public TeamReferencesTest
{
protected:
    void SetUp() override
    {
        // Has to come before the base SetUp, which reads the flag while it writes the GUI file.
        bPickListScreen = false;
        TeamReferencesTest::SetUp();
    }
};

TEST_F(TeamReferencesWithoutListTest, WithoutTheListsScreenTheChoiceEndsCancelled)
{
    // The second round shows that the first released the globals; otherwise the call would be
    // dropped without an answer.
    for (int i = 1; i <= 2; ++i) {
        ChooseSibling(2, &RecordOutcome, &outcome);
        // No pumping is needed here: the callback has already run when ChooseSibling returns.
        EXPECT_EQ(outcome.calls, i);
        EXPECT_FALSE(outcome.result.IsValid());
        EXPECT_TRUE(asserts.Saw("m_Impl")) << "nothing stays open";
        asserts.Clear();
    }
}

TEST_F(TeamReferencesTest, SelectingWorksWithoutAToyManager)
{
    // Calls the switch directly, without a list. The team and the default sibling still change,
    // and only the refresh of the toys drops out.
    toys.reset();
    SelectSibling(Sibling(gamer, 0));
    EXPECT_EQ(WorkingTeam(), "Red");
    EXPECT_EQ(SaveGameHelper::GetDefaultSibling(gamer), Sibling(gamer, 0));
    EXPECT_TRUE(CallLog().empty());
    EXPECT_TRUE(TakeConditions().empty());
}

}  // namespace
}  // namespace FeTest
