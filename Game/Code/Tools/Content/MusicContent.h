#pragma once
// The music: each score "audio/PC/Music/<Name>.music.txt" (MusicScore.h) makes
// "audio:/PC/Music/<Name>.ogg", two channels of Ogg Vorbis. The lint decodes each piece as the
// game does: its rate and length are its score's, a looping piece lasts at least a minute and
// runs from its end into its start without a click.

#include "Content/MusicScore.h"

#include <string>
#include <vector>

namespace MusicContentLimits {
inline constexpr double kMinLoopSeconds = 60.0;
}  // namespace MusicContentLimits

bool ReadMusicScoreFile(const std::string& source, MusicScore& rScore, std::vector<std::string>* pInputs,
                        std::string& error);
bool ProduceMusic(const std::string& source, const std::string& folder, std::string& error,
                  std::vector<std::string>& inputs);
void CheckMusic(const char* pszName, const char* pszSource);
