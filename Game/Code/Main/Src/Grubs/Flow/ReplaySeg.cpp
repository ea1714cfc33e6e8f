/*
 * Stores one recording as three growing buffers (input bytes, marker pairs and events) beside a
 * snapshot, and moves it to and from a stream. Each buffer has a cursor and a stop, and the cursor
 * serves both directions: appending advances it and grows the buffer at the stop, while reading
 * advances it until it meets the stop. Close must therefore come between the last append and
 * Rewind, which sets the cursors back to 0. Write saves what lies before the cursors, in the order
 * ReadFrom expects.
 */
#include "Grubs/Flow/ReplaySeg.h"

#include "XBase/IXStream.h"
#include "XBase/StreamReader.h"
#include "XBase/StreamWriter.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Indices 0 to 15 are accepted on loading; an event with 16 or more is dropped.
constexpr uint32_t kReplayMaxGrubs = 16;

// The bytes the reader's stream still holds; 0 when it cannot tell.
uint64_t ReplayBytesLeft(StreamReader& Reader)
{
    IXStream* pStream = Reader.GetStream();
    uint32_t uHere = 0;
    XStreamStats stats{};
    // Seeking by 0 from the current place moves nothing and only reports the position.
    if (!pStream || XFAILED(pStream->Seek(0, kSeekCurrent, &uHere)) || XFAILED(pStream->Stat(&stats)) ||
        uHere > stats.nSize)
        return 0;
    return stats.nSize - uHere;
}

// A count read from the stream, refused unless that many elements of this size are still there.
HRESULT ReadReplayCount(StreamReader& Reader, uint32_t uElementBytes, uint32_t& uCount)
{
    const HRESULT hr = Reader.ReadValue(uCount);
    if (XFAILED(hr)) return hr;
    // The product is taken in 64 bits: 0x20000000 elements of 8 bytes would wrap to 0 in 32 bits
    // and pass. When the bytes left are unknown, only a count of 0 gets through.
    return static_cast<uint64_t>(uCount) * uElementBytes <= ReplayBytesLeft(Reader) ? S_OK : E_FAIL;
}

}  // namespace

void ReplaySeg::Append(const void* pBytes, uint32_t uSize)
{
    // While recording, the stop is the buffer's full size. With the tail at 10 and the stop at 12,
    // 4 more bytes need 14, so the buffer grows by the larger of kInputGrowth and the size asked
    // for.
    if (m_InpTail + uSize > m_InpStop) {
        m_Inp.resize(m_Inp.size() + std::max<size_t>(kInputGrowth, uSize));
        m_InpStop = m_Inp.size();
    }
    std::memcpy(m_Inp.data() + m_InpTail, pBytes, uSize);
    m_InpTail += uSize;
}

// All or nothing: with fewer bytes left than asked for, it answers false and the cursor stays
// where it was.
bool ReplaySeg::Read(void* pOut, uint32_t uSize)
{
    if (IsPending() || m_InpTail == m_InpStop) return false;
    if (m_InpStop - m_InpTail < uSize) return false;
    std::memcpy(pOut, m_Inp.data() + m_InpTail, uSize);
    m_InpTail += uSize;
    return true;
}

HRESULT ReplaySeg::AppendEvent(uint32_t uKind, uint32_t uTime, float fValue4, float fValue5, uint32_t uValue1,
                               uint32_t uValue2, uint32_t uValue3)
{
    if (m_EventEnd == m_EventStop) {
        try {
            m_Events.resize(m_Events.size() + kEventGrowth);
        } catch (const std::bad_alloc&) {
            // A failed resize throws before the counters change, so the events recorded so far
            // stay intact.
            return E_OUTOFMEMORY;
        }
        m_EventStop = m_Events.size();
    }
    ReplayEvent& event = m_Events[m_EventEnd++];
    // The floats are kept as their bit patterns, 1.0f as 0x3F800000, so that an event is made of
    // 32-bit words alone.
    event = ReplayEvent{uKind, uValue1, uValue2, uValue3, uTime, std::bit_cast<uint32_t>(fValue4),
                        std::bit_cast<uint32_t>(fValue5)};
    return S_OK;
}

void ReplaySeg::AppendPair(uint32_t uKey, uint32_t uValue)
{
    if (m_MarkEnd == m_MarkStop) {
        m_Marks.resize(m_Marks.size() + kPairGrowth);
        m_MarkStop = m_Marks.size();
    }
    m_Marks[m_MarkEnd++] = ReplayPair{uKey, uValue};
}

bool ReplaySeg::ReadPair(uint32_t uKey, uint32_t& uValue)
{
    // Only the pair at the cursor is looked at, and a different key leaves it there. After
    // recording keys 3 and 7, asking for 7 fails until 3 has been read.
    if (IsPending() || m_MarkEnd == m_MarkStop || m_Marks[m_MarkEnd].m_Key != uKey) return false;
    uValue = m_Marks[m_MarkEnd++].m_Value;
    return true;
}

