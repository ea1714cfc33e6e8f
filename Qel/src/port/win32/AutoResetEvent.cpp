#include "port/win32/AutoResetEvent.h"

#include <chrono>

namespace port {

void AutoResetEvent::Set()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_bSignalled = true;
    }
    // A waiter that wakes takes the flag under the mutex, so a second one woken spuriously finds
    // it gone and sleeps on: one signal releases one waiter.
    m_signal.notify_one();
}

void AutoResetEvent::Wait()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    ++m_uWaiters;
    m_signal.wait(lock, [this] { return m_bSignalled; });
    --m_uWaiters;
    m_bSignalled = false;
}

bool AutoResetEvent::WaitFor(uint32_t uMilliseconds)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    ++m_uWaiters;
    const bool bSignalled =
        m_signal.wait_for(lock, std::chrono::milliseconds(uMilliseconds), [this] { return m_bSignalled; });
    --m_uWaiters;
    m_bSignalled = false;
    return bSignalled;
}

bool AutoResetEvent::TryWait()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    const bool bWasSignalled = m_bSignalled;
    m_bSignalled = false;
    return bWasSignalled;
}

bool AutoResetEvent::IsSignalled() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_bSignalled;
}

uint32_t AutoResetEvent::GetWaiterCount() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_uWaiters;
}

}  // namespace port
