#pragma once
// The video backend behind the window, display and WGL stand-ins, chosen once per process:
//
//   QEL_VIDEO=sdl       SDL2 windows with OpenGL compatibility contexts (SdlVideoBackend.h)
//   QEL_VIDEO=headless  no window system: EGL surfaceless contexts on Mesa (HeadlessVideoBackend.h)
//   unset               sdl when DISPLAY or WAYLAND_DISPLAY is set, else headless
//
// When SDL's video cannot start, the headless backend takes over and the log says so once.
//
// The records behind the handles are here too: a window (HWND), a device context (HDC) and an
// OpenGL context (HGLRC). The stand-in functions own them; a backend gives them their native
// window and context.

#include "port/gl/GL.h"
#include "port/window/Win32Display.h"

#include <cstdint>
#include <string>
#include <vector>

namespace port {

struct GlContext;

struct WindowRecord
{
    WindowProcedure pfnProcedure = nullptr;
    std::u16string title;
    DWORD style = 0;
    DWORD exStyle = 0;
    // The client area in screen coordinates.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool bVisible = false;
    DeviceContext* pDC = nullptr;
    void* pNative = nullptr;
};

struct DeviceContext
{
    WindowRecord* pWindow = nullptr;  // null for a display context, or once the window is gone
    int nPixelFormat = 0;
    std::vector<GlContext*> contexts;  // made on it, oldest first
    // Headless: the renderbuffers of the back pair (colour, depth-stencil) and the front pair,
    // and the size they were made with.
    GLuint auRenderbuffers[4] = {};
    int nBufferWidth = 0;
    int nBufferHeight = 0;
};

struct GlContext
{
    DeviceContext* pDC = nullptr;
    void* pNative = nullptr;
    bool bMadeCurrent = false;
    // Headless: this context's framebuffers over the device context's back and front pairs.
    GLuint uBackFramebuffer = 0;
    GLuint uFrontFramebuffer = 0;
};

struct DisplayModeInfo
{
    uint32_t uWidth;
    uint32_t uHeight;
    uint32_t uBitsPerPixel;
    uint32_t uRefreshRate;
};

class VideoBackend
{
public:
    virtual ~VideoBackend() = default;

    virtual const char* GetName() const = 0;

    // The display's current size.
    virtual void GetDisplaySize(int* pnWidth, int* pnHeight) = 0;
    virtual bool GetDisplayMode(uint32_t nIndex, DisplayModeInfo* pMode) = 0;
    // Null mode: back to the display's own mode.
    virtual LONG ChangeDisplayMode(const DisplayModeInfo* pMode, DWORD dwFlags) = 0;

    virtual bool CreateNativeWindow(WindowRecord& window) = 0;
    virtual void DestroyNativeWindow(WindowRecord& window) = 0;
    virtual void ShowNativeWindow(WindowRecord& window, bool bShow) = 0;
    virtual void SetNativeTitle(WindowRecord& window, const std::string& title) = 0;
    // The record's position or size changed.
    virtual void MoveNativeWindow(WindowRecord& window) = 0;
    virtual void ShowNativeCursor(bool bShow) = 0;
    // Confines the cursor to part of a window's client area; a null window frees it.
    virtual void ClipNativeCursor(WindowRecord* pWindow, const RECT* pClientRect) = 0;

    // A context on context.pDC, sharing with pShare when given; the current context stays.
    virtual bool CreateNativeContext(GlContext& context, GlContext* pShare) = 0;
    virtual void DeleteNativeContext(GlContext& context) = 0;
    // Null releases the current context.
    virtual bool MakeNativeCurrent(GlContext* pContext) = 0;
    virtual bool SwapNativeBuffers(DeviceContext& dc) = 0;
    virtual PROC GetNativeProcAddress(const char* pszName) = 0;
    // glReadBuffer and glDrawBuffer of the current context.
    virtual void ReadBuffer(GLenum eMode) = 0;
    virtual void DrawBuffer(GLenum eMode) = 0;
};

enum class VideoBackendKind
{
    kSdl,
    kHeadless,
};

// The process's backend, chosen on first use.
VideoBackend& GetVideoBackend();
VideoBackendKind GetVideoBackendKind();
// Chooses the backend while no window, device context or OpenGL context lives (tests); false,
// changing nothing, otherwise. SDL falls back to headless as at first use.
bool SelectVideoBackend(VideoBackendKind kind);

// Counts the records that tie the process to its backend.
void AddVideoRecord();
void RemoveVideoRecord();

// The device contexts alive (windows' and the display's); handles are checked against them.
// Removing one deletes it.
void AddDeviceContext(DeviceContext* pDC);
void RemoveDeviceContext(DeviceContext* pDC);
bool IsDeviceContext(HDC hDC);

}  // namespace port
