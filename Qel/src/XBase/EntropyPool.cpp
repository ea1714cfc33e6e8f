/*
 * Samples are reduced to bits, gathered into bytes and XORed into a ring that GetBytes hashes over
 * before copying out its start. One mutex guards all the state; the functions ending in Locked
 * expect it to be held already, since std::mutex cannot be locked twice by one thread.
 */
#include "XBase/EntropyPool.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"
#include "XBase/TigerHash.h"
#include "port/cpu/TimeStampCounter.h"
#include "port/win32/PerformanceCounter.h"

#include <algorithm>
#include <ctime>
#include <mutex>

namespace {

// File operations on any thread feed the pool, so its state is guarded: unguarded updates would
// be data races, not merely lost noise.
struct PoolState
{
    std::mutex lock;
    uint8_t pool[EntropyPool::kPoolSize];
    uint32_t uWritePosition;
    uint8_t uAccumulator;
    // Bits gathered since the last whole byte, 0 to 7 between calls.
    uint32_t uBitCount;
};

constinit PoolState s_state{};

void AddSampleLocked(uint32_t uSample)
{
    for (int pair = 0; pair < 16; ++pair) {
        // Equal pairs are dropped, which removes a steady bias towards 0 or 1. Sample 6 (binary
        // 0110) has the pairs 10, then 01, and yields the bits 0 and 1; its other 14 pairs are 00
        // and yield nothing.
        const uint32_t bits = (uSample >> (2 * pair)) & 3;
        if (bits == 0 || bits == 3) continue;
        // No reset is needed after a full byte: eight shifts push the old bits out.
        s_state.uAccumulator = static_cast<uint8_t>((s_state.uAccumulator << 1) | (bits & 1));
        if (++s_state.uBitCount == 8) {
            s_state.pool[s_state.uWritePosition] ^= s_state.uAccumulator;
            s_state.uWritePosition = (s_state.uWritePosition + 1) % EntropyPool::kPoolSize;
            s_state.uBitCount = 0;
        }
    }
}

void AddTimerSamplesLocked()
{
    // The cast keeps the low 32 bits, the fastest-changing part of the counter.
    AddSampleLocked(static_cast<uint32_t>(port::ReadTimeStampCounter()));
    AddSampleLocked(static_cast<uint32_t>(std::clock()));
    int64_t count = 0;
    if (port::QueryPerformanceCounter(&count)) AddSampleLocked(static_cast<uint32_t>(count));
}

}  // namespace

void EntropyPool::AddSample(uint32_t uSample)
{
    std::lock_guard guard(s_state.lock);
    AddSampleLocked(uSample);
}

void EntropyPool::AddTimerSamples()
{
    std::lock_guard guard(s_state.lock);
    AddTimerSamplesLocked();
}

HRESULT EntropyPool::GetBytes(uint8_t* pDest)
{
    QELASSERT(pDest && "EntropyPool::GetBytes does not handle NULL buffers");
    if (!pDest) return E_POINTER;

    std::lock_guard guard(s_state.lock);
    AddTimerSamplesLocked();
    // Each stretch of the pool is mixed with a hash of the whole pool as it stands by then.
    for (uint32_t p = 0; p < kPoolSize; p += TigerHash::kDigestSize) {
        TigerHash hash;
        hash.Update(s_state.pool, kPoolSize);
        const TigerHash::Digest digest = hash.Final();
        // The last stretch may be shorter than a digest: with 24-byte digests, 170 stretches cover
        // 4080 bytes and 16 remain.
        const uint32_t n = std::min(TigerHash::kDigestSize, kPoolSize - p);
        for (uint32_t i = 0; i < n; ++i) s_state.pool[p + i] ^= digest[i];
    }
    // The mixed pool stays in place, so the next request starts from it.
    QelMemcpy(pDest, s_state.pool, kBytesPerRequest);
    return S_OK;
}

uint8_t EntropyPool::GetAccumulator()
{
    std::lock_guard guard(s_state.lock);
    // Only the lowest uBitCount bits are new; those above are left from earlier bytes.
    return s_state.uAccumulator;
}

uint32_t EntropyPool::GetBitCount()
{
    std::lock_guard guard(s_state.lock);
    return s_state.uBitCount;
}

uint32_t EntropyPool::GetWritePosition()
{
    std::lock_guard guard(s_state.lock);
    return s_state.uWritePosition;
}

void EntropyPool::CopyPool(uint8_t (&pDest)[kPoolSize])
{
    std::lock_guard guard(s_state.lock);
    QelMemcpy(pDest, s_state.pool, kPoolSize);
}
