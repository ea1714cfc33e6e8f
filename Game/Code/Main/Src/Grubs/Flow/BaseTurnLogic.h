#pragma once
// The base of the flow logic that plays the turns of a round. The round logic makes the round's
// turn logic by class (it must be one of these), hands it the turn ender through Prepare and lets
// it play; the turn state machine itself is the derived TurnLogic. The base owns what every turn
// logic shares: the turn statistics, made as its child when it starts, and the computer player's
// real-time step at the start of every update.
//
// Live state: one byte of turn state, kept for the derived turn logic, then the flow logic's block.

#include "Grubs/Flow/BaseFlowLogic.h"

#include "XBase/QelLiveLevel.h"

#include <cstdint>

struct BaseTurnLogicLive
{
    uint8_t m_TurnState;
};

class BaseTurnLogic : public QelLiveLevel<BaseFlowLogic, BaseTurnLogicLive, 1>
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    // Makes the turn statistics (BaseTurnStats) as its child.
    void Start() override;
    uint32_t GetUpdateMask() override { return 1; }
    // The computer player's step; answers 33.
    uint32_t LogicalUpdate(uint32_t uGameClock) override;
    void OnKill() override {}

    uint8_t GetTurnState() const { return m_live.m_TurnState; }
    void SetTurnState(uint8_t uState) { m_live.m_TurnState = uState; }

protected:
    // The turn processor's real-time step, while the round has a computer player (AIMan).
    static void StepComputerPlayer();
};
