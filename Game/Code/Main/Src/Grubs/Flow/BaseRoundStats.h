#pragma once
// Counts and times of the round being played: turns played by the round and by each team, the
// round time, each team's fastest time, the round's wind and time of day, per-team and
// per-creature tables kept for the round enders, the HUD and the AI, and the credits each gamer
// received.
//
// A singleton entity of the round (GetInstance answers null while there is none). Its live state
// is one 544-byte run, then the task object's flag. Every table is a checked array.

#include "Grubs/Flow/MatchFlowClassIds.h"
#include "Grubs/Game/BaseEntity.h"
#include "Grubs/Game/PropertyArray.h"

#include "XBase/QelLiveLevel.h"
#include "XBase/QelTypes.h"
#include "XMath/XVector2.h"

#include <cstddef>
#include <cstdint>

namespace QelScript {
class Stack;
}

struct BaseRoundStatsLive
{
    static constexpr uint32_t kTeams = 4;
    static constexpr uint32_t kGrubsPerTeam = 16;
    static constexpr uint32_t kCreditSlots = 4;

    int32_t m_RoundStory;
    uint32_t m_RoundTimeLeft;      // ms
    uint32_t m_ElapsedRoundTime;   // ms, + 33 every update
    uint32_t m_GameTurns;          // 1 during the round's first turn
    PropertyArray<uint32_t, kTeams> m_TeamTurns;
    int32_t m_TeamWord;
    int32_t m_WinningAlliance;     // -1: none yet, or a draw
    PropertyArray<uint32_t, kTeams> m_TeamHealth;
    PropertyArray<uint32_t, kTeams> m_TeamDisplayValues;
    PropertyArray<int32_t, kTeams * kGrubsPerTeam> m_GrubValues;  // team * 16 + index
    PropertyArray<uint8_t, kTeams * kGrubsPerTeam> m_GrubFlags;   // team * 16 + index
    PropertyArray<float, kTeams> m_TimeUsed;                     // seconds
    PropertyArray<uint8_t, kTeams> m_FastestTimeValid;
    PropertyArray<float, kTeams> m_FastestTime;                  // seconds
    PropertyArray<uint32_t, kTeams> m_Reserved;
    int32_t m_ForcedWinner;        // a team; -1: none
    uint32_t m_WindPower;
    uint32_t m_WindDirection;
    PropertyArray<float, 2> m_LandscapeSize;  // width, height
    uint8_t m_FrameFlag;
    uint8_t m_Pad465[3];           // always 0
    uint32_t m_SpareWordA;
    PropertyArray<uint32_t, kTeams> m_EliminationTurn;  // ~0u: not eliminated
    PropertyArray<uint32_t, kCreditSlots * 2> m_CreditKeys;  // gamer codes, low word first; (0, 0) free
    PropertyArray<uint32_t, kCreditSlots> m_CreditValues;
    float m_TimeOfDay;
    uint32_t m_SpareWordB;
};

static_assert(offsetof(BaseRoundStatsLive, m_GrubValues) == 72);
static_assert(offsetof(BaseRoundStatsLive, m_ForcedWinner) == 444);
static_assert(offsetof(BaseRoundStatsLive, m_FrameFlag) == 464);
static_assert(offsetof(BaseRoundStatsLive, m_Pad465) == 465);
static_assert(offsetof(BaseRoundStatsLive, m_SpareWordA) == 468);
static_assert(offsetof(BaseRoundStatsLive, m_CreditKeys) == 488);
static_assert(offsetof(BaseRoundStatsLive, m_TimeOfDay) == 536);

