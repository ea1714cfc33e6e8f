#pragma once
// A loaded script: its checked chunk and its own globals. Fibres share it; a fibre that is still
// running when its script is freed keeps the script alive until it has unwound.

#include "QelScript/Chunk.h"
#include "QelScript/Text.h"
#include "QelScript/Value.h"

#include <cstdint>
#include <vector>

namespace QelScript {

struct Script
{
    Text name;           // as Load was given it, without ".lef"
    Chunk chunk;
    // Made once from the chunk's initial values and never resized: references and the store
    // may point at them.
    std::vector<Value> globals;
};

}  // namespace QelScript
