#include "XBase/XFakeStream.h"

#include <algorithm>

QEL_IMPLEMENT_CLASS(XFakeStream, XFakeStream, &CLSID_XFakeStream);

HRESULT XFakeStream::Read(void*, uint32_t, uint32_t* pnRead)
{
    if (pnRead) *pnRead = 0;
    return E_NOTIMPL;
}

HRESULT XFakeStream::Write(const void*, uint32_t nBytes, uint32_t* pnWritten)
{
    m_nPosition += nBytes;
    m_nSize = std::max(m_nSize, m_nPosition);
    if (pnWritten) *pnWritten = nBytes;
    return S_OK;
}

HRESULT XFakeStream::Seek(int32_t nPosition, uint32_t nMode, uint32_t* pnOldPosition)
{
    if (pnOldPosition) *pnOldPosition = m_nPosition;
    const uint32_t nOffset = static_cast<uint32_t>(nPosition);
    switch (nMode) {
    case kSeekSet: m_nPosition = nOffset; return S_OK;
    case kSeekCurrent: m_nPosition += nOffset; return S_OK;
    case kSeekEnd: m_nPosition = m_nSize + nOffset; return S_OK;
    default: return kStreamError_BadSeekOrigin;
    }
}

HRESULT XFakeStream::SetSize(uint32_t nSize)
{
    m_nSize = nSize;
    return S_OK;
}

// As the memory streams' (XMemStorage.cpp): a computer player's think step counts its input
// state's bytes through this stream every step, so the pointer is checked for null only.
HRESULT XFakeStream::Stat(XStreamStats* pStats)
{
    QELASSERT(pStats != nullptr);
    if (!pStats) return E_POINTER;
    *pStats = {m_nSize, "fake", kStreamKind};
    return S_OK;
}
