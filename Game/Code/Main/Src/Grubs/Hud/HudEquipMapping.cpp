/*
 * Holds a built-in row of cost key, slots and price for each equipment id and copies these rows
 * into one table per panel arrangement. Lookups choose the table by layout and the row by id, with
 * a fallback row for bad input. LoadCosts later replaces the prices in both tables and leaves
 * slots and keys alone, so it should run before prices are relied on.
 */
#include "Grubs/Hud/HudEquipMapping.h"

#include "Grubs/Match/EquipTable.h"

#include "QelScript/Utils.h"

#include "XBase/QelAssert.h"

namespace {

// One built-in row, found by its position alone: the array below must follow the order of the
// equipment ids, as a row out of place would give its slot and price to another id. If an id were
// added without a row, the language would fill the last row with a null key, slots 0 and cost 0.
// The Bazooka row reads: button 0 in the first table, button 5 in the second, 20 coins.
struct DefaultRow
{
    const char* CostKey;
    int32_t Slots[HudEquipMapping::kTables];
    // A single price for both tables. The rows from "HealthSplitterCost" on have buttons but start
    // at -1, so they are not for sale until the settings price them.
    int32_t Cost;
};

// By equipment id: the cost key, the slot in the first and the second table, the cost before the
// settings are read. The four placeholder ids and no equipment have neither slot nor price.
constexpr DefaultRow c_DefaultRows[kEquip_Max] = {
    {"NothingCost", {-1, -1}, -1},
    {"BazookaCost", {0, 5}, 20},
    {"HomingMissileCost", {8, 6}, 40},
    {"GrenadeCost", {1, 10}, 20},
    {"ClusterBombCost", {9, 11}, 20},
    {"PodBombCost", {58, 45}, 80},
    {"ShotgunCost", {2, 15}, 20},
    {"UziCost", {10, 16}, 20},
    {"RisingPunchCost", {24, 20}, 20},
    {"FlameOrbCost", {40, 21}, 20},
    {"BlowTorchCost", {4, 35}, 40},
    {"GoatCost", {43, 27}, 40},
    {"KamikazeCost", {51, 22}, 20},
    {"BellChargeCost", {57, 46}, 60},
    {"BaseballBatCost", {32, 38}, 40},
    {"AlbatrossCost", {62, 28}, 60},
    {"PetrolBombCost", {17, 12}, 20},
    {"PADDING1Cost", {-1, -1}, -1},
    {"PADDING2Cost", {-1, -1}, -1},
    {"NapalmStrikeCost", {19, 31}, 40},
    {"ArmageddonCost", {64, 59}, 80},
    {"ChargingBisonCost", {61, 49}, 60},
    {"SentryGunCost", {28, 8}, 40},
    {"MonolithCost", {63, 57}, 80},
    {"BunkerBusterCost", {35, 32}, 40},
    {"MineCost", {41, 26}, 20},
    {"WandererCost", {56, 56}, 40},
    {"SkunkCost", {42, 50}, 40},
    {"MoleCost", {50, 29}, 40},
    {"DynamiteCost", {49, 25}, 40},
    {"AirStrikeCost", {3, 30}, 40},
    {"ProdCost", {48, 24}, 20},
    {"ElectromagnetCost", {39, 51}, 20},
    {"RopeCost", {5, 40}, 40},
    {"GirderCost", {20, 37}, 40},
    {"JetPackCost", {29, 0}, 40},
    {"TeleportCost", {6, 43}, 60},
    {"PassTurnCost", {54, 60}, 0},
    {"SurrenderCost", {55, 61}, 0},
    {"PneumaticDrillCost", {12, 36}, 40},
    {"ParachuteCost", {21, 42}, 20},
    {"LightningStrikeCost", {38, 47}, 40},
    {"FlameThrowerCost", {18, 17}, 20},
    {"PoisonGunCost", {34, 18}, 20},
    {"GrubSelectCost", {14, 62}, 40},
    {"PADDING3Cost", {-1, -1}, -1},
    {"HammerCost", {-1, -1}, 0},
    {"PADDING4Cost", {-1, -1}, -1},
    {"MarshyCost", {60, 48}, 80},
    {"TeleSwapCost", {22, 63}, 40},
    {"WaterBombCost", {25, 14}, 40},
    {"WaterPistolCost", {26, 19}, 40},
    {"WaterStrikeCost", {27, 34}, 40},
    {"PlugHoleCost", {31, 52}, 40},
    {"TelekinesisCost", {7, 1}, 60},
    {"UfoCost", {15, 2}, 60},
    {"WrenchCost", {36, 39}, 40},
    {"TeleShieldCost", {30, 64}, 40},
    {"KnockoutCost", {53, 9}, 40},
    {"CrateStrikeCost", {11, 33}, 60},
    {"StickUpCost", {52, 54}, 40},
    {"HealthSplitterCost", {45, 23}, -1},
    {"WaterJetpackCost", {37, 44}, -1},
    {"TeleportGunCost", {13, 41}, -1},
    {"PoisonBombCost", {33, 13}, -1},
    {"MegaMortarCost", {16, 7}, -1},
    {"ControlledStrikeCost", {59, 55}, -1},
    {"GrubCharmCost", {47, 58}, -1},
    {"GraveDiggerCost", {46, 4}, -1},
    {"SnorkelCost", {44, 53}, -1},
    {"PobjectSpawnerCost", {23, 3}, -1},
};

}  // namespace

