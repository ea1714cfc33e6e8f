/*
 * Maps an equip id to its fixed row (name, gadget kind, payload kind, prompt key and category) and
 * maps gadget and payload kinds to printable names. Everything is constant data indexed directly
 * by the number, so the order of the entries is the mapping and nothing is searched. GetRow
 * reports an id outside the table and answers a stand-by row, while the name functions answer a
 * bracketed text without reporting. All results point at static data: they stay valid for the
 * whole run and the caller must not free them.
 */
#include "Grubs/EquipTable.h"

#include "XBase/QelAssert.h"

#include <iterator>

namespace {

// Declared ahead of the name tables because the payload table uses it for its gaps as well as the
// lookups for numbers past the end.
const char* const c_pszUnknownPayload = "[unknown payload]";

// A row's position is its equip id: Nothing is 0, Bazooka 1, Grenade 3. Inserting or removing a
// row in the middle shifts every later id, which is why the PADDING rows matter: PADDING1 and
// PADDING2 fill 17 and 18 and so keep NapalmStrike at 19. The gadget kind may be shared, as
// Bazooka and Grenade both use kGadget_Projectile and differ by payload. The payload cannot be
// worked out from the name: CrateStrike carries kPayload_WeaponCrate and ControlledStrike carries
// kPayload_SkydiverStrike. The prompt key repeats the row's name, except in the Nothing and
// PADDING rows.
const EquipTableRow c_aEquipRows[kEquip_Max] = {
    {"Nothing", kGadget_Null, kPayload_None, "Gui.WeaponPanel..Prompt", kEquipCategory_None},
    {"Bazooka", kGadget_Projectile, kPayload_Bazooka, "Gui.WeaponPanel.Bazooka.Prompt", kEquipCategory_Weapon},
    {"HomingMissile", kGadget_Homing, kPayload_HomingMissile, "Gui.WeaponPanel.HomingMissile.Prompt", kEquipCategory_Weapon},
    {"Grenade", kGadget_Projectile, kPayload_Grenade, "Gui.WeaponPanel.Grenade.Prompt", kEquipCategory_Weapon},
    {"ClusterBomb", kGadget_Projectile, kPayload_ClusterBomb, "Gui.WeaponPanel.ClusterBomb.Prompt", kEquipCategory_Weapon},
    {"PodBomb", kGadget_Projectile, kPayload_PodBomb, "Gui.WeaponPanel.PodBomb.Prompt", kEquipCategory_Weapon},
    {"Shotgun", kGadget_Shotgun, kPayload_None, "Gui.WeaponPanel.Shotgun.Prompt", kEquipCategory_Weapon},
    {"Uzi", kGadget_AutomaticFire, kPayload_None, "Gui.WeaponPanel.Uzi.Prompt", kEquipCategory_Weapon},
    {"RisingPunch", kGadget_RisingPunch, kPayload_None, "Gui.WeaponPanel.RisingPunch.Prompt", kEquipCategory_Weapon},
    {"FlameOrb", kGadget_UnpoweredProjectile, kPayload_FlameOrb, "Gui.WeaponPanel.FlameOrb.Prompt", kEquipCategory_Weapon},
    {"BlowTorch", kGadget_BlowTorch, kPayload_None, "Gui.WeaponPanel.BlowTorch.Prompt", kEquipCategory_Utility},
    {"Goat", kGadget_Toss, kPayload_Goat, "Gui.WeaponPanel.Goat.Prompt", kEquipCategory_Weapon},
    {"Kamikaze", kGadget_Kamikaze, kPayload_None, "Gui.WeaponPanel.Kamikaze.Prompt", kEquipCategory_Weapon},
    {"BellCharge", kGadget_Projectile, kPayload_BellCharge, "Gui.WeaponPanel.BellCharge.Prompt", kEquipCategory_Weapon},
    {"BaseballBat", kGadget_BaseballBat, kPayload_None, "Gui.WeaponPanel.BaseballBat.Prompt", kEquipCategory_Weapon},
    {"Albatross", kGadget_Toss, kPayload_Albatross, "Gui.WeaponPanel.Albatross.Prompt", kEquipCategory_Weapon},
    {"PetrolBomb", kGadget_Projectile, kPayload_PetrolBomb, "Gui.WeaponPanel.PetrolBomb.Prompt", kEquipCategory_Weapon},
    {"PADDING1", kGadget_Null, kPayload_None, "Gui.WeaponPanel..Prompt", kEquipCategory_None},
    {"PADDING2", kGadget_Null, kPayload_None, "Gui.WeaponPanel..Prompt", kEquipCategory_None},
    {"NapalmStrike", kGadget_BombDrop, kPayload_NapalmStrike, "Gui.WeaponPanel.NapalmStrike.Prompt", kEquipCategory_Weapon},
    {"Armageddon", kGadget_RandomStrike, kPayload_Armageddon, "Gui.WeaponPanel.Armageddon.Prompt", kEquipCategory_Weapon},
    {"ChargingBison", kGadget_Toss, kPayload_ChargingBison, "Gui.WeaponPanel.ChargingBison.Prompt", kEquipCategory_Weapon},
    {"SentryGun", kGadget_Toss, kPayload_SentryGun, "Gui.WeaponPanel.SentryGun.Prompt", kEquipCategory_Weapon},
    {"Monolith", kGadget_BombDrop, kPayload_Monolith, "Gui.WeaponPanel.Monolith.Prompt", kEquipCategory_Weapon},
    {"BunkerBuster", kGadget_BombDrop, kPayload_BunkerBuster, "Gui.WeaponPanel.BunkerBuster.Prompt", kEquipCategory_Weapon},
    {"Mine", kGadget_Toss, kPayload_Mine, "Gui.WeaponPanel.Mine.Prompt", kEquipCategory_Weapon},
    {"Wanderer", kGadget_Toss, kPayload_Wanderer, "Gui.WeaponPanel.Wanderer.Prompt", kEquipCategory_Weapon},
    {"Skunk", kGadget_Toss, kPayload_Skunk, "Gui.WeaponPanel.Skunk.Prompt", kEquipCategory_Weapon},
    {"Mole", kGadget_MoleToss, kPayload_Mole, "Gui.WeaponPanel.Mole.Prompt", kEquipCategory_Weapon},
    {"Dynamite", kGadget_Toss, kPayload_Dynamite, "Gui.WeaponPanel.Dynamite.Prompt", kEquipCategory_Weapon},
    {"AirStrike", kGadget_BombDrop, kPayload_AirStrike, "Gui.WeaponPanel.AirStrike.Prompt", kEquipCategory_Weapon},
    {"Prod", kGadget_Prod, kPayload_None, "Gui.WeaponPanel.Prod.Prompt", kEquipCategory_Weapon},
    {"Electromagnet", kGadget_MagnetToss, kPayload_Electromagnet, "Gui.WeaponPanel.Electromagnet.Prompt", kEquipCategory_Utility},
    {"GrappleRope", kGadget_GrappleRope, kPayload_None, "Gui.WeaponPanel.GrappleRope.Prompt", kEquipCategory_Utility},
    {"Girder", kGadget_Girder, kPayload_None, "Gui.WeaponPanel.Girder.Prompt", kEquipCategory_Utility},
    {"JetPack", kGadget_JetPack, kPayload_None, "Gui.WeaponPanel.JetPack.Prompt", kEquipCategory_Utility},
    {"Teleport", kGadget_Teleport, kPayload_None, "Gui.WeaponPanel.Teleport.Prompt", kEquipCategory_Utility},
    {"PassTurn", kGadget_PassTurn, kPayload_None, "Gui.WeaponPanel.PassTurn.Prompt", kEquipCategory_Utility},
    {"Surrender", kGadget_Surrender, kPayload_None, "Gui.WeaponPanel.Surrender.Prompt", kEquipCategory_Utility},
    {"PneumaticDrill", kGadget_Drill, kPayload_None, "Gui.WeaponPanel.PneumaticDrill.Prompt", kEquipCategory_Utility},
    {"Parachute", kGadget_Parachute, kPayload_None, "Gui.WeaponPanel.Parachute.Prompt", kEquipCategory_Utility},
    {"LightningStrike", kGadget_LightningStrike, kPayload_None, "Gui.WeaponPanel.LightningStrike.Prompt", kEquipCategory_Utility},
    {"FlameThrower", kGadget_UnpoweredProjectile, kPayload_FlameThrower, "Gui.WeaponPanel.FlameThrower.Prompt", kEquipCategory_Weapon},
    {"PoisonGun", kGadget_PoisonGun, kPayload_Poison, "Gui.WeaponPanel.PoisonGun.Prompt", kEquipCategory_Weapon},
    {"GrubSelect", kGadget_GrubSelect, kPayload_None, "Gui.WeaponPanel.GrubSelect.Prompt", kEquipCategory_Utility},
    {"PADDING3", kGadget_Null, kPayload_None, "Gui.WeaponPanel..Prompt", kEquipCategory_None},
    {"Hammer", kGadget_Hammer, kPayload_None, "Gui.WeaponPanel.Hammer.Prompt", kEquipCategory_Weapon},
    {"PADDING4", kGadget_Null, kPayload_None, "Gui.WeaponPanel..Prompt", kEquipCategory_None},
    {"Marshy", kGadget_Marshy, kPayload_None, "Gui.WeaponPanel.Marshy.Prompt", kEquipCategory_Weapon},
    {"Teleswap", kGadget_TeleSwap, kPayload_None, "Gui.WeaponPanel.Teleswap.Prompt", kEquipCategory_Utility},
    {"WaterBomb", kGadget_Projectile, kPayload_WaterBomb, "Gui.WeaponPanel.WaterBomb.Prompt", kEquipCategory_Weapon},
    {"WaterPistol", kGadget_WaterPistol, kPayload_None, "Gui.WeaponPanel.WaterPistol.Prompt", kEquipCategory_Weapon},
    {"WaterStrike", kGadget_BombDrop, kPayload_WaterStrike, "Gui.WeaponPanel.WaterStrike.Prompt", kEquipCategory_Weapon},
    {"PlugHole", kGadget_PlugHoleToss, kPayload_PlugHole, "Gui.WeaponPanel.PlugHole.Prompt", kEquipCategory_Utility},
    {"Telekinesis", kGadget_Telekinesis, kPayload_None, "Gui.WeaponPanel.Telekinesis.Prompt", kEquipCategory_Utility},
    {"UFO", kGadget_UFO, kPayload_None, "Gui.WeaponPanel.UFO.Prompt", kEquipCategory_Utility},
    {"Wrench", kGadget_Wrench, kPayload_None, "Gui.WeaponPanel.Wrench.Prompt", kEquipCategory_Utility},
    {"Teleshield", kGadget_TeleShield, kPayload_None, "Gui.WeaponPanel.Teleshield.Prompt", kEquipCategory_Utility},
    {"Knockout", kGadget_Knockout, kPayload_None, "Gui.WeaponPanel.Knockout.Prompt", kEquipCategory_Weapon},
    {"CrateStrike", kGadget_CrateStrike, kPayload_WeaponCrate, "Gui.WeaponPanel.CrateStrike.Prompt", kEquipCategory_Utility},
    {"StickUp", kGadget_StickUp, kPayload_None, "Gui.WeaponPanel.StickUp.Prompt", kEquipCategory_Utility},
    {"HealthSplitter", kGadget_HealthSplitter, kPayload_None, "Gui.WeaponPanel.HealthSplitter.Prompt", kEquipCategory_Weapon},
    {"WaterJetpack", kGadget_WaterJetpack, kPayload_None, "Gui.WeaponPanel.WaterJetpack.Prompt", kEquipCategory_Utility},
    {"TeleportGun", kGadget_TeleportGun, kPayload_None, "Gui.WeaponPanel.TeleportGun.Prompt", kEquipCategory_Utility},
    {"PoisonBomb", kGadget_Projectile, kPayload_PoisonBomb, "Gui.WeaponPanel.PoisonBomb.Prompt", kEquipCategory_Weapon},
    {"MegaMortar", kGadget_Projectile, kPayload_MegaMortar, "Gui.WeaponPanel.MegaMortar.Prompt", kEquipCategory_Weapon},
    {"ControlledStrike", kGadget_ControlledStrike, kPayload_SkydiverStrike, "Gui.WeaponPanel.ControlledStrike.Prompt", kEquipCategory_Weapon},
    {"GrubCharm", kGadget_GrubCharm, kPayload_GrubCharm, "Gui.WeaponPanel.GrubCharm.Prompt", kEquipCategory_Utility},
    {"GraveDigger", kGadget_GraveDigger, kPayload_None, "Gui.WeaponPanel.GraveDigger.Prompt", kEquipCategory_Utility},
    {"Snorkel", kGadget_Snorkel, kPayload_None, "Gui.WeaponPanel.Snorkel.Prompt", kEquipCategory_Utility},
    {"PobjectSpawner", kGadget_PobjectSpawner, kPayload_None, "Gui.WeaponPanel.PobjectSpawner.Prompt", kEquipCategory_Utility},
};
static_assert(std::size(c_aEquipRows) == kEquip_Max);

// Answered for ids outside the table. Its gadget kind is kGadget_Max, not kGadget_Null, so it can
// be told from the Nothing and PADDING rows, and GetGadgetKindName turns it into "[unknown
// gadget]".
const EquipTableRow c_UnknownEquipRow = {"[unknown equip]", kGadget_Max, kPayload_None, "",
                                         kEquipCategory_None};

// Indexed by gadget kind, whose order is not that of the equip rows: kGadget_GrappleRope is 1
// here, while the GrappleRope row is 33. The bound is kGadget_Max, so too many names do not
// compile, but a missing one would leave a null pointer at the end that GetGadgetKindName would
// hand out. Add a name together with its kind, at the same position. Kinds that no equip row uses,
// such as kGadget_ExplosionTool, are named too.
const char* const c_apszGadgetKindNames[kGadget_Max] = {
    "kGadget_Null", "kGadget_GrappleRope", "kGadget_Girder", "kGadget_JetPack", "kGadget_Teleport",
    "kGadget_PassTurn", "kGadget_Surrender", "kGadget_Drill", "kGadget_Parachute",
    "kGadget_LightningStrike", "kGadget_Projectile", "kGadget_BombDrop", "kGadget_Toss",
    "kGadget_Shotgun", "kGadget_AutomaticFire", "kGadget_Kamikaze", "kGadget_Homing",
    "kGadget_RandomStrike", "kGadget_BaseballBat", "kGadget_Prod", "kGadget_RisingPunch",
    "kGadget_UnpoweredProjectile", "kGadget_BlowTorch", "kGadget_GrubSelect", "kGadget_Hammer",
    "kGadget_Marshy", "kGadget_TeleSwap", "kGadget_TeleShield", "kGadget_WaterPistol",
    "kGadget_CrateStrike", "kGadget_SecondaryDropGadget", "kGadget_Knockout",
    "kGadget_Telekinesis", "kGadget_ExplosionTool", "kGadget_UFO", "kGadget_Wrench",
    "kGadget_StickUp", "kGadget_MagnetToss", "kGadget_MoleToss", "kGadget_PlugHoleToss",
    "kGadget_PoisonGun", "kGadget_HealthSplitter", "kGadget_WaterJetpack", "kGadget_TeleportGun",
    "kGadget_ControlledStrike", "kGadget_GrubCharm", "kGadget_GraveDigger", "kGadget_Snorkel",
    "kGadget_PobjectSpawner",
};

// Indexed by payload kind and bound by kPayload_Max, with the same need to keep names and kinds in
// step. Positions 11 and 12 have no name of their own but must stay filled, or
// kPayload_NapalmStrike would slip from 13 to 11. Crates, the barrel and other payloads that no
// equip row launches are listed as well.
const char* const c_apszPayloadKindNames[kPayload_Max] = {
    "kPayload_None", "kPayload_Bazooka", "kPayload_HomingMissile", "kPayload_Grenade",
    "kPayload_ClusterBomb", "kPayload_PodBomb", "kPayload_FlameOrb", "kPayload_Goat",
    "kPayload_BellCharge", "kPayload_Albatross", "kPayload_PetrolBomb", c_pszUnknownPayload,
    c_pszUnknownPayload, "kPayload_NapalmStrike", "kPayload_Armageddon", "kPayload_ChargingBison",
    "kPayload_SentryGun", "kPayload_Monolith", "kPayload_BunkerBuster", "kPayload_Mine",
    "kPayload_Dynamite", "kPayload_AirStrike", "kPayload_Wanderer", "kPayload_Skunk",
    "kPayload_Mole", "kPayload_Electromagnet", "kPayload_FlameThrower", "kPayload_Poison",
    "kPayload_MarshyGrenade", "kPayload_WaterBomb", "kPayload_WaterStrike", "kPayload_HealthCrate",
    "kPayload_WeaponCrate", "kPayload_UtilityCrate", "kPayload_CoinCrate", "kPayload_VitalCrate",
    "kPayload_Barrel", "kPayload_PlugHole", "kPayload_Explosion", "kPayload_PoisonBomb",
    "kPayload_GrubCharm", "kPayload_MegaMortar", "kPayload_SkydiverStrike",
};

// Has a numbering of its own, starting at 0, and must not be indexed with a payload kind:
// HealthCrate is 0 here and 31 in the table above. The array takes its size from the list, so a
// new name widens the accepted range by itself. "Max" is an ordinary entry at 7; the first number
// without a name is 8.
const char* const c_apszStandalonePayloadNames[] = {
    "HealthCrate", "WeaponCrate", "UtilityCrate", "CoinCrate", "VitalCrate", "Barrel",
    "ExplosionTool", "Max",
};

}  // namespace

