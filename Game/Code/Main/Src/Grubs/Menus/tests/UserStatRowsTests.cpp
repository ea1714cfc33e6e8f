// The player statistics rows from server documents written in the tests as configuration trees:
// the query rules and their ops, the definition rows of both views, the computed rows, the weapon
// summaries, and values the server may send that no row can show (not numbers, out of range,
// sums past 32 bits). Without a text table a label is its key.

#include "Grubs/Menus/UserStatRows.h"

#include "QelScript/Datum.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using QelScript::Datum;

// Each test works on raw Datum pointers from Entries and Parse. The fixture keeps the owning
// references, so those pointers stay good until TearDown and no test may keep one longer.
class UserStatRowsTest : public ::testing::Test
{
protected:
    void SetUp() override { Datum::AddPoolRef(); }
    void TearDown() override
    {
        // The documents must go before the pool reference does. Left to the member's own
        // destructor they would be released only after TearDown, when this fixture's hold on the
        // pool has ended.
        documents.clear();
        Datum::ReleasePoolRef();
    }

    // A document of entries: each entry "group|subgroup|stat|value".
    const Datum* Entries(const std::vector<std::string>& entries, const char* pszName = "PlayerStats")
    {
        // An empty list still yields a well-formed document with no entries, which the campaign
        // test uses as a player without statistics.
        std::string text = std::string(pszName) + "\n{\n";
        for (const std::string& entry : entries) {
            std::vector<std::string> parts;
            size_t uStart = 0;
            // Cuts at each bar, so "GamesWon|Online|A|3" leaves the loop with three parts and the
            // push after it adds the "3". An entry needs all four parts, since parts[3] is read
            // without a check. The parts are pasted in unescaped, so none may hold a quote.
            for (size_t uBar; (uBar = entry.find('|', uStart)) != std::string::npos; uStart = uBar + 1)
                parts.push_back(entry.substr(uStart, uBar - uStart));
            parts.push_back(entry.substr(uStart));
            text += "    Entry { Group = \"" + parts[0] + "\"; Subgroup = \"" + parts[1] + "\"; Stat = \"" + parts[2] +
                    "\"; Value = \"" + parts[3] + "\"; }\n";
        }
        text += "}\n";
        return Parse(text);
    }
    const Datum* Parse(const std::string& text)
    {
        documents.push_back(Datum::Parse(text.c_str(), static_cast<uint32_t>(text.size()), "stats"));
        // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and cannot stand
        // in a function that returns one. The text is printed to show which document did not
        // parse.
        EXPECT_TRUE(documents.back()) << text;
        return documents.back();
    }
    // Keeps the rows' order, so comparing the result checks the order and the number of rows as
    // well as their labels.
    static std::vector<std::string> Labels(const std::vector<StatRow>& rows)
    {
        std::vector<std::string> labels;
        for (const StatRow& row : rows) labels.push_back(row.label);
        return labels;
    }
    static std::string ValueOf(const std::vector<StatRow>& rows, const std::string& label)
    {
        for (const StatRow& row : rows)
            if (row.label == label) return row.value;
        // The marker tells a row that is absent from one that is present with an empty value, as a
        // missing time has.
        return "<no row>";
    }

    std::vector<QelPtr<Datum>> documents;
};

