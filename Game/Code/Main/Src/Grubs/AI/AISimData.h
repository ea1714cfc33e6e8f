#pragma once
// What the simulation of one candidate shot records: where its payload went, how far it flew,
// where it first touched something, and the times the shot search needs to repeat it for real.
// The AI's simulation payloads (AIPayloadMan::UpdateSimPayloads) write it step by step; the shot
// search sets the target, the proximity radius and the walking animal's detonation time first.
// It lives in memory only, for the length of one think step.

#include "XMath/XVector2.h"

#include <cstdint>

struct AISimData
{
    XVector2f m_vEndPosition = {0.0f, 0.0f};
    XVector2f m_vTargetPosition = {0.0f, 0.0f};
    // Milliseconds simulated so far, 33 a step.
    uint32_t m_uSimTime = 0;
    // The walking animal goes off at this simulated time.
    uint32_t m_uDetonationTime = 0;
    float m_fFlightLength = 0.0f;
    uint8_t m_bFirstContact = 0;
    XVector2f m_vFirstContactPosition = {0.0f, 0.0f};
    float m_fLastDistanceSq = 0.0f;
    // A grenade passing the target within this radius goes off as it moves away again; 0: never.
    float m_fProximityRadius = 0.0f;
    // When that grenade went off.
    uint32_t m_uGrenadeDetonationTime = 0;
};
