/*
 * Collects what creatures and teams do in a match at three levels: turn, round and match. Game
 * events write into the turn records; EndTurn folds these into the round, and EndRound closes an
 * open turn, sends the reports and folds the round into the match. The expected order is
 * BeginMatch, ResetRoundTallies, BeginTurn, events, EndTurn, EndRound. A kill is credited through
 * the damage source last noted for the victim, so SetDamageSource has to run before OnGrubDied.
 * Everything lives in m_live, whose m_Suspended flag blocks phases and events alike.
 */
#include "Grubs/Flow/TallyMan.h"

#include "Grubs/Creatures/GrubMan.h"

#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/TallyReports.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Match/FeOnlineCache.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Users/Achievements.h"
#include "Grubs/Users/UserMan.h"

#include "XBase/QelAssert.h"
#include "XBase/Win32Timer.h"

#include <algorithm>
#include <bit>
#include <climits>

GRUBS_IMPLEMENT_TASK_CLASS(TallyMan, BaseManager, XEntityClass, &CLSID_TallyMan);

namespace {

// Shared by all managers and kept when one is destroyed; null means the system timer is used.
TallyMan::Clock g_pfnTallyClock = nullptr;

// A round played in this mode (the firing range) is neither reported nor saved.
constexpr uint32_t kTallyPlayMode_Unreported = 5;
// The achievements the tallies ask for.
constexpr uint32_t kTallyAchievement_KillChecks[] = {8, 9, 10};
constexpr uint32_t kTallyAchievement_RankedCrewWin = 12;

// Tally records are plain arrays of 32-bit words, and a few words hold the bit pattern of a float.
// The bits are reinterpreted, not converted: the word 0x3F800000 reads as 1.0. Such words must be
// read through here, since their integer value means nothing.
float TallyFloat(uint32_t uWord)
{
    return std::bit_cast<float>(uWord);
}

// The inverse of TallyFloat: 1.0 is stored as 0x3F800000, not as 1.
uint32_t TallyWord(float fValue)
{
    return std::bit_cast<uint32_t>(fValue);
}

// Adds in floating point and stores the bits again; an integer += on the two patterns would give a
// meaningless number.
void AddTallyFloat(uint32_t& uWord, float fValue)
{
    uWord = TallyWord(TallyFloat(uWord) + fValue);
}

// The average of two records' values weighted by their counts; 32-bit floats, counts unsigned.
float TallyWeightedAverage(float fA, uint32_t uWeightA, float fB, uint32_t uWeightB)
{
    // The weights must not both be zero. CombineGrubTally ensures this by calling only when the
    // added record has a count. An average of 30 over 2 turns joined with 60 over 1 turn gives (60
    // + 60) / 3 = 40.
    return (fA * static_cast<float>(uWeightA) + fB * static_cast<float>(uWeightB)) /
           static_cast<float>(uWeightA + uWeightB);
}

void ReportTallyManRange()
{
    QelAssertFailed(__FILE__, __LINE__, "(0 <= nIndex) && (nIndex < size)");
}

bool IsTallyOnline()
{
    return MatchSpec::GetIsNetworkGame();
}

// An option that can't be read counts as off, the same as one that reads false.
bool IsTallyOptionSet(const char* pszPath)
{
    bool bSet = false;
    return XSUCCEEDED(GameOptions::GetBool(pszPath, bSet)) && bSet;
}


// The best of a few values, walking from the last to the first: a larger value takes the best
// and the mask, an equal one adds its bit.
int32_t SelectTallyBest(const int32_t* pValues, uint32_t nValues, uint32_t& uMask)
{
    // With no values at all the result stays INT32_MIN with an empty mask, which callers see as
    // below any minimum. For {4, 7, 7} the result is 7 with mask 6, bits 1 and 2. One bit per
    // value limits the table to 32 entries.
    int32_t nBest = INT32_MIN;
    uMask = 0;
    for (uint32_t i = nValues; i-- > 0;) {
        if (pValues[i] > nBest) {
            nBest = pValues[i];
            uMask = 1u << i;
        } else if (pValues[i] == nBest) {
            uMask |= 1u << i;
        }
    }
    return nBest;
}

// The causes occupy consecutive words from kDamageTaken, the same layout OnDamageTaken writes to.
uint32_t TallyDamageTaken(const GrubTally& tally)
{
    uint32_t uSum = 0;
    for (uint32_t c = 0; c < GrubTally::kDamageCauses; ++c) uSum += tally.m_Words[GrubTally::kDamageTaken + c];
    return uSum;
}

// Counts collected crates of the three kinds; destroyed crates have their own word and are not
// part of it.
uint32_t TallyCrates(const GrubTally& tally)
{
    return tally.m_Words[GrubTally::kCoinCrates] + tally.m_Words[GrubTally::kEquipCrates] +
           tally.m_Words[GrubTally::kHealthCrates];
}

}  // namespace

TallyMan::TallyMan()
{
    // Alliance 0 is a valid winner, so "no winner yet" has to be -1 and a zeroed record is not
    // enough.
    m_live.m_RoundWinner = -1;
    m_live.m_MatchWinner = -1;
    ClearDamageSources();
    c_pTheInstance = this;
}

// Each match makes a new manager: an old one released after its successor registered must not
// take the successor's place away.
TallyMan::~TallyMan()
{
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

// Hands back the previous clock so that a caller can put it back afterwards. Passing null returns
// to the system timer.
TallyMan::Clock TallyMan::SetClock(Clock pfnClock)
{
    const Clock pfnPrevious = g_pfnTallyClock;
    g_pfnTallyClock = pfnClock;
    return pfnPrevious;
}

uint32_t TallyMan::Now()
{
    return g_pfnTallyClock ? g_pfnTallyClock() : Win32Timer::GetElapsedMilliseconds();
}

// ---- Checks and lookups ----------------------------------------------------------------------------

bool TallyMan::AcceptsEvents() const
{
    // The gate for nearly all events: nothing is counted while the tallies are suspended or the
    // physics simulation reports itself running. Without a physics manager, only the suspension
    // counts. The phase methods test m_Suspended alone, so a turn or round can still be closed
    // while events are refused.
    if (m_live.m_Suspended) return false;
    const PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    return !(pPhysics && pPhysics->IsSimulationRunning());
}

// Also reports a number out of range, so callers for which -1 is an ordinary "nobody" test for it
// before calling.
bool TallyMan::IsGrub(int32_t nGrub)
{
    if (nGrub >= 0 && nGrub < static_cast<int32_t>(TallyManLive::kGrubs)) return true;
    ReportTallyManRange();
    return false;
}

bool TallyMan::IsTeam(int32_t nTeam)
{
    if (nTeam >= 0 && nTeam < static_cast<int32_t>(TallyManLive::kTeams)) return true;
    ReportTallyManRange();
    return false;
}

bool TallyMan::IsIndex(int32_t nTallyIndex)
{
    if (nTallyIndex >= 0 && nTallyIndex < static_cast<int32_t>(kTallyIndex_Max)) return true;
    ReportTallyManRange();
    return false;
}

int32_t TallyMan::CurrentGrub()
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    return pTurn ? static_cast<int32_t>(pTurn->GetCurrentGrub()) : -1;
}

