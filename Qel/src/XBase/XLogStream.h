#pragma once
// The streams of the log: a prefix stream puts a fixed text in front of every line it passes on
// and is a text stream itself (its formatted output runs through its own prefixing); a time
// stream puts the engine clock's milliseconds in front of every line.
//
// A line gets its prefix when its first byte is written, so text written in several pieces gets
// one prefix per line and an empty line still gets one. A failing target ends a write with its
// failure, the line state as it stood.
//
// Their owners delete them: the last Release does not (QEL::OnHeapNoDestroy). Every write holds
// the log lock (GetLogLock), so the lines that two threads write in single calls never mix.

#include "XBase/IXStream.h"
#include "XBase/QEL.h"
#include "XBase/QelObject.h"
#include "XBase/QelPtr.h"
#include "XBase/XString.h"
#include "XBase/XTextStream.h"

#include <mutex>

// The one lock of the log streams and of the log's set-up.
std::recursive_mutex& GetLogLock();

class XPrefixStream : public QelObject<IXSequentialStream, QEL::OnHeapNoDestroy>, public XTextStream
{
public:
    // The target takes one reference; a null target is reported ("pStream != 0") and every write
    // then fails. No prefix, at the start of a line; as a text stream radix 10, width 0,
    // precision 6, no escaping.
    explicit XPrefixStream(IXSequentialStream* pStream);
    ~XPrefixStream() override;

    QEL_BEGIN_INTERFACE_MAP(XPrefixStream)
        QEL_INTERFACE_ENTRY(IXSequentialStream)
    QEL_END_INTERFACE_MAP()

    QelClass* GetClass() override { return nullptr; }

    // The target's Read.
    HRESULT Read(void* pDest, uint32_t nBytes, uint32_t* pnRead) override;
    // Never stores a count.
    HRESULT Write(const void* pSource, uint32_t nBytes, uint32_t* pnWritten) override;

    void SetPrefix(const char* pszPrefix) { m_Prefix = pszPrefix; }
    const XString& GetPrefix() const { return m_Prefix; }
    IXSequentialStream* GetStream() const { return m_pStream; }

private:
    QelPtr<IXSequentialStream> m_pStream;
    XString m_Prefix;
    bool m_bAtLineStart = true;
};

class XLogStream : public XPrefixStream
{
public:
    using XPrefixStream::XPrefixStream;
};

// The prefix streams that the log channels and the units' log contexts make.
class XEventLogStream : public XLogStream
{
public:
    using XLogStream::XLogStream;
};

class XTimeStream : public QelObject<IXSequentialStream, QEL::OnHeapNoDestroy>
{
public:
    // As XPrefixStream; the stamp format is "%7d | ".
    explicit XTimeStream(IXSequentialStream* pStream);
    ~XTimeStream() override = default;

    QEL_BEGIN_INTERFACE_MAP(XTimeStream)
        QEL_INTERFACE_ENTRY(IXSequentialStream)
    QEL_END_INTERFACE_MAP()

    QelClass* GetClass() override { return nullptr; }

    HRESULT Read(void* pDest, uint32_t nBytes, uint32_t* pnRead) override;
    // Each line starts with the format applied to the clock's milliseconds.
    HRESULT Write(const void* pSource, uint32_t nBytes, uint32_t* pnWritten) override;

    // A printf format that takes one int.
    void SetFormat(const char* pszFormat) { m_Format = pszFormat; }

    // The clock of every time stream, Win32Timer::GetElapsedMilliseconds unless a test installs
    // its own; null goes back to the engine clock. Answers the previous one.
    using Clock = uint32_t (*)();
    static Clock SetClock(Clock pfnClock);

private:
    QelPtr<IXSequentialStream> m_pStream;
    XString m_Format;
    bool m_bAtLineStart = true;
};
