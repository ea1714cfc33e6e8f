#include "Grubs/tests/MatchSetupDoubles.h"
#include "Grubs/tests/ToyTestSupport.h"
#include "Grubs/tests/UsersTestSupport.h"

#include "Grubs/Flow/Property.h"

#include "Grubs/Match/TeamReferences.h"
#include "Grubs/Match/UserDataCache.h"

#include <memory>
#include <string>
#include <tuple>

namespace {

using namespace GrubsTest;
using namespace UserDataCache;

using Reported = std::vector<std::pair<std::string, std::string>>;
using Log = std::vector<std::string>;

struct Outcome
{
    int calls = 0;
    Sibling result;
    void* context = nullptr;
};

void RecordOutcome(const Sibling& Result, void* pContext)
{
    Outcome* pOutcome = static_cast<Outcome*>(pContext);
    ++pOutcome->calls;
    pOutcome->result = Result;
    pOutcome->context = pContext;
}

// A gamer with three saved teams plays the second ("Green") as peep 0, mapped to GUI user 2.
class TeamReferencesTest : public MatchSetupTest
{
protected:
    void SetUp() override
    {
        gamer = QelPlatform::MakeTestGamer(50, "Player One");
        saves.AddGamer(gamer, {"Red", "Green", "Blue"}, 1);
        MakeToys();
        ProvidePickLists();
        users.counter = 1;  // the choice of GUI user starts after 1
        ASSERT_EQ(GrubsTest::LocalUsers::MakePeep(0, gamer, 1), 0u);
        ASSERT_EQ(UserMan::MapUserToGui(0), 2);

        UserTeamData working;
        working.SetName("Green");
        AddUser(working, MakePersonToken(0));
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
        Property::g_Mode = Property::kMode_Outside;
        CallLog().clear();
    }
    void TearDown() override
    {
        toys.reset();
        MatchSetupTest::TearDown();
    }

    static std::string WorkingTeam()
    {
        const UserTeamData* pTeam = FindTeam(MakePersonToken(0));
        return pTeam ? pTeam->GetName().CStr() : "(none)";
    }

    // Opens the list and answers it as the screen would.
    void ChooseAndRespond(uint32_t uResponse, int32_t nValue)
    {
        ChooseSibling(2, &RecordOutcome, &outcome);
        ASSERT_TRUE(FakePickList::Last());
        CallLog().clear();
        FakePickList::Last()->Respond(uResponse, nValue);
    }

    QelPlatform::Gamer gamer;
    GrubsTest::LocalUsers users;
    TestSaves saves;
    Outcome outcome;
    std::unique_ptr<GrubsTest::ToyScope> toys;
};

TEST_F(TeamReferencesTest, TheListShowsTheSavedTeamsWithTheOneInUseFirst)
{
    ChooseSibling(2, &RecordOutcome, &outcome);

    FakePickList* pList = FakePickList::Last();
    ASSERT_TRUE(pList);
    EXPECT_EQ(pList->screen, "ScreenPickListNew");
    EXPECT_EQ(pList->guiUser, 2u);
    EXPECT_EQ(pList->title, "Player One");
    ASSERT_EQ(pList->items.size(), 3u);
    const std::tuple<std::string, int32_t, bool> expected[] = {{"Green", 1, true}, {"Red", 0, false}, {"Blue", 2, false}};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(std::tie(pList->items[i].text, pList->items[i].value, pList->items[i].selected), expected[i]) << i;
    EXPECT_TRUE(pList->handler);
    EXPECT_TRUE(pList->opened);
    EXPECT_EQ(outcome.calls, 0);
    EXPECT_EQ(asserts.Count(), 0u);

    pList->Respond(0, 0);
}

TEST_F(TeamReferencesTest, ChoosingTheTeamInUseChangesNothing)
{
    ChooseAndRespond(1, 1);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.context, &outcome);
    EXPECT_FALSE(outcome.result.IsValid());
    EXPECT_EQ(WorkingTeam(), "Green");
    EXPECT_EQ(CallLog(), Log());
    EXPECT_FALSE(FakePickList::Last());  // let go once answered
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(TeamReferencesTest, ChoosingAnotherTeamSwitchesThePersonToIt)
{
    ChooseAndRespond(1, 2);

    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.result, Sibling(gamer, 2));
    EXPECT_EQ(WorkingTeam(), "Blue");
    EXPECT_EQ(FindTeam(MakePersonToken(0))->GetSibling(), Sibling(gamer, 2));
    EXPECT_EQ(UserMan::GetPeep(0).GetIndex(), 2);
    EXPECT_EQ(SaveGameHelper::GetDefaultSibling(gamer), Sibling(gamer, 2));
    EXPECT_EQ(CallLog(), (Log{"UpdateLook Uniform", "UpdateLook Dance"}));
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(TeamReferencesTest, CancellingAndUnexpectedResponsesEndAsCancelled)
{
    ChooseAndRespond(0, 2);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.result.IsValid());
    EXPECT_EQ(asserts.Count(), 0u);

