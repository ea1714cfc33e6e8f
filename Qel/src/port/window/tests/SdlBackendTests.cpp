// The SDL backend on SDL's offscreen driver: a window of the client size asked for, a context
// that draws in it, and SDL events reaching the window procedure as window messages.
#include "port/gl/Wgl.h"
#include "port/window/VideoBackend.h"
#include "port/window/Win32Display.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace port;

// What one call of the window procedure was given, less the window handle, held by value so that a
// test can look at it after the dispatch has returned.
struct SdlSeenMessage
{
    uint32_t uMsg;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const SdlSeenMessage&) const = default;
};
// Shared by the window procedure, which appends, and the tests, which search it; SetUp empties it
// so that no test sees another's messages.
std::vector<SdlSeenMessage> g_sdlMessages;

// Answers 0 to every message and passes none on to a default procedure, so a WM_CLOSE is recorded
// here without this procedure destroying the window.
LRESULT SdlTestProcedure(HWND, uint32_t uMsg, WPARAM wParam, LPARAM lParam)
{
    g_sdlMessages.push_back({uMsg, wParam, lParam});
    return 0;
}

// Every test of this file runs on the SDL backend with the offscreen driver; the headless backend
// comes back afterwards, and the driver variable as it was.
class SdlBackendTest : public ::testing::Test
{
protected:
    // SDL's EGL teardown, when the headless backend comes back, unloads Mesa's driver, whose own
    // allocations would then read as leaks; a headless context made first keeps the driver loaded
    // for the process, as in any process that has drawn headless.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(SelectVideoBackend(VideoBackendKind::kHeadless));
        const WNDCLASSW windowClass = {CS_OWNDC, &SdlTestProcedure, u"SdlBackendTestHeadless"};
        RegisterClassW(&windowClass);
        // The window is there just to carry a context; nothing is drawn in it, so 8 by 8 pixels
        // are enough.
        HWND hWnd = CreateWindowExW(0, u"SdlBackendTestHeadless", u"", 0, 0, 0, 8, 8);
        SetPixelFormat(GetDC(hWnd), 1, nullptr);
        wglDeleteContext(wglCreateContext(GetDC(hWnd)));
        DestroyWindow(hWnd);
        UnregisterClassW(u"SdlBackendTestHeadless");
    }

    void SetUp() override
    {
        // The value is copied into a string because getenv's pointer need not survive the setenv
        // below; the flag tells a variable that was unset from one that was set but empty.
        const char* pszDriver = std::getenv("SDL_VIDEODRIVER");
        m_bHadDriver = pszDriver != nullptr;
        if (pszDriver) m_previousDriver = pszDriver;
        // This has to come before the backend is selected, since SDL reads the variable when its
        // video part starts. The 1 lets it replace a value that is already there.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_TRUE(SelectVideoBackend(VideoBackendKind::kSdl));
        // The kind in force is checked as well as the answer, so the tests cannot run on some
        // other backend unnoticed.
        ASSERT_EQ(GetVideoBackendKind(), VideoBackendKind::kSdl) << "SDL's offscreen driver did not start";
        const WNDCLASSW windowClass = {CS_OWNDC, &SdlTestProcedure, u"SdlBackendTest"};
        RegisterClassW(&windowClass);
        g_sdlMessages.clear();
    }

    void TearDown() override
    {
        // The context is let go before it is deleted, and deleted before the window whose device
        // context it was made from. Either handle is still null when a test stopped at an early
        // ASSERT.
        wglMakeCurrent(nullptr, nullptr);
        if (m_hContext) wglDeleteContext(m_hContext);
        if (m_hWnd) DestroyWindow(m_hWnd);
        UnregisterClassW(u"SdlBackendTest");
        // Messages still queued would otherwise be dispatched in the next test's loop.
        ClearThreadMessageQueue();
        SelectVideoBackend(VideoBackendKind::kHeadless);
        if (m_bHadDriver)
            setenv("SDL_VIDEODRIVER", m_previousDriver.c_str(), 1);
        else
            unsetenv("SDL_VIDEODRIVER");
    }

    uint32_t SdlWindowId() const
    {
        // SDL events name their window by this id. The cast holds only while the SDL backend is
        // the one that made the window.
        return SDL_GetWindowID(static_cast<SDL_Window*>(static_cast<WindowRecord*>(m_hWnd)->pNative));
    }

    void DispatchAll()
    {
        // PM_REMOVE is what lets the loop end: a message merely looked at would be found again on
        // the next turn.
        WindowMessage msg;
        while (PeekMessageA(&msg, PM_REMOVE)) DispatchMessageA(&msg);
    }

    HWND m_hWnd = nullptr;
    HGLRC m_hContext = nullptr;
    bool m_bHadDriver = false;
    std::string m_previousDriver;
};

