#pragma once
// One replay segment: what a match recorded for one stretch of play. It keeps the data snapshot
// taken when recording began, the bytes of the recorded input channels (frame groups ended by
// 0xFF), a list of (key, value) markers that game code writes and reads back in order, and a
// list of events (creature damaged, killed or blasted, payload travel, gadget deployed ...) that
// the replay cameras look up during playback.
//
// Each buffer has a head, a tail and a stop. While recording the tail is the end of the data and
// the stop the end of the room; Close sets the stop to the tail; Rewind sets the tail back to the
// head, after which reading moves the tail towards the stop. Events added while a segment plays
// again are written from the head over the recorded ones, while searches still run to the stop.
//
// An event is seven 32-bit words; the position's x and y are float bits in words 5 and 6, so a
// segment holds no pointer and its stream form is the same on every machine.

#include "Grubs/Flow/DataSnapshot.h"

#include "XBase/QelAutoObject.h"
#include "XBase/QelTypes.h"

#include <bit>
#include <cstdint>
#include <vector>

class StreamReader;
class StreamWriter;

struct ReplayEvent
{
    uint32_t m_Kind = 0;
    uint32_t m_uGrubIndex = 0;  // the creature of creature events, else 0
    uint32_t m_Detail = 0;      // a kill's cause, else 0
    uint32_t m_Value = 0;
    uint32_t m_Clock = 0;       // game clock in ms when it was added
    uint32_t m_PosX = 0;        // float bits
    uint32_t m_PosY = 0;        // float bits

    float GetX() const { return std::bit_cast<float>(m_PosX); }
    float GetY() const { return std::bit_cast<float>(m_PosY); }
};

struct ReplayPair
{
    uint32_t m_Key = 0;
    uint32_t m_Value = 0;
};

class ReplaySeg : public QelAutoObject
{
public:
    enum : uint32_t
    {
        kType_GrubBlasted = 1,
        kType_PayloadTravel = 2,
        kType_EscapedDeath = 3,
        kType_TeamOut = 5,
        kType_GrubDamage = 6,
        kType_GrubKilled = 7,
        kType_Strike = 8,
        kType_Deployed = 9,
        kType_GadgetReleased = 10,
    };
    static constexpr uint32_t kInputGrowth = 256;
    static constexpr uint32_t kEventGrowth = 64;
    static constexpr uint32_t kPairGrowth = 2;
    static constexpr uint32_t kEventBytes = 28;
    static constexpr uint32_t kPairBytes = 8;

    ReplaySeg() = default;
    ~ReplaySeg() override = default;

    uint32_t GetPermID() const { return m_PermID; }
    void SetPermID(uint32_t uId) { m_PermID = uId; }
    int64_t GetTime() const { return m_Time; }
    void SetTime(int64_t nTime) { m_Time = nTime; }
    DataSnapshot& GetSnapshot() { return m_Snapshot; }
    const DataSnapshot& GetSnapshot() const { return m_Snapshot; }

    // ---- Input bytes.
    // Appends at the tail, growing the block by 256 bytes when they would pass the stop.
    void Append(const void* pBytes, uint32_t uSize);
    // Copies the next bytes and moves past them; false, reading nothing, while the snapshot is
    // pending or when fewer bytes are left.
    bool Read(void* pOut, uint32_t uSize);
    // The bytes written so far (recording) or not yet read (playback).
    uint32_t GetInputSize() const { return static_cast<uint32_t>(m_InpTail); }
    uint32_t GetInputStop() const { return static_cast<uint32_t>(m_InpStop); }
    const uint8_t* GetInputData() const { return m_Inp.data(); }

    // ---- Events.
    // Appends a record at the tail (kind, time, position x and y, then words 1 to 3); the list
    // grows by 64 records. E_OUTOFMEMORY, the list unchanged, when it cannot grow.
    HRESULT AppendEvent(uint32_t uKind, uint32_t uTime, float fValue4, float fValue5, uint32_t uValue1,
                        uint32_t uValue2, uint32_t uValue3);
    HRESULT AddEvent(uint32_t uKind, uint32_t uClock, uint32_t uIndex, uint32_t uDetail, uint32_t uValue, float fX,
                     float fY)
    {
        return AppendEvent(uKind, uClock, fX, fY, uIndex, uDetail, uValue);
    }
    // Events from the head to the tail (what was added), and the recorded ones (head to stop).
    uint32_t GetEventCount() const { return static_cast<uint32_t>(m_EventEnd); }
    uint32_t GetEventStop() const { return static_cast<uint32_t>(m_EventStop); }
    const ReplayEvent& GetEvent(uint32_t uIndex) const { return m_Events[uIndex]; }

    // ---- Markers.
    // Appends a pair at the tail; the list grows by 2 pairs.
    void AppendPair(uint32_t uKey, uint32_t uValue);
    void AddMarker(uint32_t uKey, uint32_t uValue) { AppendPair(uKey, uValue); }
    // The next pair's value when its key is this one (the pair is then consumed); false, moving
    // nothing, while the snapshot is pending, at the stop or for another key.
    bool ReadPair(uint32_t uKey, uint32_t& uValue);
    bool ReadMarker(uint32_t uKey, uint32_t& uValue) { return ReadPair(uKey, uValue); }
    uint32_t GetPairCount() const { return static_cast<uint32_t>(m_MarkEnd); }

    // ---- The segment as a whole.
    bool IsPending() const { return m_Snapshot.IsPending(); }
    // Ends recording: every stop becomes its tail.
    void Close();
    // Back to the heads for playback; queues the restore of the snapshot.
    void Rewind();
    // Frees the three buffers.
    void FreeBuffers();
    void Clear() { FreeBuffers(); }
    // Frees the buffers and queues a take of the snapshot with these flags.
    void Discard(uint16_t Flags);
    void Reset(uint16_t Flags) { Discard(Flags); }

    // The stream form: id, time, snapshot record, input bytes (head to tail), markers and events
    // (head to tail). ReadFrom refuses with E_FAIL a count beyond the bytes left and drops events
    // of a creature index 16 or more; a read segment is closed and needs Rewind before playback.
    HRESULT Write(StreamWriter& Writer) const;
    HRESULT ReadFrom(StreamReader& Reader);

private:
    uint32_t m_PermID = 0;
    DataSnapshot m_Snapshot;
    // The blocks' sizes are their rooms; the tails and stops are indices into them.
    std::vector<uint8_t> m_Inp;
    size_t m_InpTail = 0;
    size_t m_InpStop = 0;
    std::vector<ReplayPair> m_Marks;
    size_t m_MarkEnd = 0;
    size_t m_MarkStop = 0;
    std::vector<ReplayEvent> m_Events;
    size_t m_EventEnd = 0;
    size_t m_EventStop = 0;
    int64_t m_Time = 0;
};
