/*
 * Records a player's input channels as a byte stream and plays them back through an input source
 * bound to that player. Begin picks the mode and readies the working segment; while recording,
 * RecordChannel writes changes and MarkFrame closes each frame; in playback, PlayFrame reads up to
 * the next frame end and sets the source's values. Both directions lean on m_Source holding the
 * same values at the same point of the stream. Finished segments move by id between the working
 * slot (0), the recent set (1 to 5) and the kept set (6 to 9), and only the kept set goes to disk.
 */
#include "Grubs/Flow/ReplayMan.h"

#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Users/UserMan.h"
#include "Grubs/Users/InputDevice.h"
#include "Grubs/Users/InputSystem.h"

#include "QelScript/Datum.h"

#include "XBase/IXStorage.h"
#include "XBase/QelAssert.h"
#include "XBase/StreamReader.h"
#include "XBase/StreamWriter.h"
#include "XBase/XFileSystemStorage.h"
#include "XBase/XString.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <ctime>

GRUBS_IMPLEMENT_TASK_CLASS(ReplayMan, Service, XServiceClass, &CLSID_ReplayMan);

namespace {

constexpr uint16_t kReplaySnapshotFlags = DataSnapshot::kFlags_All;
constexpr uint32_t kFirstRecentId = 1;
constexpr uint32_t kLastRecentId = 5;
constexpr uint32_t kFirstKeptId = 6;
constexpr uint32_t kLastKeptId = 9;

bool ReplayIsRecentId(uint32_t uId)
{
    return uId >= kFirstRecentId && uId <= kLastRecentId;
}

// One child per registered channel, named like it, valued with its index.
QelPtr<InputDevice> MakeReplayDevice()
{
    QelPtr<QelScript::Datum> pTree = QelScript::Datum::AllocNode();
    pTree->SetName("ReplayMan");
    for (uint32_t i = 0; i < InputSystem::GetChannelCount(); ++i) pTree->InsertNumber(InputSystem::GetChannel(i), i);
    return QelPtr<InputDevice>(new InputDevice(pTree));
}

// Compares bits, not numbers: 0.0 and -0.0 count as different and a NaN equals itself, so playback
// gets back exactly what was recorded and an unchanged NaN is not written every frame.
bool SameReplayValue(float a, float b)
{
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

}  // namespace

ReplayMan::ReplayMan()
{
    // A second manager is reported and leaves the first the instance (taking it over would leave
    // none once the second went while the first still ran).
    QELASSERT(c_pTheInstance == 0);
    if (!c_pTheInstance) c_pTheInstance = this;
    QelPtr<InputDevice> pDevice = MakeReplayDevice();
    // The source and InputSystem get the same device, which the destructor fetches back from the
    // source to remove it.
    m_Source = new ReplayLocalSource("ReplayMan", pDevice);
    m_Target = new ReplayLocalTarget(this);
    InputSystem::AddDevice(pDevice);
    InputSystem::AddSource(m_Source);
    m_Working = new ReplaySeg();
    m_Recent = new ReplaySet();
    m_Kept = new ReplaySet();
}

ReplayMan::~ReplayMan()
{
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
    InputSystem::RemoveSource(m_Source);
    InputSystem::RemoveDevice(m_Source->GetDevice());
}

InputDevice* ReplayMan::GetDevice() const
{
    return m_Source->GetDevice();
}

// Without turn statistics this gives kInvalidPeep, which the callers accept: they then skip the
// target, the held channels or the binder.
uint32_t ReplayMan::FindCurrentPeep()
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    QELASSERT(BaseTurnStats::GetInstance());
    return pTurn ? UserMan::FindPeepByInput(pTurn->GetCurrentTeam()) : kInvalidPeep;
}

// The pushed binder takes the replay's bindings, and End pops it to give the player back the
// earlier ones. Channels that are not recorded get no binding, as the stream never carries them.
void ReplayMan::PushReplayBinder()
{
    UserMan::PushBinder(m_Peep);
    // Channels registered after the manager was made have no action in the device, so the smaller
    // count is the limit.
    const uint32_t uCount = std::min(InputSystem::GetChannelCount(), GetDevice()->GetActionCount());
    for (uint32_t i = 0; i < uCount; ++i) {
        const char* pszChannel = InputSystem::GetChannel(i);
        if (UserMan::IsChannelRecorded(i)) UserMan::BindAction(m_Peep, pszChannel, m_Source->GetNameText(), pszChannel);
    }
}

