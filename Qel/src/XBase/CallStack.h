#pragma once
// Return addresses of the current call chain, for crash reports. The walk follows the saved
// frame pointers (every engine file is built with them) and reads only words that lie inside the
// calling thread's stack, each frame higher than the last, so a broken chain ends the list early
// instead of faulting.

#include <cstdint>

constexpr int kCallStackFrames = 15;

// Stores the return addresses of up to kCallStackFrames frames, most recent first, and returns
// how many it stored. The frame of CaptureCallStack itself and nSkip more are passed over: with
// nSkip 0 the first address is the place from which the caller was called. A skip longer than the
// chain gives 0.
int CaptureCallStack(int32_t nSkip, uintptr_t (&aAddresses)[kCallStackFrames]);

// The walk behind CaptureCallStack, from the frame record at pFrame (saved frame pointer, then
// return address). A frame is followed only while its record lies in [uStackLow, uStackHigh),
// is aligned, lies above the previous one and holds a non-zero return address. The first
// nPassOver frames store nothing.
int WalkFrameChain(const void* pFrame, uintptr_t uStackLow, uintptr_t uStackHigh, int64_t nPassOver,
                   uintptr_t (&aAddresses)[kCallStackFrames]);
