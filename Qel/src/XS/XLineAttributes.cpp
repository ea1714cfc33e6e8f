#include "XS/XLineAttributes.h"

#include "XS/XSClassSetup.h"

#include "XCtr/XSFDescriptor.h"

XCTR_IMPLEMENT_CLASS_EX(XLineWidth, XAttribute, &CLSID_XLineWidth, &XLineWidth::Setup, 0, XAttribute::kCategory);
XCTR_IMPLEMENT_CLASS_EX(XLineStipple, XAttribute, &CLSID_XLineStipple, &XLineStipple::Setup, 0, XAttribute::kCategory);

const XFieldRecord XLineWidth::c_fields[] = {
    XS::MakeRecord("LineWidth", XCTR_FIELD_OFFSET(XLineWidth, m_LineWidth), 0, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(1.0f), nullptr,
                   &XLineWidth::SetLineWidthField),
};

const XFieldRecord XLineStipple::c_fields[] = {
    XS::MakeRecord("RepeatFactor", XCTR_FIELD_OFFSET(XLineStipple, m_RepeatFactor), 0, XS::kSingle,
                   &XBase::Uint16TypeInfo::c_type, nullptr, nullptr, 1, nullptr, &XLineStipple::SetRepeatFactorField),
    XS::MakeRecord("Pattern", XCTR_FIELD_OFFSET(XLineStipple, m_Pattern), 1, XS::kSingle, &XBase::Uint16TypeInfo::c_type,
                   nullptr, nullptr, 0xFFFF, nullptr, &XLineStipple::SetPatternField),
};

// ---- XLineWidth ----------------------------------------------------------------------------------

HRESULT XLineWidth::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFFloat32Descriptor::Create(c_fields[0], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

void XLineWidth::SetLineWidth(float fWidth)
{
    m_LineWidth = fWidth;
    SetChanged();
}

void XLineWidth::SetLineWidthField(XContainer* pCtr, const void* pValue)
{
    static_cast<XLineWidth*>(pCtr)->SetLineWidth(*static_cast<const float*>(pValue));
}

// ---- XLineStipple --------------------------------------------------------------------------------

HRESULT XLineStipple::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFUint16Descriptor::Create(c_fields[0], &c_class);
    XSFUint16Descriptor::Create(c_fields[1], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

void XLineStipple::SetRepeatFactor(uint16_t uFactor)
{
    m_RepeatFactor = uFactor;
    SetChanged();
}

void XLineStipple::SetPattern(uint16_t uPattern)
{
    m_Pattern = uPattern;
    SetChanged();
}

void XLineStipple::SetRepeatFactorField(XContainer* pCtr, const void* pValue)
{
    static_cast<XLineStipple*>(pCtr)->SetRepeatFactor(*static_cast<const uint16_t*>(pValue));
}

void XLineStipple::SetPatternField(XContainer* pCtr, const void* pValue)
{
    static_cast<XLineStipple*>(pCtr)->SetPattern(*static_cast<const uint16_t*>(pValue));
}
