#pragma once
// Particle effect resources in a real graphical resource manager, for the tests of the effect
// entities and of the effects manager: a bundle written in memory with
//   "Sparks"   current, one emitter of 2 s, MaxDuration 2.5 s, in "Main:Grubs";
//   "Smoke"    current, a looping emitter, MaxDuration 4 s;
//   "Fountain" current, an endless emitter and a timed one, MaxDuration 3 s;
//   "Splash"   legacy, under a group: a bin selector of six emitters (RenderAs 1, 2, 4, 8, 32, 3)
//              and one emitter outside it; MaxDuration 1.5 s;
//   the 64-character name kLongEffectName, current, like "Sparks";
//   "Embers"   current, one emitter of 16 particles spawning 40 a second for 1 s, each living 0.5 s;
// every emitter with a wind module (so that each instance gets effect nodes of its own), and a
// render-pass script with "Main:Grubs", the legacy effects' layers and the pass
// "InitialSmokeClear".

#include "Grubs/tests/MeshBundleTestSupport.h"

#include "media/XAnimChannel.h"
#include "media/XPfxBasicEmission.h"
#include "media/XPfxEffect.h"
#include "media/XPfxEmitter.h"
#include "media/XPfxEmitterGeom.h"
#include "media/XPfxParticleEffect.h"
#include "media/XPfxWindModule.h"

#include "XS/XBinSelector.h"
#include "XS/XGroup.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace GrubsTest {

inline constexpr const char* kLongEffectName = "SparksWithAVeryLongNameThatFillsTheWholeSixtyFourCharacterField1";
static_assert(sizeof("SparksWithAVeryLongNameThatFillsTheWholeSixtyFourCharacterField1") == 65);

class ParticleEffectResourceTest : public MeshBundleTest
{
protected:
    void SetUp() override
    {
        TaskTreeTest::SetUp();
        StartManager(&EffectPoolSettings, "Define Pass 'Main' Using Canvas None {'Grubs'}\n"
                                          "Define Pass 'RenderPressureInput' Using Canvas None {'SmokePressure'}\n"
                                          "Define Pass 'RenderVelocityInput' Using Canvas None {'SmokeVelocity'}\n"
                                          "Define Pass 'RenderSmokeInput' Using Canvas None {'ForegroundParticles'}\n"
                                          "Define Pass 'MainBack2' Using Canvas None {'Weapons'}\n"
                                          "Define Pass 'ForegroundShadow' Using Canvas None {'Shadow'}\n"
                                          "Define Pass 'InitialSmokeClear' Using Canvas None {'Clear'}\n");
        LoadBundle("Effects", {
            Describe("Sparks", CurrentEffect(2.5f, {{false, 2.0f}})),
            Describe("Smoke", CurrentEffect(4.0f, {{true, 2.0f}})),
            Describe("Fountain", CurrentEffect(3.0f, {{false, 1.0f}, {false, -1.0f}})),
            Describe("Splash", LegacyEffect(1.5f)),
            Describe(kLongEffectName, CurrentEffect(2.5f, {{false, 2.0f}})),
            Describe("Embers", EmittingEffect()),
        });
    }

    void TearDown() override
    {
        TaskTreeTest::TearDown();
        StopManager();
    }

    // Emitters as (ParticlesLoop, EmitterLifeSpan).
    static QelPtr<XNode> CurrentEffect(float fMaxDuration, std::initializer_list<std::pair<bool, float>> emitters)
    {
        QelPtr<XPfxParticleEffect> pEffect = MakeSceneNode<XPfxParticleEffect>();
        pEffect->SetMaxDuration(fMaxDuration);
        pEffect->SetLayerNames("Main:Grubs");
        for (const auto& [bLoop, fLifeSpan] : emitters) {
            QelPtr<XPfxEmitterGeom> pEmitter = MakeSceneNode<XPfxEmitterGeom>();
            pEmitter->SetParticlesLoop(bLoop);
            pEmitter->SetEmitterLifeSpan(fLifeSpan);
            pEmitter->AppendModule(MakeSceneNode<XPfxWindModule>());
            pEffect->AppendEmitter(pEmitter);
        }
        return QelPtr<XNode>(pEffect.operator->());
    }

    static QelPtr<XNode> EmittingEffect()
    {
        QelPtr<XNode> pNode = CurrentEffect(1.5f, {{false, 1.0f}});
        auto* pEmitter = static_cast<XPfxParticleEffect*>(pNode.operator->())->GetEmitterAt(0);
        pEmitter->SetMaxParticles(16);
        QelPtr<XAnimChannel> pRate = MakeSceneNode<XAnimChannel>();
        XAnimCurve rate;
        rate.keys.push_back({0.0f, 40.0f, 1.0f, 0.0f, 1.0f, 0.0f});
        pRate->FromCurve(rate);
        QelPtr<XPfxBasicEmission> pEmission = MakeSceneNode<XPfxBasicEmission>();
        pEmission->SetEmissionRateCurve(pRate);
        pEmission->SetMinLifeSpan(0.5f);
        pEmission->SetMaxLifeSpan(0.5f);
        pEmitter->AppendEmissionModule(pEmission);
        return pNode;
    }

    static QelPtr<XNode> LegacyEffect(float fMaxDuration)
    {
        QelPtr<XPfxEffect> pEffect = MakeSceneNode<XPfxEffect>();
        pEffect->SetName("Splash");
        pEffect->SetMaxDuration(fMaxDuration);
        QelPtr<XBinSelector> pSelector = MakeSceneNode<XBinSelector>();
        pSelector->SetOpaqueBin(5);
        pSelector->SetTransparentBin(6);
        for (uint32_t uFlags : {1u, 2u, 4u, 8u, 32u, 3u}) {
            QelPtr<XPfxEmitter> pEmitter = MakeSceneNode<XPfxEmitter>();
            pEmitter->SetRenderAsFlags(uFlags);
            pEmitter->AppendModule(MakeSceneNode<XPfxWindModule>());
            pSelector->AppendChild(pEmitter);
        }
        pEffect->AppendChild(pSelector);
        pEffect->AppendChild(MakeSceneNode<XPfxEmitter>());
        QelPtr<XGroup> pExport = MakeSceneNode<XGroup>();
        pExport->SetName("Export");
        pExport->AppendChild(pEffect);
        return QelPtr<XNode>(pExport.operator->());
    }

    static HRESULT EffectPoolSettings(const char* pszName, int32_t* pnValue)
    {
        *pnValue = 128;
        return std::string(pszName) == "GRM.MaxMeshes" ? S_OK : E_FAIL;
    }

};

}  // namespace GrubsTest
