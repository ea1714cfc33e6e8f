#pragma once
// The game's command-line switches. The game application's HandleOption calls HandleGameOption
// for every word of the command line and of configuration files (key before the first colon,
// value after it). Keys compare without regard to case; switches the game does not know reach
// the engine's handler (QelTaskAppBase::HandleOption), whose keys compare with case.
//
//   "/CONFIG:file"            loads the configuration file
//   "/NOMOVIES"               game option "ShowMovies" = 0
//   "/FORCESAVEONBOOT", "/AUDIOASSERT..." (any key that starts so), "/NOPLAYABLEINTRO",
//   "/NOSOUND", "/NOMUSIC"    game options "ForceSaveOnBoot", "AudioAsserts", "NoPlayableIntro",
//                             "NoSound", "NoMusic" = true
//   "/NORENDER"               the application stops rendering
//   "/LOCALE:US|EUROPE|KOREA|JAPAN"
//   "/AA:Fxaa"                anti-aliasing (anything else: none)
//   "/AmbientOcclusion:v"     on for a non-zero number, "TRUE" or "ON"; the shader define follows
//   "/LoadingScreenUpdateTime:n"
//   "/WaterComplexity:Low|High"
//   "/ShadowQuality:Off|Low|Medium|High"; the shader define follows (4 when undefined)
//   "+connect_lobby"          the next word is the lobby to join (decimal digits only)
//   "/FastLandscapeShader:n"
// The anti-aliasing, ambient occlusion, update time, water and shadow switches go on to the
// later tests (and so to the engine's handler).

#include "XBase/XString.h"

namespace QelHelp {
class QelTaskAppBase;
}

void HandleGameOption(QelHelp::QelTaskAppBase& app, const XString& key, const XString& value);
