// The activity list: ids, packing, searches, collection by interest, the busy test, simulation
// mode and the saved run.

#include "Grubs/World/ActivityMan.h"

#include "Grubs/Physics/PhysicsDefs.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

class ActivityManTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_SimulationMode = 0;
        man = new ActivityMan();
        man->Start();
    }
    void TearDown() override
    {
        man = nullptr;
        g_SimulationMode = 0;
    }

    std::vector<int32_t> Ids() const
    {
        std::vector<int32_t> ids;
        for (uint32_t i = 0; i < man->GetActivityCount(); ++i) ids.push_back(man->GetActivity(i).m_Id);
        return ids;
    }
    std::vector<uint8_t> Save() const
    {
        std::vector<uint8_t> block(man->GetDataSize());
        EXPECT_EQ(man->SaveLiveData(block.data()), block.size());
        return block;
    }

    QelPtr<ActivityMan> man;
};

TEST_F(ActivityManTest, IdsStartAtOneAndAFullListRefusesTheThirtyThird)
{
    EXPECT_EQ(man->GetDataSize(), 529u);
    for (int32_t i = 1; i <= 32; ++i) ASSERT_EQ(man->AddActivity(static_cast<TrackableHandle>(i)), i);
    const std::vector<uint8_t> full = Save();
    EXPECT_EQ(man->AddActivity(100), -1);
    EXPECT_EQ(Save(), full) << "the refused add changes nothing";

    // Start empties the list; the ids run on.
    man->Start();
    EXPECT_EQ(man->GetActivityCount(), 0u);
    EXPECT_EQ(man->AddActivity(1), 33);
}

TEST_F(ActivityManTest, RemovalMovesTheLastRecordIntoTheGap)
{
    const int32_t first = man->AddActivity(1);
    const int32_t second = man->AddActivity(2);
    const int32_t third = man->AddActivity(3);
    man->RemoveActivity(first);
    EXPECT_EQ(Ids(), (std::vector<int32_t>{third, second}));
    EXPECT_EQ(man->GetActivity(2).m_Owner, kNullActivityOwner) << "the freed place is blank";
    man->RemoveActivity(first);
    man->RemoveActivity(-1);
    EXPECT_EQ(Ids(), (std::vector<int32_t>{third, second})) << "unknown ids change nothing";
}

// A restored run may hold one id twice: the owner setter and the removal search from the last
// record, the other setters from the first.
TEST_F(ActivityManTest, SearchesRunFromTheirOwnEnd)
{
    man->AddActivity(10);
    man->AddActivity(20);
    std::vector<uint8_t> block = Save();
    const int32_t nTwin = 1;
    std::memcpy(block.data() + 4 + 16, &nTwin, 4);  // the second record takes the first's id
    ASSERT_EQ(man->RestoreLiveData(block.data()), block.size());

    man->SetActivityType(1, kInterest_High);
    man->SetActivityFlag(1, 1);
    man->SetActivityOwner(1, 77);
    EXPECT_EQ(man->GetActivity(0).m_Interest, kInterest_High);
    EXPECT_EQ(man->GetActivity(0).m_Flag, 1);
    EXPECT_EQ(man->GetActivity(0).m_Owner, 10u);
    EXPECT_EQ(man->GetActivity(1).m_Interest, kInterest_None);
    EXPECT_EQ(man->GetActivity(1).m_Owner, 77u);

    man->RemoveActivity(1);
    ASSERT_EQ(man->GetActivityCount(), 1u);
    EXPECT_EQ(man->GetActivity(0).m_Owner, 10u);
}

