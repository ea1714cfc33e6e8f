/*
 * Holds the round's counters and per-team tables in one live block and serves them to C++ callers
 * and scripts. The constructor sets the starting values and registers the object as the single
 * instance that GetInstance returns. LogicalUpdate advances just the elapsed time; the time left,
 * the turn counts and the other values change when callers use the setters. A script call enters
 * through a static thunk, which passes the hook and its names to CallFlowScriptHook, and the hook
 * then exchanges values through named stack entries.
 */
#include "Grubs/Flow/BaseRoundStats.h"

#include "Grubs/Flow/FlowScriptHook.h"
#include "Grubs/Match/MatchSpec.h"

#include "QelScript/QelScript.h"
#include "QelScript/Stack.h"
#include "XBase/QelAssert.h"

GRUBS_IMPLEMENT_TASK_CLASS(BaseRoundStats, BaseEntity, XEntityClass, &CLSID_BaseRoundStats);

BaseRoundStats::BaseRoundStats()
{
    // 300000 ms is five minutes, so ScriptGetRoundTimeHook reports 300 until SetRoundTimeLeft is
    // called.
    m_live.m_RoundTimeLeft = 300000;
    m_live.m_TeamWord = -1;
    m_live.m_WinningAlliance = -1;
    m_live.m_ForcedWinner = -1;
    // SetTeamHealth compares with ~0u to see whether a team already has an elimination turn, so
    // this fill must come before any health is set.
    m_live.m_EliminationTurn.Fill(~0u);
    // Read once here, so the match specification must already be on the right round when this
    // object is made.
    m_live.m_WindPower = MatchSpec::GetCurrentRoundWindPower();
    m_live.m_WindDirection = MatchSpec::GetCurrentRoundWindDirection();
    m_live.m_TimeOfDay = MatchSpec::GetCurrentRoundTimeOfDay();

    QELASSERT(c_pTheInstance == 0);
    c_pTheInstance = this;
}

