// The stand-in's stats interface, friends, clock and connection: what the platform's system part
// and leaderboards call, kept in a fresh data home of each test's own.

#include "port/steam/DataHome.h"
#include "port/steam/LocalBackend.h"
#include "port/steam/LocalUserStats.h"
#include "port/steam/SteamApi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using port::steam::LocalBackend;
using port::steam::LocalIdentity;
using port::steam::LocalUserStats;

constexpr uint64_t kPlayer = 0x0110000100000042ull;
constexpr uint64_t kFriend = 0x0110000100000077ull;
constexpr uint64_t kStranger = 0x0110000100000099ull;

class UserStatsTest : public ::testing::Test
{
protected:
    UserStatsTest()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qel-statsXXXXXX").string();
        if (::mkdtemp(pattern.data())) m_Home = pattern;
        Restart();
    }
    ~UserStatsTest() override
    {
        SteamAPI_Shutdown();
        port::steam::SetBackendForTests(m_pPrevious);
        std::error_code error;
        std::filesystem::remove_all(m_Home, error);
    }

    // A new client over the same data home, as the next run of the program meets it.
    void Restart()
    {
        SteamAPI_Shutdown();
        auto next = std::make_unique<LocalBackend>(LocalIdentity{kPlayer, "Tester"}, m_Home);
        const port::steam::Backend* pOld = port::steam::SetBackendForTests(next.get());
        if (!m_pBackend) m_pPrevious = const_cast<port::steam::Backend*>(pOld);
        m_pBackend = std::move(next);
        ASSERT_TRUE(SteamAPI_Init());
    }

    LocalBackend& Backend() { return *m_pBackend; }

    // The result of the call, once the pump delivered it.
    template <class T>
    T ResultOf(SteamAPICall_t hCall)
    {
        struct Catcher
        {
            void On(T* pResult, bool bIOFailure)
            {
                result = *pResult;
                bDelivered = !bIOFailure;
            }
            T result{};
            bool bDelivered = false;
        } catcher;
        CCallResult<Catcher, T> call;
        call.Set(hCall, &catcher, &Catcher::On);
        EXPECT_FALSE(catcher.bDelivered) << "only inside the pump";
        SteamAPI_RunCallbacks();
        EXPECT_TRUE(catcher.bDelivered);
        return catcher.result;
    }

    SteamLeaderboard_t Find(const char* pszName, ELeaderboardSortMethod eSort)
    {
        return ResultOf<LeaderboardFindResult_t>(
                   SteamUserStats()->FindOrCreateLeaderboard(pszName, eSort, k_ELeaderboardDisplayTypeNumeric))
            .m_hSteamLeaderboard;
    }

    std::vector<std::pair<uint64_t, int32_t>> Download(SteamLeaderboard_t hBoard, ELeaderboardDataRequest eRequest,
                                                       int nStart, int nEnd)
    {
        const auto downloaded =
            ResultOf<LeaderboardScoresDownloaded_t>(SteamUserStats()->DownloadLeaderboardEntries(hBoard, eRequest, nStart, nEnd));
        std::vector<std::pair<uint64_t, int32_t>> rows;
        for (int i = 0; i < downloaded.m_cEntryCount; ++i) {
            LeaderboardEntry_t entry{};
            int32_t anDetails[5] = {};
            EXPECT_TRUE(SteamUserStats()->GetDownloadedLeaderboardEntry(downloaded.m_hSteamLeaderboardEntries, i, &entry,
                                                                       anDetails, 5));
            rows.emplace_back(entry.m_steamIDUser.ConvertToUint64(), entry.m_nScore);
        }
        return rows;
    }

    std::string m_Home;
    std::unique_ptr<LocalBackend> m_pBackend;
    port::steam::Backend* m_pPrevious = nullptr;
};

TEST_F(UserStatsTest, StoredAchievementsSurviveARestartAndAFailedStoreIsSaid)
{
    ASSERT_NE(SteamUserStats(), nullptr);
    EXPECT_TRUE(SteamUserStats()->SetAchievement("ACH_FIRST_WIN"));
    EXPECT_FALSE(SteamUserStats()->SetAchievement("")) << "no name";
    EXPECT_FALSE(SteamUserStats()->SetAchievement("TWO WORDS"));
    EXPECT_TRUE(SteamUserStats()->StoreStats());
    EXPECT_TRUE(SteamUserStats()->SetAchievement("ACH_UNSTORED"));

    Restart();
    bool bAchieved = false;
    EXPECT_TRUE(SteamUserStats()->GetAchievement("ACH_FIRST_WIN", &bAchieved));
    EXPECT_TRUE(bAchieved);
    EXPECT_TRUE(SteamUserStats()->GetAchievement("ACH_UNSTORED", &bAchieved));
    EXPECT_FALSE(bAchieved) << "set but never stored";
    EXPECT_TRUE(std::filesystem::exists(port::steam::StatsFolderOf(m_Home, kPlayer) + "/achievements.txt"));

    SteamUserStats()->SetAchievement("ACH_SECOND");
    Backend().GetUserStats().GetStorage().SetFaultForTests(port::steam::LocalRemoteStorage::Fault::kFailWrite);
    EXPECT_FALSE(SteamUserStats()->StoreStats());
    Backend().GetUserStats().GetStorage().SetFaultForTests(port::steam::LocalRemoteStorage::Fault::kNone);
    Restart();
    EXPECT_EQ(Backend().GetUserStats().GetAchievements(), std::vector<std::string>{"ACH_FIRST_WIN"});
}

