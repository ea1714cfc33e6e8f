/*
 * Gives code that installs or queries sensors a set of response codes per mask type and a global
 * id per sensor kind. A caller puts an id on a body and later reads the response into a variable
 * of the matching type, as SoundInteractionBot does with g_uSoundInteractionSensor and
 * SoundInteractionMask. A code has meaning only within its own type: landscape is 4 for the grub
 * sensor, 0 for the rope sensors and 3 for melee. The enums are unscoped, so codes convert to
 * integers without a cast and the name prefixes keep equal tokens apart. Code that reads the ids
 * has to run after registration.
 */
#pragma once
// The sensor kinds of the game and their mask types, in registration order (the catalogue that
// Postmaster::RegisterSensors walks): ids 1 to 44, the null sensor first, so that a new body has
// sensor 1 without a look-up.
//
// A mask type's values are the response codes its sensor gives its tokens, named by the tokens.
// Kinds that share a mask type give the tokens they both bind the same code.
//
// The mask types of the payload sensors, of the creature overlap explorer and of the explosion
// sensor are declared beside the code that reads them (ContactHandlers.h, GrubOverlapExplorer.h,
// PhysicsMan.h).

#include "Grubs/Physics/ContactHandlers.h"
#include "Grubs/Physics/GrubOverlapExplorer.h"
#include "Grubs/Physics/Postmaster.h"

#include <cstdint>

// An enum without enumerators is still a complete type with the full int32_t range, so the null
// kind can have a mask type like the others while naming no response code.
enum NullSensorMask : int32_t
{
};
GRUBS_SENSOR_MASK_NAME(NullSensorMask);

// The codes double as indices of the selector table, which InstallShapeShifters fills with the
// literal numbers 0 and 1. Renumbering them here alone would attach the wrong selector to a pair:
// a creature as subject against landscape has to pick entry (0, 1), which narrows the first shape.
enum ShapeShifterSensorMask : int32_t
{
    kShapeShifter_Grub = 0,
    kShapeShifter_Landscape = 1,
};
GRUBS_SENSOR_MASK_NAME(ShapeShifterSensorMask);

// The three cavern borders have codes of their own, 9 to 11, so a contact with a border can be
// told from one with the landscape, 4. Code that treats them alike has to test for both.
enum GrubSensorMask : int32_t
{
    kGrub_Barrel = 0,
    kGrub_Obstacle = 1,
    kGrub_Monolith = 2,
    kGrub_Crate = 3,
    kGrub_Landscape = 4,
    kGrub_PhysicsObject = 5,
    kGrub_Grub = 6,
    kGrub_Gravestone = 7,
    kGrub_Payload = 8,
    kGrub_CavernBorderL = 9,
    kGrub_CavernBorderR = 10,
    kGrub_CavernBorderT = 11,
};
GRUBS_SENSOR_MASK_NAME(GrubSensorMask);

enum PhysicsObjectSensorMask : int32_t
{
    kPhysicsObject_Obstacle = 0,
    kPhysicsObject_Landscape = 1,
    kPhysicsObject_PhysicsObject = 2,
    kPhysicsObject_Anchor = 3,
};
GRUBS_SENSOR_MASK_NAME(PhysicsObjectSensorMask);

enum ChainSensorMask : int32_t
{
    kChain_Landscape = 0,
    kChain_PhysicsObject = 1,
};
GRUBS_SENSOR_MASK_NAME(ChainSensorMask);

enum AIShotScoringSensorMask : int32_t
{
    kAIShotScoring_Landscape = 0,
};
GRUBS_SENSOR_MASK_NAME(AIShotScoringSensorMask);

// Shared by RopeSegmentSensor and RopeGrubSensor.
enum RopeSensorMask : int32_t
{
    // Grub and ActiveGrub are separate codes, 2 and 7, so a test for kRope_Grub alone does not
    // match a response of 7.
    kRope_Landscape = 0,
    kRope_Obstacle = 1,
    kRope_Grub = 2,
    kRope_Crate = 3,
    kRope_Barrel = 4,
    kRope_Payload = 5,
    kRope_PhysicsObject = 6,
    kRope_ActiveGrub = 7,
};
GRUBS_SENSOR_MASK_NAME(RopeSensorMask);

