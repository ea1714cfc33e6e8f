/*
 * Holds the loudness and peak of each sound category and scales samples to them; a category's
 * index is its row in the table, so reordering rows changes what stored indices mean.
 */
#include "Content/SoundLevel.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr SoundLevelTarget kSoundLevelTargets[] = {
    {"SFX", 0.16f, 0.5f},
    {"Frontend", 0.08f, 0.3f},
    {"AmbientEffect", 0.05f, 0.2f},
    {"Music", 0.09f, 0.35f},
    {"Speech", 0.12f, 0.45f},
};

}  // namespace

const SoundLevelTarget& GetSoundLevelTarget(uint32_t uCategory)
{
    return kSoundLevelTargets[std::min<size_t>(uCategory, std::size(kSoundLevelTargets) - 1)];
}

bool FindSoundLevelTarget(const std::string& category, uint32_t& rIndex)
{
    for (uint32_t u = 0; u < std::size(kSoundLevelTargets); ++u) {
        if (category != kSoundLevelTargets[u].pszCategory) continue;
        rIndex = u;
        return true;
    }
    return false;
}

void BringToSoundLevel(SoundSamples& sound, uint32_t uCategory)
{
    const SoundLevelTarget& target = GetSoundLevelTarget(uCategory);
    const SoundLevels levels = MeasureSoundLevels(sound);
    if (levels.fPeak <= 0.0f) return;
    // The smaller factor wins: for "SFX", loudness 0.1 and peak 0.4 allow 1.6 and 1.25, so 1.25 is
    // used.
    const float fScale = std::min(target.fLoudness / std::max(levels.fLoudness, 1e-9f), target.fPeak / levels.fPeak);
    for (float& f : sound.samples) f *= fScale;
}
