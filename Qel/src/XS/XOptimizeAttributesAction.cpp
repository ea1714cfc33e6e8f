/*
 * Edits the attribute lists of simple shaders while a graph is being walked. BeginApply fetches
 * the resource cache and a graph comparer, OptimizeShaderMethod runs for a shader and uses both,
 * and EndApply lets them go. The options and reference attributes must therefore be set before the
 * application starts. The method is bound to its container class through a table that has to be
 * registered before it can take effect.
 */
#include "XS/XOptimizeAttributesAction.h"

#include "XS/IXCompareGraphsAction.h"
#include "XS/IXResourceManager.h"
#include "XS/XAttribute.h"
#include "XS/XSClassIds.h"
#include "XS/XShader.h"

#include "app/IXResourceManagers.h"

#include "XBase/ComponentRegistry.h"
#include "XBase/QelmoImpl.h"

#include <algorithm>

XACTION_IMPLEMENT_CLASS(XOptimizeAttributesAction, XAction, &CLSID_XOptimizeAttributesAction);

namespace {

template <class I>
QelPtr<I> Query(IXUnknown* pObject, const GUID& iid)
{
    // QueryInterface already adds the reference handed to the caller, so it is attached rather
    // than assigned, which would count it twice. A null object gives an empty pointer.
    I* pInterface = nullptr;
    if (pObject) pObject->QueryInterface(iid, reinterpret_cast<void**>(&pInterface));
    QelPtr<I> pResult;
    pResult.Attach(pInterface);
    return pResult;
}

}  // namespace

XOptimizeAttributesAction::XOptimizeAttributesAction() : QelGraphFilterActionImpl(c_class) {}

XOptimizeAttributesAction::~XOptimizeAttributesAction() = default;

HRESULT XOptimizeAttributesAction::SetMarkShared(bool bMark)
{
    m_bMarkShared = bMark;
    return S_OK;
}

HRESULT XOptimizeAttributesAction::AddExcludedClass(QelClass* pClass)
{
    // Null is accepted here and skipped later by IsExcluded.
    m_ExcludedClasses.push_back(pClass);
    return S_OK;
}

HRESULT XOptimizeAttributesAction::AddReferenceAttribute(XAttribute* pAttribute)
{
    if (!pAttribute) return E_INVALIDARG;
    m_References.emplace_back(pAttribute);
    return S_OK;
}

// Succeeds even when the cache or the comparer can't be had: without a cache nothing is shared,
// without a comparer no attribute matches a reference, and exclusion by class still works.
HRESULT XOptimizeAttributesAction::BeginApply(XContainer*)
{
    m_pCache = Query<IXResourceManager>(Qelmo::Get()->GetInstance(CLSID_XResourceManager), IID_IXResourceManager);
    QelPtr<IXUnknown> pComparer(Qelmo::Get()->CreateObject(CLSID_XCompareGraphsAction));
    m_pComparer = Query<IXCompareGraphsAction>(pComparer, IID_IXCompareGraphsAction);
    return S_OK;
}

// The references serve the application they were added for, and go with its end.
HRESULT XOptimizeAttributesAction::EndApply(XContainer*)
{
    // The excluded classes and the mark-shared choice are not reset, so they carry over to the
    // next application.
    m_pCache = nullptr;
    m_pComparer = nullptr;
    m_References.clear();
    return S_OK;
}

bool XOptimizeAttributesAction::IsExcluded(const XAttribute* pAttribute) const
{
    QelClass* pClass = const_cast<XAttribute*>(pAttribute)->GetClass();
    return std::any_of(m_ExcludedClasses.begin(), m_ExcludedClasses.end(),
                       [pClass](QelClass* pExcluded) { return pExcluded && pClass->IsKindOf(pExcluded); });
}

bool XOptimizeAttributesAction::EqualsReference(XAttribute* pAttribute)
{
    if (!m_pComparer || m_References.empty()) return false;
    m_pComparer->SetCompareRoot(pAttribute);
    bool bEqual = false;
    for (const QelPtr<XAttribute>& pReference : m_References) {
        // Only S_OK means equal; another success code such as S_FALSE would pass a SUCCEEDED test,
        // so the result is compared exactly.
        if (m_pComparer->Apply(pReference) == S_OK) {
            bEqual = true;
            break;
        }
    }
    // Reached on a match too, which is why the loop breaks instead of returning: the comparer must
    // not keep pointing at an attribute the caller may remove next.
    m_pComparer->SetCompareRoot(nullptr);
    return bEqual;
}

HRESULT XOptimizeAttributesAction::OptimizeShaderMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XOptimizeAttributesAction*>(pAction);
    auto* pShader = static_cast<XSimpleShader*>(pContainer);
    // Any number of removals, at any index.
    std::vector<uint32_t> removals;
    for (uint32_t i = 0; i < pShader->GetAttributeCount(); ++i) {
        XAttribute* pAttribute = pShader->GetAttributes()[i];
        if (!pAttribute) continue;
        // Comes before the IsDefault test below, so that an attribute marked here can be shared in
        // this same pass.
        if (pThis->m_bMarkShared)
            pAttribute->SetFlags(static_cast<uint8_t>(pAttribute->GetFlags() | XAttribute::kFlagDefault));
        if (pThis->IsExcluded(pAttribute) || pThis->EqualsReference(pAttribute)) {
            // Only noted for now, since removing inside the loop would shift the attributes still
            // to be visited.
            removals.push_back(i);
            continue;
        }
        if (!pAttribute->IsDefault() || !pThis->m_pCache) continue;
        XAttribute* pShared = pThis->m_pCache->ShareContainer(pAttribute);
        // The cache may answer with the attribute itself, in which case there is nothing to swap.
        // A swap keeps the list's length, so the indexes already noted stay right.
        if (pShared && pShared != pAttribute) pShader->ReplaceAttribute(i, pShared);
    }
    // Goes from the highest index down so that no removal shifts one still to come. With 1 and 3
    // noted, 3 goes first and 1 still names the same attribute; the other way round, old 3 would
    // have moved to 2.
    for (auto it = removals.rbegin(); it != removals.rend(); ++it) pShader->RemoveAttribute(*it);
    return S_OK;
}

namespace {

// The row of nulls ends the table.
const XActionMethodBinding kOptimizeAttributesRows[] = {
    {&CLSID_XSimpleShader, &XOptimizeAttributesAction::OptimizeShaderMethod, kActionBindIndex_Own, 0},
    {nullptr, nullptr, 0, 0},
};

XActionMethodList g_optimizeAttributesMethods(&CLSID_XOptimizeAttributesAction, "XOptimizeAttributesAction_Methods",
                                              kOptimizeAttributesRows);

}  // namespace

void RegisterOptimizeAttributesMethods()
{
    ComponentRegistry::AddPending(&g_optimizeAttributesMethods);
}
