#pragma once
// The tallies of the match being played: what each creature and each team did (shots, damage,
// kills, deaths, crates, falls, rope swings), counted for the current turn, folded into the round
// when the turn ends and into the match when the round ends. Creatures, gadgets, payloads, crates,
// physics objects and the flow report their events here; at the end of a round the figures go to
// the reports (TallyReports.h) and the round-end screens ask for the awards.
//
// Every match is tallied by a new manager, which the match logic makes after the match
// statistics. The match logic, the round logic and the turn logic drive its phases: BeginMatch;
// per round ResetRoundTallies, SetPlayStartTime, per turn BeginTurn and EndTurn, then EndRound.
// Close, when a round is given up, suspends it for good: from then on no phase or event has any
// effect (Close and SetPlayStartTime excepted) until a block with the flag clear is restored.
// Events also do nothing while the AI simulates a shot (PhysicsMan's simulation mark).
//
// Creatures are creature slots 0-15, teams 0-3 as the team logic gives them for a slot; the
// current creature is the turn statistics'. A creature, team or index outside its table is
// reported ("(0 <= nIndex) && (nIndex < size)"): a query then answers 0 and an event updates
// nothing, so restored blocks and bad arguments never reach outside the records.
//
// A singleton manager. Live state: one 219292-byte run (the records in order, with the two pads
// of the stored layout as bytes that stay 0), then the task object's flag. The play start and
// round start stamps are engine-clock milliseconds used only by the play-time reports: they stay
// outside the run, and a restore keeps them.

#include "Grubs/Flow/MatchFlowClassIds.h"
#include "Grubs/Flow/TallyCommon.h"
#include "Grubs/Game/BaseManager.h"
#include "Grubs/Game/PropertyArray.h"

#include "XBase/QelLiveLevel.h"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace QelPlatform {
class Gamer;
}

// One tally index's counts of a creature, sixteen words; word 0 is a float.
struct TallyEntry
{
    enum eWord : uint32_t
    {
        kAverage = 0,          // float, reserved: no event changes it
        kEnemyKills = 1,
        kEnemyDamage = 2,
        kFriendlyKills = 3,
        kFriendlyDamage = 4,
        kTurnEnemyDamage = 5,  // folded as a maximum
        kReservedMax = 6,
        kReserved = 7,
        kEnemiesDrowned = 8,
        kMisses = 9,
        kScoutKills = 10,
        kSoldierKills = 11,
        kHeavyKills = 12,
        kScientistKills = 13,
        kUses = 14,
        kFromCrates = 15,
        kWords = 16,
    };

    PropertyArray<uint32_t, kWords> m_Words;
};

// One creature's tallies: an entry per tally index, then 32 summary words (21, 29, 30 and 31 are
// floats).
struct GrubTally
{
    enum eWord : uint32_t
    {
        kReserved = 0,
        kEnemyKills = 1,
        kFriendlyKills = 2,
        kDeaths = 3,
        kEnemiesDrowned = 4,
        kFriendsDrowned = 5,
        kDrowned = 6,
        kEnemyDamage = 7,
        kFriendlyDamage = 8,
        kDamageTaken = 9,  // 9 to 15, by damage cause 0 to 6
        kMisses = 16,
        kTurnsSurvived = 17,
        kTurnsPlayed = 18,
        kDrowningStreak = 19,
        kDrowningTurns = 20,
        kDamagePerTurn = 21,  // float
        kBestTurnDamage = 22,
        kBestTurnKills = 23,
        kCoinCrates = 24,
        kEquipCrates = 25,
        kHealthCrates = 26,
        kCratesDestroyed = 27,
        kCrateHealth = 28,
        kDistanceWalked = 29,  // float
        kDistanceFallen = 30,  // float
        kLongestFall = 31,     // float
        kWords = 32,
    };
    static constexpr uint32_t kDamageCauses = 7;

    PropertyArray<TallyEntry, kTallyIndex_Max> m_Entries;
    PropertyArray<uint32_t, kWords> m_Words;
};

