#pragma once
// The state of the current turn: whose turn it is (team, creature and its index in the team), the
// turn's wind and time, the water level, and the flags and positions the turn logic keeps for the
// turn. Almost every game system asks it whose turn it is.
//
// A singleton entity of the round (GetInstance answers null while there is none). Everything but
// the second position is live state: one 76-byte run, then the task object's flag.

#include "Grubs/Flow/MatchFlowClassIds.h"
#include "Grubs/Game/BaseEntity.h"
#include "Grubs/Game/PropertyArray.h"

#include "XBase/QelLiveLevel.h"
#include "XBase/QelTypes.h"
#include "XMath/XVector3.h"

#include <cstddef>
#include <cstdint>

namespace QelScript {
class Stack;
}

struct BaseTurnStatsLive
{
    uint32_t m_TurnNumber;         // + 1 at every turn start
    int32_t m_TurnStory;           // the turn's story; -1 for none
    int32_t m_TurnTime;            // ms of turn time left; 0: run out
    uint32_t m_CurrentTeam;        // ~0u: none
    uint32_t m_CurrentGrub;        // the creature id
    uint32_t m_CurrentUnit;        // its index in the team
    int32_t m_SpareWord;
    float m_Wind;                  // -1 to 1
    float m_WaterLevel;            // world units
    float m_TargetWaterLevel;      // a water rise moves the level towards it
    uint8_t m_LeaveHotSeat;
    uint8_t m_InHotSeat;
    PropertyArray<uint8_t, 2> m_TurnFlags;
    uint8_t m_Busy;
    PropertyArray<uint8_t, 2> m_Damaged;
    uint8_t m_RetreatAsked;
    float m_RetreatTime;           // seconds
    PropertyArray<uint8_t, 2> m_ActionFlags;
    uint8_t m_DelayedEndOfTurn;
    uint8_t m_Pad55;               // always 0
    XVector3f m_TurnPosition;
    uint32_t m_IdleTime;           // ms
    uint8_t m_StartFlag;
    uint8_t m_ClockRunning;
    uint8_t m_TurnOver;
    uint8_t m_Pad75;               // always 0
};

static_assert(offsetof(BaseTurnStatsLive, m_LeaveHotSeat) == 40);
static_assert(offsetof(BaseTurnStatsLive, m_RetreatTime) == 48);
static_assert(offsetof(BaseTurnStatsLive, m_Pad55) == 55);
static_assert(offsetof(BaseTurnStatsLive, m_TurnPosition) == 56);
static_assert(offsetof(BaseTurnStatsLive, m_StartFlag) == 72);
static_assert(offsetof(BaseTurnStatsLive, m_Pad75) == 75);

