#pragma once
// The sensor kinds of the game and their mask types, in registration order (the catalogue that
// Postmaster::RegisterSensors walks): ids 1 to 44, the null sensor first, so that a new body has
// sensor 1 without a look-up.
//
// A mask type's values are the response codes its sensor gives its tokens, named by the tokens.
// Kinds that share a mask type give the tokens they both bind the same code.

#include "Grubs/Postmaster.h"

#include <cstdint>

enum NullSensorMask : int32_t
{
};
GRUBS_SENSOR_MASK_NAME(NullSensorMask);

enum ShapeShifterSensorMask : int32_t
{
    kShapeShifterSensor_Grub = 0,
    kShapeShifterSensor_Landscape = 1,
};
GRUBS_SENSOR_MASK_NAME(ShapeShifterSensorMask);

enum GrubSensorMask : int32_t
{
    kGrubSensor_Barrel = 0,
    kGrubSensor_Obstacle = 1,
    kGrubSensor_Monolith = 2,
    kGrubSensor_Crate = 3,
    kGrubSensor_Landscape = 4,
    kGrubSensor_PhysicsObject = 5,
    kGrubSensor_Grub = 6,
    kGrubSensor_Gravestone = 7,
    kGrubSensor_Payload = 8,
    kGrubSensor_CavernBorderL = 9,
    kGrubSensor_CavernBorderR = 10,
    kGrubSensor_CavernBorderT = 11,
};
GRUBS_SENSOR_MASK_NAME(GrubSensorMask);

enum PhysicsObjectSensorMask : int32_t
{
    kPhysicsObjectSensor_Obstacle = 0,
    kPhysicsObjectSensor_Landscape = 1,
    kPhysicsObjectSensor_PhysicsObject = 2,
    kPhysicsObjectSensor_Anchor = 3,
};
GRUBS_SENSOR_MASK_NAME(PhysicsObjectSensorMask);

enum ChainSensorMask : int32_t
{
    kChainSensor_Landscape = 0,
    kChainSensor_PhysicsObject = 1,
};
GRUBS_SENSOR_MASK_NAME(ChainSensorMask);

enum AIShotScoringSensorMask : int32_t
{
    kAIShotScoringSensor_Landscape = 0,
};
GRUBS_SENSOR_MASK_NAME(AIShotScoringSensorMask);

// Shared by RopeSegmentSensor and RopeGrubSensor.
enum RopeSensorMask : int32_t
{
    kRopeSensor_Landscape = 0,
    kRopeSensor_Obstacle = 1,
    kRopeSensor_Grub = 2,
    kRopeSensor_Crate = 3,
    kRopeSensor_Barrel = 4,
    kRopeSensor_Payload = 5,
    kRopeSensor_PhysicsObject = 6,
    kRopeSensor_ActiveGrub = 7,
};
GRUBS_SENSOR_MASK_NAME(RopeSensorMask);

// Shared by PayloadSensor, PayloadBunkerBusterSensor and PoisonPayloadSensor.
enum PayloadSensorMask : int32_t
{
    kPayloadSensor_Landscape = 0,
    kPayloadSensor_Grub = 1,
    kPayloadSensor_Payload = 2,
    kPayloadSensor_Obstacle = 3,
    kPayloadSensor_ActiveGrub = 4,
    kPayloadSensor_Barrel = 5,
    kPayloadSensor_CavernBorderL = 6,
    kPayloadSensor_CavernBorderR = 7,
    kPayloadSensor_CavernBorderT = 8,
    kPayloadSensor_Nothing = -1,
};
GRUBS_SENSOR_MASK_NAME(PayloadSensorMask);

enum MonolithSensorMask : int32_t
{
    kMonolithSensor_Landscape = 0,
    kMonolithSensor_Grub = 1,
    kMonolithSensor_Payload = 2,
    kMonolithSensor_Obstacle = 3,
    kMonolithSensor_ActiveGrub = 4,
    kMonolithSensor_Barrel = 5,
    kMonolithSensor_Gravestone = 6,
    kMonolithSensor_Crate = 7,
    kMonolithSensor_Mine = 8,
};
GRUBS_SENSOR_MASK_NAME(MonolithSensorMask);

