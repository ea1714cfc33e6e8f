#pragma once
// What the simulation of one candidate shot records: the launch it repeats, where its payload
// went, how far it flew, where it first touched something, what the explosions did to whom, and
// the creature followed after the blast. The shot search fills the launch and the target; the
// AI's simulation payloads (AIPayloadMan::UpdateSimPayloads) write the flight step by step; the
// physics' damage hook (AIShotMan::OnPrediction) files what each entity would take.
// It lives in memory only, for the length of one think step.

#include "Grubs/Cameras/PeekPokeData.h"

#include "XMath/XVector2.h"

#include <cstdint>

struct AISimData
{
    static constexpr uint32_t kMaxTouched = 10;

    XVector2f m_vEndPosition = {0.0f, 0.0f};
    // The entities the candidate's explosions reached, in the order they were reached, by
    // trackable handle: an entity may end during the candidate, and its stale handle then finds
    // nothing. The first m_uNumTouched entries are in use.
    uint32_t m_uNumTouched = 0;
    TrackableHandle m_aTouched[kMaxTouched] = {};
    XVector2f m_avImpulse[kMaxTouched] = {};
    float m_afDamage[kMaxTouched] = {};
    float m_afSecondValue[kMaxTouched] = {};

    // The launch, copied from the candidate.
    XVector2f m_vStartPosition = {0.0f, 0.0f};
    XVector2f m_vTargetPosition = {0.0f, 0.0f};
    uint32_t m_EquipID = 0;
    float m_fAimAngle = 0.0f;
    float m_fPower = 0.0f;
    // 0 left, 1 right.
    uint32_t m_uFacing = 1;
    // Milliseconds; a proximity grenade writes the time it went off here.
    uint32_t m_uFuseTime = 3;

    // 0 payload in flight, 1 following the blasted creature.
    uint32_t m_uPhase = 0;
    bool m_bFollowBlast = false;
    // The creature followed after the blast (creature index, -1 none), where it was when the
    // blast took it and where it came to rest.
    int32_t m_nBlastedGrub = -1;
    XVector2f m_vBlastedLastPosition = {0.0f, 0.0f};
    XVector2f m_vBlastedRestPosition = {0.0f, 0.0f};
    // Milliseconds simulated so far, 33 a step.
    uint32_t m_uSimTime = 0;
    // The walking animal goes off at this simulated time.
    uint32_t m_uExtraC = 0;
    uint32_t m_uExtraA = 0;
    XVector2f m_vFirstContactPosition = {0.0f, 0.0f};
    uint8_t m_bFirstContact = 0;
    float m_fFlightLength = 0.0f;
    uint32_t m_uExtraB = 0;
    // A grenade passing the target within the radius goes off as it moves away again; 0: never.
    float m_fLastDistanceSq = 0.0f;
    float m_fProximityRadius = 0.0f;

    // Everything zero but the facing (right) and the fuse time (3).
    void Reset() { *this = AISimData{}; }
};