// The numbers do not carry over from the rope mask, although many tokens are the same: 4 is
// ActiveGrub here and Barrel there.
enum MonolithSensorMask : int32_t
{
    kMonolith_Landscape = 0,
    kMonolith_Grub = 1,
    kMonolith_Payload = 2,
    kMonolith_Obstacle = 3,
    kMonolith_ActiveGrub = 4,
    kMonolith_Barrel = 5,
    kMonolith_Gravestone = 6,
    kMonolith_Crate = 7,
    kMonolith_Mine = 8,
};
GRUBS_SENSOR_MASK_NAME(MonolithSensorMask);

// Alliance n has the code n - 1, so a response of 2 means alliance 3. SentryGunSensorMask gives
// the alliances the same four values but adds an obstacle at 4, so taking any non-negative code
// for an alliance works here and not there.
enum TriggerSensorMask : int32_t
{
    kTrigger_Alliance1Grub = 0,
    kTrigger_Alliance2Grub = 1,
    kTrigger_Alliance3Grub = 2,
    kTrigger_Alliance4Grub = 3,
};
GRUBS_SENSOR_MASK_NAME(TriggerSensorMask);

// The border codes follow Landscape directly, so 3 to 6 covers terrain and borders together. The
// same borders are 9 to 11 in GrubSensorMask, away from its landscape code.
enum MeleeSensorMask : int32_t
{
    kMelee_Grub = 0,
    kMelee_ValidTarget = 1,
    kMelee_InvalidTarget = 2,
    kMelee_Landscape = 3,
    kMelee_CavernBorderL = 4,
    kMelee_CavernBorderR = 5,
    kMelee_CavernBorderT = 6,
    kMelee_Object = 7,
    kMelee_Flame = 8,
};
GRUBS_SENSOR_MASK_NAME(MeleeSensorMask);

enum GraveDiggerSensorMask : int32_t
{
    kGraveDigger_Gravestone = 0,
};
GRUBS_SENSOR_MASK_NAME(GraveDiggerSensorMask);

enum WrenchSensorMask : int32_t
{
    kWrench_Damageable = 0,
    kWrench_Repairable = 1,
    kWrench_Obstacle = 2,
    kWrench_Landscape = 3,
    kWrench_InvalidTarget = 4,
};
GRUBS_SENSOR_MASK_NAME(WrenchSensorMask);

enum DirectFireSensorMask : int32_t
{
    kDirectFire_Grub = 0,
    kDirectFire_ActiveGrub = 1,
    kDirectFire_Object = 2,
    kDirectFire_Landscape = 3,
    kDirectFire_Obstacle = 4,
};
GRUBS_SENSOR_MASK_NAME(DirectFireSensorMask);

enum CrateSensorMask : int32_t
{
    kCrate_Landscape = 0,
    kCrate_Obstacle = 1,
    kCrate_PayloadObstacle = 2,
    kCrate_Destroy = 3,
    kCrate_Collect = 4,
    kCrate_Grub = 5,
};
GRUBS_SENSOR_MASK_NAME(CrateSensorMask);

// These codes name an effect on the body rather than its kind, so bodies of different kinds can
// share one.
enum StrikeSensorMask : int32_t
{
    kStrike_DestroyTarget = 0,
    kStrike_DeductHealth = 1,
    kStrike_ResurrectTarget = 2,
    kStrike_StrikeTarget = 3,
};
GRUBS_SENSOR_MASK_NAME(StrikeSensorMask);

enum KamikazeSensorMask : int32_t
{
    kKamikaze_Landscape = 0,
    kKamikaze_Pushable = 1,
    kKamikaze_NotPushable = 2,
};
GRUBS_SENSOR_MASK_NAME(KamikazeSensorMask);

