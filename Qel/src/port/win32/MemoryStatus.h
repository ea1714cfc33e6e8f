#pragma once
// Stand-in for the Win32 memory report GlobalMemoryStatusEx, backed by sysconf(3). Only the
// total physical memory is reported: nothing in the engine asks for the other figures.

#include <cstdint>

namespace port {

struct MemoryStatus
{
    uint64_t ullTotalPhys = 0;  // bytes of physical memory
};

// False, with the record untouched, when the system cannot tell.
bool GlobalMemoryStatusEx(MemoryStatus& rStatus);

}  // namespace port