HRESULT ReplayMan::Begin(uint32_t Mode)
{
    QELASSERT((Mode == kMode_Record) || (Mode == kMode_Playback));
    QELASSERT(m_Mode == kMode_Limit);
    if (Mode != kMode_Record && Mode != kMode_Playback) return E_FAIL;
    // S_FALSE is a success code, yet nothing has started: the mode stays kMode_Limit and no
    // segment is active.
    if (Mode == kMode_Record && !MatchSpec::GetReplays()) return S_FALSE;

    if (!m_Working) {
        if (Mode == kMode_Playback) return E_FAIL;
        m_Working = new ReplaySeg();
    }
    m_Active = m_Working;

    // No frame has been handled yet: -1 differs from a game clock of 0, so a first frame at 0
    // still counts.
    m_LastClock = -1;
    m_bStartPending = true;
    if (Mode == kMode_Record) {
        m_Peep = FindCurrentPeep();
        const int32_t nSlot = m_Peep != kInvalidPeep ? UserMan::MapUserToGui(m_Peep) : -1;
        m_Active->SetTime(static_cast<int64_t>(std::time(nullptr)));
        uint16_t Flags = kReplaySnapshotFlags;
        // Adds the recording player's own GUI slot to the snapshot; slot 2, for example, sets
        // kFlag_GuiUser0 shifted left by 2.
        if (nSlot >= 0 && nSlot < static_cast<int32_t>(DataSnapshot::kGuiUsers))
            Flags |= static_cast<uint16_t>(DataSnapshot::kFlag_GuiUser0 << nSlot);
        m_Active->Reset(Flags);
        if (m_Peep != kInvalidPeep) UserMan::AddTarget(m_Target, m_Peep);
    } else {
        // The recorded player is the one of the turn the snapshot brings back, whoever plays
        // now: found and bound once the restore is done.
        m_Peep = kInvalidPeep;
        m_Active->Rewind();
    }

    // Recording and playback must both start from all zeros: only differences from the source's
    // values are written, and pairs refer to values already in it.
    for (uint32_t i = 0; i < m_Source->GetValueCount(); ++i) m_Source->SetValue(i, 0.0f);
    m_Mode = Mode;
    return S_OK;
}

void ReplayMan::End()
{
    if (!m_Active) return;
    if (m_Mode == kMode_Record) {
        // Closes the last frame, so that playback stops there as at any other frame; it has to
        // come before Close.
        AppendByte(kFrameEnd);
        m_Active->Close();
        if (m_Peep != kInvalidPeep) UserMan::RemoveTarget(m_Target, m_Peep);
    } else if (m_Mode == kMode_Playback) {
        if (m_Peep != kInvalidPeep) UserMan::PopBinder(m_Peep);
    }
    m_Active = nullptr;
    m_Peep = kInvalidPeep;
    m_Mode = kMode_Limit;
}

void ReplayMan::AppendByte(uint8_t uByte)
{
    m_Active->Append(&uByte, 1);
}

// Writes a change in one of two forms. If another recorded channel already holds the value, two
// bytes do: channel 6 taking the value of channel 5 gives 0x86 0x05. Otherwise it is the channel
// and the float's four bytes, lowest first: channel 5 set to 1.0 (0x3F800000) gives 05 00 00 80
// 3F.
void ReplayMan::AppendChange(uint32_t uChannel, float fValue)
{
    for (uint32_t i = 0; i < m_Source->GetValueCount(); ++i) {
        // Channels that are not recorded are no use as a reference: their values never reach the
        // stream, so playback would copy something else.
        if (i == uChannel || !UserMan::IsChannelRecorded(i) || !SameReplayValue(m_Source->GetValue(i), fValue)) continue;
        const uint8_t pair[2] = {static_cast<uint8_t>(uChannel | 0x80), static_cast<uint8_t>(i)};
        m_Active->Append(pair, 2);
        return;
    }
    const uint32_t uBits = std::bit_cast<uint32_t>(fValue);
    const uint8_t change[5] = {static_cast<uint8_t>(uChannel), static_cast<uint8_t>(uBits),
                               static_cast<uint8_t>(uBits >> 8), static_cast<uint8_t>(uBits >> 16),
                               static_cast<uint8_t>(uBits >> 24)};
    m_Active->Append(change, 5);
}

