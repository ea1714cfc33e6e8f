#pragma once
// The base of the flying payloads (shells, grenades, bombs, strikes): a payload that spins the
// other way when launched to the right and updates every 33 ms. Its run is the base payload's.

#include "Grubs/Payloads/BasePayload.h"

class ProjectilePayload : public BasePayload
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    uint32_t Update(uint32_t uGameClock) override;
    // The base launch; a launch facing right (1) spins the avatar at minus "Spin".
    bool Launch(const PayloadParams& record) override;

protected:
    // The payload is not simulated by the AI.
    static bool IsSeen() { return g_SimulationMode == 0; }
    // Whether the payload is the last its watcher expects (the base launch has counted it).
    bool IsLastOfStrike() const;
    // A one-shot event at the turn's position, or at a point; nothing without the sound manager
    // or while the AI simulates.
    static void PlayAtTurnPosition(const char* pszEvent);
    static void PlayAtPoint(const char* pszEvent, const XVector2f& vPoint);
    // The strike's call-out "Airstrike", said by the creature (-1: nobody), or by the creature in
    // play nearest to the point; nothing while the AI simulates.
    static void SayAirstrike(int32_t nGrub);
    static void NearestSaysAirstrike(const XVector2f& vPoint);
};