class BaseTurnStats : public QelLiveLevel<BaseEntity, BaseTurnStatsLive, 76>
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    BaseTurnStats();
    ~BaseTurnStats() override;

    static BaseTurnStats* GetInstance() { return c_pTheInstance; }

    // The turn's wind from a strength (0 a random quarter step, 1 to 4 a quarter each) and a
    // direction (0 random, 1 positive, 2 negative); 0 while the current round has no wind. The
    // random draws come from the logical generator, the sign's first.
    void ChooseWind(uint32_t uStrength, uint32_t uDirection);
    // Turn time left in seconds: ms / 1000 + 1.
    float GetTurnTimeSeconds() const;

    // Each setter stores the value even when it reports it: readers index their tables through
    // checked arrays.
    void SetCurrentTeam(uint32_t uTeamIndex);  // below 4, or ~0u
    void SetCurrentGrub(uint32_t uGrubIndex);  // below 16
    void SetCurrentUnit(uint32_t UnitIndex);   // below 16
    uint32_t GetCurrentTeam() const { return m_live.m_CurrentTeam; }
    uint32_t GetCurrentGrub() const { return m_live.m_CurrentGrub; }
    uint32_t GetCurrentUnit() const { return m_live.m_CurrentUnit; }

    uint32_t GetTurnNumber() const { return m_live.m_TurnNumber; }
    void SetTurnNumber(uint32_t uValue) { m_live.m_TurnNumber = uValue; }
    int32_t GetTurnStory() const { return m_live.m_TurnStory; }
    void SetTurnStory(int32_t nValue) { m_live.m_TurnStory = nValue; }
    int32_t GetTurnTime() const { return m_live.m_TurnTime; }
    void SetTurnTime(int32_t nValue) { m_live.m_TurnTime = nValue; }
    int32_t GetSpareWord() const { return m_live.m_SpareWord; }
    void SetSpareWord(int32_t nValue) { m_live.m_SpareWord = nValue; }
    float GetWind() const { return m_live.m_Wind; }
    void SetWind(float fValue) { m_live.m_Wind = fValue; }
    float GetWaterLevel() const { return m_live.m_WaterLevel; }
    void SetWaterLevel(float fValue) { m_live.m_WaterLevel = fValue; }
    float GetTargetWaterLevel() const { return m_live.m_TargetWaterLevel; }
    void SetTargetWaterLevel(float fValue) { m_live.m_TargetWaterLevel = fValue; }
    uint8_t GetLeaveHotSeat() const { return m_live.m_LeaveHotSeat; }
    void SetLeaveHotSeat(uint8_t uValue) { m_live.m_LeaveHotSeat = uValue; }
    uint8_t GetInHotSeat() const { return m_live.m_InHotSeat; }
    void SetInHotSeat(uint8_t uValue) { m_live.m_InHotSeat = uValue; }
    uint8_t GetTurnFlag(uint32_t uIndex) const { return m_live.m_TurnFlags[uIndex]; }
    void SetTurnFlag(uint32_t uIndex, uint8_t uValue) { m_live.m_TurnFlags[uIndex] = uValue; }
    uint8_t GetBusy() const { return m_live.m_Busy; }
    void SetBusy(uint8_t uValue) { m_live.m_Busy = uValue; }
    uint8_t GetDamaged(uint32_t uIndex) const { return m_live.m_Damaged[uIndex]; }
    void SetDamaged(uint32_t uIndex, uint8_t uValue) { m_live.m_Damaged[uIndex] = uValue; }
    uint8_t GetRetreatAsked() const { return m_live.m_RetreatAsked; }
    void SetRetreatAsked(uint8_t uValue) { m_live.m_RetreatAsked = uValue; }
    float GetRetreatTime() const { return m_live.m_RetreatTime; }
    void SetRetreatTime(float fValue) { m_live.m_RetreatTime = fValue; }
    uint8_t GetActionFlag(uint32_t uIndex) const { return m_live.m_ActionFlags[uIndex]; }
    void SetActionFlag(uint32_t uIndex, uint8_t uValue) { m_live.m_ActionFlags[uIndex] = uValue; }
    uint8_t GetDelayedEndOfTurn() const { return m_live.m_DelayedEndOfTurn; }
    void SetDelayedEndOfTurn(uint8_t uValue) { m_live.m_DelayedEndOfTurn = uValue; }
    const XVector3f& GetTurnPosition() const { return m_live.m_TurnPosition; }
    void SetTurnPosition(const XVector3f& position) { m_live.m_TurnPosition = position; }
    uint32_t GetIdleTime() const { return m_live.m_IdleTime; }
    void SetIdleTime(uint32_t uValue) { m_live.m_IdleTime = uValue; }
    uint8_t GetStartFlag() const { return m_live.m_StartFlag; }
    void SetStartFlag(uint8_t uValue) { m_live.m_StartFlag = uValue; }
    uint8_t GetClockRunning() const { return m_live.m_ClockRunning; }
    void SetClockRunning(uint8_t uValue) { m_live.m_ClockRunning = uValue; }
    uint8_t GetTurnOver() const { return m_live.m_TurnOver; }
    void SetTurnOver(uint8_t uValue) { m_live.m_TurnOver = uValue; }
    // Not live state: the camera arbiter writes it, the director and scripts read it.
    const XVector3f& GetSecondPosition() const { return m_SecondPosition; }
    void SetSecondPosition(const XVector3f& position) { m_SecondPosition = position; }

    // Script hooks (frames with their names attached) and their thunks.
    HRESULT ScriptGetTurnTimeHook(QelScript::Stack& stack);      // "time": whole seconds left
    HRESULT ScriptGetCurrentGrubHook(QelScript::Stack& stack);   // "unit_index"
    HRESULT ScriptGetCurrentTeamHook(QelScript::Stack& stack);   // "team_index"
    HRESULT ScriptForceEndTurnHook(QelScript::Stack& stack);     // the turn ender's kSignal_Done
    HRESULT ScriptEnableDelayedEndOfTurnHook(QelScript::Stack& stack);
    HRESULT ScriptDisableDelayedEndOfTurnHook(QelScript::Stack& stack);
    static HRESULT ScriptGetTurnTimeHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptGetCurrentGrubHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptGetCurrentTeamHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptForceEndTurnHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptEnableDelayedEndOfTurnHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptDisableDelayedEndOfTurnHookThunk(QelScript::Stack& stack);

private:
    static inline BaseTurnStats* c_pTheInstance = nullptr;

    XVector3f m_SecondPosition{};
};
