#pragma once
// Processor features and the floating-point exception mode.
//
// The features come from CPUID leaf 1 (through the compiler's <cpuid.h>); the exception masks
// are set through <cfenv> and glibc's feenableexcept / fedisableexcept, which stand in for the
// run time's control-word call of the original platform.

#include "XBase/QelTypes.h"

#include <cstdint>

enum : uint32_t
{
    kCpuFeatureSSE = 0x1,    // CPUID.1 EDX bit 25
    kCpuFeatureSSE2 = 0x2,   // EDX bit 26
    kCpuFeatureBit31 = 0x4,  // EDX bit 31
    kCpuFeatureBit30 = 0x8,  // EDX bit 30
};

// EAX, EBX, ECX and EDX of CPUID leaf 1; all 0 where the instruction is not available.
void GetCpuid1(uint32_t* pEax, uint32_t* pEbx, uint32_t* pEcx, uint32_t* pEdx);
// Sets the feature flags from CPUID leaf 1; answers 0.
HRESULT DetectCpuFeatures();
// The flags; 0 until DetectCpuFeatures has run.
uint32_t GetCpuFeatures();

// True: division by zero traps (SIGFPE), every other exception stays masked. False: all masked.
void SetFloatingPointExceptions(bool bEnable);
bool GetFloatingPointExceptions();
