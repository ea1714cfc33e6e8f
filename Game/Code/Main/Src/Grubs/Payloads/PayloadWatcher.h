#pragma once
// What a payload tells the object that launched it. A payload keeps only the 32-bit identifier
// of its watcher in its live run (PayloadWatcherCache.h) and finds the watcher through the cache
// when it asks the counts, is launched and ends. Every gadget has one watcher (BaseGadget::Watcher).

#include <cstdint>

class PayloadWatcher
{
public:
    // The payloads the watcher's current use means to launch, and those launched so far: a
    // payload that asks both while launching learns whether it is the last of its use.
    virtual uint32_t GetExpectedCount() = 0;
    virtual uint32_t GetLaunchedCount() = 0;
    // The payload is in play.
    virtual void OnLaunch(uint32_t uPayload) = 0;
    // The payload ends (still marked in play).
    virtual void OnEnd(uint32_t uPayload) = 0;

protected:
    ~PayloadWatcher() = default;
};
