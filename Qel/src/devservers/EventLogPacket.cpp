/*
 * Builds a packet by appending records behind eight bytes kept free for the header. Allocate comes
 * first, then any number of appends, then Seal, which fills in the header from the running totals,
 * and Reset, which starts the next packet in the same buffer.
 */
#include "devservers/EventLogPacket.h"

#include <cstring>

void EventLogPacket::Allocate(uint32_t uBytes)
{
    // Even a tiny size leaves space for the header, which Seal writes without checking.
    m_uCapacity = uBytes < kHeaderBytes ? kHeaderBytes : uBytes;
    m_pBuffer = std::make_unique<uint8_t[]>(m_uCapacity);
    Reset();
}

void EventLogPacket::Free()
{
    m_pBuffer.reset();
    m_uCapacity = 0;
    Reset();
}

uint32_t EventLogPacket::NameRecordBytes(const char* pszName)
{
    return 3 + static_cast<uint32_t>(strnlen(pszName, kMaxNameBytes));
}

void EventLogPacket::AppendName(const char* pszName)
{
    const uint32_t uLength = static_cast<uint32_t>(strnlen(pszName, kMaxNameBytes));
    m_pBuffer[m_uUsed++] = 0xFF;
    m_pBuffer[m_uUsed++] = 0xFF;
    // Fits the single length byte because strnlen stopped at 255; longer names are cut.
    m_pBuffer[m_uUsed++] = static_cast<uint8_t>(uLength);
    std::memcpy(m_pBuffer.get() + m_uUsed, pszName, uLength);
    m_uUsed += uLength;
    ++m_uCount;
}

void EventLogPacket::AppendEvent(uint16_t uToken, const void* pData, uint16_t uDataBytes)
{
    Put16(uToken);
    Put16(uDataBytes);
    if (uDataBytes > 0) std::memcpy(m_pBuffer.get() + m_uUsed, pData, uDataBytes);
    m_uUsed += uDataBytes;
    ++m_uCount;
}

void EventLogPacket::Seal()
{
    // The length field does not count itself: one event with 3 data bytes uses 8 + 4 + 3 = 15
    // bytes, and 11 is written.
    Put32At(0, m_uUsed - 4);
    Put32At(4, m_uCount);
}

void EventLogPacket::Reset()
{
    m_uUsed = kHeaderBytes;
    m_uCount = 0;
}

void EventLogPacket::Put16(uint16_t uValue)
{
    m_pBuffer[m_uUsed++] = static_cast<uint8_t>(uValue);
    m_pBuffer[m_uUsed++] = static_cast<uint8_t>(uValue >> 8);
}

void EventLogPacket::Put32At(uint32_t uOffset, uint32_t uValue)
{
    for (int i = 0; i < 4; ++i) m_pBuffer[uOffset + i] = static_cast<uint8_t>(uValue >> (8 * i));
}
