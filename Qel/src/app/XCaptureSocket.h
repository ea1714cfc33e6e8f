#pragma once
// The frame-capture link over loopback TCP: a listener on 127.0.0.1 and its connections
// (port/net/LoopbackSocket.h), as the capture link's two ends. Only tools on the same machine can
// connect; the caller chooses the port.

#include "app/XCaptureLink.h"
#include "port/net/LoopbackSocket.h"

#include <memory>

class XCaptureSocketConnection : public XCaptureConnection
{
public:
    explicit XCaptureSocketConnection(std::unique_ptr<port::LoopbackStream> pStream) : m_pStream(std::move(pStream)) {}

    int32_t GetState() override;
    uint32_t GetBytesWaiting() override { return m_pStream->GetBytesWaiting(); }
    int32_t Read(void* pBuffer, uint32_t uBytes) override { return m_pStream->Read(pBuffer, uBytes); }
    int32_t Write(const void* pData, uint32_t uBytes) override { return m_pStream->Write(pData, uBytes); }
    void WaitWritable(uint32_t uMilliseconds) override { m_pStream->WaitWritable(uMilliseconds); }

private:
    std::unique_ptr<port::LoopbackStream> m_pStream;
};

class XCaptureSocketListener : public XCaptureListener
{
public:
    // Listens on 127.0.0.1 at the port (0 lets the system choose); null when it cannot.
    static QelPtr<XCaptureSocketListener> Open(uint16_t uPort);

    uint16_t GetPort() const { return m_pListener->GetPort(); }
    QelPtr<XCaptureConnection> Accept() override;

private:
    explicit XCaptureSocketListener(std::unique_ptr<port::LoopbackListener> pListener)
        : m_pListener(std::move(pListener))
    {
    }

    std::unique_ptr<port::LoopbackListener> m_pListener;
};
