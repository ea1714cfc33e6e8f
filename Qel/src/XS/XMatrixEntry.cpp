/*
 * Registers the matrix entry and its projection and view variants. The variants add no fields, so
 * their class alone tells which matrix an entry sets. The constructor and the field default share
 * one helper, which keeps both at the identity.
 */
#include "XS/XMatrixEntry.h"

#include "XS/XSClassSetup.h"

#include "XCtr/XMathFields.h"
#include "XCtr/XSFDescriptor.h"

#include "XMath/XMathTypeInfo.h"

XCTR_IMPLEMENT_CLASS_EX(XMatrixEntry, XContainer, &CLSID_XMatrixEntry, &XMatrixEntry::Setup, 1,
                        XContainerClass::kCategory);
XCTR_IMPLEMENT_CLASS(XProjectionMatrixEntry, XMatrixEntry, &CLSID_XProjectionMatrixEntry,
                     &XS::SetupWithoutFields<XProjectionMatrixEntry>);
XCTR_IMPLEMENT_CLASS(XViewMatrixEntry, XMatrixEntry, &CLSID_XViewMatrixEntry, &XS::SetupWithoutFields<XViewMatrixEntry>);

namespace {

XMatrix4f MatrixEntryIdentity()
{
    XMatrix4f identity;
    identity.SetIdentity();
    return identity;
}

}  // namespace

// The obsolete mask has offset 0 because no member backs it. It keeps its place at number 0, so
// Matrix stays number 1.
const XFieldRecord XMatrixEntry::c_fields[] = {
    XS::MakeRecord("FrustumIntersectionMask", 0, 0, XS::kObsoleteSingle, &XBase::Uint16TypeInfo::c_type, nullptr,
                   XS::kObsoleteFrom1),
    XS::MakeRecord("Matrix", XCTR_FIELD_OFFSET(XMatrixEntry, m_Matrix), 1, XS::kSingle, &XMath::XMatrix4fTypeInfo::c_type),
};

XMatrixEntry::XMatrixEntry(XContainerClass& cls) : XContainer(cls), m_Matrix(MatrixEntryIdentity()) {}

HRESULT XMatrixEntry::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    // The mask still gets a descriptor, so that its 16 bits can be read from older archives before
    // Matrix.
    XSFUint16Descriptor::Create(c_fields[0], &c_class);
    XSFMatrix4fDescriptor::Create(c_fields[1], &c_class)->SetDefault(MatrixEntryIdentity());
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}
