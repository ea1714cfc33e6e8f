/*
 * Gives headless device contexts a back and a front buffer by drawing into framebuffer objects
 * instead of a window. MakeCurrent records the thread's context and has PrepareBufferPairs create
 * or resize the buffers; SwapBuffers repeats that preparation before it copies back to front. The
 * calls that select or bind a buffer look up the recorded context to find its framebuffers. One
 * driver record, started on first use, serves them all, and a failed start shows as CreateContext
 * returning false.
 */
#include "port/gl/EglContexts.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <algorithm>
#include <cstring>

namespace port::egl {
namespace {

// The display and the entry points the pairs need, fetched once.
struct EglDriver
{
    EGLDisplay display = EGL_NO_DISPLAY;
    PFNGLGENRENDERBUFFERSPROC glGenRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC glBindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC glRenderbufferStorage = nullptr;
    PFNGLGENFRAMEBUFFERSPROC glGenFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC glBindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC glFramebufferRenderbuffer = nullptr;
    PFNGLBLITFRAMEBUFFERPROC glBlitFramebuffer = nullptr;
    // GL.h defines glReadBuffer and glDrawBuffer as macros, so members with those names would be
    // rewritten wherever that header is included; hence the different prefix on these two.
    void (*pfnReadBuffer)(GLenum) = nullptr;
    void (*pfnDrawBuffer)(GLenum) = nullptr;
    PFNGLBINDFRAMEBUFFEREXTPROC glBindFramebufferEXT = nullptr;
};

template <class T>
void FetchEglEntry(T& pfn, const char* pszName)
{
    pfn = reinterpret_cast<T>(eglGetProcAddress(pszName));
}

// The display is stored only after eglInitialize succeeds, so it doubles as the success flag: an
// early return leaves EGL_NO_DISPLAY and null entry points.
EglDriver StartEglDriver()
{
    EglDriver driver;
    auto pfnGetPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!pfnGetPlatformDisplay) return driver;
    EGLDisplay display = pfnGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) return driver;
    driver.display = display;
    FetchEglEntry(driver.glGenRenderbuffers, "glGenRenderbuffers");
    FetchEglEntry(driver.glBindRenderbuffer, "glBindRenderbuffer");
    FetchEglEntry(driver.glRenderbufferStorage, "glRenderbufferStorage");
    FetchEglEntry(driver.glGenFramebuffers, "glGenFramebuffers");
    FetchEglEntry(driver.glBindFramebuffer, "glBindFramebuffer");
    FetchEglEntry(driver.glFramebufferRenderbuffer, "glFramebufferRenderbuffer");
    FetchEglEntry(driver.glBlitFramebuffer, "glBlitFramebuffer");
    FetchEglEntry(driver.pfnReadBuffer, "glReadBuffer");
    FetchEglEntry(driver.pfnDrawBuffer, "glDrawBuffer");
    FetchEglEntry(driver.glBindFramebufferEXT, "glBindFramebufferEXT");
    return driver;
}

// The static is initialised once, even when several threads arrive together, and a failed start is
// not tried again.
EglDriver& Egl()
{
    static EglDriver s_driver = StartEglDriver();
    return s_driver;
}

// Follows EGL's own current context, which is also per thread. MakeCurrent is the one place that
// writes it.
thread_local GlContext* t_pEglCurrent = nullptr;

// The answer decides how many renderbuffers are generated and attached, so the pixel format has to
// be settled before a context is first made current.
bool IsDoubleBuffered(const DeviceContext& dc)
{
    return dc.nPixelFormat == 1;
}

// Without a window the recorded size is used. The floor of 1 keeps storage valid for a collapsed
// window (0 x 600 becomes 1 x 600) and keeps the result different from the 0 x 0 that marks
// storage not yet allocated.
void BufferSize(const DeviceContext& dc, int* pnWidth, int* pnHeight)
{
    *pnWidth = dc.pWindow ? dc.pWindow->width : dc.nBufferWidth;
    *pnHeight = dc.pWindow ? dc.pWindow->height : dc.nBufferHeight;
    *pnWidth = std::max(*pnWidth, 1);
    *pnHeight = std::max(*pnHeight, 1);
}

