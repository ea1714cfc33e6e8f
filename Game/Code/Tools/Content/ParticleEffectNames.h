#pragma once
// The particle effect names the game plays, gathered where they are written, so that the lint can
// fail a name that no bundle holds:
//   - the game's code (Game/Code/Main/Src, tests left out): every text written as an effect name,
//     "...FX" with at most one digit after it, except the tuning keys a reader is handed
//     (ReadTweak("FireFX", ...)) and the sound banks; any text handed straight to PlayEffect or
//     CreateParticleEffect; the splash names the water manager builds ("SplashFX%sSmall") once
//     for each barrier type of the shipped themes;
//   - the data (the equipment files, the game options and the themes): every entry whose key ends
//     in "FX", "Effect" or "Particle" (a locator's does not) and whose value is not empty.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct PlayedEffectName
{
    std::string name;
    std::string file;  // relative to the tree it was found in
    uint32_t uLine = 0;
};

// The names the sources below the code folder play, their files named from the root; the formats
// of names ("%s") expanded with each of the substitutes.
std::vector<PlayedEffectName> FindCodeEffectNames(const std::filesystem::path& codeFolder,
                                                  const std::filesystem::path& root,
                                                  const std::vector<std::string>& substitutes);
// The effect names of one configuration-tree text (file names the text in what is found).
std::vector<PlayedEffectName> FindDataEffectNames(const std::string& text, const std::string& file);
// The values of the entries of that key anywhere in the text ("BarrierType").
std::vector<std::string> FindDataValues(const std::string& text, const std::string& file, const char* pszKey);

// Reports each name of the content tree and the code beside it that is not among the held names,
// with its file and line; answers how many it reported.
uint32_t CheckPlayedEffectNames(const std::filesystem::path& content, const std::vector<std::string>& held);
