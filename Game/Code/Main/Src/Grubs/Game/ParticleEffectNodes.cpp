/*
 * Creates an instance of a named effect resource, finds the effect node in its graph and drives
 * that node, whichever of two effect classes it has. CreateInstance comes first and leaves the
 * instance hidden; AdoptParticleEffect or AdoptLegacyEffect then finds the node, deactivates it,
 * attaches it and keeps it in the member for its class. Later calls for position, wind, clearing
 * and reset go to both members and skip the one that is null. The overloads that take a node do
 * the same work on a node the caller supplies, choosing the class at run time through OnEffect.
 */
#include "Grubs/Game/ParticleEffectNodes.h"

#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Game/GameServices.h"

#include "media/XPfxEffect.h"
#include "media/XPfxEmitter.h"
#include "media/XPfxParticleEffect.h"

#include "XRm/XMeshDescriptor.h"

#include "XS/StdActionMethods.h"
#include "XS/XBinSelector.h"
#include "XS/XInteriorNode.h"

#include "XCtr/XAction.h"

#include "app/IXResourceManagers.h"

#include "XBase/QelAssert.h"

namespace {

// Runs the operation on the node as the effect of its family; nothing for a null node or another
// class.
template <class Operation>
void OnEffect(XPfxEffectBase* pNode, Operation operation)
{
    // The operation is a generic lambda compiled once for each class, so a method it calls must
    // exist on both.
    if (auto* pParticle = QelDynamicCast<XPfxParticleEffect>(pNode))
        operation(*pParticle);
    else if (auto* pLegacy = QelDynamicCast<XPfxEffect>(pNode))
        operation(*pLegacy);
}

// The last particle effect node the capture walk met. Main thread only; emptied before the walk's
// caller returns.
XPfxParticleEffect* g_pCapturedPfxEffect = nullptr;

HRESULT CaptureFoundEffect(XActionBase* pAction, XContainer* pContainer)
{
    // The cast relies on this method being bound only to XPfxParticleEffect and, by inheritance,
    // to classes derived from it. Returning the standard interior method carries the walk on into
    // the children, so a later match replaces an earlier one.
    g_pCapturedPfxEffect = static_cast<XPfxParticleEffect*>(pContainer);
    return StdInteriorNodeMethod(pAction, pContainer);
}

XNode* FirstPfxChild(XContainer* pNode)
{
    auto* pInterior = QelDynamicCast<XInteriorNode>(pNode);
    return pInterior && pInterior->GetChildCount() > 0 ? pInterior->GetChild(0) : nullptr;
}

}  // namespace

template <class Node>
void ParticleEffectNodes::ResetAndSilenceNode(Node* pNode)
{
    if (!pNode) return;
    Reset(pNode);
    pNode->SetActive(false);
    pNode->SetEffectActive(false);
}

ParticleEffectNodes::Resource ParticleEffectNodes::FindResource(const char* pszName)
{
    Resource resource;
    const QelPtr<IXGraphicalResourceManager> pManager =
        FindGameService<IXGraphicalResourceManager>(CLSID_XGraphicalResourceManager, IID_IXGraphicalResourceManager);
    IXUnknown* pDescriptor = pManager && pszName ? pManager->GetDescriptor(pszName) : nullptr;
    if (!pDescriptor) return resource;
    // Set before the type is examined, so callers can tell a missing resource from one that exists
    // but has no particle effect at its root.
    resource.bFound = true;
    const QelPtr<IXBaseResourceDescriptor> pBase =
        QueryGameObject<IXBaseResourceDescriptor>(pDescriptor, IID_IXBaseResourceDescriptor);
    const XMeshDescriptor* pMesh = QelDynamicCast<XMeshDescriptor>(static_cast<IXBaseResourceDescriptor*>(pBase));
    // Only the root node itself is tested; an effect deeper in the graph, which
    // AdoptParticleEffect would find, leaves this null.
    resource.pParticleRoot = pMesh ? QelDynamicCast<XPfxParticleEffect>(pMesh->GetGraphRootNode()) : nullptr;
    return resource;
}

ParticleEffectNodes::~ParticleEffectNodes()
{
    m_pInstance = nullptr;
    m_pParticle = nullptr;
    m_pLegacy = nullptr;
}

bool ParticleEffectNodes::CreateInstance(const char* pszName, const char* pszLayers)
{
    // Lets the previous instance go first, so a failed creation does not leave the old effect in
    // place.
    m_pInstance = nullptr;
    if (XFAILED(BaseMesh::CreateResourceInstance(pszName, pszLayers, m_pInstance))) return false;
    m_pInstance->SetVisible(false);
    return true;
}

bool ParticleEffectNodes::AdoptParticleEffect()
{
    XContainer* pRoot = BaseMesh::GraphRootOf(m_pInstance);
    if (!pRoot) return false;
    QelPtr<IXAction> pAction = CreateGameObject<IXAction>(CLSID_XAction, IID_IXAction);
    if (!pAction) return false;
    // The class object must be initialised before it serves as a key in the dispatch table.
    XPfxParticleEffect::c_class.EnsureInitialised();
    pAction->GetDispatchTable()->AddMethod(&XPfxParticleEffect::c_class, &CaptureFoundEffect, kActionBind_Inherit);
    pAction->Apply(pRoot);
    m_pParticle = g_pCapturedPfxEffect;
    // Emptied after every walk; otherwise a later walk that meets no effect would adopt the node
    // left from this one.
    g_pCapturedPfxEffect = nullptr;
    if (!m_pParticle) return false;
    m_pParticle->SetActive(false);
    Attach(m_pParticle);
    return true;
}

