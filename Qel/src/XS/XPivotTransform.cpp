/*
 * Registers the two pivot fields and composes the matrix of a transform that turns about a point
 * other than its origin. RebuildMatrix works in place on m_Matrix, so its steps depend on their
 * order: rotation, pivot correction, scale, translation.
 */
#include "XS/XPivotTransform.h"

#include "XS/XSClassSetup.h"

#include "XCtr/XMathFields.h"

#include "XMath/XMathTypeInfo.h"

XCTR_IMPLEMENT_CLASS(XPivotTransform, XTransform, &CLSID_XPivotTransform, &XPivotTransform::Setup);

const XFieldRecord XPivotTransform::c_fields[] = {
    XS::MakeRecord("RotatePivot", XCTR_FIELD_OFFSET(XPivotTransform, m_RotatePivot), 6, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("ScalePivot", XCTR_FIELD_OFFSET(XPivotTransform, m_ScalePivot), 7, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
};

HRESULT XPivotTransform::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFCoord3fDescriptor::Create(c_fields[0], &c_class);
    XSFCoord3fDescriptor::Create(c_fields[1], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

void XPivotTransform::RebuildMatrix()
{
    XMatrix43f::FromEuler(m_Matrix, m_Rotate, m_RotateOrder);
    // t = pivot - pivot·R: the rotation turns about the pivot.
    const float afPivot[3] = {m_RotatePivot.x, m_RotatePivot.y, m_RotatePivot.z};
    // Row 3 is the translation, and points are row vectors. With pivot (1, 0, 0) and a first
    // rotation row of (0, 1, 0), the turned pivot is (0, 1, 0) and the translation (1, -1, 0);
    // their sum is the pivot again. This must run before the scaling, as it reads the pure
    // rotation.
    for (int c = 0; c < 3; ++c) {
        const float fTurned = afPivot[0] * m_Matrix.m[0][c] + afPivot[1] * m_Matrix.m[1][c] + afPivot[2] * m_Matrix.m[2][c];
        m_Matrix.m[3][c] = -fTurned + afPivot[c];
    }
    const float afScale[3] = {m_Scale.x, m_Scale.y, m_Scale.z};
    // Row 3 is left out, so the pivot correction is not scaled. With no rotation, a pivot at x = 1
    // and a scale of 2, the correction is 0 and the pivot lands at x = 2.
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 3; ++c) m_Matrix.m[row][c] *= afScale[c];
    m_Matrix.m[3][0] += m_Translate.x;
    m_Matrix.m[3][1] += m_Translate.y;
    m_Matrix.m[3][2] += m_Translate.z;
}
