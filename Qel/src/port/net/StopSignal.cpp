/*
 * Builds a stop flag on an eventfd and a socket wait that watches it. Signal makes the descriptor
 * readable, and it stays so until Reset reads the counter back to zero; waiting only polls, so one
 * signal reaches every waiter.
 */
#include "port/net/StopSignal.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace port {

StopSignal::StopSignal() : m_fd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

StopSignal::~StopSignal()
{
    if (m_fd >= 0) close(m_fd);
}

void StopSignal::Signal()
{
    const uint64_t uOne = 1;
    // A full counter is still readable, which is all a waiter looks at.
    [[maybe_unused]] const ssize_t n = write(m_fd, &uOne, sizeof uOne);
}

void StopSignal::Reset()
{
    uint64_t uCount = 0;
    [[maybe_unused]] const ssize_t n = read(m_fd, &uCount, sizeof uCount);
}

bool StopSignal::IsSignalled() const
{
    pollfd entry{m_fd, POLLIN, 0};
    return poll(&entry, 1, 0) > 0 && (entry.revents & POLLIN);
}

SocketWait WaitForSocket(int fd, short nEvents, int nMilliseconds, const StopSignal* pStop)
{
    using Clock = std::chrono::steady_clock;
    // The end is fixed once, so an interrupted wait resumes with what is left: about 70 ms after
    // 30 of 100.
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(nMilliseconds < 0 ? 0 : nMilliseconds);
    for (;;) {
        pollfd entries[2] = {{fd, nEvents, 0}, {pStop ? pStop->GetDescriptor() : -1, POLLIN, 0}};
        int nWait = -1;
        if (nMilliseconds >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            nWait = left > 0 ? static_cast<int>(left) : 0;
        }
        const int nReady = poll(entries, pStop ? 2 : 1, nWait);
        if (nReady < 0) {
            if (errno == EINTR) continue;
            return SocketWait::Failed;
        }
        // Checked before the socket, so steady traffic cannot hold off a stop.
        if (pStop && (entries[1].revents & POLLIN)) return SocketWait::Stopped;
        if (entries[0].revents & POLLNVAL) return SocketWait::Failed;
        if (entries[0].revents) return SocketWait::Ready;
        if (nReady == 0) return SocketWait::TimedOut;
    }
}

}  // namespace port
