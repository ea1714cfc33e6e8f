/*
 * Turns a match's tallies into analytics values, battle review events and counters in the gamers'
 * save data. Text helpers build the mode and match type, which become parts of the names the
 * values are filed under. At a round's end the scheme goes out once a match, then the reporting
 * slots send their creatures' records, the deciding kill and, once the match has a winner, its
 * result. Turn and gadget events go to the battle review, online only; the menu reports cover
 * quitting, retrying and restarting. Between calls the state lives in the tally manager and the
 * saves, so a report must run while the records it reads still hold its turn or round.
 */
#include "Grubs/Flow/TallyReports.h"

#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/TallyCommon.h"
#include "Grubs/Flow/TallyMan.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Game/GameHooks.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Landscape/LandGenData.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Match/FeOnlineCache.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Match/UserMatchParameters.h"
#include "Grubs/Online/IBattleReview.h"
#include "Grubs/Online/IGamePlatform.h"
#include "Grubs/Users/ProgressTracking.h"
#include "Grubs/Users/SaveGame.h"
#include "Grubs/Users/SaveGameHelper.h"
#include "Grubs/Users/UserMan.h"

#include "XBase/QelAssert.h"
#include "app/IXOnlineManagers.h"
#include "app/QelTaskAppBase.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace {

// Play modes and game types the reports name.
constexpr uint32_t kReportPlayMode_Mission = 6;
// Compared with MatchSpec's game type number, so it must stay in step with that numbering; only
// this type adds a fort to the composition reports.
constexpr uint32_t kReportGameType_Fort = 1;
// Local user slots 0 to 3 are visited, the same range as the tally manager's teams.
constexpr uint32_t kReportUserSlots = 4;

// May answer null, so callers test the pointer before use. Counters kept in the save are still
// updated without analytics.
IXAnalyticsManager* ReportAnalytics()
{
    return QelHelp::QelTaskAppBase::GetAnalyticsManager();
}


bool IsReportOnline()
{
    return MatchSpec::GetIsNetworkGame();
}

// A platform service that cannot be found counts as a failed check, so the reports that depend on
// it are then left out.
bool PassesReportSessionCheck()
{
    const QelPtr<IGamePlatform> pPlatform = FindGameService<IGamePlatform>(CLSID_GamePlatform, IID_IGamePlatform);
    return pPlatform && pPlatform->PassesSessionCheck();
}

// Both texts set: a mission of the single-player campaign.
bool IsReportMission()
{
    return !MatchSpec::GetCampaignName().IsEmpty() && !MatchSpec::GetMissionName().IsEmpty();
}

// The group of the mission values: a campaign text "A" gives "A/SinglePlayer".
XString ReportMissionGroup()
{
    return MatchSpec::GetCampaignName() + "/SinglePlayer";
}

// Joins a statistic's prefix and the mode, for example "GamesWon/" and "Online" to
// "GamesWon/Online". The result is a temporary: CStr() of it may be passed straight into a call,
// where it lives until the call returns, but must not be kept.
XString ReportPrefixed(const char* pszPrefix, const XString& text)
{
    return XString(pszPrefix) + text;
}

// The format must hold exactly one conversion for an int, since the arguments of a printf-style
// call are not converted to fit it.
XString FormatReportText(const char* pszFormat, int32_t nValue)
{
    XString text;
    text.Format(pszFormat, nValue);
    return text;
}

// The gamer of a local user slot, when the slot pairs with a team of the match.
QelPlatform::Gamer ReportGamerOfSlot(uint32_t uSlot)
{
    // The slot number doubles as a team number here, so with two teams slots 2 and 3 answer no
    // gamer even when somebody is signed in there.
    if (uSlot >= MatchSpec::GetNumTeams()) return nullptr;
    return UserMan::GetPeepGamer(uSlot);
}

// Every local user slot that has a gamer, with the gamer; the slot is also the team.
template <class Fn>
void ForEachReportedSlot(Fn&& fn)
{
    // Counts down from slot 3 to 0. The test comes before the decrement, so the unsigned counter
    // never goes below 0 inside the body.
    for (uint32_t s = kReportUserSlots; s-- > 0;) {
        if (const QelPlatform::Gamer pGamer = ReportGamerOfSlot(s)) fn(s, pGamer);
    }
}

// The type number is the index into the table, so the order of the names is part of the meaning: 2
// gives "Racing", and 4 or more gives "unknown". The names end up in statistic keys, so changing
// one starts a new key.
const char* ReportGameTypeName(uint32_t uGameType)
{
    static const char* const c_names[] = {"DeathMatch", "Vuzoz", "Racing", "Classic"};
    return uGameType < std::size(c_names) ? c_names[uGameType] : "unknown";
}

// Indexed by play mode like the game types: 3 gives "TimeAttack". Modes 5 and up, the mission mode
// 6 among them, give "unknown"; MatchTypeText names a full campaign mission before it gets here.
const char* ReportPlayModeName(uint32_t uPlayMode)
{
    static const char* const c_names[] = {"Normal", "Training", "Campaign", "TimeAttack", "PlayableIntro"};
    return uPlayMode < std::size(c_names) ? c_names[uPlayMode] : "unknown";
}

// Crew games share the names of the plain ranked and unranked ones; the mode text is what tells
// them apart. A kind not listed gives an empty text.
const char* ReportOnlineKindName(uint32_t uKind)
{
    switch (uKind) {
        case FeOnlineCache::kNetGame_None: return "Quick";
        case FeOnlineCache::kNetGame_Ranked:
        case FeOnlineCache::kNetGame_CrewRanked: return "Ranked";
        case FeOnlineCache::kNetGame_Unranked:
        case FeOnlineCache::kNetGame_CrewUnranked: return "Unranked";
        default: return "";
    }
}

// Searches the alliances' team lists for the team. A team in none of them answers ~0u, which is
// also what a winner of -1 becomes when cast to unsigned, so callers must make sure that the
// winner is not negative before they compare the two.
uint32_t AllianceOfReportTeam(uint32_t uTeam)
{
    for (uint32_t a = 0; a < MatchSpec::GetNumAlliances(); ++a)
        for (uint32_t uSlot = 0; uSlot < MatchSpec::GetNumAllianceTeams(a); ++uSlot)
            if (MatchSpec::GetAllianceTeam(a, uSlot) == uTeam) return a;
    return ~0u;
}

