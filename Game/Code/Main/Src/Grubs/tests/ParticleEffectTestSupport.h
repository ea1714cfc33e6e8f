#pragma once
// Particle effect resources in a real graphical resource manager, for the tests of the effect
// entities and of the effects manager: a bundle written in memory with
//   "Sparks"   current, one emitter of 2 s, MaxDuration 2.5 s, in "Main:Grubs";
//   "Smoke"    current, a looping emitter, MaxDuration 4 s;
//   "Fountain" current, an endless emitter and a timed one, MaxDuration 3 s;
//   "Splash"   legacy, under a group: a bin selector of six emitters (RenderAs 1, 2, 4, 8, 32, 3)
//              and one emitter outside it; MaxDuration 1.5 s;
//   the 64-character name kLongEffectName, current, like "Sparks";
// every emitter with a wind module (so that each instance gets effect nodes of its own), and a
// render-pass script with "Main:Grubs", the legacy effects' layers and the pass
// "InitialSmokeClear".

#include "Grubs/tests/GrubsTestSupport.h"
#include "Grubs/tests/SceneEngine.h"

#include "media/XPfxEffect.h"
#include "media/XPfxEmitter.h"
#include "media/XPfxEmitterGeom.h"
#include "media/XPfxParticleEffect.h"
#include "media/XPfxWindModule.h"

#include "XRm/SceneScript.h"
#include "XRm/XBundleWriter.h"
#include "XRm/XGraphicalResourceManager.h"
#include "XRm/XMeshDescriptor.h"

#include "XS/XBinSelector.h"
#include "XS/XCullSortAction.h"
#include "XS/XGraphSet.h"
#include "XS/XGroup.h"

#include "XBase/QelmoImpl.h"
#include "XBase/XMemStorage.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

namespace GrubsTest {

inline constexpr const char* kLongEffectName = "SparksWithAVeryLongNameThatFillsTheWholeSixtyFourCharacterField1";
static_assert(sizeof("SparksWithAVeryLongNameThatFillsTheWholeSixtyFourCharacterField1") == 65);

template <class T>
QelPtr<T> MakeEffectNode()
{
    QelPtr<IXUnknown> pUnknown(Qelmo::Get()->CreateObject(*T::c_class.GetGuid()));
    return static_cast<T*>(static_cast<XContainer*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pUnknown))));
}

class ParticleEffectResourceTest : public TaskTreeTest
{
protected:
    static void SetUpTestSuite() { UseSceneEngine(); }

    void SetUp() override
    {
        TaskTreeTest::SetUp();
        XGraphicalResourceManager::RegisterDescriptorPool(kRDT_Mesh, XMeshDescriptor::GetPoolOperations());
        XGraphicalResourceManager::SetSettingLookup(&EffectPoolSettings);
        m_pManager = new XGraphicalResourceManager;
        Qelmo::Get()->RegisterInstance(CLSID_XGraphicalResourceManager,
                                       static_cast<IXGraphicalResourceManager*>(m_pManager));
        m_pCullSort = new XCullSortAction;
        ASSERT_EQ(m_pManager->Initialise(m_pCullSort), S_OK);
        SceneScript* pScript = new SceneScript(640, 480);
        pScript->AddRef();
        ASSERT_EQ(pScript->Parse("Define Pass 'Main' Using Canvas None {'Grubs'}\n"
                                 "Define Pass 'RenderPressureInput' Using Canvas None {'SmokePressure'}\n"
                                 "Define Pass 'RenderVelocityInput' Using Canvas None {'SmokeVelocity'}\n"
                                 "Define Pass 'RenderSmokeInput' Using Canvas None {'ForegroundParticles'}\n"
                                 "Define Pass 'MainBack2' Using Canvas None {'Weapons'}\n"
                                 "Define Pass 'ForegroundShadow' Using Canvas None {'Shadow'}\n"
                                 "Define Pass 'InitialSmokeClear' Using Canvas None {'Clear'}\n"),
                  S_OK);
        m_pManager->SetSceneScript(pScript);
        pScript->Release();

        std::vector<QelPtr<XMeshDescriptor>> descriptors = {
            Describe("Sparks", CurrentEffect(2.5f, {{false, 2.0f}})),
            Describe("Smoke", CurrentEffect(4.0f, {{true, 2.0f}})),
            Describe("Fountain", CurrentEffect(3.0f, {{false, 1.0f}, {false, -1.0f}})),
            Describe("Splash", LegacyEffect(1.5f)),
            Describe(kLongEffectName, CurrentEffect(2.5f, {{false, 2.0f}})),
        };
        std::vector<IXBaseResourceDescriptor*> list;
        for (const auto& p : descriptors) list.push_back(p);
        QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
        ASSERT_EQ(XBundleWriter::WriteBundle(pStream, list), S_OK);
        XStreamStats stats{};
        pStream->Stat(&stats);
        pStream->Seek(0, kSeekSet, nullptr);
        ASSERT_EQ(m_pManager->LoadBundleByName("Effects", pStream, static_cast<uint32_t>(stats.nSize)), S_OK);
    }

