/*
 * Both questions walk the effect's emitters and stop at the first one that passes the test. Null
 * entries are skipped, so an effect without emitters, or with null entries alone, answers false to
 * both.
 */
#include "media/IXPfxEffectRuntime.h"

#include "media/XPfxParticleEffect.h"

namespace {

template <class Test>
bool AnyPfxEmitter(const XPfxParticleEffect& effect, Test test)
{
    for (uint32_t n = 0; n < effect.GetEmitterCount(); ++n) {
        const XPfxEmitterGeom* pEmitter = effect.GetEmitterAt(n);
        if (pEmitter && test(*pEmitter)) return true;
    }
    return false;
}

}  // namespace

bool IsLooping(const XPfxParticleEffect& effect)
{
    return AnyPfxEmitter(effect, [](const XPfxEmitterGeom& emitter) { return emitter.GetParticlesLoop(); });
}

bool HasEndlessEmitter(const XPfxParticleEffect& effect)
{
    return AnyPfxEmitter(effect, [](const XPfxEmitterGeom& emitter) { return emitter.GetEmitterLifeSpan() == -1.0f; });
}
