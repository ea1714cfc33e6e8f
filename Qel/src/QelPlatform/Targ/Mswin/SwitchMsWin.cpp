/*
 * Runs a switch's worker thread and decides how the switch ends. Other threads only set the signal
 * or the stop flag; the worker answers with passes that pump the target and then empty the work
 * pipe. Its last act is to set m_Ended, which HasStopped and Destroy read to choose between an
 * ordinary end and abandoning the switch.
 */
#include "QelPlatform/Targ/Mswin/SwitchMsWin.h"

#include "QelPlatform/Impl/TargetImpl.h"
#include "QelPlatform/Targ/TargetMakers.h"

#include "QelScript/Datum.h"

#include "XBase/QelAssert.h"

#include <mutex>
#include <system_error>
#include <vector>

namespace QelPlatform {

namespace {

// Switches whose worker may still run. Never destroyed, not even at exit, where a static's
// destructor would free them under their threads.
class AbandonedSwitches
{
public:
    static void Keep(SwitchImpl* pSwitch)
    {
        // Only the pointer is static; the object it points to is on the heap, so no destructor
        // runs for it at exit.
        static AbandonedSwitches* s_pKept = new AbandonedSwitches();
        const std::lock_guard<std::mutex> lock(s_pKept->m_Mutex);
        s_pKept->m_Kept.emplace_back(pSwitch);
    }

private:
    std::mutex m_Mutex;
    std::vector<Handle<SwitchImpl>> m_Kept;
};

}  // namespace

SwitchMsWin::SwitchMsWin(const Handle<DataDictImpl>& dict, const QelScript::Datum& config) : SwitchImpl(dict, config)
{
}

Handle<SwitchMsWin> SwitchMsWin::Create(const QelScript::Datum& config, const Handle<DataDictImpl>& dict)
{
    const Handle<SwitchMsWin> MsWin(new SwitchMsWin(dict, config));
    try {
        // Started after the constructor has finished, so the worker never sees a half-built
        // switch. If the start throws, m_Thread stays unjoinable, which the other methods take as
        // already stopped.
        MsWin->m_Thread = std::thread(&SwitchMsWin::ThreadMain, MsWin.Get());
    } catch (const std::system_error&) {
        QelAssertFailed(__FILE__, __LINE__, "MsWin->m_Thread != 0");
    }
    return MsWin;
}

SwitchMsWin::~SwitchMsWin()
{
    // Destroying a joinable std::thread ends the process. Destroy deletes only with no thread or
    // with m_Ended set, so this join waits for no more than the thread's return.
    if (m_Thread.joinable()) m_Thread.join();
}

void SwitchMsWin::Destroy()
{
    if (m_Thread.joinable() && !m_Ended.load(std::memory_order_acquire)) {
        // Has to come before Abandon: once the thread is detached it is no longer joinable, and
        // RequestStop would return without setting the flag.
        RequestStop();
        Abandon("platform worker still running as its switch was released; abandoned");
        return;
    }
    delete this;
}

void SwitchMsWin::Abandon(const char* pszReport)
{
    QelAssertFailed(__FILE__, __LINE__, pszReport);
    m_Thread.detach();
    AbandonedSwitches::Keep(this);
}

QelResult SwitchMsWin::Wake()
{
    m_Signal.Set();
    return kResult_Success;
}

void SwitchMsWin::RequestStop()
{
    if (IsStopRequested() || !m_Thread.joinable()) return;
    m_Stop.store(true, std::memory_order_release);
    // Set after the flag, so a waiting worker wakes at once and finds the stop on its next turn.
    m_Signal.Set();
    m_Deadline = DeadlineAfter(GetPlatformMilliseconds(), kStopMilliseconds);
}

bool SwitchMsWin::HasStopped()
{
    if (!m_Thread.joinable() || m_Ended.load(std::memory_order_acquire)) return true;
    if (!IsPast(GetPlatformMilliseconds(), m_Deadline)) return false;
    Abandon("platform worker did not stop in 10 s; abandoned");
    return true;
}

bool SwitchMsWin::SelectTarget(const char* pszName, const QelScript::Datum& config)
{
    if (GetTarget()) {
        QelAssertFailed(__FILE__, __LINE__, "(m_Target == 0) && (Target != 0)");
        return false;
    }
    const TargetMaker* pMaker = FindTargetMaker(pszName);
    const QelPtr<QelScript::Datum> TargetConfig = config.Clone();
    // Replaced before the maker runs, so the new configuration stays even when no target is made.
    SetConfig(TargetConfig);
    const Handle<TargetImpl> Target = pMaker ? pMaker->pfnMake(TargetConfig, GetDict(), *this) : Handle<TargetImpl>();
    if (!Target) {
        QelAssertFailed(__FILE__, __LINE__, "Target != 0");
        return false;
    }
    InstallTarget(Target);
    return true;
}

void SwitchMsWin::ThreadMain()
{
    // The stop flag is read before each pass, so the pass that follows a stop runs whole.
    for (bool bLastPass = false; !bLastPass;) {
        // A stop that arrives during the wait lets that pass finish; the next turn reads true,
        // skips the wait, runs one more pass and leaves.
        bLastPass = IsStopRequested();
        if (!bLastPass) m_Signal.WaitFor(kWaitMilliseconds);
        RunPass();
    }
    // The release pairs with the acquire loads in HasStopped and Destroy: whoever reads true also
    // sees all the worker wrote before.
    m_Ended.store(true, std::memory_order_release);
}

void SwitchMsWin::RunPass()
{
    if (TargetImpl* pTarget = GetTarget()) pTarget->Pump();
    Handle<DataPageImpl> page;
    while (TakeForWorker(page)) DeliverToTarget(page);
}

}  // namespace QelPlatform