// One team's tallies, twenty-seven words.
struct TeamTally
{
    enum eWord : uint32_t
    {
        kEnemyKills = 0,
        kDeaths = 1,
        kSoldierKills = 2,  // 2 to 5 by the victim's class 1 to 4
        kSentryGunKills = 6,
        kEquipCrates = 7,
        kHealthCrates = 8,
        kMineUses = 9,
        kMonolithUses = 10,
        kPhysicsObjectEvents = 11,  // 11 to 14 by object kind 0 to 3
        kTurnEnemyDamage = 15,      // folded as a maximum
        kEnemiesDrowned = 16,
        kParachuteKills = 17,
        kMostRopeSwings = 18,  // folded as a maximum
        kFireKills = 19,       // death cause 2
        kFallKills = 20,       // death cause 1
        kPoisonGunUses = 21,
        kBisonUses = 22,
        kLightningStrikeUses = 23,
        kCrateStrikeUses = 24,
        kBisonKills = 25,
        kHealthChangesUndone = 26,
        kWords = 27,
    };

    PropertyArray<uint32_t, kWords> m_Words;
};

static_assert(sizeof(TallyEntry) == 64);
static_assert(sizeof(GrubTally) == 4544);
static_assert(sizeof(TeamTally) == 108);

struct TallyManLive
{
    static constexpr uint32_t kGrubs = 16;
    static constexpr uint32_t kTeams = 4;

    uint8_t m_MatchActive;
    uint8_t m_RoundActive;
    uint8_t m_TurnActive;
    uint8_t m_Suspended;
    int32_t m_RoundWinner;  // alliance; -1 none
    int32_t m_MatchWinner;  // alliance; -1 none
    PropertyArray<GrubTally, kGrubs> m_TurnTallies;
    PropertyArray<GrubTally, kGrubs> m_RoundTallies;
    PropertyArray<GrubTally, kGrubs> m_MatchTallies;
    PropertyArray<uint8_t, kTallyIndex_Max> m_PendingMisses;
    PropertyArray<uint8_t, kTallyIndex_Max> m_ParachuteUses;  // the last use was under a parachute
    PropertyArray<uint8_t, kGrubs> m_LastDamageFlags;         // by victim: that use's parachute byte
    uint8_t m_Pad218278[2];                                    // always 0
    PropertyArray<int32_t, kGrubs> m_LastAttackers;           // by victim; -1 none
    PropertyArray<int32_t, kGrubs> m_LastDamageTally;         // by victim; 0 none
    int32_t m_LastKill;                                       // tally index of the turn's last kill
    int32_t m_DecidingKill;                                   // of the kill that decided the round
    uint8_t m_ParachuteOpen;
    uint8_t m_Pad218417[3];                                   // always 0
    uint32_t m_RopeSwings;                                    // of the current rope use
    uint32_t m_ExplodingObjects;                              // physics-object explosions under way
    PropertyArray<TeamTally, kTeams> m_TurnTeams;
    PropertyArray<TeamTally, kTeams> m_RoundTeams;
};

static_assert(offsetof(TallyManLive, m_Pad218278) == 218278);
static_assert(offsetof(TallyManLive, m_LastAttackers) == 218280);
static_assert(offsetof(TallyManLive, m_Pad218417) == 218417);
static_assert(offsetof(TallyManLive, m_RopeSwings) == 218420);
static_assert(offsetof(TallyManLive, m_RoundTeams) == 218860);

