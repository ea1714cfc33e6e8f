#include "XCtr/XCtrDescriptor.h"

#include "XCtr/XContainer.h"
#include "XCtr/XContainerClass.h"

#include "XBase/IXObjectOutputStream.h"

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
