#pragma once
// The dynamic water as the game runs it: each update prepares on the main thread and hands the
// step to one worker thread, which runs it while the rest of the logical pass goes on.
//
// The hand-over, and why results do not depend on the threads' timing: update N waits for the
// done signal of step N - 1 before it prepares, so preparation always starts from the finished
// step; step N then runs on the worker, and its result is used only after the next update's wait.
// A skipped update (no step wanted, or paused) signals done itself, so the next wait returns at
// once. A main-thread operation that reads or writes the step's state (Reset, FillRow,
// RemoveInBox, save, restore, the landscape's refresh of its water copy) collects the outstanding
// step the same way first, and the next update then does not wait again.
//
// The worker is made by the start behind a gate and let through at its end; it waits for the
// start event without time-out and signals the done event after each step. Destruction sets the
// quit flag and signals start: a waiting worker runs one last step, a stepping one finishes its
// step, and the destructor returns once the thread has ended.

#include "Grubs/World/DynamicWaterMan.h"

#include <atomic>
#include <memory>

namespace port {
class AutoResetEvent;
}

inline constexpr GUID CLSID_DynamicWaterPC = QelMakeGuid("{B873E600-7D09-4FE3-AC4A-C6785FA8B928}");

class DynamicWaterPC : public DynamicWaterMan
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    DynamicWaterPC();
    ~DynamicWaterPC() override;

    // The worker (held at its gate) and both events, the base's start, then the worker let go.
    void Init() override;
    // Waits for the previous step, prepares, hands the sound on, and either starts a step or
    // signals done itself; answers 33.
    uint32_t LogicalUpdate(uint32_t uGameClock) override;

    bool HasWorker() const { return m_pWorker != nullptr; }
    // Whether the worker is blocked on the start event (a diagnostic: stale once read).
    bool IsWorkerWaiting() const;

protected:
    void WaitForOutstandingStep() const override;
    // What the destructor does, once: the worker's last step and its end. A class that overrides
    // Step calls it from its own destructor, so that the last step is still its own.
    void StopWorker();

private:
    struct Worker;

    void SimulationThread();

    std::unique_ptr<Worker> m_pWorker;
    std::unique_ptr<port::AutoResetEvent> m_pStart;
    std::unique_ptr<port::AutoResetEvent> m_pDone;
    std::atomic<bool> m_bQuit{false};
    // A done signal is due that no wait has taken yet: the first update has none to wait for.
    mutable bool m_bDonePending = false;
};