class TallyMan : public QelLiveLevel<BaseManager, TallyManLive, 219292>
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    // Round team award kinds (BestGrubInTeamForRoundStat) and overall ones (BestTeamForRoundStat).
    static constexpr uint32_t kGrubAwardKinds = 7;
    static constexpr uint32_t kTeamAwardKinds = 15;
    static constexpr uint32_t kNoTime = 0xFFFFFFFF;

    // Becomes the instance, replacing any earlier one; nothing active, winners -1, no times.
    TallyMan();
    // Leaves the instance alone when it is another manager's.
    ~TallyMan() override;

    static TallyMan* GetInstance() { return c_pTheInstance; }

    // The engine clock the stamps read (milliseconds); null restores Win32Timer's. Answers the
    // previous one.
    using Clock = uint32_t (*)();
    static Clock SetClock(Clock pfnClock);

    // ---- Phases -----------------------------------------------------------------------------
    void Close();
    void BeginMatch();
    void ResetRoundTallies();
    void BeginTurn();
    // Counts the turn, the survivors and the misses, and folds the turn into the round.
    void EndTurn();
    // Ends the turn, reports the round (unless "?AutoExec" or "?ScriptEditor" is set or the round's
    // play mode is 5) and folds the round into the match.
    void EndRound();
    void SetRoundWinner(int32_t nAlliance);
    void SetMatchWinner(int32_t nAlliance);
    void SetPlayStartTime();

    // ---- Events -----------------------------------------------------------------------------
    void OnGadgetUsed(int32_t nGrub, int32_t nEquip);
    // Amounts above 0 count.
    void OnDamageDealt(int32_t nAttacker, int32_t nVictim, int32_t nAmount, int32_t nTallyIndex);
    void OnDamageDealtByEquip(int32_t nAttacker, int32_t nVictim, int32_t nAmount, int32_t nEquip);
    void SetDamageSource(int32_t nAttacker, int32_t nVictim, int32_t nTallyIndex);
    void SetDamageSourceByEquip(int32_t nAttacker, int32_t nVictim, int32_t nEquip);
    // Cause 0 to 6 (explosion, fall, fire, poison, drowning, health change, poison between turns).
    void OnDamageTaken(int32_t nVictim, int32_t nAmount, uint32_t uCause);
    void OnDrowningTurn(int32_t nGrub);
    // Cause 0 drowned, 1 a fall, 2 any other death.
    void OnGrubDied(int32_t nVictim, uint32_t uCause);
    void OnHealthCrateCollected(int32_t nGrub, float fHealth);
    void OnEquipCrateCollected(int32_t nGrub, int32_t nEquip);
    void OnCoinCrateCollected(int32_t nGrub);
    // A crate destroyed in the current creature's turn.
    void OnCrateDestroyed();
    void OnDistanceWalked(int32_t nGrub, float fDistance);
    void OnFall(int32_t nGrub, float fDistance);
    void AddRopeSwing();
    void CommitRopeSwings(int32_t nGrub);
    // Kind 0 to 3, for the current creature's team.
    void OnPhysicsObjectEvent(uint32_t uKind);
    // Around a physics object's explosion: damage taken meanwhile is the current creature's.
    void BeginPhysicsObjectExplosion();
    void EndPhysicsObjectExplosion();
    void SetParachuteOpen(bool bOpen);
    void OnHealthChangeUndone();

    // ---- Queries ----------------------------------------------------------------------------
    // 0 while no round is active; else the round's value plus, during a turn, the turn's.
    uint32_t GetTeamTally(int32_t nTeam, uint32_t uWord) const;
    // Over the teams whose local user slot (same number) the gamer holds: the sum, the largest.
    uint32_t TeamTallyForGamer(const QelPlatform::Gamer& pGamer, uint32_t uWord) const;
    // The enemy kills of the round under way credited to the gamer's teams: each finished round's
    // are in the gamer's save by then ("EnemyGrubsKilled").
    uint32_t GetGamerKillTally(const QelPlatform::Gamer& pGamer) const
    {
        return TeamTallyForGamer(pGamer, TeamTally::kEnemyKills);
    }
    uint32_t TeamTallyMaxForGamer(const QelPlatform::Gamer& pGamer, uint32_t uWord) const;
    // A creature's round record.
    uint32_t GetRoundWord(int32_t nGrub, uint32_t uWord) const;
    float GetRoundDistanceWalked(int32_t nGrub) const;
    float GetRoundDistanceFallen(int32_t nGrub) const;
    uint32_t GetRoundDamageTaken(int32_t nGrub) const;
    uint32_t GetRoundCratesCollected(int32_t nGrub) const;
    int32_t GetRoundDamagePerTurn(int32_t nGrub) const;
    // One of the gamer's teams is in the match-winning alliance, which has more than one team.
    bool DidGamerWinAllied(const QelPlatform::Gamer& pGamer) const;
    // The longest drowning streak of the match over the creatures of the gamer's teams.
    uint32_t BestDrowningStreakForGamer(const QelPlatform::Gamer& pGamer) const;

    // ---- Round awards ---------------------------------------------------------------------------
    // The round records are final: no round is active.
    bool ReadyForExtract() const;
    // The team's creature with the best value of the kind (0-6) in the round: the value, the
    // creature's index in the team (the later one on a tie), and whether it reaches the kind's
    // minimum. An unknown kind answers false and leaves the outputs.
    bool BestGrubInTeamForRoundStat(int32_t nTeam, uint32_t uKind, int32_t& nValue, int32_t& nGrubIndex) const;
    // The best team total of the kind (0-14), every team holding it in the mask, and whether it is
    // above 0. An unknown kind answers false and leaves the outputs.
    bool BestTeamForRoundStat(uint32_t uKind, int32_t& nValue, uint32_t& uTeamMask) const;

    // ---- What the reports read ------------------------------------------------------------------
    bool IsMatchActive() const { return m_live.m_MatchActive != 0; }
    bool IsRoundActive() const { return m_live.m_RoundActive != 0; }
    bool IsTurnActive() const { return m_live.m_TurnActive != 0; }
    bool IsSuspended() const { return m_live.m_Suspended != 0; }
    int32_t GetRoundWinner() const { return m_live.m_RoundWinner; }
    int32_t GetMatchWinner() const { return m_live.m_MatchWinner; }
    int32_t GetLastKill() const { return m_live.m_LastKill; }
    int32_t GetDecidingKill() const { return m_live.m_DecidingKill; }
    uint32_t GetPlayStartTime() const { return m_PlayStartTime; }
    uint32_t GetRoundStartTime() const { return m_RoundStartTime; }
    // The records of a creature slot (a slot outside the table is reported and answers zeros).
    const GrubTally& GetTurnTally(int32_t nGrub) const { return m_live.m_TurnTallies[nGrub]; }
    const GrubTally& GetRoundTally(int32_t nGrub) const { return m_live.m_RoundTallies[nGrub]; }
    const GrubTally& GetMatchTally(int32_t nGrub) const { return m_live.m_MatchTallies[nGrub]; }
    const TeamTally& GetRoundTeamTally(int32_t nTeam) const { return m_live.m_RoundTeams[nTeam]; }
    // The engine clock now, for the reports.
    static uint32_t Now();
    // True the first time it is asked: the round's scheme is reported once a match.
    bool TakeSchemeReport() { return !std::exchange(m_bSchemeReported, true); }

    // The two folds, as the turn and round ends run them.
    static void CombineGrubTally(GrubTally& total, const GrubTally& added);
    static void CombineTeamTally(TeamTally& total, const TeamTally& added);

