// Particle effects, clip libraries and flip-books from outside (bundles, content packs): a binary
// object archive read with the media classes registered. Every container the root reaches is
// visited: each XAnimChannel is converted and its curve evaluated at a fixed table of times, each
// emitter trimmed. Then every effect reached is stopped, started and updated 30 times over a fixed
// table of steps (0, 0.016, 0.1 and 2 s, no number, an infinity) with the generators seeded;
// sub-emitters must stay within their bound. Emitters are held to 256 particles first, so that a
// file's sizes do not decide the target's memory. The root is written back to memory last.
// Seeds: written by LLVMFuzzerInitialize (an effect of each family with emitters, modules,
// emissions and channels; a flip-book library; a clip library; a lone channel).

#include "media/XAnimChannel.h"
#include "media/XAnimClip.h"
#include "media/XAnimClipLibraryData.h"
#include "media/XAttributeMap.h"
#include "media/XPaperClip.h"
#include "media/XPaperClipLibrary.h"
#include "media/XPaperNode.h"
#include "media/XPfxBasicEmission.h"
#include "media/XPfxEffect.h"
#include "media/XPfxEmissionEmitter.h"
#include "media/XPfxEmissionEmitterGeom.h"
#include "media/XPfxEmitter.h"
#include "media/XPfxEmitterGeom.h"
#include "media/XPfxGravityModule.h"
#include "media/XPfxParticleEffect.h"
#include "media/XPfxRingEmission.h"
#include "media/XPfxRandom.h"
#include "media/XPfxSizeLifeModule.h"
#include "media/XPfxSubEmitter.h"
#include "media/XPfxTrailsEmission.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/XCtrDescriptor.h"
#include "XCtr/XFieldDescriptor.h"

#include "XBase/QelObjectFile.h"
#include "XBase/QelPtr.h"
#include "XBase/XBinaryObjectOut.h"
#include "XBase/XMemStorage.h"
#include "XBase/fuzz/FuzzSupport.h"
#include "../tests/MediaEngine.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

void StartMediaEngineForFuzzing()
{
    static const bool s_bStarted = [] {
        QelFuzzSilenceChecks();
        MediaTest::StartMediaEngine();
        return true;
    }();
    (void)s_bStarted;
}

std::string MediaArchiveBytes(IXSerializable* pRoot)
{
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    QelPtr<XBinaryObjectOut> pWriter = new XBinaryObjectOut;
    pWriter->SetStream(pStream);
    if (XFAILED(pWriter->WriteObject(pRoot, "root"))) return {};
    return MediaTest::StreamBytes(pStream);
}

QelPtr<XAnimChannel> FuzzChannel(uint32_t ePre, uint32_t ePost, bool bWeighted)
{
    QelPtr<XAnimChannel> pChannel = MediaTest::New<XAnimChannel>();
    pChannel->SetPreInfinity(ePre);
    pChannel->SetPostInfinity(ePost);
    pChannel->SetIsWeighted(bWeighted);
    const float afKeys[] = {0, 0, 1, 1, 4.5f, 6, 1, 1, 1, 0, 1, 0, 3, -2, 1, 1, 0, 0};
    float* pKeys = pChannel->EditKeyArray(18);
    std::copy(afKeys, afKeys + 18, pKeys);
    return pChannel;
}

