#include "port/sdl/SdlCalls.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace port {

namespace {

// SDL 2's library, whatever its minor version: the one name its releases keep.
constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

// The dynamic loader's own status for a library a program cannot start without.
constexpr int kExitCodeSdlMissing = 127;

[[noreturn]] void StopWithoutSdl(const std::string& reason)
{
    std::fprintf(stderr, "Qel: SDL does not load: %s\n", reason.c_str());
    std::fflush(stderr);
    std::_Exit(kExitCodeSdlMissing);
}

template <typename Function>
void FindSdlCall(void* pLibrary, const char* pszName, Function& function)
{
    void* pFound = dlsym(pLibrary, pszName);
    if (!pFound) StopWithoutSdl(std::string(kSdlLibrary) + " lacks " + pszName);
    function = reinterpret_cast<Function>(pFound);
}

SdlCalls LoadSdl()
{
    void* pLibrary = dlopen(kSdlLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!pLibrary) StopWithoutSdl(dlerror());
    SdlCalls calls;
#define QEL_SDL_FIND(name) FindSdlCall(pLibrary, #name, calls.name);
    QEL_SDL_CALLS(QEL_SDL_FIND)
#undef QEL_SDL_FIND
    return calls;
}

}  // namespace

const SdlCalls& Sdl()
{
    static const SdlCalls s_calls = LoadSdl();
    return s_calls;
}

}  // namespace port
