#pragma once
// A moment of the step's motion bookkeeping (PairTestMemo.h): the run of touches, the memo's epoch
// and its clock. A body untouched since a stamp still holds the motion bytes it held then.

#include <cstdint>

struct MotionStamp
{
    // 0: no run, which no body is untouched since.
    uint64_t uRun = 0;
    uint64_t uEpoch = 0;
    uint64_t uClock = 0;

    bool operator==(const MotionStamp&) const = default;
};
