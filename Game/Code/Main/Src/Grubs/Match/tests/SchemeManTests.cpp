/*
 * Tests the scheme manager, which loads listed schemes from script files and keeps the gamers' own
 * schemes beside them. Files come from a memory storage that replaces the default one, so a test
 * first adds scheme files and then loads a list naming them. Schemes are reached in two ways, by
 * position among all visible ones and by position within a game type, and changes must show in
 * both. The manager is static: each test starts by loading a list, and the fixture shuts it down
 * at the end. Reports gathered on the way show which refusals are loud and which are silent.
 */
#include "Grubs/tests/MatchSetupDoubles.h"
#include "Grubs/tests/UsersTestSupport.h"

#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Match/SchemeMan.h"
#include "Grubs/Users/SaveGame.h"
#include "Grubs/tests/GuiTextTestSupport.h"

#include "XBase/XFileSystemStorage.h"
#include "XBase/tests/StorageTestSupport.h"

#include <string>
#include <vector>

namespace {

using namespace GrubsTest;
using QelScript::Datum;

class SchemeManTest : public MatchSetupTest
{
protected:
    void SetUp() override
    {
        // The default storage is held here until TearDown() puts it back. The storage of the test
        // is kept as a plain pointer beside it, so that AddFile() can reach its file map.
        m_pDefaultStorage = GetDefaultFileSystemStorage();
        m_pStorage = new QelTest::MemoryStorage;
        SetDefaultStorage(m_pStorage);
        groups = new ResourceGroupMan();
        // Peeps 0, 1 and 2 get gamers 10, 11 and 12. The scheme calls take the peep index, while
        // the save helpers take the gamer.
        for (uint32_t i = 0; i < 3; ++i) {
            gamers[i] = QelPlatform::MakeTestGamer(10 + i);
            saves.AddGamer(gamers[i]);
            GrubsTest::LocalUsers::MakePeep(i, gamers[i]);
        }
    }

    void TearDown() override
    {
        // The manager lets go of its schemes first, while the resource groups and the memory
        // storage it worked with still exist.
        SchemeMan::Shutdown();
        groups = nullptr;
        SetDefaultStorage(m_pDefaultStorage);
        MatchSetupTest::TearDown();
    }

    // The map key is the full path that the list entries use. Adding a name again replaces its
    // text.
    void AddFile(const char* pszName, const std::string& body)
    {
        m_pStorage->files[std::string("scripts:/Scripts/Schemes/") + pszName] = body;
    }

    // The extra keys stand before the fixed ones, so "Default = 1;" yields a text with Default
    // twice, first 1 and then 0. The tests count on the first one being taken; moving pszExtra to
    // the end would lose the flag.
    static std::string SchemeText(const char* pszName, const char* pszExtra = "")
    {
        return std::string("Scheme { Name = \"") + pszName + "\"; GameType = deathmatch; " + pszExtra + " Hidden = 0; Default = 0; }";
    }

    // A list of entries "<entry> = <file>", each file a scheme of the given name and keys.
    void LoadList(const std::vector<std::pair<std::string, std::string>>& entries)
    {
        // The files named here must have been added before, because LoadSchemeList() reads them
        // while it goes through the list.
        std::string list = "SchemeList { Header { Version = 1; }\n";
        for (const auto& [entry, file] : entries)
            list += entry + " { Type = Scheme; SchemeFile = \"scripts:/Scripts/Schemes/" + file + "\"; }\n";
        AddFile("SchemeList.txt", list + "}\n");
        SchemeMan::LoadSchemeList();
    }

    void LoadStandardList()
    {
        // Gives three visible schemes at positions 0 to 2 and one hidden one. The first user
        // scheme a test adds is therefore at visible position 3.
        AddFile("Beginner.txt", SchemeText("Scheme.Deathmatch.Beginner", "Default = 1;"));
        AddFile("Pro.txt", SchemeText("Pro"));
        AddFile("Vuz.txt", "Scheme { Name = Vuz; GameType = vuzoz; Hidden = 0; Default = 0; }");
        AddFile("Secret.txt", SchemeText("Secret", "Hidden = 1;"));
        LoadList({{"DeathmatchBeginner", "Beginner.txt"},
                  {"DeathmatchPro", "Pro.txt"},
                  {"VuzozBeginner", "Vuz.txt"},
                  {"Secret", "Secret.txt"}});
        // Tests that use this list may demand an empty report list, so anything from loading is
        // dropped.
        asserts.Clear();
    }

