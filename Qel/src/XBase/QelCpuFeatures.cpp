/*
 * Packs four CPUID feature bits into one small flag word at module start and keeps it for later
 * queries.
 */
#include "XBase/QelCpuFeatures.h"

#include "port/cpu/Cpuid.h"

namespace {

uint32_t g_uCpuFlags = 0;

constexpr uint32_t Bit(uint32_t uWord, uint32_t uBit)
{
    return (uWord >> uBit) & 1;
}

}  // namespace

uint32_t QelCpuFlagsFromFeatureWord(uint32_t uEdx)
{
    // A word with only bits 25 and 26 set gives 1 | 2 = 3.
    return Bit(uEdx, 25) | Bit(uEdx, 26) << 1 | Bit(uEdx, 31) << 2 | Bit(uEdx, 30) << 3;
}

HRESULT QelCpuIdStart()
{
    uint32_t auRegisters[4];
    port::Cpuid(1, 0, auRegisters);
    g_uCpuFlags = QelCpuFlagsFromFeatureWord(auRegisters[3]);
    return S_OK;
}

uint32_t QelGetCpuFlags()
{
    return g_uCpuFlags;
}
