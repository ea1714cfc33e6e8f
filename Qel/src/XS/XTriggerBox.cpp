/*
 * Registers a container of five plain values, an enum, a boolean and three vectors, and gives them
 * their starting state. The code here holds data only and does not act on the values.
 */
#include "XS/XTriggerBox.h"

#include "XS/XSClassSetup.h"

#include "XCtr/XMathFields.h"
#include "XCtr/XSFDescriptor.h"

#include "XMath/XMathTypeInfo.h"

XCTR_IMPLEMENT_CLASS(XTriggerBox, XContainer, &CLSID_XTriggerBox, &XTriggerBox::Setup);

namespace {

// The null ends the list of names.
constexpr const char* kTriggerBoxFlagNames[] = {"PositionLocked", "PositionHigh", "PositionLow", nullptr};
constexpr XFieldTypeParams kTriggerBoxFlagParams = {"TriggerBoxFlags", 0, kTriggerBoxFlagNames};

}  // namespace

// Setup relies on this order: the enum first, the boolean second, vectors from index 2 on. The
// enum's default, PositionHigh, is the value the constructor sets too.
const XFieldRecord XTriggerBox::c_fields[] = {
    XS::MakeRecord("eFlags", XCTR_FIELD_OFFSET(XTriggerBox, m_eFlags), 0, XS::kSingle, &XBase::EnumTypeInfo::c_type,
                   &kTriggerBoxFlagParams, nullptr, XTriggerBox::PositionHigh),
    XS::MakeRecord("bCanUsePlayerLockedCam", XCTR_FIELD_OFFSET(XTriggerBox, m_bCanUsePlayerLockedCam), 1, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type),
    XS::MakeRecord("vUpper", XCTR_FIELD_OFFSET(XTriggerBox, m_vUpper), 2, XS::kSingle, &XMath::XVector3fTypeInfo::c_type),
    XS::MakeRecord("vLower", XCTR_FIELD_OFFSET(XTriggerBox, m_vLower), 3, XS::kSingle, &XMath::XVector3fTypeInfo::c_type),
    XS::MakeRecord("vTriggerCamPos", XCTR_FIELD_OFFSET(XTriggerBox, m_vTriggerCamPos), 4, XS::kSingle,
                   &XMath::XVector3fTypeInfo::c_type),
};

XTriggerBox::XTriggerBox(XContainerClass& cls)
    : XContainer(cls),
      m_eFlags(PositionHigh),
      m_bCanUsePlayerLockedCam(false),
      m_vUpper{0.0f, 0.0f, 0.0f},
      m_vLower{0.0f, 0.0f, 0.0f},
      m_vTriggerCamPos{0.0f, 0.0f, 0.0f}
{
}

HRESULT XTriggerBox::Setup(QelClass* pClass)
{
    XS_CHECK_SETUP("XS_ExportedImpl");
    XSFEnumDescriptor::Create(c_fields[0], &c_class);
    XSFBoolDescriptor::Create(c_fields[1], &c_class);
    // With five records this covers indices 2, 3 and 4. A record added at the end is also made a
    // vector field, so one of another type needs its own call and a changed loop range.
    for (uint32_t n = 2; n < std::size(c_fields); ++n) XSFVector3fDescriptor::Create(c_fields[n], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}
