#pragma once
// The frame-capture link: sends the frame profiler's record of each frame to a connected developer
// tool. The application serves it once per pass of its main loop, after the frame step.
//
// The tool sends 32-bit little-endian commands: 0 stops a capture, -1 captures without end, n > 0
// captures n more frames (added to a counted capture that is running). A capture that starts
// enables the profiler's recording and sends from the next pass on; every end of a capture (the
// command 0, the last counted frame, a closed or failed connection, a packet too large, a send
// that fails) disables it again.
//
// Packet, all numbers little-endian:
//   u32 packet size (this field included), u32 frame microseconds, u32 bracket count,
//   u32 marker count, u32 string count;
//   strings: u16 index, text, zero byte (in no defined order);
//   brackets: u32 start, u32 end (microseconds from the frame start), u8 depth, u16 name index;
//   markers: u32 time, u16 name index.
// Names are told apart by a 32-bit hash (h = 5381, then h = h * 33 ^ byte): names with the same
// hash share one string index.
//
// Sending never blocks the main thread for long: when the tool takes only part of a packet, the
// sender waits up to 100 milliseconds for room and offers the rest, at most 20 times; a tool that
// still has not taken everything then, or a failed write, loses its connection and the capture
// ends.

#include "app/XCaptureLink.h"
#include "app/XFrameProfiler.h"

#include <cstdint>

class XFrameCapture
{
public:
    static constexpr uint32_t kPacketBufferSize = 1048576;
    static constexpr uint32_t kSendWaitMilliseconds = 100;
    static constexpr uint32_t kMaxSendWaits = 20;

    // Frames-left values other than a count.
    static constexpr int32_t kIdle = 0;
    static constexpr int32_t kWithoutEnd = -1;

    XFrameCapture() = default;
    XFrameCapture(const XFrameCapture&) = delete;
    XFrameCapture& operator=(const XFrameCapture&) = delete;

    // The listener whose new connections the link takes over; null stops listening.
    void SetListener(XCaptureListener* pListener) { m_pListener = pListener; }
    XCaptureConnection* GetConnection() const { return m_pConnection; }
    // kIdle, kWithoutEnd or the frames still to send.
    int32_t GetFramesLeft() const { return m_nFramesLeft; }

    // One pass: takes a new connection, reads a waiting command and sends the profiler's frame
    // while a capture runs.
    void Serve(XFrameProfiler& profiler);

    // Writes the profiler's frame as one packet into the buffer; answers the packet's size, or 0
    // when it does not fit (or names more than 65536 strings).
    static uint32_t BuildPacket(const XFrameProfiler& profiler, uint8_t* pBuffer, uint32_t uCapacity);
    // The name hash that tells strings apart.
    static uint32_t HashName(const char* pszName);

private:
    // Each answers false when the pass stops there.
    bool CheckConnection(XFrameProfiler& profiler);
    bool ReadCommand(XFrameProfiler& profiler);
    bool Send(const uint8_t* pPacket, uint32_t uSize);
    void StartCapture(XFrameProfiler& profiler, int32_t nFrames);
    void EndCapture(XFrameProfiler& profiler);

    QelPtr<XCaptureListener> m_pListener;
    QelPtr<XCaptureConnection> m_pConnection;
    int32_t m_nFramesLeft = kIdle;
};
