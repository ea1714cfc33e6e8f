/*
 * Implements a loopback TCP listener and its accepted streams on non-blocking POSIX sockets. Open
 * makes and binds the listening socket, Accept hands each new descriptor to a stream, and each
 * object closes the descriptor it owns. Stream calls turn "not now" into 0 and real errors into
 * -1, while GetState tells an idle connection from an ended one.
 */
#include "port/net/LoopbackSocket.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace port {

namespace {

constexpr int kBacklog = 4;

// An interrupted call counts as "not now" too: nothing was transferred, and the caller can simply
// try again.
bool WouldBlock(int nError)
{
    return nError == EAGAIN || nError == EWOULDBLOCK || nError == EINTR;
}

// Counts handed to the socket calls stay within what their results can report.
size_t Clamp(uint32_t uBytes)
{
    // Read and Write return int32_t, so a request for 3,000,000,000 bytes is cut to 2,147,483,647
    // and the count still fits.
    return std::min<uint32_t>(uBytes, INT_MAX);
}

}  // namespace

LoopbackStream::~LoopbackStream()
{
    close(m_fd);
}

LoopbackStream::State LoopbackStream::GetState()
{
    // Reading the socket's error clears it, so a failure is remembered here.
    if (m_state == State::Connected) m_state = ReadState();
    return m_state;
}

LoopbackStream::State LoopbackStream::ReadState() const
{
    int nError = 0;
    socklen_t uLength = sizeof nError;
    if (getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &nError, &uLength) != 0 || nError != 0) return State::Failed;

    pollfd entry{m_fd, POLLIN, 0};
    if (poll(&entry, 1, 0) < 0) return WouldBlock(errno) ? State::Connected : State::Failed;
    if (entry.revents & (POLLERR | POLLNVAL)) return State::Failed;
    // A hang-up alone does not end the stream, because unread bytes may remain; the peek below
    // decides.
    if (!(entry.revents & (POLLIN | POLLHUP))) return State::Connected;

    // Readable: either bytes are waiting or the peer has shut its side.
    char byte;
    // Peeking leaves the byte in the queue for Read, so checking the state never eats data.
    const ssize_t nPeeked = recv(m_fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    if (nPeeked > 0) return State::Connected;
    if (nPeeked == 0) return State::Closed;
    return WouldBlock(errno) ? State::Connected : State::Failed;
}

uint32_t LoopbackStream::GetBytesWaiting() const
{
    int nBytes = 0;
    if (ioctl(m_fd, FIONREAD, &nBytes) != 0 || nBytes < 0) return 0;
    return static_cast<uint32_t>(nBytes);
}

int32_t LoopbackStream::Read(void* pBuffer, uint32_t uBytes)
{
    // End of stream also gives 0 here, the same as nothing waiting, so callers need GetState to
    // tell them apart.
    const ssize_t nRead = recv(m_fd, pBuffer, Clamp(uBytes), MSG_DONTWAIT);
    if (nRead >= 0) return static_cast<int32_t>(nRead);
    return WouldBlock(errno) ? 0 : -1;
}

int32_t LoopbackStream::Write(const void* pData, uint32_t uBytes)
{
    // MSG_NOSIGNAL makes a write to a closed peer return an error instead of raising SIGPIPE,
    // which by default ends the process.
    const ssize_t nSent = send(m_fd, pData, Clamp(uBytes), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (nSent >= 0) return static_cast<int32_t>(nSent);
    return WouldBlock(errno) ? 0 : -1;
}

void LoopbackStream::WaitWritable(uint32_t uMilliseconds)
{
    pollfd entry{m_fd, POLLOUT, 0};
    // The cap keeps a large wait from turning negative, which poll would take as no limit.
    poll(&entry, 1, static_cast<int>(std::min<uint32_t>(uMilliseconds, INT_MAX)));
}

int OpenLoopbackListenSocket(uint16_t uPort, int nBacklog, bool bNonBlocking, int* pnError)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | (bNonBlocking ? SOCK_NONBLOCK : 0), 0);
    if (fd < 0) {
        if (pnError) *pnError = errno;
        return -1;
    }
    const int nReuse = 1;
    // Lets the port be bound again soon after a restart, while old connections still linger in
    // TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &nReuse, sizeof nReuse);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uPort);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(fd, nBacklog) != 0) {
        // Saved before close, which may overwrite errno.
        if (pnError) *pnError = errno;
        close(fd);
        return -1;
    }
    return fd;
}

uint16_t GetLocalPort(int fd)
{
    sockaddr_in address{};
    socklen_t uLength = sizeof address;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &uLength) != 0) return 0;
    return ntohs(address.sin_port);
}

std::unique_ptr<LoopbackListener> LoopbackListener::Open(uint16_t uPort, int* pnError)
{
    const int fd = OpenLoopbackListenSocket(uPort, kBacklog, true, pnError);
    if (fd < 0) return nullptr;
    // Asked of the system because a requested port of 0 is replaced by one it picks.
    const uint16_t uBound = GetLocalPort(fd);
    if (uBound == 0) {
        close(fd);
        return nullptr;
    }
    return std::unique_ptr<LoopbackListener>(new LoopbackListener(fd, uBound));
}

LoopbackListener::~LoopbackListener()
{
    close(m_fd);
}

std::unique_ptr<LoopbackStream> LoopbackListener::Accept()
{
    const int fd = accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return nullptr;
    return std::make_unique<LoopbackStream>(fd);
}

}  // namespace port
