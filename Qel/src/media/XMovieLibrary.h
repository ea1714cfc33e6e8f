#pragma once
// The movies' part in engine start-up: the unit "XMovie" (an engine unit, after "XSound" in the
// unit order) and the registration of the movie manager, the player and the black box.

#include "media/IXMovieBlackBox.h"

#include "XBase/XAutoInit.h"

inline constexpr const char* kXMovieUnitName = "XMovie";

extern XUnit g_XMovieUnit;

void RegisterXMovieUnit();
// XMovieManager, XMoviePlayer, XMovieBlackBoxPC, in that order, behind the sound classes.
void RegisterMovieClasses();
