#pragma once
// The round ender: the verdict on the round being played. Each update while undecided it looks
// at the teams and alliances and, once, says kSignal_Done (the round has a result: the winning
// alliance, or -1 for a draw, is written into the round statistics) or kSignal_Redo (a draw that
// the round's draw action plays again). The round logic waits for it; kSignal_Abort, written by
// others when the round is given up, is never overwritten.
//
// Its rules, in order, each frame:
// - a win forced by a script (ScriptForceWinHook) is honoured on the next update, whatever else
//   stands;
// - an alliance with a team that a person plays, whose creatures are alive but none can take a
//   turn, is out (its teams surrender); once the round time has run out in a round with the
//   time-out check (RoundFlag34), every team that a person plays is out;
// - nothing is decided while the world is busy (an activity is in progress) or without the team
//   logic;
// - one alliance left in play, with no damage pending on its creatures, wins: a turn still
//   running is ended first, and the verdict follows on a later frame;
// - no team with live creatures left is a draw: done with draw action 0, redo otherwise.
//
// A singleton entity of the round, shared with its kinds (RoundEnderFastest, RoundEnderCrates).
// Live state: one byte of ender state, then the ender's block. The force-win request is not saved:
// a restore between the hook and the next update drops it.

#include "Grubs/Flow/BaseFlowEnder.h"

#include "XBase/QelLiveLevel.h"
#include "XBase/QelTypes.h"

#include <cstdint>

namespace QelScript {
class Stack;
}

struct BaseRoundEnderLive
{
    uint8_t m_State;
};

class BaseRoundEnder : public QelLiveLevel<BaseFlowEnder, BaseRoundEnderLive, 1>
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    BaseRoundEnder();
    ~BaseRoundEnder() override;

    static BaseRoundEnder* GetInstance() { return c_pTheInstance; }

    // The rules above while undecided; answers 33.
    uint32_t LogicalUpdate(uint32_t uGameClock) override;

    // A restored round has no script request waiting: the request is dropped with the restore.
    uint32_t RestoreLiveData(const uint8_t* pIn) override;

    uint8_t GetEnderState() const { return m_live.m_State; }
    void SetEnderState(uint8_t uState) { m_live.m_State = uState; }
    bool IsForceWinRequested() const { return m_bForceWin; }

    // "team_index": the team that wins the round. A team the match does not have is reported
    // ("BaseRoundEnder::ScriptForceWinHook : *** FAILURE ***\n\t...invalid team index\n") and
    // changes nothing; the round statistics keep the team and the request waits for the update.
    HRESULT ScriptForceWinHook(QelScript::Stack& stack);
    static HRESULT ScriptForceWinHookThunk(QelScript::Stack& stack);

private:
    void DecideForcedWin();
    void MarkIdleHumanAlliancesOut() const;
    void MarkHumanTeamsOutAtTimeOut() const;
    // True once the last alliance's verdict (or the end of its turn) is given.
    bool DecideLastAllianceStanding();
    void DecideWhenNoCreatureIsLeft();
    static void SetWinningAlliance(int32_t nAlliance);

    static inline BaseRoundEnder* c_pTheInstance = nullptr;

    bool m_bForceWin = false;
};