// A creature without a team reaches IsTeam as -1 and is therefore reported as well.
// CommitRopeSwings looks the team up itself and tests the sign first, which avoids that report.
int32_t TallyMan::TeamOf(int32_t nGrub)
{
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    const int32_t nTeam = pTeams ? pTeams->FindGrubTeam(nGrub) : -1;
    return IsTeam(nTeam) ? nTeam : -1;
}

// Points into the live turn record, so a write through it counts at once. Null when the creature
// has no valid team, which callers must test.
TeamTally* TallyMan::TurnTeamOf(int32_t nGrub)
{
    const int32_t nTeam = TeamOf(nGrub);
    return nTeam >= 0 ? &m_live.m_TurnTeams[nTeam] : nullptr;
}

// Bit t of the result stands for team t: a gamer whose slots play teams 0 and 2 gets 5. No gamer
// gives 0, so the sums and maxima built on this mask come out as 0.
uint32_t TallyMan::TeamsOfGamer(const QelPlatform::Gamer& pGamer)
{
    if (!pGamer) return 0;
    // A user slot plays the team the match gave it, not the team of its own number: the player
    // who set the match up may sit in any slot.
    uint32_t uTeams = 0;
    for (uint32_t s = 0; s < kMaxPeeps; ++s) {
        const int32_t nTeam = UserMan::MapUserToTeam(s);
        if (nTeam >= 0 && static_cast<uint32_t>(nTeam) < TallyManLive::kTeams && IsSameGamer(UserMan::GetPeepGamer(s), pGamer))
            uTeams |= 1u << nTeam;
    }
    return uTeams;
}

void TallyMan::CheckAchievementForTeam(int32_t nTeam, uint32_t uAchievement)
{
    // Without the save manager's achievements (tools, tests) nothing is checked.
    if (!Achievements::GetAchvManager() || nTeam < 0) return;
    if (const QelPlatform::Gamer pGamer = UserMan::FindGamerByInput(static_cast<uint32_t>(nTeam)))
        Achievements::CheckAchievement(pGamer, uAchievement);
}

// ---- Phases ----------------------------------------------------------------------------------------

void TallyMan::ClearDamageSources()
{
    // Attacker -1 makes OnGrubDied fall back to the creature that has the turn, and tally index 0
    // files such a kill under the ignored entry.
    m_live.m_LastAttackers.Fill(-1);
    m_live.m_LastDamageTally.Fill(0);
    m_live.m_LastDamageFlags.Fill(0);
}

void TallyMan::Close()
{
    m_live.m_MatchActive = 0;
    m_live.m_RoundActive = 0;
    m_live.m_TurnActive = 0;
    // With the flag set, the phase methods return at once and AcceptsEvents refuses events, so the
    // cleared records stay empty until the flag is lifted.
    m_live.m_Suspended = 1;
    m_live.m_ParachuteOpen = 0;
    m_live.m_RoundWinner = -1;
    m_live.m_MatchWinner = -1;
    m_live.m_RopeSwings = 0;
    m_live.m_ExplodingObjects = 0;
    m_live.m_DecidingKill = 0;
    m_live.m_TurnTallies = {};
    m_live.m_RoundTallies = {};
    m_live.m_MatchTallies = {};
    m_live.m_TurnTeams = {};
    m_live.m_RoundTeams = {};
    ClearDamageSources();
    m_live.m_PendingMisses = {};
    m_live.m_ParachuteUses = {};
}

void TallyMan::BeginMatch()
{
    if (m_live.m_Suspended) return;
    m_live.m_MatchActive = 1;
    // The match records are cleared here and not in ResetRoundTallies, so they add up over all
    // rounds of the match.
    m_live.m_MatchTallies = {};
}

void TallyMan::ResetRoundTallies()
{
    if (m_live.m_Suspended) return;
    m_live.m_RoundActive = 1;
    m_live.m_RoundWinner = -1;
    m_live.m_DecidingKill = 0;
    m_live.m_RoundTallies = {};
    m_live.m_RoundTeams = {};
    // Taken through Now, so a clock installed with SetClock governs this time too.
    m_RoundStartTime = Now();
}

// Clears what must not leak from one turn into the next: the turn records, rope swings, damage
// sources, pending misses and parachute marks. The previous turn's records stay readable until
// this point, because EndTurn folds them without clearing them. m_ParachuteOpen is left alone, as
// it follows SetParachuteOpen.
void TallyMan::BeginTurn()
{
    if (m_live.m_Suspended) return;
    m_live.m_TurnActive = 1;
    m_live.m_TurnTallies = {};
    m_live.m_TurnTeams = {};
    m_live.m_RopeSwings = 0;
    m_live.m_LastKill = 0;
    ClearDamageSources();
    m_live.m_PendingMisses = {};
    m_live.m_ParachuteUses = {};
}

