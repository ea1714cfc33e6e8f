/*
 * Adds a quaternion field to the matrix transform and routes writes through that field into
 * SetQuat.
 */
#include "XS/XQuatTransform.h"

#include "XS/XSClassSetup.h"

#include "XCtr/XMathFields.h"

#include "XMath/XMathTypeInfo.h"

XCTR_IMPLEMENT_CLASS(XQuatTransform, XMatrix, &CLSID_XQuatTransform, &XQuatTransform::Setup);

const XFieldRecord XQuatTransform::c_fields[] = {
    XS::MakeRecord("Quat", XCTR_FIELD_OFFSET(XQuatTransform, m_Quat), 2, XS::kSingle, &XMath::XQuatTypeInfo::c_type,
                   nullptr, nullptr, 0, nullptr, &XQuatTransform::SetQuatField),
};

HRESULT XQuatTransform::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    // Repeats the constructor's default; the two must agree.
    XSFQuatDescriptor::Create(c_fields[0], &c_class)->SetDefault({0.0f, 0.0f, 1.0f, 0.0f});
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// Calls SetQuat so that a write through the field also sets the changed byte, which a plain store
// would miss.
void XQuatTransform::SetQuatField(XContainer* pCtr, const void* pValue)
{
    static_cast<XQuatTransform*>(pCtr)->SetQuat(*static_cast<const XQuat*>(pValue));
}
