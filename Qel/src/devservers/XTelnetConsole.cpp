/*
 * Runs a console thread that serves telnet clients one after another while other threads write to
 * the current one. Start binds the port and launches ThreadMain, which publishes each accepted
 * socket in m_pClient under m_clientLock, runs ServeClient and withdraws the pointer before the
 * socket goes. The listener and the clients share one stop signal, raised by the destructor before
 * it joins.
 */
#include "devservers/XTelnetConsole.h"

#include "devservers/DevServerSettings.h"

#include "XCtr/ThreadName.h"

#include <cstring>
#include <string>

QEL_IMPLEMENT_CLASS(XTelnetConsole, XTelnetConsole, &CLSID_XTelnetConsole);

namespace {

const char* const kTelnetConsoleName = "Telnet console";

}  // namespace

XTelnetConsole::~XTelnetConsole()
{
    m_stop.Signal();
    if (m_thread.joinable()) m_thread.join();
    m_listener.Cleanup();
}

HRESULT XTelnetConsole::Start(uint16_t uPort)
{
    // Only the destructor joins the thread, so a console that started once refuses later starts
    // even after ThreadMain has returned.
    if (m_thread.joinable()) return E_FAIL;
    if (!DevServers::AreEnabled()) {
        DevServers::ReportSwitchedOff(kTelnetConsoleName);
        return E_FAIL;
    }
    try {
        m_listener.Create();
        m_listener.Bind(SocketAddress(uPort));
        m_listener.Listen();
        SocketAddress bound;
        m_listener.GetSockAddr(bound);
        m_uPort = bound.GetPort();
        m_listener.SetStopSignal(&m_stop);
        m_thread = std::thread(&XTelnetConsole::ThreadMain, this);
    } catch (const char*) {
        const std::string address = "127.0.0.1:" + std::to_string(uPort);
        DevServers::ReportListenFailure(kTelnetConsoleName, address.c_str(), m_listener.GetLastError());
        m_listener.Cleanup();
        return E_FAIL;
    } catch (const std::system_error&) {
        m_listener.Cleanup();
        return E_FAIL;
    }
    return S_OK;
}

HRESULT XTelnetConsole::Write(const void* pData, uint32_t nBytes, uint32_t* pnWritten)
{
    std::lock_guard lock(m_clientLock);
    if (!m_pClient) return E_FAIL;
    try {
        // The lock is held through the write, so ThreadMain cannot destroy the socket meanwhile;
        // it and DropClient wait until the write ends.
        const uint32_t uWritten = m_pClient->Write(pData, nBytes, 2);
        if (pnWritten) *pnWritten = uWritten;
        return S_OK;
    } catch (const char*) {
        return E_FAIL;
    }
}

HRESULT XTelnetConsole::DropClient()
{
    std::lock_guard lock(m_clientLock);
    // Clears the pointer only: ServeClient keeps its socket, and Write answers E_FAIL until
    // another client is accepted.
    m_pClient = nullptr;
    return S_OK;
}

void XTelnetConsole::ThreadMain()
{
    SetThreadNameForDebugger("QEL Telnet");
    for (;;) {
        BlockingLineSocket client;
        client.SetStopSignal(&m_stop);
        SocketAddress peer;
        try {
            if (!m_listener.Accept(client, peer)) return;
        } catch (const char*) {
            return;
        }
        {
            std::lock_guard lock(m_clientLock);
            m_pClient = &client;
        }
        ServeClient(client);
        // The client leaves only once no writer holds it.
        std::lock_guard lock(m_clientLock);
        if (m_pClient == &client) m_pClient = nullptr;
        client.Cleanup();
    }
}

void XTelnetConsole::ServeClient(BlockingLineSocket& client)
{
    try {
        client.Print("QEL Telnet Server V0.0.1\r\n\r\n\r\n");
        char szLine[BlockingLineSocket::kMaxLineBytes + 1];
        // Four characters are compared, so "exit now" ends the session but "Exit" does not.
        do {
            client.Write(">", 1, 10);
            client.ReadHeaderLine(szLine);
        } while (std::strncmp(szLine, "exit", 4) != 0);
    } catch (const char*) {
        // A time-out or a closed connection ends this client; the next one is served.
    }
}
