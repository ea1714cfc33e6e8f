/*
 * Checks how FlagList searches, resizes and guards its indices. Searches report through a bool and
 * an index argument, so the tests look at what that argument holds after a failure too. Several
 * lists cross the 32-flag mark or change size after a search, where a stale search position or
 * leftover flags would show.
 */
#include "XRm/FlagList.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

namespace {

// Sets each flag except uClear. An uClear at or past uCount leaves nothing out and gives a full
// list.
FlagList AllSetBut(uint32_t uCount, uint32_t uClear)
{
    FlagList flags;
    flags.Resize(uCount);
    for (uint32_t i = 0; i < uCount; ++i) flags.Set(i, i != uClear);
    return flags;
}

TEST(FlagList, FindFirstClearFindsTheGapAndThenNothing)
{
    FlagList flags = AllSetBut(40, 33);
    uint32_t uIndex = 0;
    EXPECT_TRUE(flags.FindFirst(false, &uIndex));
    EXPECT_EQ(uIndex, 33u);
    flags.Set(33, true);
    EXPECT_FALSE(flags.FindFirst(false, &uIndex));
    EXPECT_EQ(uIndex, FlagList::kNotFound);
    // A flag cleared after the failed search is found again.
    flags.Set(5, false);
    EXPECT_TRUE(flags.FindFirst(false, &uIndex));
    EXPECT_EQ(uIndex, 5u);
}

// Starting at set flag 31 must give 32, not 31 again. A failed search overwrites the position with
// kNotFound.
TEST(FlagList, FindNextStartsStrictlyAfterThePosition)
{
    FlagList flags;
    flags.Resize(64);
    flags.Set(31, true);
    flags.Set(32, true);
    uint32_t uPosition = 31;
    EXPECT_TRUE(flags.FindNext(true, &uPosition));
    EXPECT_EQ(uPosition, 32u);
    EXPECT_FALSE(flags.FindNext(true, &uPosition));
    EXPECT_EQ(uPosition, FlagList::kNotFound);
    // A position beyond the flags answers false and stays.
    uPosition = 64;
    EXPECT_FALSE(flags.FindNext(true, &uPosition));
    EXPECT_EQ(uPosition, 64u);
}

// Shrinking to 35 drops flag 39, the only one set.
TEST(FlagList, FlagsBeyondTheCountNeverMatch)
{
    FlagList flags;
    flags.Resize(40);
    flags.Set(39, true);
    flags.Resize(35);
    EXPECT_TRUE(flags.IsEmpty());
    // Growing again does not bring the cut flag back.
    flags.Resize(40);
    EXPECT_FALSE(flags.IsSet(39));
    uint32_t uPosition = 30;
    EXPECT_FALSE(flags.FindNext(true, &uPosition));
}

// Unlike a failed search in a filled list, this one leaves the index untouched.
TEST(FlagList, AnEmptyListFindsNothing)
{
    FlagList flags;
    uint32_t uIndex = 7;
    EXPECT_TRUE(flags.IsEmpty());
    EXPECT_FALSE(flags.FindFirst(true, &uIndex));
    EXPECT_FALSE(flags.FindFirst(false, &uIndex));
    EXPECT_EQ(uIndex, 7u);
}

TEST(FlagList, GrowingKeepsSetFlagsVisible)
{
    FlagList flags;
    flags.Resize(20);
    flags.Set(10, true);
    uint32_t uIndex = 0;
    ASSERT_TRUE(flags.FindFirst(true, &uIndex));
    flags.Resize(100);
    EXPECT_FALSE(flags.IsEmpty());
    EXPECT_TRUE(flags.FindFirst(true, &uIndex));
    EXPECT_EQ(uIndex, 10u);
    EXPECT_TRUE(flags.FindFirst(false, &uIndex));
    EXPECT_EQ(uIndex, 0u);

    // A list grown while full finds its first new flag clear.
    FlagList full = AllSetBut(32, 99);
    EXPECT_FALSE(full.FindFirst(false, &uIndex));
    full.Resize(33);
    EXPECT_TRUE(full.FindFirst(false, &uIndex));
    EXPECT_EQ(uIndex, 32u);
}

TEST(FlagList, IndicesBeyondTheCountAreReportedAndChangeNothing)
{
    FlagList flags;
    flags.Resize(32);
    // Two Set calls and one IsSet make the three reports.
    QelAssertCapture capture;
    flags.Set(32, true);
    flags.Set(1000, true);
    EXPECT_FALSE(flags.IsSet(32));
    EXPECT_TRUE(flags.IsEmpty());
    EXPECT_EQ(capture.Count(), 3u);
    EXPECT_TRUE(capture.Saw("uFlagIndex < m_uNumFlags"));
}

}  // namespace
