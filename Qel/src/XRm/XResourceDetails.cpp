/*
 * Registers the resource-details classes with the container class system and describes their
 * fields to it. Each XCTR_IMPLEMENT_CLASS line ties a class to its parent, its class id and its
 * Setup, and Setup creates a descriptor for each field the class adds before it calls
 * CompleteSetup. The base class describes fields 0 and 1, and each typed kind adds its value as
 * field 2. One macro writes out the plain value kinds; the container kind is spelled out because
 * its value is a counted reference.
 */
#include "XRm/XResourceDetails.h"

#include "XS/XSClassSetup.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/XCtrDescriptor.h"
#include "XCtr/XMathFields.h"
#include "XCtr/XSFDescriptor.h"

#include "XMath/XMathTypeInfo.h"

XCTR_IMPLEMENT_CLASS(XResourceDetails, XContainer, &CLSID_XResourceDetails, &XResourceDetails::Setup);
// The registered parent is XResourceDetails although the C++ base is the XTypedResourceDetails
// template, which has no class record of its own.
XCTR_IMPLEMENT_CLASS(XIntResourceDetails, XResourceDetails, &CLSID_XIntResourceDetails, &XIntResourceDetails::Setup);
XCTR_IMPLEMENT_CLASS(XUintResourceDetails, XResourceDetails, &CLSID_XUintResourceDetails, &XUintResourceDetails::Setup);
XCTR_IMPLEMENT_CLASS(XStringResourceDetails, XResourceDetails, &CLSID_XStringResourceDetails,
                     &XStringResourceDetails::Setup);
XCTR_IMPLEMENT_CLASS(XFloatResourceDetails, XResourceDetails, &CLSID_XFloatResourceDetails,
                     &XFloatResourceDetails::Setup);
XCTR_IMPLEMENT_CLASS(XVectorResourceDetails, XResourceDetails, &CLSID_XVectorResourceDetails,
                     &XVectorResourceDetails::Setup);
XCTR_IMPLEMENT_CLASS(XContainerResourceDetails, XResourceDetails, &CLSID_XContainerResourceDetails,
                     &XContainerResourceDetails::Setup);
XCTR_IMPLEMENT_CLASS(XColorResourceDetails, XResourceDetails, &CLSID_XColorResourceDetails,
                     &XColorResourceDetails::Setup);

// Setup picks these records by position, so their order matters. Index 2 is taken by "Value" in
// every typed kind, so a further base field could not simply be given the next number.
const XFieldRecord XResourceDetails::c_fields[] = {
    XS::MakeRecord("Name", XCTR_FIELD_OFFSET(XResourceDetails, m_Name), 0, XS::kSingle, &XBase::StringTypeInfo::c_type),
    XS::MakeRecord("Flags", XCTR_FIELD_OFFSET(XResourceDetails, m_Flags), 1, XS::kSingle,
                   &XBase::Uint32TypeInfo::c_type),
};

// A derived kind passes its own class record through cls, so the container is built as that kind
// and not as the base.
XResourceDetails::XResourceDetails(XContainerClass& cls) : XContainer(cls) {}

HRESULT XResourceDetails::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFStringDescriptor::Create(c_fields[0], &c_class);
    XSFUint32Descriptor::Create(c_fields[1], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// Each typed kind: its constructor and the set-up of its one "Value" field (index 2).
#define XRM_IMPLEMENT_RESOURCE_DETAILS(Class, Descriptor, Type)                                                  \
    const XFieldRecord Class::c_valueField =                                                                   \
        XS::MakeRecord("Value", XCTR_FIELD_OFFSET(Class, m_Value), 2, XS::kSingle, &Type::c_type);             \
    Class::Class(XContainerClass& cls) : XTypedResourceDetails(cls) {}                                         \
    HRESULT Class::Setup(QelClass* pClass)                                                                     \
    {                                                                                                          \
        QELASSERT(pClass == &c_class);                                                                         \
        Descriptor::Create(c_valueField, &c_class);                                                            \
        XContainerClass::CompleteSetup(&c_class);                                                              \
        return S_OK;                                                                                           \
    }

// The descriptor and the type info must both suit the value type that the header gives the class,
// here int32_t. The macro does not compare them with m_Value.
XRM_IMPLEMENT_RESOURCE_DETAILS(XIntResourceDetails, XSFInt32Descriptor, XBase::Int32TypeInfo)
XRM_IMPLEMENT_RESOURCE_DETAILS(XUintResourceDetails, XSFUint32Descriptor, XBase::Uint32TypeInfo)
XRM_IMPLEMENT_RESOURCE_DETAILS(XStringResourceDetails, XSFStringDescriptor, XBase::StringTypeInfo)
XRM_IMPLEMENT_RESOURCE_DETAILS(XFloatResourceDetails, XSFFloat32Descriptor, XBase::Float32TypeInfo)
XRM_IMPLEMENT_RESOURCE_DETAILS(XVectorResourceDetails, XSFVector3fDescriptor, XMath::XVector3fTypeInfo)
XRM_IMPLEMENT_RESOURCE_DETAILS(XColorResourceDetails, XSFColor4ubDescriptor, XMath::XColor4ubTypeInfo)

#undef XRM_IMPLEMENT_RESOURCE_DETAILS

const XFieldRecord XContainerResourceDetails::c_valueField = XS::MakeRecord(
    "Value", XCTR_FIELD_OFFSET(XContainerResourceDetails, m_Value), 2, XS::kSingle, &XCtr::ContainerTypeInfo::c_type);

XContainerResourceDetails::XContainerResourceDetails(XContainerClass& cls) : XResourceDetails(cls) {}

XContainerResourceDetails::~XContainerResourceDetails()
{
    // Drops the one reference held through m_Value; an empty value is null and needs nothing.
    if (m_Value) m_Value->Release();
}

HRESULT XContainerResourceDetails::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFCtrDescriptor::Create(c_valueField, &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

void XContainerResourceDetails::SetValue(XContainer* pValue)
{
    // The new value is counted before the old one is released, because they may be the same
    // object. Held once and set again, it goes from 1 to 2 and back to 1; the other order would
    // take it to 0 and could destroy it. A null pValue just clears the field.
    if (pValue) pValue->AddRef();
    if (m_Value) m_Value->Release();
    m_Value = pValue;
}
