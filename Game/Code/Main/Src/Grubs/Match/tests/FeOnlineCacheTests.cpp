/*
 * Drives FeOnlineCache through a fake platform whose list of rivals stands for the players in the
 * session. A test sets that list, lets SyncTeams bring the cached teams into line with it, and
 * reads back teams and colours by gamer. The cache is static, so the fixture's destructor has to
 * clear it and put the round type back before the next test runs.
 */
#include "Grubs/tests/MatchSetupDoubles.h"

#include "Grubs/Match/FeOnlineCache.h"

#include <string>
#include <vector>

namespace {

using namespace GrubsTest;

class FeOnlineCacheTest : public MatchSetupTest
{
protected:
    FeOnlineCacheTest()
    {
        platform = Provide(CLSID_GamePlatform, new FakeGamePlatform());
        // SyncTeams keeps teams only while there is a session; without one it drops them all.
        platform->hasSession = true;
        // Codes 1 to 5 land at indices 0 to 4. Tests name a player by index, not by code.
        for (uint64_t uCode = 1; uCode <= 5; ++uCode) gamers.push_back(QelPlatform::MakeTestGamer(uCode));
    }
    ~FeOnlineCacheTest() override
    {
        FeOnlineCache::Reset();
        FeOnlineCache::SetRoundType(0);
    }

    void SyncWith(std::initializer_list<int> players)
    {
        platform->rivals.clear();
        // The list is replaced, not added to, so a player left out here counts as a leaver at the
        // next sync.
        for (int nPlayer : players) platform->rivals.push_back(QelPlatform::Gamer(gamers[nPlayer]));
        FeOnlineCache::SyncTeams();
    }

    // (player, colour) of every cached team, in order.
    std::vector<std::pair<int, int>> Cached()
    {
        // Walks gamers, not the cache, so the pairs come in player order however the cache stores
        // its teams.
        std::vector<std::pair<int, int>> teams;
        for (size_t i = 0; i < gamers.size(); ++i)
            if (const UserTeamData* pTeam = FeOnlineCache::FindTeam(gamers[i]))
                teams.emplace_back(static_cast<int>(i), pTeam->GetColourIndex());
        return teams;
    }

    FakeGamePlatform* platform = nullptr;
    std::vector<QelPlatform::Gamer> gamers;
};

TEST_F(FeOnlineCacheTest, ColoursGoToTheLeastUsedLowestIndex)
{
    struct Case
    {
        uint32_t roundType;
        std::vector<uint8_t> cached;
        uint8_t next;
    };
    // Round type 0 offers four colours, round type 1 two. With {0, 1, 0} colour 0 is used twice, 1
    // once and 2 not at all, so 2 is next. The 255 of the third case is no colour and is not
    // counted. In the last case all four are used four times, and the answer is 4, one past the
    // last.
    const Case cases[] = {
        {0, {}, 0},
        {0, {0, 1, 0}, 2},
        {0, {255, 0}, 1},
        {1, {0, 1}, 0},
        {1, {1, 0, 0}, 1},
        {0, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3}, 4},
    };
    for (const Case& c : cases) {
        FeOnlineCache::ClearTeams();
        FeOnlineCache::SetRoundType(c.roundType);
        platform->rivals.clear();
        FeOnlineCache::SyncTeams();
        // Teams join one at a time because a sync gives the joiner a colour of its own, which the
        // case then overwrites.
        for (size_t i = 0; i < c.cached.size(); ++i) {
            QelPlatform::Gamer pGamer = QelPlatform::MakeTestGamer(100 + i);
            platform->rivals.push_back(QelPlatform::Gamer(pGamer));
            FeOnlineCache::SyncTeams();
            FeOnlineCache::FindTeam(pGamer)->SetColourIndex(c.cached[i]);
        }
        // Drops what the joins reported. After the loop only the last case's reports are left, so
        // the full case has to stay last.
        asserts.Clear();
        EXPECT_EQ(FeOnlineCache::ChooseColour(), c.next) << "round type " << c.roundType << ", " << c.cached.size();
    }
    EXPECT_TRUE(asserts.Saw("!\"no unused colour indices\""));
}

TEST_F(FeOnlineCacheTest, AColourBeyondTheRoundTypeIsReportedAndNotCounted)
{
    // The sync hands out colours 0 and 1. With player 0 moved to 3, which round type 1 does not
    // offer, only colour 1 counts as used and 0 is free again.
    SyncWith({0, 1});
    FeOnlineCache::FindTeam(gamers[0])->SetColourIndex(3);
    FeOnlineCache::SetRoundType(1);
    EXPECT_EQ(FeOnlineCache::ChooseColour(), 0);
    EXPECT_EQ(Reports(), (std::vector<std::pair<std::string, std::string>>{
                             {"g_TeamCache[it].GetColourIndex() < kMaxColours", "FeOnlineCache"}}));
}

