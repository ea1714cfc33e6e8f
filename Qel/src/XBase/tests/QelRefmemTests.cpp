/*
 * Checks counted blocks of elements that are held through plain element pointers. Resize makes a
 * block or changes its sizes, AddRef and Assign let another pointer share it, and Release gives up
 * one holder and nulls the pointer. The tail size is the number of live elements and the stop size
 * the number there is room for. Tracked elements log their ids when destroyed, which shows when a
 * block dies and in what order, and the last tests put the counting under several threads.
 */
#include "XBase/QelAssertCapture.h"
#include "XBase/QelRefmem.h"
#include "TestDoubles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using namespace QelTest;

class QelRefmemTest : public ::testing::Test
{
protected:
    // A private block holding ids 0..n-1 with room for stop elements.
    Tracked* Make(uint32_t n, uint32_t stop)
    {
        Tracked* p = nullptr;
        // Resizing a null holder allocates a new block with this pointer as its one holder.
        QelRefmem::Resize(&p, n, stop);
        for (uint32_t i = 0; i < n; ++i) p[i].id = static_cast<int>(i);
        return p;
    }

    TrackedLog log;
    // Refers into log, which is declared first so that it exists when this binds.
    std::vector<int>& destroyed = log.destroyed;
};

TEST_F(QelRefmemTest, EmptyHolderResizedToNothingGetsABlock)
{
    Tracked* p = nullptr;
    EXPECT_EQ(QelRefmemGetTailSize(&p), 0u);
    // A holder of zero elements still gets a block, so it differs from a null holder although both
    // report a tail size of 0.
    EXPECT_NE(QelRefmem::Resize(&p, 0, 0), nullptr);
    EXPECT_NE(p, nullptr);
    EXPECT_EQ(QelRefmemGetTailSize(&p), 0u);
    EXPECT_EQ(QelRefmem::GetStopSize(&p), 0u);
    QelRefmem::Release(&p);
    EXPECT_EQ(p, nullptr);
}

TEST_F(QelRefmemTest, PrivateBlockShrinksFromTheBackAndDiesFrontToBack)
{
    Tracked* p = Make(5, 5);
    QelRefmem::Resize(&p, 2, 5);
    // Shrinking destroys from index 4 down to 2, while the final release below runs from 0
    // upwards.
    EXPECT_EQ(destroyed, (std::vector<int>{4, 3, 2}));

    destroyed.clear();
    // Grows again within the room for 5; the new element gets its id by hand so that the log can
    // name it.
    QelRefmem::Resize(&p, 3, 5);
    p[2].id = 2;
    QelRefmem::Release(&p);
    EXPECT_EQ(destroyed, (std::vector<int>{0, 1, 2}));
}

TEST_F(QelRefmemTest, GrowingWithinTheStopSizeStaysInPlaceAndValueInitialises)
{
    // Plain integers show that added elements are set to zero rather than left as raw memory.
    uint64_t* p = nullptr;
    QelRefmem::Resize(&p, 2, 8);
    p[0] = 10;
    p[1] = 11;
    uint64_t* const before = p;
    QelRefmem::Resize(&p, 4, 8);
    EXPECT_EQ(p, before);
    EXPECT_EQ(QelRefmemGetTailSize(&p), 4u);
    EXPECT_EQ(p[1], 11u);
    EXPECT_EQ(p[2], 0u);
    EXPECT_EQ(p[3], 0u);
    // The elements must start at an address that suits the strictest standard scalar type.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t), 0u);
    QelRefmem::Release(&p);
}

TEST_F(QelRefmemTest, ResizingASharedBlockCopiesAndLeavesTheOthersTheirBlock)
{
    Tracked* a = Make(3, 4);
    Tracked* b = nullptr;
    // Adds a second holder of the same block; no element is copied.
    QelRefmem::AddRef(a, &b);
    EXPECT_EQ(a, b);

    QelRefmem::Resize(&b, 3, 4);  // make private at the same sizes
    ASSERT_NE(a, b);
    // The old block lives on through a, so leaving it destroys nothing.
    EXPECT_TRUE(destroyed.empty());
    EXPECT_EQ(QelRefmemGetTailSize(&b), 3u);
    EXPECT_EQ(QelRefmem::GetStopSize(&b), 4u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(b[i].id, i);

    b[1].id = 99;
    EXPECT_EQ(a[1].id, 1);
    // The old block dies here only if b's move to its copy lowered the count.
    QelRefmem::Release(&a);  // a was the last holder of the old block
    EXPECT_EQ(destroyed, (std::vector<int>{0, 1, 2}));
    QelRefmem::Release(&b);
}

TEST_F(QelRefmemTest, AssignSharesTheNewBlockAndDropsTheOld)
{
    Tracked* a = Make(1, 1);
    Tracked* b = Make(2, 2);
    b[0].id = 10;
    b[1].id = 11;
    Tracked* holder = nullptr;
    QelRefmem::AddRef(a, &holder);

    QelRefmem::Assign(&holder, holder);  // itself: nothing happens
    // The holder leaves a's block, which a itself still keeps alive until the next release.
    QelRefmem::Assign(&holder, b);
    EXPECT_EQ(holder, b);
    QelRefmem::Release(&a);
    EXPECT_EQ(destroyed, std::vector<int>{0});

    QelRefmem::Release(&b);
    EXPECT_EQ(destroyed.size(), 1u) << "the holder still shares b's block";
    // Assigning null only releases, and here it drops the last holder of the block with ids 10 and
    // 11.
    QelRefmem::Assign(&holder, static_cast<Tracked*>(nullptr));
    EXPECT_EQ(holder, nullptr);
    EXPECT_EQ(destroyed, (std::vector<int>{0, 10, 11}));
}

TEST_F(QelRefmemTest, StopBelowTailIsReportedAndRaisedToTheTail)
{
    QelAssertCapture capture;
    Tracked* p = nullptr;
    // Three elements cannot fit a stop size of 1. After the assert the call goes on with a stop
    // size of 3.
    QelRefmem::Resize(&p, 3, 1);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Entries()[0].condition, "uStopSize >= uTailSize");
    EXPECT_EQ(capture.Entries()[0].file, "QelRefmem");
    EXPECT_EQ(QelRefmemGetTailSize(&p), 3u);
    EXPECT_EQ(QelRefmem::GetStopSize(&p), 3u);
    p[2].id = 2;  // within the allocation
    QelRefmem::Release(&p);
}

