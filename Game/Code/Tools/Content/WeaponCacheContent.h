#pragma once
// The launch-offset cache "common:/WeaponCache.aim" from its readable source
// ("common/WeaponCache.txt"), and its check in the lint.

#include <string>
#include <vector>

// Writes "WeaponCache.aim" into the folder: for every class of the source and every equipment
// row, a fixed point (one sample, direction (0, 1)) or an aim arc (91 samples); rows the source
// does not name get one sample at (0, 0).
bool ProduceWeaponCache(const std::string& source, const std::string& folder, std::string& error,
                        std::vector<std::string>& inputs);

// The cache reads through the game's reader, with 71 rows of 1 or 91 samples for every shipped
// creature class.
void CheckWeaponCache(const char* pszName);
