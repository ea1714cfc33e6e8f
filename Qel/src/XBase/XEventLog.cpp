#include "XBase/XEventLog.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"
#include "XBase/StaticSettings.h"
#include "XBase/Win32Timer.h"

#include <cstddef>
#include <memory>

namespace {

constexpr uint32_t kSignature0 = 0xBEEF1024;
constexpr uint32_t kSignature1 = 0xDEAFBABE;
constexpr uint32_t kSignature3 = 0x98761234;

constexpr int32_t kEventsPerStamp = 100;
// After a check that found too little time passed, the next one comes this many events later.
constexpr int32_t kEventsPerStampRetry = 50;
constexpr uint32_t kMinStampGapMs = 2;

// Plain data, so that it is ready before any code runs. The names are the log's own copies and
// live for the whole process, like their tokens.
struct XEventLogData
{
    const char* m_apszNames[kMaxRegisteredEvents];
    uint32_t m_uRegisteredEventCount;
    bool m_bEnabled;
    IXLogEventCallback* m_pCallback;
    int32_t m_iStampCountdown;
    uint32_t m_uLastStamp;
    uint16_t m_uStartToken;
    uint16_t m_uEndToken;
    uint16_t m_uMarkerToken;
    uint16_t m_uTimeStampToken;
    uint16_t m_uOpenBracketToken;
    uint16_t m_uCloseBracketToken;
};

XEventLogData s_LogData;
XEventLogHeader* s_pHeader;
EventLogClock s_pfnClock;

uint32_t ReadClock()
{
    return s_pfnClock ? s_pfnClock() : Win32Timer::GetElapsedMilliseconds();
}

void DeliverEvent(uint16_t uToken, const void* pData, uint32_t uBytes, const char* pszText)
{
    IXLogEventCallback* pCallback = s_LogData.m_pCallback;
    if (!pCallback) return;
    if (!pszText) {
        pCallback->OnEvent(uToken & 0x7FFF, pData, uBytes);
        return;
    }
    const size_t nTotal = size_t{uBytes} + QelStrlen(pszText);
    QELASSERT(nTotal <= UINT32_MAX && "LogEventDataText takes events below 4 GB");
    if (nTotal > UINT32_MAX) return;
    const std::unique_ptr<unsigned char[]> pPayload(new unsigned char[nTotal]);
    QelMemcpy(pPayload.get(), pData, uBytes);
    QelMemcpy(pPayload.get() + uBytes, pszText, nTotal - uBytes);
    pCallback->OnEvent(uToken & 0x7FFF, pPayload.get(), static_cast<uint32_t>(nTotal));
}

// The state moves on before the event goes out, so a listener that logs from OnEvent does not
// set off a second stamp.
void SendTimeStamp(uint32_t uNow)
{
    s_LogData.m_uLastStamp = uNow;
    s_LogData.m_iStampCountdown = kEventsPerStamp;
    const unsigned char aBytes[4] = {static_cast<unsigned char>(uNow), static_cast<unsigned char>(uNow >> 8),
                                     static_cast<unsigned char>(uNow >> 16), static_cast<unsigned char>(uNow >> 24)};
    DeliverEvent(s_LogData.m_uTimeStampToken, aBytes, sizeof(aBytes), nullptr);
}

// Runs before every logged event; the clock is read only once the countdown has run out.
void TimeStampStep()
{
    if (--s_LogData.m_iStampCountdown > 0) return;
    const uint32_t uNow = ReadClock();
    if (uNow - s_LogData.m_uLastStamp > kMinStampGapMs)
        SendTimeStamp(uNow);
    else
        s_LogData.m_iStampCountdown = kEventsPerStampRetry;
}

void LogText(uint16_t uToken, const char* pszText)
{
    if (!s_LogData.m_bEnabled) return;
    TimeStampStep();
    DeliverEvent(uToken, pszText, static_cast<uint32_t>(QelStrlen(pszText)), nullptr);
}

void SendDirect(uint16_t uToken)
{
    if (s_LogData.m_pCallback) s_LogData.m_pCallback->OnEvent(uToken, nullptr, 0);
}

// Where the log's switch, its record buffer's size and that buffer's placement are meant to be
// set. The settings table holds none of the keys, so the log runs as built whatever they say.
void ReadEventLogSettings()
{
    int32_t iValue = 0;
    GetStaticSetting("QEL.EventLog.Enable", &iValue);
    GetStaticSetting("QEL.EventLog.BufferSize", &iValue);
    GetStaticSetting("QEL.EventLog.UseHighMemory", &iValue);
}

}  // namespace

