#include "XBase/CallStack.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

struct Capture
{
    int nCount = 0;
    uintptr_t aAddresses[kCallStackFrames] = {};
};

__attribute__((noinline)) void CaptureInLeaf(int32_t nSkip, Capture& capture)
{
    capture.nCount = CaptureCallStack(nSkip, capture.aAddresses);
}

// Calls itself nDepth times, then captures from a leaf. Every frame but the leaf's caller returns
// to the same place (the recursive call), so the addresses show which frames were passed over.
__attribute__((noinline)) int CaptureAtDepth(int nDepth, int32_t nSkip, Capture& capture)
{
    if (nDepth == 0)
        CaptureInLeaf(nSkip, capture);
    else
        CaptureAtDepth(nDepth - 1, nSkip, capture);
    volatile int nKeepFrame = nDepth;  // work after the call keeps it a real call
    return nKeepFrame;
}

}  // namespace

TEST(CallStack, LongChainGivesTheFifteenNearestCallersAfterTheSkip)
{
    Capture skip0, skip1;
    CaptureAtDepth(20, 0, skip0);
    CaptureAtDepth(20, 1, skip1);
    ASSERT_EQ(skip0.nCount, kCallStackFrames);
    ASSERT_EQ(skip1.nCount, kCallStackFrames);

    // Skip 0: first the place where the leaf was called, then the recursive call fourteen times.
    const uintptr_t uLeafCall = skip0.aAddresses[0];
    const uintptr_t uRecursiveCall = skip0.aAddresses[1];
    EXPECT_NE(uLeafCall, uRecursiveCall);
    for (int i = 1; i < kCallStackFrames; ++i) EXPECT_EQ(skip0.aAddresses[i], uRecursiveCall) << i;
    // Skip 1 passes the leaf's caller over as well.
    for (int i = 0; i < kCallStackFrames; ++i) EXPECT_EQ(skip1.aAddresses[i], uRecursiveCall) << i;
}

TEST(CallStack, SkipLongerThanTheChainGivesNothing)
{
    for (int32_t nSkip : {100000, INT_MAX}) {
        Capture capture;
        CaptureAtDepth(3, nSkip, capture);
        EXPECT_EQ(capture.nCount, 0) << nSkip;
    }
}

// Frame records laid out by hand in a buffer that stands for the stack.
TEST(CallStack, BrokenChainsEndTheWalkWithoutReadingOutsideTheStack)
{
    constexpr size_t kWords = 16;
    alignas(16) uintptr_t aStack[kWords] = {};
    const auto uLow = reinterpret_cast<uintptr_t>(&aStack[0]);
    const auto uHigh = reinterpret_cast<uintptr_t>(&aStack[kWords]);
    const auto At = [&](size_t word) { return uLow + word * sizeof(uintptr_t); };

    struct Case
    {
        const char* name;
        uintptr_t uThirdLink;  // where the third frame's saved frame pointer leads
        uintptr_t uThirdReturn;
        int64_t nPassOver;
        std::vector<uintptr_t> expected;
    };
    const Case cases[] = {
        {"leaves the stack", uHigh + 4096, 0x3003, 0, {0x1001, 0x2002, 0x3003}},
        {"unmapped address", 0x10, 0x3003, 0, {0x1001, 0x2002, 0x3003}},
        {"null link", 0, 0x3003, 0, {0x1001, 0x2002, 0x3003}},
        {"loops back", At(0), 0x3003, 0, {0x1001, 0x2002, 0x3003}},
        {"misaligned", At(12) + 3, 0x3003, 0, {0x1001, 0x2002, 0x3003}},
        {"record crosses the top", uHigh - sizeof(uintptr_t), 0x3003, 0, {0x1001, 0x2002, 0x3003}},
        {"zero return address", At(12), 0, 0, {0x1001, 0x2002}},
        {"sound fourth frame", At(12), 0x3003, 0, {0x1001, 0x2002, 0x3003, 0x4004}},
        {"passing over", At(12), 0x3003, 2, {0x3003, 0x4004}},
        {"passing over all", At(12), 0x3003, 9, {}},
    };
    for (const Case& c : cases) {
        aStack[0] = At(4), aStack[1] = 0x1001;
        aStack[4] = At(8), aStack[5] = 0x2002;
        aStack[8] = c.uThirdLink, aStack[9] = c.uThirdReturn;
        aStack[12] = 0, aStack[13] = 0x4004;
        uintptr_t aAddresses[kCallStackFrames] = {};
        const int nCount = WalkFrameChain(&aStack[0], uLow, uHigh, c.nPassOver, aAddresses);
        EXPECT_EQ(std::vector<uintptr_t>(aAddresses, aAddresses + nCount), c.expected) << c.name;
    }
}