TEST_F(UserStatRowsTest, AQueryCombinesTheMatchingValuesByItsOp)
{
    // The order matters: kOp_First must meet the 3 first, and "A" must stand before its equal "B".
    // The two unusable values are in the same group, so counting either would change the sum 3 - 2
    // + 7 = 8.
    const Datum* pEntries = Entries({
        "GamesWon|Online|DeathMatch Ranked|3",
        "GamesWon|Online|Vuzoz Ranked|-2",
        "GamesWon|CrewMatch|Crew Ranked|7",
        "GamesWon|Offline|DeathMatch|x12",              // not a number: skipped
        "GamesWon|Offline|DeathMatch|99999999999",      // past 32 bits: skipped
        "Big|Online|A|2000000000",
        "Big|Online|B|2000000000",
    });
    using U = UserStatRows;
    // A null group, subgroup or stat does not filter. "*Ranked" matches by ending, giving 3 - 2 =
    // 1 within Online. With no match, First and Sum give -1, while Smallest and Largest keep their
    // starting extremes. So -1 can also be a true sum, and callers cannot tell the two apart by
    // the result alone.
    const struct
    {
        const char* group;
        const char* subgroup;
        const char* stat;
        int32_t op;
        int32_t view;
        int32_t result;
    } cases[] = {
        {"GamesWon", nullptr, nullptr, U::kOp_First, U::kView_Player, 3},
        {"GamesWon", nullptr, nullptr, U::kOp_Smallest, U::kView_Player, -2},
        {"GamesWon", nullptr, nullptr, U::kOp_Largest, U::kView_Player, 7},
        {"GamesWon", nullptr, nullptr, U::kOp_Sum, U::kView_Player, 8},
        {"GamesWon", "Online", "*Ranked", U::kOp_Sum, U::kView_Player, 1},
        {"GamesWon", "Online", "Ranked", U::kOp_Sum, U::kView_Player, -1},  // exact: no match
        {"GamesWon", "#", nullptr, U::kOp_Sum, U::kView_Player, 1},        // everything but crew matches
        {"GamesWon", "#", nullptr, U::kOp_Sum, U::kView_Crew, 7},
        {"GamesLost", nullptr, nullptr, U::kOp_First, U::kView_Player, -1},
        {"GamesLost", nullptr, nullptr, U::kOp_Smallest, U::kView_Player, 2147483647},
        {"GamesLost", nullptr, nullptr, U::kOp_Largest, U::kView_Player, -2147483647 - 1},
        {"GamesLost", nullptr, nullptr, U::kOp_Sum, U::kView_Player, -1},
        {"Big", nullptr, nullptr, U::kOp_Sum, U::kView_Player, 2147483647},  // clamped, never wrapped
        {nullptr, nullptr, "*", U::kOp_First, U::kView_Player, -1},          // "*" alone is an exact name
    };
    // The loop variable must be a reference: the message takes its address to print the index of
    // the failing case, which a copy would not give.
    for (const auto& c : cases)
        EXPECT_EQ(U::QueryStat(pEntries, c.view, c.group, c.subgroup, c.stat, c.op), c.result) << &c - cases;

    // The result is the stat's name, not its value: 3 beats -2 among the Online entries. Without a
    // matching entry it is the empty text.
    EXPECT_EQ(U::FindTopStat(pEntries, "GamesWon", "Online"), "DeathMatch Ranked");
    EXPECT_EQ(U::FindTopStat(pEntries, "Big", nullptr), "A") << "the first of equals";
    EXPECT_EQ(U::FindTopStat(pEntries, "SchemesUsed", nullptr), "");

    // The capture must be in place before the query that reports. The entry lacks its Subgroup,
    // and although the query does not filter by it, the 4 is not counted and the sum is that of no
    // match.
    QelAssertCapture asserts;
    const Datum* pBroken = Parse("PlayerStats { Entry { Group = \"GamesWon\"; Stat = \"A\"; Value = \"4\"; } }");
    EXPECT_EQ(U::QueryStat(pBroken, U::kView_Player, "GamesWon", nullptr, nullptr, U::kOp_Sum), -1);
    // Stops the test here when nothing was reported, since front() on an empty list is undefined.
    ASSERT_FALSE(asserts.Entries().empty());
    EXPECT_NE(asserts.Entries().front().condition.find("the datum 'Subgroup' is undefined in 'Entry'"), std::string::npos);
}

