#include "XBase/XCircularBuffer.h"

#include "XBase/StandardWrappers.h"

#include <algorithm>

QEL_IMPLEMENT_CLASS(XCircularBuffer, XCircularBuffer, &CLSID_XCircularBuffer);

XCircularBuffer::XCircularBuffer()
    : m_pStorage(new uint8_t[kDefaultCapacity + 1]), m_nAllocated(kDefaultCapacity + 1)
{
}

HRESULT XCircularBuffer::SetCapacity(uint32_t nCapacity, uint32_t* pnOldCapacity)
{
    if (pnOldCapacity) *pnOldCapacity = m_nAllocated - 1;
    if (nCapacity == UINT32_MAX) return E_INVALIDARG;
    if (nCapacity + 1 != m_nAllocated) {
        m_pStorage.reset(new uint8_t[nCapacity + 1]);
        m_nAllocated = nCapacity + 1;
    }
    m_nRead = m_nWrite = 0;
    return S_OK;
}

HRESULT XCircularBuffer::Write(const void* pSource, uint32_t nBytes, uint32_t* pnWritten)
{
    const uint32_t nCount = std::min(nBytes, GetFree());
    const uint32_t nFirst = std::min(nCount, m_nAllocated - m_nWrite);
    const auto* pBytes = static_cast<const uint8_t*>(pSource);
    if (nCount) {
        QelMemcpy(m_pStorage.get() + m_nWrite, pBytes, nFirst);
        QelMemcpy(m_pStorage.get(), pBytes + nFirst, nCount - nFirst);
    }
    m_nWrite += nCount;
    if (m_nWrite >= m_nAllocated) m_nWrite -= m_nAllocated;
    if (pnWritten) *pnWritten = nCount;
    return nCount == nBytes ? S_OK : E_OUTOFMEMORY;
}

HRESULT XCircularBuffer::GetReadRegions(const uint8_t** ppFirst, uint32_t* pnFirst, const uint8_t** ppSecond,
                                        uint32_t* pnSecond)
{
    const uint32_t nUsed = GetUsed();
    const uint32_t nFirst = std::min(nUsed, m_nAllocated - m_nRead);
    *ppFirst = nFirst ? m_pStorage.get() + m_nRead : nullptr;
    *pnFirst = nFirst;
    *ppSecond = nUsed > nFirst ? m_pStorage.get() : nullptr;
    *pnSecond = nUsed - nFirst;
    return S_OK;
}

HRESULT XCircularBuffer::Skip(uint32_t nBytes, uint32_t* pnSkipped)
{
    const uint32_t nCount = std::min(nBytes, GetUsed());
    m_nRead += nCount;
    if (m_nRead >= m_nAllocated) m_nRead -= m_nAllocated;
    if (pnSkipped) *pnSkipped = nCount;
    return nCount < nBytes ? S_FALSE : S_OK;
}

HRESULT XCircularBuffer::Read(void* pDest, uint32_t nBytes, uint32_t* pnRead, bool bConsume)
{
    const uint32_t nCount = std::min(nBytes, GetUsed());
    const uint32_t nFirst = std::min(nCount, m_nAllocated - m_nRead);
    auto* pBytes = static_cast<uint8_t*>(pDest);
    if (nCount) {
        QelMemcpy(pBytes, m_pStorage.get() + m_nRead, nFirst);
        QelMemcpy(pBytes + nFirst, m_pStorage.get(), nCount - nFirst);
    }
    if (pnRead) *pnRead = nCount;
    if (bConsume) Skip(nCount, nullptr);
    return nCount < nBytes ? S_FALSE : S_OK;
}

uint32_t XCircularBuffer::GetUsed()
{
    return m_nWrite >= m_nRead ? m_nWrite - m_nRead : m_nAllocated - m_nRead + m_nWrite;
}