    static QelPtr<Datum> Tree(const std::string& text)
    {
        return Datum::Parse(text.data(), static_cast<uint32_t>(text.size()), "test");
    }

    // Names of the visible schemes, with their identifiers.
    static std::vector<std::string> Visible()
    {
        // Each text is "name#identifier", such as "Pro#-2" for a listed scheme or "U1#1" for a
        // gamer's own. Order and identifiers can thus be checked in one comparison.
        std::vector<std::string> names;
        for (uint32_t i = 0; i < SchemeMan::GetNumVisibleSchemes(); ++i) {
            const Scheme scheme = SchemeMan::CloneVisibleScheme(i);
            names.push_back(std::string(scheme.GetName().CStr()) + "#" + std::to_string(scheme.GetID()));
        }
        return names;
    }

    // Positions count within the type here: "Vuz" of the standard list is visible position 2 but
    // position 0 of its own type.
    static std::vector<std::string> OfType(uint32_t Type)
    {
        std::vector<std::string> names;
        for (uint32_t i = 0; i < SchemeMan::GetNumSchemes(Type); ++i) names.push_back(SchemeMan::GetSchemeName(Type, i).CStr());
        return names;
    }

    QelPtr<ResourceGroupMan> groups;
    GrubsTest::LocalUsers users;
    TestSaves saves;
    TestSaveManager saveMan;
    QelPlatform::Gamer gamers[3];

private:
    QelPtr<IXStorage> m_pDefaultStorage;
    QelTest::MemoryStorage* m_pStorage = nullptr;
    // Gives the text key of the beginner scheme the readable text "Beginner". Without it the
    // lookups by text could not match.
    ScopedTextTable m_schemeNames{{"Scheme.Deathmatch.Beginner", "Beginner"}};
};

TEST_F(SchemeManTest, BadEntriesAreSkippedAndTheLaterDefaultWins)
{
    AddFile("A.txt", SchemeText("A", "Default = 1;"));
    AddFile("B.txt", SchemeText("B", "Default = 1;"));
    AddFile("C.txt", SchemeText("C"));
    // "Gone" names a file that was never added and "NoFile" has no SchemeFile key. Both stand
    // between good entries, so the load must carry on after each to reach B and C.
    AddFile("SchemeList.txt", "SchemeList { Header { Version = 1; }\n"
                              " A { Type = Scheme; SchemeFile = \"scripts:/Scripts/Schemes/A.txt\"; }\n"
                              " Gone { Type = Scheme; SchemeFile = \"scripts:/Scripts/Schemes/Gone.txt\"; }\n"
                              " NoFile { Type = Scheme; }\n"
                              " B { Type = Scheme; SchemeFile = \"scripts:/Scripts/Schemes/B.txt\"; }\n"
                              " C { Type = Scheme; SchemeFile = \"scripts:/Scripts/Schemes/C.txt\"; }\n}\n");
    SchemeMan::LoadSchemeList();

    EXPECT_EQ(OfType(kRoundType_Deathmatch), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_TRUE(asserts.Saw("!\"SchemeList.txt points to non-existent Scheme file\""));
    EXPECT_TRUE(asserts.Saw("((HRESULT)(Result) >= 0) && \"Malformed entry in Scheme File\""));
    bool bToStringFailure = false;
    // The missing key shows up as a script failure rather than as an assert, so it is searched for
    // among the failure texts.
    for (const std::string& text : Failures()) bToStringFailure = bToStringFailure || text.find("SchemeFile") != std::string::npos;
    EXPECT_TRUE(bToStringFailure);

    // A and B both carry the default flag, and B comes later in the list. The result is a copy
    // under the identifier kDefaultID, not the one listed schemes have.
    const Scheme def = SchemeMan::CloneDefaultScheme();
    EXPECT_STREQ(def.GetName().CStr(), "B");
    EXPECT_EQ(def.GetSource(), Scheme::kSource_Copy);
    EXPECT_EQ(def.GetID(), Scheme::kDefaultID);
    EXPECT_EQ(def.GetNameKey(), QelScript::HashName("B"));
}

TEST_F(SchemeManTest, HiddenSchemesAreFoundOnlyByName)
{
    LoadStandardList();
    // 2 death match schemes and 1 fort scheme add up to the 3 visible ones; the fourth file is
    // counted nowhere.
    EXPECT_EQ(SchemeMan::GetNumSchemes(kRoundType_Deathmatch), 2u);
    EXPECT_EQ(SchemeMan::GetNumSchemes(kRoundType_Vuzoz), 1u);
    EXPECT_EQ(SchemeMan::GetNumVisibleSchemes(), 3u);
    EXPECT_STREQ(SchemeMan::CloneNamedScheme("Secret").GetName().CStr(), "Secret");
    EXPECT_STREQ(SchemeMan::CloneSchemeByName("Secret").GetName().CStr(), "Secret");
    EXPECT_TRUE(SchemeMan::IsListSchemeName("Secret"));
    // Only a hidden entry answers; a visible one and an unknown name do not, and nothing is reported.
    EXPECT_TRUE(SchemeMan::IsHiddenScheme(QelScript::HashName("Secret")));
    EXPECT_FALSE(SchemeMan::IsHiddenScheme(QelScript::HashName("DeathmatchPro")));
    EXPECT_FALSE(SchemeMan::IsHiddenScheme(QelScript::HashName("NoSuchScheme")));
    EXPECT_TRUE(Reports().empty());

    // A copy is deep: editing it leaves the listed scheme alone.
    Scheme copy = SchemeMan::CloneScheme(kRoundType_Deathmatch, 1);
    // The name is changed on the copy only, so position 1 must still read "Pro".
    copy.SetName("Edited");
    EXPECT_STREQ(SchemeMan::GetSchemeName(kRoundType_Deathmatch, 1).CStr(), "Pro");
    EXPECT_TRUE(SchemeMan::IsListScheme(kRoundType_Deathmatch, 1));
    EXPECT_FALSE(SchemeMan::IsSchemeEditable(kRoundType_Deathmatch, 1));
}

TEST_F(SchemeManTest, LookupsByNameKeyAndBySetUp)
{
    LoadStandardList();
    struct Case
    {
        const char* what;
        Scheme (*clone)();
        const char* name;  // null: the invalid scheme
        // The conditions expected in this order. An empty list with a null name means that the
        // lookup fails silently.
        std::vector<std::string> reports;
    };
    // Three outcomes without a scheme are told apart: silence for the user scheme key and quick
    // racing, a "not found" report for a name missing from the list, and a "should never" report
    // for a type that the mode does not offer.
    const Case cases[] = {
        {"the user scheme key", [] { return SchemeMan::CloneNamedScheme(0x396CB881u); }, nullptr, {}},
        {"an unknown key", [] { return SchemeMan::CloneNamedScheme("Nope"); }, nullptr,
         {"!\"Named scheme not found in SchemeMan\""}},
        {"unranked death match", [] { return SchemeMan::CloneUnrankedGameScheme(kRoundType_Deathmatch); },
         "Scheme.Deathmatch.Beginner", {}},
        {"ranked fort", [] { return SchemeMan::CloneRankedGameScheme(kRoundType_Vuzoz); }, nullptr,
         {"!\"Named scheme not found in SchemeMan\""}},
        {"quick racing", [] { return SchemeMan::CloneQuickGameScheme(kRoundType_Racing); }, nullptr, {}},
        {"ranked racing", [] { return SchemeMan::CloneRankedGameScheme(kRoundType_Racing); }, nullptr,
         {"!\"should never be able to select this value here\""}},
        {"crew classic", [] { return SchemeMan::CloneRankedCrewGameScheme(kRoundType_Classic); }, nullptr,
         {"!\"should never be able to select this value here\""}},
        {"unranked of no type", [] { return SchemeMan::CloneUnrankedGameScheme(kRoundTypeMax); }, nullptr,
         {"Type != kRoundTypeMax", "!\"unhandled round type in CloneUnrankedGameScheme()\""}},
    };
    for (const Case& c : cases) {
        // Reports of the previous case would otherwise be counted for this one.
        asserts.Clear();
        const Scheme scheme = c.clone();
        if (c.name) {
            EXPECT_STREQ(scheme.GetName().CStr(), c.name) << c.what;
        } else {
            EXPECT_FALSE(scheme.IsValid()) << c.what;
            EXPECT_EQ(scheme.GetSource(), Scheme::kSource_Invalid) << c.what;
        }
        std::vector<std::string> reports;
        // Only the condition is kept; the file name that comes with each report is not compared.
        for (const auto& [condition, file] : Reports()) reports.push_back(condition);
        EXPECT_EQ(reports, c.reports) << c.what;
    }
    // Ties the number in the first case to its name, so the two cannot drift apart unnoticed.
    EXPECT_EQ(QelScript::HashName("UserScheme"), 0x396CB881u);
}

TEST_F(SchemeManTest, TheDefaultIndexMatchesTheKeyOrItsText)
{
    LoadStandardList();
    // The search goes by the name of the type's beginner scheme. The fort type has a scheme, but
    // not one of that name, so it gives -1.
    EXPECT_EQ(SchemeMan::FindDefaultSchemeIndex(kRoundType_Deathmatch), 0);
    EXPECT_EQ(SchemeMan::FindDefaultSchemeIndex(kRoundType_Vuzoz), -1);
    EXPECT_TRUE(SchemeMan::SchemeNameExists("Beginner"));
    EXPECT_TRUE(SchemeMan::SchemeNameExists("Scheme.Deathmatch.Beginner"));
    // The comparison respects case: "beginner" is a different name.
    EXPECT_FALSE(SchemeMan::SchemeNameExists("beginner"));
    EXPECT_TRUE(Reports().empty());

    // The text of the key appears before the key's scheme: both name it.
    AddFile("Mine.txt", SchemeText("Beginner"));
    // The old list is dropped before the new one loads. "Beginner.txt" is still in the storage and
    // needs no second AddFile().
    SchemeMan::Shutdown();
    LoadList({{"Mine", "Mine.txt"}, {"DeathmatchBeginner", "Beginner.txt"}});
    // Position 0 matches by text and position 1 by key, and the first match wins. Neither the flag
    // in the file nor the key has priority: "Mine.txt" has Default = 0.
    EXPECT_EQ(SchemeMan::FindDefaultSchemeIndex(kRoundType_Deathmatch), 0);
    // kRoundTypeMax is one past the last type, so it is reported and answered with -1 like a type
    // without a match.
    EXPECT_EQ(SchemeMan::FindDefaultSchemeIndex(kRoundTypeMax), -1);
    EXPECT_TRUE(asserts.Saw("Type < kRoundTypeMax"));
}

TEST_F(SchemeManTest, UnusedIdentifiersFillTheFirstGap)
{
    LoadStandardList();
    const auto add = [](uint32_t peep, const char* pszName) { SchemeMan::AddUserScheme(peep, Tree(SchemeText(pszName))); };
    add(0, "U0");
    add(0, "U1");
    // Visible position 3 is U0, the first scheme after the three listed ones. Deleting it frees
    // identifier 0.
    SchemeMan::DeleteUserScheme(0, SchemeMan::CloneVisibleScheme(3));
    add(0, "U2");
    // U2 takes the freed 0 but goes to the end of the list, so identifiers say nothing about
    // position.
    EXPECT_EQ(Visible(), (std::vector<std::string>{"Scheme.Deathmatch.Beginner#-2", "Pro#-2", "Vuz#-2", "U1#1", "U2#0"}));
    EXPECT_EQ(SchemeMan::GetUnusedUserSchemeID(), 2);

    // Another gamer's scheme gets 2, not 0: identifiers are shared out over all gamers. Deleting
    // U1 then leaves 1 as the first gap between 0 and 2.
    add(1, "U3");
    SchemeMan::DeleteUserScheme(0, SchemeMan::CloneVisibleScheme(3));
    EXPECT_EQ(Visible(), (std::vector<std::string>{"Scheme.Deathmatch.Beginner#-2", "Pro#-2", "Vuz#-2", "U2#0", "U3#2"}));
    EXPECT_EQ(SchemeMan::GetUnusedUserSchemeID(), 1);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(SchemeManTest, AGamerKeepsAtMostTwentySchemes)
{
    LoadList({});
    // S0 to S19 fill the limit of 20 and S20 is the one that gets refused, with a single report.
    for (int i = 0; i < 21; ++i) SchemeMan::AddUserScheme(0, Tree(SchemeText(("S" + std::to_string(i)).c_str())));
    SchemeMan::AddUserScheme(1, Tree(SchemeText("Other")));
    EXPECT_EQ(SchemeMan::CountUserSchemes(0), 20u);
    EXPECT_FALSE(SchemeMan::CanAddUserScheme(0));
    // The limit counts for each gamer separately, so gamer 1 can still add while gamer 0 is full.
    EXPECT_TRUE(SchemeMan::CanAddUserScheme(1));
    EXPECT_EQ(Reports(), (std::vector<std::pair<std::string, std::string>>{
                             {"!\"Attempting to exceed permitted number of user scheme - this one is quietly ignored\"",
                              "SchemeMan"}}));

    // A new load of the gamer's save replaces the gamer's schemes.
    SchemeMan::RemoveUserSchemes(0);
    // The 20 schemes before it held identifiers 0 to 19, so "Other" got 20, and it keeps that
    // number after they are gone.
    EXPECT_EQ(Visible(), (std::vector<std::string>{"Other#20"}));
}

TEST_F(SchemeManTest, UpdatesAddReplaceAndMoveBetweenTypes)
{
    LoadStandardList();
    Scheme edited = SchemeMan::CloneScheme(kRoundType_Deathmatch, 1);
    edited.SetName("Mine");
    // The copy comes from a listed scheme, so the update adds a new user scheme with identifier 0
    // and leaves "Pro" as it was.
    SchemeMan::UpdateUserScheme(0, edited);
    EXPECT_EQ(Visible(), (std::vector<std::string>{"Scheme.Deathmatch.Beginner#-2", "Pro#-2", "Vuz#-2", "Mine#0"}));
    EXPECT_TRUE(SchemeMan::IsSchemeEditable(kRoundType_Deathmatch, 2));
    EXPECT_FALSE(SchemeMan::IsListScheme(kRoundType_Deathmatch, 2));

    Scheme again = SchemeMan::CloneScheme(kRoundType_Deathmatch, 2);
    again.SetName("Mine2");
    // This copy already carries identifier 0, so the update replaces the scheme in place instead
    // of adding a second one.
    SchemeMan::UpdateUserScheme(0, again);
    EXPECT_EQ(Visible(), (std::vector<std::string>{"Scheme.Deathmatch.Beginner#-2", "Pro#-2", "Vuz#-2", "Mine2#0"}));
    EXPECT_EQ(OfType(kRoundType_Deathmatch), (std::vector<std::string>{"Scheme.Deathmatch.Beginner", "Pro", "Mine2"}));

    // A changed game type moves the scheme: no stale copy stays in the old type's list.
    Scheme moved = SchemeMan::CloneScheme(kRoundType_Deathmatch, 2);
    moved.SetGameType(kRoundType_Vuzoz);
    SchemeMan::UpdateUserScheme(0, moved);
    EXPECT_EQ(OfType(kRoundType_Deathmatch), (std::vector<std::string>{"Scheme.Deathmatch.Beginner", "Pro"}));
    EXPECT_EQ(OfType(kRoundType_Vuzoz), (std::vector<std::string>{"Vuz", "Mine2"}));
    // The move changes the type list but not the identifier, so the scheme is still recognised as
    // the same one.
    EXPECT_EQ(SchemeMan::GetScheme(kRoundType_Vuzoz, 1).GetID(), 0);

    // The copy made before the move was stored is enough to delete by; afterwards the count is
    // back to the three listed schemes.
    SchemeMan::DeleteUserScheme(0, moved);
    EXPECT_EQ(OfType(kRoundType_Vuzoz), (std::vector<std::string>{"Vuz"}));
    EXPECT_EQ(SchemeMan::GetNumVisibleSchemes(), 3u);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(SchemeManTest, NobodyDeletesAnotherGamersScheme)
{
    LoadList({});
    SchemeMan::AddUserScheme(1, Tree(SchemeText("Theirs")));
    // Gamer 0 tries to delete the scheme of gamer 1. The owner check reports, nothing is removed,
    // and so the second report about a missing scheme follows.
    SchemeMan::DeleteUserScheme(0, SchemeMan::CloneVisibleScheme(0));
    EXPECT_EQ(Visible(), (std::vector<std::string>{"Theirs#0"}));
    EXPECT_EQ(OfType(kRoundType_Deathmatch), (std::vector<std::string>{"Theirs"}));
    EXPECT_TRUE(asserts.Saw("gamer == it->GetGamerOwner()"));
    EXPECT_TRUE(asserts.Saw("bRemoved || !\"attempting to delete a scheme that isn't in the scheme list\""));

    asserts.Clear();
    // With an empty list there is no default scheme, so the clone is invalid. Deleting and
    // updating must both stop at the identifier check, each with one report.
    SchemeMan::DeleteUserScheme(1, SchemeMan::CloneDefaultScheme());
    SchemeMan::UpdateUserScheme(1, Scheme(nullptr, nullptr, Scheme::kSource_Invalid, 0, Scheme::kInvalidID));
    EXPECT_EQ(Reports(), (std::vector<std::pair<std::string, std::string>>{
                             {"UserScheme.GetID() != Scheme::kInvalidID", "SchemeMan"},
                             {"UserScheme.GetID() != Scheme::kInvalidID", "SchemeMan"}}));
}

TEST_F(SchemeManTest, SavingStoresDeepCopiesInListOrder)
{
    LoadStandardList();
    SchemeMan::AddUserScheme(0, Tree(SchemeText("First")));
    SchemeMan::AddUserScheme(1, Tree(SchemeText("Theirs")));
    // The second scheme of gamer 0 has another game type and comes after one of gamer 1. Saving
    // must pick by owner and keep the overall order, not group by type.
    SchemeMan::AddUserScheme(0, Tree("Scheme { Name = Second; GameType = vuzoz; Hidden = 0; Default = 0; }"));

    EXPECT_EQ(SchemeMan::SaveUserSchemes(0), S_OK);
    // The save returns before its write pass is finished; the refused save further down relies on
    // that.
    EXPECT_TRUE(saveMan.IsBusy()) << "the write pass started";
    // The loop below reads positions 0 and 1, so a wrong count has to end the test here.
    ASSERT_EQ(SaveGameHelper::GetSchemeCount(gamers[0]), 2u);
    std::vector<std::string> names;
    for (uint32_t i = 0; i < 2; ++i) names.push_back(SaveGameHelper::GetScheme(gamers[0], i)->GetChild("Name")->GetValue().CStr());
    EXPECT_EQ(names, (std::vector<std::string>{"First", "Second"}));
    // Visible position 3 is "First", the scheme stored at position 0. Different tree pointers show
    // that the save holds its own copy, which later edits in the manager cannot reach.
    EXPECT_NE(SaveGame::GetMainData(gamers[0])->FindPath("SchemeList")->GetAt(0), SchemeMan::CloneVisibleScheme(3).FindDatum(""));
    EXPECT_EQ(SaveGameHelper::GetSchemeCount(gamers[1]), 0u) << "another gamer's schemes stay out";

    // A busy save manager (the pass above still runs) saves nothing and says so.
    SchemeMan::AddUserScheme(0, Tree(SchemeText("Third")));
    EXPECT_EQ(SchemeMan::SaveUserSchemes(0), E_FAIL);
    // "Third" is in the manager's list, but the stored count stays at 2: a refused save must leave
    // the earlier contents whole.
    EXPECT_EQ(SaveGameHelper::GetSchemeCount(gamers[0]), 2u);
    EXPECT_EQ(Reports(), (std::vector<std::pair<std::string, std::string>>{
                             {"SaveGameMan::GetInstance()->IsIdle()", "SchemeMan"}}));
}

TEST_F(SchemeManTest, SchemeNames)
{
    struct Case
    {
        const char* name;
        bool valid;
    };
    // The limit is 16 characters, not bytes: the row of 16 accented letters takes 32 bytes in
    // UTF-8 and still passes, while 17 plain letters fail. The other rows refuse an empty name,
    // white space at either end, quotes and a percent sign.
    const Case cases[] = {
        {"Sixteen chars ok", true},
        {"Seventeen chars!!", false},
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
         "\xC3\xA9\xC3\xA9",
         true},
        {"", false},
        {" Lead", false},
        {"Trail\t", false},
        {"Say \"hi\"", false},
        {"100%", false},
    };
    for (const Case& c : cases) EXPECT_EQ(SchemeMan::IsValidSchemeName(c.name), c.valid) << c.name;
}

}  // namespace
