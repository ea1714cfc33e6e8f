/*
 * Streams log events to one local client over a Unix-domain socket. Open creates the socket in a
 * private folder and registers this object as the event callback; Close flushes, unregisters and
 * removes the socket. In between, OnEvent finds a client, puts the names not yet announced and
 * then the event into m_packet, and calls SendIfDue, which ships the packet when time, record
 * count or fullness calls for it. m_uAnnounced counts the names already packed and returns to 0
 * when a failed send drops the client.
 */
#include "devservers/XEventLogPipeConnection.h"

#include "devservers/DevServerSettings.h"

#include "XBase/QelAssert.h"
#include "XBase/StaticSettings.h"
#include "XBase/Win32Timer.h"
#include "port/net/StopSignal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

QEL_IMPLEMENT_CLASS(XEventLogPipeConnection, XEventLogPipeConnection, &CLSID_XEventLogPipeConnection);

namespace {

const char* const kEventLogPipeName = "Event-log pipe";

XEventLogPipeConnection::Clock g_pfnPipeClock = nullptr;

uint32_t PipeNow()
{
    // Without a clock set through SetClock, the time is the process's elapsed milliseconds.
    return g_pfnPipeClock ? g_pfnPipeClock() : Win32Timer::GetElapsedMilliseconds();
}

uint32_t ReadPipeSetting(const char* pszName, uint32_t uDefault)
{
    int32_t nValue = static_cast<int32_t>(uDefault);
    GetStaticSetting(pszName, &nValue);
    // Zero and negative settings count as unset and give the default.
    return nValue > 0 ? static_cast<uint32_t>(nValue) : uDefault;
}

// A folder of ours, made 0700 when missing; false when it is someone else's or not a folder.
bool MakePrivateFolder(const std::string& path)
{
    // An existing folder is no failure yet; the checks below decide whether it will do.
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat info;
    // lstat does not follow a symbolic link, so a link placed at this path is refused as not being
    // a folder.
    if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid()) return false;
    return (info.st_mode & 0777) == 0700 || chmod(path.c_str(), 0700) == 0;
}

bool IsAcceptablePipeName(const char* pszName)
{
    // The name becomes one file name inside the runtime folder, so nothing that could lead out of
    // it is accepted.
    return pszName && *pszName && !std::strchr(pszName, '/') && !std::strstr(pszName, "..");
}

// Removes a socket of ours left by an earlier run; false when the path holds anything else.
bool ClearStaleSocket(const std::string& path)
{
    struct stat info;
    // A missing path is the normal case and counts as cleared; any other lstat error does not.
    if (lstat(path.c_str(), &info) != 0) return errno == ENOENT;
    if (!S_ISSOCK(info.st_mode) || info.st_uid != getuid()) return false;
    return unlink(path.c_str()) == 0;
}

}  // namespace

XEventLogPipeConnection::XEventLogPipeConnection()
    : m_uSendInterval(ReadPipeSetting("QEL.EventLog.Pipe.MaxSendInterval", kDefaultSendInterval)),
      m_uBufferSize(ReadPipeSetting("QEL.EventLog.Pipe.BufferSize", kDefaultBufferSize))
{
    m_uRecordLimit = ReadPipeSetting("QEL.EventLog.Pipe.MaxPacketSize", kDefaultPacketRecords);
}

XEventLogPipeConnection::~XEventLogPipeConnection()
{
    // Does nothing if the pipe was never opened or is already closed.
    Close();
}

XEventLogPipeConnection::Clock XEventLogPipeConnection::SetClock(Clock pfnClock)
{
    // The clock is shared by all connections; answering the previous one lets a caller put it
    // back.
    const Clock pfnPrevious = g_pfnPipeClock;
    g_pfnPipeClock = pfnClock;
    return pfnPrevious;
}