void WriteMediaSeeds()
{
    // Node family: an effect with a plain and an emission emitter.
    QelPtr<XPfxEffect> pEffect = MediaTest::New<XPfxEffect>();
    QelPtr<XPfxEmitter> pEmitter = MediaTest::New<XPfxEmitter>();
    pEmitter->SetMaxParticles(16);
    QelPtr<XPfxBasicEmission> pBasic = MediaTest::New<XPfxBasicEmission>();
    pBasic->SetEmissionRateCurve(FuzzChannel(kInfinityCycle, kInfinityOscillate, true));
    pBasic->SetMinVelocityCurve(FuzzChannel(kInfinityLinear, kInfinityCycleRelative, false));
    pEmitter->SetEmissionModule(pBasic);
    QelPtr<XPfxTrailsEmission> pTrails = MediaTest::New<XPfxTrailsEmission>();
    pTrails->SetMaxVelocityCurve(FuzzChannel(kInfinityInvalid, kInfinityInvalid, false));
    pEmitter->AppendEmissionModule(pTrails);
    QelPtr<XPfxSizeLifeModule> pSize = MediaTest::New<XPfxSizeLifeModule>();
    pSize->SetSizeLifeCurve(FuzzChannel(kInfinityConstant, kInfinityLinear, true));
    pEmitter->AppendModule(pSize);
    pEmitter->AppendModule(MediaTest::New<XPfxGravityModule>());
    QelPtr<XPfxEmissionEmitter> pSpawner = MediaTest::New<XPfxEmissionEmitter>();
    pSpawner->SetEmittedEmissionType(pEmitter);
    pSpawner->AppendEmissionModule(MediaTest::New<XPfxRingEmission>());
    pEffect->AppendEmitter(pEmitter);
    pEffect->AppendEmitter(pSpawner);
    QelFuzzWriteSeed("node-effect", MediaArchiveBytes(pEffect));

    // Geometry family.
    QelPtr<XPfxParticleEffect> pParticles = MediaTest::New<XPfxParticleEffect>();
    pParticles->SetLayerNames("smoke");
    QelPtr<XPfxEmitterGeom> pGeom = MediaTest::New<XPfxEmitterGeom>();
    pGeom->SetMaxParticles(8);
    pGeom->AppendEmissionModule(pBasic);
    pGeom->AppendModule(pSize);
    QelPtr<XPfxEmissionEmitterGeom> pGeomSpawner = MediaTest::New<XPfxEmissionEmitterGeom>();
    pGeomSpawner->SetEmittedEmissionType(pGeom);
    pGeomSpawner->AppendTrackingEmitter(pGeom);
    pParticles->AppendEmitter(pGeom);
    pParticles->AppendEmitter(pGeomSpawner);
    QelFuzzWriteSeed("geometry-effect", MediaArchiveBytes(pParticles));

    // A flip-book of one node and one clip.
    QelPtr<XPaperClipLibrary> pPaper = MediaTest::New<XPaperClipLibrary>();
    pPaper->SetLibraryName("flip");
    pPaper->EditFrameUVs(2);
    QelPtr<XPaperNode> pNode = MediaTest::New<XPaperNode>();
    pNode->EditPositions(3);
    pNode->EditUVs(3);
    pPaper->AppendPaperNode(pNode);
    QelPtr<XPaperClip> pFlip = MediaTest::New<XPaperClip>();
    pFlip->SetNumFrames(2);
    pFlip->EditActiveNodeElements(1)[0] = XPaperClip::kElementMatrix | XPaperClip::kElementTextureFrame;
    pFlip->EditNodeOffsets(1);
    pFlip->SetFrameNodeSize(5);
    pFlip->EditNodeOrder(1);
    pFlip->EditFrameData(13);
    pPaper->AppendPaperClip(pFlip);
    QelFuzzWriteSeed("flip-book", MediaArchiveBytes(pPaper));

    // A clip library and a lone channel.
    QelPtr<XAnimClipLibraryData> pLibrary = MediaTest::New<XAnimClipLibraryData>();
    QelPtr<XAttributeMap> pMap = MediaTest::New<XAttributeMap>();
    pMap->EditNodePaths(1)[0] = "Root";
    pMap->EditFields(1);
    pMap->EditSubEntries(1);
    pMap->EditFlags(1);
    pLibrary->SetAttributeMap(pMap);
    QelPtr<XAnimClip> pClip = MediaTest::New<XAnimClip>();
    pClip->AppendChannel(FuzzChannel(kInfinityOscillate, kInfinityCycle, true));
    pLibrary->AppendClip(pClip);
    QelFuzzWriteSeed("clip-library", MediaArchiveBytes(pLibrary));
    QelFuzzWriteSeed("channel", MediaArchiveBytes(FuzzChannel(kInfinityCycleRelative, kInfinityLinear, false)));
}

constexpr float kFuzzCurveTimes[] = {-1e30f, -3.5f, 0.0f, 1.0f, 2.5f, 1e30f, std::numeric_limits<float>::quiet_NaN(),
                                     std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};

void VisitMediaContainer(XContainer* pCtr)
{
    if (pCtr->GetClass()->IsKindOf(&XAnimChannel::c_class)) {
        XAnimCurve curve;
        static_cast<XAnimChannel*>(pCtr)->ToCurve(curve);
        XAnimSegmentCache cache;
        for (float t : kFuzzCurveTimes) EvaluateAnimCurve(&curve, t, cache);
        if (!curve.keys.empty()) EvaluateAnimCurve(&curve, curve.keys[curve.keys.size() / 2].fTime, cache);
    }
    if (pCtr->GetClass()->IsKindOf(&XPfxEmitter::c_class)) static_cast<XPfxEmitter*>(pCtr)->TrimLastActive();
    if (pCtr->GetClass()->IsKindOf(&XPfxEmitterGeom::c_class)) static_cast<XPfxEmitterGeom*>(pCtr)->TrimLastActive();
}

constexpr float kFuzzUpdateSteps[] = {0.0f, 0.016f, 0.1f, 2.0f, std::numeric_limits<float>::quiet_NaN(), 0.016f,
                                      std::numeric_limits<float>::infinity()};
constexpr uint32_t kFuzzMaxParticles = 256;

