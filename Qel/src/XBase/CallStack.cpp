#include "XBase/CallStack.h"

#include <pthread.h>

namespace {

constexpr uintptr_t kFrameRecordBytes = 2 * sizeof(uintptr_t);

bool RecordLiesWithin(uintptr_t uFrame, uintptr_t uStackLow, uintptr_t uStackHigh)
{
    return uFrame % alignof(uintptr_t) == 0 && uFrame >= uStackLow && uStackHigh >= kFrameRecordBytes &&
           uFrame <= uStackHigh - kFrameRecordBytes;
}

// The upper end of the calling thread's stack; 0 when the system cannot tell.
uintptr_t CurrentStackHigh()
{
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
    void* pBase = nullptr;
    size_t nSize = 0;
    const bool bKnown = pthread_attr_getstack(&attributes, &pBase, &nSize) == 0;
    pthread_attr_destroy(&attributes);
    return bKnown ? reinterpret_cast<uintptr_t>(pBase) + nSize : 0;
}

}  // namespace

// The chain may run through code built without frame pointers, whose frame register holds any
// value; such a value can point at a poisoned stack slot, which is still plain readable memory.
__attribute__((no_sanitize_address))
int WalkFrameChain(const void* pFrame, uintptr_t uStackLow, uintptr_t uStackHigh, int64_t nPassOver,
                   uintptr_t (&aAddresses)[kCallStackFrames])
{
    int nStored = 0;
    auto uFrame = reinterpret_cast<uintptr_t>(pFrame);
    while (nStored < kCallStackFrames && RecordLiesWithin(uFrame, uStackLow, uStackHigh)) {
        const auto* pRecord = reinterpret_cast<const uintptr_t*>(uFrame);
        const uintptr_t uNext = pRecord[0];
        const uintptr_t uReturn = pRecord[1];
        if (uReturn == 0) break;
        if (nPassOver > 0)
            --nPassOver;
        else
            aAddresses[nStored++] = uReturn;
        if (uNext <= uFrame) break;  // callers' frames lie higher up: anything else is a broken link
        uFrame = uNext;
    }
    return nStored;
}

__attribute__((noinline))
int CaptureCallStack(int32_t nSkip, uintptr_t (&aAddresses)[kCallStackFrames])
{
    const void* pOwnFrame = __builtin_frame_address(0);
    const int64_t nPassOver = nSkip < 0 ? 0 : int64_t{nSkip} + 1;
    const auto uLow = reinterpret_cast<uintptr_t>(pOwnFrame);
    const int nStored = WalkFrameChain(pOwnFrame, uLow, CurrentStackHigh(), nPassOver, aAddresses);
    // The walk reads this function's own frame record, so the call must not become a jump that
    // gives the frame up first: the clearing after it keeps the frame in place.
    for (int i = nStored; i < kCallStackFrames; ++i) aAddresses[i] = 0;
    return nStored;
}
