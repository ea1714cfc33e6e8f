#pragma once
// The levels build-time sound is brought to, by the category of the event description that plays
// it: each category has a loudness (the root mean square of a sound's loudest 400 ms) and a peak it
// never passes, so that no event clips and effects, speech, music and surroundings keep their
// balance in the mix.

#include "Content/SoundSamples.h"

#include <cstdint>
#include <string>

struct SoundLevelTarget
{
    const char* pszCategory;  // the description's category name
    float fLoudness;
    float fPeak;
};

// The categories a sound may be made for are, in order: "SFX", "Frontend", "AmbientEffect",
// "Music", "Speech".
// The target of a category's index (the last for one past them).
const SoundLevelTarget& GetSoundLevelTarget(uint32_t uCategory);
// The index of the category of that name; false when it has no level.
bool FindSoundLevelTarget(const std::string& category, uint32_t& rIndex);

// Scales the sound to the category's loudness, less where its peak would pass the category's.
// A silent sound stays silent.
void BringToSoundLevel(SoundSamples& sound, uint32_t uCategory);