TEST_F(FeOnlineCacheTest, SyncDropsLeaversAndColoursJoinersInOnePass)
{
    SyncWith({0, 1, 2});
    EXPECT_EQ(Cached(), (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 2}}));

    // 1 leaves, 3 and 4 join: the joiners' colours count each other.
    SyncWith({4, 2, 0, 3});
    // Players 0 and 2 keep their colours. Joiners are served in rival order: 4 comes first and
    // takes the freed 1, then 3 takes the unused 3.
    EXPECT_EQ(Cached(), (std::vector<std::pair<int, int>>{{0, 0}, {2, 2}, {3, 3}, {4, 1}}));
    EXPECT_EQ(FeOnlineCache::GetNumTeams(), 4u);

    // Without a session every team goes.
    platform->hasSession = false;
    // The rival list still holds four players, so the missing session alone empties the cache.
    FeOnlineCache::SyncTeams();
    EXPECT_EQ(FeOnlineCache::GetNumTeams(), 0u);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(FeOnlineCacheTest, UpdatesTakeEqualOrNewerRevisionsAndKeepTheCachedColour)
{
    SyncWith({0, 1});
    UserTeamData update;
    // No colour is set on this update, and the cached 1 stays. The later one that sets 3 does
    // replace it.
    update.SetOwner(gamers[1]);
    update.SetName("Second");
    update.InitRevision(3);
    FeOnlineCache::UpdateTeam(&update);
    EXPECT_STREQ(FeOnlineCache::FindTeam(gamers[1])->GetName().CStr(), "Second");
    EXPECT_EQ(FeOnlineCache::FindTeam(gamers[1])->GetColourIndex(), 1);

    UserTeamData older = update;
    older.SetName("Older");
    // Counting again from 0 with a single bump stays below the cached revision 3, so the update is
    // ignored.
    older.InitRevision(0);
    older.BumpRevision();
    FeOnlineCache::UpdateTeam(&older);
    EXPECT_STREQ(FeOnlineCache::FindTeam(gamers[1])->GetName().CStr(), "Second");

    // The copy carries revision 3 along, and an equal revision is accepted.
    UserTeamData same = update;
    same.SetName("Same");
    same.SetColourIndex(3);
    FeOnlineCache::UpdateTeam(&same);
    EXPECT_STREQ(FeOnlineCache::FindTeam(gamers[1])->GetName().CStr(), "Same");
    EXPECT_EQ(FeOnlineCache::FindTeam(gamers[1])->GetColourIndex(), 3);

    FeOnlineCache::UpdateTeam(nullptr);
    EXPECT_TRUE(asserts.Saw("pTeam && \"attempting to update a NULL team\""));

    FeOnlineCache::RemoveTeam(gamers[0]);
    EXPECT_EQ(Cached(), (std::vector<std::pair<int, int>>{{1, 3}}));
}

TEST_F(FeOnlineCacheTest, ResetDropsTheMatchState)
{
    SyncWith({0});
    FeOnlineCache::SetCrewBattleId("Battle7");
    FeOnlineCache::SetPlayerList({QelPlatform::Gamer(gamers[0]), QelPlatform::Gamer(gamers[1])});
    // Any object stands for the match.
    const QelPtr<GrubsTest::FakeGamePlatform> match = new GrubsTest::FakeGamePlatform;
    FeOnlineCache::SetMatch(match);
    // Shows the list was filled, so that finding it empty after Reset means something.
    EXPECT_EQ(FeOnlineCache::GetPlayerList().size(), 2u);

    FeOnlineCache::Reset();
    EXPECT_EQ(FeOnlineCache::GetNumTeams(), 0u);
    EXPECT_TRUE(FeOnlineCache::GetCrewBattleId().IsEmpty());
    EXPECT_TRUE(FeOnlineCache::GetPlayerList().empty());
    EXPECT_FALSE(FeOnlineCache::GetMatch());
    const Scheme scheme = FeOnlineCache::GetScheme();
    EXPECT_EQ(scheme.GetSource(), Scheme::kSource_Copy);
    EXPECT_EQ(scheme.GetID(), Scheme::kInvalidID);
}

}  // namespace
