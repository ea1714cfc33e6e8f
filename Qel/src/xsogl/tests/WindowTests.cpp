// The render window: creation, title, cursor confinement, the window procedure's routing of
// messages to the application's callback and the default procedure, adopted windows, and what a
// window without a window answers.
#include "OglTestSupport.h"

#include "xsogl/IXOglRenderTarget.h"
#include "xsogl/XOglWindow.h"
#include "xsogl/XSOglClassIds.h"

#include "port/window/Win32Display.h"

#include "XBase/QelEngine.h"
#include "XBase/QelAssertCapture.h"
#include "XS/XImage.h"
#include "XS/tests/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {


// One message as a recorder saw it, without the window handle. The defaulted comparison lets whole
// vectors of messages be compared in one EXPECT_EQ.
struct SeenMessage
{
    uint32_t uMsg;
    port::WPARAM wParam;
    port::LPARAM lParam;
    bool operator==(const SeenMessage&) const = default;
};

// What reached the application's callback and the default procedure, and what they answer.
struct MessageLog
{
    std::vector<SeenMessage> callback;
    std::vector<SeenMessage> defaultProcedure;
    // Zero lets the window procedure go on to the default procedure; the tests set 1 to consume
    // the message.
    port::LRESULT callbackAnswer = 0;
    port::LRESULT hitTestAnswer = port::HTNOWHERE;
};
// Shared by the two recorders, which are plain functions with no state of their own. SetUp resets
// it, so nothing carries over from one test to the next.
MessageLog g_messages;

port::LRESULT RecordingCallback(port::HWND, uint32_t uMsg, port::WPARAM wParam, port::LPARAM lParam)
{
    g_messages.callback.push_back({uMsg, wParam, lParam});
    return g_messages.callbackAnswer;
}

// Serves as the default-procedure hook in every test and also as the window procedure of the
// foreign window in the Attach test. Only WM_NCHITTEST gets a chosen answer; the rest get 0.
port::LRESULT RecordingDefaultProcedure(port::HWND, uint32_t uMsg, port::WPARAM wParam, port::LPARAM lParam)
{
    g_messages.defaultProcedure.push_back({uMsg, wParam, lParam});
    return uMsg == port::WM_NCHITTEST ? g_messages.hitTestAnswer : 0;
}

// Asks only whether the message occurred. A window receives other messages around the one under
// test, so order and count are left open.
bool Contains(const std::vector<SeenMessage>& messages, uint32_t uMsg)
{
    return std::any_of(messages.begin(), messages.end(), [uMsg](const SeenMessage& m) { return m.uMsg == uMsg; });
}

