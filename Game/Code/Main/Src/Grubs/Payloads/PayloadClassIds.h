#pragma once
// The class identifiers of the payload unit: every payload class (the base, the families and
// every kind) and the payload manager, and the table from payload kind to the class of its pool.
// The identifiers are our own; stored files and peers name the classes by them, so they never
// change. The payload manager fills its pools by the table; each kind's issue registers its class
// under its identifier here. The gadgets that live beside their payloads keep their identifiers
// in Grubs/Gadgets/GadgetClassIds.h.

#include "Grubs/Match/EquipTable.h"

#include "XBase/QelGuid.h"

// The payload core.
inline constexpr GUID CLSID_BasePayload = QelMakeGuid("{7AD715F9-76B3-43DF-BE23-1D428827FFE3}");
inline constexpr GUID CLSID_PayloadMan = QelMakeGuid("{D7CF0B1F-15E2-40D2-8D1B-59BBDEC4550C}");
inline constexpr GUID CLSID_ProjectilePayload = QelMakeGuid("{03047148-1367-4F03-AA57-0A122B994E3E}");
inline constexpr GUID CLSID_AnimalPayload = QelMakeGuid("{6CBC720F-516F-4EDB-932B-C4E4F31BB27D}");
inline constexpr GUID CLSID_CratePayload = QelMakeGuid("{5BA941E1-7499-4A69-9F4D-D9435C57029C}");
inline constexpr GUID CLSID_TimeBombPayload = QelMakeGuid("{7E05193D-C753-4B9F-A907-ABF82E524803}");

// Projectiles.
inline constexpr GUID CLSID_AirStrikePayload = QelMakeGuid("{0523BEF7-E142-484D-BA0B-4523C5B7993A}");
inline constexpr GUID CLSID_ArmageddonPayload = QelMakeGuid("{544589E5-0A23-417D-80FD-EC2CDDB87491}");
inline constexpr GUID CLSID_BazookaPayload = QelMakeGuid("{197C8968-8D69-42AC-92D3-D285C2ABDE56}");
inline constexpr GUID CLSID_SkydiverStrikePayload = QelMakeGuid("{B4656928-0F09-41F0-9A9E-202A543183DB}");
inline constexpr GUID CLSID_BunkerBusterPayload = QelMakeGuid("{BA830304-5B1C-4401-8297-0FC6BA3ECC4A}");
inline constexpr GUID CLSID_MonolithPayload = QelMakeGuid("{E7B705F3-7AD9-43DE-B045-F7461BBA9963}");
inline constexpr GUID CLSID_ElectromagnetPayload = QelMakeGuid("{02849AA0-D3CB-4D35-9E71-6BD5202C5247}");
inline constexpr GUID CLSID_FlameThrowerPayload = QelMakeGuid("{43B7B465-F7A9-4035-956E-71BC1972566E}");
inline constexpr GUID CLSID_BellChargePayload = QelMakeGuid("{9F01520D-F4C3-4738-A6F2-2C57FB4ED77C}");
inline constexpr GUID CLSID_HomingPayload = QelMakeGuid("{3C96261E-DBF8-4666-ADA0-0CDDA92C2E41}");
inline constexpr GUID CLSID_MegaMortarPayload = QelMakeGuid("{606111C9-E106-459C-8E9D-9C28A7E017FD}");
inline constexpr GUID CLSID_MinePayload = QelMakeGuid("{B9F914A3-DEDE-40FB-BE86-50CE1697B314}");
inline constexpr GUID CLSID_PetrolBombPayload = QelMakeGuid("{D912FD7C-56CA-464D-B959-10CE99ED9418}");
inline constexpr GUID CLSID_PlugHolePayload = QelMakeGuid("{3DA95393-A687-4FEB-9797-0610CCA4FAE5}");
inline constexpr GUID CLSID_PoisonBombPayload = QelMakeGuid("{CF09E89E-EDCB-41F9-A2AC-E68238CD268C}");
inline constexpr GUID CLSID_PoisonPayload = QelMakeGuid("{A74FD3B4-0573-4E85-BFCB-0E288A8E8BA3}");
inline constexpr GUID CLSID_WaterBombPayload = QelMakeGuid("{90939D6B-2269-4794-B22A-EA56905BE374}");
inline constexpr GUID CLSID_WaterStrikePayload = QelMakeGuid("{1EC444AF-59AE-435A-A589-997F9ECC392C}");
inline constexpr GUID CLSID_GrubCharmPayload = QelMakeGuid("{DBEC337A-86F6-4E68-898C-7F9E3B93570B}");

// Timed projectiles.
inline constexpr GUID CLSID_ClusterBombPayload = QelMakeGuid("{B4D6F988-C25E-4491-8C8F-F8BE566B34F2}");
inline constexpr GUID CLSID_PodBombPayload = QelMakeGuid("{36A987A4-9E49-454A-AF0A-6E77E4D1CC5A}");
inline constexpr GUID CLSID_FlameOrbPayload = QelMakeGuid("{B87D63BA-D97C-4438-B7A7-7457BE27CA65}");
inline constexpr GUID CLSID_DynamitePayload = QelMakeGuid("{20662881-5D45-4CEB-A905-F9C2D8C71942}");
inline constexpr GUID CLSID_EmpPayload = QelMakeGuid("{030AF8BB-E1A4-4CFC-A150-E32B56D136F7}");
inline constexpr GUID CLSID_GrenadePayload = QelMakeGuid("{61DD3960-EC47-4F3F-931B-434E43B06D43}");
inline constexpr GUID CLSID_NapalmStrikePayload = QelMakeGuid("{F08664DC-98DB-453F-A906-748814479559}");

