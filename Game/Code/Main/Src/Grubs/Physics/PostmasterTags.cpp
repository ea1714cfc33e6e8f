/*
 * Turns a body's tag string into the response it shows to each sensor, by running constant tables
 * over the string. A sensor's id is looked up by name, then its rows are tried from top to bottom,
 * and a tag found in the string writes its token through the handle. Later rows overwrite earlier
 * ones, so row order is priority. A full set-up resets the body, then runs the first and the
 * second table; an update runs only the second, over whatever the body already shows. A sensor for
 * which no row matches keeps the response it had.
 */
#include "Grubs/Physics/Postmaster.h"

#include "Grubs/Physics/AvatarHandle.h"
#include "Grubs/Gui/StaticToken.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include <span>

namespace {

// A tag, and the token whose code it gives the body for the sensor.
struct AvatarTagRow
{
    // Brackets included: they keep Grub from matching inside ActiveGrub, and ClusterBomb inside
    // ClusterBomblet.
    const char* pszTag;
    // Looked up by name on each match, so it must be spelled like a token the sensor's definition
    // binds.
    const char* pszToken;
};

// A sensor's rows, in order: the last match wins.
struct AvatarTagSensor
{
    // Must equal the kind's name in the catalogue, or no id is found and the rows are skipped.
    const char* pszSensor;
    std::span<const AvatarTagRow> rows;
};

// The first table: what a body is, applied after the reset. Its sensors come in this order, not
// by id.
constexpr AvatarTagRow kShapeShifterSensorFirstTags[] = {
    {"<Landscape>", "Landscape"}, {"<CavernBorderL>", "Landscape"}, {"<CavernBorderR>", "Landscape"},
    {"<CavernBorderT>", "Landscape"}, {"<Grub>", "Grub"}
};
// The side borders keep tokens of their own, while the top border counts as Landscape. Barrel
// stands after Object, so a body with both tags shows Barrel, not Obstacle.
constexpr AvatarTagRow kGrubSensorFirstTags[] = {
    {"<Landscape>", "Landscape"}, {"<CavernBorderL>", "CavernBorderL"}, {"<CavernBorderR>", "CavernBorderR"},
    {"<CavernBorderT>", "Landscape"}, {"<Object>", "Obstacle"}, {"<PhysicsObject>", "PhysicsObject"},
    {"<Anchor>", "PhysicsObject"}, {"<Payload>", "Payload"}, {"<Mine>", "Payload"}, {"<Grub>", "Grub"},
    {"<Crate>", "Crate"}, {"<Barrel>", "Barrel"}, {"<Monolith>", "Monolith"}
};
// A plain Anchor tag matches nothing here; only the long anchor tag gives the Anchor token, and
// being last it beats Object and PhysicsObject.
constexpr AvatarTagRow kPhysicsObjectSensorFirstTags[] = {
    {"<Landscape>", "Landscape"}, {"<CavernBorderL>", "Landscape"}, {"<CavernBorderR>", "Landscape"},
    {"<CavernBorderT>", "Landscape"}, {"<Object>", "Obstacle"}, {"<PhysicsObject>", "PhysicsObject"},
    {"<AnchorThatCollidesWithPobjects>", "Anchor"}
};
constexpr AvatarTagRow kChainSensorFirstTags[] = {
    {"<Landscape>", "Landscape"}, {"<CavernBorderL>", "Landscape"}, {"<CavernBorderR>", "Landscape"},
    {"<CavernBorderT>", "Landscape"}, {"<PhysicsObject>", "PhysicsObject"}, {"<Anchor>", "PhysicsObject"}
};
constexpr AvatarTagRow kRopeSegmentSensorFirstTags[] = {
    {"<Landscape>", "Landscape"}, {"<CavernBorderL>", "Landscape"}, {"<CavernBorderR>", "Landscape"},
    {"<CavernBorderT>", "Landscape"}, {"<Object>", "Obstacle"}, {"<Payload>", "Payload"},
    {"<PhysicsObject>", "PhysicsObject"}, {"<Anchor>", "PhysicsObject"}
};
// This sensor is absent from the second table, so Grub must be answered here and an update leaves
// it alone.
constexpr AvatarTagRow kRopeGrubSensorFirstTags[] = {
    {"<Landscape>", "Landscape"}, {"<CavernBorderL>", "Landscape"}, {"<CavernBorderR>", "Landscape"},
    {"<CavernBorderT>", "Landscape"}, {"<Object>", "Obstacle"}, {"<Anchor>", "Obstacle"}, {"<Payload>", "Payload"},
    {"<Barrel>", "Barrel"}, {"<Grub>", "Grub"}, {"<Crate>", "Crate"}
};
// Order decides the mixed cases: Payload with PoisonPayload ends as Nothing, and Payload with
// Mine, Magnet or SentryGun ends as Obstacle, because those rows come later.
constexpr AvatarTagRow kPayloadSensorFirstTags[] = {
    {"<Landscape>", "Landscape"}, {"<CavernBorderL>", "CavernBorderL"}, {"<CavernBorderR>", "CavernBorderR"},
    {"<CavernBorderT>", "Landscape"}, {"<Payload>", "Payload"}, {"<PoisonPayload>", "Nothing"},
    {"<Object>", "Obstacle"}, {"<Anchor>", "Obstacle"}, {"<SentryGun>", "Obstacle"}, {"<Magnet>", "Obstacle"},
    {"<GrubCharm>", "Obstacle"}, {"<Barrel>", "Barrel"}, {"<Mine>", "Obstacle"}
};
// Unlike for PayloadSensor, the side borders answer as Landscape and Grub is settled here, not in
// the second table.
constexpr AvatarTagRow kPayloadBunkerBusterSensorFirstTags[] = {
    {"<Landscape>", "Landscape"}, {"<CavernBorderL>", "Landscape"}, {"<CavernBorderR>", "Landscape"},
    {"<CavernBorderT>", "Landscape"}, {"<Payload>", "Payload"}, {"<Mine>", "Obstacle"}, {"<SentryGun>", "Obstacle"},
    {"<SentryGunHead>", "Obstacle"}, {"<Magnet>", "Obstacle"}, {"<GrubCharm>", "Obstacle"},
    {"<PlugHole>", "Obstacle"}, {"<Object>", "Obstacle"}, {"<Anchor>", "Obstacle"}, {"<Grub>", "Grub"}
};
// The borders have no rows, so a border body without the Landscape tag keeps its default. Mine has
// its own token, but with PhysicsObject beside it the result is Obstacle.
constexpr AvatarTagRow kPayloadMonolithSensorFirstTags[] = {
    {"<Landscape>", "Landscape"}, {"<Payload>", "Payload"}, {"<PoisonPayload>", "Nothing"},
    {"<Object>", "Obstacle"}, {"<Barrel>", "Barrel"}, {"<Crate>", "Crate"}, {"<Mine>", "Mine"},
    {"<PhysicsObject>", "Obstacle"}, {"<Anchor>", "Obstacle"}
};
// A creature's interaction and no-crate bodies follow its body like trigger bodies: were they
// blastable, every explosion would hurt and push the creature once per body.
constexpr AvatarTagRow kExplosionSensorFirstTags[] = {
    {"<Landscape>", "NotBlastable"}, {"<CavernBorderL>", "NotBlastable"}, {"<CavernBorderR>", "NotBlastable"},
    {"<CavernBorderT>", "NotBlastable"}, {"<NotBlastable>", "NotBlastable"}, {"<SentryGunHead>", "NotBlastable"},
    {"<Trigger>", "NotBlastable"}, {"<GrubInteractionSensor>", "NotBlastable"}, {"<NoCrateTrigger>", "NotBlastable"}
};
// Alliance2 with Grub gives Alliance2Grub; the Grub tag itself has no row. A changed alliance
// takes a full set-up, since the second table does not list this sensor.
constexpr AvatarTagRow kTriggerSensorFirstTags[] = {
    {"<Alliance1>", "Alliance1Grub"}, {"<Alliance2>", "Alliance2Grub"}, {"<Alliance3>", "Alliance3Grub"},
    {"<Alliance4>", "Alliance4Grub"}
};
// Object stands after the ValidTarget rows: a body tagged Mine and Object shows Object.
constexpr AvatarTagRow kMeleeSensorFirstTags[] = {
    {"<SentryGun>", "ValidTarget"}, {"<Mine>", "ValidTarget"}, {"<Magnet>", "ValidTarget"},
    {"<GrubCharm>", "ValidTarget"}, {"<PlugHole>", "ValidTarget"}, {"<Landscape>", "Landscape"},
    {"<CavernBorderL>", "CavernBorderL"}, {"<CavernBorderR>", "CavernBorderR"},
    {"<CavernBorderT>", "CavernBorderT"}, {"<Object>", "Object"}, {"<Anchor>", "Object"}, {"<Flame>", "Flame"}
};
constexpr AvatarTagRow kGraveDiggerSensorFirstTags[] = {
    {"<Gravestone>", "Gravestone"}
};
// Mine follows the Repairable rows, so Object with Mine becomes Obstacle.
constexpr AvatarTagRow kWrenchSensorFirstTags[] = {
    {"<Object>", "Repairable"}, {"<Anchor>", "Repairable"}, {"<SentryGun>", "Repairable"},
    {"<Magnet>", "Repairable"}, {"<PlugHole>", "Repairable"}, {"<Mine>", "Obstacle"}, {"<Landscape>", "Landscape"},
    {"<CavernBorderL>", "CavernBorderL"}, {"<CavernBorderR>", "CavernBorderR"}, {"<CavernBorderT>", "Landscape"}
};
constexpr AvatarTagRow kDirectFireSensorFirstTags[] = {
    {"<Landscape>", "Landscape"}, {"<CavernBorderL>", "Landscape"}, {"<CavernBorderR>", "Landscape"},
    {"<CavernBorderT>", "Landscape"}, {"<Object>", "Object"}, {"<Anchor>", "Object"}, {"<SentryGun>", "Object"},
    {"<Magnet>", "Object"}, {"<GrubCharm>", "Object"}, {"<PlugHole>", "Object"}, {"<Mine>", "Object"},
    {"<Crate>", "Obstacle"}, {"<Barrel>", "Obstacle"}
};
// Priority follows the rows, not the severity: Payload with Barrel and Mine with Object both end
// as DeductHealth, while Object with Magnet ends as StrikeTarget.
constexpr AvatarTagRow kStrikeSensorFirstTags[] = {
    {"<Payload>", "DestroyTarget"}, {"<Barrel>", "DeductHealth"}, {"<PlugHole>", "DestroyTarget"}, {"<Mine>", "DestroyTarget"}, {"<Girder>", "DestroyTarget"},
    {"<Object>", "DeductHealth"}, {"<Anchor>", "DeductHealth"}, {"<Magnet>", "StrikeTarget"},
    {"<GrubCharm>", "StrikeTarget"}, {"<SentryGun>", "StrikeTarget"}
};
constexpr AvatarTagRow kKamikazeSensorFirstTags[] = {
    {"<Landscape>", "Landscape"}, {"<CavernBorderL>", "Landscape"}, {"<CavernBorderR>", "Landscape"},
    {"<CavernBorderT>", "Landscape"}, {"<Object>", "NotPushable"}, {"<Anchor>", "NotPushable"},
    {"<Grub>", "Pushable"}, {"<Mine>", "Pushable"}, {"<SentryGun>", "Pushable"}
};
// With Anchor, Grub, Barrel, Crate or SentryGun beside it, an Object is turned into Obstacle by
// the later row.
constexpr AvatarTagRow kTelekinesisSensorFirstTags[] = {
    {"<Landscape>", "Landscape"}, {"<CavernBorderL>", "Landscape"}, {"<CavernBorderR>", "Landscape"},
    {"<CavernBorderT>", "Landscape"}, {"<Object>", "Object"}, {"<Anchor>", "Obstacle"}, {"<Grub>", "Obstacle"},
    {"<Barrel>", "Obstacle"}, {"<Crate>", "Obstacle"}, {"<SentryGun>", "Obstacle"}
};
// Object follows the named kinds, so Mine with Object ends as Object. EscapingPayload is last and
// beats both.
constexpr AvatarTagRow kTeleportGunSensorFirstTags[] = {
    {"<Landscape>", "Landscape"}, {"<CavernBorderL>", "CavernBorderL"}, {"<CavernBorderR>", "CavernBorderR"},
    {"<CavernBorderT>", "CavernBorderT"}, {"<Dynamite>", "Dynamite"}, {"<Magnet>", "Magnet"},
    {"<GrubCharm>", "GrubCharm"}, {"<PlugHole>", "PlugHole"}, {"<Mine>", "Mine"}, {"<SentryGun>", "SentryGun"},
    {"<Barrel>", "Barrel"}, {"<Crate>", "Crate"}, {"<Object>", "Object"}, {"<EscapingPayload>", "EscapingPayload"}
};
constexpr AvatarTagRow kPneumaticDrillSensorFirstTags[] = {
    {"<Object>", "Damageable"}, {"<Anchor>", "Damageable"}, {"<SentryGun>", "Damageable"},
    {"<Magnet>", "Damageable"}
};
// Object overwrites Magnet, PlugHole, Mine and SentryGun here. The second table lists all of these
// but Mine again, so in a full set-up SentryGun with Object goes SentryGun, Object, SentryGun,
// while Mine with Object stays Object.
constexpr AvatarTagRow kLocationExplorerFirstTags[] = {
    {"<Landscape>", "Landscape"}, {"<CavernBorderL>", "CavernBorderL"}, {"<CavernBorderR>", "CavernBorderR"},
    {"<CavernBorderT>", "CavernBorderT"}, {"<Magnet>", "Magnet"}, {"<PlugHole>", "PlugHole"}, {"<Mine>", "Mine"},
    {"<SentryGun>", "SentryGun"}, {"<Object>", "Object"}, {"<Anchor>", "Object"}, {"<Barrel>", "Barrel"},
    {"<Crate>", "Crate"}, {"<Trigger>", "Trigger"}, {"<NoCrateTrigger>", "Trigger"}
};
// Crates are told apart by kind; the plain Crate tag has no row, so a crate needs its kind tag to
// leave the default.
constexpr AvatarTagRow kAIVicinityExplorerFirstTags[] = {
    {"<Grub>", "Grub"}, {"<Dynamite>", "Dynamite"}, {"<Magnet>", "Magnet"}, {"<GrubCharm>", "GrubCharm"},
    {"<Mine>", "Mine"}, {"<SentryGun>", "SentryGun"}, {"<Object>", "Object"}, {"<Anchor>", "Object"},
    {"<Flame>", "Flame"}, {"<Barrel>", "Barrel"}, {"<Girder>", "Girder"}, {"<WeaponCrate>", "WeaponCrate"},
    {"<UtilityCrate>", "UtilityCrate"}, {"<HealthCrate>", "HealthCrate"}, {"<CoinCrate>", "CoinCrate"}
};
constexpr AvatarTagRow kGrubOverlapExplorerFirstTags[] = {
    {"<Grub>", "Grub"}
};
// Object replaces Gravestone here, but the second table writes Gravestone again, so a body with
// both tags ends a set-up as Gravestone.
constexpr AvatarTagRow kTailRaycheckSensorFirstTags[] = {
    {"<Landscape>", "Landscape"}, {"<CavernBorderL>", "Landscape"}, {"<CavernBorderR>", "Landscape"},
    {"<CavernBorderT>", "Landscape"}, {"<Grub>", "Grub"}, {"<Gravestone>", "Gravestone"}, {"<Object>", "Object"},
    {"<Anchor>", "Object"}
};
constexpr AvatarTagRow kRandomCrateDropSensorFirstTags[] = {
    {"<Grub>", "Obstacle"}, {"<Dynamite>", "Obstacle"}, {"<Magnet>", "Obstacle"}, {"<GrubCharm>", "Obstacle"},
    {"<Mine>", "Obstacle"}, {"<SentryGun>", "Obstacle"}, {"<Object>", "Obstacle"}, {"<Anchor>", "Obstacle"},
    {"<Barrel>", "Obstacle"}, {"<Crate>", "Obstacle"}
};
// The last match settles the kind of target: Object with PhysicsObject ends as
// UnpushableDamageTarget, but with Crate added it is PushableDamageTarget again.
constexpr AvatarTagRow kFlameSensorFirstTags[] = {
    {"<Landscape>", "Obstacle"}, {"<CavernBorderL>", "Obstacle"}, {"<CavernBorderR>", "Obstacle"},
    {"<CavernBorderT>", "Obstacle"}, {"<Object>", "PushableDamageTarget"},
    {"<PhysicsObject>", "UnpushableDamageTarget"}, {"<Anchor>", "UnpushableDamageTarget"},
    {"<SentryGun>", "PushableDamageTarget"}, {"<Magnet>", "PushableDamageTarget"}, {"<GrubCharm>", "Obstacle"},
    {"<PlugHole>", "PushableDamageTarget"}, {"<Crate>", "PushableDamageTarget"}, {"<Flame>", "Flame"},
    {"<Grub>", "PushableDamageTarget"}
};
constexpr AvatarTagRow kPoisonPayloadSensorFirstTags[] = {
    {"<Landscape>", "Landscape"}, {"<CavernBorderL>", "Landscape"}, {"<CavernBorderR>", "Landscape"},
    {"<CavernBorderT>", "Landscape"}, {"<Object>", "Obstacle"}, {"<Anchor>", "Obstacle"},
    {"<PoisonPayload>", "Obstacle"}
};
// Grub is given the Landscape token, so a creature is answered as the land is.
constexpr AvatarTagRow kPoisonBombSensorFirstTags[] = {
    {"<Landscape>", "Landscape"}, {"<CavernBorderL>", "Landscape"}, {"<CavernBorderR>", "Landscape"},
    {"<CavernBorderT>", "Landscape"}, {"<Grub>", "Landscape"}
};
constexpr AvatarTagRow kUFOSensorFirstTags[] = {
    {"<Object>", "Teleportable"}
};
// The borders have no rows, so a border counts only if it is also tagged Landscape.
constexpr AvatarTagRow kUFORayCastSensorFirstTags[] = {
    {"<Object>", "Collidable"}, {"<Anchor>", "Collidable"}, {"<Grub>", "Collidable"}, {"<Landscape>", "Collidable"}
};
// The alliance rows come last and win: Object with Alliance3 shows Alliance3Grub, not Obstacle.
constexpr AvatarTagRow kSentryGunSensorFirstTags[] = {
    {"<Landscape>", "Obstacle"}, {"<CavernBorderL>", "Obstacle"}, {"<CavernBorderR>", "Obstacle"},
    {"<CavernBorderT>", "Obstacle"}, {"<Object>", "Obstacle"}, {"<Anchor>", "Obstacle"}, {"<Barrel>", "Obstacle"},
    {"<Crate>", "Obstacle"}, {"<Alliance1>", "Alliance1Grub"}, {"<Alliance2>", "Alliance2Grub"},
    {"<Alliance3>", "Alliance3Grub"}, {"<Alliance4>", "Alliance4Grub"}
};
// The rows form three runs, Obstacle, Payload and Destroy, and the later run wins: Object with
// Mine shows Payload, Grenade with Flame shows Destroy. The plain Payload tag has no row, so a new
// weapon needs a row under its own tag to leave the default.
constexpr AvatarTagRow kBarrelSensorFirstTags[] = {
    {"<Landscape>", "Obstacle"}, {"<CavernBorderL>", "Obstacle"}, {"<CavernBorderR>", "Obstacle"},
    {"<CavernBorderT>", "Obstacle"}, {"<Object>", "Obstacle"}, {"<Anchor>", "Obstacle"}, {"<Dynamite>", "Payload"},
    {"<Magnet>", "Payload"}, {"<GrubCharm>", "Payload"}, {"<Mine>", "Payload"}, {"<SentryGun>", "Payload"},
    {"<Animal>", "Payload"}, {"<Grenade>", "Payload"}, {"<BellCharge>", "Payload"}, {"<PodBomb>", "Payload"},
    {"<ClusterBomb>", "Payload"}, {"<WaterBomb>", "Payload"}, {"<Bazooka>", "Destroy"},
    {"<HomingMissile>", "Destroy"}, {"<Drill>", "Destroy"}, {"<Kamikaze>", "Destroy"}, {"<Monolith>", "Destroy"},
    {"<StrikeAvatar>", "Destroy"}, {"<BunkerBuster>", "Destroy"}, {"<FlameOrb>", "Destroy"},
    {"<PetrolBomb>", "Destroy"}, {"<BaseBallBat>", "Destroy"}, {"<BlowTorch>", "Destroy"}, {"<Flame>", "Destroy"},
    {"<RisingPunch>", "Destroy"}, {"<AirStrike>", "Destroy"}, {"<SkydiverStrike>", "Destroy"},
    {"<FlameThrowerPayload>", "Destroy"}
};
// Monolith stands below Payload, so a body with both tags ends as PersistAfterImpact, not
// DestroyOnImpact.
constexpr AvatarTagRow kBarrelBotSensorFirstTags[] = {
    {"<Payload>", "DestroyOnImpact"}, {"<MeleeAvatar>", "PersistAfterImpact"},
    {"<StrikeAvatar>", "PersistAfterImpactDelayDestroyBarrel"}, {"<Monolith>", "PersistAfterImpact"}
};
// The tokens are mixed here, so moving a row can change a result. MeleeAvatar gives Collect, but
// RisingPunch and BaseBallBat come later and turn it into Ignore and Destroy.
constexpr AvatarTagRow kCrateSensorFirstTags[] = {
    {"<Crate>", "PayloadObstacle"}, {"<Barrel>", "PayloadObstacle"}, {"<Landscape>", "Landscape"},
    {"<CavernBorderL>", "Landscape"}, {"<CavernBorderR>", "Landscape"}, {"<CavernBorderT>", "Landscape"},
    {"<Object>", "Obstacle"}, {"<Anchor>", "Obstacle"}, {"<PodBomb>", "PayloadObstacle"},
    {"<ClusterBomb>", "PayloadObstacle"}, {"<ClusterBomblet>", "Destroy"}, {"<Dynamite>", "PayloadObstacle"},
    {"<Magnet>", "PayloadObstacle"}, {"<GrubCharm>", "PayloadObstacle"}, {"<Grenade>", "PayloadObstacle"},
    {"<BellCharge>", "PayloadObstacle"}, {"<Mine>", "PayloadObstacle"}, {"<SentryGun>", "Obstacle"},
    {"<WaterBomb>", "PayloadObstacle"}, {"<Monolith>", "Destroy"}, {"<StrikeAvatar>", "Destroy"},
    {"<Bazooka>", "Destroy"}, {"<BunkerBuster>", "Destroy"}, {"<AirStrike>", "Destroy"},
    {"<SkydiverStrike>", "Destroy"}, {"<FlameOrb>", "Destroy"}, {"<HomingMissile>", "Destroy"},
    {"<PetrolBomb>", "Destroy"}, {"<MeleeAvatar>", "Collect"}, {"<BlowTorch>", "Collect"}, {"<Wrench>", "Collect"},
    {"<RisingPunch>", "Ignore"}, {"<KnockOut>", "Collect"}, {"<BaseBallBat>", "Destroy"}, {"<Animal>", "Collect"},
    {"<Kamikaze>", "Collect"}, {"<Drill>", "Collect"}, {"<FlameThrowerPayload>", "Destroy"}
};
// Object with HealthCrate shows HealthCrate, and PhysicsObject with Anchor shows Object, as the
// later row wins. The plain Crate tag has no row.
constexpr AvatarTagRow kAISensorFirstTags[] = {
    {"<Grub>", "Grub"}, {"<Landscape>", "Landscape"}, {"<CavernBorderL>", "Landscape"},
    {"<CavernBorderR>", "Landscape"}, {"<CavernBorderT>", "Landscape"}, {"<Object>", "Object"},
    {"<PhysicsObject>", "PhysicsObject"}, {"<Anchor>", "Object"}, {"<HealthCrate>", "HealthCrate"},
    {"<WeaponCrate>", "WeaponCrate"}, {"<UtilityCrate>", "UtilityCrate"}, {"<CoinCrate>", "CoinCrate"},
    {"<UnlockCrate>", "UnlockCrate"}, {"<CrateCollectionBot>", "CrateCollectionBot"},
    {"<CrateDestructionBot>", "CrateDestructionBot"}, {"<CrateInteractionBot>", "CrateInteractionBot"},
    {"<BarrelDestructionBot>", "BarrelDestructionBot"}, {"<Barrel>", "Barrel"}, {"<SentryGun>", "SentryGun"}
};
constexpr AvatarTagRow kCrateBotSensorFirstTags[] = {
    {"<Payload>", "DestroyOnImpact"}, {"<MeleeAvatar>", "PersistAfterImpact"},
    {"<StrikeAvatar>", "PersistAfterImpactDelayDestroyCrate"}, {"<Monolith>", "PersistAfterImpact"},
    {"<HealthCrate>", "CollectHealthCrate"}, {"<WeaponCrate>", "CollectWeaponCrate"},
    {"<UtilityCrate>", "CollectUtilityCrate"}, {"<CoinCrate>", "CollectCoinCrate"},
    {"<UnlockCrate>", "CollectUnlockCrate"}, {"<VitalCrate>", "CollectVitalCrate"}
};
// A body that is both Magnetic and Magnet is ignored, as Magnet is last. The closing bracket keeps
// Magnet from matching inside Magnetic.
constexpr AvatarTagRow kMagnetSensorFirstTags[] = {
    {"<Magnetic>", "MagneticPayload"}, {"<Magnet>", "Ignore"}
};
constexpr AvatarTagRow kGrubCharmSensorFirstTags[] = {
    {"<Grub>", "Grub"}
};
// Landscape with a border tag ends as Obstacle, since the border rows follow it. Probe is last and
// beats the other rows.
constexpr AvatarTagRow kLandEditorSensorFirstTags[] = {
    {"<Landscape>", "Landscape"}, {"<CavernBorderL>", "Obstacle"}, {"<CavernBorderR>", "Obstacle"},
    {"<CavernBorderT>", "Obstacle"}, {"<Grub>", "Obstacle"}, {"<Object>", "Obstacle"}, {"<Anchor>", "Obstacle"},
    {"<Barrel>", "Obstacle"}, {"<Mine>", "Obstacle"}, {"<SentryGun>", "Obstacle"}, {"<PhysicsObject>", "Obstacle"},
    {"<Electromagnet>", "Obstacle"}, {"<PlugHole>", "Obstacle"}, {"<Contraption>", "Obstacle"}, {"<Probe>", "Probe"}
};
// Each sensor stands here once and its rows write only the response to that sensor, so the order
// of sensors has no effect on the result; the order of rows does.
constexpr AvatarTagSensor kFirstTagGroup[] = {
    {"ShapeShifterSensor", kShapeShifterSensorFirstTags},
    {"GrubSensor", kGrubSensorFirstTags},
    {"PhysicsObjectSensor", kPhysicsObjectSensorFirstTags},
    {"ChainSensor", kChainSensorFirstTags},
    {"RopeSegmentSensor", kRopeSegmentSensorFirstTags},
    {"RopeGrubSensor", kRopeGrubSensorFirstTags},
    {"PayloadSensor", kPayloadSensorFirstTags},
    {"PayloadBunkerBusterSensor", kPayloadBunkerBusterSensorFirstTags},
    {"PayloadMonolithSensor", kPayloadMonolithSensorFirstTags},
    {"ExplosionSensor", kExplosionSensorFirstTags},
    {"TriggerSensor", kTriggerSensorFirstTags},
    {"MeleeSensor", kMeleeSensorFirstTags},
    {"GraveDiggerSensor", kGraveDiggerSensorFirstTags},
    {"WrenchSensor", kWrenchSensorFirstTags},
    {"DirectFireSensor", kDirectFireSensorFirstTags},
    {"StrikeSensor", kStrikeSensorFirstTags},
    {"KamikazeSensor", kKamikazeSensorFirstTags},
    {"TelekinesisSensor", kTelekinesisSensorFirstTags},
    {"TeleportGunSensor", kTeleportGunSensorFirstTags},
    {"PneumaticDrillSensor", kPneumaticDrillSensorFirstTags},
    {"LocationExplorer", kLocationExplorerFirstTags},
    {"AIVicinityExplorer", kAIVicinityExplorerFirstTags},
    {"GrubOverlapExplorer", kGrubOverlapExplorerFirstTags},
    {"TailRaycheckSensor", kTailRaycheckSensorFirstTags},
    {"RandomCrateDropSensor", kRandomCrateDropSensorFirstTags},
    {"FlameSensor", kFlameSensorFirstTags},
    {"PoisonPayloadSensor", kPoisonPayloadSensorFirstTags},
    {"PoisonBombSensor", kPoisonBombSensorFirstTags},
    {"UFOSensor", kUFOSensorFirstTags},
    {"UFORayCastSensor", kUFORayCastSensorFirstTags},
    {"SentryGunSensor", kSentryGunSensorFirstTags},
    {"BarrelSensor", kBarrelSensorFirstTags},
    {"BarrelBotSensor", kBarrelBotSensorFirstTags},
    {"CrateSensor", kCrateSensorFirstTags},
    {"AISensor", kAISensorFirstTags},
    {"CrateBotSensor", kCrateBotSensorFirstTags},
    {"MagnetSensor", kMagnetSensorFirstTags},
    {"GrubCharmSensor", kGrubCharmSensorFirstTags},
    {"LandEditorSensor", kLandEditorSensorFirstTags},
};

// The Grub row also ends the active state: an update with Grub alone writes Grub over an
// ActiveGrub response. With both tags the lower row wins.
constexpr AvatarTagRow kPayloadSensorSecondTags[] = {
    {"<Grub>", "Grub"}, {"<ActiveGrub>", "ActiveGrub"}
};
// ActiveGrub must stay below Grub, or a creature with both tags would not end as InvalidTarget.
constexpr AvatarTagRow kMeleeSensorSecondTags[] = {
    {"<Grub>", "Grub"}, {"<ActiveGrub>", "InvalidTarget"}
};
constexpr AvatarTagRow kGraveDiggerSensorSecondTags[] = {
    {"<Grub>", "Grub"}
};
constexpr AvatarTagRow kWrenchSensorSecondTags[] = {
    {"<Grub>", "Damageable"}, {"<ActiveGrub>", "InvalidTarget"}
};
// Both creature rows give StrikeTarget, so switching the active tag leaves the response the same.
// Gravestone counts only without them.
constexpr AvatarTagRow kStrikeSensorSecondTags[] = {
    {"<Gravestone>", "ResurrectTarget"}, {"<Grub>", "StrikeTarget"}, {"<ActiveGrub>", "StrikeTarget"}
};
// Magnet, PlugHole and SentryGun are written again because the first table's Object row may have
// replaced them. GrubCharm is answered only here.
constexpr AvatarTagRow kLocationExplorerSecondTags[] = {
    {"<Grub>", "Grub"}, {"<ActiveGrub>", "ActiveGrub"}, {"<Magnet>", "Magnet"}, {"<GrubCharm>", "GrubCharm"},
    {"<PlugHole>", "PlugHole"}, {"<SentryGun>", "SentryGun"}, {"<EscapingPayload>", "EscapingPayload"},
    {"<Gravestone>", "Gravestone"}
};
constexpr AvatarTagRow kAIVicinityExplorerSecondTags[] = {
    {"<Grub>", "Grub"}, {"<Gravestone>", "Gravestone"}
};
constexpr AvatarTagRow kGrubOverlapExplorerSecondTags[] = {
    {"<Grub>", "Grub"}
};
// ActiveGrub maps to Grub, so the active creature is not told apart. Payload is last and replaces
// even an Object response from the first table.
constexpr AvatarTagRow kTailRaycheckSensorSecondTags[] = {
    {"<Gravestone>", "Gravestone"}, {"<Grub>", "Grub"}, {"<ActiveGrub>", "Grub"}, {"<Payload>", "Payload"}
};
// The tags are matched whole, so a plain PhysicsObject tag gives nothing here. With no rows in the
// first table, this sensor goes from the default straight to these.
constexpr AvatarTagRow kGrubInteractionSensorSecondTags[] = {
    {"<ActiveGrub>", "ActiveGrub"}, {"<ExplosivePhysicsObject>", "ExplosiveObject"},
    {"<PoisonousPhysicsObject>", "PoisonousObject"}, {"<WaterPhysicsObject>", "WaterObject"}
};
constexpr AvatarTagRow kDirectFireSensorSecondTags[] = {
    {"<Grub>", "Grub"}, {"<ActiveGrub>", "ActiveGrub"}
};
// Grub alone shows Grub; with ActiveGrub added the result is Collect.
constexpr AvatarTagRow kCrateSensorSecondTags[] = {
    {"<Grub>", "Grub"}, {"<ActiveGrub>", "Collect"}
};
// Payload stands after Grenade and Mine, so a Mine that is also a Payload shows Payload;
// MeleeAvatar beats both.
constexpr AvatarTagRow kSoundInteractionSensorSecondTags[] = {
    {"<PhysicsObject>", "PhysicsObject"}, {"<Anchor>", "PhysicsObject"}, {"<Landscape>", "Landscape"},
    {"<Grub>", "Grub"}, {"<Grenade>", "Grenade"}, {"<Mine>", "Mine"}, {"<Payload>", "Payload"},
    {"<MeleeAvatar>", "Melee"}
};
// NotDamageable must come second, to override Damageable while the creature is active.
constexpr AvatarTagRow kPneumaticDrillSensorSecondTags[] = {
    {"<Grub>", "Damageable"}, {"<ActiveGrub>", "NotDamageable"}
};
constexpr AvatarTagRow kRopeSegmentSensorSecondTags[] = {
    {"<Grub>", "Grub"}, {"<ActiveGrub>", "ActiveGrub"}
};
constexpr AvatarTagRow kScriptTriggerSensorSecondTags[] = {
    {"<Grub>", "Grub"}, {"<ActiveGrub>", "ActiveGrub"}
};
// The first table has no creature rows for this sensor; these supply them.
constexpr AvatarTagRow kTeleportGunSensorSecondTags[] = {
    {"<Grub>", "Grub"}, {"<ActiveGrub>", "ActiveGrub"}
};
// The second table: the changeable part, applied at the end of every set-up and alone by an
// update.
constexpr AvatarTagSensor kSecondTagGroup[] = {
    {"PayloadSensor", kPayloadSensorSecondTags},
    {"MeleeSensor", kMeleeSensorSecondTags},
    {"GraveDiggerSensor", kGraveDiggerSensorSecondTags},
    {"WrenchSensor", kWrenchSensorSecondTags},
    {"StrikeSensor", kStrikeSensorSecondTags},
    {"LocationExplorer", kLocationExplorerSecondTags},
    {"AIVicinityExplorer", kAIVicinityExplorerSecondTags},
    {"GrubOverlapExplorer", kGrubOverlapExplorerSecondTags},
    {"TailRaycheckSensor", kTailRaycheckSensorSecondTags},
    {"GrubInteractionSensor", kGrubInteractionSensorSecondTags},
    {"DirectFireSensor", kDirectFireSensorSecondTags},
    {"CrateSensor", kCrateSensorSecondTags},
    {"SoundInteractionSensor", kSoundInteractionSensorSecondTags},
    {"PneumaticDrillSensor", kPneumaticDrillSensorSecondTags},
    {"RopeSegmentSensor", kRopeSegmentSensorSecondTags},
    {"ScriptTriggerSensor", kScriptTriggerSensorSecondTags},
    {"TeleportGunSensor", kTeleportGunSensorSecondTags},
};

// Writes a response for each row whose tag occurs in the string, which must not be null. With
// Payload and Mine, the rows of PayloadSensor first write Payload, then Obstacle, and Obstacle
// stays. The search does not stop at a match: that would make the first row win instead of the
// last.
void ApplyAvatarTagGroup(std::span<const AvatarTagSensor> group, const char* pszTags, AvatarHandle& handle)
{
    for (const AvatarTagSensor& sensor : group) {
        const int32_t nSensor = Postmaster::GetTokenCode(0, static_cast<uint32_t>(StaticToken::Get(sensor.pszSensor)));
        // -1 means the name has no sensor, and 0 is the name row of the token table; neither may
        // reach the handle.
        if (nSensor <= 0) continue;
        for (const AvatarTagRow& row : sensor.rows)
            if (QelStrstr(pszTags, row.pszTag))
                handle.SetResponse(static_cast<uint32_t>(nSensor), static_cast<uint32_t>(StaticToken::Get(row.pszToken)));
    }
}

// A null tag string is reported as the search would report it, once, and never searched.
bool AvatarTagsPresent(const char* pszTags)
{
    if (pszTags) return true;
    QelAssertFailed(__FILE__, __LINE__, "pszSearchIn && pszSearchFor && \"QelStrstr does not handle NULL strings\"");
    return false;
}

}  // namespace

// The second table must run last: with the order swapped, a SentryGun also tagged Object would end
// as Object for LocationExplorer.
void Postmaster::SetupAvatarSensors(const char* pszTags, AvatarHandle& handle)
{
    // Done before the null check, so a body given no tags ends with the defaults and not with
    // stale responses.
    handle.ResetResponses();
    if (!AvatarTagsPresent(pszTags)) return;
    ApplyAvatarTagGroup(kFirstTagGroup, pszTags, handle);
    ApplyAvatarTagGroup(kSecondTagGroup, pszTags, handle);
}

// Builds on what the body already shows, so a set-up comes first. Dropping a tag changes nothing
// by itself: a row must match and overwrite the old response, as Grub does for ActiveGrub.
void Postmaster::UpdateAvatarSensors(const char* pszTags, AvatarHandle& handle)
{
    if (!AvatarTagsPresent(pszTags)) return;
    ApplyAvatarTagGroup(kSecondTagGroup, pszTags, handle);
}
