/*
 * Tests a tracker that holds a round's creatures by position and answers nearest-creature and
 * per-creature queries. Fill builds the tracker and its creatures, then each test queries it and
 * reads the failed checks through Checks(). Positions in the tracker follow the order of AddGrub,
 * so the numbers in the expectations are indexes into the list given to Fill.
 */
#include "GrubTestSupport.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

namespace {

// Creatures 0, 1 of team 0 and 2, 3 of team 1, at the given x on y = 50, all in play.
class GrubTrackerTest : public GrubTest::GrubWorldTest
{
protected:
    void Fill(const std::vector<float>& xs)
    {
        tracker = GrubTracker::Create();
        tracker->Start();
        for (size_t n = 0; n < xs.size(); ++n) {
            Grub& grub = MakeGrub(static_cast<int32_t>(n), ("G" + std::to_string(n)).c_str());
            grub.SetPosition(false, xs[n], 50.0f);
            grub.SetInPlay(true, true);
            tracker->AddGrub(&grub);
        }
        // Drops whatever the set-up reported, so Checks() later shows only what the test itself
        // caused.
        asserts.Clear();
    }
};

TEST_F(GrubTrackerTest, IsASingletonWithAFiveByteRunThatRestoresTheCount)
{
    Fill({10.0f, 20.0f});
    EXPECT_EQ(GrubTracker::GetInstance(), static_cast<GrubTracker*>(tracker));
    EXPECT_EQ(tracker->GetDataSize(), 5u);
    const std::vector<uint8_t> block = Block(*tracker);
    // Two creatures put 2 in the first byte; the other four stay 0.
    EXPECT_EQ(block, (std::vector<uint8_t>{2, 0, 0, 0, 0}));

    // A second tracker made while the first lives fails the check but does not take over the
    // instance.
    const QelPtr<GrubTracker> second = GrubTracker::Create();
    EXPECT_EQ(Checks(), std::vector<std::string>{"c_pTheInstance == 0"});
    EXPECT_EQ(GrubTracker::GetInstance(), static_cast<GrubTracker*>(tracker));
}

TEST_F(GrubTrackerTest, NearestQueriesKeepTheEarlierOfEqualDistancesAndSkipCreaturesOutOfPlay)
{
    // 0 at 50 asks; 2 and 3 are both 10 away.
    Fill({50.0f, 100.0f, 40.0f, 60.0f});
    struct Case
    {
        const char* what;
        int32_t answer;
        int32_t expected;
    };
    // The answers are worked out while this array is built, so all four creatures are still in
    // play for them.
    const Case cases[] = {
        {"enemy of 0: a tie goes to the lower position", tracker->FindNearestEnemyOf(0), 2},
        {"ally of 0", tracker->FindNearestAllyOf(0), 1},
        {"other of 0", tracker->FindNearestOtherGrub(0), 2},
        {"other of 2", tracker->FindNearestOtherGrub(2), 0},
        {"to a point", tracker->FindNearestGrubTo({95.0f, 50.0f}), 1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.answer, c.expected) << c.what;

    grubs[2]->TakeOutOfPlay();
    grubs[1]->TakeOutOfPlay();
    EXPECT_EQ(tracker->FindNearestEnemyOf(0), 3);
    EXPECT_EQ(tracker->FindNearestAllyOf(0), -1) << "the only team-mate is out of play";
    // With 1 and 2 gone, 3 at x 60 is 40 away and 0 at x 50 is 50 away.
    EXPECT_EQ(tracker->FindNearestGrubTo({100.0f, 50.0f}), 3);
    EXPECT_FALSE(tracker->IsGrubActive(1));
    EXPECT_TRUE(tracker->IsGrubActive(3));
    EXPECT_TRUE(Checks().empty());

    // A creature index read from a foreign run is never an answer: entry 3 is creature 3.
    std::vector<uint8_t> block = Block(*grubs[3]);
    const int32_t nForeign = 0x7FFF0000;
    std::memcpy(block.data() + offsetof(GrubLive, m_GrubIndex), &nForeign, 4);
    grubs[3]->RestoreLiveData(block.data());
    EXPECT_EQ(tracker->FindNearestEnemyOf(0), 3);
}

TEST_F(GrubTrackerTest, IndexedQueriesAnswerTheCreatureAndNeutralValuesPastTheCount)
{
    Fill({10.0f, 20.0f, 30.0f});
    XVector2f pos;
    XString name;
    TrackableHandle actor = 0;
    EXPECT_EQ(tracker->GetGrubTeam(2), 1);
    EXPECT_EQ(tracker->GetGrubHealth(2), 125) << "ceil(1.25 x 100)";
    EXPECT_EQ(tracker->GetGrubPosition(1, pos).x, 20.0f);
    EXPECT_STREQ(tracker->GetGrubName(2, name).CStr(), "G2");
    EXPECT_EQ(tracker->GetGrubActorId(0, actor), grubs[0]->GetHandle());
    EXPECT_TRUE(Checks().empty());

    // After Reset, and past the count, nothing reaches a creature.
    tracker->Reset();
    grubs.clear();
    // 0 was a valid position before Reset, 3 was the old count and 16 is the first position beyond
    // a full tracker.
    for (int32_t n : {0, 3, 16}) {
        asserts.Clear();
        EXPECT_EQ(tracker->GetGrubTeam(n), -1);
        EXPECT_EQ(tracker->GetGrubHealth(n), 0);
        EXPECT_FALSE(tracker->IsGrubActive(n));
        EXPECT_EQ(tracker->GetGrubPosition(n, pos).x, 0.0f);
        EXPECT_TRUE(tracker->GetGrubName(n, name).IsEmpty());
        EXPECT_EQ(tracker->GetGrubActorId(n, actor), g_NullTrackable);
        // One failed check for each of the six queries above; the nearest query comes after this
        // count and is not part of it.
        EXPECT_EQ(Checks().size(), 6u) << n;
        EXPECT_EQ(tracker->FindNearestEnemyOf(n), -1);
    }
    EXPECT_EQ(tracker->FindNearestGrubTo({10.0f, 50.0f}), -1);
}

TEST_F(GrubTrackerTest, ASeventeenthCreatureIsRefused)
{
    Fill({10.0f});
    // The same creature may be added again, so one is enough to fill all 16 places.
    for (int32_t n = 1; n < 16; ++n) tracker->AddGrub(grubs[0]);
    EXPECT_TRUE(Checks().empty());
    tracker->AddGrub(grubs[0]);
    EXPECT_EQ(Checks(), std::vector<std::string>{"m_NumGrubs < kMaxGrubsPerRound"});
    // The refused creature leaves the count as it was.
    EXPECT_EQ(tracker->GetCount(), 16u);
}

}  // namespace
