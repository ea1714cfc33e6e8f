/*
 * Runs the HTTP server on a free loopback port and compares its replies byte for byte with
 * expected ones. The fixture writes a small document root, registers the publisher classes the
 * server works with and starts it; Exchange then sends one request per connection and reads until
 * the server closes it. Further tests put a publisher in front of the files, let slow peers run
 * into the request time limit, and cover port conflicts and starting from the environment. The
 * last test calls the request parser directly, without a server.
 */
#include "devservers/HttpRequest.h"
#include "devservers/XHttpServer.h"
#include "devservers/tests/DevServerTestSupport.h"

#include "app/QelAppServices.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XBrowseManager.h"
#include "XBase/XCallbackPublisher.h"
#include "XBase/XMemStorage.h"
#include "XBase/XRootPublisher.h"
#include "XBase/XString.h"
#include "port/tests/LoopbackClient.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace QelTest {
namespace {

const std::string kIndexPage = "<html><body>index</body></html>\n";
const std::string kHomePage = "<html><body>home</body></html>\n";

// Replies are compared whole, so the header order and the spelling "Content-length:" without a
// space are part of the check; error replies write that header differently.
std::string FileReply(const std::string& body)
{
    return "HTTP/1.0 200 OK\r\nExpires: Sun, 06 Nov 1994 08:49:37 GMT\r\nMIME-Version: 1.0\r\nContent-Type: "
           "text/html\r\nContent-length:" +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string ErrorReply(const char* pszStatus)
{
    const std::string body = std::string("<body><h1>") + pszStatus + "</h1></body>";
    return std::string("HTTP/1.0 ") + pszStatus + "\r\nContent-Type: text/html\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

// A publisher whose answer the test chooses.
class TestPublisher : public QelObject<IXPublisher, QEL::OnHeap>
{
public:
    enum class Answer { Page, Fail, Throw };

    QEL_BEGIN_INTERFACE_MAP(TestPublisher)
        QEL_INTERFACE_ENTRY(IXPublisher)
    QEL_END_INTERFACE_MAP()
    QelClass* GetClass() override { return nullptr; }
    const XBase::TypeDescription* GetPublisherInfo() override { return nullptr; }

    // The three answers cover a page, an ordinary failure and an exception thrown into the
    // server's code. The last two write nothing to the stream.
    HRESULT Publish(const char*, IXStream* pPage) override
    {
        if (answer == Answer::Throw) throw std::runtime_error("publisher failed");
        if (answer == Answer::Fail) return E_FAIL;
        return pPage->Write(page.data(), static_cast<uint32_t>(page.size()), nullptr);
    }

    Answer answer = Answer::Page;
    std::string page;
};

class HttpServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(folder.Path().empty());
        folder.Write("www/index.html", kIndexPage);
        folder.Write("www/home.html", kHomePage);
        // The classes are registered before the server is created and unregistered after it is
        // gone.
        for (QelClass* pClass : kClasses) Qelmo::Get()->RegisterClass(pClass);
        server = new XHttpServer;
        // The system picks the port, so tests must ask GetBoundPort for it instead of assuming
        // one.
        ASSERT_EQ(server->StartOnFreePort(Root().c_str()), S_OK);
        ASSERT_NE(server->GetBoundPort(), 0);
    }

    void TearDown() override
    {
        // Releases the server before the shared publisher and browse manager instances are removed
        // and their classes unregistered, so that it never runs without them.
        server = nullptr;
        Qelmo::Get()->RemoveInstance(CLSID_XRootPublisher);
        Qelmo::Get()->RemoveInstance(CLSID_XBrowseManager);
        for (QelClass* pClass : kClasses) Qelmo::Get()->UnregisterClass(pClass);
    }

    // The trailing slash belongs to the root: GetRoot is expected to hand back exactly this text.
    std::string Root() const { return folder / "www/"; }

    // Sends the request and reads the reply until the server closes the connection.
    std::string Exchange(const std::string& request) const
    {
        LoopbackClient client(server->GetBoundPort());
        EXPECT_TRUE(client.IsConnected());
        client.Send(request);
        // The limit of 1 MiB is far above the replies here, so in practice the read ends when the
        // server closes the connection.
        return client.Receive(1 << 20);
    }

    static inline QelClass* const kClasses[] = {&XRootPublisher::c_class, &XBrowseManager::c_class};

    // With QEL unset the constructor does not start the server by itself, which leaves the start
    // to SetUp.
    ScopedEnvironment noQel{"QEL", nullptr};
    ScratchFolder folder;
    QelPtr<XHttpServer> server;
};

TEST_F(HttpServerTest, AnswersRequestsFromTheDocumentRoot)
{
    folder.Write("secret.html", "outside the root");
    ASSERT_EQ(symlink((folder / "secret.html").c_str(), (folder / "www/link.html").c_str()), 0);
    ASSERT_EQ(symlink("index.html", (folder / "www/inside.html").c_str()), 0);
    std::filesystem::create_directories(folder / "www/folder");
    // Opening a FIFO for reading normally blocks until a writer appears, so a server that simply
    // opened it would hang on this request.
    ASSERT_EQ(mkfifo((folder / "www/fifo.html").c_str(), 0600), 0);

    // A one-character target gets the index page with or without a slash, and a POST gets the home
    // page whatever its path. Two dots are refused even in a header, as the Referer case shows. A
    // link is followed only while its target stays inside the root; one leading outside looks like
    // a missing file. The method is judged before the length: 5000 letters G get 501, while an
    // overlong path after a valid GET gets 400. Neither of these two has a blank line, so the
    // server must answer without waiting for one.
    const struct
    {
        std::string request;
        std::string reply;
    } cases[] = {
        {"GET / HTTP/1.0\r\n\r\n", FileReply(kIndexPage)},
        {"get /index.html HTTP/1.0\r\n\r\n", FileReply(kIndexPage)},
        {"GET x HTTP/1.0\r\n\r\n", FileReply(kIndexPage)},
        {"GET /home.html\r\n\r\n", FileReply(kHomePage)},
        {"POST /anything.html HTTP/1.0\r\nContent-Length: 4\r\n\r\nbody", FileReply(kHomePage)},
        {"DELETE / HTTP/1.0\r\n\r\n", ErrorReply("501 Not Implemented")},
        {"GET /../secret.html HTTP/1.0\r\n\r\n", ErrorReply("400 Bad Request")},
        {"GET / HTTP/1.0\r\nReferer: http://host/a/../b\r\n\r\n", ErrorReply("400 Bad Request")},
        {"GET /missing.html HTTP/1.0\r\n\r\n", ErrorReply("404 Not Found")},
        {"GET /link.html HTTP/1.0\r\n\r\n", ErrorReply("404 Not Found")},
        {"GET /inside.html HTTP/1.0\r\n\r\n", FileReply(kIndexPage)},
        {"GET /folder HTTP/1.0\r\n\r\n", ErrorReply("404 Not Found")},
        {"GET /fifo.html HTTP/1.0\r\n\r\n", ErrorReply("404 Not Found")},
        {"GET index.html HTTP/1.0\r\n\r\n", ErrorReply("404 Not Found")},
        {"GET /" + std::string(300, 'a') + " HTTP/1.0\r\n\r\n", ErrorReply("400 Bad Request")},
        {"GET /" + std::string(5000, 'a'), ErrorReply("400 Bad Request")},
        {std::string(5000, 'G'), ErrorReply("501 Not Implemented")},
    };
    for (const auto& c : cases) EXPECT_EQ(Exchange(c.request), c.reply) << c.request.substr(0, 60);
}

TEST_F(HttpServerTest, PublishedPagesComeFirstAndFailingPublishersFallBackToTheFile)
{
    QelPtr<TestPublisher> pPublisher = new TestPublisher;
    pPublisher->page = std::string(3000, 'p');  // more than one piece
    ASSERT_EQ(server->SetPublisher(pPublisher), S_OK);
    EXPECT_EQ(server->GetPublisher(), pPublisher.operator TestPublisher*());

    // A published page carries no length header, so its end is the closing of the connection.
    EXPECT_EQ(Exchange("GET /page HTTP/1.0\r\n\r\n"), "HTTP/1.0 200 OK\r\nPragma: no-cache\r\n\r\n" + pPublisher->page);
    // The plain file reply must match exactly, so a failing publisher may not leave even the
    // published page's header in the output.
    for (TestPublisher::Answer answer : {TestPublisher::Answer::Fail, TestPublisher::Answer::Throw}) {
        pPublisher->answer = answer;
        EXPECT_EQ(Exchange("GET / HTTP/1.0\r\n\r\n"), FileReply(kIndexPage));
    }
}

TEST_F(HttpServerTest, StatisticsPageCountsRequestsAndBytes)
{
    QelPtr<XCallbackPublisher> pStatistics = new XCallbackPublisher;
    pStatistics->SetCallback(&XHttpServer::PublishStatistics);
    ASSERT_EQ(server->SetPublisher(pStatistics), S_OK);

    // Another path is declined, so the file is served.
    const std::string first = Exchange("GET /home.html HTTP/1.0\r\n\r\n");
    EXPECT_EQ(first, FileReply(kHomePage));
    EXPECT_EQ(Exchange("DELETE / HTTP/1.0\r\n\r\n"), ErrorReply("501 Not Implemented"));
    const std::string page = Exchange("GET /index.html HTTP/1.0\r\n\r\n");
    // The request for this page is already counted among the three, and its bytes are among those
    // received: 27 + 21 + 28 = 76. Bytes sent covers only file bodies, so the 31 bytes of the home
    // page appear without headers and without the 501 reply.
    const std::string expected = "HTTP/1.0 200 OK\r\nPragma: no-cache\r\n\r\n<H1>HTTP Server Statistics</H1><table>"
                                 "<tr><td># requests<td>3<tr><td>Bytes sent<td>" +
                                 std::to_string(kHomePage.size()) + "<tr><td>Bytes recvd<td>" +
                                 std::to_string(std::string("GET /home.html HTTP/1.0\r\n\r\nDELETE / HTTP/1.0\r\n\r\n"
                                                            "GET /index.html HTTP/1.0\r\n\r\n")
                                                    .size()) +
                                 "</table>";
    EXPECT_EQ(page, expected);

    // The class record hands its publish requests to the same page.
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    // A declined path must also write nothing, since the same stream is compared as a whole below.
    EXPECT_EQ(XHttpServer::c_class.Publish("/other", pStream), E_FAIL);

    // With no server left, the static function must still answer, with a notice in place of the
    // table.
    server = nullptr;
    EXPECT_EQ(XHttpServer::PublishStatistics("/index.html", pStream), S_OK);
    // The capacity may be larger than what was written, so the text is cut to the count that Read
    // reports.
    std::string text(pStream->GetCapacity(), '\0');
    pStream->Seek(0, kSeekSet, nullptr);
    uint32_t uRead = 0;
    pStream->Read(text.data(), static_cast<uint32_t>(text.size()), &uRead);
    text.resize(uRead);
    EXPECT_EQ(text, "<H1>HTTP Server Statistics</H1>No statistics available\r\n");
}

TEST_F(HttpServerTest, ListensOnLoopbackAndStopsPromptlyWithAnIdleClient)
{
    XString host;
    Qelmo::Get()->GetHostName(host);
    char szHost[256] = {};
    gethostname(szHost, sizeof szHost - 1);
    EXPECT_STREQ(host.CStr(), szHost);

    char szRoot[300];
    // Starts at 1 so that the 0 checked below must have been written by GetRoot. It answers the
    // port asked for, and 0 stands for a free one; the port really in use comes from GetBoundPort.
    uint16_t uPort = 1;
    EXPECT_EQ(server->GetRoot(&uPort, szRoot, sizeof szRoot), S_OK);
    EXPECT_EQ(uPort, 0);
    EXPECT_EQ(std::string(szRoot), Root());
    // A buffer of exactly the root's length has no room for the terminating NUL, so the call fails
    // instead of cutting the text.
    EXPECT_EQ(server->GetRoot(&uPort, szRoot, static_cast<uint32_t>(Root().size())), E_FAIL);
    EXPECT_EQ(server->StartOnFreePort(Root().c_str()), E_FAIL);  // running already

    // Connects and sends nothing. The server must serve others meanwhile, and Stop must not wait
    // for this client to speak.
    LoopbackClient idle(server->GetBoundPort());
    ASSERT_TRUE(idle.IsConnected());
    // The server sees the client from the loopback address only.
    EXPECT_EQ(Exchange("GET / HTTP/1.0\r\n\r\n"), FileReply(kIndexPage));

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(server->Stop(), S_OK);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(9));
    EXPECT_FALSE(server->IsRunning());
    EXPECT_EQ(idle.Receive(1), "");  // closed by the server
    // The host name is available only while the server runs; Stop clears it.
    Qelmo::Get()->GetHostName(host);
    EXPECT_STREQ(host.CStr(), "");