bool SameRect(const port::RECT& a, const port::RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Gives each test a fresh window object that has no window yet; the test itself calls Create or
// Attach. Hook, cursor count, confinement and release flag are process-wide, so TearDown puts them
// back.
class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_messages = {};
        m_pfnPreviousHook = port::SetDefWindowProcHook(&RecordingDefaultProcedure);
        // Taken before a window exists, so that the hiding done by Create shows up as a difference
        // of one.
        m_nCursorCount = CursorCount();
        m_pWindow = QelCreateInstance<IXOglWindow>(CLSID_XOglWindow, IID_IXOglWindow);
        ASSERT_NE(m_pWindow, nullptr);
    }

    void TearDown() override
    {
        // The window is released while the recording hook is still installed, so whatever its
        // destruction sends reaches the recorder and not the restored procedure.
        m_pWindow = nullptr;
        port::SetDefWindowProcHook(m_pfnPreviousHook);
        // The cursor shown as before, and free.
        for (int n = CursorCount(); n < m_nCursorCount; ++n) port::ShowCursor(true);
        port::ClipCursor(nullptr);
        // Without this, the flag set by the release-cursor test would leave the cursor unconfined
        // in later tests.
        QelSetReleaseCursor(false);
    }

    // ShowCursor answers the new count, so raising and lowering it once reads the count and leaves
    // it unchanged: from 0 the first call gives 1 and the second returns 0.
    static int CursorCount()
    {
        port::ShowCursor(true);
        return port::ShowCursor(false);
    }

    // The default size of 64 by 48 is what the cursor test expects the confinement rectangle to
    // measure.
    HRESULT CreateWindowed(const char* pszTitle = "Salvo", int32_t nWidth = 64, int32_t nHeight = 48)
    {
        return m_pWindow->Create(nullptr, pszTitle, 10, 20, nWidth, nHeight, nullptr, false, 0, 0);
    }

    // SendMessageA returns only after the window procedure has handled the message, so the log can
    // be checked straight away.
    port::LRESULT Send(uint32_t uMsg, port::WPARAM wParam = 0, port::LPARAM lParam = 0)
    {
        return port::SendMessageA(m_pWindow->GetHwnd(), uMsg, wParam, lParam);
    }

    // The buffer holds 127 characters and a terminator, more than the 63 a title is cut to, so the
    // cut seen in a test is the window's and not this helper's.
    std::u16string Title()
    {
        char16_t text[128] = {};
        port::GetWindowTextW(m_pWindow->GetHwnd(), text, 128);
        return text;
    }

    QelPtr<IXOglWindow> m_pWindow;
    port::WindowProcedure m_pfnPreviousHook = nullptr;
    int m_nCursorCount = 0;
};

TEST_F(WindowTest, CreateMakesAWindowOfTheClientSizeAsked)
{
    ASSERT_EQ(CreateWindowed("Salvo", 320, 240), S_OK);
    int32_t nWidth = 0;
    int32_t nHeight = 0;
    EXPECT_EQ(m_pWindow->GetSize(&nWidth, &nHeight), S_OK);
    EXPECT_EQ(nWidth, 320);
    EXPECT_EQ(nHeight, 240);
    EXPECT_EQ(QelGetMainWindow(), m_pWindow->GetHwnd());
    EXPECT_EQ(Title(), u"Salvo");
    int32_t x = -1;
    int32_t y = -1;
    EXPECT_EQ(m_pWindow->GetPosition(&x, &y), S_OK);
    EXPECT_EQ(x, 0) << "the client rectangle's own corner";
    EXPECT_EQ(y, 0);
    EXPECT_EQ(m_pWindow->SetSize(100, 50), S_OK);
    // Either out pointer may be null; here only the width is asked for.
    EXPECT_EQ(m_pWindow->GetSize(&nWidth, nullptr), S_OK);
    EXPECT_EQ(nWidth, 100);
    EXPECT_EQ(m_pWindow->SetPosition(5, 6), S_OK);

    // The format is pixel format 1, handed out with no reference of its own.
    QelPtr<IXOglPixelFormat> pFormat = m_pWindow->GetCurrentPixelFormat();
    ASSERT_NE(pFormat, nullptr);
    EXPECT_EQ(pFormat->GetIndex(), 1u);
    EXPECT_EQ(pFormat->GetBufferCount(), 2u);
    // The local pointer holds the only outstanding reference: AddRef makes it two and Release
    // answers one. A reference added by the getter would make the answer two.
    pFormat->AddRef();
    EXPECT_EQ(pFormat->Release(), 1u);

    // The handle is copied first because the object that could answer it is gone after the next
    // line.
    const port::HWND hWnd = m_pWindow->GetHwnd();
    m_pWindow = nullptr;
    EXPECT_FALSE(port::IsWindow(hWnd));
    EXPECT_EQ(QelGetMainWindow(), nullptr) << "the last release clears the main window";
}