// An element that holds a block of its own kind, as trees of blocks do.
struct Node
{
    Node* kids = nullptr;
    Node() = default;
    // Shares the other node's children instead of copying them, so copying a block of nodes copies
    // one level only.
    Node(const Node& o) { QelRefmem::AddRef(o.kids, &kids); }
    Node& operator=(const Node& o)
    {
        QelRefmem::Assign(&kids, o.kids);
        return *this;
    }
    // Releasing the last holder of a block destroys its nodes, which release their own children in
    // turn.
    ~Node() { QelRefmem::Release(&kids); }
};

TEST_F(QelRefmemTest, AssigningABlockHeldOnlyByAnElementOfTheOldBlock)
{
    Node* tree = nullptr;
    QelRefmem::Resize(&tree, 1, 1);
    QelRefmem::Resize(&tree[0].kids, 2, 2);
    Node* const kids = tree[0].kids;

    // The old block dies during the assignment and its element lets go of the new block.
    QelRefmem::Assign(&tree, tree[0].kids);
    // The child block had one holder, the element being destroyed. Assign has to count the new
    // holder before it lets go of the old block, or the count would reach 0 midway.
    EXPECT_EQ(tree, kids);
    EXPECT_EQ(QelRefmemGetTailSize(&tree), 2u);
    QelRefmem::Release(&tree);
}

TEST_F(QelRefmemTest, HoldersReleasedOnManyThreadsFreeTheBlockOnce)
{
    constexpr int kThreads = 4;
    for (int round = 0; round < 25; ++round) {
        destroyed.clear();
        Tracked* origin = Make(1, 1);
        // The vector gets its full size first, because the threads keep references to its
        // elements.
        std::vector<Tracked*> holders(kThreads, nullptr);
        for (Tracked*& h : holders) QelRefmem::AddRef(origin, &h);
        // Leaves the threads' holders as the only ones, so the block must die on one of the
        // threads.
        QelRefmem::Release(&origin);

        // The threads spin on this flag so that they start together and their counting overlaps.
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (Tracked*& h : holders)
            threads.emplace_back([&go, &h] {
                while (!go.load()) std::this_thread::yield();
                // Each thread copies from a holder it still owns, so the count cannot reach 0
                // during the AddRef.
                Tracked* copy = nullptr;
                QelRefmem::AddRef(h, &copy);
                QelRefmem::Release(&h);
                QelRefmem::Release(&copy);
            });
        go = true;
        for (auto& t : threads) t.join();
        ASSERT_EQ(destroyed, std::vector<int>{0});
    }
}

TEST_F(QelRefmemTest, CrossedAssignsOnTwoThreadsDoNotDeadlock)
{
    Tracked* a = Make(1, 1);
    Tracked* b = Make(1, 1);
    std::atomic<bool> go{false};
    // Moves one holder back and forth between two blocks. The threads get the blocks in opposite
    // order, so one goes from a to b while the other goes from b to a.
    auto swapper = [&go](Tracked* from, Tracked* to) {
        while (!go.load()) std::this_thread::yield();
        Tracked* h = nullptr;
        QelRefmem::AddRef(from, &h);
        for (int i = 0; i < 20000; ++i) QelRefmem::Assign(&h, (i & 1) ? from : to);
        QelRefmem::Release(&h);
    };
    std::thread t1(swapper, a, b), t2(swapper, b, a);
    go = true;
    t1.join();
    t2.join();
    // The pointers a and b kept their references throughout, so a destroyed element would mean a
    // count fell too far.
    EXPECT_TRUE(destroyed.empty());
    QelRefmem::Release(&a);
    QelRefmem::Release(&b);
    // Both elements have id 0, so the number of entries is compared and not the ids.
    EXPECT_EQ(destroyed.size(), 2u);
}

}  // namespace
