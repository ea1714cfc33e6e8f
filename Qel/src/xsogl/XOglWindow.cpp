/*
 * Runs a top-level window from creation or adoption to its last release, and connects the system's
 * handle-based messages to the object. A shared list of handle and object pairs lets the static
 * window procedure find its object, which may then pass the message to the installed callback.
 * Create and Attach fill in the window and its device context, which the size, present and
 * read-back calls depend on. FinalRelease takes the same things down again.
 */
#include "xsogl/XOglWindow.h"

#include "xsogl/XOglPixelFormat.h"
#include "xsogl/XSOglClassIds.h"

#include "port/gl/Wgl.h"
#include "port/window/Win32Display.h"

#include "app/InputService.h"

#include "XS/XImage.h"

#include "XBase/QelAssert.h"
#include "XBase/QelEngine.h"
#include "XBase/XString.h"

#include <algorithm>

QEL_IMPLEMENT_CLASS(XOglWindow, XOglWindow, &CLSID_XOglWindow);

namespace {

constexpr char16_t kWindowClassName[] = u"XOglWindow";

// What Create asks of every window, whatever format the caller chose.
port::PIXELFORMATDESCRIPTOR WindowPixelFormat()
{
    // The remaining members stay zero, so no alpha or stencil bits are requested. These are
    // wishes, not guarantees: ChoosePixelFormat picks the nearest format the device has, for
    // example one with 24 depth bits. Double buffering is what gives Present two buffers to swap.
    port::PIXELFORMATDESCRIPTOR pfd = {};
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = port::PFD_DRAW_TO_WINDOW | port::PFD_SUPPORT_OPENGL | port::PFD_DOUBLEBUFFER;
    pfd.iPixelType = port::PFD_TYPE_RGBA;
    pfd.cColorBits = 32;
    pfd.cDepthBits = 32;
    pfd.iLayerType = port::PFD_MAIN_PLANE;
    return pfd;
}

}  // namespace

std::vector<XOglWindow::WindowPair>& XOglWindow::Windows()
{
    static std::vector<WindowPair> s_windows;
    return s_windows;
}

XOglWindow* XOglWindow::FindWindow(port::HWND hWnd)
{
    // A linear search that returns the first match. Null is a normal answer: messages sent while
    // CreateWindowExW is still running arrive before Create has added the pair.
    for (const WindowPair& pair : Windows())
        if (pair.first == hWnd) return pair.second;
    return nullptr;
}

void XOglWindow::ClipCursorToClient(port::HWND hWnd)
{
    if (QelGetReleaseCursor()) {
        port::ClipCursor(nullptr);
        return;
    }
    port::RECT client = {};
    port::GetClientRect(hWnd, &client);
    // The clip rectangle must be in screen coordinates, so both corners are converted. An 800 by
    // 600 client area whose corner is at (100, 50) on the screen gives (100, 50) to (900, 650).
    port::POINT topLeft = {client.left, client.top};
    port::POINT bottomRight = {client.right, client.bottom};
    port::ClientToScreen(hWnd, &topLeft);
    port::ClientToScreen(hWnd, &bottomRight);
    const port::RECT screen = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    port::ClipCursor(&screen);
}

