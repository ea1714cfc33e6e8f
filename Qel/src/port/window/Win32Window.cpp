/*
 * Keeps the live windows, their classes and the cursor state, and turns window calls into changes
 * of a record, calls to the video backend and messages to the window's procedure. A window handle
 * is the address of its WindowRecord and is looked up in the table before it is read, so a
 * destroyed window's handle gets a failure answer. CreateWindowExW ties a record to a native
 * window, a device context and a procedure; DestroyWindow takes them apart in an order that lets
 * OpenGL contexts outlive the window. The cursor clip is stored in screen coordinates and
 * converted to client coordinates when applied.
 */
#include "port/window/Win32Window.h"

#include "port/window/VideoBackend.h"

#include "XBase/XString.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace port {
namespace {

struct WindowTables
{
    std::map<std::u16string, WNDCLASSW> classes;
    std::set<WindowRecord*> windows;
    // Starts at 0, which counts as shown; the cursor is hidden from -1 down.
    int nCursorCount = 0;
    bool bCursorClipped = false;
    // In screen coordinates, and meaningful only while bCursorClipped is true.
    RECT clip = {};
};

WindowTables& Windows()
{
    static WindowTables s_tables;
    return s_tables;
}

// Searches by address without reading the record, so null and destroyed windows are simply not
// found.
WindowRecord* FindWindowRecord(HWND hWnd)
{
    WindowTables& tables = Windows();
    auto* pWindow = static_cast<WindowRecord*>(hWnd);
    return tables.windows.count(pWindow) ? pWindow : nullptr;
}

std::string WindowTextToUtf8(const std::u16string& text)
{
    XString utf8;
    utf8.FromWide(text.c_str());
    return utf8.CStr();
}

// Left and top are 0, so right and bottom double as the width and height that GetSystemMetrics
// answers.
RECT ScreenRect()
{
    int nWidth = 0;
    int nHeight = 0;
    GetVideoBackend().GetDisplaySize(&nWidth, &nHeight);
    return {0, 0, nWidth, nHeight};
}

// The cursor's rectangle in the client area of the window that holds its top-left corner.
void ApplyCursorClip()
{
    WindowTables& tables = Windows();
    VideoBackend& backend = GetVideoBackend();
    if (!tables.bCursorClipped) {
        backend.ClipNativeCursor(nullptr, nullptr);
        return;
    }
    for (WindowRecord* pWindow : tables.windows) {
        const RECT& clip = tables.clip;
        if (clip.left < pWindow->x || clip.top < pWindow->y || clip.left > pWindow->x + pWindow->width ||
            clip.top > pWindow->y + pWindow->height)
            continue;
        // For a window at (100, 50), a clip from (110, 70) to (300, 200) becomes (10, 20) to (200,
        // 150).
        const RECT client = {clip.left - pWindow->x, clip.top - pWindow->y, clip.right - pWindow->x,
                             clip.bottom - pWindow->y};
        backend.ClipNativeCursor(pWindow, &client);
        return;
    }
    // No window holds the corner, so the native cursor goes free. The stored clip stays, and
    // GetClipCursor still answers it.
    backend.ClipNativeCursor(nullptr, nullptr);
}

}  // namespace

ATOM RegisterClassW(const WNDCLASSW* pClass)
{
    if (!pClass || !pClass->lpszClassName || !pClass->lpfnWndProc) return 0;
    // A taken name keeps its first class, since emplace does not overwrite. The key is a copy of
    // the name, so lookups do not go through the caller's pointer.
    const auto [it, bAdded] = Windows().classes.emplace(pClass->lpszClassName, *pClass);
    return bAdded ? static_cast<ATOM>(Windows().classes.size()) : 0;
}

BOOL UnregisterClassW(const char16_t* pszClassName)
{
    return pszClassName && Windows().classes.erase(pszClassName) != 0;
}

