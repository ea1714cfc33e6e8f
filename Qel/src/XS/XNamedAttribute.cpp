/*
 * Registers the container class and describes its fields to the archive system. Setup turns the
 * records in c_fields into descriptors and then completes the class. The instance owns one
 * reference, the one in m_Data, which SetData exchanges and the destructor gives up.
 */
#include "XS/XNamedAttribute.h"

#include "XS/XSClassSetup.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/XCtrDescriptor.h"

XCTR_IMPLEMENT_CLASS_EX(XNamedAttribute, XContainer, &CLSID_XNamedAttribute, &XNamedAttribute::Setup, 3,
                        XContainerClass::kCategory);

namespace {

constexpr XFieldTypeParams kNamedAttributeDataParams = {"XData", 0, nullptr};

}  // namespace

// Setup picks records by array index, so a record and its descriptor type must move together. The
// first entry has no member behind it: its offset of 0 is only a filler for the obsolete field.
const XFieldRecord XNamedAttribute::c_fields[] = {
    XS::MakeRecord("ApiHandle", 0, 0, XS::kObsoleteSingle, &XBase::Int32TypeInfo::c_type, nullptr, XS::kObsoleteFrom2),
    XS::MakeRecord("uApiHandle", XCTR_FIELD_OFFSET(XNamedAttribute, m_uApiHandle), 1, XS::kTransientSingle,
                   &XBase::Uint32TypeInfo::c_type, nullptr, XS::kSchemaFrom2, kNoApiHandle),
    XS::MakeRecord("Name", XCTR_FIELD_OFFSET(XNamedAttribute, m_Name), 2, XS::kSingle, &XBase::StringTypeInfo::c_type),
    XS::MakeRecord("Data", XCTR_FIELD_OFFSET(XNamedAttribute, m_Data), 3, XS::kSingle, &XCtr::ContainerTypeInfo::c_type,
                   &kNamedAttributeDataParams),
    XS::MakeRecord("DataModified", XCTR_FIELD_OFFSET(XNamedAttribute, m_DataModified), 4, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, XS::kSchemaFrom3),
};

XNamedAttribute::XNamedAttribute(XContainerClass& cls)
    : XContainer(cls), m_uApiHandle(kNoApiHandle), m_Data(nullptr), m_DataModified(false)
{
}

XNamedAttribute::~XNamedAttribute()
{
    // m_Data is a plain pointer, so its reference has to be dropped by hand.
    XS::ReleaseReference(m_Data);
}

HRESULT XNamedAttribute::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFInt32Descriptor::Create(c_fields[0], &c_class);
    XSFUint32Descriptor::Create(c_fields[1], &c_class);
    XSFStringDescriptor::Create(c_fields[2], &c_class);
    XSFCtrDescriptor::Create(c_fields[3], &c_class);
    XSFBoolDescriptor::Create(c_fields[4], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// Leaves m_DataModified as it was; a caller that wants the new data noticed sets that flag itself.
void XNamedAttribute::SetData(XData* pData)
{
    XS::AssignReference(m_Data, pData);
}
