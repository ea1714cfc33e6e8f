#include "XCtr/XCtrDescriptor.h"

#include "XCtr/QelArray.h"
#include "XCtr/XContainer.h"
#include "XCtr/XContainerClass.h"

#include "XBase/IXObjectOutputStream.h"
#include "XBase/StandardWrappers.h"

namespace {

// Whether the object's class, or one of its bases, is the class the field's type parameters
// name. Fields that name none take any container.
bool IsReferencedKind(const XFieldDescriptor& descriptor, XContainer* pCtr)
{
    const XFieldTypeParams* pParams = descriptor.GetTypeParams();
    if (!pCtr || !pParams || !pParams->pszTypeName) return true;
    for (QelClass* pClass = pCtr->GetClass(); pClass; pClass = pClass->GetBaseClass()) {
        if (QelStrcmp(pClass->GetName(), pParams->pszTypeName) == 0) return true;
        if (pClass->IsRoot()) break;
    }
    return false;
}

}  // namespace

XSFCtrDescriptor* XSFCtrDescriptor::Create(const XFieldRecord& record, XContainerClass* pClass)
{
    XSFCtrDescriptor* pDescriptor = new XSFCtrDescriptor(record);
    pClass->AddDescriptor(pDescriptor);
    return pDescriptor;
}

HRESULT XSFCtrDescriptor::WriteValue(IXObjectOutputStream* pStream, const XContainer* pCtr)
{
    return pStream->WriteObject(Get(pCtr), GetName());
}

HRESULT XSFCtrDescriptor::ReadValue(IXObjectInputStream* pStream, XContainer* pCtr)
{
    if (!pCtr) return XSFDescriptor::ReadValue(pStream, nullptr);
    XContainer* pRead = nullptr;
    const HRESULT hr = GetType()->ReadValue(pStream, &pRead, GetName(), 1, 0);
    if (XFAILED(hr)) return hr;
    if (!IsReferencedKind(*this, pRead)) {
        pRead->Release();
        return E_FAIL;
    }
    XContainer** ppSlot = static_cast<XContainer**>(GetValueAddress(pCtr));
    XContainer* pOld = *ppSlot;
    *ppSlot = pRead;
    if (pOld) pOld->Release();
    return hr;
}

XMFCtrDescriptor* XMFCtrDescriptor::Create(XContainerClass* pClass, const XFieldRecord& record)
{
    XMFCtrDescriptor* pDescriptor = new XMFCtrDescriptor(record);
    pClass->AddDescriptor(pDescriptor);
    return pDescriptor;
}

HRESULT XMFCtrDescriptor::ReadValue(IXObjectInputStream* pStream, XContainer* pCtr)
{
    if (!pCtr) return XMFDescriptor::ReadValue(pStream, nullptr);
    // A read that finds no elements leaves the array as it was, change count included; what the
    // field held before is not the archive's doing. (A read that replaces the array makes the new
    // one before the old one goes, so the two never share an address.)
    const QelArray* pBefore = GetArray(pCtr);
    const uint16_t nChangesBefore = pBefore->GetChanges();
    HRESULT hr = XMFDescriptor::ReadValue(pStream, pCtr);
    if (GetArray(pCtr) == pBefore && pBefore->GetChanges() == nChangesBefore) return hr;
    uint32_t nCount = 0;
    XContainer* const* pElements = static_cast<XContainer* const*>(GetElements(pCtr, &nCount));
    for (uint32_t i = 0; i < nCount; ++i) {
        if (IsReferencedKind(*this, pElements[i])) continue;
        // The read left the array private to this field.
        XContainer** pWritable = static_cast<XContainer**>(EditElements(pCtr, 0, kAppend, nullptr));
        XContainer* pStranger = pWritable[i];
        pWritable[i] = nullptr;
        pStranger->Release();
        pElements = pWritable;
        hr = E_FAIL;
    }
    return hr;
}
