#include "devservers/XHttpServer.h"

#include "devservers/DevServerSettings.h"
#include "devservers/HttpRequest.h"

#include "XBase/QelmoImpl.h"
#include "XBase/StaticSettings.h"
#include "XBase/XMemStorage.h"
#include "XBase/XRootPublisher.h"
#include "XBase/XString.h"
#include "XBase/XTextStream.h"
#include "XCtr/ThreadName.h"
#include "port/net/LoopbackSocket.h"
#include "port/net/StopSignal.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <poll.h>
#include <string_view>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

QEL_IMPLEMENT_SINGLETON_CLASS(XHttpServer, XHttpServer, &CLSID_XHttpServer);

// What outlives a client thread's view of the server: the totals (read by the statistics page)
// and the page publisher.
struct HttpServerShared
{
    std::atomic<uint32_t> uRequests{0};
    std::atomic<uint32_t> uBytesSent{0};
    std::atomic<uint32_t> uBytesReceived{0};

    std::mutex publisherLock;
    QelPtr<IXPublisher> pPublisher;

    QelPtr<IXPublisher> TakePublisher()
    {
        std::lock_guard lock(publisherLock);
        return pPublisher;
    }
};

// One connection from accept until its reply has gone: the request bytes collected so far (at
// most 4095 and a terminator) and the time by which the whole request must have arrived. It owns
// its socket.
struct HttpConnection
{
    static constexpr uint32_t kRequestBuffer = 4096;

    HttpConnection() = default;
    HttpConnection(int fdAccepted, std::chrono::steady_clock::time_point requestDeadline)
        : fd(fdAccepted), deadline(requestDeadline), pRequest(std::make_unique<char[]>(kRequestBuffer))
    {
    }
    HttpConnection(HttpConnection&& other) noexcept { *this = std::move(other); }
    HttpConnection& operator=(HttpConnection&& other) noexcept
    {
        std::swap(fd, other.fd);
        std::swap(uUsed, other.uUsed);
        std::swap(deadline, other.deadline);
        std::swap(pRequest, other.pRequest);
        return *this;
    }
    ~HttpConnection()
    {
        if (fd >= 0) close(fd);
    }

    int fd = -1;
    uint32_t uUsed = 0;
    std::chrono::steady_clock::time_point deadline;
    std::unique_ptr<char[]> pRequest;
};

// One run of the server, from Start to Stop, shared by the accepting thread and every client.
// The accepting thread collects every request whole and queues it; client threads (at most
// kMaxClients) take requests from the queue until it is empty, so a peer that sends slowly holds
// no client thread.
struct HttpServerRun
{
    std::shared_ptr<HttpServerShared> pShared;
    std::string root;
    port::StopSignal stop;
    int listenFd = -1;
    uint16_t uPort = 0;
    std::chrono::milliseconds requestLimit{0};

    std::mutex lock;
    std::condition_variable changed;
    uint32_t uClients = 0;
    bool bRootDone = false;
    std::deque<HttpConnection> waiting;  // whole requests that no client thread has taken yet
    bool bAcceptPaused = false;          // the accepting thread holds all the connections it may
    port::StopSignal taken;              // set when a client takes a request while accepting is paused

    ~HttpServerRun()
    {
        if (listenFd >= 0) close(listenFd);
    }
};