void TallyMan::EndTurn()
{
    if (m_live.m_Suspended || !m_live.m_TurnActive) return;
    // Dropped first so that a second call does nothing. EndRound always calls EndTurn, and a turn
    // that was already closed must not be folded twice. GetTeamTally uses the same flag to stop
    // adding the turn to a round that already contains it.
    m_live.m_TurnActive = 0;
    m_live.m_ExplodingObjects = 0;

    const int32_t nCurrent = CurrentGrub();
    const bool bCurrent = nCurrent >= 0 && IsGrub(nCurrent);
    // Has to be counted before the fold, where this 1 is the weight of the turn's damage in the
    // per-turn average. Other creatures keep 0 here, so damage they deal in this turn leaves their
    // average unchanged.
    if (bCurrent) ++m_live.m_TurnTallies[nCurrent].m_Words[GrubTally::kTurnsPlayed];

    if (const TeamLogic* pTeams = TeamLogic::GetInstance()) {
        for (int32_t g = TallyManLive::kGrubs - 1; g >= 0; --g) {
            const int32_t nTeam = pTeams->FindGrubTeam(g);
            const int32_t nIndex = pTeams->FindGrubIndex(g);
            // Goes to every creature alive at the end of the turn, not just the one that played
            // it.
            if (nTeam >= 0 && nIndex >= 0 && pTeams->IsGrubAlive(nTeam, nIndex))
                ++m_live.m_TurnTallies[g].m_Words[GrubTally::kTurnsSurvived];
        }
    }

    for (int32_t t = kTallyIndex_Max - 1; t >= 0; --t) {
        // OnGadgetUsed sets the mark and enemy damage under the same index clears it. Being a mark
        // and not a count, it gives at most one miss per index and turn: three shots that hit no
        // enemy are one miss. The miss goes to the creature that has the turn.
        if (!m_live.m_PendingMisses[t] || !TallyCommon::IsMissableWeapon(t) || !bCurrent) continue;
        GrubTally& current = m_live.m_TurnTallies[nCurrent];
        ++current.m_Entries[t].m_Words[TallyEntry::kMisses];
        ++current.m_Words[GrubTally::kMisses];
    }

    // Comes after the turn, survival and miss counts above, since whatever is written to the turn
    // records later never reaches the round.
    for (int32_t g = TallyManLive::kGrubs - 1; g >= 0; --g)
        CombineGrubTally(m_live.m_RoundTallies[g], m_live.m_TurnTallies[g]);
    for (uint32_t t = 0; t < TallyManLive::kTeams; ++t) CombineTeamTally(m_live.m_RoundTeams[t], m_live.m_TurnTeams[t]);

    // Sent last, when turn and round records are both complete.
    if (IsTallyOnline()) TallyReports::ReportTurn(*this);
}

void TallyMan::EndRound()
{
    if (m_live.m_Suspended || !m_live.m_RoundActive) return;
    // Closes a turn still open, so that its events are part of the round reported below.
    EndTurn();
    // Lowered before the reports, so ReadyForExtract already holds while they run. From here on
    // GetTeamTally answers 0.
    m_live.m_RoundActive = 0;

    // Quiet rounds skip saving and reporting only; they are still folded into the match below.
    const bool bQuiet = IsTallyOptionSet("?AutoExec") || IsTallyOptionSet("?ScriptEditor") ||
                        MatchSpec::GetCurrentRoundPlayMode() == kTallyPlayMode_Unreported;
    if (!bQuiet) {
        TallyReports::SaveEnemyKills(*this);
        TallyReports::ReportRound(*this);
    }
    for (int32_t g = TallyManLive::kGrubs - 1; g >= 0; --g)
        CombineGrubTally(m_live.m_MatchTallies[g], m_live.m_RoundTallies[g]);
}

void TallyMan::SetRoundWinner(int32_t nAlliance)
{
    if (!AcceptsEvents()) return;
    m_live.m_RoundWinner = nAlliance;
}

void TallyMan::SetMatchWinner(int32_t nAlliance)
{
    if (!AcceptsEvents()) return;
    // Stored before the filters below, so an offline or unranked match keeps its winner, and so
    // does a value that names no alliance. The filters concern the achievement alone, which is
    // checked for each team of the winning alliance.
    m_live.m_MatchWinner = nAlliance;
    if (!IsTallyOnline() || FeOnlineCache::GetGameType() != FeOnlineCache::kNetGame_CrewRanked) return;
    if (nAlliance < 0 || static_cast<uint32_t>(nAlliance) >= MatchSpec::GetNumAlliances()) return;
    const uint32_t uAlliance = static_cast<uint32_t>(nAlliance);
    for (uint32_t uSlot = 0; uSlot < MatchSpec::GetNumAllianceTeams(uAlliance); ++uSlot)
        CheckAchievementForTeam(static_cast<int32_t>(MatchSpec::GetAllianceTeam(uAlliance, uSlot)),
                                kTallyAchievement_RankedCrewWin);
}

void TallyMan::SetPlayStartTime()
{
    m_PlayStartTime = Now();
}

// ---- Folds -----------------------------------------------------------------------------------------

void TallyMan::CombineGrubTally(GrubTally& total, const GrubTally& added)
{
    for (int32_t t = kTallyIndex_Max - 1; t >= 0; --t) {
        PropertyArray<uint32_t, TallyEntry::kWords>& words = total.m_Entries[t].m_Words;
        const PropertyArray<uint32_t, TallyEntry::kWords>& more = added.m_Entries[t].m_Words;
        // An entry without new uses leaves the average as it is, which also keeps the division
        // away from a total weight of zero. The average needs the total's use count from before
        // this fold, so it is worked out ahead of the loop that adds the words.
        if (more[TallyEntry::kUses] > 0) {
            words[TallyEntry::kAverage] = TallyWord(TallyWeightedAverage(
                TallyFloat(words[TallyEntry::kAverage]), words[TallyEntry::kUses], TallyFloat(more[TallyEntry::kAverage]),
                more[TallyEntry::kUses]));
        }
        for (uint32_t w = TallyEntry::kEnemyKills; w < TallyEntry::kWords; ++w) {
            // These two keep the largest single value instead of a sum: turns with 30 and 45 enemy
            // damage leave 45 in the round.
            if (w == TallyEntry::kTurnEnemyDamage || w == TallyEntry::kReservedMax)
                words[w] = std::max(words[w], more[w]);
            else
                words[w] += more[w];
        }
    }

    PropertyArray<uint32_t, GrubTally::kWords>& words = total.m_Words;
    const PropertyArray<uint32_t, GrubTally::kWords>& more = added.m_Words;
    // Only a record of turns played moves the per-turn average: damage dealt outside the
    // creature's own turns does not reach it.
    if (more[GrubTally::kTurnsPlayed] > 0) {
        // In a turn record this word holds the damage of the whole turn, which is its average over
        // one turn. The old turn count is the other weight, so it may be raised only after this
        // line.
        words[GrubTally::kDamagePerTurn] = TallyWord(TallyWeightedAverage(
            TallyFloat(words[GrubTally::kDamagePerTurn]), words[GrubTally::kTurnsPlayed],
            TallyFloat(more[GrubTally::kDamagePerTurn]), more[GrubTally::kTurnsPlayed]));
        words[GrubTally::kTurnsPlayed] += more[GrubTally::kTurnsPlayed];
    }
    for (uint32_t w = 0; w < GrubTally::kWords; ++w) {
        switch (w) {
            // Both were settled above; letting them reach the default case would add the turns
            // twice and add float bits as integers.
            case GrubTally::kTurnsPlayed:
            case GrubTally::kDamagePerTurn: break;
            // A streak survives only as long as each added record continues it: turns of 1, 1, 0,
            // 1 take the total through 1, 2, 0, 1. Since EndTurn folds every creature, any turn in
            // which the creature did not drown ends its streak.
            case GrubTally::kDrowningStreak: words[w] = more[w] != 0 ? words[w] + more[w] : 0; break;
            // Within a turn these words grow as sums; across turns and rounds only the best turn
            // is kept.
            case GrubTally::kBestTurnDamage:
            case GrubTally::kBestTurnKills: words[w] = std::max(words[w], more[w]); break;
            // Stored as float bits, so the integer addition of the default case would corrupt
            // them.
            case GrubTally::kDistanceWalked:
            case GrubTally::kDistanceFallen: AddTallyFloat(words[w], TallyFloat(more[w])); break;
            case GrubTally::kLongestFall:
                words[w] = TallyWord(std::max(TallyFloat(words[w]), TallyFloat(more[w])));
                break;
            default: words[w] += more[w]; break;
        }
    }
}

