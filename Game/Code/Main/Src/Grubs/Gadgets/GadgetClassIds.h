/*
 * Gives gadget and helper classes compile-time GUIDs and maps a gadget kind to one of them by
 * plain array index. A kind number is checked with IsGadgetKind, then kGadgetClassIds yields a
 * pointer to the GUID, which GetGadgetClassId hands out. Because the constants are inline, every
 * source that includes them shares one object and one address for each. A new kind needs a
 * constant and a table entry at the position of its enumerator; the family bases and the helpers
 * have no entry.
 */
#pragma once
// The class identifiers of the gadget unit: every gadget class (the kinds and their family bases),
// the four aiming helpers and the gadget manager, and the table from gadget kind to the class the
// gadget manager makes for it. The identifiers are our own; stored files and peers name the
// classes by them, so they never change.

#include "Grubs/Match/EquipTable.h"

#include "XBase/QelGuid.h"

#include <cstdint>

// Family bases and the gadget classes that no kind names directly.
inline constexpr GUID CLSID_BaseGadget = QelMakeGuid("{022A3895-1B0E-4F0D-AA9B-8F464607EA1E}");
// Like the three classes after it, this one has no entry in kGadgetClassIds, so no kind number
// leads to it; code that wants the class must use the constant itself.
inline constexpr GUID CLSID_AngledGadget = QelMakeGuid("{48FDDBEF-B455-40EA-9E88-E8BA0B5339E5}");
inline constexpr GUID CLSID_DirectFireGadget = QelMakeGuid("{BD160215-B7BD-42AB-BF4C-4535378AD3DC}");
inline constexpr GUID CLSID_MeleeGadget = QelMakeGuid("{C820178B-226B-4AC6-93D0-52CF909ED872}");
// The table has entries for the bomb drop and the poison gun, but none for this class, so it
// stands here and not in the list by kind.
inline constexpr GUID CLSID_PoisonBombGadget = QelMakeGuid("{399F5646-B88B-4A0A-96AC-C509C73017F5}");