// The damage taken is stored as seven words, one per cause, at 9 to 15. For example 30 in word 9
// and 12 in word 10 add up to 42.
uint32_t ReportDamageTaken(const GrubTally& tally)
{
    uint32_t uSum = 0;
    for (uint32_t c = 0; c < GrubTally::kDamageCauses; ++c) uSum += tally.m_Words[GrubTally::kDamageTaken + c];
    return uSum;
}

// The analytics interface takes signed values while the tallies are unsigned; a tally above
// 2147483647 would come out negative.
int32_t AsReportInt(uint32_t uValue)
{
    return static_cast<int32_t>(uValue);
}

int32_t TruncatedReportFloat(uint32_t uWord)
{
    return static_cast<int32_t>(std::bit_cast<float>(uWord));
}

// The value becomes part of the text itself, for example "RoundTime_%i" with 600 gives
// "RoundTime_600", so each setting is counted as a text of its own in the "Scheme" group.
void ReportSchemeValue(IXAnalyticsManager& analytics, const char* pszFormat, int32_t nValue)
{
    analytics.GroupText(FormatReportText(pszFormat, nValue).CStr(), "Scheme", 0);
}

// ---- The round report of one creature ------------------------------------------------------------

void ReportGrubWeapons(IXAnalyticsManager& analytics, const QelPlatform::Gamer& pGamer, const GrubTally& tally,
                       const XString& group)
{
    // Pairs a statistic's name with its word in a tally entry. A new row here is enough to report
    // another word of the entry, as long as that word is an integer and may be summed over rounds.
    static const struct
    {
        const char* pszStat;
        uint32_t uWord;
    } c_stats[] = {
        {"ShotsFired", TallyEntry::kUses},           {"ShotsMissed", TallyEntry::kMisses},
        {"DamageDealtToEnemies", TallyEntry::kEnemyDamage}, {"DamageDealtToAllies", TallyEntry::kFriendlyDamage},
        {"EnemiesKilled", TallyEntry::kEnemyKills},  {"AlliesKilled", TallyEntry::kFriendlyKills},
        {"CollectedFromCrate", TallyEntry::kFromCrates},
    };
    for (int32_t t = 0; t < static_cast<int32_t>(kTallyIndex_Max); ++t) {
        for (const auto& stat : c_stats) {
            const uint32_t uValue = tally.m_Entries[t].m_Words[stat.uWord];
            // Zero values would add nothing to an incremented statistic, and most creatures use
            // few of the tally indices, so this keeps the number of calls small.
            if (uValue == 0) continue;
            analytics.WeaponValue(pGamer.GetGamerCode(), TallyCommon::TallyIndexName(t), stat.pszStat, group.CStr(), AsReportInt(uValue),
                                  IXAnalyticsManager::kStorage_Increment);
        }
    }
}

// Files the creature's summary words under its class, with the mode at the end of each name. Rows
// with kStorage_Increment add this round to the stored total; rows with kStorage_KeepHighest only
// replace a smaller stored value, so the same damage word can serve both a sum and a record.
void ReportGrubClass(IXAnalyticsManager& analytics, const QelPlatform::Gamer& pGamer, const GrubTally& tally,
                     const XString& grubClass, const XString& mode)
{
    const PropertyArray<uint32_t, GrubTally::kWords>& w = tally.m_Words;
    // The three kinds of crate are counted apart in the record and reported as one figure: 1 coin,
    // 2 equipment and 1 health crate give 4.
    const uint32_t uCrates = w[GrubTally::kCoinCrates] + w[GrubTally::kEquipCrates] + w[GrubTally::kHealthCrates];
    const struct
    {
        const char* pszPrefix;
        int32_t nValue;
        IXAnalyticsManager::eStorage eStorage;
    } values[] = {
        {"ClassDeath/", AsReportInt(w[GrubTally::kDeaths]), IXAnalyticsManager::kStorage_Increment},
        {"ClassDrowned/", AsReportInt(w[GrubTally::kDrowned]), IXAnalyticsManager::kStorage_Increment},
        {"ClassCratesCollected/", AsReportInt(uCrates), IXAnalyticsManager::kStorage_Increment},
        {"ClassHealthCollected/", AsReportInt(w[GrubTally::kCrateHealth]), IXAnalyticsManager::kStorage_Increment},
        {"ClassDamageDealt/", AsReportInt(w[GrubTally::kEnemyDamage]), IXAnalyticsManager::kStorage_Increment},
        {"ClassHighestRoundDamage/", AsReportInt(w[GrubTally::kEnemyDamage]), IXAnalyticsManager::kStorage_KeepHighest},
        {"ClassDamageTaken/", AsReportInt(ReportDamageTaken(tally)), IXAnalyticsManager::kStorage_Increment},
        {"ClassEnemiesKilled/", AsReportInt(w[GrubTally::kEnemyKills]), IXAnalyticsManager::kStorage_Increment},
        {"ClassEnemiesDrowned/", AsReportInt(w[GrubTally::kEnemiesDrowned]), IXAnalyticsManager::kStorage_Increment},
        {"ClassAlliesKilled/", AsReportInt(w[GrubTally::kFriendlyKills]), IXAnalyticsManager::kStorage_Increment},
        {"ClassHighestTurnDamage/", AsReportInt(w[GrubTally::kBestTurnDamage]), IXAnalyticsManager::kStorage_KeepHighest},
        {"ClassDistanceWalked/", TruncatedReportFloat(w[GrubTally::kDistanceWalked]), IXAnalyticsManager::kStorage_Increment},
        {"ClassDistanceFallen/", TruncatedReportFloat(w[GrubTally::kDistanceFallen]), IXAnalyticsManager::kStorage_Increment},
        {"ClassDistanceFallenMax/", TruncatedReportFloat(w[GrubTally::kLongestFall]), IXAnalyticsManager::kStorage_Increment},
    };
    for (const auto& value : values)
        analytics.Value(pGamer.GetGamerCode(), grubClass.CStr(), ReportPrefixed(value.pszPrefix, mode).CStr(), value.nValue, value.eStorage);
}