// Team records hold no floats or averages, so words are summed apart from two that keep the best
// turn and the longest run of swings.
void TallyMan::CombineTeamTally(TeamTally& total, const TeamTally& added)
{
    for (uint32_t w = 0; w < TeamTally::kWords; ++w) {
        if (w == TeamTally::kTurnEnemyDamage || w == TeamTally::kMostRopeSwings)
            total.m_Words[w] = std::max(total.m_Words[w], added.m_Words[w]);
        else
            total.m_Words[w] += added.m_Words[w];
    }
}

// ---- Events ----------------------------------------------------------------------------------------

void TallyMan::OnGadgetUsed(int32_t nGrub, int32_t nEquip)
{
    if (!AcceptsEvents()) return;
    const int32_t t = TallyCommon::TallyIndexOfEquip(nEquip);
    // A row outside the table was already reported by the conversion and is dropped here; a
    // padding row arrives as 0 and is counted.
    if (t < 0 || !IsGrub(nGrub)) return;
    ++m_live.m_TurnTallies[nGrub].m_Entries[t].m_Words[TallyEntry::kUses];
    m_live.m_PendingMisses[t] = 1;
    // Remembers whether the parachute was open at the moment of use, not when the damage lands.
    // SetDamageSource copies the mark to the victim and CreditKill reads it there. A later use of
    // the same index overwrites it.
    m_live.m_ParachuteUses[t] = m_live.m_ParachuteOpen;

    // kWords, one past the last valid word, stands for "no team counter" and must never be used as
    // an index.
    uint32_t uTeamWord = TeamTally::kWords;
    switch (t) {
        case kTallyIndex_ChargingBison: uTeamWord = TeamTally::kBisonUses; break;
        case kTallyIndex_Monolith: uTeamWord = TeamTally::kMonolithUses; break;
        case kTallyIndex_Mine: uTeamWord = TeamTally::kMineUses; break;
        case kTallyIndex_LightningStrike: uTeamWord = TeamTally::kLightningStrikeUses; break;
        case kTallyIndex_PoisonGun: uTeamWord = TeamTally::kPoisonGunUses; break;
        case kTallyIndex_CrateStrike: uTeamWord = TeamTally::kCrateStrikeUses; break;
        default: break;
    }
    if (uTeamWord != TeamTally::kWords) {
        if (TeamTally* pTeam = TurnTeamOf(nGrub)) ++pTeam->m_Words[uTeamWord];
    }
    if (IsTallyOnline()) TallyReports::ReportGadgetUsed(nGrub, t);
}

// Damage to the attacker's own or an allied team, itself included, is friendly and leaves a
// pending miss standing. Amounts of zero or less are ignored, so a hit without damage doesn't
// clear a miss either.
void TallyMan::OnDamageDealt(int32_t nAttacker, int32_t nVictim, int32_t nAmount, int32_t nTallyIndex)
{
    if (!AcceptsEvents() || nAmount <= 0) return;
    if (!IsGrub(nAttacker) || !IsGrub(nVictim) || !IsIndex(nTallyIndex)) return;
    const uint32_t uAmount = static_cast<uint32_t>(nAmount);
    GrubTally& attacker = m_live.m_TurnTallies[nAttacker];
    PropertyArray<uint32_t, TallyEntry::kWords>& entry = attacker.m_Entries[nTallyIndex].m_Words;
    // Index 0 is kept in its own entry but stays out of the creature's totals, best turn and
    // per-turn average.
    const bool bSummary = nTallyIndex != kTallyIndex_Ignored;

    if (TallyCommon::Relation(nAttacker, nVictim) == kTallyRelation_Enemy) {
        entry[TallyEntry::kEnemyDamage] += uAmount;
        entry[TallyEntry::kTurnEnemyDamage] += uAmount;
        if (bSummary) {
            attacker.m_Words[GrubTally::kEnemyDamage] += uAmount;
            // Sums up within the turn and becomes a maximum in the fold: hits of 20 and 25 make a
            // turn of 45, and a later turn of 30 leaves the round at 45.
            attacker.m_Words[GrubTally::kBestTurnDamage] += uAmount;
            AddTallyFloat(attacker.m_Words[GrubTally::kDamagePerTurn], static_cast<float>(nAmount));
        }
        // One hit on an enemy under this index clears the mark for the whole turn, unless the
        // index is used again.
        m_live.m_PendingMisses[nTallyIndex] = 0;
        if (TeamTally* pTeam = TurnTeamOf(nAttacker)) pTeam->m_Words[TeamTally::kTurnEnemyDamage] += uAmount;
    } else {
        entry[TallyEntry::kFriendlyDamage] += uAmount;
        if (bSummary) attacker.m_Words[GrubTally::kFriendlyDamage] += uAmount;
    }
}

// Converts the row first, so a padding row lands in the ignored entry and a row outside the table
// is dropped.
void TallyMan::OnDamageDealtByEquip(int32_t nAttacker, int32_t nVictim, int32_t nAmount, int32_t nEquip)
{
    if (!AcceptsEvents()) return;
    const int32_t t = TallyCommon::TallyIndexOfEquip(nEquip);
    if (t >= 0) OnDamageDealt(nAttacker, nVictim, nAmount, t);
}

