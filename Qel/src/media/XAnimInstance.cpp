/*
 * Plays a clip library on a scene by blending its weighted clips into the fields of bound objects.
 * A library must be set first; Attach or AttachToNode then resolves each attribute to an object, a
 * field and a component. Update clears two accumulators per attribute, adds every clip with a
 * non-zero weight at its own time, and writes the results field by field. A bit set of attributes
 * driven by weighted clips decides what is written, and is rebuilt only after a weight has moved
 * to or from zero or the library has changed.
 */
#include "media/XAnimInstance.h"

#include "media/MediaClassSetup.h"
#include "media/XSAnimLibrary.h"

#include "XS/XGeoSet.h"
#include "XS/XGroup.h"
#include "XS/XPsLight.h"
#include "XS/XShader.h"
#include "XS/XShape.h"
#include "XS/XTextureGen.h"
#include "XS/XTextureStage.h"

#include "XCtr/XContainerClass.h"

#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"

#include <algorithm>
#include <cstring>

MEDIA_IMPLEMENT_RUNTIME_CLASS(XAnimInstance, &CLSID_XAnimInstance, &g_XSAnimUnit);

namespace {

// The object an attribute's flags choose on its node, or null when the node (or what hangs on it)
// is not of the class the flags ask for.
XContainer* ChooseAnimTarget(XNode* pNode, uint16_t uFlags)
{
    // The flags are tested in order and the first one set decides, so the order matters if an
    // attribute carries several.
    if (uFlags & kAnimAttrGroupCore) {
        XGroup* pGroup = QelDynamicCast<XGroup>(pNode);
        return pGroup ? pGroup->GetCore() : nullptr;
    }
    if (uFlags & kAnimAttrLight) return QelDynamicCast<XPsLight>(pNode);
    if (uFlags & kAnimAttrColorSet) {
        XShape* pShape = QelDynamicCast<XShape>(pNode);
        XGeoSet* pGeoSet = pShape ? QelDynamicCast<XGeoSet>(pShape->GetGeometry()) : nullptr;
        return pGeoSet ? pGeoSet->GetColorSet() : nullptr;
    }
    if (uFlags & kAnimAttrTextureGen) {
        XShape* pShape = QelDynamicCast<XShape>(pNode);
        XSimpleShader* pShader = pShape ? QelDynamicCast<XSimpleShader>(pShape->GetShader()) : nullptr;
        // Only the first texture stage is used, and the count is checked before it is fetched.
        if (!pShader || pShader->GetTextureStageCount() == 0) return nullptr;
        XTextureStage* pStage = pShader->GetTextureStage(0);
        return pStage ? pStage->GetTextureGen() : nullptr;
    }
    return pNode;
}

}  // namespace

HRESULT XAnimInstance::SetClipLibrary(IXAnimClipLibrary* pLibrary)
{
    if (!pLibrary) {
        QelAssertFailed(__FILE__, __LINE__, "pLibrary != 0");
        return E_INVALIDARG;
    }
    m_pLibrary = pLibrary;
    const AnimLibInfo* pInfo = pLibrary->GetLibInfo();
    // Resizing keeps the weight and timing of clips whose index exists in both libraries.
    m_StateArray.resize(pInfo->m_nClipCount);
    m_bWeightsChanged = true;
    // One bit per attribute, rounded up to whole words: 33 attributes take two.
    m_ActiveSet.assign((pInfo->m_nAttributeCount + 31u) / 32u, 0u);
    return S_OK;
}

HRESULT XAnimInstance::SetSearchAction(IXSearchAction* pSearch)
{
    m_pSearch = pSearch;
    return S_OK;
}

// Sizes the bindings and both accumulators together, so one attribute index is valid in all three.
// It fails without a library, which is why the library has to be set before attaching.
HRESULT XAnimInstance::BeginBinding()
{
    if (!m_pLibrary) return E_FAIL;
    const uint32_t nAttributes = m_pLibrary->GetLibInfo()->m_nAttributeCount;
    m_AttributeArray.resize(nAttributes);
    m_AccValues.assign(nAttributes, 0.0f);
    m_AccWeights.assign(nAttributes, 0.0f);
    return S_OK;
}

// A library without attributes counts as unbound, so Update fails on it.
bool XAnimInstance::IsBound() const
{
    return m_pLibrary && !m_AttributeArray.empty() &&
           m_AttributeArray.size() == m_pLibrary->GetLibInfo()->m_nAttributeCount;
}

