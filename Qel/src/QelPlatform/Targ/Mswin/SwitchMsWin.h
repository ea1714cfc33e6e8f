#pragma once
// The switch with its platform worker: a std::thread that runs the selected target and an
// auto-reset event that wakes it. Each worker pass waits at most kWaitMilliseconds for the event,
// pumps the target and hands it every page waiting in the work pipe (pages without a target are
// dropped). A stop is seen between passes, and the worker always runs one full pass after it.
//
// The worker uses the switch through a plain pointer, so a switch is never freed while its
// thread may run: the release that would free it while the thread runs, and a HasStopped that
// finds the thread still running kStopMilliseconds after RequestStop, both report and abandon the
// switch instead: the thread is detached and the switch, with its target and configuration, is
// kept for the rest of the process. Linux has no safe way to kill the thread.

#include "QelPlatform/Impl/SwitchImpl.h"
#include "QelPlatform/PlatformClock.h"

#include "port/win32/AutoResetEvent.h"

#include <atomic>
#include <cstdint>
#include <thread>

namespace QelPlatform {

class SwitchMsWin : public SwitchImpl
{
public:
    static constexpr uint32_t kWaitMilliseconds = 10;
    static constexpr uint32_t kStopMilliseconds = 10000;

    // The switch with a clone of the configuration, its worker already running (without a
    // target). A thread that cannot start is reported ("MsWin->m_Thread != 0"); the switch then
    // delivers nothing and has stopped at once.
    static Handle<SwitchMsWin> Create(const QelScript::Datum& config, const Handle<DataDictImpl>& dict);
    ~SwitchMsWin() override;
    // Frees the switch once its worker has ended; abandons it while the worker still runs.
    void Destroy() override;

    QelResult Wake() override;
    // The first call asks the worker to stop by kStopMilliseconds from now; later calls do nothing.
    void RequestStop() override;
    bool HasStopped() override;
    bool IsStopRequested() const override { return m_Stop.load(std::memory_order_acquire); }
    // A clone of the configuration becomes the switch's and the target's; the target row of that
    // name makes the target, which is then published to the worker. A name without a row reports
    // "Target != 0"; a second selection reports "(m_Target == 0) && (Target != 0)" and changes
    // nothing.
    bool SelectTarget(const char* pszName, const QelScript::Datum& config) override;

private:
    SwitchMsWin(const Handle<DataDictImpl>& dict, const QelScript::Datum& config);

    void ThreadMain();
    void RunPass();
    // Keeps the switch (and with it everything its worker uses) for the rest of the process.
    void Abandon(const char* pszReport);

    std::thread m_Thread;
    port::AutoResetEvent m_Signal;
    uint32_t m_Deadline = kNever;
    std::atomic<bool> m_Stop{false};
    // Set by the worker as it leaves, once it no longer touches the switch.
    std::atomic<bool> m_Ended{false};
};

}  // namespace QelPlatform
