#include "XBase/XMemStorage.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr uint32_t kGrowthStep = 0x4000;

// The position a seek asks for, or -1 for an unknown origin; kSeekEnd is end + offset when
// bForwardFromEnd, else end - offset.
int64_t SeekTarget(int32_t nOffset, uint32_t nMode, uint32_t nPosition, uint32_t nSize, bool bForwardFromEnd)
{
    switch (nMode) {
    case kSeekSet: return nOffset;
    case kSeekCurrent: return int64_t{nPosition} + nOffset;
    case kSeekEnd: return bForwardFromEnd ? int64_t{nSize} + nOffset : int64_t{nSize} - nOffset;
    default: return -1;
    }
}

HRESULT SeekWithin(int32_t nOffset, uint32_t nMode, uint32_t& nPosition, uint32_t nSize, bool bForwardFromEnd,
                   uint32_t* pnOldPosition)
{
    if (pnOldPosition) *pnOldPosition = nPosition;
    if (nMode > kSeekEnd) return kStreamError_BadSeekOrigin;
    const int64_t nTarget = SeekTarget(nOffset, nMode, nPosition, nSize, bForwardFromEnd);
    if (nTarget < 0 || nTarget > nSize) return kStreamError_SeekOutOfRange;
    nPosition = static_cast<uint32_t>(nTarget);
    return S_OK;
}

// The checked readers ask for the size before every count they weigh, thousands of times when a
// computer player puts the story state back after each think step: the pointer is checked for null
// only, as the address probe costs two system calls.
HRESULT FillStats(XStreamStats* pStats, uint32_t nSize)
{
    QELASSERT(pStats != nullptr);
    if (!pStats) return E_POINTER;
    *pStats = {nSize, nullptr, kStreamKind};
    return S_OK;
}

}  // namespace

// ---- XMemoryStream ------------------------------------------------------------------------------

XMemoryStream::~XMemoryStream()
{
    std::free(m_pBuffer);
}

HRESULT XMemoryStream::Read(void* pDest, uint32_t nBytes, uint32_t* pnRead)
{
    const uint32_t n = m_nPosition >= m_nDataSize ? 0 : std::min(nBytes, m_nDataSize - m_nPosition);
    if (n) QelMemcpy(pDest, m_pBuffer + m_nPosition, n);
    m_nPosition += n;
    if (pnRead) *pnRead = n;
    return S_OK;
}

HRESULT XMemoryStream::Write(const void* pSource, uint32_t nBytes, uint32_t* pnWritten)
{
    if (pnWritten) *pnWritten = 0;
    const uint64_t nEnd = uint64_t{m_nPosition} + nBytes;
    if (nEnd > UINT32_MAX) return E_FAIL;
    if (nEnd > m_nDataSize) {
        const HRESULT hr = SetSize(static_cast<uint32_t>(nEnd));
        if (XFAILED(hr)) return hr;
    }
    QELASSERT(m_pBuffer || nBytes == 0);
    if (nBytes) QelMemcpy(m_pBuffer + m_nPosition, pSource, nBytes);
    m_nPosition += nBytes;
    if (pnWritten) *pnWritten = nBytes;
    return S_OK;
}

HRESULT XMemoryStream::Seek(int32_t nPosition, uint32_t nMode, uint32_t* pnOldPosition)
{
    return SeekWithin(nPosition, nMode, m_nPosition, m_nDataSize, true, pnOldPosition);
}