class BaseRoundStats : public QelLiveLevel<BaseEntity, BaseRoundStatsLive, 544>
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    // The round's wind and time of day come from the current round of the match specification.
    BaseRoundStats();
    ~BaseRoundStats() override;

    static BaseRoundStats* GetInstance() { return c_pTheInstance; }

    // Adds 33 to the elapsed round time; answers 33.
    uint32_t LogicalUpdate(uint32_t uGameClock) override;

    int32_t GetRoundStory() const { return m_live.m_RoundStory; }
    void SetRoundStory(int32_t nValue) { m_live.m_RoundStory = nValue; }
    uint32_t GetRoundTimeLeft() const { return m_live.m_RoundTimeLeft; }
    void SetRoundTimeLeft(uint32_t uValue) { m_live.m_RoundTimeLeft = uValue; }
    uint32_t GetElapsedRoundTime() const { return m_live.m_ElapsedRoundTime; }
    void SetElapsedRoundTime(uint32_t uValue) { m_live.m_ElapsedRoundTime = uValue; }
    uint32_t GetGameTurns() const { return m_live.m_GameTurns; }
    void SetGameTurns(uint32_t uValue) { m_live.m_GameTurns = uValue; }
    void AddGameTurn() { ++m_live.m_GameTurns; }
    void AddTeamTurn(uint32_t uTeamIndex) { ++m_live.m_TeamTurns[uTeamIndex]; }
    uint32_t GetTeamTurns(uint32_t uTeamIndex) const { return m_live.m_TeamTurns[uTeamIndex]; }
    int32_t GetTeamWord() const { return m_live.m_TeamWord; }
    void SetTeamWord(int32_t nValue) { m_live.m_TeamWord = nValue; }
    int32_t GetWinningAlliance() const { return m_live.m_WinningAlliance; }
    void SetWinningAlliance(int32_t nValue) { m_live.m_WinningAlliance = nValue; }

    uint32_t GetTeamHealth(uint32_t uTeamIndex) const { return m_live.m_TeamHealth[uTeamIndex]; }
    // A team whose health drops to 0 for the first time is eliminated on the current game turn.
    void SetTeamHealth(uint32_t uTeamIndex, uint32_t uHealth);
    uint32_t GetEliminationTurn(uint32_t uTeamIndex) const { return m_live.m_EliminationTurn[uTeamIndex]; }
    uint32_t GetTeamDisplayValue(uint32_t uTeamIndex) const { return m_live.m_TeamDisplayValues[uTeamIndex]; }
    void SetTeamDisplayValue(uint32_t uTeamIndex, uint32_t uValue) { m_live.m_TeamDisplayValues[uTeamIndex] = uValue; }
    int32_t GetGrubValue(uint32_t uTeamIndex, uint32_t uUnit) const { return m_live.m_GrubValues[GrubSlot(uTeamIndex, uUnit)]; }
    void SetGrubValue(uint32_t uTeamIndex, uint32_t uUnit, int32_t nValue)
    {
        m_live.m_GrubValues[GrubSlot(uTeamIndex, uUnit)] = nValue;
    }
    uint8_t GetGrubFlag(uint32_t uTeamIndex, uint32_t uUnit) const { return m_live.m_GrubFlags[GrubSlot(uTeamIndex, uUnit)]; }
    void SetGrubFlag(uint32_t uTeamIndex, uint32_t uUnit, uint8_t uValue)
    {
        m_live.m_GrubFlags[GrubSlot(uTeamIndex, uUnit)] = uValue;
    }

    float GetTimeUsed(uint32_t uTeamIndex) const { return m_live.m_TimeUsed[uTeamIndex]; }
    void SetTimeUsed(uint32_t uTeamIndex, float fSeconds) { m_live.m_TimeUsed[uTeamIndex] = fSeconds; }
    bool IsFastestTimeValid(uint32_t uTeamIndex) const { return m_live.m_FastestTimeValid[uTeamIndex] != 0; }
    // Reports "IsFastestTimeValid(uTeamIndex)" for a team without one, and answers the stored value.
    float GetFastestTime(uint32_t uTeamIndex) const;
    // Reports a time slower than the team's valid earlier one, and stores it all the same.
    void SetFastestTime(uint32_t uTeamIndex, float fFastestTime);
    bool AnyFastestTimeValid() const;
    // The team with the lowest valid time, the lower team on a tie; -1 (reported) without one.
    int32_t GetFastestTeam() const;

    uint32_t GetReserved(uint32_t uIndex) const { return m_live.m_Reserved[uIndex]; }
    // The team's full health: the most it has held this round, which the creature manager keeps
    // in the team's reserved word.
    uint32_t GetFullTeamHealth(uint32_t uTeamIndex) const { return m_live.m_Reserved[uTeamIndex]; }
    void SetReserved(uint32_t uIndex, uint32_t uValue) { m_live.m_Reserved[uIndex] = uValue; }
    int32_t GetForcedWinner() const { return m_live.m_ForcedWinner; }
    void SetForcedWinner(int32_t nTeamIndex) { m_live.m_ForcedWinner = nTeamIndex; }
    uint32_t GetWindPower() const { return m_live.m_WindPower; }
    void SetWindPower(uint32_t uValue) { m_live.m_WindPower = uValue; }
    uint32_t GetWindDirection() const { return m_live.m_WindDirection; }
    void SetWindDirection(uint32_t uValue) { m_live.m_WindDirection = uValue; }
    XVector2f GetLandscapeSize() const { return {m_live.m_LandscapeSize[0], m_live.m_LandscapeSize[1]}; }
    void SetLandscapeSize(const XVector2f& size)
    {
        m_live.m_LandscapeSize[0] = size.x;
        m_live.m_LandscapeSize[1] = size.y;
    }
    uint8_t GetFrameFlag() const { return m_live.m_FrameFlag; }
    void SetFrameFlag(uint8_t uValue) { m_live.m_FrameFlag = uValue; }
    float GetTimeOfDay() const { return m_live.m_TimeOfDay; }
    void SetTimeOfDay(float fValue) { m_live.m_TimeOfDay = fValue; }

    // Credits by 64-bit gamer code: added to the gamer's slot, or to the first free slot for a new
    // gamer (nothing when all four hold others); 0 for a gamer not in the table.
    void AddCredits(uint64_t uGamerCode, uint32_t uAmount);
    uint32_t GetCredits(uint64_t uGamerCode) const;
    uint64_t GetCreditGamer(uint32_t uSlot) const;
    uint32_t GetCreditValue(uint32_t uSlot) const { return m_live.m_CreditValues[uSlot]; }

    // Script hooks (frames with their names attached) and their thunks.
    HRESULT ScriptGetRoundTimeHook(QelScript::Stack& stack);  // "time": whole seconds left
    HRESULT ScriptGetTeamTurnHook(QelScript::Stack& stack);   // "team_index" -> "turns"
    HRESULT ScriptGetGameTurnHook(QelScript::Stack& stack);   // "turns"
    static HRESULT ScriptGetRoundTimeHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptGetTeamTurnHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptGetGameTurnHookThunk(QelScript::Stack& stack);

private:
    static int64_t GrubSlot(uint32_t uTeamIndex, uint32_t uUnit)
    {
        // A unit beyond a team's 16 must not reach the next team's entries.
        return uUnit < BaseRoundStatsLive::kGrubsPerTeam ? int64_t{uTeamIndex} * BaseRoundStatsLive::kGrubsPerTeam + uUnit
                                                         : -1;
    }

    static inline BaseRoundStats* c_pTheInstance = nullptr;
};