// Repeats three of the class figures under the match type, so that they can be read per type
// whatever the creature's class. All of them are summed over the rounds.
void ReportGrubMatchType(IXAnalyticsManager& analytics, const QelPlatform::Gamer& pGamer, const GrubTally& tally,
                         const XString& matchType, const XString& mode)
{
    const struct
    {
        const char* pszPrefix;
        uint32_t uValue;
    } values[] = {
        {"MatchTypeDamageDealt/", tally.m_Words[GrubTally::kEnemyDamage]},
        {"MatchTypeDamageTaken/", ReportDamageTaken(tally)},
        {"MatchTypeEnemiesKilled/", tally.m_Words[GrubTally::kEnemyKills]},
    };
    for (const auto& value : values) {
        analytics.Value(pGamer.GetGamerCode(), matchType.CStr(), ReportPrefixed(value.pszPrefix, mode).CStr(), AsReportInt(value.uValue),
                        IXAnalyticsManager::kStorage_Increment);
    }
}

// Walks the creatures of one team and sends the round record of each. The position in the team is
// the key that ties the two sources together: the team logic turns it into a creature slot for the
// tallies, while MatchSpec gives the class at the same position.
void ReportTeamGrubs(IXAnalyticsManager& analytics, const TallyMan& tallies, const QelPlatform::Gamer& pGamer, uint32_t uTeam,
                     const XString& mode, const XString& matchType)
{
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    if (!pTeams) return;
    // The smallest of the creatures the team logic has, the size of its table and the number in
    // the match settings, so that the position is valid for all three.
    const uint32_t nGrubs = std::min({pTeams->GetLive().m_GrubTeams[static_cast<int32_t>(uTeam)].m_Count,
                                      GrubTeam::kGrubs, MatchSpec::GetNumGrubs(uTeam)});
    for (uint32_t i = 0; i < nGrubs; ++i) {
        const int32_t nGrub = pTeams->GetGrubId(static_cast<int32_t>(uTeam), static_cast<int32_t>(i));
        // A position without a creature slot is skipped before the lookup, because the tally table
        // reports an index outside 0 to 15 as an error.
        if (nGrub < 0 || nGrub >= static_cast<int32_t>(TallyManLive::kGrubs)) continue;
        const GrubTally& tally = tallies.GetRoundTally(nGrub);
        const XString grubClass = MatchSpec::GetGrubClass(uTeam, i);
        ReportGrubWeapons(analytics, pGamer, tally, grubClass + "/" + mode);
        ReportGrubClass(analytics, pGamer, tally, grubClass, mode);
        ReportGrubMatchType(analytics, pGamer, tally, matchType, mode);
        // Counted once per creature, so a team with two creatures of one class adds 2 to that
        // class.
        analytics.Count(pGamer.GetGamerCode(), grubClass.CStr(), ReportPrefixed("ClassTimesUsed/", mode).CStr());
    }
}

// ---- The match's result for one team --------------------------------------------------------------

void ReportTeamLooks(IXAnalyticsManager& analytics, const QelPlatform::Gamer& pGamer, uint32_t uTeam, const XString& mode)
{
    // Kept in a variable because it is both tested and passed on; an empty choice is counted as
    // "None" rather than under an empty name.
    const XString trinket = MatchSpec::GetTrinketAttachmentGID(uTeam);
    analytics.Count(pGamer.GetGamerCode(), MatchSpec::GetSpeechBank(uTeam).CStr(), ReportPrefixed("MatchResults_SpeechbankUsed/", mode).CStr());
    analytics.Count(pGamer.GetGamerCode(), MatchSpec::GetGravestoneGID(uTeam).CStr(), ReportPrefixed("MatchResults_GravestoneUsed/", mode).CStr());
    analytics.Count(pGamer.GetGamerCode(), trinket.IsEmpty() ? "None" : trinket.CStr(), ReportPrefixed("MatchResults_TrinketUsed/", mode).CStr());
    analytics.Count(pGamer.GetGamerCode(), MatchSpec::GetVictoryDanceAnim(uTeam).CStr(),
                    ReportPrefixed("MatchResults_VictoryDanceUsed/", mode).CStr());
    // The head, eyes and mouth pieces share one statistic. A team wearing two of them is counted
    // under two names; only a team with none of the three counts as "None".
    const XString hats[] = {MatchSpec::GetHeadAttachmentGID(uTeam), MatchSpec::GetEyesAttachmentGID(uTeam),
                            MatchSpec::GetMouthAttachmentGID(uTeam)};
    bool bAnyHat = false;
    for (const XString& hat : hats) {
        if (hat.IsEmpty()) continue;
        bAnyHat = true;
        analytics.Count(pGamer.GetGamerCode(), hat.CStr(), ReportPrefixed("MatchResults_HatUsed/", mode).CStr());
    }
    if (!bAnyHat) analytics.Count(pGamer.GetGamerCode(), "None", ReportPrefixed("MatchResults_HatUsed/", mode).CStr());
}

// A counter of the gamer's save data: 0 when the save has none; a failure when the gamer has no
// save data. Counters are the save's unsigned statistics, read as the reports' integers.
HRESULT ReadSaveCounter(const QelPlatform::Gamer& pGamer, const char* pszKey, int32_t& nValue)
{
    nValue = 0;
    if (!SaveGame::GetMainData(pGamer)) return E_FAIL;
    uint32_t uValue = 0;
    // A statistic that cannot be read is not a failure of this function: the value stays at the 0
    // set above and S_OK is returned, so a counter starts from 0 the first time it is used.
    if (XSUCCEEDED(SaveGameHelper::ReadStatistic(pGamer, pszKey, uValue))) nValue = static_cast<int32_t>(uValue);
    return S_OK;
}

// The cast undoes the one in ReadSaveCounter, so a value that is read and written back keeps its
// bits.
HRESULT WriteSaveCounter(const QelPlatform::Gamer& pGamer, const char* pszKey, int32_t nValue)
{
    return SaveGameHelper::WriteStatistic(pGamer, pszKey, static_cast<uint32_t>(nValue));
}

// The local user slot that owns the gamer's save data: the one playing the save's default
// profile (hot-seat players of the same gamer play its other profiles); kInvalidPeep when the
// gamer has no save data or no slot plays that profile.
uint32_t FindGamerDataSlot(const QelPlatform::Gamer& pGamer)
{
    const Sibling owner = SaveGameHelper::GetDefaultSibling(pGamer);
    return owner.IsValid() ? UserMan::SiblingToPeepIndex(owner) : kInvalidPeep;
}