// Animals.
inline constexpr GUID CLSID_BisonPayload = QelMakeGuid("{2EF58BFC-B862-4E27-A204-EEE76DEC6705}");
inline constexpr GUID CLSID_MolePayload = QelMakeGuid("{F0DD5094-224C-42D1-B296-340FB758BC84}");
inline constexpr GUID CLSID_WandererPayload = QelMakeGuid("{D8046BF5-12C8-45E4-8468-51913B8F31B9}");
inline constexpr GUID CLSID_GoatPayload = QelMakeGuid("{0CF4A714-EC0A-4B02-9EAB-4432FAF7F868}");
inline constexpr GUID CLSID_SkunkPayload = QelMakeGuid("{3A038B4F-8CA2-4BA3-ABF4-7C7B19E017A1}");
inline constexpr GUID CLSID_AlbatrossPayload = QelMakeGuid("{DC89B0FA-81F1-4304-875B-92FF3A32BAEC}");

// The other payloads dropped or placed on their own.
inline constexpr GUID CLSID_ExplosionPayload = QelMakeGuid("{0251142B-CFA8-4FA0-A369-12BD077C08CD}");
inline constexpr GUID CLSID_SentryGunPayload = QelMakeGuid("{104A31E1-687E-4CD2-BB5C-35B2AC190E7C}");
inline constexpr GUID CLSID_Barrel = QelMakeGuid("{2EBD07AB-DC43-4E82-BB62-8FCFCDCC23CA}");

// Crates.
inline constexpr GUID CLSID_CrateVital = QelMakeGuid("{68F70CDF-FE32-4CE9-AE83-D2E05CC55D72}");
inline constexpr GUID CLSID_CrateCoin = QelMakeGuid("{15528391-609C-4BF0-8AA2-531E1CA94169}");
inline constexpr GUID CLSID_CrateHealth = QelMakeGuid("{653A0389-95A4-409F-AEE2-3C241BC6A83C}");
inline constexpr GUID CLSID_CrateUtility = QelMakeGuid("{A56EF54F-E33B-4F3C-AB1F-8D0F95CFF40E}");
inline constexpr GUID CLSID_CrateWeapon = QelMakeGuid("{65177154-E8C9-44AA-9F77-E1696A657739}");

// The class of each kind's pool, indexed by kPayload (kPayload_Max entries); null for the kinds
// without a pool (None, the two unused identifiers and MarshyGrenade).
inline constexpr const GUID* kPayloadClassIds[kPayload_Max] = {
    nullptr,  // kPayload_None
    &CLSID_BazookaPayload,  // kPayload_Bazooka
    &CLSID_HomingPayload,  // kPayload_HomingMissile
    &CLSID_GrenadePayload,  // kPayload_Grenade
    &CLSID_ClusterBombPayload,  // kPayload_ClusterBomb
    &CLSID_PodBombPayload,  // kPayload_PodBomb
    &CLSID_FlameOrbPayload,  // kPayload_FlameOrb
    &CLSID_GoatPayload,  // kPayload_Goat
    &CLSID_BellChargePayload,  // kPayload_BellCharge
    &CLSID_AlbatrossPayload,  // kPayload_Albatross
    &CLSID_PetrolBombPayload,  // kPayload_PetrolBomb
    nullptr,  // 11, unused
    nullptr,  // 12, unused
    &CLSID_NapalmStrikePayload,  // kPayload_NapalmStrike
    &CLSID_ArmageddonPayload,  // kPayload_Armageddon
    &CLSID_BisonPayload,  // kPayload_ChargingBison
    &CLSID_SentryGunPayload,  // kPayload_SentryGun
    &CLSID_MonolithPayload,  // kPayload_Monolith
    &CLSID_BunkerBusterPayload,  // kPayload_BunkerBuster
    &CLSID_MinePayload,  // kPayload_Mine
    &CLSID_DynamitePayload,  // kPayload_Dynamite
    &CLSID_AirStrikePayload,  // kPayload_AirStrike
    &CLSID_WandererPayload,  // kPayload_Wanderer
    &CLSID_SkunkPayload,  // kPayload_Skunk
    &CLSID_MolePayload,  // kPayload_Mole
    &CLSID_ElectromagnetPayload,  // kPayload_Electromagnet
    &CLSID_FlameThrowerPayload,  // kPayload_FlameThrower
    &CLSID_PoisonPayload,  // kPayload_Poison
    nullptr,  // kPayload_MarshyGrenade
    &CLSID_WaterBombPayload,  // kPayload_WaterBomb
    &CLSID_WaterStrikePayload,  // kPayload_WaterStrike
    &CLSID_CrateHealth,  // kPayload_HealthCrate
    &CLSID_CrateWeapon,  // kPayload_WeaponCrate
    &CLSID_CrateUtility,  // kPayload_UtilityCrate
    &CLSID_CrateCoin,  // kPayload_CoinCrate
    &CLSID_CrateVital,  // kPayload_VitalCrate
    &CLSID_Barrel,  // kPayload_Barrel
    &CLSID_PlugHolePayload,  // kPayload_PlugHole
    &CLSID_ExplosionPayload,  // kPayload_Explosion
    &CLSID_PoisonBombPayload,  // kPayload_PoisonBomb
    &CLSID_GrubCharmPayload,  // kPayload_GrubCharm
    &CLSID_MegaMortarPayload,  // kPayload_MegaMortar
    &CLSID_SkydiverStrikePayload,  // kPayload_SkydiverStrike
};
