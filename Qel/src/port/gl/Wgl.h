#pragma once
// Stand-in for WGL: OpenGL rendering contexts made on a device context (port/window), made current
// with it, buffers swapped, entry points fetched by name, and the WGL extension string.
//
// Every context made on one device context shares its objects with the others made there (as if
// each had been passed to wglShareLists): a context made later on a window's context, to read the
// window's pixels, sees what the first one drew. On a headless device context the back and front
// buffers are two renderbuffer pairs (RGBA8, depth 24 stencil 8) of the device context; each
// context reaches them through framebuffer objects of its own, framebuffer 0 is the back pair
// (glBindFramebufferEXT fetched here maps it), GL_FRONT and GL_BACK go to the pairs (GL.h), and
// SwapBuffers copies back to front. A single-buffered format has one pair, both front and back.
//
// A context is made current only with the device context it was made on. The first time a context
// is made current, its viewport and scissor box take the device context's size, as on Win32.

#include "port/gl/GL.h"
#include "port/window/Win32Window.h"

namespace port {

struct GlContext;
using HGLRC = GlContext*;

// A compatibility-profile context on the device context, which needs a pixel format; null when
// it has none or the driver refuses. Does not change the current context.
HGLRC wglCreateContext(HDC hDC);
// A current context stops being current first.
BOOL wglDeleteContext(HGLRC hContext);
// Null context: none is current afterwards. False for a context made on another device context.
BOOL wglMakeCurrent(HDC hDC, HGLRC hContext);
HGLRC wglGetCurrentContext();
HDC wglGetCurrentDC();
// An entry point of the driver by its registry name, or null. Headless, glBindFramebufferEXT is
// the stand-in's own, and WGL names answer the stand-in's WGL functions.
PROC wglGetProcAddress(const char* pszName);
// The WGL extension string of a device context: empty, unless a test has set one.
const char* wglGetExtensionsStringARB(HDC hDC);
// Tests: the string wglGetExtensionsStringARB answers (null gives the empty string again).
void SetWglExtensionsStringForTesting(const char* pszExtensions);

// Presents the back buffer: headless, copies the back pair into the front pair.
BOOL SwapBuffers(HDC hDC);

}  // namespace port