// Lengthens one streak and ends the other, then reports both as the save now holds them. For
// example, a loss after three wins in a row stores losing 1 and winning 0. The highest values are
// kept by the analytics side, so the reported winning streak of 0 does not lower an earlier 3.
void ReportStreaks(IXAnalyticsManager& analytics, const QelPlatform::Gamer& pGamer, bool bWon, const XString& mode)
{
    const char* pszGrowing = bWon ? "CurrentWinningStreak" : "CurrentLosingStreak";
    const char* pszBroken = bWon ? "CurrentLosingStreak" : "CurrentWinningStreak";
    TallyReports::AddToSaveCounter(pGamer, pszGrowing, 1);
    int32_t nWinning = 0;
    int32_t nLosing = 0;
    HRESULT hRes = WriteSaveCounter(pGamer, pszBroken, 0);
    if (XFAILED(hRes)) QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(hRes)");
    // The reads must come after both writes, or the streaks from before this match would be
    // reported. A failed read leaves 0 in the value and the report goes on.
    hRes = ReadSaveCounter(pGamer, "CurrentWinningStreak", nWinning);
    if (XFAILED(hRes)) QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(hRes)");
    hRes = ReadSaveCounter(pGamer, "CurrentLosingStreak", nLosing);
    if (XFAILED(hRes)) QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(hRes)");
    const XString group = ReportPrefixed("MatchResults/", mode);
    analytics.Value(pGamer.GetGamerCode(), "HighestWinningStreak", group.CStr(), nWinning, IXAnalyticsManager::kStorage_KeepHighest);
    analytics.Value(pGamer.GetGamerCode(), "HighestLosingStreak", group.CStr(), nLosing, IXAnalyticsManager::kStorage_KeepHighest);
}

// Shared by the "used" and "won" statistics, which differ only in the prefixes passed in. The fort
// prefix matters only in a fort game; otherwise it is ignored.
void ReportCompositionAndFort(IXAnalyticsManager& analytics, const QelPlatform::Gamer& pGamer, uint32_t uTeam, const char* pszClasses,
                              const char* pszFort, const XString& mode)
{
    analytics.Count(pGamer.GetGamerCode(), TallyCommon::ClassCompositionText(uTeam).CStr(), ReportPrefixed(pszClasses, mode).CStr());
    if (MatchSpec::GetCurrentRoundGameType() == kReportGameType_Fort)
        analytics.Count(pGamer.GetGamerCode(), MatchSpec::GetFortGID(uTeam).CStr(), ReportPrefixed(pszFort, mode).CStr());
}

// Must be called only when the match has a winner: the winning alliance is cast to unsigned below,
// and -1 would then match a team that belongs to no alliance.
void ReportMatchResult(IXAnalyticsManager& analytics, const TallyMan& tallies, const QelPlatform::Gamer& pGamer, uint32_t uTeam,
                       const XString& mode)
{
    const bool bOnline = IsReportOnline();
    // Offline the number of filled slots is reported without condition; online it depends on the
    // session check. The other results in this function do not.
    if (!bOnline || PassesReportSessionCheck()) {
        analytics.Count(pGamer.GetGamerCode(), FormatReportText("%d_SlotsFilled", UserMatchParameters::GetOnlineSlotCount()).CStr(),
                        ReportPrefixed("MatchResults_NumPlayers/", mode).CStr());
    }
    analytics.Count(pGamer.GetGamerCode(), FormatReportText("%d_GrubsPerTeam", AsReportInt(MatchSpec::GetNumTeamGrubs(uTeam))).CStr(),
                    ReportPrefixed("MatchResults_TeamSizeUsed/", mode).CStr());
    ReportCompositionAndFort(analytics, pGamer, uTeam, "MatchResults_ClassesUsed/", "MatchResults_FortUsed/", mode);

    const uint32_t uWinner = static_cast<uint32_t>(tallies.GetMatchWinner());
    const bool bWon = AllianceOfReportTeam(uTeam) == uWinner;
    if (bWon) {
        ReportCompositionAndFort(analytics, pGamer, uTeam, "MatchResults_ClassesWon/", "MatchResults_FortWon/", mode);
    } else if (!bOnline && uWinner < MatchSpec::GetNumTeams() && !MatchSpec::HasTeamString(uWinner)) {
        // Offline, a person's team that beat this one is counted as the winning composition.
        ReportCompositionAndFort(analytics, pGamer, uWinner, "MatchResults_ClassesWon/", "MatchResults_FortWon/", mode);
    }

    // Both texts must be empty for a match to count in the streaks. This is stricter than the
    // negation of IsReportMission: a match with only one of the texts set is neither a mission nor
    // part of a streak.
    if (MatchSpec::GetCampaignName().IsEmpty() && MatchSpec::GetMissionName().IsEmpty())
        ReportStreaks(analytics, pGamer, bWon, mode);
    ReportTeamLooks(analytics, pGamer, uTeam, mode);
}

