#pragma once
// One-call platform requests of the game's code, sent through the global matron. Each builds a
// page and posts it; without a matron nothing is sent. Game thread only.

#include "QelPlatform/Gamer.h"

namespace Platform {

// Publishes the pair through the target ("TargetSetNamedValue"), which keeps the last value of
// each name; the game uses it for its presence keys.
void SetNamedValue(const char* pszName, const char* pszValue);
// The screens name the player the value is for; the platform keeps one value per name for all.
void SetNamedValue(const QelPlatform::Gamer& gamer, const char* pszName, const char* pszValue);

}  // namespace Platform