void ReplayMan::RecordChannel(uint32_t uChannel, float fValue)
{
    if (m_Mode != kMode_Record || IsActiveWaiting()) return;
    // The frame end and the pair marker take the byte values from 0x7F up.
    QELASSERT(uChannel < kMaxChannel);
    if (uChannel >= kMaxChannel || uChannel >= m_Source->GetValueCount()) return;
    if (SameReplayValue(m_Source->GetValue(uChannel), fValue)) return;
    // The source is updated even for a channel that is not recorded; only the stream leaves it
    // out.
    m_Source->SetValue(uChannel, fValue);
    if (!UserMan::IsChannelRecorded(uChannel)) return;
    AppendChange(uChannel, fValue);
}

// Catches keys already held when recording starts, which might otherwise never show up as a
// change. The source was zeroed in Begin, so a channel at 0.0 writes nothing.
void ReplayMan::RecordHeldChannels()
{
    if (m_Peep == kInvalidPeep) return;
    const uint32_t uCount = std::min(m_Source->GetValueCount(), kMaxChannel);
    for (uint32_t i = 0; i < uCount; ++i) {
        if (UserMan::IsChannelRecorded(i)) RecordChannel(i, UserMan::GetChannelValue(m_Peep, i));
    }
}

void ReplayMan::MarkFrame()
{
    if (m_Mode != kMode_Record || IsActiveWaiting()) return;
    const int64_t nClock = GameClock();
    // One frame end per value of the game clock, however often this is called, because PlayFrame
    // likewise reads one frame per clock value.
    if (nClock == m_LastClock) return;
    m_LastClock = nClock;
    AppendByte(kFrameEnd);
}

void ReplayMan::PlayFrame()
{
    if (m_Mode == kMode_Limit || IsActiveWaiting()) return;
    // Start work is put off to the first frame on which the segment no longer waits. It comes
    // before the playback test because recording needs it too, for the held channels.
    if (m_bStartPending) {
        m_bStartPending = false;
        if (m_Mode == kMode_Record) {
            RecordHeldChannels();
        } else {
            // Looked up only now, when the current team is the one the snapshot restored.
            m_Peep = FindCurrentPeep();
            if (m_Peep != kInvalidPeep) PushReplayBinder();
        }
    }
    if (m_Mode != kMode_Playback) return;
    const int64_t nClock = GameClock();
    if (nClock == m_LastClock) return;
    m_LastClock = nClock;

    const uint32_t uActions = GetDevice()->GetActionCount();
    uint8_t uByte = 0;
    while (m_Active->Read(&uByte, 1) && uByte != kFrameEnd) {
        const uint32_t uChannel = uByte & 0x7F;
        float fValue = 0.0f;
        if (uByte & 0x80) {
            // A stream that breaks off inside a change ends the frame, and the channel keeps its
            // value.
            uint8_t uOther = 0;
            if (!m_Active->Read(&uOther, 1)) return;
            // Copies the other channel's value as it stands at this point, so changes must be
            // applied in the order they were written.
            fValue = m_Source->GetValue(uOther & 0x7F);
        } else {
            uint8_t bits[4] = {};
            if (!m_Active->Read(bits, 4)) return;
            fValue = std::bit_cast<float>(static_cast<uint32_t>(bits[0] | (bits[1] << 8) | (bits[2] << 16) |
                                                                (static_cast<uint32_t>(bits[3]) << 24)));
        }
        // The value's bytes are already read, so skipping the change leaves the stream at the
        // start of the next one.
        if (uChannel >= uActions) {
            QelAssertFailed(__FILE__, __LINE__, "Index < GetDevice()->GetActionCount()");
            continue;
        }
        m_Source->SetValue(uChannel, fValue);
    }
}

