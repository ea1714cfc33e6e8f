/*
 * Registers the line width and line stipple attributes and describes their values as fields. Each
 * record carries a default and a setter that goes through SetFieldAndMarkChanged, so a write
 * through the field is noticed like one through the class's own setter.
 */
#include "XS/XLineAttributes.h"

#include "XS/XSClassSetup.h"

#include "XCtr/XSFDescriptor.h"

XCTR_IMPLEMENT_CLASS_EX(XLineWidth, XAttribute, &CLSID_XLineWidth, &XLineWidth::Setup, 0, XAttribute::kCategory);
XCTR_IMPLEMENT_CLASS_EX(XLineStipple, XAttribute, &CLSID_XLineStipple, &XLineStipple::Setup, 0, XAttribute::kCategory);

// The default of 1.0 repeats the constructor's value; change both together.
const XFieldRecord XLineWidth::c_fields[] = {
    XS::MakeRecord("LineWidth", XCTR_FIELD_OFFSET(XLineWidth, m_LineWidth), 0, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(1.0f), nullptr,
                   &XS::SetFieldAndMarkChanged<&XLineWidth::m_LineWidth>),
};

// Both defaults repeat the constructor's values. 0xFFFF has all 16 bits set, so no pixel is left
// out; with a RepeatFactor of 2 the pattern would span 16 x 2 = 32 pixels before repeating.
const XFieldRecord XLineStipple::c_fields[] = {
    XS::MakeRecord("RepeatFactor", XCTR_FIELD_OFFSET(XLineStipple, m_RepeatFactor), 0, XS::kSingle,
                   &XBase::Uint16TypeInfo::c_type, nullptr, nullptr, 1, nullptr,
                   &XS::SetFieldAndMarkChanged<&XLineStipple::m_RepeatFactor>),
    XS::MakeRecord("Pattern", XCTR_FIELD_OFFSET(XLineStipple, m_Pattern), 1, XS::kSingle,
                   &XBase::Uint16TypeInfo::c_type, nullptr, nullptr, 0xFFFF, nullptr,
                   &XS::SetFieldAndMarkChanged<&XLineStipple::m_Pattern>),
};

// ---- XLineWidth ----------------------------------------------------------------------------------

HRESULT XLineWidth::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFFloat32Descriptor::Create(c_fields[0], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// ---- XLineStipple --------------------------------------------------------------------------------

HRESULT XLineStipple::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    // Records are picked by position: 0 is RepeatFactor, 1 is Pattern.
    XSFUint16Descriptor::Create(c_fields[0], &c_class);
    XSFUint16Descriptor::Create(c_fields[1], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}