// Tries QEL_RUNTIME_DIR as it stands, then "qel" under XDG_RUNTIME_DIR, then a folder under TMPDIR
// or /tmp with the user id in its name, so that users do not collide there. The first variable
// that is set decides: if its folder cannot be made private the answer is empty, and the others
// are not tried.
std::string XEventLogPipeConnection::GetRuntimeFolder()
{
    std::string folder;
    if (const char* pszRuntime = std::getenv("QEL_RUNTIME_DIR"); pszRuntime && *pszRuntime) {
        folder = pszRuntime;
    } else if (const char* pszXdg = std::getenv("XDG_RUNTIME_DIR"); pszXdg && *pszXdg) {
        folder = std::string(pszXdg) + "/qel";
    } else {
        const char* pszTemp = std::getenv("TMPDIR");
        folder = std::string(pszTemp && *pszTemp ? pszTemp : "/tmp") + "/qel-" + std::to_string(getuid());
    }
    return MakePrivateFolder(folder) ? folder : std::string();
}

// Errors are kept for misuse: E_FAIL when already open, E_INVALIDARG for a bad or overlong name.
// When the environment prevents opening, the answer is S_FALSE, and m_listenFd stays -1.
HRESULT XEventLogPipeConnection::Open(const char* pszPipeName, bool bWaitForClient)
{
    if (m_listenFd >= 0) return E_FAIL;
    if (!IsAcceptablePipeName(pszPipeName)) return E_INVALIDARG;
    if (!DevServers::AreEnabled()) {
        DevServers::ReportSwitchedOff(kEventLogPipeName);
        return S_FALSE;
    }
    const std::string folder = GetRuntimeFolder();
    if (folder.empty()) {
        DevServers::ReportWarning(kEventLogPipeName, "no private runtime folder to put the socket in");
        return S_FALSE;
    }
    const std::string path = folder + "/" + pszPipeName;
    sockaddr_un address{};
    // sun_path must also hold the terminating NUL, so a path of exactly its size is refused.
    if (path.size() >= sizeof address.sun_path) return E_INVALIDARG;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

    if (!ClearStaleSocket(path)) {
        DevServers::ReportWarning(kEventLogPipeName, "the socket's path is taken by something else");
        return S_FALSE;
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return S_FALSE;
    // The order matters: nobody can connect before listen, and by then chmod has narrowed the
    // socket file to its owner.
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || chmod(path.c_str(), 0600) != 0 ||
        listen(fd, 1) != 0) {
        DevServers::ReportListenFailure(kEventLogPipeName, path.c_str(), errno);
        close(fd);
        unlink(path.c_str());
        return S_FALSE;
    }

    m_listenFd = fd;
    m_socketPath = path;
    m_bWaitForClient = bWaitForClient;
    m_uLastSend = PipeNow();
    m_packet.Allocate(m_uBufferSize);
    // Comes last, because OnEvent relies on the listening socket and the allocated packet.
    SetEventCallback(this);
    return S_OK;
}

HRESULT XEventLogPipeConnection::Close()
{
    if (m_listenFd < 0) return S_FALSE;
    if (m_packet.GetCount() > 0) {
        // A limit of 0 makes the pending records due now, and every packet after them.
        m_uRecordLimit = 0;
        SendIfDue();
    }
    // Unregistered before the client, the socket and the buffer go, as OnEvent uses all three.
    SetEventCallback(nullptr);
    DropClient();
    close(m_listenFd);
    m_listenFd = -1;
    unlink(m_socketPath.c_str());
    m_socketPath.clear();
    m_packet.Free();
    return S_OK;
}

bool XEventLogPipeConnection::AcceptClient(int nWaitMs)
{
    if (port::WaitForSocket(m_listenFd, POLLIN, nWaitMs, nullptr) != port::SocketWait::Ready) return false;
    const int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return false;
    ucred peer{};
    socklen_t uLength = sizeof peer;
    // The kernel reports the user at the other end; a client run by another user is closed at once
    // and counts as no client.
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &uLength) != 0 || peer.uid != getuid()) {
        close(fd);
        return false;
    }
    m_clientFd = fd;
    return true;
}