private:
    // Events and winners act only when the manager is not suspended and no shot is simulated.
    bool AcceptsEvents() const;
    // A slot, team or index within its table; reported otherwise.
    static bool IsGrub(int32_t nGrub);
    static bool IsTeam(int32_t nTeam);
    static bool IsIndex(int32_t nTallyIndex);
    static int32_t CurrentGrub();
    // The creature's team from the team logic; -1 (reported) without one.
    static int32_t TeamOf(int32_t nGrub);
    // The turn team record of the creature's team, or null (reported) without one.
    TeamTally* TurnTeamOf(int32_t nGrub);
    // The teams that the gamer's local user slots play, as bits.
    static uint32_t TeamsOfGamer(const QelPlatform::Gamer& pGamer);
    // Runs an achievement check for the gamer of a team (the local user whose input is the team).
    static void CheckAchievementForTeam(int32_t nTeam, uint32_t uAchievement);

    void ClearDamageSources();
    void CreditKill(int32_t nKiller, int32_t nVictim, uint32_t uCause);
    // The round record's value of an award kind.
    int32_t GrubAwardValue(int32_t nGrub, uint32_t uKind) const;
    int32_t TeamAwardValue(int32_t nGrub, uint32_t uKind) const;

    static inline TallyMan* c_pTheInstance = nullptr;

    uint32_t m_PlayStartTime = kNoTime;
    uint32_t m_RoundStartTime = kNoTime;
    bool m_bSchemeReported = false;
};