// Sends everything one slot has to say about the finished round. The round's records, the round
// winner and the match winner are all read here, so they must be set before the round is reported,
// and the round tallies must not have been reset yet.
void ReportSlotRound(IXAnalyticsManager& analytics, const TallyMan& tallies, const QelPlatform::Gamer& pGamer, uint32_t uTeam)
{
    const XString mode = TallyReports::ModeText();
    const XString matchType = TallyReports::MatchTypeText();
    ReportTeamGrubs(analytics, tallies, pGamer, uTeam, mode, matchType);

    const int32_t nRoundWinner = tallies.GetRoundWinner();
    // The winner is tested first because the comparison below is unsigned. A deciding kill of 0
    // means that no tally index decided the round, so no weapon is credited with it.
    if (nRoundWinner >= 0 && tallies.GetDecidingKill() != 0) {
        const bool bRoundWon = AllianceOfReportTeam(uTeam) == static_cast<uint32_t>(nRoundWinner);
        analytics.WeaponValue(pGamer.GetGamerCode(), TallyCommon::TallyIndexName(tallies.GetDecidingKill()),
                              bRoundWon ? "RoundWinner" : "RoundLoser", ReportPrefixed("/", mode).CStr(), 1,
                              IXAnalyticsManager::kStorage_Increment);
    }

    // The match winner stays -1 until the match is decided. In a match of several rounds the
    // earlier ones therefore send their creature figures and play time, but no match result and no
    // win or loss.
    const bool bDecided = tallies.GetMatchWinner() >= 0;
    if (bDecided) ReportMatchResult(analytics, tallies, pGamer, uTeam, mode);
    TallyReports::ReportPlayTime(tallies, pGamer);

    // Sent for each round reported, whether the match is decided or not, unlike the won and lost
    // counts that follow.
    analytics.Count(pGamer.GetGamerCode(), matchType.CStr(), ReportPrefixed("GamesPlayed/", mode).CStr());
    if (bDecided) {
        const bool bWon = AllianceOfReportTeam(uTeam) == static_cast<uint32_t>(tallies.GetMatchWinner());
        analytics.Count(pGamer.GetGamerCode(), matchType.CStr(), ReportPrefixed(bWon ? "GamesWon/" : "GamesLost/", mode).CStr());
    }
    if (IsReportOnline())
        analytics.Count(pGamer.GetGamerCode(), FeOnlineCache::GetScheme().GetName().CStr(), ReportPrefixed("SchemesUsed/", mode).CStr());
}

// Whether the gamer of an active slot has completed the criterion; not for a slot without a gamer.
bool IsReportCriterionReached(uint32_t uSlot, const char* pszCriterion)
{
    uint32_t uCount = 0;
    uint32_t aGuiUsers[UserMan::kMaxGuiUsers] = {};
    UserMan::GetGuiUsers(uCount, aGuiUsers);
    // Only the first uCount entries of the array are filled in; searching beyond them would find
    // the zeros it was initialised with and take slot 0 for active.
    if (std::find(aGuiUsers, aGuiUsers + uCount, uSlot) == aGuiUsers + uCount) return false;
    const QelPlatform::Gamer pGamer = UserMan::GetPeepGamer(uSlot);
    // The gamer is tested first, so the progress data is not asked about a slot without one.
    return pGamer && ProgressTracking::IsComplete(pGamer, ProgressTracking::GetCriteriaIndex(pszCriterion));
}

// Takes texts by reference so that callers can pass temporaries: they live until AddEvent has
// returned.
void AddReportEvent(IBattleReview& review, const char* pszEvent, const QelPlatform::Gamer& pGamer, const XString& subject,
                    const XString& value)
{
    review.AddEvent(pszEvent, pGamer, subject.CStr(), value.CStr());
}

}  // namespace

// ---- Texts -------------------------------------------------------------------------------------------

XString TallyReports::ModeText()
{
    // The online cache is read only in a network game. Both crew kinds give "CrewMatch"; any other
    // online kind gives "Online".
    if (!IsReportOnline()) return "Offline";
    const uint32_t uKind = FeOnlineCache::GetGameType();
    return uKind == FeOnlineCache::kNetGame_CrewRanked || uKind == FeOnlineCache::kNetGame_CrewUnranked ? "CrewMatch"
                                                                                                         : "Online";
}

XString TallyReports::MatchTypeText()
{
    const XString gameType = ReportGameTypeName(MatchSpec::GetCurrentRoundGameType());
    // Online comes before the mission test, so a network game is never filed as "Campaign". Game
    // type 0 in a ranked game gives "DeathMatch Ranked", and offline in play mode 0 "DeathMatch
    // Normal".
    if (IsReportOnline()) return gameType + " " + ReportOnlineKindName(FeOnlineCache::GetGameType());
    if (IsReportMission()) return "Campaign";
    return gameType + " " + ReportPlayModeName(MatchSpec::GetCurrentRoundPlayMode());
}

// Grades a time from the tightest limit to the widest, which requires third <= second <= first.
// With limits 90, 60 and 30, a time of 25 gives 1, 45 gives 2, 90 gives 3 and 91 gives 0. A time
// of 0 counts as no time at all. A smaller number is the better medal, with 0 for none.
uint32_t TallyReports::MedalOfTime(uint32_t uTime, uint32_t uFirstLimit, uint32_t uSecondLimit, uint32_t uThirdLimit)
{
    if (uTime == 0) return 0;
    if (uTime <= uThirdLimit) return 1;
    if (uTime <= uSecondLimit) return 2;
    if (uTime <= uFirstLimit) return 3;
    return 0;
}

// Adds to a counter in the gamer's save and answers the new value. Without save data nothing is
// stored and the amount itself is answered, as if the counter had started at 0. If only the write
// fails, the sum is still answered although the save keeps the old value.
int32_t TallyReports::AddToSaveCounter(const QelPlatform::Gamer& pGamer, const char* pszCounter, int32_t nAmount)
{
    // A gamer whose save data is not here (not signed in to a save yet) has nothing to count into.
    if (!SaveGame::GetMainData(pGamer)) return nAmount;
    int32_t nValue = 0;
    HRESULT hRes = ReadSaveCounter(pGamer, pszCounter, nValue);
    if (XFAILED(hRes)) {
        QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(hRes)");
        nValue = 0;
    }
    // Added as unsigned because signed overflow is undefined in C++. A negative amount still
    // works: 5 plus -2 wraps round to 3.
    nValue = static_cast<int32_t>(static_cast<uint32_t>(nValue) + static_cast<uint32_t>(nAmount));
    hRes = WriteSaveCounter(pGamer, pszCounter, nValue);
    if (XFAILED(hRes)) QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(hRes)");
    return nValue;
}

// ---- Round end ---------------------------------------------------------------------------------------