bool XEventLogPipeConnection::IsClientConnected()
{
    if (m_clientFd >= 0) return true;
    // With m_bWaitForClient set, each event that finds no client can hold up the logging thread
    // for as long as kClientWaitMs.
    return AcceptClient(m_bWaitForClient ? kClientWaitMs : 0);
}

void XEventLogPipeConnection::DropClient()
{
    if (m_clientFd >= 0) close(m_clientFd);
    m_clientFd = -1;
}

void XEventLogPipeConnection::OnEvent(uint16_t uToken, const void* pData, uint32_t uBytes)
{
    // The end-of-log mark carries no data whatever its length says.
    if (uToken == kEventLogEndMark || m_listenFd < 0) return;
    // Events that arrive without a client are dropped before anything is appended.
    if (!IsClientConnected()) return;
    if (uToken >= GetRegisteredEventCount()) {
        QelAssertFailed(__FILE__, __LINE__, "uEventToken < s_LogData.m_uRegisteredEventCount");
        return;
    }
    // The record's length field has 16 bits, so longer data is dropped rather than cut.
    if (uBytes > 0xFFFF || (uBytes > 0 && !pData)) return;

    uint64_t uNeeded = EventLogPacket::EventRecordBytes(uBytes);
    // Adds up the names still owed through uToken, so that they and the event fit together. With 1
    // name announced, token 2, two 4-letter names and 8 data bytes, that is 12 + 7 + 7 = 26 bytes.
    for (uint32_t uName = m_uAnnounced; uName <= uToken; ++uName)
        uNeeded += EventLogPacket::NameRecordBytes(GetEventName(static_cast<uint16_t>(uName)));
    if (!m_packet.HasRoom(uNeeded)) {
        // Make room when a send is due; otherwise the event is dropped and nothing appended.
        SendIfDue();
        if (!m_packet.HasRoom(uNeeded)) return;
    }
    // Names go in strictly by token number, without gaps, since the reader numbers them by
    // arrival. An event with a high token therefore brings along every lower name not yet sent.
    for (; m_uAnnounced <= uToken; ++m_uAnnounced) m_packet.AppendName(GetEventName(static_cast<uint16_t>(m_uAnnounced)));
    m_packet.AppendEvent(uToken, pData, static_cast<uint16_t>(uBytes));
    SendIfDue();
}

void XEventLogPipeConnection::SendIfDue()
{
    const uint32_t uNow = PipeNow();
    // The unsigned difference stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 is 32. The
    // last test makes a nearly full packet due; with a 4096-byte buffer that is from 3584 used
    // bytes on.
    const bool bDue = uNow - m_uLastSend > m_uSendInterval || m_packet.GetCount() >= m_uRecordLimit ||
                      !m_packet.HasRoom(512);
    if (!bDue) return;
    // Set even when there is no client, so the interval starts again with each due moment.
    m_uLastSend = uNow;
    // Without a client the packet is kept for the next due send.
    if (m_clientFd < 0) return;

    m_packet.Seal();
    const uint8_t* p = m_packet.Data();
    uint32_t uLeft = m_packet.GetUsed();
    while (uLeft > 0) {
        const ssize_t nSent = send(m_clientFd, p, uLeft, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (nSent > 0) {
            p += nSent;
            uLeft -= static_cast<uint32_t>(nSent);
            continue;
        }
        // A full socket buffer is given kSendWaitMs to drain before each further attempt; the
        // limit applies to each wait, not to the packet.
        if (nSent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) &&
            port::WaitForSocket(m_clientFd, POLLOUT, kSendWaitMs, nullptr) == port::SocketWait::Ready)
            continue;
        // A client that does not take the packet in time is let go; the next one is accepted and
        // hears the names from the start.
        DropClient();
        m_uAnnounced = 0;
        break;
    }
    // Reached after success and after a dropped client alike: the unsent rest of a packet is
    // discarded, because a new client could not make sense of a packet that starts in the middle.
    m_packet.Reset();
}
