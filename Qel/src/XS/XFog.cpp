/*
 * Describes the fog attribute's fields to the class system and gives a new fog its starting
 * values. Setup turns each record of c_fields into a descriptor and then completes the class. The
 * constructor sets the members directly, so the defaults stand in both places. Writes through a
 * record go by way of SetFieldAndMarkChanged, as those of the setters go by way of StoreField.
 */
#include "XS/XFog.h"

#include "XS/XSClassSetup.h"

#include "XCtr/XMathFields.h"
#include "XCtr/XSFDescriptor.h"

#include "XMath/XMathTypeInfo.h"

XCTR_IMPLEMENT_CLASS_EX(XFog, XAttribute, &CLSID_XFog, &XFog::Setup, 0, XAttribute::kCategory);

namespace {

// Order matters: kFogModeLinear is 3, so its name has to stay at index 3.
constexpr const char* kFogModeNames[] = {"kFogModeNone", "kFogModeExp", "kFogModeExp2", "kFogModeLinear", nullptr};
constexpr XFieldTypeParams kFogModeParams = {"FogMode", 0, kFogModeNames};

}  // namespace

// Setup picks these by index, so moving a record means moving its descriptor call too. The
// defaults of Mode, End and Density have to agree with the constructor.
const XFieldRecord XFog::c_fields[] = {
    XS::MakeRecord("Enable", XCTR_FIELD_OFFSET(XFog, m_Enable), 0, XS::kSingle, &XBase::BooleanTypeInfo::c_type, nullptr,
                   nullptr, 0, nullptr, &XS::SetFieldAndMarkChanged<&XFog::m_Enable>),
    XS::MakeRecord("Mode", XCTR_FIELD_OFFSET(XFog, m_Mode), 1, XS::kSingle, &XBase::EnumTypeInfo::c_type,
                   &kFogModeParams, nullptr, kFogModeLinear, nullptr, &XS::SetFieldAndMarkChanged<&XFog::m_Mode>),
    XS::MakeRecord("Color", XCTR_FIELD_OFFSET(XFog, m_Color), 2, XS::kSingle, &XMath::XColor4fTypeInfo::c_type, nullptr,
                   nullptr, 0, nullptr, &XS::SetFieldAndMarkChanged<&XFog::m_Color>),
    XS::MakeRecord("Start", XCTR_FIELD_OFFSET(XFog, m_Start), 3, XS::kSingle, &XBase::Float32TypeInfo::c_type, nullptr,
                   nullptr, 0, nullptr, &XS::SetFieldAndMarkChanged<&XFog::m_Start>),
    XS::MakeRecord("End", XCTR_FIELD_OFFSET(XFog, m_End), 4, XS::kSingle, &XBase::Float32TypeInfo::c_type, nullptr,
                   nullptr, MakeFieldDefault(1.0f), nullptr, &XS::SetFieldAndMarkChanged<&XFog::m_End>),
    XS::MakeRecord("Density", XCTR_FIELD_OFFSET(XFog, m_Density), 5, XS::kSingle, &XBase::Float32TypeInfo::c_type,
                   nullptr, nullptr, MakeFieldDefault(1.0f), nullptr, &XS::SetFieldAndMarkChanged<&XFog::m_Density>),
};

XFog::XFog(XContainerClass& cls)
    : XAttribute(cls),
      m_Enable(false),
      m_Mode(kFogModeLinear),
      m_Color{0.0f, 0.0f, 0.0f, 0.0f},
      m_Start(0.0f),
      m_End(1.0f),
      m_Density(1.0f)
{
}

HRESULT XFog::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    // The descriptor kind has to fit the member's type: bool, enum, colour, then three floats.
    XSFBoolDescriptor::Create(c_fields[0], &c_class);
    XSFEnumDescriptor::Create(c_fields[1], &c_class);
    XSFColor4fDescriptor::Create(c_fields[2], &c_class);
    XSFFloat32Descriptor::Create(c_fields[3], &c_class);
    XSFFloat32Descriptor::Create(c_fields[4], &c_class);
    XSFFloat32Descriptor::Create(c_fields[5], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

bool XFog::IsEqual(XAttribute* pOther)
{
    return IsEqualOrBothDisabled(this, pOther);
}
