#include "XMath/QelInvSqrt.h"

#include "XBase/QelAssert.h"
#include "XMath/QelMath.h"

#include <bit>

namespace {

constexpr int kTableSize = 128;

uint8_t s_tableStorage[kTableSize];
const uint8_t* s_pTable = nullptr;

// Entry i holds the top 8 mantissa bits, rounded, of 1/sqrt of the float whose pattern is
// (i | 0x1F80) << 17: entries 0 to 63 cover [0.5, 1), entries 64 to 127 cover [1, 2). The index
// is the exponent's lowest bit and the top six mantissa bits of the argument.
void BuildTable()
{
    for (uint32_t i = 0; i < kTableSize; ++i) {
        const float value = std::bit_cast<float>((i | 0x1F80u) << 17);
        const float r = 1.0f / QelSqrt(value);
        s_tableStorage[i] = static_cast<uint8_t>((std::bit_cast<uint32_t>(r) + 0x2000u) >> 15);
    }
    // 1/sqrt(1) is exactly 1, whose mantissa bits are 0; the estimate's exponent is one lower, so
    // the nearest estimate is the largest mantissa.
    s_tableStorage[64] = 255;
}

}  // namespace

HRESULT QelInvSqrtStart()
{
    BuildTable();
    s_pTable = s_tableStorage;
    return S_OK;
}

HRESULT QelInvSqrtStop()
{
    s_pTable = nullptr;
    return S_OK;
}

const uint8_t* QelInvSqrtTable() { return s_pTable; }

namespace {

// The table's first estimate: exponent field floor((380 - e) / 2), the top mantissa bits from the
// entry of the exponent's lowest bit and the top six mantissa bits.
float InvSqrtEstimate(const uint8_t* table, float x)
{
    const uint32_t bits = std::bit_cast<uint32_t>(x);
    const uint32_t exponent = (bits >> 23) & 0xFFu;
    const uint32_t estimate = (((380u - exponent) >> 1) << 23) | (uint32_t{table[(bits >> 17) & 0x7Fu]} << 15);
    return std::bit_cast<float>(estimate);
}

float InvSqrtNewtonStep(float a, float x)
{
    return a * (3.0f - a * a * x) * 0.5f;
}

}  // namespace

float QelInvSqrt(float x)
{
    const uint8_t* table = s_pTable;
    QELASSERT(table && "QelInvSqrt needs the InvSqrt module started");
    if (!table) return 1.0f / QelSqrt(x);
    return InvSqrtNewtonStep(InvSqrtNewtonStep(InvSqrtEstimate(table, x), x), x);
}

float QelInvSqrtOneStep(float x)
{
    const uint8_t* table = s_pTable;
    QELASSERT(table && "QelInvSqrt needs the InvSqrt module started");
    if (!table) return 1.0f / QelSqrt(x);
    return InvSqrtNewtonStep(InvSqrtEstimate(table, x), x);
}
