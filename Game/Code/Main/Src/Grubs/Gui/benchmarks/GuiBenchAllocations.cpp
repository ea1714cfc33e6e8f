/*
 * Replaces the program's global new and delete: each new, scalar or array, adds one to a shared
 * atomic counter before taking memory from malloc, and the deletes free it without touching the
 * count.
 */
#include "Grubs/Gui/benchmarks/GuiBenchAllocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<uint64_t> g_nGuiBenchAllocations{0};

void* GuiBenchAllocate(std::size_t nBytes)
{
    g_nGuiBenchAllocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would pass for a failure here, so zero bytes become one.
    if (void* p = std::malloc(nBytes ? nBytes : 1)) return p;
    throw std::bad_alloc();
}

}  // namespace

uint64_t GuiBenchAllocationCount()
{
    return g_nGuiBenchAllocations.load(std::memory_order_relaxed);
}

void* operator new(std::size_t nBytes)
{
    return GuiBenchAllocate(nBytes);
}

void* operator new[](std::size_t nBytes)
{
    return GuiBenchAllocate(nBytes);
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
