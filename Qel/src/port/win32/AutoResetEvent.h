#pragma once
// Stand-in for an unnamed Win32 auto-reset event (CreateEvent with manual reset off and an
// unsignalled start, SetEvent, WaitForSingleObject with or without a time-out, CloseHandle), over
// a mutex, a condition variable and a flag.
//
// Set signals the event: one waiter is released and the event resets as it leaves; with no waiter
// the signal stays pending until the next Wait, which then returns at once. Signals do not count:
// two Sets with nobody waiting release one Wait. Closing is destruction; nobody may be waiting then.

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace port {

class AutoResetEvent
{
public:
    AutoResetEvent() = default;
    AutoResetEvent(const AutoResetEvent&) = delete;
    AutoResetEvent& operator=(const AutoResetEvent&) = delete;

    void Set();
    // Blocks until the event is signalled and takes the signal.
    void Wait();
    // Blocks until the event is signalled, taking the signal (true), or until the milliseconds
    // have passed on the steady clock without a signal (false). 0 is TryWait.
    bool WaitFor(uint32_t uMilliseconds);
    // Takes a pending signal without blocking; false when there was none.
    bool TryWait();

    // Whether a signal is pending, and how many threads are blocked in Wait: for tests and
    // diagnostics, stale as soon as they are read.
    bool IsSignalled() const;
    uint32_t GetWaiterCount() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_signal;
    bool m_bSignalled = false;
    uint32_t m_uWaiters = 0;
};

}  // namespace port