TEST_F(WindowTest, FullScreenCoversTheScreenWhateverTheRectangle)
{
    // The rectangle differs from the screen in every value, so a size of 1024 by 768 can only come
    // from the full-screen flag.
    ASSERT_EQ(m_pWindow->Create(nullptr, "Salvo", 50, 60, 70, 80, nullptr, true, 0, 0), S_OK);
    int32_t nWidth = 0;
    int32_t nHeight = 0;
    m_pWindow->GetSize(&nWidth, &nHeight);
    EXPECT_EQ(nWidth, 1024);
    EXPECT_EQ(nHeight, 768);
    EXPECT_EQ(m_pWindow->Create(nullptr, "Again", 0, 0, 10, 10, nullptr, false, 0, 0), E_FAIL) << "one window";
}

TEST_F(WindowTest, TitlesAreCutAndUnsupportedSequencesBecomeSpaces)
{
    // Seven characters more than the 63 that a title keeps.
    const std::string longTitle(70, 'x');
    const struct
    {
        // UTF-8 input. The two- and three-byte sequences come through as one UTF-16 unit each,
        // while the four-byte one, which would need a surrogate pair, becomes a single space. Its
        // literal is split before the B because the hex escape would otherwise swallow that
        // letter.
        std::string title;
        std::u16string shown;
    } cases[] = {
        {longTitle, std::u16string(63, u'x')},
        {"A\xF0\x9F\x98\x80" "B", u"A B"},
        {"Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC", u"Gr\u00FC\u00DF \u20AC"},
        {"", u""},
    };
    for (const auto& c : cases) {
        // An object accepts only one Create, so each case needs a new one; the assignment releases
        // the one before.
        m_pWindow = QelCreateInstance<IXOglWindow>(CLSID_XOglWindow, IID_IXOglWindow);
        ASSERT_EQ(CreateWindowed(c.title.c_str()), S_OK);
        EXPECT_EQ(Title(), c.shown) << c.title;
    }
}

TEST_F(WindowTest, TheCursorIsHiddenAndConfinedUnlessReleased)
{
    ASSERT_EQ(CreateWindowed(), S_OK);
    // One lower than before creation means the window hid the cursor exactly once.
    EXPECT_EQ(CursorCount(), m_nCursorCount - 1);
    port::RECT clip = {};
    port::GetClipCursor(&clip);
    port::RECT client = {};
    port::GetClientRect(m_pWindow->GetHwnd(), &client);
    port::POINT origin = {0, 0};
    // Confinement is in screen coordinates, so the client corner (0, 0) has to be converted before
    // the two rectangles can be compared.
    port::ClientToScreen(m_pWindow->GetHwnd(), &origin);
    EXPECT_TRUE(SameRect(clip, {origin.x, origin.y, origin.x + 64, origin.y + 48}));

    Send(port::WM_SIZE, port::SIZE_MINIMIZED);
    port::GetClipCursor(&clip);
    // A clip rectangle equal to the 1024 by 768 screen is how an unconfined cursor reads back.
    EXPECT_TRUE(SameRect(clip, {0, 0, 1024, 768})) << "minimised frees it";
    Send(port::WM_LBUTTONDOWN);
    port::GetClipCursor(&clip);
    EXPECT_FALSE(SameRect(clip, {0, 0, 1024, 768})) << "a click confines it again";
}

TEST_F(WindowTest, TheReleaseCursorFlagKeepsTheCursorFree)
{
    // Set before Create, because creating the window already confines the cursor when the flag is
    // off.
    QelSetReleaseCursor(true);
    ASSERT_EQ(CreateWindowed(), S_OK);
    // Activation, resizing and clicks are the moments at which a window may take the cursor back,
    // so the clip is read after each one.
    for (const SeenMessage& m : {SeenMessage{port::WM_ACTIVATEAPP, 1, 0}, SeenMessage{port::WM_ACTIVATE, 1, 0},
                                 SeenMessage{port::WM_SIZE, port::SIZE_MAXIMIZED, 0},
                                 SeenMessage{port::WM_LBUTTONDOWN, 0, 0}, SeenMessage{port::WM_RBUTTONUP, 0, 0}}) {
        Send(m.uMsg, m.wParam, m.lParam);
        port::RECT clip = {};
        port::GetClipCursor(&clip);
        EXPECT_TRUE(SameRect(clip, {0, 0, 1024, 768})) << m.uMsg;
    }
    EXPECT_EQ(CursorCount(), m_nCursorCount) << "still shown";
}

