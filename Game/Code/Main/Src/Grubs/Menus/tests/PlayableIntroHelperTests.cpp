// The playable intro's start: the stored mission read in either byte order over the live
// specification, the player's team and the other teams' peeps, and the failures that leave
// everything as it was.

#include "Grubs/tests/MatchSpecTestSupport.h"
#include "Grubs/tests/SaveTestSupport.h"
#include "Grubs/tests/UsersTestSupport.h"

#include "Grubs/Flow/ScoreKeeper.h"
#include "Grubs/FrontEnd/FeBaseScreen.h"
#include "Grubs/Match/UserDataCache.h"
#include "Grubs/Menus/PlayableIntroHelper.h"
#include "Grubs/Online/PresenceHelper.h"
#include "Grubs/Users/UserMan.h"

#include "XBase/XFileSystemStorage.h"
#include "XBase/XMultiStorage.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace GrubsTest {
namespace {

namespace fs = std::filesystem;

class PlayableIntroTest : public MatchSpecTest
{
protected:
    void SetUp() override
    {
        MatchSpecTest::SetUp();
        PlayableIntroHelper::ResetReport();
        PlayableIntroHelper::QueuedPeeps().clear();
        root = fs::temp_directory_path() / ("salvo-intro-" + std::to_string(getpid()));
        fs::create_directories(root / "Missions/Barrage/Campaign/BarrageCampaign01");
        fs::create_directories(root / "Scripts");
        previous = GetDefaultFileSystemStorage();
        const QelPtr<IXStorage> host(new XFileSystemStorage);
        storage = new XMultiStorage;
        storage->AddStorage(host);
        storage->SetPrimaryStorage(host);
        storage->MountDrive("common", (root.string() + "/").c_str(), nullptr);
        SetDefaultStorage(storage);
        saves.AddGamer(gamer);
        uPeep = LocalUsers::MakePeep(0, gamer);
        UserTeamData team;
        team.SetName("Own");
        UserDataCache::AddUser(team, UserDataCache::MakePersonToken(uPeep));
        g_MatchKind = kMatchKind_LocalVersus;
        // A mission of three teams, as the stored levels are written: open, not yet locked.
        BuildConsistentSpec(3, 4, 1);
        g_State = kState_Match_Open;
        mission = WriteForm();
        BuildConsistentSpec(2, 2, 1);
        live = WriteForm();
    }
    void TearDown() override
    {
        PlayableIntroHelper::QueuedPeeps().clear();
        UserDataCache::RemoveAllUsers();
        SetDefaultStorage(previous);
        fs::remove_all(root);
        MatchSpecTest::TearDown();
    }

    void WriteMission(const std::string& bytes) const
    {
        std::ofstream(root / "Missions/Barrage/Campaign/BarrageCampaign01/BarrageCampaign01", std::ios::binary) << bytes;
    }
    bool IsMounted(const char* pszDrive) const
    {
        XString path;
        return XSUCCEEDED(storage->ResolvePath((std::string(pszDrive) + ":/x").c_str(), &path, nullptr));
    }
    size_t IntroReports()
    {
        size_t uReports = 0;
        for (const Report& report : TakeReports())
            uReports += report.first.rfind("PlayableIntroHelper: the playable intro does not start: ", 0) == 0;
        return uReports;
    }

