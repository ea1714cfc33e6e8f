#pragma once
// The two ends of the frame-capture link as XFrameCapture sees them: a listener that hands out
// newly accepted connections, and a connection to one developer tool. XCaptureSocket.h has the
// loopback TCP implementation; tests use fakes. Main thread only; no call may block, except
// WaitWritable for at most the time it is given.

#include "XBase/QelAutoObject.h"
#include "XBase/QelPtr.h"

#include <cstdint>

class XCaptureConnection : public QelAutoObject
{
public:
    // The connection states. Any other value counts as connected.
    static constexpr int32_t kState_Connected = 0;
    static constexpr int32_t kState_Closed = 1;
    static constexpr int32_t kState_Failed = 2;
    static constexpr int32_t kState_Busy = 3;  // not ready yet: try again next frame
    static constexpr int32_t kState_EndCapture = 4;  // ends a running capture, keeps the connection

    virtual int32_t GetState() = 0;
    // Bytes received and not read yet.
    virtual uint32_t GetBytesWaiting() = 0;
    // Reads up to uBytes; answers the count read, or a negative value on failure.
    virtual int32_t Read(void* pBuffer, uint32_t uBytes) = 0;
    // Offers uBytes; answers the count taken (0 when the connection can take nothing now), or a
    // negative value on failure.
    virtual int32_t Write(const void* pData, uint32_t uBytes) = 0;
    // Waits until more can be written, at most uMilliseconds.
    virtual void WaitWritable(uint32_t uMilliseconds) = 0;
};

class XCaptureListener : public QelAutoObject
{
public:
    // A newly accepted connection, or null when none is waiting.
    virtual QelPtr<XCaptureConnection> Accept() = 0;
};
