/*
 * The tests check how a copy-on-write array manages its block: growth, shrinking, sharing between
 * copies and the answer to bad indexes. The tail size is the number of elements and the stop size
 * is the room in the block. Tracked elements carry an id and log it on destruction, which makes
 * the order and number of destructions visible, and captured assertions show which layer reported
 * a misuse.
 */
#include "XBase/QelAssertCapture.h"
#include "XBase/XString.h"
#include "XBase/XtsVector.h"
#include "TestDoubles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace QelTest;

class XtsVectorTest : public ::testing::Test
{
protected:
    // An array with ids 0..n-1 and room for stop elements.
    static XtsVector<Tracked> Make(uint32_t n, uint32_t stop)
    {
        XtsVector<Tracked> v;
        // Reallocate returns the first of n elements that already exist, so their ids are assigned
        // in place. The block has a single owner here, so no other array can see these writes.
        Tracked* p = v.Reallocate(n, stop);
        for (uint32_t i = 0; i < n; ++i) p[i].id = static_cast<int>(i);
        return v;
    }

    // Belongs to the fixture and so outlives the vectors local to a test body. GoogleTest builds a
    // new fixture for each test, so every test begins with its own log.
    TrackedLog log;
};

TEST_F(XtsVectorTest, NewArrayIsEmptyWithoutABlock)
{
    const XtsVector<int> v;
    EXPECT_EQ(v.GetTailSize(), 0u);
    EXPECT_EQ(v.GetStopSize(), 0u);
    EXPECT_EQ(v.Begin(), nullptr);
    EXPECT_EQ(v.End(), nullptr);
}

TEST_F(XtsVectorTest, PushBackGrowsTheAllocationByOneElement)
{
    XtsVector<int> v;
    for (int i = 0; i < 3; ++i) {
        v.PushBack(10 + i);
        EXPECT_EQ(v.GetTailSize(), static_cast<uint32_t>(i + 1));
        // The stop size follows the tail exactly, without spare room, so each append to a full
        // array needs a new allocation.
        EXPECT_EQ(v.GetStopSize(), static_cast<uint32_t>(i + 1));
    }
    int sum = 0;
    for (const int* p = v.Begin(); p != v.End(); ++p) sum += *p;
    EXPECT_EQ(sum, 33);
}

TEST_F(XtsVectorTest, ResizingDestroysFromTheBack)
{
    {
        XtsVector<Tracked> v = Make(5, 8);
        v.RemoveAll();
        EXPECT_EQ(log.destroyed, (std::vector<int>{4, 3, 2, 1, 0}));
        EXPECT_EQ(v.GetTailSize(), 0u);
        // RemoveAll destroys the elements but keeps the room for 8. SetSize below differs: going
        // from 6 elements to 4 also cuts the stop size from 10 to 4.
        EXPECT_EQ(v.GetStopSize(), 8u);
    }
    log.destroyed.clear();
    {
        XtsVector<Tracked> v = Make(6, 10);
        v.SetSize(4);
        EXPECT_EQ(log.destroyed, (std::vector<int>{5, 4}));
        EXPECT_EQ(v.GetTailSize(), 4u);
        EXPECT_EQ(v.GetStopSize(), 4u);
    }
    XtsVector<int> blockless;
    // Even without a block the call returns a usable non-null pointer, and it does not allocate
    // room to do so.
    EXPECT_NE(blockless.RemoveAll(), nullptr);
    EXPECT_EQ(blockless.GetStopSize(), 0u);
}

TEST_F(XtsVectorTest, WritingACopySplitsTheSharedBlock)
{
    const XtsVector<Tracked> original = Make(3, 3);
    XtsVector<Tracked> copy = original;
    EXPECT_EQ(copy.Begin(), original.Begin()) << "copies share the block";

    // Asking for write access is what splits the block, so both arrays own separate elements from
    // here on. Reading through At leaves the block shared.
    copy.GetWritable(1).id = 42;
    EXPECT_NE(copy.Begin(), original.Begin());
    EXPECT_EQ(original.At(1).id, 1);
    EXPECT_EQ(copy.At(1).id, 42);
    EXPECT_EQ(original.GetTailSize(), 3u);
    EXPECT_EQ(copy.GetTailSize(), 3u);
    // The split copies the elements and destroys none, as the old block still belongs to the
    // original.
    EXPECT_TRUE(log.destroyed.empty());
}

TEST_F(XtsVectorTest, OutOfRangeIndexIsReportedAndTouchesNoElement)
{
    QelAssertCapture capture;
    XtsVector<Tracked> v = Make(3, 3);

    // A bad index is answered with a substitute element whose id is -1, so the caller still gets
    // something to read.
    EXPECT_EQ(v.At(3).id, -1);
    EXPECT_EQ(v.GetWritable(7).id, -1);
    // The write goes to the substitute and must not stick: the stored ids stay 0 to 2, and the
    // later read from an empty array gives -1 again, not 99.
    v.GetWritable(7).id = 99;
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(v.At(i).id, static_cast<int>(i));

    XtsVector<Tracked> none;
    EXPECT_EQ(none.At(0).id, -1);

    const auto entries = capture.Entries();
    // Two reads and two write accesses were out of range, one report each. At and GetWritable word
    // their conditions differently, which tells them apart.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].condition, "uIndex < QelRefmemGetTailSize(&m_pData)");
    EXPECT_EQ(entries[1].condition, "uIndex < GetTailSize()");
    EXPECT_EQ(entries[3].condition, "uIndex < QelRefmemGetTailSize(&m_pData)");
    EXPECT_EQ(entries[0].file, "XtsVector");
}

TEST_F(XtsVectorTest, StopBelowTailIsReportedByArrayAndBlock)
{
    QelAssertCapture capture;
    XtsVector<Tracked> v;
    // Room for 1 is less than the 3 elements asked for. The array reports it, then the block
    // beneath it does, and three elements are made all the same.
    v.Reallocate(3, 1);
    const auto entries = capture.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].condition, "uStopSize >= uTailSize");
    EXPECT_EQ(entries[0].file, "XtsVector");
    EXPECT_EQ(entries[1].file, "QelRefmem");
    EXPECT_EQ(v.GetTailSize(), 3u);
}

TEST_F(XtsVectorTest, StringElementsSurviveGrowthAndPushingTheirOwnElements)
{
    XtsVector<XString> v;
    for (int i = 0; i < 40; ++i) v.PushBack(XString::FromInt(i));
    // The source lives in the block that the append reallocates.
    for (int i = 0; i < 40; ++i) v.PushBack(v.At(static_cast<uint32_t>(i)));
    ASSERT_EQ(v.GetTailSize(), 80u);
    // The second half repeats the first: index 47 must hold the text 7. A source read after its
    // old block was freed would show up here.
    for (uint32_t i = 0; i < 80; ++i) EXPECT_EQ(std::string(v.At(i).CStr()), std::to_string(i % 40));
}

}  // namespace
