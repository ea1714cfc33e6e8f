#pragma once
// The replay manager: records what the player of the current turn does and plays it back. A
// recording is the working segment (id 0): the snapshot taken when recording began, the changes
// of the player's logical channels frame by frame, markers and events. Playback restores the
// snapshot and feeds the recorded values through the "ReplayMan" input device while the turn
// runs again; the game logic is deterministic, so the turn repeats.
//
// The input stream is a run of frame groups, each the changes of one logical pass ended by 0xFF:
// a byte below 0x80 names a channel followed by its float (4 bytes, little-endian); a byte with
// bit 7 set names a channel (low 7 bits) that takes the value another channel, named by the next
// byte, holds. Channels therefore stay below 0x7F.
//
// Segments 1 to 5 are the recent set (the pop-up's saves), any other id the kept set, which the
// replay file "root:/replay_test.bin" holds.
//
// An engine service and a singleton; the task manager calls PlayFrame before and MarkFrame after
// the frame's input.

#include "Grubs/Flow/MatchFlowClassIds.h"
#include "Grubs/Flow/ReplayEndpoints.h"
#include "Grubs/Flow/ReplaySeg.h"
#include "Grubs/Flow/ReplaySet.h"

#include "app/Service.h"

#include "XBase/QelPtr.h"

#include <cstdint>

class InputDevice;
class StreamReader;
class StreamWriter;

class ReplayMan : public Service, public IReplayRecorder
{
    QEL_DECLARE_TASK_CLASS(XServiceClass)

    enum eMode : uint32_t
    {
        kMode_Record = 0,
        kMode_Playback = 1,
        kMode_Limit = 2,
    };
    using LocalTarget = ReplayLocalTarget;
    using LocalSource = ReplayLocalSource;

    static constexpr uint32_t kReplayVersion = 10;
    static constexpr uint32_t kMaxChannel = 0x7F;
    static constexpr uint8_t kFrameEnd = 0xFF;
    static constexpr const char* kReplayFile = "root:/replay_test.bin";

    // Builds the "ReplayMan" device with one action per registered channel and registers it and
    // its source with the input system; call it after the users have registered their channels.
    ReplayMan();
    ~ReplayMan() override;

    static ReplayMan* GetInstance() { return c_pTheInstance; }

    uint32_t LogicalUpdate(uint32_t) override { return 33; }

    // Starts recording or playing back the working segment. Recording answers S_FALSE, doing
    // nothing, while the match keeps no replays; playback without a working segment answers
    // E_FAIL.
    HRESULT Begin(uint32_t Mode);
    // Ends recording (a last 0xFF, the segment closed) or playback; nothing without an active
    // segment.
    void End();

    // A channel change of the recorded player (through LocalTarget).
    void RecordChannel(uint32_t uChannel, float fValue) override;
    // Per pass: PlayFrame before the input is processed, MarkFrame after it.
    void PlayFrame();
    void MarkFrame();

    // Events of the active segment. Kind 5 is added once per team; kind 9 of a human team
    // restarts the recording. Damage and kill events are added only while recording.
    void AddEvent(uint32_t uKind, uint32_t uIndex, uint32_t uValue, float fX, float fY);
    void AddDamageEvent(uint32_t uIndex, uint32_t uDamage, float fX, float fY);
    void AddKillEvent(uint32_t uIndex, uint32_t uDetail, bool bIsCurrentGrub, float fX, float fY);
    // The n-th (from 0) recorded event of the kind during playback, or null.
    const ReplayEvent* FindEvent(uint32_t n, uint32_t uKind) const;

    // Markers: written while recording, read back in order while playing back.
    void AddMarker(uint32_t uKey, uint32_t uValue);
    bool ReadMarker(uint32_t uKey, uint32_t& uValue);

    bool GetSegmentTime(uint32_t uId, int64_t& nTime) const;
    // The first of 6 to 9 the kept set does not use, 0 when all are.
    uint32_t FindFreeId() const;
    // The first of 1 to 5 the recent set does not use; with all five used, the one with the
    // latest time (ties: the lower id).
    uint32_t ChooseSaveSlot() const;
    // Moves a segment to another id (E_FAIL when there is none under the first).
    HRESULT MoveSegment(uint32_t uFrom, uint32_t uTo);

    bool IsRecording() const { return m_Mode == kMode_Record; }
    bool IsPlayingBack() const { return m_Mode == kMode_Playback; }
    // Whether a replay manager exists and plays back (effects and cameras ask without holding one).
    static bool IsAnyPlayingBack() { return c_pTheInstance && c_pTheInstance->IsPlayingBack(); }
    uint32_t GetMode() const { return m_Mode; }
    ReplaySeg* GetWorking() const { return m_Working; }
    ReplaySeg* GetActive() const { return m_Active; }
    ReplaySet& GetKept() { return *m_Kept; }
    ReplaySet& GetRecent() { return *m_Recent; }
    InputDevice* GetDevice() const;
    ReplayLocalSource* GetSource() const { return m_Source; }
    ReplayLocalTarget* GetTarget() const { return m_Target; }

    // The kept set and its file. SaveReplays writes the file beside the old one and renames it
    // over the old one only once it is complete.
    HRESULT SaveReplays();
    HRESULT LoadReplays();
    HRESULT WriteReplay(StreamWriter& Writer);
    // A wrong version answers E_FAIL and leaves the kept set; otherwise the set is replaced.
    HRESULT ReadReplay(StreamReader& Reader);

private:
    // The local user of the current team, kInvalidPeep when none.
    static uint32_t FindCurrentPeep();
    // A new binder for the peep in which every recorded channel reads this device's action of
    // its name.
    void PushReplayBinder();
    void AppendByte(uint8_t uByte);
    void AppendChange(uint32_t uChannel, float fValue);
    bool IsActiveWaiting() const { return !m_Active || m_Active->IsPending(); }
    // The first recorded pass: channels held since before Begin become ordinary changes.
    void RecordHeldChannels();

    static inline ReplayMan* c_pTheInstance = nullptr;

    uint32_t m_Mode = kMode_Limit;
    QelPtr<ReplaySeg> m_Working;
    QelPtr<ReplaySet> m_Recent;
    QelPtr<ReplaySet> m_Kept;
    QelPtr<ReplaySeg> m_Active;
    QelPtr<ReplayLocalSource> m_Source;
    QelPtr<ReplayLocalTarget> m_Target;
    int64_t m_LastClock = -1;
    // The local user recorded or played back, kInvalidPeep (100) when none: End detaches from
    // the peep that was attached, whoever plays then.
    uint32_t m_Peep = 100;
    // The first pass after the snapshot is still to come: a recording then records the channels
    // held since before Begin, a playback binds the player of the restored turn.
    bool m_bStartPending = false;
};
