#include "devservers/XHttpServer.h"

#include "devservers/DevServerSettings.h"
#include "devservers/HttpRequest.h"

#include "XBase/QelmoImpl.h"
#include "XBase/XMemStorage.h"
#include "XBase/XRootPublisher.h"
#include "XBase/XString.h"
#include "XBase/XTextStream.h"
#include "XCtr/ThreadName.h"
#include "port/net/LoopbackSocket.h"
#include "port/net/StopSignal.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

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

// One run of the server, from Start to Stop, shared by the accepting thread and every client.
struct HttpServerRun
{
    std::shared_ptr<HttpServerShared> pShared;
    std::string root;
    port::StopSignal stop;
    int listenFd = -1;
    uint16_t uPort = 0;

    std::mutex lock;
    std::condition_variable changed;
    uint32_t uClients = 0;
    bool bRootDone = false;

    ~HttpServerRun()
    {
        if (listenFd >= 0) close(listenFd);
    }
};

namespace {

constexpr uint32_t kHttpRequestBuffer = 4096;
constexpr uint32_t kHttpPiece = 1024;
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

void SendHttpErrorPage(HttpServerRun& run, int fd, uint32_t uStatus)
{
    char szPage[128];
    const int n = std::snprintf(szPage, sizeof szPage, "<body><h1>%s</h1></body>", GetHttpStatusText(uStatus));
    SendHttpBytes(run, fd, szPage, static_cast<size_t>(n));
}

bool HasHttpHeaderEnd(const char* pText, uint32_t uBytes)
{
    const std::string_view text(pText, uBytes);
    return text.find("\r\n\r\n") != std::string_view::npos || text.find("\n\n") != std::string_view::npos;
}

// Receives until the header ends, the buffer is full (4095 bytes and a terminator) or the peer
// stops sending; 0 when nothing came.
uint32_t ReceiveHttpRequest(HttpServerRun& run, int fd, char (&buffer)[kHttpRequestBuffer])
{
    uint32_t uUsed = 0;
    while (uUsed < kHttpRequestBuffer - 1 && !HasHttpHeaderEnd(buffer, uUsed)) {
        if (port::WaitForSocket(fd, POLLIN, kHttpNetworkWaitMs, &run.stop) != port::SocketWait::Ready) break;
        const ssize_t nRead = recv(fd, buffer + uUsed, kHttpRequestBuffer - 1 - uUsed, MSG_DONTWAIT);
        if (nRead < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
        if (nRead <= 0) break;
        uUsed += static_cast<uint32_t>(nRead);
    }
    buffer[uUsed] = '\0';
    return uUsed;
}

// The generated page: the no-cache header, then the stream from its start. Answers the bytes
// of the page sent.
uint32_t SendHttpStream(HttpServerRun& run, int fd, IXStream* pPage)
{
    static const char kHeader[] = "HTTP/1.0 200 OK\r\nPragma: no-cache\r\n\r\n";
    if (!SendHttpBytes(run, fd, kHeader, sizeof kHeader - 1)) return 0;
    pPage->Seek(0, kSeekSet, nullptr);
    uint32_t uSent = 0;
    char piece[kHttpPiece];
    for (;;) {
        uint32_t uRead = 0;
        const HRESULT hr = pPage->Read(piece, sizeof piece, &uRead);
        if (XFAILED(hr)) {
            SendHttpErrorPage(run, fd, kHttpStatus_InternalError);
            break;
        }
        if (uRead == 0 || !SendHttpBytes(run, fd, piece, uRead)) break;
        uSent += uRead;
    }
    return uSent;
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
    uint32_t uSent = 0;
    if (SendHttpBytes(run, fd, szHeader, static_cast<size_t>(nHeader))) {
        char piece[kHttpPiece];
        for (;;) {
            const ssize_t nRead = read(file, piece, sizeof piece);
            if (nRead < 0) {
                SendHttpErrorPage(run, fd, kHttpStatus_InternalError);
                break;
            }
            if (nRead == 0 || !SendHttpBytes(run, fd, piece, static_cast<size_t>(nRead))) break;
            uSent += static_cast<uint32_t>(nRead);
        }
    }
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

void ServeHttpClient(const std::shared_ptr<HttpServerRun>& pRun, int fd)
{
    HttpServerRun& run = *pRun;
    char request[kHttpRequestBuffer] = {};
    const uint32_t uReceived = ReceiveHttpRequest(run, fd, request);
    if (uReceived > 0) {
        run.pShared->uRequests += 1;
        run.pShared->uBytesReceived += uReceived;
        HttpRequest parsed;
        const uint32_t uStatus = ParseHttpRequest(request, uReceived, parsed);
        if (uStatus != kHttpStatus_OK) {
            SendHttpErrorPage(run, fd, uStatus);
        } else if (parsed.method == HttpMethod::Post) {
            // The body is not read, and the reply does not count towards the bytes sent.
            ServeHttpFile(run, fd, "/home.html");
        } else {
            run.pShared->uBytesSent += AnswerHttpGet(run, fd, parsed.szPath);
        }
    }
    close(fd);
}

void RunHttpClient(std::shared_ptr<HttpServerRun> pRun, int fd)
{
    ServeHttpClient(pRun, fd);
    std::lock_guard lock(pRun->lock);
    if (--pRun->uClients == 0) pRun->changed.notify_all();
}

void RunHttpRoot(std::shared_ptr<HttpServerRun> pRun)
{
    SetThreadNameForDebugger("QEL HTTP root thread");
    HttpServerRun& run = *pRun;
    while (port::WaitForSocket(run.listenFd, POLLIN, -1, &run.stop) == port::SocketWait::Ready) {
        const int fd = accept4(run.listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::unique_lock lock(run.lock);
        if (run.uClients >= XHttpServer::kMaxClients) {
            lock.unlock();
            close(fd);
            continue;
        }
        try {
            std::thread(&RunHttpClient, pRun, fd).detach();
            ++run.uClients;
        } catch (const std::system_error&) {
            close(fd);
        }
    }

    std::unique_lock lock(run.lock);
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
    Start(DevServers::PortFromEnvironment("QEL_HTTP_PORT", 80), root.c_str());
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
