/*
 * Implements stream sinks that store nothing: writes succeed whatever their size, and only
 * XDebugOutStream may pass the bytes on, to stderr.
 */
#include "XBase/XNullStream.h"

#include "XBase/StandardWrappers.h"

#include <cstdio>

QEL_IMPLEMENT_CLASS(XNullStream, XNullStream, &CLSID_XNullStream);
QEL_IMPLEMENT_CLASS_EX(StaticNullStream, "StaticNullStream", XNullStream, nullptr, 0, nullptr, nullptr);

HRESULT XNullStream::Read(void*, uint32_t, uint32_t*)
{
    return E_NOTIMPL;
}

HRESULT XNullStream::Write(const void*, uint32_t nBytes, uint32_t* pnWritten)
{
    // The full count keeps a caller that compares it with nBytes from seeing a short write.
    if (pnWritten) *pnWritten = nBytes;
    return S_OK;
}

HRESULT XNullStream::Seek(int32_t, uint32_t, uint32_t* pnOldPosition)
{
    if (pnOldPosition) *pnOldPosition = 0;
    return S_OK;
}

HRESULT XNullStream::SetSize(uint32_t)
{
    return S_OK;
}

HRESULT XNullStream::Stat(XStreamStats* pStats)
{
    QELASSERT(pStats != nullptr);
    if (!pStats) return E_POINTER;
    *pStats = {0, "null", kStreamKind};
    return S_OK;
}

StaticNullStream& StaticNullStream::Get()
{
    // Never destroyed: the logging state, a static itself, may still hold it while the statics go.
    static StaticNullStream* const s_pInstance = new StaticNullStream;
    // The local static is initialised once, even when several threads make the first call
    // together.
    return *s_pInstance;
}

XDebugOutStream::XDebugOutStream()
{
    // Read once here, so a later change of the variable does not affect this sink.
    const char* pszSetting = QelGetenv("QEL_DEBUG_OUTPUT");
    m_bToStderr = pszSetting && QelStrcmp(pszSetting, "0") != 0;
}

HRESULT XDebugOutStream::Write(const void* pSource, uint32_t nBytes, uint32_t*)
{
    // The result is not looked at: a failed write to stderr still answers S_OK.
    if (m_bToStderr && nBytes) QelFwrite(pSource, nBytes, stderr);
    return S_OK;
}
