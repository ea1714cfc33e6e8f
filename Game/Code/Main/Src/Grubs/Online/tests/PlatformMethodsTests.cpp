#include "Grubs/Online/PlatformMethods.h"

#include <gtest/gtest.h>

namespace {

TEST(PlatformMethods, OnlyASuccessfulGopherCountsAsSucceeded)
{
    EXPECT_TRUE(Platform::IsGopherSucceeded(kResult_Success));
    for (const QelResult Result : {kResult_Pending, kResult_Running, kResult_Failure, kResult_Aborted})
        EXPECT_FALSE(Platform::IsGopherSucceeded(Result));
}

// An idle method is reset to bits 0 and 5 with bits 10 and up kept; an engaged one (bit 5, 6 or
// 7) is left, and a missing one changes nothing.
TEST(PlatformMethods, OnlyIdleMatchMethodsAreReset)
{
    const struct
    {
        uint32_t uConfab, uFinder;
        uint32_t uConfabAfter, uFinderAfter;
    } cases[] = {
        {0x0000041E, 0x00000000, 0x00000421, 0x00000021},
        {0x00000040, 0xFFFFFC1E, 0x00000040, 0xFFFFFC21},
        {0x00000020, 0x00000080, 0x00000020, 0x00000080},
        {0x0000031E, 0x00000001, 0x00000021, 0x00000021},
    };
    for (const auto& each : cases) {
        uint32_t uConfab = each.uConfab, uFinder = each.uFinder;
        Platform::ResetMatchMethods(&uConfab, &uFinder);
        EXPECT_EQ(uConfab, each.uConfabAfter) << std::hex << each.uConfab;
        EXPECT_EQ(uFinder, each.uFinderAfter) << std::hex << each.uFinder;
    }
    uint32_t uFinder = 0x0000041E;
    Platform::ResetMatchMethods(nullptr, &uFinder);
    EXPECT_EQ(uFinder, 0x00000421u);
    Platform::ResetMatchMethods(nullptr, nullptr);
}

}  // namespace