    // Started again, then destroyed while running: the port is free afterwards.
    ASSERT_EQ(server->StartOnFreePort(Root().c_str()), S_OK);
    const uint16_t uBound = server->GetBoundPort();
    server = nullptr;
    // A refused connection shows that the destructor closed the listening socket without a call to
    // Stop.
    EXPECT_FALSE(LoopbackClient(uBound).IsConnected());
}

// A peer that sends the start of a request and then trickles header bytes, never ending it.
class TricklingPeer
{
public:
    explicit TricklingPeer(uint16_t uPort) : m_fd(socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(uPort);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_bOpen = connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        // The header line is left open, so each byte sent later extends it and the request never
        // reaches its blank line.
        Send("GET /index.html HTTP/1.0\r\nX-Slow: ");
    }
    ~TricklingPeer() { close(m_fd); }
    // A copy would close the same descriptor a second time.
    TricklingPeer(const TricklingPeer&) = delete;
    TricklingPeer& operator=(const TricklingPeer&) = delete;

    // Sends one more byte; false once the server has closed the connection.
    bool Trickle()
    {
        char c;
        // Looks without blocking: 0 means the server closed the connection, EAGAIN or EWOULDBLOCK
        // that it is open with nothing to read, and other errors count as closed.
        const ssize_t nRead = recv(m_fd, &c, 1, MSG_DONTWAIT);
        if (nRead == 0 || (nRead < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) m_bOpen = false;
        Send("a");
        return m_bOpen;
    }
    bool IsOpen() const { return m_bOpen; }

private:
    void Send(const char* pszText)
    {
        // MSG_NOSIGNAL turns a write to a closed connection into an error; without it SIGPIPE
        // would end the whole test process.
        if (m_bOpen && send(m_fd, pszText, std::strlen(pszText), MSG_NOSIGNAL) < 0) m_bOpen = false;
    }

    int m_fd;
    bool m_bOpen = false;
};

size_t CountThreadsOfThisProcess()
{
    // Linux lists one entry here for each thread of the process.
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return static_cast<size_t>(std::distance(std::filesystem::begin(tasks), std::filesystem::end(tasks)));
}

TEST_F(HttpServerTest, SlowPeersHoldNoClientThreadAndGoWhenTheirTimeRunsOut)
{
    ASSERT_EQ(server->Stop(), S_OK);
    // Set while the server is stopped, so that the run started next uses it from its first
    // connection.
    server->SetRequestTimeLimit(std::chrono::milliseconds(1500));
    ASSERT_EQ(server->StartOnFreePort(Root().c_str()), S_OK);
    // A thread of the server run stopped above may still be on its way out here, so the count
    // afterwards is at most this one.
    const size_t uIdleThreads = CountThreadsOfThisProcess();

    std::vector<std::unique_ptr<TricklingPeer>> peers;
    for (int i = 0; i < 48; ++i) {
        peers.push_back(std::make_unique<TricklingPeer>(server->GetBoundPort()));
        ASSERT_TRUE(peers.back()->Trickle());
    }
    // A complete request must get through while the 48 unfinished ones are still being held.
    EXPECT_EQ(Exchange("GET /index.html HTTP/1.0\r\n\r\n"), FileReply(kIndexPage));

    // However often it sends, a peer goes once its time limit has passed (the bound is generous).
    for (int nRound = 0; nRound < 100; ++nRound) {
        bool bAnyOpen = false;
        // The peers are joined with |=, which does not stop at the first open one, so every open
        // peer sends its byte each round. A hundred rounds of 100 ms allow about ten seconds
        // against a limit of 1.5.
        for (auto& pPeer : peers) bAnyOpen |= pPeer->IsOpen() && pPeer->Trickle();
        if (!bAnyOpen) break;
        usleep(100000);
    }
    for (const auto& pPeer : peers) EXPECT_FALSE(pPeer->IsOpen());
    EXPECT_TRUE(Eventually([&] { return CountThreadsOfThisProcess() <= uIdleThreads; }))
        << CountThreadsOfThisProcess() << " threads, " << uIdleThreads << " before the peers came";
}

TEST_F(HttpServerTest, PortThatIsTakenLeavesTheServerOff)
{
    QelPtr<XHttpServer> pSecond;
    {
        // A second instance beside the fixture's raises an assertion. Capturing it lets the test
        // check the condition and go on, because the object is still usable.
        QelAssertCapture capture;
        pSecond = new XHttpServer;
        ASSERT_EQ(capture.Entries().size(), 1u);
        EXPECT_EQ(capture.Entries()[0].condition, "c_pInstance == 0");
    }
    EXPECT_EQ(pSecond->Start(server->GetBoundPort(), Root().c_str()), E_FAIL);
    EXPECT_FALSE(pSecond->IsRunning());
    // One character more than the longest root allowed; the start is refused, not made with a
    // shortened path.
    EXPECT_EQ(pSecond->StartOnFreePort(std::string(XHttpServer::kMaxRoot + 1, 'r').c_str()), E_FAIL);
}

TEST(HttpServerConstructionTest, StartsFromTheEnvironmentOnlyWhenAllowed)
{
    ScratchFolder folder;
    ScopedEnvironment port("QEL_HTTP_PORT", "0");  // not a port: the default stays
    const struct
    {
        const char* pszQel;
        const char* pszSwitch;
    } cases[] = {
        {nullptr, nullptr},
        {"", nullptr},
        {folder.Path().c_str(), "off"},
        {folder.Path().c_str(), "0"},
    };
    // Each server is released at the end of its round, before the variables are restored and
    // before the next one is built, as two at once would raise the single-instance assertion.
    for (const auto& c : cases) {
        ScopedEnvironment qel("QEL", c.pszQel);
        ScopedEnvironment enabled("QEL_DEVSERVERS", c.pszSwitch);
        QelPtr<XHttpServer> pServer = new XHttpServer;
        EXPECT_FALSE(pServer->IsRunning()) << (c.pszQel ? c.pszQel : "(unset)");
    }
    // Here the root is set but too long, so construction must succeed and simply leave the server
    // off.
    const std::string longRoot(300, 'q');
    ScopedEnvironment qel("QEL", longRoot.c_str());
    QelPtr<XHttpServer> pServer = new XHttpServer;
    EXPECT_FALSE(pServer->IsRunning());
}

TEST(HttpServerConstructionTest, GetHttpServerAnswersTheOneInstance)
{
    ScopedEnvironment noQel("QEL", nullptr);
    // GetHttpServer depends on this registration. The instance it creates is kept by Qelmo, so the
    // test removes it before unregistering the class.
    Qelmo::Get()->RegisterClass(&XHttpServer::c_class);
    IXHttpServer* const pFirst = GetHttpServer();
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(GetHttpServer(), pFirst);
    EXPECT_EQ(Qelmo::Get()->RemoveInstance(CLSID_XHttpServer), S_OK);
    Qelmo::Get()->UnregisterClass(&XHttpServer::c_class);
}

TEST(HttpRequestTest, ReadsMethodAndPathWithinBounds)
{
    // A null path means that the path is not compared. The longest path accepted has 259
    // characters, the slash included: 258 letters pass and 259 fail. The NUL case passes its
    // length explicitly, as the literal would otherwise end at the NUL, and shows that the dots
    // behind it are not seen.
    const struct
    {
        std::string text;
        uint32_t uStatus;
        HttpMethod method;
        const char* pszPath;
    } cases[] = {
        {"GET /a.html HTTP/1.0", kHttpStatus_OK, HttpMethod::Get, "/a.html"},
        {"pOsT /form HTTP/1.0", kHttpStatus_OK, HttpMethod::Post, "/form"},
        {"GET", kHttpStatus_OK, HttpMethod::Get, "/index.html"},
        {"GET /\n", kHttpStatus_OK, HttpMethod::Get, "/index.html"},
        {"GET /x\r\nHost: h", kHttpStatus_OK, HttpMethod::Get, "/x"},
        {std::string("GET /a\0..", 9), kHttpStatus_OK, HttpMethod::Get, "/a"},  // the text ends at NUL
        {"GETX / HTTP/1.0", kHttpStatus_NotImplemented, HttpMethod::Get, nullptr},
        {"", kHttpStatus_NotImplemented, HttpMethod::Get, nullptr},
        {"GET /a..b", kHttpStatus_BadRequest, HttpMethod::Get, nullptr},
        {"GET /" + std::string(258, 'a'), kHttpStatus_OK, HttpMethod::Get, nullptr},
        {"GET /" + std::string(259, 'a'), kHttpStatus_BadRequest, HttpMethod::Get, nullptr},
    };
    for (const auto& c : cases) {
        HttpRequest request;
        EXPECT_EQ(ParseHttpRequest(c.text.data(), c.text.size(), request), c.uStatus) << c.text;
        // After an error only the status counts; the request's fields are not looked at.
        if (c.uStatus != kHttpStatus_OK) continue;
        EXPECT_EQ(request.method, c.method) << c.text;
        if (c.pszPath) {
            EXPECT_STREQ(request.szPath, c.pszPath);
        }
    }
    // The argument is the server's own status number, not the HTTP code: 0 gives the text for 200.
    EXPECT_STREQ(GetHttpStatusText(0), "200 OK");
    EXPECT_STREQ(GetHttpStatusText(14), "503 Service Unavailable");
    EXPECT_STREQ(GetHttpStatusText(15), "500 Internal Server Error");
}

}  // namespace
}  // namespace QelTest