void TallyReports::ReportScheme(TallyMan& tallies)
{
    IXAnalyticsManager* pAnalytics = ReportAnalytics();
    // The order matters: TakeSchemeReport marks the scheme as reported when it is asked, so it
    // must not be reached without analytics, or the one report of the match would be used up for
    // nothing.
    if (!pAnalytics || !tallies.TakeSchemeReport()) return;
    IXAnalyticsManager& analytics = *pAnalytics;
    const int32_t nRound = MatchSpec::GetCurrentRoundIndex();
    if (nRound < 0 || static_cast<uint32_t>(nRound) >= MatchSpec::GetNumRounds()) return;
    const uint32_t r = static_cast<uint32_t>(nRound);

    ReportSchemeValue(analytics, "RoundTime_%i", MatchSpec::GetRoundTime(r));
    ReportSchemeValue(analytics, "RoundTimerVisible_%i", MatchSpec::GetRoundTimerVisible(r));
    ReportSchemeValue(analytics, "HotSeatTime_%i", MatchSpec::GetHotSeatTime(r));
    ReportSchemeValue(analytics, "TurnTime_%i", MatchSpec::GetTurnTime(r));
    ReportSchemeValue(analytics, "JetPackInfiniteFuel_%i", MatchSpec::GetJetPackInfiniteFuel(r));
    // The fuel only means something when it is limited; the rope swings below follow the same
    // pattern.
    if (!MatchSpec::GetJetPackInfiniteFuel(r)) ReportSchemeValue(analytics, "JetPackFuel_%i", MatchSpec::GetJetPackFuel(r));
    ReportSchemeValue(analytics, "InfiniteRopeSwings_%i", MatchSpec::GetInfiniteRopeSwings(r));
    if (!MatchSpec::GetInfiniteRopeSwings(r))
        ReportSchemeValue(analytics, "NumRopeSwings_%i", MatchSpec::GetNumRopeSwings(r));
    ReportSchemeValue(analytics, "AreGirdersRestricted_%i", MatchSpec::GetAreGirdersRestricted(r));
    ReportSchemeValue(analytics, "AreDudMinesEnabled_%i", MatchSpec::GetAreDudMinesEnabled(r));
    ReportSchemeValue(analytics, "MineFuse_%i", MatchSpec::GetMineFuse(r));
    // The multiplier is a float and the text takes an integer, so it is sent in hundredths: 1.5
    // becomes "FallDamageMultiplier_150".
    ReportSchemeValue(analytics, "FallDamageMultiplier_%i",
                      static_cast<int32_t>(MatchSpec::GetFallDamageMultiplier(r) * 100.0f));
    ReportSchemeValue(analytics, "WindEnabled_%i", MatchSpec::GetWindEnabled(r));
    if (MatchSpec::GetWindEnabled(r)) {
        ReportSchemeValue(analytics, "WindDirection_%i", AsReportInt(MatchSpec::GetWindDirection(r)));
        ReportSchemeValue(analytics, "WindPower_%i", AsReportInt(MatchSpec::GetWindPower(r)));
    }
    ReportSchemeValue(analytics, "NumCratesPerTurn_%i", MatchSpec::GetNumCratesPerTurn(r));
    ReportSchemeValue(analytics, "CrateHealthValue_%i", MatchSpec::GetCrateHealthValue(r));
    ReportSchemeValue(analytics, "CrateWeaponChance_%i", MatchSpec::GetCrateWeaponChance(r));
    ReportSchemeValue(analytics, "CrateHealthChance_%i", MatchSpec::GetCrateHealthChance(r));
    ReportSchemeValue(analytics, "CoinChance_%i", MatchSpec::GetCoinChance(r));
    ReportSchemeValue(analytics, "CrateUtilityChance_%i", MatchSpec::GetCrateUtilityChance(r));

    ReportSchemeValue(analytics, "LandMines_%i", AsReportInt(g_LandGenData.GetMineQuantity()));
    ReportSchemeValue(analytics, "LandMagnets_%i", AsReportInt(g_LandGenData.GetMagnetQuantity()));
    ReportSchemeValue(analytics, "LandBarrels_%i", AsReportInt(g_LandGenData.GetBarrelQuantity()));
    ReportSchemeValue(analytics, "LandPhysicsObjects_%i", AsReportInt(g_LandGenData.GetPhysicsObjectQuantity()));
    ReportSchemeValue(analytics, "LandDynamicWater_%i", g_LandGenData.HasWater());

    // The scheme's ammunition and delays are the same for every team: the first team's list.
    if (MatchSpec::GetNumRoundTeams(r) == 0) return;
    for (uint32_t e = 0; e < kEquip_Max; ++e) {
        const char* pszName = EquipTable::GetName(static_cast<int32_t>(e));
        // Table entries whose name contains "PADDING" are left out of the report.
        if (std::strstr(pszName, "PADDING")) continue;
        const uint8_t uAmmo = MatchSpec::GetEquipAmmo(r, 0, e);
        const uint8_t uDelay = MatchSpec::GetEquipDelay(r, 0, e);
        XString text;
        // The unlimited ammunition and never-ending delay marks are ordinary byte values, so they
        // must be recognised before formatting or they would be reported as amounts.
        if (uAmmo == kAmmoUnlimited)
            text.Format("%s_Ammo_Infinite", pszName);
        else
            text.Format("%s_Ammo_%d", pszName, uAmmo);
        analytics.GroupText(text.CStr(), "Scheme", 0);
        if (uDelay == kDelayNever)
            text.Format("%s_Delay_Infinite", pszName);
        else
            text.Format("%s_Delay_%d", pszName, uDelay);
        analytics.GroupText(text.CStr(), "Scheme", 0);
    }
}

// Adds the round's kills to a lasting total in the save. It must run once per round, while the
// round team records are complete and not yet reset: a second call would add the same kills again.
void TallyReports::SaveEnemyKills(const TallyMan& tallies)
{
    // The kills of the team the slot plays, which need not be the team of the slot's number.
    ForEachReportedSlot([&](uint32_t uSlot, const QelPlatform::Gamer& pGamer) {
        const int32_t nTeam = UserMan::MapUserToTeam(uSlot);
        // A user who plays no team of this match is skipped, and the team table is not asked for
        // an index outside the match.
        if (nTeam < 0 || static_cast<uint32_t>(nTeam) >= MatchSpec::GetNumTeams()) return;
        AddToSaveCounter(pGamer, "EnemyGrubsKilled", AsReportInt(tallies.GetRoundTeamTally(nTeam).m_Words[TeamTally::kEnemyKills]));
    });
}

