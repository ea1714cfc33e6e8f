/*
 * Routes Prepare and Play through SetSignal, which stamps the change with the game clock and
 * restarts the update count.
 */
#include "Grubs/Flow/BaseFlowLogic.h"

#include "Grubs/Game/TaskMan.h"

#include "XBase/QelAssert.h"

GRUBS_IMPLEMENT_TASK_CLASS(BaseFlowLogic, BaseEntity, XEntityClass, &CLSID_BaseFlowLogic);

uint32_t BaseFlowLogic::LogicalUpdate(uint32_t)
{
    CountSignalUpdate();
    return 33;
}

void BaseFlowLogic::Prepare(BaseFlowEnder* pEnder)
{
    QELASSERT(IsSignalled(kSignal_Born));
    m_Ender = pEnder;
    SetSignal(kSignal_Prepare);
}

void BaseFlowLogic::Play()
{
    QELASSERT(IsSignalled(kSignal_Init));
    SetSignal(kSignal_Play);
}

void BaseFlowLogic::SetSignal(int32_t nSignal)
{
    BaseFlowLogicLive& live = FlowLive();
    if (live.m_Signal == kSignal_Dead) return;
    live.m_Signal = nSignal;
    // Setting the signal already held restarts its time and count too.
    live.m_SignalTime = GameClock();
    live.m_SignalUpdates = 0;
}
