/*
 * Counts match time in fixed steps of 33 per update run, not from a clock, so the time stands
 * still while updates are withheld.
 */
#include "Grubs/Flow/BaseMatchStats.h"

#include "Grubs/Match/MatchSpec.h"

#include "XBase/QelAssert.h"

GRUBS_IMPLEMENT_TASK_CLASS(BaseMatchStats, BaseEntity, XEntityClass, &CLSID_BaseMatchStats);

BaseMatchStats::BaseMatchStats()
{
    // Zero is a valid index, so no winner needs -1.
    m_live.m_WinnerTeam = -1;

    QELASSERT(c_pTheInstance == 0);
    c_pTheInstance = this;
}

BaseMatchStats::~BaseMatchStats()
{
    // An object that is not the registered one leaves the pointer alone.
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

uint32_t BaseMatchStats::LogicalUpdate(uint32_t)
{
    m_live.m_ElapsedMatchTime += 33;
    return 33;
}

uint32_t BaseMatchStats::GetAllianceRoundWins(uint32_t AllianceIndex) const
{
    QELASSERT(AllianceIndex < MatchSpec::GetNumAlliances());
    return m_live.m_RoundWins[AllianceIndex];
}

void BaseMatchStats::AddAllianceRoundWin(uint32_t AllianceIndex)
{
    QELASSERT(AllianceIndex < MatchSpec::GetNumAlliances());
    ++m_live.m_RoundWins[AllianceIndex];
}
