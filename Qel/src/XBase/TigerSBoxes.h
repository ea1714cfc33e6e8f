#pragma once
// The substitution boxes of the Tiger compression function, used only by TigerHash.

#include <cstdint>

extern const uint64_t kTigerSBoxes[4][256];
