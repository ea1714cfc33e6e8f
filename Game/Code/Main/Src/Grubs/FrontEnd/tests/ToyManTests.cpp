// The toy manager: the toys of either mode, the slots, groups, moods by name, the variable store
// and the lookups.

#include "Grubs/FrontEnd/tests/ToyTestFixture.h"

#include "Grubs/FrontEnd/ToyMesh.h"

#include "Grubs/FrontEnd/ToyMoody.h"

#include "QelScript/Datum.h"

#include <string>
#include <vector>

namespace ToyTest {
namespace {

using Strings = std::vector<std::string>;

// Both helpers list GIDs in slot order, so comparing their results checks the order of the toys as
// well as which ones are there.
class ToyManTest : public ToyFixture
{
protected:
    Strings ActiveToys() const
    {
        Strings out;
        // All slots are tried, since an empty one gives null and is skipped rather than ending the
        // walk.
        for (uint32_t i = 0; i < ToyMan::kMaxToys; ++i)
            if (const ToyBase* pToy = Toys().GetToy(i); pToy && pToy->IsToyActive()) out.emplace_back(pToy->GetGID());
        return out;
    }
    Strings Slots() const
    {
        Strings out;
        for (uint32_t i = 0; i < ToyMan::kMaxToys; ++i)
            if (const ToyBase* pToy = Toys().GetToy(i)) out.emplace_back(pToy->GetGID());
        return out;
    }
};

TEST_F(ToyManTest, TheFrontEndLoadsEveryFrontEndToyUnderTheRootOnceAndReportsAMissingClassOnce)
{
    // Eight entries, of which six get a slot. Sapling is passed over silently because it belongs
    // to the match's table, while Ghost is reported for its unknown type.
    Make(ToyEntry({.name = "Tree"}) + ToyEntry({.name = "Cam", .type = "Camera", .more = " CameraInfo { IntroCamera = false; }"}) +
         ToyEntry({.name = "Bush", .type = "Mesh", .more = " MeshInfo { MeshResource = B; UseLighting = false; }"}) +
         ToyEntry({.name = "Spot", .type = "Locator"}) +
         ToyEntry({.name = "Pointer", .type = "Cursor", .more = " CursorInfo { Mouse = true; }"}) +
         ToyEntry({.name = "Hedge", .type = "Mesh", .more = " MeshInfo { MeshResource = H; UseLighting = false; }"}) +
         ToyEntry({.name = "Sapling", .table = "GameToy"}) + ToyEntry({.name = "Ghost", .type = "Spirit"}));
    EXPECT_EQ(Slots(), (Strings{"Tree", "Cam", "Bush", "Spot", "Pointer", "Hedge"}));
    EXPECT_EQ(Conditions(), Strings{"UNKNOWN TOY TYPE"});
    EXPECT_TRUE(Toys().HasVariableStore());
    EXPECT_FALSE(Toys().IsInGame());
    EXPECT_TRUE(ActiveToys().empty()) << "new toys start inactive";
    EXPECT_TRUE(Find("Tree")->IsDisabled());

    // The toys hang under the root in load order, the manager behind them.
    Strings tree;
    // The manager hangs under the same root but is no toy, so it is told apart by its address
    // before the cast.
    for (TaskObject* p = root->GetFirstChild(); p; p = p->GetNextSibling())
        tree.emplace_back(p == &Toys() ? "manager" : static_cast<ToyBase*>(p)->GetGID());
    EXPECT_EQ(tree, (Strings{"Tree", "Cam", "Bush", "Spot", "Pointer", "Hedge", "manager"}));

    reports.Clear();
    // A toy whose GID already has a slot is not loaded twice. Ghost never got a slot, so it is
    // tried and reported once more.
    Toys().LoadToys();
    EXPECT_EQ(Toys().GetToyCount(), 6u) << "every GID is there already";
    EXPECT_EQ(Conditions(), Strings{"UNKNOWN TOY TYPE"});

    // A toy class the program lacks: its toys are skipped, and it is reported once.
    ToyMan::Kill();
    // Class registration outlives the manager, so the class is registered again at the end of the
    // test; otherwise later tests would find no mesh toys.
    Qelmo::Get()->UnregisterClass(&ToyMesh::c_class);
    reports.Clear();
    ToyMan::CreateForFrontEnd();
    EXPECT_EQ(Slots(), (Strings{"Tree", "Cam", "Spot", "Pointer"}));
    // Bush and Hedge both need the missing class, yet it is reported a single time.
    EXPECT_EQ(Conditions(), (Strings{"ToyMan: no class is registered for ToyMesh; going on without it", "UNKNOWN TOY TYPE"}));
    reports.Clear();
    Toys().LoadToys();
    EXPECT_EQ(Conditions(), Strings{"UNKNOWN TOY TYPE"}) << "the missing class is not reported again";
    Qelmo::Get()->RegisterClass(&ToyMesh::c_class);
}

TEST_F(ToyManTest, AMatchLoadsItsBackgroundsAndEveryGamesToysSkippingCamerasAndHasNoVariables)
{
    // Own matches the background of the match and Shared is meant for all games. Foreign belongs
    // to another background, Eye is a camera, and Menu comes from the front end's table, so these
    // three get no slot.
    Make(ToyEntry({.name = "Own", .background = "Orchard", .table = "GameToy"}) +
             ToyEntry({.name = "Shared", .background = "ALLGAME", .table = "GameToy"}) +
             ToyEntry({.name = "Foreign", .background = "Desert", .table = "GameToy"}) +
             ToyEntry({.name = "Eye", .type = "Camera", .background = "Orchard", .table = "GameToy",
                       .more = " CameraInfo { IntroCamera = false; }"}) +
             ToyEntry({.name = "Menu", .background = "Orchard"}),
         "", GrubsTest::ToyScope::kMatch, "Orchard");
    EXPECT_EQ(Slots(), (Strings{"Own", "Shared"}));
    EXPECT_TRUE(Conditions().empty()) << "a camera in a match passes silently";
    EXPECT_TRUE(Toys().IsInGame());

    const std::string message =
        "m_pVariableStore!=NULL && \"Error: No variable store created, probably because we are in game not the frontend\"";
    const char* pszValue = nullptr;
    float fValue = 0.0f;
    // A match has no variable store, so these calls fail whether they read or write, with one
    // report for each of the five.
    EXPECT_EQ(Toys().SetVariable("a", "1"), E_FAIL);
    EXPECT_EQ(Toys().CreateVariable("a", "1"), E_FAIL);
    EXPECT_EQ(Toys().GetVariableText("a", pszValue), E_FAIL);
    EXPECT_EQ(Toys().GetVariableNumber("a", fValue), E_FAIL);
    EXPECT_EQ(Toys().AddToVariable("a", 1.0f), E_FAIL);
    EXPECT_EQ(Conditions(), Strings(5, message));

    // A second manager is the first.
    reports.Clear();
    // Creating again does not replace the manager: the existing one is returned, along with a
    // report.
    EXPECT_EQ(ToyMan::CreateForFrontEnd(), &Toys());
    EXPECT_EQ(Conditions(), Strings{"c_pTheInstance==0 && \"Already been created\""});
}

TEST_F(ToyManTest, TheHundredAndTwentyNinthToyIsRefusedAndKillingTheManagerTakesTheToysOutOfTheTree)
{
    std::string toys;
    // The names run from Spot0 to Spot128, one more than the 128 slots, so the last entry is the
    // one refused.
    for (int i = 0; i < 129; ++i) toys += ToyEntry({.name = "Spot" + std::to_string(i), .type = "Locator"});
    Make(toys);
    EXPECT_EQ(Toys().GetToyCount(), 128u);
    EXPECT_EQ(Find("Spot128"), nullptr);
    EXPECT_EQ(Conditions(), Strings{"Too many toys being added"});
    uint32_t uChildren = 0;
    for (TaskObject* p = root->GetFirstChild(); p; p = p->GetNextSibling()) ++uChildren;
    EXPECT_EQ(uChildren, 129u) << "128 toys and the manager";

    ToyMan::Kill();
    EXPECT_EQ(ToyMan::GetInstance(), nullptr);
    // Killing the manager removes itself and its toys, so the root is left without children.
    EXPECT_EQ(root->GetFirstChild(), nullptr);
}

TEST_F(ToyManTest, GroupsActivateTheirOwnToysAndTheAllGroupsToysOnceAndLastIsTheGroupSelectedBefore)
{
    // A progress lock closed for want of a player keeps a toy back.
    Make(ToyEntry({.name = "Chair", .background = "Menu"}) + ToyEntry({.name = "Lamp", .background = "ALL"}) +
         ToyEntry({.name = "Stool", .background = "Options"}) +
         "Locked { Type = FeToy; Toy { ToyType = Locator; Background = Menu; ProgressRequired = Secret; "
         "ToyPosition { AttachTo = NOTHING; Locator = Node; Position { x = 0; y = 0; z = 0; } "
         "Scale { x = 1; y = 1; z = 1; } Movable = false; } } }\n");
    // At 64 letters the name can still be selected, but it is too long to be kept for "LAST".
    const std::string longName(64, 'x');
    const struct
    {
        const char* pszSelect;
        const char* pszCurrent;
        Strings active;
    } steps[] = {
        {"Menu", "Menu", {"Chair", "Lamp"}},
        {"MENU", "Menu", {"Chair", "Lamp"}},  // the same group in other letters: nothing
        {"Options", "Options", {"Lamp", "Stool"}},
        {"", nullptr, {"Lamp"}},
        {"LAST", "Options", {"Lamp", "Stool"}},
        {longName.c_str(), longName.c_str(), {"Lamp"}},  // used, never remembered
        {"Menu", "Menu", {"Chair", "Lamp"}},
        {"LAST", "Menu", {"Chair", "Lamp"}},
    };
    for (const auto& step : steps) {
        Toys().SelectToyGroup(step.pszSelect);
        // The current name is null when no group is selected, and a string must not be built from
        // null, so "(none)" stands in for it.
        const char* pszCurrent = Toys().GetCurrentGroupName();
        EXPECT_EQ(pszCurrent ? std::string(pszCurrent) : "(none)", step.pszCurrent ? step.pszCurrent : "(none)")
            << step.pszSelect;
        EXPECT_EQ(ActiveToys(), step.active) << step.pszSelect;
    }
    EXPECT_FALSE(Find("Lamp")->IsFirstActivationPending());
    EXPECT_EQ(Find<ToyPositioned>("Chair")->IsPositionSet(), false) << "leaving a group deactivates its toys";
}

TEST_F(ToyManTest, InAMatchLastIsAPlainGroupName)
{
    Make(ToyEntry({.name = "Flag", .background = "LAST", .table = "GameToy"}) +
             ToyEntry({.name = "Tree", .background = "ALLGAME", .table = "GameToy"}),
         "", GrubsTest::ToyScope::kMatch, "LAST");
    // In the front end this word would go back to an earlier group; here it is matched against the
    // toys' backgrounds like any other name.
    Toys().SelectToyGroup("LAST");
    EXPECT_TRUE(Find("Flag")->IsToyActive());
    EXPECT_FALSE(Find("Tree")->IsToyActive()) << "every game's toys wait to be set off by name";
    // Activation by name reaches a toy that selecting the group left inactive.
    Toys().ActivateToys("Tree");
    EXPECT_TRUE(Find("Tree")->IsToyActive());
}

TEST_F(ToyManTest, MoodsAreSetForEachIdOfAListOnActiveMoodyToysOnly)
{
    // The list used below mixes a name, a tag shared by Ann and Bob, the toy Dot that is not
    // active, and Spot, a locator that has no moods.
    Make(ToyEntry({.name = "Ann", .background = "ALL", .tag = "Crowd"}) +
             ToyEntry({.name = "Bob", .background = "ALL", .tag = "Crowd"}) +
             ToyEntry({.name = "Cid", .background = "ALL"}) + ToyEntry({.name = "Dot", .background = "Away"}) +
             ToyEntry({.name = "Spot", .type = "Locator", .background = "ALL"}),
         MoodEntry({.name = "Idle", .start = {"Do = Exit"}}) + MoodEntry({.name = "Happy", .start = {"Do = Exit"}}));
    Toys().SelectToyGroup("Menu");
    Frame();
    // Dot and Spot are passed over without making the call fail; an empty list or an empty mood,
    // as further down, does.
    EXPECT_EQ(Toys().SetToyMood("Cid,Crowd,Dot,Spot", "Happy", "Menu"), S_OK);
    // The new mood is looked at after a frame has been run, which gives the toys an update to take
    // it up.
    Frame();
    const struct
    {
        const char* pszToy;
        const char* pszMood;
    } expected[] = {{"Ann", "Happy"}, {"Bob", "Happy"}, {"Cid", "Happy"}, {"Dot", ""}};
    for (const auto& e : expected) EXPECT_STREQ(Find<ToyMoody>(e.pszToy)->GetCurrentMood(), e.pszMood) << e.pszToy;
    EXPECT_TRUE(Toys().AreToysInMood("Crowd", "Happy"));
    EXPECT_TRUE(Toys().AreToysInMood("Mood", "Happy")) << "the inactive Dot does not count";
    EXPECT_FALSE(Toys().AreToysInMood("Mood", "Idle"));
    // With no toy of that name there is none in another mood, so the answer is true. An empty name
    // is refused instead, and AreToysEnabled answers false for an unknown name.
    EXPECT_TRUE(Toys().AreToysInMood("Nobody", "Happy"));
    EXPECT_FALSE(Toys().AreToysInMood("", "Happy"));
    EXPECT_EQ(Toys().SetToyMood("", "Happy", "Menu"), E_FAIL);
    EXPECT_EQ(Toys().SetToyMood("Ann", "", "Menu"), E_FAIL);
    EXPECT_TRUE(Toys().AreToysEnabled("Crowd"));
    EXPECT_FALSE(Toys().AreToysEnabled("Dot"));
    EXPECT_FALSE(Toys().AreToysEnabled("Nobody"));
}

TEST_F(ToyManTest, VariablesStaySortedByNameAndNumbersAreWrittenWithSixDecimals)
{
    Make("");
    // Created out of order on purpose, so that the sorted list below cannot come from the order of
    // creation.
    EXPECT_EQ(Toys().CreateVariable("zeta", "1"), S_OK);
    EXPECT_EQ(Toys().CreateVariable("alpha", "2"), S_OK);
    EXPECT_EQ(Toys().SetVariable("mid", "x"), S_OK) << "a new name is created";
    // The value is replaced and no second entry is added: the list below has three names after
    // four calls.
    EXPECT_EQ(Toys().CreateVariable("alpha", "2.5"), S_OK) << "an existing name is set";
    Strings names;
    const QelScript::Datum* pStore = Toys().GetVariableStore();
    for (uint32_t i = 0; i < pStore->GetCount(); ++i) names.emplace_back(pStore->GetAt(i)->GetName().CStr());
    EXPECT_EQ(names, (Strings{"alpha", "mid", "zeta"}));

    // The stored text "2.5" is read as a number, 1.25 is added, and the sum 3.75 is written back
    // as text with six decimals.
    EXPECT_EQ(Toys().AddToVariable("alpha", 1.25f), S_OK);
    const char* pszValue = nullptr;
    ASSERT_EQ(Toys().GetVariableText("alpha", pszValue), S_OK);
    EXPECT_STREQ(pszValue, "3.750000");
    float fValue = 0.0f;
    EXPECT_EQ(Toys().GetVariableNumber("zeta", fValue), S_OK);
    EXPECT_EQ(fValue, 1.0f);
    // A name that is not found is a plain failure with no report, as the empty list of conditions
    // below confirms.
    EXPECT_EQ(Toys().GetVariableText("Alpha", pszValue), E_FAIL) << "names are exact";
    EXPECT_TRUE(Conditions().empty());
}

TEST_F(ToyManTest, LookupsWalkTheSlotsInOrderAndRefuseWhatTheyCannotAnswer)
{
    Make(ToyEntry({.name = "Tree", .background = "ALL", .tag = "Green"}) +
         ToyEntry({.name = "Spot", .type = "Locator", .background = "Away", .tag = "Green"}) +
         ToyEntry({.name = "Cam", .type = "Camera", .background = "ALL", .more = " CameraInfo { IntroCamera = false; }"}));
    Toys().SelectToyGroup("Menu");
    // Starts at a value that neither lookup can give, so 0 and then -1 show that the index is
    // written on success and on failure alike.
    int32_t nIndex = 7;
    EXPECT_EQ(Toys().FindToyIndex("Green", nIndex, ToyMan::kFind_Any), S_OK);
    EXPECT_EQ(nIndex, 0);
    // Spot exists, but its group is not selected, so a search among active toys misses it.
    EXPECT_EQ(Toys().FindToyIndex("Spot", nIndex, ToyMan::kFind_Active), E_FAIL);
    EXPECT_EQ(nIndex, -1);

    // The cursor carries the place of the walk from one call to the next and has to be set back to
    // 0 before another walk.
    uint32_t uCursor = 0;
    Strings found;
    while (ToyBase* pToy = Toys().FindNextToyByName("Green", uCursor, false)) found.emplace_back(pToy->GetGID());
    // Walks the active toys with moods: Tree and the camera qualify, while Spot is an inactive
    // locator. The results are added to the same list, which is why Tree appears twice.
    uCursor = 0;
    while (ToyBase* pToy = Toys().FindNextToyByKind(uCursor, ToyBase::kFeToyType_Moody, true))
        found.emplace_back(pToy->GetGID());
    EXPECT_EQ(found, (Strings{"Tree", "Spot", "Tree", "Cam"}));
    uCursor = 0;
    // A kind beyond the range of toy types gives null and a report, unlike a walk that simply
    // comes to its end.
    EXPECT_EQ(Toys().FindNextToyByKind(uCursor, 512, false), nullptr);

    TrackableHandle handle;
    EXPECT_EQ(Toys().GetToyTrackable(0, handle), S_OK);
    EXPECT_EQ(handle, Find("Tree")->GetHandle());
    // Slot 1 holds Spot, which is inactive, and 128 lies one past the last slot. They fail for
    // different reasons, and each has its own report.
    EXPECT_EQ(Toys().GetToyTrackable(1, handle), E_FAIL);
    EXPECT_EQ(Toys().GetToyTrackable(128, handle), E_FAIL);
    EXPECT_EQ(Conditions(), (Strings{"eToyType<ToyBase::kFeToyType_Max && \"Index too high, not that many toy types\"",
                                     "m_Fd.m_pToys.Get(uToyindex)->IsToyActive()==true && \"The toy is not active\"",
                                     "uToyindex<kMaxToys && \"Idex too high\""}));

    // The result tells whether the position changed, so giving the same one again returns false.
    EXPECT_TRUE(Toys().SetHighlightPosition(1.0f, 2.0f, 3.0f));
    EXPECT_FALSE(Toys().SetHighlightPosition(1.0f, 2.0f, 3.0f));
}

TEST_F(ToyManTest, APendingUniformChangeActivatesTheUniformToysAtTheNextUpdate)
{
    // The toy is found by its tag. Its group "Away" is never selected, so nothing but the pending
    // change can activate it.
    Make(ToyEntry({.name = "Suit", .background = "Away", .tag = "ChangeUniformToy"}));
    Toys().SetPendingUniformChange();
    EXPECT_FALSE(Find("Suit")->IsToyActive());
    // The request just sets a flag; the work is done in this update, which also clears the flag.
    EXPECT_EQ(Toys().LogicalUpdate(0), 33u);
    EXPECT_TRUE(Find("Suit")->IsToyActive());
    EXPECT_EQ(Toys().GetLive().m_bPendingUniformChange, 0);
}

}  // namespace
}  // namespace ToyTest
