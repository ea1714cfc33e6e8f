#include "Grubs/Menus/MenuModes.h"

uint32_t g_FeVersusGameMode = kFeVersusMode_DeathMatch;
uint32_t g_LeaderboardCategory = 0;