port::LRESULT XOglWindow::ForwardMessage(XOglWindow* pWindow, port::HWND hWnd, uint32_t uMsg, port::WPARAM wParam,
                                         port::LPARAM lParam)
{
    // The tests run left to right, so the callback is called only once the engine, the window and
    // the callback are all known to be there. Otherwise, or when it answers 0, the default
    // procedure handles the message.
    if (QelEngineIsStarted() && pWindow && pWindow->m_pfnMessageCallback &&
        pWindow->m_pfnMessageCallback(hWnd, uMsg, wParam, lParam) != 0)
        return 0;
    return port::DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

port::LRESULT XOglWindow::WindowProcedure(port::HWND hWnd, uint32_t uMsg, port::WPARAM wParam, port::LPARAM lParam)
{
    XOglWindow* pWindow = FindWindow(hWnd);
    // A case that returns hides its message from the callback; a case that breaks goes on to
    // ForwardMessage. The callback therefore sees WM_ACTIVATE but not WM_SIZE, WM_ACTIVATEAPP or
    // WM_PAINT.
    switch (uMsg) {
    case port::WM_SIZE:
        if (wParam == port::SIZE_MINIMIZED)
            port::ClipCursor(nullptr);
        else if (wParam == port::SIZE_MAXIMIZED)
            ClipCursorToClient(hWnd);
        return 0;
    case port::WM_ACTIVATE:
        if (wParam)
            ClipCursorToClient(hWnd);
        else
            port::ClipCursor(nullptr);
        break;
    case port::WM_ACTIVATEAPP:
        if (wParam)
            ClipCursorToClient(hWnd);
        else
            port::ClipCursor(nullptr);
        return 0;
    case port::WM_PAINT: {
        // Drawing happens in the frame loop; painting only validates the window.
        port::PAINTSTRUCT paint = {};
        // Without this pair the window would stay invalid and the system would keep sending
        // WM_PAINT.
        port::BeginPaint(hWnd, &paint);
        port::EndPaint(hWnd, &paint);
        return 0;
    }
    case port::WM_NCRBUTTONUP:
        // Only a right click on the system-menu icon opens the menu.
        if (port::SendMessageA(hWnd, port::WM_NCHITTEST, 0, lParam) == port::HTSYSMENU)
            return port::DefWindowProcW(hWnd, uMsg, wParam, lParam);
        return 0;
    case port::WM_COMMAND: return port::DefWindowProcW(hWnd, uMsg, wParam, lParam);
    case port::WM_SYSCOMMAND: {
        // The system uses the low four bits of the command for itself, so they are masked off
        // before comparing: 0xF102 becomes 0xF100. A key-menu command with a nonzero lParam is not
        // stopped here.
        const port::WPARAM command = wParam & 0xFFF0;
        // No menu from the keyboard, no screen saver and no monitor power-down.
        if ((command == port::SC_KEYMENU && lParam == 0) || command == port::SC_SCREENSAVE ||
            command == port::SC_MONITORPOWER)
            return 0;
        break;
    }
    case port::WM_LBUTTONDOWN:
    case port::WM_LBUTTONUP:
    case port::WM_RBUTTONDOWN:
    // Clipping is renewed on every click, because the cursor clip is shared by the whole desktop
    // and another program may have changed it.
    case port::WM_RBUTTONUP: ClipCursorToClient(hWnd); break;
    default: break;
    }
    return ForwardMessage(pWindow, hWnd, uMsg, wParam, lParam);
}

HRESULT XOglWindow::Create(IXOglScreen*, const char* pszTitle, int32_t x, int32_t y, int32_t nWidth,
                           int32_t nHeight, IXOglPixelFormat*, bool bFullScreen, uintptr_t, uintptr_t)
{
    // One window per object: a second one would outlive the object's last release.
    if (m_hWnd) {
        QelAssertFailed(__FILE__, __LINE__, "m_hWnd == 0");
        return E_FAIL;
    }
    // Registering a name that is still registered fails, so a class left by an earlier window is
    // dropped first. The result is ignored, since on the first call there is nothing to drop.
    port::UnregisterClassW(kWindowClassName);
    // CS_OWNDC gives the window one private device context for its whole life, which suits keeping
    // m_hDC and its pixel format until release.
    const port::WNDCLASSW windowClass = {port::CS_OWNDC | port::CS_HREDRAW | port::CS_VREDRAW, &WindowProcedure,
                                         kWindowClassName};
    if (!port::RegisterClassW(&windowClass)) return E_FAIL;

    port::RECT rect = {};
    port::DWORD style = 0;
    port::DWORD exStyle = 0;
    if (bFullScreen) {
        rect = {0, 0, port::GetSystemMetrics(port::SM_CXSCREEN), port::GetSystemMetrics(port::SM_CYSCREEN)};
        style = port::WS_POPUP | port::WS_VISIBLE | port::WS_CLIPSIBLINGS | port::WS_CLIPCHILDREN | port::WS_SYSMENU;
        exStyle = port::WS_EX_TOPMOST;
    } else {
        // The caller's position and size describe the client area. AdjustWindowRect then grows the
        // rectangle by the frame and caption, so a width of 800 leaves 800 pixels to draw in. Full
        // screen ignores all four values.
        rect = {x, y, x + nWidth, y + nHeight};
        style = port::WS_POPUPWINDOW | port::WS_DLGFRAME | port::WS_VISIBLE | port::WS_CLIPSIBLINGS |
                port::WS_CLIPCHILDREN;
        port::AdjustWindowRect(&rect, style, false);
    }
    port::HWND hWnd = port::CreateWindowExW(exStyle, kWindowClassName, u"", style, rect.left, rect.top,
                                            rect.right - rect.left, rect.bottom - rect.top);
    if (!hWnd) return E_FAIL;

    if (!QelGetReleaseCursor()) port::ShowCursor(false);

    // One element more than the title limit leaves room for the terminator, and a null title
    // becomes an empty one.
    char16_t awszTitle[kMaxTitleCharacters + 1] = {};
    const char* pszText = pszTitle ? pszTitle : "";
    XString::UTF8ToWideN(kMaxTitleCharacters + 1, &pszText, awszTitle);
    port::SetWindowTextW(hWnd, awszTitle);

    // The pair goes in before the window is shown, so messages sent by the next calls can find
    // this object. m_hWnd is still null while they run.
    Windows().emplace_back(hWnd, this);
    port::ShowWindow(hWnd, port::SW_SHOWNORMAL);
    port::UpdateWindow(hWnd);
    ClipCursorToClient(hWnd);

    m_hWnd = hWnd;
    // The main window must be set before the input manager is made again below, or the devices
    // would not find the new window.
    QelSetMainWindow(hWnd);

    // Input devices bind to the window they find, so they start again on the new one.
    if (InputService* pInput = InputService::GetInstance()) {
        pInput->ReleaseInputManager();
        pInput->CreateInputManager();
    }

    m_hDC = port::GetDC(m_hWnd);
    const port::PIXELFORMATDESCRIPTOR descriptor = WindowPixelFormat();
    // Windows allows the pixel format of a window to be set only once, so this must come before a
    // render context is made on the device context.
    port::SetPixelFormat(m_hDC, port::ChoosePixelFormat(m_hDC, &descriptor), &descriptor);
    return S_OK;
}

HRESULT XOglWindow::Attach(IXOglScreen* pScreen, port::HWND hWnd)
{
    if (m_hWnd) {
        QelAssertFailed(__FILE__, __LINE__, "m_hWnd == 0");
        return E_FAIL;
    }
    m_hWnd = hWnd;
    m_pScreen = pScreen;
    m_bOwnsWindow = false;
    m_hDC = port::GetDC(m_hWnd);
    QELASSERT(m_hDC != 0 && "No Hdc returned !");
    // An answer of 0 means nobody has set a pixel format, and no OpenGL context could be made on
    // such a window. It is refused before it enters the list or becomes the main window.
    if (port::GetPixelFormat(m_hDC) == 0) {
        port::ReleaseDC(m_hWnd, m_hDC);
        m_hWnd = nullptr;
        m_pScreen = nullptr;
        m_hDC = nullptr;
        return E_FAIL;
    }
    QelSetMainWindow(hWnd);
    Windows().emplace_back(hWnd, this);
    return S_OK;
}

void XOglWindow::FinalRelease()
{
    if (!m_hWnd) return;
    port::ReleaseDC(m_hWnd, m_hDC);
    // The pair is still listed during destruction, so the messages DestroyWindow sends can reach
    // the callback. An adopted window is left open for its owner.
    if (m_bOwnsWindow) port::DestroyWindow(m_hWnd);
    std::vector<WindowPair>& windows = Windows();
    // Handle and object are both compared, so only this object's own entry is removed.
    const auto it = std::find(windows.begin(), windows.end(), WindowPair(m_hWnd, this));
    if (it == windows.end())
        QelAssertFailed(__FILE__, __LINE__, "false");
    else
        windows.erase(it);
    // Another window may have become the main one since, and it must stay so.
    if (QelGetMainWindow() == m_hWnd) QelSetMainWindow(nullptr);
    m_hWnd = nullptr;
    m_hDC = nullptr;
}

IXOglPixelFormat* XOglWindow::GetCurrentPixelFormat()
{
    if (!m_hWnd) {
        QelAssertFailed(__FILE__, __LINE__, "m_hWnd");
        return nullptr;
    }
    const int iFormat = port::GetPixelFormat(m_hDC);
    port::PIXELFORMATDESCRIPTOR descriptor = {};
    port::DescribePixelFormat(m_hDC, iFormat, sizeof descriptor, &descriptor);
    // Each call makes a new object describing the format as it is now; nothing is cached.
    return new XOglPixelFormat(static_cast<uint16_t>(iFormat), descriptor);
}

HRESULT XOglWindow::GetSize(int32_t* pnWidth, int32_t* pnHeight)
{
    port::RECT client = {};
    // There is no separate test for a missing window: GetClientRect fails on a null handle. Either
    // output pointer may be null.
    if (!port::GetClientRect(m_hWnd, &client)) return E_FAIL;
    if (pnWidth) *pnWidth = client.right - client.left;
    if (pnHeight) *pnHeight = client.bottom - client.top;
    return S_OK;
}

HRESULT XOglWindow::SetSize(int32_t nWidth, int32_t nHeight)
{
    if (!m_hWnd) return E_FAIL;
    // The size set here is that of the whole window, frame included, while GetSize answers the
    // client area. SWP_NOMOVE makes the two zero coordinates meaningless.
    const bool bDone = port::SetWindowPos(m_hWnd, nullptr, 0, 0, nWidth, nHeight,
                                          port::SWP_NOMOVE | port::SWP_NOZORDER | port::SWP_NOACTIVATE);
    return bDone ? S_OK : E_FAIL;
}

HRESULT XOglWindow::GetPosition(int32_t* pnX, int32_t* pnY)
{
    if (!m_hWnd) return E_FAIL;
    // The client rectangle's corner in client coordinates.
    port::RECT client = {};
    port::GetClientRect(m_hWnd, &client);
    if (pnX) *pnX = client.left;
    if (pnY) *pnY = client.top;
    return S_OK;
}

HRESULT XOglWindow::SetPosition(int32_t x, int32_t y)
{
    if (!m_hWnd) return E_FAIL;
    // SWP_NOSIZE makes the two zero sizes meaningless, so only the position changes.
    const bool bDone = port::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0,
                                          port::SWP_NOSIZE | port::SWP_NOZORDER | port::SWP_NOACTIVATE);
    return bDone ? S_OK : E_FAIL;
}