// Each view lists its rows of the tables in order; a missing count shows 0, a missing time
// nothing; the computed rows follow the game table.
TEST_F(UserStatRowsTest, EachViewShowsItsRowsOfTheTablesAndTheComputedRows)
{
    const Datum* pEntries = Entries({
        "GamesPlayed|Online|DeathMatch Ranked|8",
        "GamesWon|Online|DeathMatch Ranked|3",
        "TotalPlayTime|Offline|Campaign|125",
        "SchemesUsed|Online|Gui.Scheme.Intermediate|2",
        "RandomLand_Mask|Offline|Mask_WideCavern|4",
        "GamesPlayed|CrewMatch|Crew Ranked|4",
    });
    UserStatRows rows;
    const auto general = UserStatRows::GetGeneralTable();
    rows.BuildGeneralRows(UserStatRows::kView_Player, pEntries);
    // Rows 0, 8 and 9 are the ones the player view shows. The indices follow the table's order, so
    // a row inserted into the table shifts them here and in the crew list below.
    EXPECT_EQ(Labels(rows.GetGeneralRows()), (std::vector<std::string>{general[0].TextId, general[8].TextId, general[9].TextId}));
    EXPECT_EQ(rows.GetGeneralRows()[0].value, "8") << "crew matches left out";
    // 125 seconds are 2 * 60 + 5. The text has two spaces before the 5 and one at the end, and the
    // comparison is exact.
    EXPECT_EQ(rows.GetGeneralRows()[1].value, "2m  5s ");
    EXPECT_EQ(rows.GetGeneralRows()[2].value, "") << "a missing time";
    // Building again on the same object replaces the list: the labels must equal the crew's alone,
    // with no player row left over.
    rows.BuildGeneralRows(UserStatRows::kView_Crew, pEntries);
    std::vector<std::string> crew;
    for (const size_t r : {0, 1, 2, 3, 4, 5, 6, 7, 10}) crew.push_back(general[r].TextId);
    EXPECT_EQ(Labels(rows.GetGeneralRows()), crew);
    EXPECT_EQ(rows.GetGeneralRows()[0].value, "4");
    EXPECT_EQ(rows.GetGeneralRows()[1].value, "0") << "a missing count";

    rows.BuildGameRows(UserStatRows::kView_Player, pEntries);
    const std::vector<StatRow>& game = rows.GetGameRows();
    // 3 won of 8 is 37.5 percent, and the fraction is dropped, not rounded.
    EXPECT_EQ(ValueOf(game, "Gui.Battleground.UserStats.OnlineWinsPercent"), "37%");
    EXPECT_EQ(ValueOf(game, "Gui.Battleground.UserStats.FavOnlineScheme"), "--") << "a key the table lacks never shows";
    // Offline has a mask entry with the value 4 and Online has none, yet both rows are present and
    // show the same dashes.
    EXPECT_EQ(ValueOf(game, "Gui.Battleground.UserStats.MostUsedLandType.Offline"), "--");
    EXPECT_EQ(ValueOf(game, "Gui.Battleground.UserStats.MostUsedLandType.Online"), "--");
    size_t uPlayerTableRows = 0;
    // Adds 1 for each definition not reserved for the crew view, so rows shared by both views
    // count too. The 4 added below are the computed rows checked above: the wins percentage, the
    // favourite scheme and the two land types.
    for (const StatDef& def : UserStatRows::GetGameTable()) uPlayerTableRows += def.View != UserStatRows::kView_Crew;
    EXPECT_EQ(game.size(), uPlayerTableRows + 4);

    rows.BuildGameRows(UserStatRows::kView_Crew, pEntries);
    EXPECT_EQ(ValueOf(rows.GetGameRows(), "Gui.Battleground.UserStats.OnlineWinsPercent"), "0%") << "none won of 4";
    EXPECT_EQ(ValueOf(rows.GetGameRows(), "Gui.Battleground.UserStats.FavOnlineScheme"), "--");
    EXPECT_EQ(ValueOf(rows.GetGameRows(), "Gui.Battleground.UserStats.MostUsedLandType.Offline"), "<no row>");

    // A damaged file with more wins than games once overflowed the percentage.
    rows.BuildGameRows(UserStatRows::kView_Player,
                       Entries({"GamesPlayed|Online|DeathMatch Ranked|2", "GamesWon|Online|DeathMatch Ranked|536870912"}));
    // 536870912 * 100 is 53687091200, far past 32 bits. The row must show the cap, not a wrapped
    // or huge number.
    EXPECT_EQ(ValueOf(rows.GetGameRows(), "Gui.Battleground.UserStats.OnlineWinsPercent"), "100%");
}

