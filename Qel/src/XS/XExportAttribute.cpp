/*
 * Describes the export attribute classes to the container system. Each class has a table of field
 * records (name, member offset, index, type) and a Setup, named in its XCTR_IMPLEMENT_CLASS line,
 * that makes one descriptor per record and then completes the class. The four value classes derive
 * from XExportAttribute and add one field each, numbered after the three they inherit.
 */
#include "XS/XExportAttribute.h"

#include "XS/XSClassSetup.h"

#include "XCtr/XSFDescriptor.h"

XCTR_IMPLEMENT_CLASS(XExportAttribute, XContainer, &CLSID_XExportAttribute, &XExportAttribute::Setup);
XCTR_IMPLEMENT_CLASS(XExportAttributeInt, XExportAttribute, &CLSID_XExportAttributeInt, &XExportAttributeInt::Setup);
XCTR_IMPLEMENT_CLASS(XExportAttributeBool, XExportAttribute, &CLSID_XExportAttributeBool,
                     &XExportAttributeBool::Setup);
XCTR_IMPLEMENT_CLASS(XExportAttributeString, XExportAttribute, &CLSID_XExportAttributeString,
                     &XExportAttributeString::Setup);
XCTR_IMPLEMENT_CLASS(XExportAttributeFloat, XExportAttribute, &CLSID_XExportAttributeFloat,
                     &XExportAttributeFloat::Setup);

namespace {

// The order must follow ExportAttributeType: entry 3 is kExportAttributeFloat, whose value is 3. A
// new type needs its name at the matching position, ahead of the closing null.
constexpr const char* kExportAttributeTypeNames[] = {"kExportAttributeNone", "kExportAttributeString",
                                                     "kExportAttributeInt",  "kExportAttributeFloat",
                                                     "kExportAttribureBool", nullptr};
constexpr XFieldTypeParams kExportAttributeTypeParams = {"ExportAttributeType", 0, kExportAttributeTypeNames};

}  // namespace

// Setup picks these records by position, so the table and Setup must change together. The indices
// 0 to 2 are continued by the derived tables at 3; a fourth field here would have to move those
// along.
const XFieldRecord XExportAttribute::c_fields[] = {
    XS::MakeRecord("AttributeName", XCTR_FIELD_OFFSET(XExportAttribute, m_AttributeName), 0, XS::kSingle,
                   &XBase::StringTypeInfo::c_type),
    XS::MakeRecord("QelObjectName", XCTR_FIELD_OFFSET(XExportAttribute, m_QelObjectName), 1, XS::kSingle,
                   &XBase::StringTypeInfo::c_type),
    XS::MakeRecord("AttributeType", XCTR_FIELD_OFFSET(XExportAttribute, m_AttributeType), 2, XS::kSingle,
                   &XBase::EnumTypeInfo::c_type, &kExportAttributeTypeParams),
};

// The type is a plain integer and would otherwise start undefined; the two strings start through
// their own constructor.
XExportAttribute::XExportAttribute(XContainerClass& cls) : XContainer(cls), m_AttributeType(kExportAttributeNone) {}

HRESULT XExportAttribute::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    // Each descriptor class has to suit the type info of its record: string for the two names,
    // enum for the type. CompleteSetup comes last, once all the descriptors exist.
    XSFStringDescriptor::Create(c_fields[0], &c_class);
    XSFStringDescriptor::Create(c_fields[1], &c_class);
    XSFEnumDescriptor::Create(c_fields[2], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// All four value classes use index 3. They are siblings, so no object carries two fields with that
// index.
const XFieldRecord XExportAttributeInt::c_fields[] = {
    XS::MakeRecord("IntAttribute", XCTR_FIELD_OFFSET(XExportAttributeInt, m_IntAttribute), 3, XS::kSingle,
                   &XBase::Int32TypeInfo::c_type),
};

HRESULT XExportAttributeInt::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    // Only the field added by this class is described here; the inherited ones are left to
    // XExportAttribute::Setup.
    XSFInt32Descriptor::Create(c_fields[0], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

const XFieldRecord XExportAttributeBool::c_fields[] = {
    XS::MakeRecord("BoolAttribute", XCTR_FIELD_OFFSET(XExportAttributeBool, m_BoolAttribute), 3, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type),
};

HRESULT XExportAttributeBool::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFBoolDescriptor::Create(c_fields[0], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

const XFieldRecord XExportAttributeString::c_fields[] = {
    XS::MakeRecord("StringAttribute", XCTR_FIELD_OFFSET(XExportAttributeString, m_StringAttribute), 3, XS::kSingle,
                   &XBase::StringTypeInfo::c_type),
};

HRESULT XExportAttributeString::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFStringDescriptor::Create(c_fields[0], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

const XFieldRecord XExportAttributeFloat::c_fields[] = {
    XS::MakeRecord("FloatAttribute", XCTR_FIELD_OFFSET(XExportAttributeFloat, m_FloatAttribute), 3, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type),
};

HRESULT XExportAttributeFloat::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    // The descriptor, the record's type info and the member's C++ type all say 32-bit float;
    // changing one means changing all three.
    XSFFloat32Descriptor::Create(c_fields[0], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}