enum TriggerSensorMask : int32_t
{
    kTriggerSensor_Alliance1Grub = 0,
    kTriggerSensor_Alliance2Grub = 1,
    kTriggerSensor_Alliance3Grub = 2,
    kTriggerSensor_Alliance4Grub = 3,
};
GRUBS_SENSOR_MASK_NAME(TriggerSensorMask);

enum ExplosionSensorMask : int32_t
{
    kExplosionSensor_NotBlastable = 0,
};
GRUBS_SENSOR_MASK_NAME(ExplosionSensorMask);

enum MeleeSensorMask : int32_t
{
    kMeleeSensor_Grub = 0,
    kMeleeSensor_ValidTarget = 1,
    kMeleeSensor_InvalidTarget = 2,
    kMeleeSensor_Landscape = 3,
    kMeleeSensor_CavernBorderL = 4,
    kMeleeSensor_CavernBorderR = 5,
    kMeleeSensor_CavernBorderT = 6,
    kMeleeSensor_Object = 7,
    kMeleeSensor_Flame = 8,
};
GRUBS_SENSOR_MASK_NAME(MeleeSensorMask);

enum GraveDiggerSensorMask : int32_t
{
    kGraveDiggerSensor_Gravestone = 0,
};
GRUBS_SENSOR_MASK_NAME(GraveDiggerSensorMask);

enum WrenchSensorMask : int32_t
{
    kWrenchSensor_Damageable = 0,
    kWrenchSensor_Repairable = 1,
    kWrenchSensor_Obstacle = 2,
    kWrenchSensor_Landscape = 3,
    kWrenchSensor_InvalidTarget = 4,
};
GRUBS_SENSOR_MASK_NAME(WrenchSensorMask);

enum DirectFireSensorMask : int32_t
{
    kDirectFireSensor_Grub = 0,
    kDirectFireSensor_ActiveGrub = 1,
    kDirectFireSensor_Object = 2,
    kDirectFireSensor_Landscape = 3,
    kDirectFireSensor_Obstacle = 4,
};
GRUBS_SENSOR_MASK_NAME(DirectFireSensorMask);

enum CrateSensorMask : int32_t
{
    kCrateSensor_Landscape = 0,
    kCrateSensor_Obstacle = 1,
    kCrateSensor_PayloadObstacle = 2,
    kCrateSensor_Destroy = 3,
    kCrateSensor_Collect = 4,
    kCrateSensor_Grub = 5,
};
GRUBS_SENSOR_MASK_NAME(CrateSensorMask);

enum StrikeSensorMask : int32_t
{
    kStrikeSensor_DestroyTarget = 0,
    kStrikeSensor_DeductHealth = 1,
    kStrikeSensor_ResurrectTarget = 2,
    kStrikeSensor_StrikeTarget = 3,
};
GRUBS_SENSOR_MASK_NAME(StrikeSensorMask);

enum KamikazeSensorMask : int32_t
{
    kKamikazeSensor_Landscape = 0,
    kKamikazeSensor_Pushable = 1,
    kKamikazeSensor_NotPushable = 2,
};
GRUBS_SENSOR_MASK_NAME(KamikazeSensorMask);

enum TelekinesisSensorMask : int32_t
{
    kTelekinesisSensor_Landscape = 0,
    kTelekinesisSensor_Object = 1,
    kTelekinesisSensor_Obstacle = 2,
};
GRUBS_SENSOR_MASK_NAME(TelekinesisSensorMask);

enum PneumaticDrillSensorMask : int32_t
{
    kPneumaticDrillSensor_Damageable = 0,
    kPneumaticDrillSensor_NotDamageable = 1,
};
GRUBS_SENSOR_MASK_NAME(PneumaticDrillSensorMask);