// Notes who would be credited if the victim died now. The latest call replaces the earlier one, so
// the last source before the death gets the kill.
void TallyMan::SetDamageSource(int32_t nAttacker, int32_t nVictim, int32_t nTallyIndex)
{
    if (!AcceptsEvents()) return;
    if (!IsGrub(nVictim) || !IsIndex(nTallyIndex)) return;
    // -1: nobody (no creature has the turn).
    if (nAttacker != -1 && !IsGrub(nAttacker)) return;
    // Storing -1 is allowed: OnGrubDied then asks for the current creature at the time of the
    // death.
    m_live.m_LastAttackers[nVictim] = nAttacker;
    m_live.m_LastDamageTally[nVictim] = nTallyIndex;
    m_live.m_LastDamageFlags[nVictim] = m_live.m_ParachuteUses[nTallyIndex];
}

void TallyMan::SetDamageSourceByEquip(int32_t nAttacker, int32_t nVictim, int32_t nEquip)
{
    if (!AcceptsEvents()) return;
    const int32_t t = TallyCommon::TallyIndexOfEquip(nEquip);
    if (t >= 0) SetDamageSource(nAttacker, nVictim, t);
}

// The cause selects one of the consecutive words from kDamageTaken and must be below
// kDamageCauses, or the write would land in another statistic.
void TallyMan::OnDamageTaken(int32_t nVictim, int32_t nAmount, uint32_t uCause)
{
    if (!AcceptsEvents() || !IsGrub(nVictim)) return;
    if (uCause >= GrubTally::kDamageCauses) {
        ReportTallyManRange();
        return;
    }
    if (nAmount > 0) m_live.m_TurnTallies[nVictim].m_Words[GrubTally::kDamageTaken + uCause] += static_cast<uint32_t>(nAmount);
    // While a physics object explodes, the damage is put down to the creature that has the turn,
    // replacing a source noted earlier. This also happens when the amount is zero or negative and
    // nothing was added above.
    if (m_live.m_ExplodingObjects > 0) SetDamageSource(CurrentGrub(), nVictim, kTallyIndex_ExplodingPhysicsObject);
}

// The streak can be broken by a later fold, while the second word keeps the plain number of
// drowning turns.
void TallyMan::OnDrowningTurn(int32_t nGrub)
{
    if (!AcceptsEvents() || !IsGrub(nGrub)) return;
    GrubTally& grub = m_live.m_TurnTallies[nGrub];
    ++grub.m_Words[GrubTally::kDrowningStreak];
    ++grub.m_Words[GrubTally::kDrowningTurns];
}

// The victim's side is counted first and does not depend on finding a killer. Cause 0 is drowning;
// CreditKill also tells 1, a fall, and 2, fire, apart.
void TallyMan::OnGrubDied(int32_t nVictim, uint32_t uCause)
{
    if (!AcceptsEvents() || !IsGrub(nVictim)) return;
    GrubTally& victim = m_live.m_TurnTallies[nVictim];
    ++victim.m_Words[GrubTally::kDeaths];
    if (uCause == 0) ++victim.m_Words[GrubTally::kDrowned];
    if (TeamTally* pTeam = TurnTeamOf(nVictim)) ++pTeam->m_Words[TeamTally::kDeaths];

    int32_t nKiller = m_live.m_LastAttackers[nVictim];
    // Without a noted attacker the creature that has the turn is credited. If that is the victim
    // itself, the kill counts as friendly through the same-team relation.
    if (nKiller == -1) nKiller = CurrentGrub();
    if (nKiller == -1 || !IsGrub(nKiller)) return;
    CreditKill(nKiller, nVictim, uCause);
}

// Both creature numbers index tables directly, so the caller must have checked them, as OnGrubDied
// does.
void TallyMan::CreditKill(int32_t nKiller, int32_t nVictim, uint32_t uCause)
{
    const int32_t t = m_live.m_LastDamageTally[nVictim];
    if (!IsIndex(t)) return;
    const bool bEnemy = TallyCommon::Relation(nKiller, nVictim) == kTallyRelation_Enemy;
    // An empty or unknown class text gives 0, which skips the class counters but still counts the
    // kill.
    const uint32_t uClass = TallyCommon::GrubClassNumber(TallyCommon::GrubClassOfSlot(nVictim).CStr());
    const bool bDrowned = uCause == 0;

    GrubTally& killer = m_live.m_TurnTallies[nKiller];
    PropertyArray<uint32_t, TallyEntry::kWords>& entry = killer.m_Entries[t].m_Words;
    if (bEnemy) {
        ++killer.m_Words[GrubTally::kEnemyKills];
        // Counts the kills of this turn; the fold keeps the highest turn.
        ++killer.m_Words[GrubTally::kBestTurnKills];
        if (bDrowned) ++killer.m_Words[GrubTally::kEnemiesDrowned];
        ++entry[TallyEntry::kEnemyKills];
        if (bDrowned) ++entry[TallyEntry::kEnemiesDrowned];
        // Must stay in the order of the names in GrubClassNumber: class 3, "Scout", picks element
        // 2, kScoutKills.
        static const uint32_t c_classWords[] = {TallyEntry::kSoldierKills, TallyEntry::kHeavyKills, TallyEntry::kScoutKills,
                                                TallyEntry::kScientistKills};
        if (uClass >= 1 && uClass <= 4) ++entry[c_classWords[uClass - 1]];
    } else {
        ++killer.m_Words[GrubTally::kFriendlyKills];
        if (bDrowned) ++killer.m_Words[GrubTally::kFriendsDrowned];
        ++entry[TallyEntry::kFriendlyKills];
    }

    // The kill that leaves fewer than two alliances standing, its own alliance gone, decides the
    // round; the creature manager's tallies bring the alive flags up to the victim's death first.
    if (GrubMan* pGrubs = GrubMan::GetInstance()) pGrubs->UpdateTeamTallies();
    // Set ahead of the enemy test below, so a friendly kill is remembered as the last kill and may
    // be the deciding one as well.
    m_live.m_LastKill = t;
    if (const TeamLogic* pTeams = TeamLogic::GetInstance()) {
        const int32_t nVictimTeam = pTeams->FindGrubTeam(nVictim);
        if (nVictimTeam >= 0) {
            const uint32_t uAlliance = MatchSpec::GetAllianceOfTeam(static_cast<uint32_t>(nVictimTeam));
            // With three alliances, wiping out the first leaves two in play and decides nothing;
            // wiping out the second leaves one and does. A victim whose alliance still stands
            // never decides the round.
            if (uAlliance < MatchSpec::GetNumAlliances() && !pTeams->IsAllianceInPlay(uAlliance) &&
                pTeams->CountAlliancesInPlay() < 2)
                m_live.m_DecidingKill = t;
        }
    }

    // The team counters and achievement checks that follow are for enemy kills only.
    if (!bEnemy) return;
    const int32_t nKillerTeam = TeamOf(nKiller);
    if (nKillerTeam < 0) return;
    PropertyArray<uint32_t, TeamTally::kWords>& team = m_live.m_TurnTeams[nKillerTeam].m_Words;
    ++team[TeamTally::kEnemyKills];
    if (t == kTallyIndex_ChargingBison) ++team[TeamTally::kBisonKills];
    if (t == kTallyIndex_SentryGun) ++team[TeamTally::kSentryGunKills];
    if (bDrowned) ++team[TeamTally::kEnemiesDrowned];
    // Relies on the four class words of a team lying side by side in class order: class 3 adds to
    // kSoldierKills + 2.
    if (uClass >= 1 && uClass <= 4) ++team[TeamTally::kSoldierKills + uClass - 1];
    // The mark was taken when the weapon was used, so the kill counts even if the parachute has
    // closed since.
    if (m_live.m_LastDamageFlags[nVictim]) ++team[TeamTally::kParachuteKills];
    if (uCause == 2) ++team[TeamTally::kFireKills];
    if (uCause == 1) ++team[TeamTally::kFallKills];
    // Runs after all counters are raised, so a check that reads the team tallies sees this kill.
    for (const uint32_t uAchievement : kTallyAchievement_KillChecks) CheckAchievementForTeam(nKillerTeam, uAchievement);
}

