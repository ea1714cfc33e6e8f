#pragma once
// What a creature can equip: the gadget kinds (the classes that handle items), the payload kinds
// that gadgets launch, and the equipment table that maps each equipment id to its name, gadget
// kind, payload kind, weapon-panel prompt key and category. Equipment ids are the table's row
// numbers; schemes, ammunition counts, the weapon panel and network messages all speak them, so
// the rows never move.

#include <cstdint>

enum kGadget : uint32_t
{
    kGadget_Null,
    kGadget_GrappleRope,
    kGadget_Girder,
    kGadget_JetPack,
    kGadget_Teleport,
    kGadget_PassTurn,
    kGadget_Surrender,
    kGadget_Drill,
    kGadget_Parachute,
    kGadget_LightningStrike,
    kGadget_Projectile,
    kGadget_BombDrop,
    kGadget_Toss,
    kGadget_Shotgun,
    kGadget_AutomaticFire,
    kGadget_Kamikaze,
    kGadget_Homing,
    kGadget_RandomStrike,
    kGadget_BaseballBat,
    kGadget_Prod,
    kGadget_RisingPunch,
    kGadget_UnpoweredProjectile,
    kGadget_BlowTorch,
    kGadget_GrubSelect,
    kGadget_Hammer,
    kGadget_Marshy,
    kGadget_TeleSwap,
    kGadget_TeleShield,
    kGadget_WaterPistol,
    kGadget_CrateStrike,
    kGadget_SecondaryDropGadget,
    kGadget_Knockout,
    kGadget_Telekinesis,
    kGadget_ExplosionTool,
    kGadget_UFO,
    kGadget_Wrench,
    kGadget_StickUp,
    kGadget_MagnetToss,
    kGadget_MoleToss,
    kGadget_PlugHoleToss,
    kGadget_PoisonGun,
    kGadget_HealthSplitter,
    kGadget_WaterJetpack,
    kGadget_TeleportGun,
    kGadget_ControlledStrike,
    kGadget_GrubCharm,
    kGadget_GraveDigger,
    kGadget_Snorkel,
    kGadget_PobjectSpawner,
    kGadget_Max  // also "no kind"
};

enum kPayload : uint32_t
{
    kPayload_None,
    kPayload_Bazooka,
    kPayload_HomingMissile,
    kPayload_Grenade,
    kPayload_ClusterBomb,
    kPayload_PodBomb,
    kPayload_FlameOrb,
    kPayload_Goat,
    kPayload_BellCharge,
    kPayload_Albatross,
    kPayload_PetrolBomb,
    // 11 and 12 are unused.
    kPayload_NapalmStrike = 13,
    kPayload_Armageddon,
    kPayload_ChargingBison,
    kPayload_SentryGun,
    kPayload_Monolith,
    kPayload_BunkerBuster,
    kPayload_Mine,
    kPayload_Dynamite,
    kPayload_AirStrike,
    kPayload_Wanderer,
    kPayload_Skunk,
    kPayload_Mole,
    kPayload_Electromagnet,
    kPayload_FlameThrower,
    kPayload_Poison,
    kPayload_MarshyGrenade,
    kPayload_WaterBomb,
    kPayload_WaterStrike,
    kPayload_HealthCrate,
    kPayload_WeaponCrate,
    kPayload_UtilityCrate,
    kPayload_CoinCrate,
    kPayload_VitalCrate,
    kPayload_Barrel,
    kPayload_PlugHole,
    kPayload_Explosion,
    kPayload_PoisonBomb,
    kPayload_GrubCharm,
    kPayload_MegaMortar,
    kPayload_SkydiverStrike,
    kPayload_Max
};