    void TearDown() override
    {
        TaskTreeTest::TearDown();
        m_pManager->UnloadBundle("Effects");
        m_pManager->Shutdown();
        Qelmo::Get()->RevokeInstance(CLSID_XGraphicalResourceManager,
                                     static_cast<IXGraphicalResourceManager*>(m_pManager));
        m_pManager = nullptr;
        XGraphicalResourceManager::SetSettingLookup(nullptr);
        XGraphicalResourceManager::RegisterDescriptorPool(kRDT_Mesh, nullptr);
    }

    // Emitters as (ParticlesLoop, EmitterLifeSpan).
    static QelPtr<XNode> CurrentEffect(float fMaxDuration, std::initializer_list<std::pair<bool, float>> emitters)
    {
        QelPtr<XPfxParticleEffect> pEffect = MakeEffectNode<XPfxParticleEffect>();
        pEffect->SetMaxDuration(fMaxDuration);
        pEffect->SetLayerNames("Main:Grubs");
        for (const auto& [bLoop, fLifeSpan] : emitters) {
            QelPtr<XPfxEmitterGeom> pEmitter = MakeEffectNode<XPfxEmitterGeom>();
            pEmitter->SetParticlesLoop(bLoop);
            pEmitter->SetEmitterLifeSpan(fLifeSpan);
            pEmitter->AppendModule(MakeEffectNode<XPfxWindModule>());
            pEffect->AppendEmitter(pEmitter);
        }
        return QelPtr<XNode>(pEffect.operator->());
    }

    static QelPtr<XNode> LegacyEffect(float fMaxDuration)
    {
        QelPtr<XPfxEffect> pEffect = MakeEffectNode<XPfxEffect>();
        pEffect->SetName("Splash");
        pEffect->SetMaxDuration(fMaxDuration);
        QelPtr<XBinSelector> pSelector = MakeEffectNode<XBinSelector>();
        pSelector->SetOpaqueBin(5);
        pSelector->SetTransparentBin(6);
        for (uint32_t uFlags : {1u, 2u, 4u, 8u, 32u, 3u}) {
            QelPtr<XPfxEmitter> pEmitter = MakeEffectNode<XPfxEmitter>();
            pEmitter->SetRenderAsFlags(uFlags);
            pEmitter->AppendModule(MakeEffectNode<XPfxWindModule>());
            pSelector->AppendChild(pEmitter);
        }
        pEffect->AppendChild(pSelector);
        pEffect->AppendChild(MakeEffectNode<XPfxEmitter>());
        QelPtr<XGroup> pExport = MakeEffectNode<XGroup>();
        pExport->SetName("Export");
        pExport->AppendChild(pEffect);
        return QelPtr<XNode>(pExport.operator->());
    }

    static QelPtr<XMeshDescriptor> Describe(const char* pszName, const QelPtr<XNode>& pRoot)
    {
        QelPtr<IXUnknown> pSetObject(Qelmo::Get()->CreateObject(CLSID_XGraphSet));
        QelPtr<XGraphSet> pSet = static_cast<XGraphSet*>(static_cast<IXUnknown*>(pSetObject));
        pSet->AddItem(GUID_PrimaryGraph, static_cast<XContainer*>(pRoot.operator->()), "graph");
        QelPtr<XMeshDescriptor> pDescriptor = new XMeshDescriptor;
        pDescriptor->SetResourceId(pszName);
        pDescriptor->SetGraphSet(pSet);
        pDescriptor->SetGraphRootNode(pRoot);
        return pDescriptor;
    }

    static HRESULT EffectPoolSettings(const char* pszName, int32_t* pnValue)
    {
        *pnValue = 128;
        return std::string(pszName) == "GRM.MaxMeshes" ? S_OK : E_FAIL;
    }

    QelPtr<XGraphicalResourceManager> m_pManager;
    QelPtr<XCullSortAction> m_pCullSort;
};

}  // namespace GrubsTest
