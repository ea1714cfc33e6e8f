#pragma once
// The SDL2 video backend: stands in for Win32 windows, the display and WGL on a desktop (X11 or
// Wayland), and for CI through SDL's "offscreen" driver.
//
// Windows are SDL_WINDOW_OPENGL windows whose size is the client size; a WS_POPUP window that
// covers the screen is full screen. The display's modes are SDL's, in SDL's order, and a display
// change applies to the full-screen windows through SDL_SetWindowDisplayMode. OpenGL contexts are
// compatibility-profile contexts (SDL_GL_CONTEXT_PROFILE_COMPATIBILITY); a window's visual is
// chosen when SDL makes it, with pixel format 1's depth and stencil, since SDL cannot change it
// afterwards. The cursor is shown and hidden with SDL_ShowCursor and confined with
// SDL_SetWindowMouseRect; the screen saver is off while a window has the focus.
//
// SDL's events become window messages, posted to the thread's queue when PeekMessageA pumps:
//   window close                      WM_CLOSE
//   focus gained / lost               WM_ACTIVATEAPP, then WM_ACTIVATE (WA_ACTIVE / WA_INACTIVE)
//   shown / hidden                    WM_SHOWWINDOW
//   minimised / maximised / resized   WM_SIZE (SIZE_MINIMIZED / SIZE_MAXIMIZED / SIZE_RESTORED)
//   motion, buttons, wheel            WM_MOUSEMOVE, WM_[LMR]BUTTON*, WM_XBUTTON* (double clicks from a
//                                     click count of 2), WM_MOUSEWHEEL (120 a notch), with client
//                                     coordinates and the MK_* byte
//   Alt+Return                        WM_SYSKEYDOWN VK_RETURN with the Alt bit (29)
// Non-client clicks, WM_COMMAND and the keyboard menu have no SDL counterpart and never arrive.

#include "port/window/VideoBackend.h"

#include <map>

union SDL_Event;

namespace port {

class SdlVideoBackend final : public VideoBackend
{
public:
    ~SdlVideoBackend() override;

    // Starts SDL's video; false when it cannot (GetStartError says why).
    bool Start();
    static const char* GetStartError();

    const char* GetName() const override { return "sdl"; }

    void GetDisplaySize(int* pnWidth, int* pnHeight) override;
    bool GetDisplayMode(uint32_t nIndex, DisplayModeInfo* pMode) override;
    LONG ChangeDisplayMode(const DisplayModeInfo* pMode, DWORD dwFlags) override;

    bool CreateNativeWindow(WindowRecord& window) override;
    void DestroyNativeWindow(WindowRecord& window) override;
    void ShowNativeWindow(WindowRecord& window, bool bShow) override;
    void SetNativeTitle(WindowRecord& window, const std::string& title) override;
    void MoveNativeWindow(WindowRecord& window) override;
    void ShowNativeCursor(bool bShow) override;
    void ClipNativeCursor(WindowRecord* pWindow, const RECT* pClientRect) override;

    bool CreateNativeContext(GlContext& context, GlContext* pShare) override;
    void DeleteNativeContext(GlContext& context) override;
    bool MakeNativeCurrent(GlContext* pContext) override;
    bool SwapNativeBuffers(DeviceContext& dc) override;
    PROC GetNativeProcAddress(const char* pszName) override;
    void ReadBuffer(GLenum eMode) override;
    void DrawBuffer(GLenum eMode) override;

    // Moves SDL's pending events into the thread's message queue (the message pump).
    void PumpEvents();
    // One event as the messages it becomes.
    void TranslateEvent(const SDL_Event& event);

private:
    bool IsFullScreen(const WindowRecord& window) const;
    void ApplyFullScreen(WindowRecord& window);
    WindowRecord* FindWindowById(uint32_t uWindowId) const;
    WPARAM MouseKeyState(uint32_t uButtons) const;

    bool m_bStarted = false;
    std::map<uint32_t, WindowRecord*> m_windows;  // by SDL window id
    uint32_t m_uButtons = 0;  // the MK_* mouse buttons held, as the events told
    bool m_bModeSet = false;
    DisplayModeInfo m_mode = {};
    GlContext* m_pCurrent = nullptr;
};

}  // namespace port
