/*
 * Checks how an array of counted references treats the objects it holds, by comparing its size,
 * capacity and grow count with the objects' counts and the order of their releases. The fixture
 * owns the objects and hands each of them the shared release log, so they outlive the arrays,
 * which are local to the tests. A test fills an array, clears the log where the order matters,
 * performs an operation and compares. Limits and bad arguments are checked through captured
 * asserts.
 */
#include "XBase/QelAssertCapture.h"
#include "XBase/QelRefArray.h"
#include "TestDoubles.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

using namespace QelTest;

class QelRefArrayTest : public ::testing::Test
{
protected:
    // An array of objects 0..n-1, appended one by one.
    void Fill(QelRefArray& array, int n)
    {
        // End() is asked for again on each pass because an insert that grows the array moves its
        // slots.
        for (int i = 0; i < n; ++i) array.Insert(array.End(), Object(i));
    }

    // Makes objects on demand up to the id, so Object(9) also creates the missing ones before it
    // and an object's id equals its index.
    CountedObject* Object(int id)
    {
        while (static_cast<int>(objects.size()) <= id) objects.emplace_back(static_cast<int>(objects.size()), &releases);
        return &objects[static_cast<size_t>(id)];
    }

    std::vector<uint16_t> Counts(int n)
    {
        std::vector<uint16_t> counts;
        for (int i = 0; i < n; ++i) counts.push_back(Object(i)->Count());
        return counts;
    }

    std::deque<CountedObject> objects;  // stable addresses
    // Ids in the order the objects log their releases.
    std::vector<int> releases;
};

TEST_F(QelRefArrayTest, AppendingGrowsGeometrically)
{
    struct Case
    {
        int appended;
        uint32_t capacity;
        uint32_t growCount;
    };
    // The grow count is the capacity the next growth will take. Four appends fill the first 4
    // slots and leave it at 8; the fifth raises the capacity to 8 and the grow count to 16.
    const Case cases[] = {{1, 4, 8}, {4, 4, 8}, {5, 8, 16}, {9, 16, 32}, {17, 32, 64}};
    for (const Case& c : cases) {
        QelRefArray array;
        Fill(array, c.appended);
        EXPECT_EQ(array.size(), static_cast<uint32_t>(c.appended));
        EXPECT_EQ(array.GetCapacity(), c.capacity) << c.appended;
        EXPECT_EQ(array.GetGrowCount(), c.growCount) << c.appended;
        EXPECT_EQ(Object(0)->Count(), 1);
    }
    // Each array of the loop died at the end of its pass and dropped its one reference.
    EXPECT_EQ(Object(0)->Count(), 0);

    QelRefArray reserved;
    // The first step, 4, does not exceed the 4 asked for, so the capacity goes on to 8.
    reserved.Reserve(4);
    EXPECT_EQ(reserved.GetCapacity(), 8u) << "the capacity must exceed the minimum";
    EXPECT_EQ(reserved.size(), 0u);
}

