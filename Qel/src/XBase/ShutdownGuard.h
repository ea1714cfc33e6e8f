#pragma once
// The engine's shutdown guard: a process-wide flag telling that shutdown has begun, and a count of
// the code running inside guarded sections (the audio and movie updates). Such code enters before
// its work and leaves on every way out; once the flag is set nothing new enters, and shutdown is
// complete when the last section has left.
//
//     ShutdownGuard::Section section;
//     if (!section.IsEntered()) return S_OK;   // shutting down
//
// The engine's stop begins shutdown (before it releases the registered instances); its start
// clears the flag again. Any thread.

#include "XBase/QelTypes.h"

namespace ShutdownGuard {

// E_FAIL, counting nothing, once shutdown has begun; otherwise counts the caller in.
HRESULT Enter();
// Counts the caller out; only after an Enter that succeeded.
void Leave();

void BeginShutdown();
// Clears the flag for an engine that starts again; the count is left as it is.
void Reset();
bool HasShutdownBegun();
// The flag is set and no guarded section runs.
bool IsShutdownComplete();

// Enters on construction and leaves on destruction when it entered.
class Section
{
public:
    Section() : m_bEntered(XSUCCEEDED(Enter())) {}
    ~Section()
    {
        if (m_bEntered) Leave();
    }
    Section(const Section&) = delete;
    Section& operator=(const Section&) = delete;

    bool IsEntered() const { return m_bEntered; }

private:
    bool m_bEntered;
};

}  // namespace ShutdownGuard
