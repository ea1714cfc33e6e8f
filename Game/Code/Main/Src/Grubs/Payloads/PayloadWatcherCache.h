#pragma once
// Identifiers for payload watchers, so that a payload's live run names its watcher without a
// pointer. One cache for the program: a counter of the identifiers handed out and two ordered
// maps, identifier to watcher and watcher to identifier (ordered by the watcher's address; only
// searched, never walked). Identifier 0 always names no watcher.
//
// Watchers register when they are made (a gadget in its constructor), so identifiers follow the
// order in which the gadget manager makes its gadgets, the same on every peer. The round's set-up
// clears the cache just before it makes the gadget manager, so the watchers of every round are
// numbered from 1. The cache owns nothing; a watcher leaves it when it goes.

#include "Grubs/Payloads/PayloadWatcher.h"

#include "XBase/XBptree.h"

#include <cstdint>

class PayloadWatcherCache
{
public:
    using H2wMap = XBptree<uint32_t, PayloadWatcher*, 8>;
    using W2hMap = XBptree<PayloadWatcher*, uint32_t, 8>;

    // The next identifier (counter + 1) for the watcher. A watcher already registered answers its
    // identifier; a null watcher is reported and answers 0.
    static uint32_t Register(PayloadWatcher* pWatcher);
    // The watcher of an identifier: null for 0 (also after Release), and null after reporting
    // "Result == H2wMap::kResult_Success" for an identifier the cache does not hold.
    static PayloadWatcher* GetWatcher(uint32_t uIdentifier);
    // The watcher's identifier, or 0 after reporting "Result == W2hMap::kResult_Success".
    static uint32_t GetIdentifier(PayloadWatcher* pWatcher);
    // Takes the watcher and its identifier out of both maps; answers the first failing result, or 0.
    static uint32_t Remove(PayloadWatcher* pWatcher);
    // Counter back to 0; both maps hold only the pair (0, no watcher).
    static void Clear();
    // Both maps emptied; the counter stays.
    static void Release();
};