TEST_F(WindowTest, MessagesBeforeTheWindowIsKnownReachOnlyTheDefaultProcedure)
{
    // The hook is in place since SetUp, so messages sent during creation are already in the log
    // when Create returns.
    ASSERT_EQ(CreateWindowed(), S_OK);
    EXPECT_TRUE(Contains(g_messages.defaultProcedure, port::WM_SHOWWINDOW)) << "sent inside CreateWindowExW";
    EXPECT_TRUE(g_messages.callback.empty());
}

TEST_F(WindowTest, MessagesWhileTheEngineIsStoppedReachOnlyTheDefaultProcedure)
{
    ASSERT_EQ(CreateWindowed(), S_OK);
    m_pWindow->SetMessageCallback(&RecordingCallback, nullptr);
    // With this answer a callback that did run would consume the message, so its arrival at the
    // default procedure also shows the callback was bypassed.
    g_messages.callbackAnswer = 1;
    OglTest::StopEngine();
    // Drops what creation and the stop have logged, leaving only the message sent next.
    g_messages.defaultProcedure.clear();
    Send(port::WM_MOUSEMOVE);
    // Restarted before the checks, so that TearDown and the following tests find the engine
    // running.
    OglTest::StartEngine();
    EXPECT_TRUE(g_messages.callback.empty());
    EXPECT_TRUE(Contains(g_messages.defaultProcedure, port::WM_MOUSEMOVE));
    m_pWindow->SetMessageCallback(nullptr, nullptr);
}

TEST_F(WindowTest, TheCallbackSeesMessagesAndMayConsumeThem)
{
    ASSERT_EQ(CreateWindowed(), S_OK);
    int context = 0;
    QelPtr<IXRenderWindow> pRenderWindow;
    IXRenderWindow* pInterface = nullptr;
    ASSERT_EQ(m_pWindow->QueryInterface(IID_IXRenderWindow, reinterpret_cast<void**>(&pInterface)), S_OK);
    // QueryInterface has already counted a reference for the caller; Attach takes it over without
    // adding a second.
    pRenderWindow.Attach(pInterface);
    EXPECT_EQ(pRenderWindow->SetMessageCallback(&RecordingCallback, &context), S_OK);
    XWindowMessageCallback pfnCallback = nullptr;
    void* pContext = nullptr;
    // The callback was set through IXRenderWindow and is read back through IXOglWindow, which
    // shows that both interfaces work on the same state.
    m_pWindow->GetMessageCallback(&pfnCallback, &pContext);
    EXPECT_EQ(pfnCallback, &RecordingCallback);
    EXPECT_EQ(pContext, &context);

    g_messages.defaultProcedure.clear();
    // The position is packed with x in the low word and y in the high word: 3 + (4 << 16) is
    // 0x00040003, the point (3, 4).
    Send(port::WM_MOUSEMOVE, 0, 3 + (4 << 16));
    EXPECT_EQ(g_messages.callback, (std::vector<SeenMessage>{{port::WM_MOUSEMOVE, 0, 3 + (4 << 16)}}));
    EXPECT_EQ(g_messages.defaultProcedure, g_messages.callback) << "not consumed";

    g_messages = {};
    // The reset above also clears the answers, so this has to come after it.
    g_messages.callbackAnswer = 1;
    // The callback answers 1, yet the sender gets 0: the callback's value only says that the
    // message is consumed and is not passed back.
    EXPECT_EQ(Send(port::WM_CLOSE), 0);
    EXPECT_TRUE(Contains(g_messages.callback, port::WM_CLOSE));
    EXPECT_TRUE(g_messages.defaultProcedure.empty()) << "consumed";

    g_messages = {};
    Send(port::WM_COMMAND, 7);
    EXPECT_TRUE(g_messages.callback.empty()) << "commands go straight to the default procedure";
    EXPECT_TRUE(Contains(g_messages.defaultProcedure, port::WM_COMMAND));
    m_pWindow->SetMessageCallback(nullptr, nullptr);
}

