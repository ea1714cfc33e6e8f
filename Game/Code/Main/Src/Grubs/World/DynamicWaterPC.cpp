#include "Grubs/World/DynamicWaterPC.h"

#include "port/win32/AutoResetEvent.h"

#include <thread>

GRUBS_IMPLEMENT_TASK_CLASS(DynamicWaterPC, DynamicWaterMan, XEntityClass, &CLSID_DynamicWaterPC);

// The thread, and the gate it waits at until the start lets it run.
struct DynamicWaterPC::Worker
{
    port::AutoResetEvent gate;
    std::thread thread;
};

DynamicWaterPC::DynamicWaterPC() = default;

DynamicWaterPC::~DynamicWaterPC()
{
    StopWorker();
}

void DynamicWaterPC::StopWorker()
{
    if (!m_pWorker) return;
    // A step still running finishes and the worker ends; a waiting worker runs one last step over
    // the landscape as it is now. Nothing waits for a done signal: the worker tests the flag after
    // each step, so a start handed out just before may never be taken, nor its done signalled.
    m_bQuit = true;
    CaptureStepLand();
    m_pStart->Set();
    m_pWorker->thread.join();
    m_pWorker = nullptr;
    m_pStart = nullptr;
    m_pDone = nullptr;
}

void DynamicWaterPC::Init()
{
    if (!m_pWorker) {
        m_pStart = std::make_unique<port::AutoResetEvent>();
        m_pDone = std::make_unique<port::AutoResetEvent>();
        m_pWorker = std::make_unique<Worker>();
        Worker* pWorker = m_pWorker.get();
        pWorker->thread = std::thread([this, pWorker] {
            pWorker->gate.Wait();
            SimulationThread();
        });
        DynamicWaterMan::Init();
        m_pWorker->gate.Set();
        return;
    }
    DynamicWaterMan::Init();
}

void DynamicWaterPC::SimulationThread()
{
    do {
        m_pStart->Wait();
        Step();
        m_pDone->Set();
    } while (!m_bQuit);
}

bool DynamicWaterPC::IsWorkerWaiting() const
{
    return m_pStart && m_pStart->GetWaiterCount() == 1;
}

void DynamicWaterPC::WaitForOutstandingStep() const
{
    if (!m_bDonePending) return;
    m_pDone->Wait();
    m_bDonePending = false;
}

uint32_t DynamicWaterPC::LogicalUpdate(uint32_t uGameClock)
{
    WaitForOutstandingStep();
    const bool bWanted = PrepareStep(uGameClock);
    UpdateSound();
    if (!m_pWorker) return 33;
    if (bWanted && !IsPaused()) {
        m_pStart->Set();
    } else {
        m_pDone->Set();
    }
    m_bDonePending = true;
    return 33;
}
