#pragma once
// The sensor handlers of creatures, payloads, physics objects, ropes, flames and tools: what the
// physics step does with a contact between a body carrying the sensor (avatar A, the record's
// subject: the caller has swapped the record when needed) and a body giving one of its tokens
// (avatar B). A handler may change the record before the impulse is computed, records the contact
// as an interaction for the owner that cares, and answers true to consume the contact (no impulse;
// the intersection pass ignores the answer).
//
// Handlers keep no state: they read the record, the collision-response tables
// (CollisionResponseTables.h), the overlap lists (GrubOverlapExplorer.h) and the avatars, and
// write the record, skip marks and interactions. Records for the sound bot and the gadget mailbox
// go to the bots' avatars (SoundInteractionBot, GadgetInteractionBot); with no bot, or an avatar
// that is no longer valid, that record is skipped and nothing else changes. They run inside the
// step only.

#include "Grubs/Physics/Penetration.h"
#include "Grubs/Physics/Postmaster.h"

#include <cstdint>

// What a body is to the payload sensors.
enum PayloadSensorMask : int32_t
{
    kPSM_Landscape = 0,
    kPSM_Grub = 1,
    kPSM_Payload = 2,
    kPSM_Obstacle = 3,
    kPSM_ActiveGrub = 4,
    kPSM_Barrel = 5,
    kPSM_CavernBorderL = 6,
    kPSM_CavernBorderR = 7,
    kPSM_CavernBorderT = 8,
};
GRUBS_SENSOR_MASK_NAME(PayloadSensorMask);

// Interaction values the handlers record.
inline constexpr int32_t kIV_Contact = 0;
inline constexpr int32_t kIV_Linked = 1;            // the partner is held by a physics link
inline constexpr int32_t kIV_Knock = 2;
inline constexpr int32_t kIV_TouchedBlasted = 4;
inline constexpr int32_t kIV_OnSurface = 8;
inline constexpr int32_t kIV_LandedOnBase = 16;
inline constexpr int32_t kIV_PassedThrough = 256;

// Record on A: consume, or let the contact be resolved.
bool ReportAndConsume(Penetration& record);
bool ReportAndResolve(Penetration& record);

// Creatures.
bool GrubObstacleHandler(Penetration& record);
bool GrubBarrelHandler(Penetration& record);
bool GrubGrubHandler(Penetration& record);
bool GrubBorderLeftHandler(Penetration& record);
bool GrubBorderRightHandler(Penetration& record);
bool GrubTouchGrubHandler(Penetration& record);
bool GrubTouchObjectHandler(Penetration& record);
// The step the creature pair handlers share: no bounce off a creature below, recorded on A.
bool RecordGrubContact(Penetration& record);

// Payloads.
bool PayloadHandler(Penetration& record);
bool BunkerBusterHandler(Penetration& record);
bool MagnetHandler(Penetration& record);
bool KamikazeHandler(Penetration& record);

// Physics objects, ropes, flames and tools.
bool PhysicsObjectHandler(Penetration& record);
bool RopeSegmentHandler(Penetration& record);
bool RopeGrubHandler(Penetration& record);
bool FlameObstacleHandler(Penetration& record);
bool FlameTargetHandler(Penetration& record);
bool TelekinesisObjectHandler(Penetration& record);
bool TeleportableHandler(Penetration& record);
bool SentryGunTargetHandler(Penetration& record);
