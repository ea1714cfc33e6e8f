/*
 * Runs a caller's function as the dispatch method for one container class, then passes the same
 * container to the method held in the action's class table, which carries the walk on.
 * SetNodeCallback binds that method in the instance's table, and CallbackMethod reads the stored
 * function and context when it is dispatched.
 */
#include "XCtr/XNodeCallbackAction.h"

#include "XCtr/XActionDispatchTable.h"
#include "XCtr/XContainerClass.h"
#include "XCtr/XMFDescriptor.h"

XACTION_IMPLEMENT_CLASS(XNodeCallbackAction, XAction, &CLSID_XNodeCallbackAction);

HRESULT XNodeCallbackAction::SetNodeCallback(XContainerClass* pClass, XNodeCallbackFn pfnCallback, void* pContext)
{
    // The old binding goes while m_pClass still names it; once the member is overwritten, that
    // class could no longer be unbound.
    if (m_pClass) GetDispatchTable()->RemoveMethod(m_pClass, &CallbackMethod);
    const bool bHands = pClass && pfnCallback;
    m_pClass = bHands ? pClass : nullptr;
    m_pfnCallback = bHands ? pfnCallback : nullptr;
    m_pContext = bHands ? pContext : nullptr;
    if (!bHands) return S_OK;
    // The class's index and field list exist from its set-up on.
    pClass->EnsureInitialised();
    return GetDispatchTable()->AddMethod(pClass, &CallbackMethod, kActionBind_Inherit);
}

XMFDescriptor* XNodeCallbackAction::FirstMultiValuedField(XContainerClass* pClass)
{
    const uint32_t nFields = pClass ? pClass->GetFieldCount() : 0;
    for (uint32_t n = 0; n < nFields; ++n) {
        XFieldDescriptor* pField = pClass->GetField(n);
        if (pField && pField->IsMField()) return static_cast<XMFDescriptor*>(pField);
    }
    return nullptr;
}

HRESULT XNodeCallbackAction::CallbackMethod(XActionBase* pAction, XContainer* pContainer)
{
    // The method is bound in this class's instance tables only.
    auto* pThis = static_cast<XNodeCallbackAction*>(pAction);
    if (pThis->m_pfnCallback) {
        const HRESULT hr = pThis->m_pfnCallback(pThis, pContainer, FirstMultiValuedField(pContainer->GetContainerClass()),
                                                pThis->m_pContext);
        if (XFAILED(hr)) return hr;
    }
    XActionDispatchTable* pClassTable = pThis->GetActionClass()->GetClassTable();
    const uint32_t nCtrId = pContainer->GetClassIndex();
    // An index at or past the method count would read beyond the table.
    if (!pClassTable || nCtrId >= pClassTable->GetMethodCount()) return QelActionUnknownClass();
    // Looking the method up in the instance's table would find CallbackMethod again and recurse
    // without end.
    return pClassTable->GetMethodTable()[nCtrId](pAction, pContainer);
}
