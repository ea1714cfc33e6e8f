/*
 * Registers the single turn ender and checks on each update whether the match is still being
 * played.
 */
#include "Grubs/Flow/BaseTurnEnder.h"

#include "Grubs/Game/GameState.h"

#include "XBase/QelAssert.h"

GRUBS_IMPLEMENT_TASK_CLASS(BaseTurnEnder, BaseFlowEnder, XEntityClass, &CLSID_BaseTurnEnder);

BaseTurnEnder::BaseTurnEnder()
{
    QELASSERT(c_pTheInstance == 0);
    c_pTheInstance = this;
}

BaseTurnEnder::~BaseTurnEnder()
{
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

uint32_t BaseTurnEnder::LogicalUpdate(uint32_t)
{
    const GameState* pState = GameState::Get();
    const bool bInMatch = pState && pState->GetState() == GameState::kGameState_InMatch;
    // A missing game state counts as having left the match. A turn already done keeps its signal.
    if (!IsSignalled(kSignal_Done) && !bInMatch) Signal(kSignal_Abort);
    return 33;
}
