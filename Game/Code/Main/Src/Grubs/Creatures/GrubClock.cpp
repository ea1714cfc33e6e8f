/*
 * Reads the simulation's clock while g_SimulationMode is set and the hook exists, otherwise
 * GameClock().
 */
#include "Grubs/Creatures/GrubClock.h"

#include "Grubs/Game/GameHooks.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Physics/PhysicsDefs.h"

uint32_t GrubClock()
{
    if (g_SimulationMode) {
        if (auto pfnClock = GetGameHooks().pfnGetSimulationClock) return pfnClock();
    }
    return GameClock();
}
