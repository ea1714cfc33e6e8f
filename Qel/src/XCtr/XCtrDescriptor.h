#pragma once
// Descriptors of fields that refer to other containers (type XCtr::ContainerTypeInfo). A
// single-valued field holds one counted XContainer* (null allowed) and is set through the
// record's setter, or in place with the references kept; a multi-valued one holds a container
// array (a class starts such a field with QelContainerArrayManager's initial value).
//
// When the record's type parameters name the referenced class, a reference read from an archive
// must be of that class or derive from it: code that uses the field relies on the class, and an
// archive could name any object. Another object fails the read with E_FAIL and is not kept.
//
// No text names a container, so SetFromString answers E_NOTIMPL; there is no float form either.

#include "XCtr/XMFDescriptor.h"
#include "XCtr/XSFDescriptor.h"

class XSFCtrDescriptor : public XSFValueDescriptor<XContainer*, XFloatRule::kNone>
{
public:
    using XSFValueDescriptor::XSFValueDescriptor;

    static XSFCtrDescriptor* Create(const XFieldRecord& record, XContainerClass* pClass);

    // The getter's object as an object reference.
    HRESULT WriteValue(IXObjectOutputStream* pStream, const XContainer* pCtr) override;
    // Through the type, into the value's memory.
    HRESULT ReadValue(IXObjectInputStream* pStream, XContainer* pCtr) override;
};

class XMFCtrDescriptor : public XMFDescriptor
{
public:
    using XMFDescriptor::XMFDescriptor;

    static XMFCtrDescriptor* Create(XContainerClass* pClass, const XFieldRecord& record);

    // Elements of another class are dropped (the slots become null) and the read fails.
    HRESULT ReadValue(IXObjectInputStream* pStream, XContainer* pCtr) override;
};