void TallyMan::OnHealthCrateCollected(int32_t nGrub, float fHealth)
{
    if (!AcceptsEvents() || !IsGrub(nGrub)) return;
    GrubTally& grub = m_live.m_TurnTallies[nGrub];
    ++grub.m_Words[GrubTally::kHealthCrates];
    // Fractions are cut off for each crate, not for the sum: two crates of 24.9 add 48.
    grub.m_Words[GrubTally::kCrateHealth] += static_cast<uint32_t>(static_cast<int32_t>(fHealth));
    if (TeamTally* pTeam = TurnTeamOf(nGrub)) ++pTeam->m_Words[TeamTally::kHealthCrates];
}

// Counted three times over: under the item found, in the creature's total and for its team.
void TallyMan::OnEquipCrateCollected(int32_t nGrub, int32_t nEquip)
{
    if (!AcceptsEvents()) return;
    const int32_t t = TallyCommon::TallyIndexOfEquip(nEquip);
    if (t < 0 || !IsGrub(nGrub)) return;
    GrubTally& grub = m_live.m_TurnTallies[nGrub];
    ++grub.m_Entries[t].m_Words[TallyEntry::kFromCrates];
    ++grub.m_Words[GrubTally::kEquipCrates];
    if (TeamTally* pTeam = TurnTeamOf(nGrub)) ++pTeam->m_Words[TeamTally::kEquipCrates];
}

// Kept per creature only; no team counter is raised, unlike for the other two kinds.
void TallyMan::OnCoinCrateCollected(int32_t nGrub)
{
    if (!AcceptsEvents() || !IsGrub(nGrub)) return;
    ++m_live.m_TurnTallies[nGrub].m_Words[GrubTally::kCoinCrates];
}

// Credited to the creature that has the turn, whoever or whatever broke the crate. With no such
// creature the crate is not counted.
void TallyMan::OnCrateDestroyed()
{
    const int32_t nCurrent = CurrentGrub();
    if (!AcceptsEvents() || nCurrent == -1 || !IsGrub(nCurrent)) return;
    ++m_live.m_TurnTallies[nCurrent].m_Words[GrubTally::kCratesDestroyed];
}

void TallyMan::OnDistanceWalked(int32_t nGrub, float fDistance)
{
    if (!AcceptsEvents() || !IsGrub(nGrub)) return;
    AddTallyFloat(m_live.m_TurnTallies[nGrub].m_Words[GrubTally::kDistanceWalked], fDistance);
}

void TallyMan::OnFall(int32_t nGrub, float fDistance)
{
    if (!AcceptsEvents() || !IsGrub(nGrub)) return;
    PropertyArray<uint32_t, GrubTally::kWords>& words = m_live.m_TurnTallies[nGrub].m_Words;
    // Falls of 3 and 5 in one turn leave 8 as the distance and 5 as the longest. Both words hold
    // float bits, hence the conversions.
    AddTallyFloat(words[GrubTally::kDistanceFallen], fDistance);
    words[GrubTally::kLongestFall] = TallyWord(std::max(TallyFloat(words[GrubTally::kLongestFall]), fDistance));
}

// Counts the current run of swings, which belongs to nobody until CommitRopeSwings hands it to a
// team.
void TallyMan::AddRopeSwing()
{
    if (AcceptsEvents()) ++m_live.m_RopeSwings;
}

// Ends a run of swings and keeps it only if it beats the team's best this turn: runs of 4 and 7
// leave 7.
void TallyMan::CommitRopeSwings(int32_t nGrub)
{
    if (!AcceptsEvents()) return;
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    const int32_t nTeam = pTeams ? pTeams->FindGrubTeam(nGrub) : -1;
    if (nTeam >= 0 && IsTeam(nTeam)) {
        uint32_t& uMost = m_live.m_TurnTeams[nTeam].m_Words[TeamTally::kMostRopeSwings];
        uMost = std::max(uMost, m_live.m_RopeSwings);
    }
    // Cleared even when the creature has no team, so that the run can't carry over to the next
    // one.
    m_live.m_RopeSwings = 0;
}

void TallyMan::OnPhysicsObjectEvent(uint32_t uKind)
{
    if (!AcceptsEvents()) return;
    // The four kinds use consecutive team words from kPhysicsObjectEvents; a larger number would
    // reach an unrelated counter.
    if (uKind >= 4) {
        ReportTallyManRange();
        return;
    }
    const int32_t nCurrent = CurrentGrub();
    if (nCurrent == -1) return;
    if (TeamTally* pTeam = TurnTeamOf(nCurrent)) ++pTeam->m_Words[TeamTally::kPhysicsObjectEvents + uKind];
}

// A count and not a flag, because explosions can overlap: the first one to end must not stop the
// attribution for the others. OnDamageTaken reads it.
void TallyMan::BeginPhysicsObjectExplosion()
{
    if (AcceptsEvents()) ++m_live.m_ExplodingObjects;
}

void TallyMan::EndPhysicsObjectExplosion()
{
    // EndTurn sets the count to zero, so an explosion that ends afterwards must not take it below
    // that.
    if (AcceptsEvents() && m_live.m_ExplodingObjects > 0) --m_live.m_ExplodingObjects;
}

