#include "XS/XPsLight.h"

#include "XS/XSClassSetup.h"

#include "XCtr/XMathFields.h"
#include "XCtr/XSFDescriptor.h"

#include "XMath/XMathTypeInfo.h"

XCTR_IMPLEMENT_CLASS(XPsLight, XNode, &CLSID_XPsLight, &XPsLight::Setup);

const XFieldRecord XPsLight::c_fields[] = {
    XS::MakeRecord("Enable", XCTR_FIELD_OFFSET(XPsLight, m_Enable), 4, XS::kSingle, &XBase::BooleanTypeInfo::c_type,
                   nullptr, nullptr, 1),
    XS::MakeRecord("CapturedTransform", XCTR_FIELD_OFFSET(XPsLight, m_CapturedTransform), 5, XS::kTransientSingle,
                   &XMath::XMatrix4fTypeInfo::c_type),
    XS::MakeRecord("InScope", XCTR_FIELD_OFFSET(XPsLight, m_InScope), 6, XS::kTransientSingle,
                   &XBase::BooleanTypeInfo::c_type),
    XS::MakeRecord("Colour", XCTR_FIELD_OFFSET(XPsLight, m_Colour), 7, XS::kSingle, &XMath::XColor3fTypeInfo::c_type),
    XS::MakeRecord("Intensity", XCTR_FIELD_OFFSET(XPsLight, m_Intensity), 8, XS::kSingle, &XBase::Float32TypeInfo::c_type,
                   nullptr, nullptr, MakeFieldDefault(1.0f)),
    XS::MakeRecord("isDirectional", XCTR_FIELD_OFFSET(XPsLight, m_isDirectional), 9, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, nullptr, 1),
    XS::MakeRecord("ConstantAttenuation", XCTR_FIELD_OFFSET(XPsLight, m_ConstantAttenuation), 10, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(1.0f)),
    XS::MakeRecord("LinearAttenuation", XCTR_FIELD_OFFSET(XPsLight, m_LinearAttenuation), 11, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type),
    XS::MakeRecord("QuadraticAttenuation", XCTR_FIELD_OFFSET(XPsLight, m_QuadraticAttenuation), 12, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type),
    XS::MakeRecord("Cutoff", XCTR_FIELD_OFFSET(XPsLight, m_Cutoff), 13, XS::kSingle, &XBase::Float32TypeInfo::c_type,
                   nullptr, nullptr, MakeFieldDefault(-1.0f)),
    XS::MakeRecord("Exponent", XCTR_FIELD_OFFSET(XPsLight, m_Exponent), 14, XS::kSingle, &XBase::Float32TypeInfo::c_type,
                   nullptr, nullptr, MakeFieldDefault(1.0f)),
};

XPsLight::XPsLight(XContainerClass& cls)
    : XNode(cls),
      m_Enable(true),
      m_CapturedTransform(XS::IdentityMatrix4f()),
      m_InScope(false),
      m_Colour{1.0f, 1.0f, 1.0f},
      m_Intensity(1.0f),
      m_isDirectional(true),
      m_ConstantAttenuation(1.0f),
      m_LinearAttenuation(0.0f),
      m_QuadraticAttenuation(0.0f),
      m_Cutoff(-1.0f),
      m_Exponent(1.0f)
{
}

HRESULT XPsLight::Setup(QelClass* pClass)
{
    XS_CHECK_SETUP("XS_LightsImpl");
    XSFBoolDescriptor::Create(c_fields[0], &c_class);
    XSFMatrix4fDescriptor::Create(c_fields[1], &c_class);
    XSFBoolDescriptor::Create(c_fields[2], &c_class);
    XSFColor3fDescriptor::Create(c_fields[3], &c_class)->SetDefault({1.0f, 1.0f, 1.0f});
    XSFFloat32Descriptor::Create(c_fields[4], &c_class);
    XSFBoolDescriptor::Create(c_fields[5], &c_class);
    for (uint32_t n = 6; n < std::size(c_fields); ++n) XSFFloat32Descriptor::Create(c_fields[n], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}
