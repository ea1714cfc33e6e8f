#pragma once
// Small particle effects built in code for the runtime's tests, benchmarks and fuzz target: an
// effect of either family with emitters that spawn at a constant rate, the generators seeded from
// a fixed clock, and direct access to a particle's slot.

#include "MediaEngine.h"

#include "media/XPfxBasicEmission.h"
#include "media/XPfxEffect.h"
#include "media/XPfxEmitter.h"
#include "media/XPfxEmitterGeom.h"
#include "media/XPfxParticleEffect.h"
#include "media/XPfxRandom.h"

#include <memory>

namespace PfxTest {

// A curve of one key: the value at every time.
inline XPfxWorkingCurve Constant(float fValue)
{
    XPfxWorkingCurve pCurve = XPfxNewWorkingCurve();
    pCurve->keys.push_back({0.0f, fValue, 1.0f, 0.0f, 1.0f, 0.0f});
    return pCurve;
}

// An emission of fRate particles a second at fSpeed, living fLife seconds, straight up.
inline QelPtr<XPfxBasicEmission> Emission(float fRate, float fSpeed = 0.0f, float fLife = 10.0f)
{
    QelPtr<XPfxBasicEmission> pEmission = MediaTest::New<XPfxBasicEmission>();
    pEmission->SetWorkingCurves(Constant(fRate), Constant(fSpeed), Constant(fSpeed));
    pEmission->SetMinLifeSpan(fLife);
    pEmission->SetMaxLifeSpan(fLife);
    pEmission->SetMinSpread(0.0f);
    pEmission->SetMaxSpread(0.0f);
    return pEmission;
}

inline QelPtr<XPfxEmitterGeom> GeomEmitter(uint32_t nMaxParticles, XPfxModule* pEmission = nullptr)
{
    QelPtr<XPfxEmitterGeom> pEmitter = MediaTest::New<XPfxEmitterGeom>();
    pEmitter->SetMaxParticles(nMaxParticles);
    if (pEmission) pEmitter->AppendEmissionModule(pEmission);
    return pEmitter;
}

// A node emitter with velocity arrays and a mesh of its own (so that no quad is built).
inline QelPtr<XPfxEmitter> NodeEmitter(uint32_t nMaxParticles, XPfxModule* pEmission = nullptr)
{
    QelPtr<XPfxEmitter> pEmitter = MediaTest::New<XPfxEmitter>();
    pEmitter->SetMaxParticles(nMaxParticles);
    pEmitter->SetUseVelocitys(true);
    pEmitter->SetMeshShape(MediaTest::New<XShape>());
    if (pEmission) pEmitter->AppendEmissionModule(pEmission);
    return pEmitter;
}

inline QelPtr<XPfxParticleEffect> GeomEffect(std::initializer_list<XPfxEmitterGeom*> emitters)
{
    QelPtr<XPfxParticleEffect> pEffect = MediaTest::New<XPfxParticleEffect>();
    for (XPfxEmitterGeom* pEmitter : emitters) pEffect->AppendEmitter(pEmitter);
    return pEffect;
}

inline QelPtr<XPfxEffect> NodeEffect(std::initializer_list<XPfxEmitter*> emitters)
{
    QelPtr<XPfxEffect> pEffect = MediaTest::New<XPfxEffect>();
    for (XPfxEmitter* pEmitter : emitters) pEffect->AppendEmitter(pEmitter);
    return pEffect;
}

// Seeds both generators from a fixed clock for the fixture's life.
class SeededGenerators
{
public:
    explicit SeededGenerators(uint32_t uSeed = 1234)
    {
        c_uSeed = uSeed;
        XPfxRandom::SetSeedClock([] { return c_uSeed; });
    }
    ~SeededGenerators() { XPfxRandom::SetSeedClock(nullptr); }
    SeededGenerators(const SeededGenerators&) = delete;
    SeededGenerators& operator=(const SeededGenerators&) = delete;

private:
    static inline uint32_t c_uSeed = 0;
};

// Stop, Start and an update at t0: the usual way an owner plays an effect.
template <class Effect>
void Play(Effect& effect, float t0)
{
    effect.Stop();
    effect.Start();
    effect.Update(t0);
}

}  // namespace PfxTest
