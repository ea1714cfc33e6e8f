// The AI's command stack: pushes, pops and peeks within its 256 slots, and the misuse it reports
// and refuses at both ends.

#include "Grubs/AI/AIStack.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <cstdint>

#include <string>
#include <vector>

namespace {

// Reading also empties the capture, so each call returns only the reports made since the one
// before and a test can check its steps one by one.
std::vector<std::string> TakeStackReports(QelAssertCapture& asserts)
{
    std::vector<std::string> conditions;
    for (const QelAssertCapture::Entry& entry : asserts.Entries()) conditions.push_back(entry.condition);
    asserts.Clear();
    return conditions;
}

// GetTop is the index of the last entry, one less than the count, and so -1 on an empty stack.
TEST(AIStackTest, TheTopIsTheLastPushAndPeeksReachDownToTheBottom)
{
    AIStack stack;
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(stack.GetTop(), -1);
    stack.Push(0x1000);
    EXPECT_EQ(stack.GetTop(), 0);
    EXPECT_EQ(stack.Peek(0), 0x1000u);
    stack.Push(7);
    stack.Push(0x3000);
    EXPECT_EQ(stack.GetCount(), 3);
    // A command finds its parameter one below itself and pops both.
    EXPECT_EQ(stack.Peek(0), 0x3000u);
    // Offsets count down from the top: with three entries the top is slot 2, so -2 reaches slot 0.
    EXPECT_EQ(stack.Peek(-1), 7u);
    EXPECT_EQ(stack.Peek(-2), 0x1000u);
    stack.Pop(2);
    EXPECT_EQ(stack.Peek(0), 0x1000u);
    stack.Clear();
    EXPECT_TRUE(stack.IsEmpty());
    stack.Push(5);
    EXPECT_EQ(stack.GetTop(), 0);
    EXPECT_EQ(stack.Peek(0), 5u);
}

TEST(AIStackTest, MisuseAtEitherEndIsReportedAndNeverLeavesTheSlots)
{
    QelAssertCapture asserts;
    AIStack stack;
    // Each value equals its slot number, so a top of 255 after the refused push shows that 999
    // overwrote nothing.
    for (uint32_t i = 0; i < 256; ++i) stack.Push(i);
    EXPECT_TRUE(TakeStackReports(asserts).empty()) << "256 entries fit";
    stack.Push(999);
    EXPECT_EQ(TakeStackReports(asserts), std::vector<std::string>{"AI stack overflow"});
    EXPECT_EQ(stack.GetCount(), 256);
    EXPECT_EQ(stack.Peek(0), 255u) << "the overflowing value is not stored";

    // The expected top is nEntries - 1 - uPop, held at -1: two popped of one would give -2 but
    // leaves the stack empty.
    const struct
    {
        const char* pszWhat;
        int32_t nEntries;
        uint32_t uPop;      // popped after the pushes
        int32_t nPeek;      // peeked after the pop
        bool bPopReported;
        bool bPeekReported;
        int32_t nTopAfter;
    } cases[] = {
        {"one entry popped", 1, 1, 0, false, true, -1},
        {"two popped of one", 1, 2, 0, true, true, -1},
        {"a pop of all", 3, 3, -1, false, true, -1},
        {"a peek above the top", 2, 0, 1, false, true, 1},
        {"a peek to the bottom", 3, 0, -2, false, false, 2},
        {"a peek below the bottom", 3, 0, -3, false, true, 2},
        {"the lowest offset", 1, 0, INT32_MIN, false, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        // The cases share one stack, which still holds the 256 entries on the first pass.
        stack.Clear();
        for (int32_t i = 0; i < c.nEntries; ++i) stack.Push(100 + static_cast<uint32_t>(i));
        stack.Pop(c.uPop);
        // Taken before the peek because a bad pop and a bad peek report the same text.
        EXPECT_EQ(TakeStackReports(asserts), c.bPopReported ? std::vector<std::string>{"AI stack underflow"}
                                                            : std::vector<std::string>{});
        EXPECT_EQ(stack.GetTop(), c.nTopAfter);
        const uint32_t uPeeked = stack.Peek(c.nPeek);
        EXPECT_EQ(TakeStackReports(asserts), c.bPeekReported ? std::vector<std::string>{"AI stack underflow"}
                                                             : std::vector<std::string>{});
        // Pushed values start at 100, so a 0 cannot be a stored entry.
        if (c.bPeekReported) {
            EXPECT_EQ(uPeeked, 0u);
        }
    }
}

}  // namespace
