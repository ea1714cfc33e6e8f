#include "port/steam/Backend.h"

#include "port/steam/LocalBackend.h"

#include <atomic>

namespace port::steam {

namespace {

std::atomic<Backend*> g_pInstalledBackend{nullptr};

}  // namespace

Backend& GetBackend()
{
    if (Backend* pInstalled = g_pInstalledBackend.load(std::memory_order_acquire)) return *pInstalled;
    // Kept for the process: a worker may still pump while statics are destroyed at exit.
    static LocalBackend* s_pDefault = new LocalBackend();
    return *s_pDefault;
}

Backend* SetBackendForTests(Backend* pBackend)
{
    return g_pInstalledBackend.exchange(pBackend, std::memory_order_acq_rel);
}

}  // namespace port::steam
