/*
 * Describes the sensor kinds of the physics world as constant tables and turns each one into a
 * function that registration can call. A kind has up to two tables, one giving tokens their
 * response codes and one giving handlers the codes they answer, joined by a definition that also
 * names the collision mask and the variable for the kind's id. DefineSensorKind carries a
 * definition out through Postmaster once an id is known. GetSensorCatalogue hands out the list of
 * names, sensor types and define functions; nothing is bound until those functions are called.
 */
#include "Grubs/Physics/SensorCatalogue.h"

#include "Grubs/AI/CrateDongles.h"
#include "Grubs/AI/AIVicinityExplorer.h"
#include "Grubs/AI/LocationExplorer.h"
#include "Grubs/Game/GravestoneSensor.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Gui/StaticToken.h"

#include <span>

// The ids of the kinds, one variable for each row of kSensorKinds. Each stays 0 until its kind's
// define function runs and stores the id it was given, so a value read earlier is not yet an id.
uint32_t g_uNullSensor = 0;
uint32_t g_uShapeShifterSensor = 0;
uint32_t g_uGrubSensor = 0;
uint32_t g_uPhysicsObjectSensor = 0;
uint32_t g_uChainSensor = 0;
uint32_t g_uAIShotScoringSensor = 0;
uint32_t g_uRopeSegmentSensor = 0;
uint32_t g_uRopeGrubSensor = 0;
uint32_t g_uPayloadSensor = 0;
uint32_t g_uPayloadBunkerBusterSensor = 0;
uint32_t g_uPayloadMonolithSensor = 0;
uint32_t g_uTriggerSensor = 0;
uint32_t g_uExplosionSensor = 0;
uint32_t g_uMeleeSensor = 0;
uint32_t g_uGraveDiggerSensor = 0;
uint32_t g_uWrenchSensor = 0;
uint32_t g_uDirectFireSensor = 0;
uint32_t g_uCrateSensor = 0;
uint32_t g_uStrikeSensor = 0;
uint32_t g_uKamikazeSensor = 0;
uint32_t g_uTelekinesisSensor = 0;
uint32_t g_uPneumaticDrillSensor = 0;
uint32_t g_uLocationExplorer = 0;
uint32_t g_uGrubOverlapExplorer = 0;
uint32_t g_uAIVicinityExplorer = 0;
uint32_t g_uTailRaycheckSensor = 0;
uint32_t g_uFlameSensor = 0;
uint32_t g_uPoisonPayloadSensor = 0;
uint32_t g_uPoisonBombSensor = 0;
uint32_t g_uUFOSensor = 0;
uint32_t g_uUFORayCastSensor = 0;
uint32_t g_uSoundInteractionSensor = 0;
uint32_t g_uSentryGunSensor = 0;
uint32_t g_uAISensor = 0;
uint32_t g_uCrateBotSensor = 0;
uint32_t g_uGrubInteractionSensor = 0;
uint32_t g_uBarrelSensor = 0;
uint32_t g_uBarrelBotSensor = 0;
uint32_t g_uMagnetSensor = 0;
uint32_t g_uRandomCrateDropSensor = 0;
uint32_t g_uTeleportGunSensor = 0;
uint32_t g_uGrubCharmSensor = 0;
uint32_t g_uScriptTriggerSensor = 0;
uint32_t g_uLandEditorSensor = 0;

