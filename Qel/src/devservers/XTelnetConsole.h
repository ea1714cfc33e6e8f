#pragma once
// An output stream shown on a telnet client: a thread of its own listens on 127.0.0.1 at the
// console's port, serves one client at a time (others wait in the backlog), greets it with a
// banner and a ">" prompt and keeps it, echoing what it types, until it types a line that begins
// with "exit". Whatever is written to the stream meanwhile goes to that client.
//
// Writers and the console thread meet at the current client under a lock, so a client that
// leaves during a write is never used after it has gone; a failed write answers E_FAIL and never
// throws. Destroying the console ends its thread.

#include "devservers/BlockingSocket.h"

#include "XBase/IXStream.h"
#include "XBase/QEL.h"
#include "XBase/QelClass.h"
#include "XBase/QelObject.h"
#include "port/net/StopSignal.h"

#include <mutex>
#include <thread>

inline constexpr GUID CLSID_XTelnetConsole = QelMakeGuid("{95F2E463-D1C5-47E4-A445-B7402807D94C}");

class XTelnetConsole : public QelObject<IXSequentialStream, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

    XTelnetConsole() = default;
    ~XTelnetConsole() override;

    QEL_BEGIN_INTERFACE_MAP(XTelnetConsole)
        QEL_INTERFACE_ENTRY(IXSequentialStream)
    QEL_END_INTERFACE_MAP()

    HRESULT Read(void*, uint32_t, uint32_t*) override { return E_NOTIMPL; }
    // E_FAIL without a client or when the client does not take the bytes within 2 s.
    HRESULT Write(const void* pData, uint32_t nBytes, uint32_t* pnWritten) override;

    // Listens at the port (0: one the system chooses, see GetPort) and starts the console thread.
    // E_FAIL when running already, when developer servers are off, or when the port cannot be
    // bound (reported in the log).
    HRESULT Start(uint16_t uPort);
    uint16_t GetPort() const { return m_uPort; }
    // Forgets the current client (its connection ends with the console thread's next failure).
    HRESULT DropClient();

private:
    void ThreadMain();
    void ServeClient(BlockingLineSocket& client);

    uint16_t m_uPort = 0;
    BlockingSocket m_listener;
    port::StopSignal m_stop;
    std::thread m_thread;
    std::mutex m_clientLock;
    BlockingLineSocket* m_pClient = nullptr;
};
