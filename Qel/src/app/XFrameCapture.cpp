/*
 * Serve drives everything: it takes over a new connection, checks its state, reads at most one
 * command, and then builds and sends one packet if a capture runs. m_nFramesLeft is the whole
 * capture state, and StartCapture and EndCapture keep the profiler's recording in step with it.
 * BuildPacket first gathers the names into a StringTable and then writes through a PacketWriter,
 * which remembers the first failure so that a partial packet is never sent.
 */
#include "app/XFrameCapture.h"

#include "XBase/Win32Timer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <vector>

namespace {

// The one packet buffer of the process.
uint8_t s_Packet[XFrameCapture::kPacketBufferSize];

constexpr uint32_t kMaxStrings = 65536;  // string indices are 16-bit

// Writes little-endian fields one by one; once a field does not fit, nothing more is written.
class PacketWriter
{
public:
    PacketWriter(uint8_t* pBuffer, uint32_t uCapacity) : m_pBuffer(pBuffer), m_uCapacity(uCapacity) {}

    void PutU8(uint8_t uValue) { PutLittleEndian(uValue, 1); }
    void PutU16(uint16_t uValue) { PutLittleEndian(uValue, 2); }
    void PutU32(uint32_t uValue) { PutLittleEndian(uValue, 4); }
    void PutText(const char* pszText)
    {
        const size_t uBytes = std::strlen(pszText) + 1;
        if (uint8_t* p = Take(uBytes)) std::memcpy(p, pszText, uBytes);
    }
    // Does no bounds check: the four bytes at the offset must have been written before.
    void PatchU32(uint32_t uOffset, uint32_t uValue)
    {
        for (uint32_t i = 0; i < 4; ++i) m_pBuffer[uOffset + i] = static_cast<uint8_t>(uValue >> (8 * i));
    }

    void Fail() { m_bFits = false; }
    bool Fits() const { return m_bFits; }
    uint32_t GetSize() const { return m_uSize; }

private:
    uint8_t* Take(size_t uBytes)
    {
        // m_uSize never exceeds the capacity, so the subtraction cannot wrap, whereas adding the
        // sizes could. The failure sticks, so a smaller field cannot slip in after one that was
        // left out.
        if (!m_bFits || uBytes > m_uCapacity - m_uSize) {
            m_bFits = false;
            return nullptr;
        }
        uint8_t* p = m_pBuffer + m_uSize;
        m_uSize += static_cast<uint32_t>(uBytes);
        return p;
    }

    void PutLittleEndian(uint32_t uValue, uint32_t uBytes)
    {
        if (uint8_t* p = Take(uBytes))
            for (uint32_t i = 0; i < uBytes; ++i) p[i] = static_cast<uint8_t>(uValue >> (8 * i));
    }

    uint8_t* m_pBuffer;
    uint32_t m_uCapacity;
    uint32_t m_uSize = 0;
    bool m_bFits = true;
};

// One index per distinct name hash, given in the order the names are first met.
class StringTable
{
public:
    // False when the table already holds every index there is.
    bool Add(const char* pszName)
    {
        // The first name with a hash supplies the text for all that share it. Only the pointer is
        // kept, so the names must outlive the table.
        const uint32_t uHash = XFrameCapture::HashName(pszName);
        if (m_Indices.contains(uHash)) return true;
        if (m_Texts.size() == kMaxStrings) return false;
        // The index is the position the text is about to take in m_Texts, at most 65535.
        m_Indices.emplace(uHash, static_cast<uint16_t>(m_Texts.size()));
        m_Texts.push_back(pszName);
        return true;
    }

    uint16_t IndexOf(const char* pszName) const { return m_Indices.at(XFrameCapture::HashName(pszName)); }
    uint32_t GetCount() const { return static_cast<uint32_t>(m_Texts.size()); }
    const char* GetText(uint32_t uIndex) const { return m_Texts[uIndex]; }

private:
    std::unordered_map<uint32_t, uint16_t> m_Indices;
    std::vector<const char*> m_Texts;
};

// Microseconds from the frame start; a time before it (an end not recorded yet) is sent as 0.
uint32_t SinceFrameStart(uint64_t uTicks, uint64_t uFrameStart)
{
    // The comparison comes first because the tick counts are unsigned: an end of 0 minus a later
    // start would wrap to a huge time.
    return uTicks > uFrameStart ? Win32Timer::TicksToMicroseconds(uTicks - uFrameStart) : 0;
}

}  // namespace