HRESULT XMemoryStream::SetSize(uint32_t nSize)
{
    if (nSize > m_nCapacity) {
        const uint64_t nAsked = (uint64_t{nSize} + kGrowthStep) & ~uint64_t{kGrowthStep - 1};
        if (nAsked > UINT32_MAX) return E_FAIL;
        // Half as much again as the room it had, so that a stream written piece by piece copies
        // each byte a bounded number of times; never beyond the largest block of whole steps.
        const uint64_t nGrown = (uint64_t{m_nCapacity} * 3 / 2 + kGrowthStep - 1) & ~uint64_t{kGrowthStep - 1};
        const uint64_t nCapacity = std::max(nAsked, std::min<uint64_t>(nGrown, UINT32_MAX & ~(kGrowthStep - 1)));
        QELASSERT(!m_bSingleAllocation || m_pBuffer == 0);
        // Also a single allocation that is grown again keeps its content: the caller's mistake is
        // reported, not paid for with the data.
        uint8_t* pNew = static_cast<uint8_t*>(std::realloc(m_pBuffer, nCapacity));
        if (!pNew) return E_FAIL;
        m_pBuffer = pNew;
        m_nCapacity = static_cast<uint32_t>(nCapacity);
    }
    // Bytes behind the data are stale after a shrink and unset after a growth.
    if (nSize > m_nDataSize) QelMemset(m_pBuffer + m_nDataSize, 0, nSize - m_nDataSize);
    m_nDataSize = nSize;
    return S_OK;
}

HRESULT XMemoryStream::Stat(XStreamStats* pStats)
{
    return FillStats(pStats, m_nDataSize);
}

HRESULT XMemoryStream::GetMapping(XStreamMapping* pMapping)
{
    *pMapping = {m_pBuffer, m_nCapacity};
    return S_OK;
}

HRESULT XMemoryStream::SetData(const void* pData, uint32_t nLength)
{
    std::free(m_pBuffer);
    m_pBuffer = nullptr;
    m_nCapacity = m_nDataSize = m_nPosition = 0;
    if (nLength == 0) return S_OK;
    const HRESULT hr = SetSize(nLength);
    if (XFAILED(hr)) return hr;
    QelMemcpy(m_pBuffer, pData, nLength);
    return S_OK;
}

// ---- XStaticStream ------------------------------------------------------------------------------

XStaticStream::XStaticStream(void* pBlock, uint32_t nSize)
    : m_pBuffer(static_cast<uint8_t*>(pBlock)), m_nCapacity(nSize), m_nDataSize(nSize)
{
}

HRESULT XStaticStream::Read(void* pDest, uint32_t nBytes, uint32_t* pnRead)
{
    QELASSERT(m_pBuffer);
    const uint32_t n = m_nPosition >= m_nDataSize ? 0 : std::min(nBytes, m_nDataSize - m_nPosition);
    if (n) QelMemmove(pDest, m_pBuffer + m_nPosition, n);
    m_nPosition += n;
    if (pnRead) *pnRead = n;
    return S_OK;
}

HRESULT XStaticStream::Write(const void* pSource, uint32_t nBytes, uint32_t* pnWritten)
{
    const uint32_t nRoom = m_nPosition >= m_nCapacity ? 0 : m_nCapacity - m_nPosition;
    const bool bFits = nBytes <= nRoom;
    if (!bFits) SetSize(m_nPosition + nBytes);
    QELASSERT(m_pBuffer);
    const uint32_t n = std::min(nBytes, nRoom);
    if (n) QelMemmove(m_pBuffer + m_nPosition, pSource, n);
    m_nPosition += n;
    if (pnWritten) *pnWritten = n;
    return bFits ? S_OK : E_FAIL;
}

HRESULT XStaticStream::Seek(int32_t nPosition, uint32_t nMode, uint32_t* pnOldPosition)
{
    return SeekWithin(nPosition, nMode, m_nPosition, m_nDataSize, false, pnOldPosition);
}

HRESULT XStaticStream::SetSize(uint32_t)
{
    QelAssertFailed(__FILE__, __LINE__, "Cannot resize static streams");
    return S_OK;
}

HRESULT XStaticStream::Stat(XStreamStats* pStats)
{
    return FillStats(pStats, m_nDataSize);
}

HRESULT XStaticStream::GetMapping(XStreamMapping* pMapping)
{
    *pMapping = {m_pBuffer, m_nCapacity};
    return S_OK;
}