// Never fails outright: the caller gets a usable row for any id. Id 0 and the PADDING ids are
// inside the table, so they come back as ordinary rows without a report.
const EquipTableRow& EquipTable::GetRow(int32_t EquipID)
{
    // The id is signed, so negative values are turned away before the cast to unsigned for the
    // upper bound. kEquip_Max itself is already outside.
    if (EquipID < 0 || static_cast<uint32_t>(EquipID) >= kEquip_Max) {
        QelAssertFailed(__FILE__, __LINE__, "(0 <= EquipID) && (EquipID < kEquip_Max)");
        // Returned after the report, so that a bad id never reaches the array access below.
        return c_UnknownEquipRow;
    }
    return c_aEquipRows[EquipID];
}

// Takes any number. The kind is unsigned, so a negative value passed in wraps to a large one and
// gets the fallback text too.
const char* EquipTable::GetGadgetKindName(uint32_t Kind)
{
    return Kind < std::size(c_apszGadgetKindNames) ? c_apszGadgetKindNames[Kind] : "[unknown gadget]";
}

// Positions 11 and 12 give the same text as a number past the end, so the result does not tell a
// gap in the kinds from a number out of range.
const char* EquipTable::GetPayloadKindName(uint32_t Kind)
{
    return Kind < std::size(c_apszPayloadKindNames) ? c_apszPayloadKindNames[Kind] : c_pszUnknownPayload;
}

// Expects the standalone numbering, not a payload kind. A payload kind passed by mistake may still
// find a name: 1 is kPayload_Bazooka there but gives "WeaponCrate" here.
const char* EquipTable::GetStandalonePayloadName(uint32_t Kind)
{
    // 7 still answers "Max"; from 8 on the shared payload fallback is used.
    return Kind < std::size(c_apszStandalonePayloadNames) ? c_apszStandalonePayloadNames[Kind]
                                                          : c_pszUnknownPayload;
}
