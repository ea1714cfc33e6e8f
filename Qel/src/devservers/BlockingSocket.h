#pragma once
// Blocking stream sockets with time-outs, for the telnet console. Every wait is a poll of the
// socket bounded by its time-out and, when the socket has one, by a stop signal, so that the
// owner can end a waiting thread at once. Failures throw the operation's name as a text (a
// const char*); the owner's thread catches them. No socket is -1.

#include "port/net/StopSignal.h"

#include <netinet/in.h>

#include <cstdint>
#include <memory>

// An IPv4 address: empty, or 127.0.0.1 at a port (the developer servers never listen elsewhere).
struct SocketAddress
{
    SocketAddress();
    explicit SocketAddress(uint16_t uPort);

    uint16_t GetPort() const;
    uint32_t GetHostAddress() const;  // host byte order

    sockaddr_in address;
};

class BlockingSocket
{
public:
    static constexpr int kBacklog = 5;

    BlockingSocket() = default;
    virtual ~BlockingSocket() { Cleanup(); }
    BlockingSocket(const BlockingSocket&) = delete;
    BlockingSocket& operator=(const BlockingSocket&) = delete;

    // Waits end early, throwing as a time-out does, once the signal is set (null: none).
    void SetStopSignal(const port::StopSignal* pStop) { m_pStop = pStop; }

    void Create();
    // The system's reason for the last failed Bind or Listen (errno).
    int GetLastError() const { return m_nError; }
    void Bind(const SocketAddress& address);
    void Listen();
    // False when the wait was stopped; throws "Accept" on failure.
    bool Accept(BlockingSocket& connection, SocketAddress& peer);
    void Close();
    // Closes without throwing.
    void Cleanup();
    // Sends all of it; the length.
    uint32_t Write(const void* pData, uint32_t uBytes, int nSeconds);
    uint32_t Send(const void* pData, uint32_t uBytes, int nSeconds);
    // 0 when the peer has closed.
    uint32_t Receive(void* pBuffer, uint32_t uSize, int nSeconds);
    void GetPeerAddr(SocketAddress& address) const;
    void GetSockAddr(SocketAddress& address) const;

    bool IsOpen() const { return m_hSocket >= 0; }

protected:
    void WaitFor(short nEvents, int nSeconds, const char* pszTimeout, const char* pszFailure) const;

    int m_hSocket = -1;
    int m_nError = 0;
    const port::StopSignal* m_pStop = nullptr;
};

// A blocking socket that reads lines, echoing what it receives.
class BlockingLineSocket : public BlockingSocket
{
public:
    static constexpr uint32_t kReadBufferBytes = 1024;
    // A line is at most this many bytes with its line feed; the rest of a longer line is dropped.
    static constexpr uint32_t kMaxLineBytes = 99;

    BlockingLineSocket();

    // Fills pszLine (at least 100 bytes) with the next line without its CR LF and answers its
    // length with the line feed (at most kMaxLineBytes). Throws "ReadHeaderLine" when the peer
    // sends nothing more and "ReadHeaderLine::write" when the echo fails.
    uint32_t ReadHeaderLine(char* pszLine);
    // The text and CR LF, with a 10-second time-out.
    void WriteLine(const char* pszText);
    // Formatted into 1024 bytes, with a 10-second time-out.
    void Print(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));

    uint32_t GetBufferedBytes() const { return m_uReadBytes; }

private:
    std::unique_ptr<char[]> m_pReadBuf;
    uint32_t m_uReadBytes = 0;
};

// The line-taking step of ReadHeaderLine over a buffer: when a line feed lies within the
// uBuffered bytes, copies the line into pszLine as ReadHeaderLine does, drops it from the buffer
// (the rest moves to the front), updates uBuffered and answers the line's length; 0 otherwise.
uint32_t TakeBufferedLine(char* pBuffer, uint32_t& uBuffered, char* pszLine);