BaseRoundStats::~BaseRoundStats()
{
    // A later instance takes over the pointer, so destroying an older one must not unregister its
    // successor.
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

uint32_t BaseRoundStats::LogicalUpdate(uint32_t)
{
    // A fixed step, not a measured one: 30 updates add 990 ms, whatever game clock is passed in.
    m_live.m_ElapsedRoundTime += 33;
    return 33;
}

void BaseRoundStats::SetTeamHealth(uint32_t uTeamIndex, uint32_t uHealth)
{
    m_live.m_TeamHealth[uTeamIndex] = uHealth;
    // Only the first drop to 0 is recorded. A team at 0 on game turn 7 stores 7; if it regains
    // health and reaches 0 again on turn 9, the entry stays 7.
    if (uHealth == 0 && m_live.m_EliminationTurn[uTeamIndex] == ~0u)
        m_live.m_EliminationTurn[uTeamIndex] = m_live.m_GameTurns;
}

float BaseRoundStats::GetFastestTime(uint32_t uTeamIndex) const
{
    QELASSERT(IsFastestTimeValid(uTeamIndex));
    return m_live.m_FastestTime[uTeamIndex];
}

void BaseRoundStats::SetFastestTime(uint32_t uTeamIndex, float fFastestTime)
{
    // A team's first time passes on the left test alone, which also keeps GetFastestTime from
    // reporting a missing time.
    QELASSERT(!IsFastestTimeValid(uTeamIndex) || (fFastestTime <= GetFastestTime(uTeamIndex)));
    m_live.m_FastestTimeValid[uTeamIndex] = 1;
    m_live.m_FastestTime[uTeamIndex] = fFastestTime;
}

bool BaseRoundStats::AnyFastestTimeValid() const
{
    for (uint32_t t = 0; t < BaseRoundStatsLive::kTeams; ++t) {
        if (IsFastestTimeValid(t)) return true;
    }
    return false;
}

int32_t BaseRoundStats::GetFastestTeam() const
{
    int32_t nFastest = -1;
    for (uint32_t t = 0; t < BaseRoundStatsLive::kTeams; ++t) {
        if (!IsFastestTimeValid(t)) continue;
        // The test for -1 comes first so that it is not used as an index. With times 12.5, none,
        // 9.0 and 9.0 the result is 2, since the strict comparison keeps the earlier team.
        if (nFastest < 0 || m_live.m_FastestTime[t] < m_live.m_FastestTime[nFastest]) nFastest = static_cast<int32_t>(t);
    }
    if (nFastest < 0) QelAssertFailed(__FILE__, __LINE__, "IsFastestTimeValid()");
    return nFastest;
}

uint64_t BaseRoundStats::GetCreditGamer(uint32_t uSlot) const
{
    // The slot is widened before doubling, because in 32 bits slot 0x80000000 would wrap round to
    // index 0.
    const uint64_t uLow = m_live.m_CreditKeys[int64_t{uSlot} * 2];
    const uint64_t uHigh = m_live.m_CreditKeys[int64_t{uSlot} * 2 + 1];
    return uLow | (uHigh << 32);
}

// One pass can look for the gamer and for a free slot together: slots fill from the front and none
// is released here, so a gamer is found before the first free slot.
void BaseRoundStats::AddCredits(uint64_t uGamerCode, uint32_t uAmount)
{
    for (uint32_t uSlot = 0; uSlot < BaseRoundStatsLive::kCreditSlots; ++uSlot) {
        const uint64_t uHeld = GetCreditGamer(uSlot);
        if (uHeld == uGamerCode) {
            m_live.m_CreditValues[uSlot] += uAmount;
            return;
        }
        if (uHeld == 0) {
            m_live.m_CreditKeys[uSlot * 2] = static_cast<uint32_t>(uGamerCode);
            m_live.m_CreditKeys[uSlot * 2 + 1] = static_cast<uint32_t>(uGamerCode >> 32);
            m_live.m_CreditValues[uSlot] = uAmount;
            return;
        }
    }
}

uint32_t BaseRoundStats::GetCredits(uint64_t uGamerCode) const
{
    for (uint32_t uSlot = 0; uSlot < BaseRoundStatsLive::kCreditSlots; ++uSlot) {
        if (GetCreditGamer(uSlot) == uGamerCode) return m_live.m_CreditValues[uSlot];
    }
    return 0;
}

// ---- Script hooks ------------------------------------------------------------------------------

HRESULT BaseRoundStats::ScriptGetRoundTimeHook(QelScript::Stack& stack)
{
    static const uint32_t c_uTime = QelScript::HashName("time");
    // Whole seconds, rounded down: 59999 ms gives 59 and 999 ms gives 0.
    return stack[c_uTime].SetScalar(m_live.m_RoundTimeLeft / 1000);
}

HRESULT BaseRoundStats::ScriptGetTeamTurnHook(QelScript::Stack& stack)
{
    static const uint32_t c_uTeam = QelScript::HashName("team_index");
    static const uint32_t c_uTurns = QelScript::HashName("turns");
    uint32_t uTeam = 0;
    const HRESULT hr = stack[c_uTeam].GetUint(uTeam);
    // Without this return, a failed read could go on with uTeam at 0 and answer for team 0.
    if (XFAILED(hr)) return hr;
    // Both limits matter: in a match of two teams, index 2 fails although the table has an entry
    // for it, and the table size bounds the index whatever the match says.
    if (uTeam >= MatchSpec::GetNumTeams() || uTeam >= BaseRoundStatsLive::kTeams) {
        QelScript::ReportFailure("BaseRoundStats::GetNumTeamTurnsPlayed : *** FAILURE ***\n\t...invalid team index\n");
        return E_FAIL;
    }
    return stack[c_uTurns].SetScalar(m_live.m_TeamTurns[uTeam]);
}

HRESULT BaseRoundStats::ScriptGetGameTurnHook(QelScript::Stack& stack)
{
    static const uint32_t c_uTurns = QelScript::HashName("turns");
    return stack[c_uTurns].SetScalar(m_live.m_GameTurns);
}

HRESULT BaseRoundStats::ScriptGetRoundTimeHookThunk(QelScript::Stack& stack)
{
    static const uint32_t c_names[] = {QelScript::HashName("time")};
    return CallFlowScriptHook(stack, "ScriptGetRoundTimeHookThunk", "BaseRoundStats", c_names, 1,
                              &BaseRoundStats::ScriptGetRoundTimeHook);
}

HRESULT BaseRoundStats::ScriptGetTeamTurnHookThunk(QelScript::Stack& stack)
{
    // Holds the name the hook reads and the one it writes; the count passed below must match this
    // array.
    static const uint32_t c_names[] = {QelScript::HashName("team_index"), QelScript::HashName("turns")};
    return CallFlowScriptHook(stack, "ScriptGetTeamTurnHookThunk", "BaseRoundStats", c_names, 2,
                              &BaseRoundStats::ScriptGetTeamTurnHook);
}

HRESULT BaseRoundStats::ScriptGetGameTurnHookThunk(QelScript::Stack& stack)
{
    static const uint32_t c_names[] = {QelScript::HashName("turns")};
    return CallFlowScriptHook(stack, "ScriptGetGameTurnHookThunk", "BaseRoundStats", c_names, 1,
                              &BaseRoundStats::ScriptGetGameTurnHook);
}
