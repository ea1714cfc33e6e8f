#pragma once
// The time the creatures run on: the game clock (ms), or the AI's simulation clock while the AI
// simulates a shot (g_SimulationMode), so that a simulated creature times its clips and delays
// on the simulation's own clock.

#include <cstdint>

uint32_t GrubClock();
