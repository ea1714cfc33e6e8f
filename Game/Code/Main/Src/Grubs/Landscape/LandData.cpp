#include "Grubs/LandData.h"

LandData* g_LandData = nullptr;
