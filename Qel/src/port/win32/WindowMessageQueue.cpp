/*
 * Keeps one message queue per thread and one table of window procedures for the whole process.
 * Posted messages wait until the same thread peeks them; dispatching passes them to SendMessageA,
 * which looks up the window's procedure and calls it directly on the current thread. The pump and
 * the default-procedure hook are per thread too, so each has to be set on the thread that uses it.
 */
#include "port/win32/WindowMessageQueue.h"

#include <deque>
#include <map>
#include <mutex>
#include <utility>

namespace port {
namespace {

std::deque<WindowMessage>& ThreadQueue()
{
    thread_local std::deque<WindowMessage> s_queue;
    return s_queue;
}

// Windows may be made on one thread and their messages dispatched on another, so the procedures
// are shared under a lock.
struct ProcedureTable
{
    std::mutex lock;
    std::map<HWND, WindowProcedure> procedures;
};

ProcedureTable& Procedures()
{
    static ProcedureTable s_table;
    return s_table;
}

thread_local WindowProcedure t_pfnDefWindowProcHook = nullptr;
thread_local MessagePump t_pfnMessagePump = nullptr;

}  // namespace

// The message joins the calling thread's queue, whichever thread registered the window.
bool PostMessageA(HWND hwnd, uint32_t uMsg, WPARAM wParam, LPARAM lParam)
{
    ThreadQueue().push_back({hwnd, uMsg, wParam, lParam});
    return true;
}

void PostQuitMessage(int nExitCode)
{
    // Queued behind earlier messages, so those come out before the quit.
    PostMessageA(nullptr, WM_QUIT, static_cast<WPARAM>(nExitCode), 0);
}

bool PeekMessageA(WindowMessage* pMsg, uint32_t uRemove)
{
    // Runs before the queue is examined, so a message the pump posts can be returned by this same
    // call.
    if (t_pfnMessagePump) t_pfnMessagePump();
    std::deque<WindowMessage>& queue = ThreadQueue();
    if (queue.empty() || !pMsg) return false;
    *pMsg = queue.front();
    // Without PM_REMOVE the message stays in front and the next peek finds it again.
    if (uRemove & PM_REMOVE) queue.pop_front();
    return true;
}

bool TranslateMessage(const WindowMessage*)
{
    return false;
}

LRESULT DispatchMessageA(const WindowMessage* pMsg)
{
    if (!pMsg) return 0;
    return SendMessageA(pMsg->hwnd, pMsg->message, pMsg->wParam, pMsg->lParam);
}

LRESULT SendMessageA(HWND hwnd, uint32_t uMsg, WPARAM wParam, LPARAM lParam)
{
    WindowProcedure pfnProcedure = nullptr;
    {
        ProcedureTable& table = Procedures();
        std::lock_guard guard(table.lock);
        const auto it = table.procedures.find(hwnd);
        if (it != table.procedures.end()) pfnProcedure = it->second;
    }
    // Called outside the lock: a procedure may register windows or post messages.
    return pfnProcedure ? pfnProcedure(hwnd, uMsg, wParam, lParam) : 0;
}

LRESULT DefWindowProcW(HWND hwnd, uint32_t uMsg, WPARAM wParam, LPARAM lParam)
{
    return t_pfnDefWindowProcHook ? t_pfnDefWindowProcHook(hwnd, uMsg, wParam, lParam) : 0;
}

WindowProcedure SetDefWindowProcHook(WindowProcedure pfnHook)
{
    // The previous hook is returned so that a caller can put it back.
    return std::exchange(t_pfnDefWindowProcHook, pfnHook);
}

MessagePump SetMessagePump(MessagePump pfnPump)
{
    return std::exchange(t_pfnMessagePump, pfnPump);
}

void SetWindowProcedure(HWND hwnd, WindowProcedure pfnProcedure)
{
    ProcedureTable& table = Procedures();
    std::lock_guard guard(table.lock);
    if (pfnProcedure)
        table.procedures[hwnd] = pfnProcedure;
    else
        table.procedures.erase(hwnd);
}

void ClearThreadMessageQueue()
{
    ThreadQueue().clear();
}

}  // namespace port
