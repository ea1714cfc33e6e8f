/*
 * Reads and writes a borrowed string through a single byte position that both directions share.
 * Read and Write pull that position back to the string's end before using it, then advance it by
 * the bytes handled.
 */
#include "XBase/XStringStream.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"
#include "XBase/XString.h"

#include <algorithm>

bool XStringStream::HasTarget() const
{
    QELASSERT(((m_pTargetString) != 0) && QelIsValidAddress((m_pTargetString), sizeof(XString), false));
    return m_pTargetString != nullptr;
}

uint32_t XStringStream::ClampedPosition()
{
    m_nPosition = std::min(m_nPosition, m_pTargetString->GetLength());
    return m_nPosition;
}

HRESULT XStringStream::Read(void* pDest, uint32_t nBytes, uint32_t* pnRead)
{
    if (!HasTarget()) return E_POINTER;
    const uint32_t nPosition = ClampedPosition();
    // At the end of the string this is 0 and the call still succeeds, so a reader recognises the
    // end by the count.
    const uint32_t nCount = std::min(nBytes, m_pTargetString->GetLength() - nPosition);
    QelMemcpy(pDest, m_pTargetString->CStr() + nPosition, nCount);
    m_nPosition += nCount;
    if (pnRead) *pnRead = nCount;
    return S_OK;
}

HRESULT XStringStream::Write(const void* pSource, uint32_t nBytes, uint32_t* pnWritten)
{
    if (!HasTarget()) return E_POINTER;
    // Writing "XY" at position 2 of "abcdef" leaves "abXY".
    m_pTargetString->Truncate(ClampedPosition());
    m_pTargetString->Append(static_cast<const char*>(pSource), nBytes);
    m_nPosition += nBytes;
    if (pnWritten) *pnWritten = nBytes;
    return S_OK;
}

HRESULT XStringStream::Seek(int32_t nPosition, uint32_t nMode, uint32_t* pnOldPosition)
{
    if (!HasTarget()) return E_POINTER;
    if (pnOldPosition) *pnOldPosition = ClampedPosition();
    const int64_t nLength = m_pTargetString->GetLength();
    int64_t nTarget = nPosition;
    switch (nMode) {
    case kSeekSet: break;
    case kSeekCurrent: nTarget += m_nPosition; break;
    case kSeekEnd: nTarget += nLength; break;
    default: QelAssertFailed(__FILE__, __LINE__, "Internal error"); return kStreamError_BadSeekOrigin;
    }
    // The 64-bit sum cannot wrap. The length itself is a valid target, which is where appending
    // starts.
    if (nTarget < 0 || nTarget > nLength) return kStreamError_SeekOutOfRange;
    m_nPosition = static_cast<uint32_t>(nTarget);
    return S_OK;
}

HRESULT XStringStream::SetSize(uint32_t nSize)
{
    if (!HasTarget()) return E_POINTER;
    // A larger size is ignored yet answers S_OK. The position stays as it is until a later call
    // clamps it.
    if (nSize < m_pTargetString->GetLength()) m_pTargetString->Truncate(nSize);
    return S_OK;
}

HRESULT XStringStream::Stat(XStreamStats* pStats)
{
    if (!HasTarget() || !pStats) return E_POINTER;
    *pStats = {m_pTargetString->GetLength(), "XStringStream", kStreamKind};
    return S_OK;
}