enum TelekinesisSensorMask : int32_t
{
    kTelekinesis_Landscape = 0,
    kTelekinesis_Object = 1,
    kTelekinesis_Obstacle = 2,
};
GRUBS_SENSOR_MASK_NAME(TelekinesisSensorMask);

enum PneumaticDrillSensorMask : int32_t
{
    kPneumaticDrill_Damageable = 0,
    kPneumaticDrill_NotDamageable = 1,
};
GRUBS_SENSOR_MASK_NAME(PneumaticDrillSensorMask);

// Codes 0 to 13 mean the same in TeleportGunSensorMask; inserting or moving an entry among them
// ends that match.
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

// Crates are split by content, in another order than in AISensorMask, so no fixed offset converts
// one into the other: weapon is 10 here and 7 there, but health is 12 here and 6 there. There is
// no unlock crate code here.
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
    kTailRaycheck_Grub = 0,
    kTailRaycheck_Gravestone = 1,
    kTailRaycheck_Object = 2,
    kTailRaycheck_Landscape = 3,
    kTailRaycheck_Payload = 4,
};
GRUBS_SENSOR_MASK_NAME(TailRaycheckSensorMask);

enum FlameSensorMask : int32_t
{
    kFlame_Obstacle = 0,
    kFlame_PushableDamageTarget = 1,
    kFlame_UnpushableDamageTarget = 2,
    kFlame_Flame = 3,
};
GRUBS_SENSOR_MASK_NAME(FlameSensorMask);

enum PoisonBombSensorMask : int32_t
{
    kPoisonBomb_Landscape = 0,
};
GRUBS_SENSOR_MASK_NAME(PoisonBombSensorMask);

enum UFOSensorMask : int32_t
{
    kUFO_Teleportable = 0,
};
GRUBS_SENSOR_MASK_NAME(UFOSensorMask);

enum UFORayCastSensorMask : int32_t
{
    kUFORayCast_Collidable = 0,
};
GRUBS_SENSOR_MASK_NAME(UFORayCastSensorMask);

// SoundInteractionBot::PlayImpact switches on these to choose the event and its parameters;
// grenades and mines take its default branch. The seven codes fill bits 0 to 6, which is the 0x7F
// the bot clears from its own mask, so a kind added at 7 needs that constant widened too.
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
    kSentryGun_Alliance1Grub = 0,
    kSentryGun_Alliance2Grub = 1,
    kSentryGun_Alliance3Grub = 2,
    kSentryGun_Alliance4Grub = 3,
    kSentryGun_Obstacle = 4,
};
GRUBS_SENSOR_MASK_NAME(SentryGunSensorMask);

enum AISensorMask : int32_t
{
    kAI_Landscape = 0,
    kAI_Grub = 1,
    kAI_Gravestone = 2,
    kAI_Payload = 3,
    kAI_Object = 4,
    kAI_PhysicsObject = 5,
    kAI_HealthCrate = 6,
    kAI_WeaponCrate = 7,
    kAI_UtilityCrate = 8,
    kAI_CoinCrate = 9,
    kAI_UnlockCrate = 10,
    kAI_CrateCollectionBot = 11,
    kAI_CrateDestructionBot = 12,
    kAI_CrateInteractionBot = 13,
    kAI_BarrelDestructionBot = 14,
    kAI_ActiveGrub = 15,
    kAI_Barrel = 16,
    kAI_SentryGun = 17,
    // The one negative code among these enums. It lies outside 0 to 17 and so cannot be mistaken
    // for a real response, but it has to be ruled out before the value serves as an index or a
    // shift count.
    kAI_Nothing = -1,
};
GRUBS_SENSOR_MASK_NAME(AISensorMask);

// The collect codes 3 to 7 keep the order of the crate codes in AISensorMask, three lower: health
// is 6 there and 3 here, unlock 10 there and 7 here. The rule ends at that point, since 11 there
// is a crate collection bot and not the vital crate.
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

