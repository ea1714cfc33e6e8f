/*
 * Moves a brief on by one signal per update and puts one byte of its own in front of the flow
 * logic's live block.
 */
#include "Grubs/Flow/BaseBriefLogic.h"

GRUBS_IMPLEMENT_TASK_CLASS(BaseBriefLogic, BaseFlowLogic, XEntityClass, &CLSID_BaseBriefLogic);

uint32_t BaseBriefLogic::LogicalUpdate(uint32_t)
{
    switch (GetSignal()) {
        case kSignal_Prepare: SetSignal(kSignal_Init); break;
        // Init has no case here, so the logic rests there until its parent calls Play.
        case kSignal_Play: SetSignal(kSignal_Playing); break;
        case kSignal_Playing: SetSignal(kSignal_Leave); break;
        case kSignal_Leave: SetSignal(kSignal_Dead); break;
        default: break;
    }
    return 33;
}

uint32_t BaseBriefLogic::SaveLiveData(uint8_t* pOut) const
{
    const uint8_t uLow = static_cast<uint8_t>(m_BriefState & 0xFF);
    if (!QelSaveLiveRun(pOut, &uLow, 1)) return 0;
    return 1 + BaseFlowLogic::SaveLiveData(pOut + 1);
}

uint32_t BaseBriefLogic::RestoreLiveData(const uint8_t* pIn)
{
    uint8_t uLow = 0;
    if (!QelRestoreLiveRun(&uLow, pIn, 1)) return 0;
    // A state of 0x1234 restored with byte 0x56 becomes 0x1256.
    m_BriefState = (m_BriefState & ~0xFFu) | uLow;
    return 1 + BaseFlowLogic::RestoreLiveData(pIn + 1);
}