TEST_F(WindowTest, MenusScreenSaverAndMonitorPowerAreRefused)
{
    ASSERT_EQ(CreateWindowed(), S_OK);
    m_pWindow->SetMessageCallback(&RecordingCallback, nullptr);
    const struct
    {
        // The low four bits of a system command belong to the system, so SC_KEYMENU | 0x3 has to
        // be refused just like SC_KEYMENU.
        port::WPARAM command;
        // For SC_KEYMENU this is the key: 0 is the bare menu key and is refused, while 'f' is a
        // real shortcut and goes through.
        port::LPARAM lParam;
        // Holds for both receivers: a refused command reaches neither the callback nor the default
        // procedure.
        bool bPassedOn;
    } cases[] = {
        {port::SC_KEYMENU, 0, false},
        {port::SC_KEYMENU | 0x3, 0, false},
        {port::SC_KEYMENU, 'f', true},
        {port::SC_SCREENSAVE, 0, false},
        {port::SC_MONITORPOWER, 2, false},
        {port::SC_CLOSE, 0, true},
    };
    for (const auto& c : cases) {
        g_messages.callback.clear();
        g_messages.defaultProcedure.clear();
        // The result is 0 in both cases, so only the logs can tell a refused command from one
        // passed on.
        EXPECT_EQ(Send(port::WM_SYSCOMMAND, c.command, c.lParam), 0);
        EXPECT_EQ(Contains(g_messages.defaultProcedure, port::WM_SYSCOMMAND), c.bPassedOn) << c.command;
        EXPECT_EQ(Contains(g_messages.callback, port::WM_SYSCOMMAND), c.bPassedOn) << c.command;
    }

    // A right click on the caption opens the system menu only over its icon.
    for (port::LRESULT hit : {port::HTNOWHERE, port::HTSYSMENU}) {
        g_messages.defaultProcedure.clear();
        // The window procedure finds out what lies under the pointer from the default procedure,
        // which here is the recorder giving this answer.
        g_messages.hitTestAnswer = hit;
        Send(port::WM_NCRBUTTONUP, 0, 5 + (5 << 16));
        EXPECT_EQ(Contains(g_messages.defaultProcedure, port::WM_NCRBUTTONUP), hit == port::HTSYSMENU) << hit;
    }
    m_pWindow->SetMessageCallback(nullptr, nullptr);
}

TEST_F(WindowTest, AttachAdoptsOnlyAWindowWithAPixelFormat)
{
    const port::WNDCLASSW windowClass = {port::CS_OWNDC, &RecordingDefaultProcedure, u"AttachTestWindow"};
    port::RegisterClassW(&windowClass);
    const port::HWND hWnd = port::CreateWindowExW(0, u"AttachTestWindow", u"", 0, 0, 0, 32, 32);
    auto pScreen = QelCreateInstance<IXOglScreen>(CLSID_XOglScreen, IID_IXOglScreen);

    // No pixel format is set yet. The refusal leaves the object empty, so the same object can
    // still adopt the window further down.
    EXPECT_EQ(m_pWindow->Attach(pScreen, hWnd), E_FAIL);
    EXPECT_EQ(m_pWindow->GetHwnd(), nullptr);
    EXPECT_EQ(m_pWindow->GetScreen(), nullptr);

    // Format 2 has one buffer where format 1, used by Create, has two. The buffer count of 1
    // checked below therefore shows that Attach reads the window's own format.
    port::SetPixelFormat(port::GetDC(hWnd), 2, nullptr);
    EXPECT_EQ(m_pWindow->Attach(pScreen, hWnd), S_OK);
    EXPECT_EQ(m_pWindow->GetHwnd(), hWnd);
    EXPECT_EQ(m_pWindow->GetScreen(), static_cast<IXOglScreen*>(pScreen));
    EXPECT_EQ(QelGetMainWindow(), hWnd);
    QelPtr<IXOglPixelFormat> pFormat = m_pWindow->GetCurrentPixelFormat();
    EXPECT_EQ(pFormat->GetBufferCount(), 1u);

    // Unlike a window made by Create, an adopted one outlives the object; only its role as main
    // window ends.
    m_pWindow = nullptr;
    EXPECT_TRUE(port::IsWindow(hWnd)) << "the caller's window stays";
    EXPECT_EQ(QelGetMainWindow(), nullptr);
    // The window has to go first, since a class cannot be unregistered while a window of it
    // exists.
    port::DestroyWindow(hWnd);
    port::UnregisterClassW(u"AttachTestWindow");
}