TEST_F(QelRefArrayTest, SetCountReleasesInOrderOrReallocatesExactly)
{
    QelRefArray array;
    Fill(array, 5);
    releases.clear();
    array.SetCount(2);
    // Shrinking releases from the lowest dropped index upwards and keeps the storage.
    EXPECT_EQ(releases, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(array.GetCapacity(), 8u);
    EXPECT_EQ(Counts(5), (std::vector<uint16_t>{1, 1, 0, 0, 0}));

    QelRefArray small;
    Fill(small, 3);
    releases.clear();
    // Three elements sit in 4 slots with a grow count of 8. SetCount past the capacity takes the
    // 10 asked for, not a doubled size.
    small.SetCount(10);
    EXPECT_TRUE(releases.empty()) << "the references move to the new slots";
    EXPECT_EQ(small.GetCapacity(), 10u);
    EXPECT_EQ(small.size(), 10u);
    for (uint32_t i = 3; i < 10; ++i) EXPECT_EQ(static_cast<IXUnknown*>(small[i]), nullptr);
    // Objects 0 and 1 are held by both arrays; object 2 is held by the second alone, as the first
    // was cut to two elements.
    EXPECT_EQ(Counts(3), (std::vector<uint16_t>{2, 2, 1})) << "moving to the new slots keeps every count";
}

TEST_F(QelRefArrayTest, EraseMovesTheTailWithoutCountChanges)
{
    QelRefArray array;
    Fill(array, 5);
    releases.clear();
    QelRefArray::Slot* first = array.Begin() + 1;
    // The range is half open, so slots 1 and 2 go. The result is the place of the first erased
    // slot, which now holds object 3.
    EXPECT_EQ(array.Erase(first, array.Begin() + 3), first);
    EXPECT_EQ(releases, (std::vector<int>{1, 2}));
    ASSERT_EQ(array.size(), 3u);
    EXPECT_EQ(static_cast<IXUnknown*>(array[1]), Object(3));
    EXPECT_EQ(static_cast<IXUnknown*>(array[2]), Object(4));
    EXPECT_EQ(Counts(5), (std::vector<uint16_t>{1, 0, 0, 1, 1}));
    // The slots left behind the tail must be null, or objects 3 and 4 would be held twice without
    // being counted. Begin() is used because operator[] reports an index beyond the count.
    EXPECT_EQ(static_cast<IXUnknown*>(array.Begin()[3]), nullptr);
    EXPECT_EQ(static_cast<IXUnknown*>(array.Begin()[4]), nullptr);
}

TEST_F(QelRefArrayTest, InsertAtTheFrontShiftsEverySlot)
{
    QelRefArray array;
    Fill(array, 4);  // full: the insert reallocates
    releases.clear();
    // The returned slot lies in the new storage; the position passed in points into the old one.
    QelRefArray::Slot* slot = array.Insert(array.Begin(), Object(9));
    EXPECT_EQ(slot, array.Begin());
    ASSERT_EQ(array.size(), 5u);
    EXPECT_EQ(static_cast<IXUnknown*>(array[0]), Object(9));
    for (uint32_t i = 1; i < 5; ++i) EXPECT_EQ(static_cast<IXUnknown*>(array[i]), Object(static_cast<int>(i) - 1));
    EXPECT_EQ(Counts(4), (std::vector<uint16_t>{1, 1, 1, 1}));
    EXPECT_TRUE(releases.empty()) << "shifting moves references, it never drops one";
}

TEST_F(QelRefArrayTest, AssignCopiesReferencesAndSelfAssignChangesNothing)
{
    QelRefArray array;
    Fill(array, 3);
    // Releasing the old contents before copying would lose the objects here, since source and
    // target are the same.
    array.Assign(array);
    EXPECT_EQ(Counts(3), (std::vector<uint16_t>{1, 1, 1}));

    {
        QelRefArray copy(array);
        EXPECT_EQ(Counts(3), (std::vector<uint16_t>{2, 2, 2}));
        QelRefArray longer;
        Fill(longer, 5);
        longer = array;
        EXPECT_EQ(longer.size(), 3u);
        // Objects 0 to 2 are held by array, copy and longer. The assignment dropped objects 3 and
        // 4, which longer alone had held.
        EXPECT_EQ(Counts(5), (std::vector<uint16_t>{3, 3, 3, 0, 0}));
    }
    releases.clear();
    array.Clear();
    // Clear releases from the back, the opposite order to SetCount, and also returns capacity and
    // grow count to their starting values.
    EXPECT_EQ(releases, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(array.size(), 0u);
    EXPECT_EQ(array.GetCapacity(), 0u);
    EXPECT_EQ(array.GetGrowCount(), 4u);
}

TEST_F(QelRefArrayTest, GrowthStopsAtTheLimitAndInsertsBeyondItAreRefused)
{
    QelAssertCapture capture;
    // Asking for one slot more than the capacity takes one growth step at a time, doubling until
    // 32768 is reached.
    QelRefArray array;
    while (array.GetGrowCount() != 0) array.Reserve(static_cast<int>(array.GetCapacity()) + 1);
    EXPECT_EQ(array.GetCapacity(), 32768u);
    array.Reserve(32769);
    // The next step would be 65536, which is cut to the limit of 65535.
    EXPECT_EQ(array.GetCapacity(), 65535u) << "a grow count of 0 stands for 65536";
    EXPECT_EQ(capture.Count(), 0u);

    array.SetCount(QelRefArray::kMaxArrayElementCount);
    EXPECT_EQ(array.Insert(array.End(), Object(0)), nullptr);
    EXPECT_EQ(array.Insert(array.Begin(), Object(0)), nullptr);
    EXPECT_EQ(array.size(), 65535u);
    // A refused insert returns null and takes no reference.
    EXPECT_EQ(Object(0)->Count(), 0);
    EXPECT_TRUE(capture.Saw("m_nCapacity < kMaxArrayElementCount"));

    capture.Clear();
    array.SetCount(QelRefArray::kMaxArrayElementCount + 1);
    EXPECT_TRUE(capture.Saw("nEltCount <= kMaxArrayElementCount"));
    EXPECT_EQ(capture.Entries()[0].file, "QelRefArray");
    EXPECT_EQ(array.size(), 65535u);
    EXPECT_EQ(array.GetCapacity(), 65535u);

    capture.Clear();
    array.SetCount(-1);
    EXPECT_TRUE(capture.Saw("nEltCount >= 0"));
    EXPECT_EQ(array.size(), 65535u);
}

TEST_F(QelRefArrayTest, IndexBeyondTheCountIsReported)
{
    QelAssertCapture capture;
    QelRefArray array;
    Fill(array, 2);
    array[5] = Object(7);
    EXPECT_EQ(static_cast<IXUnknown*>(array[5]), nullptr);
    EXPECT_EQ(array.size(), 2u);
    EXPECT_EQ(Object(7)->Count(), 0) << "the stand-in lets go of what was stored in it";
    EXPECT_TRUE(capture.Saw("uIndex < m_nCount"));
}

}  // namespace
