#pragma once
// A hidden window titled "Salvo" with a current OpenGL context, for the driver's answers before
// the engine has a window of its own (the start-up checks, the renderer options). Without a
// context the driver's answers are empty. One lives at a time; it lets go of everything it made.

#include "port/gl/Wgl.h"
#include "port/window/Win32Display.h"
#include "port/window/Win32Window.h"

class GlProbeContext
{
public:
    GlProbeContext()
    {
        port::WNDCLASSW wc = {port::CS_OWNDC, &WindowProcedure, u"SalvoDriverCheck"};
        port::RegisterClassW(&wc);
        m_hWnd = port::CreateWindowExW(0, u"SalvoDriverCheck", u"Salvo", 0, 0, 0, 64, 64);
        if (!m_hWnd) return;
        m_hDC = port::GetDC(m_hWnd);
        if (port::GetPixelFormat(m_hDC) == 0) port::SetPixelFormat(m_hDC, 1, nullptr);
        m_hContext = port::wglCreateContext(m_hDC);
        if (m_hContext) port::wglMakeCurrent(m_hDC, m_hContext);
    }

    ~GlProbeContext()
    {
        port::wglMakeCurrent(nullptr, nullptr);
        if (m_hContext) port::wglDeleteContext(m_hContext);
        if (m_hWnd) port::DestroyWindow(m_hWnd);
        port::UnregisterClassW(u"SalvoDriverCheck");
    }

    GlProbeContext(const GlProbeContext&) = delete;
    GlProbeContext& operator=(const GlProbeContext&) = delete;

private:
    static port::LRESULT WindowProcedure(port::HWND, uint32_t, port::WPARAM, port::LPARAM) { return 0; }

    port::HWND m_hWnd = nullptr;
    port::HDC m_hDC = nullptr;
    port::HGLRC m_hContext = nullptr;
};
