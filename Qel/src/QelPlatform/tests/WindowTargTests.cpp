#include "PlatformTestSupport.h"

#include "QelPlatform/Targ/WindowTarg.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

using namespace QelPlatform;
using PlatformTest::Reports;
using PlatformTest::ReportsOf;

struct Spans
{
    uint8_t* Head_1;
    uint8_t* Stop_1;
    uint8_t* Head_2;
    uint8_t* Stop_2;

    size_t Total() const { return static_cast<size_t>((Stop_1 - Head_1) + (Stop_2 - Head_2)); }
};

Spans FreeSpans(const WindowTarg& ring)
{
    Spans spans{};
    ring.GetFreeSpans(&spans.Head_1, &spans.Stop_1, &spans.Head_2, &spans.Stop_2);
    return spans;
}

Spans UsedSpans(const WindowTarg& ring)
{
    Spans spans{};
    ring.GetUsedSpans(&spans.Head_1, &spans.Stop_1, &spans.Head_2, &spans.Stop_2);
    return spans;
}

// The used bytes in order.
std::string UsedBytes(const WindowTarg& ring)
{
    std::string bytes(ring.GetUsedSize(), '\0');
    ring.ReadAt(0, bytes.data(), ring.GetUsedSize());
    return bytes;
}

class WindowTargTest : public ::testing::Test
{
protected:
    // A ring of 8 bytes whose Head and Tail stand at offset 5, so its free region wraps.
    WindowTargTest() : ring(WindowTarg::Create(8))
    {
        ring->CommitWrite(5);
        ring->CommitRead(5);
    }

    Handle<WindowTarg> ring;
};

TEST_F(WindowTargTest, AnEmptyRingIsAllFree)
{
    const Handle<WindowTarg> fresh = WindowTarg::Create(16);
    const Spans free = FreeSpans(*fresh);
    EXPECT_NE(free.Head_1, nullptr);
    EXPECT_EQ(free.Stop_1 - free.Head_1, 16);
    EXPECT_EQ(free.Head_2, free.Head_1) << "the second span is [Base, Head)";
    EXPECT_EQ(free.Total(), 16u);
    const Spans used = UsedSpans(*fresh);
    EXPECT_EQ(used.Head_1, nullptr);
    EXPECT_EQ(used.Stop_1, nullptr);
    EXPECT_EQ(used.Head_2, nullptr);
    EXPECT_EQ(used.Stop_2, nullptr);

    const Spans wrapped = FreeSpans(*ring);
    EXPECT_EQ(wrapped.Stop_1 - wrapped.Head_1, 3);
    EXPECT_EQ(wrapped.Stop_2 - wrapped.Head_2, 5);
}

TEST_F(WindowTargTest, CommittingTheFreeSizeFillsTheRingAndReadingTheUsedSizeEmptiesIt)
{
    ASSERT_TRUE(ring->CommitWrite(ring->GetFreeSize()));
    EXPECT_EQ(ring->GetUsedSize(), 8u);
    const Spans free = FreeSpans(*ring);
    EXPECT_EQ(free.Head_1, nullptr);
    EXPECT_EQ(free.Head_2, nullptr);
    const Spans used = UsedSpans(*ring);
    EXPECT_EQ(used.Head_1, used.Stop_2) << "Head == Tail when full";
    EXPECT_EQ(used.Total(), 8u);

    ASSERT_TRUE(ring->CommitRead(ring->GetUsedSize()));
    EXPECT_EQ(ring->GetUsedSize(), 0u);
    EXPECT_EQ(FreeSpans(*ring).Total(), 8u);
    EXPECT_EQ(UsedSpans(*ring).Head_1, nullptr);
}

TEST_F(WindowTargTest, AWriteAtTheEndOfTheFirstSpanLandsAtTheStartOfTheSecond)
{
    const Spans free = FreeSpans(*ring);
    ASSERT_TRUE(ring->WriteAt(3, "XY", 2));
    EXPECT_EQ(free.Head_2[0], 'X');
    EXPECT_EQ(free.Head_2[1], 'Y');
    EXPECT_EQ(ring->GetUsedSize(), 0u) << "nothing is committed yet";
}

TEST_F(WindowTargTest, AStraddlingWriteIsSplitAndItsCommitWrapsTail)
{
    ASSERT_TRUE(ring->WriteAt(0, "ABCDE", 5));
    ASSERT_TRUE(ring->CommitWrite(5));
    const Spans used = UsedSpans(*ring);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(used.Head_1), 3), "ABC");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(used.Head_2), 2), "DE");
    EXPECT_EQ(FreeSpans(*ring).Head_1, used.Stop_2) << "Tail wrapped back by the capacity";
    EXPECT_EQ(UsedBytes(*ring), "ABCDE");

    char middle[3] = {};
    ASSERT_TRUE(ring->ReadAt(2, middle, 3));
    EXPECT_EQ(std::string(middle, 3), "CDE");
    ASSERT_TRUE(ring->CommitRead(4));
    EXPECT_EQ(UsedBytes(*ring), "E");
}

struct BoundCase
{
    const char* pszCase;
    std::function<bool(WindowTarg&)> operation;
    const char* pszReport;
};

class WindowTargBoundTest : public WindowTargTest, public ::testing::WithParamInterface<BoundCase>
{
};

// Past its bound an operation is reported and does nothing: no byte is copied and neither Head
// nor Tail moves.
TEST_P(WindowTargBoundTest, AnOperationPastItsBoundDoesNothing)
{
    ring->WriteAt(0, "abc", 3);
    ring->CommitWrite(3);
    const Spans freeBefore = FreeSpans(*ring);
    const Spans usedBefore = UsedSpans(*ring);
    QelAssertCapture capture;
    EXPECT_FALSE(GetParam().operation(*ring));
    EXPECT_EQ(ReportsOf(capture), (Reports{{GetParam().pszReport, "WindowTarg"}}));
    EXPECT_EQ(ring->GetUsedSize(), 3u);
    EXPECT_EQ(FreeSpans(*ring).Head_1, freeBefore.Head_1);
    EXPECT_EQ(UsedSpans(*ring).Head_1, usedBefore.Head_1);
    EXPECT_EQ(UsedBytes(*ring), "abc");
}

const BoundCase kBoundCases[] = {
    {"WritePastTheFreeSize", [](WindowTarg& r) { return r.WriteAt(1, "zzzzz", 5); }, "Offs + Size <= GetFreeSize()"},
    {"WriteAtAnOffsetBeyondIt", [](WindowTarg& r) { return r.WriteAt(0xFFFFFFFF, "z", 1); },
     "Offs + Size <= GetFreeSize()"},
    {"ReadPastTheUsedSize", [](WindowTarg& r) { char b[4]; return r.ReadAt(0, b, 4); }, "Offs + Size <= GetUsedSize()"},
    {"CommitMoreThanIsFree", [](WindowTarg& r) { return r.CommitWrite(6); }, "Size <= GetFreeSize()"},
    {"ConsumeMoreThanIsUsed", [](WindowTarg& r) { return r.CommitRead(4); }, "Size <= GetUsedSize()"},
};

INSTANTIATE_TEST_SUITE_P(Bounds, WindowTargBoundTest, ::testing::ValuesIn(kBoundCases),
                         [](const ::testing::TestParamInfo<BoundCase>& info) { return info.param.pszCase; });

}  // namespace
