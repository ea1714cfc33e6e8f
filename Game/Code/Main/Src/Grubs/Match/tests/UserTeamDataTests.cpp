#include "Grubs/tests/MatchSetupDoubles.h"
#include "Grubs/tests/UsersTestSupport.h"

#include "Grubs/Match/UserTeamData.h"

#include <string>

namespace {

using namespace GrubsTest;

using UserTeamDataTest = MatchSetupTest;
using Reported = std::vector<std::pair<std::string, std::string>>;

// The class goes through SetClass and not straight into the field. Later checks expect an icon
// that goes with the class, such as FEPlayerSlot04 for Scout.
UserGrubEntry GrubEntry(const char* pszName, const char* pszClass)
{
    UserGrubEntry grub;
    grub.Name = pszName;
    grub.SetClass(pszClass);
    return grub;
}

TEST_F(UserTeamDataTest, AFreshTeamHasItsDefaults)
{
    const UserTeamData team;
    EXPECT_EQ(team.GetColourIndex(), 255);
    EXPECT_EQ(team.GetNumGrubs(), 0);
    EXPECT_EQ(team.GetRevision(), 0u);
    EXPECT_FALSE(team.GetSibling().IsValid());
    EXPECT_EQ(team.GetGuestPeep(), 100u);
    EXPECT_FALSE(team.GetGuestOwner().IsValid());
    EXPECT_FALSE(team.GetOwner());
    EXPECT_EQ(team.GetEquipPanelType(), 1u);
    EXPECT_EQ(team.GetNumThemeHashes(), 0u);
    EXPECT_EQ(team.GetAppearance().m_Flag, 0);
    // The reads so far, the guest fields among them, raise no report on a team without a valid
    // sibling. The count is taken before the computer-team reads below, which do.
    EXPECT_EQ(asserts.Count(), 0u);

    // The computer-team fields are set too, never left to chance.
    EXPECT_FALSE(team.IsAI());
    EXPECT_STREQ(team.GetAIName(), "");
    EXPECT_EQ(team.GetToken(), TeamToken(100, -1));
    // GetAIName and GetToken each report when the team isn't a computer team, but still return the
    // stored default.
    EXPECT_EQ(Reports(), (Reported{{"m_IsAI", "UserTeamData"}, {"m_IsAI", "UserTeamData"}}));
}

TEST_F(UserTeamDataTest, CreatureCountsStopAtEight)
{
    UserTeamData team;
    // Nine is refused as a whole and not cut to eight, so the count stays 0.
    team.SetNumGrubs(9);
    EXPECT_EQ(team.GetNumGrubs(), 0);
    team.SetNumGrubs(8);
    EXPECT_EQ(team.GetNumGrubs(), 8);
    // The team is full, so the entry is dropped. Slot 7 keeps its empty name, which shows that the
    // last creature wasn't overwritten.
    team.AddGrub(GrubEntry("Ninth", "Heavy"));
    EXPECT_EQ(team.GetNumGrubs(), 8);
    EXPECT_EQ(team.GetGrub(7).Name.CStr(), std::string());
    team.SetGrub(8, GrubEntry("Beyond", "Heavy"));

    EXPECT_EQ(Reports(), (Reported{{"NumGrubs <= kMaxVersusGameGrubs", "UserTeamData"},
                                   {"m_NumGrubs < kMaxVersusGameGrubs", "UserTeamData"},
                                   {"Slot < m_NumGrubs", "UserTeamData"}}));
}

TEST_F(UserTeamDataTest, CreaturesAreAddedAndReplacedInTheirSlots)
{
    UserTeamData team;
    team.AddGrub(GrubEntry("Ada", "Scout"));
    team.AddGrub(GrubEntry("Bo", "Heavy"));
    team.SetGrub(1, GrubEntry("Cy", "Scientist"));
    // SetGrub only replaces: with a count of 2 it accepts slots 0 and 1. It never raises the
    // count, which is left to AddGrub and SetNumGrubs.
    team.SetGrub(2, GrubEntry("Dee", "Soldier"));  // beyond the count

    EXPECT_EQ(team.GetNumGrubs(), 2);
    EXPECT_STREQ(team.GetGrub(0).Name.CStr(), "Ada");
    EXPECT_STREQ(team.GetGrub(0).m_ClassIcon.CStr(), "FEPlayerSlot04");
    EXPECT_STREQ(team.GetGrub(1).Name.CStr(), "Cy");
    EXPECT_STREQ(team.GetGrub(1).m_ClassIcon.CStr(), "FEPlayerSlot03");
    // GetGrub reads past the count without a report, which is why the list below holds only the
    // one from SetGrub.
    EXPECT_STREQ(team.GetGrub(2).Name.CStr(), "");
    EXPECT_EQ(Reports(), (Reported{{"Slot < m_NumGrubs", "UserTeamData"}}));
}

// The front end's team button asks for the creatures one by one: only those in use answer.
TEST_F(UserTeamDataTest, OnlyCreaturesInUseAreHandedOut)
{
    // Two teams place the limit differently: for pair it is the count of 2, for full it is the
    // capacity of 8.
    UserTeamData pair;
    pair.AddGrub(GrubEntry("Ada", "Scout"));
    pair.AddGrub(GrubEntry("Bo", "Heavy"));
    UserTeamData full;
    full.SetNumGrubs(8);
    const struct
    {
        const UserTeamData* pTeam;
        uint8_t uIndex;
        // An empty name is not the same as null. Slot 7 of the full team is in use but was never
        // filled, so it answers with an entry whose name is "".
        const char* pszName;  // null: none
    } cases[] = {{&pair, 1, "Bo"}, {&pair, 2, nullptr}, {&full, 7, ""}, {&full, 8, nullptr}, {&full, 255, nullptr}};
    for (const auto& each : cases) {
        const UserGrubEntry* pEntry = each.pTeam->GetGrubEntry(each.uIndex);
        // Stops the test on a mismatch, so the name is compared only when both sides agree that
        // there is an entry.
        ASSERT_EQ(pEntry != nullptr, each.pszName != nullptr) << int(each.uIndex);
        if (pEntry) {
            EXPECT_STREQ(pEntry->Name.CStr(), each.pszName);
        }
    }
    // Asking beyond the count is a normal question for GetGrubEntry, so unlike SetGrub it raises
    // no report.
    EXPECT_TRUE(Reports().empty());
}

TEST_F(UserTeamDataTest, TheDisplayNameIsTheSafeNameWhenThereIsOne)
{
    UserGrubEntry grub = GrubEntry("Rude", "Soldier");
    EXPECT_STREQ(grub.GetDisplayName().CStr(), "Rude");
    grub.m_SafeName = "Polite";
    EXPECT_STREQ(grub.GetDisplayName().CStr(), "Polite");
}

TEST_F(UserTeamDataTest, RevisionsWrapWithAReport)
{
    UserTeamData team;
    // InitRevision accepts any value without a report as long as the current revision is 0.
    team.InitRevision(0xFFFFFFFF);
    EXPECT_EQ(asserts.Count(), 0u);
    // 0xFFFFFFFF plus one wraps to 0. The report is raised, yet the step is still taken.
    team.BumpRevision();
    EXPECT_EQ(team.GetRevision(), 0u);
    team.BumpRevision();
    EXPECT_EQ(team.GetRevision(), 1u);
    // The revision is 1 by now, so this second call is reported, but 40 is stored all the same.
    team.InitRevision(40);
    EXPECT_EQ(team.GetRevision(), 40u);
    EXPECT_EQ(Reports(),
              (Reported{{"(m_Revision != ~0u) && \"m_Revision has overflowed - stuff is going to break\"", "UserTeamData"},
                        {"(m_Revision == 0) && \"sanity check to make sure this is only called on a "
                         "just-initalised UserTeamData\"",
                         "UserTeamData"}}));
}

TEST_F(UserTeamDataTest, CopiesTakeEveryFieldAndEmptyThemeListsEmptyTheTarget)
{
    const QelPlatform::Gamer owner(QelPlatform::MakeTestGamer(42));
    UserTeamData source;
    // Each field gets a value other than its default, so one that the copy leaves out shows up as
    // a default in the target.
    UserTeamNames look;
    look.FortGID = "Fort";
    look.CrewInsigniaGID = "Insignia";
    look.m_Flag = 3;
    source.SetAppearance(look);
    source.SetColourIndex(2);
    source.SetIsAI(true);
    source.SetAIName("Hard");
    source.SetToken(TeamToken(0xFFFFFFFF, 4));
    source.SetName("Source");
    // The count has to come first, since SetGrub(2) is refused unless the count is above 2.
    source.SetNumGrubs(3);
    source.SetGrub(2, GrubEntry("Third", "Heavy"));
    source.SetOwner(owner);
    // No sibling is set on the source, because guest fields raise reports on a team with a valid
    // one and the test ends by expecting none.
    source.SetGuestPeep(5);
    source.SetEquipPanelType(0);
    source.BumpRevision();

    UserTeamData target;
    // The source has no theme hashes. The copy has to replace these two with nothing rather than
    // append to them or skip an empty list.
    target.AddThemeHash(11);
    target.AddThemeHash(12);
    target = source;

    EXPECT_STREQ(target.GetAppearance().FortGID.CStr(), "Fort");
    EXPECT_STREQ(target.GetAppearance().CrewInsigniaGID.CStr(), "Insignia");
    EXPECT_EQ(target.GetAppearance().m_Flag, 3);
    EXPECT_EQ(target.GetColourIndex(), 2);
    EXPECT_TRUE(target.IsAI());
    EXPECT_STREQ(target.GetAIName(), "Hard");
    EXPECT_EQ(target.GetToken(), TeamToken(0xFFFFFFFF, 4));
    EXPECT_STREQ(target.GetName().CStr(), "Source");
    EXPECT_EQ(target.GetNumGrubs(), 3);
    EXPECT_STREQ(target.GetGrub(2).Name.CStr(), "Third");
    EXPECT_EQ(target.GetOwner(), owner);
    EXPECT_EQ(target.GetGuestPeep(), 5u);
    EXPECT_EQ(target.GetEquipPanelType(), 0u);
    EXPECT_EQ(target.GetRevision(), 1u);
    EXPECT_EQ(target.GetNumThemeHashes(), 0u);

    UserTeamData withThemes;
    withThemes.AddThemeHash(0xABCD);
    // Covers the copy constructor. The check above went through assignment.
    const UserTeamData copy(withThemes);
    EXPECT_EQ(copy.GetNumThemeHashes(), 1u);
    EXPECT_EQ(copy.GetThemeHash(0), 0xABCDu);
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(UserTeamDataTest, ThemeHashesOutOfRangeGiveZero)
{
    UserTeamData team;
    team.AddThemeHash(9);
    // One hash is stored, so index 0 is the only valid one and 1 already misses.
    EXPECT_EQ(team.GetThemeHash(1), 0u);
    EXPECT_EQ(Reports(), (Reported{{"uThemeIndex < m_ThemeHashList.size()", "UserTeamData"}}));
}

TEST_F(UserTeamDataTest, GuestFieldsOfAPersonsTeamAreReportedAndKept)
{
    const QelPlatform::Gamer gamer(QelPlatform::MakeTestGamer(1));
    UserTeamData team;
    team.SetSibling(Sibling(gamer, 0));
    team.SetGuestPeep(3);
    team.SetGuestOwner(Sibling(gamer, 1));
    EXPECT_EQ(team.GetGuestPeep(), 3u);
    EXPECT_EQ(team.GetGuestOwner().GetIndex(), 1);
    // Four reports for four accesses: two guest setters and two guest getters, all on a team whose
    // sibling is valid. The values are stored and returned regardless.
    EXPECT_EQ(asserts.Count(), 4u);
    EXPECT_TRUE(asserts.Saw("!m_Sibling.IsValid()"));
}

TEST_F(UserTeamDataTest, OwnerDataIsTheSiblingTheLocalOwnerPlaysNow)
{
    const QelPlatform::Gamer owner(QelPlatform::MakeTestGamer(77));
    UserTeamData team;
    team.SetOwner(owner);
    team.SetSibling(Sibling(owner, 0));

    // No local users: the stored sibling.
    EXPECT_EQ(team.GetOwnerData().GetIndex(), 0);

    // Once a local user plays as gamer 77, the answer carries that user's index 3 instead of the
    // stored 0. The gamer here is made anew, so the match goes by identity and not by object.
    GrubsTest::LocalUsers users;
    GrubsTest::LocalUsers::MakePeep(2, QelPlatform::MakeTestGamer(77), 3);
    EXPECT_EQ(team.GetOwnerData(), Sibling(owner, 3));

    // An owner no local user has: the stored sibling again.
    team.SetOwner(QelPlatform::Gamer(QelPlatform::MakeTestGamer(78)));
    // The fallback is the sibling as stored, which still names gamer 77, not the new owner 78.
    EXPECT_EQ(team.GetOwnerData(), Sibling(owner, 0));
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(UserTeamDataTest, OwnerByCodeComesFromTheCurrentSession)
{
    UserTeamData team;
    team.SetOwnerByCode(9);  // no platform at all
    EXPECT_FALSE(team.GetOwner());

    FakeGamePlatform* pPlatform = Provide(CLSID_GamePlatform, new FakeGamePlatform);
    const QelPlatform::Gamer remote(QelPlatform::MakeTestGamer(9, "Remote"));
    // The gamers are listed before hasSession is set, so the next call shows that the list is
    // ignored without a session.
    pPlatform->sessionGamers = {QelPlatform::Gamer(QelPlatform::MakeTestGamer(8)), remote};
    team.SetOwnerByCode(9);  // no session
    EXPECT_FALSE(team.GetOwner());

    pPlatform->hasSession = true;
    // The session is there now, but no gamer in it has code 10, so the owner stays empty.
    team.SetOwnerByCode(10);
    EXPECT_FALSE(team.GetOwner());
    team.SetOwnerByCode(9);
    EXPECT_EQ(team.GetOwner(), remote);
}

// The joined text is creature 0's class, then the eyes, head and mouth.
TEST_F(UserTeamDataTest, UniformHashTakesBytesAsSigned)
{
    struct Case
    {
        const char* grubClass;
        const char* eyes;
        const char* head;
        const char* mouth;
        uint32_t hash;
    };
    // The hash starts at 5381 and for each byte becomes hash * 33 ^ byte, in 32 bits. 5381 * 33 is
    // 0x0002B5A5. Byte E9 taken as signed widens to 0xFFFFFFE9, and the XOR gives 0xFFFD4A4C.
    // Empty texts add nothing to the joined text, so the same byte in the class or in the eyes
    // gives the same hash.
    const Case cases[] = {
        {"", "", "", "", 5381},
        {"\xE9", "", "", "", 0xFFFD4A4C},  // as unsigned it would be 0x0002B54C
        {"", "\xE9", "", "", 0xFFFD4A4C},
        {"A", "", "", "", (5381u * 33) ^ 'A'},
        {"S", "E", "H", "M", ((((5381u * 33) ^ 'S') * 33 ^ 'E') * 33 ^ 'H') * 33 ^ 'M'},
    };
    for (const Case& c : cases) {
        UserTeamData team;
        UserTeamNames look;
        look.EyesAttachmentGID = c.eyes;
        look.HeadAttachmentGID = c.head;
        look.MouthAttachmentGID = c.mouth;
        team.SetAppearance(look);
        // Without a count of 1, SetGrub(0) would be refused and the class would be missing from
        // the hash.
        team.SetNumGrubs(1);
        UserGrubEntry grub;
        grub.Class = c.grubClass;
        team.SetGrub(0, grub);
        EXPECT_EQ(team.GetUniformHash(), c.hash) << c.grubClass << c.eyes << c.head << c.mouth;
    }
}

}  // namespace