TEST_F(UserStatsTest, BoardsKeepTheBestScoreUnlessForcedAndSurviveARestart)
{
    const SteamLeaderboard_t hHigh = Find("Total", k_ELeaderboardSortMethodDescending);
    const SteamLeaderboard_t hLow = Find("Fastest", k_ELeaderboardSortMethodAscending);
    ASSERT_NE(hHigh, 0u);
    ASSERT_NE(hLow, hHigh);
    EXPECT_EQ(Find("Total", k_ELeaderboardSortMethodAscending), hHigh) << "found, not made again";
    EXPECT_STREQ(SteamUserStats()->GetLeaderboardName(hLow), "Fastest");
    EXPECT_STREQ(SteamUserStats()->GetLeaderboardName(99), "");
    EXPECT_EQ(Find("", k_ELeaderboardSortMethodAscending), 0u);

    struct Case
    {
        SteamLeaderboard_t hBoard;
        ELeaderboardUploadScoreMethod eMethod;
        int32_t nScore;
        bool bChanged;
        int32_t nKept;
    };
    const int32_t anDetails[5] = {1, 2, 3, 4, 5};
    const Case aCases[] = {
        {hHigh, k_ELeaderboardUploadScoreMethodKeepBest, 50, true, 50},
        {hHigh, k_ELeaderboardUploadScoreMethodKeepBest, 40, false, 50},
        {hHigh, k_ELeaderboardUploadScoreMethodKeepBest, 60, true, 60},
        {hHigh, k_ELeaderboardUploadScoreMethodForceUpdate, 10, true, 10},
        {hLow, k_ELeaderboardUploadScoreMethodKeepBest, 30, true, 30},
        {hLow, k_ELeaderboardUploadScoreMethodKeepBest, 31, false, 30},
        {hLow, k_ELeaderboardUploadScoreMethodKeepBest, 29, true, 29},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.nScore);
        const auto uploaded = ResultOf<LeaderboardScoreUploaded_t>(
            SteamUserStats()->UploadLeaderboardScore(c.hBoard, c.eMethod, c.nScore, anDetails, 5));
        EXPECT_TRUE(uploaded.m_bSuccess);
        EXPECT_EQ(uploaded.m_bScoreChanged != 0, c.bChanged);
        EXPECT_EQ(uploaded.m_nGlobalRankNew, 1);
        EXPECT_EQ(Download(c.hBoard, k_ELeaderboardDataRequestGlobal, 1, 10),
                  (std::vector<std::pair<uint64_t, int32_t>>{{kPlayer, c.nKept}}));
    }

    Restart();
    EXPECT_EQ(Find("Fastest", k_ELeaderboardSortMethodDescending), hLow);
    EXPECT_EQ(SteamUserStats()->GetLeaderboardEntryCount(hLow), 1);
    EXPECT_EQ(Download(hLow, k_ELeaderboardDataRequestGlobal, 1, 1), (std::vector<std::pair<uint64_t, int32_t>>{{kPlayer, 29}}));
}

TEST_F(UserStatsTest, DownloadsTakeGlobalRanksTheRanksAroundThePlayerOrFriends)
{
    LocalUserStats::Board board;
    board.name = "Total";
    for (uint64_t i = 1; i <= 300; ++i) board.entries.push_back({0x0110000100010000ull + i, static_cast<int32_t>(1000 - i), {}});
    board.entries[149] = {kPlayer, 850, {}};
    board.entries[200] = {kFriend, 799, {}};
    Backend().GetUserStats().PutBoardForTests(board);
    Backend().AddFriend({kFriend, "Pal"});
    const SteamLeaderboard_t hBoard = Find("Total", k_ELeaderboardSortMethodDescending);

    const auto global = Download(hBoard, k_ELeaderboardDataRequestGlobal, 100, 199);
    ASSERT_EQ(global.size(), 100u);
    EXPECT_EQ(global.front().second, 900) << "rank 100";
    EXPECT_EQ(global.back().second, 801) << "rank 199";
    EXPECT_EQ(Download(hBoard, k_ELeaderboardDataRequestGlobal, 299, 400).size(), 2u) << "cut at the last rank";

    const auto around = Download(hBoard, k_ELeaderboardDataRequestGlobalAroundUser, -2, 2);
    ASSERT_EQ(around.size(), 5u);
    EXPECT_EQ(around[2], (std::pair<uint64_t, int32_t>{kPlayer, 850}));

    EXPECT_EQ(Download(hBoard, k_ELeaderboardDataRequestFriends, 0, 0),
              (std::vector<std::pair<uint64_t, int32_t>>{{kPlayer, 850}, {kFriend, 799}}));
    EXPECT_STREQ(SteamFriends()->GetFriendPersonaName(CSteamID(kFriend)), "Pal");
    EXPECT_STREQ(SteamFriends()->GetFriendPersonaName(CSteamID(kPlayer)), "Tester");
    EXPECT_STREQ(SteamFriends()->GetFriendPersonaName(CSteamID(kStranger)), "[unknown]");
}

