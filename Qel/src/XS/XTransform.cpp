/*
 * Registers a transform's four components as fields and turns them into the inherited matrix. A
 * write through a field enters by a static setter, which forwards to the public setter; that one
 * stores the value and calls SetChanged. No setter computes the matrix, so it stays stale until
 * RebuildMatrix runs.
 */
#include "XS/XTransform.h"

#include "XS/XSClassSetup.h"

#include "XCtr/XMathFields.h"
#include "XCtr/XSFDescriptor.h"

#include "XMath/XMathTypeInfo.h"

XCTR_IMPLEMENT_CLASS(XTransform, XMatrix, &CLSID_XTransform, &XTransform::Setup);

namespace {

// Looked up by position: entry n must name the RotateOrder of value n, so kRotateOrderYZX, value
// 1, stands second. The null ends the list.
constexpr const char* kRotateOrderNames[] = {"kRotateOrderXYZ", "kRotateOrderYZX", "kRotateOrderZXY", "kRotateOrderXZY",
                                             "kRotateOrderYXZ", "kRotateOrderZYX", nullptr};
constexpr XFieldTypeParams kRotateOrderParams = {"RotateOrder", 0, kRotateOrderNames};

// RebuildMatrix hands m_RotateOrder to FromEuler untranslated, so the two sets of codes must stay
// equal.
static_assert(uint32_t{kRotateOrderYZX} == XMatrix43f::kEulerYZX && uint32_t{kRotateOrderZXY} == XMatrix43f::kEulerZXY &&
              uint32_t{kRotateOrderXZY} == XMatrix43f::kEulerXZY && uint32_t{kRotateOrderYXZ} == XMatrix43f::kEulerYXZ &&
              uint32_t{kRotateOrderZYX} == XMatrix43f::kEulerZYX);

}  // namespace

// Setup picks these records by index, so a change of order here needs the same change there.
const XFieldRecord XTransform::c_fields[] = {
    XS::MakeRecord("Translate", XCTR_FIELD_OFFSET(XTransform, m_Translate), 2, XS::kSingle,
                   &XMath::XVector3fTypeInfo::c_type, nullptr, nullptr, 0, nullptr, &XTransform::SetTranslateField),
    XS::MakeRecord("Rotate", XCTR_FIELD_OFFSET(XTransform, m_Rotate), 3, XS::kSingle, &XMath::XVector3fTypeInfo::c_type,
                   nullptr, nullptr, 0, nullptr, &XTransform::SetRotateField),
    XS::MakeRecord("Scale", XCTR_FIELD_OFFSET(XTransform, m_Scale), 4, XS::kSingle, &XMath::XVector3fTypeInfo::c_type,
                   nullptr, nullptr, 0, nullptr, &XTransform::SetScaleField),
    XS::MakeRecord("RotateOrder", XCTR_FIELD_OFFSET(XTransform, m_RotateOrder), 5, XS::kSingle,
                   &XBase::EnumTypeInfo::c_type, &kRotateOrderParams, nullptr, kRotateOrderXYZ, nullptr,
                   &XTransform::SetRotateOrderField),
};

XTransform::XTransform(XContainerClass& cls)
    : XMatrix(cls), m_Translate{0.0f, 0.0f, 0.0f}, m_Rotate{0.0f, 0.0f, 0.0f}, m_Scale{1.0f, 1.0f, 1.0f},
      m_RotateOrder(kRotateOrderXYZ)
{
    // The components are set but m_Matrix is not yet built from them; the bit makes the first
    // traversal do it.
    SetChanged();
}

HRESULT XTransform::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFVector3fDescriptor::Create(c_fields[0], &c_class);
    XSFVector3fDescriptor::Create(c_fields[1], &c_class);
    // The default repeats the constructor's scale of one; the record itself carries none.
    XSFVector3fDescriptor::Create(c_fields[2], &c_class)->SetDefault({1.0f, 1.0f, 1.0f});
    XSFEnumDescriptor::Create(c_fields[3], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

void XTransform::RebuildMatrix()
{
    // FromEuler has to come first: the next step multiplies the rows in place, so with Scale.x 2
    // and no fresh rotation a second rebuild would leave row 0 scaled by 4.
    XMatrix43f::FromEuler(m_Matrix, m_Rotate, m_RotateOrder);
    ScaleRowsAndTranslate();
}

void XTransform::ScaleRowsAndTranslate()
{
    const float afScale[3] = {m_Scale.x, m_Scale.y, m_Scale.z};
    // Points are row vectors, so scaling a whole row applies the scale before the rotation.
    // Translation goes in row 3, outside this loop, and stays unscaled: with no rotation, Scale.x
    // 2 and Translate.x 5, x = 1 becomes 1 * 2 + 5 = 7.
    for (int row = 0; row < 3; ++row)
        for (float& element : m_Matrix.m[row]) element *= afScale[row];
    m_Matrix.m[3][0] = m_Translate.x;
    m_Matrix.m[3][1] = m_Translate.y;
    m_Matrix.m[3][2] = m_Translate.z;
}

void XTransform::SetTranslate(const XVector3f& translate)
{
    m_Translate = translate;
    SetChanged();
}

void XTransform::SetRotate(const XVector3f& rotate)
{
    m_Rotate = rotate;
    SetChanged();
}

void XTransform::SetScale(const XVector3f& scale)
{
    m_Scale = scale;
    SetChanged();
}

void XTransform::SetRotateOrder(RotateOrder eOrder)
{
    m_RotateOrder = eOrder;
    SetChanged();
}

void XTransform::SetTranslateField(XContainer* pCtr, const void* pValue)
{
    // pValue must point to an XVector3f, as the field's record declares.
    static_cast<XTransform*>(pCtr)->SetTranslate(*static_cast<const XVector3f*>(pValue));
}

void XTransform::SetRotateField(XContainer* pCtr, const void* pValue)
{
    static_cast<XTransform*>(pCtr)->SetRotate(*static_cast<const XVector3f*>(pValue));
}

void XTransform::SetScaleField(XContainer* pCtr, const void* pValue)
{
    static_cast<XTransform*>(pCtr)->SetScale(*static_cast<const XVector3f*>(pValue));
}

void XTransform::SetRotateOrderField(XContainer* pCtr, const void* pValue)
{
    static_cast<XTransform*>(pCtr)->SetRotateOrder(static_cast<RotateOrder>(*static_cast<const uint32_t*>(pValue)));
}
