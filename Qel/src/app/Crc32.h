#pragma once
// Table-driven CRC-32 of IEEE 802.3 (reflected, polynomial 0x04C11DB7, zlib's table). Peers hash
// shared buffers with it, so the value must match bit for bit everywhere.
//
// Compute gives the standard checksum (preset 0xFFFFFFFF, final NOT). The low-level Update
// neither presets nor inverts: callers choose the start value and fold runs together. Update
// runs through zlib's crc32, the same checksum; the table states it byte by byte.

#include "XBase/QelTypes.h"

#include <array>
#include <cstdint>

class Crc32
{
public:
    // The data that Compute hashes; the bytes must outlive the call.
    void SetData(const void* pData, uint32_t uCount)
    {
        m_pData = static_cast<const uint8_t*>(pData);
        m_uCount = uCount;
    }

    // S_OK with the standard CRC-32 of the data; E_FAIL, *puCrc untouched, without data or bytes.
    HRESULT Compute(uint32_t* puCrc) const;

    // crc = table[(crc ^ byte) & 0xFF] ^ (crc >> 8) for every byte; no preset, no final NOT.
    static uint32_t Update(uint32_t uCrc, const void* pData, uint32_t uCount);
    // The same update on *puCrc, which it also answers.
    static uint32_t UpdateInPlace(uint32_t uCount, uint32_t* puCrc, const void* pData);
    // The low uBits bits of uValue in reverse order.
    static constexpr uint32_t Reflect(uint32_t uValue, uint32_t uBits)
    {
        uint32_t uResult = 0;
        for (uint32_t i = 0; i < uBits; ++i)
            if (uValue & (1u << i)) uResult |= 1u << (uBits - 1 - i);
        return uResult;
    }

    static const std::array<uint32_t, 256> c_Table;

private:
    static constexpr uint32_t kChunkBytes = 8192;

    const uint8_t* m_pData = nullptr;
    uint32_t m_uCount = 0;
};
