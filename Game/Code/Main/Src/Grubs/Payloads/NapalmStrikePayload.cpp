/*
 * Launches a bomblet as a time bomb; only the strike's last one, if its launch succeeds, adds the
 * sound and the airstrike speech.
 */
#include "Grubs/Payloads/NapalmStrikePayload.h"

#include "Grubs/Payloads/PayloadClassIds.h"

GRUBS_IMPLEMENT_TASK_CLASS(NapalmStrikePayload, TimeBombPayload, XEntityClass, &CLSID_NapalmStrikePayload);

bool NapalmStrikePayload::Launch(const PayloadParams& record)
{
    if (!TimeBombPayload::Launch(record)) return false;
    if (!IsLastOfStrike()) return true;
    PlayAtTurnPosition("SoundBankGame_NAPALM_FIRE");
    NearestSaysAirstrike(record.m_Position);
    return true;
}
