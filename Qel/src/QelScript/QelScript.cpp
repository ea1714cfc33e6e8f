#include "QelScript/QelScript.h"

#include "XBase/Logging.h"
#include "XBase/QelAssert.h"
#include "XBase/QelFormat.h"
#include "XBase/XLogStream.h"
#include "XBase/XtsVector.h"

#include <atomic>
#include <mutex>

namespace QelScript {

namespace {

// A ring of the latest texts. The platform worker reports too, hence the lock.
struct FailureRecord
{
    std::mutex mutex;
    XString texts[kMaxFailures];
    uint32_t uNext = 0;
    uint32_t uCount = 0;
};

FailureRecord& Record()
{
    static FailureRecord record;
    return record;
}

std::atomic<FailureListener> s_pfnListener{nullptr};

// A private copy, so that the kept block never leaves the lock shared with another thread.
XString Copy(const XString& text)
{
    return XString(text.CStr(), text.GetLength());
}

// The script machine has no log streams of its own, so its failures go to the engine channel's
// warning stream. The lock keeps the stream alive while it is written: the log may stop on
// another thread. Before the log starts and after it stops, only the record keeps the text.
void WriteToLog(const XString& text)
{
    if (text.IsEmpty()) return;
    std::lock_guard lock(GetLogLock());
    XEventLogStream* pLog = GetLogStream(XLogChannel::kEngine, XLogSeverity::kWarning);
    if (!pLog) return;
    pLog->WriteXString(text);
    // A text left open is ended, so that the next report starts a line with its own prefix.
    if (text.CStr()[text.GetLength() - 1] != '\n') pLog->WriteChar('\n');
}

}  // namespace

uint32_t HashName(const char* pszName)
{
    uint32_t uHash = 5381;
    if (!pszName) return uHash;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(pszName); *p; ++p) {
        const uint32_t c = (*p >= 'A' && *p <= 'Z') ? *p + ('a' - 'A') : *p;
        uHash = c ^ (uHash * 33);
    }
    return uHash;
}

void ReportFailure(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    XtsVector<char> block;  // failure texts quote names and values from data files, of any length
    QelFormatV(block, pszFormat, args);
    va_end(args);
    const XString text(block.Begin());
    WriteToLog(text);

    {
        FailureRecord& record = Record();
        std::lock_guard lock(record.mutex);
        record.texts[record.uNext] = text;
        record.uNext = (record.uNext + 1) % kMaxFailures;
        if (record.uCount < kMaxFailures) ++record.uCount;
    }
    // Outside the lock: a listener may report in turn.
    if (const FailureListener pfnListener = s_pfnListener.load()) pfnListener(text);
}

FailureListener SetFailureListener(FailureListener pfnListener)
{
    return s_pfnListener.exchange(pfnListener);
}

uint32_t GetFailureCount()
{
    FailureRecord& record = Record();
    std::lock_guard lock(record.mutex);
    return record.uCount;
}

XString GetFailure(uint32_t uIndex)
{
    FailureRecord& record = Record();
    std::lock_guard lock(record.mutex);
    QELASSERT(uIndex < record.uCount);
    if (uIndex >= record.uCount) return XString();
    const uint32_t uOldest = (record.uNext + kMaxFailures - record.uCount) % kMaxFailures;
    return Copy(record.texts[(uOldest + uIndex) % kMaxFailures]);
}

void ClearFailures()
{
    FailureRecord& record = Record();
    std::lock_guard lock(record.mutex);
    for (XString& text : record.texts) text = XString();
    record.uNext = 0;
    record.uCount = 0;
}

}  // namespace QelScript