    ChooseAndRespond(7, 2);
    EXPECT_EQ(outcome.calls, 2);
    EXPECT_FALSE(outcome.result.IsValid());
    EXPECT_EQ(WorkingTeam(), "Green");
    EXPECT_EQ(CallLog(), Log());
    EXPECT_EQ(Reports(), (Reported{{"false && \"shouldn't get this response - different bits of code are mismatched "
                                    "in their expectations\"",
                                    "TeamReferences"}}));
}

TEST_F(TeamReferencesTest, OneChoiceAtATime)
{
    ChooseSibling(2, &RecordOutcome, &outcome);
    FakePickList* pFirst = FakePickList::Last();
    Outcome second;
    ChooseSibling(2, &RecordOutcome, &second);

    EXPECT_EQ(FakePickList::Last(), pFirst);
    EXPECT_EQ(pFirst->items.size(), 3u);
    EXPECT_EQ(Reports(), (Reported{{"g_pPickList == 0", "TeamReferences"},
                                   {"g_CallbackFunc == 0", "TeamReferences"},
                                   {"g_CallbackContext == 0", "TeamReferences"},
                                   {"!g_CurrentSibling.IsValid()", "TeamReferences"}}));

    // The first choice still answers its own caller.
    pFirst->Respond(1, 0);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.result, Sibling(gamer, 0));
    EXPECT_EQ(second.calls, 0);
    EXPECT_EQ(WorkingTeam(), "Red");
}

// The choice is still open while its callback runs.
void ChooseAgain(const Sibling&, void* pContext)
{
    ++static_cast<Outcome*>(pContext)->calls;
    ChooseSibling(2, &RecordOutcome, pContext);
}

TEST_F(TeamReferencesTest, ACallbackCannotOpenAnotherList)
{
    ChooseSibling(2, &ChooseAgain, &outcome);
    FakePickList::Last()->Respond(0, 0);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_TRUE(asserts.Saw("g_pPickList == 0"));

    // Afterwards a new choice opens normally.
    asserts.Clear();
    ChooseAndRespond(0, 0);
    EXPECT_EQ(outcome.calls, 2);
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(TeamReferencesTest, WithoutPickListsTheChoiceEndsCancelled)
{
    qelmo->UnregisterClass(&FakePickList::c_class);
    ChooseSibling(2, &RecordOutcome, &outcome);

    EXPECT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.result.IsValid());
    EXPECT_EQ(Reports(), (Reported{{"m_Impl", "TeamReferences"}}));
    // Nothing stays open.
    asserts.Clear();
    ChooseSibling(2, &RecordOutcome, &outcome);
    EXPECT_EQ(outcome.calls, 2);
    EXPECT_EQ(Reports(), (Reported{{"m_Impl", "TeamReferences"}}));
}

TEST_F(TeamReferencesTest, SelectingWorksWithoutAToyManager)
{
    toys.reset();
    SelectSibling(Sibling(gamer, 0));
    EXPECT_EQ(WorkingTeam(), "Red");
    EXPECT_EQ(SaveGameHelper::GetDefaultSibling(gamer), Sibling(gamer, 0));
    EXPECT_TRUE(CallLog().empty());
    EXPECT_EQ(asserts.Count(), 0u);
}

}  // namespace