void ReplayMan::AddEvent(uint32_t uKind, uint32_t uIndex, uint32_t uValue, float fX, float fY)
{
    // A team goes out once per segment: a second event naming any creature of the same team is
    // dropped. Without a TeamLogic the teams can't be compared and the event is added.
    if (uKind == ReplaySeg::kType_TeamOut && m_Active) {
        const TeamLogic* pTeams = TeamLogic::GetInstance();
        const int32_t nTeam = pTeams ? pTeams->FindGrubTeam(static_cast<int32_t>(uIndex)) : -1;
        for (uint32_t i = 0; i < m_Active->GetEventCount(); ++i) {
            const ReplayEvent& event = m_Active->GetEvent(i);
            if (event.m_Kind == ReplaySeg::kType_TeamOut && pTeams &&
                pTeams->FindGrubTeam(static_cast<int32_t>(event.m_uGrubIndex)) == nTeam)
                return;
        }
    }
    // A deployment in a human player's turn starts a fresh recording, ending a running one first
    // because Begin expects no mode to be active. The event itself is added afterwards, so it
    // lands in the new segment.
    if (uKind == ReplaySeg::kType_Deployed && m_Mode != kMode_Playback) {
        const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
        if (pTurn && pTurn->GetCurrentTeam() < MatchSpec::GetNumTeams() && !MatchSpec::GetIsAI(pTurn->GetCurrentTeam())) {
            if (m_Mode == kMode_Record) End();
            Begin(kMode_Record);
        }
    }
    if (m_Active) m_Active->AddEvent(uKind, GameClock(), uIndex, 0, uValue, fX, fY);
}

void ReplayMan::AddDamageEvent(uint32_t uIndex, uint32_t uDamage, float fX, float fY)
{
    if (m_Mode != kMode_Record || IsActiveWaiting()) return;
    m_Active->AddEvent(ReplaySeg::kType_GrubDamage, GameClock(), uIndex, 0, uDamage, fX, fY);
}

void ReplayMan::AddKillEvent(uint32_t uIndex, uint32_t uDetail, bool bIsCurrentGrub, float fX, float fY)
{
    if (m_Mode != kMode_Record || IsActiveWaiting()) return;
    m_Active->AddEvent(ReplaySeg::kType_GrubKilled, GameClock(), uIndex, uDetail, bIsCurrentGrub ? 1 : 0, fX, fY);
}

const ReplayEvent* ReplayMan::FindEvent(uint32_t n, uint32_t uKind) const
{
    QELASSERT(m_Mode == kMode_Playback);
    if (m_Mode != kMode_Playback || !m_Active) return nullptr;
    for (uint32_t i = 0; i < m_Active->GetEventStop(); ++i) {
        const ReplayEvent& event = m_Active->GetEvent(i);
        // n drops only on events of the wanted kind: for kinds A, B, A and n = 1, the first A
        // takes n to 0 and the second is returned.
        if (event.m_Kind == uKind && n-- == 0) return &event;
    }
    return nullptr;
}

void ReplayMan::AddMarker(uint32_t uKey, uint32_t uValue)
{
    if (m_Mode != kMode_Record || IsActiveWaiting()) return;
    m_Active->AddMarker(uKey, uValue);
}

bool ReplayMan::ReadMarker(uint32_t uKey, uint32_t& uValue)
{
    if (m_Mode != kMode_Playback || !m_Active) return false;
    return m_Active->ReadMarker(uKey, uValue);
}

// nTime is left untouched when there is no segment under the id.
bool ReplayMan::GetSegmentTime(uint32_t uId, int64_t& nTime) const
{
    const ReplaySeg* pSeg = uId == 0 ? static_cast<ReplaySeg*>(m_Working) : ReplayIsRecentId(uId) ? m_Recent->Find(uId) : m_Kept->Find(uId);
    if (!pSeg) return false;
    nTime = pSeg->GetTime();
    return true;
}

