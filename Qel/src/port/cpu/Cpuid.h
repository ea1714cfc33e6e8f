#pragma once
// Stand-in for the compiler's CPUID intrinsic (__cpuidex). On x86-64 it executes the instruction;
// on other processors every leaf answers four zeros, which reads as "no such leaf".

#include <cstdint>

namespace port {

// Registers in the order eax, ebx, ecx, edx.
void Cpuid(uint32_t uLeaf, uint32_t uSubLeaf, uint32_t (&auRegisters)[4]);

}  // namespace port