enum LocationExplorerMask : int32_t
{
    kLocationExplorer_Grub = 0,
    kLocationExplorer_ActiveGrub = 1,
    kLocationExplorer_Landscape = 2,
    kLocationExplorer_CavernBorderL = 3,
    kLocationExplorer_CavernBorderR = 4,
    kLocationExplorer_CavernBorderT = 5,
    kLocationExplorer_Dynamite = 6,
    kLocationExplorer_Magnet = 7,
    kLocationExplorer_GrubCharm = 8,
    kLocationExplorer_PlugHole = 9,
    kLocationExplorer_Mine = 10,
    kLocationExplorer_SentryGun = 11,
    kLocationExplorer_Barrel = 12,
    kLocationExplorer_Crate = 13,
    kLocationExplorer_Gravestone = 14,
    kLocationExplorer_Object = 15,
    kLocationExplorer_Trigger = 16,
    kLocationExplorer_NoCrateTrigger = 17,
    kLocationExplorer_EscapingPayload = 18,
};
GRUBS_SENSOR_MASK_NAME(LocationExplorerMask);

enum GrubOverlapExplorerMask : int32_t
{
    kGrubOverlapExplorer_Grub = 0,
    kGrubOverlapExplorer_ActiveGrub = 1,
};
GRUBS_SENSOR_MASK_NAME(GrubOverlapExplorerMask);

enum AIVicinityExplorerMask : int32_t
{
    kAIVicinityExplorer_Grub = 0,
    kAIVicinityExplorer_Dynamite = 1,
    kAIVicinityExplorer_Girder = 2,
    kAIVicinityExplorer_Magnet = 3,
    kAIVicinityExplorer_GrubCharm = 4,
    kAIVicinityExplorer_Mine = 5,
    kAIVicinityExplorer_SentryGun = 6,
    kAIVicinityExplorer_Barrel = 7,
    kAIVicinityExplorer_Object = 8,
    kAIVicinityExplorer_Flame = 9,
    kAIVicinityExplorer_WeaponCrate = 10,
    kAIVicinityExplorer_UtilityCrate = 11,
    kAIVicinityExplorer_HealthCrate = 12,
    kAIVicinityExplorer_CoinCrate = 13,
    kAIVicinityExplorer_Gravestone = 14,
};
GRUBS_SENSOR_MASK_NAME(AIVicinityExplorerMask);

enum TailRaycheckSensorMask : int32_t
{
    kTailRaycheckSensor_Grub = 0,
    kTailRaycheckSensor_Gravestone = 1,
    kTailRaycheckSensor_Object = 2,
    kTailRaycheckSensor_Landscape = 3,
    kTailRaycheckSensor_Payload = 4,
};
GRUBS_SENSOR_MASK_NAME(TailRaycheckSensorMask);

enum FlameSensorMask : int32_t
{
    kFlameSensor_Obstacle = 0,
    kFlameSensor_PushableDamageTarget = 1,
    kFlameSensor_UnpushableDamageTarget = 2,
    kFlameSensor_Flame = 3,
};
GRUBS_SENSOR_MASK_NAME(FlameSensorMask);

enum PoisonBombSensorMask : int32_t
{
    kPoisonBombSensor_Landscape = 0,
};
GRUBS_SENSOR_MASK_NAME(PoisonBombSensorMask);

enum UFOSensorMask : int32_t
{
    kUFOSensor_Teleportable = 0,
};
GRUBS_SENSOR_MASK_NAME(UFOSensorMask);

enum UFORayCastSensorMask : int32_t
{
    kUFORayCastSensor_Collidable = 0,
};
GRUBS_SENSOR_MASK_NAME(UFORayCastSensorMask);

enum SoundInteractionMask : int32_t
{
    kSoundInteraction_PhysicsObject = 0,
    kSoundInteraction_Grub = 1,
    kSoundInteraction_Landscape = 2,
    kSoundInteraction_Grenade = 3,
    kSoundInteraction_Mine = 4,
    kSoundInteraction_Payload = 5,
    kSoundInteraction_Melee = 6,
};
GRUBS_SENSOR_MASK_NAME(SoundInteractionMask);

