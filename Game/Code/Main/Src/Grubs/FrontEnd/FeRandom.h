#pragma once
// The front end's own random generator: faces, idle times and the screens' other choices draw from
// it. It is presentation only, outside the logical stream that replays depend on, and never read
// by the simulation. The front end's start seeds it once from "?MatchSeed" of the game options
// when the tree holds it (a scripted run fixes it), else from the clock; tests seed it.

#include "XBase/RandomGenerator.h"

#include <cstdint>

RandomGenerator& FeRandom();
void FeSeedRandom(uint32_t uSeed);
// The game options' "?MatchSeed" when given, else GetElapsedMilliseconds.
void FeSeedRandomAtStart();
// A whole number below n (0 for n = 0): the truncation of a fraction in [0, 1) times n.
uint32_t FeRandomBelow(uint32_t n);
