#pragma once
// The developer web server: HTTP/1.0 on 127.0.0.1, one request per connection, answered on one of
// at most kMaxClients client threads. GET asks the page publisher first (the engine's root publisher declines every path)
// and otherwise serves the file of that path below the document root; POST always serves
// "/home.html". It keeps totals of requests and bytes for the statistics page.
//
// The one instance is made through the object manager by class id. Its constructor starts it on
// the settings row "QEL.HttpPort" (18080; QEL_HTTP_PORT overrides it) with the root "$QEL/www/"; unset or empty QEL, a root that does not
// fit, QEL_DEVSERVERS=off or a port it cannot bind leave it off with one report in the log.
//
// The accepting thread reads every request (a peer has 10 s from accept to send it whole, 4095
// bytes at most) and hands whole ones to the client threads, so peers that send slowly hold no
// client thread; beyond 256 connections held, new ones wait in the listen backlog. Every reply
// has a status line. Client threads share a counted state block with the server and never touch the server object,
// so a client that outlives Stop (it gets at most 5 s) is harmless; destroying a running server
// stops it first.

#include "devservers/IXHttpServer.h"

#include "XBase/IXPublisher.h"
#include "XBase/QEL.h"
#include "XBase/QelObject.h"
#include "XBase/QelPtr.h"
#include "XBase/QelSingletonClass.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>

struct HttpServerRun;
struct HttpServerShared;

class XHttpServer : public QelObject<IXHttpServer, QEL::OnHeap>
{
    QEL_DECLARE_SINGLETON_CLASS()

    static constexpr uint32_t kMaxRoot = 259;
    static constexpr uint32_t kMaxClients = 16;

    XHttpServer();
    ~XHttpServer() override;

    QEL_BEGIN_INTERFACE_MAP(XHttpServer)
        QEL_INTERFACE_ENTRY(IXHttpServer)
    QEL_END_INTERFACE_MAP()

    // E_FAIL when running already, when the root does not fit, or when the port cannot be bound
    // (reported in the log); no thread is left running then.
    HRESULT Start(uint16_t uPort, const char* pszRoot) override;
    HRESULT GetRoot(uint16_t* puPort, char* pszBuffer, uint32_t uSize) override;
    // Wakes every client, waits up to 10 s for the accepting thread and empties the object
    // manager's host name. S_OK.
    HRESULT Stop() override;
    HRESULT SetPublisher(IXPublisher* pPublisher) override;
    IXPublisher* GetPublisher() override;

    // The time a peer has from accept to send its whole request (10 s); the next Start takes it.
    void SetRequestTimeLimit(std::chrono::milliseconds limit) { m_requestLimit = limit; }
    // Start on a port the system chooses (GetBoundPort tells which); GetRoot then gives port 0.
    HRESULT StartOnFreePort(const char* pszRoot);
    // The port listened on; 0 while stopped.
    uint16_t GetBoundPort() const;
    bool IsRunning() const { return m_pRun != nullptr; }

    // The statistics page, the class record's publish callback: "/index.html" only (E_FAIL for
    // any other path). Safe on any thread.
    static HRESULT PublishStatistics(const char* pszPath, IXStream* pPage);

protected:
    void FinalRelease() override { QelSingleton<XHttpServer>::Forget(this); }

private:
    HRESULT Listen(uint16_t uBindPort, uint16_t uGivenPort, const char* pszRoot);

    std::shared_ptr<HttpServerShared> m_pShared;  // totals and publisher, for the object's life
    std::shared_ptr<HttpServerRun> m_pRun;
    std::thread m_rootThread;
    std::string m_root;
    uint16_t m_uGivenPort = 0;
    std::chrono::milliseconds m_requestLimit{10000};
};
