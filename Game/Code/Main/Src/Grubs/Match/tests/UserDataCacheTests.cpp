/*
 * Checks the global cache of teams in play, in which each team is stored under a TeamToken for a
 * person or a computer player. AddUser, RemoveUser and SetWorkingTeam change the entries, and
 * FindTeam reads them back. Two counts can hold changes off: the global one moved by LockCache and
 * UnlockCache, and one per entry moved by LockUser and UnlockUser. A change held off by a lock
 * leaves the entry as it was and raises an assert, so the tests compare both the names and the
 * reports. The token packing, class icons and name rules are checked on their own.
 */
#include "Grubs/tests/MatchSetupDoubles.h"
#include "Grubs/tests/UsersTestSupport.h"

#include "Grubs/Match/UserDataCache.h"

#include <functional>
#include <string>

namespace {

using namespace GrubsTest;
using namespace UserDataCache;

using Reported = std::vector<std::pair<std::string, std::string>>;

class UserDataCacheTest : public MatchSetupTest
{
protected:
    static UserTeamData Team(const char* pszName)
    {
        UserTeamData team;
        team.SetName(pszName);
        return team;
    }

    // "(none)" means there is no entry, while an empty string means an entry with a blank team;
    // the reset test depends on the difference.
    static std::string NameOf(const TeamToken& token)
    {
        const UserTeamData* pTeam = FindTeam(token);
        return pTeam ? pTeam->GetName().CStr() : "(none)";
    }
};

// Holds the global lock for a scope.
struct CacheLock
{
    CacheLock() { LockCache(); }
    ~CacheLock() { UnlockCache(); }
};

// The peep sits in the upper 32 bits and the computer player's index in the lower 32; the half not
// in use is -1, which is all ones. Computer player 3 therefore packs to FFFFFFFF 00000003 and
// person 2 to 00000002 FFFFFFFF.
TEST_F(UserDataCacheTest, TokensPackThePeepHigh)
{
    EXPECT_EQ(MakeAIToken(3).GetPacked(), 0xFFFFFFFF00000003ull);
    EXPECT_EQ(MakePersonToken(2).GetPacked(), 0x00000002FFFFFFFFull);
    EXPECT_EQ(MakeToken(-1, 4), MakePersonToken(4));
    EXPECT_TRUE(MakeAIToken(0).IsAI());
    EXPECT_FALSE(MakePersonToken(0).IsAI());
    // The same peep with a computer index of 0 is another token, because 0 is a real index and -1
    // means none.
    EXPECT_NE(MakePersonToken(1), MakeToken(0, 1));
    EXPECT_EQ(TeamToken(), TeamToken(100, -1));
}

TEST_F(UserDataCacheTest, PeepAndGamerOfAnAITokenAreReported)
{
    const QelPlatform::Gamer gamer(QelPlatform::MakeTestGamer(5));
    GrubsTest::LocalUsers users;
    GrubsTest::LocalUsers::MakePeep(2, gamer);

    EXPECT_EQ(MakePersonToken(2).GetPeep(), 2u);
    EXPECT_EQ(MakePersonToken(2).GetGamer(), gamer);
    EXPECT_EQ(asserts.Count(), 0u);

    // The result is the unused upper half of the token, -1 read as unsigned. Callers should ask
    // IsAI() first, as both getters report such a token.
    EXPECT_EQ(MakeAIToken(1).GetPeep(), 0xFFFFFFFFu);
    EXPECT_FALSE(MakeAIToken(1).GetGamer());
    EXPECT_EQ(Reports(), (Reported{{"!IsAI()", "UserDataCache"}, {"!IsAI()", "UserDataCache"}}));
}

TEST_F(UserDataCacheTest, TokenFromSiblingNamesThePeepThatPlaysIt)
{
    const QelPlatform::Gamer gamer(QelPlatform::MakeTestGamer(5));
    // With no peep playing the sibling the answer is still a person's token, but with
    // kInvalidPeep, so callers have to check for it.
    EXPECT_EQ(TokenFromSibling(Sibling(gamer, 1)), MakePersonToken(kInvalidPeep));

    GrubsTest::LocalUsers users;
    // The gamer is made a second time, so the match rests on equal gamers and not on the same
    // object.
    GrubsTest::LocalUsers::MakePeep(4, QelPlatform::MakeTestGamer(5), 1);
    EXPECT_EQ(TokenFromSibling(Sibling(gamer, 1)), MakePersonToken(4));
    // The gamer matches but the index does not: peep 4 plays sibling 1, not 0.
    EXPECT_EQ(TokenFromSibling(Sibling(gamer, 0)), MakePersonToken(kInvalidPeep));
}

TEST_F(UserDataCacheTest, AddingATokenTwiceReplacesTheTeamUnlessLocked)
{
    AddUser(Team("First"), MakePersonToken(0));
    AddUser(Team("Second"), MakePersonToken(0));
    EXPECT_EQ(NameOf(MakePersonToken(0)), "Second");

    LockUser(MakePersonToken(0));
    AddUser(Team("Third"), MakePersonToken(0));
    EXPECT_EQ(NameOf(MakePersonToken(0)), "Second");
    UnlockUser(MakePersonToken(0));

    const std::string text = "false && \"trying to add a user that has already been added - overwriting the old one "
                             "if not locked\"";
    // Replacing and keeping the old team give the same report, so only the name shows which of the
    // two happened.
    EXPECT_EQ(Reports(), (Reported{{text, "UserDataCache"}, {text, "UserDataCache"}}));
}

TEST_F(UserDataCacheTest, EntriesKeepTheirOrderAndAreFoundByToken)
{
    AddUser(Team("Person"), MakePersonToken(1));
    AddUser(Team("Computer"), MakeAIToken(1));
    AddUser(Team("Other"), MakePersonToken(2));
    EXPECT_EQ(NameOf(MakePersonToken(1)), "Person");
    EXPECT_EQ(NameOf(MakeAIToken(1)), "Computer");
    // Each half of this token occurs in some entry, but the lookup compares whole tokens and finds
    // nothing.
    EXPECT_EQ(NameOf(MakeToken(1, 1)), "(none)");
    EXPECT_EQ(CountAITeams(), 1u);

    RemoveUser(MakePersonToken(1));
    EXPECT_EQ(NameOf(MakePersonToken(1)), "(none)");
    // Removing an earlier entry must not lose the ones after it.
    EXPECT_EQ(NameOf(MakePersonToken(2)), "Other");
    RemoveUser(MakePersonToken(1));
    EXPECT_EQ(Reports(), (Reported{{"false && \"attempting to remove a user that isn't in the active stable list\"",
                                    "UserDataCache"}}));
}

TEST_F(UserDataCacheTest, TheGlobalLockHoldsEveryChange)
{
    AddUser(Team("Kept"), MakePersonToken(0));
    // RemoveUser and RemoveAllUsers share this text.
    const std::string removeText = "(g_GlobalLock <= 0) && \"cannot remove user while the data cache is locked\"";
    struct Case
    {
        const char* what;
        std::function<void()> change;
        std::string report;
    };
    const Case cases[] = {
        {"AddUser", [] { AddUser(Team("New"), MakePersonToken(1)); },
         "(g_GlobalLock <= 0) && \"cannot add user while the data cache is locked\""},
        {"RemoveUser", [] { RemoveUser(MakePersonToken(0)); }, removeText},
        {"RemoveAllUsers", [] { RemoveAllUsers(); }, removeText},
        {"SetWorkingTeam", [] { SetWorkingTeam(Team("Changed"), MakePersonToken(0)); },
         "(g_GlobalLock <= 0) && \"cannot change the working stable while it is locked\""},
    };
    for (const Case& c : cases) {
        asserts.Clear();
        {
            // The lock is held for this block only, so the checks below run with the count back at
            // 0.
            const CacheLock lock;
            c.change();
        }
        EXPECT_EQ(Reports(), (Reported{{c.report, "UserDataCache"}})) << c.what;
        EXPECT_EQ(NameOf(MakePersonToken(0)), "Kept") << c.what;
        // Shows that the refused AddUser left no entry behind.
        EXPECT_EQ(NameOf(MakePersonToken(1)), "(none)") << c.what;
    }

    // Unlocked, every change works again.
    asserts.Clear();
    SetWorkingTeam(Team("Changed"), MakePersonToken(0));
    EXPECT_EQ(NameOf(MakePersonToken(0)), "Changed");
    AddUser(Team("New"), MakePersonToken(1));
    RemoveUser(MakePersonToken(0));
    EXPECT_EQ(NameOf(MakePersonToken(0)), "(none)");
    RemoveAllUsers();
    EXPECT_EQ(NameOf(MakePersonToken(1)), "(none)");
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(UserDataCacheTest, UnlockingBelowZeroIsReportedAndCounted)
{
    // The count really drops to -1 and does not stop at 0. The changes test for "<= 0", so a
    // negative count still leaves the cache open.
    UnlockCache();
    EXPECT_EQ(Reports(), (Reported{{"g_GlobalLock >= 0", "UserDataCache"}}));
    // The count stands at -1: one lock brings it back to 0, and the cache is open.
    LockCache();
    AddUser(Team("Open"), MakePersonToken(0));
    EXPECT_EQ(NameOf(MakePersonToken(0)), "Open");
    EXPECT_EQ(asserts.Count(), 1u);
}

TEST_F(UserDataCacheTest, LockedEntriesStay)
{
    AddUser(Team("Locked"), MakePersonToken(0));
    AddUser(Team("Free"), MakePersonToken(1));
    AddUser(Team("Computer"), MakeAIToken(0));
    LockUser(MakePersonToken(0));
    LockUser(MakePersonToken(6));  // no entry: nothing

    const std::string lockedText =
        "(g_UserList[it].m_Locks <= 0) && \"cannot remove a locked user from the data cache - ignoring\"";
    // Passes over the locked entry with one report and still removes the other two.
    RemoveAllUsers();
    EXPECT_EQ(NameOf(MakePersonToken(0)), "Locked");
    EXPECT_EQ(NameOf(MakePersonToken(1)), "(none)");
    EXPECT_EQ(NameOf(MakeAIToken(0)), "(none)");
    RemoveUser(MakePersonToken(0));
    SetWorkingTeam(Team("Changed"), MakePersonToken(0));
    EXPECT_EQ(NameOf(MakePersonToken(0)), "Locked");
    // In order: RemoveAllUsers, RemoveUser and SetWorkingTeam, each refused by the lock on the
    // same entry.
    EXPECT_EQ(Reports(), (Reported{{lockedText, "UserDataCache"},
                                   {lockedText, "UserDataCache"},
                                   {"(g_UserList[it].m_Locks <= 0) && \"cannot change the working stable while it is "
                                    "locked\"",
                                    "UserDataCache"}}));

    asserts.Clear();
    UnlockUser(MakePersonToken(0));
    // One lock and two unlocks take the count from 1 to 0 and then to -1; only the step below zero
    // is reported.
    UnlockUser(MakePersonToken(0));
    EXPECT_EQ(Reports(), (Reported{{"g_UserList[it].m_Locks >= 0", "UserDataCache"}}));
    // At -1 the entry counts as unlocked.
    RemoveUser(MakePersonToken(0));
    EXPECT_EQ(NameOf(MakePersonToken(0)), "(none)");
}

TEST_F(UserDataCacheTest, OnlyPeopleHaveWorkingTeams)
{
    AddUser(Team("Computer"), MakeAIToken(2));
    SetWorkingTeam(Team("Changed"), MakeAIToken(2));
    // The check for a person only reports: the computer player's team is changed all the same.
    EXPECT_EQ(NameOf(MakeAIToken(2)), "Changed");
    SetWorkingTeam(Team("Nobody"), MakePersonToken(3));
    // SetWorkingTeam does not create a missing entry, unlike ResetWorkingTeam, which does.
    EXPECT_EQ(NameOf(MakePersonToken(3)), "(none)");
    EXPECT_EQ(Reports(),
              (Reported{{"!Token.IsAI() && \"Only human teams can be set working\"", "UserDataCache"},
                        {"false && \"attempting set stable for a user that isn't in the active stable list\"",
                         "UserDataCache"}}));
}

TEST_F(UserDataCacheTest, ResetWorkingTeamReadsThePeepsCurrentSibling)
{
    ResetWorkingTeam(1);  // no users, no saves: a blank team
    EXPECT_EQ(NameOf(MakePersonToken(1)), "");

    GrubsTest::LocalUsers users;
    TestSaves saves;
    const QelPlatform::Gamer gamer = QelPlatform::MakeTestGamer(9);
    saves.AddGamer(gamer, {"Zero", "One", "Two"});
    GrubsTest::LocalUsers::MakePeep(1, gamer, 2);
    // Takes out the blank entry of the first call, so the second reset also starts without one.
    RemoveUser(MakePersonToken(1));
    ResetWorkingTeam(1);
    // Peep 1 plays sibling 2, and the siblings count from 0, so the third name is loaded.
    EXPECT_EQ(NameOf(MakePersonToken(1)), "Two");
    EXPECT_EQ(FindTeam(MakePersonToken(1))->GetSibling().GetIndex(), 2);
    EXPECT_EQ(asserts.Count(), 0u);
}

// Class names are compared exactly, case included, so "scout" is unknown. Unknown, empty and null
// names all give the empty slot's icon without a report.
TEST_F(UserDataCacheTest, ClassIcons)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Soldier", "FEPlayerSlot02"},      {"Heavy", "FEPlayerSlot01"},   {"Scout", "FEPlayerSlot04"},
        {"Scientist", "FEPlayerSlot03"},    {"scout", "FEPlayerSlotEmpty"}, {"Wizard", "FEPlayerSlotEmpty"},
        {"", "FEPlayerSlotEmpty"},          {nullptr, "FEPlayerSlotEmpty"},
    };
    for (const auto& [pszClass, pszIcon] : cases) EXPECT_STREQ(GetClassIcon(pszClass), pszIcon) << pszClass;
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(UserDataCacheTest, TeamNames)
{
    // Sixteen two-byte UTF-8 characters make 32 bytes. The name is accepted, so the limit of 16
    // counts characters and not bytes.
    const std::string twoByte16 = [] {
        std::string text;
        for (int i = 0; i < 16; ++i) text += "\xC3\xA9";
        return text;
    }();
    // Blanks are allowed inside a name but not at either end, and a tab counts as one. A percent
    // sign or a double quote makes the name invalid wherever the cases place it.
    const std::pair<std::string, bool> cases[] = {
        {"", false},
        {std::string(16, 'a'), true},
        {std::string(17, 'a'), false},
        {twoByte16, true},
        {twoByte16 + "a", false},
        {" Leading", false},
        {"Trailing\t", false},
        {"\tLeading", false},
        {"Trailing ", false},
        {"Inner space", true},
        {"100%", false},
        {"Say \"hi\"", false},
        {"Grubs", true},
    };
    for (const auto& [name, valid] : cases) EXPECT_EQ(IsValidTeamName(name.c_str()), valid) << '"' << name << '"';
    // Checked apart from the table, because a std::string can't be built from a null pointer.
    EXPECT_FALSE(IsValidTeamName(nullptr));
    // The second argument is the longest length allowed, and a name of just that length passes.
    EXPECT_TRUE(IsValidName("abc", 3));
    EXPECT_FALSE(IsValidName("abcd", 3));
}

}  // namespace