enum SentryGunSensorMask : int32_t
{
    kSentryGunSensor_Alliance1Grub = 0,
    kSentryGunSensor_Alliance2Grub = 1,
    kSentryGunSensor_Alliance3Grub = 2,
    kSentryGunSensor_Alliance4Grub = 3,
    kSentryGunSensor_Obstacle = 4,
};
GRUBS_SENSOR_MASK_NAME(SentryGunSensorMask);

enum AISensorMask : int32_t
{
    kAISensor_Landscape = 0,
    kAISensor_Grub = 1,
    kAISensor_Gravestone = 2,
    kAISensor_Payload = 3,
    kAISensor_Object = 4,
    kAISensor_PhysicsObject = 5,
    kAISensor_HealthCrate = 6,
    kAISensor_WeaponCrate = 7,
    kAISensor_UtilityCrate = 8,
    kAISensor_CoinCrate = 9,
    kAISensor_UnlockCrate = 10,
    kAISensor_CrateCollectionBot = 11,
    kAISensor_CrateDestructionBot = 12,
    kAISensor_CrateInteractionBot = 13,
    kAISensor_BarrelDestructionBot = 14,
    kAISensor_ActiveGrub = 15,
    kAISensor_Barrel = 16,
    kAISensor_SentryGun = 17,
    kAISensor_Nothing = -1,
};
GRUBS_SENSOR_MASK_NAME(AISensorMask);

enum CrateBotMask : int32_t
{
    kCrateBot_DestroyOnImpact = 0,
    kCrateBot_PersistAfterImpact = 1,
    kCrateBot_PersistAfterImpactDelayDestroyCrate = 2,
    kCrateBot_CollectHealthCrate = 3,
    kCrateBot_CollectWeaponCrate = 4,
    kCrateBot_CollectUtilityCrate = 5,
    kCrateBot_CollectCoinCrate = 6,
    kCrateBot_CollectUnlockCrate = 7,
    kCrateBot_CollectVitalCrate = 8,
};
GRUBS_SENSOR_MASK_NAME(CrateBotMask);

enum GrubInteractionSensorMask : int32_t
{
    kGrubInteractionSensor_ActiveGrub = 0,
    kGrubInteractionSensor_Grub = 1,
    kGrubInteractionSensor_ExplosiveObject = 2,
    kGrubInteractionSensor_PoisonousObject = 3,
    kGrubInteractionSensor_WaterObject = 4,
};
GRUBS_SENSOR_MASK_NAME(GrubInteractionSensorMask);

enum BarrelSensorMask : int32_t
{
    kBarrelSensor_Gravestone = 0,
    kBarrelSensor_Obstacle = 1,
    kBarrelSensor_Payload = 2,
    kBarrelSensor_Destroy = 3,
};
GRUBS_SENSOR_MASK_NAME(BarrelSensorMask);

enum BarrelBotMask : int32_t
{
    kBarrelBot_DestroyOnImpact = 0,
    kBarrelBot_PersistAfterImpact = 1,
    kBarrelBot_PersistAfterImpactDelayDestroyBarrel = 2,
};
GRUBS_SENSOR_MASK_NAME(BarrelBotMask);

enum MagnetSensorMask : int32_t
{
    kMagnetSensor_MagneticPayload = 0,
    kMagnetSensor_Ignore = 1,
};
GRUBS_SENSOR_MASK_NAME(MagnetSensorMask);

enum RandomCrateDropSensorMask : int32_t
{
    kRandomCrateDropSensor_Obstacle = 0,
};
GRUBS_SENSOR_MASK_NAME(RandomCrateDropSensorMask);