namespace {

// A token a kind binds, with its response code (-1: bound to no response).
struct SensorTokenBinding
{
    // Looked up through StaticToken when the kind is defined, not when the table is built, which
    // is what lets the tables be constexpr.
    const char* pszToken;
    // Codes from 0 to 31 can be matched by a handler, because a handler's codes are the bits of
    // one 32-bit word. Codes are local to a kind: the same token may have another code elsewhere.
    int32_t nCode;
};

// A handler and the codes it answers.
struct SensorHandlerBinding
{
    PenetrationHandlerFn pHandler;
    // Bit n stands for response code n. A bit with no matching token in the kind's table has no
    // effect.
    uint32_t uCodes;
};

// The bit of one response code, so Code(3) is 8. The code must be below 32, the width of the
// shifted value.
constexpr uint32_t Code(uint32_t uCode)
{
    return 1u << uCode;
}

// The bits of an inclusive range of codes. Codes(2, 4) takes 32 - 1 = 31, the bits 0 to 4, and
// clears 4 - 1 = 3, the bits 0 and 1, which leaves 28: bits 2, 3 and 4.
constexpr uint32_t Codes(uint32_t uFirst, uint32_t uLast)
{
    // A last code of 31 is handled apart because shifting a 32-bit value by 32 is undefined. There
    // 0 - 1 wraps to all ones, which is the wanted mask of bits 0 to 31.
    return ((uLast == 31 ? 0u : 1u << (uLast + 1)) - 1u) & ~((1u << uFirst) - 1u);
}

// What a kind's definition does with the id registration gives it; pfnSetup is the kind's own
// further set-up, given the id.
struct SensorDefinition
{
    // A function and not a value, so the mask id is asked for when the kind is defined. Kinds may
    // name the same mask, as the two rope kinds do.
    uint32_t (*pfnMaskId)();
    uint32_t* pId;
    // Both spans only view the arrays they are built from, so those arrays must have static
    // lifetime, as the namespace constants below do.
    std::span<const SensorTokenBinding> tokens;
    std::span<const SensorHandlerBinding> handlers;
    void (*pfnSetup)(uint32_t uSensorID);
};

// Most kinds have no further set-up. Kept out of the template, where each kind's function is a
// constant and the null test would read as always true.
void RunFurtherSensorSetup(void (*pfnSetup)(uint32_t), uint32_t uSensorID)
{
    if (pfnSetup) pfnSetup(uSensorID);
}

// Makes one plain function per definition. Taking the definition as a template argument leaves
// only the sensor id as a parameter, so the function fits the catalogue's function pointer without
// any context being passed along. The definition must therefore be a constant with static storage.
template <const SensorDefinition& kDefinition>
void DefineSensorKind(uint32_t uSensorID)
{
    Postmaster::SetSensorMaskId(uSensorID, kDefinition.pfnMaskId());
    *kDefinition.pId = uSensorID;
    // Every token is bound here, those with code -1 included; the code only decides below whether
    // a handler can be attached.
    for (const SensorTokenBinding& binding : kDefinition.tokens)
        Postmaster::AddToken(uSensorID, static_cast<uint32_t>(StaticToken::Get(binding.pszToken)), binding.nCode);
    // Handlers name codes and Postmaster wants tokens, so each handler walks the token table and
    // is set on every token whose code it answers. In the grub sensor, GrubObstacleHandler answers
    // codes 1, 4 and 5 and so lands on Obstacle, Landscape and PhysicsObject. If two rows claimed
    // one code, the later would be set last; the tables here give no code to two handlers.
    for (const SensorHandlerBinding& handler : kDefinition.handlers) {
        const PenetrationHandlerFn pHandler = handler.pHandler;
        for (const SensorTokenBinding& binding : kDefinition.tokens) {
            // The sign test has to come first: -1 converted to unsigned would be a huge shift
            // count in Code.
            if (binding.nCode < 0 || (handler.uCodes & Code(static_cast<uint32_t>(binding.nCode))) == 0) continue;
            Postmaster::SetTokenHandler(uSensorID, static_cast<uint32_t>(StaticToken::Get(binding.pszToken)), pHandler);
        }
    }
    // Runs last, when the id variable is already stored and the table's tokens are bound, so a
    // kind's own set-up can rely on both.
    RunFurtherSensorSetup(kDefinition.pfnSetup, uSensorID);
}

// No tokens, handlers or further set-up: defining this kind only sets its mask and stores its id.
constexpr SensorDefinition kNullSensorDefinition = {
    &GetSensorMaskId<NullSensorMask>, &g_uNullSensor, {}, {}, nullptr};

// Codes without a handler table: the tokens are bound with their responses, and this catalogue
// installs no handler for them.
constexpr SensorTokenBinding kShapeShifterSensorTokens[] = {
    {"Grub", 0}, {"Landscape", 1}
};
constexpr SensorDefinition kShapeShifterSensorDefinition = {
    &GetSensorMaskId<ShapeShifterSensorMask>, &g_uShapeShifterSensor, kShapeShifterSensorTokens, {}, nullptr};

// Monolith (2), Crate (3), Payload (8) and CavernBorderT (11) have codes that no row of the
// handler table below answers.
constexpr SensorTokenBinding kGrubSensorTokens[] = {
    {"Barrel", 0}, {"Obstacle", 1}, {"Monolith", 2}, {"Crate", 3}, {"Landscape", 4}, {"PhysicsObject", 5},
    {"Grub", 6}, {"Gravestone", 7}, {"Payload", 8}, {"CavernBorderL", 9}, {"CavernBorderR", 10},
    {"CavernBorderT", 11}
};
// Rows may gather several codes: landscape and physics objects are treated as obstacles, and a
// gravestone goes to the same handler as another grub. The left and right borders have a handler
// each.
constexpr SensorHandlerBinding kGrubSensorHandlers[] = {
    {&GrubBarrelHandler, Code(0)},
    {&GrubObstacleHandler, Code(1) | Code(4) | Code(5)},
    {&GrubGrubHandler, Code(6) | Code(7)},
    {&GrubBorderLeftHandler, Code(9)},
    {&GrubBorderRightHandler, Code(10)},
};
constexpr SensorDefinition kGrubSensorDefinition = {
    &GetSensorMaskId<GrubSensorMask>, &g_uGrubSensor, kGrubSensorTokens, kGrubSensorHandlers, nullptr};

constexpr SensorTokenBinding kPhysicsObjectSensorTokens[] = {
    {"Obstacle", 0}, {"Landscape", 1}, {"PhysicsObject", 2}, {"Anchor", 3}
};
// The range covers the whole token table; a fifth token with code 4 would need the range widened
// to be handled.
constexpr SensorHandlerBinding kPhysicsObjectSensorHandlers[] = {
    {&PhysicsObjectHandler, Codes(0, 3)},
};
constexpr SensorDefinition kPhysicsObjectSensorDefinition = {
    &GetSensorMaskId<PhysicsObjectSensorMask>, &g_uPhysicsObjectSensor, kPhysicsObjectSensorTokens, kPhysicsObjectSensorHandlers, nullptr};

constexpr SensorTokenBinding kChainSensorTokens[] = {
    {"Landscape", 0}, {"PhysicsObject", 1}
};
constexpr SensorDefinition kChainSensorDefinition = {
    &GetSensorMaskId<ChainSensorMask>, &g_uChainSensor, kChainSensorTokens, {}, nullptr};

constexpr SensorTokenBinding kAIShotScoringSensorTokens[] = {
    {"Landscape", 0}
};
constexpr SensorDefinition kAIShotScoringSensorDefinition = {
    &GetSensorMaskId<AIShotScoringSensorMask>, &g_uAIShotScoringSensor, kAIShotScoringSensorTokens, {}, nullptr};

// Codes 3 and 4 are left out here. The rope grub table below uses them for Crate and Barrel, and
// the tokens that both tables share (Landscape, Obstacle, Grub, Payload) have equal codes in both.
constexpr SensorTokenBinding kRopeSegmentSensorTokens[] = {
    {"Landscape", 0}, {"Obstacle", 1}, {"Grub", 2}, {"Payload", 5}, {"PhysicsObject", 6}, {"ActiveGrub", 7}
};
// ActiveGrub (7) is the one token of this kind without a handler, while Grub (2) has one.
constexpr SensorHandlerBinding kRopeSegmentSensorHandlers[] = {
    {&RopeSegmentHandler, Code(0) | Code(1) | Code(2) | Code(5) | Code(6)},
};
// Uses the same mask type as the rope grub sensor; the two kinds differ in id, tokens and handler,
// so a change to the mask touches both.
constexpr SensorDefinition kRopeSegmentSensorDefinition = {
    &GetSensorMaskId<RopeSensorMask>, &g_uRopeSegmentSensor, kRopeSegmentSensorTokens, kRopeSegmentSensorHandlers, nullptr};

constexpr SensorTokenBinding kRopeGrubSensorTokens[] = {
    {"Landscape", 0}, {"Obstacle", 1}, {"Grub", 2}, {"Crate", 3}, {"Barrel", 4}, {"Payload", 5}
};
// Answers landscape, obstacle and barrel. Grub (2), Crate (3) and Payload (5) are bound without a
// handler, unlike the segment sensor, which handles Grub and Payload.
constexpr SensorHandlerBinding kRopeGrubSensorHandlers[] = {
    {&RopeGrubHandler, Code(0) | Code(1) | Code(4)},
};
constexpr SensorDefinition kRopeGrubSensorDefinition = {
    &GetSensorMaskId<RopeSensorMask>, &g_uRopeGrubSensor, kRopeGrubSensorTokens, kRopeGrubSensorHandlers, nullptr};

// Nothing is bound with -1, so it has no response code and the handler loop passes over it.
constexpr SensorTokenBinding kPayloadSensorTokens[] = {
    {"Landscape", 0}, {"Grub", 1}, {"Payload", 2}, {"Obstacle", 3}, {"ActiveGrub", 4}, {"Barrel", 5},
    {"CavernBorderL", 6}, {"CavernBorderR", 7}, {"CavernBorderT", 8}, {"Nothing", -1}
};
// Payload (2) and Barrel (5) are missing from this set, so those two tokens get their codes but
// not PayloadHandler.
constexpr SensorHandlerBinding kPayloadSensorHandlers[] = {
    {&PayloadHandler, Code(0) | Code(1) | Code(3) | Code(4) | Code(6) | Code(7) | Code(8)},
};
constexpr SensorDefinition kPayloadSensorDefinition = {
    &GetSensorMaskId<PayloadSensorMask>, &g_uPayloadSensor, kPayloadSensorTokens, kPayloadSensorHandlers, nullptr};

// The five codes equal the first five of the payload sensor; only the handler differs, and Payload
// (2) is again without one.
constexpr SensorTokenBinding kPayloadBunkerBusterSensorTokens[] = {
    {"Landscape", 0}, {"Grub", 1}, {"Payload", 2}, {"Obstacle", 3}, {"ActiveGrub", 4}
};
constexpr SensorHandlerBinding kPayloadBunkerBusterSensorHandlers[] = {
    {&BunkerBusterHandler, Code(0) | Code(1) | Code(3) | Code(4)},
};
// Shares PayloadSensorMask with the payload and poison payload kinds.
constexpr SensorDefinition kPayloadBunkerBusterSensorDefinition = {
    &GetSensorMaskId<PayloadSensorMask>, &g_uPayloadBunkerBusterSensor, kPayloadBunkerBusterSensorTokens, kPayloadBunkerBusterSensorHandlers, nullptr};

// Codes 0 to 5 agree with the payload sensor, but from 6 on they part: 6 is Gravestone here and
// CavernBorderL there. A handler that reads codes cannot be moved between the two kinds unchanged.
constexpr SensorTokenBinding kPayloadMonolithSensorTokens[] = {
    {"Landscape", 0}, {"Grub", 1}, {"Payload", 2}, {"Obstacle", 3}, {"ActiveGrub", 4}, {"Barrel", 5},
    {"Gravestone", 6}, {"Crate", 7}, {"Mine", 8}
};
// Barrel (5) and Crate (7) are left out, which is why the codes are listed one by one and not as a
// range.
constexpr SensorHandlerBinding kPayloadMonolithSensorHandlers[] = {
    {&ReportAndConsume, Code(0) | Code(1) | Code(2) | Code(3) | Code(4) | Code(6) | Code(8)},
};
constexpr SensorDefinition kPayloadMonolithSensorDefinition = {
    &GetSensorMaskId<MonolithSensorMask>, &g_uPayloadMonolithSensor, kPayloadMonolithSensorTokens, kPayloadMonolithSensorHandlers, nullptr};

// The code is the alliance's number less one, so Alliance3Grub reports 2. The sentry gun sensor
// numbers its alliances the same way.
constexpr SensorTokenBinding kTriggerSensorTokens[] = {
    {"Alliance1Grub", 0}, {"Alliance2Grub", 1}, {"Alliance3Grub", 2}, {"Alliance4Grub", 3}
};
constexpr SensorHandlerBinding kTriggerSensorHandlers[] = {
    {&ReportAndConsume, Codes(0, 3)},
};
constexpr SensorDefinition kTriggerSensorDefinition = {
    &GetSensorMaskId<TriggerSensorMask>, &g_uTriggerSensor, kTriggerSensorTokens, kTriggerSensorHandlers, nullptr};

// The kind's own set-up binds its tokens and installs its handler.
constexpr SensorDefinition kExplosionSensorDefinition = {
    &GetSensorMaskId<ExplosionSensorMask>, &g_uExplosionSensor, {}, {}, &PhysicsMan::RegisterExplosionSensor};

constexpr SensorTokenBinding kMeleeSensorTokens[] = {
    {"Grub", 0}, {"ValidTarget", 1}, {"InvalidTarget", 2}, {"Landscape", 3}, {"CavernBorderL", 4},
    {"CavernBorderR", 5}, {"CavernBorderT", 6}, {"Object", 7}, {"Flame", 8}
};
// One handler takes all nine codes, valid and invalid targets alike, so telling them apart is not
// done by the choice of handler.
constexpr SensorHandlerBinding kMeleeSensorHandlers[] = {
    {&ReportAndResolve, Codes(0, 8)},
};
constexpr SensorDefinition kMeleeSensorDefinition = {
    &GetSensorMaskId<MeleeSensorMask>, &g_uMeleeSensor, kMeleeSensorTokens, kMeleeSensorHandlers, nullptr};

constexpr SensorTokenBinding kGraveDiggerSensorTokens[] = {
    {"Gravestone", 0}
};
constexpr SensorHandlerBinding kGraveDiggerSensorHandlers[] = {
    {&ReportAndResolve, Code(0)},
};
constexpr SensorDefinition kGraveDiggerSensorDefinition = {
    &GetSensorMaskId<GraveDiggerSensorMask>, &g_uGraveDiggerSensor, kGraveDiggerSensorTokens, kGraveDiggerSensorHandlers, nullptr};

constexpr SensorTokenBinding kWrenchSensorTokens[] = {
    {"Damageable", 0}, {"Repairable", 1}, {"Obstacle", 2}, {"Landscape", 3}, {"InvalidTarget", 4}
};
// InvalidTarget (4) is inside the range, so it is handled like the other tokens of this kind.
constexpr SensorHandlerBinding kWrenchSensorHandlers[] = {
    {&ReportAndResolve, Codes(0, 4)},
};
constexpr SensorDefinition kWrenchSensorDefinition = {
    &GetSensorMaskId<WrenchSensorMask>, &g_uWrenchSensor, kWrenchSensorTokens, kWrenchSensorHandlers, nullptr};

// Bound with codes but with no handler table, as for the chain and shot scoring kinds.
constexpr SensorTokenBinding kDirectFireSensorTokens[] = {
    {"Grub", 0}, {"ActiveGrub", 1}, {"Object", 2}, {"Landscape", 3}, {"Obstacle", 4}
};
constexpr SensorDefinition kDirectFireSensorDefinition = {
    &GetSensorMaskId<DirectFireSensorMask>, &g_uDirectFireSensor, kDirectFireSensorTokens, {}, nullptr};

constexpr SensorTokenBinding kCrateSensorTokens[] = {
    {"Landscape", 0}, {"Obstacle", 1}, {"PayloadObstacle", 2}, {"Destroy", 3}, {"Collect", 4}, {"Grub", 5}
};
// Here the code picks the handler: being destroyed, collected, or touched by a grub each has its
// own function, and a payload obstacle is kept apart from an ordinary one. Landscape and Obstacle
// share OnCrateObstacle.
constexpr SensorHandlerBinding kCrateSensorHandlers[] = {
    {&OnCrateObstacle, Code(0) | Code(1)},
    {&OnCratePayloadObstacle, Code(2)},
    {&OnCrateDestroy, Code(3)},
    {&OnCrateCollect, Code(4)},
    {&OnCrateGrub, Code(5)},
};
constexpr SensorDefinition kCrateSensorDefinition = {
    &GetSensorMaskId<CrateSensorMask>, &g_uCrateSensor, kCrateSensorTokens, kCrateSensorHandlers, nullptr};

constexpr SensorTokenBinding kStrikeSensorTokens[] = {
    {"DestroyTarget", 0}, {"DeductHealth", 1}, {"ResurrectTarget", 2}, {"StrikeTarget", 3}
};
// All four outcomes go to the same general handler, so the code is what distinguishes them.
constexpr SensorHandlerBinding kStrikeSensorHandlers[] = {
    {&ReportAndConsume, Codes(0, 3)},
};
constexpr SensorDefinition kStrikeSensorDefinition = {
    &GetSensorMaskId<StrikeSensorMask>, &g_uStrikeSensor, kStrikeSensorTokens, kStrikeSensorHandlers, nullptr};

constexpr SensorTokenBinding kKamikazeSensorTokens[] = {
    {"Landscape", 0}, {"Pushable", 1}, {"NotPushable", 2}
};
// Pushable and not pushable targets reach the same handler as the landscape.
constexpr SensorHandlerBinding kKamikazeSensorHandlers[] = {
    {&KamikazeHandler, Codes(0, 2)},
};
constexpr SensorDefinition kKamikazeSensorDefinition = {
    &GetSensorMaskId<KamikazeSensorMask>, &g_uKamikazeSensor, kKamikazeSensorTokens, kKamikazeSensorHandlers, nullptr};

constexpr SensorTokenBinding kTelekinesisSensorTokens[] = {
    {"Landscape", 0}, {"Object", 1}, {"Obstacle", 2}
};
// Only Object (1) has a handler of its own. It lies between the two codes of the first row, so
// that row cannot be written as a range.
constexpr SensorHandlerBinding kTelekinesisSensorHandlers[] = {
    {&ReportAndConsume, Code(0) | Code(2)},
    {&TelekinesisObjectHandler, Code(1)},
};
constexpr SensorDefinition kTelekinesisSensorDefinition = {
    &GetSensorMaskId<TelekinesisSensorMask>, &g_uTelekinesisSensor, kTelekinesisSensorTokens, kTelekinesisSensorHandlers, nullptr};

constexpr SensorTokenBinding kPneumaticDrillSensorTokens[] = {
    {"Damageable", 0}, {"NotDamageable", 1}
};
constexpr SensorHandlerBinding kPneumaticDrillSensorHandlers[] = {
    {&ReportAndConsume, Code(0) | Code(1)},
};
constexpr SensorDefinition kPneumaticDrillSensorDefinition = {
    &GetSensorMaskId<PneumaticDrillSensorMask>, &g_uPneumaticDrillSensor, kPneumaticDrillSensorTokens, kPneumaticDrillSensorHandlers, nullptr};

// The codes run from 0 to 18 without a gap, and the handler range below depends on that. Up to
// Crate (13) they match the teleport gun's table; after it they differ, with Object 15 here and 14
// there.
constexpr SensorTokenBinding kLocationExplorerTokens[] = {
    {"Grub", 0}, {"ActiveGrub", 1}, {"Landscape", 2}, {"CavernBorderL", 3}, {"CavernBorderR", 4},
    {"CavernBorderT", 5}, {"Dynamite", 6}, {"Magnet", 7}, {"GrubCharm", 8}, {"PlugHole", 9}, {"Mine", 10},
    {"SentryGun", 11}, {"Barrel", 12}, {"Crate", 13}, {"Gravestone", 14}, {"Object", 15}, {"Trigger", 16},
    {"NoCrateTrigger", 17}, {"EscapingPayload", 18}
};
// A new token with code 19 would be bound but not handled until this range is widened.
constexpr SensorHandlerBinding kLocationExplorerHandlers[] = {
    {&OnLocationFind, Codes(0, 18)},
};
constexpr SensorDefinition kLocationExplorerDefinition = {
    &GetSensorMaskId<LocationExplorerMask>, &g_uLocationExplorer, kLocationExplorerTokens, kLocationExplorerHandlers, nullptr};

// The kind's own set-up binds its tokens and installs its handler.
constexpr SensorDefinition kGrubOverlapExplorerDefinition = {
    &GetSensorMaskId<GrubOverlapExplorerMask>, &g_uGrubOverlapExplorer, {}, {}, &GrubOverlapExplorer::Setup};

constexpr SensorTokenBinding kAIVicinityExplorerTokens[] = {
    {"Grub", 0}, {"Dynamite", 1}, {"Girder", 2}, {"Magnet", 3}, {"GrubCharm", 4}, {"Mine", 5}, {"SentryGun", 6},
    {"Barrel", 7}, {"Object", 8}, {"Flame", 9}, {"WeaponCrate", 10}, {"UtilityCrate", 11}, {"HealthCrate", 12},
    {"CoinCrate", 13}, {"Gravestone", 14}
};
// Covers the table's fifteen tokens: Codes(0, 14) is 32768 - 1 = 32767, the bits 0 to 14.
constexpr SensorHandlerBinding kAIVicinityExplorerHandlers[] = {
    {&OnAIVicinityFind, Codes(0, 14)},
};
constexpr SensorDefinition kAIVicinityExplorerDefinition = {
    &GetSensorMaskId<AIVicinityExplorerMask>, &g_uAIVicinityExplorer, kAIVicinityExplorerTokens, kAIVicinityExplorerHandlers, nullptr};

// An explorer in the catalogue below, but unlike the other explorers it has neither a handler
// table nor a set-up of its own.
constexpr SensorTokenBinding kTailRaycheckSensorTokens[] = {
    {"Grub", 0}, {"Gravestone", 1}, {"Object", 2}, {"Landscape", 3}, {"Payload", 4}
};
constexpr SensorDefinition kTailRaycheckSensorDefinition = {
    &GetSensorMaskId<TailRaycheckSensorMask>, &g_uTailRaycheckSensor, kTailRaycheckSensorTokens, {}, nullptr};

constexpr SensorTokenBinding kFlameSensorTokens[] = {
    {"Obstacle", 0}, {"PushableDamageTarget", 1}, {"UnpushableDamageTarget", 2}, {"Flame", 3}
};
// The two damage target codes share a handler; Flame (3) is bound without one.
constexpr SensorHandlerBinding kFlameSensorHandlers[] = {
    {&FlameObstacleHandler, Code(0)},
    {&FlameTargetHandler, Code(1) | Code(2)},
};
constexpr SensorDefinition kFlameSensorDefinition = {
    &GetSensorMaskId<FlameSensorMask>, &g_uFlameSensor, kFlameSensorTokens, kFlameSensorHandlers, nullptr};

// Obstacle keeps code 3, its code in the payload sensor's table, so 1 and 2 go unused. The kind
// has the payload mask too but installs no handler.
constexpr SensorTokenBinding kPoisonPayloadSensorTokens[] = {
    {"Landscape", 0}, {"Obstacle", 3}
};
constexpr SensorDefinition kPoisonPayloadSensorDefinition = {
    &GetSensorMaskId<PayloadSensorMask>, &g_uPoisonPayloadSensor, kPoisonPayloadSensorTokens, {}, nullptr};

constexpr SensorTokenBinding kPoisonBombSensorTokens[] = {
    {"Landscape", 0}
};
// Of the two poison kinds this is the one with a handler, and landscape is its only token.
constexpr SensorHandlerBinding kPoisonBombSensorHandlers[] = {
    {&ReportAndConsume, Code(0)},
};
constexpr SensorDefinition kPoisonBombSensorDefinition = {
    &GetSensorMaskId<PoisonBombSensorMask>, &g_uPoisonBombSensor, kPoisonBombSensorTokens, kPoisonBombSensorHandlers, nullptr};

constexpr SensorTokenBinding kUFOSensorTokens[] = {
    {"Teleportable", 0}
};
constexpr SensorHandlerBinding kUFOSensorHandlers[] = {
    {&TeleportableHandler, Code(0)},
};
constexpr SensorDefinition kUFOSensorDefinition = {
    &GetSensorMaskId<UFOSensorMask>, &g_uUFOSensor, kUFOSensorTokens, kUFOSensorHandlers, nullptr};

// The counterpart of the UFO sensor for ray casts: its own mask and token, and no handler.
constexpr SensorTokenBinding kUFORayCastSensorTokens[] = {
    {"Collidable", 0}
};
constexpr SensorDefinition kUFORayCastSensorDefinition = {
    &GetSensorMaskId<UFORayCastSensorMask>, &g_uUFORayCastSensor, kUFORayCastSensorTokens, {}, nullptr};

// Seven codes and no handler; the payload kinds of this table, Grenade, Mine and Payload, keep
// separate codes.
constexpr SensorTokenBinding kSoundInteractionSensorTokens[] = {
    {"PhysicsObject", 0}, {"Grub", 1}, {"Landscape", 2}, {"Grenade", 3}, {"Mine", 4}, {"Payload", 5}, {"Melee", 6}
};
constexpr SensorDefinition kSoundInteractionSensorDefinition = {
    &GetSensorMaskId<SoundInteractionMask>, &g_uSoundInteractionSensor, kSoundInteractionSensorTokens, {}, nullptr};

constexpr SensorTokenBinding kSentryGunSensorTokens[] = {
    {"Alliance1Grub", 0}, {"Alliance2Grub", 1}, {"Alliance3Grub", 2}, {"Alliance4Grub", 3}, {"Obstacle", 4}
};
// The four alliances go to the targeting handler, which can tell them apart only by token or code,
// while an obstacle takes the general one.
constexpr SensorHandlerBinding kSentryGunSensorHandlers[] = {
    {&SentryGunTargetHandler, Codes(0, 3)},
    {&ReportAndConsume, Code(4)},
};
constexpr SensorDefinition kSentryGunSensorDefinition = {
    &GetSensorMaskId<SentryGunSensorMask>, &g_uSentryGunSensor, kSentryGunSensorTokens, kSentryGunSensorHandlers, nullptr};

// Eighteen codes, 0 to 17, plus Nothing with -1, which has no response. There is no handler table,
// so this kind is tokens and mask only.
constexpr SensorTokenBinding kAISensorTokens[] = {
    {"Landscape", 0}, {"Grub", 1}, {"Gravestone", 2}, {"Payload", 3}, {"Object", 4}, {"PhysicsObject", 5},
    {"HealthCrate", 6}, {"WeaponCrate", 7}, {"UtilityCrate", 8}, {"CoinCrate", 9}, {"UnlockCrate", 10},
    {"CrateCollectionBot", 11}, {"CrateDestructionBot", 12}, {"CrateInteractionBot", 13},
    {"BarrelDestructionBot", 14}, {"ActiveGrub", 15}, {"Barrel", 16}, {"SentryGun", 17}, {"Nothing", -1}
};
constexpr SensorDefinition kAISensorDefinition = {
    &GetSensorMaskId<AISensorMask>, &g_uAISensor, kAISensorTokens, {}, nullptr};

// Codes 0 to 2 describe what happens on impact, 3 to 8 the crate to collect. The barrel bot table
// below has the same first two codes.
constexpr SensorTokenBinding kCrateBotSensorTokens[] = {
    {"DestroyOnImpact", 0}, {"PersistAfterImpact", 1}, {"PersistAfterImpactDelayDestroyCrate", 2},
    {"CollectHealthCrate", 3}, {"CollectWeaponCrate", 4}, {"CollectUtilityCrate", 5}, {"CollectCoinCrate", 6},
    {"CollectUnlockCrate", 7}, {"CollectVitalCrate", 8}
};
constexpr SensorDefinition kCrateBotSensorDefinition = {
    &GetSensorMaskId<CrateBotMask>, &g_uCrateBotSensor, kCrateBotSensorTokens, {}, nullptr};

constexpr SensorTokenBinding kGrubInteractionSensorTokens[] = {
    {"ActiveGrub", 0}, {"Grub", 1}, {"ExplosiveObject", 2}, {"PoisonousObject", 3}, {"WaterObject", 4}
};
// The active grub and other grubs share one handler. Codes(2, 4) gives the second the three object
// tokens.
constexpr SensorHandlerBinding kGrubInteractionSensorHandlers[] = {
    {&GrubTouchGrubHandler, Code(0) | Code(1)},
    {&GrubTouchObjectHandler, Codes(2, 4)},
};
constexpr SensorDefinition kGrubInteractionSensorDefinition = {
    &GetSensorMaskId<GrubInteractionSensorMask>, &g_uGrubInteractionSensor, kGrubInteractionSensorTokens, kGrubInteractionSensorHandlers, nullptr};

constexpr SensorTokenBinding kBarrelSensorTokens[] = {
    {"Gravestone", 0}, {"Obstacle", 1}, {"Payload", 2}, {"Destroy", 3}
};
// The barrel borrows the gravestone sensor's handlers, so changing those changes barrels as well.
// Gravestone (0) is bound without a handler.
constexpr SensorHandlerBinding kBarrelSensorHandlers[] = {
    {&GravestoneSensor::OnObstacle, Code(1)},
    {&GravestoneSensor::OnPayload, Code(2)},
    {&GravestoneSensor::OnDestroy, Code(3)},
};
constexpr SensorDefinition kBarrelSensorDefinition = {
    &GetSensorMaskId<BarrelSensorMask>, &g_uBarrelSensor, kBarrelSensorTokens, kBarrelSensorHandlers, nullptr};

constexpr SensorTokenBinding kBarrelBotSensorTokens[] = {
    {"DestroyOnImpact", 0}, {"PersistAfterImpact", 1}, {"PersistAfterImpactDelayDestroyBarrel", 2}
};
constexpr SensorDefinition kBarrelBotSensorDefinition = {
    &GetSensorMaskId<BarrelBotMask>, &g_uBarrelBotSensor, kBarrelBotSensorTokens, {}, nullptr};

constexpr SensorTokenBinding kMagnetSensorTokens[] = {
    {"MagneticPayload", 0}, {"Ignore", 1}
};
// Ignore (1) is left out, so it has a code but MagnetHandler is not set on it.
constexpr SensorHandlerBinding kMagnetSensorHandlers[] = {
    {&MagnetHandler, Code(0)},
};
constexpr SensorDefinition kMagnetSensorDefinition = {
    &GetSensorMaskId<MagnetSensorMask>, &g_uMagnetSensor, kMagnetSensorTokens, kMagnetSensorHandlers, nullptr};

// A single token and no handler.
constexpr SensorTokenBinding kRandomCrateDropSensorTokens[] = {
    {"Obstacle", 0}
};
constexpr SensorDefinition kRandomCrateDropSensorDefinition = {
    &GetSensorMaskId<RandomCrateDropSensorMask>, &g_uRandomCrateDropSensor, kRandomCrateDropSensorTokens, {}, nullptr};

constexpr SensorTokenBinding kTeleportGunSensorTokens[] = {
    {"Grub", 0}, {"ActiveGrub", 1}, {"Landscape", 2}, {"CavernBorderL", 3}, {"CavernBorderR", 4},
    {"CavernBorderT", 5}, {"Dynamite", 6}, {"Magnet", 7}, {"GrubCharm", 8}, {"PlugHole", 9}, {"Mine", 10},
    {"SentryGun", 11}, {"Barrel", 12}, {"Crate", 13}, {"Object", 14}, {"EscapingPayload", 15}
};
// Covers the whole table, codes 0 to 15. The last codes are not those of the location explorer:
// EscapingPayload is 15 here and 18 there.
constexpr SensorHandlerBinding kTeleportGunSensorHandlers[] = {
    {&ReportAndConsume, Codes(0, 15)},
};
constexpr SensorDefinition kTeleportGunSensorDefinition = {
    &GetSensorMaskId<TeleportGunSensorMask>, &g_uTeleportGunSensor, kTeleportGunSensorTokens, kTeleportGunSensorHandlers, nullptr};

constexpr SensorTokenBinding kGrubCharmSensorTokens[] = {
    {"Grub", 0}
};
constexpr SensorHandlerBinding kGrubCharmSensorHandlers[] = {
    {&ReportAndConsume, Code(0)},
};
constexpr SensorDefinition kGrubCharmSensorDefinition = {
    &GetSensorMaskId<GrubCharmSensorMask>, &g_uGrubCharmSensor, kGrubCharmSensorTokens, kGrubCharmSensorHandlers, nullptr};

constexpr SensorTokenBinding kScriptTriggerSensorTokens[] = {
    {"Grub", 0}, {"ActiveGrub", 1}
};
// Uses ReportAndResolve, as melee, wrench and grave digger do, where the grub charm sensor above
// uses ReportAndConsume.
constexpr SensorHandlerBinding kScriptTriggerSensorHandlers[] = {
    {&ReportAndResolve, Code(0) | Code(1)},
};
constexpr SensorDefinition kScriptTriggerSensorDefinition = {
    &GetSensorMaskId<ScriptTriggerSensorMask>, &g_uScriptTriggerSensor, kScriptTriggerSensorTokens, kScriptTriggerSensorHandlers, nullptr};

constexpr SensorTokenBinding kLandEditorSensorTokens[] = {
    {"Obstacle", 0}, {"Landscape", 1}, {"Probe", 2}
};
// Probe (2) is bound but not handled; obstacle and landscape share the handler.
constexpr SensorHandlerBinding kLandEditorSensorHandlers[] = {
    {&ReportAndConsume, Code(0) | Code(1)},
};
constexpr SensorDefinition kLandEditorSensorDefinition = {
    &GetSensorMaskId<LandEditorSensorMask>, &g_uLandEditorSensor, kLandEditorSensorTokens, kLandEditorSensorHandlers, nullptr};

// One row per kind: its name, its sensor type and the function that defines it. Location, grub
// overlap, AI vicinity and tail raycheck are explorers, the others contact sensors. A new kind
// needs an id variable, a definition and a row here; without the row its define function is not
// reachable through the catalogue.
constexpr SensorKind kSensorKinds[] = {
    {"NullSensor", kSensorType_Contact, &DefineSensorKind<kNullSensorDefinition>},
    {"ShapeShifterSensor", kSensorType_Contact, &DefineSensorKind<kShapeShifterSensorDefinition>},
    {"GrubSensor", kSensorType_Contact, &DefineSensorKind<kGrubSensorDefinition>},
    {"PhysicsObjectSensor", kSensorType_Contact, &DefineSensorKind<kPhysicsObjectSensorDefinition>},
    {"ChainSensor", kSensorType_Contact, &DefineSensorKind<kChainSensorDefinition>},
    {"AIShotScoringSensor", kSensorType_Contact, &DefineSensorKind<kAIShotScoringSensorDefinition>},
    {"RopeSegmentSensor", kSensorType_Contact, &DefineSensorKind<kRopeSegmentSensorDefinition>},
    {"RopeGrubSensor", kSensorType_Contact, &DefineSensorKind<kRopeGrubSensorDefinition>},
    {"PayloadSensor", kSensorType_Contact, &DefineSensorKind<kPayloadSensorDefinition>},
    {"PayloadBunkerBusterSensor", kSensorType_Contact, &DefineSensorKind<kPayloadBunkerBusterSensorDefinition>},
    {"PayloadMonolithSensor", kSensorType_Contact, &DefineSensorKind<kPayloadMonolithSensorDefinition>},
    {"TriggerSensor", kSensorType_Contact, &DefineSensorKind<kTriggerSensorDefinition>},
    {"ExplosionSensor", kSensorType_Contact, &DefineSensorKind<kExplosionSensorDefinition>},
    {"MeleeSensor", kSensorType_Contact, &DefineSensorKind<kMeleeSensorDefinition>},
    {"GraveDiggerSensor", kSensorType_Contact, &DefineSensorKind<kGraveDiggerSensorDefinition>},
    {"WrenchSensor", kSensorType_Contact, &DefineSensorKind<kWrenchSensorDefinition>},
    {"DirectFireSensor", kSensorType_Contact, &DefineSensorKind<kDirectFireSensorDefinition>},
    {"CrateSensor", kSensorType_Contact, &DefineSensorKind<kCrateSensorDefinition>},
    {"StrikeSensor", kSensorType_Contact, &DefineSensorKind<kStrikeSensorDefinition>},
    {"KamikazeSensor", kSensorType_Contact, &DefineSensorKind<kKamikazeSensorDefinition>},
    {"TelekinesisSensor", kSensorType_Contact, &DefineSensorKind<kTelekinesisSensorDefinition>},
    {"PneumaticDrillSensor", kSensorType_Contact, &DefineSensorKind<kPneumaticDrillSensorDefinition>},
    {"LocationExplorer", kSensorType_Explorer, &DefineSensorKind<kLocationExplorerDefinition>},
    {"GrubOverlapExplorer", kSensorType_Explorer, &DefineSensorKind<kGrubOverlapExplorerDefinition>},
    {"AIVicinityExplorer", kSensorType_Explorer, &DefineSensorKind<kAIVicinityExplorerDefinition>},
    {"TailRaycheckSensor", kSensorType_Explorer, &DefineSensorKind<kTailRaycheckSensorDefinition>},
    {"FlameSensor", kSensorType_Contact, &DefineSensorKind<kFlameSensorDefinition>},
    {"PoisonPayloadSensor", kSensorType_Contact, &DefineSensorKind<kPoisonPayloadSensorDefinition>},
    {"PoisonBombSensor", kSensorType_Contact, &DefineSensorKind<kPoisonBombSensorDefinition>},
    {"UFOSensor", kSensorType_Contact, &DefineSensorKind<kUFOSensorDefinition>},
    {"UFORayCastSensor", kSensorType_Contact, &DefineSensorKind<kUFORayCastSensorDefinition>},
    {"SoundInteractionSensor", kSensorType_Contact, &DefineSensorKind<kSoundInteractionSensorDefinition>},
    {"SentryGunSensor", kSensorType_Contact, &DefineSensorKind<kSentryGunSensorDefinition>},
    {"AISensor", kSensorType_Contact, &DefineSensorKind<kAISensorDefinition>},
    {"CrateBotSensor", kSensorType_Contact, &DefineSensorKind<kCrateBotSensorDefinition>},
    {"GrubInteractionSensor", kSensorType_Contact, &DefineSensorKind<kGrubInteractionSensorDefinition>},
    {"BarrelSensor", kSensorType_Contact, &DefineSensorKind<kBarrelSensorDefinition>},
    {"BarrelBotSensor", kSensorType_Contact, &DefineSensorKind<kBarrelBotSensorDefinition>},
    {"MagnetSensor", kSensorType_Contact, &DefineSensorKind<kMagnetSensorDefinition>},
    {"RandomCrateDropSensor", kSensorType_Contact, &DefineSensorKind<kRandomCrateDropSensorDefinition>},
    {"TeleportGunSensor", kSensorType_Contact, &DefineSensorKind<kTeleportGunSensorDefinition>},
    {"GrubCharmSensor", kSensorType_Contact, &DefineSensorKind<kGrubCharmSensorDefinition>},
    {"ScriptTriggerSensor", kSensorType_Contact, &DefineSensorKind<kScriptTriggerSensorDefinition>},
    {"LandEditorSensor", kSensorType_Contact, &DefineSensorKind<kLandEditorSensorDefinition>},
};

}  // namespace

// Answers the same catalogue on every call, so callers may keep the reference.
const SensorCatalogue& GetSensorCatalogue()
{
    // Built on the first call and then kept. It points at the constant table, and the length is
    // worked out from the array's size, so an added row is counted without further change.
    static const SensorCatalogue catalogue = {kSensorKinds, sizeof(kSensorKinds) / sizeof(kSensorKinds[0])};
    return catalogue;
}
