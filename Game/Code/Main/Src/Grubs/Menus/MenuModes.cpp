/*
 * Holds the single definition of the category, 0 at program start.
 */
#include "Grubs/Menus/MenuModes.h"

uint32_t g_LeaderboardCategory = 0;
