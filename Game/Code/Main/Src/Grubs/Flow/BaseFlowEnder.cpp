/*
 * A Redo or Done verdict can still be replaced, even by kSignal_None; once Abort is held, later
 * calls to Signal change nothing.
 */
#include "Grubs/Flow/BaseFlowEnder.h"

GRUBS_IMPLEMENT_TASK_CLASS(BaseFlowEnder, BaseEntity, XEntityClass, &CLSID_BaseFlowEnder);

void BaseFlowEnder::Signal(int32_t nSignal)
{
    if (m_live.m_Signal != kSignal_Abort) m_live.m_Signal = nSignal;
}

bool BaseFlowEnder::IsSignalled(int32_t nSignal) const
{
    if (nSignal == kSignal_Done) {
        return m_live.m_Signal == kSignal_Redo || m_live.m_Signal == kSignal_Done || m_live.m_Signal == kSignal_Abort;
    }
    return m_live.m_Signal == nSignal;
}
