#pragma once
// The slot operations both emitter families share, over their accessors and the arrays of the
// update (Arrays()). Live particles fill slots 0 .. the last active one without holes.

#include "XMath/XCoord.h"
#include "XMath/XVector3.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// The most particles either emitter family sizes its arrays for.
inline constexpr uint32_t kMaxPfxParticles = 100000;

// The first dead slot above the live ones, or -1 when none is left below the limits.
template <class Emitter>
int32_t PfxFindFreeSlot(Emitter& emitter)
{
    emitter.TrimLastActive();
    const XCoord4f* pPositions = emitter.GetPositions();
    const uint32_t nLimit = std::min(emitter.GetParticleLimit(), emitter.Arrays().nLimit);
    uint32_t i = static_cast<uint32_t>(emitter.GetLastActiveParticle() + 1);
    while (i < nLimit && pPositions[i].w >= 0.0f && pPositions[i].w <= 1.0f) ++i;
    return i < nLimit ? static_cast<int32_t>(i) : -1;
}

template <class Emitter>
int32_t PfxFindParticleByID(const Emitter& emitter, uint32_t uId)
{
    const int32_t nHeld = static_cast<int32_t>(std::min(emitter.GetParticleLimit(), emitter.GetParticleIDCount()));
    const int32_t nLast = std::min(emitter.GetLastActiveParticle(), nHeld - 1);
    const uint32_t* pIds = emitter.GetParticleIDs();
    for (int32_t i = 0; i <= nLast; ++i)
        if (pIds[i] == uId) return i;
    return -1;
}

template <class Emitter>
float PfxParticleAge(const Emitter& emitter, uint32_t nSlot)
{
    return nSlot < emitter.GetParticleLimit() ? emitter.GetPositions()[nSlot].w : 0.0f;
}

template <class Emitter>
XVector3f PfxParticlePosition(const Emitter& emitter, uint32_t nSlot)
{
    if (nSlot >= emitter.GetParticleLimit()) return {0.0f, 0.0f, 0.0f};
    const XCoord4f& p = emitter.GetPositions()[nSlot];
    return {p.x, p.y, p.z};
}

// The end of a pass-2 step: a particle past its life dies, the last live one takes its slot. An
// age that is no number would hold its slot for ever: it dies as an old one does.
template <class Emitter>
void PfxRetireIfDead(Emitter& emitter, int32_t i, float u)
{
    XCoord4f& p = emitter.Arrays().pPositions[i];
    if (std::isnan(p.w)) p.w = 1.1f;
    if (!(p.w > 1.0f)) return;
    emitter.OnParticleDied(i, u);
    const int32_t nLast = emitter.TrimLastActive();
    if (nLast > i) emitter.MoveParticle(i, nLast);
    emitter.TrimLastActive();
}
