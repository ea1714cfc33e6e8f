#include "Grubs/Flow/BaseTurnLogic.h"

#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/FlowObjects.h"
#include "Grubs/Game/GameHooks.h"

GRUBS_IMPLEMENT_TASK_CLASS(BaseTurnLogic, BaseFlowLogic, XEntityClass, &CLSID_BaseTurnLogic);

void BaseTurnLogic::Start()
{
    CreateFlowObject<BaseTurnStats>(this, CLSID_BaseTurnStats,
                                    "pTurnStats->GetClass()->IsKindOf(XRUNTIME_CLASS(BaseTurnStats))");
}

uint32_t BaseTurnLogic::LogicalUpdate(uint32_t)
{
    GameHook::Call(GetGameHooks().pfnAIStep);
    return 33;
}
