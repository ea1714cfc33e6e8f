/*
 * Registers a detail value with a mode, and a derived class that adds a centre and a
 * variable-length list of float ranges. Both classes describe their fields in static tables that
 * their Setup functions turn into descriptors. The range list lives in a separate QelArray that
 * the object holds by reference from construction to destruction.
 */
#include "XS/XDetail.h"

#include "XS/XSClassSetup.h"

#include "XCtr/QelArray.h"
#include "XCtr/XMFDescriptor.h"
#include "XCtr/XMathFields.h"
#include "XCtr/XSFDescriptor.h"

#include "XMath/XMathTypeInfo.h"

XCTR_IMPLEMENT_CLASS(XDetail, XCore, &CLSID_XDetail, &XDetail::Setup);
XCTR_IMPLEMENT_CLASS(XDetailSwitch, XDetail, &CLSID_XDetailSwitch, &XDetailSwitch::Setup);

namespace {

// The null pointer ends the list, so a new name has to go before it.
constexpr const char* kDetailModeNames[] = {"kDetailModeDynamic", "kDetailModeStatic", "kDetailModeForced", nullptr};
constexpr XFieldTypeParams kDetailModeParams = {"DetailMode", 0, kDetailModeNames};

}  // namespace

const XFieldRecord XDetail::c_fields[] = {
    XS::MakeRecord("Detail", XCTR_FIELD_OFFSET(XDetail, m_Detail), 0, XS::kSingle, &XBase::Float32TypeInfo::c_type),
    XS::MakeRecord("DetailMode", XCTR_FIELD_OFFSET(XDetail, m_DetailMode), 1, XS::kSingle, &XBase::EnumTypeInfo::c_type,
                   &kDetailModeParams, nullptr, kDetailModeDynamic),
};

// Numbers go on from Detail (0) and DetailMode (1). The Range offset is that of the array pointer,
// not of the floats.
const XFieldRecord XDetailSwitch::c_fields[] = {
    XS::MakeRecord("Center", XCTR_FIELD_OFFSET(XDetailSwitch, m_Center), 2, XS::kSingle, &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("Range", XCTR_FIELD_OFFSET(XDetailSwitch, m_Range), 3, XS::kArray, &XBase::Float32TypeInfo::c_type),
};

HRESULT XDetail::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFFloat32Descriptor::Create(c_fields[0], &c_class);
    XSFEnumDescriptor::Create(c_fields[1], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// The range list begins as the manager's initial-value array, not as null, which is why the
// accessors below read it without a test.
XDetailSwitch::XDetailSwitch(XContainerClass& cls)
    : XDetail(cls), m_Center{0.0f, 0.0f, 0.0f}, m_Range(QelArrayManager::c_manager.GetInitialValue())
{
}

XDetailSwitch::~XDetailSwitch()
{
    // Gives up the array held at this moment, be it the initial one or one that EditRanges has put
    // in its place.
    m_Range->Release();
}

HRESULT XDetailSwitch::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFCoord3fDescriptor::Create(c_fields[0], &c_class);
    // The array descriptor takes the class first and the record second, the reverse of the
    // single-value ones.
    XMFFloat32Descriptor::Create(&c_class, c_fields[1]);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

uint32_t XDetailSwitch::GetRangeCount() const
{
    return m_Range->GetCount();
}

const float* XDetailSwitch::GetRanges() const
{
    return static_cast<const float*>(m_Range->GetElements());
}

float* XDetailSwitch::EditRanges(uint32_t nCount)
{
    // Resize gets the address of m_Range because it may replace the array, so pointers taken
    // earlier from GetRanges must be fetched again. The count is in floats: 4 asks for 16 bytes.
    return static_cast<float*>(QelArray::Resize(&m_Range, nCount, sizeof(float), 0));
}