XEventLogHeader* ConfigureEventLog(XEventLogHeader& header)
{
    s_pHeader = &header;
    header.uSignature0 = kSignature0;
    header.uSignature1 = kSignature1;
    header.uLogDataAddress = reinterpret_cast<uintptr_t>(&s_LogData);
    header.uSignature3 = kSignature3;

    ReadEventLogSettings();
    s_LogData.m_bEnabled = true;
    s_LogData.m_iStampCountdown = 0;
    s_LogData.m_uLastStamp = 0;

    s_LogData.m_uStartToken = RegisterEvent("EventLog.Start");
    s_LogData.m_uEndToken = RegisterEvent("EventLog.End");
    s_LogData.m_uMarkerToken = RegisterEvent("EventLog.Marker");
    s_LogData.m_uTimeStampToken = RegisterEvent("EventLog.TimeStamp");
    s_LogData.m_uOpenBracketToken = RegisterEvent("EventLog.OpenBracket");
    s_LogData.m_uCloseBracketToken = RegisterEvent("EventLog.CloseBracket");

    // The first step stamps at once (or not, in the first 3 ms); either way the regular count of
    // 100 events starts behind it.
    TimeStampStep();
    s_LogData.m_iStampCountdown = kEventsPerStamp;
    SendDirect(s_LogData.m_uStartToken);
    return &header;
}

void ShutdownEventLog()
{
    if (s_LogData.m_bEnabled) {
        TimeStampStep();
        SendDirect(s_LogData.m_uEndToken);
    }
    if (s_LogData.m_pCallback) s_LogData.m_pCallback->OnEvent(kEventLogEndMark, nullptr, kEventLogEndMarkLength);
}

XEventLogHeader* GetEventLogHeader()
{
    return s_pHeader;
}

uint16_t RegisterEvent(const char* pszName)
{
    QELASSERT(pszName && "RegisterEvent does not accept a NULL name");
    if (!pszName) return kInvalidEventToken;
    const uint32_t uCount = s_LogData.m_uRegisteredEventCount;
    for (uint32_t i = 0; i < uCount; ++i)
        if (QelStrcmp(s_LogData.m_apszNames[i], pszName) == 0) return static_cast<uint16_t>(i);

    QELASSERT(uCount < kMaxRegisteredEvents && "The event log's name table is full");
    if (uCount >= kMaxRegisteredEvents) return kInvalidEventToken;
    const size_t nBytes = QelStrlen(pszName) + 1;
    char* pszCopy = new char[nBytes];
    QelMemcpy(pszCopy, pszName, nBytes);
    s_LogData.m_apszNames[uCount] = pszCopy;
    s_LogData.m_uRegisteredEventCount = uCount + 1;
    return static_cast<uint16_t>(uCount);
}

uint32_t GetRegisteredEventCount()
{
    return s_LogData.m_uRegisteredEventCount;
}

const char* GetEventName(uint16_t uEventToken)
{
    QELASSERT(uEventToken < s_LogData.m_uRegisteredEventCount);
    if (uEventToken >= s_LogData.m_uRegisteredEventCount) return "";
    return s_LogData.m_apszNames[uEventToken];
}

void SetEventCallback(IXLogEventCallback* pCallback)
{
    s_LogData.m_pCallback = pCallback;
}

void LogEvent(uint16_t uToken)
{
    if (!s_LogData.m_bEnabled) return;
    TimeStampStep();
    SendDirect(uToken);
}

void LogEventData(uint16_t uToken, const void* pData, uint32_t uBytes)
{
    QELASSERT((pData || uBytes == 0) && "LogEventData does not accept a NULL block");
    if (!s_LogData.m_bEnabled || (!pData && uBytes)) return;
    TimeStampStep();
    DeliverEvent(uToken, pData, uBytes, nullptr);
}

void LogEventDataText(uint16_t uToken, const void* pData, const char* pszText, uint32_t uBytes)
{
    QELASSERT((pData || uBytes == 0) && "LogEventDataText does not accept a NULL block");
    if (!s_LogData.m_bEnabled || (!pData && uBytes)) return;
    TimeStampStep();
    DeliverEvent(uToken, pData, uBytes, pszText);
}

void LogMarker(const char* pszText)
{
    LogText(s_LogData.m_uMarkerToken, pszText);
}

void LogOpenBracket(const char* pszText)
{
    LogText(s_LogData.m_uOpenBracketToken, pszText);
}

void LogCloseBracket(const char* pszText)
{
    LogText(s_LogData.m_uCloseBracketToken, pszText);
}

void LogTimeStamp()
{
    if (s_LogData.m_bEnabled) SendTimeStamp(ReadClock());
}

void SetTimeStampReference(uint32_t uMilliseconds)
{
    s_LogData.m_uLastStamp = uMilliseconds;
    s_LogData.m_iStampCountdown = kEventsPerStamp;
}

EventLogClock SetEventLogClock(EventLogClock pfnClock)
{
    const EventLogClock pfnOld = s_pfnClock;
    s_pfnClock = pfnClock;
    return pfnOld;
}
