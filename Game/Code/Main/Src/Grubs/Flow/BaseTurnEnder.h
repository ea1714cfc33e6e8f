#pragma once
// The turn ender: the verdict on the current turn. Gadgets, creatures, the HUD and the turn logic
// ask IsSignalled(kSignal_Done) to learn that the turn is over; the turn logic resets it to
// kSignal_None at every turn start. Leaving the match (the requested game state is no longer
// the match) ends the current turn at once and for good.
//
// A singleton entity of the round. Live state: one byte of its own, then the ender's block.

#include "Grubs/Flow/BaseFlowEnder.h"

#include "XBase/QelLiveLevel.h"

#include <cstdint>

struct BaseTurnEnderLive
{
    uint8_t m_State;
};

class BaseTurnEnder : public QelLiveLevel<BaseFlowEnder, BaseTurnEnderLive, 1>
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    BaseTurnEnder();
    ~BaseTurnEnder() override;

    static BaseTurnEnder* GetInstance() { return c_pTheInstance; }

    // kSignal_None or kSignal_Stop become kSignal_Abort while the requested game state is not
    // the match; answers 33.
    uint32_t LogicalUpdate(uint32_t uGameClock) override;

private:
    static inline BaseTurnEnder* c_pTheInstance = nullptr;
};
