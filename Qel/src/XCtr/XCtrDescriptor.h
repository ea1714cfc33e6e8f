#pragma once
// Descriptors of fields that refer to other containers (type XCtr::ContainerTypeInfo). A
// single-valued field holds one counted XContainer* (null allowed) and is set through the
// record's setter, or in place with the references kept; a multi-valued one holds a container
// array (a class starts such a field with QelContainerArrayManager's initial value).
//
// No text names a container, so SetFromString answers E_NOTIMPL; there is no float form either.

#include "XCtr/XMFDescriptor.h"
#include "XCtr/XSFDescriptor.h"

class XSFCtrDescriptor : public XSFValueDescriptor<XContainer*, XFloatRule::kNone>
{
public:
    using XSFValueDescriptor::XSFValueDescriptor;

    static XSFCtrDescriptor* Create(const XFieldRecord& record, XContainerClass* pClass);

    // The getter's object as an object reference; reading goes through the type.
    HRESULT WriteValue(IXObjectOutputStream* pStream, const XContainer* pCtr) override;
};

using XMFCtrDescriptor = XMFDescriptor;
