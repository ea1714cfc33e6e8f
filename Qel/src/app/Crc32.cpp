#include "app/Crc32.h"

#include "XBase/QelAssert.h"

#include <zlib.h>

namespace {

constexpr uint32_t kPolynomial = 0x04C11DB7;

// Built by the compiler, so no caller can reach the table before it is filled.
constexpr std::array<uint32_t, 256> MakeTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t b = 0; b < 256; ++b) {
        uint32_t uValue = Crc32::Reflect(b, 8) << 24;
        for (int round = 0; round < 8; ++round)
            uValue = (uValue & 0x80000000u) ? (uValue << 1) ^ kPolynomial : uValue << 1;
        table[b] = Crc32::Reflect(uValue, 32);
    }
    return table;
}

}  // namespace

const std::array<uint32_t, 256> Crc32::c_Table = MakeTable();

HRESULT Crc32::Compute(uint32_t* puCrc) const
{
    QELASSERT(puCrc != 0);
    if (!puCrc || !m_pData || m_uCount == 0) return E_FAIL;
    uint32_t uCrc = 0xFFFFFFFFu;
    for (uint32_t uDone = 0; uDone < m_uCount;) {
        const uint32_t uChunk = m_uCount - uDone < kChunkBytes ? m_uCount - uDone : kChunkBytes;
        uCrc = Update(uCrc, m_pData + uDone, uChunk);
        uDone += uChunk;
        *puCrc = ~uCrc;
    }
    return S_OK;
}

uint32_t Crc32::Update(uint32_t uCrc, const void* pData, uint32_t uCount)
{
    // zlib's CRC is this one with the preset and final NOT built in, and it runs several bytes a
    // step; snapshots hash megabytes with it.
    if (uCount == 0) return uCrc;
    return static_cast<uint32_t>(crc32_z(uCrc ^ 0xFFFFFFFFu, static_cast<const Bytef*>(pData), uCount)) ^ 0xFFFFFFFFu;
}

uint32_t Crc32::UpdateInPlace(uint32_t uCount, uint32_t* puCrc, const void* pData)
{
    *puCrc = Update(*puCrc, pData, uCount);
    return *puCrc;
}
