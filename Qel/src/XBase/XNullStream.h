#pragma once
// Sinks that discard what is written to them:
//   XNullStream        a counted sink made by class identifier;
//   StaticNullStream   the one uncounted, static sink (the log target of the log channels);
//   XDebugOutStream    the debugger-output sink of the logging system. Linux has no debugger
//                      channel: it discards, unless the environment variable "QEL_DEBUG_OUTPUT"
//                      is set (to anything but "0") when the sink is made, in which case a
//                      developer gets the text on stderr.

#include "XBase/IXStream.h"
#include "XBase/QelClass.h"

#include <cstdint>

inline constexpr GUID CLSID_XNullStream = QelMakeGuid("{BEF7CE06-0A5A-4D76-9434-A89DF5E972FE}");

class XNullStream : public QelObject<IXStream, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(XNullStream)
        QEL_INTERFACE_ENTRY(IXSequentialStream)
        QEL_INTERFACE_ENTRY(IXStream)
    QEL_END_INTERFACE_MAP()

    // E_NOTIMPL, the count untouched.
    HRESULT Read(void* pDest, uint32_t nBytes, uint32_t* pnRead) override;
    // Counts every byte as written.
    HRESULT Write(const void* pSource, uint32_t nBytes, uint32_t* pnWritten) override;
    // Always at 0.
    HRESULT Seek(int32_t nPosition, uint32_t nMode, uint32_t* pnOldPosition) override;
    HRESULT SetSize(uint32_t nSize) override;
    // Size 0, named "null".
    HRESULT Stat(XStreamStats* pStats) override;
};

// Its class record has no identifier and names XNullStream as its base.
class StaticNullStream : public QelObject<IXStream, QEL::OnStackNoRefCnt>
{
    QEL_DECLARE_CLASS()

public:
    // The one instance, made on first use and never destroyed.
    static StaticNullStream& Get();

    QEL_BEGIN_INTERFACE_MAP(StaticNullStream)
        QEL_INTERFACE_ENTRY(IXSequentialStream)
        QEL_INTERFACE_ENTRY(IXStream)
    QEL_END_INTERFACE_MAP()

    // Every operation answers S_OK and leaves every out value untouched.
    HRESULT Read(void*, uint32_t, uint32_t*) override { return S_OK; }
    HRESULT Write(const void*, uint32_t, uint32_t*) override { return S_OK; }
    HRESULT Seek(int32_t, uint32_t, uint32_t*) override { return S_OK; }
    HRESULT SetSize(uint32_t) override { return S_OK; }
    HRESULT Stat(XStreamStats*) override { return S_OK; }

private:
    StaticNullStream() = default;
};

class XDebugOutStream : public QelObject<IXStream, QEL::OnHeap>
{
public:
    XDebugOutStream();

    QEL_BEGIN_INTERFACE_MAP(XDebugOutStream)
        QEL_INTERFACE_ENTRY(IXStream)
        QEL_INTERFACE_ENTRY(IXSequentialStream)
    QEL_END_INTERFACE_MAP()

    QelClass* GetClass() override { return nullptr; }

    // S_OK; the count is not stored.
    HRESULT Write(const void* pSource, uint32_t nBytes, uint32_t* pnWritten) override;
    // The rest: E_NOTIMPL.
    HRESULT Read(void*, uint32_t, uint32_t*) override { return E_NOTIMPL; }
    HRESULT Seek(int32_t, uint32_t, uint32_t*) override { return E_NOTIMPL; }
    HRESULT SetSize(uint32_t) override { return E_NOTIMPL; }
    HRESULT Stat(XStreamStats*) override { return E_NOTIMPL; }

private:
    bool m_bToStderr;
};
