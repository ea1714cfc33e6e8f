/*
 * Turns the round wins held in BaseMatchStats into one match verdict and stops looking once it
 * holds one.
 */
#include "Grubs/Flow/BaseMatchEnder.h"

#include "Grubs/Flow/BaseMatchStats.h"
#include "Grubs/Flow/TallyMan.h"
#include "Grubs/Match/MatchSpec.h"

#include "XBase/QelAssert.h"

GRUBS_IMPLEMENT_TASK_CLASS(BaseMatchEnder, BaseFlowEnder, XEntityClass, &CLSID_BaseMatchEnder);

BaseMatchEnder::BaseMatchEnder()
{
    QELASSERT(c_pTheInstance == 0);
    c_pTheInstance = this;
}

BaseMatchEnder::~BaseMatchEnder()
{
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

uint32_t BaseMatchEnder::LogicalUpdate(uint32_t)
{
    BaseMatchStats* pStats = BaseMatchStats::GetInstance();
    if (!IsSignalled(kSignal_None) || !pStats) return 33;

    uint32_t nWinners = 0;
    uint32_t uLastWinner = 0;
    for (uint32_t a = 0; a < MatchSpec::GetNumAlliances(); ++a) {
        // With two rounds to win, wins of 2 and 1 leave one winner, alliance 0; wins of 2 and 2
        // leave two and lead to a redo.
        if (pStats->GetAllianceRoundWins(a) < MatchSpec::GetRoundsToWin()) continue;
        ++nWinners;
        uLastWinner = a;
    }
    if (nWinners > 1) {
        Signal(kSignal_Redo);
    } else if (nWinners == 1) {
        if (TallyMan* pTallies = TallyMan::GetInstance()) pTallies->SetMatchWinner(static_cast<int32_t>(uLastWinner));
        // The value is an alliance index, stored before the signal so that whoever sees
        // kSignal_Done finds the winner.
        pStats->SetWinnerTeam(static_cast<int32_t>(uLastWinner));
        Signal(kSignal_Done);
    } else if (pStats->GetNobodyWon()) {
        Signal(kSignal_Done);
    }
    return 33;
}
