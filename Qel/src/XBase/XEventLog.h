#pragma once
// The engine's event log: short, machine-readable events, each a token that stands for a
// registered name, optionally with a block of bytes. Every event goes at once to one listener,
// the event callback (a developer tool forwards them to an outside viewer). The log adds its own
// Start and End events and, every 100 events or so, a TimeStamp event that carries the engine
// clock's milliseconds (4 bytes, low byte first), so that a viewer can place events in time.
//
// The program entry configures the log before the engine base starts and shuts it down after
// the engine base has stopped. Events logged before ConfigureEventLog are dropped; shutting down
// sends the End event and the end-of-log mark but leaves the log enabled, so an event logged
// later still reaches a listener that is still installed. Without a listener, events only count
// towards the next time stamp.
//
// No locks: events are logged from one thread at a time, and the callback runs on that thread.

#include <cstdint>

// Filled by ConfigureEventLog with a signature that a memory viewer can find, followed by the
// address of the log's data. The caller owns the record and keeps it alive while the log runs.
struct XEventLogHeader
{
    uint32_t uSignature0;    // 0xBEEF1024
    uint32_t uSignature1;    // 0xDEAFBABE
    uint64_t uLogDataAddress;
    uint32_t uSignature3;    // 0x98761234
};

// The listener. OnEvent receives the token (15 bits) with the event's bytes, or null and 0.
//
// Token kEventLogEndMark (0xFFFF) is the end-of-log mark, sent once at shut-down with no data
// and the length kEventLogEndMarkLength: a listener recognises the token before it trusts the
// length.
class IXLogEventCallback
{
public:
    virtual ~IXLogEventCallback() = default;
    virtual void OnEvent(uint16_t uToken, const void* pData, uint32_t uBytes) = 0;
};

constexpr uint16_t kEventLogEndMark = 0xFFFF;
constexpr uint32_t kEventLogEndMarkLength = 0xDEAD;

// Names get the tokens 0 to kMaxRegisteredEvents - 1 (the engine registers seven). RegisterEvent
// answers kInvalidEventToken, which never has a name, when it cannot register one.
constexpr uint32_t kMaxRegisteredEvents = 1024;
constexpr uint16_t kInvalidEventToken = 0x7FFF;

// Fills the header, enables the log and resets its time stamps (registered names and the
// listener stay), registers the built-in names "EventLog.Start", "EventLog.End",
// "EventLog.Marker", "EventLog.TimeStamp", "EventLog.OpenBracket" and "EventLog.CloseBracket"
// (tokens 0 to 5 when nothing was registered before), then sends the Start event. Returns &header.
XEventLogHeader* ConfigureEventLog(XEventLogHeader& header);

// Sends the End event (when enabled) and then the end-of-log mark to the listener.
void ShutdownEventLog();

// Null until the log is configured.
XEventLogHeader* GetEventLogHeader();

// The token of the name (compared case-sensitively), registering it first when it is new. The
// log keeps its own copy of the name. A null name or a full table is reported and answered
// kInvalidEventToken.
uint16_t RegisterEvent(const char* pszName);
uint32_t GetRegisteredEventCount();
// A token that has no name is reported and answered the empty text.
const char* GetEventName(uint16_t uEventToken);

// Null removes the listener. The log does not own it.
void SetEventCallback(IXLogEventCallback* pCallback);

void LogEvent(uint16_t uToken);
// A null block with a byte count is reported and dropped.
void LogEventData(uint16_t uToken, const void* pData, uint32_t uBytes);
// The bytes followed by the text's characters, without terminator, as one block. A null text
// adds nothing.
void LogEventDataText(uint16_t uToken, const void* pData, const char* pszText, uint32_t uBytes);
// The text's characters, without terminator, under the Marker, OpenBracket or CloseBracket token.
void LogMarker(const char* pszText);
void LogOpenBracket(const char* pszText);
void LogCloseBracket(const char* pszText);

// Sends a TimeStamp event now, whatever time has passed, and restarts the count of 100 events.
void LogTimeStamp();
// Takes the time as the last stamp sent and restarts the count of 100 events.
void SetTimeStampReference(uint32_t uMilliseconds);

// Where time stamps read the time: Win32Timer::GetElapsedMilliseconds unless a test installs a
// clock of its own. Returns the previous clock; null restores the engine clock.
using EventLogClock = uint32_t (*)();
EventLogClock SetEventLogClock(EventLogClock pfnClock);