// One class per gadget kind, in kind order.
inline constexpr GUID CLSID_NullGadget = QelMakeGuid("{6BBD7A0A-D4EF-4E21-BF91-4C32CA16A26A}");
// GetGadgetClassId(1) returns the address of this constant: it is the second table entry, after
// the null gadget at 0.
inline constexpr GUID CLSID_GrappleRopeGadget = QelMakeGuid("{4E3B8E85-425D-4468-B9C9-B419BF6C4799}");
inline constexpr GUID CLSID_GirderGadget = QelMakeGuid("{425C829E-F302-4910-A896-96A3A72D19DB}");
// The enumerator is spelled kGadget_JetPack, with a capital P, while the class and
// kGadget_WaterJetpack use a small one. A case-sensitive search for one spelling misses the other.
inline constexpr GUID CLSID_JetpackGadget = QelMakeGuid("{3DB3ECF1-0F9D-4E48-8B67-132AE127CC9D}");
// Teleport, TeleSwap, TeleShield and TeleportGun are separate kinds at table positions 4, 26, 27
// and 43, each with a class of its own.
inline constexpr GUID CLSID_TeleportGadget = QelMakeGuid("{BD0FCF47-BF57-413C-A431-5A7B71C21720}");
inline constexpr GUID CLSID_PassTurnGadget = QelMakeGuid("{DCB4DCBF-BDAE-4F17-9E28-B8392860D541}");
inline constexpr GUID CLSID_SurrenderGadget = QelMakeGuid("{0549700D-2B42-4ACD-93FA-0487B2C31E4A}");
inline constexpr GUID CLSID_DrillGadget = QelMakeGuid("{288B7438-4FD6-48F7-B4FD-F81173A64D6E}");
inline constexpr GUID CLSID_ParachuteGadget = QelMakeGuid("{A0A4B01B-ED53-4259-A5D6-27B27C14F44D}");
inline constexpr GUID CLSID_LightningStrikeGadget = QelMakeGuid("{747E9DEE-7104-466C-8983-5D2E6D29CF79}");
// This class is at table position 10. The unpowered projectile is a class of its own at 21, so a
// comparison with this GUID does not match it.
inline constexpr GUID CLSID_ProjectileGadget = QelMakeGuid("{6E0DFB93-1D65-4738-B4E9-2C876779EF1D}");
inline constexpr GUID CLSID_BombDropGadget = QelMakeGuid("{72848942-1DAE-4597-8C0F-ECC0FF43655E}");
// The plain toss is table entry 12. The magnet, mole, plug hole and grub charm tosses have their
// own GUIDs at entries 37, 38, 39 and 45, so a test for this GUID does not cover them.
inline constexpr GUID CLSID_TossGadget = QelMakeGuid("{B0AAE84E-F7A4-4DA4-A7DF-3AD958B92205}");
inline constexpr GUID CLSID_ShotgunGadget = QelMakeGuid("{325C15B6-9CA0-4883-9AD6-82C590EACCD4}");
inline constexpr GUID CLSID_AutomaticFireGadget = QelMakeGuid("{38CA65A0-CC67-4F32-8E0B-D85B3878F7BC}");
inline constexpr GUID CLSID_KamikazeGadget = QelMakeGuid("{31D965D8-80C0-4827-A3A0-98F13D2DE486}");
inline constexpr GUID CLSID_HomingGadget = QelMakeGuid("{D2B44C8F-02F4-4F77-A6FD-347CA62C7796}");
inline constexpr GUID CLSID_RandomStrikeGadget = QelMakeGuid("{86DFB607-055D-4DB6-AA22-49076A46885C}");
inline constexpr GUID CLSID_BaseballBatGadget = QelMakeGuid("{727B8AF5-81C5-40B9-9D49-CDAB95214A29}");
inline constexpr GUID CLSID_ProdGadget = QelMakeGuid("{E015E091-FF67-4755-A3A5-4B1C025D0C8F}");
inline constexpr GUID CLSID_RisingPunchGadget = QelMakeGuid("{BD3DF6CD-5464-49B5-8519-0C136E9AA475}");
inline constexpr GUID CLSID_UnpoweredProjectileGadget = QelMakeGuid("{3BBC6768-CACC-4455-8C4B-B4690A224600}");
inline constexpr GUID CLSID_BlowTorchGadget = QelMakeGuid("{ED9EC6C8-01D1-4A4C-B688-EEFB58BDA9DB}");
// Easily mixed up with CLSID_GrubSelectHelper: this is a gadget kind at table position 23, while
// the helper has no table entry.
inline constexpr GUID CLSID_GrubSelectGadget = QelMakeGuid("{5033AC94-4ABD-49F8-B5F9-D821F6BBB0DB}");
inline constexpr GUID CLSID_HammerGadget = QelMakeGuid("{742E87E1-53E9-4292-B483-A0B1535F536F}");
inline constexpr GUID CLSID_MarshyGadget = QelMakeGuid("{E455759D-E106-4992-BC4B-AF1320DEE655}");
inline constexpr GUID CLSID_TeleSwapGadget = QelMakeGuid("{C8E40419-EB87-4D45-9550-86DDC5F9A85B}");
inline constexpr GUID CLSID_TeleShieldGadget = QelMakeGuid("{41725090-AE62-4CBE-980B-AA3C1361FAD3}");
inline constexpr GUID CLSID_WaterPistolGadget = QelMakeGuid("{79DEA5C9-F8A1-4D7A-B3BA-14ACD112235C}");
inline constexpr GUID CLSID_CrateStrikeGadget = QelMakeGuid("{79DB1BDB-562A-4845-B9B0-9BDCF2D1CC3D}");
// The enumerator for this class keeps the suffix, kGadget_SecondaryDropGadget, where the other
// kinds drop it.
inline constexpr GUID CLSID_SecondaryDropGadget = QelMakeGuid("{779F7942-50A9-4F8A-905D-405791D2B12F}");
inline constexpr GUID CLSID_KnockoutGadget = QelMakeGuid("{BABEE264-08FE-4356-9356-30AC1A33429A}");
inline constexpr GUID CLSID_TelekinesisGadget = QelMakeGuid("{CAA51362-EE8F-4C8C-82F6-4740EA35D4C5}");
inline constexpr GUID CLSID_ExplosionToolGadget = QelMakeGuid("{7E3B3BD9-71BE-4906-ABF4-ACAD4C5C8180}");
inline constexpr GUID CLSID_UFOGadget = QelMakeGuid("{24F884C1-85E0-42CE-8CE1-011B8966B0B8}");
inline constexpr GUID CLSID_WrenchGadget = QelMakeGuid("{34CFD1FF-84E5-497D-8B99-C37284669730}");
inline constexpr GUID CLSID_StickUpGadget = QelMakeGuid("{8F556A87-E1AD-42B0-9C33-6A1E1F08F753}");
inline constexpr GUID CLSID_MagnetTossGadget = QelMakeGuid("{2C4FE760-0384-44CA-AC51-D6FB7977F763}");
inline constexpr GUID CLSID_MoleTossGadget = QelMakeGuid("{ABB1EC9A-F831-4E72-A231-7337C9094D9B}");
inline constexpr GUID CLSID_PlugHoleTossGadget = QelMakeGuid("{77DBE59C-8CD6-4C99-8E2B-D1E1AFB3705F}");
inline constexpr GUID CLSID_PoisonGunGadget = QelMakeGuid("{EACA725F-BA7F-4102-BE7B-72DFAB64078F}");
inline constexpr GUID CLSID_HealthSplitterGadget = QelMakeGuid("{53563776-1A92-4061-A56C-EEBF39A85632}");
inline constexpr GUID CLSID_WaterJetpackGadget = QelMakeGuid("{A28CE170-44D4-478B-9299-B87EF7A961C7}");
inline constexpr GUID CLSID_TeleportGunGadget = QelMakeGuid("{D67BB789-66ED-4D07-A82B-C1D0F8A067E4}");
inline constexpr GUID CLSID_ControlledStrikeGadget = QelMakeGuid("{FD3F4E29-C531-4834-800C-4E55C2F0951E}");
// The kind is called kGadget_GrubCharm, without the "Toss" of the class name; it is table entry
// 45.
inline constexpr GUID CLSID_GrubCharmTossGadget = QelMakeGuid("{58E30660-F718-44DB-8161-51BA7F3EBE2E}");
inline constexpr GUID CLSID_GraveDiggerGadget = QelMakeGuid("{A952B945-5A03-4994-932C-37AB5AA8C0CE}");
inline constexpr GUID CLSID_SnorkelGadget = QelMakeGuid("{C0B781CA-1389-44B7-A5A7-8B909CC7E560}");
// The last kind, at position 48. A kind added after it raises kGadget_Max, and the table then
// needs one more entry: the array has a fixed size, so a forgotten last entry would compile as a
// null pointer and still pass the range check.
inline constexpr GUID CLSID_PobjectSpawnerGadget = QelMakeGuid("{7644F611-6D98-417E-AFA6-5D4078BD336B}");

