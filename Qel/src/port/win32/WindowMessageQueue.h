#pragma once
// Stand-in for the Win32 thread message queue: PostMessageA, PostQuitMessage, PeekMessageA with
// PM_REMOVE, TranslateMessage and DispatchMessageA. The messages carry the Win32 values
// (WindowMessages.h).
//
// Each thread has its own queue of {window, message, word parameter, long parameter} records,
// first in, first out. A window is an opaque handle with a procedure registered for it; the
// window backend registers its windows and posts the events of the real window, translated into
// these messages, on the thread that owns the window (the main thread). Tests post synthetic
// messages. Unlike Win32, a post always goes to the calling thread's queue.

#include "port/win32/WindowMessages.h"

#include <cstdint>

namespace port {

struct WindowMessage
{
    HWND hwnd = nullptr;
    uint32_t message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

using WindowProcedure = LRESULT (*)(HWND hwnd, uint32_t uMsg, WPARAM wParam, LPARAM lParam);

// PeekMessageA's removal flags.
constexpr uint32_t PM_NOREMOVE = 0x0000;
constexpr uint32_t PM_REMOVE = 0x0001;

// Appends a message to the calling thread's queue. Always true.
bool PostMessageA(HWND hwnd, uint32_t uMsg, WPARAM wParam, LPARAM lParam);
// Posts WM_QUIT (no window) with the exit code as its word parameter.
void PostQuitMessage(int nExitCode);

// Copies the calling thread's oldest message into *pMsg, removing it with PM_REMOVE; false, with
// *pMsg untouched, when the queue is empty. Messages of every window of the thread are taken.
bool PeekMessageA(WindowMessage* pMsg, uint32_t uRemove);

// Win32 makes character messages from key messages here; the window backend posts WM_CHAR itself,
// so this does nothing and answers false.
bool TranslateMessage(const WindowMessage* pMsg);

// Calls the procedure registered for the message's window and answers its result; 0 when the
// window has none.
LRESULT DispatchMessageA(const WindowMessage* pMsg);

// Registers the procedure of a window; null takes the registration away.
void SetWindowProcedure(HWND hwnd, WindowProcedure pfnProcedure);

// Calls the window's procedure at once and answers its result; 0 when the window has none.
LRESULT SendMessageA(HWND hwnd, uint32_t uMsg, WPARAM wParam, LPARAM lParam);

// The default window procedure has no default actions here: it answers 0 for every message
// (WM_CLOSE destroys nothing; the application closes its window through its own message), unless
// a test has installed a procedure in its place.
LRESULT DefWindowProcW(HWND hwnd, uint32_t uMsg, WPARAM wParam, LPARAM lParam);
// Tests see the messages that reach the default procedure through a procedure of their own, which
// answers for it; null takes it away. Per thread; answers the procedure installed before.
WindowProcedure SetDefWindowProcHook(WindowProcedure pfnHook);

// A thread's message pump: PeekMessageA calls it first, so that a window backend can move the
// events of its real windows into the queue as messages. Per thread; null takes it away. Answers
// the pump installed before.
using MessagePump = void (*)();
MessagePump SetMessagePump(MessagePump pfnPump);

// Drops every message of the calling thread's queue.
void ClearThreadMessageQueue();

}  // namespace port
