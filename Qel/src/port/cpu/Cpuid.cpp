/*
 * Runs the CPUID instruction for a leaf and sub-leaf on 32-bit and 64-bit x86, and zeroes all four
 * registers on other processors.
 */
#include "port/cpu/Cpuid.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace port {

void Cpuid(uint32_t uLeaf, uint32_t uSubLeaf, uint32_t (&auRegisters)[4])
{
#if defined(__x86_64__) || defined(__i386__)
    __cpuid_count(uLeaf, uSubLeaf, auRegisters[0], auRegisters[1], auRegisters[2], auRegisters[3]);
#else
    (void)uLeaf;
    (void)uSubLeaf;
    auRegisters[0] = auRegisters[1] = auRegisters[2] = auRegisters[3] = 0;
#endif
}

}  // namespace port