// The aiming helpers every gadget shares, and the gadget manager.
inline constexpr GUID CLSID_AimAngleHelper = QelMakeGuid("{607949EB-A4CC-4211-BE7A-E6CE0273B9E4}");
// The class registration in FuseTimeHelper.cpp takes the address of this constant, which ties the
// class to its GUID.
inline constexpr GUID CLSID_FuseTimeHelper = QelMakeGuid("{5ABB0E3C-258F-4527-A2B5-7F9173CC781D}");
inline constexpr GUID CLSID_TargetHelper = QelMakeGuid("{A1218E42-466A-4D8A-A9CC-20DED5B6EDD0}");
inline constexpr GUID CLSID_GrubSelectHelper = QelMakeGuid("{7C0D4323-F6FC-4F8F-B16C-978D5A0B38D3}");
// The manager is no gadget kind, so GetGadgetClassId cannot return this GUID.
inline constexpr GUID CLSID_GadgetMan = QelMakeGuid("{CDB87237-9D4D-457D-905C-8BE5F6E32EE9}");

// The class of each gadget kind, indexed by kGadget (kGadget_Max entries).
inline constexpr const GUID* kGadgetClassIds[kGadget_Max] = {
    &CLSID_NullGadget,  // kGadget_Null
    &CLSID_GrappleRopeGadget,  // kGadget_GrappleRope
    &CLSID_GirderGadget,  // kGadget_Girder
    &CLSID_JetpackGadget,  // kGadget_JetPack
    &CLSID_TeleportGadget,  // kGadget_Teleport
    &CLSID_PassTurnGadget,  // kGadget_PassTurn
    &CLSID_SurrenderGadget,  // kGadget_Surrender
    &CLSID_DrillGadget,  // kGadget_Drill
    &CLSID_ParachuteGadget,  // kGadget_Parachute
    &CLSID_LightningStrikeGadget,  // kGadget_LightningStrike
    &CLSID_ProjectileGadget,  // kGadget_Projectile
    &CLSID_BombDropGadget,  // kGadget_BombDrop
    &CLSID_TossGadget,  // kGadget_Toss
    &CLSID_ShotgunGadget,  // kGadget_Shotgun
    &CLSID_AutomaticFireGadget,  // kGadget_AutomaticFire
    &CLSID_KamikazeGadget,  // kGadget_Kamikaze
    &CLSID_HomingGadget,  // kGadget_Homing
    &CLSID_RandomStrikeGadget,  // kGadget_RandomStrike
    &CLSID_BaseballBatGadget,  // kGadget_BaseballBat
    &CLSID_ProdGadget,  // kGadget_Prod
    &CLSID_RisingPunchGadget,  // kGadget_RisingPunch
    &CLSID_UnpoweredProjectileGadget,  // kGadget_UnpoweredProjectile
    &CLSID_BlowTorchGadget,  // kGadget_BlowTorch
    &CLSID_GrubSelectGadget,  // kGadget_GrubSelect
    &CLSID_HammerGadget,  // kGadget_Hammer
    &CLSID_MarshyGadget,  // kGadget_Marshy
    &CLSID_TeleSwapGadget,  // kGadget_TeleSwap
    &CLSID_TeleShieldGadget,  // kGadget_TeleShield
    &CLSID_WaterPistolGadget,  // kGadget_WaterPistol
    &CLSID_CrateStrikeGadget,  // kGadget_CrateStrike
    &CLSID_SecondaryDropGadget,  // kGadget_SecondaryDropGadget
    &CLSID_KnockoutGadget,  // kGadget_Knockout
    &CLSID_TelekinesisGadget,  // kGadget_Telekinesis
    &CLSID_ExplosionToolGadget,  // kGadget_ExplosionTool
    &CLSID_UFOGadget,  // kGadget_UFO
    &CLSID_WrenchGadget,  // kGadget_Wrench
    &CLSID_StickUpGadget,  // kGadget_StickUp
    &CLSID_MagnetTossGadget,  // kGadget_MagnetToss
    &CLSID_MoleTossGadget,  // kGadget_MoleToss
    &CLSID_PlugHoleTossGadget,  // kGadget_PlugHoleToss
    &CLSID_PoisonGunGadget,  // kGadget_PoisonGun
    &CLSID_HealthSplitterGadget,  // kGadget_HealthSplitter
    &CLSID_WaterJetpackGadget,  // kGadget_WaterJetpack
    &CLSID_TeleportGunGadget,  // kGadget_TeleportGun
    &CLSID_ControlledStrikeGadget,  // kGadget_ControlledStrike
    &CLSID_GrubCharmTossGadget,  // kGadget_GrubCharm
    &CLSID_GraveDiggerGadget,  // kGadget_GraveDigger
    &CLSID_SnorkelGadget,  // kGadget_Snorkel
    &CLSID_PobjectSpawnerGadget,  // kGadget_PobjectSpawner
};

// Whether a signed value names a gadget kind (0..48), or an equipment (0..70).
constexpr bool IsGadgetKind(int32_t nKind)
{
    // The cast keeps the comparison between signed values. -1 and 49 fail, 0 and 48 pass, so a
    // value that passes can index kGadgetClassIds directly.
    return nKind >= 0 && nKind < static_cast<int32_t>(kGadget_Max);
}
constexpr bool IsEquipId(int32_t nEquip)
{
    // 70 passes and 71 fails. The chaining functions make this test before they use an id on the
    // filter or in EquipTable, since a name lookup can give a value outside the range.
    return nEquip >= 0 && nEquip < static_cast<int32_t>(kEquip_Max);
}

// The class of a kind; null (reported, "(0 <= nKind) && (nKind < kGadget_Max)") outside 0..48.
const GUID* GetGadgetClassId(int32_t nKind);
