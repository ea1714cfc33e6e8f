#include "port/win32/MemoryProbe.h"

#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace port {

namespace {

// Reads the range through the kernel, so a fault comes back as EFAULT instead of a signal.
bool KernelCanRead(const void* p, size_t bytes)
{
    char scratch[4096];
    auto at = reinterpret_cast<uintptr_t>(p);
    while (bytes > 0) {
        const size_t chunk = bytes < sizeof scratch ? bytes : sizeof scratch;
        iovec local{scratch, chunk};
        iovec remote{reinterpret_cast<void*>(at), chunk};
        const ssize_t got = process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
        if (got != static_cast<ssize_t>(chunk)) return false;
        at += chunk;
        bytes -= chunk;
    }
    return true;
}

// True when every byte of [begin, end) lies in mappings marked writable in /proc/self/maps.
bool MappedWritable(uintptr_t begin, uintptr_t end)
{
    FILE* maps = std::fopen("/proc/self/maps", "r");
    if (!maps) return false;
    char line[512];
    uintptr_t covered = begin;
    while (covered < end && std::fgets(line, sizeof line, maps)) {
        unsigned long lo = 0, hi = 0;
        char perms[5] = {};
        if (std::sscanf(line, "%lx-%lx %4s", &lo, &hi, perms) != 3) continue;
        if (covered >= lo && covered < hi) {
            if (perms[1] != 'w') break;
            covered = hi;
        }
    }
    std::fclose(maps);
    return covered >= end;
}

}  // namespace

bool IsBadReadPtr(const void* p, size_t bytes)
{
    if (!p) return true;
    return !KernelCanRead(p, bytes);
}

bool IsBadWritePtr(const void* p, size_t bytes)
{
    if (!p) return true;
    const auto begin = reinterpret_cast<uintptr_t>(p);
    if (bytes == 0) return false;
    if (begin + bytes < begin) return true;
    return !MappedWritable(begin, begin + bytes);
}

}  // namespace port