HRESULT XAnimInstance::Attach(XNode* pRoot)
{
    if (!m_pSearch) {
        IXSearchAction* pSearch = nullptr;
        Qelmo::Get()->CreateInstance(CLSID_XSearchAction, IID_IXSearchAction, reinterpret_cast<void**>(&pSearch));
        m_pSearch.Attach(pSearch);
    }
    if (!pRoot || !m_pSearch || XFAILED(BeginBinding())) return E_FAIL;

    // The remembered node belongs to an earlier search, perhaps under another root, and must not
    // answer for this one.
    m_pLastNode = nullptr;
    for (uint32_t a = 0; a < m_AttributeArray.size(); ++a) {
        XNode* pNode = FindNode(pRoot, m_pLibrary->GetAttribute(a)->nodePath);
        // The first attribute that cannot be bound ends the attach; those bound before it stay
        // bound.
        if (!pNode || XFAILED(Bind(a, pNode))) return E_FAIL;
    }
    m_pRoot = pRoot;
    // The search action is given up after a successful attach, so the next one uses a newly set
    // action or creates its own.
    m_pSearch = nullptr;
    m_pLastNode = nullptr;
    return S_OK;
}

XNode* XAnimInstance::FindNode(XNode* pRoot, const XString& path)
{
    // Neighbouring attributes often name the same node; a repeated path is answered without
    // searching again. Only successful searches are remembered, because the node is cleared before
    // each new one.
    if (m_pLastNode && std::strcmp(m_LastPath.CStr(), path.CStr()) == 0) return m_pLastNode;
    m_pLastNode = nullptr;
    m_LastPath = path;

    // The first name is looked for from the root, then the whole path from the node it names.
    const char* pszPath = path.CStr();
    const char* pszBar = std::strchr(pszPath, '|');
    // For "root|arm|hand", "root" is looked for first from pRoot, then the full "root|arm|hand"
    // from the node found. A path without a bar needs only the first search.
    const XString first = pszBar ? XString(pszPath, static_cast<uint32_t>(pszBar - pszPath)) : path;
    if (XFAILED(m_pSearch->SetSearchString(first.CStr())) || XFAILED(m_pSearch->Apply(pRoot))) return nullptr;
    XNode* pNode = QelDynamicCast<XNode>(m_pSearch->GetFoundNode());
    if (pNode && pszBar) {
        if (XFAILED(m_pSearch->SetSearchString(pszPath)) || XFAILED(m_pSearch->Apply(pNode))) return nullptr;
        pNode = QelDynamicCast<XNode>(m_pSearch->GetFoundNode());
    }
    m_pLastNode = pNode;
    return pNode;
}

// Binds every attribute to this one node and ignores the stored paths, so no search action is
// needed.
HRESULT XAnimInstance::AttachToNode(XNode* pNode)
{
    if (!pNode) {
        QelAssertFailed(__FILE__, __LINE__, "false");
        return E_FAIL;
    }
    if (XFAILED(BeginBinding())) return E_FAIL;
    for (uint32_t a = 0; a < m_AttributeArray.size(); ++a)
        if (XFAILED(Bind(a, pNode))) return E_FAIL;
    m_pRoot = pNode;
    return S_OK;
}

// Turns attribute a into a target object, field descriptor and component. Everything is checked
// before the binding or the target's flags change, so a failed attribute leaves both as they were.
HRESULT XAnimInstance::Bind(uint32_t a, XNode* pNode)
{
    const AnimAttributeInfo* pAttribute = m_pLibrary->GetAttribute(a);
    XContainer* pTarget = pAttribute ? ChooseAnimTarget(pNode, pAttribute->uFlags) : nullptr;
    if (!pTarget) {
        QelAssertFailed(__FILE__, __LINE__, "pObj->GetClass()->IsKindOf(&T::c_class)");
        return E_FAIL;
    }
    XContainerClass* pClass = pTarget->GetContainerClass();
    XFieldDescriptor* pDescriptor = pAttribute->uField < pClass->GetFieldCount() ? pClass->GetField(pAttribute->uField)
                                                                                  : nullptr;
    if (!pDescriptor) {
        QelAssertFailed(__FILE__, __LINE__, "pFD != 0");
        return E_FAIL;
    }
    // Arrays are not animated, and a component must lie inside the field and one write.
    if (pDescriptor->IsMField()) return E_FAIL;
    if (pAttribute->uSubEntry >= pDescriptor->GetComponentCount() || pAttribute->uSubEntry >= kMaxComponents) {
        QelAssertFailed(__FILE__, __LINE__, "it->nSubEntry < nElemCount");
        return E_FAIL;
    }

    AttributeBinding& binding = m_AttributeArray[a];
    binding.target = pTarget;
    // Only the low eight flag bits are kept, so the blend flags tested later have to lie within
    // them.
    binding.uBlendFlags = static_cast<uint8_t>(pAttribute->uFlags & 0xFF);
    binding.uField = pAttribute->uField;
    binding.uComponent = pAttribute->uSubEntry;
    binding.pDescriptor = pDescriptor;
    // Marks the target as animated and no longer shared.
    pTarget->SetFlags(
        static_cast<uint8_t>((pTarget->GetFlags() | XContainer::kFlagAnimated) & ~XContainer::kFlagShared));
    return S_OK;
}