    LocalUsers users;
    TestSaves saves;
    QelPlatform::Gamer gamer = QelPlatform::MakeTestGamer(17, "Firstcomer");
    uint32_t uPeep = kInvalidPeep;
    fs::path root;
    QelPtr<IXStorage> previous;
    QelPtr<XMultiStorage> storage;
    std::string mission, live;
};

// Either byte order gives the same match: the player's team first, named after the gamer, the
// other teams each with a peep of their own, the match locked as the intro's kind.
TEST_F(PlayableIntroTest, TheStoredMissionStartsTheSameInEitherByteOrder)
{
    std::vector<std::string> started;
    for (const bool bSwapped : {false, true}) {
        ReadForm(mission);
        g_State = kState_Match_Open;
        const std::string bytes = WriteForm(bSwapped);
        ReadForm(live);
        WriteMission(bytes);
        ASSERT_TRUE(PlayableIntroHelper::Start(uPeep)) << bSwapped;
        started.push_back(WriteForm());
        EXPECT_EQ(g_State, kState_Match_Lock);
        EXPECT_EQ(MatchSpec::GetNumTeams(), 3u);
        EXPECT_EQ(g_MatchKind, kMatchKind_PlayableIntro);
        EXPECT_EQ(PresenceHelper::GetPresenceMode(), PlayableIntroHelper::kPresenceIntro);
        EXPECT_TRUE(IsMounted("level") && IsMounted("mission_scripts"));
        EXPECT_STREQ(UserDataCache::FindTeam(UserDataCache::MakePersonToken(uPeep))->GetName().CStr(), "Firstcomer");
        EXPECT_EQ(UserMan::MapUserToTeam(uPeep), 0);
        const std::vector<uint32_t> queue = PlayableIntroHelper::QueuedPeeps();
        ASSERT_EQ(queue.size(), 2u);
        for (size_t i = 0; i < queue.size(); ++i) EXPECT_EQ(UserMan::MapUserToTeam(queue[i]), static_cast<int32_t>(i + 1));
        EXPECT_EQ(IntroReports(), 0u);

        // The intro's end signs the other teams' peeps out and keeps the player's.
        FeOnIntroEnd(uPeep);
        EXPECT_TRUE(PlayableIntroHelper::QueuedPeeps().empty());
        for (uint32_t uOther : queue) EXPECT_FALSE(UserMan::IsPeepActive(uOther)) << uOther;
        EXPECT_TRUE(UserMan::IsPeepActive(uPeep));
        TakeReports();
    }
    EXPECT_EQ(started[0], started[1]);
}

TEST_F(PlayableIntroTest, WithEveryPeepInUseTheOtherTeamsGetNone)
{
    WriteMission(mission);
    while (UserMan::CreatePeep() != kInvalidPeep) {
    }
    ASSERT_TRUE(PlayableIntroHelper::Start(uPeep));
    EXPECT_EQ(PlayableIntroHelper::QueuedPeeps(), (std::vector<uint32_t>{kInvalidPeep, kInvalidPeep}));
    FeOnIntroEnd(uPeep);
    EXPECT_TRUE(PlayableIntroHelper::QueuedPeeps().empty());
    EXPECT_EQ(IntroReports(), 0u);
}

// Mended: a start that cannot go on leaves the specification, the drives and the player as they
// were, and says so once.
TEST_F(PlayableIntroTest, AMissionThatDoesNotStartChangesNothing)
{
    ReadForm(mission);
    g_State = kState_Match_Lock;
    const std::string locked = WriteForm();  // as the match builder leaves a specification
    const struct
    {
        const char* pszCase;
        const char* pszFile;  // null: no file
        size_t uLength;       // of the file's bytes
        bool bGamer;
    } cases[] = {
        {"no file", nullptr, 0, true},
        {"a cut file", "mission", 40, true},
        {"a locked specification", "locked", 0, true},
        {"a player without a gamer", "mission", 0, false},
    };
    for (const auto& c : cases) {
        fs::remove(root / "Missions/Barrage/Campaign/BarrageCampaign01/BarrageCampaign01");
        if (c.pszFile) {
            const std::string& bytes = std::string(c.pszFile) == "locked" ? locked : mission;
            WriteMission(c.uLength ? bytes.substr(0, c.uLength) : bytes);
        }
        ReadForm(live);
        const uint32_t uPlayer = c.bGamer ? uPeep : LocalUsers::MakePeep(5, QelPlatform::Gamer());
        PlayableIntroHelper::ResetReport();
        EXPECT_FALSE(PlayableIntroHelper::Start(uPlayer)) << c.pszCase;
        EXPECT_EQ(WriteForm(), live) << c.pszCase;
        EXPECT_FALSE(IsMounted("level") || IsMounted("mission_scripts")) << c.pszCase;
        EXPECT_EQ(g_MatchKind, kMatchKind_LocalVersus) << c.pszCase;
        EXPECT_TRUE(PlayableIntroHelper::QueuedPeeps().empty()) << c.pszCase;
        EXPECT_EQ(IntroReports(), 1u) << c.pszCase;
        EXPECT_FALSE(PlayableIntroHelper::Start(uPlayer));
        EXPECT_EQ(IntroReports(), 0u) << c.pszCase << ": reported once";
        if (!c.bGamer) UserMan::RemovePeep(uPlayer);
    }
}

}  // namespace
}  // namespace GrubsTest
