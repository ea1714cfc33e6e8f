/*
 * Keeps a two-way table between data trees and small numbers, so that a tree can be named by a
 * plain integer. Add writes the same pair into both maps, and Hash and Find each search one of
 * them. Since the maps mirror each other, a change to one must be made in the other too.
 */
#include "Grubs/Gadgets/TweakCache.h"

#include "XBase/QelAssert.h"

namespace {

struct TweakCacheState
{
    uint32_t uCounter = 0;
    TweakCache::H2dMap h2d;
    TweakCache::D2hMap d2h;
};

TweakCacheState& TweakCacheData()
{
    static TweakCacheState s_state;
    return s_state;
}

}  // namespace

uint32_t TweakCache::Add(const QelScript::Datum* pDatum)
{
    QELASSERT(pDatum != nullptr);
    if (!pDatum) return 0;
    TweakCacheState& state = TweakCacheData();
    const QelPtr<const QelScript::Datum> pTree(pDatum);
    uint32_t uHash = 0;
    // Adding a tree twice yields its first hash and leaves the counter alone.
    if (state.d2h.Search(pTree, &uHash) == D2hMap::kResult_Success) return uHash;

    // Both insertions or neither: a map that runs out of memory is left as it was.
    uHash = state.uCounter + 1;
    uint32_t Result = state.d2h.Insert(pTree, uHash);
    if (Result == D2hMap::kResult_Success) {
        Result = state.h2d.Insert(uHash, pTree);
        if (Result != H2dMap::kResult_Success) state.d2h.Remove(pTree, nullptr);
    }
    QELASSERT(Result == H2dMap::kResult_Success);
    if (Result != H2dMap::kResult_Success) return 0;
    // The counter moves only once both maps hold the pair. With it at 4, a failed add of 5 leaves
    // 4, and the next add tries 5 again.
    state.uCounter = uHash;
    return uHash;
}

uint32_t TweakCache::Hash(const QelScript::Datum* pDatum, uint32_t& uHash)
{
    const uint32_t Result = TweakCacheData().d2h.Search(QelPtr<const QelScript::Datum>(pDatum), &uHash);
    QELASSERT(Result == D2hMap::kResult_Success);
    return Result;
}

const QelScript::Datum* TweakCache::Find(uint32_t uHash)
{
    if (uHash == 0) return nullptr;
    QelPtr<const QelScript::Datum> pTree;
    const uint32_t Result = TweakCacheData().h2d.Search(uHash, &pTree);
    QELASSERT(Result == H2dMap::kResult_Success);
    // The local reference ends with this call; the returned plain pointer relies on the one held
    // in the map, so it must not outlive the entry.
    return pTree;
}

uint32_t TweakCache::Remove(const QelScript::Datum* pDatum)
{
    TweakCacheState& state = TweakCacheData();
    uint32_t uHash = 0;
    // The first removal also yields the hash, which is the key needed for the second map.
    const uint32_t Result = state.d2h.Remove(QelPtr<const QelScript::Datum>(pDatum), &uHash);
    if (Result != D2hMap::kResult_Success) return Result;
    return state.h2d.Remove(uHash, nullptr);
}

void TweakCache::Clear()
{
    // Restarting at 0 is sound only together with emptying the maps, as old entries would
    // otherwise share numbers with new ones.
    TweakCacheData().uCounter = 0;
    Release();
}

void TweakCache::Release()
{
    TweakCacheState& state = TweakCacheData();
    state.h2d.Clear();
    state.d2h.Clear();
}

uint32_t TweakCache::GetCount()
{
    return TweakCacheData().h2d.Size();
}