enum TeleportGunSensorMask : int32_t
{
    kTeleportGunSensor_Grub = 0,
    kTeleportGunSensor_ActiveGrub = 1,
    kTeleportGunSensor_Landscape = 2,
    kTeleportGunSensor_CavernBorderL = 3,
    kTeleportGunSensor_CavernBorderR = 4,
    kTeleportGunSensor_CavernBorderT = 5,
    kTeleportGunSensor_Dynamite = 6,
    kTeleportGunSensor_Magnet = 7,
    kTeleportGunSensor_GrubCharm = 8,
    kTeleportGunSensor_PlugHole = 9,
    kTeleportGunSensor_Mine = 10,
    kTeleportGunSensor_SentryGun = 11,
    kTeleportGunSensor_Barrel = 12,
    kTeleportGunSensor_Crate = 13,
    kTeleportGunSensor_Object = 14,
    kTeleportGunSensor_EscapingPayload = 15,
};
GRUBS_SENSOR_MASK_NAME(TeleportGunSensorMask);

enum GrubCharmSensorMask : int32_t
{
    kGrubCharmSensor_Grub = 0,
};
GRUBS_SENSOR_MASK_NAME(GrubCharmSensorMask);

enum ScriptTriggerSensorMask : int32_t
{
    kScriptTriggerSensor_Grub = 0,
    kScriptTriggerSensor_ActiveGrub = 1,
};
GRUBS_SENSOR_MASK_NAME(ScriptTriggerSensorMask);

enum LandEditorSensorMask : int32_t
{
    kLandEditorSensor_Obstacle = 0,
    kLandEditorSensor_Landscape = 1,
    kLandEditorSensor_Probe = 2,
};
GRUBS_SENSOR_MASK_NAME(LandEditorSensorMask);

// The id registration gave each kind; 0 until the sensors are registered.
extern uint32_t g_uNullSensor;
extern uint32_t g_uShapeShifterSensor;
extern uint32_t g_uGrubSensor;
extern uint32_t g_uPhysicsObjectSensor;
extern uint32_t g_uChainSensor;
extern uint32_t g_uAIShotScoringSensor;
extern uint32_t g_uRopeSegmentSensor;
extern uint32_t g_uRopeGrubSensor;
extern uint32_t g_uPayloadSensor;
extern uint32_t g_uPayloadBunkerBusterSensor;
extern uint32_t g_uPayloadMonolithSensor;
extern uint32_t g_uTriggerSensor;
extern uint32_t g_uExplosionSensor;
extern uint32_t g_uMeleeSensor;
extern uint32_t g_uGraveDiggerSensor;
extern uint32_t g_uWrenchSensor;
extern uint32_t g_uDirectFireSensor;
extern uint32_t g_uCrateSensor;
extern uint32_t g_uStrikeSensor;
extern uint32_t g_uKamikazeSensor;
extern uint32_t g_uTelekinesisSensor;
extern uint32_t g_uPneumaticDrillSensor;
extern uint32_t g_uLocationExplorer;
extern uint32_t g_uGrubOverlapExplorer;
extern uint32_t g_uAIVicinityExplorer;
extern uint32_t g_uTailRaycheckSensor;
extern uint32_t g_uFlameSensor;
extern uint32_t g_uPoisonPayloadSensor;
extern uint32_t g_uPoisonBombSensor;
extern uint32_t g_uUFOSensor;
extern uint32_t g_uUFORayCastSensor;
extern uint32_t g_uSoundInteractionSensor;
extern uint32_t g_uSentryGunSensor;
extern uint32_t g_uAISensor;
extern uint32_t g_uCrateBotSensor;
extern uint32_t g_uGrubInteractionSensor;
extern uint32_t g_uBarrelSensor;
extern uint32_t g_uBarrelBotSensor;
extern uint32_t g_uMagnetSensor;
extern uint32_t g_uRandomCrateDropSensor;
extern uint32_t g_uTeleportGunSensor;
extern uint32_t g_uGrubCharmSensor;
extern uint32_t g_uScriptTriggerSensor;
extern uint32_t g_uLandEditorSensor;
