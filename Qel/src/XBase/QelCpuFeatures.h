#pragma once
// The processor feature flags the engine base reads once, when its "CPU_id" module starts.
//
// The flags are taken from the feature word (EDX) of CPUID leaf 1, bits 25, 26, 31 and 30 in that
// order. Bits 25 and 26 are SSE and SSE2; bits 31 and 30 were meant as the 3DNow! bits, which live
// in another leaf, so on current processors those two flags read the leaf's reserved bits.

#include "XBase/QelTypes.h"

#include <cstdint>

constexpr uint32_t kCpuFlag_SSE = 0x1;
constexpr uint32_t kCpuFlag_SSE2 = 0x2;
constexpr uint32_t kCpuFlag_3DNow = 0x4;
constexpr uint32_t kCpuFlag_3DNowExt = 0x8;

// The flags of a leaf-1 feature word.
uint32_t QelCpuFlagsFromFeatureWord(uint32_t uEdx);

// The "CPU_id" module's start callback: reads the flags; S_OK.
HRESULT QelCpuIdStart();
// The flags read by the last start; 0 before it.
uint32_t QelGetCpuFlags();
