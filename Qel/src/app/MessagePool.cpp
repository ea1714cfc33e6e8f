/*
 * Hands out message blocks by moving a position through one malloc'd ring. Alloc sizes a block,
 * FindRoom picks its offset against the fence, and the size word written in front lets
 * GetBlockSize and HoldsBlock recover its extent later. Init must run before Alloc can give
 * memory, and bytes become free again only when SetFence moves the fence.
 */
#include "app/MessagePool.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include <cstdlib>
#include <new>

void MessagePool::Init(uint32_t uBytes)
{
    QELASSERT(m_pBufferBase == 0);
    Free();
    // malloc may give null for 0 bytes, so an empty ring asks for one byte and null can only mean
    // failure.
    m_pBufferBase = static_cast<uint8_t*>(std::malloc(uBytes ? uBytes : 1));
    if (!m_pBufferBase) throw std::bad_alloc();
    m_uBufferPosition = 0;
    m_uBufferCapacity = uBytes;
    m_uFence = uBytes;
    // Until the first fence everything allocated belongs to one frame: the ring may fill once.
    m_bWrapped = true;
}

void MessagePool::Free()
{
    std::free(m_pBufferBase);
    m_pBufferBase = nullptr;
    m_uBufferPosition = 0;
    m_uBufferCapacity = 0;
    m_uFence = 0;
    m_bWrapped = false;
}

void* MessagePool::Alloc(uint32_t uBytes)
{
    QELASSERT(m_pBufferBase != 0);
    if (!m_pBufferBase) return nullptr;
    // A 20-byte message is rounded up to 24 and takes 32 with its header. The sum is made in 64
    // bits, so a request near the 32-bit limit cannot wrap to a small one.
    const uint64_t uNeed64 = ((uint64_t{uBytes} + kAlignment - 1) & ~uint64_t{kAlignment - 1}) + kHeaderBytes;
    if (uNeed64 >= m_uBufferCapacity) {
        QelAssertFailed(__FILE__, __LINE__, "uByteCount < m_uBufferCapacity");
        return nullptr;
    }
    const auto uNeed = static_cast<uint32_t>(uNeed64);
    uint32_t uOffset = 0;
    if (!FindRoom(uNeed, &uOffset)) return nullptr;
    uint8_t* pBlock = m_pBufferBase + uOffset;
    QelMemcpy(pBlock, &uNeed, sizeof(uNeed));
    m_uBufferPosition = uOffset + uNeed;
    return pBlock + kHeaderBytes;
}

bool MessagePool::FindRoom(uint32_t uNeed, uint32_t* puOffset)
{
    // Once the ring has wrapped in this frame the free bytes end at the fence; before that they
    // run to the end of the ring and on from 0 up to the fence.
    if (m_bWrapped) {
        if (uNeed <= m_uFence - m_uBufferPosition) {
            *puOffset = m_uBufferPosition;
            return true;
        }
        if (uNeed > m_uBufferCapacity - m_uBufferPosition)
            QelAssertFailed(__FILE__, __LINE__, "m_uFence <= m_uBufferPosition");
        else
            QelAssertFailed(__FILE__, __LINE__, "uNeed <= m_uFence - m_uBufferPosition");
        return false;
    }
    // A block is never split over the end. With capacity 1024, position 1000 and fence 512, a
    // 32-byte block skips the last 24 bytes and goes to offset 0.
    if (uNeed <= m_uBufferCapacity - m_uBufferPosition) {
        *puOffset = m_uBufferPosition;
        return true;
    }
    if (uNeed > m_uFence) {
        QelAssertFailed(__FILE__, __LINE__, "uNeed <= m_uFence");
        return false;
    }
    m_bWrapped = true;
    *puOffset = 0;
    return true;
}

uint32_t MessagePool::GetBlockSize(const void* pMessage)
{
    uint32_t uSize = 0;
    QelMemcpy(&uSize, static_cast<const uint8_t*>(pMessage) - kHeaderBytes, sizeof(uSize));
    return uSize;
}

bool MessagePool::HoldsBlock(const void* pMessage) const
{
    if (!Contains(pMessage)) return false;
    const auto uOffset = static_cast<uint32_t>(static_cast<const uint8_t*>(pMessage) - m_pBufferBase);
    // Below offset 8 the size word would be read from before the ring.
    if (uOffset < kHeaderBytes) return false;
    const uint32_t uSize = GetBlockSize(pMessage);
    return uSize >= kHeaderBytes && uSize <= m_uBufferCapacity - (uOffset - kHeaderBytes);
}

bool MessagePool::Contains(const void* p) const
{
    if (!m_pBufferBase || !p) return false;
    const auto uAddress = reinterpret_cast<uintptr_t>(p);
    const auto uBase = reinterpret_cast<uintptr_t>(m_pBufferBase);
    return uBase <= uAddress && uAddress - uBase <= m_uBufferCapacity;
}