// The active grub comes first here, the reverse of ScriptTriggerSensorMask and
// DirectFireSensorMask: 0 is the active grub in this type and the plain grub in those.
enum GrubInteractionSensorMask : int32_t
{
    kGrubInteraction_ActiveGrub = 0,
    kGrubInteraction_Grub = 1,
    kGrubInteraction_ExplosiveObject = 2,
    kGrubInteraction_PoisonousObject = 3,
    kGrubInteraction_WaterObject = 4,
};
GRUBS_SENSOR_MASK_NAME(GrubInteractionSensorMask);

enum BarrelSensorMask : int32_t
{
    kBarrel_Gravestone = 0,
    kBarrel_Obstacle = 1,
    kBarrel_Payload = 2,
    kBarrel_Destroy = 3,
};
GRUBS_SENSOR_MASK_NAME(BarrelSensorMask);

// The three values match the first three of CrateBotMask, with a barrel in place of the crate in
// the delay code.
enum BarrelBotMask : int32_t
{
    kBarrelBot_DestroyOnImpact = 0,
    kBarrelBot_PersistAfterImpact = 1,
    kBarrelBot_PersistAfterImpactDelayDestroyBarrel = 2,
};
GRUBS_SENSOR_MASK_NAME(BarrelBotMask);

// Ignore is a response like the other one, not the absence of a response: a test for any
// non-negative code would count it as a magnetic payload.
enum MagnetSensorMask : int32_t
{
    kMagnet_MagneticPayload = 0,
    kMagnet_Ignore = 1,
};
GRUBS_SENSOR_MASK_NAME(MagnetSensorMask);

enum RandomCrateDropSensorMask : int32_t
{
    kRandomCrateDrop_Obstacle = 0,
};
GRUBS_SENSOR_MASK_NAME(RandomCrateDropSensorMask);

// Follows LocationExplorerMask up to Crate, 13, then leaves out the gravestone and the two
// triggers, which moves the rest down: Object is 14 here and 15 there, EscapingPayload 15 here and
// 18 there. Reading a response through the other type would turn an escaping payload into an
// object.
enum TeleportGunSensorMask : int32_t
{
    kTeleportGun_Grub = 0,
    kTeleportGun_ActiveGrub = 1,
    kTeleportGun_Landscape = 2,
    kTeleportGun_CavernBorderL = 3,
    kTeleportGun_CavernBorderR = 4,
    kTeleportGun_CavernBorderT = 5,
    kTeleportGun_Dynamite = 6,
    kTeleportGun_Magnet = 7,
    kTeleportGun_GrubCharm = 8,
    kTeleportGun_PlugHole = 9,
    kTeleportGun_Mine = 10,
    kTeleportGun_SentryGun = 11,
    kTeleportGun_Barrel = 12,
    kTeleportGun_Crate = 13,
    kTeleportGun_Object = 14,
    kTeleportGun_EscapingPayload = 15,
};
GRUBS_SENSOR_MASK_NAME(TeleportGunSensorMask);

enum GrubCharmSensorMask : int32_t
{
    kGrubCharm_Grub = 0,
};
GRUBS_SENSOR_MASK_NAME(GrubCharmSensorMask);

enum ScriptTriggerSensorMask : int32_t
{
    kScriptTrigger_Grub = 0,
    kScriptTrigger_ActiveGrub = 1,
};
GRUBS_SENSOR_MASK_NAME(ScriptTriggerSensorMask);

enum LandEditorSensorMask : int32_t
{
    kLandEditor_Obstacle = 0,
    kLandEditor_Landscape = 1,
    kLandEditor_Probe = 2,
};
GRUBS_SENSOR_MASK_NAME(LandEditorSensorMask);
// The id registration gave each kind; 0 until the sensors are registered.
extern uint32_t g_uNullSensor;
// The declarations keep the registration order, so a position in this list is the id: the shape
// shifter sensor gets 2, the sound interaction sensor 32 and the land editor sensor 44. A kind
// inserted in the middle shifts the ids after it.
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