HRESULT XAnimInstance::Update()
{
    if (!IsBound()) return E_FAIL;
    ClearAccumulators();
    bool bFirst = true;
    for (uint32_t c = 0; c < m_StateArray.size(); ++c) {
        const AnimClipState& state = m_StateArray[c];
        if (state.weight == 0.0f) continue;
        // Each clip runs on its own clock: at time 1.5 with rate 2 and offset 0.25 it is evaluated
        // at 3.25. bFirst stays true until one weighted clip has been added.
        Accumulate(c, state.weight, state.rate * m_Time + state.offset, bFirst);
        bFirst = false;
    }
    if (m_bWeightsChanged) RebuildActiveSet();
    Apply();
    return S_OK;
}

void XAnimInstance::ClearAccumulators()
{
    std::fill(m_AccValues.begin(), m_AccValues.end(), 0.0f);
    std::fill(m_AccWeights.begin(), m_AccWeights.end(), 0.0f);
}

void XAnimInstance::Accumulate(uint32_t uClip, float fWeight, float fTime, bool bFirst)
{
    uint32_t nChannels = 0;
    const XAnimCurve* pChannels = m_pLibrary->GetClipChannels(uClip, &nChannels);
    for (uint32_t n = 0; n < nChannels; ++n) {
        const XAnimCurve& channel = pChannels[n];
        const uint32_t a = channel.uAttributeIndex;
        // A curve naming an attribute beyond the bound list is passed over rather than written out
        // of range.
        if (a >= m_AttributeArray.size()) continue;
        const float fPrev = bFirst ? 0.0f : m_AccValues[a];
        // A channel that does not take part in blending adds no value, but in the first clip its
        // weight still counts towards the divisor.
        if (!(channel.uFlags & XAnimCurve::kMustContribute)) {
            m_AccValues[a] = fPrev;
            if (bFirst) m_AccWeights[a] += fWeight;
            continue;
        }
        const float v = EvaluateAnimCurve(&channel, fTime, m_Cache);
        // Maximum attributes keep the largest value unscaled by weight. The comparison starts from
        // 0, so the result is never negative, and only the first clip's weight is counted.
        if (m_AttributeArray[a].uBlendFlags & kAnimAttrMaximum) {
            m_AccValues[a] = v > fPrev ? v : fPrev;
            if (bFirst) m_AccWeights[a] += fWeight;
        } else {
            m_AccValues[a] = fPrev + fWeight * v;
            m_AccWeights[a] += fWeight;
        }
    }
}

// Marks the attributes that contributing channels of weighted clips drive, at any time in the
// clip. It depends on which weights are non-zero, not on their size.
void XAnimInstance::RebuildActiveSet()
{
    std::fill(m_ActiveSet.begin(), m_ActiveSet.end(), 0u);
    for (uint32_t c = 0; c < m_StateArray.size(); ++c) {
        if (m_StateArray[c].weight == 0.0f) continue;
        uint32_t nChannels = 0;
        const XAnimCurve* pChannels = m_pLibrary->GetClipChannels(c, &nChannels);
        for (uint32_t n = 0; n < nChannels; ++n) {
            const uint32_t a = pChannels[n].uAttributeIndex;
            // The index splits into word and bit: attribute 37 is bit 5 of word 1.
            if ((pChannels[n].uFlags & XAnimCurve::kMustContribute) && a < m_ActiveSet.size() * 32u)
                m_ActiveSet[a >> 5] |= 1u << (a & 31);
        }
    }
    m_bWeightsChanged = false;
}

