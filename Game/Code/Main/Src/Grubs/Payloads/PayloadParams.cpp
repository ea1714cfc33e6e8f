/*
 * Resets a launch record before setting its default interest, which the reset would wipe.
 */
#include "Grubs/Payloads/PayloadParams.h"

#include "Grubs/Game/GameOptions.h"

void PayloadParams::Init(PayloadParams& record)
{
    record = PayloadParams();
    record.m_DefaultInterest = GetInterestTweak("Payload");
}
