/*
 * Adapts loopback streams to the capture link: each accepted stream is moved into a connection
 * object that owns it. Of the link's states only connected, closed and failed are reported here.
 */
#include "app/XCaptureSocket.h"

int32_t XCaptureSocketConnection::GetState()
{
    switch (m_pStream->GetState()) {
    case port::LoopbackStream::State::Closed:
        return kState_Closed;
    case port::LoopbackStream::State::Failed:
        return kState_Failed;
    case port::LoopbackStream::State::Connected:
        break;
    }
    return kState_Connected;
}

QelPtr<XCaptureSocketListener> XCaptureSocketListener::Open(uint16_t uPort)
{
    // The private constructor is reached only with a listener that opened, so GetPort and Accept
    // use m_pListener without a null check.
    std::unique_ptr<port::LoopbackListener> pListener = port::LoopbackListener::Open(uPort);
    if (!pListener) return nullptr;
    return QelPtr<XCaptureSocketListener>(new XCaptureSocketListener(std::move(pListener)));
}

QelPtr<XCaptureConnection> XCaptureSocketListener::Accept()
{
    std::unique_ptr<port::LoopbackStream> pStream = m_pListener->Accept();
    if (!pStream) return nullptr;
    return QelPtr<XCaptureConnection>(new XCaptureSocketConnection(std::move(pStream)));
}
