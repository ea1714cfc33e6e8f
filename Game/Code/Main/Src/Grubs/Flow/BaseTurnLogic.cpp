/*
 * Creates the turn statistics on start and steps the computer player on each update.
 */
#include "Grubs/Flow/BaseTurnLogic.h"

#include "Grubs/AI/AIMan.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/FlowObjects.h"

GRUBS_IMPLEMENT_TASK_CLASS(BaseTurnLogic, BaseFlowLogic, XEntityClass, &CLSID_BaseTurnLogic);

void BaseTurnLogic::Start()
{
    CreateFlowObject<BaseTurnStats>(this, CLSID_BaseTurnStats,
                                    "pTurnStats->GetClass()->IsKindOf(XRUNTIME_CLASS(BaseTurnStats))");
}

uint32_t BaseTurnLogic::LogicalUpdate(uint32_t)
{
    StepComputerPlayer();
    return 33;
}

void BaseTurnLogic::StepComputerPlayer()
{
    // The manager is looked up on every step, so it may appear or vanish between updates.
    if (AIMan* pAI = AIMan::GetInstance()) pAI->GetProcessor().RealtimeUpdate();
}