HWND CreateWindowExW(DWORD exStyle, const char16_t* pszClassName, const char16_t* pszWindowName, DWORD style,
                     int x, int y, int nWidth, int nHeight)
{
    WindowTables& tables = Windows();
    if (!pszClassName) return nullptr;
    const auto it = tables.classes.find(pszClassName);
    if (it == tables.classes.end()) return nullptr;

    auto* pWindow = new WindowRecord;
    pWindow->pfnProcedure = it->second.lpfnWndProc;
    pWindow->title = pszWindowName ? pszWindowName : u"";
    pWindow->style = style;
    pWindow->exStyle = exStyle;
    pWindow->x = x;
    pWindow->y = y;
    // Negative sizes become 0, so the record's size is never below zero.
    pWindow->width = std::max(nWidth, 0);
    pWindow->height = std::max(nHeight, 0);
    pWindow->bVisible = (style & WS_VISIBLE) != 0;
    VideoBackend& backend = GetVideoBackend();
    // Tried before anything is listed or counted, so a failure has only the record to delete.
    if (!backend.CreateNativeWindow(*pWindow)) {
        delete pWindow;
        return nullptr;
    }
    if (!pWindow->title.empty()) backend.SetNativeTitle(*pWindow, WindowTextToUtf8(pWindow->title));
    pWindow->pDC = new DeviceContext;
    pWindow->pDC->pWindow = pWindow;
    // Raises the record count by one, and AddVideoRecord below by another. DestroyWindow takes
    // both back, except that a device context with OpenGL contexts on it stays counted.
    AddDeviceContext(pWindow->pDC);
    // The window must be in the table before the messages below go out: its procedure may call
    // GetDC or GetClientRect with this handle, and they would not find it otherwise.
    tables.windows.insert(pWindow);
    AddVideoRecord();
    HWND hWnd = pWindow;
    SetWindowProcedure(hWnd, pWindow->pfnProcedure);

    if (pWindow->bVisible) {
        SendMessageA(hWnd, WM_SHOWWINDOW, 1, 0);
        SendMessageA(hWnd, WM_ACTIVATEAPP, 1, 0);
        SendMessageA(hWnd, WM_ACTIVATE, WA_ACTIVE, 0);
        SendMessageA(hWnd, WM_SIZE, SIZE_RESTORED,
                     MakeLParam(static_cast<uint16_t>(pWindow->width), static_cast<uint16_t>(pWindow->height)));
    }
    return hWnd;
}

BOOL DestroyWindow(HWND hWnd)
{
    WindowRecord* pWindow = FindWindowRecord(hWnd);
    if (!pWindow) return false;
    WindowTables& tables = Windows();
    SetWindowProcedure(hWnd, nullptr);
    // From here on, calls with this handle find no window, even those made while the backend tears
    // the native one down.
    tables.windows.erase(pWindow);
    // The backend gets the record whole, with its device context still attached, so this comes
    // before the unlinking below.
    GetVideoBackend().DestroyNativeWindow(*pWindow);
    // OpenGL contexts made on the window's device context keep it until they are deleted.
    DeviceContext* pDC = pWindow->pDC;
    // A device context that lives on now looks like a display context: WindowFromDC answers null
    // and GetDeviceCaps gives the display's size.
    pDC->pWindow = nullptr;
    if (pDC->contexts.empty()) RemoveDeviceContext(pDC);
    delete pWindow;
    RemoveVideoRecord();
    // The clip may have been tied to this window, so it is worked out again from those that
    // remain.
    if (tables.bCursorClipped) ApplyCursorClip();
    return true;
}

BOOL IsWindow(HWND hWnd)
{
    return FindWindowRecord(hWnd) != nullptr;
}

BOOL ShowWindow(HWND hWnd, int nCmdShow)
{
    WindowRecord* pWindow = FindWindowRecord(hWnd);
    if (!pWindow) return false;
    const bool bWasVisible = pWindow->bVisible;
    // Every command other than SW_HIDE counts as showing.
    const bool bShow = nCmdShow != SW_HIDE;
    // Only a change of visibility reaches the backend and the procedure; showing a visible window
    // sends nothing.
    if (bShow != bWasVisible) {
        pWindow->bVisible = bShow;
        GetVideoBackend().ShowNativeWindow(*pWindow, bShow);
        SendMessageA(hWnd, WM_SHOWWINDOW, bShow ? 1 : 0, 0);
    }
    // The earlier visibility, not success: showing a hidden window answers false.
    return bWasVisible;
}

BOOL UpdateWindow(HWND hWnd)
{
    if (!FindWindowRecord(hWnd)) return false;
    // Sent on every call, as no record is kept of what needs painting.
    SendMessageA(hWnd, WM_PAINT, 0, 0);
    return true;
}

BOOL SetWindowTextW(HWND hWnd, const char16_t* pszText)
{
    WindowRecord* pWindow = FindWindowRecord(hWnd);
    if (!pWindow) return false;
    pWindow->title = pszText ? pszText : u"";
    GetVideoBackend().SetNativeTitle(*pWindow, WindowTextToUtf8(pWindow->title));
    return true;
}

int GetWindowTextW(HWND hWnd, char16_t* pszText, int nMaxCount)
{
    WindowRecord* pWindow = FindWindowRecord(hWnd);
    if (!pszText || nMaxCount <= 0) return 0;
    // An unknown window reads as an empty title, so the buffer still receives its terminator.
    const std::u16string title = pWindow ? pWindow->title : std::u16string();
    // One place is kept for the terminator: a title of 10 units with nMaxCount 8 copies 7.
    const int nCount = std::min(static_cast<int>(title.size()), nMaxCount - 1);
    std::copy_n(title.begin(), nCount, pszText);
    pszText[nCount] = 0;
    return nCount;
}

