/*
 * Filters, combines and formats the entries of the server's statistics documents into the label
 * and value rows held in m_General and m_Game. Table rows go from a StatDef through QueryStatDef
 * and QueryStat to a number, which AppendDefinitionRows formats; the computed rows use QueryStat
 * and FindTopStat directly or make their own pass over the entries. The order of calls matters:
 * BuildGeneralRows and BuildGameRows clear their list before filling it, while BuildLevelRows and
 * BuildWeaponRows add to what is there. So BuildGeneralRows has to run before both of those, and
 * BuildGameRows before BuildWeaponRows, or the added rows are lost. Null documents and unusable
 * entries are tolerated throughout, and the rows then show placeholders or are left out.
 */
#include "Grubs/Menus/UserStatRows.h"

#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Game/ResourceGroupRecords.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiItemRefs.h"
#include "Grubs/Gui/GuiText.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Payloads/EquipData.h"

#include "QelScript/Datum.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>

namespace {

using QelScript::Datum;

// The subgroup that separates the two views. It is compared exactly, so any other subgroup counts
// for the player view wherever the view rule applies.
constexpr const char* kCrewMatch = "CrewMatch";

// The labels of the rows the builders compute, and the texts of what they show.
constexpr const char* kOnlineWinsKey = "Gui.Battleground.UserStats.OnlineWinsPercent";
constexpr const char* kFavouriteSchemeKey = "Gui.Battleground.UserStats.FavOnlineScheme";
constexpr const char* kLandTypeOfflineKey = "Gui.Battleground.UserStats.MostUsedLandType.Offline";
constexpr const char* kLandTypeOnlineKey = "Gui.Battleground.UserStats.MostUsedLandType.Online";
// Completed with the Stat of a "RandomLand_Mask" entry to form a text key: "Mask_WideCavern" gives
// "Gui.Battleground.UserStats.LandType.Mask_WideCavern".
constexpr const char* kLandTypePrefix = "Gui.Battleground.UserStats.LandType.";
constexpr const char* kChallengeKey = "Gui.SinglePlayer.Woops";
constexpr const char* kCampaignKey = "Gui.Battleground.UserStats.StoryModeCompletion";
constexpr const char* kNoWeaponKey = "Gui.Common.None";
constexpr const char* kMostUsedWeaponKey = "Gui.Battleground.UserStats.MostUsedWeapon";
constexpr const char* kBestWeaponKey = "Gui.Battleground.UserStats.BestWeapon";
constexpr const char* kWeaponsFiredKey = "Gui.Battleground.UserStats.WeaponsFired";
constexpr const char* kUtilitiesFiredKey = "Gui.Battleground.UserStats.UtilitiesFired";
// The land types the game itself counts ("RandomLand_Mask" statistics of the landscape screen).
constexpr const char* kLandTypes[] = {"Mask_SingleIsland", "Mask_DoubleIsland", "Mask_WideCavern", "Mask_3BarCavern"};

// The order here is the order on the screen, below the rows that BuildLevelRows and
// BuildWeaponRows put in front. The three numbers are Format, Op and View. A row with neither
// group nor subgroup, such as "CrewPoints", takes the first usable entry with that Stat, whatever
// it is filed under.
constexpr StatDef c_GeneralTable[] = {
    {"GamesPlayed", "#", nullptr, "Gui.Battleground.CrewStats.GamesPlayed", 0, 3, 2, true},
    {"GamesWon", "CrewMatch", "*Ranked", "Gui.Battleground.CrewStats.LeagueWon", 0, 3, 0, true},
    {"GamesLost", "CrewMatch", "*Ranked", "Gui.Battleground.CrewStats.LeagueLost", 0, 3, 0, true},
    {"GamesWon", "CrewMatch", "*Unranked", "Gui.Battleground.CrewStats.PlayerWon", 0, 3, 0, true},
    {"GamesLost", "CrewMatch", "*Unranked", "Gui.Battleground.CrewStats.PlayerLost", 0, 3, 0, true},
    {nullptr, nullptr, "CrewPoints", "Gui.Battleground.CrewStats.CrewPoints", 0, 0, 0, true},
    {nullptr, nullptr, "Awards", "Gui.Battleground.CrewStats.Awards", 0, 0, 0, true},
    {nullptr, nullptr, "LeaguePoints", "Gui.Battleground.CrewStats.LeaguePoints", 0, 0, 0, true},
    {"TotalPlayTime", "Offline", "Campaign", "Gui.Battleground.UserStats.PlayTime.SinglePlayer", 1, 0, 1, true},
    {"TotalPlayTime", "Offline", "*Normal", "Gui.Battleground.UserStats.PlayTime.LocalMP", 1, 3, 1, true},
    {"TotalPlayTime", "CrewMatch", nullptr, "Gui.Battleground.UserStats.PlayTime.CrewGames", 1, 3, 0, true},
};

// Some labels occur twice on purpose of the View column: the "MatchResults_ClassesUsed" rows read
// "Online" for view 1 and "CrewMatch" for view 0, so each view shows one of the pair. Rows that
// name a full Stat such as "DeathMatch Ranked" take the first entry, while those with a "*"
// pattern or no Stat can match several entries and mostly sum them.
constexpr StatDef c_GameTable[] = {
    {"ClassDamageDealt", "#", nullptr, "Gui.Battleground.CrewStats.DamageDone", 0, 3, 2, true},
    {"ClassDamageTaken", "#", nullptr, "Gui.Battleground.CrewStats.DamageReceived", 0, 3, 2, true},
    {"ClassEnemiesKilled", "#", nullptr, "Gui.Battleground.CrewStats.EnemyKills", 0, 3, 2, true},
    {"ClassAlliesKilled", "#", nullptr, "Gui.Battleground.CrewStats.FriendlyKills", 0, 3, 2, true},
    {"ClassDeath", "#", nullptr, "Gui.Battleground.CrewStats.Deaths", 0, 3, 2, true},
    {"ClassHighestRoundDamage", "#", nullptr, "Gui.Battleground.CrewStats.GameDamage", 0, 3, 2, true},
    {"ClassHighestTurnDamage", "#", nullptr, "Gui.Battleground.CrewStats.TurnDamage", 0, 2, 2, true},
    {"ClassCratesCollected", "#", nullptr, "Gui.Battleground.CrewStats.Crates", 0, 3, 2, true},
    {"ClassDrowned", "#", nullptr, "Gui.Battleground.CrewStats.Drowned", 0, 3, 2, true},
    {"ClassEnemiesDrowned", "#", nullptr, "Gui.Battleground.CrewStats.EnemiesDrowned", 0, 3, 2, true},
    {"ClassDistanceWalked", "#", nullptr, "Gui.Battleground.CrewStats.DistanceWalked", 0, 3, 2, true},
    {"ClassDistanceFallenMax", "#", nullptr, "Gui.Battleground.CrewStats.DistanceFallenMax", 0, 2, 2, true},
    {"ClassDistanceFallen", "#", nullptr, "Gui.Battleground.CrewStats.DistanceFallenTotal", 0, 3, 2, true},
    {"TotalPlayTime", "Online", nullptr, "Gui.Battleground.UserStats.PlayTime.Online", 1, 3, 1, true},
    {"MatchResults_ClassesUsed", "Online", "*Sol", "Gui.Battleground.UserStats.SoldersUsedOnline", 0, 3, 1, true},
    {"MatchResults_ClassesUsed", "Online", "*Sco", "Gui.Battleground.UserStats.ScoutsUsedOnline", 0, 3, 1, true},
    {"MatchResults_ClassesUsed", "Online", "*Sci", "Gui.Battleground.UserStats.ScientistsUsedOnline", 0, 3, 1, true},
    {"MatchResults_ClassesUsed", "Online", "*Hea", "Gui.Battleground.UserStats.HeaviesUsedOnline", 0, 3, 1, true},
    {"MatchResults_ClassesUsed", "CrewMatch", "*Sol", "Gui.Battleground.UserStats.SoldersUsedOnline", 0, 3, 0, true},
    {"MatchResults_ClassesUsed", "CrewMatch", "*Sco", "Gui.Battleground.UserStats.ScoutsUsedOnline", 0, 3, 0, true},
    {"MatchResults_ClassesUsed", "CrewMatch", "*Sci", "Gui.Battleground.UserStats.ScientistsUsedOnline", 0, 3, 0, true},
    {"MatchResults_ClassesUsed", "CrewMatch", "*Hea", "Gui.Battleground.UserStats.HeaviesUsedOnline", 0, 3, 0, true},
    {"RandomLand_Mask", "#", "Mask_SingleIsland", "Gui.Battleground.UserStats.SingleIsland.Uses", 0, 3, 2, true},
    {"RandomLand_Mask", "#", "Mask_DoubleIsland", "Gui.Battleground.UserStats.DoubleIsland.Uses", 0, 3, 2, true},
    {"RandomLand_Mask", "#", "Mask_WideCavern", "Gui.Battleground.UserStats.SingleCavern.Uses", 0, 3, 2, true},
    {"RandomLand_Mask", "#", "Mask_3BarCavern", "Gui.Battleground.UserStats.MultiCavern.Uses", 0, 3, 2, true},
    {"GamesPlayed", "Offline", "*DeathMatch", "Gui.Battleground.UserStats.LocalDeathmatch.Played", 0, 3, 1, true},
    {"GamesPlayed", "Offline", "*Vuzoz", "Gui.Battleground.UserStats.LocalVuzoz.Played", 0, 3, 1, true},
    {"RankedGames", "Online", "MonthlyPoints", "Gui.Battleground.UserStats.Ranked.Points", 0, 0, 1, true},
    {"GamesPlayed", "Online", "DeathMatch Ranked", "Gui.Battleground.UserStats.Ranked.DM.Played", 0, 0, 1, true},
    {"GamesWon", "Online", "DeathMatch Ranked", "Gui.Battleground.UserStats.Ranked.DM.Won", 0, 0, 1, true},
    {"GamesLost", "Online", "DeathMatch Ranked", "Gui.Battleground.UserStats.Ranked.DM.Lost", 0, 0, 1, true},
    {"MatchTypeDamageDealt", "Online", "DeathMatch Ranked", "Gui.Battleground.UserStats.Ranked.DM.DamageDone", 0, 0, 1, true},
    {"MatchTypeDamageTaken", "Online", "DeathMatch Ranked", "Gui.Battleground.UserStats.Ranked.DM.DamageRecv", 0, 0, 1, true},
    {"MatchTypeEnemiesKilled", "Online", "DeathMatch Ranked", "Gui.Battleground.UserStats.Ranked.DM.EnemyKills", 0, 0, 1, true},
    {"GamesPlayed", "Online", "Vuzoz Ranked", "Gui.Battleground.UserStats.Ranked.Vuzoz.Played", 0, 0, 1, true},
    {"GamesWon", "Online", "Vuzoz Ranked", "Gui.Battleground.UserStats.Ranked.Vuzoz.Won", 0, 0, 1, true},
    {"GamesLost", "Online", "Vuzoz Ranked", "Gui.Battleground.UserStats.Ranked.Vuzoz.Lost", 0, 0, 1, true},
    {"MatchTypeDamageDealt", "Online", "Vuzoz Ranked", "Gui.Battleground.UserStats.Ranked.Vuzoz.DamageDone", 0, 0, 1, true},
    {"MatchTypeDamageTaken", "Online", "Vuzoz Ranked", "Gui.Battleground.UserStats.Ranked.Vuzoz.DamageRecv", 0, 0, 1, true},
    {"MatchTypeEnemiesKilled", "Online", "Vuzoz Ranked", "Gui.Battleground.UserStats.Ranked.Vuzoz.EnemyKills", 0, 0, 1, true},
    {"GamesPlayed", "Online", "DeathMatch Unranked", "Gui.Battleground.UserStats.Player.DM.Played", 0, 0, 1, true},
    {"GamesWon", "Online", "DeathMatch Unranked", "Gui.Battleground.UserStats.Player.DM.Won", 0, 0, 1, true},
    {"GamesLost", "Online", "DeathMatch Unranked", "Gui.Battleground.UserStats.Player.DM.Lost", 0, 0, 1, true},
    {"MatchTypeDamageDealt", "Online", "DeathMatch Unranked", "Gui.Battleground.UserStats.Player.DM.DamageDone", 0, 0, 1, true},
    {"MatchTypeDamageTaken", "Online", "DeathMatch Unranked", "Gui.Battleground.UserStats.Player.DM.DamageRecv", 0, 0, 1, true},
    {"MatchTypeEnemiesKilled", "Online", "DeathMatch Unranked", "Gui.Battleground.UserStats.Player.DM.EnemyKills", 0, 0, 1, true},
    {"GamesPlayed", "Online", "Vuzoz Unranked", "Gui.Battleground.UserStats.Player.Vuzoz.Played", 0, 0, 1, true},
    {"GamesWon", "Online", "Vuzoz Unranked", "Gui.Battleground.UserStats.Player.Vuzoz.Won", 0, 0, 1, true},
    {"GamesLost", "Online", "Vuzoz Unranked", "Gui.Battleground.UserStats.Player.Vuzoz.Lost", 0, 0, 1, true},
    {"MatchTypeDamageDealt", "Online", "Vuzoz Unranked", "Gui.Battleground.UserStats.Player.Vuzoz.DamageDone", 0, 0, 1, true},
    {"MatchTypeDamageTaken", "Online", "Vuzoz Unranked", "Gui.Battleground.UserStats.Player.Vuzoz.DamageRecv", 0, 0, 1, true},
    {"MatchTypeEnemiesKilled", "Online", "Vuzoz Unranked", "Gui.Battleground.UserStats.Player.Vuzoz.EnemyKills", 0, 0, 1, true},
    {"MatchTypeDamageDealt", "CrewMatch", "*Ranked", "Gui.Battleground.CrewStats.Ranked.DamageDone", 0, 0, 0, true},
    {"MatchTypeDamageTaken", "CrewMatch", "*Ranked", "Gui.Battleground.CrewStats.Ranked.DamageRecv", 0, 0, 0, true},
    {"MatchTypeEnemiesKilled", "CrewMatch", "*Ranked", "Gui.Battleground.CrewStats.Ranked.EnemyKills", 0, 0, 0, true},
    {"MatchTypeDamageDealt", "CrewMatch", "*Unranked", "Gui.Battleground.CrewStats.Player.DamageDone", 0, 0, 0, true},
    {"MatchTypeDamageTaken", "CrewMatch", "*Unranked", "Gui.Battleground.CrewStats.Player.DamageRecv", 0, 0, 0, true},
    {"MatchTypeEnemiesKilled", "CrewMatch", "*Unranked", "Gui.Battleground.CrewStats.Player.EnemyKills", 0, 0, 0, true},
};
// Stops the build when a row is added or dropped without this count being changed too.
static_assert(std::size(c_GameTable) == 59);

// The position of a name is its WeaponCounter value, since BuildWeaponRows uses the index of the
// matching name as the counter. Both lists must therefore change together and in the same order. A
// name too few would leave a null at the end of the array, which the strcmp there cannot take.
constexpr const char* c_WeaponCounterNames[UserStatRows::kWeaponCounters] = {
    "ShotsFired",    "ShotsMissed",  "DamageDealtToEnemies", "DamageDealtToAllies", "EnemiesKilled",
    "AlliesKilled",  "CollectedFromCrate", "RoundWinner",     "RoundLoser"};

// Narrows by saturating instead of wrapping: 3000000000 becomes 2147483647, where a plain cast
// would give a negative number that the row builders take for a missing value.
int32_t Clamp32(int64_t nValue)
{
    return static_cast<int32_t>(std::clamp<int64_t>(nValue, INT32_MIN, INT32_MAX));
}

// The child's text; a missing child is reported with the entry it is missing from.
const char* ChildText(const Datum& entry, const char* pszChild)
{
    // Callers must test for null, since a missing child is reported but does not stop the program
    // flow here. An empty value is not null and is left to ParseValue to turn down.
    if (const Datum* pChild = entry.FindNext(pszChild)) return pChild->GetValue().CStr();
    std::string text = std::string("QelScript::ToString : *** FAILURE ***\n\t...the datum '") + pszChild +
                       "' is undefined in '" + entry.GetName().CStr() + "'\n";
    QelAssertFailed(__FILE__, __LINE__, text.c_str());
    return nullptr;
}

// The search for a "*" rule is case sensitive, and the tables depend on it: "*Ranked" finds
// "DeathMatch Ranked" but not "DeathMatch Unranked", whose "ranked" has a small r. Without that,
// league rows would also count the unranked games.
bool MatchesStat(const char* pszRule, const char* pszStat)
{
    if (!pszRule) return true;
    // A lone "*" has no rest to search for, so it falls through to the exact comparison.
    if (pszRule[0] == '*' && pszRule[1] != '\0') return std::strstr(pszStat, pszRule + 1) != nullptr;
    return std::strcmp(pszRule, pszStat) == 0;
}

bool MatchesSubgroup(const char* pszRule, const char* pszSubgroup, int32_t nView)
{
    if (!pszRule) return true;
    // Both sides are yes or no answers that must agree: the crew view accepts only "CrewMatch",
    // and the player view accepts everything else, so "Online" and "Offline" entries are combined
    // there.
    if (std::strcmp(pszRule, "#") == 0)
        return (std::strcmp(pszSubgroup, kCrewMatch) == 0) == (nView == UserStatRows::kView_Crew);
    return std::strcmp(pszRule, pszSubgroup) == 0;
}

// The format must be a literal of this file that takes at most two ints; texts from the server go
// into rows as strings and never through here. A format with a single number simply ignores b, and
// snprintf cuts off what does not fit the buffer.
std::string Format(const char* pszFormat, int32_t a, int32_t b = 0)
{
    char text[64];
    std::snprintf(text, sizeof text, pszFormat, a, b);
    return text;
}

// Seconds as minutes and the seconds below a minute.
std::string FormatSeconds(int32_t nSeconds)
{
    // Minutes are not folded into hours, and seconds are padded to two places with a space: 125
    // gives "2m  5s " and 7325 gives "122m  5s ".
    return Format("%dm %2ds ", nSeconds / 60, nSeconds % 60);
}

}  // namespace

