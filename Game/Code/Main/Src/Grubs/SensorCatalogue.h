#pragma once
// The sensor kinds of the game and their mask types, in registration order (the catalogue that
// Postmaster::RegisterSensors walks).

#include "Grubs/Postmaster.h"

#include <cstdint>

// The null sensor binds no tokens: every body's response to it is -1.
enum NullSensorMask : int32_t
{
};
GRUBS_SENSOR_MASK_NAME(NullSensorMask);

// The id registration gave each kind.
extern uint32_t g_uNullSensor;