BOOL GetClientRect(HWND hWnd, RECT* pRect)
{
    WindowRecord* pWindow = FindWindowRecord(hWnd);
    if (!pWindow || !pRect) return false;
    *pRect = {0, 0, pWindow->width, pWindow->height};
    return true;
}

BOOL ClientToScreen(HWND hWnd, POINT* pPoint)
{
    WindowRecord* pWindow = FindWindowRecord(hWnd);
    if (!pWindow || !pPoint) return false;
    pPoint->x += pWindow->x;
    pPoint->y += pWindow->y;
    return true;
}

BOOL SetWindowPos(HWND hWnd, HWND, int x, int y, int cx, int cy, uint32_t uFlags)
{
    WindowRecord* pWindow = FindWindowRecord(hWnd);
    if (!pWindow) return false;
    if (!(uFlags & SWP_NOMOVE)) {
        pWindow->x = x;
        pWindow->y = y;
    }
    // Decided before the record changes, because afterwards the old size is gone and WM_SIZE could
    // not be held back for an unchanged one.
    const bool bResize = !(uFlags & SWP_NOSIZE) && (cx != pWindow->width || cy != pWindow->height);
    if (bResize) {
        pWindow->width = std::max(cx, 0);
        pWindow->height = std::max(cy, 0);
    }
    // Comes before WM_SIZE, so the backend has been told of the new size when the procedure reacts
    // to it. It runs even when both flags leave the record as it was.
    GetVideoBackend().MoveNativeWindow(*pWindow);
    if (bResize)
        SendMessageA(hWnd, WM_SIZE, SIZE_RESTORED,
                     MakeLParam(static_cast<uint16_t>(pWindow->width), static_cast<uint16_t>(pWindow->height)));
    return true;
}

BOOL AdjustWindowRect(RECT* pRect, DWORD, BOOL)
{
    return pRect != nullptr;
}

int GetSystemMetrics(int nIndex)
{
    const RECT screen = ScreenRect();
    switch (nIndex) {
    case SM_CXSCREEN: return screen.right;
    case SM_CYSCREEN: return screen.bottom;
    default: return 0;
    }
}

int ShowCursor(BOOL bShow)
{
    WindowTables& tables = Windows();
    const bool bWasShown = tables.nCursorCount >= 0;
    tables.nCursorCount += bShow ? 1 : -1;
    const bool bShown = tables.nCursorCount >= 0;
    // The backend hears only of a crossing between 0 and -1. Two hides from 0 give -1 and -2, and
    // only the first calls it; two shows are then needed before the cursor returns.
    if (bShown != bWasShown) GetVideoBackend().ShowNativeCursor(bShown);
    return tables.nCursorCount;
}

BOOL ClipCursor(const RECT* pRect)
{
    WindowTables& tables = Windows();
    tables.bCursorClipped = pRect != nullptr;
    // Copied, so the caller's rectangle need not outlive the call. A null releases the clip
    // through the flag alone.
    if (pRect) tables.clip = *pRect;
    ApplyCursorClip();
    return true;
}

BOOL GetClipCursor(RECT* pRect)
{
    if (!pRect) return false;
    WindowTables& tables = Windows();
    *pRect = tables.bCursorClipped ? tables.clip : ScreenRect();
    return true;
}

HDC GetDC(HWND hWnd)
{
    WindowRecord* pWindow = FindWindowRecord(hWnd);
    return pWindow ? pWindow->pDC : nullptr;
}

int ReleaseDC(HWND hWnd, HDC hDC)
{
    WindowRecord* pWindow = FindWindowRecord(hWnd);
    // Only confirms that the two belong together; nothing is freed.
    return pWindow && pWindow->pDC == hDC ? 1 : 0;
}

HDC BeginPaint(HWND hWnd, PAINTSTRUCT* pPaint)
{
    WindowRecord* pWindow = FindWindowRecord(hWnd);
    if (!pWindow) return nullptr;
    // The paint rectangle is the whole client area.
    if (pPaint) *pPaint = {pWindow->pDC, {0, 0, pWindow->width, pWindow->height}};
    return pWindow->pDC;
}

BOOL EndPaint(HWND hWnd, const PAINTSTRUCT*)
{
    return FindWindowRecord(hWnd) != nullptr;
}

HWND WindowFromDC(HDC hDC)
{
    return IsDeviceContext(hDC) ? hDC->pWindow : nullptr;
}

}  // namespace port
