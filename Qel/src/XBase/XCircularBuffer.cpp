/*
 * Moves bytes through the ring in at most two copies: up to the end of the storage, then on from
 * its start. Write advances the write offset and Skip the read offset; Read copies first and
 * leaves the advance to Skip. Requests are cut to the room or data at hand, and the result code
 * tells when that happened.
 */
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
    // Reset even when the capacity stays the same, so the call always discards the bytes held.
    m_nRead.store(0, std::memory_order_relaxed);
    m_nWrite.store(0, std::memory_order_relaxed);
    return S_OK;
}

uint32_t XCircularBuffer::UsedBetween(uint32_t nRead, uint32_t nWrite) const
{
    // With 10 bytes allocated, read at 7 and write at 2, the used offsets are 7, 8, 9, 0 and 1: 10
    // - 7 + 2 = 5.
    return nWrite >= nRead ? nWrite - nRead : m_nAllocated - nRead + nWrite;
}

HRESULT XCircularBuffer::Write(const void* pSource, uint32_t nBytes, uint32_t* pnWritten)
{
    const uint32_t nWrite = m_nWrite.load(std::memory_order_relaxed);
    // The acquire pairs with the release in Skip, so space counts as free only once the reader is
    // done with it.
    const uint32_t nFree = m_nAllocated - UsedBetween(m_nRead.load(std::memory_order_acquire), nWrite) - 1;
    const uint32_t nCount = std::min(nBytes, nFree);
    // With 10 allocated, writing 4 bytes at offset 8 puts 2 at the end and 2 at the start; the
    // next offset is 12 - 10 = 2.
    const uint32_t nFirst = std::min(nCount, m_nAllocated - nWrite);
    const auto* pBytes = static_cast<const uint8_t*>(pSource);
    if (nCount) {
        QelMemcpy(m_pStorage.get() + nWrite, pBytes, nFirst);
        QelMemcpy(m_pStorage.get(), pBytes + nFirst, nCount - nFirst);
    }
    uint32_t nNext = nWrite + nCount;
    if (nNext >= m_nAllocated) nNext -= m_nAllocated;
    // Published after both copies, or the reader could see the count before the bytes.
    m_nWrite.store(nNext, std::memory_order_release);
    if (pnWritten) *pnWritten = nCount;
    // A short write still keeps what fitted, so a caller that retries must continue behind
    // *pnWritten.
    return nCount == nBytes ? S_OK : E_OUTOFMEMORY;
}

// Lends pointers into the storage without consuming anything. The reader calls Skip when finished,
// after which the writer may overwrite those bytes.
HRESULT XCircularBuffer::GetReadRegions(const uint8_t** ppFirst, uint32_t* pnFirst, const uint8_t** ppSecond,
                                        uint32_t* pnSecond)
{
    const uint32_t nRead = m_nRead.load(std::memory_order_relaxed);
    const uint32_t nUsed = UsedBetween(nRead, m_nWrite.load(std::memory_order_acquire));
    const uint32_t nFirst = std::min(nUsed, m_nAllocated - nRead);
    *ppFirst = nFirst ? m_pStorage.get() + nRead : nullptr;
    *pnFirst = nFirst;
    *ppSecond = nUsed > nFirst ? m_pStorage.get() : nullptr;
    *pnSecond = nUsed - nFirst;
    return S_OK;
}

HRESULT XCircularBuffer::Skip(uint32_t nBytes, uint32_t* pnSkipped)
{
    const uint32_t nCount = std::min(nBytes, GetUsed());
    uint32_t nNext = m_nRead.load(std::memory_order_relaxed) + nCount;
    if (nNext >= m_nAllocated) nNext -= m_nAllocated;
    m_nRead.store(nNext, std::memory_order_release);
    if (pnSkipped) *pnSkipped = nCount;
    return nCount < nBytes ? S_FALSE : S_OK;
}

HRESULT XCircularBuffer::Read(void* pDest, uint32_t nBytes, uint32_t* pnRead, bool bConsume)
{
    const uint32_t nRead = m_nRead.load(std::memory_order_relaxed);
    const uint32_t nCount = std::min(nBytes, UsedBetween(nRead, m_nWrite.load(std::memory_order_acquire)));
    const uint32_t nFirst = std::min(nCount, m_nAllocated - nRead);
    auto* pBytes = static_cast<uint8_t*>(pDest);
    if (nCount) {
        QelMemcpy(pBytes, m_pStorage.get() + nRead, nFirst);
        QelMemcpy(pBytes + nFirst, m_pStorage.get(), nCount - nFirst);
    }
    if (pnRead) *pnRead = nCount;
    // Consuming comes after the copies, since Skip hands the space back to the writer.
    if (bConsume) Skip(nCount, nullptr);
    return nCount < nBytes ? S_FALSE : S_OK;
}

uint32_t XCircularBuffer::GetUsed()
{
    return UsedBetween(m_nRead.load(std::memory_order_acquire), m_nWrite.load(std::memory_order_acquire));
}
