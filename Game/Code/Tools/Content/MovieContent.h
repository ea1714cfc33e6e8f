#pragma once
// The movies the game plays at boot ("data:/Movies/Corvid.wmv", "data:/Movies/IntroMovie_ENG.wmv"),
// made from readable descriptions beside them ("content/data/Movies/<name>.movie.txt"): a frame
// size and rate and a run of shots, each a still drawn from an image recipe (Content/ImageRecipe.h)
// that fades in from black and out to black:
//
//     Movie
//     {
//         Width = 320; Height = 180; FramesPerSecond = 25;
//         Shot { Seconds = 2; FadeIn = 0.5; FadeOut = 0.5; Image { Width = 320; Height = 180; Layer { ... } } }
//     }
//
// Written with the engine's movie writer (media/XMovieWriter.h), so the decoder reads what ships;
// the ".wmv" name is the game's and says nothing of the format. Descriptions are outside input to
// the build: sizes, rates, lengths and shot counts are bounded.

#include <string>
#include <vector>

namespace MovieContentLimits {
inline constexpr unsigned kMaxSide = 1920;
inline constexpr unsigned kMaxFramesPerSecond = 60;
inline constexpr unsigned kMaxShots = 32;
inline constexpr double kMaxSeconds = 60.0;
}  // namespace MovieContentLimits

// Writes "<name>.wmv" for the source "<name>.movie.txt" into the folder; false with the reason.
bool ProduceMovie(const std::string& source, const std::string& folder, std::string& error,
                  std::vector<std::string>& inputs);

// The movie opens through the game's drives as the player opens it, its frame size is that of the
// description's frames and its first frame decodes.
void CheckMovie(const char* pszName);