// Keys known only at run time are not in the list: the favourite scheme's key comes from the
// server, mission titles from the resource groups and weapon names from EquipTable. A label that
// two table rows share appears twice, so a caller that needs unique keys has to remove the
// duplicates.
std::vector<std::string> UserStatRows::GetTextKeys()
{
    std::vector<std::string> keys;
    for (const std::span<const StatDef> table : {GetGeneralTable(), GetGameTable()})
        for (const StatDef& def : table) keys.emplace_back(def.TextId);
    for (const char* pszKey : {kOnlineWinsKey, kFavouriteSchemeKey, kLandTypeOfflineKey, kLandTypeOnlineKey, kChallengeKey,
                               kCampaignKey, kNoWeaponKey, kMostUsedWeaponKey, kBestWeaponKey, kWeaponsFiredKey, kUtilitiesFiredKey})
        keys.emplace_back(pszKey);
    for (const char* pszLand : kLandTypes) keys.push_back(std::string(kLandTypePrefix) + pszLand);
    return keys;
}

std::span<const StatDef> UserStatRows::GetGeneralTable()
{
    return c_GeneralTable;
}

std::span<const StatDef> UserStatRows::GetGameTable()
{
    return c_GameTable;
}

const char* UserStatRows::GetWeaponCounterName(uint32_t uCounter)
{
    // An index past the end gives an empty string, not null, so the result can be used as text
    // without a test.
    return uCounter < kWeaponCounters ? c_WeaponCounterNames[uCounter] : "";
}

