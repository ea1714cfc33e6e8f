/*
 * Tries window-life messages first and returns the result as soon as one matches; what is left
 * goes to HandleInputMessage, which classifies mouse messages and answers a few key messages
 * directly. Life messages leave through SendApplicationMessage, mouse messages through the task
 * manager to the input service's task. The only state kept between calls is g_bInActivate, which
 * stops activations from nesting.
 */
#include "app/WindowMessageCallback.h"

#include "app/ApplicationMessages.h"
#include "app/InputService.h"
#include "app/TaskManager.h"
#include "app/Win32MouseEvent.h"
#include "app/WindowSystemEvent.h"

#include "XBase/QelAssert.h"

using namespace port;

namespace {

// Set while an activation is being handled: making the input manager again may activate the
// window once more, and that activation must not start another round.
bool g_bInActivate = false;

// Sends a window-life message to the application. A message the pool cannot hold is not sent
// and the window keeps the message (0).
LRESULT SendWindowEvent(uint16_t uKind, HWND hWnd)
{
    WindowSystemEvent* pMsg = new WindowSystemEvent(uKind, hWnd);
    return pMsg ? SendApplicationMessage(pMsg) : 0;
}

LRESULT HandleActivate(HWND hWnd, WPARAM wParam)
{
    // The low word of WM_ACTIVATE's parameter is the activation state; the high word tells whether
    // the window is minimised and is ignored here.
    const uint32_t uState = LoWord(wParam);
    if (uState == WA_INACTIVE) return SendWindowEvent(kMsgAppDeactivated, hWnd);
    if (uState != WA_ACTIVE && uState != WA_CLICKACTIVE) return 0;
    // Stays set until the application has handled kMsgAppActivated too, so a WM_ACTIVATE raised by
    // either step below is not handled as an activation. Any return added in between must clear
    // it, or later activations would be ignored.
    g_bInActivate = true;
    if (InputService* pInput = InputService::GetInstance()) {
        pInput->ReleaseInputManager();
        pInput->CreateInputManager();
    }
    const LRESULT result = SendWindowEvent(kMsgAppActivated, hWnd);
    g_bInActivate = false;
    return result;
}

struct MouseMessage
{
    uint32_t uEvent;
    uint32_t uButton;  // an X button's number is added from the word parameter
};

// Buttons are numbered 0 left, 1 middle, 2 right, and 3 as the base for X buttons. Windows sends a
// double-click message in place of the second button-down, so it has a kind of its own. When the
// answer is false, *pOut is not written.
bool ClassifyMouseMessage(uint32_t uMsg, MouseMessage* pOut)
{
    switch (uMsg) {
    case WM_MOUSEMOVE: *pOut = {MouseEventMessage::kMove, 0}; return true;
    case WM_LBUTTONDOWN: *pOut = {MouseEventMessage::kButtonDown, 0}; return true;
    case WM_MBUTTONDOWN: *pOut = {MouseEventMessage::kButtonDown, 1}; return true;
    case WM_RBUTTONDOWN: *pOut = {MouseEventMessage::kButtonDown, 2}; return true;
    case WM_XBUTTONDOWN: *pOut = {MouseEventMessage::kButtonDown, 3}; return true;
    case WM_LBUTTONUP: *pOut = {MouseEventMessage::kButtonUp, 0}; return true;
    case WM_MBUTTONUP: *pOut = {MouseEventMessage::kButtonUp, 1}; return true;
    case WM_RBUTTONUP: *pOut = {MouseEventMessage::kButtonUp, 2}; return true;
    case WM_XBUTTONUP: *pOut = {MouseEventMessage::kButtonUp, 3}; return true;
    case WM_LBUTTONDBLCLK: *pOut = {MouseEventMessage::kDoubleClick, 0}; return true;
    case WM_MBUTTONDBLCLK: *pOut = {MouseEventMessage::kDoubleClick, 1}; return true;
    case WM_RBUTTONDBLCLK: *pOut = {MouseEventMessage::kDoubleClick, 2}; return true;
    case WM_XBUTTONDBLCLK: *pOut = {MouseEventMessage::kDoubleClick, 3}; return true;
    case WM_MOUSEWHEEL: *pOut = {MouseEventMessage::kWheel, 0}; return true;
    default: return false;
    }
}

bool IsXButtonMessage(uint32_t uMsg)
{
    return uMsg == WM_XBUTTONDOWN || uMsg == WM_XBUTTONUP || uMsg == WM_XBUTTONDBLCLK;
}

// Sends the mouse message to the input service's task; a message the pool cannot hold is
// dropped. Consumed either way.
LRESULT SendMouseEvent(InputService& rInput, uint32_t uMsg, const MouseMessage& kind, WPARAM wParam, LPARAM lParam)
{
    uint32_t uButton = kind.uButton;
    // The high word holds 1 or 2 for the X buttons, which gives button numbers 4 and 5.
    if (IsXButtonMessage(uMsg)) uButton += HiWord(wParam);
    float fWheel = 0.0f;
    // The high word is a signed distance, so it must pass through int16_t: 0xFF88 is -120 and
    // gives -1.0, one notch back. Read as unsigned it would be 65416, a turn of about 545 notches
    // forward.
    if (kind.uEvent == MouseEventMessage::kWheel)
        fWheel = static_cast<float>(static_cast<int16_t>(HiWord(wParam))) / static_cast<float>(WHEEL_DELTA);
    Win32MouseEvent* pMsg = new Win32MouseEvent();
    if (!pMsg) return 1;
    const uintptr_t uPoint = static_cast<uintptr_t>(lParam);
    // The mask keeps the key-state flags and cuts off the high word, which holds the wheel
    // distance or the X button in some messages. The two float positions are sent as 0.
    InitWin32MouseEvent(*pMsg, kind.uEvent, uButton, static_cast<uint8_t>(wParam & 0xFF), LoWord(uPoint),
                        HiWord(uPoint), 0.0f, 0.0f, fWheel);
    TaskManager::GetInstance()->SendMessage(pMsg, rInput.GetTaskId(), false);
    return 1;
}

LRESULT HandleSysKeyDown(WPARAM wParam, LPARAM lParam)
{
    // WM_SYSKEYDOWN can also arrive without Alt, for F10 or when no window has the focus, so the
    // Alt bit is tested as well. Other system keys answer 1 and never reach the window's own
    // handling.
    if (wParam != VK_RETURN || (lParam & kKeyAltHeldBit) == 0) return 1;
    Message* pMsg = new Message(kMsgAppToggleFullScreen);
    return pMsg ? SendApplicationMessage(pMsg) : 0;
}

// Messages that only the input service's presence makes interesting.
LRESULT HandleInputMessage(uint32_t uMsg, WPARAM wParam, LPARAM lParam)
{
    InputService* pInput = InputService::GetInstance();
    if (!pInput) return 0;
    MouseMessage kind;
    if (ClassifyMouseMessage(uMsg, &kind)) return SendMouseEvent(*pInput, uMsg, kind, wParam, lParam);
    switch (uMsg) {
    case WM_SYSKEYDOWN: return HandleSysKeyDown(wParam, lParam);
    case WM_KEYDOWN:
    case WM_SYSKEYUP: return 1;
    default: return 0;
    }
}

}  // namespace

LRESULT WindowMessageCallback(HWND hWnd, uint32_t uMsg, WPARAM wParam, LPARAM lParam)
{
    if (!TaskManager::GetInstance()) return 0;
    switch (uMsg) {
    case WM_CLOSE: return SendWindowEvent(kMsgAppClose, hWnd);
    case WM_SHOWWINDOW: return SendWindowEvent(wParam != 0 ? kMsgAppShown : kMsgAppHidden, hWnd);
    case WM_ACTIVATE:
        // An activation skipped here falls through to HandleInputMessage, which has no case for it
        // and answers 0, leaving it to the window.
        if (!QelIsAssertReporting() && !g_bInActivate) return HandleActivate(hWnd, wParam);
        break;
    case WM_SYSCOMMAND:
        if (wParam == SC_CLOSE) return SendWindowEvent(kMsgAppClose, hWnd);
        if (wParam == SC_RESTORE) return SendWindowEvent(kMsgAppShown, hWnd);
        break;
    default: break;
    }
    return HandleInputMessage(uMsg, wParam, lParam);
}
