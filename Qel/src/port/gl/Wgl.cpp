#include "port/gl/Wgl.h"

#include "port/window/VideoBackend.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

namespace port {
namespace {

struct WglState
{
    std::set<GlContext*> contexts;
    std::string extensions;
};

WglState& Wgl()
{
    static WglState s_state;
    return s_state;
}

thread_local HDC t_hCurrentDC = nullptr;
thread_local HGLRC t_hCurrentContext = nullptr;

bool IsGlContext(HGLRC hContext)
{
    return hContext && Wgl().contexts.count(hContext) != 0;
}

}  // namespace

HGLRC wglCreateContext(HDC hDC)
{
    if (!IsDeviceContext(hDC) || !hDC->pWindow || hDC->nPixelFormat == 0) return nullptr;
    auto* pContext = new GlContext;
    pContext->pDC = hDC;
    GlContext* pShare = hDC->contexts.empty() ? nullptr : hDC->contexts.front();
    if (!GetVideoBackend().CreateNativeContext(*pContext, pShare)) {
        delete pContext;
        return nullptr;
    }
    hDC->contexts.push_back(pContext);
    Wgl().contexts.insert(pContext);
    AddVideoRecord();
    return pContext;
}

BOOL wglDeleteContext(HGLRC hContext)
{
    if (!IsGlContext(hContext)) return false;
    if (t_hCurrentContext == hContext) wglMakeCurrent(nullptr, nullptr);
    DeviceContext* pDC = hContext->pDC;
    GetVideoBackend().DeleteNativeContext(*hContext);
    std::erase(pDC->contexts, hContext);
    Wgl().contexts.erase(hContext);
    delete hContext;
    RemoveVideoRecord();
    // A window destroyed before its contexts leaves its device context to the last of them.
    if (!pDC->pWindow && pDC->contexts.empty()) RemoveDeviceContext(pDC);
    return true;
}

BOOL wglMakeCurrent(HDC hDC, HGLRC hContext)
{
    VideoBackend& backend = GetVideoBackend();
    if (!hContext) {
        backend.MakeNativeCurrent(nullptr);
        t_hCurrentDC = nullptr;
        t_hCurrentContext = nullptr;
        return true;
    }
    if (!IsGlContext(hContext) || hContext->pDC != hDC) return false;
    if (!backend.MakeNativeCurrent(hContext)) return false;
    t_hCurrentDC = hDC;
    t_hCurrentContext = hContext;
    return true;
}

HGLRC wglGetCurrentContext()
{
    return t_hCurrentContext;
}

HDC wglGetCurrentDC()
{
    return t_hCurrentDC;
}

PROC wglGetProcAddress(const char* pszName)
{
    if (!pszName) return nullptr;
    if (std::strcmp(pszName, "wglGetExtensionsStringARB") == 0)
        return reinterpret_cast<PROC>(&wglGetExtensionsStringARB);
    // No other WGL function exists here.
    if (std::strncmp(pszName, "wgl", 3) == 0) return nullptr;
    return GetVideoBackend().GetNativeProcAddress(pszName);
}

const char* wglGetExtensionsStringARB(HDC)
{
    return Wgl().extensions.c_str();
}

void SetWglExtensionsStringForTesting(const char* pszExtensions)
{
    Wgl().extensions = pszExtensions ? pszExtensions : "";
}

BOOL SwapBuffers(HDC hDC)
{
    if (!IsDeviceContext(hDC) || !hDC->pWindow) return false;
    return GetVideoBackend().SwapNativeBuffers(*hDC);
}

namespace gl {

void ReadBuffer(GLenum eMode)
{
    GetVideoBackend().ReadBuffer(eMode);
}

void DrawBuffer(GLenum eMode)
{
    GetVideoBackend().DrawBuffer(eMode);
}

}  // namespace gl
}  // namespace port

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QEL_PORT_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(QEL_PORT_ADDRESS_SANITIZER)
// Mesa's driver, loaded with the first context, brings libLLVM, whose thread-local block glibc
// allocates with malloc on first use. Clang 14's sanitizer runtime guesses such a
// block's bounds from the 16 bytes before it when its address lies 16 past a page: from the
// allocator's chunk header, a range that is not memory, and the leak check's tracer crashes
// scanning it at exit ("Tracer caught signal 11"), after the program itself finished. Not
// intercepting the allocation leaves such blocks out of the check's roots: it can only report
// more, never hide a leak, and the drawing tests report none.
extern "C" const char* __lsan_default_options()
{
    return "intercept_tls_get_addr=0";
}
#endif
