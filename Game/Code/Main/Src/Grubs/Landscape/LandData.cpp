/*
 * Holds the one definition of the pointer to the current land data.
 */
#include "Grubs/Landscape/LandData.h"

LandData* g_LandData = nullptr;
