#pragma once
// Stand-in for the Win32 window calls the render window makes: window classes, top-level
// windows, their client rectangles and text, the mouse cursor, device contexts with their pixel
// formats, and the default window procedure. Declared only as far as the renderer uses them,
// with the Win32 names and values. Windows and device contexts are records of ours; the video
// backend (VideoBackend.h) gives them a real window (SDL2) or none (headless).
//
// Differences from Win32 that callers see:
//   - Window frames belong to the window manager: AdjustWindowRect leaves a rectangle as it is and
//     a window's size is its client size.
//   - Parent windows, menus, instances and creation data do not exist; CreateWindowExW takes none.
//   - A window class's device context is always private (CS_OWNDC): GetDC answers the same
//     context each time and ReleaseDC keeps it.

#include "port/win32/WindowMessageQueue.h"

#include <cstdint>

namespace port {

struct DeviceContext;
using HDC = DeviceContext*;
using ATOM = uint16_t;
using DWORD = uint32_t;
using LONG = int32_t;
using BOOL = int;
// An entry point fetched by name, cast by its caller.
using PROC = void (*)();

struct RECT
{
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

struct POINT
{
    LONG x;
    LONG y;
};

// Class styles.
inline constexpr uint32_t CS_VREDRAW = 0x0001;
inline constexpr uint32_t CS_HREDRAW = 0x0002;
inline constexpr uint32_t CS_OWNDC = 0x0020;

// Window styles.
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_DLGFRAME = 0x00400000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;
inline constexpr DWORD WS_EX_TOPMOST = 0x00000008;

// ShowWindow commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;

// SetWindowPos flags.
inline constexpr uint32_t SWP_NOSIZE = 0x0001;
inline constexpr uint32_t SWP_NOMOVE = 0x0002;
inline constexpr uint32_t SWP_NOZORDER = 0x0004;
inline constexpr uint32_t SWP_NOACTIVATE = 0x0010;

// GetSystemMetrics indices.
inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;

struct WNDCLASSW
{
    uint32_t style;
    WindowProcedure lpfnWndProc;
    const char16_t* lpszClassName;
};

struct PAINTSTRUCT
{
    HDC hdc;
    RECT rcPaint;
};

// A class name is registered once; 0 when it is taken or the record is incomplete.
ATOM RegisterClassW(const WNDCLASSW* pClass);
// False when no class has the name. Windows made from the class keep their procedure.
BOOL UnregisterClassW(const char16_t* pszClassName);

// Makes a top-level window of a registered class: (x, y) and the size are its client area. A
// WS_VISIBLE window gets WM_SHOWWINDOW, WM_ACTIVATEAPP, WM_ACTIVATE and WM_SIZE through its
// procedure before this returns, as Win32 sends them. Null when the class is unknown or the
// backend cannot make the window.
HWND CreateWindowExW(DWORD exStyle, const char16_t* pszClassName, const char16_t* pszWindowName, DWORD style,
                     int x, int y, int nWidth, int nHeight);
BOOL DestroyWindow(HWND hWnd);
// True for a window of ours that has not been destroyed.
BOOL IsWindow(HWND hWnd);
BOOL ShowWindow(HWND hWnd, int nCmdShow);
// Sends WM_PAINT to the window's procedure.
BOOL UpdateWindow(HWND hWnd);
BOOL SetWindowTextW(HWND hWnd, const char16_t* pszText);
// Copies at most nMaxCount - 1 units and a terminator; answers the units copied.
int GetWindowTextW(HWND hWnd, char16_t* pszText, int nMaxCount);
BOOL GetClientRect(HWND hWnd, RECT* pRect);
BOOL ClientToScreen(HWND hWnd, POINT* pPoint);
BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx, int cy, uint32_t uFlags);
// Frames are the window manager's: the rectangle stays as it is.
BOOL AdjustWindowRect(RECT* pRect, DWORD style, BOOL bMenu);
int GetSystemMetrics(int nIndex);

// The cursor is shown while the display count is 0 or more; answers the new count.
int ShowCursor(BOOL bShow);
// Confines the cursor to a rectangle in screen coordinates; null releases it.
BOOL ClipCursor(const RECT* pRect);
// The confining rectangle, or the whole screen when the cursor is free.
BOOL GetClipCursor(RECT* pRect);

HDC GetDC(HWND hWnd);
int ReleaseDC(HWND hWnd, HDC hDC);
// Validates the window; the context is the window's own.
HDC BeginPaint(HWND hWnd, PAINTSTRUCT* pPaint);
BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* pPaint);

// The window of a device context; null for a display context.
HWND WindowFromDC(HDC hDC);

}  // namespace port
