/*
 * Describes the bone class to the container system: its three stored fields, their descriptors and
 * their defaults. Setup makes one descriptor per record and completes the class last, when its
 * fields are in place.
 */
#include "XS/XBone.h"

#include "XS/XSClassSetup.h"

#include "XCtr/XMathFields.h"
#include "XCtr/XSFDescriptor.h"

#include "XMath/XMathTypeInfo.h"

XCTR_IMPLEMENT_CLASS(XBone, XInteriorNode, &CLSID_XBone, &XBone::Setup);

const XFieldRecord XBone::c_fields[] = {
    XS::MakeRecord("PoseMatrix", XCTR_FIELD_OFFSET(XBone, m_PoseMatrix), 5, XS::kSingle,
                   &XMath::XMatrix4fTypeInfo::c_type),
    XS::MakeRecord("Transform", XCTR_FIELD_OFFSET(XBone, m_Transform), 6, XS::kSingle, &XMath::XMatrix4fTypeInfo::c_type),
    XS::MakeRecord("Affine", XCTR_FIELD_OFFSET(XBone, m_Affine), 7, XS::kSingle, &XBase::BooleanTypeInfo::c_type),
};

XBone::XBone(XContainerClass& cls)
    : XInteriorNode(cls), m_PoseMatrix(XS::IdentityMatrix4f()), m_Transform(XS::IdentityMatrix4f()), m_Affine(false)
{
}

HRESULT XBone::Setup(QelClass* pClass)
{
    XS_CHECK_SETUP("XS_SkinningImpl");
    // Both matrix descriptors get the identity as default, the same value the constructor stores,
    // so a newly made bone agrees with its field defaults.
    XSFMatrix4fDescriptor::Create(c_fields[0], &c_class)->SetDefault(XS::IdentityMatrix4f());
    XSFMatrix4fDescriptor::Create(c_fields[1], &c_class)->SetDefault(XS::IdentityMatrix4f());
    XSFBoolDescriptor::Create(c_fields[2], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}
