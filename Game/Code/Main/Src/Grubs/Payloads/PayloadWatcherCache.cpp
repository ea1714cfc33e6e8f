/*
 * Gives payload watchers small numbers and finds either from the other. One state, built on first
 * use, holds the counter and two maps that mirror each other, so Register and Remove change both.
 * Clear starts the numbering again, while Release only empties the maps.
 */
#include "Grubs/Payloads/PayloadWatcherCache.h"

#include "XBase/QelAssert.h"

namespace {

struct PayloadWatcherCacheState
{
    PayloadWatcherCacheState() { Reset(); }

    void Reset()
    {
        uCounter = 0;
        h2w.Clear();
        w2h.Clear();
        // This pair lets GetIdentifier answer 0 for a null watcher without an assertion.
        h2w.Insert(0, nullptr);
        w2h.Insert(nullptr, 0);
    }

    uint32_t uCounter = 0;
    PayloadWatcherCache::H2wMap h2w;
    PayloadWatcherCache::W2hMap w2h;
};

PayloadWatcherCacheState& PayloadWatcherCacheData()
{
    static PayloadWatcherCacheState s_state;
    return s_state;
}

}  // namespace

uint32_t PayloadWatcherCache::Register(PayloadWatcher* pWatcher)
{
    QELASSERT(pWatcher != nullptr);
    if (!pWatcher) return 0;
    PayloadWatcherCacheState& state = PayloadWatcherCacheData();
    uint32_t uIdentifier = 0;
    if (state.w2h.Search(pWatcher, &uIdentifier) == W2hMap::kResult_Success) return uIdentifier;

    // Both insertions or neither: a map that runs out of memory is left as it was.
    uIdentifier = state.uCounter + 1;
    uint32_t Result = state.w2h.Insert(pWatcher, uIdentifier);
    if (Result == W2hMap::kResult_Success) {
        Result = state.h2w.Insert(uIdentifier, pWatcher);
        if (Result != H2wMap::kResult_Success) state.w2h.Remove(pWatcher, nullptr);
    }
    QELASSERT(Result == H2wMap::kResult_Success);
    if (Result != H2wMap::kResult_Success) return 0;
    // The counter moves only once both maps hold the pair: with the counter at 4, a failed
    // registration leaves 5 for the next one.
    state.uCounter = uIdentifier;
    return uIdentifier;
}

PayloadWatcher* PayloadWatcherCache::GetWatcher(uint32_t uIdentifier)
{
    if (uIdentifier == 0) return nullptr;
    PayloadWatcher* pWatcher = nullptr;
    const uint32_t Result = PayloadWatcherCacheData().h2w.Search(uIdentifier, &pWatcher);
    QELASSERT(Result == H2wMap::kResult_Success);
    return pWatcher;
}

uint32_t PayloadWatcherCache::GetIdentifier(PayloadWatcher* pWatcher)
{
    uint32_t uIdentifier = 0;
    const uint32_t Result = PayloadWatcherCacheData().w2h.Search(pWatcher, &uIdentifier);
    QELASSERT(Result == W2hMap::kResult_Success);
    return uIdentifier;
}

uint32_t PayloadWatcherCache::Remove(PayloadWatcher* pWatcher)
{
    // Null is refused here, or it would take out the seeded pair for 0.
    if (!pWatcher) return W2hMap::kResult_KeyNotFound;
    PayloadWatcherCacheState& state = PayloadWatcherCacheData();
    uint32_t uIdentifier = 0;
    // The first removal yields the identifier that the second map needs as its key. The counter
    // stays, so a removed number is not handed out again before Clear.
    const uint32_t Result = state.w2h.Remove(pWatcher, &uIdentifier);
    if (Result != W2hMap::kResult_Success) return Result;
    return state.h2w.Remove(uIdentifier, nullptr);
}

void PayloadWatcherCache::Clear()
{
    PayloadWatcherCacheData().Reset();
}

void PayloadWatcherCache::Release()
{
    PayloadWatcherCacheState& state = PayloadWatcherCacheData();
    state.h2w.Clear();
    state.w2h.Clear();
}
