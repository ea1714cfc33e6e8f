/*
 * Carries log text from a channel and a severity to the debugger output or the console, and builds
 * and dismantles the streams in between. A line passes through a prefix stream into the fan-out of
 * its level, which delivers it to the targets attached at that moment; console lines skip the
 * fan-out. Starting sets the targets, makes the fan-outs, lays the prefix streams over them and
 * then applies the mask; stopping takes this apart from the prefix streams down. One static state
 * holds it all, and the public functions that change it take the log lock.
 */
#include "XBase/Logging.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"
#include "XBase/XEventLog.h"
#include "XBase/XFileSystemStream.h"
#include "XBase/XLogStream.h"
#include "XBase/XNullStream.h"
#include "XBase/XTempString.h"

#include <cstdio>
#include <ctime>

namespace {

constexpr uint32_t kChannelCount = 2;
constexpr uint32_t kSeverityCount = 4;

struct MaskRow
{
    uint32_t uBit;
    XLogChannel channel;
    uint32_t uLevel;
};

// Bits and levels do not run in step, so each pairing is spelled out: 0x10 is the engine channel's
// level 2 and 0x20 its level 1.
constexpr MaskRow c_aMaskRows[] = {
    {kLogMask_UnitInfo, XLogChannel::kUnit, 0},       {kLogMask_UnitWarning, XLogChannel::kUnit, 1},
    {kLogMask_UnitError, XLogChannel::kUnit, 2},      {kLogMask_EngineInfo, XLogChannel::kEngine, 0},
    {kLogMask_EngineError, XLogChannel::kEngine, 2},  {kLogMask_EngineWarning, XLogChannel::kEngine, 1},
};

// The level is a fan-out index, not a severity. The console has a severity but no fan-out, so
// kWarning (2) goes to level 1 and kError (3) to level 2.
struct PrefixRow
{
    int32_t nLevel;  // -1: the console
    const char* pszPrefix;
};

// Per channel, per severity (information, console, warning, error).
constexpr PrefixRow c_aPrefixes[kChannelCount][kSeverityCount] = {
    {{0, ""}, {-1, ""}, {1, "***Warning : "}, {2, "***Error   : "}},
    {{0, "+ "}, {-1, "> "}, {1, "! "}, {2, "* "}},
};

// The mask and the installed sink outlast StopLogging and serve the next start; the raw stream
// pointers are owned here and deleted by StopLogging.
struct LoggingState
{
    QelPtr<IXSequentialStream> pDebuggerSink;  // installed by tests
    QelPtr<IXSequentialStream> pDebuggerStream;
    XTimeStream* pTimeDebugStream = nullptr;
    QelPtr<IXSequentialStream> pConsoleStream;
    LogChannel channels[kChannelCount];
    XEventLogStream* apStreams[kChannelCount][kSeverityCount] = {};
    uint32_t uMask = kLogMask_All;
    bool bStarted = false;
};

LoggingState& State()
{
    static LoggingState s_state;
    return s_state;
}

// Callers pass the debugger stream itself, so the banner gets no prefix or milliseconds and no
// mask bit can hold it back.
void WriteBanner(IXSequentialStream* pStream)
{
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    const std::tm* pUtc = QelGmtime(&now);
    const char* pszTime = pUtc ? QelAsctime(pUtc) : nullptr;
    XTempString<128> banner;
    if (pszTime)
        banner.Format("---------------- Start log @ %s", pszTime);
    else
        banner.Format("---------------- Start log @ [gmtime returned NULL");
    pStream->Write(banner.CStr(), static_cast<uint32_t>(QelStrlen(banner)), nullptr);
}

// Runs after Init, which makes the fan-outs. The prefix streams sit on the fan-outs, not on their
// targets, so later mask changes need no new prefix streams.
void MakePrefixStreams(LoggingState& state)
{
    for (uint32_t c = 0; c < kChannelCount; ++c) {
        for (uint32_t s = 0; s < kSeverityCount; ++s) {
            const PrefixRow& row = c_aPrefixes[c][s];
            IXSequentialStream* pTarget = row.nLevel < 0
                                              ? static_cast<IXSequentialStream*>(state.pConsoleStream)
                                              : state.channels[c].GetLevelStream(static_cast<uint32_t>(row.nLevel));
            state.apStreams[c][s] = new XEventLogStream(pTarget);
            state.apStreams[c][s]->SetPrefix(row.pszPrefix);
        }
    }
}

// Clear bits detach, so a new mask replaces the old one: 0x36 leaves levels 1 and 2 attached on
// both channels, 0x14 only level 2.
void ApplyMask(LoggingState& state)
{
    for (const MaskRow& row : c_aMaskRows) {
        LogChannel& channel = state.channels[static_cast<uint32_t>(row.channel)];
        if (state.uMask & row.uBit)
            channel.AttachDebugTarget(row.uLevel);
        else
            channel.DetachDebugTarget(row.uLevel);
    }
}

}  // namespace

// ---- LogChannel ---------------------------------------------------------------------------------

void LogChannel::SetTarget(uint32_t uTarget, IXSequentialStream* pStream)
{
    m_pTargetStreams[uTarget] = pStream;
}

