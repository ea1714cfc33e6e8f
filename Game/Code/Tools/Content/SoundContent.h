#pragma once
// The sound effects of the game: each recipe "audio/PC/Sfx/<Name>.sound.txt" (SoundRecipe.h)
// makes one Ogg Vorbis file per variation, "audio:/PC/Sfx/<Name><n>.ogg" (n from 1), or
// "<Name>.ogg" for a recipe of one take; recipes under "audio/PC/Sfx/Parts/" are only samples of
// others. The lint decodes each file as the game does and holds it to its recipe.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Where a shipped sound file comes from: its source (absolute) and the category it is made for.
struct SoundFileOrigin
{
    std::string source;
    std::string category;
};

// Every sound file the sound producers make from the content tree below the root, by its name
// under "audio:/PC/" ("Sfx/Explosion1.ogg").
std::map<std::string, SoundFileOrigin> ListShippedSoundFiles(const std::string& contentRoot);

// The files of a take, relative to the content root: "audio/PC/Sfx/Explosion2.ogg" for the
// second of several, "audio/PC/Sfx/Explosion.ogg" for the only one.
std::string SoundTakeOutput(const std::string& source, uint32_t uTake, uint32_t uTakes);

// The outputs of a recipe; none when it does not read (the producer tells what is wrong).
std::vector<std::string> ListSoundOutputs(const std::string& source);
bool ProduceSound(const std::string& source, const std::string& folder, std::string& error,
                  std::vector<std::string>& inputs);

// Decodes the staged take through the game's decoder: its rate, channels and length (in frames)
// are the recipe's, it is not silent and no sample passes its category's peak.
void CheckSoundTake(const char* pszName, const char* pszSource);
// The lint's report of a fault of the sound content.
void ReportSoundContentFault(const std::string& reason);
// Reports a decoded sound that is silent or peaks above its category's level.
void CheckSoundFileLevel(const char* pszName, const class XAudioSound& sound, uint32_t uCategory);