HudEquipMapping::HudEquipMapping()
{
    // Only the slot depends on the table. The key pointers refer to string literals, so they stay
    // valid for the life of the program.
    for (uint32_t t = 0; t < kTables; ++t)
        for (uint32_t e = 0; e < kEquip_Max; ++e)
            m_Rows[t][e] = {c_DefaultRows[e].Slots[t], c_DefaultRows[e].Cost, c_DefaultRows[e].CostKey};
}

uint32_t HudEquipMapping::TableOf(int32_t nLayout)
{
    switch (nLayout) {
    case 0:
    case 2: return 0;
    case 1: return 1;
    default: QelAssertFailed(__FILE__, __LINE__, "0"); return 0;
    }
}

// The answer refers to a row inside this object: it must not outlive the mapping, and a later
// LoadCosts changes the cost seen through it.
const HudEquipMappingRow& HudEquipMapping::GetEntry(int32_t nLayout, int32_t EquipID) const
{
    const uint32_t uTable = TableOf(nLayout);
    // Checked while still signed, so -1 is caught here and does not become an index before the
    // start of the table.
    if (EquipID < 0 || EquipID >= static_cast<int32_t>(kEquip_Max)) {
        QelAssertFailed(__FILE__, __LINE__, "(0 <= EquipID) && (EquipID < kEquip_Max)");
        return m_Rows[uTable][kEquip_Nothing];
    }
    return m_Rows[uTable][EquipID];
}

void HudEquipMapping::LoadCosts(const QelScript::Datum& settings)
{
    // Id 0 is left out, so the row of no equipment keeps its cost of -1. The placeholder ids are
    // not left out: settings without "PADDING1Cost" cause a report too.
    for (uint32_t e = 1; e < kEquip_Max; ++e) {
        int32_t nCost = m_Rows[0][e].Cost;
        // The key is taken from the first table, as both tables hold the same one.
        if (XFAILED(QelScript::ToNumber(m_Rows[0][e].CostKey, &settings, nCost))) {
            QelAssertFailed(__FILE__, __LINE__,
                            "XSUCCEEDED(Result) && \"Equip cost entry missing in HUD.txt, or the Tag doesn't match the "
                            "entry in HUD.txt\"");
            // Skips the store, so whatever a failed read left in nCost reaches neither table, and
            // the remaining ids are still read.
            continue;
        }
        // Both tables are written so that a price never depends on the layout. A "BazookaCost" of
        // 30 sets both Bazooka rows to 30, while their slots stay 0 and 5. The number is stored as
        // read, with -1 and 0 keeping their special meanings.
        for (auto& table : m_Rows) table[e].Cost = nCost;
    }
}
