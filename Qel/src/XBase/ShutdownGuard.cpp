#include "XBase/ShutdownGuard.h"

#include <atomic>
#include <cstdint>

namespace {

std::atomic<bool> g_bShutdownBegun{false};
std::atomic<uint32_t> g_nGuardedSections{0};

}  // namespace

namespace ShutdownGuard {

HRESULT Enter()
{
    // Counted in before the flag is read: a shutdown that begins between the two then still sees
    // the caller, and one that has begun turns it away.
    g_nGuardedSections.fetch_add(1, std::memory_order_seq_cst);
    if (!g_bShutdownBegun.load(std::memory_order_seq_cst)) return S_OK;
    g_nGuardedSections.fetch_sub(1, std::memory_order_acq_rel);
    return E_FAIL;
}

void Leave()
{
    g_nGuardedSections.fetch_sub(1, std::memory_order_acq_rel);
}

void BeginShutdown()
{
    g_bShutdownBegun.store(true, std::memory_order_seq_cst);
}

void Reset()
{
    g_bShutdownBegun.store(false, std::memory_order_release);
}

bool HasShutdownBegun()
{
    return g_bShutdownBegun.load(std::memory_order_acquire);
}

bool IsShutdownComplete()
{
    return HasShutdownBegun() && g_nGuardedSections.load(std::memory_order_acquire) == 0;
}

}  // namespace ShutdownGuard
