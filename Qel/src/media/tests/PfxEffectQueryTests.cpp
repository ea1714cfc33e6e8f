// The questions an effect's owner asks before it has a runtime: does the effect loop or emit for
// ever, from the stored fields of its emitters alone.
#include "MediaTestSupport.h"

#include "media/IXPfxEffectRuntime.h"
#include "media/XPfxEmitterGeom.h"
#include "media/XPfxParticleEffect.h"

#include <gtest/gtest.h>

namespace {

using namespace MediaTest;

struct PfxQueryRow
{
    const char* pszCase;
    std::vector<std::pair<bool, float>> emitters;  // ParticlesLoop, EmitterLifeSpan
    bool bLooping;
    bool bEndless;
};

TEST(PfxEffectQueries, LoopingAndEndlessReadTheEmittersStoredFields)
{
    const PfxQueryRow rows[] = {
        {"no emitters", {}, false, false},
        {"timed", {{false, 2.0f}, {false, 0.5f}}, false, false},
        {"one looping", {{false, 2.0f}, {true, 2.0f}}, true, false},
        {"one endless", {{false, -1.0f}, {false, 1.0f}}, false, true},
        {"nearly endless", {{false, -0.999f}}, false, false},
        {"both", {{true, -1.0f}}, true, true},
    };
    for (const PfxQueryRow& row : rows) {
        QelPtr<XPfxParticleEffect> pEffect = New<XPfxParticleEffect>();
        for (const auto& [bLoop, fLifeSpan] : row.emitters) {
            QelPtr<XPfxEmitterGeom> pEmitter = New<XPfxEmitterGeom>();
            pEmitter->SetParticlesLoop(bLoop);
            pEmitter->SetEmitterLifeSpan(fLifeSpan);
            pEffect->AppendEmitter(pEmitter);
        }
        EXPECT_EQ(IsLooping(*pEffect), row.bLooping) << row.pszCase;
        EXPECT_EQ(HasEndlessEmitter(*pEffect), row.bEndless) << row.pszCase;
    }
}

}  // namespace
