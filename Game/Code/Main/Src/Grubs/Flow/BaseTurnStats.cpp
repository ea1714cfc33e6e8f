/*
 * Holds the state of the turn being played, chooses its wind and gives scripts access to part of
 * it. Other code fills the live block through setters, and the few with a valid range assert it
 * before storing. Script calls enter through static thunks, which hand a member hook to
 * CallFlowScriptHook. Ending a turn from a script goes through the BaseTurnEnder instance, while
 * the delayed end is just a flag stored here.
 */
#include "Grubs/Flow/BaseTurnStats.h"

#include "Grubs/Flow/BaseTurnEnder.h"
#include "Grubs/Flow/FlowScriptHook.h"
#include "Grubs/Match/MatchSpec.h"

#include "QelScript/QelScript.h"
#include "QelScript/Stack.h"
#include "XBase/QelAssert.h"
#include "app/TaskManager.h"

GRUBS_IMPLEMENT_TASK_CLASS(BaseTurnStats, BaseEntity, XEntityClass, &CLSID_BaseTurnStats);

BaseTurnStats::BaseTurnStats()
{
    m_live.m_TurnStory = -1;
    // Until a time is set, GetTurnTimeSeconds gives 0.999 and the script hook gives 1, because
    // integer division takes -1 / 1000 to 0.
    m_live.m_TurnTime = -1;
    m_live.m_SpareWord = -1;
    m_live.m_RetreatTime = 5.0f;
    m_live.m_ClockRunning = 1;

    QELASSERT(c_pTheInstance == 0);
    c_pTheInstance = this;
}