std::optional<int32_t> UserStatRows::ParseValue(const char* pszText)
{
    if (!pszText || *pszText == '\0') return std::nullopt;
    // strtoll sets errno on overflow but does not reset it on success, so an error left by an
    // earlier call would otherwise reject a good number.
    errno = 0;
    char* pEnd = nullptr;
    const long long nValue = std::strtoll(pszText, &pEnd, 10);
    // The whole text has to be used up: "12x" stops at the x, and "abc" stops at its first letter,
    // so both give no value. The range test is needed as well, because 3000000000 fits a long long
    // without any error.
    if (errno != 0 || *pEnd != '\0' || nValue < INT32_MIN || nValue > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(nValue);
}

// For keys the program itself chooses, where showing the bare key on a missing text is acceptable.
// Keys from the server go through KnownText, which shows "--" instead.
std::string UserStatRows::Localised(const char* pszKey)
{
    if (!pszKey || *pszKey == '\0') return {};
    Gui::Text text;
    if (text.SetFromId(Gui::Hash::Of(pszKey)) && text.GetChars()) return text.GetChars();
    return pszKey;
}

// A key the server names shows its text, or "--" when the table has none: the server's own words
// never reach the screen.
std::string UserStatRows::KnownText(const char* pszKey)
{
    Gui::Text text;
    if (pszKey && *pszKey && text.SetFromId(Gui::Hash::Of(pszKey)) && text.GetChars()) return text.GetChars();
    return "--";
}

int32_t UserStatRows::QueryStat(const Datum* pEntries, int32_t nView, const char* pszGroup, const char* pszSubgroup,
                                const char* pszStat, int32_t nOp)
{
    // The starting values double as the answer when nothing matches. For smallest and largest they
    // are the extremes, so the first match replaces them or equals them; the -1 of a sum must not
    // be added in, which bAny takes care of below. Callers that treat a negative result as missing
    // can do so only for first and sum, and for largest, whose start is negative too.
    int64_t nResult = nOp == kOp_Smallest ? INT32_MAX : nOp == kOp_Largest ? INT32_MIN : -1;
    bool bAny = false;
    // A null document runs no pass and gives the result for no match.
    for (uint32_t i = 0; pEntries && i < pEntries->GetCount(); ++i) {
        const Datum& entry = *pEntries->GetAt(i);
        // The four children are read before any filter is applied, so an incomplete entry is
        // reported even when it belongs to another group, and again by each query that reaches it.
        const char* pszGroupOf = ChildText(entry, "Group");
        const char* pszSubgroupOf = ChildText(entry, "Subgroup");
        const char* pszStatOf = ChildText(entry, "Stat");
        const char* pszValue = ChildText(entry, "Value");
        if (!pszGroupOf || !pszSubgroupOf || !pszStatOf || !pszValue) continue;
        if ((pszGroup && std::strcmp(pszGroup, pszGroupOf) != 0) || !MatchesSubgroup(pszSubgroup, pszSubgroupOf, nView) ||
            !MatchesStat(pszStat, pszStatOf))
            continue;
        const std::optional<int32_t> value = ParseValue(pszValue);
        // An unreadable value does not end the search, so kOp_First returns the first matching
        // entry whose value parses.
        if (!value) continue;
        switch (nOp) {
        case kOp_First: return *value;
        case kOp_Smallest: nResult = std::min<int64_t>(nResult, *value); break;
        case kOp_Largest: nResult = std::max<int64_t>(nResult, *value); break;
        // The first match replaces the -1 and later ones are added: 5 and 3 give 8, where adding
        // to the start value would give 7.
        default: nResult = bAny ? nResult + *value : *value; break;
        }
        // Set only after a value has been taken in, so that skipped entries leave the result at
        // its value for no match.
        bAny = true;
        // A sum stays within what 32 bits show, so a long document never overflows it.
        nResult = Clamp32(nResult);
    }
    return Clamp32(nResult);
}

int32_t UserStatRows::QueryStatDef(std::span<const StatDef> table, size_t uRow, int32_t nView, const Datum* pEntries)
{
    // A row outside the table reads like a sum without matches.
    if (uRow >= table.size()) return -1;
    const StatDef& def = table[uRow];
    return QueryStat(pEntries, nView, def.Group, def.Subgroup, def.Stat, def.Op);
}

// Entries compete one by one and are not added up per Stat. The subgroup is compared literally
// here, so the "#" rule of QueryStat has no effect and callers pass the real name.
std::string UserStatRows::FindTopStat(const Datum* pEntries, const char* pszGroup, const char* pszSubgroup)
{
    std::string top;
    // Starting at 0 with a strict comparison means zero and negative values never win, and among
    // equals the earlier entry stays: values 4, 7 and 7 give the Stat of the second entry.
    int32_t nBest = 0;
    for (uint32_t i = 0; pEntries && i < pEntries->GetCount(); ++i) {
        const Datum& entry = *pEntries->GetAt(i);
        const char* pszGroupOf = ChildText(entry, "Group");
        const char* pszSubgroupOf = ChildText(entry, "Subgroup");
        const char* pszStatOf = ChildText(entry, "Stat");
        const char* pszValue = ChildText(entry, "Value");
        if (!pszGroupOf || !pszSubgroupOf || !pszStatOf || !pszValue) continue;
        if ((pszGroup && std::strcmp(pszGroup, pszGroupOf) != 0) || (pszSubgroup && std::strcmp(pszSubgroup, pszSubgroupOf) != 0))
            continue;
        const std::optional<int32_t> value = ParseValue(pszValue);
        if (!value || *value <= nBest) continue;
        nBest = *value;
        top = pszStatOf;
    }
    return top;
}

// Appends in table order without clearing, so the caller decides what the list holds beforehand.
void UserStatRows::AppendDefinitionRows(std::vector<StatRow>& rows, std::span<const StatDef> table, int32_t nView,
                                        const Datum* pEntries)
{
    for (size_t r = 0; r < table.size(); ++r) {
        const StatDef& def = table[r];
        // The 2 marks rows for both views and has no name in the View enum.
        if (def.View != nView && def.View != 2) continue;
        const int32_t nValue = QueryStatDef(table, r, nView, pEntries);
        // Negative means nothing was found. The row is then dropped unless its definition asks to
        // be shown regardless, as those in both tables do.
        if (nValue < 0 && !def.ShowWhenMissing) continue;
        std::string value;
        // A missing count shows "0", but a missing time shows an empty text beside its label
        // instead of "0m  0s ".
        if (nValue < 0) value = def.Format == 0 ? "0" : "";
        else value = def.Format == 0 ? Format("%d", nValue) : FormatSeconds(nValue);
        rows.push_back({Localised(def.TextId), std::move(value)});
    }
}

void UserStatRows::BuildGeneralRows(int32_t nView, const Datum* pPlayerStats)
{
    // Also drops the campaign, challenge and weapon rows added earlier, so those builders have to
    // run again after this one.
    m_General.clear();
    AppendDefinitionRows(m_General, c_GeneralTable, nView, pPlayerStats);
}

void UserStatRows::BuildGameRows(int32_t nView, const Datum* pPlayerStats)
{
    // Also drops the two rows BuildWeaponRows appended, so that builder has to follow again.
    m_Game.clear();
    AppendDefinitionRows(m_Game, c_GameTable, nView, pPlayerStats);
    // The computed rows of the player view look at online games only, although the "#" rows of the
    // table also take in offline ones.
    const char* pszSubgroup = nView == kView_Player ? "Online" : kCrewMatch;
    // No Stat is given, so ranked and unranked games of all match types are added together.
    // Without any entry the result is -1, which the clamp of the wins and the division below both
    // allow for.
    const int32_t nPlayed = QueryStat(pPlayerStats, nView, "GamesPlayed", pszSubgroup, nullptr, kOp_Sum);
    // A stats file that counts more wins than games is damaged; it shows 100 %, not an overflowed figure.
    const int32_t nWon = std::clamp(QueryStat(pPlayerStats, nView, "GamesWon", pszSubgroup, nullptr, kOp_Sum), 0, std::max(nPlayed, 0));
    // The test keeps 0 and the -1 for no entries out of the division; both show 0%.
    const float fPercent = nPlayed > 0 ? static_cast<float>(nWon) / static_cast<float>(nPlayed) * 100.0f : 0.0f;
    // The cast drops the fraction instead of rounding: 2 wins in 3 games show 66%.
    m_Game.push_back({Localised(kOnlineWinsKey), Format("%d%%", static_cast<int32_t>(fPercent))});
    // The Stat of a "SchemesUsed" entry is itself used as a text key, so it needs no prefix,
    // unlike the land types below.
    const std::string scheme = FindTopStat(pPlayerStats, "SchemesUsed", pszSubgroup);
    m_Game.push_back({Localised(kFavouriteSchemeKey), scheme.empty() ? "--" : KnownText(scheme.c_str())});
    // Adds one row for the land type with the highest count in a subgroup. An empty result is
    // tested before the lookup, since the key would then be just the prefix.
    const auto landType = [&](const char* pszLabel, const char* pszLandSubgroup) {
        const std::string land = FindTopStat(pPlayerStats, "RandomLand_Mask", pszLandSubgroup);
        const std::string key = std::string(kLandTypePrefix) + land;
        m_Game.push_back({Localised(pszLabel), land.empty() ? "--" : KnownText(key.c_str())});
    };
    // The crew view gets a single land type row, which carries the online label but is read from
    // "CrewMatch".
    if (nView == kView_Player) landType(kLandTypeOfflineKey, "Offline");
    landType(kLandTypeOnlineKey, pszSubgroup);
}

void UserStatRows::BuildLevelRows(const Datum* pDocument)
{
    const Datum* pLevelStats = pDocument ? pDocument->FindNext("LevelStats") : nullptr;
    // Returns before anything is inserted, so the general list stays as BuildGeneralRows left it.
    if (!pLevelStats) {
        QelAssertFailed(__FILE__, __LINE__, "pLevelStats");
        return;
    }
    int32_t nCompleted = 0;
    // Fastest times by mission name, collected first because the rows follow the order of the
    // missions and not that of the document.
    std::map<std::string, int32_t> fastest;
    for (uint32_t i = 0; i < pLevelStats->GetCount(); ++i) {
        const Datum& entry = *pLevelStats->GetAt(i);
        const char* pszSubgroup = ChildText(entry, "SubGroup");
        const char* pszStat = ChildText(entry, "Stat");
        const char* pszGroup = ChildText(entry, "Group");
        if (!pszSubgroup || !pszStat || !pszGroup || std::strcmp(pszSubgroup, "SinglePlayer") != 0) continue;
        // Each such entry counts as one completed mission; its Value is not looked at.
        if (std::strcmp(pszStat, "Completed") == 0 && std::strcmp(pszGroup, "BarrageCampaign") == 0) {
            ++nCompleted;
        } else if (std::strcmp(pszStat, "FastestTime") == 0 && std::strcmp(pszGroup, "GrubOps") == 0) {
            // Mission and Value are read only for the entries that need them, because ChildText
            // would report their absence in the others. ParseValue accepts the null of a missing
            // Value, and a later entry for the same mission replaces the earlier one.
            const char* pszMission = ChildText(entry, "Mission");
            const char* pszValue = ChildText(entry, "Value");
            const std::optional<int32_t> value = ParseValue(pszValue);
            if (pszMission && value) fastest[pszMission] = *value;
        }
    }
    const auto nTotal = static_cast<int32_t>(std::min<uint32_t>(ResourceGroupMan::GetMissionCountByName("BarrageCampaign"), INT32_MAX));
    const uint32_t uChallenges = ResourceGroupMan::GetMissionCountByName("GrubOps");
    const std::string prefix = Localised(kChallengeKey);
    // Counts down because each row is inserted at the front: with three challenges the visits are
    // 2, 1, 0 and the list reads 0, 1, 2. Testing before the decrement ends the loop at 0 without
    // the unsigned index wrapping into the body.
    for (uint32_t m = uChallenges; m-- > 0;) {
        CampaignInfo info;
        // A mission whose record cannot be read gets no row at all, whereas one without a recorded
        // time gets a row with "--".
        if (XFAILED(ResourceGroupMan::ReadCampaignInfoByName("GrubOps", m, info))) continue;
        std::string value = "--";
        const auto it = info.MissionName ? fastest.find(info.MissionName) : fastest.end();
        // A negative time is treated like none and keeps the "--".
        if (it != fastest.end() && it->second >= 0) {
            // The time is in milliseconds: 125500 gives 2 minutes and 125 - 120 = 5 seconds, shown
            // as "  2m  5s ". Minutes stop at 999 to keep the three places, while the seconds are
            // still worked out from the full time.
            const int32_t t = it->second;
            value = Format("%3dm %2ds ", std::min(t / 60000, 999), t / 1000 - (t / 60000) * 60);
        }
        m_General.insert(m_General.begin(), {prefix + " " + Localised(info.Title), std::move(value)});
    }
    // Inserted after the challenges, so it ends up above them.
    m_General.insert(m_General.begin(),
                     {Localised(kCampaignKey), Format("%d/%d", nCompleted, nTotal)});
}

void UserStatRows::BuildWeaponRows(int32_t nView, const Datum* pDocument)
{
    const Datum* pStats = pDocument ? pDocument->FindNext("WeaponStats") : nullptr;
    if (!pStats) {
        QelAssertFailed(__FILE__, __LINE__, "pStats");
        return;
    }
    // Sums start from zero on each call and later overwrite the whole weapon table, so building
    // again for another view does not add to the old counters.
    std::array<std::array<int64_t, kWeaponCounters>, kEquip_Max> sums{};
    for (uint32_t i = 0; i < pStats->GetCount(); ++i) {
        const Datum& entry = *pStats->GetAt(i);
        const char* pszWeapon = ChildText(entry, "Group");
        const char* pszSubgroup = ChildText(entry, "Subgroup");
        const char* pszStat = ChildText(entry, "Stat");
        const char* pszValue = ChildText(entry, "Value");
        if (!pszWeapon || !pszSubgroup || !pszStat || !pszValue) continue;
        // The same view rule as "#" in MatchesSubgroup: the player view adds online and offline
        // entries together.
        if ((std::strcmp(pszSubgroup, kCrewMatch) == 0) != (nView == kView_Crew)) continue;
        const int32_t EquipID = EquipIdFromName(pszWeapon);
        // The id becomes an array index below, so names that give an id outside the table are
        // skipped here.
        if (EquipID < 0 || EquipID >= static_cast<int32_t>(kEquip_Max)) continue;
        const auto* pCounter = std::find_if(std::begin(c_WeaponCounterNames), std::end(c_WeaponCounterNames),
                                            [pszStat](const char* pszName) { return std::strcmp(pszName, pszStat) == 0; });
        const std::optional<int32_t> value = ParseValue(pszValue);
        // Counters with an unknown name are ignored without a report, so further statistics in the
        // document do no harm.
        if (pCounter == std::end(c_WeaponCounterNames) || !value) continue;
        int64_t& nSum = sums[static_cast<size_t>(EquipID)][static_cast<size_t>(pCounter - std::begin(c_WeaponCounterNames))];
        // Clamping after each addition keeps the sum within 32 bits, so adding one more 32-bit
        // value cannot overflow the 64-bit total.
        nSum = std::clamp<int64_t>(nSum + *value, INT32_MIN, INT32_MAX);
    }
    int64_t nWeapons = 0;
    int64_t nUtilities = 0;
    int32_t nMostShots = 0;
    int32_t nBestAverage = 0;
    // Reset before the search; both stay 0 when no equipment has shots that count.
    m_MostUsedWeapon = m_BestWeapon = 0;
    for (int32_t e = 0; e < static_cast<int32_t>(kEquip_Max); ++e) {
        WeaponCounters& counters = m_Weapons[static_cast<size_t>(e)];
        for (uint32_t c = 0; c < kWeaponCounters; ++c) counters[c] = Clamp32(sums[static_cast<size_t>(e)][c]);
        const int32_t nShots = counters[kShotsFired];
        // Equipment of any category competes here, and the strict comparison lets the lowest id
        // win a tie.
        if (nShots > nMostShots) {
            nMostShots = nShots;
            m_MostUsedWeapon = e;
        }
        // Keeps zero out of the division below, and leaves unfired equipment and negative counts
        // out of the best weapon and the fired totals.
        if (nShots < 1) continue;
        // Whole damage per shot: 50 damage in 3 shots counts as 16. An average below 1, such as 7
        // damage in 10 shots, becomes 0 and can never be the best.
        const int32_t nAverage = counters[kDamageDealtToEnemies] / nShots;
        if (nAverage > nBestAverage) {
            nBestAverage = nAverage;
            m_BestWeapon = e;
        }
        // Equipment of other categories is counted in neither total, though it can still be the
        // most used or the best.
        if (EquipTable::GetCategory(e) == kEquipCategory_Weapon) nWeapons += nShots;
        else if (EquipTable::GetCategory(e) == kEquipCategory_Utility) nUtilities += nShots;
    }
    m_WeaponsFired = Clamp32(nWeapons);
    m_UtilitiesFired = Clamp32(nUtilities);
    // The id for no equipment shows the "none" text instead of asking EquipTable for a prompt key.
    const auto nameOf = [](int32_t EquipID) {
        return Localised(EquipID == kEquip_Nothing ? kNoWeaponKey : EquipTable::GetPromptKey(EquipID));
    };
    // The best weapon is inserted second and so stands above the most used one. Both also go above
    // the campaign rows if BuildLevelRows has already run, and below them if it runs later.
    m_General.insert(m_General.begin(), {Localised(kMostUsedWeaponKey), nameOf(m_MostUsedWeapon)});
    m_General.insert(m_General.begin(), {Localised(kBestWeaponKey), nameOf(m_BestWeapon)});
    m_Game.push_back({Localised(kWeaponsFiredKey), Format("%d", m_WeaponsFired)});
    m_Game.push_back({Localised(kUtilitiesFiredKey), Format("%d", m_UtilitiesFired)});
}

const UserStatRows::WeaponCounters& UserStatRows::GetWeaponCounters(int32_t EquipID) const
{
    // Gives ids outside the table a row of zeros with static lifetime, so the returned reference
    // stays valid. A reference to a real row shows new numbers after the next BuildWeaponRows.
    static const WeaponCounters s_none{};
    return EquipID >= 0 && EquipID < static_cast<int32_t>(kEquip_Max) ? m_Weapons[static_cast<size_t>(EquipID)] : s_none;
}

std::string UserStatRows::FormatStatValue(int32_t nValue)
{
    // The -1 of a query without matches therefore shows as "0".
    const std::string text = nValue < 0 ? "0" : Format("%d", nValue);
    // Keeps the text to eight characters: 12345678 is shown as it is, 123456789 as "99999999".
    return text.size() >= 9 ? "99999999" : text;
}

void UserStatRows::SetStatRow(const Gui::Ref<Gui::TextItemImpl>& name, const Gui::Ref<Gui::TextItemImpl>& value,
                              const char* pszTextId, int32_t nValue)
{
    // Each missing part is reported on its own before the common return, so one call names them
    // all and neither item is changed unless everything is there.
    if (!name) QelAssertFailed(__FILE__, __LINE__, "nameItem.IsValid()");
    if (!value) QelAssertFailed(__FILE__, __LINE__, "valueItem.IsValid()");
    if (!pszTextId) QelAssertFailed(__FILE__, __LINE__, "nameTextId");
    if (!name || !value || !pszTextId) return;
    name.SetTextId(Gui::Hash::Of(pszTextId));
    value.SetTextString(FormatStatValue(nValue).c_str());
}
