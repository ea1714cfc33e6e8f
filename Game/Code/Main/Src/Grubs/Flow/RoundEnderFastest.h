#pragma once
// The round ender of the fastest-time rounds: besides the round ender's own rules, the round is
// done as soon as the fastest time the round statistics hold can no longer be beaten, that is
// when no other team still in play (not surrendered, with a creature that can take a turn) has
// used less time so far. The winner and its time are the round statistics'; a round without a
// valid fastest time ends only by the round ender's rules.
//
// Live state: one byte of its own, then the round ender's block.

#include "Grubs/Flow/BaseRoundEnder.h"

#include "XBase/QelLiveLevel.h"

#include <cstdint>

struct RoundEnderFastestLive
{
    uint8_t m_State;
};

class RoundEnderFastest : public QelLiveLevel<BaseRoundEnder, RoundEnderFastestLive, 1>
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    // The round ender's update, then the fastest-time rule while undecided; answers 33.
    uint32_t LogicalUpdate(uint32_t uGameClock) override;

    uint8_t GetFastestState() const { return m_live.m_State; }
    void SetFastestState(uint8_t uState) { m_live.m_State = uState; }

private:
    bool CanFastestTimeBeBeaten(int32_t nFastestTeam, float fFastest) const;
};