void TallyMan::SetParachuteOpen(bool bOpen)
{
    if (AcceptsEvents()) m_live.m_ParachuteOpen = bOpen ? 1 : 0;
}

// Credited to the team of the creature that has the turn.
void TallyMan::OnHealthChangeUndone()
{
    const int32_t nCurrent = CurrentGrub();
    if (!AcceptsEvents() || nCurrent == -1) return;
    if (TeamTally* pTeam = TurnTeamOf(nCurrent)) ++pTeam->m_Words[TeamTally::kHealthChangesUndone];
}

// ---- Queries ---------------------------------------------------------------------------------------

uint32_t TallyMan::GetTeamTally(int32_t nTeam, uint32_t uWord) const
{
    if (!IsTeam(nTeam)) return 0;
    if (uWord >= TeamTally::kWords) {
        ReportTallyManRange();
        return 0;
    }
    if (!m_live.m_RoundActive) return 0;
    uint32_t uValue = m_live.m_RoundTeams[nTeam].m_Words[uWord];
    // The running turn reaches the round record only in EndTurn, so it is added here to give an
    // up-to-date value. Outside a round the answer is 0, even though the last round's records
    // still exist.
    if (m_live.m_TurnActive) uValue += m_live.m_TurnTeams[nTeam].m_Words[uWord];
    return uValue;
}

// Adds up the teams when one gamer plays several: teams with 3 and 4 give 7, where
// TeamTallyMaxForGamer gives 4.
uint32_t TallyMan::TeamTallyForGamer(const QelPlatform::Gamer& pGamer, uint32_t uWord) const
{
    const uint32_t uTeams = TeamsOfGamer(pGamer);
    uint32_t uSum = 0;
    for (uint32_t t = 0; t < TallyManLive::kTeams; ++t)
        if (uTeams & (1u << t)) uSum += GetTeamTally(static_cast<int32_t>(t), uWord);
    return uSum;
}

uint32_t TallyMan::TeamTallyMaxForGamer(const QelPlatform::Gamer& pGamer, uint32_t uWord) const
{
    const uint32_t uTeams = TeamsOfGamer(pGamer);
    uint32_t uMost = 0;
    for (uint32_t t = 0; t < TallyManLive::kTeams; ++t)
        if (uTeams & (1u << t)) uMost = std::max(uMost, GetTeamTally(static_cast<int32_t>(t), uWord));
    return uMost;
}

// Returns the raw word, so words that hold floats need the typed getters below. The running turn
// is not included, unlike in GetTeamTally.
uint32_t TallyMan::GetRoundWord(int32_t nGrub, uint32_t uWord) const
{
    if (!IsGrub(nGrub)) return 0;
    if (uWord >= GrubTally::kWords) {
        ReportTallyManRange();
        return 0;
    }
    return m_live.m_RoundTallies[nGrub].m_Words[uWord];
}

float TallyMan::GetRoundDistanceWalked(int32_t nGrub) const
{
    return TallyFloat(GetRoundWord(nGrub, GrubTally::kDistanceWalked));
}

float TallyMan::GetRoundDistanceFallen(int32_t nGrub) const
{
    return TallyFloat(GetRoundWord(nGrub, GrubTally::kDistanceFallen));
}

uint32_t TallyMan::GetRoundDamageTaken(int32_t nGrub) const
{
    return IsGrub(nGrub) ? TallyDamageTaken(m_live.m_RoundTallies[nGrub]) : 0;
}

uint32_t TallyMan::GetRoundCratesCollected(int32_t nGrub) const
{
    return IsGrub(nGrub) ? TallyCrates(m_live.m_RoundTallies[nGrub]) : 0;
}

// Drops the fraction: an average of 37.5 gives 37.
int32_t TallyMan::GetRoundDamagePerTurn(int32_t nGrub) const
{
    return static_cast<int32_t>(TallyFloat(GetRoundWord(nGrub, GrubTally::kDamagePerTurn)));
}

bool TallyMan::DidGamerWinAllied(const QelPlatform::Gamer& pGamer) const
{
    const int32_t nWinner = m_live.m_MatchWinner;
    if (nWinner < 0 || static_cast<uint32_t>(nWinner) >= MatchSpec::GetNumAlliances()) return false;
    const uint32_t uWinner = static_cast<uint32_t>(nWinner);
    // An alliance of a single team is no allied win, so its players get false even though they
    // won.
    if (MatchSpec::GetNumAllianceTeams(uWinner) <= 1) return false;
    const uint32_t uTeams = TeamsOfGamer(pGamer);
    for (uint32_t uSlot = 0; uSlot < MatchSpec::GetNumAllianceTeams(uWinner); ++uSlot) {
        const uint32_t uTeam = MatchSpec::GetAllianceTeam(uWinner, uSlot);
        if (uTeam < TallyManLive::kTeams && (uTeams & (1u << uTeam))) return true;
    }
    return false;
}

// Reads the match records, which grow only in EndRound, so a round in progress does not show. The
// value is the streak as it stands after the last fold, 0 if that fold broke it.
uint32_t TallyMan::BestDrowningStreakForGamer(const QelPlatform::Gamer& pGamer) const
{
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    const uint32_t uTeams = TeamsOfGamer(pGamer);
    if (!pTeams) return 0;
    uint32_t uBest = 0;
    for (int32_t g = 0; g < static_cast<int32_t>(TallyManLive::kGrubs); ++g) {
        const int32_t nTeam = pTeams->FindGrubTeam(g);
        if (nTeam < 0 || nTeam >= static_cast<int32_t>(TallyManLive::kTeams) || !(uTeams & (1u << nTeam))) continue;
        uBest = std::max(uBest, m_live.m_MatchTallies[g].m_Words[GrubTally::kDrowningStreak]);
    }
    return uBest;
}

// ---- Round awards ----------------------------------------------------------------------------------

bool TallyMan::ReadyForExtract() const
{
    // Awards read the round records, which are complete only once EndRound has folded the last
    // turn.
    return !m_live.m_RoundActive;
}