// A sub-emitter count beyond the bound is a finding.
void CheckSubEmitterBounds(const std::vector<XContainer*>& reached, const std::vector<uint32_t>& loaded)
{
    for (size_t n = 0; n < reached.size(); ++n) {
        if (auto* pGeom = QelDynamicCast<XPfxEmissionEmitterGeom>(reached[n])) {
            if (pGeom->GetLiveSubEmitterCount() > std::max(PfxSubEmitterBound(pGeom->GetMaxNumEmitters()), loaded[n]))
                __builtin_trap();
        } else if (auto* pNode = QelDynamicCast<XPfxEmissionEmitter>(reached[n])) {
            if (pNode->GetTrackingEmitterCount() > std::max(PfxSubEmitterBound(pNode->GetMaxNumEmitters()), loaded[n]))
                __builtin_trap();
        }
    }
}

template <class Effect>
void RunFuzzEffect(Effect& effect)
{
    effect.Stop();
    effect.Start();
    float t = 1.0f;
    for (int n = 0; n < 30; ++n) {
        const float fStep = kFuzzUpdateSteps[n % std::size(kFuzzUpdateSteps)];
        effect.Update(std::isfinite(fStep) ? (t += fStep) : fStep);
    }
}

void RunMediaEffects(const std::vector<XContainer*>& reached)
{
    XPfxRandom::SetSeedClock([] { return 77u; });
    std::vector<uint32_t> loaded(reached.size(), 0);
    for (size_t n = 0; n < reached.size(); ++n) {
        XContainer* pCtr = reached[n];
        if (auto* pNode = QelDynamicCast<XPfxEmitter>(pCtr)) {
            pNode->SetMaxParticles(std::min(pNode->GetMaxParticles(), kFuzzMaxParticles));
            loaded[n] = pNode->GetTrackingEmitterCount();
        } else if (auto* pGeom = QelDynamicCast<XPfxEmitterGeom>(pCtr)) {
            pGeom->SetMaxParticles(std::min(pGeom->GetMaxParticles(), kFuzzMaxParticles));
            loaded[n] = pGeom->GetTrackingEmitterCount();
        }
    }
    for (XContainer* pCtr : reached) {
        if (auto* pParticles = QelDynamicCast<XPfxParticleEffect>(pCtr)) RunFuzzEffect(*pParticles);
        if (auto* pEffect = QelDynamicCast<XPfxEffect>(pCtr)) RunFuzzEffect(*pEffect);
    }
    CheckSubEmitterBounds(reached, loaded);
    XPfxRandom::SetSeedClock(nullptr);
}

// Every container reached from the root through reference fields, each once, at most 4096.
std::vector<XContainer*> WalkMediaGraph(XContainer* pRoot)
{
    std::vector<XContainer*> seen{pRoot};
    for (size_t n = 0; n < seen.size() && seen.size() < 4096; ++n) {
        XContainer* pCtr = seen[n];
        VisitMediaContainer(pCtr);
        auto reach = [&seen](XContainer* pNext) {
            if (pNext && std::find(seen.begin(), seen.end(), pNext) == seen.end()) seen.push_back(pNext);
        };
        for (XContainerClass* pClass = pCtr->GetContainerClass(); pClass && pClass != &XContainer::c_class;
             pClass = pClass->GetContainerBase()) {
            for (uint32_t i = 0; i < pClass->GetDescriptorCount(); ++i) {
                XFieldDescriptor* pField = pClass->GetDescriptor(i);
                if (pField->GetType() != &XCtr::ContainerTypeInfo::c_type || pField->IsObsolete()) continue;
                if (pField->IsMField()) {
                    uint32_t nCount = 0;
                    auto* ppItems = static_cast<XContainer* const*>(
                        static_cast<XMFDescriptor*>(pField)->GetElements(pCtr, &nCount));
                    for (uint32_t k = 0; k < nCount; ++k) reach(ppItems[k]);
                } else {
                    reach(static_cast<XSFCtrDescriptor*>(pField)->Get(pCtr));
                }
            }
        }
    }
    return seen;
}

}  // namespace

// Reference cycles that a hostile archive makes (an emitter that tracks itself) outlive it, as the
// scene graph's do: leaks are no finding for this target.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartMediaEngineForFuzzing();
    if (QelFuzzSeedsWanted()) WriteMediaSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    StartMediaEngineForFuzzing();
    if (uSize > (1u << 20)) return 0;
    IXSerializable* pRootRaw = nullptr;
    const HRESULT hr = QelReadObjectFromMemory(pData, static_cast<uint32_t>(uSize), &pRootRaw);
    QelPtr<IXSerializable> pRoot;
    pRoot.Attach(pRootRaw);
    if (XFAILED(hr) || !pRoot) return 0;
    if (XContainer* pContainer = QelDynamicCast<XContainer>(static_cast<IXSerializable*>(pRoot))) {
        // Held while the effects run: a node emitter leaving its effect may be its last holder.
        std::vector<QelPtr<XContainer>> held;
        for (XContainer* pReached : WalkMediaGraph(pContainer)) held.emplace_back(pReached);
        std::vector<XContainer*> reached;
        for (const QelPtr<XContainer>& pHeld : held) reached.push_back(pHeld);
        RunMediaEffects(reached);
    }
    MediaArchiveBytes(pRoot);
    return 0;
}
