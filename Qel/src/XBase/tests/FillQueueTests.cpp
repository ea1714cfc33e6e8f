/*
 * Drives a FillQueue through its limits: full, wrapped, fed duplicates and popped while empty. The
 * fixture pairs a fresh queue with a QelAssertCapture, so a test can check both what comes out and
 * which failed checks were recorded on the way. A failed check does not stop the call, so the
 * misuse tests go on to look at the queue's state.
 */
#include "XBase/FillQueue.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class FillQueueTest : public ::testing::Test
{
protected:
    void ExpectPop(int32_t x, int32_t y)
    {
        // The -1 presets show that Pop writes all three outputs, even on an empty queue.
        int32_t px = -1, py = -1, length = -1;
        queue->Pop(px, py, length);
        EXPECT_EQ(px, x);
        EXPECT_EQ(py, y);
        EXPECT_EQ(length, 0);
    }

    std::unique_ptr<FillQueue> queue = std::make_unique<FillQueue>();
    QelAssertCapture capture;
};

TEST_F(FillQueueTest, FullQueueDropsTheNextPush)
{
    for (int32_t i = 0; i < FillQueue::FILL_QUEUESIZE; ++i) queue->Push(i, -i);
    EXPECT_EQ(capture.Count(), 0u);
    // The refused entry must leave the oldest one in place, so (0, 0) is still first out.
    queue->Push(1, 1);
    EXPECT_EQ(queue->GetLength(), FillQueue::FILL_QUEUESIZE);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Entries()[0].condition, "m_len < FILL_QUEUESIZE && \"Fill queue overflow\"");
    EXPECT_EQ(capture.Entries()[0].file, "FillQueue");
    ExpectPop(0, 0);
}

TEST_F(FillQueueTest, FirstInFirstOutAcrossTheWrap)
{
    // Move the head near the end of the ring, then fill past it.
    for (int32_t i = 0; i < FillQueue::FILL_QUEUESIZE - 3; ++i) queue->Push(i, 0);
    for (int32_t i = 0; i < FillQueue::FILL_QUEUESIZE - 3; ++i) ExpectPop(i, 0);
    EXPECT_TRUE(queue->IsEmpty());

    // Three of these eight entries fit before the end of the ring and five go to its start.
    for (int32_t i = 0; i < 8; ++i) queue->Push(100 + i, i);
    for (int32_t i = 0; i < 8; ++i) ExpectPop(100 + i, i);
    EXPECT_TRUE(queue->IsEmpty());
    EXPECT_EQ(capture.Count(), 0u);
}

TEST_F(FillQueueTest, DuplicateNeighboursAreReportedButQueued)
{
    queue->Push(4, 5);
    queue->Push(4, 5);
    EXPECT_EQ(queue->GetLength(), 2);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Entries()[0].condition,
              "(index == 0) || !((m_line[index].x==m_line[index-1].x) && (m_line[index].y==m_line[index-1].y) && "
              "(m_line[index].length==m_line[index-1].length))");
}

TEST_F(FillQueueTest, PopOnEmptyReportsAndKeepsTheQueueEmpty)
{
    queue->Push(1, 2);
    ExpectPop(1, 2);
    // The second pop finds nothing, yet it must still hand back zeroes.
    ExpectPop(0, 0);
    EXPECT_TRUE(capture.Saw("m_len>0 && \"Fill queue underflow\""));
    EXPECT_EQ(queue->GetLength(), 0);
    queue->Push(3, 4);
    ExpectPop(3, 4);

    queue->Push(5, 6);
    queue->Clear();
    EXPECT_TRUE(queue->IsEmpty());
}

}  // namespace