// Makes or resizes the device context's pairs and this context's framebuffers over them; the
// caller's bindings stay as they were.
void PrepareBufferPairs(GlContext& context)
{
    EglDriver& gl = Egl();
    DeviceContext& dc = *context.pDC;
    const int nPairs = IsDoubleBuffered(dc) ? 2 : 1;
    GLint nRenderbuffer = 0;
    GLint nDraw = 0;
    GLint nRead = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &nRenderbuffer);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &nDraw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &nRead);

    // Slots hold colour then depth-stencil for each pair, back pair first: 0 and 1 are the back, 2
    // and 3 the front. Zeroing the size forces the allocation below.
    if (dc.auRenderbuffers[0] == 0) {
        gl.glGenRenderbuffers(2 * nPairs, dc.auRenderbuffers);
        dc.nBufferWidth = 0;
        dc.nBufferHeight = 0;
    }
    int nWidth = 0;
    int nHeight = 0;
    BufferSize(dc, &nWidth, &nHeight);
    // Only the storage is replaced. The names stay, so framebuffers that other contexts built over
    // them remain attached; the old pixels are lost.
    if (nWidth != dc.nBufferWidth || nHeight != dc.nBufferHeight) {
        for (int i = 0; i < 2 * nPairs; ++i) {
            gl.glBindRenderbuffer(GL_RENDERBUFFER, dc.auRenderbuffers[i]);
            gl.glRenderbufferStorage(GL_RENDERBUFFER, (i % 2) ? GL_DEPTH24_STENCIL8 : GL_RGBA8, nWidth, nHeight);
        }
        dc.nBufferWidth = nWidth;
        dc.nBufferHeight = nHeight;
    }
    // Framebuffer objects are not shared between contexts, though renderbuffers are, so each
    // context has to build its own once.
    if (context.uBackFramebuffer == 0) {
        GLuint auFramebuffers[2] = {};
        gl.glGenFramebuffers(nPairs, auFramebuffers);
        for (int i = 0; i < nPairs; ++i) {
            gl.glBindFramebuffer(GL_FRAMEBUFFER, auFramebuffers[i]);
            gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                         dc.auRenderbuffers[2 * i]);
            gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                         dc.auRenderbuffers[2 * i + 1]);
            gl.pfnDrawBuffer(GL_COLOR_ATTACHMENT0);
            gl.pfnReadBuffer(GL_COLOR_ATTACHMENT0);
        }
        context.uBackFramebuffer = auFramebuffers[0];
        context.uFrontFramebuffer = nPairs == 2 ? auFramebuffers[1] : auFramebuffers[0];
    }

    gl.glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(nRenderbuffer));
    if (!context.bMadeCurrent) {
        // A new context starts on its back buffer with the window's viewport, as on Win32.
        gl.glBindFramebuffer(GL_FRAMEBUFFER, context.uBackFramebuffer);
        glViewport(0, 0, nWidth, nHeight);
        glScissor(0, 0, nWidth, nHeight);
        context.bMadeCurrent = true;
    } else {
        // Creating framebuffers above binds GL_FRAMEBUFFER, which replaces the draw and the read
        // binding together; they are put back separately because they may differ.
        gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(nDraw));
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(nRead));
    }
}

void APIENTRY BindFramebufferStandIn(GLenum eTarget, GLuint uFramebuffer)
{
    if (uFramebuffer == 0 && t_pEglCurrent) uFramebuffer = t_pEglCurrent->uBackFramebuffer;
    Egl().glBindFramebufferEXT(eTarget, uFramebuffer);
}

// The pair's framebuffer for GL_FRONT or GL_BACK of the current context; 0 for other buffers.
GLuint PairFramebuffer(GLenum eMode)
{
    if (!t_pEglCurrent) return 0;
    switch (eMode) {
    case GL_FRONT:
    case GL_FRONT_LEFT: return t_pEglCurrent->uFrontFramebuffer;
    case GL_BACK:
    case GL_BACK_LEFT: return t_pEglCurrent->uBackFramebuffer;
    default: return 0;
    }
}

}  // namespace

bool CreateContext(GlContext& context, GlContext* pShare)
{
    EglDriver& gl = Egl();
    if (gl.display == EGL_NO_DISPLAY) return false;
    // EGL starts each thread on OpenGL ES, so desktop OpenGL has to be chosen before the context
    // is created.
    eglBindAPI(EGL_OPENGL_API);
    const EGLint aAttributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                  EGL_NONE};
    EGLContext share = pShare ? static_cast<EGLContext>(pShare->pNative) : EGL_NO_CONTEXT;
    EGLContext native = eglCreateContext(gl.display, EGL_NO_CONFIG_KHR, share, aAttributes);
    if (native == EGL_NO_CONTEXT) return false;
    context.pNative = native;
    return true;
}