uint32_t XFrameCapture::HashName(const char* pszName)
{
    uint32_t uHash = 5381;
    // The cast makes bytes above 127 hash alike whether char is signed or not. For "a": 5381 * 33
    // = 177573, and the XOR with 97 gives 177604.
    for (const char* p = pszName; *p; ++p) uHash = (uHash * 33) ^ static_cast<uint8_t>(*p);
    return uHash;
}

// The fixed part takes 20 bytes, a string 2 plus its text and zero byte, a bracket 11, a marker 6.
// One bracket named "ab" and no marker make 20 + 5 + 11 = 36 bytes; a second bracket of that name
// adds only 11.
uint32_t XFrameCapture::BuildPacket(const XFrameProfiler& profiler, uint8_t* pBuffer, uint32_t uCapacity)
{
    const uint32_t uBrackets = profiler.GetBracketCount();
    const uint32_t uMarkers = profiler.GetMarkerCount();
    const uint64_t uFrameStart = profiler.GetFrameStart();

    StringTable strings;
    PacketWriter writer(pBuffer, uCapacity);
    // Each name is added before anything is written, because IndexOf throws for an unknown one. If
    // the table is full, Fail makes the loops below stop before they look up a name that was left
    // out.
    for (uint32_t i = 0; i < uBrackets; ++i)
        if (!strings.Add(profiler.GetBracket(i).m_pszName)) writer.Fail();
    for (uint32_t i = 0; i < uMarkers; ++i)
        if (!strings.Add(profiler.GetMarker(i).m_pszName)) writer.Fail();

    writer.PutU32(0);  // the size, known at the end
    writer.PutU32(SinceFrameStart(profiler.GetFrameEnd(), uFrameStart));
    writer.PutU32(uBrackets);
    writer.PutU32(uMarkers);
    writer.PutU32(strings.GetCount());
    for (uint32_t i = 0; i < strings.GetCount() && writer.Fits(); ++i) {
        writer.PutU16(static_cast<uint16_t>(i));
        writer.PutText(strings.GetText(i));
    }
    for (uint32_t i = 0; i < uBrackets && writer.Fits(); ++i) {
        const XFrameProfiler::Bracket& bracket = profiler.GetBracket(i);
        writer.PutU32(SinceFrameStart(bracket.m_uStart, uFrameStart));
        writer.PutU32(SinceFrameStart(bracket.m_uEnd, uFrameStart));
        writer.PutU8(static_cast<uint8_t>(bracket.m_uDepth));
        writer.PutU16(strings.IndexOf(bracket.m_pszName));
    }
    for (uint32_t i = 0; i < uMarkers && writer.Fits(); ++i) {
        const XFrameProfiler::Marker& marker = profiler.GetMarker(i);
        writer.PutU32(SinceFrameStart(marker.m_uTime, uFrameStart));
        writer.PutU16(strings.IndexOf(marker.m_pszName));
    }
    if (!writer.Fits()) return 0;
    writer.PatchU32(0, writer.GetSize());
    return writer.GetSize();
}

void XFrameCapture::Serve(XFrameProfiler& profiler)
{
    if (m_pListener) {
        // A new connection replaces the current one; when none is waiting, the current one stays.
        if (QelPtr<XCaptureConnection> pNew = m_pListener->Accept()) m_pConnection = pNew;
    }
    if (!m_pConnection || !CheckConnection(profiler) || !ReadCommand(profiler)) return;

    // With a command of 3, the next three passes that get this far take the count to 2, 1 and 0
    // and each sends a packet; the third also stops the recording. kWithoutEnd is negative, so it
    // is never counted down.
    if (m_nFramesLeft == kIdle) return;
    // The last counted frame is still sent.
    if (m_nFramesLeft > 0 && --m_nFramesLeft == 0) profiler.EnableProfiling(false);

    const uint32_t uSize = BuildPacket(profiler, s_Packet, kPacketBufferSize);
    // A packet that does not fit ends the capture but keeps the connection, since nothing was
    // sent. After a failed send the tool may hold part of a packet and could not find the start of
    // the next, so the connection is dropped.
    if (uSize == 0) {
        EndCapture(profiler);
    } else if (!Send(s_Packet, uSize)) {
        m_pConnection = nullptr;
        EndCapture(profiler);
    }
}

