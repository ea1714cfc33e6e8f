#pragma once
// OpenGL contexts of the headless backend (port/window/HeadlessVideoBackend.h): EGL surfaceless
// compatibility contexts on Mesa, made on the display eglGetPlatformDisplayEXT gives for
// EGL_PLATFORM_SURFACELESS_MESA, current with no surface. A surfaceless context has no default
// framebuffer (framebuffer 0 is incomplete and GL_FRONT cannot be read), so each device context
// owns renderbuffer pairs (RGBA8 colour, depth 24 stencil 8) for its back and front buffers, shared
// by the contexts made on it, and each context reaches them through framebuffer objects of its
// own, made when it is first current:
//   - framebuffer 0, bound through the glBindFramebufferEXT fetched here, is the back pair;
//   - glReadBuffer / glDrawBuffer of GL_FRONT or GL_BACK bind the pair's framebuffer for reading or
//     drawing and select its colour attachment; other buffers go to the driver as they are;
//   - SwapBuffers copies the back pair's colour into the front pair's.
// A single-buffered device context has one pair, which is both. The pairs follow the window's
// client size: they are made again at the next make-current or swap after a resize.

#include "port/gl/Wgl.h"
#include "port/window/VideoBackend.h"

namespace port::egl {

bool CreateContext(GlContext& context, GlContext* pShare);
// The context may still be listed on its device context; when it is the last one there, the
// device context's pairs go with it.
void DeleteContext(GlContext& context);
// Null: no context is current afterwards.
bool MakeCurrent(GlContext* pContext);
bool SwapBuffers(DeviceContext& dc);
PROC GetProcAddress(const char* pszName);
void ReadBuffer(GLenum eMode);
void DrawBuffer(GLenum eMode);

}  // namespace port::egl