// The weapon table adds the view's entries; the best weapon needs a shot and the larger average,
// the most used the most shots; the summaries go to the front of the general list.
TEST_F(UserStatRowsTest, TheWeaponSummariesComeFromTheViewsEntries)
{
    // The Online bazooka averages 300 / 10 = 30 and the grenade 100 / 2 = 50. The values of 99
    // belong to an unknown weapon and to a stat name in the wrong case. Counting either would show
    // in the shot totals below.
    const Datum* pDocument = Parse(R"(Document
{
    WeaponStats
    {
        Entry { Group = "Bazooka"; Subgroup = "Online"; Stat = "ShotsFired"; Value = "10"; }
        Entry { Group = "Bazooka"; Subgroup = "Online"; Stat = "DamageDealtToEnemies"; Value = "300"; }
        Entry { Group = "Grenade"; Subgroup = "Online"; Stat = "ShotsFired"; Value = "2"; }
        Entry { Group = "Grenade"; Subgroup = "Online"; Stat = "DamageDealtToEnemies"; Value = "100"; }
        Entry { Group = "Girder"; Subgroup = "Online"; Stat = "ShotsFired"; Value = "3"; }
        Entry { Group = "Shotgun"; Subgroup = "Online"; Stat = "DamageDealtToEnemies"; Value = "900"; }
        Entry { Group = "Bazooka"; Subgroup = "CrewMatch"; Stat = "ShotsFired"; Value = "50"; }
        Entry { Group = "NoSuchWeapon"; Subgroup = "Online"; Stat = "ShotsFired"; Value = "99"; }
        Entry { Group = "Bazooka"; Subgroup = "Online"; Stat = "shotsfired"; Value = "99"; }
        Entry { Group = "Uzi"; Subgroup = "Online"; Stat = "RoundWinner"; Value = "2000000000"; }
        Entry { Group = "Uzi"; Subgroup = "Online"; Stat = "RoundWinner"; Value = "2000000000"; }
    }
}
)");
    UserStatRows rows;
    rows.BuildWeaponRows(UserStatRows::kView_Player, pDocument);
    EXPECT_EQ(rows.GetMostUsedWeapon(), kEquip_Bazooka);
    EXPECT_EQ(rows.GetBestWeapon(), kEquip_Grenade) << "50 a shot over 30; the shotgun fired nothing";
    // 10 bazooka and 2 grenade shots. The girder's 3 count as utilities, and the 50 crew match
    // shots stay out of the player view.
    EXPECT_EQ(rows.GetWeaponsFired(), 12);
    EXPECT_EQ(rows.GetUtilitiesFired(), 3);
    // Two entries for one counter add up, here to 4000000000, and the sum stops at the largest
    // 32-bit value.
    EXPECT_EQ(rows.GetWeaponCounters(kEquip_Uzi)[UserStatRows::kRoundWinner], 2147483647);
    // No general or game rows were built first, so the two summaries are the whole list. The size
    // is asserted because the next lines index into it.
    ASSERT_EQ(rows.GetGeneralRows().size(), 2u);
    EXPECT_EQ(rows.GetGeneralRows()[0].label, "Gui.Battleground.UserStats.BestWeapon");
    EXPECT_EQ(rows.GetGeneralRows()[0].value, "Gui.WeaponPanel.Grenade.Prompt");
    EXPECT_EQ(rows.GetGeneralRows()[1].label, "Gui.Battleground.UserStats.MostUsedWeapon");
    EXPECT_EQ(ValueOf(rows.GetGameRows(), "Gui.Battleground.UserStats.WeaponsFired"), "12");

    // A fresh object, so that the summaries already placed in the player's list cannot be mistaken
    // for the crew's.
    UserStatRows crew;
    crew.BuildWeaponRows(UserStatRows::kView_Crew, pDocument);
    EXPECT_EQ(crew.GetMostUsedWeapon(), kEquip_Bazooka);
    EXPECT_EQ(crew.GetBestWeapon(), kEquip_Nothing) << "no damage in crew matches";
    EXPECT_EQ(crew.GetGeneralRows()[0].value, "Gui.Common.None");

    // The text has at most eight digits: 123456789 becomes 99999999, while 12345678 just fits. A
    // negative value shows as 0.
    const struct
    {
        int32_t value;
        const char* text;
    } values[] = {{123456789, "99999999"}, {12345678, "12345678"}, {-5, "0"}, {0, "0"}};
    for (const auto& v : values) EXPECT_EQ(UserStatRows::FormatStatValue(v.value), v.text);
}

// The player view's campaign rows: the completion count over the campaign's missions at the
// front; a document without its list changes nothing.
TEST_F(UserStatRowsTest, TheCampaignRowsGoToTheFrontAndNeedTheirList)
{
    UserStatRows rows;
    rows.BuildGeneralRows(UserStatRows::kView_Player, Entries({}));
    QelAssertCapture asserts;
    rows.BuildLevelRows(Parse("Document { PlayerStats { } }"));
    EXPECT_TRUE(asserts.Saw("pLevelStats"));
    // The three player rows are there even for an empty document, and the failed call neither adds
    // to them nor clears them.
    EXPECT_EQ(rows.GetGeneralRows().size(), 3u);
    rows.BuildLevelRows(Parse(R"(Document
{
    LevelStats
    {
        Entry { Group = "BarrageCampaign"; SubGroup = "SinglePlayer"; Mission = "One"; Stat = "Completed"; Value = "1"; }
        Entry { Group = "BarrageCampaign"; SubGroup = "SinglePlayer"; Mission = "Two"; Stat = "Completed"; Value = "0"; }
        Entry { Group = "BarrageCampaign"; SubGroup = "Online"; Mission = "Three"; Stat = "Completed"; Value = "1"; }
    }
}
)"));
    ASSERT_EQ(rows.GetGeneralRows().size(), 4u);
    EXPECT_EQ(rows.GetGeneralRows()[0].label, "Gui.Battleground.UserStats.StoryModeCompletion");
    // Missions One and Three hold the value 1 and Two holds 0. The total after the slash comes
    // from the campaign data and not from the document, so it can be smaller than the count.
    EXPECT_EQ(rows.GetGeneralRows()[0].value, "2/0") << "each completed entry counts; no campaign data here";
    // The former first row has moved down by one, which shows that the completion row was inserted
    // and did not overwrite it.
    EXPECT_EQ(rows.GetGeneralRows()[1].label, UserStatRows::GetGeneralTable()[0].TextId);
}

}  // namespace
