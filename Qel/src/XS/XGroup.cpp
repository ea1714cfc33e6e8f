/*
 * Adds a counted core reference and a visibility byte to an interior node and registers both as
 * fields.
 */
#include "XS/XGroup.h"

#include "XS/XSClassSetup.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/XCtrDescriptor.h"

XCTR_IMPLEMENT_CLASS_EX(XGroup, XInteriorNode, &CLSID_XGroup, &XGroup::Setup, 2, XContainerClass::kCategory);

namespace {

constexpr XFieldTypeParams kGroupCoreParams = {"XCore", 0, nullptr};

}  // namespace

// Setup picks these records by position, so their order and its indexes must change together. The
// final 1 of Visible equals the constructor's start value.
const XFieldRecord XGroup::c_fields[] = {
    XS::MakeRecord("Core", XCTR_FIELD_OFFSET(XGroup, m_Core), 5, XS::kSingle, &XCtr::ContainerTypeInfo::c_type,
                   &kGroupCoreParams),
    XS::MakeRecord("Visible", XCTR_FIELD_OFFSET(XGroup, m_Visible), 6, XS::kSingle, &XBase::Uint8TypeInfo::c_type,
                   nullptr, XS::kSchemaFrom2, 1),
};

XGroup::XGroup(XContainerClass& cls) : XInteriorNode(cls), m_Core(nullptr), m_Visible(1) {}

XGroup::~XGroup()
{
    // m_Core is a raw pointer that owns a reference, so it must be given up here by hand.
    XS::ReleaseReference(m_Core);
}

HRESULT XGroup::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFCtrDescriptor::Create(c_fields[0], &c_class);
    XSFUint8Descriptor::Create(c_fields[1], &c_class);
    // Setup is completed after both descriptors exist.
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

void XGroup::SetCore(XCore* pCore)
{
    XS::AssignReference(m_Core, pCore);
}
