#pragma once
// The match's statistics: the rounds each alliance has won, the winner, the match story, the
// elapsed match time and the flags the round logic and the round-end screens set.
//
// A singleton entity of the match (GetInstance answers null while there is none). Its live state
// is one 32-byte run, then the task object's flag.

#include "Grubs/Flow/MatchFlowClassIds.h"
#include "Grubs/Game/BaseEntity.h"
#include "Grubs/Game/PropertyArray.h"

#include "XBase/QelLiveLevel.h"

#include <cstddef>
#include <cstdint>

struct BaseMatchStatsLive
{
    uint32_t m_MatchStory;
    PropertyArray<uint32_t, 4> m_RoundWins;  // by alliance
    int32_t m_WinnerTeam;                    // -1: none
    uint32_t m_ElapsedMatchTime;             // ms, + 33 every update
    uint8_t m_NobodyWon;
    uint8_t m_ScreenFlagA;
    uint8_t m_ScreenFlagB;                   // the round logic reads it
    uint8_t m_Pad31;                         // always 0
};

static_assert(offsetof(BaseMatchStatsLive, m_NobodyWon) == 28);
static_assert(offsetof(BaseMatchStatsLive, m_Pad31) == 31);

class BaseMatchStats : public QelLiveLevel<BaseEntity, BaseMatchStatsLive, 32>
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    BaseMatchStats();
    ~BaseMatchStats() override;

    static BaseMatchStats* GetInstance() { return c_pTheInstance; }

    // Adds 33 to the elapsed match time; answers 33.
    uint32_t LogicalUpdate(uint32_t uGameClock) override;

    // Both report an alliance the match specification does not have
    // ("AllianceIndex < MatchSpec::GetNumAlliances()"); the count still stays within its table.
    uint32_t GetAllianceRoundWins(uint32_t AllianceIndex) const;
    void AddAllianceRoundWin(uint32_t AllianceIndex);

    uint32_t GetMatchStory() const { return m_live.m_MatchStory; }
    void SetMatchStory(uint32_t uStoryId) { m_live.m_MatchStory = uStoryId; }
    int32_t GetWinnerTeam() const { return m_live.m_WinnerTeam; }
    void SetWinnerTeam(int32_t nValue) { m_live.m_WinnerTeam = nValue; }
    uint32_t GetElapsedMatchTime() const { return m_live.m_ElapsedMatchTime; }
    bool GetNobodyWon() const { return m_live.m_NobodyWon != 0; }
    void SetNobodyWon(bool bValue) { m_live.m_NobodyWon = bValue ? 1 : 0; }
    uint8_t GetScreenFlagA() const { return m_live.m_ScreenFlagA; }
    void SetScreenFlagA(uint8_t uValue) { m_live.m_ScreenFlagA = uValue; }
    uint8_t GetScreenFlagB() const { return m_live.m_ScreenFlagB; }
    void SetScreenFlagB(uint8_t uValue) { m_live.m_ScreenFlagB = uValue; }

private:
    static inline BaseMatchStats* c_pTheInstance = nullptr;
};
