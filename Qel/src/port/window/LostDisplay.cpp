#include "port/window/LostDisplay.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

namespace port {

namespace {

// Xlib's Display stays opaque here: the layer calls Xlib only through these two entries, looked up
// in the copy SDL loaded, so that nothing links it.
using XIOErrorHandler = int (*)(void* pDisplay);
using XSetIOErrorHandlerFn = XIOErrorHandler (*)(XIOErrorHandler pfnHandler);
using XDisplayStringFn = char* (*)(void* pDisplay);

XDisplayStringFn g_pfnDisplayString = nullptr;

[[noreturn]] int EndForLostDisplay(void* pDisplay)
{
    const char* pszName = g_pfnDisplayString ? g_pfnDisplayString(pDisplay) : nullptr;
    std::fflush(stdout);
    std::fprintf(stderr, "%s: the connection to the X display %s is lost; the program cannot go on and ends here\n",
                 program_invocation_short_name, pszName && *pszName ? pszName : "(unnamed)");
    std::fflush(stderr);
    std::_Exit(kLostDisplayStatus);
}

}  // namespace

void EndWhenXDisplayIsLost()
{
    void* pXlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!pXlib) return;
    const auto pfnSetHandler = reinterpret_cast<XSetIOErrorHandlerFn>(dlsym(pXlib, "XSetIOErrorHandler"));
    g_pfnDisplayString = reinterpret_cast<XDisplayStringFn>(dlsym(pXlib, "XDisplayString"));
    if (pfnSetHandler) pfnSetHandler(&EndForLostDisplay);
    // The handle only counts a reference to a library SDL keeps loaded.
    dlclose(pXlib);
}

}  // namespace port
