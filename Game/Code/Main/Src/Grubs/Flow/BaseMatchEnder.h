#pragma once
// The match ender: the verdict on the whole match, read from the match statistics each update
// while undecided. One alliance holding the rounds to win decides the match for it (the winner is
// recorded in the match statistics and the tallies); more than one at once is a tie (kSignal_Redo:
// the match ends without a winner); a match that nobody won is done.
//
// A singleton entity of the match. Live state: one byte of its own, then the ender's block.

#include "Grubs/Flow/BaseFlowEnder.h"

#include "XBase/QelLiveLevel.h"

#include <cstdint>

struct BaseMatchEnderLive
{
    uint8_t m_State;
};

class BaseMatchEnder : public QelLiveLevel<BaseFlowEnder, BaseMatchEnderLive, 1>
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    BaseMatchEnder();
    ~BaseMatchEnder() override;

    static BaseMatchEnder* GetInstance() { return c_pTheInstance; }

    void Start() override {}
    void OnKill() override {}
    uint32_t GetUpdateMask() override { return 1; }
    // Decides while kSignal_None and the match statistics exist; answers 33.
    uint32_t LogicalUpdate(uint32_t uGameClock) override;

private:
    static inline BaseMatchEnder* c_pTheInstance = nullptr;
};
