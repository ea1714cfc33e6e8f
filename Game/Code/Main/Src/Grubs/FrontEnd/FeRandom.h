#pragma once
// The front end's own random generators: faces, idle times and the ticker draw from one, the
// choices a match takes from the other. Both are outside the logical stream that replays depend
// on, and the simulation never reads them. The front end's start seeds it once from "?MatchSeed" of the game options
// when the tree holds it (a scripted run fixes it), else from the clock; tests seed it.

#include "XBase/RandomGenerator.h"

#include <cstdint>

RandomGenerator& FeRandom();
// What a player's choices give a match (an added team's fort and looks, the landscape screen's
// draws) comes from a generator of its own. The presentation draws once a GUI pump or so (faces,
// idle times, the news ticker), and the pumps between two presses vary with the threads a walk
// waits for (the platform's save, the landscape generator): sharing one stream, a scripted walk
// built another match now and then on a busy machine.
RandomGenerator& FeChoiceRandom();
// Seeds both generators with the seed.
void FeSeedRandom(uint32_t uSeed);
// The game options' "?MatchSeed" when given, else GetElapsedMilliseconds.
void FeSeedRandomAtStart();
// A whole number below n (0 for n = 0): the truncation of a fraction in [0, 1) times n.
uint32_t FeRandomBelow(uint32_t n);
// The same, from the choices' generator.
uint32_t FeChoiceRandomBelow(uint32_t n);