// The scheme describes the match and not a gamer, so it is sent before and apart from the slots.
// Online each slot with a gamer reports; offline a slot must also own its gamer's save, or one
// gamer would be counted several times.
void TallyReports::ReportRound(TallyMan& tallies)
{
    ReportScheme(tallies);
    IXAnalyticsManager* pAnalytics = ReportAnalytics();
    if (!pAnalytics) return;
    const bool bOnline = IsReportOnline();
    ForEachReportedSlot([&](uint32_t uSlot, const QelPlatform::Gamer& pGamer) {
        // Hot-seat players share the machine's save data: only its owner's slot reports.
        if (!bOnline && FindGamerDataSlot(pGamer) != uSlot) return;
        ReportSlotRound(*pAnalytics, tallies, pGamer, uSlot);
    });
}

// Adds the whole seconds since the round started to the gamer's total. The start stamp is not
// moved here, so every call for a gamer adds the full time since the round start.
void TallyReports::ReportPlayTime(const TallyMan& tallies, const QelPlatform::Gamer& pGamer)
{
    IXAnalyticsManager* pAnalytics = ReportAnalytics();
    const uint32_t uStart = tallies.GetRoundStartTime();
    if (!pAnalytics || uStart == TallyMan::kNoTime) return;
    // The unsigned subtraction stays right when the millisecond clock wraps once: a start of
    // 4294967000 and a current time of 704 give 1000 ms, so 1 second. Part seconds are dropped.
    const uint32_t uSeconds = (TallyMan::Now() - uStart) / 1000;
    pAnalytics->Value(pGamer.GetGamerCode(), MatchTypeText().CStr(), ReportPrefixed("TotalPlayTime/", ModeText()).CStr(), AsReportInt(uSeconds),
                      IXAnalyticsManager::kStorage_Increment);
}

// ---- The turn's battle report ------------------------------------------------------------------------

void TallyReports::ReportTurn(const TallyMan& tallies)
{
    const QelPtr<IBattleReview> pReview = FindGameService<IBattleReview>(CLSID_BattleReview, IID_IBattleReview);
    // The session check comes last, so it is not made offline or without a review to write to.
    if (!IsReportOnline() || !pReview || !PassesReportSessionCheck()) return;

    if (const TeamLogic* pTeams = TeamLogic::GetInstance()) {
        for (int32_t g = 0; g < static_cast<int32_t>(TallyManLive::kGrubs); ++g) {
            const int32_t nTeam = pTeams->FindGrubTeam(g);
            const int32_t nIndex = pTeams->FindGrubIndex(g);
            // Goes over all 16 creature slots, and many may be empty. A negative team or index
            // marks a slot without a creature, and must be ruled out before the casts to unsigned,
            // where -1 would turn into a huge number.
            if (nTeam < 0 || nIndex < 0 || static_cast<uint32_t>(nTeam) >= MatchSpec::GetNumTeams() ||
                static_cast<uint32_t>(nIndex) >= MatchSpec::GetNumGrubs(static_cast<uint32_t>(nTeam)))
                continue;
            const QelPlatform::Gamer pGamer = UserMan::FindGamerByInput(static_cast<uint32_t>(nTeam));
            const XString name = MatchSpec::GetGrubName(static_cast<uint32_t>(nTeam), static_cast<uint32_t>(nIndex));
            const GrubTally& tally = tallies.GetTurnTally(g);
            const uint32_t uDealt = tally.m_Words[GrubTally::kEnemyDamage];
            const uint32_t uTaken = ReportDamageTaken(tally);
            const uint32_t uKills = tally.m_Words[GrubTally::kEnemyKills];
            // Zero figures are not sent, so a creature that did nothing and suffered nothing in
            // the turn leaves no events. "Died" carries an empty text because the event alone says
            // it.
            if (uDealt != 0) AddReportEvent(*pReview, "DamageDealt", pGamer, name, XString::FromInt(AsReportInt(uDealt)));
            if (uTaken != 0) AddReportEvent(*pReview, "DamageTaken", pGamer, name, XString::FromInt(AsReportInt(uTaken)));
            if (uKills > 0) AddReportEvent(*pReview, "Kills", pGamer, name, XString::FromInt(AsReportInt(uKills)));
            if (tally.m_Words[GrubTally::kDeaths] > 0) AddReportEvent(*pReview, "Died", pGamer, name, XString());
        }
    }
    const BaseRoundStats* pRound = BaseRoundStats::GetInstance();
    if (!pRound) return;
    // Limited by the number of teams in the match and by the size of the round statistics. Unlike
    // the creature events, the health is sent every turn, even when it has not changed or is 0.
    for (uint32_t t = 0; t < std::min(MatchSpec::GetNumTeams(), kMaxTeamsPerRound); ++t) {
        const QelPlatform::Gamer pGamer = UserMan::FindGamerByInput(t);
        AddReportEvent(*pReview, "TeamHealth", pGamer, MatchSpec::GetName(t),
                       XString::FromInt(AsReportInt(pRound->GetTeamHealth(t))));
    }
}

// Sent as the gadget is used rather than at the turn's end. It keeps the same conditions as the
// turn report, and a creature without a valid team or position sends nothing.
void TallyReports::ReportGadgetUsed(int32_t nGrub, int32_t nTallyIndex)
{
    const QelPtr<IBattleReview> pReview = FindGameService<IBattleReview>(CLSID_BattleReview, IID_IBattleReview);
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    if (!IsReportOnline() || !pReview || !pTeams || !PassesReportSessionCheck()) return;
    const int32_t nTeam = pTeams->FindGrubTeam(nGrub);
    const int32_t nIndex = pTeams->FindGrubIndex(nGrub);
    if (nTeam < 0 || nIndex < 0 || static_cast<uint32_t>(nTeam) >= MatchSpec::GetNumTeams() ||
        static_cast<uint32_t>(nIndex) >= MatchSpec::GetNumGrubs(static_cast<uint32_t>(nTeam)))
        return;
    const QelPlatform::Gamer pGamer = UserMan::FindGamerByInput(static_cast<uint32_t>(nTeam));
    AddReportEvent(*pReview, "GadgetUsed", pGamer,
                   MatchSpec::GetGrubName(static_cast<uint32_t>(nTeam), static_cast<uint32_t>(nIndex)),
                   TallyCommon::TallyIndexName(nTallyIndex));
}

// ---- The in-game menu's reports ---------------------------------------------------------------------

