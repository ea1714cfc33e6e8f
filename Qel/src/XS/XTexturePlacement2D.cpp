/*
 * Keeps a 2-D placement in two forms, a texture matrix and a shape's parameter chunk, and
 * registers the fields of both. In the first, a setter stores its value and sets the changed bit;
 * UpdateMatrix later folds the three values into m_Matrix and clears the bit. The second has the
 * same fields and setters but computes nothing here. Each Setup builds one descriptor for each
 * record of its class's table and then completes the class.
 */
#include "XS/XTexturePlacement2D.h"

#include "XS/XSClassSetup.h"

#include "XCtr/XMathFields.h"
#include "XCtr/XSFDescriptor.h"

#include "XMath/XMathTypeInfo.h"

#include <cmath>

XCTR_IMPLEMENT_CLASS(XTexturePlacement2D, XTextureMatrix, &CLSID_XTexturePlacement2D, &XTexturePlacement2D::Setup);
XCTR_IMPLEMENT_CLASS(XTexturePlacement2DParameters, XParameterChunk, &CLSID_XTexturePlacement2DParameters,
                     &XTexturePlacement2DParameters::Setup);

namespace {

// Both constructors and both Setup methods take the RepeatUV default from here, so a new object
// and its descriptor agree.
constexpr XVector2f kPlacementNoRepeat = {1.0f, 1.0f};

}  // namespace

const XFieldRecord XTexturePlacement2D::c_fields[] = {
    XS::MakeRecord("Offset", XCTR_FIELD_OFFSET(XTexturePlacement2D, m_Offset), 1, XS::kSingle,
                   &XMath::XVector2fTypeInfo::c_type, nullptr, nullptr, 0, nullptr,
                   &XS::SetFieldAndMarkChanged<&XTexturePlacement2D::m_Offset>),
    XS::MakeRecord("RepeatUV", XCTR_FIELD_OFFSET(XTexturePlacement2D, m_RepeatUV), 2, XS::kSingle,
                   &XMath::XVector2fTypeInfo::c_type, nullptr, nullptr, 0, nullptr,
                   &XS::SetFieldAndMarkChanged<&XTexturePlacement2D::m_RepeatUV>),
    XS::MakeRecord("RotateUV", XCTR_FIELD_OFFSET(XTexturePlacement2D, m_RotateUV), 3, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, 0, nullptr,
                   &XS::SetFieldAndMarkChanged<&XTexturePlacement2D::m_RotateUV>),
};

// These indices start at 0 where the matrix class starts at 1, so index 1 is Offset there and
// RepeatUV here.
const XFieldRecord XTexturePlacement2DParameters::c_fields[] = {
    XS::MakeRecord("Offset", XCTR_FIELD_OFFSET(XTexturePlacement2DParameters, m_Offset), 0, XS::kSingle,
                   &XMath::XVector2fTypeInfo::c_type, nullptr, nullptr, 0, nullptr,
                   &XS::SetFieldAndMarkChanged<&XTexturePlacement2DParameters::m_Offset>),
    XS::MakeRecord("RepeatUV", XCTR_FIELD_OFFSET(XTexturePlacement2DParameters, m_RepeatUV), 1, XS::kSingle,
                   &XMath::XVector2fTypeInfo::c_type, nullptr, nullptr, 0, nullptr,
                   &XS::SetFieldAndMarkChanged<&XTexturePlacement2DParameters::m_RepeatUV>),
    XS::MakeRecord("RotateUV", XCTR_FIELD_OFFSET(XTexturePlacement2DParameters, m_RotateUV), 2, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, 0, nullptr,
                   &XS::SetFieldAndMarkChanged<&XTexturePlacement2DParameters::m_RotateUV>),
};

// ---- XTexturePlacement2D -------------------------------------------------------------------------

XTexturePlacement2D::XTexturePlacement2D(XContainerClass& cls)
    : XTextureMatrix(cls), m_Offset{0.0f, 0.0f}, m_RepeatUV(kPlacementNoRepeat), m_RotateUV(0.0f)
{
}

HRESULT XTexturePlacement2D::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFVector2fDescriptor::Create(c_fields[0], &c_class);
    // RepeatUV needs a default other than zero, since a zero repeat would collapse the coordinates
    // to a single point.
    XSFVector2fDescriptor::Create(c_fields[1], &c_class)->SetDefault(kPlacementNoRepeat);
    XSFFloat32Descriptor::Create(c_fields[2], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

void XTexturePlacement2D::SetOffset(const XVector2f& offset)
{
    m_Offset = offset;
    SetChanged();
}

void XTexturePlacement2D::SetRepeatUV(const XVector2f& repeat)
{
    m_RepeatUV = repeat;
    SetChanged();
}

void XTexturePlacement2D::SetRotateUV(float fRadians)
{
    m_RotateUV = fRadians;
    SetChanged();
}

int XTexturePlacement2D::UpdateMatrix()
{
    // A value stored in a field without SetChanged goes unnoticed here: the old matrix stays and
    // the answer is 1.
    if (!IsChanged()) return 1;

    // Row vectors: the coordinates are scaled, moved, then turned about the centre, so the
    // factors stand in that order from the left.
    const float c = std::cos(m_RotateUV), s = std::sin(m_RotateUV);
    // The Pre calls below put their factor on the left, so the one that acts on a point first,
    // PreScale, is called last; Translate adds its factor on the right. Quarter turn, RepeatUV (1,
    // 1), Offset (0, 0): (1, 0.5) is moved to (0.5, 0), turned to (0, 0.5) and moved back to (0.5,
    // 1).
    m_Matrix.Set(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    m_Matrix.PreTranslate(-0.5f, -0.5f, 0.0f);
    m_Matrix.PreTranslate(m_Offset.x, m_Offset.y, 0.0f);
    m_Matrix.PreScale(m_RepeatUV.x, m_RepeatUV.y, 0.0f);
    m_Matrix.Translate(0.5f, 0.5f, 0.0f);
    ClearChanged();
    return 0;
}

// ---- XTexturePlacement2DParameters ---------------------------------------------------------------

XTexturePlacement2DParameters::XTexturePlacement2DParameters(XContainerClass& cls)
    : XParameterChunk(cls), m_Offset{0.0f, 0.0f}, m_RepeatUV(kPlacementNoRepeat), m_RotateUV(0.0f)
{
    // Marks the new chunk as changed before a setter has run, as its setters do afterwards.
    SetChanged();
}

HRESULT XTexturePlacement2DParameters::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFVector2fDescriptor::Create(c_fields[0], &c_class);
    XSFVector2fDescriptor::Create(c_fields[1], &c_class)->SetDefault(kPlacementNoRepeat);
    XSFFloat32Descriptor::Create(c_fields[2], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

void XTexturePlacement2DParameters::SetOffset(const XVector2f& offset)
{
    m_Offset = offset;
    SetChanged();
}

void XTexturePlacement2DParameters::SetRepeatUV(const XVector2f& repeat)
{
    m_RepeatUV = repeat;
    SetChanged();
}

void XTexturePlacement2DParameters::SetRotateUV(float fRadians)
{
    m_RotateUV = fRadians;
    SetChanged();
}