HRESULT XOglWindow::Present()
{
    port::SwapBuffers(m_hDC);
    return S_OK;
}

HRESULT XOglWindow::SetMessageCallback(XWindowMessageCallback pfnCallback, void* pData)
{
    // There is one callback at a time: a new one replaces the old, and null leaves messages to the
    // default procedure.
    m_pfnMessageCallback = pfnCallback;
    m_pCallbackData = pData;
    return S_OK;
}

HRESULT XOglWindow::GetMessageCallback(XWindowMessageCallback* ppfnCallback, void** ppData)
{
    if (ppfnCallback) *ppfnCallback = m_pfnMessageCallback;
    if (ppData) *ppData = m_pCallbackData;
    return S_OK;
}

HRESULT XOglWindow::ReadPixels(int32_t x, int32_t y, int32_t nWidth, int32_t nHeight, XImage* pImage, uintptr_t,
                               uintptr_t)
{
    if (!pImage) {
        QelAssertFailed(__FILE__, __LINE__, "pImage");
        return E_POINTER;
    }
    // Rows of a multiple of four RGB pixels are whole 32-bit words, whatever the pack alignment.
    const int64_t nRoundedWidth = (static_cast<int64_t>(nWidth) + 3) & ~int64_t{3};
    // The rounded width is tested because the image stores 16-bit sizes: 65532 passes, but 65533
    // would round to 65536 and wrap to 0.
    if (nWidth <= 0 || nHeight <= 0 || nRoundedWidth > UINT16_MAX || nHeight > UINT16_MAX) {
        QelAssertFailed(__FILE__, __LINE__, "0 < nWidth && 0 < nHeight && \"the image is too large\"");
        return E_INVALIDARG;
    }
    pImage->SetWidth(static_cast<uint16_t>(nRoundedWidth));
    pImage->SetHeight(static_cast<uint16_t>(nHeight));
    pImage->SetFormat(kImageFormat_R8G8B8);
    pImage->SetMipLevels(1);
    if (XFAILED(pImage->Allocate())) return E_FAIL;
    uint8_t* pPixels = pImage->GetWritableData();
    if (!m_hDC || !pPixels) return E_FAIL;
    // The rounded width is read as well, so up to three columns to the right of the request come
    // from the window too.
    return ReadFrontBuffer(x, y, static_cast<int32_t>(nRoundedWidth), nHeight, pPixels);
}

