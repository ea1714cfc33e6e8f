/*
 * Computes physical memory from two sysconf figures.
 */
#include "port/win32/MemoryStatus.h"

#include <unistd.h>

namespace port {

bool GlobalMemoryStatusEx(MemoryStatus& rStatus)
{
    const long nPages = sysconf(_SC_PHYS_PAGES);
    const long nPageSize = sysconf(_SC_PAGESIZE);
    if (nPages <= 0 || nPageSize <= 0) return false;
    // Both factors are widened first, so a 32-bit long cannot overflow the product.
    rStatus.ullTotalPhys = static_cast<uint64_t>(nPages) * static_cast<uint64_t>(nPageSize);
    return true;
}

}  // namespace port
