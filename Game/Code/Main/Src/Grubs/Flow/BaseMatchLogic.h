#pragma once
// The logic of a whole match: it makes the match statistics and the match's tallies (TallyMan),
// maps the local users to the teams, loads the round's story data and the match's scripts, and
// plays the rounds of the match specification one after the other, each through a round logic and
// round ender made from the round's class identifiers. A round whose ender says redo is played
// again; the match ends when its own ender (BaseMatchEnder) has decided it, when a round is
// abandoned (its tallies are then closed), or when the rounds run out.
//
// The game flow makes it with its ender and drives it through Prepare and Play. It reports
// kSignal_Init whenever a round is ready and kSignal_Playing while a round plays; every later
// round takes it from Playing back to Init.
//
// Live state: the step (4 bytes), then the flow logic's block. The round pair, the story objects
// and the team guests are not saved; a restored step or signal that is none of its own is
// reported ("false") and the match leaves.

#include "Grubs/Flow/BaseFlowEnder.h"
#include "Grubs/Flow/BaseFlowLogic.h"

#include "XBase/QelLiveLevel.h"
#include "XBase/QelPtr.h"

#include <cstdint>
#include <memory>

class StoryArchive;
class StoryAtomPool;
class StoryGrammar;
class StoryLexicon;
class StoryReader;

struct BaseMatchLogicLive
{
    int32_t m_Step;
};

class BaseMatchLogic : public QelLiveLevel<BaseFlowLogic, BaseMatchLogicLive, 4>
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    enum eStep : int32_t
    {
        kStep_WaitForPrepare = 0,
        kStep_CreateStats = 1,
        kStep_Created = 2,
        kStep_StartRound = 3,
        kStep_WatchRound = 4,
        kStep_PlayRound = 7,
        kStep_PlayRoundAgain = 8,
        kStep_WaitForPlaying = 9,
        kStep_Playing = 10,
        kStep_EndRound = 11,
        kStep_EndMatch = 12,
        kStep_Over = 13,
    };

    // The guest value of a team that a GUI user plays.
    static constexpr int32_t kGuiUserTeam = -1;

    BaseMatchLogic();
    ~BaseMatchLogic() override;

    void Start() override;
    uint32_t GetUpdateMask() override { return 1; }
    // Counts the update, runs the step; answers 33.
    uint32_t LogicalUpdate(uint32_t uGameClock) override;
    void OnKill() override {}

    int32_t GetStep() const { return m_live.m_Step; }
    BaseFlowLogic* GetRoundLogic() const { return m_FlowLogic; }
    BaseFlowEnder* GetRoundEnder() const { return m_FlowEnder; }
    // The guest peep added for a team that no GUI user plays, kGuiUserTeam, or 100 for none.
    int32_t GetTeamGuest(uint32_t uTeam) const { return uTeam < 4 ? m_TeamGuests[uTeam] : 100; }

private:
    // The statistics skip their updates while the round loads or shows its results.
    void HoldMatchTimeOutOfPlay();
    void StartRound();
    void WatchRound();
    void WaitForPlaying();
    void WatchPlaying();
    void EndRound();
    void EndMatch();
    // A step or signal of no meaning (a restored block): the match is abandoned.
    void LeaveAtOnce();

    void MapUsersToTeams();
    void LoadStory();
    void EnterMatchStory();
    void RunScripts();
    void CreateRoundPair();
    // Kills the round pair, frees the scripts and the story objects; what does not exist is
    // skipped.
    void ReleaseRound(bool bKillPair);
    void FreeStory();
    void AbortMatch();
    bool IsRoundEnderAt(int32_t nSignal) const { return m_FlowEnder && m_FlowEnder->IsSignalled(nSignal); }

    std::unique_ptr<StoryReader> m_pReader;
    std::unique_ptr<StoryAtomPool> m_pAtomPool;
    std::unique_ptr<StoryLexicon> m_pLexicon;
    std::unique_ptr<StoryArchive> m_pArchive;
    std::unique_ptr<StoryGrammar> m_pGrammar;
    QelPtr<BaseFlowLogic> m_FlowLogic;
    QelPtr<BaseFlowEnder> m_FlowEnder;
    int32_t m_TeamGuests[4] = {100, 100, 100, 100};
    uint32_t m_MatchStory = ~0u;
};