// Reads through a context of our own made on the window's device context, which shares the
// window's buffers, so whatever context the caller has current is left alone. The caller's pair
// is current again on every way out; a context that cannot be made or a read that fails answers
// E_FAIL and leaves the pixels zeroed.
HRESULT XOglWindow::ReadFrontBuffer(int32_t x, int32_t y, int32_t nWidth, int32_t nHeight, uint8_t* pPixels)
{
    const port::HDC hPreviousDC = port::wglGetCurrentDC();
    const port::HGLRC hPrevious = port::wglGetCurrentContext();
    const port::HGLRC hReader = port::wglCreateContext(m_hDC);
    HRESULT hr = E_FAIL;
    if (hReader && port::wglMakeCurrent(m_hDC, hReader)) {
        // Old errors are cleared first, so that the check after the read reports only these two
        // calls.
        while (glGetError() != GL_NO_ERROR) {}
        // A double-buffered context reads from the back buffer by default, so the front one has to
        // be chosen.
        glReadBuffer(GL_FRONT);
        glReadPixels(x, y, nWidth, nHeight, GL_RGB, GL_UNSIGNED_BYTE, pPixels);
        if (glGetError() == GL_NO_ERROR) hr = S_OK;
    }
    if (XFAILED(hr)) std::fill_n(pPixels, static_cast<size_t>(nWidth) * 3 * static_cast<size_t>(nHeight), 0);
    // The caller's context is restored before the reader is deleted, so the reader is no longer
    // current when it goes. If the caller had none, the null context simply leaves none current.
    port::wglMakeCurrent(hPreviousDC, hPrevious);
    if (hReader) port::wglDeleteContext(hReader);
    return hr;
}