bool XFrameCapture::CheckConnection(XFrameProfiler& profiler)
{
    switch (m_pConnection->GetState()) {
    case XCaptureConnection::kState_Closed:
    case XCaptureConnection::kState_Failed:
        m_pConnection = nullptr;
        EndCapture(profiler);
        return false;
    // A busy pass sends nothing and uses up none of the counted frames.
    case XCaptureConnection::kState_Busy:
        return false;
    case XCaptureConnection::kState_EndCapture:
        EndCapture(profiler);
        return false;
    default:
        return true;
    }
}

bool XFrameCapture::ReadCommand(XFrameProfiler& profiler)
{
    uint8_t bytes[4];
    // Waits for a whole command, so a partly received one stays unread until a later pass.
    if (m_pConnection->GetBytesWaiting() < sizeof bytes) return true;
    if (m_pConnection->Read(bytes, sizeof bytes) != static_cast<int32_t>(sizeof bytes)) return true;
    // The top byte is shifted as unsigned to keep it out of an int's sign bit. Bytes FF FF FF FF
    // give -1, which is kWithoutEnd.
    const int32_t nCommand = static_cast<int32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 |
                                                  static_cast<uint32_t>(bytes[3]) << 24);

    if (nCommand == 0) {
        EndCapture(profiler);
    } else if (m_nFramesLeft == kIdle && (nCommand > 0 || nCommand == kWithoutEnd)) {
        StartCapture(profiler, nCommand);
        // Ends the pass, because the profiler has only now been enabled and has no recorded frame
        // to send for this capture.
        return false;
    } else if (nCommand == kWithoutEnd) {
        // Turns a counted capture into an endless one. A positive count sent during an endless
        // capture matches no branch and is ignored, as are negative values other than -1.
        m_nFramesLeft = kWithoutEnd;
    } else if (nCommand > 0 && m_nFramesLeft > 0) {
        // A tool's count saturates rather than overflowing into an endless capture.
        const int64_t nSum = int64_t{m_nFramesLeft} + nCommand;
        m_nFramesLeft = static_cast<int32_t>(std::min<int64_t>(nSum, std::numeric_limits<int32_t>::max()));
    }
    return true;
}

bool XFrameCapture::Send(const uint8_t* pPacket, uint32_t uSize)
{
    uint32_t uSent = 0;
    for (uint32_t uWaits = 0;; ++uWaits) {
        const int32_t nTaken = m_pConnection->Write(pPacket + uSent, uSize - uSent);
        // An answer above what was offered counts as a failure; accepting it would push uSent past
        // uSize and make the next remainder wrap.
        if (nTaken < 0 || static_cast<uint32_t>(nTaken) > uSize - uSent) return false;
        uSent += static_cast<uint32_t>(nTaken);
        if (uSent == uSize) return true;
        // Tested after the write, so the last wait is still followed by an attempt: up to 21
        // writes and 20 waits, about 2 seconds at worst with 100 ms each.
        if (uWaits == kMaxSendWaits) return false;
        m_pConnection->WaitWritable(kSendWaitMilliseconds);
    }
}

void XFrameCapture::StartCapture(XFrameProfiler& profiler, int32_t nFrames)
{
    profiler.EnableProfiling(true);
    m_nFramesLeft = nFrames;
}

void XFrameCapture::EndCapture(XFrameProfiler& profiler)
{
    // Recording is switched off only if a capture was running, so a command 0 while idle does not
    // touch the profiler.
    if (m_nFramesLeft != kIdle) profiler.EnableProfiling(false);
    m_nFramesLeft = kIdle;
}
