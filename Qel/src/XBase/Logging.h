#pragma once
// The log: per-severity prefix streams on two channels, started and stopped by the engine base.
//
//   unit channel    information (no prefix), console, warning "***Warning : ", error "***Error   : "
//   engine channel  information "+ ", console "> ", warning "! ", error "* "
//
// Information, warning and error text goes to its channel's fan-out of that level, which delivers
// it to the log target (the discarding static null stream) and, when the log mask attaches it, to
// the debug target: a time stream (milliseconds of the engine clock in front of each line) over
// the debugger-output sink (XDebugOutStream). Console text goes to standard output.
//
// Units that log: a unit's log context builds its own four XEventLogStream objects over its
// channel's streams (GetLogStream) with the unit's name as prefix, so its lines carry both
// prefixes ("+ XMath      | ..."); a unit without streams of its own logs to the engine channel's
// streams directly.
//
// Everything here runs under the log lock (XLogStream.h).

#include "XBase/IXStream.h"
#include "XBase/QelPtr.h"
#include "XBase/XMultiStream.h"

#include <cstdint>

class XEventLogStream;

enum class XLogChannel : uint32_t
{
    kUnit = 0,
    kEngine = 1,
};

enum class XLogSeverity : uint32_t
{
    kInfo = 0,
    kConsole = 1,
    kWarning = 2,
    kError = 3,
};

// Log mask bits: each attaches the debug target to one level of one channel. The engine bits run
// error, then warning.
constexpr uint32_t kLogMask_UnitInfo = 0x01;
constexpr uint32_t kLogMask_UnitWarning = 0x02;
constexpr uint32_t kLogMask_UnitError = 0x04;
constexpr uint32_t kLogMask_EngineInfo = 0x08;
constexpr uint32_t kLogMask_EngineError = 0x10;
constexpr uint32_t kLogMask_EngineWarning = 0x20;
// The masks of the "/LOG" option's values "ALL", "WARN" and "ERROR"; any other value means 0.
constexpr uint32_t kLogMask_All = 0x3F;
constexpr uint32_t kLogMask_Warn = 0x36;
constexpr uint32_t kLogMask_Error = 0x14;

// One channel: a fan-out for each of the levels information (0), warning (1) and error (2), and
// the two targets each level may deliver to.
class LogChannel
{
public:
    static constexpr uint32_t kTargetLog = 0;
    static constexpr uint32_t kTargetDebug = 1;
    static constexpr uint32_t kLevelCount = 3;

    // One reference each; the fan-outs pick a new target up when their level is rebuilt.
    void SetTarget(uint32_t uTarget, IXSequentialStream* pStream);
    // New fan-outs, each delivering to the log target only. Without a log target, reported
    // ("m_pTargetStreams[kTargetLog]"); the fan-outs are made all the same.
    void Init();
    void AttachDebugTarget(uint32_t uLevel);
    void DetachDebugTarget(uint32_t uLevel);
    // Lets go of the fan-outs and both targets.
    void Release();

    XMultiStream* GetLevelStream(uint32_t uLevel) const { return m_pLevels[uLevel]; }

private:
    void Rebuild(uint32_t uLevel);

    // Destroyed from the last member up: the debug target, the log target, then levels 2, 1, 0.
    QelPtr<XMultiStream> m_pLevels[kLevelCount];
    bool m_abTargetAttached[kLevelCount][2] = {};
    QelPtr<IXSequentialStream> m_pTargetStreams[2];
};

// Builds the streams, registers the event name "Qel.Log", applies the log mask and writes the
// banner "---------------- Start log @ <UTC time>" to the debugger-output sink. The engine base
// start calls it once; a second call while started does nothing. S_OK.
HRESULT StartLogging();
// Writes the banner again and tears everything down. S_OK, also when not started.
HRESULT StopLogging();
bool IsLoggingStarted();

// Stored at once, applied when the log is started (kLogMask_All until set).
void SetLogMask(uint32_t uMask);
uint32_t GetLogMask();

// A channel's stream of a severity; null while the log is not started.
XEventLogStream* GetLogStream(XLogChannel channel, XLogSeverity severity);

// Writes the text to a channel's stream of a severity under the log lock, ending it with a line
// feed when it has none, so that the next line starts with its own prefix. Any thread may call
// it; while the log is stopped the text goes nowhere.
void WriteLogLine(XLogChannel channel, XLogSeverity severity, const char* pszText);

// The stream that the next StartLogging uses in place of the debugger-output sink (one reference
// while installed); null goes back to the sink. Tests capture the debug output with it.
void SetLogDebuggerSink(IXSequentialStream* pSink);
