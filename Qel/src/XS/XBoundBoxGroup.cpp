/*
 * Adds one field, a three-float vector of box dimensions, to a group class: setup creates the
 * field's descriptor on the class first and then completes the class.
 */
#include "XS/XBoundBoxGroup.h"

#include "XS/XSClassSetup.h"

#include "XCtr/XMathFields.h"

#include "XMath/XMathTypeInfo.h"

XCTR_IMPLEMENT_CLASS(XBoundBoxGroup, XGroup, &CLSID_XBoundBoxGroup, &XBoundBoxGroup::Setup);

const XFieldRecord XBoundBoxGroup::c_fields[] = {
    XS::MakeRecord("Dimensions", XCTR_FIELD_OFFSET(XBoundBoxGroup, m_Dimensions), 7, XS::kSingle,
                   &XMath::XVector3fTypeInfo::c_type),
};

HRESULT XBoundBoxGroup::Setup(QelClass* pClass)
{
    XS_CHECK_SETUP("XS_ExportedImpl");
    XSFVector3fDescriptor::Create(c_fields[0], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}