void XAnimInstance::Apply()
{
    // Consecutive bindings of one field are written together, so a vector or matrix field takes
    // one write per update.
    size_t nStart = 0;
    while (nStart < m_AttributeArray.size()) {
        const AttributeBinding& head = m_AttributeArray[nStart];
        size_t nEnd = nStart + 1;
        // Only neighbours are grouped, so bindings of one field that are not adjacent are written
        // separately, each with its own mask.
        while (nEnd < m_AttributeArray.size() && m_AttributeArray[nEnd].target == head.target &&
               m_AttributeArray[nEnd].uField == head.uField)
            ++nEnd;
        if (head.target) {
            uint32_t uMask = 0;
            float afValues[kMaxComponents] = {};
            for (size_t a = nStart; a < nEnd; ++a) {
                // An inactive component stays out of the mask: with components 0 and 2 active the
                // mask is 5.
                if (!IsActive(static_cast<uint32_t>(a))) continue;
                const AttributeBinding& binding = m_AttributeArray[a];
                // Normalising divides by the summed weight: values 4 and 8 at weights 0.5 and 1
                // add up to 10, and 10 / 1.5 gives about 6.67. A zero sum is left undivided.
                const bool bNormalise = (binding.uBlendFlags & kAnimAttrNormalise) && m_AccWeights[a] != 0.0f;
                uMask |= 1u << binding.uComponent;
                afValues[binding.uComponent] = bNormalise ? m_AccValues[a] / m_AccWeights[a] : m_AccValues[a];
            }
            if (uMask != 0) head.pDescriptor->SetFromFloats(head.target, uMask, afValues);
        }
        nStart = nEnd;
    }
}

// Poses the objects at the clip's last keys without evaluating curves or blending in other clips,
// and leaves the clip's weight as it was.
HRESULT XAnimInstance::PoseClipEnd(uint32_t uClip)
{
    if (uClip >= m_StateArray.size()) {
        QelAssertFailed(__FILE__, __LINE__, "uClipIndex < m_StateArray.size()");
        return E_INVALIDARG;
    }
    if (!IsBound()) return E_FAIL;
    ClearAccumulators();
    uint32_t nChannels = 0;
    const XAnimCurve* pChannels = m_pLibrary->GetClipChannels(uClip, &nChannels);
    for (uint32_t n = 0; n < nChannels; ++n) {
        const XAnimCurve& channel = pChannels[n];
        const uint32_t a = channel.uAttributeIndex;
        if (!(channel.uFlags & XAnimCurve::kMustContribute) || a >= m_AttributeArray.size()) continue;
        m_AccValues[a] = channel.keys.empty() ? 0.0f : channel.keys.back().fValue;
        // A weight of 1 makes normalising leave the key's value unchanged.
        m_AccWeights[a] = channel.keys.empty() ? 0.0f : 1.0f;
    }
    // The active set is that of the clip at full weight beside the others.
    const float fWeight = m_StateArray[uClip].weight;
    // For a clip at weight 0, raising it marks the active set as changed and the rebuild includes
    // its channels. Restoring 0 marks it again, so the next Update rebuilds without them. For a
    // clip already weighted neither call marks anything.
    SetClipWeight(uClip, 1.0f);
    if (m_bWeightsChanged) RebuildActiveSet();
    SetClipWeight(uClip, fWeight);
    Apply();
    return S_OK;
}

// Only records the time; nothing moves until Update.
HRESULT XAnimInstance::SetTime(float fSeconds)
{
    m_Time = fSeconds;
    return S_OK;
}

// The pointer refers into the state array, so setting another library can invalidate it.
AnimClipState* XAnimInstance::GetClipState(uint32_t uClip)
{
    if (uClip < m_StateArray.size()) return &m_StateArray[uClip];
    QelAssertFailed(__FILE__, __LINE__, "nClip < m_StateArray.size()");
    return nullptr;
}

HRESULT XAnimInstance::SetClipWeight(uint32_t uClip, float fWeight)
{
    AnimClipState* pState = GetClipState(uClip);
    if (!pState) return E_INVALIDARG;
    // Only a move to or from zero changes which attributes are driven; going from 0.2 to 0.8 needs
    // no rebuild.
    if ((fWeight != 0.0f) != (pState->weight != 0.0f)) m_bWeightsChanged = true;
    pState->weight = fWeight;
    return S_OK;
}

HRESULT XAnimInstance::SetClipTiming(uint32_t uClip, float fOffset, float fRate)
{
    AnimClipState* pState = GetClipState(uClip);
    if (!pState) return E_INVALIDARG;
    pState->offset = fOffset;
    pState->rate = fRate;
    return S_OK;
}

// Also null for a valid index whose attribute has not been bound.
XContainer* XAnimInstance::GetAttributeTarget(uint32_t uAttribute)
{
    if (uAttribute < m_AttributeArray.size()) return m_AttributeArray[uAttribute].target;
    QelAssertFailed(__FILE__, __LINE__, "nAttribute < m_AttributeArray.size() && \"Invalid attribute index\"");
    return nullptr;
}
