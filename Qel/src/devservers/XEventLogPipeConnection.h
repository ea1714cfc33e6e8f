#pragma once
// Streams the engine's event log to an outside viewer. Open serves a Unix-domain stream socket
// "<runtime folder>/<name>" (the stand-in for a named pipe), installs the connection as the event
// log's listener and takes one client of our own user. Events are packed into EventLogPacket
// packets, each name announced once before the first event of its token, and a packet goes out
// when it is due: more than MaxSendInterval ms after the last send, MaxPacketSize records, or less
// than 512 bytes of room left.
//
// The runtime folder is QEL_RUNTIME_DIR, else $XDG_RUNTIME_DIR/qel, else "qel-<uid>" in the
// temporary folder; it is made 0700 and the socket 0600. A stale socket of ours is removed first.
//
// OnEvent runs on the thread that logs and allocates nothing; calls must not overlap (the event
// log's own rule).

#include "devservers/EventLogPacket.h"

#include "XBase/IXUnknown.h"
#include "XBase/QEL.h"
#include "XBase/QelClass.h"
#include "XBase/QelObject.h"
#include "XBase/XEventLog.h"

#include <string>

inline constexpr GUID CLSID_XEventLogPipeConnection = QelMakeGuid("{F55A7D95-9CDD-4956-BBFA-CA150BD6EE84}");
inline constexpr GUID IID_IXEventLogPipeConnection = QelMakeGuid("{9B43DBE3-14F3-4222-86A5-B7D4B3E24A22}");

class IXEventLogPipeConnection : public IXUnknown
{
public:
    // S_OK when serving; S_FALSE when the socket cannot be made or developer servers are off
    // (nothing registered); E_INVALIDARG for a name that is empty, holds "/" or "..", or does not
    // fit a socket address.
    virtual HRESULT Open(const char* pszPipeName, bool bWaitForClient) = 0;
    // Sends pending records, disconnects and removes the socket; S_FALSE when not open.
    virtual HRESULT Close() = 0;
};

class XEventLogPipeConnection : public QelObject<IXEventLogPipeConnection, QEL::OnHeap>, public IXLogEventCallback
{
    QEL_DECLARE_CLASS()

    static constexpr uint32_t kDefaultSendInterval = 1000;
    static constexpr uint32_t kDefaultPacketRecords = 100;
    static constexpr uint32_t kDefaultBufferSize = 51200;
    // How long the first event waits for a client when opened with wait-for-client.
    static constexpr int kClientWaitMs = 20000;
    // How long a client may take to accept a whole packet before it is dropped.
    static constexpr int kSendWaitMs = 100;

    // Reads "QEL.EventLog.Pipe.MaxSendInterval", ".MaxPacketSize" and ".BufferSize" over the
    // defaults.
    XEventLogPipeConnection();
    ~XEventLogPipeConnection() override;

    QEL_BEGIN_INTERFACE_MAP(XEventLogPipeConnection)
        QEL_INTERFACE_ENTRY(IXEventLogPipeConnection)
    QEL_END_INTERFACE_MAP()

    HRESULT Open(const char* pszPipeName, bool bWaitForClient) override;
    HRESULT Close() override;
    void OnEvent(uint16_t uToken, const void* pData, uint32_t uBytes) override;

    // The socket's path while open.
    const std::string& GetSocketPath() const { return m_socketPath; }
    // The folder sockets are made in, made 0700 when missing; empty when it cannot be used.
    static std::string GetRuntimeFolder();

    // Where the send interval reads the time: Win32Timer::GetElapsedMilliseconds unless a test
    // installs a clock. Returns the previous clock; null restores the engine clock.
    using Clock = uint32_t (*)();
    static Clock SetClock(Clock pfnClock);

private:
    bool IsClientConnected();
    bool AcceptClient(int nWaitMs);
    void DropClient();
    void SendIfDue();

    EventLogPacket m_packet;
    std::string m_socketPath;
    int m_listenFd = -1;
    int m_clientFd = -1;
    bool m_bWaitForClient = false;
    uint32_t m_uAnnounced = 0;
    uint32_t m_uRecordLimit = kDefaultPacketRecords;
    uint32_t m_uLastSend = 0;
    uint32_t m_uSendInterval = kDefaultSendInterval;
    uint32_t m_uBufferSize = kDefaultBufferSize;
};