TEST_F(UserStatsTest, FriendsTheClockTheOverlayAndTheConnectionAreTheClientsAsTestsSetThem)
{
    EXPECT_EQ(SteamFriends()->GetFriendCount(k_EFriendFlagImmediate), 0) << "none by default";
    Backend().AddFriend({kFriend, "Pal"});
    Backend().AddFriend({kStranger, "Other"});
    EXPECT_EQ(SteamFriends()->GetFriendCount(k_EFriendFlagImmediate), 2);
    EXPECT_EQ(SteamFriends()->GetFriendByIndex(1, k_EFriendFlagImmediate), CSteamID(kStranger));
    EXPECT_FALSE(SteamFriends()->GetFriendByIndex(2, k_EFriendFlagImmediate).IsValid());

    EXPECT_GT(SteamUtils()->GetServerRealTime(), 1700000000u) << "the wall clock";
    Backend().SetServerRealTime(1332633600);
    EXPECT_EQ(SteamUtils()->GetServerRealTime(), 1332633600u);

    SteamFriends()->ActivateGameOverlay("Achievements");
    SteamFriends()->ActivateGameOverlayToUser("steamid", CSteamID(kFriend));
    EXPECT_EQ(Backend().GetOverlayActivations(),
              (std::vector<std::pair<std::string, uint64_t>>{{"Achievements", 0}, {"steamid", kFriend}}));

    struct Listener
    {
        void OnConnected(SteamServersConnected_t*) { log += "+"; }
        void OnDisconnected(SteamServersDisconnected_t*) { log += "-"; }
        std::string log;
    } listener;
    CCallback<Listener, SteamServersConnected_t> connected(&listener, &Listener::OnConnected);
    CCallback<Listener, SteamServersDisconnected_t> disconnected(&listener, &Listener::OnDisconnected);
    Backend().SetServersConnected(false);
    Backend().SetServersConnected(false);
    EXPECT_FALSE(SteamUser()->BLoggedOn());
    Backend().SetServersConnected(true);
    EXPECT_TRUE(SteamUser()->BLoggedOn());
    SteamAPI_RunCallbacks();
    EXPECT_EQ(listener.log, "-+") << "one notice a change";
}

TEST(UserStatsFileTest, LinesThatDoNotReadAreSkippedAndTheRestKept)
{
    EXPECT_EQ(LocalUserStats::ParseAchievements("A\nA\n\nB C\nD\r\n"), (std::vector<std::string>{"A", "D"}));
    const std::string text = "board Total 2 1\n"
                             "entry 5 10 0 0 0 0 0\n"
                             "entry 6 30 1 2 3 4 5\n"
                             "entry 7 20 1 2\n"          // short
                             "entry 5 99 0 0 0 0 0\n"    // a player twice
                             "entry 0 99 0 0 0 0 0\n"    // no one
                             "board Total 1 1\n"         // a board twice
                             "board Low 1 3 extra\n"     // more words
                             "entry 8 1 0 0 0 0 0\n"     // under a board that did not read
                             "garbage\n"
                             "board Low 1 3\n"
                             "entry 9 5 0 0 0 0 0\n";
    const std::vector<LocalUserStats::Board> boards = LocalUserStats::ParseBoards(text);
    ASSERT_EQ(boards.size(), 2u);
    ASSERT_EQ(boards[0].entries.size(), 2u);
    EXPECT_EQ(boards[0].entries[0].uSteamId, 6u) << "best first";
    EXPECT_EQ(boards[0].entries[1].uSteamId, 5u);
    EXPECT_EQ(boards[1].nSortMethod, 1);
    ASSERT_EQ(boards[1].entries.size(), 1u);
    EXPECT_EQ(boards[1].entries[0].uSteamId, 9u);
    EXPECT_EQ(LocalUserStats::ParseBoards(LocalUserStats::FormatBoards(boards)).size(), 2u);
    EXPECT_EQ(LocalUserStats::FormatBoards(LocalUserStats::ParseBoards(LocalUserStats::FormatBoards(boards))),
              LocalUserStats::FormatBoards(boards));
}

}  // namespace
