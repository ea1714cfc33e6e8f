#pragma once
// libsox's effect chain, run in memory over build-time sound: a source of our samples, the named
// effects in order (libsox's own "synth", "lowpass", "overdrive", "echo", "reverb", "pitch", ...)
// and a sink that collects what comes out. libsox keeps global state (its options and the noise
// generator's seed), so only the content tool's one thread calls this; libsox is started on first
// use and never from the game.

#include "Content/SoundSamples.h"

#include <cstdint>
#include <string>
#include <vector>

// Runs the effects over the sound and replaces it with their output, ending in uChannels
// channels at the sound's rate (a "channels" step is added when the chain ends with another
// count). The noise effects draw from uNoiseSeed, so one seed gives one noise. False with
// "<effect>: <reason>" when libsox refuses an effect or its options.
bool RunSoxEffects(SoundSamples& sound, const std::vector<SoxEffect>& effects, uint32_t uChannels,
                   uint32_t uNoiseSeed, std::string& error);
