/*
 * Each update runs the base round ender first, then signals the round done once no rival still in
 * play can undercut the fastest time.
 */
#include "Grubs/Flow/RoundEnderFastest.h"

#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Match/MatchSpec.h"

#include <algorithm>

GRUBS_IMPLEMENT_TASK_CLASS(RoundEnderFastest, BaseRoundEnder, XEntityClass, &CLSID_RoundEnderFastest);

uint32_t RoundEnderFastest::LogicalUpdate(uint32_t uGameClock)
{
    BaseRoundEnder::LogicalUpdate(uGameClock);
    const BaseRoundStats* pRound = BaseRoundStats::GetInstance();
    // The base update may already have signalled an end, so this rule acts only while nothing is
    // signalled. A valid fastest time must exist before the team is fetched and used as an index.
    if (!IsSignalled(kSignal_None) || !TeamLogic::GetInstance() || !pRound || !pRound->AnyFastestTimeValid()) return 33;

    const int32_t nFastestTeam = pRound->GetFastestTeam();
    if (!CanFastestTimeBeBeaten(nFastestTeam, pRound->GetFastestTime(static_cast<uint32_t>(nFastestTeam))))
        Signal(kSignal_Done);
    return 33;
}

// A team that has used exactly the fastest time so far cannot beat it any more.
bool RoundEnderFastest::CanFastestTimeBeBeaten(int32_t nFastestTeam, float fFastest) const
{
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    const BaseRoundStats* pRound = BaseRoundStats::GetInstance();
    const uint32_t nTeams = std::min(MatchSpec::GetNumTeams(), kMaxTeamsPerRound);
    for (uint32_t t = 0; t < nTeams; ++t) {
        const int32_t nTeam = static_cast<int32_t>(t);
        if (nTeam == nFastestTeam || pTeams->HasTeamSurrendered(nTeam) || pTeams->CountTurnGrubs(nTeam) == 0) continue;
        // With a fastest time of 12.5, a rival at 12.4 keeps the round open.
        if (pRound->GetTimeUsed(t) < fFastest) return true;
    }
    return false;
}
