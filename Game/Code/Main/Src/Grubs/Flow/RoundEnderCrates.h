#pragma once
// The round ender named by the crate-collecting rounds. It has no rule of its own: its rounds end
// by the round ender's rules. Each ender reports once, on its first update, that the crate rule
// is missing.
//
// Live state: one byte of its own, then the round ender's block.

#include "Grubs/Flow/BaseRoundEnder.h"

#include "XBase/QelLiveLevel.h"

#include <cstdint>

struct RoundEnderCratesLive
{
    uint8_t m_State;
};

class RoundEnderCrates : public QelLiveLevel<BaseRoundEnder, RoundEnderCratesLive, 1>
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    void Start() override {}
    uint32_t GetUpdateMask() override { return 1; }
    // The round ender's update; answers 33.
    uint32_t LogicalUpdate(uint32_t uGameClock) override;
    void OnKill() override {}

    uint8_t GetCratesState() const { return m_live.m_State; }
    void SetCratesState(uint8_t uState) { m_live.m_State = uState; }

private:
    bool m_bReported = false;
};
