/*
 * Creates the window and GL context the tests share, and draws and reads back through them.
 * MakeTestGlCurrent builds both on its first call and makes the context current on every call. The
 * other GL helpers act on whichever context is current, so it has to run before them.
 */
#include "CgTestGl.h"

#include "port/window/VideoBackend.h"
#include "port/window/Win32Display.h"

#include <gtest/gtest.h>

namespace CgTest {

namespace {

port::LRESULT CgTestProcedure(port::HWND, uint32_t, port::WPARAM, port::LPARAM)
{
    return 0;
}

}  // namespace

const TestGl& MakeTestGlCurrent()
{
    // If the headless backend is refused, the handles stay null and later calls do not retry; the
    // fixture's SetUp then fails on the null hContext.
    static const TestGl s_gl = [] {
        TestGl gl;
        if (!port::SelectVideoBackend(port::VideoBackendKind::kHeadless)) return gl;
        port::WNDCLASSW wc = {port::CS_OWNDC, &CgTestProcedure, u"CgTestWindow"};
        port::RegisterClassW(&wc);
        gl.hWnd = port::CreateWindowExW(0, u"CgTestWindow", u"", 0, 0, 0, kWidth, kHeight);
        gl.hDC = port::GetDC(gl.hWnd);
        port::SetPixelFormat(gl.hDC, 1, nullptr);
        gl.hContext = port::wglCreateContext(gl.hDC);
        return gl;
    }();
    port::wglMakeCurrent(s_gl.hDC, s_gl.hContext);
    return s_gl;
}

Pixel ReadPixel(int x, int y)
{
    GLubyte pixel[4] = {};
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

void ClearTo(float r, float g, float b)
{
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void DrawFullWindowQuad()
{
    glBegin(GL_QUADS);
    glVertex2f(-1.0f, -1.0f);
    glVertex2f(1.0f, -1.0f);
    glVertex2f(1.0f, 1.0f);
    glVertex2f(-1.0f, 1.0f);
    glEnd();
}

void DrawPoint(float x, float y)
{
    glPointSize(3.0f);
    glBegin(GL_POINTS);
    glVertex2f(x, y);
    glEnd();
    glPointSize(1.0f);
}

std::string Glsl(const std::string& body)
{
    return "#version 330 compatibility\n" + body;
}

}  // namespace CgTest
