/*
 * Checks how the computer teams of a script file get into the user data cache. The fixture puts an
 * in-memory storage in place of the default one, writes the file's text there and runs the loader;
 * the tests then look the teams up by index. Besides the team data they compare two records of
 * trouble, the captured asserts and the script failures, often down to order and count. The loaded
 * tree and the cached teams have separate lives: releasing the tree leaves the teams in place, and
 * releasing without a tree is itself reported.
 */
#include "Grubs/tests/MatchSetupDoubles.h"

#include "Grubs/tests/GuiTextTestSupport.h"
#include "Grubs/Creatures/GrubNameGenerator.h"
#include "Grubs/Match/UserDataCache.h"

#include "XBase/XFileSystemStorage.h"
#include "XBase/tests/StorageTestSupport.h"

#include <string>

namespace {

using namespace GrubsTest;
using namespace UserDataCache;

using Reported = std::vector<std::pair<std::string, std::string>>;

// Every required key of a computer team, after the team's name.
const char* const kTeamLook =
    "SpeechBankGID = Speech; GravestoneGID = Grave; HeadAttachmentGID = Hat; EyesAttachmentGID = Eyes;"
    " MouthAttachmentGID = Mouth; TrinketAttachmentGID = Trinket; VictoryDanceAnimGID = Dance;"
    " CrewTitleGID = Title; CrewInsigniaGID = Insignia;";

class AIStableTest : public MatchSetupTest
{
protected:
    void SetUp() override
    {
        // Kept so that TearDown can put it back; the default storage is shared by the whole
        // process and would otherwise leak into later tests.
        m_pDefaultStorage = GetDefaultFileSystemStorage();
        m_pStorage = new QelTest::MemoryStorage;
        SetDefaultStorage(m_pStorage);
        // Seed 7 deals the three names as Cy, Ann, Bea, Cy ...
        GrubNameGenerator::Reseed(7);
    }

    void TearDown() override
    {
        // Released only after Load has run, since a release with no tree held raises a report, as
        // the missing-file test shows. A test that calls LoadAIStables directly leaves the flag
        // false and must do its own release.
        if (m_bLoaded) ReleaseAIStables();
        SetDefaultStorage(m_pDefaultStorage);
        MatchSetupTest::TearDown();
    }

    // Wraps the given team blocks in the outer AIStables block and stores them under the path the
    // loader opens, so a test writes only the teams. A second call replaces the text.
    void Load(const std::string& teams)
    {
        m_pStorage->files["scripts:/AIStables.txt"] = "AIStables\n{\n" + teams + "\n}\n";
        LoadAIStables();
        m_bLoaded = true;
    }

    // Looks a team up by its place in the file, from 0. For a missing team it records a failure
    // and returns an empty one, so the caller can go on without a null dereference. ASSERT_TRUE
    // would not compile here, as it needs a function returning void.
    static const UserTeamData& AITeam(int32_t nIndex)
    {
        static const UserTeamData s_none;
        const UserTeamData* pTeam = FindTeam(MakeAIToken(nIndex));
        EXPECT_TRUE(pTeam) << "no computer team " << nIndex;
        return pTeam ? *pTeam : s_none;
    }

