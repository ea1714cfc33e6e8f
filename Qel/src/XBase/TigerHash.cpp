/*
 * Input bytes collect in a 64-byte block, and Compress mixes a full block into three 64-bit
 * chaining words. Final pads and adds the length, and GetDigest then lays the words out as bytes.
 * The running byte count doubles as the write position in the block, so nothing else tracks how
 * full it is. Words are loaded and stored byte by byte, which gives the same digest on hosts of
 * either byte order.
 */
#include "XBase/TigerHash.h"

#include "XBase/QelAssert.h"
#include "XBase/TigerSBoxes.h"

namespace {

uint64_t LoadLittleEndian64(const uint8_t* p)
{
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = (value << 8) | p[i];
    return value;
}

void StoreLittleEndian64(uint8_t* p, uint64_t value)
{
    for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint8_t Byte(uint64_t value, int i) { return static_cast<uint8_t>(value >> (8 * i)); }

// The data word goes into c first, so it affects the table lookups of its own round. Even bytes of
// c choose what is taken from a, odd bytes what is added to b, with the boxes in reverse order.
// The arithmetic relies on unsigned wrap-around at 64 bits.
void Round(uint64_t& a, uint64_t& b, uint64_t& c, uint64_t x, uint64_t mul)
{
    const auto& t = kTigerSBoxes;
    c ^= x;
    a -= t[0][Byte(c, 0)] ^ t[1][Byte(c, 2)] ^ t[2][Byte(c, 4)] ^ t[3][Byte(c, 6)];
    b += t[3][Byte(c, 1)] ^ t[2][Byte(c, 3)] ^ t[1][Byte(c, 5)] ^ t[0][Byte(c, 7)];
    b *= mul;
}

void Pass(uint64_t& a, uint64_t& b, uint64_t& c, const uint64_t* x, uint64_t mul)
{
    Round(a, b, c, x[0], mul);
    Round(b, c, a, x[1], mul);
    Round(c, a, b, x[2], mul);
    Round(a, b, c, x[3], mul);
    Round(b, c, a, x[4], mul);
    Round(c, a, b, x[5], mul);
    Round(a, b, c, x[6], mul);
    Round(b, c, a, x[7], mul);
}

// Works in place: lines read words that earlier lines have already changed, so their order is part
// of the result.
void KeySchedule(uint64_t* x)
{
    x[0] -= x[7] ^ 0xA5A5A5A5A5A5A5A5ull;
    x[1] ^= x[0];
    x[2] += x[1];
    x[3] -= x[2] ^ (~x[1] << 19);
    x[4] ^= x[3];
    x[5] += x[4];
    x[6] -= x[5] ^ (~x[4] >> 23);
    x[7] ^= x[6];
    x[0] += x[7];
    x[1] -= x[0] ^ (~x[7] << 19);
    x[2] ^= x[1];
    x[3] += x[2];
    x[4] -= x[3] ^ (~x[2] >> 23);
    x[5] ^= x[4];
    x[6] += x[5];
    x[7] -= x[6] ^ 0x0123456789ABCDEFull;
}

}  // namespace

void TigerHash::Reset()
{
    m_abc[0] = 0x0123456789ABCDEFull;
    m_abc[1] = 0xFEDCBA9876543210ull;
    m_abc[2] = 0xF096A5B4C3B2E187ull;
    m_uByteCount = 0;
}

void TigerHash::Update(const void* pBytes, uint32_t uCount)
{
    QELASSERT((pBytes || uCount == 0) && "TigerHash::Update does not handle NULL buffers");
    if (!pBytes) return;
    const auto* p = static_cast<const uint8_t*>(pBytes);
    for (uint32_t i = 0; i < uCount; ++i) {
        Put(p[i]);
        // Put has already advanced the count, so a remainder of 0 means the block's last byte was
        // just written.
        if (m_uByteCount % kBlockSize == 0) Compress();
    }
}

TigerHash::Digest TigerHash::Final()
{
    Put(0x01);
    // When the padding byte took the block's last place the count is a whole number of blocks
    // again; that block is not compressed but overwritten by the zeros and the length below.
    if (m_uByteCount % kBlockSize > kLengthOffset) {
        while (m_uByteCount % kBlockSize != 0) Put(0);
        Compress();
    }
    while (m_uByteCount % kBlockSize != kLengthOffset) Put(0);
    // For a 3-byte input the count is 56 here, so the stored length is 448 bits, not 24.
    StoreLittleEndian64(m_block + kLengthOffset, static_cast<uint64_t>(m_uByteCount) * 8);
    Compress();
    return GetDigest();
}

void TigerHash::Compress()
{
    uint64_t x[8];
    for (int i = 0; i < 8; ++i) x[i] = LoadLittleEndian64(m_block + 8 * i);

    uint64_t a = m_abc[0], b = m_abc[1], c = m_abc[2];
    Pass(a, b, c, x, 5);
    KeySchedule(x);
    // A pass ends with the roles (b, c, a), so starting this one at (c, a, b) continues the same
    // rotation.
    Pass(c, a, b, x, 7);
    KeySchedule(x);
    Pass(b, c, a, x, 9);

    m_abc[0] ^= a;
    m_abc[1] = b - m_abc[1];
    m_abc[2] += c;
}

XString TigerHash::ToHex() const
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    char text[2 * kDigestSize];
    const Digest digest = GetDigest();
    for (uint32_t i = 0; i < kDigestSize; ++i) {
        text[2 * i] = kDigits[digest[i] >> 4];
        text[2 * i + 1] = kDigits[digest[i] & 0xF];
    }
    // The array has no terminating zero, so the length must be passed.
    return XString(text, sizeof text);
}

TigerHash::Digest TigerHash::GetDigest() const
{
    Digest digest;
    for (int i = 0; i < 3; ++i) StoreLittleEndian64(digest.data() + 8 * i, m_abc[i]);
    return digest;
}
