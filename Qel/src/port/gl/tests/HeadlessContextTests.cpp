// The headless WGL stand-in: contexts on a window's device context, its back and front pairs,
// framebuffer 0, GL_FRONT reads from a sharing context, and swaps.
#include "port/gl/GlExtensions.h"
#include "port/gl/Wgl.h"
#include "port/window/VideoBackend.h"
#include "port/window/Win32Display.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using namespace port;

LRESULT HeadlessTestProcedure(HWND, uint32_t, WPARAM, LPARAM)
{
    return 0;
}

// Gives each test its own 64 by 48 window and device context, with no pixel format and no context
// yet. The format is left to MakeContext, so a test can pick one or check what happens without
// any.
class HeadlessContextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The backend is chosen before the first window call, so the window and its device context
        // come from the headless one.
        ASSERT_TRUE(SelectVideoBackend(VideoBackendKind::kHeadless));
        // CS_OWNDC gives the window one device context for its whole life, so m_hDC can be kept
        // across the test and needs no release.
        WNDCLASSW wc = {CS_OWNDC, &HeadlessTestProcedure, u"HeadlessContextTest"};
        RegisterClassW(&wc);
        m_hWnd = CreateWindowExW(0, u"HeadlessContextTest", u"", 0, 0, 0, 64, 48);
        ASSERT_NE(m_hWnd, nullptr);
        m_hDC = GetDC(m_hWnd);
    }

    void TearDown() override
    {
        // Nothing may be current when the contexts are deleted. The window goes before its class,
        // because a class with a living window cannot be unregistered and the next test registers
        // the same name.
        wglMakeCurrent(nullptr, nullptr);
        for (HGLRC hContext : m_contexts) wglDeleteContext(hContext);
        DestroyWindow(m_hWnd);
        UnregisterClassW(u"HeadlessContextTest");
    }

    HGLRC MakeContext(int iPixelFormat)
    {
        // Only the first call in a test sets the format; a later call's iPixelFormat is ignored,
        // since a window's format can be set only once.
        if (GetPixelFormat(m_hDC) == 0) SetPixelFormat(m_hDC, iPixelFormat, nullptr);
        HGLRC hContext = wglCreateContext(m_hDC);
        if (hContext) m_contexts.push_back(hContext);
        return hContext;
    }

    static void Clear(float r, float g, float b)
    {
        glClearColor(r, g, b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    static std::array<GLubyte, 4> ReadPixel(GLenum eBuffer, int x, int y)
    {
        std::array<GLubyte, 4> pixel = {};
        // The read buffer stays selected after the return, so every read names its own. One RGBA
        // pixel is exactly four bytes, which fills the array with no row padding.
        glReadBuffer(eBuffer);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
        return pixel;
    }

    HWND m_hWnd = nullptr;
    HDC m_hDC = nullptr;
    std::vector<HGLRC> m_contexts;
};

TEST_F(HeadlessContextTest, FramebufferZeroIsTheBackBufferAndSwapsShowItInFront)
{
    HGLRC hContext = MakeContext(1);
    ASSERT_NE(hContext, nullptr);
    EXPECT_EQ(wglGetCurrentContext(), nullptr) << "making a context leaves the current one";
    ASSERT_TRUE(wglMakeCurrent(m_hDC, hContext));
    EXPECT_EQ(wglGetCurrentDC(), m_hDC);

    GLint anViewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, anViewport);
    // No glViewport call precedes this: the size must come from the window when the context is
    // first made current.
    EXPECT_EQ(anViewport[2], 64);
    EXPECT_EQ(anViewport[3], 48);

    Clear(1.0f, 0.5f, 0.25f);
    // The clear colour is scaled by 255 and rounded: 0.5 gives 127.5 and reads 128, 0.25 gives
    // 63.75 and reads 64.
    EXPECT_EQ(ReadPixel(GL_BACK, 3, 3), (std::array<GLubyte, 4>{255, 128, 64, 255}));
    EXPECT_EQ(ReadPixel(GL_FRONT, 3, 3), (std::array<GLubyte, 4>{0, 0, 0, 0})) << "nothing presented yet";
    ASSERT_TRUE(SwapBuffers(m_hDC));
    EXPECT_EQ(ReadPixel(GL_FRONT, 3, 3), (std::array<GLubyte, 4>{255, 128, 64, 255}));

    // Framebuffer 0 through the loaded entry point is the back pair again.
    auto pfnBind = reinterpret_cast<PFNGLBINDFRAMEBUFFEREXTPROC>(wglGetProcAddress("glBindFramebufferEXT"));
    ASSERT_NE(pfnBind, nullptr);
    pfnBind(GL_FRAMEBUFFER_EXT, 0);
    glDrawBuffer(GL_BACK);
    Clear(0.0f, 1.0f, 0.0f);
    EXPECT_EQ(ReadPixel(GL_BACK, 0, 0), (std::array<GLubyte, 4>{0, 255, 0, 255}));
    // The front still shows the colour of the earlier swap, which proves that the green clear
    // reached the back buffer alone.
    EXPECT_EQ(ReadPixel(GL_FRONT, 0, 0), (std::array<GLubyte, 4>{255, 128, 64, 255}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(HeadlessContextTest, ASecondContextOnTheDeviceContextReadsTheFrontBuffer)
{
    HGLRC hFirst = MakeContext(1);
    ASSERT_TRUE(wglMakeCurrent(m_hDC, hFirst));
    Clear(0.0f, 0.0f, 1.0f);
    SwapBuffers(m_hDC);

    HGLRC hSecond = MakeContext(1);
    ASSERT_NE(hSecond, nullptr);
    EXPECT_EQ(wglGetCurrentContext(), hFirst);
    ASSERT_TRUE(wglMakeCurrent(m_hDC, hSecond));
    // The second context has drawn nothing, so blue can only come from the front buffer that
    // belongs to the device context.
    EXPECT_EQ(ReadPixel(GL_FRONT, 10, 10), (std::array<GLubyte, 4>{0, 0, 255, 255}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(HeadlessContextTest, ASingleBufferedFormatDrawsInFront)
{
    HGLRC hContext = MakeContext(2);
    ASSERT_TRUE(wglMakeCurrent(m_hDC, hContext));
    // Neither glDrawBuffer nor a swap is called, so the clear must reach the front through the
    // context's initial draw buffer.
    Clear(1.0f, 1.0f, 0.0f);
    EXPECT_EQ(ReadPixel(GL_FRONT, 1, 1), (std::array<GLubyte, 4>{255, 255, 0, 255}));
}

TEST_F(HeadlessContextTest, ContextsNeedAPixelFormatAndTheirOwnDeviceContext)
{
    // This has to run before MakeContext, which would set the missing pixel format.
    EXPECT_EQ(wglCreateContext(m_hDC), nullptr) << "no pixel format yet";
    HGLRC hContext = MakeContext(1);
    HDC hDisplay = CreateDCW(u"DISPLAY");
    // The context was made for the window's device context. The refused call must also leave
    // nothing current.
    EXPECT_FALSE(wglMakeCurrent(hDisplay, hContext));
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    DeleteDC(hDisplay);
}

TEST_F(HeadlessContextTest, WglNamesAnswerTheStandInsOwn)
{
    using GetString = const char* (*)(HDC);
    auto pfn = reinterpret_cast<GetString>(wglGetProcAddress("wglGetExtensionsStringARB"));
    ASSERT_NE(pfn, nullptr);
    EXPECT_STREQ(pfn(m_hDC), "");
    SetWglExtensionsStringForTesting("WGL_ARB_pbuffer");
    // The pointer was fetched before the string was set, so the function must look the string up
    // at each call.
    EXPECT_STREQ(pfn(m_hDC), "WGL_ARB_pbuffer");
    SetWglExtensionsStringForTesting(nullptr);
    EXPECT_EQ(wglGetProcAddress("wglSwapIntervalEXT"), nullptr);
}

}  // namespace