// Resets the attachment flags, so a debug target attached before this call is lost.
void LogChannel::Init()
{
    QELASSERT(m_pTargetStreams[kTargetLog]);
    for (uint32_t uLevel = 0; uLevel < kLevelCount; ++uLevel) {
        m_pLevels[uLevel] = new XMultiStream;
        m_abTargetAttached[uLevel][kTargetLog] = true;
        m_abTargetAttached[uLevel][kTargetDebug] = false;
        Rebuild(uLevel);
    }
}

void LogChannel::AttachDebugTarget(uint32_t uLevel)
{
    m_abTargetAttached[uLevel][kTargetDebug] = true;
    Rebuild(uLevel);
}

void LogChannel::DetachDebugTarget(uint32_t uLevel)
{
    m_abTargetAttached[uLevel][kTargetDebug] = false;
    Rebuild(uLevel);
}

// Emptying the fan-out first keeps a repeated attach from adding a target twice.
void LogChannel::Rebuild(uint32_t uLevel)
{
    XMultiStream* pLevel = m_pLevels[uLevel];
    // Before Init and after Release there is no fan-out, and only the flag changes.
    if (!pLevel) return;
    pLevel->RemoveAll();
    for (uint32_t uTarget : {kTargetLog, kTargetDebug}) {
        IXSequentialStream* pTarget = m_pTargetStreams[uTarget];
        if (m_abTargetAttached[uLevel][uTarget] && pTarget) pLevel->AddStream(pTarget);
    }
}

void LogChannel::Release()
{
    for (QelPtr<XMultiStream>& pLevel : m_pLevels) pLevel = nullptr;
    for (QelPtr<IXSequentialStream>& pTarget : m_pTargetStreams) pTarget = nullptr;
}

// ---- Start and stop -----------------------------------------------------------------------------

HRESULT StartLogging()
{
    std::lock_guard lock(GetLogLock());
    LoggingState& state = State();
    // A second pass would overwrite the owned raw pointers and leak their streams.
    if (state.bStarted) return S_OK;

    state.pDebuggerStream = state.pDebuggerSink ? static_cast<IXSequentialStream*>(state.pDebuggerSink)
                                                : new XDebugOutStream;
    state.pTimeDebugStream = new XTimeStream(state.pDebuggerStream);
    // Standard output belongs to the C library: the stream borrows it and never closes it.
    state.pConsoleStream = new XFileSystemStream(stdout);
    RegisterEvent("Qel.Log");

    for (LogChannel& channel : state.channels) {
        channel.SetTarget(LogChannel::kTargetLog, &StaticNullStream::Get());
        channel.SetTarget(LogChannel::kTargetDebug, state.pTimeDebugStream);
        channel.Init();
        channel.AttachDebugTarget(0);
    }
    MakePrefixStreams(state);

    state.bStarted = true;
    ApplyMask(state);
    WriteBanner(state.pDebuggerStream);
    return S_OK;
}

HRESULT StopLogging()
{
    std::lock_guard lock(GetLogLock());
    LoggingState& state = State();
    if (!state.bStarted) return S_OK;

    WriteBanner(state.pDebuggerStream);
    // These go before the fan-outs and the console stream they write to. With the slots null,
    // WriteLogLine drops its text.
    for (auto& streams : state.apStreams) {
        for (XEventLogStream*& pStream : streams) {
            delete pStream;
            pStream = nullptr;
        }
    }
    // The channels let go of the time stream before it is deleted.
    for (LogChannel& channel : state.channels) channel.Release();
    delete state.pTimeDebugStream;
    state.pTimeDebugStream = nullptr;
    state.pConsoleStream = nullptr;
    state.pDebuggerStream = nullptr;
    state.bStarted = false;
    return S_OK;
}

bool IsLoggingStarted()
{
    return State().bStarted;
}

void SetLogMask(uint32_t uMask)
{
    std::lock_guard lock(GetLogLock());
    LoggingState& state = State();
    state.uMask = uMask;
    if (state.bStarted) ApplyMask(state);
}

uint32_t GetLogMask()
{
    return State().uMask;
}

// Takes no lock and checks no range. The stream lasts until StopLogging deletes it, so
// WriteLogLine holds the lock across both lookup and write.
XEventLogStream* GetLogStream(XLogChannel channel, XLogSeverity severity)
{
    return State().apStreams[static_cast<uint32_t>(channel)][static_cast<uint32_t>(severity)];
}

void WriteLogLine(XLogChannel channel, XLogSeverity severity, const char* pszText)
{
    if (!pszText || !*pszText) return;
    // The lock keeps the stream alive while it is written: the log may stop on another thread.
    std::lock_guard lock(GetLogLock());
    XEventLogStream* const pLog = GetLogStream(channel, severity);
    if (!pLog) return;
    pLog->WriteString(pszText);
    // Empty text has already returned, so the index cannot wrap below 0.
    if (pszText[QelStrlen(pszText) - 1] != '\n') pLog->WriteChar('\n');
}

void SetLogDebuggerSink(IXSequentialStream* pSink)
{
    std::lock_guard lock(GetLogLock());
    State().pDebuggerSink = pSink;
}
