#include "XCtr/XAction.h"

#include "XCtr/XContainer.h"

#include "XBase/QelAssert.h"

const XBase::TypeDescription XAction::c_info = XBase::MakeClassDescription("XAction", sizeof(XAction), &CLSID_XAction);
XActionClass XAction::c_class(XAction::c_info, &XAction::c_class, &XAction::Create);

XActionBase::XActionBase(XActionClass& cls)
    : m_pClass(&cls), m_pCurrentGroup(nullptr), m_pMethods(nullptr), m_pDispatchTable(nullptr), m_uOptions(1)
{
    IXUnknown* pNew = XActionDispatchTable::c_class.CreateInstance();
    m_pDispatchTable = static_cast<XActionDispatchTable*>(static_cast<IXActionDispatchTable*>(pNew));
    m_pDispatchTable->AddRef();
    m_pDispatchTable->SetActionOwner(this);
}

XActionBase::~XActionBase()
{
    m_pDispatchTable->SetActionOwner(nullptr);
    m_pDispatchTable->Release();
}

void XActionBase::RefreshMethods()
{
    m_pMethods = m_pDispatchTable->GetMethodTable();
}

IXUnknown* XAction::Create()
{
    return QelPrimaryUnknown(new XAction(c_class));
}

XAction::XAction(XActionClass& cls) : XActionBase(cls)
{
    cls.LinkLive(*this);
}

void XAction::FinalRelease()
{
    GetClass()->UnlinkLive(*this);
}

HRESULT XAction::Apply(XContainer* pContainer)
{
    m_pClass = static_cast<XActionClass*>(GetClass());
    RefreshMethods();
    QELASSERT(pContainer);
    if (!pContainer) return E_POINTER;

    HRESULT hr = BeginApply(pContainer);
    if (XFAILED(hr)) return hr;
    const uint32_t nCtrId = pContainer->GetClassIndex();
    if (nCtrId < m_pDispatchTable->GetMethodCount()) {
        hr = m_pMethods[nCtrId](this, pContainer);
    } else {
        // A container of a class the table does not know yet.
        QelAssertFailed(__FILE__, __LINE__, "nCtrId < m_MethodTable.size()");
        hr = E_FAIL;
    }
    EndApply(pContainer);
    return hr;
}

HRESULT XAction::SetOption(uint32_t nBit, bool bOn)
{
    const uint32_t uMask = 1u << (nBit % 32);
    m_uOptions = bOn ? (m_uOptions | uMask) : (m_uOptions & ~uMask);
    return S_OK;
}

bool XAction::GetOption(uint32_t nBit)
{
    return (m_uOptions & (1u << (nBit % 32))) != 0;
}

IXActionDispatchTable* XAction::GetDispatchTable()
{
    return m_pDispatchTable;
}
