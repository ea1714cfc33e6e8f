/*
 * Maps each equipment id to a constant row, and each gadget or payload kind to its text name.
 * Position is the only link: an enumerator's value selects its row or string, so each list must
 * follow the order of its enum. GetRow holds the one range check for equipment ids, and the short
 * getters of EquipTable go through it. The name functions take raw numbers and answer a number
 * beyond their list with a bracketed text, without a report.
 */
#include "Grubs/Match/EquipTable.h"

#include "XBase/QelAssert.h"

#include <iterator>

namespace {

const char* const c_pszUnknownPayload = "[unknown payload]";

// The prompt key is "Gui.WeaponPanel." + name + ".Prompt"; "Nothing" and the placeholder rows
// keep the key of an empty name.
#define EQUIP_ROW(Name, Gadget, Payload, Category) \
    {#Name, kGadget_##Gadget, kPayload_##Payload, "Gui.WeaponPanel." #Name ".Prompt", kEquipCategory_##Category}
// A placeholder holds an id so that the rows after it keep their numbers: PADDING1 and PADDING2
// fill 17 and 18, which leaves NapalmStrike at 19. It has a printable name, but no payload and no
// category.
#define EQUIP_PLACEHOLDER_ROW(Name) {#Name, kGadget_Null, kPayload_None, "Gui.WeaponPanel..Prompt", kEquipCategory_None}

// Row order must match kEquip, since GetRow indexes with the id and no row stores its own number;
// two swapped rows would compile and give each id the other's data. The bound is kEquip_Max, so a
// surplus row fails to compile, while a forgotten one shifts the later rows down and leaves a
// zeroed row with null strings at the end. Names and kinds need not agree: PneumaticDrill, id 39,
// is handled by kGadget_Drill.
const EquipTableRow c_aEquipRows[kEquip_Max] = {
    EQUIP_PLACEHOLDER_ROW(Nothing),
    EQUIP_ROW(Bazooka, Projectile, Bazooka, Weapon),
    EQUIP_ROW(HomingMissile, Homing, HomingMissile, Weapon),
    EQUIP_ROW(Grenade, Projectile, Grenade, Weapon),
    EQUIP_ROW(ClusterBomb, Projectile, ClusterBomb, Weapon),
    EQUIP_ROW(PodBomb, Projectile, PodBomb, Weapon),
    EQUIP_ROW(Shotgun, Shotgun, None, Weapon),
    EQUIP_ROW(Uzi, AutomaticFire, None, Weapon),
    EQUIP_ROW(RisingPunch, RisingPunch, None, Weapon),
    EQUIP_ROW(FlameOrb, UnpoweredProjectile, FlameOrb, Weapon),
    EQUIP_ROW(BlowTorch, BlowTorch, None, Utility),
    EQUIP_ROW(Goat, Toss, Goat, Weapon),
    EQUIP_ROW(Kamikaze, Kamikaze, None, Weapon),
    EQUIP_ROW(BellCharge, Projectile, BellCharge, Weapon),
    EQUIP_ROW(BaseballBat, BaseballBat, None, Weapon),
    EQUIP_ROW(Albatross, Toss, Albatross, Weapon),
    EQUIP_ROW(PetrolBomb, Projectile, PetrolBomb, Weapon),
    EQUIP_PLACEHOLDER_ROW(PADDING1),
    EQUIP_PLACEHOLDER_ROW(PADDING2),
    EQUIP_ROW(NapalmStrike, BombDrop, NapalmStrike, Weapon),
    EQUIP_ROW(Armageddon, RandomStrike, Armageddon, Weapon),
    EQUIP_ROW(ChargingBison, Toss, ChargingBison, Weapon),
    EQUIP_ROW(SentryGun, Toss, SentryGun, Weapon),
    EQUIP_ROW(Monolith, BombDrop, Monolith, Weapon),
    EQUIP_ROW(BunkerBuster, BombDrop, BunkerBuster, Weapon),
    EQUIP_ROW(Mine, Toss, Mine, Weapon),
    EQUIP_ROW(Wanderer, Toss, Wanderer, Weapon),
    EQUIP_ROW(Skunk, Toss, Skunk, Weapon),
    EQUIP_ROW(Mole, MoleToss, Mole, Weapon),
    EQUIP_ROW(Dynamite, Toss, Dynamite, Weapon),
    EQUIP_ROW(AirStrike, BombDrop, AirStrike, Weapon),
    EQUIP_ROW(Prod, Prod, None, Weapon),
    EQUIP_ROW(Electromagnet, MagnetToss, Electromagnet, Utility),
    EQUIP_ROW(GrappleRope, GrappleRope, None, Utility),
    EQUIP_ROW(Girder, Girder, None, Utility),
    EQUIP_ROW(JetPack, JetPack, None, Utility),
    EQUIP_ROW(Teleport, Teleport, None, Utility),
    EQUIP_ROW(PassTurn, PassTurn, None, Utility),
    EQUIP_ROW(Surrender, Surrender, None, Utility),
    EQUIP_ROW(PneumaticDrill, Drill, None, Utility),
    EQUIP_ROW(Parachute, Parachute, None, Utility),
    EQUIP_ROW(LightningStrike, LightningStrike, None, Utility),
    EQUIP_ROW(FlameThrower, UnpoweredProjectile, FlameThrower, Weapon),
    EQUIP_ROW(PoisonGun, PoisonGun, Poison, Weapon),
    EQUIP_ROW(GrubSelect, GrubSelect, None, Utility),
    EQUIP_PLACEHOLDER_ROW(PADDING3),
    EQUIP_ROW(Hammer, Hammer, None, Weapon),
    EQUIP_PLACEHOLDER_ROW(PADDING4),
    EQUIP_ROW(Marshy, Marshy, None, Weapon),
    EQUIP_ROW(Teleswap, TeleSwap, None, Utility),
    EQUIP_ROW(WaterBomb, Projectile, WaterBomb, Weapon),
    EQUIP_ROW(WaterPistol, WaterPistol, None, Weapon),
    EQUIP_ROW(WaterStrike, BombDrop, WaterStrike, Weapon),
    EQUIP_ROW(PlugHole, PlugHoleToss, PlugHole, Utility),
    EQUIP_ROW(Telekinesis, Telekinesis, None, Utility),
    EQUIP_ROW(UFO, UFO, None, Utility),
    EQUIP_ROW(Wrench, Wrench, None, Utility),
    EQUIP_ROW(Teleshield, TeleShield, None, Utility),
    EQUIP_ROW(Knockout, Knockout, None, Weapon),
    EQUIP_ROW(CrateStrike, CrateStrike, WeaponCrate, Utility),
    EQUIP_ROW(StickUp, StickUp, None, Utility),
    EQUIP_ROW(HealthSplitter, HealthSplitter, None, Weapon),
    EQUIP_ROW(WaterJetpack, WaterJetpack, None, Utility),
    EQUIP_ROW(TeleportGun, TeleportGun, None, Utility),
    EQUIP_ROW(PoisonBomb, Projectile, PoisonBomb, Weapon),
    EQUIP_ROW(MegaMortar, Projectile, MegaMortar, Weapon),
    EQUIP_ROW(ControlledStrike, ControlledStrike, SkydiverStrike, Weapon),
    EQUIP_ROW(GrubCharm, GrubCharm, GrubCharm, Utility),
    EQUIP_ROW(GraveDigger, GraveDigger, None, Utility),
    EQUIP_ROW(Snorkel, Snorkel, None, Utility),
    EQUIP_ROW(PobjectSpawner, PobjectSpawner, None, Utility),
};

#undef EQUIP_ROW
#undef EQUIP_PLACEHOLDER_ROW
static_assert(std::size(c_aEquipRows) == kEquip_Max);

// The gadget kind sets this row apart from that of kEquip_Nothing: kGadget_Max here, kGadget_Null
// there, so a caller can tell a bad id from a valid empty choice.
const EquipTableRow c_UnknownEquipRow = {"[unknown equip]", kGadget_Max, kPayload_None, "",
                                         kEquipCategory_None};

// Indexed by kGadget, so a new kind needs its string at the same position. With the bound fixed by
// the enum, a string left out would still compile and leave a null pointer as the last name.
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

// Indexed by kPayload. The enum jumps from kPayload_PetrolBomb, 10, to kPayload_NapalmStrike, 13,
// so two filler strings stand at 11 and 12; without them kind 13 would print the name of kind 15.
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

// Numbered on its own from 0, not by kPayload: "WeaponCrate" is 1 here, while kPayload_WeaponCrate
// is 32. The strings set the bound, so adding one widens the range that GetStandalonePayloadName
// accepts.
const char* const c_apszStandalonePayloadNames[] = {
    "HealthCrate", "WeaponCrate", "UtilityCrate", "CoinCrate", "VitalCrate", "Barrel",
    "ExplosionTool", "Max",
};

}  // namespace

const EquipTableRow& EquipTable::GetRow(int32_t EquipID)
{
    // The cast keeps the comparison with the unsigned kEquip_Max between like types. With 71 rows,
    // 70 passes, while 71 and -1 take the report and the fallback row.
    if (EquipID < 0 || static_cast<uint32_t>(EquipID) >= kEquip_Max) {
        QelAssertFailed(__FILE__, __LINE__, "(0 <= EquipID) && (EquipID < kEquip_Max)");
        return c_UnknownEquipRow;
    }
    return c_aEquipRows[EquipID];
}

const char* EquipTable::GetGadgetKindName(uint32_t Kind)
{
    // Kind is unsigned, so one comparison is the whole check: 48 gives "kGadget_PobjectSpawner",
    // and kGadget_Max, 49, gives the fallback.
    return Kind < std::size(c_apszGadgetKindNames) ? c_apszGadgetKindNames[Kind] : "[unknown gadget]";
}

const char* EquipTable::GetPayloadKindName(uint32_t Kind)
{
    // Two ways lead to the same text: 43 and above fail the comparison, while 11 and 12 pass it
    // and find the filler strings.
    return Kind < std::size(c_apszPayloadKindNames) ? c_apszPayloadKindNames[Kind] : c_pszUnknownPayload;
}

const char* EquipTable::GetStandalonePayloadName(uint32_t Kind)
{
    // 7 still answers "Max", as that closing entry is part of the list; 8 is the first number to
    // get the fallback.
    return Kind < std::size(c_apszStandalonePayloadNames) ? c_apszStandalonePayloadNames[Kind]
                                                          : "[unknown standalone payload]";
}