TEST_F(SdlBackendTest, AWindowHasTheClientSizeAskedAndItsContextDraws)
{
    m_hWnd = CreateWindowExW(0, u"SdlBackendTest", u"Salvo", WS_VISIBLE, 0, 0, 320, 240);
    ASSERT_NE(m_hWnd, nullptr);
    RECT client = {};
    ASSERT_TRUE(GetClientRect(m_hWnd, &client));
    EXPECT_EQ(client.right - client.left, 320);
    EXPECT_EQ(client.bottom - client.top, 240);

    const HDC hDC = GetDC(m_hWnd);
    ASSERT_TRUE(SetPixelFormat(hDC, 1, nullptr));
    m_hContext = wglCreateContext(hDC);
    ASSERT_NE(m_hContext, nullptr);
    ASSERT_TRUE(wglMakeCurrent(hDC, m_hContext));
    EXPECT_NE(glGetString(GL_VERSION), nullptr);
    // Three different channel values also show up channels in the wrong order. 0.5 * 255 is 127.5
    // and 0.25 * 255 is 63.75, hence 128 and 64 below, with 1 either way for rounding.
    glClearColor(1.0f, 0.5f, 0.25f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    GLubyte pixel[4] = {};
    // Read before SwapBuffers, after which the back buffer's content is undefined.
    glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_NEAR(pixel[0], 255, 1);
    EXPECT_NEAR(pixel[1], 128, 1);
    EXPECT_NEAR(pixel[2], 64, 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(SwapBuffers(hDC));
}

TEST_F(SdlBackendTest, EventsBecomeWindowMessages)
{
    m_hWnd = CreateWindowExW(0, u"SdlBackendTest", u"", WS_VISIBLE, 0, 0, 320, 240);
    ASSERT_NE(m_hWnd, nullptr);
    // Whatever creating and showing the window has queued is dispatched and dropped first, so that
    // find meets only messages from after this point.
    DispatchAll();
    g_sdlMessages.clear();

    SDL_Event motion = {};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = SdlWindowId();
    motion.motion.x = 30;
    motion.motion.y = 40;
    SDL_Event button = {};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.windowID = SdlWindowId();
    button.button.button = SDL_BUTTON_LEFT;
    button.button.clicks = 1;
    button.button.x = 5;
    button.button.y = 6;
    // Keeps the left press's window and position; the click count of 2 is what makes it a double
    // click.
    SDL_Event doubleClick = button;
    doubleClick.button.button = SDL_BUTTON_RIGHT;
    doubleClick.button.clicks = 2;
    SDL_Event wheel = {};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.windowID = SdlWindowId();
    wheel.wheel.y = -2;
    SDL_Event close = {};
    close.type = SDL_WINDOWEVENT;
    close.window.windowID = SdlWindowId();
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    for (SDL_Event* pEvent : {&motion, &button, &doubleClick, &wheel, &close}) ASSERT_EQ(SDL_PushEvent(pEvent), 1);
    DispatchAll();

    // Gives the first message of that kind. The pointer leads into g_sdlMessages, so nothing may
    // be dispatched while it is in use.
    const auto find = [](uint32_t uMsg) -> const SdlSeenMessage* {
        for (const SdlSeenMessage& m : g_sdlMessages)
            if (m.uMsg == uMsg) return &m;
        return nullptr;
    };
    const SdlSeenMessage* pMove = find(WM_MOUSEMOVE);
    ASSERT_NE(pMove, nullptr);
    // x lies in the low 16 bits and y in the high ones: 30 + 40 * 65536 = 2621470.
    EXPECT_EQ(pMove->lParam, 30 + (40 << 16));
    const SdlSeenMessage* pDown = find(WM_LBUTTONDOWN);
    ASSERT_NE(pDown, nullptr);
    EXPECT_EQ(pDown->wParam & 0xFF, MK_LBUTTON);
    EXPECT_EQ(pDown->lParam, 5 + (6 << 16));
    const SdlSeenMessage* pDouble = find(WM_RBUTTONDBLCLK);
    ASSERT_NE(pDouble, nullptr);
    // No release of the left button was pushed, so the right press reports both buttons as down.
    EXPECT_EQ(pDouble->wParam & 0xFF, MK_LBUTTON | MK_RBUTTON);
    const SdlSeenMessage* pWheel = find(WM_MOUSEWHEEL);
    ASSERT_NE(pWheel, nullptr);
    // The turn is the signed high word: two notches of 120 downwards make -240. The mask leaves
    // 65296, which becomes -240 only through the cast to int16_t.
    EXPECT_EQ(static_cast<int16_t>((pWheel->wParam >> 16) & 0xFFFF), -240);
    EXPECT_NE(find(WM_CLOSE), nullptr);
}

}  // namespace
