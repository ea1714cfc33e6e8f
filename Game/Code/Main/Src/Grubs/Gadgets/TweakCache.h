#pragma once
// Numbers for the equipment and payload data trees. Live runs are raw bytes and hold no
// pointers, so an object that reads its tuning from a data tree keeps the tree's hash in its run
// and finds the tree again by it after a restore. The equipment and payload loaders add the
// trees; gadgets, payloads and creature posers look them up.
//
// One cache for the program: a counter of the hashes handed out and two ordered maps, hash to
// tree and tree to hash (ordered by the tree's address). The maps are only searched, never
// walked, so their order can differ between peers without effect; hashes follow the order in
// which the trees are added, which every peer shares. The match flow clears the cache before
// each round's data is loaded, so hashes run from 1 in every round; 0 is never handed out and
// stands for no tree.

#include "QelScript/Datum.h"
#include "XBase/QelPtr.h"
#include "XBase/XBptree.h"

#include <cstdint>

class TweakCache
{
public:
    using H2dMap = XBptree<uint32_t, QelPtr<const QelScript::Datum>, 8>;
    using D2hMap = XBptree<QelPtr<const QelScript::Datum>, uint32_t, 8>;

    // The next hash (counter + 1) for the tree; the cache holds a reference on it until it is
    // removed or the cache cleared. A tree already in the cache answers the hash it has; a null
    // tree is reported and answers 0.
    static uint32_t Add(const QelScript::Datum* pDatum);
    // The tree's hash into uHash; a tree not in the cache reports "Result == D2hMap::kResult_Success"
    // and leaves uHash alone. Answers the map's result.
    static uint32_t Hash(const QelScript::Datum* pDatum, uint32_t& uHash);
    // The tree of a hash (the cache keeps it alive), or null: hash 0 quietly, any other hash not in
    // the cache after reporting "Result == H2dMap::kResult_Success".
    static const QelScript::Datum* Find(uint32_t uHash);
    // Takes the tree and its hash out of both maps; answers the first failing result, or 0.
    static uint32_t Remove(const QelScript::Datum* pDatum);
    // Counter back to 0 and both maps emptied.
    static void Clear();
    // Both maps emptied; the counter stays, so later hashes never repeat earlier ones.
    static void Release();

    static uint32_t GetCount();
};
