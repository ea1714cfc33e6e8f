/*
 * Walks two graphs in step and stops at the first difference or failure. Dispatch picks a compare
 * method by the class of the container on the applied side, and that method finds its partner on
 * top of the counterpart stack. CompareFields goes through the fields and calls CompareNested for
 * references, which pushes the next pair and dispatches again, so the test classes get their own
 * rule at any depth. BeginApply must therefore seed both stacks before the first method runs.
 */
#include "XS/XCompareGraphsAction.h"

#include "XS/XRenderAttributes.h"
#include "XS/XSClassIds.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/XCtrDescriptor.h"
#include "XCtr/XMFDescriptor.h"

#include "XBase/ComponentRegistry.h"
#include "XBase/QelAssert.h"

XACTION_IMPLEMENT_CLASS(XCompareGraphsAction, XAction, &CLSID_XCompareGraphsAction);

namespace {

constexpr uint8_t kSkippedFieldFlags = kFieldTransient | kFieldObsolete;
// Positive, so it does not read as a failure code, yet unlike S_OK, so one test against S_OK ends
// the walk for both outcomes.
constexpr HRESULT kDiffers = 1;

// True when the pair may count as equal without looking at its fields. The class check comes first
// because the casts to T are valid only after it. One enabled side is enough to answer false,
// which sends the caller on to the full field comparison.
template <class T>
bool BothDisabled(XContainer* pMine, XContainer* pTheirs, bool bNeedSharedMark)
{
    if (!pTheirs || pMine->GetClass() != pTheirs->GetClass()) return false;
    const auto* pA = static_cast<const T*>(pMine);
    const auto* pB = static_cast<const T*>(pTheirs);
    if (pA->GetEnable() || pB->GetEnable()) return false;
    return !bNeedSharedMark || (pA->IsDefault() && pB->IsDefault());
}

}  // namespace

XCompareGraphsAction::XCompareGraphsAction() : QelActionImpl(c_class) {}

XCompareGraphsAction::~XCompareGraphsAction() = default;

HRESULT XCompareGraphsAction::SetCompareRoot(XContainer* pRoot)
{
    m_pOtherRoot = pRoot;
    return S_OK;
}

// Only the value 1 is tested for; any other value compares deeply, like 0.
HRESULT XCompareGraphsAction::SetCompareMode(uint32_t uMode)
{
    m_uMode = uMode;
    return S_OK;
}

// The root pair is the first entry of both stacks. The stacks hold plain pointers; only the
// compare root is kept by a counted pointer, and it stays set for later applications.
HRESULT XCompareGraphsAction::BeginApply(XContainer* pRoot)
{
    m_Visits.assign(1, pRoot);
    m_Counterparts.assign(1, m_pOtherRoot);
    return S_OK;
}

HRESULT XCompareGraphsAction::EndApply(XContainer*)
{
    m_Visits.clear();
    m_Counterparts.clear();
    return S_OK;
}

HRESULT XCompareGraphsAction::CompareNested(XContainer* pMine, XContainer* pTheirs)
{
    // The root pair already counts as one, so 1023 nested pairs fit below it and the next one
    // fails.
    if (m_Visits.size() >= kMaxDepth) {
        QelAssertFailed(__FILE__, __LINE__, "the compared graphs nest too deeply");
        return E_FAIL;
    }
    m_Visits.push_back(pMine);
    m_Counterparts.push_back(pTheirs);
    const HRESULT hr = Dispatch(this, pMine);
    // Popped whatever the result, so the caller's own counterpart is on top again when it goes on.
    m_Visits.pop_back();
    m_Counterparts.pop_back();
    return hr;
}

