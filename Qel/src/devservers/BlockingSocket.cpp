/*
 * Turns poll, accept, send and recv into blocking calls on one IPv4 stream socket that give up by
 * throwing a text. A listening socket needs Create, Bind and Listen in that order; Accept then
 * puts each new descriptor into a second, still empty BlockingSocket. Send and Receive wait
 * through WaitFor and then make one non-blocking attempt, going round again when it moved nothing.
 * On top of them, BlockingLineSocket gathers received bytes in its buffer, echoes them, and has
 * TakeBufferedLine cut lines from the front.
 */
#include "devservers/BlockingSocket.h"

#include "XBase/QelAssert.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// True for errors that mean no data moved but the socket is still usable, so the caller polls
// again instead of throwing.
bool IsRetryableSocketError(int nError)
{
    return nError == EAGAIN || nError == EWOULDBLOCK || nError == EINTR;
}

}  // namespace

SocketAddress::SocketAddress() : address{}
{
    address.sin_family = AF_INET;
}

SocketAddress::SocketAddress(uint16_t uPort) : SocketAddress()
{
    address.sin_port = htons(uPort);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
}

uint16_t SocketAddress::GetPort() const
{
    return ntohs(address.sin_port);
}

uint32_t SocketAddress::GetHostAddress() const
{
    return ntohl(address.sin_addr.s_addr);
}

void BlockingSocket::Create()
{
    if (m_hSocket != -1) QelAssertFailed(__FILE__, __LINE__, "m_hSocket == 0");
    m_hSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_hSocket < 0) throw "Create";
}

void BlockingSocket::Bind(const SocketAddress& address)
{
    if (m_hSocket == -1) QelAssertFailed(__FILE__, __LINE__, "m_hSocket != 0");
    const int nReuse = 1;
    // Has to precede bind to take effect: it lets a restarted server take its port while old
    // connections still linger in TIME_WAIT. The result is not checked, since bind reports a port
    // that cannot be had.
    setsockopt(m_hSocket, SOL_SOCKET, SO_REUSEADDR, &nReuse, sizeof nReuse);
    if (bind(m_hSocket, reinterpret_cast<const sockaddr*>(&address.address), sizeof address.address) != 0) {
        // Saved before the throw, because later system calls on the way to the handler may
        // overwrite errno.
        m_nError = errno;
        throw "Bind";
    }
}

void BlockingSocket::Listen()
{
    if (m_hSocket == -1) QelAssertFailed(__FILE__, __LINE__, "m_hSocket != 0");
    if (listen(m_hSocket, kBacklog) != 0) {
        m_nError = errno;
        throw "Listen";
    }
}

void BlockingSocket::WaitFor(short nEvents, int nSeconds, const char* pszTimeout, const char* pszFailure) const
{
    // The time-out goes down in milliseconds, so 10 seconds become 10000. A stop throws the same
    // text as a time-out, and the caller cannot tell them apart by it.
    switch (port::WaitForSocket(m_hSocket, nEvents, nSeconds * 1000, m_pStop)) {
    case port::SocketWait::Ready:
        return;
    case port::SocketWait::TimedOut:
    case port::SocketWait::Stopped:
        throw pszTimeout;
    case port::SocketWait::Failed:
        throw pszFailure;
    }
}

bool BlockingSocket::Accept(BlockingSocket& connection, SocketAddress& peer)
{
    if (m_hSocket == -1) QelAssertFailed(__FILE__, __LINE__, "m_hSocket != 0");
    if (connection.m_hSocket != -1) QelAssertFailed(__FILE__, __LINE__, "sConnect.m_hSocket == 0");
    for (;;) {
        const port::SocketWait wait = port::WaitForSocket(m_hSocket, POLLIN, -1, m_pStop);
        if (wait == port::SocketWait::Stopped) return false;
        // The wait has no time-out of its own, so any result other than Ready or Stopped counts as
        // a failure.
        if (wait != port::SocketWait::Ready) throw "Accept";
        socklen_t uLength = sizeof peer.address;
        const int fd = accept4(m_hSocket, reinterpret_cast<sockaddr*>(&peer.address), &uLength, SOCK_CLOEXEC);
        if (fd >= 0) {
            // Only the descriptor is handed over; the connection keeps its own stop signal, which
            // its owner sets separately.
            connection.m_hSocket = fd;
            return true;
        }
        // A client may give up between the poll and accept4 (ECONNABORTED). That costs only this
        // connection, so the loop waits for the next one.
        if (!IsRetryableSocketError(errno) && errno != ECONNABORTED) throw "Accept";
    }
}

void BlockingSocket::Close()
{
    if (m_hSocket == -1) QelAssertFailed(__FILE__, __LINE__, "m_hSocket != 0");
    const int fd = m_hSocket;
    // Forgotten before close is called: if close fails and this throws, the destructor's Cleanup
    // finds -1 and does not close the same number twice.
    m_hSocket = -1;
    if (fd >= 0 && close(fd) != 0) throw "Close";
}

void BlockingSocket::Cleanup()
{
    if (m_hSocket >= 0) close(m_hSocket);
    m_hSocket = -1;
}

// Repeats Send until nothing is left, as one Send may take only part of the data. The time-out
// covers each Send and not the whole, so a slow peer can stretch the call well past nSeconds. With
// 0 bytes the socket is not touched.
uint32_t BlockingSocket::Write(const void* pData, uint32_t uBytes, int nSeconds)
{
    const char* p = static_cast<const char*>(pData);
    uint32_t uLeft = uBytes;
    while (uLeft > 0) {
        const uint32_t uSent = Send(p, uLeft, nSeconds);
        p += uSent;
        uLeft -= uSent;
    }
    return uBytes;
}

