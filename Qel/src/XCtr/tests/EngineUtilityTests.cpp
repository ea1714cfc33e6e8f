/*
 * Checks the engine's small helpers one by one: memory pool, name dictionary, processor flags,
 * floating-point traps, thread names and the counter of active users. The tests share no fixture,
 * but several touch state of the whole thread or process. They therefore mask the traps again,
 * restore the thread name, or run in a child process.
 */
#include "XBase/QelAssertCapture.h"
#include "XCtr/ActiveUsers.h"
#include "XCtr/CpuFeatures.h"
#include "XCtr/ThreadName.h"
#include "XCtr/XMemoryPool.h"
#include "XCtr/XNameIdDictionary.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cstdlib>
#include <pthread.h>
#include <string>

namespace {

TEST(XMemoryPool, CarvesItemsUntilABlockWouldBeFullThenStartsANewOne)
{
    XMemoryPool pool(100);
    char* a = static_cast<char*>(pool.Allocate(28));
    char* b = static_cast<char*>(pool.Allocate(28));
    char* c = static_cast<char*>(pool.Allocate(28));
    EXPECT_EQ(b, a + 28);
    EXPECT_EQ(c, a + 56);
    EXPECT_EQ(pool.GetBlockCount(), 1u);

    // 16 bytes are left, fewer than the 29 a 28-byte item needs.
    char* d = static_cast<char*>(pool.Allocate(28));
    EXPECT_EQ(pool.GetBlockCount(), 2u);
    EXPECT_TRUE(d < a || d >= a + 100);

    // Reset rewinds the blocks instead of freeing them, so d's address is handed out a second time
    // and pointers from before the call must no longer be used.
    pool.Reset();
    EXPECT_EQ(pool.Allocate(28), d) << "after Reset the newest block serves first";
}

TEST(XMemoryPool, OversizedRequestGetsItsOwnBlockAndIsReported)
{
    QelAssertCapture capture;
    XMemoryPool pool(64);
    // The request succeeds although 200 bytes exceed the 64-byte block size; the assertion only
    // reports it.
    EXPECT_NE(pool.Allocate(200), nullptr);
    EXPECT_EQ(pool.GetBlockCount(), 2u);
    EXPECT_TRUE(capture.Saw("(size_t)(pBlock->pEnd - pBlock->pFirstFree) > nBytes"));
    pool.FreeAll();
    EXPECT_EQ(pool.GetBlockCount(), 0u);
}

TEST(XNameIdDictionary, FindsEveryNameInSharedBucketsAndResetsIds)
{
    XNameIdDictionary dictionary;
    // The names are the multiples of 7 from "0" to "273", so "14" has id 2 at first and "1" is
    // never stored.
    for (uint16_t i = 0; i < 40; ++i)
        EXPECT_TRUE(dictionary.Set(XString::FromInt(i * 7), i));
    for (uint16_t i = 0; i < 40; ++i) {
        uint16_t id = 0xFFFF;
        ASSERT_EQ(dictionary.Find(XString::FromInt(i * 7), &id), S_OK);
        EXPECT_EQ(id, i);
    }
    // Set returns false for a name already present but still replaces its id, so the count stays
    // at 40.
    EXPECT_FALSE(dictionary.Set(XString("14"), 99));
    uint16_t id = 0;
    EXPECT_EQ(dictionary.Find("14", &id), S_OK);
    EXPECT_EQ(id, 99);
    EXPECT_EQ(dictionary.GetCount(), 40u);
    EXPECT_EQ(dictionary.Find("1", &id), E_FAIL);
    EXPECT_EQ(dictionary.Find("Coord", &id), E_FAIL);
}

TEST(XNameIdDictionary, HashIsDjb2Xor)
{
    EXPECT_EQ(XNameIdDictionary::Hash(""), 5381u);
    // The multiplication comes before the xor: 5381 * 33 = 177573, and xor with 'a' (97) gives
    // 177604.
    EXPECT_EQ(XNameIdDictionary::Hash("a"), (5381u * 33) ^ 'a');
}

#if defined(__x86_64__)
TEST(CpuFeatures, EveryX86_64ProcessorHasSseAndSse2)
{
    DetectCpuFeatures();
    EXPECT_EQ(GetCpuFeatures() & 3u, 3u);
}
#endif

TEST(FloatingPointExceptions, OnlyDivisionByZeroIsUnmasked)
{
    SetFloatingPointExceptions(true);
    EXPECT_TRUE(GetFloatingPointExceptions());
    // Comparing the whole set, not one bit, also proves that overflow and invalid operations stay
    // masked.
    EXPECT_EQ(fegetexcept(), FE_DIVBYZERO);
    SetFloatingPointExceptions(false);
    EXPECT_FALSE(GetFloatingPointExceptions());
    EXPECT_EQ(fegetexcept(), 0);
}

TEST(ThreadName, LongNamesAreCutToFifteenCharacters)
{
    // Linux limits a thread name to 16 bytes with its terminator and refuses longer ones, so the
    // 21-character name below has to be cut before it is set.
    char before[16];
    pthread_getname_np(pthread_self(), before, sizeof before);
    SetThreadNameForDebugger("ServerThreadNumberOne");
    char name[16];
    pthread_getname_np(pthread_self(), name, sizeof name);
    EXPECT_EQ(std::string(name), "ServerThreadNum");
    SetThreadNameForDebugger(before);
}

// A failing ASSERT returns from the function it stands in. In this helper it leaves the caller
// free to reach its exit call and report the failure.
void CloseWithOneUserInside()
{
    uint32_t word = 7;
    ASSERT_EQ(EnterActive(&word), S_OK);
    EXPECT_EQ(word, 0u);
    CloseActive();
    EXPECT_FALSE(IsActiveClosed()) << "one user is still inside";
    EXPECT_EQ(EnterActive(&word), E_FAIL);
    LeaveActive();
    EXPECT_TRUE(IsActiveClosed());
}

// Closing is for good, so it happens in a child process.
TEST(ActiveUsers, ClosedCounterRefusesNewUsersAndReportsWhenEmpty)
{
    // Failed expectations in the child are not seen by the parent, so the exit code carries the
    // result.
    EXPECT_EXIT(
        {
            CloseWithOneUserInside();
            std::exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