namespace {

constexpr uint32_t kHttpPiece = 1024;
// Connections the server holds at once (arriving or waiting for a client thread); more wait in
// the listen backlog.
constexpr size_t kHttpMaxConnections = 256;
constexpr int kHttpNetworkWaitMs = 10000;
constexpr auto kHttpClientWait = std::chrono::milliseconds(5000);
constexpr auto kHttpRootWait = std::chrono::milliseconds(10000);
const char* const kHttpServerName = "HTTP server";

// The live server's shared block, for the statistics page; null while no server exists.
std::mutex g_httpStatisticsLock;
std::shared_ptr<HttpServerShared> g_pHttpStatistics;

bool SendHttpBytes(HttpServerRun& run, int fd, const void* pData, size_t uBytes)
{
    const char* p = static_cast<const char*>(pData);
    while (uBytes > 0) {
        if (port::WaitForSocket(fd, POLLOUT, kHttpNetworkWaitMs, &run.stop) != port::SocketWait::Ready) return false;
        const ssize_t nSent = send(fd, p, uBytes, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (nSent < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
            return false;
        }
        p += nSent;
        uBytes -= static_cast<size_t>(nSent);
    }
    return true;
}

// A whole response: status line, headers that give the body's type and length, and a body that
// names the status for a person reading it.
void SendHttpErrorPage(HttpServerRun& run, int fd, uint32_t uStatus)
{
    const char* const pszStatus = GetHttpStatusText(uStatus);
    char szBody[128];
    const int nBody = std::snprintf(szBody, sizeof szBody, "<body><h1>%s</h1></body>", pszStatus);
    char szReply[256];
    const int nReply = std::snprintf(szReply, sizeof szReply,
                                     "HTTP/1.0 %s\r\nContent-Type: text/html\r\nContent-Length: %d\r\n\r\n%s",
                                     pszStatus, nBody, szBody);
    SendHttpBytes(run, fd, szReply, static_cast<size_t>(nReply));
}

// Sends the header and then the body that readPiece (buffer, size: bytes read, 0 at the end, -1
// on failure) gives piece by piece. The first piece is read before the header goes, so a source
// that cannot be read at all answers 500; a later failure ends the reply short. Answers the bytes
// of the body sent.
template <class ReadPiece>
uint32_t SendHttpReply(HttpServerRun& run, int fd, const char* pHeader, size_t uHeader, ReadPiece readPiece)
{
    char piece[kHttpPiece];
    ssize_t nRead = readPiece(piece, sizeof piece);
    if (nRead < 0) {
        SendHttpErrorPage(run, fd, kHttpStatus_InternalError);
        return 0;
    }
    if (!SendHttpBytes(run, fd, pHeader, uHeader)) return 0;
    uint32_t uSent = 0;
    while (nRead > 0 && SendHttpBytes(run, fd, piece, static_cast<size_t>(nRead))) {
        uSent += static_cast<uint32_t>(nRead);
        nRead = readPiece(piece, sizeof piece);
    }
    return uSent;
}

// The generated page: the no-cache header, then the stream from its start.
uint32_t SendHttpStream(HttpServerRun& run, int fd, IXStream* pPage)
{
    static const char kHeader[] = "HTTP/1.0 200 OK\r\nPragma: no-cache\r\n\r\n";
    pPage->Seek(0, kSeekSet, nullptr);
    return SendHttpReply(run, fd, kHeader, sizeof kHeader - 1, [pPage](char* pPiece, uint32_t uSize) -> ssize_t {
        uint32_t uRead = 0;
        return XFAILED(pPage->Read(pPiece, uSize, &uRead)) ? -1 : static_cast<ssize_t>(uRead);
    });
}

// The regular file that the path names below the root, opened for reading; -1 when the path does
// not start with "/", leaves the root (also through a link), or names anything but a regular file.
int OpenHttpFile(const std::string& root, const char* pszPath)
{
    if (pszPath[0] != '/') return -1;
    char szRoot[PATH_MAX];
    char szFile[PATH_MAX];
    if (!realpath(root.c_str(), szRoot)) return -1;
    const std::string name = root + pszPath;
    if (!realpath(name.c_str(), szFile)) return -1;
    const size_t uRootLength = std::strlen(szRoot);
    const bool bRootIsSlash = uRootLength == 1;
    if (std::strncmp(szFile, szRoot, uRootLength) != 0 || (!bRootIsSlash && szFile[uRootLength] != '/')) return -1;

    // Non-blocking, so that a FIFO cannot hold the thread in open.
    const int fd = open(szFile, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return -1;
    }
    return fd;
}

uint32_t ServeHttpFile(HttpServerRun& run, int fd, const char* pszPath)
{
    const int file = OpenHttpFile(run.root, pszPath);
    if (file < 0) {
        SendHttpErrorPage(run, fd, kHttpStatus_NotFound);
        return 0;
    }
    struct stat info;
    fstat(file, &info);
    char szHeader[512];
    const int nHeader = std::snprintf(szHeader, sizeof szHeader,
                                      "HTTP/1.0 200 OK\r\nExpires: Sun, 06 Nov 1994 08:49:37 GMT\r\nMIME-Version: "
                                      "1.0\r\nContent-Type: %s\r\nContent-length:%lld\r\n\r\n",
                                      "text/html", static_cast<long long>(info.st_size));
    const uint32_t uSent = SendHttpReply(run, fd, szHeader, static_cast<size_t>(nHeader),
                                         [file](char* pPiece, uint32_t uSize) { return read(file, pPiece, uSize); });
    close(file);
    return uSent;
}

// GET: the publisher's page when it answers (a publisher that throws has failed), else the file.
uint32_t AnswerHttpGet(HttpServerRun& run, int fd, const char* pszPath)
{
    const QelPtr<IXPublisher> pPublisher = run.pShared->TakePublisher();
    const QelPtr<XMemoryStream> pPage = XMemoryStream::Create();
    bool bPublished = true;
    if (pPublisher) {
        try {
            bPublished = XSUCCEEDED(pPublisher->Publish(pszPath, pPage));
        } catch (...) {
            bPublished = false;
        }
    }
    return bPublished ? SendHttpStream(run, fd, pPage) : ServeHttpFile(run, fd, pszPath);
}

void ServeHttpClient(HttpServerRun& run, const HttpConnection& connection)
{
    run.pShared->uRequests += 1;
    run.pShared->uBytesReceived += connection.uUsed;
    HttpRequest parsed;
    const uint32_t uStatus = ParseHttpRequest(connection.pRequest.get(), connection.uUsed, parsed);
    if (uStatus != kHttpStatus_OK) {
        SendHttpErrorPage(run, connection.fd, uStatus);
    } else if (parsed.method == HttpMethod::Post) {
        // The body is not read, and the reply does not count towards the bytes sent.
        ServeHttpFile(run, connection.fd, "/home.html");
    } else {
        run.pShared->uBytesSent += AnswerHttpGet(run, connection.fd, parsed.szPath);
    }
}

// A client thread: serves waiting requests until none is left, then ends.
void RunHttpClient(std::shared_ptr<HttpServerRun> pRun)
{
    HttpServerRun& run = *pRun;
    for (;;) {
        HttpConnection connection;
        {
            std::lock_guard lock(run.lock);
            if (run.waiting.empty() || run.stop.IsSignalled()) {
                if (--run.uClients == 0) run.changed.notify_all();
                return;
            }
            connection = std::move(run.waiting.front());
            run.waiting.pop_front();
            if (run.bAcceptPaused) run.taken.Signal();
        }
        ServeHttpClient(run, connection);
    }
}

// Queues a whole request and starts a client thread for it unless kMaxClients run already.
void HandHttpRequestOver(const std::shared_ptr<HttpServerRun>& pRun, HttpConnection connection)
{
    HttpServerRun& run = *pRun;
    std::lock_guard lock(run.lock);
    run.waiting.push_back(std::move(connection));
    if (run.uClients >= XHttpServer::kMaxClients) return;
    try {
        std::thread(&RunHttpClient, pRun).detach();
        ++run.uClients;
    } catch (const std::system_error&) {
        // Without a running client the request would wait for ever: drop it.
        if (run.uClients == 0) run.waiting.pop_back();
    }
}

enum class HttpArrival
{
    Arriving,
    Whole,    // the header ended, the buffer is full, or the peer stopped sending
    Dropped,  // the peer went without a request, or its time ran out
};

HttpArrival ReceiveHttpRequestBytes(HttpConnection& connection)
{
    char* const pRequest = connection.pRequest.get();
    const uint32_t uBefore = connection.uUsed;
    const ssize_t nRead =
        recv(connection.fd, pRequest + uBefore, HttpConnection::kRequestBuffer - 1 - uBefore, MSG_DONTWAIT);
    if (nRead < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? HttpArrival::Arriving : HttpArrival::Dropped;
    if (nRead == 0) return uBefore > 0 ? HttpArrival::Whole : HttpArrival::Dropped;
    connection.uUsed += static_cast<uint32_t>(nRead);
    pRequest[connection.uUsed] = '\0';
    if (connection.uUsed == HttpConnection::kRequestBuffer - 1) return HttpArrival::Whole;
    // Only the new bytes and the three before them can complete the header's end.
    const std::string_view tail(pRequest + (uBefore > 3 ? uBefore - 3 : 0), pRequest + connection.uUsed);
    const bool bEnded = tail.find("\r\n\r\n") != std::string_view::npos || tail.find("\n\n") != std::string_view::npos;
    return bEnded ? HttpArrival::Whole : HttpArrival::Arriving;
}

// Pauses accepting while the server holds kHttpMaxConnections; answers how many more it may take.
size_t HttpConnectionRoom(HttpServerRun& run, size_t uArriving)
{
    std::lock_guard lock(run.lock);
    const size_t uHeld = uArriving + run.waiting.size();
    run.bAcceptPaused = uHeld >= kHttpMaxConnections;
    return run.bAcceptPaused ? 0 : kHttpMaxConnections - uHeld;
}

void AcceptHttpConnections(HttpServerRun& run, std::vector<HttpConnection>& arriving, size_t uRoom)
{
    for (; uRoom > 0; --uRoom) {
        const int fd = accept4(run.listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) return;
        arriving.emplace_back(fd, std::chrono::steady_clock::now() + run.requestLimit);
    }
}

// Reads what arrived, hands whole requests over and drops peers whose time ran out.
void CollectHttpRequests(const std::shared_ptr<HttpServerRun>& pRun, std::vector<HttpConnection>& arriving,
                         const pollfd* pEntries)
{
    const auto now = std::chrono::steady_clock::now();
    size_t uKept = 0;
    for (size_t i = 0; i < arriving.size(); ++i) {
        HttpConnection& connection = arriving[i];
        HttpArrival arrival = pEntries[i].revents ? ReceiveHttpRequestBytes(connection) : HttpArrival::Arriving;
        if (arrival == HttpArrival::Arriving && now >= connection.deadline) arrival = HttpArrival::Dropped;
        if (arrival == HttpArrival::Whole) {
            HandHttpRequestOver(pRun, std::move(connection));
        } else if (arrival == HttpArrival::Arriving) {
            arriving[uKept++] = std::move(connection);
        }
    }
    arriving.erase(arriving.begin() + static_cast<std::ptrdiff_t>(uKept), arriving.end());
}

// Milliseconds until the first arriving request's time runs out (rounded up); -1 with none.
int MillisecondsToHttpDeadline(const std::vector<HttpConnection>& arriving)
{
    if (arriving.empty()) return -1;
    auto first = arriving.front().deadline;
    for (const HttpConnection& connection : arriving) first = std::min(first, connection.deadline);
    const auto left = first - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return 0;
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

// The accepting thread: one poll over the stop signal, the listening socket and every connection
// whose request is still arriving.
void RunHttpRoot(std::shared_ptr<HttpServerRun> pRun)
{
    SetThreadNameForDebugger("QEL HTTP root thread");
    HttpServerRun& run = *pRun;
    constexpr size_t kFixedEntries = 3;
    std::vector<HttpConnection> arriving;
    std::vector<pollfd> entries;
    for (;;) {
        const size_t uRoom = HttpConnectionRoom(run, arriving.size());
        entries.assign({{run.stop.GetDescriptor(), POLLIN, 0},
                        {run.taken.GetDescriptor(), POLLIN, 0},
                        {uRoom > 0 ? run.listenFd : -1, POLLIN, 0}});
        for (const HttpConnection& connection : arriving) entries.push_back({connection.fd, POLLIN, 0});
        if (poll(entries.data(), entries.size(), MillisecondsToHttpDeadline(arriving)) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (entries[0].revents) break;
        if (entries[1].revents) run.taken.Reset();
        CollectHttpRequests(pRun, arriving, entries.data() + kFixedEntries);
        if (entries[2].revents) AcceptHttpConnections(run, arriving, uRoom);
    }

    arriving.clear();
    std::unique_lock lock(run.lock);
    run.waiting.clear();
    if (!run.changed.wait_for(lock, kHttpClientWait, [&] { return run.uClients == 0; }))
        DevServers::ReportWarning(kHttpServerName, "one or more client threads did not exit");
    run.bRootDone = true;
    run.changed.notify_all();
}

// The "http" service's port from the system's services table, else 80.
uint16_t DefaultHttpPort()
{
    servent entry;
    servent* pEntry = nullptr;
    char buffer[1024];
    if (getservbyname_r("http", "tcp", &entry, buffer, sizeof buffer, &pEntry) == 0 && pEntry)
        return ntohs(static_cast<uint16_t>(pEntry->s_port));
    return 80;
}

// The settings row "QEL.HttpPort", else 18080: an unprivileged port, so no root rights are needed.
uint16_t ConfiguredHttpPort()
{
    int32_t nPort = 18080;
    GetStaticSetting("QEL.HttpPort", &nPort);
    return (nPort > 0 && nPort <= 65535) ? static_cast<uint16_t>(nPort) : 18080;
}

void SetHttpHostName(const char* pszName)
{
    Qelmo::Get()->SetHostName(XString(pszName));
}

}  // namespace

XHttpServer::XHttpServer() : m_pShared(std::make_shared<HttpServerShared>())
{
    {
        std::lock_guard lock(g_httpStatisticsLock);
        if (g_pHttpStatistics) QelAssertFailed(__FILE__, __LINE__, "c_pInstance == 0");
        g_pHttpStatistics = m_pShared;
    }
    c_class.SetCallback(&XHttpServer::PublishStatistics);

    void* pv = nullptr;
    if (IXUnknown* pRoot = Qelmo::Get()->GetInstance(CLSID_XRootPublisher);
        pRoot && XSUCCEEDED(pRoot->QueryInterface(IID_IXPublisher, &pv))) {
        m_pShared->pPublisher.Attach(static_cast<IXPublisher*>(pv));
    }

    if (!DevServers::AreEnabled()) {
        DevServers::ReportSwitchedOff(kHttpServerName);
        return;
    }
    const char* pszQel = std::getenv("QEL");
    if (!pszQel || !*pszQel) {
        DevServers::ReportWarning(kHttpServerName, "off, QEL does not name the folder of the web pages");
        return;
    }
    const std::string root = std::string(pszQel) + "/www/";
    if (root.size() > kMaxRoot) {
        DevServers::ReportWarning(kHttpServerName, "off, the web-page folder's name is too long");
        return;
    }
    Start(DevServers::PortFromEnvironment("QEL_HTTP_PORT", ConfiguredHttpPort()), root.c_str());
}

XHttpServer::~XHttpServer()
{
    if (m_pRun) Stop();
    std::lock_guard lock(g_httpStatisticsLock);
    if (g_pHttpStatistics == m_pShared) g_pHttpStatistics = nullptr;
}

HRESULT XHttpServer::Start(uint16_t uPort, const char* pszRoot)
{
    return Listen(uPort != 0 ? uPort : DefaultHttpPort(), uPort, pszRoot);
}

HRESULT XHttpServer::StartOnFreePort(const char* pszRoot)
{
    return Listen(0, 0, pszRoot);
}

HRESULT XHttpServer::Listen(uint16_t uBindPort, uint16_t uGivenPort, const char* pszRoot)
{
    if (m_pRun) return E_FAIL;
    const std::string root = pszRoot ? pszRoot : "/WebPages";
    if (root.size() > kMaxRoot) return E_FAIL;

    auto pRun = std::make_shared<HttpServerRun>();
    if (!pRun->stop.IsValid()) return E_FAIL;
    int nError = 0;
    pRun->listenFd = port::OpenLoopbackListenSocket(uBindPort, SOMAXCONN, true, &nError);
    if (pRun->listenFd < 0) {
        const std::string address = "127.0.0.1:" + std::to_string(uBindPort);
        DevServers::ReportListenFailure(kHttpServerName, address.c_str(), nError);
        return E_FAIL;
    }
    pRun->uPort = port::GetLocalPort(pRun->listenFd);
    pRun->root = root;
    pRun->pShared = m_pShared;
    pRun->requestLimit = m_requestLimit;
    try {
        m_rootThread = std::thread(&RunHttpRoot, pRun);
    } catch (const std::system_error&) {
        return E_FAIL;
    }
    m_pRun = std::move(pRun);
    m_root = root;
    m_uGivenPort = uGivenPort;

    char szHost[256] = {};
    gethostname(szHost, sizeof szHost - 1);
    SetHttpHostName(szHost);
    return S_OK;
}

HRESULT XHttpServer::GetRoot(uint16_t* puPort, char* pszBuffer, uint32_t uSize)
{
    if (puPort) *puPort = m_uGivenPort;
    if (!pszBuffer || m_root.size() + 1 > uSize) return E_FAIL;
    std::memcpy(pszBuffer, m_root.c_str(), m_root.size() + 1);
    return S_OK;
}

HRESULT XHttpServer::Stop()
{
    if (m_pRun) {
        m_pRun->stop.Signal();
        bool bRootDone;
        {
            std::unique_lock lock(m_pRun->lock);
            bRootDone = m_pRun->changed.wait_for(lock, kHttpRootWait, [&] { return m_pRun->bRootDone; });
        }
        // A root thread that did not end in time keeps its own hold on the run.
        if (bRootDone) {
            m_rootThread.join();
        } else {
            m_rootThread.detach();
        }
        m_pRun = nullptr;
    }
    SetHttpHostName("");
    return S_OK;
}

HRESULT XHttpServer::SetPublisher(IXPublisher* pPublisher)
{
    std::lock_guard lock(m_pShared->publisherLock);
    m_pShared->pPublisher = pPublisher;
    return S_OK;
}

IXPublisher* XHttpServer::GetPublisher()
{
    std::lock_guard lock(m_pShared->publisherLock);
    return m_pShared->pPublisher;
}

uint16_t XHttpServer::GetBoundPort() const
{
    return m_pRun ? m_pRun->uPort : 0;
}

HRESULT XHttpServer::PublishStatistics(const char* pszPath, IXStream* pPage)
{
    if (!pszPath || std::strcmp(pszPath, "/index.html") != 0) return E_FAIL;
    std::shared_ptr<HttpServerShared> pShared;
    {
        std::lock_guard lock(g_httpStatisticsLock);
        pShared = g_pHttpStatistics;
    }
    XTextStream text(pPage);
    text.Printf("<H%d>HTTP Server Statistics</H%d>", 1, 1);
    if (!pShared) {
        text.WriteString("No statistics available");
        text.WriteString("\r\n");
        return S_OK;
    }
    text.WriteString("<table>");
    text.Printf("<tr><td># requests<td>%u", pShared->uRequests.load());
    text.Printf("<tr><td>Bytes sent<td>%u", pShared->uBytesSent.load());
    text.Printf("<tr><td>Bytes recvd<td>%u", pShared->uBytesReceived.load());
    text.WriteString("</table>");
    return S_OK;
}
