/*
 * Checks the ring allocator that messages are built in: block rounding, the restart at offset
 * zero, the fence that shields the current frame's blocks, and the requests it turns down. The
 * fixture drives a small pool to position 48 with the fence at 48, so the wrap tests begin one
 * step before the restart. Refusals show up twice, as a null result and as assertion text held by
 * the capture object. The last test goes through the installed instance, which is where new
 * message objects take their memory.
 */
#include "app/Message.h"
#include "app/MessagePool.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

namespace {

uint32_t OffsetOf(const MessagePool& pool, const void* p)
{
    return static_cast<uint32_t>(static_cast<const uint8_t*>(p) - pool.GetBufferBase());
}

TEST(MessagePoolTest, BlocksAreRoundedToEightBytesBehindAnEightByteHeader)
{
    struct Case
    {
        uint32_t request;
        // Request plus the 8-byte header, rounded up to a multiple of 8: 12 + 8 = 20 becomes 24,
        // and a request of 0 still costs the header.
        uint32_t block;
    } cases[] = {{0, 8}, {1, 16}, {4, 16}, {8, 16}, {12, 24}, {13, 24}, {16, 24}, {17, 32}};
    for (const Case& c : cases) {
        // A new pool for each case keeps the position equal to the size of the single block.
        MessagePool pool;
        pool.Init(256);
        void* p = pool.Alloc(c.request);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(OffsetOf(pool, p), 8u);
        EXPECT_EQ(MessagePool::GetBlockSize(p), c.block) << c.request;
        EXPECT_EQ(pool.GetPosition(), c.block) << c.request;
    }
}

class WrappingPool : public ::testing::Test
{
protected:
    // Frame 1 fills [0, 48) with two 24-byte blocks; frame 2 starts at the fence 48.
    void SetUp() override
    {
        pool.Init(64);
        pool.SetFence();
        pool.Alloc(16);
        pool.Alloc(16);
        pool.SetFence();
    }

    MessagePool pool;
};

TEST_F(WrappingPool, ABlockThatDoesNotFitRestartsAtZeroUpToTheFence)
{
    void* p = pool.Alloc(16);  // 16 bytes left behind 48: skipped
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(OffsetOf(pool, p), 8u);
    // The restarted block took [0, 24), so this one takes [24, 48) and its payload starts at 32.
    void* q = pool.Alloc(16);  // ends exactly at the fence
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(OffsetOf(pool, q), 32u);
}

TEST_F(WrappingPool, ThisFramesMessagesAreNeverOverwritten)
{
    QelAssertCapture capture;
    ASSERT_NE(pool.Alloc(16), nullptr);
    ASSERT_NE(pool.Alloc(16), nullptr);
    // Needs 16 bytes, which the tail [48, 64) could hold, so it is the fence that refuses it and
    // not the capacity.
    EXPECT_EQ(pool.Alloc(1), nullptr);   // would sit behind the fence
    EXPECT_TRUE(capture.Saw("uNeed <= m_uFence - m_uBufferPosition"));
    EXPECT_EQ(pool.Alloc(16), nullptr);  // a second wrap in the frame
    EXPECT_TRUE(capture.Saw("m_uFence <= m_uBufferPosition"));
    pool.SetFence();
    EXPECT_NE(pool.Alloc(1), nullptr);  // the next frame has room again
}

TEST_F(WrappingPool, AWrapThatWouldReachTheFenceIsRefused)
{
    QelAssertCapture capture;
    EXPECT_EQ(pool.Alloc(48), nullptr);  // 56 bytes from 0 would pass the fence at 48
    EXPECT_TRUE(capture.Saw("uNeed <= m_uFence"));
    EXPECT_EQ(pool.GetPosition(), 48u);
}

TEST(MessagePoolTest, RequestsOfTheCapacityOrMoreAreRefused)
{
    QelAssertCapture capture;
    MessagePool pool;
    pool.Init(64);
    // 56 + 8 is exactly the capacity of 64 and is already too much; the 48 further down makes 56
    // and passes.
    EXPECT_EQ(pool.Alloc(56), nullptr);
    EXPECT_EQ(pool.Alloc(0xFFFFFFFFu), nullptr);
    EXPECT_EQ(capture.Entries().size(), 2u);
    EXPECT_TRUE(capture.Saw("uByteCount < m_uBufferCapacity"));
    EXPECT_NE(pool.Alloc(48), nullptr);
}

TEST(MessagePoolTest, ContainsTheEndAddressAndKnowsWholeBlocks)
{
    MessagePool pool;
    EXPECT_FALSE(pool.Contains(&pool));
    pool.Init(64);
    uint8_t* pBase = pool.GetBufferBase();
    EXPECT_TRUE(pool.Contains(pBase));
    EXPECT_TRUE(pool.Contains(pBase + 64));
    EXPECT_FALSE(pool.Contains(pBase + 65));
    void* p = pool.Alloc(8);
    EXPECT_TRUE(pool.HoldsBlock(p));
    EXPECT_FALSE(pool.HoldsBlock(pBase + 4));  // no room for a header in front
    int onStack = 0;
    EXPECT_FALSE(pool.HoldsBlock(&onStack));
}

TEST(MessagePoolTest, MessagesComeFromThePoolAndNullWhenItIsFull)
{
    QelAssertCapture capture;
    MessagePool pool;
    pool.Init(64);
    MessagePool::SetInstance(&pool);
    auto* pBirth = new TaskBirthMessage(0x1005);
    ASSERT_NE(pBirth, nullptr);
    EXPECT_TRUE(pool.HoldsBlock(pBirth));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(pBirth) % 8, 0u);
    EXPECT_EQ(pBirth->GetKind(), kMsgTaskBirth);
    EXPECT_EQ(pBirth->GetTaskID(), 0x1005u);
    // Ends when operator new yields null, in which case the new expression skips the constructor
    // and is itself null.
    while (new TaskDeathMessage()) {
    }
    EXPECT_TRUE(capture.Saw("m_uFence <= m_uBufferPosition"));
    // The instance points at a local pool, so it is cleared before that pool goes out of scope.
    MessagePool::SetInstance(nullptr);
}

}  // namespace
