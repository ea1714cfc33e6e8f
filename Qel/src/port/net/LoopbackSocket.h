#pragma once
// Stand-in for the non-blocking Winsock stream sockets of the engine's developer links: a TCP
// listener bound to 127.0.0.1 and the connections it accepts, over POSIX sockets. Only programs
// on the same machine can connect. Every call returns at once, except WaitWritable, which waits
// at most the time it is given. Writes never raise SIGPIPE.

#include <cstdint>
#include <memory>

namespace port {

// A TCP socket listening on 127.0.0.1 at the port (0 lets the system choose one), blocking unless
// asked otherwise, closed on exec. -1 when it cannot be made; *pnError (may be null) then holds the
// system's reason (errno).
int OpenLoopbackListenSocket(uint16_t uPort, int nBacklog, bool bNonBlocking, int* pnError);
// The local port of a bound socket; 0 when it cannot be read.
uint16_t GetLocalPort(int fd);

class LoopbackStream
{
public:
    enum class State { Connected, Closed, Failed };

    // Takes over a connected, non-blocking socket.
    explicit LoopbackStream(int fd) : m_fd(fd) {}
    ~LoopbackStream();
    LoopbackStream(const LoopbackStream&) = delete;
    LoopbackStream& operator=(const LoopbackStream&) = delete;

    // Closed once the peer has shut the connection and every byte it sent has been read; Failed
    // after a socket error. Either one stays for good.
    State GetState();
    // Bytes received and not read yet.
    uint32_t GetBytesWaiting() const;
    // The count read (0 when nothing is waiting), or -1 on failure.
    int32_t Read(void* pBuffer, uint32_t uBytes);
    // The count the socket took (0 when its send buffer is full), or -1 on failure.
    int32_t Write(const void* pData, uint32_t uBytes);
    // Waits until the socket can take more, an error, or uMilliseconds pass.
    void WaitWritable(uint32_t uMilliseconds);

private:
    State ReadState() const;

    int m_fd;
    State m_state = State::Connected;
};

class LoopbackListener
{
public:
    // Listens on 127.0.0.1 at the port (0 lets the system choose one); null when it cannot, with
    // the system's reason in *pnError when asked for.
    static std::unique_ptr<LoopbackListener> Open(uint16_t uPort, int* pnError = nullptr);
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    uint16_t GetPort() const { return m_uPort; }
    // A connection waiting to be accepted, made non-blocking; null when none is waiting.
    std::unique_ptr<LoopbackStream> Accept();

private:
    LoopbackListener(int fd, uint16_t uPort) : m_fd(fd), m_uPort(uPort) {}

    int m_fd;
    uint16_t m_uPort;
};

}  // namespace port
