#pragma once
// A moment of the step's motion bookkeeping (PairTestMemo.h): the tick of its clock. A body
// untouched since a stamp still holds the motion bytes it held then. The clock also ticks when a
// run of touches starts or stops and when an epoch starts, so a stamp holds only while it is at or
// after the tick that began the current run and epoch: one comparison stands for the run and the
// epoch both.

#include <cstdint>

struct MotionStamp
{
    // 0: before every run, which no body is untouched since.
    uint64_t uClock = 0;

    bool operator==(const MotionStamp&) const = default;
};
