/*
 * Copies a graph of containers by following their reference fields, under one of two policies.
 * XCloneAction decides on the way down from a mode, a list of shared classes and a callback;
 * XConservativeCloneAction asks its callback and also copies what lies above a replaced reference.
 * Both record copies by their source in the shared state, so a container reached by two paths maps
 * to one copy. References are first collected and then swapped, and the state keeps the copies
 * alive until EndApply. Clone does the recursion itself through the field descriptors.
 */
#include "XS/XCloneAction.h"

#include "XS/StdActionMethods.h"
#include "XS/XCore.h"
#include "XS/XInteriorNode.h"

#include "XCtr/XCtrDescriptor.h"
#include "XCtr/XMFDescriptor.h"

#include "XCtr/ContainerTypeInfo.h"

#include "XBase/ComponentRegistry.h"
#include "XBase/QelAssert.h"

#include <algorithm>

XACTION_IMPLEMENT_CLASS(XCloneAction, XAction, &CLSID_XCloneAction);
XACTION_IMPLEMENT_CLASS(XConservativeCloneAction, XAction, &CLSID_XConservativeCloneAction);

namespace {

// One reference of a container to replace once its owner's references are all visited.
struct CloneReplacement
{
    XFieldDescriptor* pField;
    uint32_t uElement;
    // Not a counted reference: the state's list of made copies holds the value until it is stored.
    XContainer* pValue;
};

void StoreCloneReplacements(XContainer* pTarget, const std::vector<CloneReplacement>& replacements)
{
    for (const CloneReplacement& r : replacements) {
        if (!r.pField->IsMField()) {
            static_cast<XSFCtrDescriptor*>(r.pField)->Set(pTarget, r.pValue);
            continue;
        }
        auto* pMFD = static_cast<XMFDescriptor*>(r.pField);
        uint32_t nCount = 0;
        pMFD->GetElements(pTarget, &nCount);
        if (r.uElement >= nCount) continue;
        // A shared array becomes the target's own before its element changes.
        auto** ppElements = static_cast<XContainer**>(pMFD->EditElements(pTarget, 0, XMFDescriptor::kAppend, nullptr));
        // The edit appends zero elements, so the count stays and only a writable array is gained.
        // The new value is counted and put in the slot before the old one is released, so a
        // release that destroys the old container leaves no dangling element.
        XContainer* pOld = ppElements[r.uElement];
        if (r.pValue) r.pValue->AddRef();
        ppElements[r.uElement] = r.pValue;
        if (pOld) pOld->Release();
    }
}

// The container references of pOwner, last field first: each non-null one goes through visit,
// which answers a failure or the value to hold; the values that differ are collected.
template <class Visit>
HRESULT CollectCloneReplacements(XContainer* pOwner, Visit&& visit, std::vector<CloneReplacement>& out)
{
    XContainerClass* pClass = pOwner->GetContainerClass();
    for (uint32_t f = pClass->GetFieldCount(); f-- > 0;) {
        XFieldDescriptor* pField = pClass->GetField(f);
        if (pField->GetType() != &XCtr::ContainerTypeInfo::c_type || pField->IsObsolete()) continue;
        if (!pField->IsMField()) {
            XContainer* pRef = static_cast<XSFCtrDescriptor*>(pField)->Get(pOwner);
            if (!pRef) continue;
            XContainer* pValue = pRef;
            const HRESULT hr = visit(pRef, &pValue);
            // The list may be partly filled at this point; Clone returns the failure without
            // storing it.
            if (XFAILED(hr)) return hr;
            if (pValue != pRef) out.push_back({pField, 0, pValue});
            continue;
        }
        auto* pMFD = static_cast<XMFDescriptor*>(pField);
        uint32_t nCount = 0;
        auto* const* ppElements = static_cast<XContainer* const*>(pMFD->GetElements(pOwner, &nCount));
        for (uint32_t i = 0; i < nCount; ++i) {
            XContainer* pRef = ppElements[i];
            if (!pRef) continue;
            XContainer* pValue = pRef;
            const HRESULT hr = visit(pRef, &pValue);
            if (XFAILED(hr)) return hr;
            // A visit may have made the owner's array its own: read it again.
            ppElements = static_cast<XContainer* const*>(pMFD->GetElements(pOwner, &nCount));
            if (pValue != pRef) out.push_back({pField, i, pValue});
        }
    }
    return S_OK;
}

// Keeps the depth of nested visits; deeper than the traversal limit fails.
class CloneDepthGuard
{
public:
    // Counting comes before the test, so kMaxTraversalDepth nested calls pass and the next one
    // fails. The destructor counts down on each way out, failures included.
    explicit CloneDepthGuard(uint32_t& ruDepth) : m_ruDepth(ruDepth) { ++m_ruDepth; }
    ~CloneDepthGuard() { --m_ruDepth; }
    CloneDepthGuard(const CloneDepthGuard&) = delete;
    CloneDepthGuard& operator=(const CloneDepthGuard&) = delete;
    bool TooDeep() const { return m_ruDepth > kMaxTraversalDepth; }

private:
    uint32_t& m_ruDepth;
};

}  // namespace

