#include "app/tests/InputFixture.h"

#include "app/WindowMessageCallback.h"

namespace QelTest {
namespace {

using namespace port;
using Kinds = std::vector<uint16_t>;
using Fake = FakeInputDeviceManager;

HWND const kWindow = reinterpret_cast<HWND>(uintptr_t{0x5A1F0});

struct WindowMessage
{
    uint32_t uMsg;
    WPARAM wParam;
    LPARAM lParam;
};

LRESULT Call(const WindowMessage& m)
{
    return WindowMessageCallback(kWindow, m.uMsg, m.wParam, m.lParam);
}

const WindowMessage kAltReturn = {WM_SYSKEYDOWN, VK_RETURN, kKeyAltHeldBit | 1};

TEST(WindowMessageCallbackLoneTest, WithoutATaskManagerEveryMessageIsLeftToTheWindow)
{
    ASSERT_EQ(TaskManager::GetInstance(), nullptr);
    for (const WindowMessage& m : {WindowMessage{WM_CLOSE, 0, 0}, WindowMessage{WM_ACTIVATE, WA_ACTIVE, 0},
                                   WindowMessage{WM_SYSCOMMAND, SC_CLOSE, 0}, kAltReturn,
                                   WindowMessage{WM_KEYDOWN, 0x41, 0}, WindowMessage{WM_LBUTTONDOWN, 0, 0}})
        EXPECT_EQ(Call(m), 0) << "message " << m.uMsg;
}

class WindowMessageCallbackTest : public InputFixture
{
protected:
    // The application's kinds for one message, and the callback's result in *pResult.
    Kinds Send(const WindowMessage& m, LRESULT* pResult = nullptr)
    {
        appKinds.clear();
        appContexts.clear();
        const LRESULT result = Call(m);
        if (pResult) *pResult = result;
        for (void* pContext : appContexts) EXPECT_TRUE(pContext == nullptr || pContext == kWindow);
        return appKinds;
    }
};

TEST_F(WindowMessageCallbackTest, WindowLifeBecomesApplicationMessages)
{
    struct Case
    {
        WindowMessage message;
        Kinds kinds;
    } cases[] = {
        {{WM_CLOSE, 0, 0}, {kMsgAppClose}},
        {{WM_SHOWWINDOW, 1, 0}, {kMsgAppShown}},
        {{WM_SHOWWINDOW, 0, 0}, {kMsgAppHidden}},
        {{WM_ACTIVATE, WA_INACTIVE, 0}, {kMsgAppDeactivated}},
        {{WM_ACTIVATE, MakeWParam(WA_ACTIVE, 1), 0}, {kMsgAppActivated}},
        {{WM_ACTIVATE, WA_CLICKACTIVE, 0}, {kMsgAppActivated}},
        {{WM_SYSCOMMAND, SC_CLOSE, 0}, {kMsgAppClose}},
        {{WM_SYSCOMMAND, SC_RESTORE, 0}, {kMsgAppShown}},
    };
    for (const Case& c : cases) {
        LRESULT result = 0;
        EXPECT_EQ(Send(c.message, &result), c.kinds) << "message " << c.message.uMsg << " " << c.message.wParam;
        EXPECT_EQ(result, appResult) << "the application's answer is the callback's";
        EXPECT_EQ(appContexts, std::vector<void*>{kWindow});
    }
    EXPECT_EQ(Fake::GetScript().nCreated, 0) << "no input service, no device manager";

    // Nothing for the window's other states and commands, nor for input without the service.
    const WindowMessage ignored[] = {{WM_ACTIVATE, 3, 0},  {WM_SYSCOMMAND, 0xF020, 0}, kAltReturn,
                                     {WM_KEYDOWN, 0x41, 0}, {WM_MOUSEWHEEL, MakeWParam(0, 120), 0}};
    for (const WindowMessage& m : ignored) {
        LRESULT result = -1;
        EXPECT_EQ(Send(m, &result), Kinds{}) << "message " << m.uMsg;
        EXPECT_EQ(result, 0) << "message " << m.uMsg;
    }
}

TEST_F(WindowMessageCallbackTest, MouseMessagesGoToTheInputServicesTask)
{
    AddService();
    struct Case
    {
        WindowMessage message;
        uint32_t uEvent;
        uint32_t uButton;
        float fWheel;
    } cases[] = {
        {{WM_MOUSEMOVE, MK_SHIFT | MK_LBUTTON, MakeLParam(300, 200)}, 0, 0, 0.0f},
        {{WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(1, 2)}, 2, 0, 0.0f},
        {{WM_MBUTTONUP, 0, MakeLParam(1, 2)}, 3, 1, 0.0f},
        {{WM_RBUTTONDBLCLK, MK_RBUTTON, MakeLParam(1, 2)}, 1, 2, 0.0f},
        {{WM_XBUTTONDOWN, MakeWParam(0, XBUTTON2), MakeLParam(1, 2)}, 2, 5, 0.0f},
        {{WM_XBUTTONUP, MakeWParam(MK_CONTROL, XBUTTON1), MakeLParam(1, 2)}, 3, 4, 0.0f},
        {{WM_MOUSEWHEEL, MakeWParam(0, 120), MakeLParam(1, 2)}, 4, 0, 1.0f},
        {{WM_MOUSEWHEEL, MakeWParam(0, static_cast<uint16_t>(-120)), MakeLParam(1, 2)}, 4, 0, -1.0f},
        {{WM_MOUSEWHEEL, MakeWParam(MK_SHIFT, 60), MakeLParam(1, 2)}, 4, 0, 0.5f},
    };
    for (const Case& c : cases) {
        service->received.clear();
        EXPECT_EQ(Send(c.message), Kinds{});
        EXPECT_EQ(Call(c.message), 1);
        ASSERT_EQ(service->received.size(), 2u) << "message " << c.message.uMsg;
        const MouseEventMessage& m = service->received.front();
        EXPECT_EQ(m.GetKind(), kMsgMouseEvent);
        EXPECT_EQ(m.GetEvent(), c.uEvent) << "message " << c.message.uMsg;
        EXPECT_EQ(m.GetButton(), c.uButton) << "message " << c.message.uMsg;
        EXPECT_EQ(m.GetWheel(), c.fWheel) << "message " << c.message.uMsg;
        EXPECT_EQ(m.GetKeyState(), c.message.wParam & 0xFF);
        EXPECT_EQ(m.GetX(), LoWord(static_cast<uintptr_t>(c.message.lParam)));
        EXPECT_EQ(m.GetY(), HiWord(static_cast<uintptr_t>(c.message.lParam)));
        EXPECT_EQ(m.GetPositionX(), 0.0f);
        EXPECT_EQ(m.GetPositionY(), 0.0f);
    }
    EXPECT_TRUE(inputs.empty()) << "the service passes no window mouse message on";
}

TEST_F(WindowMessageCallbackTest, AltReturnTogglesFullScreenAndOtherKeysAreConsumed)
{
    AddService();
    LRESULT result = 0;
    EXPECT_EQ(Send(kAltReturn, &result), Kinds{kMsgAppToggleFullScreen});
    EXPECT_EQ(result, appResult);
    EXPECT_EQ(appContexts, std::vector<void*>{nullptr}) << "a plain message, without the window";

    const WindowMessage consumed[] = {{WM_SYSKEYDOWN, VK_RETURN, 1},
                                      {WM_SYSKEYDOWN, 0x73, kKeyAltHeldBit},
                                      {WM_KEYDOWN, VK_RETURN, kKeyAltHeldBit},
                                      {WM_SYSKEYUP, VK_RETURN, kKeyAltHeldBit}};
    for (const WindowMessage& m : consumed) {
        EXPECT_EQ(Send(m, &result), Kinds{}) << "message " << m.uMsg << " " << m.wParam;
        EXPECT_EQ(result, 1) << "message " << m.uMsg << " " << m.wParam;
    }
    EXPECT_EQ(Send({0x0101, VK_RETURN, 0}, &result), Kinds{}) << "a key going up is left to the window";
    EXPECT_EQ(result, 0);
}

TEST_F(WindowMessageCallbackTest, ActivationRemakesTheDeviceManagerOnceAndIsNotReentered)
{
    AddService();
    int nCreatedAtMessage = -1;
    LRESULT nestedResult = -1;
    onAppMessage = [&](Message& msg) {
        if (msg.GetKind() != kMsgAppActivated) return;
        nCreatedAtMessage = Fake::GetScript().nCreated;
        nestedResult = Call({WM_ACTIVATE, WA_ACTIVE, 0});
    };
    EXPECT_EQ(Send({WM_ACTIVATE, WA_CLICKACTIVE, 0}), Kinds{kMsgAppActivated});
    EXPECT_EQ(nCreatedAtMessage, 2) << "the new manager exists before the application hears of it";
    EXPECT_EQ(nestedResult, 0);
    EXPECT_EQ(Fake::GetScript().nLive, 1);

    // The guard is down again afterwards.
    onAppMessage = nullptr;
    EXPECT_EQ(Send({WM_ACTIVATE, WA_ACTIVE, 0}), Kinds{kMsgAppActivated});
    EXPECT_EQ(Fake::GetScript().nCreated, 3);
}

// A report sink that, like a report dialog pumping the window, calls the callback.
LRESULT g_reportedResult = -1;
void ActivateWhileReporting(const QelAssertReport&)
{
    g_reportedResult = Call({WM_ACTIVATE, WA_ACTIVE, 0});
}

TEST_F(WindowMessageCallbackTest, ActivationWhileACheckIsReportedIsLeftAlone)
{
    AddService();
    const QelAssertSink oldSink = QelSetAssertSink(&ActivateWhileReporting);
    QelAssertFailed(__FILE__, __LINE__, "a check reported while the window is activated");
    QelSetAssertSink(oldSink);
    EXPECT_EQ(g_reportedResult, 0);
    EXPECT_EQ(appKinds, Kinds{});
    EXPECT_EQ(Fake::GetScript().nCreated, 1);
}

TEST_F(WindowMessageCallbackTest, WithoutRoomInThePoolNothingIsDelivered)
{
    AddService();
    ExhaustPool();
    QelAssertCapture capture;
    LRESULT result = -1;
    const WindowMessage toApplication[] = {{WM_CLOSE, 0, 0}, {WM_ACTIVATE, WA_INACTIVE, 0}, kAltReturn};
    for (const WindowMessage& m : toApplication) {
        EXPECT_EQ(Send(m, &result), Kinds{});
        EXPECT_EQ(result, 0) << "left to the window";
    }
    EXPECT_EQ(Send({WM_LBUTTONDOWN, 0, 0}, &result), Kinds{});
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(service->received.empty());
}

}  // namespace
}  // namespace QelTest