HRESULT XCompareGraphsAction::CompareFields(XContainer* pContainer)
{
    XContainer* pTheirs = Counterpart();
    // Equal classes let the descriptors of one side read the other side too. A compare root that
    // was never set also ends here, with the answer 1.
    if (!pTheirs || pContainer->GetClass() != pTheirs->GetClass()) return kDiffers;
    XContainerClass* pClass = pContainer->GetContainerClass();
    for (uint32_t n = 0; n < pClass->GetFieldCount(); ++n) {
        XFieldDescriptor* pField = pClass->GetField(n);
        if (pField->GetRecord()->GetFlags() & kSkippedFieldFlags) continue;
        // Plain values, single or array, are left to the descriptor's own comparison; only
        // references need the handling below.
        if (pField->GetType() != &XCtr::ContainerTypeInfo::c_type) {
            if (!pField->IsEqual(pContainer, pTheirs)) return kDiffers;
            continue;
        }
        if (pField->IsMField()) {
            auto* pArrays = static_cast<XMFDescriptor*>(pField);
            uint32_t nMine = 0;
            uint32_t nTheirs = 0;
            auto* const* ppMine = static_cast<XContainer* const*>(pArrays->GetElements(pContainer, &nMine));
            auto* const* ppTheirs = static_cast<XContainer* const*>(pArrays->GetElements(pTheirs, &nTheirs));
            // Checked before the loop, which uses nMine as the bound for both arrays: 3 elements
            // against 2 differ at once.
            if (nMine != nTheirs) return kDiffers;
            for (uint32_t i = 0; i < nMine; ++i) {
                // Also accepts two null elements, so the next line sees a null only when the other
                // side has a container.
                if (ppMine[i] == ppTheirs[i]) continue;
                if (m_uMode == 1 || !ppMine[i] || !ppTheirs[i]) return kDiffers;
                const HRESULT hr = CompareNested(ppMine[i], ppTheirs[i]);
                if (hr != S_OK) return hr;
            }
            continue;
        }
        auto* pSingle = static_cast<XSFCtrDescriptor*>(pField);
        XContainer* pMine = pSingle->Get(pContainer);
        XContainer* pOther = pSingle->Get(pTheirs);
        if (!pMine && !pOther) continue;
        if (!pMine || !pOther) return kDiffers;
        if (m_uMode == 1) {
            if (pMine != pOther) return kDiffers;
            continue;
        }
        const HRESULT hr = CompareNested(pMine, pOther);
        if (hr != S_OK) return hr;
    }
    return S_OK;
}

HRESULT XCompareGraphsAction::CompareFieldsMethod(XActionBase* pAction, XContainer* pContainer)
{
    return static_cast<XCompareGraphsAction*>(pAction)->CompareFields(pContainer);
}

// Alpha tests pass true: two disabled ones that do not both answer IsDefault are still compared
// field by field.
HRESULT XCompareGraphsAction::CompareAlphaTestMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XCompareGraphsAction*>(pAction);
    if (BothDisabled<XAlphaTest>(pContainer, pThis->Counterpart(), true)) return S_OK;
    return pThis->CompareFields(pContainer);
}

HRESULT XCompareGraphsAction::CompareDepthTestMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XCompareGraphsAction*>(pAction);
    if (BothDisabled<XDepthTest>(pContainer, pThis->Counterpart(), false)) return S_OK;
    return pThis->CompareFields(pContainer);
}

HRESULT XCompareGraphsAction::CompareStencilTestMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XCompareGraphsAction*>(pAction);
    if (BothDisabled<XStencilTest>(pContainer, pThis->Counterpart(), false)) return S_OK;
    return pThis->CompareFields(pContainer);
}

namespace {

// The XContainer row is the general rule; the three rows after it replace that rule for their
// classes.
const XActionMethodBinding kCompareGraphsRows[] = {
    {&CLSID_XContainer, &XCompareGraphsAction::CompareFieldsMethod, kActionBindIndex_Own, 0},
    {&CLSID_XAlphaTest, &XCompareGraphsAction::CompareAlphaTestMethod, kActionBindIndex_Own, 0},
    {&CLSID_XDepthTest, &XCompareGraphsAction::CompareDepthTestMethod, kActionBindIndex_Own, 0},
    {&CLSID_XStencilTest, &XCompareGraphsAction::CompareStencilTestMethod, kActionBindIndex_Own, 0},
    {nullptr, nullptr, 0, 0},
};

// Registration hands over the address of this object, so it has to have static lifetime.
XActionMethodList g_compareGraphsMethods(&CLSID_XCompareGraphsAction, "XCompareGraphsAction_Methods", kCompareGraphsRows);

}  // namespace

void RegisterCompareGraphsMethods()
{
    ComponentRegistry::AddPending(&g_compareGraphsMethods);
}
