/*
 * Reads the processor's feature bits into a process-wide flag word and switches the trap on
 * floating-point division by zero. GetCpuFeatures and GetFloatingPointExceptions only return what
 * the last detection or setting stored.
 */
#include "XCtr/CpuFeatures.h"

#include <atomic>
#include <cfenv>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace {

std::atomic<uint32_t> g_uCpuFeatures{0};
std::atomic<bool> g_bFloatingPointExceptions{false};

constexpr uint32_t Bit(uint32_t n) { return 1u << n; }

}  // namespace

void GetCpuid1(uint32_t* pEax, uint32_t* pEbx, uint32_t* pEcx, uint32_t* pEdx)
{
    unsigned int a = 0, b = 0, c = 0, d = 0;
#if defined(__x86_64__) || defined(__i386__)
    // Where the leaf is unsupported the call leaves the zeros in place.
    __get_cpuid(1, &a, &b, &c, &d);
#endif
    *pEax = a;
    *pEbx = b;
    *pEcx = c;
    *pEdx = d;
}

HRESULT DetectCpuFeatures()
{
    uint32_t a, b, c, d;
    GetCpuid1(&a, &b, &c, &d);
    // Collected locally and stored once, so no reader sees a partial set. An EDX of 0x06000000
    // gives 0x3.
    uint32_t uFlags = 0;
    if (d & Bit(25)) uFlags |= kCpuFeatureSSE;
    if (d & Bit(26)) uFlags |= kCpuFeatureSSE2;
    if (d & Bit(31)) uFlags |= kCpuFeatureBit31;
    if (d & Bit(30)) uFlags |= kCpuFeatureBit30;
    g_uCpuFeatures = uFlags;
    return S_OK;
}

uint32_t GetCpuFeatures()
{
    return g_uCpuFeatures;
}

void SetFloatingPointExceptions(bool bEnable)
{
    fedisableexcept(FE_ALL_EXCEPT);
    if (bEnable) feenableexcept(FE_DIVBYZERO);
    g_bFloatingPointExceptions = bEnable;
}

bool GetFloatingPointExceptions()
{
    return g_bFloatingPointExceptions;
}
