/*
 * Holds the process's one switch record, built with its defaults on the first Get.
 */
#include "Grubs/Game/GameSwitches.h"

GameSwitches& GameSwitches::Get()
{
    static GameSwitches s_switches;
    return s_switches;
}
