#pragma once
// Stand-in for the manual-reset stop event of the developer servers: an eventfd that stays
// readable once signalled, so every thread that waits on a socket together with it (WaitForSocket)
// wakes at once when the owner stops.

namespace port {

class StopSignal
{
public:
    StopSignal();
    ~StopSignal();
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;

    // False when the system could not make the descriptor; such a signal is never usable.
    bool IsValid() const { return m_fd >= 0; }
    void Signal();
    void Reset();
    bool IsSignalled() const;
    int GetDescriptor() const { return m_fd; }

private:
    int m_fd;
};

// What a bounded wait on a socket ended with.
enum class SocketWait
{
    Ready,     // the socket is ready (or has an error or hang-up that the next call reports)
    TimedOut,
    Stopped,   // the stop signal was set
    Failed,
};

// Waits until the descriptor has one of the poll events (POLLIN, POLLOUT), the stop signal (may be
// null) is set, or nMilliseconds pass (-1: no limit). The stop signal wins over readiness.
SocketWait WaitForSocket(int fd, short nEvents, int nMilliseconds, const StopSignal* pStop);

}  // namespace port