// ---- Shared state ----

XContainer* XCloneState::FindCopy(XContainer* pSource) const
{
    const auto it = m_Copies.find(pSource);
    return it == m_Copies.end() ? nullptr : it->second;
}

XContainer* XCloneState::MakeCopy(XContainer* pSource)
{
    // The copy is recorded before the caller looks at its references, so a cycle back to pSource
    // finds it instead of making another.
    XContainer* pCopy = pSource->Clone();
    QELASSERT(pCopy != nullptr);
    if (!pCopy) return nullptr;
    m_Made.emplace_back(pCopy);
    m_Copies[pSource] = pCopy;
    return pCopy;
}

void XCloneState::EndApplication()
{
    // The keys are plain addresses. Left in place, they would make a later application answer with
    // an old copy.
    m_Copies.clear();
    m_Visiting.clear();
    m_uDepth = 0;
    // The copies now belong to the copies that refer to them, the root's to the result.
    m_Made.clear();
}

// ---- XCloneAction ----

HRESULT XCloneAction::BeginApply(XContainer*)
{
    m_bFirst = true;
    return S_OK;
}

HRESULT XCloneAction::EndApply(XContainer*)
{
    EndApplication();
    return S_OK;
}

HRESULT XCloneAction::SetCloneMode(uint32_t uMode)
{
    m_uMode = uMode;
    return S_OK;
}

HRESULT XCloneAction::AddSharedClass(QelClass* pClass)
{
    m_SharedClasses.push_back(pClass);
    return S_OK;
}

HRESULT XCloneAction::SetCloneCallback(XCloneCallback pfnCallback, uintptr_t uUser)
{
    m_pfnCallback = pfnCallback;
    m_uUser = uUser;
    return S_OK;
}

HRESULT XCloneAction::ClearSharedClasses()
{
    m_SharedClasses.clear();
    return S_OK;
}

// Starts from the mode: 0 copies only the first container asked about, 1 copies interior nodes and
// cores, other values copy all. A shared class then turns the answer to no, and the callback has
// the last word. In mode 1 an XChildSelector, being an XCore, starts as yes; with XCore on the
// shared list the callback is passed 0 and may still answer yes.
bool XCloneAction::DecideCopy(XContainer* pContainer)
{
    QelClass* pClass = pContainer->GetClass();
    bool bCopy = true;
    if (m_uMode == 0)
        bCopy = m_bFirst;
    else if (m_uMode == 1)
        bCopy = pClass->IsKindOf(&XInteriorNode::c_class) || pClass->IsKindOf(&XCore::c_class);
    for (QelClass* pShared : m_SharedClasses)
        if (pShared && pClass->IsKindOf(pShared)) bCopy = false;
    if (m_pfnCallback) bCopy = m_pfnCallback(pContainer, bCopy ? 1 : 0, m_uUser);
    m_bFirst = false;
    return bCopy;
}

HRESULT XCloneAction::Clone(XContainer* pContainer, XContainer** ppResult)
{
    CloneDepthGuard depth(m_uDepth);
    if (depth.TooDeep()) {
        QELASSERT(false && "clone nesting deeper than the traversal limit");
        return E_FAIL;
    }
    XContainer* pKnown = FindCopy(pContainer);
    // A known copy is used even when the decision is no. The decision stands first in the test, so
    // the callback is asked in both cases. A container that is not copied is handed back as it is,
    // and nothing below it is visited.
    if (!DecideCopy(pContainer) || pKnown) {
        *ppResult = pKnown ? pKnown : pContainer;
        return S_OK;
    }
    XContainer* pCopy = MakeCopy(pContainer);
    if (!pCopy) return E_FAIL;
    *ppResult = pCopy;
    if (m_uMode == 0) {
        // Only a reference to a container copied already (the root) changes.
        std::vector<CloneReplacement> replacements;
        CollectCloneReplacements(
            pCopy,
            [&](XContainer* pRef, XContainer** ppValue) {
                if (XContainer* pRefCopy = FindCopy(pRef)) *ppValue = pRefCopy;
                return S_OK;
            },
            replacements);
        StoreCloneReplacements(pCopy, replacements);
        return S_OK;
    }
    // If A and B refer to each other, A is copied, then B; the reference in B's copy finds A's
    // copy, and last A's copy takes B's.
    std::vector<CloneReplacement> replacements;
    const HRESULT hr = CollectCloneReplacements(
        pCopy,
        [&](XContainer* pRef, XContainer** ppValue) {
            if (XContainer* pRefCopy = FindCopy(pRef)) {
                *ppValue = pRefCopy;
                return S_OK;
            }
            return Clone(pRef, ppValue);
        },
        replacements);
    if (XFAILED(hr)) return hr;
    StoreCloneReplacements(pCopy, replacements);
    return S_OK;
}

HRESULT XCloneAction::ContainerMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pSelf = static_cast<XCloneAction*>(pAction);
    XContainer* pResult = pContainer;
    const HRESULT hr = pSelf->Clone(pContainer, &pResult);
    if (XFAILED(hr)) return hr;
    pSelf->m_pResult = pResult;
    return S_OK;
}