BaseTurnStats::~BaseTurnStats()
{
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

void BaseTurnStats::ChooseWind(uint32_t uStrength, uint32_t uDirection)
{
    // Returns before any draw, so a round without wind does not advance the logical random
    // sequence.
    if (!MatchSpec::GetCurrentRoundWindEnabled()) {
        m_live.m_Wind = 0.0f;
        return;
    }
    TaskManager* pTasks = TaskManager::GetInstance();
    QELASSERT(pTasks != 0);

    float fSign = 0.0f;
    switch (uDirection) {
        // A draw above 0.5 gives a positive sign; exactly 0.5, or no task manager, gives a
        // negative one. This draw has to stay ahead of the strength's, or the same random sequence
        // would yield different winds.
        case 0: fSign = pTasks && pTasks->LogicalRandomFloat() > 0.5f ? 1.0f : -1.0f; break;
        case 1: fSign = 1.0f; break;
        case 2: fSign = -1.0f; break;
        // After the report the sign is still 0, so an unknown direction gives no wind at any
        // strength.
        default: QELASSERT(false); break;
    }

    float fStrength = 1.0f;
    switch (uStrength) {
        // A draw of 3 gives 0.75, which with a negative sign becomes a wind of -0.75. A draw of 0
        // is a calm turn even though wind is enabled.
        case 0: fStrength = 0.25f * static_cast<float>(pTasks ? pTasks->LogicalRandomBelow(5) : 0); break;
        case 1: fStrength = 0.25f; break;
        case 2: fStrength = 0.5f; break;
        case 3: fStrength = 0.75f; break;
        case 4: fStrength = 1.0f; break;
        // An unknown strength keeps the starting value of 1.0, which is full wind.
        default: QELASSERT(false); break;
    }
    m_live.m_Wind = fSign * fStrength;
}

float BaseTurnStats::GetTurnTimeSeconds() const
{
    // Keeps the fraction, unlike the script hook: 4500 ms gives 5.5 here and 5 there.
    return static_cast<float>(m_live.m_TurnTime) / 1000.0f + 1.0f;
}

void BaseTurnStats::SetCurrentTeam(uint32_t uTeamIndex)
{
    // ~0u is accepted because it stands for no current team.
    QELASSERT((uTeamIndex < kMaxTeamsPerRound) || (uTeamIndex == ~0u));
    m_live.m_CurrentTeam = uTeamIndex;
}

void BaseTurnStats::SetCurrentGrub(uint32_t uGrubIndex)
{
    QELASSERT(uGrubIndex < kMaxGrubsPerRound);
    m_live.m_CurrentGrub = uGrubIndex;
}

void BaseTurnStats::SetCurrentUnit(uint32_t UnitIndex)
{
    QELASSERT(UnitIndex < kMaxGrubsPerRound);
    m_live.m_CurrentUnit = UnitIndex;
}

// ---- Script hooks ------------------------------------------------------------------------------

HRESULT BaseTurnStats::ScriptGetTurnTimeHook(QelScript::Stack& stack)
{
    static const uint32_t c_uTime = QelScript::HashName("time");
    // The added second makes a countdown show 1 during its last 999 ms; at 0 ms it still shows 1.
    return stack[c_uTime].SetSint(m_live.m_TurnTime / 1000 + 1);
}

HRESULT BaseTurnStats::ScriptGetCurrentGrubHook(QelScript::Stack& stack)
{
    static const uint32_t c_uUnit = QelScript::HashName("unit_index");
    // Answers the index within the team, not the creature id that GetCurrentGrub returns.
    return stack[c_uUnit].SetScalar(m_live.m_CurrentUnit);
}

HRESULT BaseTurnStats::ScriptGetCurrentTeamHook(QelScript::Stack& stack)
{
    static const uint32_t c_uTeam = QelScript::HashName("team_index");
    // With no current team the script receives ~0u, so it must check the value before using it as
    // an index.
    return stack[c_uTeam].SetScalar(m_live.m_CurrentTeam);
}

// Succeeds even when there is no turn ender; the request is then dropped, not kept for later.
HRESULT BaseTurnStats::ScriptForceEndTurnHook(QelScript::Stack&)
{
    if (BaseTurnEnder* pEnder = BaseTurnEnder::GetInstance()) pEnder->Signal(kSignal_Done);
    return S_OK;
}

HRESULT BaseTurnStats::ScriptEnableDelayedEndOfTurnHook(QelScript::Stack&)
{
    // Ends nothing by itself. The flag stays set until the disable hook or SetDelayedEndOfTurn
    // clears it.
    m_live.m_DelayedEndOfTurn = 1;
    return S_OK;
}

HRESULT BaseTurnStats::ScriptDisableDelayedEndOfTurnHook(QelScript::Stack&)
{
    m_live.m_DelayedEndOfTurn = 0;
    return S_OK;
}

HRESULT BaseTurnStats::ScriptGetTurnTimeHookThunk(QelScript::Stack& stack)
{
    static const uint32_t c_names[] = {QelScript::HashName("time")};
    return CallFlowScriptHook(stack, "ScriptGetTurnTimeHookThunk", "BaseTurnStats", c_names, 1,
                              &BaseTurnStats::ScriptGetTurnTimeHook);
}

HRESULT BaseTurnStats::ScriptGetCurrentGrubHookThunk(QelScript::Stack& stack)
{
    static const uint32_t c_names[] = {QelScript::HashName("unit_index")};
    return CallFlowScriptHook(stack, "ScriptGetCurrentGrubHookThunk", "BaseTurnStats", c_names, 1,
                              &BaseTurnStats::ScriptGetCurrentGrubHook);
}

HRESULT BaseTurnStats::ScriptGetCurrentTeamHookThunk(QelScript::Stack& stack)
{
    static const uint32_t c_names[] = {QelScript::HashName("team_index")};
    return CallFlowScriptHook(stack, "ScriptGetCurrentTeamHookThunk", "BaseTurnStats", c_names, 1,
                              &BaseTurnStats::ScriptGetCurrentTeamHook);
}

HRESULT BaseTurnStats::ScriptForceEndTurnHookThunk(QelScript::Stack& stack)
{
    // The hook neither reads nor writes the stack, so the name list is null with a count of 0.
    return CallFlowScriptHook(stack, "ScriptForceEndTurnHookThunk", "BaseTurnStats", nullptr, 0,
                              &BaseTurnStats::ScriptForceEndTurnHook);
}

HRESULT BaseTurnStats::ScriptEnableDelayedEndOfTurnHookThunk(QelScript::Stack& stack)
{
    return CallFlowScriptHook(stack, "ScriptEnableDelayedEndOfTurnHookThunk", "BaseTurnStats", nullptr, 0,
                              &BaseTurnStats::ScriptEnableDelayedEndOfTurnHook);
}

HRESULT BaseTurnStats::ScriptDisableDelayedEndOfTurnHookThunk(QelScript::Stack& stack)
{
    return CallFlowScriptHook(stack, "ScriptDisableDelayedEndOfTurnHookThunk", "BaseTurnStats", nullptr, 0,
                              &BaseTurnStats::ScriptDisableDelayedEndOfTurnHook);
}