TEST_F(ActivityManTest, CollectionSkipsOwnersThatNameNothingAndComparesInterestSigned)
{
    struct Case
    {
        TrackableHandle owner;
        int32_t interest;
    } cases[] = {
        {0x00000005, kInterest_High},  {kNullActivityOwner, kInterest_Max}, {g_NullTrackable, kInterest_Max},
        {0x02010006, kInterest_Low},   {0x00000007, -3},                     {0x00000008, kInterest_VeryHigh},
    };
    for (const Case& c : cases) man->SetActivityType(man->AddActivity(c.owner), c.interest);

    uint32_t uCount = 99;
    const TrackableHandle* pOwners = man->CollectActivities(kInterest_High, uCount);
    EXPECT_EQ(std::vector<TrackableHandle>(pOwners, pOwners + uCount), (std::vector<TrackableHandle>{5, 8}));
    pOwners = man->CollectActivities(-5, uCount);
    EXPECT_EQ(std::vector<TrackableHandle>(pOwners, pOwners + uCount),
              (std::vector<TrackableHandle>{5, 0x02010006, 7, 8}));
}

TEST_F(ActivityManTest, BusyUntilStartAndNothingChangesWhileSimulating)
{
    const int32_t id = man->AddActivity(1);
    EXPECT_FALSE(man->IsBusy());
    man->SetActivityFlag(id, 1);
    EXPECT_TRUE(man->IsBusy());

    g_SimulationMode = 1;
    const std::vector<uint8_t> before = Save();
    EXPECT_EQ(man->AddActivity(2), -1);
    man->SetActivityFlag(id, 0);
    man->SetActivityType(id, kInterest_High);
    man->SetActivityOwner(id, 9);
    man->RemoveActivity(id);
    EXPECT_EQ(Save(), before);
    EXPECT_TRUE(man->IsBusy()) << "reading works while simulating";
    g_SimulationMode = 0;

    man->SetMotion(ActivityMan::kMotion_Water, 0.5f);
    man->Start();
    EXPECT_FALSE(man->IsBusy());
    EXPECT_EQ(man->GetMotion(ActivityMan::kMotion_Water), 0.0f);
}

// A run with more than 32 activities, or whose last id is below a live record's (the next add
// would give that record's id again), is refused and the list stays.
TEST_F(ActivityManTest, ARestoredRunWithTooManyActivitiesOrAnIdBeyondItsLastIsRefused)
{
    man->AddActivity(1);
    man->AddActivity(2);
    const std::vector<uint8_t> kept = Save();
    struct Case
    {
        size_t uOffset;
        int32_t nValue;
        const char* pszReport;
    } cases[] = {
        {0, 33, "m_Count <= kMaxActivities"},
        {524, 1, "m_LastId >= every live id"},
        {4 + 16, 3, "m_LastId >= every live id"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> block = kept;
        std::memcpy(block.data() + c.uOffset, &c.nValue, 4);
        QelAssertCapture capture;
        EXPECT_EQ(man->RestoreLiveData(block.data()), 0u) << c.uOffset;
        EXPECT_TRUE(capture.Saw(c.pszReport)) << c.uOffset;
        EXPECT_EQ(Save(), kept) << c.uOffset;
    }
}

// The last id is part of the run: what happened after a snapshot, played again from it, gives
// the ids it gave the first time, so the run ends as it did. (The id counter was kept outside the
// run, and a match that played a turn back ended that turn with other ids than one that did not.)
TEST_F(ActivityManTest, AddsPlayedAgainFromARestoredRunGiveTheSameIds)
{
    man->AddActivity(1);
    const std::vector<uint8_t> start = Save();
    const int32_t nFirst = man->AddActivity(2);
    man->RemoveActivity(nFirst);
    const int32_t nSecond = man->AddActivity(3);
    const std::vector<uint8_t> end = Save();

    ASSERT_EQ(man->RestoreLiveData(start.data()), start.size());
    EXPECT_EQ(man->AddActivity(2), nFirst);
    man->RemoveActivity(nFirst);
    EXPECT_EQ(man->AddActivity(3), nSecond);
    EXPECT_EQ(Save(), end);

    // Start empties the list; the ids still run on.
    man->Start();
    EXPECT_EQ(man->AddActivity(4), nSecond + 1);
}

}  // namespace
