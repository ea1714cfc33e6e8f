#pragma once
// The process's pool of timing noise: 4096 bytes into which file opens and closes mix the jitter
// of the processor's time-stamp counter, the C library's clock and the performance counter.
//
// The pool is for non-secret randomness only. It is neither seeded from the operating system
// nor hard to predict for someone who can watch the machine's timing: key material comes from
// getrandom(2), optionally mixed with bytes from here.
//
// Safe to use from any thread.

#include "XBase/QelTypes.h"

#include <cstdint>

class EntropyPool
{
public:
    static constexpr uint32_t kPoolSize = 4096;
    static constexpr uint32_t kBytesPerRequest = 32;

    // Keeps one bit from each pair of unequal neighbouring bits of the sample (its lower bit),
    // and mixes every eight kept bits into the pool as one byte.
    static void AddSample(uint32_t uSample);

    // Adds the time-stamp counter, the C library's clock and the performance counter.
    static void AddTimerSamples();

    // Adds the timer samples, whitens the whole pool with the hash and copies its first
    // kBytesPerRequest bytes to pDest. Answers S_OK, or E_POINTER for a null destination.
    static HRESULT GetBytes(uint8_t* pDest);

    // Read-only views of the state, for diagnostics.
    static uint8_t GetAccumulator();
    static uint32_t GetBitCount();
    static uint32_t GetWritePosition();
    static void CopyPool(uint8_t (&pDest)[kPoolSize]);
};