enum kEquip : uint32_t
{
    kEquip_Nothing,
    kEquip_Bazooka,
    kEquip_HomingMissile,
    kEquip_Grenade,
    kEquip_ClusterBomb,
    kEquip_PodBomb,
    kEquip_Shotgun,
    kEquip_Uzi,
    kEquip_RisingPunch,
    kEquip_FlameOrb,
    kEquip_BlowTorch,
    kEquip_Goat,
    kEquip_Kamikaze,
    kEquip_BellCharge,
    kEquip_BaseballBat,
    kEquip_Albatross,
    kEquip_PetrolBomb,
    kEquip_PADDING1,
    kEquip_PADDING2,
    kEquip_NapalmStrike,
    kEquip_Armageddon,
    kEquip_ChargingBison,
    kEquip_SentryGun,
    kEquip_Monolith,
    kEquip_BunkerBuster,
    kEquip_Mine,
    kEquip_Wanderer,
    kEquip_Skunk,
    kEquip_Mole,
    kEquip_Dynamite,
    kEquip_AirStrike,
    kEquip_Prod,
    kEquip_Electromagnet,
    kEquip_GrappleRope,
    kEquip_Girder,
    kEquip_JetPack,
    kEquip_Teleport,
    kEquip_PassTurn,
    kEquip_Surrender,
    kEquip_PneumaticDrill,
    kEquip_Parachute,
    kEquip_LightningStrike,
    kEquip_FlameThrower,
    kEquip_PoisonGun,
    kEquip_GrubSelect,
    kEquip_PADDING3,
    kEquip_Hammer,
    kEquip_PADDING4,
    kEquip_Marshy,
    kEquip_Teleswap,
    kEquip_WaterBomb,
    kEquip_WaterPistol,
    kEquip_WaterStrike,
    kEquip_PlugHole,
    kEquip_Telekinesis,
    kEquip_UFO,
    kEquip_Wrench,
    kEquip_Teleshield,
    kEquip_Knockout,
    kEquip_CrateStrike,
    kEquip_StickUp,
    kEquip_HealthSplitter,
    kEquip_WaterJetpack,
    kEquip_TeleportGun,
    kEquip_PoisonBomb,
    kEquip_MegaMortar,
    kEquip_ControlledStrike,
    kEquip_GrubCharm,
    kEquip_GraveDigger,
    kEquip_Snorkel,
    kEquip_PobjectSpawner,
    kEquip_Max
};

enum kEquipCategory : uint32_t
{
    kEquipCategory_None,
    kEquipCategory_Weapon,
    kEquipCategory_Utility
};

struct EquipTableRow
{
    const char* Name;
    kGadget GadgetKind;
    kPayload PayloadKind;
    const char* PromptKey;  // "Gui.WeaponPanel." + name + ".Prompt"
    kEquipCategory Category;
};

class EquipTable
{
public:
    // Lookups by equipment id. An id outside 0..70 is reported
    // ("(0 <= EquipID) && (EquipID < kEquip_Max)") and answers the row of no equipment:
    // "[unknown equip]", no gadget kind (kGadget_Max), no payload, an empty prompt key, no category.
    static const EquipTableRow& GetRow(int32_t EquipID);
    static const char* GetName(int32_t EquipID) { return GetRow(EquipID).Name; }
    static kGadget GetGadgetKind(int32_t EquipID) { return GetRow(EquipID).GadgetKind; }
    static kPayload GetPayloadKind(int32_t EquipID) { return GetRow(EquipID).PayloadKind; }
    static const char* GetPromptKey(int32_t EquipID) { return GetRow(EquipID).PromptKey; }
    static kEquipCategory GetCategory(int32_t EquipID) { return GetRow(EquipID).Category; }

    // Text names of the kinds ("kGadget_Projectile", "kPayload_Mine"); "[unknown gadget]" and
    // "[unknown payload]" for kinds without a name.
    static const char* GetGadgetKindName(uint32_t Kind);
    static const char* GetPayloadKindName(uint32_t Kind);
    // Names of the payload kinds dropped without a gadget (crates, barrels): 0 "HealthCrate" to
    // 7 "Max"; "[unknown standalone payload]" beyond.
    static const char* GetStandalonePayloadName(uint32_t Kind);
};
