#pragma once
// The slots the shape emissions move: the particles made earlier in the same update, from the
// emitter's PrevLastActiveParticle + 1 (that field holds -1 as 0xFFFFFFFF) up to its last live one.

#include <algorithm>
#include <cstdint>

template <class Emitter, class Move>
void XPfxForNewParticles(Emitter& emitter, Move move)
{
    const int32_t nFirst = static_cast<int32_t>(emitter.GetPrevLastActiveParticle()) + 1;
    const int32_t nLast = std::min(emitter.TrimLastActive(), static_cast<int32_t>(emitter.Arrays().nLimit) - 1);
    for (int32_t i = std::max(nFirst, 0); i <= nLast; ++i) move(static_cast<uint32_t>(i));
}
