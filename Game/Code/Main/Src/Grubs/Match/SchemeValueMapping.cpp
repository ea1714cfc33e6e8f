/*
 * Holds the constant entries of each scheme option and wraps them in heap-allocated value maps,
 * one slot per eSchemeValue. Initialise fills the slots through MakeSchemeTable, which ties an
 * option's index to its value type at compile time. FindMapping then hands out borrowed pointers,
 * and the typed GetMapping in the header casts them back to that same type. Shutdown frees the
 * maps, so no pointer or reference obtained earlier may be used after it; Initialise may then
 * build a fresh set.
 */
#include "Grubs/Match/SchemeValueMapping.h"

#include "XBase/QelAssert.h"

#include <memory>

namespace SchemeValueMapping {

namespace {

// Owns the maps. A slot is null before Initialise and after Shutdown, and FindMapping relies on
// this to answer null while nothing is built.
std::unique_ptr<ValueMapBase> g_Mappings[kSchemeValueCount];
bool g_bInitialised = false;

// Entries: icon, label, word, value. The number icons read no label: a game type's is the round
// type's name, which a button that cannot show the icons shows in their place.
constexpr ValueMapEntry<eRoundType> kGameTypeEntries[] = {
    {18, "Gui.GameMode.DeathMatch", "deathmatch", kRoundType_Deathmatch},
    {17, "Gui.GameMode.Vuzoz", "vuzoz", kRoundType_Vuzoz},
};
// The word "random" is stored as 255, the top of the uint8_t range, so code reading the value must
// test for it before treating it as a number.
constexpr ValueMapEntry<uint8_t> kMineFuseEntries[] = {
    {118, "", "instant", 0}, {119, "", "1", 1}, {120, "", "2", 2}, {121, "", "3", 3}, {122, "", "random", 255},
};
constexpr ValueMapEntry<bool> kOnOffEntries[] = {
    {0, "Gui.Common.Off", "off", false},
    {0, "Gui.Common.On", "on", true},
};
// "infinite" is 255 and sits after 5 in table order, although its icon number is the lowest of the
// run.
constexpr ValueMapEntry<uint8_t> kNumRopeSwingsEntries[] = {
    {46, "", "1", 1}, {47, "", "2", 2}, {48, "", "3", 3},
    {49, "", "4", 4}, {50, "", "5", 5}, {45, "", "infinite", 255},
};
constexpr ValueMapEntry<uint8_t> kNumTeleportGunSwingsEntries[] = {
    {142, "", "1", 1}, {143, "", "2", 2}, {144, "", "3", 3},
    {145, "", "4", 4}, {146, "", "5", 5}, {147, "", "infinite", 255},
};
constexpr ValueMapEntry<float> kWaterRiseRateEntries[] = {
    {58, "", "slow", 10.0f},
    {59, "", "normal", 20.0f},
    {60, "", "fast", 30.0f},
};
// Table order differs from enum order: the first entry, "none", has the value 3 and the last,
// "both", has 0. A position in the table therefore can't stand in for the value.
constexpr ValueMapEntry<eSuddenDeathType> kSuddenDeathTypeEntries[] = {
    {36, "", "none", kSuddenDeath_None},
    {37, "", "water", kSuddenDeath_Water},
    {38, "", "health", kSuddenDeath_Health},
    {39, "", "both", kSuddenDeath_Both},
};
constexpr ValueMapEntry<uint8_t> kHealthInCrateEntries[] = {
    {102, "", "low", 25}, {103, "", "medium", 50}, {104, "", "high", 75}, {105, "", "very high", 100},
};
// The density words are relative to each table: "few" gives 2 mines but 1 barrel, and "lots" gives
// 6 mines, 4 barrels or 3 physics objects. A count is only right when the word is looked up in its
// own option's table.
constexpr ValueMapEntry<uint8_t> kMinesEntries[] = {
    {106, "", "none", 0}, {107, "", "few", 2}, {108, "", "some", 4}, {109, "", "lots", 6},
};
constexpr ValueMapEntry<uint8_t> kBarrelsEntries[] = {
    {114, "", "none", 0}, {115, "", "few", 1}, {116, "", "some", 2}, {117, "", "lots", 4},
};
constexpr ValueMapEntry<uint8_t> kMagnetsEntries[] = {
    {255, "", "none", 0}, {255, "", "few", 1}, {255, "", "some", 2}, {255, "", "lots", 3},
};
constexpr ValueMapEntry<uint8_t> kSentryGunsEntries[] = {
    {255, "", "none", 0}, {255, "", "few", 1}, {255, "", "some", 2}, {255, "", "lots", 3},
};
constexpr ValueMapEntry<bool> kDynamicWaterEntries[] = {
    {125, "", "off", false},
    {126, "", "on", true},
};
constexpr ValueMapEntry<uint8_t> kPhysicsObjectsEntries[] = {
    {110, "", "none", 0}, {111, "", "few", 1}, {112, "", "some", 2}, {113, "", "lots", 3},
};
constexpr ValueMapEntry<uint32_t> kGrubHealthEntries[] = {
    {27, "", "50", 50}, {28, "", "100", 100}, {29, "", "150", 150}, {30, "", "200", 200},
};
constexpr ValueMapEntry<uint8_t> kRetreatTimeEntries[] = {
    {31, "", "0", 0}, {32, "", "3", 3}, {33, "", "5", 5},
};
constexpr ValueMapEntry<uint8_t> kCratesPerTurnEntries[] = {
    {66, "", "0", 0}, {67, "", "1", 1}, {68, "", "2", 2}, {69, "", "3", 3},
};
// The four chance tables share the same words and values but have separate icon runs (this one 70
// to 77, the weapon crates 78 to 85), so one table can't serve for another. The steps are uneven,
// jumping from 30 to 90.
constexpr ValueMapEntry<uint8_t> kHealthCrateChanceEntries[] = {
    {70, "", "0", 0},   {71, "", "5", 5},   {72, "", "10", 10}, {73, "", "15", 15},
    {74, "", "20", 20}, {75, "", "25", 25}, {76, "", "30", 30}, {77, "", "90", 90},
};
constexpr ValueMapEntry<uint8_t> kWeaponCrateChanceEntries[] = {
    {78, "", "0", 0},   {79, "", "5", 5},   {80, "", "10", 10}, {81, "", "15", 15},
    {82, "", "20", 20}, {83, "", "25", 25}, {84, "", "30", 30}, {85, "", "90", 90},
};
constexpr ValueMapEntry<uint8_t> kUtilityCrateChanceEntries[] = {
    {86, "", "0", 0},   {87, "", "5", 5},   {88, "", "10", 10}, {89, "", "15", 15},
    {90, "", "20", 20}, {91, "", "25", 25}, {92, "", "30", 30}, {93, "", "90", 90},
};
constexpr ValueMapEntry<uint8_t> kCoinChanceEntries[] = {
    {94, "", "0", 0},   {95, "", "5", 5},   {96, "", "10", 10}, {97, "", "15", 15},
    {98, "", "20", 20}, {99, "", "25", 25}, {100, "", "30", 30}, {101, "", "90", 90},
};
constexpr ValueMapEntry<uint8_t> kRoundsToWinEntries[] = {
    {6, "", "1", 1}, {7, "", "2", 2}, {8, "", "3", 3},
};
constexpr ValueMapEntry<uint8_t> kRoundTimeEntries[] = {
    {22, "", "0", 0}, {23, "", "5", 5}, {24, "", "10", 10}, {25, "", "20", 20}, {26, "", "30", 30},
};
constexpr ValueMapEntry<uint8_t> kTurnTimeEntries[] = {
    {1, "", "20", 20}, {2, "", "30", 30}, {3, "", "45", 45}, {4, "", "60", 60}, {5, "", "90", 90},
};
// "on" comes first here, while the on/off and dynamic water tables begin with "off"; position 0
// means true in one and false in the others.
constexpr ValueMapEntry<bool> kSelectGrubEntries[] = {
    {51, "", "on", true},
    {52, "", "off", false},
};
constexpr ValueMapEntry<bool> kTeleportInEntries[] = {
    {11, "", "on", true},
    {12, "", "off", false},
};
constexpr ValueMapEntry<bool> kGrubMoveEntries[] = {
    {34, "", "on", true},
    {35, "", "off", false},
};
constexpr ValueMapEntry<bool> kDudMinesEntries[] = {
    {123, "", "on", true},
    {124, "", "off", false},
};
constexpr ValueMapEntry<bool> kFallDamageEntries[] = {
    {40, "", "on", true},
    {41, "", "off", false},
};
// The icons of the creature-movement table.
constexpr ValueMapEntry<bool> kIndestructibleTerrainEntries[] = {
    {34, "", "on", true},
    {35, "", "off", false},
};
constexpr ValueMapEntry<bool> kRestrictedGirdersEntries[] = {
    {53, "", "on", true},
    {54, "", "off", false},
};

// The index selects the entry type and the array supplies its own length, so an array of the wrong
// value type doesn't compile: kSchemeValue_TurnTime accepts only uint8_t entries. Two options of
// the same type aren't told apart, so passing the mines array for the barrels would compile.
template <eSchemeValue Index, size_t N>
void MakeSchemeTable(const ValueMapEntry<SchemeValueType<Index>> (&entries)[N], const char* pszUnits = nullptr)
{
    // The map must be created with exactly this type, because the typed GetMapping does an
    // unchecked static_cast to it.
    g_Mappings[Index] = std::make_unique<ValueMap<SchemeValueType<Index>>>(entries, pszUnits);
}

}  // namespace

// A new option needs a line here as well as its enum value and tuple type. The header's
// static_assert catches a missing type, but a missing line leaves a null slot, which makes
// GetMapping answer its empty table and Shutdown assert.
void Initialise()
{
    QELASSERT(!g_bInitialised);
    // Building again would destroy maps that callers may still hold references to.
    if (g_bInitialised) return;

    MakeSchemeTable<kSchemeValue_GameType>(kGameTypeEntries);
    MakeSchemeTable<kSchemeValue_MineFuse>(kMineFuseEntries);
    MakeSchemeTable<kSchemeValue_OnOff>(kOnOffEntries);
    MakeSchemeTable<kSchemeValue_NumRopeSwings>(kNumRopeSwingsEntries);
    MakeSchemeTable<kSchemeValue_NumTeleportGunSwings>(kNumTeleportGunSwingsEntries);
    MakeSchemeTable<kSchemeValue_WaterRiseRate>(kWaterRiseRateEntries);
    MakeSchemeTable<kSchemeValue_SuddenDeathType>(kSuddenDeathTypeEntries);
    MakeSchemeTable<kSchemeValue_HealthInCrate>(kHealthInCrateEntries);
    MakeSchemeTable<kSchemeValue_Mines>(kMinesEntries);
    MakeSchemeTable<kSchemeValue_Barrels>(kBarrelsEntries);
    MakeSchemeTable<kSchemeValue_Magnets>(kMagnetsEntries);
    MakeSchemeTable<kSchemeValue_SentryGuns>(kSentryGunsEntries);
    MakeSchemeTable<kSchemeValue_DynamicWater>(kDynamicWaterEntries);
    MakeSchemeTable<kSchemeValue_PhysicsObjects>(kPhysicsObjectsEntries);
    MakeSchemeTable<kSchemeValue_GrubHealth>(kGrubHealthEntries);
    MakeSchemeTable<kSchemeValue_RetreatTime>(kRetreatTimeEntries);
    MakeSchemeTable<kSchemeValue_CratesPerTurn>(kCratesPerTurnEntries);
    // The second argument is the units text key; tables made without it pass null.
    MakeSchemeTable<kSchemeValue_HealthCrateChance>(kHealthCrateChanceEntries, "Gui.Common.Percent");
    MakeSchemeTable<kSchemeValue_WeaponCrateChance>(kWeaponCrateChanceEntries, "Gui.Common.Percent");
    MakeSchemeTable<kSchemeValue_UtilityCrateChance>(kUtilityCrateChanceEntries, "Gui.Common.Percent");
    MakeSchemeTable<kSchemeValue_CoinChance>(kCoinChanceEntries, "Gui.Common.Percent");
    MakeSchemeTable<kSchemeValue_RoundsToWin>(kRoundsToWinEntries, "Gui.Common.Number");
    MakeSchemeTable<kSchemeValue_RoundTime>(kRoundTimeEntries, "Gui.Common.Minutes");
    MakeSchemeTable<kSchemeValue_TurnTime>(kTurnTimeEntries, "Gui.Common.Seconds");
    MakeSchemeTable<kSchemeValue_SelectGrub>(kSelectGrubEntries);
    MakeSchemeTable<kSchemeValue_TeleportIn>(kTeleportInEntries);
    MakeSchemeTable<kSchemeValue_GrubMove>(kGrubMoveEntries);
    MakeSchemeTable<kSchemeValue_DudMines>(kDudMinesEntries);
    MakeSchemeTable<kSchemeValue_FallDamage>(kFallDamageEntries);
    MakeSchemeTable<kSchemeValue_IndestructibleTerrain>(kIndestructibleTerrainEntries);
    MakeSchemeTable<kSchemeValue_RestrictedGirders>(kRestrictedGirdersEntries);
    // Set only once every slot is filled, since FindMapping and Shutdown take it to mean that the
    // whole set exists.
    g_bInitialised = true;
}

void Shutdown()
{
    if (!g_bInitialised) return;
    for (uint32_t Index = 0; Index < kSchemeValueCount; ++Index) {
        QELASSERT(g_Mappings[Index]);
        g_Mappings[Index].reset();
    }
    g_bInitialised = false;
}

const ValueMapBase* FindMapping(eSchemeValue Index)
{
    // The range test must come before the array access. kSchemeValueCount itself is out of range,
    // and the assertion inside the branch always fails, which produces the report.
    if (Index >= kSchemeValueCount) {
        QELASSERT(Index < kSchemeValueCount);
        return nullptr;
    }
    // No early return is needed when the tables aren't built: after the report, the slot is null
    // and that is the answer.
    QELASSERT(g_bInitialised);
    return g_Mappings[Index].get();
}

}  // namespace SchemeValueMapping