XPfxEffect* ParticleEffectNodes::AdoptLegacyEffect()
{
    // Follows first children only, at most two levels down: root, effect is found at once; root,
    // group, effect is found by the second step; an effect deeper down or in a later sibling gives
    // null.
    XNode* pTop = FirstPfxChild(BaseMesh::GraphRootOf(m_pInstance));
    if (pTop && !QelDynamicCast<XPfxEffect>(pTop)) pTop = FirstPfxChild(pTop);
    XPfxEffect* pLegacy = QelDynamicCast<XPfxEffect>(pTop);
    if (!pLegacy) return nullptr;
    m_pLegacy = pLegacy;
    pLegacy->SetActive(false);
    Attach(pLegacy);
    return pLegacy;
}

void ParticleEffectNodes::SetVisible(bool bVisible)
{
    if (m_pInstance) m_pInstance->SetVisible(bVisible);
}

void ParticleEffectNodes::SetPosition(const XCoord3f& position)
{
    if (m_pLegacy) m_pLegacy->SetEffectPosition(position);
    if (m_pParticle) m_pParticle->SetEffectPosition(position);
}

void ParticleEffectNodes::SetWind(const XCoord3f& wind)
{
    // The casts give the list one element type; OnEffect then finds the real class again and
    // ignores a null entry.
    for (XPfxEffectBase* pNode : {static_cast<XPfxEffectBase*>(m_pLegacy), static_cast<XPfxEffectBase*>(m_pParticle)})
        OnEffect(pNode, [&](auto& effect) { effect.SetWind(wind.x, wind.y, wind.z); });
}

void ParticleEffectNodes::ClearParticles()
{
    ClearParticles(m_pLegacy);
    ClearParticles(m_pParticle);
}

void ParticleEffectNodes::ResetNodes()
{
    ResetAndSilence(m_pLegacy);
    ResetAndSilence(m_pParticle);
}

void ParticleEffectNodes::Reset(XPfxEffectBase* pNode)
{
    OnEffect(pNode, [](auto& effect) { effect.Stop(); });
}

void ParticleEffectNodes::Start(XPfxEffectBase* pNode)
{
    OnEffect(pNode, [](auto& effect) { effect.Start(); });
}

void ParticleEffectNodes::Attach(XPfxEffectBase* pNode)
{
    OnEffect(pNode, [](auto& effect) { effect.Attach(); });
}

void ParticleEffectNodes::ClearParticles(XPfxEffectBase* pNode)
{
    OnEffect(pNode, [](auto& effect) { effect.ClearParticles(); });
}

void ParticleEffectNodes::PlaceEmitters(XPfxEffectBase* pNode)
{
    // Hands the position the effect already holds, as set by SetEffectPosition, to the separate
    // SetPosition call.
    OnEffect(pNode, [](auto& effect) { effect.SetPosition(effect.GetEffectPosition()); });
}

void ParticleEffectNodes::ResetAndSilence(XPfxEffect* pNode)
{
    ResetAndSilenceNode(pNode);
}

void ParticleEffectNodes::ResetAndSilence(XPfxParticleEffect* pNode)
{
    ResetAndSilenceNode(pNode);
}

void ParticleEffectNodes::TranslateRenderAs(XPfxEmitter& emitter)
{
    // The whole value is compared, not single bits, so exactly one known flag must be set. A
    // combination such as 3 (1 and 2) is reported, as are 0 and 16, and the emitter keeps its pass
    // tag.
    switch (emitter.GetRenderAsFlags()) {
    case 1: emitter.SetPassTag(XPfxEmitterBase::MakePassTag("NORM")); break;
    case 2: emitter.SetPassTag(XPfxEmitterBase::MakePassTag("SMOP")); break;
    case 4: emitter.SetPassTag(XPfxEmitterBase::MakePassTag("VELP")); break;
    case 8: emitter.SetPassTag(XPfxEmitterBase::MakePassTag("PREP")); break;
    case 32: emitter.SetPassTag(XPfxEmitterBase::MakePassTag("POST")); break;
    default: QelAssertFailed(__FILE__, __LINE__, "Invalid 'RenderAs' flags"); break;
    }
}

void ParticleEffectNodes::TranslateLegacyEmitters(XPfxEffect& effect, LegacyWalk walk)
{
    // Counts down without wrapping the unsigned index: three children are visited as 2, 1, 0, and
    // with none the body never runs.
    for (uint32_t n = effect.GetChildCount(); n-- > 0;) {
        XNode* pChild = effect.GetChild(n);
        if (QelDynamicCast<XPfxEmitter>(pChild)) {
            // An emitter directly under the effect is not translated in either walk; only the
            // entity walk reports it.
            if (walk == LegacyWalk::kEntity) QelAssertFailed(__FILE__, __LINE__, "Old Particle effect needs reExporting !");
            continue;
        }
        auto* pSelector = QelDynamicCast<XBinSelector>(pChild);
        if (!pSelector) continue;
        for (uint32_t i = 0; i < pSelector->GetChildCount(); ++i)
            if (auto* pEmitter = QelDynamicCast<XPfxEmitter>(pSelector->GetChild(i))) TranslateRenderAs(*pEmitter);
        // The bins are set on the selector after its emitters are translated, and only for the
        // transient walk; an entity's selectors keep the bins they have.
        if (walk == LegacyWalk::kTransient) {
            pSelector->SetOpaqueBin(0);
            pSelector->SetTransparentBin(1);
        }
    }
}
