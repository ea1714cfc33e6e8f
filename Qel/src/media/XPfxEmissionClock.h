#pragma once
// How many particles an emission makes in one update, and when: the rate times the time since
// its last emission, at most the backlog of one update, at most the emitter's free slots. Shared
// by the basic and the trails emission of both families.

#include <algorithm>
#include <cmath>
#include <cstdint>

struct XPfxEmissionClock
{
    float& fLastEmit;
    float& fLastUpdate;

    // Spawns the particles due at local time u. spawn (offset) makes one particle and answers
    // whether it did; the emitter's OnParticleBorn follows each success. The offset of the first
    // is 0, each next one fOffsetStep x the interval further. A rate not above 0 makes nothing.
    template <class Emitter, class Spawn>
    void Run(float u, float fRate, Emitter& emitter, float fOffsetStep, Spawn spawn)
    {
        if (!(fRate > 0.0f)) {
            fLastUpdate = u;
            return;
        }
        const float fSinceEmit = std::max(0.0f, u - fLastEmit);
        const float fSinceUpdate = u - fLastUpdate;
        float n = std::trunc(fSinceEmit * fRate);
        if (!(n >= 0.0f)) n = 0.0f;
        const float fInterval = 1.0f / fRate;
        float fNewLastEmit = fLastEmit + n * fInterval;
        if (n > 1.0f) {
            const float s = std::min(fSinceEmit, fSinceUpdate);
            n = std::trunc(s * fRate);
            if (!(n >= 0.0f)) n = 0.0f;
            fNewLastEmit = fLastEmit + n * fInterval;
            fLastEmit = u - s;
        }
        // A huge rate could loop for ever: no more spawns than free slots.
        const int32_t nLast = emitter.TrimLastActive();
        const float fFree = static_cast<float>(static_cast<int64_t>(emitter.Arrays().nLimit) - (nLast + 1));
        if (!(n <= fFree)) n = fFree;
        const uint32_t nCount = n > 0.0f ? static_cast<uint32_t>(n) : 0;
        float fOffset = 0.0f;
        for (uint32_t k = 0; k < nCount; ++k) {
            if (!spawn(fOffset)) continue;
            fOffset += fOffsetStep * fInterval;
            fLastEmit = fNewLastEmit;
            const int32_t nSlot = emitter.TrimLastActive();
            emitter.OnParticleBorn(nSlot);
            if (emitter.GetLastEmittedParticleID() == 1) emitter.SetEmitterFirstEmit(u);
        }
        fLastUpdate = u;
    }
};
