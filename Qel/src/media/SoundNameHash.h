#pragma once
// The hash of a sound's or an event's name: seed 5381, then for each byte c (unsigned) hash =
// (hash x 33) XOR c, modulo 2^32. Letter case counts. The lip-sync tables name their variations
// by it and the game's repeat filters name their events by it.

#include <cstdint>

uint32_t SoundNameHash(const char* pszName);