uint32_t BlockingSocket::Send(const void* pData, uint32_t uBytes, int nSeconds)
{
    if (m_hSocket == -1) QelAssertFailed(__FILE__, __LINE__, "m_hSocket != 0");
    if (m_hSocket < 0) throw "Send";
    for (;;) {
        WaitFor(POLLOUT, nSeconds, "Send timeout", "Send");
        // MSG_DONTWAIT keeps all waiting in WaitFor, where the time-out and the stop signal apply.
        // MSG_NOSIGNAL turns a closed peer into an EPIPE error; otherwise SIGPIPE could end the
        // process.
        const ssize_t nSent = send(m_hSocket, pData, uBytes, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (nSent >= 0) return static_cast<uint32_t>(nSent);
        if (!IsRetryableSocketError(errno)) throw "Send";
    }
}

uint32_t BlockingSocket::Receive(void* pBuffer, uint32_t uSize, int nSeconds)
{
    if (m_hSocket == -1) QelAssertFailed(__FILE__, __LINE__, "m_hSocket != 0");
    if (m_hSocket < 0) throw "Receive";
    for (;;) {
        WaitFor(POLLIN, nSeconds, "Receive timeout", "Receive");
        const ssize_t nRead = recv(m_hSocket, pBuffer, uSize, MSG_DONTWAIT);
        if (nRead >= 0) return static_cast<uint32_t>(nRead);
        // Going round again starts a fresh wait with the full time-out.
        if (!IsRetryableSocketError(errno)) throw "Receive";
    }
}

void BlockingSocket::GetPeerAddr(SocketAddress& address) const
{
    socklen_t uLength = sizeof address.address;
    if (getpeername(m_hSocket, reinterpret_cast<sockaddr*>(&address.address), &uLength) != 0) throw "GetPeerName";
}

void BlockingSocket::GetSockAddr(SocketAddress& address) const
{
    socklen_t uLength = sizeof address.address;
    if (getsockname(m_hSocket, reinterpret_cast<sockaddr*>(&address.address), &uLength) != 0) throw "GetSockName";
}

uint32_t TakeBufferedLine(char* pBuffer, uint32_t& uBuffered, char* pszLine)
{
    // Searches just the filled part of the buffer; what lies beyond uBuffered is left over from
    // earlier lines.
    const char* pFeed = static_cast<const char*>(std::memchr(pBuffer, '\n', uBuffered));
    if (!pFeed) return 0;
    const uint32_t uFeed = static_cast<uint32_t>(pFeed - pBuffer);
    if (uFeed == 0) QelAssertFailed(__FILE__, __LINE__, "(pch2) > m_pReadBuf");
    if (uFeed > 0 && pBuffer[uFeed - 1] != '\r') QelAssertFailed(__FILE__, __LINE__, "*(pch2 - 1) == '\\r'");

    // The whole line leaves the buffer; at most kMaxLineBytes of it reach the caller.
    const uint32_t uLine = uFeed + 1;
    const uint32_t uCopied = uLine < BlockingLineSocket::kMaxLineBytes ? uLine : BlockingLineSocket::kMaxLineBytes;
    std::memcpy(pszLine, pBuffer, uCopied);
    pszLine[uCopied >= 2 ? uCopied - 2 : 0] = '\0';
    // memmove, since the remainder and its new place can overlap.
    std::memmove(pBuffer, pBuffer + uLine, uBuffered - uLine);
    uBuffered -= uLine;
    return uCopied;
}

BlockingLineSocket::BlockingLineSocket() : m_pReadBuf(std::make_unique<char[]>(kReadBufferBytes)) {}

uint32_t BlockingLineSocket::ReadHeaderLine(char* pszLine)
{
    for (;;) {
        // Asked before receiving, because one Receive may bring several lines; the later ones are
        // answered from the buffer without waiting.
        if (const uint32_t uLength = TakeBufferedLine(m_pReadBuf.get(), m_uReadBytes, pszLine)) return uLength;
        // A full buffer without a line feed can never make a line: it is dropped.
        if (m_uReadBytes == kReadBufferBytes) m_uReadBytes = 0;
        // The size is at least 1 here, as a full buffer was just emptied. That matters because a 0
        // from Receive is taken to mean that the peer has closed.
        const uint32_t uReceived = Receive(m_pReadBuf.get() + m_uReadBytes, kReadBufferBytes - m_uReadBytes, 1000);
        if (uReceived < 1) throw "ReadHeaderLine";
        try {
            // Only the new bytes are echoed, and they are counted into the buffer after the echo
            // has succeeded.
            Write(m_pReadBuf.get() + m_uReadBytes, uReceived, 10);
        } catch (const char*) {
            throw "ReadHeaderLine::write";
        }
        m_uReadBytes += uReceived;
    }
}

void BlockingLineSocket::WriteLine(const char* pszText)
{
    char szLine[kReadBufferBytes];
    const int n = std::snprintf(szLine, sizeof szLine, "%s\r\n", pszText);
    // snprintf answers the length the whole text would have had, so it is cut to the 1023 bytes
    // that szLine can really hold; an encoding error (negative) sends nothing.
    Write(szLine, static_cast<uint32_t>(n < 0 ? 0 : (n < static_cast<int>(sizeof szLine) ? n : sizeof szLine - 1)), 10);
}

void BlockingLineSocket::Print(const char* pszFormat, ...)
{
    char szText[kReadBufferBytes];
    va_list args;
    va_start(args, pszFormat);
    const int n = std::vsnprintf(szText, sizeof szText, pszFormat, args);
    va_end(args);
    Write(szText, static_cast<uint32_t>(n < 0 ? 0 : (n < static_cast<int>(sizeof szText) ? n : sizeof szText - 1)), 10);
}