// ---- XConservativeCloneAction ----

HRESULT XConservativeCloneAction::BeginApply(XContainer*)
{
    m_uInherited = 0;
    // Clone calls the callback without a null test, so it must be set before the action is
    // applied.
    if (m_pfnCallback) return S_OK;
    QELASSERT(false && "a conservative clone needs its callback");
    return E_FAIL;
}

HRESULT XConservativeCloneAction::EndApply(XContainer*)
{
    EndApplication();
    return S_OK;
}

HRESULT XConservativeCloneAction::SetCloneMode(uint32_t uMode)
{
    m_uMode = uMode;
    return S_OK;
}

HRESULT XConservativeCloneAction::SetCloneCallback(XConservativeCloneCallback pfnCallback, uintptr_t uUser)
{
    m_pfnCallback = pfnCallback;
    m_uUser = uUser;
    return S_OK;
}

HRESULT XConservativeCloneAction::Clone(XContainer* pContainer, XContainer** ppResult)
{
    CloneDepthGuard depth(m_uDepth);
    if (depth.TooDeep()) {
        QELASSERT(false && "clone nesting deeper than the traversal limit");
        return E_FAIL;
    }
    // Only copies are remembered. A container that stayed shared is put to the callback again on
    // each further path that reaches it.
    if (XContainer* pKnown = FindCopy(pContainer)) {
        *ppResult = pKnown;
        return S_OK;
    }
    // A container met again below itself answers itself; its copy, if any, comes on the way out.
    if (std::find(m_Visiting.begin(), m_Visiting.end(), pContainer) != m_Visiting.end()) {
        *ppResult = pContainer;
        return S_OK;
    }

    const uint32_t uSavedInherited = m_uInherited;
    // An answer of 1 copies this container, 3 copies it and what lies below, and 0 leaves it
    // shared unless something below changes. The inherited 3 turns a 0 or 1 from further down into
    // 3.
    const uint32_t uDecision = m_pfnCallback(pContainer, m_uUser) | m_uInherited;
    XContainer* pCopy = nullptr;
    if (uDecision == 1 || uDecision == 3) {
        if (uDecision == 3) m_uInherited = 3;
        pCopy = MakeCopy(pContainer);
        if (!pCopy) {
            m_uInherited = uSavedInherited;
            return E_FAIL;
        }
    }

    m_Visiting.push_back(pContainer);
    std::vector<CloneReplacement> replacements;
    // Walks the source, since a copy may not exist yet. The fields and indices found are applied
    // to the copy later, which relies on it having the same layout.
    const HRESULT hr = CollectCloneReplacements(
        pContainer,
        [&](XContainer* pRef, XContainer** ppValue) {
            if (XContainer* pRefCopy = FindCopy(pRef)) {
                *ppValue = pRefCopy;
                return S_OK;
            }
            return Clone(pRef, ppValue);
        },
        replacements);
    m_Visiting.pop_back();
    // Restored before the failure test, so that siblings of this container do not inherit its 3.
    m_uInherited = uSavedInherited;
    if (XFAILED(hr)) return hr;

    // If a root holds a group, the group holds a shader and the callback answers 1 for the shader
    // alone, the group has a replaced reference and is copied, and then so is the root. Their
    // other references stay shared.
    if (!pCopy && !replacements.empty()) {
        pCopy = MakeCopy(pContainer);
        if (!pCopy) return E_FAIL;
    }
    if (pCopy) StoreCloneReplacements(pCopy, replacements);
    *ppResult = pCopy ? pCopy : pContainer;
    return S_OK;
}

HRESULT XConservativeCloneAction::ContainerMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pSelf = static_cast<XConservativeCloneAction*>(pAction);
    XContainer* pResult = pContainer;
    const HRESULT hr = pSelf->Clone(pContainer, &pResult);
    if (XFAILED(hr)) return hr;
    pSelf->m_pResult = pResult;
    return S_OK;
}

void RegisterCloneMethods()
{
    // The tables are static because the registry is given the address of a list built on them; a
    // null row ends each.
    static const XActionMethodBinding s_cloneRows[] = {
        {&CLSID_XContainer, &XCloneAction::ContainerMethod, kActionBindIndex_Inherit, 0},
        {nullptr, nullptr, 0, 0},
    };
    static const XActionMethodBinding s_conservativeRows[] = {
        {&CLSID_XContainer, &XConservativeCloneAction::ContainerMethod, kActionBindIndex_Inherit, 0},
        {nullptr, nullptr, 0, 0},
    };
    static XActionMethodList s_clone(&CLSID_XCloneAction, "XCloneAction_Methods", s_cloneRows);
    static XActionMethodList s_conservative(&CLSID_XConservativeCloneAction, "XConservativeCloneAction_Methods",
                                            s_conservativeRows);
    ComponentRegistry::AddPending(&s_clone);
    ComponentRegistry::AddPending(&s_conservative);
}