// The number must be a valid creature, as it is not checked here. An unknown kind gives 0.
int32_t TallyMan::GrubAwardValue(int32_t nGrub, uint32_t uKind) const
{
    const GrubTally& grub = m_live.m_RoundTallies[nGrub];
    uint32_t uValue = 0;
    switch (uKind) {
        case 0: uValue = grub.m_Words[GrubTally::kEnemyKills]; break;
        case 1: uValue = grub.m_Words[GrubTally::kEnemyDamage]; break;
        case 2: uValue = grub.m_Words[GrubTally::kBestTurnKills]; break;
        case 3: uValue = TallyCrates(grub); break;
        case 4: uValue = TallyDamageTaken(grub); break;
        case 5: uValue = grub.m_Words[GrubTally::kBestTurnDamage]; break;
        case 6: uValue = grub.m_Words[GrubTally::kDrowningTurns]; break;
        default: break;
    }
    return static_cast<int32_t>(uValue);
}

// One creature's share of a team award; BestTeamForRoundStat adds the shares up. The kinds are
// numbered differently from those of GrubAwardValue, so the two sets can't be exchanged.
int32_t TallyMan::TeamAwardValue(int32_t nGrub, uint32_t uKind) const
{
    const GrubTally& grub = m_live.m_RoundTallies[nGrub];
    const PropertyArray<uint32_t, GrubTally::kWords>& w = grub.m_Words;
    uint32_t uValue = 0;
    switch (uKind) {
        case 0: uValue = w[GrubTally::kEnemyKills]; break;
        case 1: uValue = w[GrubTally::kFriendlyKills]; break;
        case 2: uValue = w[GrubTally::kEnemyDamage]; break;
        case 3: uValue = w[GrubTally::kFriendlyDamage]; break;
        case 4: uValue = w[GrubTally::kEnemiesDrowned]; break;
        case 5: uValue = TallyDamageTaken(grub); break;
        case 6: uValue = w[GrubTally::kDamageTaken + 4]; break;
        case 7: uValue = w[GrubTally::kDamageTaken + 3]; break;
        case 8: uValue = w[GrubTally::kDamageTaken + 2]; break;
        case 9:
            // Adds the uses of all animal weapons, whether they hit or not.
            for (int32_t t = 0; t < static_cast<int32_t>(kTallyIndex_Max); ++t)
                if (TallyCommon::IsAnimalWeapon(t)) uValue += grub.m_Entries[t].m_Words[TallyEntry::kUses];
            break;
        case 10: uValue = w[GrubTally::kBestTurnDamage]; break;
        case 11: uValue = w[GrubTally::kBestTurnKills]; break;
        // Cut to a whole number before the team's sum: two creatures with 12.5 add 24, not 25.
        case 12: return static_cast<int32_t>(TallyFloat(w[GrubTally::kDamagePerTurn]));
        case 13: uValue = TallyCrates(grub); break;
        case 14: uValue = w[GrubTally::kCratesDestroyed]; break;
        default: break;
    }
    return static_cast<int32_t>(uValue);
}

// Gives the best creature's position within its team, not its creature number. Both outputs stay
// untouched when the kind or team is invalid; otherwise they are filled even if the result is
// false.
bool TallyMan::BestGrubInTeamForRoundStat(int32_t nTeam, uint32_t uKind, int32_t& nValue, int32_t& nGrubIndex) const
{
    // Indexed by award kind, in the order of GrubAwardValue: two kills are needed for kind 0, but
    // one point of damage is enough for kind 1.
    static const int32_t c_minimums[kGrubAwardKinds] = {2, 1, 2, 2, 1, 1, 2};
    if (!ReadyForExtract()) QelAssertFailed(__FILE__, __LINE__, "ReadyForExtract()");
    if (uKind >= kGrubAwardKinds || !IsTeam(nTeam)) return false;

    // The count is bounded by the values' table and the team logic's: a specification may name
    // more creatures than the round has.
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    const int32_t nRound = MatchSpec::GetCurrentRoundIndex();
    uint32_t n = 0;
    if (pTeams && nRound >= 0 && static_cast<uint32_t>(nRound) < MatchSpec::GetNumRounds() &&
        static_cast<uint32_t>(nTeam) < MatchSpec::GetNumRoundTeams(static_cast<uint32_t>(nRound))) {
        n = std::min({MatchSpec::GetNumRoundTeamGrubs(static_cast<uint32_t>(nRound), static_cast<uint32_t>(nTeam)),
                      TallyManLive::kGrubs, pTeams->GetLive().m_GrubTeams[nTeam].m_Count});
    }
    // A position whose creature number is out of range keeps its 0 and still takes part in the
    // comparison.
    int32_t values[TallyManLive::kGrubs] = {};
    for (int32_t i = static_cast<int32_t>(n) - 1; i >= 0; --i) {
        const int32_t nGrub = pTeams->GetGrubId(nTeam, i);
        if (nGrub >= 0 && nGrub < static_cast<int32_t>(TallyManLive::kGrubs)) values[i] = GrubAwardValue(nGrub, uKind);
    }
    uint32_t uMask = 0;
    const int32_t nBest = SelectTallyBest(values, n, uMask);
    // Picks the highest set bit, so a tie goes to the last creature: {3, 5, 5} gives mask 6, which
    // has 29 leading zeros, and 31 - 29 = 2. An empty team has no bit set and gives -1, with
    // INT32_MIN as the value, so the minimum is missed.
    nGrubIndex = uMask ? 31 - std::countl_zero(uMask) : -1;
    nValue = nBest;
    return nBest >= c_minimums[uKind];
}

// Ties are not broken here: the mask has a bit for each team that shares the best total, so totals
// of 6, 9, 9 and 0 give 9 with mask 6.
bool TallyMan::BestTeamForRoundStat(uint32_t uKind, int32_t& nValue, uint32_t& uTeamMask) const
{
    if (!ReadyForExtract()) QelAssertFailed(__FILE__, __LINE__, "ReadyForExtract()");
    if (uKind >= kTeamAwardKinds) return false;

    uint32_t totals[TallyManLive::kTeams] = {};
    if (const TeamLogic* pTeams = TeamLogic::GetInstance()) {
        for (int32_t g = TallyManLive::kGrubs - 1; g >= 0; --g) {
            const int32_t nTeam = pTeams->FindGrubTeam(g);
            if (nTeam >= 0 && nTeam < static_cast<int32_t>(TallyManLive::kTeams))
                totals[nTeam] += static_cast<uint32_t>(TeamAwardValue(g, uKind));
        }
    }
    int32_t values[TallyManLive::kTeams];
    for (uint32_t t = 0; t < TallyManLive::kTeams; ++t) values[t] = static_cast<int32_t>(totals[t]);
    nValue = SelectTallyBest(values, TallyManLive::kTeams, uTeamMask);
    // When nobody scored, the mask holds all teams tied at 0, so it means something only if the
    // result is true.
    return nValue > 0;
}
