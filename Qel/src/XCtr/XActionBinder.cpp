/*
 * Fills a method array and its parallel array of binding bytes, both owned by the caller and
 * changed in place. FillDefault or CopyBase has to size them first, because Bind turns away
 * indices beyond them. ApplyMethodLists then feeds the registered rows to Bind, which decides from
 * the entry's byte whether to store and recurses down the container class tree.
 */
#include "XCtr/XActionBinder.h"

#include "XCtr/XContainerClass.h"

#include "XBase/QelAssert.h"

#include <algorithm>

HRESULT QelActionDefaultMethod(XActionBase*, XContainer*)
{
    return S_OK;
}

HRESULT QelActionStopMethod(XActionBase*, XContainer*)
{
    return kActionResult_StopTraversal;
}

namespace {

// The number of entries of the container class-index table.
uint32_t ContainerIndexCount()
{
    // GetMaxIndex answers the size minus one, so an empty table wraps back to 0.
    return XContainerClass::GetMaxIndex() + 1u;
}

}  // namespace

XActionBinder::XActionBinder(std::vector<QelActionMethod_t>& methods, std::vector<uint8_t>& kinds)
    : m_methods(methods), m_kinds(kinds)
{
}

void XActionBinder::FillDefault()
{
    const uint32_t n = ContainerIndexCount();
    m_methods.assign(n, &QelActionDefaultMethod);
    m_kinds.assign(n, kInherited);
}

void XActionBinder::CopyBase(const QelActionMethod_t* pMethods, const uint8_t* pKinds, size_t n)
{
    m_methods.assign(pMethods, pMethods + n);
    m_kinds.resize(n);
    // Only the kind survives the copy: 0x80 becomes 0x40 and 0x02 becomes 0x42, so a strong base
    // entry still resists weak bindings here while a weak one gives way.
    for (size_t i = 0; i < n; ++i) m_kinds[i] = static_cast<uint8_t>((pKinds[i] & kKindMask) | kFromBase);
}

uint8_t XActionBinder::KindOfIndex(uint32_t uKindIndex)
{
    static constexpr uint8_t kKinds[4] = {kActionBind_Inherit, kActionBind_Inherit, kActionBind_Strong,
                                          kActionBind_StrongClassOnly};
    return kKinds[uKindIndex & 3];
}

void XActionBinder::Bind(uint32_t nCtrId, QelActionMethod_t pfnMethod, uint8_t uKind)
{
    if (!(nCtrId < m_methods.size())) {
        QelAssertFailed(__FILE__, __LINE__, "nCtrId < m_MethodTable.size()");
        return;
    }
    if (!(nCtrId < m_kinds.size())) {
        QelAssertFailed(__FILE__, __LINE__, "nCtrId < m_MethodBindingTable.size()");
        return;
    }
    const uint8_t k = uKind & kKindMask;
    const uint8_t uCurrent = m_kinds[nCtrId];
    const uint8_t c = uCurrent & kKindMask;
    const bool bOwn = (uCurrent & (kFromBase | kInherited)) == 0;
    const bool bStrongEntry = c >= kActionBind_Strong;
    const bool bStrongBinding = k >= kActionBind_Strong;

    // Of two weak rows for the same class the first applied wins, since the entry is then own; of
    // two strong rows the last wins.
    const bool bStore = bStrongEntry ? bStrongBinding : !bOwn;
    if (bStore) {
        m_methods[nCtrId] = pfnMethod;
        m_kinds[nCtrId] = uKind;
    }
    const bool bCoversSubclasses = (k & kActionBind_ClassOnly) == 0;
    // Tested on the byte read before the store. An own entry 0x01 keeps its method against a kind
    // 0 binding, yet the binding still passes on to the subclasses.
    const bool bEntryBindsItsClassOnly = (c & kActionBind_ClassOnly) != 0;
    if (!bCoversSubclasses || !(bStore || bEntryBindsItsClassOnly)) return;

    // Goes down as plain 0x80 even when the binding is strong, so a subclass's own row can replace
    // it later.
    for (uint32_t nSub : Subclasses(nCtrId)) Bind(nSub, pfnMethod, kInherited);
}

const std::vector<uint32_t>& XActionBinder::Subclasses(uint32_t nCtrId)
{
    // Built once per binder and not resized afterwards, so the reference that each level of Bind's
    // recursion iterates over stays valid.
    if (!m_bSubclassesKnown) {
        m_bSubclassesKnown = true;
        // Leaves out classes whose index lies beyond the method array, so the recursion doesn't
        // reach Bind's range report.
        const uint32_t n = std::min<uint32_t>(ContainerIndexCount(), static_cast<uint32_t>(m_methods.size()));
        m_subclasses.assign(n, {});
        for (uint32_t i = 0; i < n; ++i) {
            XContainerClass* pClass = XContainerClass::GetByIndex(i);
            XContainerClass* pBase = pClass ? pClass->GetContainerBase() : nullptr;
            if (!pBase) continue;
            const uint32_t nBase = pBase->GetIndex();
            // The entry at the base's index must be that very base, or the subclass would be filed
            // under another class.
            if (nBase < n && XContainerClass::GetByIndex(nBase) == pBase) m_subclasses[nBase].push_back(i);
        }
    }
    static const std::vector<uint32_t> s_none;
    return nCtrId < m_subclasses.size() ? m_subclasses[nCtrId] : s_none;
}

void XActionBinder::ApplyMethodLists(const GUID* pActionClassId, uint8_t uFeatures)
{
    if (!pActionClassId) return;
    for (auto cursor = ComponentRegistry::BeginClassMatch(pActionClassId); !cursor.IsDone(); cursor.Next()) {
        const XActionMethodList* pList = static_cast<const XActionMethodList*>(cursor.Get());
        const XActionMethodBinding* pActDesc = pList->m_pRows;
        if (!pActDesc) continue;
        for (; pActDesc->pClassId; ++pActDesc) {
            uint32_t nCtrId = 0;
            if (XFAILED(XContainerClass::FindIndexByClassId(pActDesc->pClassId, &nCtrId))) continue;
            // Each required feature must be present: mask 0x5 against features 0x1 leaves 0x4, and
            // the row is skipped.
            if ((pActDesc->uFeatureMask & ~uFeatures) != 0) continue;
            Bind(nCtrId, pActDesc->pfnMethod, KindOfIndex(pActDesc->uKindIndex));
        }
        if (pActDesc->pfnMethod != nullptr)
            QelAssertFailed(__FILE__, __LINE__,
                            "pActDesc->pfnMethod == 0 && \"Method binding list contains a null CLSID and will be "
                            "truncated!\"");
    }
}