// Cuts off the spare room left by growth. Without this, a playback would run on into the zero
// bytes behind the last recorded one.
void ReplaySeg::Close()
{
    m_InpStop = m_InpTail;
    m_MarkStop = m_MarkEnd;
    m_EventStop = m_EventEnd;
}

void ReplaySeg::Rewind()
{
    m_InpTail = 0;
    m_MarkEnd = 0;
    m_EventEnd = 0;
    m_Snapshot.QueueRestore();
}

void ReplaySeg::FreeBuffers()
{
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    std::vector<uint8_t>().swap(m_Inp);
    std::vector<ReplayPair>().swap(m_Marks);
    std::vector<ReplayEvent>().swap(m_Events);
    m_InpTail = m_InpStop = m_MarkEnd = m_MarkStop = m_EventEnd = m_EventStop = 0;
}

void ReplaySeg::Discard(uint16_t Flags)
{
    FreeBuffers();
    m_Snapshot.QueueTake(Flags);
}

HRESULT ReplaySeg::Write(StreamWriter& Writer) const
{
    HRESULT hr = Writer.WriteValue(m_PermID);
    if (XSUCCEEDED(hr)) hr = Writer.WriteValue(m_Time);
    if (XSUCCEEDED(hr)) hr = m_Snapshot.Write(Writer);
    if (XSUCCEEDED(hr)) hr = Writer.WriteValue(static_cast<uint32_t>(m_InpTail));
    if (XSUCCEEDED(hr) && m_InpTail) hr = Writer.Write(m_Inp.data(), static_cast<uint32_t>(m_InpTail));
    if (XSUCCEEDED(hr)) hr = Writer.WriteValue(static_cast<uint32_t>(m_MarkEnd));
    for (size_t i = 0; XSUCCEEDED(hr) && i < m_MarkEnd; ++i) {
        hr = Writer.WriteValue(m_Marks[i].m_Key);
        if (XSUCCEEDED(hr)) hr = Writer.WriteValue(m_Marks[i].m_Value);
    }
    if (XSUCCEEDED(hr)) hr = Writer.WriteValue(static_cast<uint32_t>(m_EventEnd));
    for (size_t i = 0; XSUCCEEDED(hr) && i < m_EventEnd; ++i) {
        const ReplayEvent& event = m_Events[i];
        for (uint32_t uWord : {event.m_Kind, event.m_uGrubIndex, event.m_Detail, event.m_Value, event.m_Clock,
                               event.m_PosX, event.m_PosY}) {
            hr = Writer.WriteValue(uWord);
            // Leaves the inner loop only; the outer loop ends on its own test of hr.
            if (XFAILED(hr)) break;
        }
    }
    return hr;
}

HRESULT ReplaySeg::ReadFrom(StreamReader& Reader)
{
    HRESULT hr = Reader.ReadValue(m_PermID);
    if (XSUCCEEDED(hr)) hr = Reader.ReadValue(m_Time);
    if (XSUCCEEDED(hr)) hr = m_Snapshot.Read(Reader);
    if (XFAILED(hr)) return hr;
    // Reached only once the snapshot has been read, so an earlier failure leaves the old buffers
    // in place.
    FreeBuffers();

    uint32_t uCount = 0;
    hr = ReadReplayCount(Reader, 1, uCount);
    if (XFAILED(hr)) return hr;
    m_Inp.resize(uCount);
    if (uCount) hr = Reader.Read(m_Inp.data(), uCount);
    if (XFAILED(hr)) return hr;
    // The cursor stands at the end, as after Close: the segment can be written again at once but
    // needs Rewind before it is read.
    m_InpTail = m_InpStop = uCount;

    hr = ReadReplayCount(Reader, kPairBytes, uCount);
    if (XFAILED(hr)) return hr;
    m_Marks.resize(uCount);
    for (ReplayPair& pair : m_Marks) {
        hr = Reader.ReadValue(pair.m_Key);
        if (XSUCCEEDED(hr)) hr = Reader.ReadValue(pair.m_Value);
        if (XFAILED(hr)) return hr;
    }
    m_MarkEnd = m_MarkStop = uCount;

    hr = ReadReplayCount(Reader, kEventBytes, uCount);
    if (XFAILED(hr)) return hr;
    m_Events.reserve(uCount);
    for (uint32_t i = 0; i < uCount; ++i) {
        ReplayEvent event;
        // Each word on its own, the position's floats too: a swapped file reverses each of them.
        for (uint32_t* pWord : {&event.m_Kind, &event.m_uGrubIndex, &event.m_Detail, &event.m_Value, &event.m_Clock,
                                &event.m_PosX, &event.m_PosY}) {
            hr = Reader.ReadValue(*pWord);
            if (XFAILED(hr)) return hr;
        }
        // The replay cameras index their creatures with it.
        if (event.m_uGrubIndex < kReplayMaxGrubs) m_Events.push_back(event);
    }
    // Taken from the vector and not from uCount, since events may have been dropped: 3 in the
    // stream with one index of 20 leave 2.
    m_EventEnd = m_EventStop = m_Events.size();
    return S_OK;
}
