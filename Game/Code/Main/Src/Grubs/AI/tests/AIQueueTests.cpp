// The movement graph's test queue: first in, first out across the wrap of its ring, pairs read
// without being taken, and misuse at either end refused.

#include "Grubs/AI/AIQueue.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::vector<std::string> TakeQueueReports(QelAssertCapture& asserts)
{
    std::vector<std::string> conditions;
    for (const QelAssertCapture::Entry& entry : asserts.Entries()) conditions.push_back(entry.condition);
    asserts.Clear();
    return conditions;
}

TEST(AIQueueTest, ValuesComeBackInPushOrderAcrossTheWrap)
{
    QelAssertCapture asserts;
    AIQueue queue;
    // Move the head past the middle first, so the 256 values wrap round the ring.
    for (int32_t i = 0; i < 200; ++i) queue.Push(-1);
    queue.Pop(200);
    for (int32_t i = 0; i < AIQueue::kMaxItems; ++i) queue.Push(1000 + i);
    EXPECT_EQ(queue.GetLength(), 256);
    std::vector<int32_t> popped;
    while (!queue.IsEmpty()) {
        // A pair is read, and stays, until it is popped.
        const int32_t nNode = queue.Peek(0);
        const int32_t nMove = queue.Peek(1);
        EXPECT_EQ(queue.Peek(0), nNode);
        popped.push_back(nNode);
        popped.push_back(nMove);
        queue.Pop(2);
    }
    std::vector<int32_t> expected;
    for (int32_t i = 0; i < AIQueue::kMaxItems; ++i) expected.push_back(1000 + i);
    EXPECT_EQ(popped, expected);
    EXPECT_TRUE(TakeQueueReports(asserts).empty());
}

TEST(AIQueueTest, MisuseIsReportedAndChangesNothing)
{
    QelAssertCapture asserts;
    AIQueue queue;
    queue.Push(7);
    queue.Push(8);

    const struct
    {
        const char* what;
        void (*misuse)(AIQueue&);
        const char* report;
    } cases[] = {
        {"pop past the end", [](AIQueue& q) { q.Pop(3); }, "m_Length - n >= 0 && \"AI Queue underflow\""},
        {"peek past the end", [](AIQueue& q) { EXPECT_EQ(q.Peek(2), 0); },
         "(offset >= 0) && (offset < m_Length) && \"AI queue underflow\""},
        {"peek before the head", [](AIQueue& q) { EXPECT_EQ(q.Peek(-1), 0); },
         "(offset >= 0) && (offset < m_Length) && \"AI queue underflow\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.misuse(queue);
        EXPECT_EQ(TakeQueueReports(asserts), std::vector<std::string>{c.report});
        EXPECT_EQ(queue.GetLength(), 2);
        EXPECT_EQ(queue.Peek(0), 7);
        EXPECT_EQ(queue.Peek(1), 8);
    }

    // A full ring keeps what it holds and refuses the next value.
    queue.Clear();
    for (int32_t i = 0; i < AIQueue::kMaxItems; ++i) queue.Push(i);
    queue.Push(999);
    EXPECT_EQ(TakeQueueReports(asserts), std::vector<std::string>{"m_Length < kMaxItems && \"AI queue overflow\""});
    EXPECT_EQ(queue.GetLength(), 256);
    EXPECT_EQ(queue.Peek(0), 0);
    EXPECT_EQ(queue.Peek(255), 255);
}

}  // namespace
