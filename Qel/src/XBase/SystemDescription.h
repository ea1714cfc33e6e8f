#pragma once
// The machine in words and numbers, for crash reports and the analytics of the title screen.
// Plain functions without state, safe on any thread. Each answers an empty text (or 0) when the
// system cannot tell.

#include "XBase/XString.h"
#include "port/win32/OsVersion.h"

#include <cstdint>

// "Linux <kernel release> <machine>" on Linux, for example "Linux 6.1.0-18-amd64 x86_64".
XString GetOsDescription();

// Describes a given version record. Windows records get the name of their version from the
// Windows table, then "Os Version <major>.<minor>", a blank and the service-pack text.
XString GetOsDescription(const port::OsVersionInfo& info);

// The processor's brand text from the extended CPUID leaves, leading blanks included.
XString GetCpuBrand();

// As above, asking the given CPUID function (registers eax, ebx, ecx, edx).
using CpuidFunction = void (*)(uint32_t uLeaf, uint32_t uSubLeaf, uint32_t (&auRegisters)[4]);
XString GetCpuBrand(CpuidFunction pfnCpuid);

// Physical memory in whole gigabytes, rounded up from three quarters of a gigabyte.
uint32_t GetTotalRamGb();

// The rounding behind GetTotalRamGb, in single precision: floor(megabytes / 1024 + 0.25).
uint32_t TotalRamGbFromMegabytes(uint32_t uMegabytes);
