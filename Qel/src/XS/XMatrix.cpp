/*
 * Registers the matrix core with its two fields and makes a successful read leave the object
 * unchanged in the sense of IsChanged.
 */
#include "XS/XMatrix.h"

#include "XS/XSClassSetup.h"

#include "XCtr/XMathFields.h"
#include "XCtr/XSFDescriptor.h"

#include "XMath/XMathTypeInfo.h"

XCTR_IMPLEMENT_CLASS(XMatrix, XCore, &CLSID_XMatrix, &XMatrix::Setup);

const XFieldRecord XMatrix::c_fields[] = {
    XS::MakeRecord("Matrix", XCTR_FIELD_OFFSET(XMatrix, m_Matrix), 0, XS::kSingle, &XMath::XMatrix43fTypeInfo::c_type),
    XS::MakeRecord("Flags", XCTR_FIELD_OFFSET(XMatrix, m_Flags), 1, XS::kSingle, &XBase::Uint32TypeInfo::c_type),
};

HRESULT XMatrix::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    // Matches the identity that the constructor stores.
    XSFMatrix43fDescriptor::Create(c_fields[0], &c_class)->SetDefault(XMatrix43f::Identity);
    XSFUint32Descriptor::Create(c_fields[1], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

HRESULT XMatrix::Read(IXObjectInputStream* pStream)
{
    const HRESULT hr = XContainer::Read(pStream);
    // Clearing comes after the base read, so marks set during reading go too. A failed read leaves
    // the bit as it is.
    if (XSUCCEEDED(hr)) ClearChanged();
    return hr;
}