// Answers 0 when all four kept places are taken. 0 is also the working segment's id, so check for
// it before passing the result to MoveSegment.
uint32_t ReplayMan::FindFreeId() const
{
    for (uint32_t uId = kFirstKeptId; uId <= kLastKeptId; ++uId)
        if (!m_Kept->Find(uId)) return uId;
    return 0;
}

uint32_t ReplayMan::ChooseSaveSlot() const
{
    for (uint32_t uId = kFirstRecentId; uId <= kLastRecentId; ++uId)
        if (!m_Recent->Find(uId)) return uId;
    // Every id from 1 to 5 is filled by now, so the Find calls below can't give null.
    uint32_t uLatest = kFirstRecentId;
    for (uint32_t uId = kFirstRecentId + 1; uId <= kLastRecentId; ++uId)
        if (m_Recent->Find(uId)->GetTime() > m_Recent->Find(uLatest)->GetTime()) uLatest = uId;
    return uLatest;
}

HRESULT ReplayMan::MoveSegment(uint32_t uFrom, uint32_t uTo)
{
    // This reference keeps the segment alive between leaving its old place and entering the new
    // one.
    QelPtr<ReplaySeg> pSeg;
    if (uFrom == 0) {
        pSeg = m_Working;
        if (!pSeg) return E_FAIL;
        // A new, empty segment takes the place at once, so the next recording does not write into
        // the one being moved.
        m_Working = new ReplaySeg();
    } else {
        ReplaySet& from = ReplayIsRecentId(uFrom) ? *m_Recent : *m_Kept;
        pSeg = from.Find(uFrom);
        if (!pSeg) return E_FAIL;
        from.Remove(pSeg);
    }
    pSeg->SetPermID(uTo);
    if (uTo == 0) {
        m_Working = pSeg;
        return S_OK;
    }
    ReplaySet& to = ReplayIsRecentId(uTo) ? *m_Recent : *m_Kept;
    // Whatever held the target id is dropped first, so an id names one segment at most.
    if (ReplaySeg* pOld = to.Find(uTo)) to.Remove(pOld);
    to.Add(pSeg);
    return S_OK;
}

// The version goes first, so ReadReplay can refuse a different format before it touches the kept
// set. Working and recent segments are not written.
HRESULT ReplayMan::WriteReplay(StreamWriter& Writer)
{
    const HRESULT hr = Writer.WriteValue(kReplayVersion);
    return XFAILED(hr) ? hr : m_Kept->Write(Writer);
}

HRESULT ReplayMan::ReadReplay(StreamReader& Reader)
{
    uint32_t uVersion = 0;
    const HRESULT hr = Reader.ReadValue(uVersion);
    if (XFAILED(hr)) return hr;
    if (uVersion != kReplayVersion) return E_FAIL;
    return m_Kept->Read(Reader);
}

// Writes to a temporary file and renames it only when everything was written, so a failed write
// leaves the earlier replay file as it was.
HRESULT ReplayMan::SaveReplays()
{
    IXStorage* pStorage = GetDefaultFileSystemStorage();
    XString path, tempPath;
    const XString tempName = XString(kReplayFile) + ".tmp";
    HRESULT hr = pStorage->ResolvePath(kReplayFile, &path, nullptr);
    if (XSUCCEEDED(hr)) hr = pStorage->ResolvePath(tempName.CStr(), &tempPath, nullptr);
    if (XFAILED(hr)) return hr;
    {
        StreamWriter writer;
        hr = writer.Open(tempName.CStr(), false);
        if (XSUCCEEDED(hr)) hr = WriteReplay(writer);
        // The writer has to let go of the file before it is removed or renamed below.
        writer.Detach();
    }
    if (XFAILED(hr)) {
        std::remove(tempPath.CStr());
        return hr;
    }
    return std::rename(tempPath.CStr(), path.CStr()) == 0 ? S_OK : E_FAIL;
}

// If the file can't be opened, that failure is returned and the kept set stays as it is.
HRESULT ReplayMan::LoadReplays()
{
    StreamReader reader;
    HRESULT hr = reader.Open(kReplayFile);
    if (XSUCCEEDED(hr)) hr = ReadReplay(reader);
    reader.Detach();
    return hr;
}
