// Particle effect descriptions of any bytes, as a modder's effect reaches the content build. A
// description the reader refuses says why; one it accepts makes a graph whose root is the effect
// with a shape per emitter, and the effect runs ten frames without its emitters passing their
// particle bounds. The scratch folder holds a small sheet under each name the shipped effects give
// their textures, so that the shipped seeds build whole.
// Seeds: readable descriptions in corpus/ParticleSourceFuzzer and the shipped ones (make-seeds).

#include "Content/ContentSourceFile.h"
#include "Content/ParticleEffectChecks.h"
#include "Content/ParticleEffectGraph.h"
#include "Content/ParticleEffectSource.h"

#include "media/XPfxEmitterGeom.h"
#include "media/XPfxParticleEffect.h"
#include "media/XPfxRandom.h"

#include "XS/IXGraphSet.h"

#include "QelScript/QelScript.h"
#include "QelStartup/RegisterAllClasses.h"
#include "XBase/QelEngine.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace {

std::filesystem::path g_particleFolder;

constexpr const char* kSheets[] = {"Fire", "Smoke", "Sparks", "Debris", "Splash", "PoisonPuff"};

bool IsQuick(const ParticleEffectSource& effect)
{
    uint32_t uParticles = 0;
    for (const ParticleEmitterSource& emitter : effect.emitters) uParticles += emitter.uMaxParticles;
    return uParticles <= 4000;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QelFuzzSilenceChecks();
    RegisterAllUnits();
    RegisterAllClasses();
    QelEngineStart();
    XPfxRandom::SetSeedClock([] { return 1u; });
    g_particleFolder = QelFuzzScratchFolder("ParticleSourceFuzzer");
    std::filesystem::create_directories(g_particleFolder / "Particles");
    for (const char* pszSheet : kSheets)
        std::ofstream(g_particleFolder / "Particles" / (std::string(pszSheet) + ".image.txt"))
            << "Image { Width = 4; Height = 4; Layer { Colour = \"FFFFFFFF\"; } }";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    {
        const ContentSourceTree tree(std::string_view(reinterpret_cast<const char*>(pData), nSize), "Fuzz.pfx.txt");
        if (tree.Get()) {
            ParticleEffectSource effect;
            std::string error;
            if (ReadParticleEffectSource(*tree.Get(), effect, error)) {
                MeshTextureCache textures;
                MeshGraph graph;
                std::vector<std::string> inputs;
                if (BuildParticleEffectGraph(effect, "FuzzFX", g_particleFolder, inputs, textures, graph, error)) {
                    auto* pEffect = QelDynamicCast<XPfxParticleEffect>(static_cast<XContainer*>(graph.pRoot));
                    QelFuzzRequire(pEffect && pEffect->GetChildCount() == effect.emitters.size(),
                                   "an effect with a shape per emitter");
                    if (pEffect && IsQuick(effect)) {
                        RunParticleEffect(*pEffect, 10);
                        for (uint32_t n = 0; n < pEffect->GetEmitterCount(); ++n) {
                            const XPfxEmitterGeom* pEmitter = pEffect->GetEmitterAt(n);
                            QelFuzzRequire(pEmitter->GetLastActiveParticle() <
                                               static_cast<int32_t>(pEmitter->GetMaxParticles()),
                                           "particles within the emitter's bound");
                        }
                        pEffect->StopAndDisable();
                    }
                } else {
                    QelFuzzRequire(!error.empty(), "a refused description says why");
                }
            } else {
                QelFuzzRequire(!error.empty(), "a refused description says why");
            }
        }
    }
    QelScript::ClearFailures();
    return 0;
}
