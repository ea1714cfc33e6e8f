// The memory limits a fuzz target sets for itself before libFuzzer reads its flags.

#include "XBase/fuzz/FuzzSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

int FlagValue(const char* pszArgument, const char* pszFlag)
{
    const std::string argument = pszArgument;
    const std::string flag = pszFlag;
    EXPECT_EQ(argument.compare(0, flag.size(), flag), 0) << argument;
    return std::stoi(argument.substr(flag.size()));
}

}  // namespace

// The resident limit counts the process as it stands before its first input and the sanitizer's
// quarantine on top of the target's own megabytes: without the process's start, a target whose
// quarantine filled was stopped as out of memory with a few megabytes of its own.
TEST(FuzzSupport, TheResidentLimitCountsTheProcessBeforeItsFirstInputAndTheQuarantine)
{
    char name[] = "fuzzer";
    char* arguments[] = {name, nullptr};
    int nCount = 1;
    char** ppArguments = arguments;
    const int nResidentBefore = QelFuzzResidentMegabytes();
    ASSERT_GT(nResidentBefore, 0);

    QelFuzzLimitMemory(&nCount, &ppArguments, 64);

    ASSERT_EQ(nCount, 3);
    EXPECT_STREQ(ppArguments[0], "fuzzer");
    EXPECT_EQ(FlagValue(ppArguments[1], "-malloc_limit_mb="), 64);
    EXPECT_GE(FlagValue(ppArguments[2], "-rss_limit_mb="), nResidentBefore + 64 + 256);
    EXPECT_EQ(ppArguments[3], nullptr);
}

// A parser's inputs make and free many small blocks. Under the address sanitizer they fill its
// quarantine, where each block keeps its header, redzone and shadow: with the quarantine's bytes
// alone counted, a page decoder of one megabyte was stopped as out of memory within a minute.
TEST(FuzzSupport, AFullQuarantineOfSmallBlocksStaysUnderTheResidentLimit)
{
    const int nLimit = QelFuzzResidentLimitMegabytes(1);
    // Called through a volatile pointer so that the compiler cannot drop a pair of them.
    static void* (*volatile s_allocate)(std::size_t) = std::malloc;
    static void (*volatile s_free)(void*) = std::free;
    constexpr std::size_t kChurnBytes = std::size_t{512} << 20;
    for (std::size_t nBytes = 0, i = 0; nBytes < kChurnBytes; ++i)
    {
        const std::size_t nSize = 16 + 16 * (i % 19);
        auto* pBlock = static_cast<unsigned char*>(s_allocate(nSize));
        pBlock[0] = 1;
        s_free(pBlock);
        nBytes += nSize;
    }
    EXPECT_LE(QelFuzzResidentMegabytes(), nLimit);
}

TEST(FuzzSupport, ALimitGivenOnTheCommandLineIsKept)
{
    char name[] = "fuzzer";
    char limit[] = "-rss_limit_mb=2048";
    char* arguments[] = {name, limit, nullptr};
    int nCount = 2;
    char** ppArguments = arguments;

    QelFuzzLimitMemory(&nCount, &ppArguments, 64);

    EXPECT_EQ(nCount, 2);
    EXPECT_EQ(ppArguments, arguments);
}