    // Flattens a team to "Name/Class/Icon" entries split by spaces, so one comparison covers every
    // slot and its order. An unnamed creature starts with the slash, as in
    // "/Soldier/FEPlayerSlot02".
    static std::string Grubs(const UserTeamData& team)
    {
        std::string text;
        for (uint8_t i = 0; i < team.GetNumGrubs(); ++i) {
            const UserGrubEntry& grub = team.GetGrub(i);
            text += std::string(i ? " " : "") + grub.Name.CStr() + "/" + grub.Class.CStr() + "/" + grub.m_ClassIcon.CStr();
        }
        return text;
    }

private:
    QelPtr<IXStorage> m_pDefaultStorage;
    // A plain pointer, kept to reach the files map; the fixture never deletes through it.
    QelTest::MemoryStorage* m_pStorage = nullptr;
    // Grub.Name.Unknown is left out on purpose of the lookup: the first test needs one key without
    // text.
    ScopedTextTable m_grubNames{{"Grub.Name.Ada", "Ada"}, {"Grub.Name.Bo", "Bo"}, {"Gui.RandomGrubNames", "Ann,Bea,Cy"}};
    bool m_bLoaded = false;
};

TEST_F(AIStableTest, EveryTeamOfTheFileJoinsTheCacheUnderItsIndex)
{
    // The first team lists five creatures and the second only one, so both are short of eight. The
    // third creature's key has no text and is expected to stand as its own name.
    Load(std::string("Wrigglers { TeamName = \"The Wrigglers\"; CrewName = \"Night Crew\"; ") + kTeamLook +
         " GrubList { Grub { GrubClass = Heavy; GrubIdent = Grub.Name.Ada; }"
         " Grub { GrubClass = Scout; GrubIdent = Grub.Name.Bo; }"
         " Grub { GrubClass = Scientist; GrubIdent = Grub.Name.Unknown; }"
         " Grub { GrubClass = Soldier; GrubIdent = Grub.Name.Ada; }"
         " Grub { GrubClass = Heavy; GrubIdent = Grub.Name.Bo; } } }\n" +
         "Burrowers { TeamName = Burrowers; " + kTeamLook +
         " GrubList { Grub { GrubClass = Scout; GrubIdent = Grub.Name.Bo; } } }");

    EXPECT_EQ(CountAITeams(), 2u);
    const UserTeamData& first = AITeam(0);
    EXPECT_STREQ(first.GetName().CStr(), "The Wrigglers");
    const UserTeamNames& look = first.GetAppearance();
    EXPECT_STREQ(look.SpeechBank.CStr(), "Speech");
    EXPECT_STREQ(look.GravestoneGID.CStr(), "Grave");
    EXPECT_STREQ(look.HeadAttachmentGID.CStr(), "Hat");
    EXPECT_STREQ(look.EyesAttachmentGID.CStr(), "Eyes");
    EXPECT_STREQ(look.MouthAttachmentGID.CStr(), "Mouth");
    EXPECT_STREQ(look.TrinketAttachmentGID.CStr(), "Trinket");
    EXPECT_STREQ(look.VictoryDanceAnim.CStr(), "Dance");
    EXPECT_STREQ(look.CrewName.CStr(), "Night Crew");
    EXPECT_STREQ(look.CrewTitleGID.CStr(), "Title");
    EXPECT_STREQ(look.CrewInsigniaGID.CStr(), "Insignia");
    // The file has no key for the fort or the health bar, so both stay empty.
    EXPECT_STREQ(look.FortGID.CStr(), "");
    EXPECT_STREQ(look.HealthBarGID.CStr(), "");

    // Five creatures listed, eight in the team: the last three soldiers, unnamed until a match
    // names them.
    EXPECT_EQ(Grubs(first),
              "Ada/Heavy/FEPlayerSlot01 Bo/Scout/FEPlayerSlot04 Grub.Name.Unknown/Scientist/FEPlayerSlot03 "
              "Ada/Soldier/FEPlayerSlot02 Bo/Heavy/FEPlayerSlot01 /Soldier/FEPlayerSlot02 "
              "/Soldier/FEPlayerSlot02 /Soldier/FEPlayerSlot02");
    EXPECT_STREQ(AITeam(1).GetName().CStr(), "Burrowers");
    EXPECT_STREQ(AITeam(1).GetAppearance().CrewName.CStr(), "");  // optional: no report
    EXPECT_EQ(AITeam(1).GetNumGrubs(), 8);

    // Each slot without a creature gives this pair: the list rejects the index, then the cache
    // finds no datum. The first team lacks 8 - 5 = 3 and the second 8 - 1 = 7, which makes ten
    // pairs, or twenty reports in file order.
    const Reported missingGrubs = {{"(0 <= Index) && (Index < GetCount())", "Datum"}, {"pGrubDatum", "UserDataCache"}};
    Reported expected;
    for (int i = 0; i < 3 + 7; ++i) expected.insert(expected.end(), missingGrubs.begin(), missingGrubs.end());
    EXPECT_EQ(Reports(), expected);
    EXPECT_TRUE(Failures().empty());
}

TEST_F(AIStableTest, LoadingTwiceAddsTheTeamsOnce)
{
    const std::string oneTeam = std::string("Solo { TeamName = Solo; ") + kTeamLook + " GrubList; }";
    Load(oneTeam);
    LoadAIStables();
    EXPECT_EQ(CountAITeams(), 1u);

    // Let go of the tree: the teams stay, and the next load reads the file without adding again.
    ReleaseAIStables();
    // The team is still found after the release, so the cache does not depend on the tree.
    EXPECT_STREQ(AITeam(0).GetName().CStr(), "Solo");
    LoadAIStables();
    EXPECT_EQ(CountAITeams(), 1u);
}

TEST_F(AIStableTest, MissingRequiredKeysAreReportedAndLeftEmpty)
{
    // Leaves out the team's name and all nine look keys, then the class of one creature and the
    // name key of the other.
    Load("Nameless { GrubList { Grub { GrubIdent = Grub.Name.Ada; } Grub { GrubClass = Scout; } } }");

    const UserTeamData& team = AITeam(0);
    EXPECT_STREQ(team.GetName().CStr(), "");
    EXPECT_STREQ(team.GetAppearance().SpeechBank.CStr(), "");
    EXPECT_STREQ(team.GetGrub(0).Name.CStr(), "Ada");
    // A creature without a class falls back to Soldier, the same class that fills the empty slots.
    EXPECT_STREQ(team.GetGrub(0).Class.CStr(), "Soldier");
    // A creature without its name key stays unnamed: the match builder names it.
    EXPECT_STREQ(team.GetGrub(1).Name.CStr(), "");
    EXPECT_STREQ(team.GetGrub(1).Class.CStr(), "Scout");

    const std::vector<std::string> failures = Failures();
    // Stops the test before the indexed reads below if the list is too short; the exact count
    // follows at the end. Twelve is one team name, nine look keys, one class and one name key.
    ASSERT_GE(failures.size(), 12u);
    EXPECT_EQ(failures[0], "QelScript::AsText : *** FAILURE ***\n\t...the datum '+TeamName' is undefined in 'Nameless'\n");
    EXPECT_EQ(failures[1],
              "QelScript::AsText : *** FAILURE ***\n\t...the datum '+SpeechBankGID' is undefined in 'Nameless'\n");
    EXPECT_EQ(failures[9],
              "QelScript::AsText : *** FAILURE ***\n\t...the datum '+CrewInsigniaGID' is undefined in 'Nameless'\n");
    // The creature keys appear without the leading '+' that the ten team keys carry.
    EXPECT_EQ(failures[10], "QelScript::AsText : *** FAILURE ***\n\t...the datum 'GrubClass' is undefined in 'Grub'\n");
    EXPECT_EQ(failures[11], "QelScript::AsText : *** FAILURE ***\n\t...the datum 'GrubIdent' is undefined in 'Grub'\n");
    EXPECT_EQ(failures.size(), 12u);

    const Reported reports = Reports();
    ASSERT_GE(reports.size(), 10u);
    // Ten reports come first, as many as there are missing team keys; the later ones, for the
    // unfilled slots, are not compared here.
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(reports[i], (std::pair<std::string, std::string>{"!IsAssert(Path)", "Utils"}));
}

TEST_F(AIStableTest, ATeamWithoutCreatureListGetsEightSoldiers)
{
    Load(std::string("Listless { TeamName = Listless; ") + kTeamLook + " }");

    const UserTeamData& team = AITeam(0);
    EXPECT_EQ(team.GetNumGrubs(), 8);
    EXPECT_STREQ(team.GetGrub(7).Name.CStr(), "");
    EXPECT_STREQ(team.GetGrub(7).Class.CStr(), "Soldier");
    // With no list at all the lookup of the list is reported once, and then each of the eight
    // slots once. The index report seen with a short list does not appear, as there is no list to
    // index.
    Reported expected = {{"Child != 0", "Datum"}};
    for (int i = 0; i < 8; ++i) expected.push_back({"pGrubDatum", "UserDataCache"});
    EXPECT_EQ(Reports(), expected);
}

TEST_F(AIStableTest, AMissingFileLeavesTheCacheWithoutComputerTeams)
{
    // Calls the loader directly, with nothing written to the in-memory storage, so the open fails
    // and m_bLoaded stays false.
    LoadAIStables();
    EXPECT_EQ(CountAITeams(), 0u);
    EXPECT_EQ(Reports(), (Reported{{"g_AITeams != 0", "UserDataCache"}}));
    EXPECT_EQ(Failures(), (std::vector<std::string>{
                              "QelScript::Datum::Load : *** FAILURE ***\n\t...couldn't open file "
                              "'scripts:/AIStables.txt'\n"}));

    // Clears the load's report first, so that the next comparison sees only what the release
    // raises.
    asserts.Clear();
    ReleaseAIStables();
    EXPECT_EQ(Reports(), (Reported{{"g_AITeams", "UserDataCache"}}));
}

}  // namespace
