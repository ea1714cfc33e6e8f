#pragma once
// One packet of the event-log pipe, built in a buffer allocated once. Little-endian:
//
//   u32 length (the packet's size - 4), u32 record count, then the records back to back:
//   name record   FF FF, u8 length, the name's bytes (at most 255, no terminator)
//   event record  u16 token, u16 data length, the data
//
// The n-th name record on a connection names token n. Appending never checks room: the caller
// asks RecordBytes / HasRoom first, so that names and their event go in together or not at all.

#include <cstdint>
#include <memory>

class EventLogPacket
{
public:
    static constexpr uint32_t kHeaderBytes = 8;
    static constexpr uint32_t kMaxNameBytes = 255;

    // Empties the packet; the buffer holds uBytes (at least the header).
    void Allocate(uint32_t uBytes);
    void Free();
    bool IsAllocated() const { return m_pBuffer != nullptr; }

    static uint32_t NameRecordBytes(const char* pszName);
    static uint32_t EventRecordBytes(uint32_t uDataBytes) { return 4 + uDataBytes; }
    // True when uBytes more still leave the buffer's end unreached.
    bool HasRoom(uint64_t uBytes) const { return m_uUsed + uBytes < m_uCapacity; }

    void AppendName(const char* pszName);
    void AppendEvent(uint16_t uToken, const void* pData, uint16_t uDataBytes);

    // Writes the header and answers the packet's bytes (Data, GetUsed).
    void Seal();
    void Reset();

    const uint8_t* Data() const { return m_pBuffer.get(); }
    uint32_t GetUsed() const { return m_uUsed; }
    uint32_t GetCount() const { return m_uCount; }
    uint32_t GetCapacity() const { return m_uCapacity; }

private:
    void Put16(uint16_t uValue);
    void Put32At(uint32_t uOffset, uint32_t uValue);

    std::unique_ptr<uint8_t[]> m_pBuffer;
    uint32_t m_uCapacity = 0;
    uint32_t m_uUsed = kHeaderBytes;
    uint32_t m_uCount = 0;
};
