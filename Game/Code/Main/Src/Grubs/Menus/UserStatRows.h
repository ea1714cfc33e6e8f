#pragma once
// The rows of the player statistics screen, made from the three statistics documents the server
// answers for a player: "PlayerStats" and "WeaponStats" (entries with "Group", "Subgroup", "Stat"
// and "Value") and "LevelStats" (entries with "Group", "SubGroup", "Mission", "Stat" and "Value").
// Two lists of label and value texts, the general and the game list, and a table of nine weapon
// counters per equipment for the weapon page.
//
// Every row depends on the view: the player's own statistics (kView_Player) or those of crew
// matches (kView_Crew), whose entries the server files under the subgroup "CrewMatch".
//
// The documents come from outside the program: a value is a decimal integer that fits 32 bits or
// the entry is skipped, sums are made in 64 bits and clamped, and a text of the server is only
// ever a text key or plain text, never a format.

#include "Grubs/Match/EquipTable.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace QelScript {
class Datum;
}
namespace Gui {
class TextItemImpl;
template <class T>
class Ref;
}  // namespace Gui

// One row of a table of statistic definitions. Null matches anything; a Subgroup of "#" applies
// the view rule; a Stat beginning with "*" (longer than 1) matches any Stat containing the rest.
struct StatDef
{
    const char* Group;
    const char* Subgroup;
    const char* Stat;
    const char* TextId;
    int32_t Format;  // 0 "%d"; 1 seconds as "%dm %2ds "
    int32_t Op;      // 0 first, 1 smallest, 2 largest, 3 sum
    int32_t View;    // 0 crew view, 1 player view, 2 both
    bool ShowWhenMissing;
};

struct StatRow
{
    std::string label;
    std::string value;
};

class UserStatRows
{
public:
    enum View : int32_t
    {
        kView_Crew = 0,
        kView_Player = 1,
    };
    enum Op : int32_t
    {
        kOp_First = 0,
        kOp_Smallest = 1,
        kOp_Largest = 2,
        kOp_Sum = 3,
    };
    enum WeaponCounter : uint32_t
    {
        kShotsFired,
        kShotsMissed,
        kDamageDealtToEnemies,
        kDamageDealtToAllies,
        kEnemiesKilled,
        kAlliesKilled,
        kCollectedFromCrate,
        kRoundWinner,
        kRoundLoser,
        kWeaponCounters
    };
    using WeaponCounters = std::array<int32_t, kWeaponCounters>;

    // Every text key a row can show: the tables' labels, the computed rows' labels, the "no
    // weapon" text, the challenges' prefix and the land types the game counts.
    static std::vector<std::string> GetTextKeys();
    static std::span<const StatDef> GetGeneralTable();
    static std::span<const StatDef> GetGameTable();
    // The names of the weapon counters as the server's "Stat" gives them.
    static const char* GetWeaponCounterName(uint32_t uCounter);

    // The entries' values that match, combined by the op; without a match -1 (first, sum),
    // 2147483647 (smallest) or -2147483648 (largest). An entry without one of its children is
    // reported and skipped, as is one whose value is no decimal that fits 32 bits.
    static int32_t QueryStat(const QelScript::Datum* pEntries, int32_t nView, const char* pszGroup, const char* pszSubgroup,
                             const char* pszStat, int32_t nOp);
    static int32_t QueryStatDef(std::span<const StatDef> table, size_t uRow, int32_t nView, const QelScript::Datum* pEntries);
    // The Stat of the entry of the group and subgroup (null: any) with the largest value above 0,
    // the first of equals; empty when none.
    static std::string FindTopStat(const QelScript::Datum* pEntries, const char* pszGroup, const char* pszSubgroup);

    // The general list from the general table, and the game list from the game table and the
    // computed rows, of the entries of "PlayerStats".
    void BuildGeneralRows(int32_t nView, const QelScript::Datum* pPlayerStats);
    void BuildGameRows(int32_t nView, const QelScript::Datum* pPlayerStats);
    // The player view's campaign rows at the front of the general list, from the document that
    // holds "LevelStats" (missing: reported, nothing changes).
    void BuildLevelRows(const QelScript::Datum* pDocument);
    // The weapon table and its summaries from the document that holds "WeaponStats" (missing:
    // reported, nothing changes): the best and most used weapon at the front of the general list,
    // the weapons and utilities fired at the end of the game list.
    void BuildWeaponRows(int32_t nView, const QelScript::Datum* pDocument);

    // A weapon page row: the name item shows the key's text, the value item "%d" of the value
    // ("0" below 0, "99999999" for 9 digits or more).
    static void SetStatRow(const Gui::Ref<Gui::TextItemImpl>& name, const Gui::Ref<Gui::TextItemImpl>& value,
                           const char* pszTextId, int32_t nValue);
    // The value text SetStatRow shows.
    static std::string FormatStatValue(int32_t nValue);

    const std::vector<StatRow>& GetGeneralRows() const { return m_General; }
    const std::vector<StatRow>& GetGameRows() const { return m_Game; }
    const WeaponCounters& GetWeaponCounters(int32_t EquipID) const;
    int32_t GetMostUsedWeapon() const { return m_MostUsedWeapon; }
    int32_t GetBestWeapon() const { return m_BestWeapon; }
    int32_t GetWeaponsFired() const { return m_WeaponsFired; }
    int32_t GetUtilitiesFired() const { return m_UtilitiesFired; }

    // The localised text of a key; the key itself when the table has none.
    static std::string Localised(const char* pszKey);
    // The text of a key the server names (a scheme, a land type); "--" when the table has none.
    static std::string KnownText(const char* pszKey);
    // A server value: a decimal that fits 32 bits, else none.
    static std::optional<int32_t> ParseValue(const char* pszText);

private:
    void AppendDefinitionRows(std::vector<StatRow>& rows, std::span<const StatDef> table, int32_t nView,
                              const QelScript::Datum* pEntries);

    std::vector<StatRow> m_General;
    std::vector<StatRow> m_Game;
    std::array<WeaponCounters, kEquip_Max> m_Weapons{};
    int32_t m_MostUsedWeapon = 0;
    int32_t m_BestWeapon = 0;
    int32_t m_WeaponsFired = 0;
    int32_t m_UtilitiesFired = 0;
};