TEST_F(WindowTest, WithoutAWindowOperationsFail)
{
    // One variable serves for both outputs because only the result codes are checked.
    int32_t x = 0;
    EXPECT_EQ(m_pWindow->SetSize(10, 10), E_FAIL);
    EXPECT_EQ(m_pWindow->GetPosition(&x, &x), E_FAIL);
    EXPECT_EQ(m_pWindow->SetPosition(1, 1), E_FAIL);
    EXPECT_EQ(m_pWindow->GetSize(&x, &x), E_FAIL);
    EXPECT_EQ(m_pWindow->GetCurrentPixelFormat(), nullptr);
    EXPECT_EQ(m_pWindow->Reserved7(), E_NOTIMPL);
}

// The render context's view of a window: a context made on its device context draws, and what
// Present shows is what a second context on the same device context reads from the front.
TEST_F(WindowTest, AContextOnTheWindowDrawsAndPresents)
{
    ASSERT_EQ(CreateWindowed(), S_OK);
    // The smart pointer first yields the interface, which is then cast down to the class to reach
    // GetDeviceContext.
    auto* pWindow = static_cast<XOglWindow*>(static_cast<IXOglWindow*>(m_pWindow));
    const port::HDC hDC = pWindow->GetDeviceContext();
    // Remembered so that the test can hand back the context that was current before it.
    const port::HGLRC hPrevious = port::wglGetCurrentContext();
    const port::HDC hPreviousDC = port::wglGetCurrentDC();
    const port::HGLRC hContext = port::wglCreateContext(hDC);
    ASSERT_NE(hContext, nullptr);
    ASSERT_TRUE(port::wglMakeCurrent(hDC, hContext));
    glClearColor(1.0f, 0.5f, 0.25f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(m_pWindow->Present(), S_OK);
    // Paints the back buffer black after the Present, so a read from the wrong buffer gives 0, 0,
    // 0 and not the presented colour.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);

    const port::HGLRC hReader = port::wglCreateContext(hDC);
    ASSERT_TRUE(port::wglMakeCurrent(hDC, hReader));
    GLubyte pixel[3] = {};
    glReadBuffer(GL_FRONT);
    glReadPixels(0, 0, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, pixel);
    // As bytes, 0.5 is 127.5 and 0.25 is 63.75; the tolerance of 1 allows for either way of
    // rounding.
    EXPECT_NEAR(pixel[0], 255, 1);
    EXPECT_NEAR(pixel[1], 128, 1);
    EXPECT_NEAR(pixel[2], 64, 1);

    // The former context is made current before the deletes, so neither context is current when it
    // is deleted.
    port::wglMakeCurrent(hPreviousDC, hPrevious);
    port::wglDeleteContext(hReader);
    port::wglDeleteContext(hContext);
}

// What Present showed, read back into an image; the caller's context is current again afterwards.
TEST_F(WindowTest, ReadPixelsCopiesThePresentedFrameIntoAnRgbImage)
{
    ASSERT_EQ(CreateWindowed(), S_OK);
    auto* pWindow = static_cast<XOglWindow*>(static_cast<IXOglWindow*>(m_pWindow));
    const port::HDC hDC = pWindow->GetDeviceContext();
    const port::HGLRC hPrevious = port::wglGetCurrentContext();
    const port::HDC hPreviousDC = port::wglGetCurrentDC();
    const port::HGLRC hContext = port::wglCreateContext(hDC);
    ASSERT_TRUE(port::wglMakeCurrent(hDC, hContext));
    glClearColor(1.0f, 0.5f, 0.25f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_EQ(m_pWindow->Present(), S_OK);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);  // not presented: the read still sees the first frame

    QelPtr<XImage> image = XSTest::New<XImage>();
    // A width of 10 is rounded up to the next multiple of four, which makes the image 12 wide.
    ASSERT_EQ(m_pWindow->ReadPixels(0, 0, 10, 1, image, 0, 0), S_OK);
    EXPECT_EQ(port::wglGetCurrentContext(), hContext);
    EXPECT_EQ(port::wglGetCurrentDC(), hDC);
    EXPECT_EQ(image->GetWidth(), 12);
    EXPECT_EQ(image->GetHeight(), 1);
    EXPECT_EQ(image->GetMipLevels(), 1);
    EXPECT_EQ(image->GetFormat(), kImageFormat_R8G8B8);
    uint32_t nBytes = 0;
    const uint8_t* pPixels = image->GetData(&nBytes);
    // 12 pixels of 3 bytes in one row, without padding. This is an ASSERT because the loop below
    // indexes up to byte 35.
    ASSERT_EQ(nBytes, 36u);
    // Runs over all 12 columns, so the two added by rounding must hold the presented colour as
    // well.
    for (uint32_t n = 0; n < 12; ++n) {
        EXPECT_NEAR(pPixels[3 * n], 255, 1) << n;
        EXPECT_NEAR(pPixels[3 * n + 1], 128, 1) << n;
        EXPECT_NEAR(pPixels[3 * n + 2], 64, 1) << n;
    }

    port::wglMakeCurrent(hPreviousDC, hPrevious);
    port::wglDeleteContext(hContext);
}

TEST_F(WindowTest, ReadPixelsRefusesWhatItCannotRead)
{
    // Collects the asserts that the refused calls raise, so they can be counted below.
    QelAssertCapture asserts;
    QelPtr<XImage> image = XSTest::New<XImage>();
    // Has to come before CreateWindowed, as it checks the object while it still has no window.
    EXPECT_EQ(m_pWindow->ReadPixels(0, 0, 4, 4, image, 0, 0), E_FAIL) << "no window";
    ASSERT_EQ(CreateWindowed(), S_OK);
    EXPECT_EQ(m_pWindow->ReadPixels(0, 0, 4, 4, nullptr, 0, 0), E_POINTER);
    EXPECT_EQ(m_pWindow->ReadPixels(0, 0, 0, 4, image, 0, 0), E_INVALIDARG);
    EXPECT_EQ(m_pWindow->ReadPixels(0, 0, 65534, 4, image, 0, 0), E_INVALIDARG) << "65536 wide after rounding";
    // Four calls are refused but three entries are expected, so refusals and asserts do not pair
    // up one to one.
    EXPECT_EQ(asserts.Entries().size(), 3u);

    // With no context current before, none is current after.
    const port::HDC hPreviousDC = port::wglGetCurrentDC();
    const port::HGLRC hPrevious = port::wglGetCurrentContext();
    // Leaves the thread without a context, so ReadPixels must supply one for the read and then
    // take it away again.
    port::wglMakeCurrent(nullptr, nullptr);
    EXPECT_EQ(m_pWindow->ReadPixels(0, 0, 4, 4, image, 0, 0), S_OK);
    EXPECT_EQ(port::wglGetCurrentContext(), nullptr);
    port::wglMakeCurrent(hPreviousDC, hPrevious);
}

}  // namespace
