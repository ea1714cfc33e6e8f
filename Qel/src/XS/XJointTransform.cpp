/*
 * Extends the basic transform with two more rotations, publishes them as fields, and composes the
 * matrix from three Euler rotations before the inherited scale and translation step.
 */
#include "XS/XJointTransform.h"

#include "XS/XSClassSetup.h"

#include "XCtr/XMathFields.h"

#include "XMath/XMathTypeInfo.h"

XCTR_IMPLEMENT_CLASS(XJointTransform, XTransform, &CLSID_XJointTransform, &XJointTransform::Setup);

const XFieldRecord XJointTransform::c_fields[] = {
    XS::MakeRecord("RotateAxis", XCTR_FIELD_OFFSET(XJointTransform, m_RotateAxis), 6, XS::kSingle,
                   &XMath::XVector3fTypeInfo::c_type),
    XS::MakeRecord("JointOrientation", XCTR_FIELD_OFFSET(XJointTransform, m_JointOrientation), 7, XS::kSingle,
                   &XMath::XVector3fTypeInfo::c_type),
};

HRESULT XJointTransform::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFVector3fDescriptor::Create(c_fields[0], &c_class);
    XSFVector3fDescriptor::Create(c_fields[1], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

void XJointTransform::RebuildMatrix()
{
    // Zero translations, so the products are those of the rotation parts.
    XMatrix43f axis = XMatrix43f::Identity;
    XMatrix43f rotation = XMatrix43f::Identity;
    XMatrix43f orientation = XMatrix43f::Identity;
    // Only the middle rotation follows the node's own rotate order; the outer two are fixed to
    // XYZ.
    XMatrix43f::FromEuler(axis, m_RotateAxis, kRotateOrderXYZ);
    XMatrix43f::FromEuler(rotation, m_Rotate, m_RotateOrder);
    XMatrix43f::FromEuler(orientation, m_JointOrientation, kRotateOrderXYZ);
    // Matrix products do not commute, so the axis, rotation, orientation order matters.
    XMatrix43f::Multiply(axis, rotation, m_Matrix);
    // m_Matrix is both left factor and destination here.
    XMatrix43f::Multiply(m_Matrix, orientation, m_Matrix);
    // Comes last: scaling acts on the rows of the finished rotation, and a translation written
    // earlier would be turned by the products.
    ScaleRowsAndTranslate();
}
