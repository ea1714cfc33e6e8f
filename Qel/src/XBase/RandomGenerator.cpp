#include "XBase/RandomGenerator.h"

namespace {

// RFC 1321: the sine-derived additive constants and the per-step rotations.
constexpr uint32_t kMd5Sines[64] = {
    0xD76AA478, 0xE8C7B756, 0x242070DB, 0xC1BDCEEE, 0xF57C0FAF, 0x4787C62A, 0xA8304613, 0xFD469501,
    0x698098D8, 0x8B44F7AF, 0xFFFF5BB1, 0x895CD7BE, 0x6B901122, 0xFD987193, 0xA679438E, 0x49B40821,
    0xF61E2562, 0xC040B340, 0x265E5A51, 0xE9B6C7AA, 0xD62F105D, 0x02441453, 0xD8A1E681, 0xE7D3FBC8,
    0x21E1CDE6, 0xC33707D6, 0xF4D50D87, 0x455A14ED, 0xA9E3E905, 0xFCEFA3F8, 0x676F02D9, 0x8D2A4C8A,
    0xFFFA3942, 0x8771F681, 0x6D9D6122, 0xFDE5380C, 0xA4BEEA44, 0x4BDECFA9, 0xF6BB4B60, 0xBEBFBC70,
    0x289B7EC6, 0xEAA127FA, 0xD4EF3085, 0x04881D05, 0xD9D4D039, 0xE6DB99E5, 0x1FA27CF8, 0xC4AC5665,
    0xF4292244, 0x432AFF97, 0xAB9423A7, 0xFC93A039, 0x655B59C3, 0x8F0CCC92, 0xFFEFF47D, 0x85845DD1,
    0x6FA87E4F, 0xFE2CE6E0, 0xA3014314, 0x4E0811A1, 0xF7537E82, 0xBD3AF235, 0x2AD7D2BB, 0xEB86D391,
};

constexpr int kMd5Shifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

constexpr uint32_t RotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

}  // namespace

void Md5Transform(RandomGenerator& generator)
{
    uint32_t* w = generator.m_w;
    // The message block is the four state words repeated four times.
    uint32_t x[16];
    for (int i = 0; i < 16; ++i) x[i] = w[i & 3];

    uint32_t a = w[0], b = w[1], c = w[2], d = w[3];
    for (int i = 0; i < 64; ++i) {
        const int round = i / 16;
        uint32_t f;
        int g;
        switch (round) {
        case 0: f = (b & c) | (~b & d); g = i; break;
        case 1: f = (d & b) | (~d & c); g = (5 * i + 1) & 15; break;
        case 2: f = b ^ c ^ d; g = (3 * i + 5) & 15; break;
        default: f = c ^ (b | ~d); g = (7 * i) & 15; break;
        }
        const uint32_t rotated = RotateLeft(a + f + kMd5Sines[i] + x[g], kMd5Shifts[round][i & 3]);
        a = d;
        d = c;
        c = b;
        b += rotated;
    }
    w[0] += a;
    w[1] += b;
    w[2] += c;
    w[3] += d;
    generator.m_iIndex = 3;
    generator.m_iStirCountdown = 64;
}

void RandomGenerator::Seed(uint32_t uSeed)
{
    uint32_t x = uSeed;
    for (uint32_t& word : m_w) {
        x = x * 214013u + 2531011u;
        word = x;
    }
    m_iIndex = 0;
    m_iStirCountdown = 0;
    Md5Transform(*this);
}

uint32_t RandomGenerator::Next()
{
    if (--m_iStirCountdown < 0) Md5Transform(*this);
    // A loaded state may carry any index; one outside the four words mixes, as an exhausted one does.
    if (m_iIndex > 0 && m_iIndex <= 4) return m_w[--m_iIndex];

    // Every new word comes from the old words only.
    const uint32_t w0 = m_w[0], w1 = m_w[1], w2 = m_w[2], w3 = m_w[3];
    m_w[0] = w1 ^ ((w3 >> 3) + (w2 << 3));
    m_w[1] = w2 ^ ((w0 >> 3) + (w3 << 3));
    m_w[2] = w3 ^ ((w1 >> 3) + (w0 << 3));
    m_w[3] = w0 ^ ((w2 >> 3) + (w1 << 3));
    m_iIndex = 3;
    return m_w[3];
}

float RandomGenerator::NextFloat()
{
    return static_cast<float>((Next() & 0xFFFFFE) / 16777215.0);
}

namespace {

void PutRandomWord(uint8_t* pOut, uint32_t uValue, uint32_t uBytes)
{
    for (uint32_t i = 0; i < uBytes; ++i) pOut[i] = static_cast<uint8_t>(uValue >> (8 * i));
}

uint32_t GetRandomWord(const uint8_t* pIn, uint32_t uBytes)
{
    uint32_t uValue = 0;
    for (uint32_t i = 0; i < uBytes; ++i) uValue |= static_cast<uint32_t>(pIn[i]) << (8 * i);
    return uValue;
}

}  // namespace

void RandomGenerator::SaveBytes(uint8_t* pOut) const
{
    PutRandomWord(pOut, static_cast<uint16_t>(m_iIndex), 2);
    PutRandomWord(pOut + 2, static_cast<uint16_t>(m_iStirCountdown), 2);
    for (int i = 0; i < 4; ++i) PutRandomWord(pOut + 4 + 4 * i, m_w[i], 4);
}

void RandomGenerator::LoadBytes(const uint8_t* pIn)
{
    m_iIndex = static_cast<int16_t>(GetRandomWord(pIn, 2));
    m_iStirCountdown = static_cast<int16_t>(GetRandomWord(pIn + 2, 2));
    for (int i = 0; i < 4; ++i) m_w[i] = GetRandomWord(pIn + 4 + 4 * i, 4);
}