void TallyReports::ReportRageQuit(const TallyMan& tallies)
{
    IXAnalyticsManager* pAnalytics = ReportAnalytics();
    const BaseRoundStats* pRound = BaseRoundStats::GetInstance();
    const int32_t nRound = MatchSpec::GetCurrentRoundIndex();
    // Outside a valid round the starting health below counts as 0, which also keeps the later
    // division from being reached.
    const bool bRound = nRound >= 0 && static_cast<uint32_t>(nRound) < MatchSpec::GetNumRounds();
    ForEachReportedSlot([&](uint32_t uSlot, const QelPlatform::Gamer& pGamer) {
        // A team that started without health has no share left to report.
        const uint32_t uStart = bRound && uSlot < MatchSpec::GetNumRoundTeams(static_cast<uint32_t>(nRound))
                                    ? MatchSpec::GetTotalGrubHealth(static_cast<uint32_t>(nRound), uSlot)
                                    : 0;
        if (pAnalytics && pRound && uStart != 0) {
            // Multiplied in 64 bits so that large health values cannot overflow before the
            // division. A team with 75 of 300 left gives 25, sent as "25%_TeamHealthOnQuit".
            // Health gained during the round can take the figure above 100.
            const uint64_t uPercent = uint64_t{pRound->GetTeamHealth(uSlot)} * 100 / uStart;
            pAnalytics->Count(pGamer.GetGamerCode(), FormatReportText("%d%%_TeamHealthOnQuit", static_cast<int32_t>(uPercent)).CStr(),
                              IsReportOnline() ? "Online" : "Offline");
        }
        ReportPlayTime(tallies, pGamer);
    });

    if (!IsReportMission()) return;
    const XString mission = MatchSpec::GetMissionName();
    // Campaign and mission are both part of the key, so each mission has a counter of its own in
    // the save. Changing the way the key is built would start the counts again from 0.
    const XString counter = "RageQuits_" + MatchSpec::GetCampaignName() + "_" + mission;
    ForEachReportedSlot([&](uint32_t uSlot, const QelPlatform::Gamer& pGamer) {
        // Quits are counted only until the gamer has completed the mission. A slot that is not
        // among the active users counts as not completed.
        if (IsReportCriterionReached(uSlot, mission.CStr())) return;
        // The save holds the running total, so the analytics value is replaced with it;
        // incrementing by the total would count earlier quits again.
        const int32_t nCount = AddToSaveCounter(pGamer, counter.CStr(), 1);
        if (pAnalytics)
            pAnalytics->MissionValue(pGamer.GetGamerCode(), mission.CStr(), "RageQuits", ReportMissionGroup().CStr(), nCount,
                                     IXAnalyticsManager::kStorage_Replace);
    });
}

// Counts a retry of a campaign mission in the save for each slot with a gamer, completed or not.
// The analytics value is one less than the stored counter: the first call stores 1 and reports 0,
// the second stores 2 and reports 1.
void TallyReports::ReportRetry(const TallyMan&)
{
    if (!IsReportMission()) return;
    IXAnalyticsManager* pAnalytics = ReportAnalytics();
    const XString mission = MatchSpec::GetMissionName();
    const XString counter = "Retries_" + MatchSpec::GetCampaignName() + "_" + mission;
    ForEachReportedSlot([&](uint32_t, const QelPlatform::Gamer& pGamer) {
        const int32_t nCount = AddToSaveCounter(pGamer, counter.CStr(), 1);
        if (pAnalytics)
            pAnalytics->MissionValue(pGamer.GetGamerCode(), mission.CStr(), "Retries", ReportMissionGroup().CStr(), nCount - 1,
                                     IXAnalyticsManager::kStorage_Replace);
    });
}

// Reports how long the abandoned attempt lasted, measured from the play start stamp and not from
// the round start that the play time uses.
void TallyReports::ReportRestart(TallyMan& tallies)
{
    const uint32_t uStart = tallies.GetPlayStartTime();
    if (!IsReportMission() || uStart == TallyMan::kNoTime) return;
    IXAnalyticsManager* pAnalytics = ReportAnalytics();
    const uint32_t uSeconds = (TallyMan::Now() - uStart) / 1000;
    const XString mission = MatchSpec::GetMissionName();
    ForEachReportedSlot([&](uint32_t, const QelPlatform::Gamer& pGamer) {
        if (pAnalytics)
            pAnalytics->MissionValue(pGamer.GetGamerCode(), mission.CStr(), "RestartTime", ReportMissionGroup().CStr(), AsReportInt(uSeconds),
                                     IXAnalyticsManager::kStorage_Replace);
    });
    // Comes last because the time above is measured from the old stamp. From here on the next
    // restart measures only its own attempt, and this happens even when there are no analytics.
    tallies.SetPlayStartTime();
}

// Counts the completion and keeps the lowest time ever sent. The time must be in the same unit as
// the campaign's medal limits, as the two are compared directly.
void TallyReports::ReportMissionCompleted(const QelPlatform::Gamer& pGamer, uint32_t uTime)
{
    IXAnalyticsManager* pAnalytics = ReportAnalytics();
    if (!pAnalytics) return;
    const XString mission = MatchSpec::GetMissionName();
    const XString group = ReportMissionGroup();
    pAnalytics->MissionValue(pGamer.GetGamerCode(), mission.CStr(), "Completed", group.CStr(), 1, IXAnalyticsManager::kStorage_Increment);
    pAnalytics->MissionValue(pGamer.GetGamerCode(), mission.CStr(), "FastestTime", group.CStr(), AsReportInt(uTime),
                             IXAnalyticsManager::kStorage_KeepLowest);
    if (MatchSpec::GetCurrentRoundPlayMode() != kReportPlayMode_Mission) return;
    CampaignInfo info;
    if (XFAILED(ResourceGroupMan::GetCampaignInfoByMission(info, MatchSpec::GetCampaignName().CStr(), mission.CStr())))
        return;
    // The widest limit goes first, so MedalOfTime answers 1 for gold, 2 for silver and 3 for
    // bronze. A time beyond the bronze limit gives 0 and leaves the stored medal alone.
    const uint32_t uMedal = MedalOfTime(uTime, info.BronzeTime, info.SilverTime, info.GoldTime);
    if (uMedal != 0)
        pAnalytics->MissionValue(pGamer.GetGamerCode(), mission.CStr(), "Medal", group.CStr(), AsReportInt(uMedal),
                                 IXAnalyticsManager::kStorage_Replace);
}
