// The memory limits a fuzz target sets for itself before libFuzzer reads its flags.

#include "XBase/fuzz/FuzzSupport.h"

#include <gtest/gtest.h>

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