void DeleteContext(GlContext& context)
{
    // Releasing it first keeps t_pEglCurrent from pointing at a context that is gone.
    if (t_pEglCurrent == &context) MakeCurrent(nullptr);
    DeviceContext& dc = *context.pDC;
    const bool bLast = std::none_of(dc.contexts.begin(), dc.contexts.end(),
                                    [&](const GlContext* pOther) { return pOther != &context; });
    eglDestroyContext(Egl().display, static_cast<EGLContext>(context.pNative));
    context.pNative = nullptr;
    if (bLast) {
        // The pairs lived in the contexts' shared objects, which went with the last of them.
        std::fill(std::begin(dc.auRenderbuffers), std::end(dc.auRenderbuffers), 0u);
        dc.nBufferWidth = 0;
        dc.nBufferHeight = 0;
    }
}

bool MakeCurrent(GlContext* pContext)
{
    EglDriver& gl = Egl();
    if (!pContext) {
        if (gl.display != EGL_NO_DISPLAY) eglMakeCurrent(gl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        t_pEglCurrent = nullptr;
        return true;
    }
    if (!eglMakeCurrent(gl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, static_cast<EGLContext>(pContext->pNative)))
        return false;
    t_pEglCurrent = pContext;
    // Has to follow eglMakeCurrent, since its GL calls act on whichever context is current.
    PrepareBufferPairs(*pContext);
    return true;
}

bool SwapBuffers(DeviceContext& dc)
{
    GlContext* pPrevious = t_pEglCurrent;
    // Prefers the thread's current context if it belongs to this device context; otherwise the
    // first one listed is borrowed and the previous one, possibly none, is restored at the end.
    // With no context at all the swap fails.
    GlContext* pContext = pPrevious && pPrevious->pDC == &dc ? pPrevious : nullptr;
    if (!pContext && !dc.contexts.empty()) pContext = dc.contexts.front();
    if (!pContext) return false;
    if (pContext != pPrevious && !MakeCurrent(pContext)) return false;

    EglDriver& gl = Egl();
    // Catches a resize that happened while the context was already current, when MakeCurrent above
    // is not called.
    PrepareBufferPairs(*pContext);
    if (IsDoubleBuffered(dc)) {
        GLint nDraw = 0;
        GLint nRead = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &nDraw);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &nRead);
        const GLboolean bScissor = glIsEnabled(GL_SCISSOR_TEST);
        // The scissor test clips blits too, so a small scissor box would leave the rest of the
        // front buffer stale.
        glDisable(GL_SCISSOR_TEST);
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, pContext->uBackFramebuffer);
        gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, pContext->uFrontFramebuffer);
        gl.glBlitFramebuffer(0, 0, dc.nBufferWidth, dc.nBufferHeight, 0, 0, dc.nBufferWidth, dc.nBufferHeight,
                             GL_COLOR_BUFFER_BIT, GL_NEAREST);
        if (bScissor) glEnable(GL_SCISSOR_TEST);
        gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(nDraw));
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(nRead));
    }
    glFlush();
    if (pContext != pPrevious) MakeCurrent(pPrevious);
    return true;
}

PROC GetProcAddress(const char* pszName)
{
    if (!pszName) return nullptr;
    if (std::strcmp(pszName, "glBindFramebufferEXT") == 0)
        return Egl().glBindFramebufferEXT ? reinterpret_cast<PROC>(&BindFramebufferStandIn) : nullptr;
    return reinterpret_cast<PROC>(eglGetProcAddress(pszName));
}

void ReadBuffer(GLenum eMode)
{
    EglDriver& gl = Egl();
    if (!gl.pfnReadBuffer) return;
    // A framebuffer object has no front or back buffer, only attachments, so the mode is
    // translated along with the binding. The binding stays in place after the call.
    if (const GLuint uFramebuffer = PairFramebuffer(eMode)) {
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, uFramebuffer);
        eMode = GL_COLOR_ATTACHMENT0;
    }
    gl.pfnReadBuffer(eMode);
}

void DrawBuffer(GLenum eMode)
{
    EglDriver& gl = Egl();
    if (!gl.pfnDrawBuffer) return;
    // As in ReadBuffer, but only the draw binding changes, so reading from the front while drawing
    // to the back works.
    if (const GLuint uFramebuffer = PairFramebuffer(eMode)) {
        gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, uFramebuffer);
        eMode = GL_COLOR_ATTACHMENT0;
    }
    gl.pfnDrawBuffer(eMode);
}

}  // namespace port::egl
