/*
 * Checks the tables that translate between words, values, icons and labels for scheme settings and
 * for front-end buttons. Render turns a whole table into one line of text, so a change to any
 * entry, or to the order of entries, shows as a plain string difference. The index-sequence
 * helpers render the tables in enum order, and the expected lists follow that order. The remaining
 * tests cover look-ups both ways, misses, and the life of the tables between Initialise and
 * Shutdown. Both sets are global, and the fixture builds them before a test and drops them after
 * it.
 */
#include "Grubs/tests/MatchSetupDoubles.h"

#include "Grubs/Match/ButtonValueMapping.h"
#include "Grubs/Match/SchemeValueMapping.h"
#include "Grubs/Game/ValueMap.h"

#include <cstdio>
#include <string>
#include <type_traits>
#include <utility>

namespace {

using namespace GrubsTest;

using Reported = std::vector<std::pair<std::string, std::string>>;

// The branches have to be chosen at compile time, because the cast to uint64_t doesn't compile for
// a const char*. That cast also makes bools, enums and uint8_t print as numbers, so 255 reads
// "255" and not as a character.
template <class T>
std::string ValueText(T value)
{
    if constexpr (std::is_same_v<T, const char*>) {
        return value ? value : "(null)";
    } else if constexpr (std::is_floating_point_v<T>) {
        char text[32];
        // %g drops trailing zeros, so 10.0f reads "10" in the expected text.
        std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
        return text;
    } else {
        return std::to_string(static_cast<uint64_t>(value));
    }
}

// "{units} word=value(icon)"label"; ..." in table order.
template <class T>
std::string Render(const ValueMap<T>& map)
{
    // Units may be null, and then the line starts straight with the first entry.
    std::string text = map.GetUnits() ? std::string("{") + map.GetUnits() + "} " : "";
    for (uint32_t i = 0; i < map.GetNumEntries(); ++i) {
        if (i) text += "; ";
        // The word is put into a std::string and must not be null. A table without words gives "",
        // so its entries read like "=3(130)".
        text += std::string(map.GetWord(i)) + "=" + ValueText(map.GetValue(i)) + "(" + std::to_string(map.GetIcon(i)) +
                ")";
        if (*map.GetLabel(i)) text += std::string("\"") + map.GetLabel(i) + "\"";
    }
    return text;
}

// The typed GetMapping takes its index as a template argument, which a run-time loop can't supply.
// The pack expands to one call for each index, and the braces keep them in rising order.
template <size_t... Index>
std::vector<std::string> RenderSchemeTables(std::index_sequence<Index...>)
{
    return {Render(SchemeValueMapping::GetMapping<static_cast<eSchemeValue>(Index)>())...};
}

// The friend-slot tables are fetched by player count, not by index, so these three need a branch
// of their own.
template <eButtonValue Index>
std::string RenderButtonTable()
{
    if constexpr (Index >= kButtonValue_FriendSlots2 && Index <= kButtonValue_FriendSlots4) {
        // Relies on the places in the enum: FriendSlots2 is 3, so Index - 1 gives 2 players, and
        // the next two give 3 and 4. Moving these enumerators would ask for the wrong count.
        return Render(ButtonValueMapping::GetFriendSlotsMapping(static_cast<uint8_t>(Index - 1)));
    } else {
        return Render(ButtonValueMapping::GetMapping<Index>());
    }
}

template <size_t... Index>
std::vector<std::string> RenderButtonTables(std::index_sequence<Index...>)
{
    return {RenderButtonTable<static_cast<eButtonValue>(Index)>()...};
}

// Expected text for a crate table: the word is the value's own digits and the icons run on from
// firstIcon. CrateChances(70) goes from "0=0(70)" to "90=90(77)", and the next table starts at 78.
std::string CrateChances(int firstIcon)
{
    const int chances[] = {0, 5, 10, 15, 20, 25, 30, 90};
    std::string text = "{Gui.Common.Percent} ";
    for (int i = 0; i < 8; ++i) {
        const std::string number = std::to_string(chances[i]);
        text += (i ? "; " : "") + number + "=" + number + "(" + std::to_string(firstIcon + i) + ")";
    }
    return text;
}

class ValueMappingTest : public MatchSetupTest
{
protected:
    void SetUp() override
    {
        // A second Initialise of the scheme tables without a Shutdown between is reported, so each
        // test depends on the TearDown of the one before.
        SchemeValueMapping::Initialise();
        ButtonValueMapping::Initialise();
    }
    void TearDown() override
    {
        // Shutting down button tables that are already gone raises reports, so a test that drops
        // them has to build them again before it ends.
        SchemeValueMapping::Shutdown();
        ButtonValueMapping::Shutdown();
        MatchSetupTest::TearDown();
    }
};

TEST_F(ValueMappingTest, SchemeTables)
{
    const std::string densities = "none=0(255); few=1(255); some=2(255); lots=3(255)";
    // The place in this list is the enum value, so a new setting needs its line at the same
    // position. An entry's order counts too: the crate table with health and water starts with
    // none=3 and ends with both=0.
    const std::vector<std::string> expected = {
        "deathmatch=0(18)\"Gui.GameMode.DeathMatch\"; vuzoz=1(17)\"Gui.GameMode.Vuzoz\"",
        "instant=0(118); 1=1(119); 2=2(120); 3=3(121); random=255(122)",
        "off=0(0)\"Gui.Common.Off\"; on=1(0)\"Gui.Common.On\"",
        "1=1(46); 2=2(47); 3=3(48); 4=4(49); 5=5(50); infinite=255(45)",
        "1=1(142); 2=2(143); 3=3(144); 4=4(145); 5=5(146); infinite=255(147)",
        "slow=10(58); normal=20(59); fast=30(60)",
        "none=3(36); water=1(37); health=2(38); both=0(39)",
        "low=25(102); medium=50(103); high=75(104); very high=100(105)",
        "none=0(106); few=2(107); some=4(108); lots=6(109)",
        "none=0(114); few=1(115); some=2(116); lots=4(117)",
        densities,
        densities,
        "off=0(125); on=1(126)",
        "none=0(110); few=1(111); some=2(112); lots=3(113)",
        "50=50(27); 100=100(28); 150=150(29); 200=200(30)",
        "0=0(31); 3=3(32); 5=5(33)",
        "0=0(66); 1=1(67); 2=2(68); 3=3(69)",
        CrateChances(70),
        CrateChances(78),
        CrateChances(86),
        CrateChances(94),
        "{Gui.Common.Number} 1=1(6); 2=2(7); 3=3(8)",
        "{Gui.Common.Minutes} 0=0(22); 5=5(23); 10=10(24); 20=20(25); 30=30(26)",
        "{Gui.Common.Seconds} 20=20(1); 30=30(2); 45=45(3); 60=60(4); 90=90(5)",
        "on=1(51); off=0(52)",
        "on=1(11); off=0(12)",
        "on=1(34); off=0(35)",
        "on=1(123); off=0(124)",
        "on=1(40); off=0(41)",
        "on=1(34); off=0(35)",
        "on=1(53); off=0(54)",
    };
    const std::vector<std::string> tables = RenderSchemeTables(std::make_index_sequence<kSchemeValueCount>());
    // Has to stop the test on a mismatch, because the loop indexes expected by the size of tables.
    ASSERT_EQ(tables.size(), expected.size());
    for (size_t i = 0; i < tables.size(); ++i) EXPECT_EQ(tables[i], expected[i]) << "scheme table " << i;
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(ValueMappingTest, ButtonTables)
{
    // Some entries span several literals, which the compiler joins because there is no comma
    // between them. A comma dropped between two tables would join those as well, and the size
    // check below would catch it.
    const std::vector<std::string> expected = {
        "=3(130); =0(129)",
        "=0(18); =1(17)",
        "{Gui.Common.Number} =2(19); =3(20); =4(21)",
        "=0(13); =2(14)",
        "=0(13); =1(14); =3(15)",
        "=0(13); =1(14); =2(15); =4(16)",
        "=1(0)\"Gui.Common.On\"; =0(0)\"Gui.Common.Off\"",
        "=Hatchling(0)\"1\"; =Crawler(0)\"2\"; =Burrower(0)\"3\"; =Tunneller(0)\"4\"; =Devourer(0)\"5\"",
        "=0(0)\"Gui.Leaderboards.Filter.Friends\"; =1(0)\"Gui.Leaderboards.Filter.MyScore\"; "
        "=2(0)\"Gui.Leaderboards.Filter.All\"",
        "=0(0)\"Gui.Leaderboards.Category.Campaign\"; =1(0)\"Gui.Leaderboards.Category.Online\"; "
        "=2(0)\"Gui.Leaderboards.Category.Online\"",
        "=0(0)\"Gui.Leaderboards.TimeScale.Weekly\"; =1(0)\"Gui.Leaderboards.TimeScale.Monthly\"; "
        "=2(0)\"Gui.Leaderboards.TimeScale.AllTime\"",
        "=1(0)\"Gui.Crews.Invite.ShowAll\"; =0(0)\"Gui.Crews.Invite.ShowValid\"",
        "=Heavy(0)\"FEPlayerSlot01\"; =Soldier(0)\"FEPlayerSlot02\"; =Scout(0)\"FEPlayerSlot03\"; "
        "=Scientist(0)\"FEPlayerSlot04\"; =Any(0)\"FEPlayerSlotEmpty\"",
        "on=1(0)\"FETick\"; off=0(0)\"FEPlayerSlotEmpty\"",
        "=0(0)\"Light Grey\"; =1(0)\"Med Grey\"; =2(0)\"Dark Grey\"; =3(0)\"Blue\"; =4(0)\"Red\"; =5(0)\"Yellow\"; "
        "=6(0)\"Orange\"; =7(0)\"Green\"; =8(0)\"Pink\"; =9(0)\"Brown\"; =10(0)\"Purple\"",
        "=1(132)\"Gui.Common.On\"; =0(131)\"Gui.Common.Off\"",
        "=0(137)\"Gui.GameSettings.PanelModern\"; =1(138)\"Gui.GameSettings.PanelClassic\"",
        "=1(136)\"Gui.Common.On\"; =0(135)\"Gui.Common.Off\"",
        "=1(134)\"Gui.Common.On\"; =0(133)\"Gui.Common.Off\"",
    };
    const std::vector<std::string> tables = RenderButtonTables(std::make_index_sequence<kButtonValueCount>());
    ASSERT_EQ(tables.size(), expected.size());
    for (size_t i = 0; i < tables.size(); ++i) EXPECT_EQ(tables[i], expected[i]) << "button table " << i;
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(ValueMappingTest, WordsAndValuesTranslateBothWays)
{
    const ValueMap<uint8_t>& health = SchemeValueMapping::GetMapping<kSchemeValue_HealthInCrate>();
    // The three look-ups return different things: FindByName a value, FindWord a word and
    // FindByValue the position of the entry. 100 is the fourth entry, hence 3.
    EXPECT_EQ(health.FindByName("very high"), 100);
    EXPECT_STREQ(health.FindWord(100), "very high");
    EXPECT_EQ(health.FindByValue(100), 3u);

    const ValueMap<float>& water = SchemeValueMapping::GetMapping<kSchemeValue_WaterRiseRate>();
    EXPECT_EQ(water.FindByValue(20.0f), 1u);
    EXPECT_STREQ(water.FindWord(30.0f), "fast");

    // Texts compare by their bytes, not by address.
    const std::string scout = "Scout";
    // The class table runs Heavy, Soldier, Scout, so the position is 2. The std::string makes sure
    // that the text has another address than the one in the table.
    EXPECT_EQ(ButtonValueMapping::GetMapping<kButtonValue_Class>().FindByValue(scout.c_str()), 2u);
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(ValueMappingTest, MissesAreReportedAndGiveZero)
{
    const ValueMap<bool>& onOff = SchemeValueMapping::GetMapping<kSchemeValue_OnOff>();
    const ValueMap<float>& water = SchemeValueMapping::GetMapping<kSchemeValue_WaterRiseRate>();
    const ValueMap<eSuddenDeathType>& suddenDeath = SchemeValueMapping::GetMapping<kSchemeValue_SuddenDeathType>();
    const ValueMap<const char*>& classes = ButtonValueMapping::GetMapping<kButtonValue_Class>();

    EXPECT_EQ(onOff.FindByName("On"), false);  // words are compared as they are
    EXPECT_EQ(onOff.FindByName(""), false);
    // A miss gives the zero of the value type, and here zero is a real setting, kSuddenDeath_Both.
    // Only the report tells the two apart.
    EXPECT_EQ(suddenDeath.FindByName("lava"), kSuddenDeath_Both);
    EXPECT_EQ(water.FindByValue(20.000002f), 0u);  // floats compare exactly
    EXPECT_EQ(water.FindWord(25.0f), nullptr);
    // Position 0 is also where "Heavy" stands, so a missed FindByValue looks like a hit on the
    // first entry.
    EXPECT_EQ(classes.FindByValue("scout"), 0u);
    EXPECT_EQ(classes.FindByName("Heavy"), nullptr);  // this table has no words
    // Seven misses, seven equal reports. The parentheses pick the vector constructor that takes a
    // count and a value.
    EXPECT_EQ(Reports(), Reported(7, {"false", "ValueMap"}));

    asserts.Clear();
    // The water table has three entries, so 3 is the first position beyond it. Each getter reports
    // once and gives its own fallback, and the texts are empty rather than null.
    EXPECT_EQ(water.GetIcon(3), 0xFFu);
    EXPECT_STREQ(water.GetLabel(3), "");
    EXPECT_STREQ(water.GetWord(3), "");
    EXPECT_EQ(water.GetValue(3), 0.0f);
    EXPECT_EQ(Reports(), Reported(4, {"Entry < m_Entries", "ValueMap"}));
}

TEST_F(ValueMappingTest, FriendSlotsByPlayerCount)
{
    // The last value is the full player count and the ones before it leave out count - 1: for 4
    // players 0, 1, 2, 4. Counts below 2 use the table for 2, and those above 4 use the table for
    // 4.
    const std::pair<uint8_t, std::vector<int>> cases[] = {
        {2, {0, 2}}, {3, {0, 1, 3}}, {4, {0, 1, 2, 4}}, {1, {0, 2}}, {0, {0, 2}}, {5, {0, 1, 2, 4}}, {255, {0, 1, 2, 4}},
    };
    for (const auto& [uMaxSlots, slots] : cases) {
        // Each case compares the complete list of reports, so those of the case before have to go.
        asserts.Clear();
        const ValueMap<uint8_t>& map = ButtonValueMapping::GetFriendSlotsMapping(uMaxSlots);
        std::vector<int> values;
        for (uint32_t i = 0; i < map.GetNumEntries(); ++i) values.push_back(map.GetValue(i));
        EXPECT_EQ(values, slots) << int(uMaxSlots);
        const bool bInRange = uMaxSlots >= 2 && uMaxSlots <= 4;
        const Reported expected = bInRange ? Reported() : Reported{{"uMaxSlots >= 2 && uMaxSlots <= 4", "ButtonValueMapping"}};
        EXPECT_EQ(Reports(), expected) << int(uMaxSlots);
    }
}

TEST_F(ValueMappingTest, SchemeTablesAreBuiltOnce)
{
    const ValueMapBase* pTurnTime = &SchemeValueMapping::GetMapping(kSchemeValue_TurnTime);
    // The repeated call is reported and does nothing else. The address check below shows that
    // references handed out earlier stay good.
    SchemeValueMapping::Initialise();
    EXPECT_EQ(Reports(), (Reported{{"!g_bInitialised", "SchemeValueMapping"}}));
    EXPECT_EQ(&SchemeValueMapping::GetMapping(kSchemeValue_TurnTime), pTurnTime);

    // The button tables are kept as they are: screens hold them.
    const ValueMapBase* pOnOff = &ButtonValueMapping::GetMapping<kButtonValue_OnOff>();
    ButtonValueMapping::Initialise();
    EXPECT_EQ(&ButtonValueMapping::GetMapping<kButtonValue_OnOff>(), pOnOff);
    // Still the one report from the scheme tables: a second Initialise of the button tables is
    // silent.
    EXPECT_EQ(asserts.Count(), 1u);
}

TEST_F(ValueMappingTest, TablesThatAreNotThereAreEmpty)
{
    // kSchemeValueCount is the first index out of range. The call returns an empty table and not a
    // null, so the caller can go on using it.
    const ValueMapBase& beyond = SchemeValueMapping::GetMapping(static_cast<eSchemeValue>(kSchemeValueCount));
    EXPECT_EQ(beyond.GetNumEntries(), 0u);
    EXPECT_EQ(Reports(), (Reported{{"Index < kSchemeValueCount", "SchemeValueMapping"}}));

    SchemeValueMapping::Shutdown();
    SchemeValueMapping::Shutdown();  // nothing more to do
    ButtonValueMapping::Shutdown();
    // Drops the report from the index check, so that the list below starts with the first look-up
    // after Shutdown.
    asserts.Clear();

    const ValueMap<uint8_t>& turnTime = SchemeValueMapping::GetMapping<kSchemeValue_TurnTime>();
    EXPECT_EQ(turnTime.GetNumEntries(), 0u);
    // The look-up works on an empty table as well: it misses, reports under ValueMap and gives 0.
    EXPECT_EQ(turnTime.FindByName("45"), 0);
    EXPECT_EQ(SchemeValueMapping::GetMapping(kSchemeValue_GameType).GetNumEntries(), 0u);
    EXPECT_EQ(ButtonValueMapping::GetMapping<kButtonValue_OnOff>().GetNumEntries(), 0u);
    EXPECT_EQ(ButtonValueMapping::GetFriendSlotsMapping(3).GetNumEntries(), 0u);
    // The reports follow the order of the calls. Fetching a table and missing in it each report,
    // while GetNumEntries on the empty table says nothing.
    EXPECT_EQ(Reports(), (Reported{{"g_bInitialised", "SchemeValueMapping"},
                                   {"false", "ValueMap"},
                                   {"g_bInitialised", "SchemeValueMapping"},
                                   {"g_Mappings[Index]", "ButtonValueMapping"},
                                   {"g_Mappings[Index]", "ButtonValueMapping"}}));

    asserts.Clear();
    ButtonValueMapping::Shutdown();
    // Here the two sets differ. Shutting the scheme tables down twice is silent, but the button
    // tables report once for every table that is gone.
    EXPECT_EQ(Reports(), Reported(kButtonValueCount, {"g_Mappings[Index]", "ButtonValueMapping"}));

    // Both sets can be built again after a Shutdown, and TearDown needs them in place.
    SchemeValueMapping::Initialise();
    ButtonValueMapping::Initialise();
    EXPECT_EQ(SchemeValueMapping::GetMapping<kSchemeValue_TurnTime>().GetNumEntries(), 5u);
}

}  // namespace
