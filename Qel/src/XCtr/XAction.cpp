/*
 * Runs an action on a container: ApplyAction refreshes the cached method array from the action's
 * own dispatch table, then brackets one indexed call with BeginApply and EndApply. Methods receive
 * the XActionBase and go on through Dispatch or CallBaseClassMethod, which both read that cached
 * array. Until the first refresh its length is 0, so both report and answer E_FAIL.
 */
#include "XCtr/XAction.h"

#include "XBase/QelAssert.h"

const XBase::TypeDescription XAction::c_info = XBase::MakeClassDescription("XAction", sizeof(XAction), &CLSID_XAction);
XActionClass XAction::c_class(XAction::c_info, &XAction::c_class, &XAction::Create);

XActionBase::XActionBase(XActionClass& cls)
    : m_pClass(&cls),
      m_pCurrentGroup(nullptr),
      m_pMethods(nullptr),
      m_pDispatchTable(nullptr),
      m_uOptions(1),
      m_nMethodCount(0)
{
    IXUnknown* pNew = XActionDispatchTable::c_class.CreateInstance();
    m_pDispatchTable = static_cast<XActionDispatchTable*>(static_cast<IXActionDispatchTable*>(pNew));
    m_pDispatchTable->AddRef();
    // XActionClass::BuildMethodTable walks the live tables and follows this pointer to refresh the
    // actions of a rebuilt class.
    m_pDispatchTable->SetActionOwner(this);
}

XActionBase::~XActionBase()
{
    // GetDispatchTable hands the table out, so it may outlive this action if someone else holds a
    // reference; the pointer back must go first.
    m_pDispatchTable->SetActionOwner(nullptr);
    m_pDispatchTable->Release();
}

void XActionBase::RefreshMethods()
{
    m_pMethods = m_pDispatchTable->GetMethodTable();
    m_nMethodCount = m_pDispatchTable->GetMethodCount();
}

HRESULT XActionBase::ApplyAction(IXAction& self, XContainer* pContainer)
{
    m_pClass = static_cast<XActionClass*>(self.GetClass());
    RefreshMethods();
    QELASSERT(pContainer);
    if (!pContainer) return E_POINTER;

    HRESULT hr = self.BeginApply(pContainer);
    if (XFAILED(hr)) return hr;
    hr = Dispatch(this, pContainer);
    // Runs even when the method failed, and its own result is dropped.
    self.EndApply(pContainer);
    return hr;
}

HRESULT XActionBase::SetOptionBit(uint32_t nBit, bool bOn)
{
    // The remainder keeps the shift defined: nBit 33 addresses bit 1.
    const uint32_t uMask = 1u << (nBit % 32);
    m_uOptions = bOn ? (m_uOptions | uMask) : (m_uOptions & ~uMask);
    return S_OK;
}

bool XActionBase::GetOptionBit(uint32_t nBit) const
{
    return (m_uOptions & (1u << (nBit % 32))) != 0;
}

IXUnknown* XAction::Create()
{
    return QelPrimaryUnknown(new XAction(c_class));
}

HRESULT QelActionUnknownClass()
{
    QelAssertFailed(__FILE__, __LINE__, "nCtrId < m_MethodTable.size()");
    return E_FAIL;
}

HRESULT CallBaseClassMethod(XContainerClass* pClass, XActionBase* pAction, XContainer* pContainer)
{
    if (!pClass) {
        QelAssertFailed(__FILE__, __LINE__, "pClass != 0");
        return E_FAIL;
    }
    const uint32_t nBaseId = pClass->GetBaseClass()->GetClassIndex();
    if (!(nBaseId < pAction->GetMethodCount())) return QelActionUnknownClass();
    return pAction->GetMethods()[nBaseId](pAction, pContainer);
}

HRESULT NotImplementedMethod(XActionBase*, XContainer*)
{
    QelAssertFailed(__FILE__, __LINE__, "false && \"This action has not been implemented!\"");
    return E_FAIL;
}
